/*
 * Imports a Visilog company's returned routes. The route service is asked for the period's routes
 * with the user and password from the company's parameter row. Any answer that names an order goes
 * to the Visilog importer together with the company and its default freight. The result is
 * Importado with the return's code, Inconsistente with the inconsistencies, or Falhou; an answer
 * that names no order leaves it as constructed.
 */
#include "routing/visilog/visilog_return_import.h"

#include "core/errors.h"
#include "routing/returns/file_import.h"
#include "routing/returns/inconsistencies.h"
#include "routing/returns/visilog_answer.h"
#include "routing/returns/visilog_return.h"
#include "routing/visilog/visilog_route_service.h"

namespace nimbo::visilog {
namespace {

Value parametro(const routing::ImportacaoRetorno& i, const char* coluna) {
    return i.parametros.rowCount() == 0 ? Value() : i.parametros.value(0, coluna);
}

}  // namespace

routing::ResultadoRetorno importaRetornoVisilog(const routing::ImportacaoRetorno& i) {
    using Situacao = routing::ResultadoRetorno::Situacao;
    routing::ResultadoRetorno r;
    std::string resposta;
    i.progress.setLabel("Consultando as rotas do Visilog...");
    i.progress.show();
    i.progress.repaint();
    // Both reading the settings and the call itself can throw; either way the progress is hidden
    // before the reason is shown, and the run reports Falhou.
    try {
        const ServicoRotasVisilog servico(ConfiguracaoVisilog::atual(),
                                          [&i] { i.progress.repaint(); });
        resposta = servico.getRotasPer({parametro(i, "USUARIO_WS_VISILOG").asString(),
                                        parametro(i, "SENHA_WS_VISILOG").asString()},
                                       i.dataInicial, i.dataFinal);
    } catch (const std::exception& e) {
        i.progress.hide();
        i.dialogs.error(e.what());
        r.situacao = Situacao::Falhou;
        return r;
    }
    i.progress.hide();
    // "[]" and every other answer that names no order (a list with blanks in it, routes with
    // empty lists): nothing to import, and nothing is written.
    if (returns::respostaSemPedidos(resposta)) {
        i.dialogs.warning(kSemRotasNoPeriodo);
        return r;
    }

    returns::ImportacaoVisilogRotas imp(i.db, i.dialogs, i.progress);
    imp.empresa = i.empresa;
    imp.fretePadrao = parametro(i, "FRETE_PADRAO");
    // A positive code is the imported return's; kComInconsistencias means the importer kept a list
    // of inconsistencies, which is copied into the result; any other value counts as a failure.
    const double codigo = imp.processaRetorno(resposta);
    if (codigo > 0) {
        r.situacao = Situacao::Importado;
        r.idRetorno = codigo;
    } else if (codigo == returns::kComInconsistencias) {
        r.situacao = Situacao::Inconsistente;
        r.inconsistencias = returns::copiaDaLista(imp.inconsistencias());
    } else {
        r.situacao = Situacao::Falhou;
    }
    return r;
}

}  // namespace nimbo::visilog
