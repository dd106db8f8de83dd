/*
 * Holds the parts every monitoring operation shares: the settings check and the authentication
 * before any call, and the logging of the pending record when an operation throws.
 */
#include "monitoring/operation_handler.h"

#include "monitoring/monitoring_operations.h"
#include "monitoring/service_call.h"

namespace nimbo::monitoring {

bool preparaOperacao(MonitoringSession& s, int idApi, const std::string& letra) {
    if (!ValidaParametrizacao(s, idApi, letra)) return false;
    return Autenticacao(s, idApi, "Authenticate");
}

void registraErroOperacao(MonitoringSession& s, const std::string& texto, bool abortada) {
    // After an abort, an answer already stored is kept. Otherwise, or when no answer was stored,
    // the error text becomes the logged answer.
    if (!abortada || s.vJsonRetorno.empty()) s.vJsonRetorno = texto;
    s.exibirLog(texto, LineColour::Black);
    // A failure to write the log row is shown in red instead of escaping the handler.
    try {
        s.gravarLogIntegracao(s.ultimoRecursoLido(), 0, s.vIdentificador, s.vJsonRetorno,
                              s.vJsonEnvio, textoNumero(s.vSequencialRomaneio), s.vStatusCode,
                              s.vIdApi, 0, false);
    } catch (const std::exception& e) {
        s.exibirLog(e.what(), LineColour::Red);
    }
}

}  // namespace nimbo::monitoring
