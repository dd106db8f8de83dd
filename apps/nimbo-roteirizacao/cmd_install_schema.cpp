// install-schema: creates the ERP schema on an empty PostgreSQL database, or a new empty
// embedded database folder.
#include <filesystem>
#include <iostream>

#include "core/errors.h"

#include "command.h"
#include "data/installation_settings.h"
#include "data/schema.h"

namespace nimbo::cli {
namespace {

// Takes no arguments of its own: where to install comes from the common --pg and --db options, and
// --pg wins when both are given.
int installSchema(Context& ctx) {
    ctx.args.finish();
    if (!ctx.pgConninfo.empty()) {
        auto backend = data::InstallationSettings::current().connectPostgres(ctx.pgConninfo);
        data::installPostgresSchema(*backend);
        ctx.out << "Esquema instalado no servidor PostgreSQL.\n";
        return kDone;
    }
    if (ctx.dbFolder.empty()) throw UsageError("informe --db PASTA ou --pg CONNINFO");
    // An existing main.db stops the command before the folder is opened, so a database already
    // there is left as it is.
    if (std::filesystem::exists(std::filesystem::path(ctx.dbFolder) / "main.db"))
        throw Error("Já existe um banco de dados na pasta " + ctx.dbFolder + ".");
    data::openSqliteFolder(ctx.dbFolder, true);
    // On success only the folder path goes to the output.
    ctx.out << ctx.dbFolder << '\n';
    return kDone;
}

}  // namespace

// needsDatabase is false: main() opens nothing, since this command is what makes the database.
Command installSchemaCommand() {
    return {"install-schema", "(--db PASTA | --pg CONNINFO)",
            "cria o esquema do ERP num banco vazio", false, installSchema};
}

}  // namespace nimbo::cli
