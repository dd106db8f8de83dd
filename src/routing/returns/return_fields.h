#pragma once
// Fields of the planners' return lines. Lines are Windows-1252, so a character is a byte
// and the positions of the fixed-width layouts are byte positions; texts leave here as
// UTF-8. Numbers are read with "." as decimal separator, whatever the workstation uses.
#include <cstddef>
#include <string>
#include <string_view>

namespace nimbo::returns {

// Characters `de` to `ate` (1-based, both included) of a line, trimmed of blanks and
// control characters, as UTF-8. Positions past the end of the line give an empty text.
std::string campoFixo(std::string_view linha, size_t de, size_t ate);

// The whole text, trimmed, as UTF-8.
std::string textoDoCampo(std::string_view campo);

// A decimal number: optional sign, digits, optional "." and digits, optional exponent.
// Throws Error naming the line and the field when the text is anything else (an empty
// text included).
double numeroDoCampo(const std::string& texto, size_t linha, const char* campo);

// A date written year-month-day, each part a whole number, the day being everything after
// the second "-". Throws Error naming the line when the parts do not make a calendar date.
void validaData(const std::string& texto, size_t linha);

}  // namespace nimbo::returns
