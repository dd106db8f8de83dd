// The Visilog importer in stored mode, on both backends: loading positions, the manifest's
// Visilog values and carrier, what a route keeps when some or all of its orders fail, plates
// that are empty or unknown, answers that are not a route list, and two imports at once.
#include <gtest/gtest.h>

#include <thread>

#include "core/errors.h"
#include "data/query.h"
#include "return_fixture.h"
#include "routing/returns/visilog_return.h"

namespace nimbo::test {
namespace {

using returns::ImportacaoVisilogRotas;
using Kind = ScriptedDialogs::Kind;

// A route of the answer: plate, route code, and the orders with their stop sequence.
std::string rota(const std::string& placa, int codigo,
                 const std::vector<std::pair<int, int>>& paradas) {
    std::string pedidos;
    for (const auto& [pedido, seq] : paradas)
        pedidos += std::string(pedidos.empty() ? "" : ",") +
                   "{\"PED_DOC\":" + std::to_string(pedido) +
                   ",\"PED_ROTA_SEQ\":" + std::to_string(seq) +
                   ",\"PED_ROTA\":" + std::to_string(codigo) + "}";
    return "{\"ROT_CODROTA\":" + std::to_string(codigo) + ",\"ROT_PLACA\":\"" + placa +
           "\",\"ROT_LISTPED\":[" + pedidos + "]}";
}
std::string lista(const std::vector<std::string>& rotas) {
    std::string s = "[";
    for (size_t i = 0; i < rotas.size(); ++i) s += (i ? "," : "") + rotas[i];
    return s + "]";
}

class VisilogImportTest : public ReturnTest {
  protected:
    void SetUp() override {
        ReturnTest::SetUp();
        if (IsSkipped()) return;
        // Vehicle 5 belongs to an owner who is also carrier 31 (and 32: the first is taken).
        exec(
            "INSERT INTO NIMBO_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF)"
            " VALUES (6, 'TRANSPORTES SUL', '11.111.111/0001-11')");
        exec(
            "INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ)"
            " VALUES (600, 'TRANSPORTES SUL', '11.111.111/0001-11')");
        for (int t : {32, 31})
            exec(
                "INSERT INTO NIMBO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, NOME, "
                "ID_ENTIDADE)"
                " VALUES (:T, 'TRANSPORTES SUL', 600)",
                {{"T", t}});
        addVehicle(5, "VIS-0005", "A", 6.0);
    }
    double importa(const std::string& resposta, data::Database* db = nullptr,
                   ScriptedDialogs* dialogs = nullptr) {
        ImportacaoVisilogRotas imp(db ? *db : database(), dialogs ? *dialogs : dialogs_, progress_);
        imp.empresa = 1;
        imp.fretePadrao = "CIF";
        const double r = imp.processaRetorno(resposta);
        lista_ = listaDe(imp.inconsistencias());
        return r;
    }
    std::vector<std::string> inconsistenciasGravadas() {
        return rows(
            "SELECT SEQUENCIAL_PEDIDO, COALESCE(PLACA, '-'), DESCRICAO_INCONSISTENCIA"
            " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY ID_INCONSISTENCIA");
    }
    void cancela(int pedido) {
        exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = :P",
             {{"P", pedido}});
    }
    std::vector<std::string> lista_;
};

TEST_P(VisilogImportTest, LoadsTheLastStopFirstAndWritesTheVisilogManifest) {
    // The second route goes on the same vehicle, written another way: the same carrier.
    const double id = importa(
        lista({rota("VIS0005", 901, {{1, 1}, {2, 2}, {3, 3}}), rota("VIS 0005", 902, {{4, 1}})}));
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Arquivo importado com sucesso!"});
    EXPECT_EQ(rows("SELECT NOME_ARQUIVO, SITUACAO, CASE WHEN ARQUIVO IS NULL THEN 'sem arquivo' "
                   "END, CODIGO_EMPRESA"
                   " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"WSVisilog.txt|F|sem arquivo|1"});
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, PLACA, ORDEM_CARREGAMENTO, CODIGO_ROTA_VISILOG"
                   " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1"),
              (std::vector<std::string>{"1|VIS0005|3|901", "2|VIS0005|2|901", "3|VIS0005|1|901",
                                        "4|VIS 0005|1|902"}));
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|3", "2|2", "3|1", "4|1"}));
    EXPECT_EQ(
        rows("SELECT TIPO_TRANSPORTE, COALESCE(FRETE, '-'), CODIGO_MODALIDADE_FRETE,"
             " KM_FINAL, COALESCE(VALOR_PEDAGIO, -1), CODIGO_VEICULO, PLACA_VEICULO,"
             " SEQUENCIAL_TRANSPORTADORA FROM NIMBO_VEN.ROMANEIO ORDER BY PLACA_VEICULO"),
        (std::vector<std::string>{"TE|-|CIF|0|-1|5|VIS 0005|31", "TE|-|CIF|0|-1|5|VIS0005|31"}));
    EXPECT_TRUE(inconsistenciasGravadas().empty());
}

TEST_P(VisilogImportTest, ACancelledOrderIsStoredAndTheOthersStay) {
    cancela(2);
    EXPECT_EQ(importa(lista({rota("ABC-1234", 7, {{1, 1}, {2, 2}, {3, 3}})})), 0);
    EXPECT_EQ(mensagens(Kind::Error),
              std::vector<std::string>{"Os pedidos listados não foram importados, existe(m) "
                                       "inconsistência(s) nos dados! Favor verique."});
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|3", "3|1"}));
    EXPECT_EQ(conta("NIMBO_VEN.ROMANEIO"), 1);
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 1);
    EXPECT_EQ(inconsistenciasGravadas(),
              std::vector<std::string>{"2|ABC-1234|O pedido está cancelado ou reprovado."});
    // Only the date of the import is stored with the problem.
    data::Query q(database(),
                  "SELECT DATA_IMPORTACAO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
    q.open();
    EXPECT_FALSE(q.field(0).asDateTime().hasTime());
    EXPECT_EQ(lista_, std::vector<std::string>{"2|ABC-1234|O pedido está cancelado ou reprovado."});
}

TEST_P(VisilogImportTest, ARouteWhoseEveryOrderFailsLeavesNoManifestButUsesItsNumber) {
    cancela(4);
    EXPECT_EQ(
        importa(lista({rota("ABC-1234", 7, {{50, 1}, {4, 2}}), rota("DEF-5678", 8, {{5, 1}})})), 0);
    const auto romaneios = rows("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.ROMANEIO");
    ASSERT_EQ(romaneios.size(), 1u);
    // The second route's manifest number comes after the one the first route drew.
    EXPECT_EQ(rows("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"
                   " ORDER BY ID_INCONSISTENCIA"),
              (std::vector<std::string>{std::to_string(std::stoll(romaneios[0]) - 1),
                                        std::to_string(std::stoll(romaneios[0]) - 1)}));
    EXPECT_EQ(lista_,
              (std::vector<std::string>{"4|ABC-1234|O pedido está cancelado ou reprovado.",
                                        "50|ABC-1234|O pedido não é da empresa selecionada."}));
    EXPECT_EQ(pedidosComRomaneio(), std::vector<std::string>{"5|" + romaneios[0]});
}

TEST_P(VisilogImportTest, EmptyAndUnknownPlates) {
    // An unknown plate alone: stored, not counted; the route goes with vehicle 0.
    EXPECT_GT(importa(lista({rota("ZZZ-9999", 8, {{5, 1}})})), 0);
    EXPECT_EQ(inconsistenciasGravadas(),
              std::vector<std::string>{"0|ZZZ-9999|Veículo não cadastrado."});
    EXPECT_EQ(rows("SELECT CODIGO_VEICULO, PLACA_VEICULO, COALESCE(SEQUENCIAL_TRANSPORTADORA, -1)"
                   " FROM NIMBO_VEN.ROMANEIO"),
              std::vector<std::string>{"0|ZZZ-9999|-1"});

    // An empty plate: no manifest, the route's code in the message, no plate stored.
    const long long romaneios = conta("NIMBO_VEN.ROMANEIO");
    EXPECT_EQ(importa(lista({rota("", 77, {{6, 1}}), rota("JKL-0001", 78, {{7, 1}})})), 0);
    EXPECT_EQ(conta("NIMBO_VEN.ROMANEIO"), romaneios + 1);
    EXPECT_EQ(lista_, std::vector<std::string>{"0||Placa não Cadastrada para a Rota: 77"});
    EXPECT_EQ(inconsistenciasGravadas().back(), "0|-|Placa não Cadastrada para a Rota: 77");
    EXPECT_EQ(pedidosComRomaneio().size(), 2u);  // orders 5 and 7
}

TEST_P(VisilogImportTest, AnswersThatAreNotARouteList) {
    const std::string antes = retrato();
    // Not JSON: nothing imported, the empty list is shown.
    EXPECT_EQ(importa("<html>erro</html>"), 0);
    EXPECT_TRUE(lista_.empty());
    EXPECT_EQ(retrato(), antes);

    struct Caso {
        const char* resposta;
        const char* erro;
    } casos[] = {
        {R"({"ROT_PLACA":"ABC-1234"})", "não é uma lista de rotas"},
        {R"([{"ROT_CODROTA":1,"ROT_LISTPED":[]}])", "Falta o membro ROT_PLACA na rota 1"},
        {R"([{"ROT_PLACA":""}])", "Falta o membro ROT_CODROTA na rota 1"},
        {R"([{"ROT_PLACA":"ABC-1234","ROT_LISTPED":[{"PED_DOC":1,"PED_ROTA":7}]}])",
         "Falta o membro PED_ROTA_SEQ no pedido 1 da rota 1"},
        {R"([{"ROT_PLACA":"ABC-1234","ROT_LISTPED":[{"PED_DOC":1,"PED_ROTA_SEQ":1,"PED_ROTA":7},)"
         R"({"PED_DOC":null,"PED_ROTA_SEQ":2,"PED_ROTA":7}]}])",
         "O membro PED_DOC no pedido 2 da rota 1 da resposta não é um número"},
    };
    for (const Caso& c : casos) {
        dialogs_.clear();
        EXPECT_EQ(importa(c.resposta), -1) << c.resposta;
        const auto erros = mensagens(Kind::Error);
        ASSERT_EQ(erros.size(), 1u) << c.resposta;
        EXPECT_TRUE(
            erros[0].starts_with("Não foi possível importar o arquivo. Ocorreu o seguinte erro: "));
        EXPECT_NE(erros[0].find(c.erro), std::string::npos) << erros[0];
        EXPECT_EQ(retrato(), antes) << c.resposta;
    }

    // A route without ROT_LISTPED has no orders: its manifest goes again.
    dialogs_.clear();
    EXPECT_GT(importa(R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":3}])"), 0);
    EXPECT_EQ(conta("NIMBO_VEN.ROMANEIO"), 0);
}

// A number member is a JSON number, or a text holding a plain decimal, within its column's
// range; anything else ends the import as an error with nothing written (a NaN order once
// crashed the order checks, "-1e308" once became a loading position of 1e308).
TEST_P(VisilogImportTest, NumberMembersAreJsonNumbersOrPlainDecimalsWithinTheirRange) {
    auto pedido = [](const std::string& doc, const std::string& seq, const std::string& rota) {
        return "[{\"ROT_PLACA\":\"VIS-0005\",\"ROT_CODROTA\":9,\"ROT_LISTPED\":[{\"PED_DOC\":" +
               doc + ",\"PED_ROTA_SEQ\":" + seq + ",\"PED_ROTA\":" + rota + "}]}]";
    };
    const std::string antes = retrato();
    struct Recusa {
        std::string resposta;
        const char* erro;
    };
    const Recusa recusas[] = {
        {pedido("\"nan\"", "1", "9"),
         "O membro PED_DOC no pedido 1 da rota 1 da resposta não é "
         "um número: \"nan\"."},
        {pedido("\"NaN\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"-nan\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"inf\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"0x10\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"1e3\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"1.2.3\"", "1", "9"),
         "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("\"\"", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("[1]", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("1", "\"nan\"", "9"), "PED_ROTA_SEQ no pedido 1 da rota 1 da resposta não é um"},
        {pedido("1", "\"-1e308\"", "9"), "PED_ROTA_SEQ no pedido 1 da rota 1 da resposta não é um"},
        {pedido("1", "-1e308", "9"),
         "O membro PED_ROTA_SEQ no pedido 1 da rota 1 da resposta está fora do intervalo aceito "
         "(de 0 a 99999): -1e+308."},
        {pedido("1", "100000", "9"), "PED_ROTA_SEQ no pedido 1 da rota 1 da resposta está fora"},
        {pedido("1", "\"-1\"", "9"), "PED_ROTA_SEQ no pedido 1 da rota 1 da resposta está fora"},
        {pedido("1e308", "1", "9"), "PED_DOC no pedido 1 da rota 1 da resposta está fora"},
        {pedido("\"10000000000\"", "1", "9"),
         "PED_DOC no pedido 1 da rota 1 da resposta está fora"},
        {pedido("1", "1", "\"nan\""), "PED_ROTA no pedido 1 da rota 1 da resposta não é um número"},
        {pedido("1", "1", "-2"), "PED_ROTA no pedido 1 da rota 1 da resposta está fora"},
        {pedido("\"" + std::string(300, '9') + "\"", "1", "9"),
         "PED_DOC no pedido 1 da rota 1 da resposta está fora do intervalo aceito (de 0 a "
         "9999999999): \"9999"},
    };
    for (const Recusa& c : recusas) {
        dialogs_.clear();
        EXPECT_EQ(importa(c.resposta), -1) << c.resposta;
        const auto erros = mensagens(Kind::Error);
        ASSERT_EQ(erros.size(), 1u) << c.resposta;
        EXPECT_NE(erros[0].find(c.erro), std::string::npos) << erros[0];
        EXPECT_LT(erros[0].size(), 300u) << erros[0];  // an echoed value is cut
        EXPECT_EQ(retrato(), antes) << c.resposta;
    }

    // Plain decimals in a text, with a sign, a comma or blanks around, are numbers.
    dialogs_.clear();
    const double id = importa(
        "[{\"ROT_PLACA\":\"VIS-0005\",\"ROT_CODROTA\":9,\"ROT_LISTPED\":["
        "{\"PED_DOC\":\" 1 \",\"PED_ROTA_SEQ\":\"+2\",\"PED_ROTA\":\"9,0\"},"
        "{\"PED_DOC\":2.0,\"PED_ROTA_SEQ\":\"1.\",\"PED_ROTA\":9}]}]");
    ASSERT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, CODIGO_ROTA_VISILOG"
                   " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1"),
              (std::vector<std::string>{"1|1|9", "2|2|9"}));
}

// The window and a batch run import answers that share order 3 at the same moment: both
// finish, order 3 is attached once, the import that came second stores why not.
TEST_P(VisilogImportTest, TwoImportsSharingAnOrderAtOnce) {
    auto outro = testDatabase().openDatabase();
    ScriptedDialogs outrosDialogs;
    double segundo = 0;
    std::exception_ptr falha;
    std::thread lote([&] {
        try {
            ImportacaoVisilogRotas imp(*outro, outrosDialogs, progress_);
            imp.empresa = 1;
            segundo = imp.processaRetorno(lista({rota("DEF-5678", 2, {{3, 1}, {4, 2}})}));
        } catch (...) {
            falha = std::current_exception();
        }
    });
    const double primeiro = importa(lista({rota("ABC-1234", 1, {{1, 1}, {3, 2}})}));
    lote.join();
    ASSERT_FALSE(falha);
    EXPECT_NE(primeiro, -1) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_NE(segundo, -1) << ::testing::PrintToString(outrosDialogs.texts(Kind::Error));
    EXPECT_TRUE((primeiro > 0) != (segundo > 0)) << primeiro << " " << segundo;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
                    " WHERE SEQUENCIAL_PEDIDO = 3"),
              "1");
    const auto gravadas = inconsistenciasGravadas();
    ASSERT_EQ(gravadas.size(), 1u);
    EXPECT_TRUE(gravadas[0].starts_with("3|")) << gravadas[0];
    EXPECT_NE(gravadas[0].find("O pedido já está vinculado ao romaneio "), std::string::npos);
    EXPECT_EQ(pedidosComRomaneio().size(), 3u);
}

// Stored mode commits once, at the end: a workstation killed after two routes of three leaves
// no return, manifest, stored problem or attached order, and holds no order for the next import.
TEST_P(VisilogImportTest, KilledBeforeItsCommitLeavesNothingBehind) {
    cancela(6);  // a problem the killed import stores before it dies
    const std::string antes = retrato();
    const std::string resposta =
        lista({rota("ABC-1234", 1, {{1, 1}, {2, 2}}), rota("VIS0005", 2, {{3, 1}, {6, 2}}),
               rota("DEF-5678", 3, {{4, 1}, {5, 2}})});
    importacaoMorta(2, [&](data::Database& db, Dialogs& dialogs, Progress& progresso) {
        ImportacaoVisilogRotas imp(db, dialogs, progresso);
        imp.empresa = 1;
        imp.processaRetorno(resposta);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(retrato(), antes);

    EXPECT_EQ(importa(resposta), 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(pedidosComRomaneio().size(), 5u);
    EXPECT_EQ(inconsistenciasGravadas(),
              std::vector<std::string>{"6|VIS0005|O pedido está cancelado ou reprovado."});
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(VisilogImportTest);

}  // namespace
}  // namespace nimbo::test
