// "Gerar Carga" for products, vehicles and customers on both backends: the files byte for
// byte, the scratch keys, the questions and messages, the rules that stop a load, the send
// through the monitoring service, and two workstations loading at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "initial_load_fixture.h"
#include "routing/initial_load_run.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;
using routing::ResultadoCarga;
using Situacao = ResultadoCarga::Situacao;

// The information text expected after a file is written.
const std::string kArquivoGerado = "Arquivo gerado com sucesso!";

// Runs once per backend through NIMBO_INSTANTIATE_BOTH_BACKENDS.
class InitialLoadRun : public InitialLoadTest {};

TEST_P(InitialLoadRun, ListsHoldActiveGroupsAndVehiclesInTheirOrder) {
    listas_->abreProdutos();
    listas_->abreVeiculos();
    const data::RowSet& p = listas_->produtos();
    std::vector<std::string> rows;
    for (size_t r = 0; r < p.rowCount(); ++r)
        rows.push_back(p.value(r, "FAMILIA").asString() + "/" + p.value(r, "GRUPO").asString());
    // By family name, then group name.
    EXPECT_EQ(rows, (std::vector<std::string>{"BOVINOS/CORTES", "BOVINOS/TEMPEROS",
                                              "EQUIPAMENTOS/MAQUINAS", "SUINOS/TEMPEROS"}));
    // A freshly read list has nothing ticked.
    EXPECT_EQ(tickedCodes(p), std::set<int>{});
    // The inactive vehicle 2 is not offered.
    EXPECT_EQ(listas_->veiculos().rowCount(), 2u);
    EXPECT_EQ(listas_->veiculos().value(1, "NUMERO_PLACA").asString(), "DEF 5678");
}

// Ticking F1/G1 and F2/G2 also sends family 1's group 2 (P003): families and groups reach
// the products source apart, as the planners have always received them. A ticked row the
// grid's filter hides still counts.
TEST_P(InitialLoadRun, ProductsOfTheTickedFamiliesAndGroupsInThePlannersFile) {
    // Layout 3 and layout 5 each write their own product file. Each pass empties the folder and
    // the dialog record so one layout's file and messages cannot satisfy the other's checks.
    struct {
        double layout;
        const char* expected;
    } table[] = {{3, "pathfind_produtos_carga_inicial/REMESSA_PRODUTO.txt"},
                 {5, "roadnet_produtos/REMESSA_PRODUTO.txt"}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.layout);
        setLayout(t.layout);
        fs::remove_all(folder_);
        dialogs_.clear();
        listas_->abreProdutos();
        // 11 and 22 are family 1 group 1 and family 2 group 2. The filter on the next line hides
        // 22.
        tick(listas_->produtos(), {11, 22});
        listas_->produtos().setColumnFilter("FAMILIA", "bovinos");

        const ResultadoCarga r = routing::gerarCargaProdutos(*listas_);

        ASSERT_EQ(r.situacao, Situacao::Concluida);
        EXPECT_EQ(r.arquivo, datedPath("REMESSA_PRODUTO"));
        EXPECT_EQ(bytesOf(r.arquivo), expected(t.expected));
        // Keys 3 and 4 each hold {1, 2}. Any product in one of the ticked families and one of the
        // ticked groups is sent, which is how P003 gets in.
        EXPECT_EQ(scratchKey(3), (std::set<double>{1, 2}));
        EXPECT_EQ(scratchKey(4), (std::set<double>{1, 2}));
        EXPECT_EQ(
            dialogs_.texts(Kind::Confirmation),
            std::vector<std::string>{"Deseja gerar a carga inicial dos produtos selecionados?"});
        EXPECT_EQ(dialogs_.texts(Kind::Information), std::vector<std::string>{kArquivoGerado});
        EXPECT_EQ(progress_.events.back(), "hide");
        // So the next layout's pass starts with an unfiltered grid.
        listas_->produtos().clearColumnFilters();
    }
}

// The fixture leaves keys 3 and 4 filled, so getting exactly {1} shows they were emptied before
// being refilled.
TEST_P(InitialLoadRun, ProductKeysAreRefilledNotAddedTo) {
    listas_->abreProdutos();
    tick(listas_->produtos(), {11});
    const ResultadoCarga r = routing::gerarCargaProdutos(*listas_);
    ASSERT_EQ(r.situacao, Situacao::Concluida);
    EXPECT_EQ(scratchKey(3), std::set<double>{1});
    EXPECT_EQ(scratchKey(4), std::set<double>{1});
    const std::string bytes = bytesOf(r.arquivo);
    EXPECT_EQ(bytes.substr(0, 4), "P001");
    EXPECT_EQ(bytes.size(), 155u);  // one line
}

// The cases run in order on shared lists and database. The "declined" cases run before anything is
// ticked, so the refusal is checked before selection. The "no row" cases rely on empty ticks. The
// folder blanked in "products without a folder" stays blank for the vehicle and customer cases
// after it.
TEST_P(InitialLoadRun, RulesStopALoadBeforeAnyFile) {
    const std::string nadaProdutos =
        "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor "
        "verifique.";
    const std::string nadaVeiculos =
        "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.";
    const std::string semPasta =
        "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
        "Parâmetros Venda aba \"Roteirização\". Por favor verifique.";
    listas_->abreProdutos();
    listas_->abreVeiculos();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<ResultadoCarga()> run;
        Situacao situacao;
        std::vector<std::string> errors;
    } cases[] = {
        {"products declined",
         [&] { dialogs_.queueConfirmation(false); },
         [&] { return routing::gerarCargaProdutos(*listas_); },
         Situacao::Recusada,
         {}},
        {"no product row ticked",
         [] {},
         [&] { return routing::gerarCargaProdutos(*listas_); },
         Situacao::NadaSelecionado,
         {nadaProdutos}},
        {"vehicles declined",
         [&] { dialogs_.queueConfirmation(false); },
         [&] { return routing::gerarCargaVeiculos(*listas_, {}); },
         Situacao::Recusada,
         {}},
        {"no vehicle ticked",
         [] {},
         [&] { return routing::gerarCargaVeiculos(*listas_, {}); },
         Situacao::NadaSelecionado,
         {nadaVeiculos}},
        {"products without a folder",
         [&] {
             tick(listas_->produtos(), {11});
             // A folder of a single space counts as unset, as the semPasta result shows.
             exec("UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ' '");
             // Makes the session see the blanked folder.
             session_->reopenParametros();
         },
         [&] { return routing::gerarCargaProdutos(*listas_); },
         Situacao::Interrompida,
         {semPasta}},
        {"vehicles without a folder",
         [&] { tick(listas_->veiculos(), {1}); },
         [&] { return routing::gerarCargaVeiculos(*listas_, {}); },
         Situacao::Interrompida,
         {semPasta}},
        {"customers without a folder",
         [] {},
         [&] { return routing::gerarCargaClientes(*listas_); },
         Situacao::Interrompida,
         {semPasta}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.clear();
        progress_.events.clear();
        dialogs_.setDefaultConfirmation(true);
        c.prepare();
        const ResultadoCarga r = c.run();
        EXPECT_EQ(r.situacao, c.situacao);
        // A stopped load reports no file path.
        EXPECT_TRUE(r.arquivo.empty());
        EXPECT_EQ(dialogs_.texts(Kind::Error), c.errors);
        // A rule may stop the load before progress is shown at all; if progress was shown, it must
        // end hidden.
        if (!progress_.events.empty()) {
            EXPECT_EQ(progress_.events.back(), "hide");
        }
    }
    // None of the stopped loads left a file behind.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

TEST_P(InitialLoadRun, VehiclesFileOfTheTickedVehicles) {
    listas_->abreVeiculos();
    tick(listas_->veiculos(), {1, 3});
    // With no monitoring callback, the ticked vehicles are written to a file.
    const ResultadoCarga r = routing::gerarCargaVeiculos(*listas_, {});
    ASSERT_EQ(r.situacao, Situacao::Concluida);
    EXPECT_EQ(r.arquivo, datedPath("REMESSA_VEICULO"));
    EXPECT_EQ(bytesOf(r.arquivo), expected("pathfind_veiculos/REMESSA_VEICULO.txt"));
    // Key 2 holds the ticked vehicle codes.
    EXPECT_EQ(scratchKey(2), (std::set<double>{1, 3}));
    EXPECT_EQ(dialogs_.texts(Kind::Confirmation),
              std::vector<std::string>{"Deseja gerar a carga inicial dos veículos selecionados?"});
    EXPECT_EQ(dialogs_.texts(Kind::Information), std::vector<std::string>{kArquivoGerado});
    EXPECT_EQ(tickedCodes(listas_->veiculos()), (std::set<int>{1, 3}));  // a file keeps them
}

TEST_P(InitialLoadRun, MonitoringServiceGetsTheTickedVehiclesAndTheTicksAreCleared) {
    // Layout 4 sends vehicles through the callback instead of a file.
    setLayout(4);
    listas_->abreVeiculos();
    // The ticks are given as 3, 1, yet the callback receives the list's order.
    tick(listas_->veiculos(), {3, 1});
    std::vector<double> sent;
    const ResultadoCarga r = routing::gerarCargaVeiculos(*listas_, [&](const auto& veiculos) {
        sent = veiculos;
        return true;
    });
    EXPECT_EQ(r.situacao, Situacao::Concluida);
    EXPECT_EQ(sent, (std::vector<double>{1, 3}));  // in the list's order
    EXPECT_EQ(scratchKey(2), (std::set<double>{1, 3}));
    // Unlike a written file, a successful send clears the ticks.
    EXPECT_EQ(tickedCodes(listas_->veiculos()), std::set<int>{});
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
    EXPECT_EQ(progress_.events.back(), "hide");

    // Without the service in this installation nothing is sent and the ticks stay.
    tick(listas_->veiculos(), {1});
    // Layout 4 with no callback stops the load, warns the user and keeps the ticks.
    const ResultadoCarga semServico = routing::gerarCargaVeiculos(*listas_, {});
    EXPECT_EQ(semServico.situacao, Situacao::Interrompida);
    EXPECT_EQ(dialogs_.texts(Kind::Warning),
              std::vector<std::string>{"O envio de veículos pelo monitoramento de viagens não "
                                       "está disponível nesta instalação."});
    EXPECT_EQ(tickedCodes(listas_->veiculos()), std::set<int>{1});
}

// The customers file of the tab's period, before any search: the period is the one the tab
// shows. The PathFind writer has no message of its own, the Roadnet one has.
TEST_P(InitialLoadRun, CustomersOfThePeriodTheTabShows) {
    // The PathFind writer (layout 3) shows no information message; the Roadnet writer (layout 5)
    // shows one.
    struct {
        double layout;
        const char* expected;
        std::vector<std::string> information;
    } table[] = {{3, "pathfind_clientes/REMESSA_CLIENTE.txt", {}},
                 {5, "roadnet_clientes/REMESSA_CLIENTE.txt", {kArquivoGerado}}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.layout);
        setLayout(t.layout);
        fs::remove_all(folder_);
        dialogs_.clear();
        // The list is emptied so the period, not an earlier search, decides which customers go in.
        listas_->clientes().clear();

        const ResultadoCarga r = routing::gerarCargaClientes(*listas_);

        ASSERT_EQ(r.situacao, Situacao::Concluida);
        EXPECT_EQ(r.arquivo, datedPath("REMESSA_CLIENTE"));
        EXPECT_EQ(bytesOf(r.arquivo), expectedLoad(t.expected));
        EXPECT_EQ(dialogs_.texts(Kind::Information), t.information);
        EXPECT_TRUE(dialogs_.texts(Kind::Confirmation).empty());
        EXPECT_EQ(progress_.events.back(), "hide");
        // The list is read again with the same period: what it shows is what was sent.
        ASSERT_EQ(listas_->clientes().rowCount(), 2u);
        // The customers of the orders issued on 10 and 11/12/2026.
        EXPECT_EQ(listas_->clientes().value(0, "CODIGO_CLIENTE").asDouble(), 2002);
        EXPECT_EQ(listas_->clientes().value(1, "CODIGO_CLIENTE").asDouble(), 2003);
    }

    // A period without orders gives an empty file.
    listas_->setPeriodoClientes(DateTime::fromYmd(2025, 1, 1), DateTime::fromYmd(2025, 1, 31));
    // A load that finds no customers still completes and writes a zero-length file.
    const ResultadoCarga vazio = routing::gerarCargaClientes(*listas_);
    ASSERT_EQ(vazio.situacao, Situacao::Concluida);
    EXPECT_EQ(bytesOf(vazio.arquivo), "");
    EXPECT_EQ(listas_->clientes().rowCount(), 0u);
}

// The tab's period is whole days: orders of the afternoon of its last day count, those of
// the next day's first second do not.
TEST_P(InitialLoadRun, ThePeriodsLastDayCountsWhole) {
    // This first search records how many customers the unchanged period holds.
    listas_->localizaClientes();
    const size_t doPeriodo = listas_->clientes().rowCount();
    ASSERT_GT(doPeriodo, 0u);
    const DateTime tarde = DateTime::fromYmd(2026, 12, 11, 15, 30);
    // Moves every order of the 10th and 11th to 15:30 on the 11th, the period's last day.
    exec(
        "UPDATE NIMBO_VEN.PEDIDO SET DATA_EMISSAO = :TARDE"
        " WHERE DATA_EMISSAO >= :DE AND DATA_EMISSAO < :ATE",
        {{"TARDE", tarde},
         {"DE", DateTime::fromYmd(2026, 12, 10)},
         {"ATE", DateTime::fromYmd(2026, 12, 12)}});
    listas_->localizaClientes();
    EXPECT_EQ(listas_->clientes().rowCount(), doPeriodo);

    // One second past midnight on the 12th falls outside the period, so no customer is left.
    exec("UPDATE NIMBO_VEN.PEDIDO SET DATA_EMISSAO = :DEPOIS WHERE DATA_EMISSAO = :TARDE",
         {{"DEPOIS", DateTime::fromYmd(2026, 12, 12, 0, 0, 1)}, {"TARDE", tarde}});
    listas_->localizaClientes();
    EXPECT_EQ(listas_->clientes().rowCount(), 0u);
}

// A user's window and a batch run load products at the same moment with different ticks:
// each file holds its own session's products.
TEST_P(InitialLoadRun, TwoWorkstationsLoadingAtOnceEachGetTheirOwnProducts) {
    // A second connection with its own dialogs and progress acts as another workstation on the
    // same database.
    auto otherDb = testDatabase().openDatabase();
    ScriptedDialogs otherDialogs;
    otherDialogs.setDefaultConfirmation(true);
    NullProgress otherProgress;
    routing::RoutingSession other(*otherDb, otherDialogs, otherProgress);
    other.selectCompany(1);
    routing::ListasCargaInicial otherLists(other);
    otherLists.abreProdutos();
    tick(otherLists.produtos(), {22});
    listas_->abreProdutos();
    tick(listas_->produtos(), {11});

    ResultadoCarga batch;
    // Both sessions load five times at once, so ten files must come out.
    std::thread batchRun([&] {
        for (int i = 0; i < 5; ++i) batch = routing::gerarCargaProdutos(otherLists);
    });
    ResultadoCarga mine;
    for (int i = 0; i < 5; ++i) mine = routing::gerarCargaProdutos(*listas_);
    batchRun.join();

    ASSERT_EQ(mine.situacao, Situacao::Concluida);
    ASSERT_EQ(batch.situacao, Situacao::Concluida);
    EXPECT_EQ(filesInFolder().size(), 10u);  // no file written over another
    for (const auto& f : filesInFolder()) {
        const std::string bytes = bytesOf(folder_ / f);
        // Each file holds exactly one line, of either P001 or P002, never a mix.
        EXPECT_TRUE(bytes.rfind("P001 ", 0) == 0 || bytes.rfind("P002 ", 0) == 0) << f;
        EXPECT_EQ(bytes.size(), 155u) << f;
    }
    EXPECT_EQ(bytesOf(mine.arquivo).substr(0, 4), "P001");
    EXPECT_EQ(bytesOf(batch.arquivo).substr(0, 4), "P002");
    // The other session's group 2 does not show up in this session's key 4.
    EXPECT_EQ(scratchKey(4), std::set<double>{1});
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(InitialLoadRun);

}  // namespace
}  // namespace nimbo::test
