#pragma once
// getCamposJsonString: the text of a member of a service's answer, found by name anywhere in
// it. The answer is folded to 7-bit ASCII (any other character becomes "?") and read as JSON
// whose root must be an object. Members are searched in order: an object is searched inside,
// an array in its first element (which must be an object), and any other member matches when
// its trimmed name equals the wanted one without regard to case; its text is the result:
// strings as they are, "true" or "false", numbers as written, null as nothing. The search
// stops at the first non-empty text. An answer that is not JSON (or is nested deeper than
// net::kMaxJsonDepth), a root that is not an object, an empty array or an array whose first
// element is not an object met on the way all give the empty string.
#include <string>
#include <string_view>

namespace nimbo::monitoring {

std::string getCamposJsonString(std::string_view json, std::string_view value);

// The answer folded to 7-bit ASCII, one "?" per character outside it (the folding the lookup
// applies first).
std::string asciiFolded(std::string_view text);

}  // namespace nimbo::monitoring
