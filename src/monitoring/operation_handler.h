#pragma once
// What every operation of the monitoring window shares: the settings check and the
// authentication before its calls, and the handler around it that turns an escaping error
// into a line and a log row of the pending record.
#include <string>

#include "core/errors.h"
#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// ValidaParametrizacao, then Autenticacao with the resource "Authenticate".
bool preparaOperacao(MonitoringSession& s, int idApi, const std::string& letra);

// The error path: the error's text in black and the pending record logged against the
// resource read last (without moving its pointer). After a failed call's abort the record
// already holds the service's answer, which is what the log keeps.
void registraErroOperacao(MonitoringSession& s, const std::string& texto, bool abortada);

template <class Operacao>
bool executaHandler(MonitoringSession& s, const char* nome, Operacao&& operacao) {
    s.actionButton = nome;
    s.iniciaOperacao();
    s.vJsonEnvio.clear();
    s.vJsonRetorno.clear();
    s.vIdentificador.clear();
    try {
        return operacao();
    } catch (const Abort& a) {
        registraErroOperacao(s, a.what(), true);
    } catch (const std::exception& e) {
        registraErroOperacao(s, e.what(), false);
    }
    return false;
}

}  // namespace nimbo::monitoring
