/*
 * Runs SQL on a PostgreSQL server through libpq, either on a connection it opens itself or on one
 * a host hands over. Before each statement, the session format follows the connection's current
 * DateStyle and client encoding. The SQL and text arguments are then converted to that encoding,
 * while numbers, timestamps and bytes are sent with explicit types, and each result cell becomes a
 * Value chosen by its column type OID. Transactions, sequence values, the server clock and user,
 * and named locks all go through the same run and runScript paths, and an AdvisoryLock unlocks
 * through its backend when destroyed.
 */
#include "data/postgres/postgres_backend.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"

namespace nimbo::data {
namespace {

// Type OIDs of the result columns and parameters we care about.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

// Owns one libpq result and clears it on every exit from the scope, including the throw after a
// failed status.
struct PgResult {
    PGresult* r;
    ~PgResult() { PQclear(r); }
};

// The result's own message is preferred; when it is missing or empty, the connection's last error
// is used, and trailing newlines and spaces are trimmed.
std::string errorText(PGconn* conn, PGresult* r) {
    const char* m = r ? PQresultErrorMessage(r) : nullptr;
    std::string msg = (m && *m) ? m : PQerrorMessage(conn);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    return msg;
}

Value toValue(const char* text, int len, Oid type, const PgSessionFormat& format) {
    const std::string_view view(text, static_cast<size_t>(len));
    switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
        case kFloat4:
        case kFloat8:
        case kNumeric:
            // Every numeric type becomes a double through strtod, so "42" gives 42.0 and a NUMERIC
            // "12.50" gives 12.5.
            return Value(std::strtod(text, nullptr));
        case kBool:
            // In text form the server writes booleans as 't' or 'f', so only 't' gives 1.0.
            return Value(text[0] == 't' ? 1.0 : 0.0);
        case kDate:
        case kTimestamp:
        case kTimestampTz: {
            // The text is read in the session's DateStyle; if that fails, the raw text is kept,
            // converted to UTF-8.
            if (auto d = format.parseDateTime(view)) return Value(*d);
            return Value(format.toUtf8(view));
        }
        case kBytea: {
            size_t n = 0;
            // Text-format bytea arrives escaped; unescaping yields a libpq buffer, which is copied
            // into Bytes and freed here.
            unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
            Bytes b(p, p + n);
            PQfreemem(p);
            return Value(std::move(b));
        }
        default:
            // Every other column type, such as text or varchar, comes back as a UTF-8 string.
            return Value(format.passesTextAsIs() ? std::string(view) : format.toUtf8(view));
    }
}

// An advisory lock of the session, under a 64-bit key made from the name (FNV-1a). The
// server lets it go when the session ends, also when the program holding it dies.
class AdvisoryLock : public SessionLock {
  public:
    // The key is the decimal text from advisoryKey and must be the same text that took the lock.
    AdvisoryLock(PostgresBackend& backend, std::string key)
        : backend_(backend), key_(std::move(key)) {}
    ~AdvisoryLock() override {
        try {
            // Unlocking runs a statement through the backend, so the lock must be destroyed before
            // the backend it refers to.
            backend_.run("SELECT pg_advisory_unlock($1::bigint)", {Value(key_)});
        } catch (...) {
            // The session is unusable (a failed transaction, a lost connection): the server
            // lets the lock go when the session ends.
        }
    }

  private:
    PostgresBackend& backend_;
    std::string key_;
};

// The server a connection string names, as messages show it, and whether it sets its own
// connect_timeout. A string libpq cannot read is refused here with a message of our own:
// libpq's quotes the text around the fault, which may be a password.
struct ConnectionTarget {
    std::string shown;
    bool hasTimeout = false;
};

// Parses the string only to label messages: "host=db port=5432 dbname=erp" gives "db:5432/erp",
// and "dbname=erp" alone gives "local/erp", both in quotes.
ConnectionTarget targetOf(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        // libpq's error text is freed unread, so no part of the string reaches the message.
        if (error) PQfreemem(error);
        throw DatabaseError(
            "A cadeia de conexão do servidor PostgreSQL não pôde ser lida: confira as aspas e os "
            "espaços (forma \"host=... dbname=... user=...\" ou \"postgresql://...\").");
    }
    std::string host, hostaddr, port, dbname;
    ConnectionTarget t;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        // Options absent from the string come back with a null or empty value and are skipped.
        if (!o->val || !*o->val) continue;
        const std::string k = o->keyword;
        if (k == "host")
            host = o->val;
        else if (k == "hostaddr")
            hostaddr = o->val;
        else if (k == "port")
            port = o->val;
        else if (k == "dbname")
            dbname = o->val;
        else if (k == "connect_timeout")
            t.hasTimeout = true;
    }
    PQconninfoFree(options);
    if (host.empty()) host = hostaddr;
    if (host.empty()) host = "local";
    t.shown = "\"" + host + (port.empty() ? "" : ":" + port) +
              (dbname.empty() ? "" : "/" + dbname) + "\"";
    return t;
}

std::string advisoryKey(const std::string& name) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // The hash is reinterpreted as signed 64 bits so it fits a bigint, then sent as decimal text
    // that the statement casts.
    return std::to_string(static_cast<std::int64_t>(h));
}

}  // namespace

PostgresBackend::PostgresBackend(PGconn* conn, bool owned, NimboDbHandle* handle)
    : conn_(conn), owned_(owned), handle_(handle) {
    // Without a handle from the host, the backend fills in its own, tagged as PostgreSQL and
    // pointing at the connection, and hands out that member's address.
    if (!handle_) {
        ownHandle_ = NimboDbHandle{NIMBO_DB_HANDLE_MAGIC, NIMBO_BACKEND_POSTGRES, conn_};
        handle_ = &ownHandle_;
    }
}

PostgresBackend::~PostgresBackend() {
    // Only a connection opened by connect is finished; one taken through attach stays open for the
    // host.
    if (owned_) PQfinish(conn_);
}

std::unique_ptr<PostgresBackend> PostgresBackend::connect(const std::string& conninfo,
                                                          const PostgresSignIn& signIn) {
    // Parsed first, so a malformed string fails with the library's own message before any
    // connection attempt.
    const ConnectionTarget target = targetOf(conninfo);
    // The connection string goes in as "dbname", which libpq expands (both forms); the
    // keywords after it override what it says.
    std::vector<const char*> keys{"dbname"}, values{conninfo.c_str()};
    // The password is added after the string and therefore overrides any password inside it.
    if (!signIn.password.empty()) {
        keys.push_back("password");
        values.push_back(signIn.password.c_str());
    }
    const std::string timeout = std::to_string(signIn.connectTimeout.count());
    // A connect_timeout written in the string wins; otherwise the sign-in's timeout in seconds is
    // added, and the local timeout string keeps its c_str valid through the call below.
    if (!target.hasTimeout) {
        keys.push_back("connect_timeout");
        values.push_back(timeout.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 makes libpq expand the dbname value as a full connection string.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string msg = conn ? PQerrorMessage(conn) : "sem memória";
        PQfinish(conn);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        // Every occurrence of the password in libpq's message is replaced with asterisks before
        // the message is shown.
        if (!signIn.password.empty())
            for (size_t at; (at = msg.find(signIn.password)) != std::string::npos;)
                msg.replace(at, signIn.password.size(), "********");
        // An expired connect timeout is reported with the number of seconds from the sign-in in
        // front of libpq's text.
        if (msg.find("timeout expired") != std::string::npos)
            msg = "o servidor não respondeu em " + timeout + " s (" + msg + ")";
        throw DatabaseError("Não foi possível conectar ao servidor PostgreSQL " + target.shown +
                            ": " + msg);
    }
    std::unique_ptr<PostgresBackend> b(new PostgresBackend(conn, true, nullptr));
    // Only self-opened sessions get these settings; an attached session keeps the host's settings.
    b->prepareSession();
    return b;
}

std::unique_ptr<PostgresBackend> PostgresBackend::attach(PGconn* conn, NimboDbHandle* handle) {
    // The connection is refused but not closed, because it belongs to the host.
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError("A conexão PostgreSQL recebida não está aberta: " +
                            errorText(conn, nullptr));
    return std::unique_ptr<PostgresBackend>(new PostgresBackend(conn, false, handle));
}

// Settings of a session this library opened itself: messages without notices, dates in
// ISO form so they read back the same, and scratch rows of dead sessions cleared.
void PostgresBackend::prepareSession() {
    // Sent as one script, since libpq's simple query path accepts several statements in one call.
    runScript(
        "SET client_min_messages = warning; SET datestyle = 'ISO, DMY'; "
        "SET client_encoding = 'UTF8';");
}

// Server messages arrive in the session encoding and are converted like any other text.
std::string PostgresBackend::errorOf(PGresult* result) const {
    return format_.toUtf8(errorText(conn_, result));
}

// Every statement follows the session's settings of the moment: a host may have set its
// own date style and client encoding, and changes neither for the library.
Result PostgresBackend::run(const std::string& sql, const std::vector<Value>& args) {
    // Must come first, because the conversions below use the converters it sets for the current
    // client encoding.
    format_.follow(conn_);
    const bool asIs = format_.passesTextAsIs();
    // For UTF-8 or SQL_ASCII sessions no copy is made, and statement refers to sql itself.
    const std::string converted = asIs ? std::string() : format_.toSession(sql);
    const std::string& statement = asIs ? sql : converted;
    // texts is sized before any c_str is taken, so the pointers stored in values stay valid until
    // PQexecParams returns.
    std::vector<std::string> texts(args.size());
    std::vector<const char*> values(args.size());
    std::vector<Oid> types(args.size(), 0);
    std::vector<int> lengths(args.size(), 0), formats(args.size(), 0);
    for (size_t i = 0; i < args.size(); ++i) {
        const Value& v = args[i];
        switch (v.type()) {
            case Value::Type::Null:
                // A null pointer is how libpq sends SQL NULL.
                values[i] = nullptr;
                break;
            case Value::Type::Integer:
            case Value::Type::Double:
            case Value::Type::Boolean:
                // Numbers go as NUMERIC so they compare with NUMERIC keys through indexes.
                texts[i] = decimalText(v.asDouble());
                types[i] = kNumeric;
                values[i] = texts[i].c_str();
                break;
            case Value::Type::DateTime:
                // ISO text with an explicit timestamp type is read the same way by the server
                // under any DateStyle.
                texts[i] = v.asDateTime().toIso();
                types[i] = kTimestamp;
                values[i] = texts[i].c_str();
                break;
            case Value::Type::Text:
                // Text arguments are converted like the SQL, so a character the session cannot
                // hold throws before anything is sent.
                texts[i] = asIs ? v.asString() : format_.toSession(v.asString());
                values[i] = texts[i].c_str();
                break;
            case Value::Type::Bytes: {
                const Bytes& b = v.asBytes();
                // Bytes go in binary format with an explicit length, so zero bytes inside them
                // need no escaping.
                texts[i].assign(b.begin(), b.end());
                values[i] = texts[i].data();
                lengths[i] = static_cast<int>(b.size());
                formats[i] = 1;
                types[i] = kBytea;
                break;
            }
        }
    }
    // The final 0 asks for every result column in text form, which is the form toValue reads.
    PgResult res{PQexecParams(conn_, statement.c_str(), static_cast<int>(args.size()),
                              types.data(), values.data(), lengths.data(), formats.data(), 0)};
    ExecStatusType st = PQresultStatus(res.r);
    // Any status other than rows returned or command done, an empty query included, is raised with
    // the server's message.
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw DatabaseError(errorOf(res.r));
    Result r;
    int cols = PQnfields(res.r);
    int rows = PQntuples(res.r);
    std::vector<Oid> colTypes(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        r.columns.emplace_back(asIs ? std::string(PQfname(res.r, c)) : format_.toUtf8(PQfname(res.r, c)));
        colTypes[static_cast<size_t>(c)] = PQftype(res.r, c);
    }
    r.rows.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<Value> values_;
        values_.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(res.r, row, c))
                values_.emplace_back();
            else
                values_.push_back(toValue(PQgetvalue(res.r, row, c), PQgetlength(res.r, row, c),
                                          colTypes[static_cast<size_t>(c)], format_));
        }
        r.rows.push_back(std::move(values_));
    }
    const char* affected = PQcmdTuples(res.r);
    // Statements that report no count, such as BEGIN, give an empty string here and so 0.
    r.rowsAffected = (affected && *affected) ? std::atoll(affected) : 0;
    return r;
}

void PostgresBackend::runScript(const std::string& sql) {
    format_.follow(conn_);
    // The converted temporary lives until the end of this full expression, so its c_str stays
    // valid while PQexec runs.
    PgResult res{PQexec(conn_, format_.passesTextAsIs() ? sql.c_str()
                                                         : format_.toSession(sql).c_str())};
    ExecStatusType st = PQresultStatus(res.r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw DatabaseError(errorOf(res.r));
}

void PostgresBackend::begin() {
    // A failed transaction still counts as open, so BEGIN is refused until that transaction is
    // rolled back.
    if (inTransaction()) throw DatabaseError("Já existe uma transação em andamento.");
    runScript("BEGIN");
}
void PostgresBackend::commit() {
    // The server answers COMMIT of a failed transaction with a rollback and no error; the
    // caller must not take that for success.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        runScript("ROLLBACK");
        throw DatabaseError(
            "A transação foi desfeita por um erro anterior e não pôde ser confirmada.");
    }
    runScript("COMMIT");
}
void PostgresBackend::rollback() {
    // Skipped when idle, so a ROLLBACK is never sent outside a transaction.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) runScript("ROLLBACK");
}
bool PostgresBackend::inTransaction() const {
    PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

double PostgresBackend::nextSequenceValue(const std::string& name) {
    Result r = run("SELECT nextval($1::regclass)", {Value(name)});
    return r.rows.at(0).at(0).asDouble();
}

std::vector<double> PostgresBackend::nextSequenceValues(const std::string& name, size_t count) {
    // Runs one nextval per generated row and returns the values ascending; a count of 0 gives no
    // rows and an empty vector.
    Result r = run("SELECT nextval($1::regclass) FROM generate_series(1, $2) ORDER BY 1",
                   {Value(name), Value(static_cast<double>(count))});
    std::vector<double> values;
    values.reserve(r.rows.size());
    for (const auto& row : r.rows) values.push_back(row.at(0).asDouble());
    return values;
}

DateTime PostgresBackend::serverNow() {
    Result r = run("SELECT servidor_agora()", {});
    return r.rows.at(0).at(0).asDateTime();
}

std::unique_ptr<SessionLock> PostgresBackend::tryLock(const std::string& name) {
    std::string key = advisoryKey(name);
    Result r = run("SELECT pg_try_advisory_lock($1::bigint)", {Value(key)});
    // The lock function returns a boolean, which toValue reads as 1.0 or 0.0; 0 means another
    // session holds the lock, and nullptr comes back without waiting.
    if (r.rows.at(0).at(0).asDouble() == 0) return nullptr;
    return std::make_unique<AdvisoryLock>(*this, std::move(key));
}

std::string PostgresBackend::currentUser() {
    Result r = run("SELECT usuario_banco()", {});
    return r.rows.at(0).at(0).asString();
}

}  // namespace nimbo::data
