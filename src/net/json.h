#pragma once
// JSON for the service calls (nlohmann/json). Objects keep their members in the order they
// were written, as some services expect a fixed member order.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nimbo::net {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects an answer may have. Writing a value back as text
// (and the lookups that walk a value) recurse once per level: an answer nested a few
// hundred thousand levels deep would overflow the stack. No service nests beyond a handful.
inline constexpr size_t kMaxJsonDepth = 512;

// True when the text opens more than `limit` arrays and objects inside one another
// (brackets within strings do not count). The text need not be valid JSON.
bool nestedTooDeep(std::string_view text, size_t limit = kMaxJsonDepth);

// Reads a service's answer. Throws Error "A resposta do serviço não é um JSON válido ..."
// for anything else, or for an answer nested deeper than kMaxJsonDepth.
Json parseJson(std::string_view text);

// The same without the exception: a discarded value (is_discarded()) for anything that
// parseJson refuses.
Json parseJsonOrDiscarded(std::string_view text);

// Compact text, without blanks; characters outside ASCII are written as they are, and bytes
// that are not UTF-8 become U+FFFD rather than failing.
std::string jsonText(const Json& value);

}  // namespace nimbo::net
