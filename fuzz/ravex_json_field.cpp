// getCamposJsonString over any answer a Ravex service may send: a missing member, an answer
// that is not JSON or has the wrong shape gives the empty text, never an exception.
// The input's first line is the member's name, the rest the answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitoring/json_field.h"

using namespace nimbo::monitoring;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string_view nome = end == std::string_view::npos ? "id" : input.substr(0, end);
    const std::string_view resposta = end == std::string_view::npos ? input : input.substr(end + 1);
    getCamposJsonString(resposta, nome);
    // The members every call reads from its answer.
    for (const char* membro : {"success", "data", "id", "Placa", "distanciaAjustadaemMetros"})
        getCamposJsonString(resposta, membro);
    asciiFolded(resposta);
    return 0;
}
