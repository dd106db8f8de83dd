#pragma once
// Text as a Brazilian user searches and orders it: "sao" finds "São", "JOSE" finds "José",
// and "Ágata" sorts with the a's, not after "Zélia".
#include <string>
#include <string_view>

namespace nimbo::text {

// Latin letters without case and accents ("São João" → "sao joao", "Ç" → "c", "ß" → "ss",
// "Æ" → "ae", "ª" → "a"); every other character as it is. The folded text of a filter is
// found in the folded text of a cell with a plain substring search.
std::string foldedText(std::string_view utf8);
void appendFolded(std::string& out, std::string_view utf8);

// Portuguese ordering: first by the folded letters (so case and accents do not split the
// alphabet), then unaccented before accented ("Sao" < "São"), then lower case before upper
// case ("sao" < "Sao"), then by bytes, so only equal texts compare equal. Negative, zero or
// positive, as memcmp.
int compareText(std::string_view a, std::string_view b);

}  // namespace nimbo::text
