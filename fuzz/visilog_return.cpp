// The Visilog route service's answer: a SOAP envelope (an input starting with "<") whose
// getRotasPer result is the route list, or the route list itself. Every route is read as
// the import reads it; an answer that does not read ends in an Error, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "net/http_client.h"
#include "net/json.h"
#include "routing/returns/visilog_answer.h"
#include "routing/visilog/visilog_route_service.h"

using namespace nimbo;

namespace {

void leRotas(const std::string& lista) {
    // As the importer reads it: text that is not JSON imports nothing.
    const net::Json rotas = net::parseJsonOrDiscarded(lista);
    if (rotas.is_discarded() || !rotas.is_array()) return;
    returns::pedidosDaRespostaVisilog(rotas);
    try {
        for (size_t i = 0; i < rotas.size(); ++i) returns::leRotaVisilog(rotas[i], i);
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!input.empty() && input.front() == '<') {
        net::HttpResponse resposta;
        resposta.status = 200;
        resposta.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
        resposta.body = input;
        try {
            leRotas(visilog::rotasDaResposta(resposta));
        } catch (const Error&) {
        }
        return 0;
    }
    leRotas(input);
    return 0;
}
