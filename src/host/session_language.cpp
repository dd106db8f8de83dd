/*
 * Reads the session's LANGUAGE parameter as an integer language number. Blanks around the value
 * are ignored, and anything unreadable falls back to 1.
 */
#include "host/session_language.h"

#include <charconv>
#include <string_view>

namespace nimbo::host {

int sessionLanguage(const data::ParameterList& parameters) {
    constexpr int kDefault = 1;
    const std::string* text = data::findParameter(parameters, "LANGUAGE");
    if (!text) return kDefault;
    std::string_view v(*text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    int language = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), language);
    // Examples: " 2\r" trims to "2" and gives 2, "2x" parses only up to 'x' and gives 1, and a
    // value of only blanks gives 1.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return kDefault;
    return language;
}

}  // namespace nimbo::host
