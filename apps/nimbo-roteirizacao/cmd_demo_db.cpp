// demo-db: creates an embedded database folder filled with the demo data (companies for
// every route planner, customers, products, vehicles and a month of orders), or fills the
// PostgreSQL database --pg names.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "command.h"
#include "core/clock.h"
#include "core/errors.h"
#include "data/installation_settings.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "demo_data.h"

namespace nimbo::cli {
namespace {

namespace fs = std::filesystem;

// Folders of demo-db runs that were killed while building (their process is gone).
void removeAbandoned(const fs::path& parent, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string pid = name.substr(prefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno == EPERM) continue;
        fs::remove_all(entry.path(), ec);
    }
}

void printCounts(const demo::DemoResult& r) {
    std::cerr << "Banco de demonstração criado: " << r.companies << " empresas, " << r.customers
              << " clientes, " << r.products << " produtos, " << r.vehicles << " veículos, "
              << r.orders << " pedidos com " << r.items << " itens.\n";
}

// The server database named by --pg: the schema when it has none, then the demo data, in
// one transaction (PostgreSQL undoes the schema with the data on any failure). The
// companies' export folders go under `exportRoot`.
int fillServerDatabase(Context& ctx, long orders, const fs::path& exportRoot) {
    // The schema is looked for and installed on the bare connection: the session's set-up
    // (data::Database) calls the schema's own functions.
    std::unique_ptr<data::Backend> backend =
        data::InstallationSettings::current().connectPostgres(ctx.pgConninfo);
    data::Backend& server = *backend;
    data::Database db;  // outlives the transaction and the lock below
    // Two demo-db runs on one server at once: the second waits, then finds the companies.
    std::unique_ptr<data::SessionLock> lock;
    for (int i = 0; i < 3000 && !(lock = server.tryLock("demo-db")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!lock)
        throw Error(
            "Outro demo-db está preenchendo este banco de dados do servidor: tente de "
            "novo quando ele terminar.");
    const auto count = [&](const std::string& sql) {
        return server.run(sql, {}).rows.at(0).at(0).asDouble();
    };
    const bool hasSchema = count(
                               "SELECT COUNT(*) FROM pg_catalog.pg_tables"
                               " WHERE schemaname = 'nimbo_fis' AND tablename = 'empresa'") > 0;
    if (hasSchema && count("SELECT COUNT(*) FROM NIMBO_FIS.EMPRESA") > 0)
        throw Error(
            "O banco de dados do servidor já tem empresas: o banco de demonstração só é "
            "criado num banco vazio (ou só com o esquema instalado).");
    data::Transaction t(server);
    if (!hasSchema) data::installPostgresSchema(server);
    db.adoptOwn(std::move(backend));
    demo::DemoOptions options;
    options.orders = orders;
    options.exportRoot = exportRoot.string();
    options.today = systemClock().now();
    const demo::DemoResult r = demo::generateDemoData(db, options);
    t.commit();
    printCounts(r);
    ctx.out << exportRoot.string() << '\n';
    return kDone;
}

int runDemoDb(Context& ctx) {
    long orders = demo::kDefaultOrders;
    if (auto o = ctx.args.option("--orders")) {
        long long n = parseIntegerOption("--orders", *o);
        if (n < 1 || n > 10'000'000) throw UsageError("--orders espera de 1 a 10000000: " + *o);
        orders = static_cast<long>(n);
    }
    std::vector<std::string> rest = ctx.args.positional();
    if (rest.size() > 1) throw UsageError("argumento inesperado: " + rest[1]);
    // On the server the folder given is where the companies' export folders go.
    if (!ctx.pgConninfo.empty())
        return fillServerDatabase(
            ctx, orders, fs::absolute(rest.empty() ? "remessas" : rest.front()).lexically_normal());
    std::string given = rest.empty() ? ctx.dbFolder : rest.front();
    if (given.empty()) throw UsageError("informe a pasta do banco de demonstração");

    fs::path folder = fs::absolute(given).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();  // "pasta/"
    if (fs::exists(folder / "main.db"))
        throw Error("Já existe um banco de dados na pasta " + folder.string() + ".");
    if (fs::exists(folder) && !(fs::is_directory(folder) && fs::is_empty(folder)))
        throw Error("A pasta " + folder.string() +
                    " já existe e não está vazia: informe uma pasta nova ou vazia.");
    // The database is built in a hidden folder beside the target and renamed to it at the
    // end: a kill or a full disk never leaves a half-made database under the target's name.
    const std::string prefix = "." + folder.filename().string() + ".criando-";
    const fs::path building = folder.parent_path() / (prefix + std::to_string(::getpid()));
    fs::create_directories(folder.parent_path());
    removeAbandoned(folder.parent_path(), prefix);
    try {
        demo::DemoResult r;
        {
            data::Database db;
            db.adoptOwn(data::openSqliteFolder(building.string(), true));
            demo::DemoOptions options;
            options.orders = orders;
            options.exportRoot = (folder / "remessas").string();
            options.foldersRoot = (building / "remessas").string();
            options.today = systemClock().now();
            r = demo::generateDemoData(db, options);
        }                              // closed before it moves
        fs::rename(building, folder);  // also over an empty folder
        printCounts(r);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(building, ec);
        throw;
    }
    ctx.out << folder.string() << '\n';
    return kDone;
}

}  // namespace

Command demoDbCommand() {
    return {"demo-db", "PASTA [--orders N] | --pg CONNINFO demo-db [PASTA_REMESSAS] [--orders N]",
            "cria um banco embutido de demonstração (5 empresas, um roteirizador cada), ou "
            "preenche o banco vazio do servidor",
            false, runDemoDb};
}

}  // namespace nimbo::cli
