#include "routing/export_run.h"

#include <filesystem>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "routing/integration_status.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/generic_planner_writer.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::routing {
namespace {

using Situacao = ResultadoExportacao::Situacao;

const char* const kConfirmaPendentes =
    "Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?";
const char* const kConfirmaEnviados =
    "Confima a geração dos Arquivos de Remessa para os pedidos selecionados?";
const char* const kSelecioneUmPedido =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.";
const char* const kVisilogIndisponivel =
    "A geração das planilhas do Visilog não está disponível nesta instalação. Nenhum pedido foi "
    "registrado como enviado.";
const char* const kEnviadosPeloMonitoramento =
    "OPERAÇÃO NÃO PERMITIDA! Os pedidos de empresas com o layout Ravex 2.0 são enviados pelo "
    "monitoramento de viagens.";

enum class Planejador { PathFind, Roadnet };

std::string pastaExportacao(const RoutingSession& s) {
    return s.parametro("CAMINHO_GRAVACAO_ARQUIVO_EXP").asString();
}

// The full path of a file a writer named without its folder.
std::string caminhoNaPasta(const RoutingSession& s, const std::string& nome) {
    return (std::filesystem::path(pastaExportacao(s)) / nome).string();
}

// Ends the run on a rule, after its message.
[[noreturn]] void interrompe(RoutingSession& s, const char* mensagem) {
    s.dialogs().error(mensagem);
    s.progress().hide();
    throw Abort();
}

// The rows the grid shows that are ticked, in the grid's order.
std::vector<size_t> marcadasVisiveis(const data::RowSet& lista) {
    std::vector<size_t> rows;
    for (size_t row : lista.visibleRows())
        if (lista.ticked(row)) rows.push_back(row);
    return rows;
}

// Scratch key 1 holds every ticked order of the whole list, whatever the grid shows.
size_t preencheChavePedidos(data::Database& db, const data::RowSet& lista) {
    data::Transaction t(db);
    data::LimpaClausulaIn(db, 1);
    size_t n = 0;
    for (size_t row = 0; row < lista.rowCount(); ++row) {
        if (!lista.ticked(row)) continue;
        data::GravaClausulaIn(db, 1, lista.value(row, "SEQUENCIAL_PEDIDO").asDouble());
        ++n;
    }
    t.commit();
    return n;
}

template <typename Registro>
SituacaoPedidoEnviado situacaoDe(const Registro& r, const std::string& numero) {
    return {numeroDoRegistro(numero), r.FSituacaoPedido, r.FSituacaoIntegracao};
}
SituacaoPedidoEnviado situacaoDe(const TPedidoRoteirizador& r) {
    return situacaoDe(r, r.FNumeroPedido);
}
SituacaoPedidoEnviado situacaoDe(const TPedidoRoadnet& r) {
    return situacaoDe(r, r.FNumeroPedido);
}
SituacaoPedidoEnviado situacaoDe(const TPedidoRastreador& r) {
    return situacaoDe(r, r.FDocumento);
}

// One integration row per record, in list order. A failure ends the loop and the orders
// before it keep their rows. The rows go in one transaction (a savepoint per record keeps
// the earlier ones when a later one fails) and the lists are searched again once, after
// the loop, also after a failure: searching after every row, or committing every row on
// its own, made a run of thousands of orders take minutes for the same end state.
template <typename Registro>
void registraPedidos(RoutingSession& s, const std::vector<Registro>& pedidos,
                     const std::string& nomeArquivo, ResultadoExportacao& resultado) {
    data::Database& db = s.db();
    try {
        data::Transaction todos(db);
        try {
            for (const Registro& r : pedidos) {
                data::Transaction pedido(db);
                AtualizaPedidoIntegracao(db, situacaoDe(r), nomeArquivo);
                pedido.commit();
                ++resultado.pedidosRegistrados;
            }
        } catch (...) {
            // The rows written before the failure stay, unless the database has already
            // undone the whole transaction by itself.
            if (db.inTransaction()) todos.commit();
            throw;
        }
        todos.commit();
    } catch (...) {
        s.refreshLists();
        throw;
    }
    s.refreshLists();
}

ResultadoExportacao falhou(ResultadoExportacao r) {
    r.situacao = Situacao::Falhou;
    return r;
}

// Layouts 3, 5 and any other: the PathFind or Roadnet files from the remittance sources.
template <typename Registro>
ResultadoExportacao exportaArquivosRemessa(RoutingSession& s, const data::RowSet& lista,
                                           Planejador planejador) {
    const std::string pasta = pastaExportacao(s);
    if (text::trimText(pasta).empty()) interrompe(s, remittance::kCaminhoExportacaoNaoConfigurado);

    std::vector<Registro> pedidos;
    for (size_t row : marcadasVisiveis(lista)) pedidos.push_back(Registro::fromRow(lista, row));
    if (preencheChavePedidos(s.db(), lista) == 0) interrompe(s, kSelecioneUmPedido);

    ResultadoExportacao resultado;
    if (pedidos.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    data::Database& db = s.db();
    const double empresa = s.company();
    auto clientes = remittance::qryRemessaCliente(db);
    auto pedidosRemessa = remittance::qryRemessaPedido(db);
    auto itens = remittance::qryRemessaItensPedido(db);
    std::vector<std::string>* gerados = &resultado.arquivos;
    // A writer that failed has said so: its orders stay pending, the other files of the
    // run are not written.
    std::optional<std::string> arquivoPedidos;
    if (planejador == Planejador::Roadnet) {
        if (!remittance::GeraRemessaClientesRoadnet(db, s.dialogs(), s.progress(), pasta, empresa,
                                                    clientes, gerados))
            return falhou(resultado);
        arquivoPedidos = remittance::GeraRemessaPedidosRoadnet(
            db, s.dialogs(), s.progress(), pasta, empresa, pedidosRemessa, itens, gerados);
    } else {
        if (!remittance::GeraRemessaClientesPathFind(db, s.dialogs(), s.progress(), pasta, empresa,
                                                     clientes, gerados))
            return falhou(resultado);
        auto produtos = remittance::qryRemessaProduto(db);
        if (!remittance::GeraRemessaProdutosPathFind(db, s.dialogs(), s.progress(), pasta, empresa,
                                                     remittance::ModoProdutos::Remessa, produtos,
                                                     gerados))
            return falhou(resultado);
        arquivoPedidos = remittance::GeraRemessaPedidosPathFind(
            db, s.dialogs(), s.progress(), pasta, empresa, pedidosRemessa, itens, gerados);
    }
    if (!arquivoPedidos) return falhou(resultado);
    registraPedidos(s, pedidos, *arquivoPedidos, resultado);
    return resultado;
}

// Layout 1: the generic planner's customers and orders files from the records.
ResultadoExportacao exportaRoteirizadorGenerico(RoutingSession& s, const data::RowSet& lista) {
    std::vector<TPedidoRoteirizador> pedidos;
    std::vector<TClienteRoteirizador> clientes;
    for (size_t row : marcadasVisiveis(lista)) {
        pedidos.push_back(TPedidoRoteirizador::fromRow(lista, row));
        if (!contemChave(clientes, pedidos.back().FIdCliente))
            clientes.push_back(TClienteRoteirizador::fromRow(lista, row));
    }
    ResultadoExportacao resultado;
    if (pedidos.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    const std::string pasta = pastaExportacao(s);
    auto grava = [&](remittance::ArquivoRoteirizador tipo, const std::vector<std::string>& linhas) {
        return remittance::GeraArquivoRoteirizador(s.db(), s.dialogs(), s.progress(), pasta, tipo,
                                                   linhas, &resultado.arquivos);
    };
    if (!clientes.empty()) {
        std::vector<std::string> linhas;
        for (const auto& c : clientes) linhas.push_back(c.linha());
        if (!grava(remittance::ArquivoRoteirizador::Clientes, linhas)) return falhou(resultado);
    }
    std::vector<std::string> linhas;
    for (const auto& p : pedidos) linhas.push_back(p.linha());
    const auto nome = grava(remittance::ArquivoRoteirizador::Pedidos, linhas);
    if (!nome) return falhou(resultado);
    registraPedidos(s, pedidos, *nome, resultado);
    s.dialogs().information(remittance::kArquivoGerado);
    return resultado;
}

// Layout 2: the Visilog spreadsheets of the orders and of the customers to be sent.
ResultadoExportacao exportaVisilog(RoutingSession& s, const data::RowSet& lista,
                                   ListaOrigem origem) {
    std::vector<TPedidoRastreador> pedidos;
    std::vector<TClienteRastreador> clientes;
    for (size_t row : marcadasVisiveis(lista)) {
        pedidos.push_back(TPedidoRastreador::fromRow(lista, row, origem));
        const std::string codigo = pedidos.back().FCNPJCliente;
        // The pending run sends a customer that is new ("I") or changed since ("P" → "A");
        // the sent-list run sends every customer again.
        const char* entrada = "A";
        if (origem == ListaOrigem::Pendentes) {
            const auto situacao =
                VerificaClienteIntegrado(s.db(), lista.value(row, "CODIGO_CLIENTE").asDouble());
            if (!situacao)
                entrada = "I";
            else if (*situacao != "P")
                continue;
        }
        if (!contemChave(clientes, codigo))
            clientes.push_back(TClienteRastreador::fromRow(lista, row, entrada, origem));
    }
    ResultadoExportacao resultado;
    if (pedidos.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    const EscritoresVisilog& escritores = s.features().escritoresVisilog;
    if (!escritores.clientes || !escritores.pedidos) {
        s.dialogs().error(kVisilogIndisponivel);
        return falhou(resultado);
    }
    if (!clientes.empty()) {
        const auto nome = escritores.clientes(s, clientes);
        if (!nome) return falhou(resultado);
        resultado.arquivos.push_back(caminhoNaPasta(s, *nome));
        for (const auto& c : clientes)
            AtualizaClienteIntegracao(s.db(), numeroDoRegistro(c.FCNPJ), *nome);
    }
    const auto nome = escritores.pedidos(s, pedidos);
    if (!nome) return falhou(resultado);
    resultado.arquivos.push_back(caminhoNaPasta(s, *nome));
    registraPedidos(s, pedidos, *nome, resultado);
    s.dialogs().information(remittance::kArquivoGerado);
    return resultado;
}

ResultadoExportacao recusada() {
    ResultadoExportacao r;
    r.situacao = Situacao::Recusada;
    return r;
}

// The run of one list, by the branch its layout's descriptor names.
ResultadoExportacao gera(RoutingSession& s, Remessa remessa, const data::RowSet& lista,
                         ListaOrigem origem) {
    switch (remessa) {
        case Remessa::ArquivosGenericos:
            return exportaRoteirizadorGenerico(s, lista);
        case Remessa::PlanilhasVisilog:
            return exportaVisilog(s, lista, origem);
        case Remessa::ArquivosRoadnet:
            return exportaArquivosRemessa<TPedidoRoadnet>(s, lista, Planejador::Roadnet);
        case Remessa::ArquivosPathFind:
            return exportaArquivosRemessa<TPedidoRoteirizador>(s, lista, Planejador::PathFind);
        case Remessa::ServicoMonitoramento:
            break;
    }
    throw Error("Remessa sem caminho de geração.");  // every value is handled above
}

// Orders that go through the monitoring service never become files here.
void recusaMonitoramento(RoutingSession& s, Remessa remessa) {
    if (remessa != Remessa::ServicoMonitoramento) return;
    s.dialogs().warning(kEnviadosPeloMonitoramento);
    throw Abort();
}

}  // namespace

ResultadoExportacao gerarPendentes(RoutingSession& s) {
    const Remessa remessa = s.descritor().pendentes;
    recusaMonitoramento(s, remessa);
    // The check the assembly gave (the customers' registration at SEFAZ) goes first and may
    // untick orders; without one nothing is checked.
    if (const VerificacaoPendentes& verifica = s.features().verificacaoPendentes)
        verifica(s.db(), s.pedidos(), s.dialogs(), s.progress());
    if (!s.dialogs().confirm(kConfirmaPendentes)) return recusada();
    return gera(s, remessa, s.pedidos(), ListaOrigem::Pendentes);
}

ResultadoExportacao gerarEnviados(RoutingSession& s) {
    const Remessa remessa = s.descritor().enviados;
    recusaMonitoramento(s, remessa);
    if (!s.dialogs().confirm(kConfirmaEnviados)) return recusada();
    return gera(s, remessa, s.pedidosEnviados(), ListaOrigem::Enviados);
}

}  // namespace nimbo::routing
