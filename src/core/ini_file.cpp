/*
 * Reads INI text into one flat map whose keys are the folded section and key joined by a newline,
 * so lookups ignore case and surrounding blanks. load and loadRequired check the file, read its
 * bytes, and reject NUL bytes and invalid UTF-8. They then hand the text to parse, which stores
 * each entry through set; get and value fold their arguments the same way before looking up.
 */
#include "core/ini_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "core/text/utf8.h"

namespace nimbo {
std::string IniFile::fold(const std::string& s) {
    return text::lowerAscii(text::trimText(s));
}

IniFile IniFile::load(const std::string& path) {
    std::error_code ec;
    // A dangling symlink fails exists but passes is_symlink, so it goes on to loadRequired and its
    // error instead of reading as an empty set.
    if (!std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec))
        return IniFile();
    return loadRequired(path);
}

IniFile IniFile::loadRequired(const std::string& path) {
    const std::string prefix = "O arquivo de configuração " + path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw Error(prefix + " não existe.");
    if (!std::filesystem::is_regular_file(path, ec)) throw Error(prefix + " não é um arquivo.");
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (!in || !(ss << in.rdbuf()) || in.bad()) {
        // An empty file reads as nothing, which is no fault.
        if (in && std::filesystem::file_size(path, ec) == 0 && !ec) return IniFile();
        // prefix.substr(2) drops the leading "O ", so the text reads "Não foi possível ler o
        // arquivo de configuração ...".
        throw Error("Não foi possível ler o " + prefix.substr(2) + ".");
    }
    const std::string bytes = ss.str();
    // A NUL byte: a binary or UTF-16 file, whose entries would all be misread.
    if (bytes.find('\0') != std::string::npos || !text::isValidUtf8(bytes))
        throw Error(prefix + " não é um texto em UTF-8.");
    return parse(bytes);
}

IniFile IniFile::parse(const std::string& text) {
    IniFile ini;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = text::trimText(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        // Entries before any header go to the empty section; blanks inside the brackets are
        // trimmed later by fold.
        if (t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; a repeated key
        // keeps its last value.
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
