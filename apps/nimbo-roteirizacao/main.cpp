// nimbo-roteirizacao: the routing integration's work without windows, for scheduled runs
// and scripts. Common options may stand before or after the subcommand.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "command.h"
#include "core/errors.h"
#include "data/installation_settings.h"

using namespace nimbo;
using namespace nimbo::cli;

namespace {

void printUsage(std::ostream& os) {
    os << "uso: nimbo-roteirizacao [opções] <comando> [argumentos]\n\n"
          "opções comuns (antes ou depois do comando):\n"
          "  --db PASTA        banco embutido (padrão: "
       << "$NIMBO_DEMO_DB ou ~/.local/share/nimbo/demo-db)\n"
          "  --pg CONNINFO     servidor PostgreSQL (cadeia de conexão libpq)\n"
          "  --config ARQUIVO  arquivo de configuração da instalação\n"
          "  --yes             responde Sim às confirmações (sem ela: Não)\n\n"
          "comandos:\n";
    for (const Command& c : commands())
        os << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
}

}  // namespace

namespace nimbo::cli {
// Where scripts/demo leaves the demo database.
std::string defaultDemoFolder() {
    if (const char* v = std::getenv("NIMBO_DEMO_DB"); v && *v) return v;
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home ? home : ".") / ".local/share/nimbo/demo-db").string();
}
}  // namespace nimbo::cli

int main(int argc, char** argv) {
    std::vector<std::string> all(argv + 1, argv + argc);
    ConsoleDialogs dialogs(std::cerr);
    try {
        Arguments common(all);
        auto db = common.option("--db");
        auto pg = common.option("--pg");
        auto config = common.option("--config");
        // An empty value would read as the default database, the current folder or the
        // server libpq picks: a mistyped variable in a script must not go anywhere.
        for (const auto& [name, value] :
             {std::pair{"--db", &db}, {"--pg", &pg}, {"--config", &config}})
            if (*value && (*value)->empty())
                throw UsageError(std::string("a opção ") + name + " precisa de um valor");
        bool yes = common.flag("--yes");
        bool help = common.flag("--help") || common.flag("-h");
        std::string name;
        std::vector<std::string> own;
        {
            // The first word that is not an option is the command; the rest is its own.
            for (size_t i = 0; i < all.size(); ++i) {
                const std::string& w = all[i];
                if (w == "--db" || w == "--pg" || w == "--config") {
                    ++i;
                    continue;
                }
                if (w.rfind("--db=", 0) == 0 || w.rfind("--pg=", 0) == 0 ||
                    w.rfind("--config=", 0) == 0 || w == "--yes" || w == "--help" || w == "-h")
                    continue;
                if (name.empty() && !(w.size() > 1 && w[0] == '-'))
                    name = w;
                else
                    own.push_back(w);
            }
        }
        if (help || name.empty()) {
            printUsage(help ? std::cout : std::cerr);
            return help ? kDone : kUsage;
        }
        const Command* cmd = nullptr;
        for (const Command& c : commands())
            if (name == c.name) cmd = &c;
        if (!cmd) throw UsageError("comando desconhecido: " + name);
        if (db && pg) throw UsageError("use --db ou --pg, não os dois");

        // A settings file that cannot be read stops the program (naming it) before it goes
        // on against some other database.
        if (config)
            data::InstallationSettings::setCurrent(data::InstallationSettings::loadNamed(*config));
        else
            data::InstallationSettings::current();
        // The routing integration is assembled here, once, for whichever command runs.
        const routing::RoutingFeatures features = batchFeatures();
        Context ctx{.args = Arguments(own),
                    .dialogs = dialogs,
                    .out = std::cout,
                    .yes = yes,
                    .features = features};
        dialogs.setDefaultConfirmation(yes);
        ctx.dbFolder = db ? *db : "";
        ctx.pgConninfo = pg ? *pg : "";
        std::unique_ptr<data::TDataModule_Library> module;
        if (cmd->needsDatabase) {
            module = std::make_unique<data::TDataModule_Library>();
            data::DataModule_Library = module.get();
            const auto& settings = data::InstallationSettings::current();
            std::unique_ptr<data::Backend> backend;
            if (pg)
                backend = settings.connectPostgres(*pg);
            else if (db)
                backend = data::openSqliteFolder(*db, false);
            else if (!settings.pgConninfo.empty() || !settings.sqliteFolder.empty())
                backend = settings.openDatabase();
            else
                backend = data::openSqliteFolder(defaultDemoFolder(), false);
            module->Database1.adoptOwn(std::move(backend));
            ctx.module = module.get();
        }
        int rc = cmd->run(ctx);
        data::DataModule_Library = nullptr;
        return rc;
    } catch (const UsageError& e) {
        std::cerr << "nimbo-roteirizacao: " << e.what() << "\n(use --help para ver os comandos)\n";
        return kUsage;
    } catch (const Abort&) {
        return kStopped;
    } catch (const Error& e) {
        dialogs.error(e.what());
        return kFailed;
    } catch (const std::exception& e) {
        dialogs.error(e.what());
        return kFailed;
    }
}
