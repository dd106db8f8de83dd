/*
 * Builds the parameters the host writes into NIMBO.NIMBO_SESSION for the library, and writes them.
 * sessionParameters pairs the caller's language and company with a server description read from
 * the live connection and the database user, and storeSessionParameters inserts each pair in list
 * order.
 */
#include "session_parameters.h"

#include <libpq-fe.h>

#include <filesystem>

#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::hostapp {
namespace {

std::string serverName(data::Database& db) {
    NimboDbHandle* h = db.backend().handle();
    // On PostgreSQL the text is host[:port]/database, e.g. host h, port 5432 and database d give
    // "h:5432/d"; an empty port drops the colon, and a null from libpq counts as empty.
    if (h && h->backend == NIMBO_BACKEND_POSTGRES && h->native) {
        auto* conn = static_cast<PGconn*>(h->native);
        std::string host = PQhost(conn) ? PQhost(conn) : "";
        std::string port = PQport(conn) ? PQport(conn) : "";
        std::string name = PQdb(conn) ? PQdb(conn) : "";
        return host + (port.empty() ? "" : ":" + port) + "/" + name;
    }
    // The embedded database names no server; its folder is what identifies it.
    data::Query q(db, "SELECT file FROM pragma_database_list WHERE name = 'main'");
    q.open();
    // With no main row the path is empty and so is the result; otherwise it is the folder holding
    // the file, e.g. "/x/main.db" gives "/x".
    std::filesystem::path file = q.eof() ? "" : q.field("file").asString();
    return file.parent_path().string();
}

}  // namespace

data::ParameterList sessionParameters(data::Database& db, int language, int company) {
    return {
        {"LANGUAGE", std::to_string(language)},
        {"DEFAULT COMPANY", std::to_string(company)},
        {"SERVER NAME", serverName(db)},
        {"USER NAME", data::UsuarioBanco(db)},
    };
}

void storeSessionParameters(data::Database& db, const data::ParameterList& parameters) {
    int order = 0;
    for (const auto& [name, value] : parameters)
        data::executeSql(db,
                         "INSERT INTO NIMBO.NIMBO_SESSION (NAME, C_VALUE, N_VALUE) "
                         "VALUES (:name, :value, :ordem)",
                         {{"name", "*BDE*" + name}, {"value", value}, {"ordem", ++order}});
}

}  // namespace nimbo::hostapp
