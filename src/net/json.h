#pragma once
// JSON for the service calls (nlohmann/json). Objects keep their members in the order they
// were written, as some services expect a fixed member order.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nimbo::net {

using Json = nlohmann::ordered_json;

// Reads a service's answer. Throws Error "A resposta do serviço não é um JSON válido: ..."
// for anything else.
Json parseJson(std::string_view text);

// Compact text, without blanks; characters outside ASCII are written as they are, and bytes
// that are not UTF-8 become U+FFFD rather than failing.
std::string jsonText(const Json& value);

}  // namespace nimbo::net
