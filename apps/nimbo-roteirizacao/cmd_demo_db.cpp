// demo-db: creates an embedded database folder filled with the demo data (companies for
// every route planner, customers, products, vehicles and a month of orders).
#include <filesystem>
#include <iostream>

#include "command.h"
#include "core/clock.h"
#include "core/errors.h"
#include "demo_data.h"

namespace nimbo::cli {
namespace {

namespace fs = std::filesystem;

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

    const fs::path folder = fs::absolute(given).lexically_normal();
    if (fs::exists(folder / "main.db"))
        throw Error("Já existe um banco de dados na pasta " + folder.string() + ".");
    const bool existed = fs::exists(folder);
    try {
        data::Database db;
        db.adoptOwn(data::openSqliteFolder(folder.string(), true));
        demo::DemoOptions options;
        options.orders = orders;
        options.exportRoot = (folder / "remessas").string();
        options.today = systemClock().now();
        demo::DemoResult r = demo::generateDemoData(db, options);
        std::cerr << "Banco de demonstração criado: " << r.companies << " empresas, " << r.customers
                  << " clientes, " << r.products << " produtos, " << r.vehicles << " veículos, "
                  << r.orders << " pedidos com " << r.items << " itens.\n";
    } catch (...) {
        // Leave no half-made database behind in a folder this run created.
        std::error_code ec;
        if (!existed) fs::remove_all(folder, ec);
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
