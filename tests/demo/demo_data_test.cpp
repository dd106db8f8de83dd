// The demo database: every route planner has a company that can export orders, the services
// are registered on loopback, the data covers the cases the features branch on, and the
// same options give the same rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "data/query.h"
#include "data/row_set.h"
#include "demo_data.h"
#include "demo_data_random.h"
#include "demo_data_summary.h"
#include "routing/order_lists.h"
#include "routing/remittance/order_quantity_rules.h"
#include "support/test_database.h"

namespace nimbo::demo {
namespace {

using test::BothBackends;

// A fixed day, so the dates of the generated orders do not depend on when the tests run.
// (A function: the date arithmetic's own constants may not be set up yet at static
// initialisation.)
DateTime fixedToday() {
    // 16 March 2026; the tests' thirty-day window runs back from here to 14 February 2026, the
    // date the summary prints and the cut-off the "older than the period" case uses.
    return DateTime::fromYmd(2026, 3, 16);
}

// Puts a backslash before each regex metacharacter, because `$&` in the format stands for the
// whole match, so a company name can sit literally inside a larger pattern; "A.B (SP)" becomes
// "A\.B \(SP\)".
std::string escapeRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Runs each test once per backend, and each run gets its own export folder, which the generated
// parameters point at.
class DemoDataTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        // A skipped backend stops here, leaving exportRoot_ empty and generating nothing.
        if (IsSkipped()) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which would add a directory level to the path; '-'
        // keeps the name one path component.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id and the test name keep folders of concurrent runs and of the two backends
        // apart.
        exportRoot_ = std::filesystem::temp_directory_path() /
                      ("nimbo-demo-test-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left under the same name by an earlier run, so the export folders
        // checked later are only this run's.
        std::filesystem::remove_all(exportRoot_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed or empty removal from throwing during teardown.
        std::filesystem::remove_all(exportRoot_, ec);
        BothBackends::TearDown();
    }

    // Every test builds its options here, so all runs share the fixed day and write under this
    // test's folder; identical options are what the repeatability test compares.
    DemoOptions options(long orders) const {
        DemoOptions o;
        o.orders = orders;
        o.exportRoot = exportRoot_.string();
        o.today = fixedToday();
        return o;
    }

    std::vector<std::vector<Value>> rows(const std::string& sql) { return rows(database(), sql); }
    // Opens the query and returns all rows; the static form also serves the second database in the
    // repeatability test.
    static std::vector<std::vector<Value>> rows(data::Database& db, const std::string& sql) {
        data::Query q(db, sql);
        q.open();
        return q.result().rows;
    }
    // Reads the first column of the first row; at() throws on an empty result, failing the test
    // instead of reading out of range.
    double number(const std::string& sql) { return rows(sql).at(0).at(0).asDouble(); }

    std::filesystem::path exportRoot_;
};

TEST_P(DemoDataTest, EveryPlannerLayoutHasACompanyReadyToExport) {
    DemoResult r = generateDemoData(database(), options(60));
    EXPECT_EQ(r.companies, 5);
    EXPECT_EQ(r.orders, 60);

    // The LEFT JOIN keeps a company that lacks a parameter row, with NULL columns, so the check
    // below can name it.
    auto companies = rows(
        "SELECT E.CODIGO_EMPRESA, P.LAYOUT_EXPORTACAO_DADOS, P.CAMINHO_GRAVACAO_ARQUIVO_EXP,"
        " P.ROTEIRIZAR_PEDIDOS, P.ROTEIRIZAR_PEDIDOS_FILTRO"
        " FROM NIMBO_FIS.EMPRESA E LEFT JOIN NIMBO_VEN.PARAMETROS P"
        " ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA ORDER BY E.CODIGO_EMPRESA");
    ASSERT_EQ(companies.size(), 5u);
    std::set<int> layouts;
    std::set<std::string> filters;
    for (const auto& c : companies) {
        ASSERT_FALSE(c[1].isNull()) << "company " << c[0].asString() << " has no parameter row";
        // The layout column is read as a double and narrowed to its integer code.
        layouts.insert(static_cast<int>(c[1].asDouble()));
        // The generic writer does not create its folder: every folder must exist already.
        std::filesystem::path folder = c[2].asString();
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        // Each folder must sit directly under this test's export root, which TearDown removes.
        EXPECT_EQ(folder.parent_path(), exportRoot_);
        EXPECT_FALSE(c[3].isNull());
        filters.insert(c[4].asString());
    }
    // Five companies and five distinct layouts means each planner layout from 1 to 5 has exactly
    // one company.
    EXPECT_EQ(layouts, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(filters, (std::set<std::string>{"E", "T", "F"}));
}

TEST_P(DemoDataTest, ServicesAndGatewayAreRegisteredOnLoopback) {
    generateDemoData(database(), options(60));
    const std::string base = "http://127.0.0.1:" + std::to_string(kFakeServicesPort) + "/";
    auto apis = rows("SELECT URL, USUARIO, SENHA FROM NIMBO_MAT.INTEGRACAO_API");
    ASSERT_FALSE(apis.empty());
    for (const auto& a : apis) {
        // rfind at position 0 is a prefix test: every URL must start with the loopback base and
        // the fake services' port.
        EXPECT_EQ(a[0].asString().rfind(base, 0), 0u) << a[0].asString();
        EXPECT_FALSE(a[1].isNull());
        EXPECT_FALSE(a[2].isNull());
    }

    auto gateways = rows(
        "SELECT N.EDOC_HOST, N.EDOC_PORTA, E.CGC FROM NIMBO_NFE.PARAMETROS N"
        " JOIN NIMBO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA");
    EXPECT_EQ(gateways.size(), 5u);
    // Records, per gateway, whether the host starts with "http"; the check after the loop needs
    // both true and false.
    std::set<bool> withScheme;
    for (const auto& g : gateways) {
        std::string host = g[0].asString();
        withScheme.insert(host.rfind("http", 0) == 0);
        EXPECT_NE(host.find("127.0.0.1"), std::string::npos) << host;
        EXPECT_EQ(g[1].asDouble(), kFakeServicesPort);
        EXPECT_FALSE(g[2].isNull());
    }
    EXPECT_EQ(withScheme.size(), 2u) << "both host forms of the gateway should be exercised";

    // The monitoring window reads company 1's row: its Ravex API must carry every resource
    // the Ravex operations ask for.
    auto resources = rows(
        "SELECT UPPER(R.NOME_RECURSO) FROM NIMBO_VEN.PARAMETROS P"
        " JOIN NIMBO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = P.ID_API_RAVEX"
        " WHERE P.CODIGO_EMPRESA = 1");
    // Names come upper-cased from the SQL, so the stored case of a resource does not matter.
    std::set<std::string> names;
    for (const auto& r : resources) names.insert(r[0].asString());
    for (const char* wanted :
         {"AUTHENTICATE", "ENVIARTIPOVEICULO", "LOCALIZARTRANSPORTADORA", "ENVIARVEICULO",
          "ENVIARGRUPOREFERENCIA", "ENVIARPONTOREFERENCIA", "ENVIARPRODUTOS", "ENVIARPEDIDO",
          "ENVIARITENSPEDIDO", "OBTERROTAS", "OBTERITENSROTA"})
        EXPECT_TRUE(names.count(wanted)) << wanted;
}

TEST_P(DemoDataTest, PendingListsOfEveryCompanyHoldOrdersOfTheLastMonth) {
    generateDemoData(database(), options(60));
    // The summary is taken against the same fixed day the data was generated for.
    DatabaseSummary s = summarizeDatabase(database(), fixedToday());
    ASSERT_EQ(s.empresas.size(), 5u);
    for (const CompanySummary& c : s.empresas) {
        EXPECT_GT(c.pendentes, 0u) << "company " << c.codigo;
        // The order blocked at SEFAZ by an earlier check.
        EXPECT_EQ(c.inconsistentes, 1u) << "company " << c.codigo;
    }

    // The not-enabled customer is pending for the planners the demo walks through, in an
    // order category that asks for the SEFAZ check, so "Gerar" queries the gateway for it.
    for (int company : {1, 3, 5}) {
        data::RowSet list;
        // The window is the thirty days up to the fixed day, matching the summary's period.
        routing::openOrderList(database(), routing::OrderList::Pendentes, company,
                               fixedToday() - 30, fixedToday(), list);
        bool found = false;
        for (size_t i = 0; i < list.rowCount(); ++i) {
            // Several rows may belong to this customer; each one found must carry the tax number,
            // legal-person type and SEFAZ flag.
            if (list.value(i, "CODIGO_CLIENTE").asDouble() != kNotEnabledCustomer) continue;
            found = true;
            EXPECT_EQ(list.value(i, "CGC").asString(), kNotEnabledCnpj);
            EXPECT_EQ(list.value(i, "TIPO_PESSOA").asString(), "J");
            EXPECT_GT(list.value(i, "CONSULTA_SEFAZ").asDouble(), 0);
        }
        EXPECT_TRUE(found) << "company " << company;
    }
}

TEST_P(DemoDataTest, NotEnabledCustomerIsTheOnlyOneWithItsTaxNumber) {
    generateDemoData(database(), options(60));
    // The formatter must turn the noted digits into exactly the constant, so the constant's check
    // digits agree with it.
    EXPECT_EQ(formatCnpj("66666666"), kNotEnabledCnpj) << "check digits of the noted CNPJ";
    auto c = rows("SELECT CODIGO_CLIENTE, TIPO_PESSOA FROM NIMBO_FIN.CLIENTE WHERE CGC = '" +
                  std::string(kNotEnabledCnpj) + "'");
    // Exactly one row: no other customer shares the tax number.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0][0].asDouble(), kNotEnabledCustomer);
    EXPECT_EQ(c[0][1].asString(), "J");
}

// The cases the lists, the writers and the importers branch on are all present.
TEST_P(DemoDataTest, DataCoversTheCasesTheFeaturesBranchOn) {
    // Uses 200 orders; the minimums below are counted over this set.
    generateDemoData(database(), options(200));
    // Each case is a label, a query returning one count, and the minimum that count must reach.
    struct Case {
        const char* what;
        const char* sql;
        double atLeast;
    };
    const Case cases[] = {
        {"all 27 states with names", "SELECT COUNT(*) FROM NIMBO_MAT.ESTADO WHERE NOME IS NOT NULL",
         27},
        {"accented customer names",
         "SELECT COUNT(*) FROM NIMBO_FIN.CLIENTE WHERE RAZAO_SOCIAL LIKE '%Ç%'"
         " OR RAZAO_SOCIAL LIKE '%Ã%'",
         5},
        {"natural persons", "SELECT COUNT(*) FROM NIMBO_FIN.CLIENTE WHERE TIPO_PESSOA = 'F'", 1},
        {"customer abroad", "SELECT COUNT(*) FROM NIMBO_FIN.CLIENTE WHERE UF = 'EX'", 1},
        {"orders to a delivery place",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL", 1},
        {"categories with the SEFAZ check",
         "SELECT COUNT(*) FROM NIMBO_VEN.CATEGORIA_PEDIDO WHERE CONSULTA_SIT_CLIENTE_SEFAZ > 0", 2},
        {"cancelled orders", "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SITUACAO = 'C'", 1},
        {"open orders", "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE FECHADO = 0", 1},
        {"invoiced orders with their date",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE DATA_FATURAMENTO IS NOT NULL", 10},
        {"orders older than the period",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE DATA_EMISSAO < '2026-02-14'", 1},
        {"items sold by weight",
         "SELECT COUNT(*) FROM NIMBO_VEN.ITEM_PEDIDO WHERE TIPO_UNIDADE_MEDIDA <> 'U'", 10},
        {"shipped items with weighed quantity",
         "SELECT COUNT(*) FROM NIMBO_VEN.ITEM_PEDIDO WHERE EXPEDIDO = 1"
         " AND QUANTIDADE_EXPEDIDO IS NOT NULL AND QUANTIDADE_PESO IS NOT NULL",
         5},
        {"labelled items", "SELECT COUNT(*) FROM NIMBO_VEN.ITEM_PEDIDO WHERE ROTULO IS NOT NULL",
         5},
        {"orders already sent",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'", 5},
        {"bone-in products",
         "SELECT COUNT(*) FROM NIMBO_VEN.PRODUTO WHERE TIPO_CLASSIFICACAO = 'CCO'", 5},
        {"inactive vehicles",
         "SELECT COUNT(*) FROM NIMBO_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO <> 'A'", 1},
        {"carriers found by the owner's tax number",
         "SELECT COUNT(*) FROM NIMBO_VEN.TRANSPORTADORA T JOIN NIMBO_VEN.ENTIDADE E"
         " ON E.ID_ENTIDADE = T.ID_ENTIDADE JOIN NIMBO_FRO.PROPRIETARIO P"
         " ON P.CNPJ_CPF = E.CPF_CNPJ",
         1},
        {"each company's own supplier",
         "SELECT COUNT(*) FROM NIMBO_FIS.EMPRESA C JOIN NIMBO_VEN.ENTIDADE E"
         " ON E.CPF_CNPJ = C.CGC JOIN NIMBO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE",
         5},
        {"customer telephones", "SELECT COUNT(*) FROM NIMBO_VEN.ENTIDADE_TELEFONE", 60},
        {"imported routes with their manifests",
         "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R JOIN NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO P"
         " ON P.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR",
         2},
    };
    // EXPECT rather than ASSERT, so one run reports every case that falls short.
    for (const Case& c : cases) EXPECT_GE(number(c.sql), c.atLeast) << c.what;

    std::set<std::string> formats;
    // Old plates are three letters, a dash or space and four digits; Mercosul plates are
    // letter-letter-letter, digit, letter, two digits.
    const std::regex oldPlate("[A-Z]{3}[- ][0-9]{4}"), mercosul("[A-Z]{3}[0-9][A-Z][0-9]{2}");
    for (const auto& p : rows("SELECT NUMERO_PLACA FROM NIMBO_FRO.EQUIPAMENTO")) {
        std::string plate = p[0].asString();
        if (std::regex_match(plate, oldPlate))
            formats.insert("old");
        else if (std::regex_match(plate, mercosul))
            formats.insert("mercosul");
        else
            ADD_FAILURE() << "plate in no known format: " << plate;
    }
    // Both formats must appear among the vehicles.
    EXPECT_EQ(formats.size(), 2u);

    // Orders attached to a manifest point at one that exists, and the attached orders are
    // the ones the return record lists.
    EXPECT_EQ(
        number("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL"
               " AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.ROMANEIO R"
               " WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)"),
        0);
    // As many attached orders as return rows; with the check above, attachments line up with the
    // return record.
    EXPECT_EQ(number("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"),
              number("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"));
}

// The order's stored value is the sum of its items' values by the order lists' own rule.
TEST_P(DemoDataTest, OrderValueMatchesTheValueRuleOfItsItems) {
    generateDemoData(database(), options(150));
    // The inner joins drop orders without items, so the per-order sums come from the same
    // item-value SQL the order lists use.
    auto orders = rows("SELECT PE.SEQUENCIAL_PEDIDO, PE.VALOR, SUM(" + routing::sqlItemValue() +
                       ") FROM NIMBO_VEN.PEDIDO PE"
                       " JOIN NIMBO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
                       " JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
                       " GROUP BY PE.SEQUENCIAL_PEDIDO, PE.VALOR");
    // 150 groups out of 150 generated orders means no order lacks items.
    ASSERT_EQ(orders.size(), 150u) << "every order has items";
    for (const auto& o : orders)
        EXPECT_NEAR(o[1].asDouble(), o[2].asDouble(), 0.005) << "order " << o[0].asString();
}

TEST_P(DemoDataTest, SameOptionsGiveTheSameRows) {
    generateDemoData(database(), options(80));
    // A second database of the same backend, filled with identical options, including the same
    // export root.
    test::TestDatabase other(GetParam());
    auto otherDb = other.openDatabase();
    generateDemoData(*otherDb, options(80));
    for (const char* table : {"NIMBO_FIN.CLIENTE", "NIMBO_FIN.LOCAL_ENTREGA", "NIMBO_VEN.PEDIDO",
                              "NIMBO_VEN.ITEM_PEDIDO", "NIMBO_VEN.PEDIDO_INTEGRACAO",
                              "NIMBO_VEN.ROMANEIO", "NIMBO_VEN.PARAMETROS"}) {
        // ORDER BY 1 fixes the row order by the first column so the two result sets compare row by
        // row.
        std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
        auto a = rows(sql), b = rows(*otherDb, sql);
        ASSERT_EQ(a.size(), b.size()) << table;
        ASSERT_FALSE(a.empty()) << table;
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < a[i].size(); ++j)
                ASSERT_EQ(a[i][j].asString(), b[i][j].asString()) << table << " row " << i;
    }
}

TEST_P(DemoDataTest, SummaryNamesEveryPlannerWithItsCounts) {
    generateDemoData(database(), options(60));
    DatabaseSummary s = summarizeDatabase(database(), fixedToday());
    std::ostringstream out;
    printSummary(s, out);
    std::string text = out.str();
    // The period ends on the fixed day and starts thirty days earlier: 16/03/2026 minus 30 days is
    // 14/02/2026.
    EXPECT_NE(text.find("Período: 14/02/2026 a 16/03/2026"), std::string::npos) << text;
    const std::map<int, std::string> planners = {
        {1, "genérico"}, {2, "Visilog"}, {3, "PathFind"}, {4, "Ravex 2.0"}, {5, "Roadnet"}};
    for (const CompanySummary& c : s.empresas) {
        // The layout is optional; asserting it first keeps the dereferences below valid.
        ASSERT_TRUE(c.layout);
        // plannerName must agree with the table above for the company's layout.
        EXPECT_EQ(plannerName(*c.layout), planners.at(*c.layout));
        // The company's line names its planner and ends with its three counts.
        std::regex line(escapeRegex(c.razaoSocial) + " +" + planners.at(*c.layout) + " +" +
                        std::to_string(c.pendentes) + " +" + std::to_string(c.inconsistentes) +
                        " +" + std::to_string(c.enviados) + "\n");
        // The line pattern is the escaped company name, the planner name and the pending,
        // inconsistent and sent counts, separated by one or more spaces and ending the line.
        EXPECT_TRUE(std::regex_search(text, line)) << c.razaoSocial << "\n" << text;
    }
    // The total matches the 60 orders generated.
    EXPECT_NE(text.find("Pedidos: 60"), std::string::npos) << text;
}

// Instantiates every test above for both backends.
NIMBO_INSTANTIATE_BOTH_BACKENDS(DemoDataTest);

}  // namespace
}  // namespace nimbo::demo
