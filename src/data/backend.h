#pragma once
// One database connection of one backend (SQLite folder or PostgreSQL server). SQL reaches
// it already turned from ":name" parameters into the backend's positional form; results
// come back whole, with every number as a double, dates as DateTime and text as UTF-8.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/value.h"
#include "data/db_handle.h"

namespace nimbo::data {

enum class BackendKind { SQLite = NIMBO_BACKEND_SQLITE, PostgreSQL = NIMBO_BACKEND_POSTGRES };

struct Result {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    long long rowsAffected = 0;
};

// A lock that one session at a time holds under a name of the caller's choice, until the
// object goes away or the session ends: a program that dies lets its locks go with it.
class SessionLock {
  public:
    virtual ~SessionLock() = default;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual BackendKind kind() const = 0;
    // The placeholder of the n-th (1-based) argument: "?1" or "$1".
    virtual std::string placeholder(int index) const = 0;
    // Runs one statement. Throws DatabaseError with the backend's message.
    virtual Result run(const std::string& sql, const std::vector<Value>& args) = 0;
    // Runs a script of several statements without parameters (schema files).
    virtual void runScript(const std::string& sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Next value of a sequence; `name` is a plain, optionally schema-qualified identifier
    // (the caller checks it). Throws DatabaseError when there is no such sequence. A value
    // handed out is never handed out again, even when the transaction that asked for it
    // rolls back and whichever session asks next.
    virtual double nextSequenceValue(const std::string& name) = 0;
    // `count` next values of a sequence, in the order they were drawn: one round trip where
    // the backend can draw several at once (PostgreSQL); one by one otherwise.
    virtual std::vector<double> nextSequenceValues(const std::string& name, size_t count);
    // Date and time of the database server (local time of the server).
    virtual DateTime serverNow() = 0;
    // The session's database user.
    virtual std::string currentUser() = 0;

    // Takes the named lock for this session; nullptr when another session holds it. Not
    // re-entrant: a session asks for a name once. Throws DatabaseError when it cannot tell.
    virtual std::unique_ptr<SessionLock> tryLock(const std::string& name) = 0;

    // The handle to give to another component that shares this session.
    virtual NimboDbHandle* handle() = 0;
    // True when this object opened the connection and closes it when destroyed.
    virtual bool ownsConnection() const = 0;
};

// Opens or creates an embedded database folder (one file per ERP schema). With `create`
// a missing folder is made and the schema installed. Throws DatabaseError naming the
// folder when it cannot be opened.
std::unique_ptr<Backend> openSqliteFolder(const std::string& folder, bool create = false);
// How to sign in to a PostgreSQL server besides the connection string: the password goes
// to libpq as a keyword of its own (never into a text a message could show), and the wait
// for a server that does not answer is bounded (unless the connection string sets its own
// connect_timeout; 0 waits for ever).
struct PostgresSignIn {
    std::string password;  // empty: libpq's own sources (PGPASSWORD, ~/.pgpass)
    std::chrono::seconds connectTimeout{10};
};

// Opens a PostgreSQL connection; `conninfo` is "host=... dbname=..." or a
// "postgresql://..." URI. Throws DatabaseError naming the server when it fails; no message
// ever shows the password.
std::unique_ptr<Backend> connectPostgres(const std::string& conninfo,
                                         const PostgresSignIn& signIn = {});
// Works on a connection the caller owns. Throws DatabaseError for a handle of the wrong
// kind or a dead connection.
std::unique_ptr<Backend> attachHandle(NimboDbHandle* handle);

// True when `name` is a plain identifier, optionally schema-qualified ("SCHEMA.NAME"):
// letters, digits, "_" and "$", not starting with a digit.
bool isPlainIdentifier(const std::string& name);

}  // namespace nimbo::data
