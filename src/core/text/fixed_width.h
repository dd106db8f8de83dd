#pragma once
// Fields of fixed width in characters, as the planner files lay them out.
#include <string>
#include <string_view>

#include "core/text/ascii_text.h"

namespace nimbo::text {

// The first n characters; a shorter text is kept whole.
std::string firstChars(std::string_view text, size_t n);
// Padded with blanks on the right to n characters, then cut to its first n.
std::string alignLeft(std::string_view text, size_t n);
// Padded with `fill` on the left to n characters, then cut to its first n (a longer text
// loses its right end).
std::string alignRight(std::string_view text, size_t n, char fill = ' ');

// Field of kind "A": trimmed, padded with blanks on the right, cut to n.
std::string fieldA(std::string_view value, size_t n);
// Field of kind "N": trimmed, padded with zeros on the left, cut to its first n.
std::string fieldN(std::string_view value, size_t n);

// The same fields appended to a record being built: a writer puts thousands of records
// together from dozens of fields each, without a string of its own per field.
void appendFieldA(std::string& record, std::string_view value, size_t n);
void appendFieldN(std::string& record, std::string_view value, size_t n);

}  // namespace nimbo::text
