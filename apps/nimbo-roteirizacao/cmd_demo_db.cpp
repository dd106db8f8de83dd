// demo-db: creates an embedded database folder filled with the demo data (companies for
// every route planner, customers, products, vehicles and a month of orders).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "command.h"
#include "core/clock.h"
#include "core/errors.h"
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

int runDemoDb(Context& ctx) {
    long orders = demo::kDefaultOrders;
    if (auto o = ctx.args.option("--orders")) {
        long long n = parseIntegerOption("--orders", *o);
        if (n < 1 || n > 10'000'000) throw UsageError("--orders espera de 1 a 10000000: " + *o);
        orders = static_cast<long>(n);
    }
    std::vector<std::string> rest = ctx.args.positional();
    if (rest.size() > 1) throw UsageError("argumento inesperado: " + rest[1]);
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
        std::cerr << "Banco de demonstração criado: " << r.companies << " empresas, " << r.customers
                  << " clientes, " << r.products << " produtos, " << r.vehicles << " veículos, "
                  << r.orders << " pedidos com " << r.items << " itens.\n";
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
    return {"demo-db", "PASTA [--orders N]",
            "cria um banco embutido de demonstração (5 empresas, um roteirizador cada)", false,
            runDemoDb};
}

}  // namespace nimbo::cli
