// "import" and "returns" of the batch command on a demo database, with the planner twin
// between the export and the import, as the demo walk runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "core/datetime.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/query.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;

// Runs program with args in the work folder and returns its exit code and output streams.
Outcome run(const fs::path& work, const std::string& program, const std::string& args) {
    return nimbo::test::runProgram(work, program, args);
}

// Returns the first line of texto containing trecho, or "" when none does.
std::string linhaCom(const std::string& texto, const std::string& trecho) {
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        if (l.find(trecho) != std::string::npos) return l;
    return {};
}

class ReturnsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process, emptied first and removed in TearDown. The demo database has 60
        // orders.
        work_ = fs::temp_directory_path() / ("nimbo-returns-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = (work_ / "demo").string();
        ASSERT_EQ(cli("demo-db '" + db_ + "' --orders 60").code, 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    Outcome cli(const std::string& args) { return run(work_, NIMBO_CLI_PATH, args); }
    // Single quotes keep paths with spaces as one shell argument.
    Outcome emBanco(const std::string& args) { return cli("--db '" + db_ + "' " + args); }

    // Exports the company's pending orders and plans them with the twin; the return file.
    std::string exportaEPlaneja(int empresa, const std::string& layout) {
        // An export failure is recorded with EXPECT, not ASSERT, so the twin still runs and the
        // test fails later.
        const Outcome e = emBanco("--yes export --company " + std::to_string(empresa) +
                                  " --from 01/01/2000 --to 31/12/2099 --all");
        EXPECT_EQ(e.code, 0) << e.err;
        // The export prints the paths it wrote. The orders file is found by "/Pedido-" for Roadnet
        // and by "REMESSA_PEDIDO" otherwise.
        const std::string pedidos =
            linhaCom(e.out, layout == "roadnet" ? "/Pedido-" : "REMESSA_PEDIDO");
        const std::string clientes = linhaCom(e.out, "REMESSA_CLIENTE");
        const std::string retorno =
            (work_ / ("retorno-" + std::to_string(empresa) + ".txt")).string();
        const Outcome p =
            run(work_, NIMBO_FAKE_SERVICES_PATH,
                "plan --layout " + layout + " --orders '" + pedidos + "' --customers '" + clientes +
                    "' --db '" + db_ + "' --out '" + retorno + "'");
        EXPECT_EQ(p.code, 0) << p.err;
        return retorno;
    }
    fs::path work_;
    std::string db_;
};

TEST_F(ReturnsCommandTest, ImportListShowUndo) {
    const std::string retorno = exportaEPlaneja(3, "pathfind");
    // Without --yes the confirmation is declined.
    EXPECT_EQ(emBanco("import --company 3 '" + retorno + "'").code, 1);

    const Outcome importado = emBanco("--yes import --company 3 '" + retorno + "'");
    ASSERT_EQ(importado.code, 0) << importado.err;
    // On success the first stdout line is the new return's id, and the success message goes to
    // standard error.
    const std::string id = importado.out.substr(0, importado.out.find('\n'));
    EXPECT_NE(importado.err.find("Arquivo importado com sucesso!"), std::string::npos);

    const Outcome lista = emBanco("returns list --company 3 --from 01/01/2000 --to 31/12/2099");
    ASSERT_EQ(lista.code, 0) << lista.err;
    // The list prints CSV rows that start "company,id,".
    EXPECT_NE(lista.out.find("3," + id + ","), std::string::npos) << lista.out;

    const Outcome detalhe = emBanco("returns show " + id);
    ASSERT_EQ(detalhe.code, 0) << detalhe.err;
    EXPECT_EQ(detalhe.out.rfind("Retorno " + id + " · empresa 3", 0), 0u) << detalhe.out;
    EXPECT_NE(detalhe.out.find("Romaneio "), std::string::npos);
    EXPECT_NE(detalhe.out.find("  pedido "), std::string::npos);

    // The same file again: every order is on a manifest already; nothing is imported.
    const Outcome denovo = emBanco("--yes import --company 3 '" + retorno + "'");
    EXPECT_EQ(denovo.code, 1);
    // A refused re-import exits 1 and prints the inconsistency list as CSV with a CR LF header on
    // standard output.
    EXPECT_EQ(denovo.out.rfind("SEQUENCIAL_PEDIDO,PLACA,DESCRICAO_INCONSISTENCIA\r\n", 0), 0u);
    EXPECT_NE(denovo.out.find("O pedido já está vinculado ao romaneio"), std::string::npos);

    // A dispatched manifest refuses the undo, with the reason on standard output.
    {
        // The Database lives only in this block, so it goes out of scope before the next command
        // runs against the same folder.
        nimbo::data::Database db;
        db.adoptOwn(nimbo::data::openSqliteFolder(db_));
        nimbo::data::executeSql(db,
                                "UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 1"
                                " WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                                {{"ID", std::stod(id)}});
    }
    const Outcome recusa = emBanco("--yes returns undo " + id);
    EXPECT_EQ(recusa.code, 1);
    // The reason for the refusal appears on standard output.
    EXPECT_NE(recusa.out.find("já foi expedido"), std::string::npos) << recusa.out;
    {
        nimbo::data::Database db;
        db.adoptOwn(nimbo::data::openSqliteFolder(db_));
        nimbo::data::executeSql(db, "UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 0");
    }
    EXPECT_EQ(emBanco("returns undo " + id).code, 1);  // declined
    const Outcome desfeito = emBanco("--yes returns undo " + id);
    EXPECT_EQ(desfeito.code, 0) << desfeito.err;
    EXPECT_NE(desfeito.err.find("Processo desfazer rota concluído."), std::string::npos);
    // Once undone, the return no longer exists and "show" exits 1.
    EXPECT_EQ(emBanco("returns show " + id).code, 1);
    // Undone, the orders are free again.
    EXPECT_EQ(emBanco("--yes import --company 3 '" + retorno + "'").code, 0);
}

TEST_F(ReturnsCommandTest, RoadnetAndTheOutcomesOfBadInput) {
    const std::string retorno = exportaEPlaneja(5, "roadnet");
    EXPECT_EQ(emBanco("--yes import --company 5 '" + retorno + "'").code, 0);

    // A nonexistent date makes the whole file an error, with exit code 2 and the message on
    // standard error.
    std::ofstream(work_ / "ruim.txt") << "ABC-1234;1;1;2024-02-30;1;7\r\n";
    const Outcome ruim =
        emBanco("--yes import --company 5 '" + (work_ / "ruim.txt").string() + "'");
    EXPECT_EQ(ruim.code, 2);
    EXPECT_NE(ruim.err.find("'2024-02-30' não é uma data válida"), std::string::npos) << ruim.err;
    // Roadnet: a file that cannot be read is not the importer's to report.
    const Outcome pasta = emBanco("--yes import --company 5 '" + work_.string() + "'");
    EXPECT_EQ(pasta.code, 2);
    EXPECT_NE(pasta.err.find("é uma pasta"), std::string::npos) << pasta.err;
    // Company 1 (generic planner) has no return file.
    EXPECT_EQ(emBanco("--yes import --company 1 '" + retorno + "'").code, 1);
    EXPECT_EQ(emBanco("--yes import --company 5").code, 64);
    // A Ravex return is never undone here.
    {
        nimbo::data::Database db;
        db.adoptOwn(nimbo::data::openSqliteFolder(db_));
        // Row 9999 belongs to company 4 with SITUACAO 'F'. Undoing it must be refused with exit 1
        // and the message on standard error.
        nimbo::data::executeSql(db,
                                "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                                " (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, SITUACAO)"
                                " VALUES (9999, 4, 'F')");
    }
    const Outcome ravex = emBanco("--yes returns undo 9999");
    EXPECT_EQ(ravex.code, 1);
    EXPECT_NE(ravex.err.find("Processo desfazer rota Ravex não permitido."), std::string::npos);

    // A file name the database holds in Latin-1: "show" prints it as "list" does, each bad
    // byte as U+FFFD, never the raw byte.
    {
        nimbo::data::Database db;
        db.adoptOwn(nimbo::data::openSqliteFolder(db_));
        // The name holds one raw Latin-1 byte. Both outputs must show U+FFFD in its place and
        // never the byte itself.
        nimbo::data::executeSql(db,
                                "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                                " (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, SITUACAO, NOME_ARQUIVO,"
                                " DATA_IMPORTACAO) VALUES (9998, 5, 'F', :N, :D)",
                                {{"N", std::string("ROTAS-MAR\xC7O.txt")},
                                 {"D", nimbo::DateTime::fromYmd(2024, 3, 15)}});
    }
    const Outcome mostrado = emBanco("returns show 9998");
    EXPECT_EQ(mostrado.code, 0) << mostrado.err;
    const Outcome listado = emBanco("returns list --company 5 --from 15/03/2024 --to 15/03/2024");
    for (const Outcome* o : {&mostrado, &listado}) {
        EXPECT_NE(o->out.find("ROTAS-MAR\xEF\xBF\xBDO.txt"), std::string::npos) << o->out;
        EXPECT_EQ(o->out.find("MAR\xC7O"), std::string::npos);
    }
}

}  // namespace
