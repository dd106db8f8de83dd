#include "net/json.h"

#include "core/errors.h"

namespace nimbo::net {

Json parseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw Error("A resposta do serviço não é um JSON válido (posição " +
                    std::to_string(e.byte) + ")");
    }
}

std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace nimbo::net
