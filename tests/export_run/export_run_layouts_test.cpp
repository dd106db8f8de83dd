// Which files each planner layout writes, and what it records.
#include <fstream>
#include <regex>

#include "core/errors.h"
#include "data/query.h"
#include "export_run_fixture.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using routing::ResultadoExportacao;
using Kind = ScriptedDialogs::Kind;
using Situacao = ResultadoExportacao::Situacao;
namespace fs = std::filesystem;

// The base names of the files in the folder (date and counter taken away).
std::vector<std::string> bases(const std::vector<std::string>& files) {
    // Each name loses its trailing "-date[_counter].txt", e.g. "REMESSA_PEDIDO-14-12-2026_1.txt"
    // gives "REMESSA_PEDIDO". A name without that dash suffix, such as "CLI14122026_163005.txt",
    // is kept whole.
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(std::regex_replace(f, std::regex("-[0-9-]+(_[0-9]+)?\\.txt$"), ""));
    return out;
}

// One layout case: the layout value written to the parameters, the tab whose list is run, the
// expected base names in folder order, and the base that the order's recorded NOME_ARQUIVO must
// have.
struct LayoutCase {
    const char* name;
    Value layout;
    OrderTab tab;
    std::vector<std::string> files;
    const char* recordedBase;
};

class ExportRunFileLayouts : public ExportRunTest {};

TEST_P(ExportRunFileLayouts, EachLayoutWritesItsPlannersFiles) {
    // Only layout 5 on the pending list writes the Roadnet trio. The sent list, layout 3, the
    // out-of-range 7 and Null all produce the REMESSA trio.
    const LayoutCase cases[] = {
        {"PathFind",
         3.0,
         OrderTab::Pendentes,
         {"REMESSA_CLIENTE", "REMESSA_PEDIDO", "REMESSA_PRODUTO"},
         "REMESSA_PEDIDO"},
        {"Roadnet", 5.0, OrderTab::Pendentes, {"Pedido", "Produto", "REMESSA_CLIENTE"}, "Pedido"},
        {"Roadnet, sent list",
         5.0,
         OrderTab::Enviados,
         {"REMESSA_CLIENTE", "REMESSA_PEDIDO", "REMESSA_PRODUTO"},
         "REMESSA_PEDIDO"},
        {"outside 1 to 5",
         7.0,
         OrderTab::Pendentes,
         {"REMESSA_CLIENTE", "REMESSA_PEDIDO", "REMESSA_PRODUTO"},
         "REMESSA_PEDIDO"},
        {"no layout",
         Value(),
         OrderTab::Pendentes,
         {"REMESSA_CLIENTE", "REMESSA_PEDIDO", "REMESSA_PRODUTO"},
         "REMESSA_PEDIDO"},
    };
    // Order 1 is already sent, so it is on the sent list; order 2 has no integration row, so it is
    // pending.
    fx->addOrder({.sequencial = 1});
    markSent(1, "ANTERIOR.txt");
    fx->addOrder({.sequencial = 2});
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied so each case sees only its own files.
        fs::remove_all(folder_);
        setLayout(c.layout);
        // The sent-list cases tick order 1 and the pending cases tick order 2.
        openAndTick(c.tab, {c.tab == OrderTab::Enviados ? 1.0 : 2.0});
        const ResultadoExportacao r = c.tab == OrderTab::Enviados
                                          ? routing::gerarEnviados(*session_)
                                          : routing::gerarPendentes(*session_);
        ASSERT_EQ(r.situacao, Situacao::Concluida);
        EXPECT_EQ(bases(filesInFolder()), c.files);
        EXPECT_EQ(r.arquivos.size(), c.files.size());
        data::Query q(
            database(),
            "SELECT NOME_ARQUIVO FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :P");
        q.bind("P", c.tab == OrderTab::Enviados ? 1.0 : 2.0);
        q.open();
        // NOME_ARQUIVO holds a full path; its file name must carry the case's base and its folder
        // must be the export folder.
        const std::string recorded = fs::path(q.field(0).asString()).filename().string();
        EXPECT_EQ(bases({recorded}), std::vector<std::string>{c.recordedBase});
        EXPECT_EQ(fs::path(q.field(0).asString()).parent_path(), folder_);
        // Order 2's row is removed so it is pending again for the next case. Order 1's row stays,
        // so order 1 stays on the sent list.
        exec("DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 2");
    }
}

TEST_P(ExportRunFileLayouts, GenericPlannerGetsOneCustomerLineAndTheBareName) {
    // A 70-character name and a Null number, to check that the name is cut to 60 and that a
    // missing number does not break the line.
    fx->addCustomer({.codigo = 200,
                     .razaoSocial = std::string(70, 'X'),
                     .endereco = "RUA B",
                     .numero = Value()});
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    // Orders 1 and 2 belong to the default customer 100, and order 3 belongs to customer 200.
    fx->addOrder({.sequencial = 3, .cliente = 200});
    setLayout(1.0);
    openAndTick(OrderTab::Pendentes, {1, 2, 3});

    const ResultadoExportacao r = routing::gerarPendentes(*session_);

    ASSERT_EQ(r.situacao, Situacao::Concluida);
    const auto files = filesInFolder();
    ASSERT_EQ(files.size(), 2u);
    const std::string cli = files[0], ped = files[1];
    // The file name comes from the fixed server clock, 14/12/2026 16:30:05, as ddmmyyyy_hhmmss.
    EXPECT_EQ(cli, "CLI14122026_163005.txt");  // the server's date and time
    EXPECT_EQ(ped, "PED14122026_163005.txt");
    EXPECT_EQ(r.arquivos,
              (std::vector<std::string>{(folder_ / cli).string(), (folder_ / ped).string()}));
    // All three orders record the orders file's bare name, not the full path that r.arquivos
    // reports.
    EXPECT_EQ(statusRows(),
              (std::vector<std::string>{"1|L|E|" + ped, "2|L|E|" + ped, "3|L|E|" + ped}));
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});

    const std::string customers = bytesOf(folder_ / cli);
    const std::string first = customers.substr(0, customers.find("\r\n"));
    // The second line starts after the first line's 225 bytes and its CRLF, and is 225 bytes long.
    const std::string second = customers.substr(first.size() + 2, 227 - 2);
    // Each customer line is 225 bytes plus CRLF, 227 in all; orders 1 and 2 share customer 100, so
    // only two lines are written, 454 bytes.
    EXPECT_EQ(customers.size(), 2u * 227u);  // customer 100 once, customer 200 once
    EXPECT_EQ(first.size(), 225u);
    // The code is right-aligned in 15 columns: 12 blanks, then "100".
    EXPECT_EQ(first.substr(0, 15), std::string(12, ' ') + "100");
    // The name fills columns 15 to 74, so 70 X's are cut to 60.
    EXPECT_EQ(second.substr(15, 60), std::string(60, 'X'));
    // The address fills columns 75 to 124, padded with blanks to 50.
    EXPECT_EQ(second.substr(75, 50), "RUA B" + std::string(45, ' '));
    const std::string orders = bytesOf(folder_ / ped);
    // An order line holds the customer code in 15 columns, the order number in 15 columns, a
    // one-character flag (blank here), two 16-character numbers with 9 whole digits, a comma and 6
    // decimals, and then CRLF: 15+15+1+16+16+2 = 65 bytes.
    EXPECT_EQ(orders.substr(0, 65), std::string(12, ' ') + "100" + std::string(14, ' ') + "1" +
                                        " " + "000000002,000000" + "000000001,000000" + "\r\n");
}

TEST_P(ExportRunFileLayouts, GenericPlannerMarksCancelledOrdersAndWritesTheWeightPattern) {
    // A net weight of 1234.5 should appear as "000001234,500000" in the order line.
    fx->addProduct({.sequencial = 20, .codigo = "P20", .pesoLiquido = 1234.5});
    // Situation "C" makes this a cancelled order.
    fx->addOrder({.sequencial = 7, .situacao = "C", .itens = {{.produto = "P20"}}});
    markSent(7, "ANTERIOR.txt");
    setLayout(1.0);
    // The folder exists here, unlike the next test, so the writer works in an existing folder.
    fs::create_directories(folder_);
    openAndTick(OrderTab::Enviados, {7});
    ASSERT_EQ(routing::gerarEnviados(*session_).situacao, Situacao::Concluida);
    const auto files = filesInFolder();
    ASSERT_EQ(files.size(), 2u);
    // files[1] is the orders file. Its column 30 is the flag, "S" for the cancelled order, and the
    // weight follows it at column 31.
    const std::string line = bytesOf(folder_ / files[1]);
    EXPECT_EQ(line.substr(30, 1), "S");
    EXPECT_EQ(line.substr(31, 16), "000001234,500000");
    // SITUACAO_PEDIDO copies the order's 'C' from the order table.
    EXPECT_EQ(statusRows(), std::vector<std::string>{"7|C|E|" + files[1]});
}

TEST_P(ExportRunFileLayouts, GenericPlannerMakesItsFolderAndFailuresRecordNothing) {
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    setLayout(1.0);
    // A folder that does not exist yet is made, parents included, as for every planner.
    fs::remove_all(folder_);
    openAndTick(OrderTab::Pendentes, {1});
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Concluida);
    EXPECT_EQ(filesInFolder().size(), 2u);

    // A folder that cannot be made (a file stands in the way): the writer says so.
    fs::remove_all(folder_);
    // A plain file at the folder's path, so the folder cannot be created.
    std::ofstream(folder_).put('x');
    // Cleared so that only this run's messages are counted.
    dialogs_.clear();
    openAndTick(OrderTab::Pendentes, {2});
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Falhou);
    ASSERT_EQ(dialogs_.texts(Kind::Error).size(), 1u);
    // rfind(..., 0) == 0 is a prefix test: the message starts with this text and may carry detail
    // after it.
    EXPECT_EQ(dialogs_.texts(Kind::Error)[0].rfind(
                  "Não foi possível gerar o arquivo de remessa para clientes!", 0),
              0u);
    EXPECT_TRUE(dialogs_.texts(Kind::Information).empty());
    // Only order 1's row from the first run exists; the failed run recorded nothing for order 2.
    EXPECT_EQ(statusRows().size(), 1u);
    // Removes the blocking file so later tests can use the path.
    fs::remove(folder_);
}

TEST_P(ExportRunFileLayouts, OrdersOfMonitoringLayoutsNeverBecomeFiles) {
    bool checked = false;
    routing::RoutingFeatures features;
    // Records whether the pending check was ever reached.
    features.verificacaoPendentes = [&](auto&, auto&, auto&, auto&) { checked = true; };
    assemble(std::move(features));
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    // Order 2 is on the sent list with "API" as its recorded name.
    markSent(2, "API");
    setLayout(4.0);
    openAndTick(OrderTab::Pendentes, {1});
    // Layout 4 refuses both lists with a warning and Abort, before the check or the confirmation
    // runs.
    EXPECT_THROW(routing::gerarPendentes(*session_), Abort);
    openAndTick(OrderTab::Enviados, {2});
    EXPECT_THROW(routing::gerarEnviados(*session_), Abort);
    const std::string refused =
        "OPERAÇÃO NÃO PERMITIDA! Os pedidos de empresas com o layout Ravex 2.0 são enviados pelo "
        "monitoramento de viagens.";
    EXPECT_EQ(dialogs_.texts(Kind::Warning), (std::vector<std::string>{refused, refused}));
    EXPECT_TRUE(dialogs_.texts(Kind::Confirmation).empty());
    EXPECT_FALSE(checked);
    EXPECT_TRUE(filesInFolder().empty());
    // Order 2's row is untouched, and order 1 gets no row.
    EXPECT_EQ(statusRows(), std::vector<std::string>{"2|L|E|API"});
}

TEST_P(ExportRunFileLayouts, PendingRunChecksBeforeItAsks) {
    std::vector<std::string> steps;
    routing::RoutingFeatures features;
    features.verificacaoPendentes = [&](data::Database&, data::RowSet& pedidos, Dialogs&,
                                        Progress&) {
        steps.push_back("check " + std::to_string(pedidos.tickedCount()));
        // The hook unticks order 1, so the run's later steps must see only order 2.
        for (size_t r = 0; r < pedidos.rowCount(); ++r)  // order 1's customer is blocked
            if (pedidos.value(r, "SEQUENCIAL_PEDIDO").asDouble() == 1) pedidos.setTicked(r, false);
    };
    assemble(std::move(features));
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    openAndTick(OrderTab::Pendentes, {1, 2});
    // Answers no, so the run stops after the check.
    dialogs_.setDefaultConfirmation(false);
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Recusada);
    // The check ran once, with both orders ticked, before the question was asked.
    EXPECT_EQ(steps, std::vector<std::string>{"check 2"});
    EXPECT_EQ(dialogs_.messages().size(), 1u);  // the confirmation, after the check

    dialogs_.setDefaultConfirmation(true);
    openAndTick(OrderTab::Pendentes, {1, 2});
    ASSERT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Concluida);
    // Order 1 was unticked by the check, so only order 2 reaches the scratch key and the status
    // rows.
    EXPECT_EQ(scratchOrders(), std::vector<double>{2});
    ASSERT_EQ(statusRows().size(), 1u);
    EXPECT_EQ(statusRows()[0].substr(0, 6), "2|L|E|");
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunFileLayouts);

// Visilog (layout 2) with stand-in spreadsheet writers that record what they were given.
class ExportRunVisilog : public ExportRunTest {
  protected:
    // Replaces the session with one whose two Visilog writers record what they receive. The
    // customers writer stores "CNPJ:IDEntrada" and returns "CLIENTES.xls". The orders writer
    // stores each document and returns pedidosName, where nullopt stands for a spreadsheet that
    // was not saved.
    void registerWriters(std::optional<std::string> pedidosName = "PEDIDOS.xls") {
        routing::RoutingFeatures features;
        features.escritoresVisilog = {
            [this](routing::RoutingSession&, const std::vector<routing::TClienteRastreador>& c,
                   const remittance::DestinoArquivos&) {
                for (const auto& r : c) clientes.push_back(r.FCNPJ + ":" + r.FIDEntrada);
                return std::optional<std::string>("CLIENTES.xls");
            },
            [this, pedidosName](routing::RoutingSession&,
                                const std::vector<routing::TPedidoRastreador>& p,
                                const remittance::DestinoArquivos&) {
                for (const auto& r : p) pedidos.push_back(r.FDocumento);
                return pedidosName;
            }};
        assemble(std::move(features));
    }
    std::vector<std::string> clientes, pedidos;
};

TEST_P(ExportRunVisilog, SendsNewAndChangedCustomersOnceAndRecordsBoth) {
    addKnownCustomer(300, "E", 90);   // sent and unchanged: not again
    addKnownCustomer(400, "P", 91);   // changed since: again, as "A"
    fx->addOrder({.sequencial = 1});  // customer 100, new: "I"
    fx->addOrder({.sequencial = 2});  // customer 100 again
    fx->addOrder({.sequencial = 3, .cliente = 300});
    fx->addOrder({.sequencial = 4, .cliente = 400});
    setLayout(2.0);
    registerWriters();
    openAndTick(OrderTab::Pendentes, {1, 2, 3, 4});

    const ResultadoExportacao r = routing::gerarPendentes(*session_);

    ASSERT_EQ(r.situacao, Situacao::Concluida);
    // Customer 100 is sent once although two orders name it, 300 is skipped, and 400 goes out as
    // "A".
    EXPECT_EQ(clientes, (std::vector<std::string>{"100:I", "400:A"}));
    EXPECT_EQ(pedidos, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Customer 300 keeps its old row and file; 100 and 400 are recorded with the new customers
    // file.
    EXPECT_EQ(customerRows(), (std::vector<std::string>{"100|E|CLIENTES.xls", "300|E|ANTIGO.xls",
                                                        "400|E|CLIENTES.xls"}));
    EXPECT_EQ(statusRows(), (std::vector<std::string>{"1|L|E|PEDIDOS.xls", "2|L|E|PEDIDOS.xls",
                                                      "3|L|E|PEDIDOS.xls", "4|L|E|PEDIDOS.xls"}));
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
    EXPECT_TRUE(scratchOrders().empty());  // layout 2 does not use scratch key 1
}

TEST_P(ExportRunVisilog, SentListSendsEveryCustomerAgainAsKnown) {
    addKnownCustomer(300, "E", 90);
    fx->addOrder({.sequencial = 3, .cliente = 300});
    markSent(3, "PEDIDOS_ANTIGOS.xls");
    setLayout(2.0);
    registerWriters();
    openAndTick(OrderTab::Enviados, {3});
    ASSERT_EQ(routing::gerarEnviados(*session_).situacao, Situacao::Concluida);
    // From the sent list, customer 300 is sent again as "A" even though its row is already "E".
    EXPECT_EQ(clientes, std::vector<std::string>{"300:A"});
    EXPECT_EQ(statusRows(), std::vector<std::string>{"3|L|E|PEDIDOS.xls"});
}

TEST_P(ExportRunVisilog, WithoutWritersOrWhenOneStopsNothingIsRecorded) {
    fx->addOrder({.sequencial = 1});
    setLayout(2.0);
    openAndTick(OrderTab::Pendentes, {1});
    // The session from SetUp has no Visilog writers, so the run fails with one error and records
    // nothing.
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Falhou);
    EXPECT_EQ(dialogs_.texts(Kind::Error).size(), 1u);
    EXPECT_TRUE(statusRows().empty());
    EXPECT_TRUE(customerRows().empty());

    registerWriters(std::nullopt);  // the orders spreadsheet was not saved
    openAndTick(OrderTab::Pendentes, {1});
    // The customers writer still succeeds, but the missing orders file fails the run and no order
    // row is written.
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Falhou);
    EXPECT_TRUE(statusRows().empty());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunVisilog);

}  // namespace
}  // namespace nimbo::test
