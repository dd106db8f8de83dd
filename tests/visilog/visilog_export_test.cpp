// "Gerar" for a Visilog company with the real spreadsheets: which customers go out and how,
// what the spreadsheets hold, what is recorded; and two sessions exporting at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/errors.h"
#include "core/text/date_format.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "export_run_fixture.h"
#include "routing/visilog/visilog_spreadsheets.h"
#include "workbook_reader.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using Situacao = routing::ResultadoExportacao::Situacao;
namespace fs = std::filesystem;

routing::RoutingFeatures planilhasVisilog() {
    routing::RoutingFeatures features;
    features.escritoresVisilog = {visilog::GeraPlanilhaClientesSessao,
                                  visilog::GeraPlanilhaPedidosSessao};
    return features;
}

class VisilogExport : public ExportRunTest {
  protected:
    void SetUp() override {
        ExportRunTest::SetUp();
        if (IsSkipped()) return;
        assemble(planilhasVisilog());
        setLayout(2.0);
    }
    // Column `col` of the data rows of a workbook, as text.
    static std::vector<std::string> column(const fs::path& file, int col) {
        const auto book = office::testing::readWorkbook("xls", file);
        EXPECT_TRUE(book.log.empty());
        std::vector<std::string> out;
        for (int row = 1; book.cells.count({row, 0}); ++row) {
            const auto cell = book.cells.find({row, col});
            out.push_back(cell == book.cells.end() ? "" : cell->second.value);
        }
        return out;
    }
};

TEST_P(VisilogExport, NewCustomersGoAsIChangedAsAAndSentOnesNotAtAll) {
    addKnownCustomer(300, "E", 90);                       // sent and unchanged
    addKnownCustomer(400, "P", 91);                       // changed since it was sent
    fx->addOrder({.sequencial = 1});                      // customer 100, never sent
    fx->addOrder({.sequencial = 2, .entrega = Value()});  // customer 100 again, no delivery date
    fx->addOrder({.sequencial = 3, .cliente = 300});
    fx->addOrder({.sequencial = 4, .cliente = 400});
    openAndTick(OrderTab::Pendentes, {1, 2, 3, 4});

    const routing::ResultadoExportacao r = routing::gerarPendentes(*session_);

    ASSERT_EQ(r.situacao, Situacao::Concluida);
    ASSERT_EQ(r.arquivos.size(), 2u);
    const fs::path clientes = r.arquivos[0], pedidos = r.arquivos[1];
    EXPECT_EQ(clientes.parent_path(), folder_);
    EXPECT_TRUE(clientes.filename().string().starts_with("CLI"));
    EXPECT_TRUE(pedidos.filename().string().starts_with("PED"));

    EXPECT_EQ(column(clientes, 1), (std::vector<std::string>{"100", "400"}));
    EXPECT_EQ(column(clientes, 0), (std::vector<std::string>{"I", "A"}));
    EXPECT_EQ(column(pedidos, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(column(pedidos, 1), (std::vector<std::string>{"100", "100", "300", "400"}));
    const auto entregas = column(pedidos, 4);
    EXPECT_DOUBLE_EQ(std::stod(entregas[0]), dia(12).serial());
    EXPECT_EQ(entregas[1], "");

    const std::string cli = clientes.filename().string(), ped = pedidos.filename().string();
    EXPECT_EQ(customerRows(),
              (std::vector<std::string>{"100|E|" + cli, "300|E|ANTIGO.xls", "400|E|" + cli}));
    EXPECT_EQ(statusRows(), (std::vector<std::string>{"1|L|E|" + ped, "2|L|E|" + ped,
                                                      "3|L|E|" + ped, "4|L|E|" + ped}));
}

// Two runs within one second (the server's clock stands still here) both keep their
// workbooks: the later one's take "_1", and every order is recorded with the workbook that
// holds it.
TEST_P(VisilogExport, ASecondRunWithinTheSameSecondNeverReplacesTheFirstsWorkbooks) {
    fx->addCustomer({.codigo = 300, .razaoSocial = "CLIENTE TREZENTOS"});
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2, .cliente = 300});
    dialogs_.setDefaultConfirmation(true);  // --yes
    openAndTick(OrderTab::Pendentes, {1});
    const routing::ResultadoExportacao primeira = routing::gerarPendentes(*session_);
    ASSERT_EQ(primeira.situacao, Situacao::Concluida);
    openAndTick(OrderTab::Pendentes, {2});
    const routing::ResultadoExportacao segunda = routing::gerarPendentes(*session_);
    ASSERT_EQ(segunda.situacao, Situacao::Concluida);

    ASSERT_EQ(primeira.arquivos.size(), 2u);
    ASSERT_EQ(segunda.arquivos.size(), 2u);
    const std::string stamp = text::fileTimeStamp(data::DataHoraServidor(database()));
    const auto nome = [](const std::string& p) { return fs::path(p).filename().string(); };
    EXPECT_EQ(nome(primeira.arquivos[1]), "PED" + stamp + ".xls");
    EXPECT_EQ(nome(segunda.arquivos[1]), "PED" + stamp + "_1.xls");
    EXPECT_EQ(nome(segunda.arquivos[0]), "CLI" + stamp + "_1.xls");
    EXPECT_EQ(column(primeira.arquivos[1], 0), std::vector<std::string>{"1"});
    EXPECT_EQ(column(segunda.arquivos[1], 0), std::vector<std::string>{"2"});
    EXPECT_EQ(column(primeira.arquivos[0], 1), std::vector<std::string>{"100"});
    EXPECT_EQ(statusRows(), (std::vector<std::string>{"1|L|E|PED" + stamp + ".xls",
                                                      "2|L|E|PED" + stamp + "_1.xls"}));
    EXPECT_TRUE(dialogs_.texts(ScriptedDialogs::Kind::Warning).empty());
}

// The window and a batch run export the same new customer's orders at the same moment: one
// run sends them, the other waits for it and then stops saying the orders went already. Each
// order and the customer keep one integration row, and one spreadsheet of orders is made.
TEST_P(VisilogExport, TwoSessionsExportingTheSameOrdersAtOnceSendThemOnce) {
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    auto otherDb = testDatabase().openDatabase();
    ScriptedDialogs otherDialogs;
    otherDialogs.setDefaultConfirmation(true);
    NullProgress otherProgress;
    routing::RoutingSession other(*otherDb, otherDialogs, otherProgress, planilhasVisilog());
    other.selectCompany(1);
    other.setPeriod(dia(1), dia(31));
    for (routing::RoutingSession* s : {session_.get(), &other}) {
        s->setActiveTab(OrderTab::Pendentes);
        s->openList(OrderTab::Pendentes);
        for (size_t row = 0; row < s->pedidos().rowCount(); ++row)
            s->pedidos().setTicked(row, true);
    }

    // "C" when the run sent the orders, "A" when it stopped on a rule.
    auto run = [](routing::RoutingSession& s) -> std::string {
        try {
            return routing::gerarPendentes(s).situacao == Situacao::Concluida ? "C" : "F";
        } catch (const Abort&) {
            return "A";
        }
    };
    std::string second;
    std::thread batch([&] { second = run(other); });
    const std::string first = run(*session_);
    batch.join();

    EXPECT_TRUE(first + second == "CA" || first + second == "AC") << first << second;
    const ScriptedDialogs& stopped = first == "A" ? dialogs_ : otherDialogs;
    const ScriptedDialogs& sent = first == "A" ? otherDialogs : dialogs_;
    EXPECT_EQ(sent.texts(ScriptedDialogs::Kind::Error), std::vector<std::string>{});
    const auto errors = stopped.texts(ScriptedDialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Os pedidos selecionados já foram enviados por outra exportação", 0),
              0u)
        << errors[0];
    const auto customers = customerRows();
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_TRUE(customers[0].starts_with("100|E|CLI")) << customers[0];
    EXPECT_EQ(statusRows().size(), 2u);
    size_t planilhasPedidos = 0;
    for (const std::string& f : filesInFolder()) planilhasPedidos += f.starts_with("PED");
    EXPECT_EQ(planilhasPedidos, 1u);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(VisilogExport);

}  // namespace
}  // namespace nimbo::test
