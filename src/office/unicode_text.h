#pragma once
// UTF-8 input made safe for both workbook formats: every malformed sequence becomes U+FFFD, so
// neither an XML part nor a BIFF string can be corrupted by bad bytes from a database column.
#include <cstddef>
#include <string>
#include <string_view>

namespace nimbo::office {

// Valid UTF-8 of the input, cut to at most maxUnits UTF-16 code units without splitting a
// character (Excel counts cell text in UTF-16 units).
std::string sanitizeUtf8(std::string_view utf8, std::size_t maxUnits);

std::u16string utf8ToUtf16(std::string_view utf8);

}  // namespace nimbo::office
