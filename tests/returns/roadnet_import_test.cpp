// The Roadnet importer on both backends: routes by change of route number, kilometres with a
// comma, each line's own plate and loading position, and the malformed lines that end the
// import as an error.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "return_fixture.h"
#include "routing/returns/roadnet_return.h"

namespace nimbo::test {
namespace {

using returns::ImportacaoRoadnetRotas;
using Kind = ScriptedDialogs::Kind;

// importa clears fretePadrao to null, runs the import for company 1 on a file named "rotas
// roadnet.txt", and keeps the inconsistency list. It returns the importer's result: positive for a
// new return, 0 when the list stopped it, -1 on an error.
class RoadnetImportTest : public ReturnTest {
  protected:
    double importa(const std::string& conteudo) {
        ImportacaoRoadnetRotas imp(database(), dialogs_, progress_);
        imp.fretePadrao = Value();
        // The name with a space is what the empty-file message quotes.
        const double r = imp.processaRetorno(arquivo("rotas roadnet.txt", conteudo), 1);
        lista_ = listaDe(imp.inconsistencias());
        return r;
    }
    std::vector<std::string> lista_;
};

TEST_P(RoadnetImportTest, RouteNumberChangesStartManifests) {
    // The fields are plate; kilometres; loading position; date; order; route number. A line starts
    // a new manifest when its route differs from the line before. Plates are trimmed, comma
    // kilometres read as decimals, and extra fields after the sixth are ignored.
    const double id = importa(linhas({
        "ABC-1234;12,5;3;2024-03-15;1;7",
        "DEF5678 ; 99 ;2;2024-03-15;2;7",  // same route, another plate
        " abc 1234;1;1;2024-03-15;3;7;ignored;fields", "DEF-5678;40.25;2;2024-03-15;4;8",
        "DEF-5678;40.25;1;2024-03-15;5;8",
        "ABC-1234;7;1;2024-03-16;6;7",  // route 7 again: a manifest of its own
    }));
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Arquivo importado com sucesso!"});
    // Each manifest takes its kilometres and vehicle from its first line: route 7 uses 12,5 and
    // vehicle 1, not the 99 of the DEF5678 line.
    EXPECT_EQ(rows("SELECT KM_FINAL, CODIGO_VEICULO, VALOR_PEDAGIO, TIPO_TRANSPORTE, FRETE,"
                   " CODIGO_MODALIDADE_FRETE FROM NIMBO_VEN.ROMANEIO ORDER BY SEQUENCIAL_ROMANEIO"),
              (std::vector<std::string>{"12.5|1|0|PR|E|0", "40.25|2|0|PR|E|0", "7|1|0|PR|E|0"}));
    EXPECT_EQ(rows("SELECT RP.SEQUENCIAL_PEDIDO, RP.PLACA, RP.ORDEM_CARREGAMENTO"
                   " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP ORDER BY 1"),
              (std::vector<std::string>{"1|ABC-1234|3", "2|DEF5678|2", "3|abc 1234|1",
                                        "4|DEF-5678|2", "5|DEF-5678|1", "6|ABC-1234|1"}));
    // Orders 1 to 3 share a manifest; the re-sequencing renumbered their loading positions
    // 1..3 from the positions the file wrote into the orders.
    EXPECT_EQ(rows("SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO,"
                   " (SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO Q"
                   "   WHERE Q.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)"
                   " FROM NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|3|3", "2|2|3", "3|1|3", "4|2|2", "5|1|2", "6|1|1"}));
}

TEST_P(RoadnetImportTest, FilePositionsReachTheOrdersBeforeTheReSequencing) {
    // Positions 5 and 9 of a two-order route: the file's values were written into the orders,
    // and the database's re-sequencing keeps their order while numbering them 1 and 2.
    ASSERT_GT(importa(linhas({"ABC-1234;1;9;2024-03-15;1;7", "ABC-1234;1;5;2024-03-15;2;7"})), 0);
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|2", "2|1"}));
}

// GHI9J01 is inactive. Two lines with that plate give a single entry with order 0, and the valid
// route-8 line is not imported either, so the import returns 0 and the snapshot is unchanged.
TEST_P(RoadnetImportTest, PlateOfNoActiveVehicle) {
    const std::string antes = retrato();
    EXPECT_EQ(importa(linhas({"GHI9J01;1;1;2024-03-15;1;7", "GHI9J01;1;2;2024-03-15;2;7",
                              "ABC1234;1;1;2024-03-15;3;8"})),
              0);
    EXPECT_EQ(lista_, std::vector<std::string>{"0|GHI9J01|Veículo não cadastrado."});
    EXPECT_EQ(retrato(), antes);
}

TEST_P(RoadnetImportTest, MalformedLinesEndTheImportAsAnError) {
    struct Caso {
        std::string conteudo;
        std::string erro;
    };
    const std::string boa = "ABC-1234;1;1;2024-03-15;1;7\r\n";
    const Caso casos[] = {
        {boa + "ABC-1234;1;2;2024-02-30;2;7\r\n", "Linha 2: '2024-02-30' não é uma data válida."},
        {boa + "ABC-1234;1;2;15/03/2024;2;7\r\n", "Linha 2: '15/03/2024' não é uma data válida."},
        {boa + "\r\n" + boa, "Linha 2: a linha tem 1 campo(s); são esperados 6."},
        {boa + "ABC-1234;1;2;2024-03-15;2\r\n",
         "Linha 2: a linha tem 5 campo(s); são esperados 6."},
        {boa + "ABC-1234;1;2;2024-03-15;X2;7\r\n",
         "Linha 2: 'X2' não é um número válido (pedido)."},
        {boa + "ABC-1234;1,2,3;2;2024-03-15;2;7\r\n",
         "Linha 2: '1.2.3' não é um número válido (quilometragem)."},
        {"ABC-1234;1;1;2024-03-15;1;0\r\n" + boa,
         "Linha 1: o pedido não pertence a nenhuma rota (número de rota 0)."},
        {"", "O arquivo rotas roadnet.txt está vazio."},
    };
    const std::string antes = retrato();
    for (const Caso& c : casos) {
        // Messages are cleared so each case is checked for exactly one error dialog.
        dialogs_.clear();
        EXPECT_EQ(importa(c.conteudo), -1) << c.erro;
        EXPECT_EQ(mensagens(Kind::Error),
                  std::vector<std::string>{
                      "Não foi possível importar o arquivo. Ocorreu o seguinte erro: " + c.erro});
    }
    EXPECT_EQ(retrato(), antes);
    // February 29th exists in 2024.
    dialogs_.clear();
    // A single line without a trailing CR LF is still imported.
    EXPECT_GT(importa("ABC-1234;1;1;2024-02-29;1;7"), 0)
        << ::testing::PrintToString(mensagens(Kind::Error));
}

// A folder path cannot be read as a file. The Error reaches the caller without any dialog and no
// return row is written.
TEST_P(RoadnetImportTest, UnreadableFileReachesTheCaller) {
    ImportacaoRoadnetRotas imp(database(), dialogs_, progress_);
    EXPECT_THROW(imp.processaRetorno(pasta_.string(), 1), Error);
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RoadnetImportTest);

}  // namespace
}  // namespace nimbo::test
