// The multi-order check against the fake NF-e gateway: which orders are checked, the rows of
// the result list, the occurrences, block records and order marks it writes, the unticking
// of blocked orders, database errors on the way, and two workstations checking at once.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "data/installation_settings.h"
#include "registration/consulta_cliente_sefaz.h"
#include "sefaz_fixture.h"

namespace nimbo::test {
namespace {

using registration::ConsultaClienteSefaz;

// Progress that remembers what it was told.
class RecordedProgress : public Progress {
  public:
    // show, hide and repaint do nothing visible; the labels and positions are kept in call order.
    void show() override {}
    void hide() override {}
    void setLabel(const std::string& t) override { labels.push_back(t); }
    void setMaximum(int m) override { maximum = m; }
    void setPosition(int p) override { positions.push_back(p); }
    void repaint() override { ++repaints; }

    std::vector<std::string> labels;
    std::vector<int> positions;
    // -1 means setMaximum was never called.
    int maximum = -1;
    int repaints = 0;
};

// One row of the result list in a form that can be compared and printed.
struct Row {
    double pedido;
    std::string cliente, situacao, bloqueado, cor;
    bool operator==(const Row&) const = default;
};
// Lets gtest print a Row in failure messages.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.pedido << " [" << r.cliente << "] " << r.situacao << ' ' << r.bloqueado << ' '
              << r.cor;
}

// Reads the columns by name, one Row per result row in list order.
std::vector<Row> rowsOf(const data::RowSet& result) {
    std::vector<Row> out;
    for (size_t i = 0; i < result.rowCount(); ++i)
        out.push_back({result.value(i, "PEDIDO").asDouble(), result.value(i, "CLIENTE").asString(),
                       result.value(i, "SITUACAO").asString(),
                       result.value(i, "BLOQUEADO").asString(), result.value(i, "COR").asString()});
    return out;
}

class MultiOrderCheck : public SefazFixture {
  protected:
    // Adds company customer 300 and person customer 400, and orders 1 to 5 for customer 100.
    // Returns first when the base fixture skipped the test, so no data is added.
    void SetUp() override {
        SefazFixture::SetUp();
        if (IsSkipped()) return;
        fx->addCustomer({.codigo = 300, .razaoSocial = "ACOUGUE", .cgc = "66.666.666/0001-91"});
        fx->addCustomer(
            {.codigo = 400, .razaoSocial = "JOSE", .cgc = "123.456.789-09", .tipoPessoa = "F"});
        for (double p : {1, 2, 3, 4, 5}) fx->addOrder({.sequencial = p, .cliente = 100});
    }
    // The checker is destroyed before the base fixture's teardown runs.
    void TearDown() override {
        check.reset();
        SefazFixture::TearDown();
    }
    // Built on first use, after the test has set its replies, scenarios and tables. Later calls
    // reuse the same checker, so resultado() shows its last run.
    ConsultaClienteSefaz& checker() {
        if (!check) check = std::make_unique<ConsultaClienteSefaz>(database(), progress);
        return *check;
    }
    // The order's SITUACAO_SINTEGRA mark: "H", "B" or empty in these tests.
    std::string marca(double pedido) {
        data::Query q(
            database(),
            "SELECT SITUACAO_SINTEGRA FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P");
        q.bind("P", pedido);
        q.open();
        return q.field(0).asString();
    }
    long long ocorrencias(double cliente) {
        return count("SELECT COUNT(*) FROM NIMBO_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C",
                     {{"C", cliente}});
    }
    long long bloqueios(double cliente) {
        return count(
            "SELECT COUNT(*) FROM NIMBO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :C",
            {{"C", cliente}});
    }

    RecordedProgress progress;
    std::unique_ptr<ConsultaClienteSefaz> check;
};

TEST_P(MultiOrderCheck, OrdersThatNeedNoCheckAreLeftAloneButAdvanceTheBar) {
    // Order 1 needs no check, order 2 is unticked, and order 3 is both, so no order qualifies.
    data::RowSet lista = pendentes({{.pedido = 1, .consulta = 0},
                                    {.pedido = 2, .selecionado = false},
                                    {.pedido = 3, .consulta = 0, .selecionado = false}});
    EXPECT_FALSE(ConsultaClienteSefaz::existePedidoParaConsulta(lista));
    checker().consultarDadosSefaz(lista);
    EXPECT_TRUE(checker().resultado().rowCount() == 0);
    EXPECT_EQ(progress.maximum, 3);
    // Every row still moves the bar, one position per row, up to the maximum of 3.
    EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(progress.labels.empty());
    EXPECT_EQ(nfe().requestCount(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_FIN.OCORRENCIA_CLIENTE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SITUACAO_SINTEGRA IS NOT NULL"),
              0);
    // Only order 1 was ticked, and it stays ticked.
    EXPECT_EQ(lista.tickedCount(), 1u);

    EXPECT_TRUE(ConsultaClienteSefaz::existePedidoParaConsulta(pendentes({{.pedido = 1}})));
    // An empty list: nothing at all, not even the bar.
    data::RowSet vazia = pendentes({});
    // Reset to -1 so that the next check shows whether setMaximum is called for the empty list.
    progress.maximum = -1;
    checker().consultarDadosSefaz(vazia);
    EXPECT_EQ(progress.maximum, -1);
}

TEST_P(MultiOrderCheck, APersonCustomerIsEnabledWithoutAQuery) {
    data::RowSet lista = pendentes({{.pedido = 1,
                                     .cliente = 400,
                                     .tipoPessoa = "F",
                                     .cgc = "123.456.789-09",
                                     .representante = "REP"}});
    checker().consultarDadosSefaz(lista);
    EXPECT_EQ(rowsOf(checker().resultado()),
              (std::vector<Row>{{1, "     400-REP", "HABILITADO", "NÃO", "Green"}}));
    EXPECT_EQ(marca(1), "H");
    EXPECT_EQ(nfe().requestCount(), 0u);
    EXPECT_EQ(ocorrencias(400), 0);
    // One label per order checked, ending with its number.
    EXPECT_EQ(progress.labels, std::vector<std::string>{"Consultando o Pedido... 1"});
}

TEST_P(MultiOrderCheck, TwoOrdersOfABlockedCustomerAreBothBlockedAndUnticked) {
    // Orders 1 and 3 belong to customer 300; order 2 belongs to customer 100, placed between them.
    data::RowSet lista = pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"},
                                    {.pedido = 2, .cliente = 100},
                                    {.pedido = 3, .cliente = 300, .cgc = "66.666.666/0001-91"}});
    checker().consultarDadosSefaz(lista);
    EXPECT_EQ(rowsOf(checker().resultado()),
              (std::vector<Row>{{1, "     300-ABC", "BLOQUEADO", "SIM", "Red"},
                                {2, "     100-ABC", "HABILITADO", "NÃO", "Green"},
                                {3, "     300-ABC", "BLOQUEADO", "SIM", "Red"}}));
    EXPECT_TRUE(checker().bloqueado);  // the last order handled was blocked
    EXPECT_FALSE(lista.ticked(0));
    EXPECT_TRUE(lista.ticked(1));
    EXPECT_FALSE(lista.ticked(2));
    EXPECT_EQ(marca(1), "B");
    EXPECT_EQ(marca(2), "H");
    EXPECT_EQ(marca(3), "B");
    EXPECT_EQ(nfe().requestCount(), 2u);  // the second query of 300 came from the cache
    // Each order writes its own occurrence, including the one answered from the cache.
    EXPECT_EQ(ocorrencias(300), 2);
    EXPECT_EQ(ocorrencias(100), 1);
    // One block record per blocked order; an enabled customer gets none.
    EXPECT_EQ(bloqueios(300), 2);
    EXPECT_EQ(bloqueios(100), 0);

    data::Query b(database(),
                  "SELECT MOTIVO, TIPO, TIPO_MOTIVO, USUARIO, DATA FROM"
                  " NIMBO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 300");
    b.open();
    // The block record's reason, type, user and date as the check writes them.
    EXPECT_EQ(b.field("MOTIVO").asString(), "NEGATIVADO - INATIVO NA SEFAZ");
    EXPECT_EQ(b.field("TIPO").asString(), "B");
    EXPECT_EQ(b.field("TIPO_MOTIVO").asDouble(), 7);
    EXPECT_EQ(b.field("USUARIO").asString(), data::UsuarioBanco(database()));
    EXPECT_FALSE(b.field("DATA").isNull());
}

TEST_P(MultiOrderCheck, TheOccurrenceKeepsTheReplyLineByLine) {
    // The reply mixes \n and \r\n line ends and ends with a newline.
    reply("11222333000181",
          "<retConsCad>\n<infCons><cStat>111</cStat>\r\n<infCad><cSit>1</cSit></infCad>"
          "</infCons>\n</retConsCad>\n");
    data::RowSet lista = pendentes({{.pedido = 1}});
    checker().consultarDadosSefaz(lista);
    data::Query o(database(),
                  "SELECT * FROM NIMBO_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 100");
    o.open();
    ASSERT_EQ(o.recordCount(), 1u);
    const CivilDate hoje = DateTime::now().civil();
    char data[16];
    // Day, month and year with no separators: 15 March 2024 gives "15032024".
    std::snprintf(data, sizeof data, "%02d%02d%04d", hoje.day, hoje.month, hoje.year);
    // The file name is the customer's formatted CNPJ followed by today's date and ".xml".
    EXPECT_EQ(o.field("NOME_ARQUIVO").asString(),
              std::string("11.222.333/0001-81") + data + ".xml");
    // Every line end is stored as \r\n, and the newline at the very end is dropped.
    EXPECT_EQ(o.field("ARQUIVO").asString(),
              "<retConsCad>\r\n<infCons><cStat>111</cStat>\r\n<infCad><cSit>1</cSit></infCad>"
              "</infCons>\r\n</retConsCad>");
    EXPECT_EQ(o.field("TIPO_CONSULTA").asString(), "Z");
    EXPECT_EQ(o.field("TIPO_OCORRENCIA").asDouble(), 0);
    EXPECT_EQ(o.field("HISTORICO").asString(), "Consulta Automática Sefaz");
    EXPECT_EQ(o.field("USUARIO").asString(), data::UsuarioBanco(database()));
    EXPECT_FALSE(o.field("DATA").isNull());
    // DATA and DATA_CRIACAO hold the same instant.
    EXPECT_EQ(o.field("DATA").asDateTime(), o.field("DATA_CRIACAO").asDateTime());
}

// A reply in Latin-1 that only its prolog declares: the order is blocked, and the occurrence
// keeps the reply as UTF-8 whose prolog says so.
TEST_P(MultiOrderCheck, AReplyInTheEncodingItsPrologNamesBlocksAndIsKeptAsUtf8) {
    reply("66666666000191",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<retConsCad><infCons><cStat>111"
          "</cStat><xMotivo>Consulta cadastro com uma ocorr\xEAncia</xMotivo><infCad><cSit>0"
          "</cSit><xNome>A\xC7OUGUE</xNome></infCad></infCons></retConsCad>",
          "text/xml");
    data::RowSet lista = pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"}});
    checker().consultarDadosSefaz(lista);
    EXPECT_EQ(rowsOf(checker().resultado()),
              (std::vector<Row>{{1, "     300-ABC", "BLOQUEADO", "SIM", "Red"}}));
    EXPECT_EQ(marca(1), "B");
    data::Query o(database(),
                  "SELECT ARQUIVO FROM NIMBO_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 300");
    o.open();
    // The prolog is rewritten to UTF-8, and the newline after it becomes \r\n as in the other
    // occurrences.
    EXPECT_EQ(o.field(0).asString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<retConsCad><infCons><cStat>111"
              "</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><infCad><cSit>0"
              "</cSit><xNome>AÇOUGUE</xNome></infCad></infCons></retConsCad>");
}

TEST_P(MultiOrderCheck, WithoutAUsableAnswerTheOrderGoesThroughAsExempt) {
    // The gateway refuses one login; with no usable answer, both orders come out ISENTO and stay
    // ticked.
    nfe().setScenario({.mode = fake::Misbehaviour::RefuseLogin, .times = 1});
    // Order 2 has a CNPJ written as digits only.
    data::RowSet lista = pendentes({{.pedido = 1}, {.pedido = 2, .cgc = "44444444000191"}});
    checker().consultarDadosSefaz(lista);
    EXPECT_EQ(rowsOf(checker().resultado()),
              (std::vector<Row>{{1, "     100-ABC", "ISENTO", "NÃO", "Green"},
                                {2, "     100-ABC", "ISENTO", "NÃO", "Green"}}));
    EXPECT_EQ(lista.tickedCount(), 2u);
    EXPECT_EQ(marca(1), "H");
    EXPECT_EQ(marca(2), "H");
    // No reply: an occurrence without a file; the gateway's error text: kept as the file.
    data::Query o(database(),
                  "SELECT NOME_ARQUIVO, ARQUIVO FROM NIMBO_FIN.OCORRENCIA_CLIENTE"
                  " ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE");
    o.open();
    ASSERT_EQ(o.recordCount(), 2u);
    // The first occurrence, from the refused login, has neither a file name nor a file.
    EXPECT_TRUE(o.field("NOME_ARQUIVO").isNull());
    EXPECT_TRUE(o.field("ARQUIVO").isNull());
    o.next();
    // The second occurrence keeps the gateway's error text, which names its exception.
    EXPECT_NE(o.field("ARQUIVO").asString().find("EspdManNFeException"), std::string::npos);
    // No stored file may contain the gateway password.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_FIN.OCORRENCIA_CLIENTE WHERE ARQUIVO LIKE :S",
                    {{"S", std::string("%") + kSenhaGateway + "%"}}),
              0);
}

TEST_P(MultiOrderCheck, ADatabaseErrorListsTheOrderAsAnErrorAndKeepsItTicked) {
    // Without the block history table, recording the block for customer 300 fails; customer 100 is
    // not blocked, so it never needs that table.
    exec("DROP TABLE NIMBO_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    data::RowSet lista = pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"},
                                    {.pedido = 2, .cliente = 100}});
    checker().consultarDadosSefaz(lista);
    EXPECT_EQ(rowsOf(checker().resultado()),
              (std::vector<Row>{{1, "     300-ABC", "***ERRO NA CONSULTA A SEFAZ***", "NÃO", "Red"},
                                {2, "     100-ABC", "HABILITADO", "NÃO", "Green"}}));
    // The order whose check failed stays ticked.
    EXPECT_TRUE(lista.ticked(0));
    EXPECT_EQ(marca(1), "");         // not marked
    EXPECT_EQ(ocorrencias(300), 1);  // what was written before the error stays
    EXPECT_EQ(marca(2), "H");
}

// The code is right-aligned in 8 characters and followed by "-" and the representative; a 9-digit
// code overflows the width instead of being cut.
TEST(CustomerText, IsTheCodeRightAlignedInEightThenTheRepresentative) {
    EXPECT_EQ(registration::textoCliente(1234, "ABC"), "    1234-ABC");
    EXPECT_EQ(registration::textoCliente(123456789, "X"), "123456789-X");
    EXPECT_EQ(registration::textoCliente(7, ""), "       7-");
    // 8 + 1 + 300 = 309 characters are cut to 200.
    EXPECT_EQ(registration::textoCliente(1, std::string(300, 'R')).size(), 200u);
}

TEST_P(MultiOrderCheck, TwoWorkstationsCheckingTheSameOrdersAtOnceBothRecordEverything) {
    // Called on the main thread before any worker thread starts.
    data::InstallationSettings::current();
    constexpr int kSessions = 2;
    // Each thread opens its own database and builds its own list, then waits here, so both checks
    // start together.
    std::latch start(kSessions);
    std::vector<std::vector<Row>> results(kSessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i) {
        threads.emplace_back([&, i] {
            // A separate database per thread, as two workstations would have.
            auto db = testDatabase().openDatabase();
            NullProgress none;
            ConsultaClienteSefaz c(*db, none);
            data::RowSet lista =
                pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"},
                           {.pedido = 3, .cliente = 300, .cgc = "66.666.666/0001-91"}});
            start.arrive_and_wait();
            c.consultarDadosSefaz(lista);
            // Each thread writes only its own slot of results; the slots are read only after every
            // join.
            results[i] = rowsOf(c.resultado());
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, (std::vector<Row>{{1, "     300-ABC", "BLOQUEADO", "SIM", "Red"},
                                       {3, "     300-ABC", "BLOQUEADO", "SIM", "Red"}}));
    // 2 sessions × 2 orders: 4 occurrences and 4 block records, so neither session drops the
    // other's writes.
    EXPECT_EQ(ocorrencias(300), 4);
    EXPECT_EQ(bloqueios(300), 4);
    EXPECT_EQ(marca(1), "B");
    EXPECT_EQ(marca(3), "B");
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(MultiOrderCheck);

}  // namespace
}  // namespace nimbo::test
