/*
 * Runs the data layer's SQL on an embedded SQLite database kept in one folder: main.db plus one
 * attached file for each schema name in kSchemaNames. openFolder opens or creates that set and
 * returns a backend that owns the connection; attach wraps a connection opened elsewhere and
 * leaves it open. run prepares one statement, binds positional values, steps through every row and
 * turns each cell into a Value, recognising dates by declared type or by text shape. Transactions,
 * sequence draws through a lazily created SqliteSequences, the server clock and the current user
 * are built on run and runScript.
 */
#include "data/sqlite/sqlite_backend.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "data/sqlite/sqlite_host_objects.h"
#include "data/sqlite/sqlite_sequences.h"

namespace nimbo::data {

// Each name is attached as the file <name>.db in the folder, so queries address tables as
// schema.table.
const char* const kSchemaNames[8] = {"NIMBO",     "NIMBO_VEN", "NIMBO_FIN", "NIMBO_FIS",
                                     "NIMBO_MAT", "NIMBO_FRO", "NIMBO_RH",  "NIMBO_NFE"};

namespace {

// Finalizes the statement when it leaves scope, so a throw anywhere in run after preparing still
// releases it; SQLite treats finalizing a null statement as a no-op.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// A declared type counts as a date when it contains DATE or TIME in any letter case, so DATE,
// DATETIME and TIMESTAMP all match; a missing declared type does not.
bool isDateDecl(const char* decl) {
    if (!decl) return false;
    const std::string d = text::upperAscii(decl);
    return d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos;
}

// "yyyy-mm-dd hh:nn:ss": the storage form of dates; expression columns carry no declared
// type, so dates are recognised by their shape there.
bool looksLikeIsoDateTime(const unsigned char* t, int len) {
    // A ten-character text is checked only against "dddd-dd-dd", the date half of the shape, with
    // a digit required at each d.
    if (len != 19 && len != 10) return false;
    static const char* shape = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < len; ++i) {
        char s = shape[i];
        if (s == 'd') {
            if (t[i] < '0' || t[i] > '9') return false;
        } else if (t[i] != static_cast<unsigned char>(s)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Without a handle from the caller, the backend fills its own member and points handle_ at it, so
// handle_ is never null afterwards.
SqliteBackend::SqliteBackend(sqlite3* db, bool owned, NimboDbHandle* handle)
    : db_(db), owned_(owned), handle_(handle) {
    if (!handle_) {
        ownHandle_ = NimboDbHandle{NIMBO_DB_HANDLE_MAGIC, NIMBO_BACKEND_SQLITE, db_};
        handle_ = &ownHandle_;
    }
}

// The sequences are released before the connection closes because they were built on db_; a
// borrowed connection is left open and its session is not forgotten.
SqliteBackend::~SqliteBackend() {
    sequences_.reset();
    if (owned_) {
        forgetSqliteSession(db_);
        sqlite3_close_v2(db_);
    }
}

void SqliteBackend::fail(const std::string& context) const {
    std::string msg = sqlite3_errmsg(db_);
    throw DatabaseError(context.empty() ? msg : context + ": " + msg);
}

// With create false the folder, main.db and every schema file must already exist, or DatabaseError
// names the missing one; with create true the folder is made, SQLite's create flag and ATTACH make
// any missing files, and the schema is installed.
std::unique_ptr<SqliteBackend> SqliteBackend::openFolder(const std::string& folder, bool create) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (create) {
        fs::create_directories(folder, ec);
        if (ec)
            throw DatabaseError("Não foi possível criar a pasta do banco de dados " + folder +
                                ": " + ec.message());
    } else if (!fs::is_directory(folder, ec) || !fs::exists(fs::path(folder) / "main.db", ec)) {
        throw DatabaseError("Banco de dados não encontrado na pasta " + folder + ".");
    }
    sqlite3* db = nullptr;
    std::string main = (fs::path(folder) / "main.db").string();
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(main.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still return a handle that carries the message and must be closed; a
        // null handle means SQLite could not allocate one.
        std::string msg = db ? sqlite3_errmsg(db) : "sem memória";
        sqlite3_close_v2(db);
        throw DatabaseError("Não foi possível abrir o banco de dados " + main + ": " + msg);
    }
    std::unique_ptr<SqliteBackend> b(new SqliteBackend(db, true, nullptr));
    sqlite3_busy_timeout(db, 10000);
    sqlite3_extended_result_codes(db, 1);
    b->runScript("PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;");
    for (const char* schema : kSchemaNames) {
        std::string file = (fs::path(folder) / (std::string(schema) + ".db")).string();
        if (!create && !fs::exists(file, ec))
            throw DatabaseError("Arquivo do esquema " + std::string(schema) +
                                " não encontrado: " + file);
        // The file path is bound as a parameter, while the schema name, a fixed entry of
        // kSchemaNames, is spliced into the text.
        b->run("ATTACH DATABASE ?1 AS " + std::string(schema), {Value(file)});
    }
    registerSqliteHostObjects(db);
    if (create) installSqliteSchema(*b);
    return b;
}

namespace {
// True when the connection already carries the host objects (its owner opened it through
// this data layer).
bool hasHostObjects(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT sessao_atual()", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return found;
}
}  // namespace

// Returns a backend that does not own the connection: its destructor neither closes it nor forgets
// its session.
std::unique_ptr<SqliteBackend> SqliteBackend::attach(sqlite3* db, NimboDbHandle* handle) {
    // The owner's registrations hold the session's state (company context, session id), so
    // they must stay: replacing them would start a second state for the same session and
    // leave the owner's connection calling into this copy's code, which may be unloaded
    // (the routing library attaches to its host's connection and is unloaded before it).
    if (!hasHostObjects(db))
        registerSqliteHostObjects(db);
    else
        registerByteCollation(db);
    return std::unique_ptr<SqliteBackend>(new SqliteBackend(db, false, handle));
}

// Binds args to ?1, ?2 and so on in order and gathers every row; only the first statement in sql
// is prepared, and the text after `tail` is ignored.
Result SqliteBackend::run(const std::string& sql, const std::vector<Value>& args) {
    Statement st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st.stmt, &tail) !=
        SQLITE_OK)
        fail();
    // Text holding no statement, such as only whitespace or a comment, prepares to a null
    // statement and yields an empty Result.
    if (!st.stmt) return {};
    for (size_t i = 0; i < args.size(); ++i) {
        const Value& v = args[i];
        int idx = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        switch (v.type()) {
            case Value::Type::Null:
                rc = sqlite3_bind_null(st.stmt, idx);
                break;
            case Value::Type::Integer:
                rc = sqlite3_bind_int64(st.stmt, idx, v.asInt());
                break;
            case Value::Type::Boolean:
                rc = sqlite3_bind_int64(st.stmt, idx, v.asInt());
                break;
            case Value::Type::Double: {
                // For example 42.0 is bound as the integer 42 while 42.5 stays a double; the 9e15
                // bound keeps the cast below 2^53, where every whole double is exact.
                double d = v.asDouble();
                // Whole numbers go in as integers so they compare equal to stored keys.
                if (d == std::trunc(d) && std::fabs(d) < 9e15)
                    rc = sqlite3_bind_int64(st.stmt, idx, static_cast<sqlite3_int64>(d));
                else
                    rc = sqlite3_bind_double(st.stmt, idx, d);
                break;
            }
            case Value::Type::DateTime: {
                // SQLITE_TRANSIENT makes SQLite copy the text, which matters because s is
                // destroyed at the end of this case.
                std::string s = v.asDateTime().toIso();
                rc = sqlite3_bind_text(st.stmt, idx, s.c_str(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case Value::Type::Text: {
                const std::string s = v.asString();
                rc = sqlite3_bind_text(st.stmt, idx, s.c_str(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case Value::Type::Bytes: {
                const Bytes& b = v.asBytes();
                rc = sqlite3_bind_blob(st.stmt, idx, b.data(), static_cast<int>(b.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
        }
        if (rc != SQLITE_OK) fail();
    }
    Result r;
    int cols = sqlite3_column_count(st.stmt);
    std::vector<bool> dateCol(static_cast<size_t>(cols));
    // declared records whether a column has any declared type; expression columns have none, so
    // their text is also tested for a date shape.
    std::vector<bool> declared(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        r.columns.emplace_back(sqlite3_column_name(st.stmt, c));
        const char* decl = sqlite3_column_decltype(st.stmt, c);
        declared[static_cast<size_t>(c)] = decl != nullptr;
        dateCol[static_cast<size_t>(c)] = isDateDecl(decl);
    }
    for (;;) {
        int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail();
        std::vector<Value> row;
        row.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st.stmt, c)) {
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                case SQLITE_INTEGER:
                    // Integers come back as doubles, so callers see every number as a double
                    // whatever its storage class.
                    row.emplace_back(static_cast<double>(sqlite3_column_int64(st.stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st.stmt, c));
                    break;
                case SQLITE_BLOB: {
                    auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st.stmt, c));
                    int n = sqlite3_column_bytes(st.stmt, c);
                    row.emplace_back(Bytes(p, p + n));
                    break;
                }
                default: {
                    auto t = sqlite3_column_text(st.stmt, c);
                    int n = sqlite3_column_bytes(st.stmt, c);
                    size_t ci = static_cast<size_t>(c);
                    // Text becomes a DateTime only in a date-typed or untyped column and only when
                    // both the shape test and fromIso accept it; a TEXT column holding a
                    // date-shaped string stays text.
                    if ((dateCol[ci] || !declared[ci]) && looksLikeIsoDateTime(t, n)) {
                        const std::string_view s(reinterpret_cast<const char*>(t),
                                                 static_cast<size_t>(n));
                        if (auto d = DateTime::fromIso(s)) {
                            row.emplace_back(*d);
                            break;
                        }
                    }
                    row.emplace_back(
                        std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)));
                }
            }
        }
        r.rows.push_back(std::move(row));
    }
    // Read-only statements report zero; otherwise sqlite3_changes64 gives the rows changed by the
    // connection's last INSERT, UPDATE or DELETE.
    r.rowsAffected = sqlite3_stmt_readonly(st.stmt) ? 0 : sqlite3_changes64(db_);
    return r;
}

// Runs one or more statements with no bindings and no rows; SQLite's allocated error text is
// copied and freed before the throw.
void SqliteBackend::runScript(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void SqliteBackend::begin() {
    // A nested begin is refused even when the open transaction came from SQL sent through run;
    // IMMEDIATE takes the write lock at once rather than at the first write.
    if (inTransaction()) throw DatabaseError("Já existe uma transação em andamento.");
    runScript("BEGIN IMMEDIATE");
    ownTransaction_ = true;
}
void SqliteBackend::commit() {
    endOwnTransaction();
    runScript("COMMIT");
}
// ROLLBACK is sent only while SQLite still reports a transaction, so with none open the call just
// clears the flag and ends the batch.
void SqliteBackend::rollback() {
    endOwnTransaction();
    if (inTransaction()) runScript("ROLLBACK");
}
// Shared by commit and rollback, so the sequence batch tied to this transaction is closed on
// either outcome.
void SqliteBackend::endOwnTransaction() {
    ownTransaction_ = false;
    if (sequences_) sequences_->endBatch();
}
// SQLite's autocommit flag is off exactly while a transaction is open, whoever started it.
bool SqliteBackend::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

double SqliteBackend::nextSequenceValue(const std::string& name) {
    std::string key = name;
    key = text::upperAscii(std::move(key));
    // A name without a schema goes to NIMBO, so "pedido" becomes "NIMBO.PEDIDO".
    if (key.find('.') == std::string::npos) key = "NIMBO." + key;
    if (!sequences_) sequences_ = std::make_unique<SqliteSequences>(db_);
    // The flag passed is true only while a transaction that begin opened is still open.
    if (sequences_->available()) return sequences_->next(key, ownTransaction_ && inTransaction());
    // A database in memory has no folder for the counters and no other process to share
    // them with; its values come from the catalog, inside the session's transaction.
    Result r =
        run("UPDATE main.NIMBO_SEQUENCIA SET VALOR = VALOR + INCREMENTO WHERE NOME = ?1 "
            "RETURNING VALOR",
            {Value(key)});
    // The message carries "does not exist", the phrase the sequence wrappers in shared_routines
    // turn into their own missing-sequence error.
    if (r.rows.empty()) throw DatabaseError("sequence \"" + name + "\" does not exist");
    return r.rows[0][0].asDouble();
}

// A block is one committed step of the counters (one flush to the disk) where there is a
// counters' file; a database in memory draws one by one inside the session's transaction.
std::vector<double> SqliteBackend::nextSequenceValues(const std::string& name, size_t count) {
    std::string key = text::upperAscii(name);
    if (key.find('.') == std::string::npos) key = "NIMBO." + key;
    if (!sequences_) sequences_ = std::make_unique<SqliteSequences>(db_);
    if (!sequences_->available()) return Backend::nextSequenceValues(name, count);
    return sequences_->take(key, count);
}

DateTime SqliteBackend::serverNow() {
    // The embedded "server" is this machine; main.RELOGIO_SERVIDOR may set it off by a
    // number of days (used to check clock-difference rules). Whole seconds, cut like the
    // server's clock: a reading is never later than the moment it was taken.
    Result r = run("SELECT COALESCE(SUM(DESLOCAMENTO_DIAS), 0) FROM main.RELOGIO_SERVIDOR", {});
    // An empty table sums to 0 through COALESCE; rows of 1 and -3 days put the clock 2 days back.
    double offset = r.rows.empty() ? 0.0 : r.rows[0][0].asDouble();
    return (DateTime::now() + offset).wholeSeconds();
}

std::string SqliteBackend::currentUser() {
    Result r = run("SELECT usuario_banco()", {});
    return r.rows.empty() ? std::string() : r.rows[0][0].asString();
}

// Accepts a name or schema.name: each part is 1 to 63 characters, starts with a letter or
// underscore, then takes letters, digits, underscores or dollar signs. "NIMBO.PEDIDO" passes;
// "a.b.c" (three parts), "x." (empty part) and "1abc" fail.
bool isPlainIdentifier(const std::string& name) {
    if (name.empty()) return false;
    size_t start = 0;
    int parts = 0;
    while (true) {
        size_t dot = name.find('.', start);
        std::string part =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 63) return false;
        if (!(std::isalpha(static_cast<unsigned char>(part[0])) || part[0] == '_')) return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'))
                return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts <= 2;
}

}  // namespace nimbo::data
