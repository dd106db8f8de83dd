/*
 * Runs the three initial loads: products, vehicles and customers. Products and vehicles first ask
 * for confirmation, start the progress panel, and write the ticked codes into scratch keys in one
 * transaction; with nothing ticked they stop with NadaSelecionado. Otherwise they look up the
 * export folder and pass a source query to the writer of the company's layout, and doEscritor
 * turns the writer's answer into a ResultadoCarga. Vehicles may go to the `envio` callback instead
 * of a file. Customers need no confirmation; their writer talks through SucessoAdiado, so its
 * success message waits until the customers list has been read again.
 */
#include "routing/initial_load_run.h"

#include <set>
#include <utility>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "routing/export_folder.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"
#include "routing/remittance/remittance_sources.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::routing {
namespace {

using Situacao = ResultadoCarga::Situacao;

const char* const kConfirmaProdutos = "Deseja gerar a carga inicial dos produtos selecionados?";
const char* const kConfirmaVeiculos = "Deseja gerar a carga inicial dos veículos selecionados?";
const char* const kSelecioneUmRegistro =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.";
const char* const kSelecioneUmVeiculo =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.";
const char* const kEnvioCargaIndisponivel =
    "O envio de veículos pelo monitoramento de viagens não está disponível nesta instalação.";

const char* const kListaClientesNaoAtualizada =
    " \rNão foi possível atualizar a lista de clientes; use \"Localizar\" para vê-la. \rOcorreu "
    "o seguinte erro: ";

// The person's dialogs, holding back a writer's success message until the load has done
// its last step, so that a failure of that step is told in the same message.
class SucessoAdiado : public Dialogs {
  public:
    explicit SucessoAdiado(Dialogs& dialogs) : dialogs_(dialogs) {}
    // Only the last information text is kept. Warnings, errors, questions and file choosers reach
    // the person at once.
    void information(const std::string& text) override { texto_ = text; }
    void warning(const std::string& text) override { dialogs_.warning(text); }
    void error(const std::string& text) override { dialogs_.error(text); }
    bool confirm(const std::string& text) override { return dialogs_.confirm(text); }
    std::string openFileName(const std::string& title,
                             const std::vector<FileType>& types) override {
        return dialogs_.openFileName(title, types);
    }
    std::string saveFileName(const std::string& title,
                             const std::vector<FileType>& types) override {
        return dialogs_.saveFileName(title, types);
    }

    const std::string& texto() const { return texto_; }
    // Nothing is shown when the writer gave no information text.
    void mostra() {
        if (!texto_.empty()) dialogs_.information(texto_);
    }

  private:
    Dialogs& dialogs_;
    std::string texto_;
};

ResultadoCarga resultado(Situacao situacao, std::string arquivo = {}) {
    return {situacao, std::move(arquivo)};
}

// The panel of an action that has begun: at 0, without text.
void iniciaPainel(Progress& progress) {
    progress.setPosition(0);
    progress.setLabel("");
    progress.show();
    progress.repaint();
}

// Refills scratch keys, each cleared first, all in one transaction (or inside the caller's),
// so the statements never read a key half written.
void preencheChaves(data::Database& db,
                    const std::vector<std::pair<int, std::set<double>>>& chaves) {
    data::Transaction t(db);
    for (const auto& [chave, numeros] : chaves) {
        // Each key is emptied before it is filled, so codes from an earlier load never stay in it.
        data::LimpaClausulaIn(db, chave);
        for (double numero : numeros) data::GravaClausulaIn(db, chave, numero);
    }
    // Commits only after every key is written. An exception leaves the loop before this line.
    t.commit();
}

// The values of a column in the ticked rows of the whole list, whatever the grid shows.
std::set<double> marcados(const data::RowSet& lista, const std::string& coluna) {
    std::set<double> valores;
    const int c = lista.requireColumn(coluna);
    for (size_t row = 0; row < lista.rowCount(); ++row)
        if (lista.ticked(row)) valores.insert(lista.value(row, c).asDouble());
    return valores;
}

// A writer result that holds a path becomes Concluida with that path. An empty result becomes
// Falhou with no file name.
ResultadoCarga doEscritor(const remittance::ResultadoEscritor& arquivo) {
    return arquivo ? resultado(Situacao::Concluida, *arquivo) : resultado(Situacao::Falhou);
}

// Products and customers use the Roadnet writers only for ArquivosCarga::Roadnet. Any other value
// uses the PathFind writers.
bool arquivosRoadnet(const RoutingSession& s) {
    return s.descritor().cargaInicial.arquivos == ArquivosCarga::Roadnet;
}

}  // namespace

ResultadoCarga gerarCargaProdutos(ListasCargaInicial& listas) {
    RoutingSession& s = listas.session();
    if (!s.dialogs().confirm(kConfirmaProdutos)) return resultado(Situacao::Recusada);
    iniciaPainel(s.progress());

    const data::RowSet& produtos = listas.produtos();
    std::set<double> familias, grupos;
    // The list must carry kTickColumn as its tick column, or no row counts as ticked: both sets
    // stay empty and the load ends with NadaSelecionado.
    if (produtos.tickColumn() == kTickColumn) {
        familias = marcados(produtos, "CODIGO_FAMILIA");
        grupos = marcados(produtos, "CODIGO_GRUPO");
    }
    // The keys are written before the empty check, so an empty selection still leaves keys 3 and 4
    // empty.
    preencheChaves(s.db(), {{3, familias}, {4, grupos}});
    // Groups come from the same ticked rows as families, so when families is empty, groups is
    // empty too.
    if (familias.empty()) {
        s.dialogs().error(kSelecioneUmRegistro);
        s.progress().hide();
        return resultado(Situacao::NadaSelecionado);
    }

    const std::string pasta = pastaExportacao(s);
    if (pasta.empty()) return resultado(Situacao::Interrompida);
    remittance::RemittanceQuery fonte = remittance::qryCargaInicialProduto(s.db());
    const double empresa = s.company();
    if (arquivosRoadnet(s))
        return doEscritor(remittance::GeraRemessaProdutosRoadnet(
            s.db(), s.dialogs(), s.progress(), pasta, empresa,
            remittance::ModoProdutos::CargaInicial, fonte));
    return doEscritor(
        remittance::GeraRemessaProdutosPathFind(s.db(), s.dialogs(), s.progress(), pasta, empresa,
                                                remittance::ModoProdutos::CargaInicial, fonte));
}

ResultadoCarga gerarCargaVeiculos(ListasCargaInicial& listas,
                                  const EnvioCargaMonitoramento& envio) {
    RoutingSession& s = listas.session();
    if (!s.dialogs().confirm(kConfirmaVeiculos)) return resultado(Situacao::Recusada);
    iniciaPainel(s.progress());

    // The vector keeps list order and any repeated codes, because `envio` sends in that order. Key
    // 2 gets the codes as a set, without repeats.
    std::vector<double> veiculos;
    const data::RowSet& lista = listas.veiculos();
    if (lista.tickColumn() == kTickColumn) {
        const int codigo = lista.requireColumn("CODIGO");
        for (size_t row = 0; row < lista.rowCount(); ++row)
            if (lista.ticked(row)) veiculos.push_back(lista.value(row, codigo).asDouble());
    }
    preencheChaves(s.db(), {{2, std::set<double>(veiculos.begin(), veiculos.end())}});
    if (veiculos.empty()) {
        s.dialogs().error(kSelecioneUmVeiculo);
        s.progress().hide();
        return resultado(Situacao::NadaSelecionado);
    }

    if (s.descritor().enviaPeloMonitoramento) {
        // With the monitoring layout but no callback, nothing is sent and the ticks stay.
        if (!envio) {
            s.progress().hide();
            s.dialogs().warning(kEnvioCargaIndisponivel);
            return resultado(Situacao::Interrompida);
        }
        bool enviados = false;
        try {
            enviados = envio(veiculos);
        } catch (...) {
            // The ticks stay, so the person can send the same vehicles again.
            s.progress().hide();
            throw;
        }
        s.progress().hide();
        // The list is read again whether every send succeeded or not, and re-reading clears the
        // ticks.
        listas.abreVeiculos();
        return resultado(enviados ? Situacao::Concluida : Situacao::Falhou);
    }

    const std::string pasta = pastaExportacao(s);
    if (pasta.empty()) return resultado(Situacao::Interrompida);
    remittance::RemittanceQuery fonte = remittance::qryRemessaVeiculo(s.db());
    // Vehicles always go out in the PathFind layout, whatever the company's file choice. The
    // writer gets neither the company nor a mode.
    return doEscritor(
        remittance::GeraRemessaVeiculosPathFind(s.db(), s.dialogs(), s.progress(), pasta, fonte));
}

ResultadoCarga gerarCargaClientes(ListasCargaInicial& listas) {
    RoutingSession& s = listas.session();
    // The panel starts without a confirmation question, since customers have no ticks to confirm.
    iniciaPainel(s.progress());
    const std::string pasta = pastaExportacao(s);
    if (pasta.empty()) return resultado(Situacao::Interrompida);

    remittance::RemittanceQuery fonte = listas.fonteClientes();
    const double empresa = s.company();
    // The writer sees these deferred dialogs, so its success text is held here until the list has
    // been read again.
    SucessoAdiado dialogs(s.dialogs());
    const ResultadoCarga r = arquivosRoadnet(s)
                                 ? doEscritor(remittance::GeraRemessaClientesRoadnet(
                                       s.db(), dialogs, s.progress(), pasta, empresa, fonte))
                                 : doEscritor(remittance::GeraRemessaClientesPathFind(
                                       s.db(), dialogs, s.progress(), pasta, empresa, fonte));
    // The list is read again whatever the file's fate. When that fails the file stays (it
    // is complete) and the person reads it in the one message of the load; after a writer
    // that failed and said so, the list simply keeps what it showed.
    std::string falhaLista;
    try {
        listas.localizaClientes();
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& e) {
        falhaLista = e.what();
    }
    s.progress().hide();
    // A success message appears only for a written file: either the writer's text alone, or that
    // text with the list's error appended. A writer that failed has already spoken for itself.
    if (r.situacao == Situacao::Concluida) {
        if (falhaLista.empty())
            dialogs.mostra();
        else
            s.dialogs().warning(dialogs.texto() + kListaClientesNaoAtualizada + falhaLista);
    }
    return r;
}

}  // namespace nimbo::routing
