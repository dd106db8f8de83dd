// The PathFind importer on both backends: manifests, orders and return rows of a valid file,
// the order checks and their messages, the header checks, the 14.6 idRoute rule, polylines
// and the toll expense.
#include <gtest/gtest.h>

#include "return_fixture.h"
#include "routing/returns/pathfind_return.h"

namespace nimbo::test {
namespace {

using returns::ImportacaoPathFindRotas;
using Kind = ScriptedDialogs::Kind;

// Fixture that runs one PathFind import per call and keeps that import's inconsistency list in
// lista_, as "order|plate|message" strings built by listaDe.
class PathFindImportTest : public ReturnTest {
  protected:
    // pedagio becomes the toll expense type; 0 books no toll. The freight default "CIF" ends up in
    // the manifest's CODIGO_MODALIDADE_FRETE, and monitoramento switches to the 14.6 entry point.
    // The result seen in these tests is a positive id on success, 0 when orders were refused with
    // a list, and -1 when the import ended in an error.
    double importa(const std::string& conteudo, double pedagio = 0, bool monitoramento = false) {
        ImportacaoPathFindRotas imp(database(), dialogs_, progress_);
        imp.idTipoDespesaPedagio = pedagio;
        imp.fretePadrao = "CIF";
        const std::string caminho = arquivo("ROTAS.txt", conteudo);
        const double r =
            monitoramento ? imp.processaRetorno14_6(caminho, 1) : imp.processaRetorno(caminho, 1);
        // Overwritten on every call, so a loop only ever sees the last import's list.
        lista_ = listaDe(imp.inconsistencias());
        return r;
    }
    std::vector<std::string> lista_;
};

// Two trips. The first header has km 120.5 and toll 18.40 and is followed by a POLY line. The
// second has a blank toll.
TEST_P(PathFindImportTest, ValidFileMakesOneManifestPerTripAndKeepsTheFile) {
    const std::string conteudo = linhas({
        cabecalhoPathFind("ABC-1234", 2, "120.5", "18.40"),
        detalhePathFind("ABC-1234", 2, "1"),
        detalhePathFind("ABC-1234", 1, "2"),
        "POLY\xB4"
        "abc",
        cabecalhoPathFind("DEF 5678", 1, "30", ""),
        detalhePathFind("DEF 5678", 1, "3"),
    });
    const double id = importa(conteudo);
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Arquivo importado com sucesso!"});
    EXPECT_TRUE(lista_.empty());

    // A null INCONSISTENCIAS shows as "-". A clean import is finalized as 'F' under the file's
    // name.
    EXPECT_EQ(valor("SELECT CODIGO_EMPRESA, NOME_ARQUIVO, SITUACAO, INCONSISTENCIAS"
                    " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              "1|ROTAS.txt|F|-");
    // The fixture shows a stored blob as "<n bytes>", so matching conteudo.size() proves the whole
    // file was kept, line breaks included.
    const std::string arquivoGuardado = valor("SELECT ARQUIVO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR");
    EXPECT_EQ(arquivoGuardado, "<" + std::to_string(conteudo.size()) + " bytes>");

    // Each manifest takes its km from its own header and its vehicle from the header's plate. Only
    // the first has toll 18.4 and polyline "abc"; the blank toll of the second gives null. Both
    // point back to the return id.
    EXPECT_EQ(rows("SELECT CODIGO_EMPRESA, EXPORTACAO, EXPEDIDO, LIBERADO, LOCAL_EXPEDICAO,"
                   " TIPO_TRANSPORTE, FRETE, CODIGO_MODALIDADE_FRETE, KM_FINAL, CODIGO_VEICULO,"
                   " VALOR_PEDAGIO, POLYLINE_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR"
                   " FROM NIMBO_VEN.ROMANEIO ORDER BY SEQUENCIAL_ROMANEIO"),
              (std::vector<std::string>{"1|0|0|1|L|PR|E|CIF|120.5|1|18.4|abc|" + decimalText(id),
                                        "1|0|0|1|L|PR|E|CIF|30|2|-|-|" + decimalText(id)}));
    // Every manifest gets its date, departure date and viewing user filled.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO WHERE DATA IS NULL OR"
                    " DATA_SAIDA IS NULL OR USUARIO_VISTO IS NULL"),
              "0");
    // Return rows keep the header's plate and each detail line's loading position. Order 1 came
    // with position 2 and order 2 with position 1.
    EXPECT_EQ(rows("SELECT RP.SEQUENCIAL_PEDIDO, RP.PLACA, RP.ORDEM_CARREGAMENTO,"
                   " RP.CODIGO_EMPRESA FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                   " ORDER BY RP.SEQUENCIAL_PEDIDO"),
              (std::vector<std::string>{"1|ABC-1234|2|1", "2|ABC-1234|1|1", "3|DEF 5678|1|1"}));
    // Orders 1 and 2 share the first manifest; re-sequencing took their loading positions
    // from the return rows (PathFind writes none on the order).
    EXPECT_EQ(rows("SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO, R.KM_FINAL"
                   " FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.ROMANEIO R"
                   " ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                   " WHERE P.USUARIO_INCLUSAO_ROMANEIO IS NOT NULL"
                   " AND P.DATA_INCLUSAO_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|2|120.5", "2|1|120.5", "3|1|30"}));
    // importa passes toll type 0 by default, so no expense is booked even though the first header
    // carries a toll.
    EXPECT_EQ(conta("NIMBO_FRO.LANCAMENTO_DESPESA"), 0);
    // Scratch keys left for the database: every manifest (2), the last manifest's orders (3).
    EXPECT_EQ(rows("SELECT C.CHAVE, CASE WHEN C.CHAVE = 2 THEN R.KM_FINAL ELSE C.NUMERO END"
                   " FROM NIMBO.CLAUSULA_IN C LEFT JOIN NIMBO_VEN.ROMANEIO R"
                   " ON R.SEQUENCIAL_ROMANEIO = C.NUMERO WHERE C.CHAVE IN (2, 3) ORDER BY 1, 2"),
              (std::vector<std::string>{"2|30", "2|120.5", "3|3"}));
}

// Sets up one failing order per check. Order 4 is held by manifest 1234, order 6 is cancelled
// ('C') and order 7 is reproved ('R'). Order 5 points at manifest 999, which does not exist, so it
// passes. Orders 50 (another company's) and 7777 (unknown) fall under the same message. Order 1 is
// repeated under plate XYZ.
TEST_P(PathFindImportTest, OrderChecksListTheirProblemsAndLeaveTheDatabaseAsItWas) {
    exec(
        "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA)"
        " VALUES (1234, 1)");
    exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1234 WHERE SEQUENCIAL_PEDIDO = 4");
    // A manifest that no longer exists does not hold the order.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 999 WHERE SEQUENCIAL_PEDIDO = 5");
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 6");
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'R' WHERE SEQUENCIAL_PEDIDO = 7");
    // Everything the run wrote must be gone afterwards, including order 1's link to the new
    // manifest.
    const std::string antes = retrato();
    const double r = importa(linhas({
        cabecalhoPathFind("ABC-1234", 9, "10", "0"), detalhePathFind("ABC-1234", 1, "1"),
        detalhePathFind("ABC-1234", 2, "50"),    // another company's
        detalhePathFind("ABC-1234", 3, "7777"),  // no such order
        detalhePathFind("ABC-1234", 4, "4"), detalhePathFind("ABC-1234", 5, "5"),
        detalhePathFind("ABC-1234", 6, "6"), detalhePathFind("ABC-1234", 7, "7"),
        detalhePathFind("XYZ", 8, "1"),  // twice in one return
    }));
    // Refused orders give 0 and the generic refusal message, not the -1 of an aborted import.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(mensagens(Kind::Error),
              std::vector<std::string>{"Os pedidos listados não foram importados, existe(m) "
                                       "inconsistência(s) nos dados! Favor verique."});
    // The manifest's plate is the header's, whatever the order line says.
    ASSERT_EQ(lista_.size(), 6u);
    // The first five follow file order. Order 5 is absent because a missing manifest does not hold
    // it.
    EXPECT_EQ(std::vector<std::string>(lista_.begin(), lista_.begin() + 5),
              (std::vector<std::string>{
                  "50|ABC-1234|O pedido não é da empresa selecionada.",
                  "7777|ABC-1234|O pedido não é da empresa selecionada.",
                  "4|ABC-1234|O pedido já está vinculado ao romaneio 1234.",
                  "6|ABC-1234|O pedido está cancelado ou reprovado.",
                  "7|ABC-1234|O pedido está cancelado ou reprovado.",
              }));
    // Its first appearance attached order 1 to this import's manifest.
    EXPECT_EQ(lista_[5].rfind("1|ABC-1234|O pedido já está vinculado ao romaneio ", 0), 0u)
        << lista_[5];
    // Refusing any order rolls back the whole import.
    EXPECT_EQ(retrato(), antes);
}

// Both plates fail the vehicle check and yield a single entry with order 0 and the plate, not one
// entry per order. The second trip, with "ABC 1234", matches the registered vehicle and has no
// listed problem, yet the result is still 0 and nothing is written.
TEST_P(PathFindImportTest, PlateWithoutActiveVehicleCountsEveryOrderOfItsTrip) {
    const std::string antes = retrato();
    // GHI9J01 is inactive; ABC1234 is not ABC-1234 for PathFind (only "-" and blank match).
    for (const std::string placa : {"GHI9J01", "ABC1234"}) {
        lista_.clear();
        EXPECT_EQ(importa(linhas({
                      cabecalhoPathFind(placa, 2, "10", "0"),
                      detalhePathFind(placa, 1, "1"),
                      detalhePathFind(placa, 2, "2"),
                      cabecalhoPathFind("ABC 1234", 1, "10", "0"),
                      detalhePathFind("ABC 1234", 1, "3"),
                  })),
                  0)
            << placa;
        EXPECT_EQ(lista_, std::vector<std::string>{"0|" + placa + "|Veículo não cadastrado."});
        EXPECT_EQ(retrato(), antes);
    }
}

// Only the first line is measured. With valido 90 characters long, 89 characters, 91 characters
// and an empty file all give kCabecalhoTamanho. A 90-character line whose first six characters are
// changed, or a detail line padded to 90, gives kCabecalhoSemHeader.
TEST_P(PathFindImportTest, HeaderChecksOfTheFirstLineRefuseTheFile) {
    const std::string valido = cabecalhoPathFind("ABC-1234", 1, "10", "0");
    const std::string detalhe = detalhePathFind("ABC-1234", 1, "1");
    struct Caso {
        std::string conteudo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {linhas({valido.substr(0, 89), detalhe}), returns::kCabecalhoTamanho},
        {linhas({valido + " ", detalhe}), returns::kCabecalhoTamanho},
        {"", returns::kCabecalhoTamanho},
        {linhas({"XEADER" + valido.substr(6), detalhe}), returns::kCabecalhoSemHeader},
        {linhas({detalhe.substr(0, 58) + std::string(32, ' '), detalhe}),
         returns::kCabecalhoSemHeader},
    };
    const std::string antes = retrato();
    for (const Caso& c : casos) {
        dialogs_.clear();
        // Each refusal shows its reason as information, then reports "Operation aborted" as an
        // error and returns -1.
        EXPECT_EQ(importa(c.conteudo), -1);
        EXPECT_EQ(mensagens(Kind::Information), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(mensagens(Kind::Error),
                  std::vector<std::string>{"Não foi possível importar o arquivo. Ocorreu o "
                                           "seguinte erro: Operation aborted"});
    }
    EXPECT_EQ(retrato(), antes);
    // Later header lines are not measured.
    dialogs_.clear();
    // A short header after the first line and a detail line with an empty plate do not stop the
    // import.
    EXPECT_GT(importa(linhas({valido, detalhe, valido.substr(0, 89), detalhePathFind("", 1, "2")})),
              0);
}

// Parse errors name the 1-based line, the raw field and what it was meant to be. '12A' appears
// zero-padded to 15 characters, an empty line fails on the loading position first, a detail line
// cut to 30 characters has an empty order field, and the header km '1O' fails as quilometragem.
TEST_P(PathFindImportTest, MalformedLinesEndTheImportAsAnErrorWithNothingWritten) {
    const std::string cab = cabecalhoPathFind("ABC-1234", 1, "10", "0");
    struct Caso {
        std::vector<std::string> linhas;
        std::string erro;
    };
    const Caso casos[] = {
        {{cab, detalhePathFind("ABC-1234", 1, "1"), detalhePathFind("ABC-1234", 2, "12A")},
         "Linha 3: '00000000000012A' não é um número válido (pedido)."},
        {{cab, detalhePathFind("ABC-1234", 1, "1"), ""},
         "Linha 3: '' não é um número válido (ordem de carregamento)."},
        {{cab, detalhePathFind("ABC-1234", 1, "1").substr(0, 30)},
         "Linha 2: '' não é um número válido (pedido)."},
        {{cab, detalhePathFind("ABC-1234", 1, "1"), cabecalhoPathFind("ABC-1234", 1, "1O", "0")},
         "Linha 3: '1O' não é um número válido (quilometragem)."},
    };
    const std::string antes = retrato();
    for (const Caso& c : casos) {
        dialogs_.clear();
        EXPECT_EQ(importa(linhas(c.linhas)), -1);
        EXPECT_EQ(mensagens(Kind::Error),
                  std::vector<std::string>{
                      "Não foi possível importar o arquivo. Ocorreu o seguinte erro: " + c.erro});
    }
    EXPECT_EQ(retrato(), antes);
}

TEST_P(PathFindImportTest, LargeFileWithABadLastLineWritesNothing) {
    // Several megabytes: a hundred thousand order lines, the last one broken.
    std::string conteudo = cabecalhoPathFind("ABC-1234", 99, "10", "0") + "\r\n";
    const std::string boa = detalhePathFind("ABC-1234", 1, "1") + "\r\n";
    for (int i = 0; i < 100000; ++i) conteudo += boa;
    conteudo += detalhePathFind("ABC-1234", 1, "X1") + "\r\n";
    // Guards the size claim: each detail line plus CRLF must average over 50 bytes.
    ASSERT_GT(conteudo.size(), 5'000'000u);
    const std::string antes = retrato();
    EXPECT_EQ(importa(conteudo), -1);
    EXPECT_EQ(mensagens(Kind::Error),
              std::vector<std::string>{"Não foi possível importar o arquivo. Ocorreu o seguinte "
                                       "erro: Linha 100002: '0000000000000X1' não é um número "
                                       "válido (pedido)."});
    EXPECT_EQ(retrato(), antes);
}

// A directory path and a missing path each end in -1 with their own error dialog, and no return
// record is created.
TEST_P(PathFindImportTest, DirectoryOrMissingFileIsAnErrorOfTheImport) {
    ImportacaoPathFindRotas imp(database(), dialogs_, progress_);
    EXPECT_EQ(imp.processaRetorno(pasta_.string(), 1), -1);
    EXPECT_EQ(imp.processaRetorno((pasta_ / "nao-existe.txt").string(), 1), -1);
    const auto erros = mensagens(Kind::Error);
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_NE(erros[0].find("é uma pasta"), std::string::npos) << erros[0];
    EXPECT_NE(erros[1].find("não foi encontrado"), std::string::npos) << erros[1];
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

TEST_P(PathFindImportTest, PolylinesOfEachTripInWindows1252) {
    const double id = importa(linhas({
        cabecalhoPathFind("ABC-1234", 1, "10", "0"), detalhePathFind("ABC-1234", 1, "1"),
        "POLY\xB4"
        "S\xE3o Jos\xE9 ~_p@",  // "São José ~_p@" in Windows-1252
        cabecalhoPathFind("DEF 5678", 1, "10", "0"), detalhePathFind("DEF 5678", 1, "2"),
        "POLYLINE SEM ACENTO;",  // no "´": the line without its last character
    }));
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    // Each manifest takes the polyline line that follows its own orders.
    EXPECT_EQ(rows("SELECT POLYLINE_ROTEIRIZADOR FROM NIMBO_VEN.ROMANEIO"
                   " ORDER BY SEQUENCIAL_ROMANEIO"),
              (std::vector<std::string>{"São José ~_p@", "POLYLINE SEM ACENTO"}));
}

// 14.6 detail lines carry a route code, an idRoute and a POI, and each order stores them. An empty
// POI is stored as null.
TEST_P(PathFindImportTest, RouteMonitoringLayoutWritesTheRouteOfEveryOrder) {
    const double id = importa(linhas({
                                  cabecalhoPathFind("ABC-1234", 2, "10", "0"),
                                  detalhePathFind146("RT01", "R-77", "ABC-1234", 1, "1", "POI-1"),
                                  detalhePathFind146("RT01", "R-77", "ABC-1234", 2, "2", ""),
                              }),
                              0, true);
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO,"
                   " ROTA_MONITORAMENTO_POI FROM NIMBO_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|R-77|RT01|POI-1", "2|R-77|RT01|-"}));
}

// With R1,R1,R2 the import ends with -1 and the idRoute message. With R1,R2,R1 it returns 0 with
// the generic refusal instead. Both leave the database as it was.
TEST_P(PathFindImportTest, RouteMonitoringRefusesOrdersOfAnotherIdRoute) {
    struct Caso {
        std::vector<std::string> idRoutes;
        double resultado;
        std::string mensagem;
    };
    const Caso casos[] = {
        {{"R1", "R1", "R2"}, -1, "Atenção, todos os pedidos devem ter o mesmo idRoute."},
        {{"R1", "R2", "R1"},
         0,
         "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! "
         "Favor verique."},
    };
    const std::string antes = retrato();
    for (const Caso& c : casos) {
        dialogs_.clear();
        std::vector<std::string> l = {cabecalhoPathFind("ABC-1234", 3, "10", "0")};
        for (size_t i = 0; i < c.idRoutes.size(); ++i)
            l.push_back(detalhePathFind146("RT", c.idRoutes[i], "ABC-1234", static_cast<int>(i + 1),
                                           std::to_string(i + 1), ""));
        EXPECT_EQ(importa(linhas(l), 0, true), c.resultado);
        EXPECT_EQ(mensagens(Kind::Error), std::vector<std::string>{c.mensagem});
        // The idRoute problem is counted, never listed.
        EXPECT_TRUE(lista_.empty());
    }
    EXPECT_EQ(retrato(), antes);

    // An order that fails its checks is not compared.
    dialogs_.clear();
    // Cancelling order 3 makes it fail its own checks, so its R9 is not held against R1. The
    // result is still -1, and the list holds only the cancellation.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 3");
    EXPECT_EQ(importa(linhas({cabecalhoPathFind("ABC-1234", 2, "10", "0"),
                              detalhePathFind146("RT", "R1", "ABC-1234", 1, "1", ""),
                              detalhePathFind146("RT", "R9", "ABC-1234", 2, "3", "")}),
                      0, true),
              -1);
    EXPECT_TRUE(lista_.size() == 1 &&
                lista_[0] == "3|ABC-1234|O pedido está cancelado ou reprovado.")
        << ::testing::PrintToString(lista_);
}

// A toll type of 0 books nothing, even with a toll in the header. Type 1 with a toll of 0 or blank
// books nothing. Type 1 or 2 with 18.40 books one header and one item, and the item's group and
// approval depend on the type (3/A for type 1, 4/P for type 2).
TEST_P(PathFindImportTest, TollExpenseIsBookedOncePerManifestWhenSwitchedOn) {
    struct Caso {
        double tipo;
        std::string pedagio;
        long long cabecalhos;
        std::string item;  // tipo|valor|grupo|origem|fornecedor|aprovação
    };
    const Caso casos[] = {
        {0, "18.40", 0, ""},
        {1, "0", 0, ""},
        {1, "", 0, ""},
        {1, "18.40", 1, "1|18.4|3|A|77|A"},
        {2, "18.40", 1, "2|18.4|4|A|77|P"},
    };
    for (const Caso& c : casos) {
        // Clears earlier expenses and unlinks every order, so order 1 can be imported again in
        // each case without being refused as already linked.
        exec("DELETE FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA");
        exec("DELETE FROM NIMBO_FRO.LANCAMENTO_DESPESA");
        exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL");
        const double id = importa(linhas({cabecalhoPathFind("ABC-1234", 2, "120.5", c.pedagio),
                                          detalhePathFind("ABC-1234", 1, "1")}),
                                  c.tipo);
        ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
        EXPECT_EQ(conta("NIMBO_FRO.LANCAMENTO_DESPESA"), c.cabecalhos) << c.tipo << c.pedagio;
        if (c.cabecalhos == 0) continue;
        // QUANTIDADE_ENTREGA is 2, which matches the header's count rather than the single detail
        // line. Initial km is 0, final km is the header's 120.5, and the expense points at this
        // return's manifest.
        EXPECT_EQ(valor("SELECT D.CODIGO_EQUIPAMENTO, D.CODIGO_PROPRIETARIO, D.QUANTIDADE_ENTREGA,"
                        " D.KM_INICIAL, D.KM_FINAL, D.ID_CATEGORIA_VIAGEM,"
                        " CASE WHEN D.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO THEN 'ok' END"
                        " FROM NIMBO_FRO.LANCAMENTO_DESPESA D, NIMBO_VEN.ROMANEIO R"
                        " WHERE R.ID_RETORNO_ROTEIRIZADOR = " +
                        decimalText(id)),
                  "1|5|2|0|120.5|7|ok");
        EXPECT_EQ(valor("SELECT I.SEQUENCIAL_TIPO_DESPESA, I.VALOR_DESPESA, I.ID_GRUPO_DESPESA,"
                        " I.ORIGEM, I.CODIGO_FORNECEDOR, I.SITUACAO_APROVACAO"
                        " FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA I"),
                  c.item);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA"
                        " WHERE DATA_CRIACAO IS NULL OR USUARIO_CRIACAO IS NULL"
                        " OR DATA_OCORRENCIA IS NULL"),
                  "0");
    }
}

// With the travel category cleared and no suppliers, a toll of 5 with type 1 gives two trip
// entries, each with order 0 and the plate. The result is 0 and the database is rolled back.
TEST_P(PathFindImportTest, TollExpenseProblemsAreTripInconsistencies) {
    exec("UPDATE NIMBO_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = NULL WHERE CODIGO_EMPRESA = 1");
    exec("DELETE FROM NIMBO_MAT.FORNECEDOR");
    const std::string antes = retrato();
    EXPECT_EQ(importa(linhas({cabecalhoPathFind("ABC-1234", 1, "10", "5"),
                              detalhePathFind("ABC-1234", 1, "1")}),
                      1),
              0);
    EXPECT_EQ(lista_, (std::vector<std::string>{
                          "0|ABC-1234|Não foi configurado a Categoria de Viagem no Parametros de "
                          "Vendas.",
                          "0|ABC-1234|Não Existe nenhuma Fornecedor vinculados a Empresa."}));
    EXPECT_EQ(retrato(), antes);
}

// For either plate the toll ends the import with -1 and a single error about the manifest's toll,
// not with a listed entry, and nothing is written.
TEST_P(PathFindImportTest, TollOfAVehicleWithoutOwnerEndsTheImportAsAnError) {
    const std::string antes = retrato();
    for (const std::string placa : {"JKL-0001", "ZZZ-9999"}) {
        dialogs_.clear();
        EXPECT_EQ(importa(linhas({cabecalhoPathFind(placa, 1, "10", "5"),
                                  detalhePathFind(placa, 1, "1")}),
                          1),
                  -1);
        const auto erros = mensagens(Kind::Error);
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("Ocorreu o seguinte erro: O pedágio do romaneio"),
                  std::string::npos)
            << erros[0];
    }
    EXPECT_EQ(retrato(), antes);
}

// Runs every test of this fixture once per backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(PathFindImportTest);

}  // namespace
}  // namespace nimbo::test
