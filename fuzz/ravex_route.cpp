// The answers of Ravex's route calls: the routes of a time window and the items of a route,
// read from the same text. An answer without a "data" list is the call's failure
// (ErroChamada, an Error); reading the routes and items themselves never throws.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "monitoring/route_answer.h"

using namespace nimbo;
using namespace nimbo::monitoring;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    net::Json dados;
    try {
        dados = dadosDaResposta(200, texto);
    } catch (const Error&) {
        return 0;
    }
    for (const net::Json& rota : dados) leRota(rota);
    leItens(dados);
    numeroEscrito(texto);
    return 0;
}
