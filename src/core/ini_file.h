#pragma once
// A small INI reader: [section] headers, key=value lines, ";" and "#" comments.
// Sections and keys are matched without regard to case.
#include <map>
#include <optional>
#include <string>

namespace nimbo {

class IniFile {
  public:
    // Reads the file; a missing file gives an empty set. Throws Error naming the file when
    // it exists but cannot be read or is not UTF-8 text (a binary or UTF-16 file).
    static IniFile load(const std::string& path);
    // The same for a file the person named: a missing one is an error too.
    static IniFile loadRequired(const std::string& path);
    static IniFile parse(const std::string& text);

    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    std::string value(const std::string& section, const std::string& key,
                      const std::string& fallback = {}) const;
    void set(const std::string& section, const std::string& key, const std::string& value);

  private:
    static std::string fold(const std::string& s);
    std::map<std::string, std::string> entries_;  // "section\nkey" (folded) -> value
};

}  // namespace nimbo
