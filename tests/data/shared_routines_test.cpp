/*
 * Tests the shared database routines on both backends: company names, sequence draws, single-value
 * lookups by key, the CLAUSULA_IN scratch list and its per-session rows, and the server clock,
 * user and current company. The plain-text SubstituiTexto routine is tested without a database.
 * The scratch() helper reads a key's scratch rows back in a fixed order, so tests can check each
 * value by its position.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {
class SharedRoutinesTest : public nimbo::test::BothBackends {
  protected:
    // Rows with a null NUMERO (dates and text) sort first as -1, then by CARACTER with null as ''.
    // Each row adds only its non-null columns, so one GravaClausulaIn row yields one Value. For
    // 15, 2.5, a date and "ABC" the order is date (-1,''), "ABC" (-1,'ABC'), 2.5, then 15.
    std::vector<Value> scratch(int key) {
        Query q(database(),
                "SELECT NUMERO, DATA, CARACTER FROM NIMBO.CLAUSULA_IN WHERE CHAVE = :k "
                "ORDER BY COALESCE(NUMERO, -1), COALESCE(CARACTER, '')");
        q.bind("k", key);
        q.open();
        std::vector<Value> out;
        for (; !q.eof(); q.next()) {
            for (const char* col : {"NUMERO", "DATA", "CARACTER"})
                if (!q.field(col).isNull()) out.push_back(q.field(col));
        }
        return out;
    }
};
}  // namespace

TEST_P(SharedRoutinesTest, NomeEmpresaUpperCasesAsciiOnlyAndAnswersTodasWithoutDatabase) {
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, :n)",
         {{"n", "Frigorífico São João ltda"}});
    // Only ASCII letters are upper-cased, so "í" and "ã" stay lower-case. A code with no company
    // returns an empty string.
    EXPECT_EQ(NomeEmpresa(database(), 3), "FRIGORíFICO SãO JOãO LTDA");
    EXPECT_EQ(NomeEmpresa(database(), 99), "");
    // 0 and below never reach the database: a closed component proves it.
    Database closed;
    EXPECT_EQ(NomeEmpresa(closed, 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(closed, -1), "<Todas>");
}

TEST_P(SharedRoutinesTest, ProximoSequencialTrimsAndReportsEveryFailureAsMissing) {
    // Surrounding spaces are trimmed and case does not matter, so both names draw from one
    // sequence and the second draw is one more.
    double a = ProximoSequencial(database(), "  NIMBO_VEN.SQ_ROMANEIO  ");
    double b = ProximoSequencial(database(), "nimbo_ven.sq_romaneio");
    EXPECT_EQ(b, a + 1);
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"  NIMBO_VEN.SQ_NAO_EXISTE ", "Sequence NIMBO_VEN.SQ_NAO_EXISTE não existe!"},
        {"NIMBO_VEN.SQ_ROMANEIO; DROP TABLE NIMBO.CONFIG_NIMBO",
         "Sequence NIMBO_VEN.SQ_ROMANEIO; DROP TABLE NIMBO.CONFIG_NIMBO não existe!"},
        {"A.B.C", "Sequence A.B.C não existe!"},
        {"", "Sequence  não existe!"},
    };
    for (const auto& c : cases) {
        try {
            ProximoSequencial(database(), c.name);
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The hostile name was never run.
    Query q(database(), "SELECT COUNT(*) AS N FROM NIMBO.CONFIG_NIMBO");
    EXPECT_NO_THROW(q.open());
}

TEST_P(SharedRoutinesTest, ProximosSequenciaisDrawSeveralInOrder) {
    // A batch of 4 continues from the single draw and the next single draw follows the batch. A
    // count of 0 returns an empty vector, while an unknown sequence throws even for a batch.
    const double antes = ProximoSequencial(database(), "NIMBO_VEN.SQ_ROMANEIO");
    const std::vector<double> varios = ProximosSequenciais(database(), "NIMBO_VEN.SQ_ROMANEIO", 4);
    EXPECT_EQ(varios, (std::vector<double>{antes + 1, antes + 2, antes + 3, antes + 4}));
    EXPECT_EQ(ProximoSequencial(database(), "NIMBO_VEN.SQ_ROMANEIO"), antes + 5);
    EXPECT_TRUE(ProximosSequenciais(database(), "NIMBO_VEN.SQ_ROMANEIO", 0).empty());
    EXPECT_THROW(ProximosSequenciais(database(), "NIMBO_VEN.SQ_NAO_EXISTE", 2), Error);
}

TEST_P(SharedRoutinesTest, BuscaValorFirstRowNullWhenNoneAndBindsOutsideValues) {
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'ALFA')");
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'BETA')");
    // The arguments are the table, the column returned, the key column, an extra condition, the
    // key value and optional binds. Key 2 gives "BETA" and an absent key gives a null Value.
    EXPECT_EQ(BuscaValor(database(), "NIMBO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2)
                  .asString(),
              "BETA");
    EXPECT_TRUE(BuscaValor(database(), "NIMBO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 7)
                    .isNull());
    // Outside text travels as a bind parameter of the extra condition.
    Value v = BuscaValor(database(), "NIMBO_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA",
                         "RAZAO_SOCIAL = :nome", 2, {{"nome", "BETA' OR '1'='1"}});
    EXPECT_TRUE(v.isNull());
    v = BuscaValor(database(), "NIMBO_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA",
                   "RAZAO_SOCIAL = :nome", 2, {{"nome", "BETA"}});
    EXPECT_EQ(v.asDouble(), 2.0);
    // Two matching rows: the first one the database returns.
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'BETA')");
    // With no ordering either matching row may come back, so both 2 and 3 are accepted.
    v = BuscaValor(database(), "NIMBO_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", "BETA");
    EXPECT_TRUE(v.asDouble() == 2.0 || v.asDouble() == 3.0) << v.asString();
}

TEST_P(SharedRoutinesTest, BuscaValorMatchesADateKey) {
    // The same day with and without a time must find different rows. 2026-05-11 swaps day and
    // month, so a day/month mix-up would match it, and the next day finds nothing.
    const DateTime day = DateTime::fromYmd(2026, 11, 5);
    const DateTime withTime = DateTime::fromYmd(2026, 11, 5, 8, 30);
    GravaClausulaIn(database(), 5, day);
    GravaClausulaIn(database(), 6, withTime);
    GravaClausulaIn(database(), 7, DateTime::fromYmd(2026, 5, 11));
    EXPECT_EQ(BuscaValor(database(), "NIMBO.CLAUSULA_IN", "CHAVE", "DATA", "", day).asDouble(), 5);
    EXPECT_EQ(BuscaValor(database(), "NIMBO.CLAUSULA_IN", "CHAVE", "DATA", "", withTime).asDouble(),
              6);
    EXPECT_TRUE(BuscaValor(database(), "NIMBO.CLAUSULA_IN", "CHAVE", "DATA", "",
                           DateTime::fromYmd(2026, 11, 6))
                    .isNull());
}

TEST_P(SharedRoutinesTest, ValorConfiguracaoReadsTheOneRow) {
    // With CONFIG_NIMBO empty the value is null. After one row is inserted, its column is read.
    EXPECT_TRUE(ValorConfiguracao(database(), "CODIGO_PAIS_EMPRESA").isNull());
    exec("INSERT INTO NIMBO.CONFIG_NIMBO (CODIGO_PAIS_EMPRESA) VALUES (1058)");
    EXPECT_EQ(ValorConfiguracao(database(), "CODIGO_PAIS_EMPRESA").asDouble(), 1058.0);
}

TEST_P(SharedRoutinesTest, GravaClausulaInChoosesTheColumnByType) {
    // Clearing first makes key 1 start empty whatever earlier tests left.
    LimpaClausulaIn(database(), 1);
    GravaClausulaIn(database(), 1, 15);
    GravaClausulaIn(database(), 1, 2.5);
    GravaClausulaIn(database(), 1, DateTime::fromYmd(2026, 12, 14));
    GravaClausulaIn(database(), 1, "ABC");
    // Integers and doubles go to NUMERO, DateTime to DATA and text to CARACTER. Null, boolean and
    // byte values are refused with one message.
    for (const Value& bad : {Value(), Value::boolean(true), Value(nimbo::Bytes{1, 2})}) {
        try {
            GravaClausulaIn(database(), 1, bad);
            ADD_FAILURE() << "accepted type " << static_cast<int>(bad.type());
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    // A row under key 2 shows that clearing key 1 leaves other keys alone.
    GravaClausulaIn(database(), 2, 99);
    auto v = scratch(1);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].type(), Value::Type::DateTime);
    EXPECT_EQ(v[0].asDateTime().toShortDate(), "14/12/2026");
    EXPECT_EQ(v[1].asString(), "ABC");
    EXPECT_EQ(v[2].asDouble(), 2.5);
    EXPECT_EQ(v[3].asDouble(), 15.0);
    LimpaClausulaIn(database(), 1);
    EXPECT_TRUE(scratch(1).empty());
    EXPECT_EQ(scratch(2).size(), 1u);  // other keys untouched
}

TEST_P(SharedRoutinesTest, ScratchListsArePrivateToTheSession) {
    // A second connection is a second session, so the same key holds separate lists. Clearing in
    // one session leaves the other's 2 rows, as re-running q shows.
    auto other = testDatabase().openDatabase();
    GravaClausulaIn(database(), 1, 10);
    GravaClausulaIn(*other, 1, 20);
    GravaClausulaIn(*other, 1, 21);
    EXPECT_EQ(scratch(1).size(), 1u);
    Query q(*other, "SELECT COUNT(*) AS N FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1");
    q.open();
    EXPECT_EQ(q.field("N").asDouble(), 2.0);
    LimpaClausulaIn(database(), 1);  // clears only this session's list
    q.open();
    EXPECT_EQ(q.field("N").asDouble(), 2.0);
    // A sub-select reads the session's own list.
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (20, 'VINTE')");
    // Company 20 sits only in the other session's list and this session's list was cleared, so the
    // sub-select counts 0.
    Query sub(database(),
              "SELECT COUNT(*) AS N FROM NIMBO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN "
              "(SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)");
    sub.open();
    EXPECT_EQ(sub.field("N").asDouble(), 0.0);
}

// A session's scratch rows end with it; those of a session that ended without clearing them
// (a killed program, a dropped connection) go when another session starts; a live session's
// rows stay whatever happens around it.
TEST_P(SharedRoutinesTest, ScratchRowsDoNotOutliveTheirSession) {
    // CLAUSULA_IN_SESSAO holds the rows of every session, so total() sees rows that CLAUSULA_IN
    // hides from this session.
    auto total = [&] {
        Query q(database(), "SELECT COUNT(*) AS N FROM NIMBO.CLAUSULA_IN_SESSAO");
        q.open();
        return q.field("N").asInt();
    };
    auto viva = testDatabase().openDatabase();
    GravaClausulaIn(*viva, 1, 10);
    {
        auto encerrada = testDatabase().openDatabase();
        GravaClausulaIn(*encerrada, 1, 20);
        GravaClausulaIn(*encerrada, 2, 21);
        EXPECT_EQ(total(), 3);
    }
    // Closing encerrada took its 2 rows away, leaving only viva's.
    EXPECT_EQ(total(), 1);

    // Rows of sessions nobody holds: on the embedded database a session of a process id no
    // process can have, on the server an id no connection has.
    const Value morta = GetParam() == nimbo::test::BackendKind::SQLite
                            ? Value(2147483000LL * 4294967296LL + 5)
                            : Value(1LL);
    // Three rows under a session no one holds raise the total from 1 to 4.
    for (int n = 0; n < 3; ++n)
        exec("INSERT INTO NIMBO.CLAUSULA_IN_SESSAO (SESSAO, CHAVE, NUMERO) VALUES (:S, 1, :N)",
             {{"S", morta}, {"N", n}});
    EXPECT_EQ(total(), 4);
    // Opening a new session sweeps the dead session's rows, and viva's row with 10 is still
    // readable.
    auto nova = testDatabase().openDatabase();
    EXPECT_EQ(total(), 1);
    Query q(*viva, "SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asDouble(), 10.0);
}

TEST_P(SharedRoutinesTest, ServerClockUserAndCompany) {
    DateTime now = DateTime::now();
    // DateTime values differ in days, so 1.0 / 24 allows one hour between the server clock and the
    // local clock.
    EXPECT_LT(std::abs(DataHoraServidor(database()) - now), 1.0 / 24);
    EXPECT_FALSE(UsuarioBanco(database()).empty());
    // The current company starts at 1. After set_empresa(5) it reads 5 and comes back as an
    // Integer.
    EXPECT_EQ(EmpresaCorrente(database()).asInt(), 1);
    exec("SELECT set_empresa(:e) AS OK", {{"e", 5}});
    EXPECT_EQ(EmpresaCorrente(database()).asInt(), 5);
    EXPECT_EQ(EmpresaCorrente(database()).type(), Value::Type::Integer);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SharedRoutinesTest);

// Replaced text is not searched again, so "aaa" with "a" to "aa" gives six letters. An empty
// sought string leaves the text as it is, and matching is case-sensitive, so "AbA" stays.
TEST(SubstituiTextoTest, ReplacesEveryOccurrenceWithoutRescanning) {
    struct Case {
        const char *text, *sought, *replacement, *expected;
    } cases[] = {
        {"a;b;;c", ";", "|", "a|b||c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"São;Paulo", ";", "", "SãoPaulo"},
        {"AbA", "a", "x", "AbA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituiTexto(c.text, c.sought, c.replacement), c.expected) << c.text;
}
