/*
 * Opens the inconsistency list after a return import. It picks the importer window that matches
 * the layout's return kind, loads the import's inconsistencies into it and runs it modally; the
 * unique_ptr then releases it.
 */
#include "routing/windows/return_processing.h"

#include <memory>

#include "routing/returns/windows/U_ImportacaoPathFindRotas.h"
#include "routing/returns/windows/U_ImportacaoRoadnetRotas.h"
#include "routing/returns/windows/U_ImportacaoVisilogRotas.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/common/modal.h"

namespace nimbo::routing {

void mostraInconsistenciasDoImportador(TF_IntegracaoPedidosRoteirizacao& janela,
                                       const PlannerLayoutDescriptor& layout,
                                       const ResultadoRetorno& resultado) {
    RoutingSession& s = janela.session();
    // The window lives for this action only.
    std::unique_ptr<returns::TF_ImportacaoRotasInconsistencias> importador;
    // PathFind, Roadnet and Visilog each get their own importer window, built on the session's
    // database, progress and dialogs. Any other return kind gets the base window, captioned with
    // the planner's name between "Importação de Rotas" and "Inconsistências".
    if (layout.retorno == Retorno::ArquivoPathFind)
        importador = std::make_unique<returns::TF_ImportacaoPathFindRotas>(s.db(), s.progress(),
                                                                           &s.dialogs(), &janela);
    else if (layout.retorno == Retorno::ArquivoRoadnet)
        importador = std::make_unique<returns::TF_ImportacaoRoadnetRotas>(s.db(), s.progress(),
                                                                          &s.dialogs(), &janela);
    else if (layout.retorno == Retorno::ServicoVisilog)
        importador = std::make_unique<returns::TF_ImportacaoVisilogRotas>(s.db(), s.progress(),
                                                                          &s.dialogs(), &janela);
    else
        importador = std::make_unique<returns::TF_ImportacaoRotasInconsistencias>(
            QString("Importação de Rotas ") + layout.planejador + " Inconsistências", &s.dialogs(),
            &janela);
    // The list is filled before the modal run, so it is already populated when the window opens.
    importador->inconsistencias().load(resultado.inconsistencias);
    // Blocks until the person closes the window.
    ui::execModal(*importador);
}

}  // namespace nimbo::routing
