#pragma once
// Work that takes effect together or not at all. Outside a transaction the guard begins one;
// inside one (the caller's, the host's, or an outer guard's) it sets a savepoint, so guards
// nest. commit() ends it (COMMIT, or RELEASE of the savepoint); a guard that goes out of
// scope without commit() undoes its work (ROLLBACK, or ROLLBACK TO the savepoint), and never
// throws while doing so.
//
//   data::Transaction t(db);
//   ... statements ...
//   t.commit();
//
// When the database has already ended the whole transaction by itself (SQLite does on a
// full disk or an I/O error), a rollback finds no transaction and does nothing, so the
// error that caused it is the one the caller sees.
#include "data/backend.h"
#include "data/database.h"

namespace nimbo::data {

class Transaction {
  public:
    explicit Transaction(Database& db);
    explicit Transaction(Backend& backend);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the work permanent (outermost guard) or part of the enclosing transaction
    // (savepoint). Throws DatabaseError when the transaction is gone (the database rolled it
    // back by itself) or the commit fails; the guard is finished either way, and a failed
    // commit leaves no work of the guard pending (it is rolled back when still open).
    void commit();
    // Undoes the work now. Throws DatabaseError only when undoing fails while the
    // transaction is still there.
    void rollback();

    // True when this guard began the transaction, false when it holds a savepoint.
    bool outermost() const { return outermost_; }

  private:
    Backend& backend_;
    bool outermost_;
    bool finished_ = false;
};

}  // namespace nimbo::data
