#pragma once
// Trimming and letter case for names, codes and settings: column and parameter names,
// section keys, header names. Only the ASCII letters change case, whatever the process's
// locale, so UTF-8 texts pass through untouched.
#include <string>
#include <string_view>

namespace nimbo::text {

// Without leading and trailing blanks and control characters (bytes up to ' ').
std::string trimText(std::string_view text);
std::string upperAscii(std::string text);
std::string lowerAscii(std::string text);
// Equal apart from the case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace nimbo::text
