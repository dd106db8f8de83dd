#include "routing/windows/return_processing.h"

#include <cmath>
#include <memory>

#include "routing/returns/company_return_import.h"
#include "routing/returns/file_import.h"
#include "routing/returns/windows/U_ImportacaoPathFindRotas.h"
#include "routing/returns/windows/U_ImportacaoRoadnetRotas.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/common/modal.h"

namespace nimbo::routing {

void processaRetornoPorArquivo(TF_IntegracaoPedidosRoteirizacao& janela) {
    RoutingSession& sessao = janela.session();
    const auto retorno = returns::retornoPorArquivo(
        [&](const std::string& coluna) { return sessao.parametro(coluna); });
    if (!retorno) return;
    const std::string caminho =
        sessao.dialogs().openFileName("Abrir", {returns::tipoArquivoRetorno()});
    if (caminho.empty()) return;
    const int empresa = static_cast<int>(std::lround(sessao.company()));

    // The importer window lives for this action only, also when it fails.
    using Importador = returns::RetornoPorArquivo::Importador;
    double resultado = returns::kErro;
    std::unique_ptr<returns::TF_ImportacaoRotasInconsistencias> importador;
    if (retorno->importador == Importador::Roadnet) {
        auto roadnet = std::make_unique<returns::TF_ImportacaoRoadnetRotas>(
            sessao.db(), sessao.progress(), &sessao.dialogs(), &janela);
        roadnet->idTipoDespesaPedagio = retorno->idTipoDespesaPedagio;
        roadnet->fretePadrao = retorno->fretePadrao;
        resultado = roadnet->processaRetorno(caminho, empresa);
        importador = std::move(roadnet);
    } else {
        auto pathfind = std::make_unique<returns::TF_ImportacaoPathFindRotas>(
            sessao.db(), sessao.progress(), &sessao.dialogs(), &janela);
        pathfind->idTipoDespesaPedagio = retorno->idTipoDespesaPedagio;
        pathfind->fretePadrao = retorno->fretePadrao;
        resultado = retorno->importador == Importador::PathFind14_6
                        ? pathfind->processaRetorno14_6(caminho, empresa)
                        : pathfind->processaRetorno(caminho, empresa);
        importador = std::move(pathfind);
    }
    if (resultado == returns::kComInconsistencias) ui::execModal(*importador);
    janela.abreRetornos();
}

}  // namespace nimbo::routing
