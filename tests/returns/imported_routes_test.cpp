// The "Roteirizados" logic on both backends: the list of returns of a period, what one
// return produced, the undo through the database's procedure with its two outcomes, and
// the route drawing's data.
#include <gtest/gtest.h>

#include "return_fixture.h"
#include "routing/returns/imported_routes.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/route_drawing.h"

namespace nimbo::test {
namespace {

using namespace returns;

// Fixture over ReturnTest with two helpers: an import that is expected to succeed, and a column
// reader that turns a RowSet into strings that can be compared as vectors.
class ImportedRoutesTest : public ReturnTest {
  protected:
    // Imports the given lines as ROTAS.txt for company 1. A non-positive id fails the expectation
    // and prints the error dialog texts, so the cause shows in the log. The id is still returned,
    // so the test carries on.
    double importa(const std::vector<std::string>& l) {
        ImportacaoPathFindRotas imp(database(), dialogs_, progress_);
        const double id = imp.processaRetorno(arquivo("ROTAS.txt", linhas(l)), 1);
        EXPECT_GT(id, 0) << ::testing::PrintToString(dialogs_.texts(ScriptedDialogs::Kind::Error));
        return id;
    }
    // Renders each row's value of column c: null as "-", numbers through decimalText (900 reads
    // "900", 150.5 reads "150.5"), anything else as its string. Rows keep the RowSet's order, so
    // comparing vectors also checks the order.
    static std::vector<std::string> coluna(const data::RowSet& r, const std::string& c) {
        std::vector<std::string> v;
        for (size_t i = 0; i < r.rowCount(); ++i) {
            const Value& x = r.value(i, c);
            v.push_back(x.isNull() ? "-" : x.isNumber() ? decimalText(x.asDouble()) : x.asString());
        }
        return v;
    }
};

// Row 900, dated 2024-03-31 23:59:59, must fall inside a period that ends on 2024-03-31, so the
// whole last day counts. Row 901 on April 1 is outside the period, and 902 belongs to company 2.
// The import itself is dated today, so it only shows in the second query.
TEST_P(ImportedRoutesTest, ListOfThePeriodByImportDay) {
    const double id =
        importa({cabecalhoPathFind("ABC-1234", 1, "10", "0"), detalhePathFind("ABC-1234", 1, "1")});
    // Return 900 has a file name but no stored ARQUIVO, so TEM_ARQUIVO reads 0. The flag follows
    // the stored file, not the name. Status 'P' reads "Pendente".
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA,"
        " DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (900, 1, :D, 'WSVisilog.txt', 'P')",
        {{"D", DateTime::fromYmd(2024, 3, 31, 23, 59, 59)}});
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA,"
        " DATA_IMPORTACAO, SITUACAO) VALUES (901, 1, :D, 'F')",
        {{"D", DateTime::fromYmd(2024, 4, 1)}});
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA,"
        " DATA_IMPORTACAO, SITUACAO) VALUES (902, 2, :D, 'F')",
        {{"D", DateTime::fromYmd(2024, 3, 15)}});
    data::RowSet r;
    abreRetornos(database(), 1, DateTime::fromYmd(2024, 3, 1), DateTime::fromYmd(2024, 3, 31), r);
    EXPECT_EQ(coluna(r, "ID_RETORNO_ROTEIRIZADOR"), std::vector<std::string>{"900"});
    EXPECT_EQ(coluna(r, "SITUACAODESC"), std::vector<std::string>{"Pendente"});
    EXPECT_EQ(coluna(r, "TEM_ARQUIVO"), std::vector<std::string>{"0"});

    // A window from yesterday to today holds only the import just made. Its stored file gives
    // TEM_ARQUIVO 1, and status 'F' reads "Finalizado".
    const DateTime hoje = DateTime::now().date();
    abreRetornos(database(), 1, hoje - 1, hoje, r);
    EXPECT_EQ(coluna(r, "ID_RETORNO_ROTEIRIZADOR"), std::vector<std::string>{decimalText(id)});
    EXPECT_EQ(coluna(r, "SITUACAODESC"), std::vector<std::string>{"Finalizado"});
    EXPECT_EQ(coluna(r, "TEM_ARQUIVO"), std::vector<std::string>{"1"});
    EXPECT_EQ(coluna(r, "NOME_ARQUIVO"), std::vector<std::string>{"ROTAS.txt"});
    // Only the size of the stored file is compared, against the exact bytes that linhas built for
    // the same two lines. Return 900 stored nothing, so it gives an empty result.
    EXPECT_EQ(
        arquivoDoRetorno(database(), id).size(),
        linhas({cabecalhoPathFind("ABC-1234", 1, "10", "0"), detalhePathFind("ABC-1234", 1, "1")})
            .size());
    EXPECT_TRUE(arquivoDoRetorno(database(), 900).empty());
}

// Opens one return's manifests and orders, then moves orders and removes a customer. Reopening
// shows that both lists follow the orders' current state, not what the import wrote.
TEST_P(ImportedRoutesTest, DetailsShowWhereTheOrdersAreNow) {
    exec("UPDATE NIMBO_VEN.PEDIDO SET VALOR = 150.5 WHERE SEQUENCIAL_PEDIDO = 2");
    const double id =
        importa({cabecalhoPathFind("ABC-1234", 2, "10", "0"), detalhePathFind("ABC-1234", 1, "1"),
                 detalhePathFind("ABC-1234", 2, "2"), cabecalhoPathFind("JKL-0001", 1, "10", "0"),
                 detalhePathFind("JKL-0001", 1, "3")});
    data::RowSet romaneios, pedidos;
    abreRomaneiosDoRetorno(database(), id, romaneios);
    // One manifest per trip header. The second vehicle has no owner, so PROPRIETARIO comes back
    // null and is shown as "-".
    ASSERT_EQ(romaneios.rowCount(), 2u);
    EXPECT_EQ(coluna(romaneios, "NUMERO_PLACA"),
              (std::vector<std::string>{"ABC-1234", "JKL-0001"}));
    EXPECT_EQ(coluna(romaneios, "MODELO"),
              (std::vector<std::string>{"ACCELO 1016", "ACCELO 1016"}));
    EXPECT_EQ(coluna(romaneios, "PROPRIETARIO"), (std::vector<std::string>{"FROTA PROPRIA", "-"}));
    abrePedidosDoRetorno(database(), id, pedidos);
    EXPECT_EQ(coluna(pedidos, "SEQUENCIAL_PEDIDO"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(coluna(pedidos, "RAZAO_SOCIAL")[0], "CLIENTE CEM LTDA");
    // The value 150.5 was set on PEDIDO before the import, and it is what the order list shows.
    EXPECT_EQ(coluna(pedidos, "VALOR")[1], "150.5");

    // Order 2 moved to another manifest, order 3 left its manifest, order 1's customer went.
    exec("INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (8000, 1)");
    exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 8000 WHERE SEQUENCIAL_PEDIDO = 2");
    exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 3");
    fx->addCustomer({.codigo = 101, .razaoSocial = "OUTRO"});
    exec("UPDATE NIMBO_VEN.PEDIDO SET CODIGO_CLIENTE = 101 WHERE SEQUENCIAL_PEDIDO = 1");
    exec("DELETE FROM NIMBO_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101");
    // The JKL manifest lost its only order and drops out, while manifest 8000 now holds order 2
    // and joins the list. The count stays at 2 because order 1 still sits in the first manifest.
    abreRomaneiosDoRetorno(database(), id, romaneios);
    EXPECT_EQ(coluna(romaneios, "SEQUENCIAL_ROMANEIO").back(), "8000");
    EXPECT_EQ(romaneios.rowCount(), 2u);
    // Order 1 drops out because its customer row is gone. Order 3 stays with a null manifest, so
    // the order list needs the customer but not a manifest.
    abrePedidosDoRetorno(database(), id, pedidos);
    EXPECT_EQ(coluna(pedidos, "SEQUENCIAL_PEDIDO"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(coluna(pedidos, "SEQUENCIAL_ROMANEIO"), (std::vector<std::string>{"8000", "-"}));
}

// Steps through desfazRotaImportada's outcomes. Each step relies on the database state left by the
// step before it.
TEST_P(ImportedRoutesTest, UndoOutcomes) {
    using Situacao = ResultadoDesfazer::Situacao;
    // Snapshot taken before the import, compared at the end to show that the undo restored
    // everything.
    const std::string antes = retrato();
    const double id =
        importa({cabecalhoPathFind("ABC-1234", 2, "10", "0"), detalhePathFind("ABC-1234", 1, "1"),
                 detalhePathFind("ABC-1234", 2, "2")});
    // Ravex returns are not undone here, whatever the database would say.
    EXPECT_EQ(desfazRotaImportada(database(), id, true).situacao, Situacao::RavexNaoPermitido);
    // The Ravex refusal leaves the return record in place.
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 1);

    // A shipped manifest makes the database's procedure refuse. Its reason must mention "já foi
    // expedido", and the manifest stays.
    exec("UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 1");
    const ResultadoDesfazer recusa = desfazRotaImportada(database(), id, false);
    EXPECT_EQ(recusa.situacao, Situacao::Recusada);
    EXPECT_NE(recusa.motivo.find("já foi expedido"), std::string::npos) << recusa.motivo;
    EXPECT_EQ(conta("NIMBO_VEN.ROMANEIO"), 1);

    exec("UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 0");
    // Clearing the flag lets the same call go through.
    EXPECT_EQ(desfazRotaImportada(database(), id, false).situacao, Situacao::Desfeita);
    // Everything the import wrote is gone; the refusal had written its reason only.
    EXPECT_EQ(retrato(), antes);
    // A record that is already gone is "undone" too.
    EXPECT_EQ(desfazRotaImportada(database(), id, false).situacao, Situacao::Desfeita);
}

// Customer 100 gets coordinates written with decimal commas, and order 3 moves to customer 102,
// who has none. The detail lines give order 1 position 2, order 2 position 1 and order 3 position
// 3.
TEST_P(ImportedRoutesTest, DrawingHasTheLineAndTheStopsByLoadingPosition) {
    fx->addCustomer({.codigo = 102, .razaoSocial = "SEM COORDENADAS"});
    exec(
        "UPDATE NIMBO_FIN.CLIENTE SET LATITUDE = '-23,60', LONGITUDE = '-46,70'"
        " WHERE CODIGO_CLIENTE = 100");
    exec("UPDATE NIMBO_VEN.PEDIDO SET CODIGO_CLIENTE = 102 WHERE SEQUENCIAL_PEDIDO = 3");
    // The POLY line carries the encoded two points after the trip's orders, and the drawing must
    // decode them back unchanged.
    const std::string linha = codificaPolyline({{-23.5, -46.6}, {-23.6, -46.7}});
    importa({cabecalhoPathFind("ABC-1234", 3, "10", "0"), detalhePathFind("ABC-1234", 2, "1"),
             detalhePathFind("ABC-1234", 1, "2"), detalhePathFind("ABC-1234", 3, "3"),
             "POLY\xB4" + linha});
    // Takes the highest manifest sequence as the one this import created.
    const double romaneio =
        std::stod(valor("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM NIMBO_VEN.ROMANEIO"));
    const DesenhoRota d = desenhoDoRomaneio(database(), romaneio);
    EXPECT_EQ(d.linha, (std::vector<PontoGeo>{{-23.5, -46.6}, {-23.6, -46.7}}));
    // Stops follow the loading position, so order 2 at position 1 comes first, ahead of order 1.
    ASSERT_EQ(d.paradas.size(), 3u);
    EXPECT_EQ(d.paradas[0].pedido, 2);
    EXPECT_EQ(d.paradas[1].pedido, 1);
    EXPECT_EQ(d.paradas[2].pedido, 3);
    ASSERT_TRUE(d.paradas[0].ponto);
    // The comma-decimal text '-23,60' and '-46,70' is read back as -23.6 and -46.7. A customer
    // without coordinates still yields a stop, but with no point.
    EXPECT_EQ(*d.paradas[0].ponto, (PontoGeo{-23.6, -46.7}));
    EXPECT_FALSE(d.paradas[2].ponto);
    EXPECT_FALSE(d.vazio());
}

// Runs every test of this fixture once per backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(ImportedRoutesTest);

}  // namespace
}  // namespace nimbo::test
