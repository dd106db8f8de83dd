#include "data/transaction.h"

namespace nimbo::data {
namespace {

// Savepoints of nested guards share one name: ROLLBACK TO and RELEASE act on the newest
// savepoint of that name, and guards end in the reverse order they began.
const char* const kSavepoint = "nimbo_transacao";

}  // namespace

Transaction::Transaction(Database& db) : Transaction(db.backend()) {}

Transaction::Transaction(Backend& backend)
    : backend_(backend), outermost_(!backend.inTransaction()) {
    if (outermost_)
        backend_.begin();
    else
        backend_.runScript(std::string("SAVEPOINT ") + kSavepoint);
}

Transaction::~Transaction() {
    if (finished_) return;
    try {
        rollback();
    } catch (...) {
        // Undoing runs while another error unwinds, or after one: that error is the one to
        // report, and a failed undo leaves nothing the database will keep anyway.
    }
}

void Transaction::commit() {
    finished_ = true;
    try {
        if (outermost_)
            backend_.commit();
        else
            backend_.runScript(std::string("RELEASE SAVEPOINT ") + kSavepoint);
    } catch (...) {
        // A refused COMMIT may leave the transaction open (SQLite does for a deferred
        // constraint or a busy database): undo it, so the session is not left holding work
        // and locks the caller was told failed. The commit's error is the one to report.
        try {
            if (backend_.inTransaction()) {
                if (outermost_)
                    backend_.rollback();
                else
                    backend_.runScript(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint +
                                       "; RELEASE SAVEPOINT " + kSavepoint);
            }
        } catch (...) {
        }
        throw;
    }
}

void Transaction::rollback() {
    finished_ = true;
    // Nothing is left to undo when the database already ended the transaction.
    if (!backend_.inTransaction()) return;
    if (outermost_)
        backend_.rollback();
    else
        backend_.runScript(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint +
                           "; RELEASE SAVEPOINT " + kSavepoint);
}

}  // namespace nimbo::data
