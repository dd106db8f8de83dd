/*
 * Runs the two monitoring operations, sending an order and sending vehicles, on a
 * MonitoringSession. The public entry points store the company and the order or vehicles in the
 * session and go through executaHandler, which runs OperacaoEnviaPedido or OperacaoEnviaCarga.
 * Each operation starts with preparaOperacao and then sends, in order, only the master data whose
 * outside id is still blank. It reads the ERP rows again after a call has stored an id they show.
 * The session carries the keys the calls work on and collects the log lines, whose red-line flag
 * goes into the result.
 */
#include "monitoring/monitoring_operations.h"

#include <set>

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "monitoring/master_data_calls.h"
#include "monitoring/monitoring_queries.h"
#include "monitoring/operation_handler.h"
#include "monitoring/order_calls.h"
#include "monitoring/service_call.h"

namespace nimbo::monitoring {
namespace {

const char* const kApiNaoParametrizada =
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento";
const char* const kPgrNaoParametrizado =
    "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
    "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento";

// An outside id counts as present when it holds more than blanks.
bool temId(const data::Query& q, const std::string& campo) {
    // A blank or all-space column counts as absent: "   " gives false, while " 12" gives true.
    return textoColuna(q, campo).find_first_not_of(' ') != std::string::npos;
}

// Records a validation failure: a pending entry through s.pendente with 999 and the given
// identifier, a red progress line, and vErro set on the session.
void falhaValidacao(MonitoringSession& s, const std::string& identificador,
                    const std::string& mensagem) {
    s.pendente(999, "", identificador);
    s.exibirLog(mensagem, LineColour::Red);
    s.vErro = true;
}

// openQuerys("EnviaPedidoRavex"): the order with its customer, and the customer's Ravex
// ids; vCodigoCliente and vSequencialTipoCliente follow them.
struct ConsultasPedido {
    explicit ConsultasPedido(data::Database& db) : pedido(db), cliente(db) {}
    data::Query pedido;
    data::Query cliente;
};

// Reads the order for vCodigoEmpresa and vSequencialPedido, then its customer's Ravex row, and
// refreshes the two session keys from that row. Only the process "EnviaPedidoRavex" on layout X is
// accepted, and a missing order throws.
void openQuerys(MonitoringSession& s, const std::string& vProcesso, ConsultasPedido& c) {
    if (vProcesso != "EnviaPedidoRavex" || s.letra() != "X")
        throw Error("O envio de pedidos só está disponível na integração Ravex (layout X).");
    abrePedido(c.pedido, s.vCodigoEmpresa, s.vSequencialPedido);
    if (c.pedido.eof())
        throw Error("Pedido " + textoNumero(s.vSequencialPedido) + " não encontrado na empresa " +
                    textoNumero(s.vCodigoEmpresa) + ".");
    abreClienteRavex(c.cliente, c.pedido.field("CODIGO_CLIENTE").asDouble());
    s.vCodigoCliente = c.cliente.field("CODIGO_CLIENTE").asDouble();
    s.vSequencialTipoCliente = c.cliente.field("SEQUENCIAL_TIPO_CLIENTE").asDouble();
}

// Step 6 of "Envia Pedido": the order counts as sent to the planner. The row is created when
// missing (two workstations sending the same order at once both end with the one row) and
// set to "E" when it says otherwise, in one statement; its key is drawn even when the row
// is there already (a gap, never shown).
void marcaPedidoExportado(MonitoringSession& s, double pedido) {
    data::executeSql(
        s.db(),
        "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO,"
        " SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)"
        " VALUES (:ID, :PEDIDO, 'F', 'E', 'API')"
        " ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET SITUACAO_INTEGRACAO = 'E'"
        " WHERE COALESCE(NIMBO_VEN.PEDIDO_INTEGRACAO.SITUACAO_INTEGRACAO, ' ') <> 'E'",
        {{"ID", s.proximaChave("NIMBO_VEN.SQ_PEDIDO_INTEGRACAO")}, {"PEDIDO", pedido}});
}

}  // namespace

// Each layout letter checks only its own API id: P, X and T. T also needs a non-empty default PGR
// code, which is checked only when its API is set. Any other letter passes, and every failed check
// is logged and makes the result false.
bool ValidaParametrizacao(MonitoringSession& s, int, const std::string& AIntegracao) {
    const ParametrosMonitoramento& p = s.parametros();
    bool ok = true;
    if (AIntegracao == "P" && p.idApiCargaPathfind.isNull()) {
        falhaValidacao(s, "API não encontrada", kApiNaoParametrizada);
        ok = false;
    }
    if (AIntegracao == "X" && p.idApiRavex.isNull()) {
        falhaValidacao(s, "API não encontrada", kApiNaoParametrizada);
        ok = false;
    }
    if (AIntegracao == "T") {
        if (p.idApiCargaTrafegus.isNull()) {
            falhaValidacao(s, "API não encontrada", kApiNaoParametrizada);
            ok = false;
        } else if (p.codigoPgrPadrao.isNull() || p.codigoPgrPadrao.asString().empty()) {
            falhaValidacao(s, "Código PGR Padrão não encontrada", kPgrNaoParametrizado);
            ok = false;
        }
    }
    return ok;
}

bool OperacaoEnviaPedido(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao) {
    if (!preparaOperacao(s, AIdAPI, AIntegracao)) return false;

    // The order is read again only after a call that stored an id it shows.
    ConsultasPedido c(s.db());
    openQuerys(s, "EnviaPedidoRavex", c);
    // A customer type without an id is sent first and the queries are reopened, so the next check
    // sees the id just stored.
    if (!temId(c.cliente, "TIPO_CLIENTE_INTEGRACAO_RAVEX")) {
        if (!enviarGrupoReferencia(s, "enviarGrupoReferencia", AIdAPI, c.pedido, c.cliente))
            return false;
        openQuerys(s, "EnviaPedidoRavex", c);
    }

    if (!temId(c.cliente, "CLIENTE_INTEGRACAO_RAVEX")) {
        if (!enviarPontoReferencia(s, "enviarPontoReferencia", AIdAPI, c.pedido)) return false;
        openQuerys(s, "EnviaPedidoRavex", c);
    }

    // A product that two items share is sent once.
    std::set<double> produtosEnviados;
    data::Query itens(s.db());
    for (abreItensPedido(itens, s.vCodigoEmpresa, s.vSequencialPedido); !itens.eof();
         itens.next()) {
        // vSequencialProduto is set before the skip checks because enviarProdutos and its callback
        // read it from the session.
        s.vSequencialProduto = itens.field("SEQUENCIAL_PRODUTO").asDouble();
        // An item is skipped when its product has an id or an earlier item in this run sent that
        // product. For items A and B of product 7, only A leads to a call.
        if (temId(itens, "PROD_INTEGRACAO_RAVEX") || produtosEnviados.count(s.vSequencialProduto))
            continue;
        if (!enviarProdutos(s, "enviarProdutos", AIdAPI, itens)) return false;
        produtosEnviados.insert(s.vSequencialProduto);
    }

    // The order header is sent once its items' products are in place, and only when it has no id
    // yet.
    if (!temId(c.pedido, "PED_INTEGRACAO_RAVEX") &&
        !enviarPedido(s, "enviarPedido", AIdAPI, c.pedido))
        return false;

    // The items are read again so the product ids stored above are seen. TOTAL_REGISTRO on the
    // first row gives the count, and the count is 0 when there are no items.
    abreItensPedido(itens, s.vCodigoEmpresa, s.vSequencialPedido);
    const double total = itens.eof() ? 0 : itens.field("TOTAL_REGISTRO").asDouble();
    double enviados = 0;
    // The last item's id and the order's export mark land in one commit: one flushed commit
    // less per order, and a run stopped just before it leaves the order unmarked with that
    // item still to send, as before.
    bool marcado = false;
    const auto marca = [&] {
        marcaPedidoExportado(s, s.vSequencialPedido);
        marcado = true;
    };
    for (; !itens.eof(); itens.next()) {
        s.vSequencialItemPedido = itens.field("SEQUENCIAL_ITEM_PEDIDO").asDouble();
        // With a total of 3, the third row, read when enviados is 2, is the last one and carries
        // marca to enviarItensPedido.
        const bool ultimo = enviados + 1 == total;
        // An item that already has an id counts as sent without a call, and marca never runs for
        // it; the check after the loop covers that case.
        if (!temId(itens, "ITEM_INTEGRACAO_RAVEX") &&
            !enviarItensPedido(s, "enviarItensPedido", AIdAPI, itens,
                               ultimo ? std::function<void()>(marca) : std::function<void()>()))
            return false;
        ++enviados;
    }
    // A count that differs from TOTAL_REGISTRO leaves the order unmarked and the operation
    // unfinished.
    if (enviados != total) return false;

    // Marks the order when enviarItensPedido did not run marca, as when the last item already had
    // an id.
    if (!marcado) marcaPedidoExportado(s, s.vSequencialPedido);
    s.exibirLog("Pedido integrado com sucesso...", LineColour::Green);
    return true;
}

bool OperacaoEnviaCarga(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao,
                        double codigoVeiculo) {
    if (!preparaOperacao(s, AIdAPI, AIntegracao)) return false;

    data::Query tipo(s.db());
    abreTipoVeiculo(tipo, codigoVeiculo);
    if (tipo.eof()) throw Error("Veículo " + textoNumero(codigoVeiculo) + " não encontrado.");
    // The type is sent only for a vehicle that has a type and whose type has no outside id yet.
    if (!tipo.field("CODIGO_TIPO").isNull() && !temId(tipo, "ID_INTEGRACAO_RAVEX") &&
        !enviarTipoVeiculo(s, "enviarTipoVeiculo", AIdAPI, tipo))
        return false;

    data::Query veiculo(s.db());
    abreVeiculo(veiculo, codigoVeiculo);
    // Cleared first so that a vehicle without a CNPJ/CPF does not inherit the previous vehicle's
    // result.
    s.vExisteTransportadora = false;
    if (temId(veiculo, "CNPJ_CPF")) {
        if (!localizarTransportadora(s, "localizarTransportadora", AIdAPI, veiculo)) return false;
        if (!s.vExisteTransportadora)
            s.exibirLog("Transportadora não localizada", LineColour::Highlight);
        // The vehicle goes with the ids the calls above stored.
        abreVeiculo(veiculo, codigoVeiculo);
    }
    if (!temId(veiculo, "EQUIPAMENTOID") &&
        !enviarVeiculoRavex(s, "enviarVeiculo", AIdAPI, veiculo))
        return false;
    return true;
}

bool btnEnviaPedidosClick(MonitoringSession& s) {
    return executaHandler(s, "Envia Pedido",
                          [&] { return OperacaoEnviaPedido(s, s.vIdApi, s.letra()); });
}

bool btnEnviaCargaClick(MonitoringSession& s, double codigoVeiculo) {
    return executaHandler(s, "Envia Carga", [&] {
        return OperacaoEnviaCarga(s, s.vIdApi, s.letra(), codigoVeiculo);
    });
}

ResultadoOperacao enviaPedido(MonitoringSession& s, double empresa, double pedido) {
    s.vCodigoEmpresa = empresa;
    s.vSequencialPedido = pedido;
    ResultadoOperacao r;
    r.concluida = btnEnviaPedidosClick(s);
    r.linhaVermelha = s.mostrouLinhaVermelha();
    return r;
}

ResultadoOperacao enviaCarga(MonitoringSession& s, double empresa,
                             const std::vector<double>& veiculos) {
    s.vCodigoEmpresa = empresa;
    ResultadoOperacao r;
    r.concluida = true;
    // btnEnviaCargaClick comes first in the &&, so every vehicle is still tried after a failure;
    // one failing vehicle out of three makes concluida false.
    for (double veiculo : veiculos) r.concluida = btnEnviaCargaClick(s, veiculo) && r.concluida;
    r.linhaVermelha = s.mostrouLinhaVermelha();
    return r;
}

ResultadoOperacao enviaPedido(data::Database& db, double empresa, double pedido,
                              ProgressLines& linhas, MonitoringOptions opcoes) {
    MonitoringSession s(db, linhas, std::move(opcoes));
    s.FormShow();
    return enviaPedido(s, empresa, pedido);
}

ResultadoOperacao enviaCarga(data::Database& db, double empresa,
                             const std::vector<double>& veiculos, ProgressLines& linhas,
                             MonitoringOptions opcoes) {
    MonitoringSession s(db, linhas, std::move(opcoes));
    s.FormShow();
    return enviaCarga(s, empresa, veiculos);
}

}  // namespace nimbo::monitoring
