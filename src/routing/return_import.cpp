/*
 * Carries out the return step shared by the window and the batch command. processaRetorno checks,
 * in this order, the confirmation, return support, the company and the monitoring route, and then
 * calls the importer registered for the layout with the session's database, parameters, company,
 * period, dialogs and progress. ResultadoRetorno::codigo folds a result into the numeric code.
 */
#include "routing/return_import.h"

#include "routing/routing_session.h"

namespace nimbo::routing {

// Importado gives the record's id and Inconsistente gives 0, while NadaImportado and Falhou both
// fall through to -1.
double ResultadoRetorno::codigo() const {
    switch (situacao) {
        case Situacao::Importado:
            return idRetorno;
        case Situacao::Inconsistente:
            return 0;
        case Situacao::NadaImportado:
        case Situacao::Falhou:
            break;
    }
    return -1;
}

namespace {

void indisponivel(RoutingSession& s, const PlannerLayoutDescriptor& layout) {
    s.dialogs().warning(std::string("A importação do retorno do ") + layout.planejador +
                        " não está disponível nesta instalação.");
}

}  // namespace

ResultadoRetorno processaRetorno(RoutingSession& s, const std::function<void()>& monitoramento) {
    if (!s.dialogs().confirm(kConfirmaRetorno)) return {};
    const PlannerLayoutDescriptor& layout = s.descritor();
    if (!layout.processaRetorno()) return {};
    if (s.company() == 0) {
        s.dialogs().information(kSelecioneEmpresaRetorno);
        return {};
    }
    if (layout.retorno == Retorno::ServicoMonitoramento) {
        if (monitoramento)
            monitoramento();
        else
            indisponivel(s, layout);
        return {};
    }
    // A layout missing from the map, or mapped to an empty function, is reported as unavailable
    // and never called.
    const auto importador = s.features().importadoresRetorno.find(layout.layout);
    if (importador == s.features().importadoresRetorno.end() || !importador->second) {
        indisponivel(s, layout);
        return {};
    }
    return importador->second(ImportacaoRetorno{s.db(), s.parametros(), s.company(),
                                                s.dataInicial(), s.dataFinal(), s.dialogs(),
                                                s.progress()});
}

}  // namespace nimbo::routing
