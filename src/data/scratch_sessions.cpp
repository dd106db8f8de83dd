#include "data/scratch_sessions.h"

#include <signal.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/query.h"
#include "data/sqlite/sqlite_host_objects.h"

namespace nimbo::data {
namespace {

// True unless no process of this machine has that id (a process of another user counts).
bool processoPodeEstarRodando(long long pid) {
    if (pid <= 0 || pid > 0x7FFFFFFF) return true;  // not an id this library made
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void varreEmbutido(Database& db) {
    // Reading first: most starts find nothing to sweep, and then take no write lock. The
    // process is worked out in SQL: an id does not fit a double exactly.
    std::vector<double> encerrados;
    Query q(db, "SELECT DISTINCT SESSAO / " + std::to_string(kSqliteSessionProcessUnit) +
                    " AS PROCESSO FROM NIMBO.CLAUSULA_IN_SESSAO");
    q.open();
    for (; !q.eof(); q.next()) {
        const long long processo = q.field(0).asInt();
        if (!processoPodeEstarRodando(processo))
            encerrados.push_back(static_cast<double>(processo));
    }
    q.close();
    for (double processo : encerrados)
        executeSql(db,
                   "DELETE FROM NIMBO.CLAUSULA_IN_SESSAO WHERE SESSAO / " +
                       std::to_string(kSqliteSessionProcessUnit) + " = :PROCESSO",
                   {{"PROCESSO", processo}});
}

void varreServidor(Database& db) {
    // A session's id is worked out as sessao_atual() works it out. Sessions of other users
    // may hide their start from this one: then nothing can be told apart, and nothing goes.
    executeSql(db,
               "DELETE FROM NIMBO.CLAUSULA_IN_SESSAO WHERE SESSAO NOT IN"
               " (SELECT CAST(EXTRACT(EPOCH FROM A.BACKEND_START) * 1000000 AS BIGINT) # A.PID"
               " FROM PG_STAT_ACTIVITY A WHERE A.BACKEND_START IS NOT NULL)"
               " AND NOT EXISTS (SELECT 1 FROM PG_STAT_ACTIVITY A"
               " WHERE A.BACKEND_START IS NULL AND A.BACKEND_TYPE = 'client backend')");
}

}  // namespace

void limpaRascunhosDaSessao(Database& db) noexcept {
    try {
        if (!db.connected() || db.inTransaction()) return;
        // A session that kept no rows takes no write lock to say so.
        Query q(db,
                "SELECT 1 AS HA FROM NIMBO.CLAUSULA_IN_SESSAO WHERE SESSAO = sessao_atual()"
                " LIMIT 1");
        q.open();
        if (q.eof()) return;
        q.close();
        executeSql(db, "DELETE FROM NIMBO.CLAUSULA_IN_SESSAO WHERE SESSAO = sessao_atual()");
    } catch (...) {
        // The session is ending anyway; a later start sweeps what stayed.
    }
}

void varreRascunhosDeSessoesEncerradas(Database& db) noexcept {
    try {
        if (!db.connected() || db.inTransaction()) return;
        if (db.backend().kind() == BackendKind::PostgreSQL)
            varreServidor(db);
        else
            varreEmbutido(db);
    } catch (...) {
        // Only housekeeping: the next start tries again.
    }
}

}  // namespace nimbo::data
