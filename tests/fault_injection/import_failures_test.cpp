// The return imports and the undo of an import, failing at each of their statements in
// turn: after each failure the database is exactly as before and the person got one error
// that carries the database's; or, when the failure came after the commit, the routes are
// in as a clean run leaves them and one warning says what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/ini_file.h"
#include "data/installation_settings.h"
#include "data/query.h"
#include "failure_walk.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "return_fixture.h"
#include "routing/returns/file_import.h"
#include "routing/returns/imported_routes.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/roadnet_return.h"
#include "routing/returns/visilog_return.h"
#include "routing/visilog/visilog_return_import.h"
#include "support/table_dump.h"

namespace nimbo::test {
namespace {

using Kind = ScriptedDialogs::Kind;

// Two Visilog routes: orders 1 and 2 on ABC-1234, order 3 on DEF 5678.
const char* const kRotasVisilog =
    "[{\"ROT_CODROTA\":1,\"ROT_PLACA\":\"ABC-1234\",\"ROT_LISTPED\":["
    "{\"PED_DOC\":1,\"PED_ROTA_SEQ\":1,\"PED_ROTA\":1},"
    "{\"PED_DOC\":2,\"PED_ROTA_SEQ\":2,\"PED_ROTA\":1}]},"
    "{\"ROT_CODROTA\":2,\"ROT_PLACA\":\"DEF 5678\",\"ROT_LISTPED\":["
    "{\"PED_DOC\":3,\"PED_ROTA_SEQ\":1,\"PED_ROTA\":2}]}]";

class ImportFaultTest : public ReturnTest {
  protected:
    using Run = std::function<double(data::Database&, ScriptedDialogs&, Progress&)>;

    void restart() {
        ReturnTest::TearDown();
        ReturnTest::SetUp();
    }

    // The problems the import listed, one per line.
    void guardaLista(const data::RowSet& lista) {
        for (size_t i = 0; i < lista.rowCount(); ++i)
            lista_ += lista.value(i, "DESCRICAO_INCONSISTENCIA").asString() + "\n";
    }
    std::string lista_;

    // What an import leaves that does not depend on ids and clocks.
    std::string outcome(bool withLoadingOrder) {
        std::string s;
        const char* queries[] = {
            "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR",
            "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO",
            "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
            "SELECT COUNT(*) FROM NIMBO_FRO.LANCAMENTO_DESPESA",
            "SELECT COUNT(*) FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA",
            "SELECT SEQUENCIAL_PEDIDO, PLACA FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1",
            "SELECT P.SEQUENCIAL_PEDIDO, (SELECT MIN(Q.SEQUENCIAL_PEDIDO) FROM NIMBO_VEN.PEDIDO Q"
            " WHERE Q.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) FROM NIMBO_VEN.PEDIDO P"
            " WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1",
        };
        for (const char* q : queries)
            for (const std::string& r : rows(q)) s += r + "\n";
        if (withLoadingOrder)
            for (const std::string& r :
                 rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                      " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1"))
                s += r + "\n";
        return s;
    }

    // The walk of one import: a clean run counts its statements, then each one fails in turn.
    void walk(const std::string& path, const Run& run) {
        long statements = 0;
        std::vector<std::string> log;
        std::string clean, cleanRoutes;
        {
            FailingDatabase f(testDatabase());
            ScriptedDialogs dialogs;
            NullProgress progress;
            f.backend().failAt(0, FailureKind::Constraint);
            ASSERT_GT(run(f.db(), dialogs, progress), 0)
                << ::testing::PrintToString(dialogs.texts(Kind::Error));
            statements = f.backend().calls();
            log = f.backend().callLog();
            clean = outcome(true);
            cleanRoutes = outcome(false);
        }
        restart();
        TableDump before = dumpTables(database().backend());
        const std::vector<Injection> injections = injectionsFor(statements);
        for (const Injection& inj : injections) {
            SCOPED_TRACE(injectionTrace(path, inj, log));
            FailingDatabase f(testDatabase());
            ScriptedDialogs dialogs;
            NullProgress progress;
            f.backend().failAt(inj.at, inj.kind);
            double result = 0;
            lista_.clear();
            try {
                result = run(f.db(), dialogs, progress);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exceção escapou: " << e.what();
            }
            ASSERT_TRUE(f.backend().fired())
                << f.backend().calls() << " comandos; "
                << ::testing::PrintToString(dialogs.texts(Kind::Error));
            if (f.alive()) {
                EXPECT_FALSE(f.db().inTransaction());
            }
            const auto messages = shownMessages(dialogs);
            ASSERT_EQ(messages.size(), 1u)
                << ::testing::PrintToString(dialogs.texts(Kind::Error))
                << ::testing::PrintToString(dialogs.texts(Kind::Warning));
            const TableDump after = dumpTables(database().backend());
            if (after == before) {
                EXPECT_EQ(messages[0].kind, Kind::Error);
                if (result == 0) {
                    // A refusal the import lists as a problem of the trip: the list shown
                    // after the message carries the database's error.
                    EXPECT_EQ(messages[0].text, returns::kPedidosNaoImportados);
                    expectExplains(lista_, f.backend(), false);
                } else {
                    EXPECT_EQ(result, -1);
                    expectExplains(messages[0].text, f.backend());
                }
                continue;
            }
            // Only a failure after the commit may leave anything: the whole import.
            EXPECT_GT(result, 0) << describeDifferences(before, after);
            ASSERT_EQ(messages[0].kind, Kind::Warning) << describeDifferences(before, after);
            expectExplains(messages[0].text, f.backend());
            const bool loadingOrderLost =
                messages[0].text.find("ordem de carregamento") != std::string::npos;
            EXPECT_EQ(outcome(!loadingOrderLost), loadingOrderLost ? cleanRoutes : clean);
            restart();
            before = dumpTables(database().backend());
        }
        reportCoverage(path + "/" + backendName({GetParam(), 0}), statements,
                       static_cast<long>(injections.size()));
    }
};

// Two trips on two vehicles, one with a toll, and an order that is not ready: the return
// record, manifests, attachments, the toll expense and the problem list.
TEST_P(ImportFaultTest, PathFindFile) {
    const std::string conteudo =
        linhas({cabecalhoPathFind("ABC-1234", 2, "120.5", "18.40"),
                detalhePathFind("ABC-1234", 1, "1"), detalhePathFind("ABC-1234", 2, "2"),
                cabecalhoPathFind("DEF 5678", 1, "30", ""), detalhePathFind("DEF 5678", 1, "3")});
    walk("PathFind", [&](data::Database& db, ScriptedDialogs& dialogs, Progress& progress) {
        returns::ImportacaoPathFindRotas imp(db, dialogs, progress);
        imp.idTipoDespesaPedagio = 1;
        imp.fretePadrao = "CIF";
        // Written for each run: a restart empties the folder.
        const double r = imp.processaRetorno(arquivo("ROTAS.txt", conteudo), 1);
        guardaLista(imp.inconsistencias());
        return r;
    });
}

TEST_P(ImportFaultTest, RoadnetFile) {
    const std::string conteudo =
        linhas({"ABC-1234;12,5;2;2024-03-15;1;7", "ABC-1234;12,5;1;2024-03-15;2;7",
                "DEF-5678;40;1;2024-03-15;3;8"});
    walk("Roadnet", [&](data::Database& db, ScriptedDialogs& dialogs, Progress& progress) {
        returns::ImportacaoRoadnetRotas imp(db, dialogs, progress);
        const double r = imp.processaRetorno(arquivo("rotas roadnet.txt", conteudo), 1);
        guardaLista(imp.inconsistencias());
        return r;
    });
}

// The Visilog route list (as its route service or a saved answer gives it): two routes, the
// carrier lookup of each vehicle.
TEST_P(ImportFaultTest, VisilogRoutes) {
    const std::string resposta = kRotasVisilog;
    walk("Visilog", [&](data::Database& db, ScriptedDialogs& dialogs, Progress& progress) {
        returns::ImportacaoVisilogRotas imp(db, dialogs, progress);
        imp.empresa = 1;
        imp.fretePadrao = "CIF";
        const double r = imp.processaRetorno(resposta);
        guardaLista(imp.inconsistencias());
        return r;
    });
}

// The same routes as the Visilog route service answers them (its twin, in process, on a
// free port): the query first, then the import of its answer, as "Processar Retorno" runs
// them for a Visilog company.
TEST_P(ImportFaultTest, VisilogRouteService) {
    fake::FakeServices services;
    services.start();
    const data::InstallationSettings anterior = data::InstallationSettings::current();
    data::InstallationSettings::setCurrent(data::InstallationSettings::fromIni(
        IniFile::parse("[visilog]\nservidor = " + services.baseUrl() + "\n")));
    struct Restaura {
        const data::InstallationSettings& anterior;
        ~Restaura() { data::InstallationSettings::setCurrent(anterior); }
    } restaura{anterior};
    net::HttpRequest roteiro{.method = "PUT",
                             .url = services.baseUrl() + "/_control/visilog/answer",
                             .body = std::string("T|") + kRotasVisilog};
    ASSERT_TRUE(net::HttpClient().send(roteiro).success());
    exec(
        "UPDATE NIMBO_VEN.PARAMETROS SET USUARIO_WS_VISILOG = 'nimbo',"
        " SENHA_WS_VISILOG = 'segredo', FRETE_PADRAO = 'CIF'");
    // The company's parameter row as the window holds it, read before any walk.
    data::Query q(database(), "SELECT * FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    q.open();
    data::RowSet parametros;
    parametros.load(q);

    walk("Visilog (serviço de rotas)", [&](data::Database& db, ScriptedDialogs& dialogs,
                                           Progress& progress) {
        const routing::ResultadoRetorno r =
            visilog::importaRetornoVisilog({db, parametros, 1, DateTime::fromYmd(2024, 3, 1),
                                            DateTime::fromYmd(2024, 3, 31), dialogs, progress});
        const auto& colunas = r.inconsistencias.columns;
        const auto descricao =
            std::find(colunas.begin(), colunas.end(), "DESCRICAO_INCONSISTENCIA") - colunas.begin();
        for (const auto& linha : r.inconsistencias.rows)
            lista_ += linha.at(static_cast<size_t>(descricao)).asString() + "\n";
        return r.codigo();
    });
}

// The 14.6 layout of PathFind (the route of the monitoring service on every order): two
// trips of one idRoute, its code and point of interest written to each order attached.
TEST_P(ImportFaultTest, PathFind146File) {
    const std::string conteudo =
        linhas({cabecalhoPathFind("ABC-1234", 2, "120.5", "0"),
                detalhePathFind146("RT01", "R-77", "ABC-1234", 1, "1", "POI-1"),
                detalhePathFind146("RT01", "R-77", "ABC-1234", 2, "2", ""),
                cabecalhoPathFind("DEF 5678", 1, "30", ""),
                detalhePathFind146("RT02", "R-77", "DEF 5678", 1, "3", "POI-3")});
    walk("PathFind 14.6", [&](data::Database& db, ScriptedDialogs& dialogs, Progress& progress) {
        returns::ImportacaoPathFindRotas imp(db, dialogs, progress);
        imp.fretePadrao = "CIF";
        const double r = imp.processaRetorno14_6(arquivo("ROTAS.txt", conteudo), 1);
        guardaLista(imp.inconsistencias());
        return r;
    });
}

// Undoing a PathFind import of two trips with a toll: every row the import wrote goes, or,
// after a failure, nothing changes and the result carries the database's error.
TEST_P(ImportFaultTest, UndoOfAnImport) {
    using returns::ResultadoDesfazer;
    using Situacao = ResultadoDesfazer::Situacao;
    const auto importa = [&] {
        returns::ImportacaoPathFindRotas imp(database(), dialogs_, progress_);
        imp.idTipoDespesaPedagio = 1;
        const double id = imp.processaRetorno(
            arquivo("ROTAS.txt", linhas({cabecalhoPathFind("ABC-1234", 2, "120.5", "18.40"),
                                         detalhePathFind("ABC-1234", 1, "1"),
                                         detalhePathFind("ABC-1234", 2, "2"),
                                         cabecalhoPathFind("DEF 5678", 1, "30", ""),
                                         detalhePathFind("DEF 5678", 1, "3")})),
            1);
        EXPECT_GT(id, 0) << ::testing::PrintToString(mensagens(Kind::Error));
        return id;
    };
    double id = importa();
    long statements = 0;
    TableDump undone;
    {
        FailingDatabase f(testDatabase());
        f.backend().failAt(0, FailureKind::Constraint);
        ASSERT_EQ(returns::desfazRotaImportada(f.db(), id, false).situacao, Situacao::Desfeita);
        statements = f.backend().calls();
        undone = dumpTables(database().backend());
    }
    restart();
    ASSERT_EQ(importa(), id);  // a fresh database hands out the same ids
    TableDump before = dumpTables(database().backend());
    const std::vector<Injection> injections = injectionsFor(statements);
    for (const Injection& inj : injections) {
        SCOPED_TRACE(std::string("desfazer: falha ") + failureKindName(inj.kind) + " no comando " +
                     std::to_string(inj.at) + " de " + std::to_string(statements));
        FailingDatabase f(testDatabase());
        f.backend().failAt(inj.at, inj.kind);
        ResultadoDesfazer r;
        try {
            r = returns::desfazRotaImportada(f.db(), id, false);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exceção escapou: " << e.what();
        }
        ASSERT_TRUE(f.backend().fired());
        if (f.alive()) {
            EXPECT_FALSE(f.db().inTransaction());
        }
        const TableDump after = dumpTables(database().backend());
        if (r.situacao == Situacao::Desfeita) {
            EXPECT_EQ(describeDifferences(undone, after), "");
            restart();
            ASSERT_EQ(importa(), id);
            before = dumpTables(database().backend());
            continue;
        }
        EXPECT_EQ(r.situacao, Situacao::Falhou) << r.motivo;
        EXPECT_EQ(describeDifferences(before, after), "");
        expectExplains(returns::kDesfazerFalhou + r.motivo, f.backend());
    }
    reportCoverage("Desfazer/" + backendName({GetParam(), 0}), statements,
                   static_cast<long>(injections.size()));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ImportFaultTest);

}  // namespace
}  // namespace nimbo::test
