#pragma once
// A transaction for a few statements that must land together. It starts one only when none
// is open (inside the caller's transaction the statements simply join it) and rolls back what
// it started unless commit() was called.
#include "data/database.h"

namespace nimbo::monitoring {

class TransactionScope {
  public:
    explicit TransactionScope(data::Database& db) : db_(db), own_(!db.inTransaction()) {
        if (own_) db_.startTransaction();
    }
    ~TransactionScope() {
        if (own_ && db_.inTransaction()) {
            try {
                db_.rollback();
            } catch (...) {
                // The connection is gone: nothing was kept anyway.
            }
        }
    }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit() {
        if (own_) db_.commit();
        own_ = false;
    }

  private:
    data::Database& db_;
    bool own_;
};

}  // namespace nimbo::monitoring
