#pragma once
// UTF-8 as the library keeps its text, seen as a sequence of characters (code points), so
// fixed widths and character replacements count characters rather than bytes.
#include <string>
#include <string_view>

namespace nimbo::text {

// A byte that does not start a well-formed sequence becomes U+FFFD, one per byte, so a
// damaged text still keeps one character per damaged byte.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view chars);
void appendUtf8(std::string& out, char32_t c);

// Number of characters, counted as decodeUtf8 counts them.
size_t characterCount(std::string_view utf8);

// True when every byte belongs to a well-formed sequence.
bool isValidUtf8(std::string_view utf8);

// The text with each byte that belongs to no well-formed sequence replaced by U+FFFD, as
// decodeUtf8 counts them; well-formed text comes back unchanged. Whatever leaves the program
// as UTF-8 (CSV, JSON) goes through here, so a damaged text read from the database never
// makes the whole output unreadable.
std::string repairUtf8(std::string_view utf8);

}  // namespace nimbo::text
