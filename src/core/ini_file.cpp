#include "core/ini_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/text/ascii_text.h"

namespace nimbo {
std::string IniFile::fold(const std::string& s) {
    return text::lowerAscii(text::trimText(s));
}

IniFile IniFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::ifstream probe(path);
        if (!probe && errno != ENOENT)
            throw Error("Não foi possível ler o arquivo de configuração " + path + ".");
        return IniFile();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

IniFile IniFile::parse(const std::string& text) {
    IniFile ini;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = text::trimText(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        ini.set(section, t.substr(0, eq), text::trimText(t.substr(eq + 1)));
    }
    return ini;
}

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
    auto it = entries_.find(fold(section) + "\n" + fold(key));
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::string IniFile::value(const std::string& section, const std::string& key,
                           const std::string& fallback) const {
    auto v = get(section, key);
    return v ? *v : fallback;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    entries_[fold(section) + "\n" + fold(key)] = value;
}

}  // namespace nimbo
