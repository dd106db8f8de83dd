/*
 * Hands out sequence values from counters kept in "sequencias.db" beside the main database,
 * through a connection of its own that open() makes on first use. reserve() advances a counter by
 * a whole block in one immediate transaction; the first time a key is missing, it copies the key's
 * row from main.NIMBO_SEQUENCIA. next() serves batch requests from an in-memory block per key,
 * whose size doubles up to 256. take() returns a whole block at once, and endBatch() drops any
 * blocks left over.
 */
#include "data/sqlite/sqlite_sequences.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/errors.h"

namespace nimbo::data {
namespace {

// Largest number of values one reservation takes inside a transaction.
constexpr long long kLargestBlock = 256;

struct Statement {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* d, const char* sql) : db(d) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool step() {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DatabaseError(sqlite3_errmsg(db));
    }
};

struct CatalogEntry {
    double value, increment;
};

// The catalog row of a sequence, read on the session's connection.
std::optional<CatalogEntry> catalogEntry(sqlite3* session, const std::string& key) {
    // Returns nullopt when the catalog has no row for the key; VALOR is the last value already
    // given out.
    Statement q(session, "SELECT VALOR, INCREMENTO FROM main.NIMBO_SEQUENCIA WHERE NOME = ?1");
    sqlite3_bind_text(q.stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!q.step()) return std::nullopt;
    return CatalogEntry{sqlite3_column_double(q.stmt, 0), sqlite3_column_double(q.stmt, 1)};
}

}  // namespace

// sqlite3_db_filename gives an empty name for a database in memory, which leaves file_ empty and
// available() false.
SqliteSequences::SqliteSequences(sqlite3* session) : session_(session) {
    const char* main = sqlite3_db_filename(session, "main");
    if (main && *main)
        file_ = (std::filesystem::path(main).parent_path() / "sequencias.db").string();
}

SqliteSequences::~SqliteSequences() {
    sqlite3_close_v2(counters_);
}

// The error text from sqlite3_exec is freed before throwing; when there is none, the connection's
// own message is used.
void SqliteSequences::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(counters_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(counters_);
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void SqliteSequences::open() {
    if (counters_) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "sem memória";
        sqlite3_close_v2(db);
        throw DatabaseError("Não foi possível abrir as sequências " + file_ + ": " + msg);
    }
    counters_ = db;
    // Waits up to ten seconds for another process's write lock on the counters instead of failing
    // at once.
    sqlite3_busy_timeout(counters_, 10000);
    try {
        // A file of one small table: the write-ahead log makes each committed step one
        // flush to the disk, and FULL keeps that flush, so no value is lost to a crash.
        exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS NIMBO_SEQUENCIA (NOME TEXT PRIMARY KEY,"
            " VALOR INTEGER NOT NULL, INCREMENTO INTEGER NOT NULL)");
    } catch (...) {
        // The connection is closed and reset so that a later open() tries again instead of using a
        // half-prepared one.
        sqlite3_close_v2(counters_);
        counters_ = nullptr;
        throw;
    }
}

double SqliteSequences::reserve(const std::string& key, long long count, double& increment) {
    open();
    // The first attempt only updates. Only when the key is absent does the second attempt read the
    // catalog and seed the counter file from it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<CatalogEntry> catalog;
        // A sequence this file does not know yet starts where the catalog stands (folders
        // made before the file existed kept their counters there).
        if (attempt == 1) {
            catalog = catalogEntry(session_, key);
            if (!catalog) throw DatabaseError("sequence \"" + key + "\" does not exist");
        }
        // IMMEDIATE takes the write lock before anything is read, so two processes can never both
        // advance from the same counter value.
        exec("BEGIN IMMEDIATE");
        try {
            if (catalog) {
                // OR IGNORE covers another process adding the key between the failed first attempt
                // and this one; its row is kept and advanced instead.
                Statement add(counters_,
                              "INSERT OR IGNORE INTO NIMBO_SEQUENCIA (NOME, VALOR, INCREMENTO)"
                              " VALUES (?1, ?2, ?3)");
                sqlite3_bind_text(add.stmt, 1, key.c_str(), static_cast<int>(key.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_double(add.stmt, 2, catalog->value);
                sqlite3_bind_double(add.stmt, 3, catalog->increment);
                add.step();
            }
            Statement take(counters_,
                           "UPDATE NIMBO_SEQUENCIA SET VALOR = VALOR + INCREMENTO * ?2"
                           " WHERE NOME = ?1 RETURNING VALOR, INCREMENTO");
            sqlite3_bind_text(take.stmt, 1, key.c_str(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(take.stmt, 2, count);
            const bool found = take.step();
            double last = 0;
            if (found) {
                last = sqlite3_column_double(take.stmt, 0);
                increment = sqlite3_column_double(take.stmt, 1);
                // Runs the UPDATE to its end before the COMMIT that follows.
                while (take.step()) {
                }
            }
            exec(found ? "COMMIT" : "ROLLBACK");
            // Example: counter 100, increment 1, count 5. VALOR becomes 105 and 101 is returned,
            // so the caller owns 101..105. For a key just seeded with catalog value v, the first
            // value is v plus the increment.
            if (found) return last - increment * static_cast<double>(count - 1);
        } catch (...) {
            sqlite3_exec(counters_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    throw DatabaseError("sequence \"" + key + "\" does not exist");
}

double SqliteSequences::next(const std::string& key, bool batch) {
    // Outside a batch, leftover blocks are dropped and each value costs one committed step.
    if (!batch) {
        endBatch();
        double increment = 1;
        return reserve(key, 1, increment);
    }
    Reserved& r = reserved_[key];
    if (r.left == 0) {
        // Block sizes run 1, 2, 4 and so on up to 256, then stay at 256. The first refill clamps
        // lastBlock 0 up to 1, so seven calls need three reservations.
        const long long size = std::clamp<long long>(r.lastBlock * 2, 1, kLargestBlock);
        r.next = reserve(key, size, r.increment);
        r.left = size;
        r.lastBlock = size;
    }
    const double value = r.next;
    r.next += r.increment;
    --r.left;
    return value;
}

// A count of 0 returns an empty vector without opening the file. Example: a count of 3 with a
// first value of 101 and increment 1 gives 101, 102 and 103.
std::vector<double> SqliteSequences::take(const std::string& key, size_t count) {
    std::vector<double> values;
    if (count == 0) return values;
    double increment = 1;
    double value = reserve(key, static_cast<long long>(count), increment);
    values.reserve(count);
    for (size_t i = 0; i < count; ++i, value += increment) values.push_back(value);
    return values;
}

// The unused values are not given back to the counter; they stay as a gap.
void SqliteSequences::endBatch() {
    reserved_.clear();
}

}  // namespace nimbo::data
