#pragma once
// The customer texts the planners accept: accents folded, special characters dropped.
#include <string>
#include <string_view>

namespace nimbo::text {

// "Ç" → "C", "Ã" → "A", "Õ" → "O"; everything else as it is.
std::string cleanedText(std::string_view text);

// The planners' normalisation: 38 accented letters become their plain letter (letters
// outside that set, such as "ê", stay), then 46 special characters are removed (among them
// the comma, "&", "(", ")", "º" and "ª").
std::string normalizedText(std::string_view text);

// Every control character (U+0000–U+001F, U+007F–U+009F) becomes a blank, so a value can
// never break a record of a line-oriented file.
std::string withoutControlCharacters(std::string_view text);

}  // namespace nimbo::text
