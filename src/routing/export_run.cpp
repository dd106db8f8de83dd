#include "routing/export_run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/installation_settings.h"
#include "data/query.h"
#include "data/session_lock.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "routing/export_folder.h"
#include "routing/integration_status.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/generic_planner_writer.h"
#include "routing/remittance/remittance_files.h"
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

const char* const kAguardandoOutraExportacao =
    "Aguardando o término de outra exportação de pedidos da empresa...";
const char* const kJaEnviadosPorOutra =
    "Os pedidos selecionados já foram enviados por outra exportação da empresa, concluída "
    "enquanto esta aguardava. Nenhum arquivo foi gerado.";
const char* const kParteJaEnviada =
    "Pedidos selecionados que outra exportação da empresa enviou enquanto esta aguardava "
    "ficaram de fora desta: ";
const char* const kNaoRegistrados =
    "Não foi possível registrar os pedidos como enviados! Nenhum arquivo foi entregue ao "
    "roteirizador e os pedidos continuam pendentes. \rOcorreu o seguinte erro: ";

const char* const kRemessaInterrompida =
    "Não foi possível concluir a entrega dos arquivos de uma exportação interrompida da "
    "empresa! Nenhum arquivo foi gerado. \rOcorreu o seguinte erro: ";
const char* const kListasNaoAtualizadas =
    " \rNão foi possível atualizar as listas de pedidos; use \"Localizar\" para vê-las. "
    "\rOcorreu o seguinte erro: ";

enum class Planejador { PathFind, Roadnet };

std::string codigoEmpresa(const RoutingSession& s) {
    return std::to_string(static_cast<long long>(s.company()));
}

// A failure in the words the error window would give the person, followed by the database's
// own text when those words are not it: the technical text is what support asks for.
std::string comErroDoBanco(data::Database& db, const std::exception& e) {
    const std::string bruto = e.what();
    const std::string traduzido = data::TraduzErro(db, bruto);
    if (traduzido == bruto) return bruto;
    return traduzido + " \r\rMensagem técnica: " + bruto;
}

// Ends the run on a rule, after its message.
[[noreturn]] void interrompe(RoutingSession& s, const std::string& mensagem) {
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
double numeroDe(const TPedidoRoteirizador& r) {
    return numeroDoRegistro(r.FNumeroPedido);
}
double numeroDe(const TPedidoRoadnet& r) {
    return numeroDoRegistro(r.FNumeroPedido);
}
double numeroDe(const TPedidoRastreador& r) {
    return numeroDoRegistro(r.FDocumento);
}

// What a run holds from the moment it may write until it ends: the company's export lock,
// and the files it writes (published with the recording of its orders, or taken away). The
// files go first, while the lock is still held.
struct RemessaEmCurso {
    std::unique_ptr<data::SessionLock> trava;
    remittance::RemittanceFiles arquivos;
};

// One export of a company at a time, on every workstation and in the batch command: two
// runs at once would each send the same orders. A run waits a while for the other one to
// end (the setting [exportacao] espera_bloqueio), then gives up with a message. Holding the
// lock, it first finishes what an interrupted run of the company left in the export folder.
std::string nomeTrava(const RoutingSession& s) {
    return "exportacao-empresa-" + codigoEmpresa(s);
}

std::unique_ptr<RemessaEmCurso> iniciaRemessa(RoutingSession& s) {
    data::Database& db = s.db();
    auto trava = data::waitForLock(db, nomeTrava(s),
                                   data::InstallationSettings::current().exportLockWait, [&s] {
                                       s.progress().setLabel(kAguardandoOutraExportacao);
                                       s.progress().repaint();
                                   });
    if (!trava)
        interrompe(s, "OPERAÇÃO NÃO PERMITIDA! Outra exportação de pedidos da empresa " +
                          codigoEmpresa(s) +
                          " está em andamento (em outra estação ou no processamento "
                          "automático). Aguarde o término dela e tente novamente.");
    remittance::recoverRemittanceFiles(db, s.company());
    if (const auto& hook = s.stepHook()) hook("bloqueado");
    return std::unique_ptr<RemessaEmCurso>(new RemessaEmCurso{
        std::move(trava), remittance::RemittanceFiles(db, s.company(), s.stepHook())});
}

// Every "Gerar" first finishes what an interrupted run of the company left, also when
// nothing is pending any more (that run recorded its orders just before it was interrupted,
// and only the renaming of its files was left). While another run of the company holds the
// lock, that run does it. When that fails the run stops there with one message: it would
// take the same step again, holding the lock, before writing anything, and fail a second time.
void concluiRemessasInterrompidas(RoutingSession& s) {
    const auto trava = s.db().backend().tryLock(nomeTrava(s));
    if (!trava) return;
    try {
        remittance::recoverRemittanceFiles(s.db(), s.company());
    } catch (const Error& e) {
        interrompe(s, kRemessaInterrompida + comErroDoBanco(s.db(), e));
    }
}

// The orders among `numeros` that have an integration row now.
std::set<double> pedidosRegistrados(data::Database& db, const std::vector<double>& numeros) {
    std::set<double> registrados;
    constexpr size_t kPorConsulta = 500;
    for (size_t inicio = 0; inicio < numeros.size(); inicio += kPorConsulta) {
        const size_t fim = std::min(numeros.size(), inicio + kPorConsulta);
        std::string sql =
            "SELECT SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO IN "
            "(";
        for (size_t i = inicio; i < fim; ++i)
            sql += (i == inicio ? ":P" : ", :P") + std::to_string(i - inicio);
        data::Query q(db, sql + ")");
        for (size_t i = inicio; i < fim; ++i) q.bind("P" + std::to_string(i - inicio), numeros[i]);
        q.open();
        for (; !q.eof(); q.next()) registrados.insert(q.field(0).asDouble());
    }
    return registrados;
}

// The pending run sends what is still pending once it holds the lock: the list was read
// before, and another export may have sent some of its orders since. Those leave the run
// (and scratch key 1, which the PathFind and Roadnet files come from) with a word to the
// person; when none is left the run stops.
template <typename Registro>
void retiraJaEnviados(RoutingSession& s, std::vector<Registro>& pedidos, bool chavePedidos) {
    data::Database& db = s.db();
    std::vector<double> numeros;
    for (const Registro& r : pedidos) numeros.push_back(numeroDe(r));
    const std::set<double> registrados = pedidosRegistrados(db, numeros);
    if (chavePedidos)
        data::executeSql(db,
                         "DELETE FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO IN"
                         " (SELECT SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO_INTEGRACAO)");
    if (registrados.empty()) return;
    std::string lista;
    for (double n : registrados)
        lista += (lista.empty() ? "" : ", ") + std::to_string(static_cast<long long>(n));
    std::erase_if(pedidos, [&](const Registro& r) { return registrados.count(numeroDe(r)) > 0; });
    if (pedidos.empty()) {
        s.refreshLists();
        interrompe(s, kJaEnviadosPorOutra);
    }
    s.dialogs().warning(kParteJaEnviada + lista + ".");
}

// The lists searched again once the run has written: the words that say how the run ended
// are shown after it, with what made the search fail (the connection lost with the
// recording, ...), so the person reads one message either way.
std::string atualizaListas(RoutingSession& s) {
    try {
        s.refreshLists();
        return {};
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& e) {
        return kListasNaoAtualizadas + comErroDoBanco(s.db(), e);
    }
}

// The integration rows of the run's orders and the publication of its files, all or
// nothing (remittance_files.h); `registraClientes` writes the customers' rows first
// (Visilog). The lists are searched again either way; then `sucesso` is shown. A failure
// says what failed and leaves the orders pending; the run then reports it failed.
template <typename Registro>
void registraEPublica(RoutingSession& s, RemessaEmCurso& remessa,
                      const std::vector<Registro>& pedidos, const std::string& nomeArquivo,
                      ResultadoExportacao& resultado, const char* sucesso,
                      const std::function<void()>& registraClientes = {}) {
    data::Database& db = s.db();
    try {
        remessa.arquivos.publish([&] {
            if (registraClientes) registraClientes();
            for (const Registro& r : pedidos)
                AtualizaPedidoIntegracao(db, situacaoDe(r), nomeArquivo);
        });
    } catch (const std::exception& e) {
        s.progress().hide();
        // Before the commit nothing happened; after it, a file could not get its name (the
        // message says which, and that the next export delivers it).
        std::string mensagem;
        if (remessa.arquivos.committed()) {
            mensagem = e.what();
            resultado.pedidosRegistrados = pedidos.size();
        } else {
            mensagem = kNaoRegistrados + comErroDoBanco(db, e);
        }
        s.dialogs().error(mensagem + atualizaListas(s));
        resultado.situacao = Situacao::Falhou;
        return;
    }
    resultado.pedidosRegistrados = pedidos.size();
    resultado.arquivos = remessa.arquivos.paths();
    s.progress().hide();
    // The files are delivered and their orders recorded whatever the search says.
    const std::string listas = atualizaListas(s);
    if (listas.empty())
        s.dialogs().information(sucesso);
    else
        s.dialogs().warning(sucesso + listas);
}

ResultadoExportacao falhou(ResultadoExportacao r) {
    r.situacao = Situacao::Falhou;
    return r;
}

// Layouts 3, 5 and any other: the PathFind or Roadnet files from the remittance sources.
template <typename Registro>
ResultadoExportacao exportaArquivosRemessa(RoutingSession& s, const data::RowSet& lista,
                                           Planejador planejador, ListaOrigem origem) {
    const std::string pasta = pastaExportacao(s);
    if (pasta.empty()) throw Abort();  // after the folder's message

    std::vector<Registro> pedidos;
    for (size_t row : marcadasVisiveis(lista)) pedidos.push_back(Registro::fromRow(lista, row));
    if (preencheChavePedidos(s.db(), lista) == 0) interrompe(s, kSelecioneUmPedido);

    ResultadoExportacao resultado;
    if (pedidos.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    const auto remessa = iniciaRemessa(s);
    if (origem == ListaOrigem::Pendentes) retiraJaEnviados(s, pedidos, true);

    data::Database& db = s.db();
    const double empresa = s.company();
    auto clientes = remittance::qryRemessaCliente(db);
    auto pedidosRemessa = remittance::qryRemessaPedido(db);
    auto itens = remittance::qryRemessaItensPedido(db);
    remittance::DestinoArquivos destino(remessa->arquivos);
    // A writer that failed has said so: the run's files are taken away, its orders stay
    // pending.
    std::optional<std::string> arquivoPedidos;
    if (planejador == Planejador::Roadnet) {
        if (!remittance::GeraRemessaClientesRoadnet(db, s.dialogs(), s.progress(), pasta, empresa,
                                                    clientes, destino))
            return falhou(resultado);
        arquivoPedidos = remittance::GeraRemessaPedidosRoadnet(
            db, s.dialogs(), s.progress(), pasta, empresa, pedidosRemessa, itens, destino);
    } else {
        if (!remittance::GeraRemessaClientesPathFind(db, s.dialogs(), s.progress(), pasta, empresa,
                                                     clientes, destino))
            return falhou(resultado);
        auto produtos = remittance::qryRemessaProduto(db);
        if (!remittance::GeraRemessaProdutosPathFind(db, s.dialogs(), s.progress(), pasta, empresa,
                                                     remittance::ModoProdutos::Remessa, produtos,
                                                     destino))
            return falhou(resultado);
        arquivoPedidos = remittance::GeraRemessaPedidosPathFind(
            db, s.dialogs(), s.progress(), pasta, empresa, pedidosRemessa, itens, destino);
    }
    if (!arquivoPedidos) return falhou(resultado);
    registraEPublica(s, *remessa, pedidos, *arquivoPedidos, resultado,
                     remittance::kArquivosGerados);
    return resultado;
}

// Layout 1: the generic planner's customers and orders files from the records.
ResultadoExportacao exportaRoteirizadorGenerico(RoutingSession& s, const data::RowSet& lista,
                                                ListaOrigem origem) {
    const std::string pasta = pastaExportacao(s);
    if (pasta.empty()) throw Abort();  // after the folder's message
    std::vector<TPedidoRoteirizador> pedidos;
    for (size_t row : marcadasVisiveis(lista))
        pedidos.push_back(TPedidoRoteirizador::fromRow(lista, row));
    ResultadoExportacao resultado;
    if (pedidos.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    const auto remessa = iniciaRemessa(s);
    if (origem == ListaOrigem::Pendentes) retiraJaEnviados(s, pedidos, false);
    // The customers of the orders that are left, each once, in the order of first appearance.
    std::vector<TClienteRoteirizador> clientes;
    for (size_t row : marcadasVisiveis(lista)) {
        const TPedidoRoteirizador pedido = TPedidoRoteirizador::fromRow(lista, row);
        if (!contemChave(pedidos, pedido.FNumeroPedido)) continue;
        if (!contemChave(clientes, pedido.FIdCliente))
            clientes.push_back(TClienteRoteirizador::fromRow(lista, row));
    }
    const remittance::DestinoArquivos destino(remessa->arquivos);
    auto grava = [&](remittance::ArquivoRoteirizador tipo, const std::vector<std::string>& linhas) {
        return remittance::GeraArquivoRoteirizador(s.db(), s.dialogs(), s.progress(), pasta, tipo,
                                                   linhas, destino);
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
    registraEPublica(s, *remessa, pedidos, *nome, resultado, remittance::kArquivoGerado);
    return resultado;
}

// Layout 2: the Visilog spreadsheets of the orders and of the customers to be sent.
ResultadoExportacao exportaVisilog(RoutingSession& s, const data::RowSet& lista,
                                   ListaOrigem origem) {
    // The writers take the folder from the session too; it is checked once, here.
    if (pastaExportacao(s).empty()) throw Abort();  // after the folder's message
    const std::vector<size_t> marcadas = marcadasVisiveis(lista);
    ResultadoExportacao resultado;
    if (marcadas.empty()) {
        resultado.situacao = Situacao::NadaSelecionado;
        return resultado;
    }
    const EscritoresVisilog& escritores = s.features().escritoresVisilog;
    if (!escritores.clientes || !escritores.pedidos) {
        s.dialogs().error(kVisilogIndisponivel);
        return falhou(resultado);
    }
    // Which customers are new or changed is read holding the lock, so two runs never both
    // take a customer for new.
    const auto remessa = iniciaRemessa(s);
    std::vector<TPedidoRastreador> pedidos;
    for (size_t row : marcadas) pedidos.push_back(TPedidoRastreador::fromRow(lista, row, origem));
    if (origem == ListaOrigem::Pendentes) retiraJaEnviados(s, pedidos, false);
    std::vector<TClienteRastreador> clientes;
    for (size_t row : marcadas) {
        const TPedidoRastreador pedido = TPedidoRastreador::fromRow(lista, row, origem);
        if (!contemChave(pedidos, pedido.FDocumento)) continue;
        const std::string codigo = pedido.FCNPJCliente;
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
    const remittance::DestinoArquivos destino(remessa->arquivos);
    std::optional<std::string> nomeClientes;
    if (!clientes.empty()) {
        nomeClientes = escritores.clientes(s, clientes, destino);
        if (!nomeClientes) return falhou(resultado);
    }
    const auto nome = escritores.pedidos(s, pedidos, destino);
    if (!nome) return falhou(resultado);
    auto registraClientes = [&] {
        for (const auto& c : clientes)
            AtualizaClienteIntegracao(s.db(), numeroDoRegistro(c.FCNPJ), *nomeClientes);
    };
    registraEPublica(s, *remessa, pedidos, *nome, resultado, remittance::kArquivoGerado,
                     registraClientes);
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
            return exportaRoteirizadorGenerico(s, lista, origem);
        case Remessa::PlanilhasVisilog:
            return exportaVisilog(s, lista, origem);
        case Remessa::ArquivosRoadnet:
            return exportaArquivosRemessa<TPedidoRoadnet>(s, lista, Planejador::Roadnet, origem);
        case Remessa::ArquivosPathFind:
            return exportaArquivosRemessa<TPedidoRoteirizador>(s, lista, Planejador::PathFind,
                                                               origem);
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
    concluiRemessasInterrompidas(s);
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
    concluiRemessasInterrompidas(s);
    if (!s.dialogs().confirm(kConfirmaEnviados)) return recusada();
    return gera(s, remessa, s.pedidosEnviados(), ListaOrigem::Enviados);
}

}  // namespace nimbo::routing
