// The transaction guard: commit keeps, leaving undoes, guards nest through savepoints, and a
// transaction that failed is never reported as committed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using data::Transaction;

class TransactionTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        exec("CREATE TABLE NIMBO.T_TRANSACAO (N NUMERIC PRIMARY KEY CHECK (N <> 99))");
    }
    void insert(int n) { exec("INSERT INTO NIMBO.T_TRANSACAO (N) VALUES (:N)", {{"N", n}}); }
    std::vector<int> rows() {
        data::Query q(database(), "SELECT N FROM NIMBO.T_TRANSACAO ORDER BY N");
        q.open();
        std::vector<int> out;
        for (; !q.eof(); q.next()) out.push_back(static_cast<int>(q.field(0).asDouble()));
        return out;
    }
};

TEST_P(TransactionTest, CommitKeepsAndLeavingUndoes) {
    {
        Transaction t(database());
        EXPECT_TRUE(t.outermost());
        insert(1);
        t.commit();
    }
    {
        Transaction t(database());
        insert(2);
    }
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(rows(), std::vector<int>{1});
}

TEST_P(TransactionTest, NestedGuardsUndoOnlyTheirOwnWork) {
    Transaction outer(database());
    insert(1);
    {
        Transaction undone(database());
        EXPECT_FALSE(undone.outermost());
        insert(2);
    }
    {
        Transaction middle(database());
        insert(3);
        {
            Transaction inner(database());
            insert(4);
            inner.commit();
        }
        middle.rollback();  // takes the committed inner work with it
    }
    {
        Transaction kept(database());
        insert(5);
        kept.commit();
    }
    EXPECT_TRUE(database().inTransaction());
    outer.commit();
    EXPECT_EQ(rows(), (std::vector<int>{1, 5}));
}

TEST_P(TransactionTest, InsideTheCallersTransactionTheCallerDecides) {
    database().startTransaction();
    {
        Transaction t(database());
        EXPECT_FALSE(t.outermost());
        insert(1);
        t.commit();
    }
    EXPECT_TRUE(database().inTransaction());
    database().rollback();
    EXPECT_TRUE(rows().empty());
}

TEST_P(TransactionTest, AFailureInsideASavepointUndoesOnlyThatWork) {
    Transaction outer(database());
    insert(1);
    {
        Transaction inner(database());
        insert(2);
        EXPECT_THROW(insert(99), DatabaseError);  // refused by the table's check
    }
    insert(3);
    outer.commit();
    EXPECT_EQ(rows(), (std::vector<int>{1, 3}));
}

// SQLite undoes the whole transaction by itself on some failures (a full disk, an I/O error,
// RAISE(ROLLBACK) in a trigger). Undoing the savepoint then finds nothing to undo, so the
// statement's own error is the one that reaches the caller, and nothing is kept.
TEST_P(TransactionTest, ATransactionTheDatabaseEndedKeepsItsFirstError) {
    if (testDatabase().kind() != BackendKind::SQLite)
        GTEST_SKIP() << "only SQLite ends a transaction by itself";
    exec(
        "CREATE TRIGGER NIMBO.T_TRANSACAO_CHEIO BEFORE INSERT ON T_TRANSACAO"
        " WHEN NEW.N = 98 BEGIN SELECT RAISE(ROLLBACK, 'disco cheio'); END");
    std::string error;
    try {
        Transaction outer(database());
        insert(1);
        Transaction inner(database());
        try {
            insert(98);
        } catch (const DatabaseError&) {
            EXPECT_FALSE(database().inTransaction());
            EXPECT_NO_THROW(inner.rollback());
            throw;
        }
    } catch (const DatabaseError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("disco cheio"), std::string::npos) << error;
    EXPECT_TRUE(rows().empty());

    // A commit after such a failure is refused, never reported as done.
    Transaction outer(database());
    insert(1);
    EXPECT_THROW(insert(98), DatabaseError);
    EXPECT_THROW(outer.commit(), DatabaseError);
    EXPECT_TRUE(rows().empty());
}

// PostgreSQL answers COMMIT of a failed transaction with a silent rollback.
TEST_P(TransactionTest, CommitOfAFailedServerTransactionIsRefused) {
    if (testDatabase().kind() != BackendKind::PostgreSQL)
        GTEST_SKIP() << "a failed statement does not end an SQLite transaction";
    Transaction outer(database());
    insert(1);
    EXPECT_THROW(insert(99), DatabaseError);
    EXPECT_THROW(outer.commit(), DatabaseError);
    EXPECT_FALSE(database().inTransaction());
    EXPECT_TRUE(rows().empty());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(TransactionTest);

}  // namespace
}  // namespace nimbo::test
