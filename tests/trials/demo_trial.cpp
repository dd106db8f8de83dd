/*
 * Sets up and inspects the database and files that the kill and concurrency trials share, and
 * tallies what each trial observed. SetUp gives every test its own temporary folder, fills the
 * demo database and writes its exports under that folder. The cli, startCli and plan methods then
 * run the batch command or planner twin against the same database, each with numbered stream
 * files. count, numbers and integrityProblems read the results back through data::Query.
 * TrialFigures collects per-problem counts that line turns into one printable summary.
 */
#include "demo_trial.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "core/clock.h"
#include "core/errors.h"
#include "data/query.h"
#include "demo_data.h"

namespace nimbo::test {

namespace fs = std::filesystem;

int sizeFromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-3" all fall back.
    const int n = std::atoi(v);
    return n > 0 ? n : fallback;
}

void TrialFigures::add(const std::string& name, bool happened) {
    // A linear search keeps names in first-seen order for line. Adding with `happened` false still
    // registers the name at 0, so it is printed. For example, add("x",true) twice then
    // add("x",false) leaves x=2.
    for (auto& [n, c] : counts)
        if (n == name) {
            c += happened ? 1 : 0;
            return;
        }
    counts.emplace_back(name, happened ? 1 : 0);
}

int TrialFigures::of(const std::string& name) const {
    for (const auto& [n, c] : counts)
        if (n == name) return c;
    // A name never added reads as 0, the same as one added only with false.
    return 0;
}

std::string TrialFigures::line(const std::string& backend) const {
    // For example: "TRIAL import SQLite trials=3 killed=2 integrity_failures=0 partial_imports=0".
    std::string s = "TRIAL " + scenario + " " + backend + " trials=" + std::to_string(trials) +
                    " killed=" + std::to_string(killed);
    for (const auto& [n, c] : counts) s += " " + n + "=" + std::to_string(c);
    return s;
}

std::string lineWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    // Returns the first matching line, without its newline.
    for (std::string l; std::getline(in, l);)
        if (l.find(part) != std::string::npos) return l;
    return {};
}

void DemoTrialTest::SetUp() {
    BothBackends::SetUp();
    if (IsSkipped()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized test names contain '/'. Replacing it keeps the work folder a single directory
    // level.
    for (char& c : name)
        if (c == '/') c = '-';
    // The process id keeps simultaneous test binaries apart. remove_all clears leftovers of an
    // earlier run with the same id.
    work_ = fs::temp_directory_path() / ("nimbo-trials-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(work_);
    fs::create_directories(work_);
    exportRoot_ = work_ / "remessas";

    demo::DemoOptions options;
    options.orders = sizeFromEnvironment("NIMBO_TRIAL_ORDERS", 150);
    options.exportRoot = exportRoot_.string();
    options.today = systemClock().now();
    // The demo generator writes its export files under exportRoot_, inside work_, so TearDown
    // removes them too.
    demo::generateDemoData(database(), options);
    // No registration check at SEFAZ before the exports: the trials are about the files and
    // the records, not the gateway.
    exec("UPDATE NIMBO_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
}

void DemoTrialTest::TearDown() {
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ec;
    if (!work_.empty()) fs::remove_all(work_, ec);
    BothBackends::TearDown();
}

std::vector<std::string> DemoTrialTest::cliArguments(const std::vector<std::string>& args) {
    // The backend flag and location come before the caller's arguments. `--yes` answers
    // confirmations so the child never waits on its /dev/null input.
    std::vector<std::string> all = {GetParam() == BackendKind::SQLite ? "--db" : "--pg",
                                    testDatabase().location(), "--yes"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

ProcessEnd DemoTrialTest::cli(const std::vector<std::string>& args) {
    // Pre-incrementing streams_ gives each run its own files (cli-1, cli-2, …), so earlier outputs
    // are not truncated.
    return runToEnd(NIMBO_CLI_PATH, cliArguments(args),
                    work_ / ("cli-" + std::to_string(++streams_)));
}

std::unique_ptr<ChildProcess> DemoTrialTest::startCli(const std::vector<std::string>& args,
                                                      const std::string& streams) {
    // The caller picks the stream name. Reusing one truncates the earlier run's files.
    return std::make_unique<ChildProcess>(NIMBO_CLI_PATH, cliArguments(args), work_ / streams);
}

std::vector<std::string> DemoTrialTest::exportAll(int company) {
    // The date range is wide enough to take every pending order. Each non-empty output line is
    // taken as a path.
    const ProcessEnd e = cli({"export", "--company", std::to_string(company), "--from",
                              "01/01/2000", "--to", "31/12/2099", "--all"});
    EXPECT_EQ(e.code, 0) << e.out << e.err;
    std::vector<std::string> paths;
    std::istringstream in(e.out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) paths.push_back(l);
    return paths;
}

std::string DemoTrialTest::plan(const std::string& layout, const std::string& orders,
                                const std::string& customers, const std::string& out) {
    const ProcessEnd p = runToEnd(NIMBO_FAKE_SERVICES_PATH,
                                  {"plan", "--layout", layout, "--orders", orders, "--customers",
                                   customers, GetParam() == BackendKind::SQLite ? "--db" : "--pg",
                                   testDatabase().location(), "--out", out},
                                  work_ / ("plan-" + std::to_string(++streams_)));
    // 1: some order fitted no vehicle and was left out of the plan.
    EXPECT_TRUE(p.code == 0 || p.code == 1) << p.err;
    // Returns `out` whatever the exit code. A failed plan shows only through the expectation
    // above.
    return out;
}

long long DemoTrialTest::count(const std::string& sql,
                               const std::vector<std::pair<std::string, Value>>& params) {
    data::Query q(database(), sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    q.open();
    // Both no row and a NULL first field read as 0. For example, MAX over an empty table makes the
    // base 0.
    return q.eof() || q.field(0).isNull() ? 0 : static_cast<long long>(q.field(0).asDouble());
}

std::vector<double> DemoTrialTest::numbers(
    const std::string& sql, const std::vector<std::pair<std::string, Value>>& params) {
    data::Query q(database(), sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    q.open();
    std::vector<double> out;
    // Takes only the first column of each row, as a double.
    for (; !q.eof(); q.next()) out.push_back(q.field(0).asDouble());
    return out;
}

std::vector<std::string> DemoTrialTest::integrityProblems() {
    std::vector<std::string> problems;
    if (GetParam() == BackendKind::SQLite) {
        std::vector<std::string> schemas;
        {
            // Columns are seq, name, file, so field 1 is the schema name used to qualify each
            // check.
            data::Query list(database(), "PRAGMA database_list");
            list.open();
            for (; !list.eof(); list.next())
                schemas.push_back(list.field(1).asString());  // seq, name, file
        }
        for (const std::string& schema : schemas) {
            if (schema == "temp") continue;
            data::Query check(database(), "PRAGMA " + schema + ".integrity_check");
            // A sound schema yields the single row "ok". Each other row is recorded as one
            // problem.
            check.open();
            for (; !check.eof(); check.next())
                if (check.field(0).asString() != "ok")
                    problems.push_back(schema + ": " + check.field(0).asString());
        }
    } else {
        // Every B-tree index of the ERP's schemas against its table (amcheck, PostgreSQL's
        // contrib); an inconsistency is an error of the check.
        try {
            exec("CREATE EXTENSION IF NOT EXISTS amcheck");
            // The inner select makes bt_index_check run for every matching B-tree index. A count
            // of 0 means no index of the nimbo schemas was found, so nothing was checked.
            const long long checked = count(
                "SELECT COUNT(*) FROM (SELECT bt_index_check(I.INDEXRELID, TRUE) AS R"
                " FROM pg_index I JOIN pg_class C ON C.oid = I.INDEXRELID"
                " JOIN pg_am A ON A.oid = C.relam JOIN pg_namespace N ON N.oid = C.relnamespace"
                " WHERE A.amname = 'btree' AND N.nspname LIKE 'nimbo%') X");
            if (checked == 0) problems.push_back("nenhum índice verificado");
        } catch (const Error& e) {
            // An index inconsistency, or a missing amcheck extension, arrives as an Error and
            // becomes one problem line.
            problems.push_back(std::string("amcheck: ") + e.what());
        }
    }
    // Rows that point at rows that are not there.
    const std::pair<const char*, const char*> orphans[] = {
        {"manifest without its return",
         "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE R.ID_RETORNO_ROTEIRIZADOR IS NOT NULL"
         " AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR T"
         " WHERE T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)"},
        {"return-order row without its return",
         "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X WHERE NOT EXISTS"
         " (SELECT 1 FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR T"
         " WHERE T.ID_RETORNO_ROTEIRIZADOR = X.ID_RETORNO_ROTEIRIZADOR)"},
        {"order on a manifest that is not there",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL"
         " AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.ROMANEIO R"
         " WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)"},
        {"expense of a manifest that is not there",
         "SELECT COUNT(*) FROM NIMBO_FRO.LANCAMENTO_DESPESA L WHERE L.SEQUENCIAL_ROMANEIO IS NOT"
         " NULL AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.ROMANEIO R"
         " WHERE R.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO)"},
        {"integration row of an order that is not there",
         "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO_INTEGRACAO I WHERE NOT EXISTS (SELECT 1 FROM"
         " NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO)"},
    };
    // Each orphan query counts rows whose reference finds no target; any count above 0 is reported
    // with its description.
    for (const auto& [what, sql] : orphans)
        if (const long long n = count(sql); n > 0)
            problems.push_back(std::string(what) + ": " + std::to_string(n));
    return problems;
}

}  // namespace nimbo::test
