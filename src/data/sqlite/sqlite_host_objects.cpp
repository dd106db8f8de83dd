/*
 * Keeps the state of each embedded connection and exposes it as SQL functions under PostgreSQL's
 * names. A process-wide map from connection to company, user and session id is guarded by one
 * mutex and filled lazily by state() on the first call that needs an entry.
 * registerSqliteHostObjects installs the context functions, then the "C" collation, then the ERP
 * functions of sqlite_host_functions.cpp. forgetSqliteSession drops an entry when its connection
 * closes, so a later connection that gets the same address starts with fresh defaults.
 */
#include "data/sqlite/sqlite_host_objects.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include "core/text/ascii_text.h"

namespace nimbo::data {
namespace {

// Defaults of a connection seen for the first time: company 1 until set_empresa changes it; user
// and session id are filled in by state().
struct SessionState {
    double company = 1;
    std::string user;
    long long sessionId = 0;
};

std::mutex gMutex;
std::map<sqlite3*, SessionState>& sessions() {
    static std::map<sqlite3*, SessionState> m;
    return m;
}

// Falls back to "NIMBO" when the effective user id has no password entry.
std::string loginName() {
    if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
    return "NIMBO";
}

// Callers must hold gMutex. Worked id: pid 4321, counter 1 and random r give 4321 * 4294967296 +
// 1048576 + r; the low part never exceeds 0xFFFFFFFF, so dividing by kSqliteSessionProcessUnit
// gives 4321 back.
SessionState& state(sqlite3* db) {
    auto& m = sessions();
    auto it = m.find(db);
    if (it == m.end()) {
        SessionState s;
        s.user = text::upperAscii(loginName());
        static std::atomic<long long> counter{0};
        std::random_device rd;
        // Unique enough across processes sharing the folder: pid, a counter and randomness.
        // The pid stays alone in the high bits (kSqliteSessionProcessUnit): the counter wraps
        // within its twelve bits rather than spill into them.
        s.sessionId = static_cast<long long>(getpid()) * kSqliteSessionProcessUnit +
                      ((++counter & 0xFFF) << 20) + (rd() & 0xFFFFF);
        it = m.emplace(db, s).first;
    }
    return it->second;
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    std::lock_guard lock(gMutex);
    sqlite3_result_double(ctx, state(sqlite3_context_db_handle(ctx)).company);
}

void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::lock_guard lock(gMutex);
    state(sqlite3_context_db_handle(ctx)).company = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

// set_nls_parameters(): returns NULL and keeps no state.
void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_null(ctx);
}

void fnUsuario(sqlite3_context* ctx, int, sqlite3_value**) {
    std::lock_guard lock(gMutex);
    // The user is copied while the mutex is held, so a concurrent setSqliteSessionUser cannot
    // change it mid-read.
    std::string u = state(sqlite3_context_db_handle(ctx)).user;
    sqlite3_result_text(ctx, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void fnSessao(sqlite3_context* ctx, int, sqlite3_value**) {
    std::lock_guard lock(gMutex);
    sqlite3_result_int64(ctx, state(sqlite3_context_db_handle(ctx)).sessionId);
}

// Byte order of UTF-8 texts (code point order), under the name PostgreSQL gives it: one
// SQL text says COLLATE "C" wherever its order reaches a file or a list.
int compareBytes(void*, int lengthA, const void* a, int lengthB, const void* b) {
    // Compares the common prefix with memcmp, and on a tie the shorter text comes first: "ab"
    // sorts before "abc", and any byte above 0x7F sorts after all ASCII.
    const int n = std::min(lengthA, lengthB);
    if (const int c = n > 0 ? std::memcmp(a, b, static_cast<size_t>(n)) : 0) return c;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

bool hasByteCollation(sqlite3* db) {
    // Preparing a query that names the collation fails when no collation "C" exists, so success
    // means one is already registered.
    sqlite3_stmt* probe = nullptr;
    const bool found = sqlite3_prepare_v2(db, "SELECT 1 ORDER BY 'a' COLLATE \"C\"", -1, &probe,
                                          nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return found;
}

}  // namespace

void registerByteCollation(sqlite3* db) {
    if (!hasByteCollation(db))
        sqlite3_create_collation_v2(db, "C", SQLITE_UTF8, nullptr, compareBytes, nullptr);
}

void registerSqliteHostObjects(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const int vol = SQLITE_UTF8;
    // All five are registered as volatile because they read or change state that set_empresa and
    // setSqliteSessionUser alter between calls.
    sqlite3_create_function(db, "get_empresa", 0, vol, nullptr, fnGetEmpresa, nullptr, nullptr);
    sqlite3_create_function(db, "set_empresa", 1, vol, nullptr, fnSetEmpresa, nullptr, nullptr);
    sqlite3_create_function(db, "set_nls_parameters", 0, vol, nullptr, fnSetNls, nullptr, nullptr);
    sqlite3_create_function(db, "usuario_banco", 0, vol, nullptr, fnUsuario, nullptr, nullptr);
    sqlite3_create_function(db, "sessao_atual", 0, vol, nullptr, fnSessao, nullptr, nullptr);
    (void)det;
    registerByteCollation(db);
    registerSqliteHostFunctions(db);
}

void forgetSqliteSession(sqlite3* db) {
    std::lock_guard lock(gMutex);
    sessions().erase(db);
}

void setSqliteSessionUser(sqlite3* db, const std::string& user) {
    std::lock_guard lock(gMutex);
    state(db).user = user;
}

}  // namespace nimbo::data
