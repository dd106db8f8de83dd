/*
 * Guards service answers around nlohmann parsing. nestedTooDeep scans the raw text for bracket
 * depth, so parseJson and parseJsonOrDiscarded refuse deep nesting before the recursive parser
 * runs. parseJson turns the library's exceptions into one Error message, and jsonText writes
 * values back compactly.
 */
#include "net/json.h"

#include "core/errors.h"

namespace nimbo::net {

bool nestedTooDeep(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote inside a string does not
            // end it.
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" returns true at the third bracket, before the rest of the text
            // is read.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Because of the depth > 0 test, a stray closer before any opener cannot wrap the
            // unsigned counter below zero.
            --depth;
        }
    }
    return false;
}

Json parseJson(std::string_view text) {
    if (nestedTooDeep(text))
        throw Error("A resposta do serviço não é um JSON válido (mais de " +
                    std::to_string(kMaxJsonDepth) + " níveis aninhados)");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw Error("A resposta do serviço não é um JSON válido (posição " +
                    std::to_string(e.byte) + ")");
    } catch (const Json::exception&) {
        // A number beyond the range of a double ("1e999") is refused as it is read.
        throw Error("A resposta do serviço não é um JSON válido (número fora do intervalo)");
    }
}

Json parseJsonOrDiscarded(std::string_view text) {
    if (nestedTooDeep(text)) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace nimbo::net
