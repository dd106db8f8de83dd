#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/query.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {
class QueryTest : public nimbo::test::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        exec(
            "CREATE TABLE NIMBO.T_QUERY (ID NUMERIC PRIMARY KEY, NOME VARCHAR(50), "
            "VALOR NUMERIC, DATA TIMESTAMP)");
    }
};
}  // namespace

TEST_P(QueryTest, BindsByNameAndReadsFieldsWithoutRegardToCase) {
    DateTime when = DateTime::fromYmd(2026, 12, 14, 10, 30, 0);
    Query ins(
        database(),
        "INSERT INTO NIMBO.T_QUERY (ID, NOME, VALOR, DATA) VALUES (:id, :Nome, :VALOR, :data)");
    ins.bind("ID", 1).bind("nome", "Açougue São João").bind("valor", 1234.5).bind("Data", when);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    ins.bind("id", 2).bind("nome", Value()).bind("valor", Value()).bind("data", Value());
    ins.execute();

    Query q(database(),
            "SELECT id, nome, valor, data, valor * 2 AS dobro FROM NIMBO.T_QUERY ORDER BY ID");
    q.open();
    ASSERT_EQ(q.recordCount(), 2u);
    EXPECT_EQ(q.field("Id").type(), Value::Type::Double);  // every number is a double
    EXPECT_EQ(q.field("ID").asDouble(), 1.0);
    EXPECT_EQ(q.field("NOME").asString(), "Açougue São João");
    EXPECT_DOUBLE_EQ(q.field("dobro").asDouble(), 2469.0);
    EXPECT_EQ(q.field("DATA").type(), Value::Type::DateTime);
    EXPECT_EQ(q.field("DATA").asDateTime().toIso(), "2026-12-14 10:30:00");
    q.next();
    EXPECT_TRUE(q.field("NOME").isNull());
    EXPECT_TRUE(q.field("DATA").isNull());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.field("MISSING"), Error);
}

TEST_P(QueryTest, DatePeriodComparesOnBoundDates) {
    exec("INSERT INTO NIMBO.T_QUERY (ID, DATA) VALUES (1, :d1)",
         {{"d1", DateTime::fromYmd(2026, 12, 14)}});
    exec("INSERT INTO NIMBO.T_QUERY (ID, DATA) VALUES (2, :d2)",
         {{"d2", DateTime::fromYmd(2026, 12, 14, 8, 0, 0)}});
    Query q(database(),
            "SELECT ID FROM NIMBO.T_QUERY WHERE DATA BETWEEN :ini AND :fim ORDER BY ID");
    q.bind("ini", DateTime::fromYmd(2026, 12, 1)).bind("fim", DateTime::fromYmd(2026, 12, 14));
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);  // whole days: 08:00 of the last day is outside
    EXPECT_EQ(q.field("ID").asDouble(), 1.0);
}

TEST_P(QueryTest, UnknownOrUnboundParametersAreRefused) {
    Query q(database(), "SELECT ID FROM NIMBO.T_QUERY WHERE ID = :id");
    EXPECT_THROW(q.bind("other", 1), Error);
    EXPECT_THROW(q.open(), Error);
    EXPECT_TRUE(q.hasParameter("ID"));
}

TEST_P(QueryTest, DatabaseErrorsCarryTheBackendsMessage) {
    exec("INSERT INTO NIMBO.T_QUERY (ID) VALUES (1)");
    try {
        exec("INSERT INTO NIMBO.T_QUERY (ID) VALUES (1)");
        FAIL() << "duplicate key accepted";
    } catch (const DatabaseError& e) {
        std::string msg = e.what();
        EXPECT_TRUE(msg.find("UNIQUE") != std::string::npos ||
                    msg.find("duplicate key") != std::string::npos)
            << msg;
    }
    EXPECT_THROW(exec("SELECT * FROM NIMBO.NO_SUCH_TABLE"), DatabaseError);
}

TEST_P(QueryTest, TransactionsCommitAndRollBack) {
    Database& db = database();
    EXPECT_FALSE(db.inTransaction());
    db.startTransaction();
    EXPECT_TRUE(db.inTransaction());
    exec("INSERT INTO NIMBO.T_QUERY (ID) VALUES (1)");
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    db.startTransaction();
    exec("INSERT INTO NIMBO.T_QUERY (ID) VALUES (2)");
    db.commit();
    Query q(db, "SELECT ID FROM NIMBO.T_QUERY");
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.field("ID").asDouble(), 2.0);
    EXPECT_EQ(executeSql(db, "DELETE FROM NIMBO.T_QUERY"), 1);
}

TEST_P(QueryTest, OutsideTextNeverChangesTheStatement) {
    const std::string hostile = "x'); DELETE FROM NIMBO.T_QUERY; --";
    exec("INSERT INTO NIMBO.T_QUERY (ID, NOME) VALUES (1, 'keep')");
    exec("INSERT INTO NIMBO.T_QUERY (ID, NOME) VALUES (2, :n)", {{"n", hostile}});
    Query q(database(), "SELECT NOME FROM NIMBO.T_QUERY ORDER BY ID");
    q.open();
    ASSERT_EQ(q.recordCount(), 2u);
    q.next();
    EXPECT_EQ(q.field("NOME").asString(), hostile);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(QueryTest);
