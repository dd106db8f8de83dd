// What an import leaves behind when something goes wrong: a database failure in the middle
// (nothing), a failure after the commit (the routes, and a message that says so), a process
// killed in the middle (nothing), and concurrent imports that share orders (each order on
// one manifest only).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "data/query.h"
#include "return_fixture.h"
#include "routing/returns/pathfind_return.h"

namespace nimbo::test {
namespace {

using returns::ImportacaoPathFindRotas;
using Kind = ScriptedDialogs::Kind;

// A return of one trip per group of orders, on vehicle ABC-1234.
std::string retorno(const std::vector<std::vector<int>>& viagens) {
    // For each trip, a header line gives the vehicle and the number of orders, followed by one
    // detail line per order, numbered from 1. For example, {{1, 2}, {3}} gives header 2, details
    // 1:1 and 2:2, then header 1 and detail 1:3.
    std::vector<std::string> l;
    for (const auto& pedidos : viagens) {
        l.push_back(cabecalhoPathFind("ABC-1234", static_cast<int>(pedidos.size()), "10", "0"));
        int ordem = 0;
        for (int p : pedidos) l.push_back(detalhePathFind("ABC-1234", ++ordem, std::to_string(p)));
    }
    return linhas(l);
}

class ImportFailuresTest : public ReturnTest {
  protected:
    // A trigger that makes the statement fail with "falha injetada" when `condicao` holds.
    void falhaInjetada(const std::string& tabela, const std::string& momento,
                       const std::string& condicao) {
        // The table is given as "SCHEMA.TABLE" and split at its first dot.
        const std::string esquema = tabela.substr(0, tabela.find('.'));
        const std::string nome = tabela.substr(tabela.find('.') + 1);
        // SQLite puts the schema on the trigger's name and takes the bare table name. PostgreSQL
        // needs a plpgsql function in the schema and a row trigger on the full name, whose RETURN
        // NEW lets rows through when the condition does not hold.
        if (GetParam() == BackendKind::SQLite) {
            // The names are fixed, so only one injected failure fits in a database.
            database().backend().runScript("CREATE TRIGGER " + esquema + ".FALHA_INJETADA " +
                                           momento + " ON " + nome + " WHEN " + condicao +
                                           " BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
        } else {
            database().backend().runScript(
                "CREATE FUNCTION " + esquema +
                ".falha_injetada() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " + condicao +
                " THEN RAISE EXCEPTION 'falha injetada'; END IF; RETURN NEW; END $$;"
                "CREATE TRIGGER falha_injetada " +
                momento + " ON " + tabela + " FOR EACH ROW EXECUTE FUNCTION " + esquema +
                ".falha_injetada()");
        }
    }

    // Returns processaRetorno's result: the return's id when imported, 0 when refused and -1 on an
    // error. The descriptions of its inconsistencies are added to lista_, which keeps them across
    // calls.
    double importa(data::Database& db, ScriptedDialogs& dialogs, Progress& progress,
                   const std::string& conteudo, const std::string& nome = "ROTAS.txt") {
        ImportacaoPathFindRotas imp(db, dialogs, progress);
        const double r = imp.processaRetorno(arquivo(nome, conteudo), 1);
        const data::RowSet& l = imp.inconsistencias();
        for (size_t i = 0; i < l.rowCount(); ++i)
            lista_.push_back(l.value(i, "DESCRICAO_INCONSISTENCIA").asString());
        return r;
    }
    double importa(const std::string& conteudo) {
        return importa(database(), dialogs_, progress_, conteudo);
    }

    // Every order is on one manifest at most, with one return row of the return that put
    // it there; gives the orders attached.
    long long confereVinculos() {
        // Counts attached orders whose manifest lacks exactly one return row for that order from
        // the return that made the manifest.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS"
                        " NOT NULL AND (SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
                        " RP JOIN NIMBO_VEN.ROMANEIO R"
                        " ON R.ID_RETORNO_ROTEIRIZADOR = RP.ID_RETORNO_ROTEIRIZADOR"
                        " AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                        " WHERE RP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) <> 1"),
                  "0");
        // No order may appear on the return rows of two imports.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM"
                        " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO GROUP BY SEQUENCIAL_PEDIDO"
                        " HAVING COUNT(*) > 1) X"),
                  "0");
        return std::stoll(
            valor("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"));
    }

    std::vector<std::string> lista_;
};

TEST_P(ImportFailuresTest, DatabaseFailureInTheMiddleLeavesNothingBehind) {
    // The failure hits order 5, in the second trip, after the first trip's rows were already
    // written.
    falhaInjetada("NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "BEFORE INSERT",
                  "NEW.SEQUENCIAL_PEDIDO = 5");
    const std::string antes = retrato();
    EXPECT_EQ(importa(retorno({{1, 2, 3}, {4, 5, 6}})), -1);
    const auto erros = mensagens(Kind::Error);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros[0].rfind("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ", 0),
              0u);
    EXPECT_NE(erros[0].find("falha injetada"), std::string::npos) << erros[0];
    // The snapshot taken before must come back whole, so the first trip's work was also undone.
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(database().inTransaction());
}

TEST_P(ImportFailuresTest, FailureToStoreTheFileAfterTheCommitSaysTheRoutesAreIn) {
    // The update that stores the file's copy fails after the routes were committed.
    falhaInjetada("NIMBO_VEN.RETORNO_ROTEIRIZADOR", "BEFORE UPDATE", "NEW.ARQUIVO IS NOT NULL");
    const double id = importa(retorno({{1, 2}, {3}}));
    ASSERT_GT(id, 0);
    EXPECT_TRUE(mensagens(Kind::Information).empty());
    const auto avisos = mensagens(Kind::Warning);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].rfind("As rotas do arquivo foram importadas no retorno " + decimalText(id) +
                                  ", mas a cópia do arquivo ROTAS.txt não foi guardada",
                              0),
              0u)
        << avisos[0];
    EXPECT_NE(avisos[0].find("falha injetada"), std::string::npos);
    // "1|0": one return row, and no copy of the file on it.
    EXPECT_EQ(valor("SELECT COUNT(*), SUM(CASE WHEN ARQUIVO IS NULL THEN 0 ELSE 1 END)"
                    " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              "1|0");
    // Orders 1, 2 and 3 stay attached.
    EXPECT_EQ(confereVinculos(), 3);
    // The re-sequencing still ran.
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"1|1", "2|2", "3|1"}));
}

TEST_P(ImportFailuresTest, HostTransactionIsEndedByAnImportAndKeptByARefusedOne) {
    // Refused: only the import's work goes back; the host's stays, in its open transaction.
    database().startTransaction();
    exec("UPDATE NIMBO_VEN.PEDIDO SET OBSERVACAO = 'do host' WHERE SEQUENCIAL_PEDIDO = 12");
    // 0 means the import was refused.
    EXPECT_EQ(importa(retorno({{1, 50}})), 0);
    // The refused import undid only its own work; the host's transaction is still open, with the
    // host's change.
    EXPECT_TRUE(database().inTransaction());
    EXPECT_EQ(valor("SELECT OBSERVACAO FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12"),
              "do host");
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);

    // Imported: the import's commit ends the host's transaction, so what it reported as
    // imported is in the database, with the host's work.
    ASSERT_GT(importa(retorno({{1}})), 0);
    EXPECT_FALSE(database().inTransaction());
    // A second connection only sees committed data, so both the host's change and the return row
    // were committed.
    auto outra = testDatabase().openDatabase();
    data::Query q(*outra,
                  "SELECT OBSERVACAO, (SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR)"
                  " FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "do host");
    EXPECT_EQ(q.field(1).asDouble(), 1);
}

TEST_P(ImportFailuresTest, ProcessKilledInTheMiddleLeavesNothingBehind) {
    const std::string antes = retrato();
    const std::string conteudo = retorno({{1, 2}, {3, 4}, {5, 6}});
    const std::string caminho = arquivo("ROTAS.txt", conteudo);
    // The helper runs the import in a process that is killed in the middle.
    importacaoMorta(2, [&](data::Database& db, Dialogs& dialogs, Progress& progresso) {
        ImportacaoPathFindRotas(db, dialogs, progresso).processaRetorno(caminho, 1);
    });
    // Stops here if the helper's own checks failed.
    if (HasFatalFailure()) return;
    EXPECT_EQ(retrato(), antes);
    // And the orders are free for the next import.
    dialogs_.clear();
    // The same file is imported again after the kill and attaches all six orders.
    EXPECT_GT(importa(conteudo), 0) << ::testing::PrintToString(mensagens(Kind::Error));
    EXPECT_EQ(confereVinculos(), 6);
}

TEST_P(ImportFailuresTest, ConcurrentImportsNeverAttachAnOrderTwice) {
    // Four workstations, each importing returns whose trips overlap the others'.
    constexpr int kSessoes = 4;
    std::atomic<int> importadas{0}, recusadas{0}, erros{0};
    std::vector<std::thread> sessoes;
    for (int s = 0; s < kSessoes; ++s) {
        // Session 1 gets the trips {2, 3, 4}, {11, 8} and {6}; session 0 gets {1, 2, 3}, {12, 9}
        // and {1}, so order 1 is there twice within a single return.
        const std::string conteudo =
            retorno({{1 + s, 2 + s, 3 + s}, {12 - s, 9 - s}, {(5 * s) % 12 + 1}});
        const std::string caminho = arquivo("ROTAS" + std::to_string(s) + ".txt", conteudo);
        // The path is captured by value because it changes on each pass; the counters are shared
        // by reference, and each thread opens its own connection.
        sessoes.emplace_back([&, caminho] {
            auto db = testDatabase().openDatabase();
            ScriptedDialogs dialogs;
            NullProgress progresso;
            ImportacaoPathFindRotas imp(*db, dialogs, progresso);
            const double r = imp.processaRetorno(caminho, 1);
            (r > 0 ? importadas : r == 0 ? recusadas : erros)++;
        });
    }
    for (auto& t : sessoes) t.join();
    EXPECT_EQ(erros, 0);
    // Each session either imported or was refused, and at least one imported.
    EXPECT_EQ(importadas + recusadas, kSessoes);
    EXPECT_GE(importadas, 1);
    const long long vinculados = confereVinculos();
    // A refused import leaves no return row, so there is one return row per attached order and one
    // return per successful import.
    EXPECT_EQ(std::stoll(valor("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")),
              vinculados);
    EXPECT_EQ(std::stoll(valor("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR")),
              importadas.load());
}

TEST_P(ImportFailuresTest, ImportThatWaitedForAnotherListsTheOrdersItLost) {
    if (GetParam() != BackendKind::PostgreSQL)
        GTEST_SKIP() << "SQLite lets one writer in at a time: the second import starts after "
                        "the first ends (covered by the concurrent imports test)";
    // A holds orders 1 to 6 until B is seen waiting for them; then A commits.
    auto monitor = testDatabase().openSession();
    // Polls every 50 ms, up to 200 times (about 10 seconds), for any session of this database
    // waiting on a lock; gives false when time runs out.
    auto bEsperando = [&] {
        for (int i = 0; i < 200; ++i) {
            auto r = monitor->run(
                "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                " AND wait_event_type = 'Lock'",
                {});
            if (r.rows[0][0].asDouble() > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    const std::string caminhoA = arquivo("A.txt", retorno({{1, 2, 3}, {4, 5, 6}}));
    const std::string caminhoB = arquivo("B.txt", retorno({{4, 7}, {8, 5}}));
    std::atomic<bool> viuEspera{false};
    double resultadoA = 0, resultadoB = 0;
    std::vector<std::string> listaB;
    std::thread a([&] {
        auto db = testDatabase().openDatabase();
        ScriptedDialogs dialogs;
        // The callback is called from A's progress and holds A, with its orders locked, until B is
        // seen waiting or the polling ends.
        ProgressoComPasso progresso(1, [&] { viuEspera = bEsperando(); });
        ImportacaoPathFindRotas imp(*db, dialogs, progresso);
        resultadoA = imp.processaRetorno(caminhoA, 1);
    });
    // B starts once A holds its orders (A is then paused after its first trip).
    while (std::stoll(valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname ="
                            " current_database() AND state = 'idle in transaction'")) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Orders 4 and 5 of B's trips are held by A; 7 and 8 are free.
    std::thread b([&] {
        auto db = testDatabase().openDatabase();
        ScriptedDialogs dialogs;
        NullProgress progresso;
        ImportacaoPathFindRotas imp(*db, dialogs, progresso);
        resultadoB = imp.processaRetorno(caminhoB, 1);
        for (size_t i = 0; i < imp.inconsistencias().rowCount(); ++i)
            listaB.push_back(
                decimalText(imp.inconsistencias().value(i, "SEQUENCIAL_PEDIDO").asDouble()) + "|" +
                imp.inconsistencias().value(i, "DESCRICAO_INCONSISTENCIA").asString());
    });
    a.join();
    b.join();
    EXPECT_TRUE(viuEspera) << "B never waited for A's orders";
    EXPECT_GT(resultadoA, 0);
    // B is refused once A has committed.
    EXPECT_EQ(resultadoB, 0);
    const std::string romaneioDe4 =
        valor("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 4");
    const std::string romaneioDe5 =
        valor("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5");
    // Only the orders B lost to A are listed, each naming the manifest A put it on; 7 and 8 are
    // not listed.
    EXPECT_EQ(listaB, (std::vector<std::string>{
                          "4|O pedido já está vinculado ao romaneio " + romaneioDe4 + ".",
                          "5|O pedido já está vinculado ao romaneio " + romaneioDe5 + "."}));
    // Only A's orders, 1 to 6, are attached; B's 7 and 8 were not attached because B was refused.
    EXPECT_EQ(confereVinculos(), 6);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ImportFailuresTest);

}  // namespace
}  // namespace nimbo::test
