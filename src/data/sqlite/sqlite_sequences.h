#pragma once
// Sequence values of the embedded database. A value once handed out is never handed out
// again, whatever becomes of the transaction that asked for it and whichever process of
// the workstation shares the folder: return ids and outside ids travel to files and
// services, so a rolled-back transaction must not give its values back.
//
// The counters live in a file of their own beside the schema files ("sequencias.db"),
// written through a connection of their own, each step committed at once; the session's
// connection never attaches it, so its transactions never hold the counters' lock. The
// catalog of sequences (names, increments, and the counters of folders made before the
// file existed) stays in main.NIMBO_SEQUENCIA.
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace nimbo::data {

class SqliteSequences {
  public:
    // `session` is the connection whose main database holds the catalog; the counters'
    // file goes beside that database's file.
    explicit SqliteSequences(sqlite3* session);
    ~SqliteSequences();
    SqliteSequences(const SqliteSequences&) = delete;
    SqliteSequences& operator=(const SqliteSequences&) = delete;

    // False for a database without a folder (in memory): its values then come from the
    // catalog table inside the session's transaction.
    bool available() const { return !file_.empty(); }

    // Next value of `key` ("SCHEMA.NAME", upper-case). Inside a transaction the session
    // opened itself (`batch`), values are reserved a few at a time and served from memory
    // until the transaction ends: one committed step per value would make a run of
    // thousands of rows wait on the disk thousands of times. Throws DatabaseError when no
    // such sequence is in the catalog.
    double next(const std::string& key, bool batch);
    // `count` next values of `key` in one committed step (a caller that asks for a block
    // keeps it for itself). Same errors as next().
    std::vector<double> take(const std::string& key, size_t count);
    // Forgets the values reserved for the ended transaction (the gap they leave is the
    // price of never repeating one).
    void endBatch();

  private:
    struct Reserved {
        double next = 0, increment = 1;
        long long left = 0;
        long long lastBlock = 0;  // size of the last reservation, doubled on each refill
    };
    // Reserves `count` values: returns the first; the last one is then the counter.
    double reserve(const std::string& key, long long count, double& increment);
    void open();
    void exec(const char* sql);

    sqlite3* session_;
    std::string file_;
    sqlite3* counters_ = nullptr;
    std::map<std::string, Reserved> reserved_;
};

}  // namespace nimbo::data
