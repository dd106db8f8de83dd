/*
 * Tests that LeParametrosSessao turns the NIMBO.NIMBO_SESSION rows whose NAME carries the
 * case-sensitive "*BDE*" marker into "NAME=value" lines, ordered by N_VALUE. It also checks that
 * those rows are deleted while the others stay, and that parseParameterList and findParameter read
 * such text back. The fixture runs on both backends: it inserts rows through row() and checks what
 * is left through count().
 */
#include <gtest/gtest.h>

#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {
class SessionParametersTest : public nimbo::test::BothBackends {
  protected:
    // The value may be a null Value, which reads back as an empty value, and so may the order,
    // which sorts the row last.
    void row(const std::string& name, const Value& value, const Value& order) {
        exec("INSERT INTO NIMBO.NIMBO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:n, :c, :o)",
             {{"n", name}, {"c", value}, {"o", order}});
    }
    // The condition is pasted into the WHERE clause as raw SQL.
    double count(const std::string& where) {
        Query q(database(), "SELECT COUNT(*) AS N FROM NIMBO.NIMBO_SESSION WHERE " + where);
        q.open();
        return q.field("N").asDouble();
    }
};
}  // namespace

TEST_P(SessionParametersTest, RowsBecomeLinesInOrderAndAreConsumed) {
    row("*BDE*DEFAULT COMPANY", "5", 2);
    row("*BDE*LANGUAGE", "3", 1);
    row("OTHER", "kept", 0);
    std::string text = LeParametrosSessao(database());
    // LANGUAGE has N_VALUE 1 and DEFAULT COMPANY has 2, so LANGUAGE comes first although it was
    // inserted second. OTHER has no marker and is left out.
    EXPECT_EQ(text, "LANGUAGE=3\nDEFAULT COMPANY=5\n");
    ParameterList list = parseParameterList(text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"LANGUAGE", "3"}));
    EXPECT_EQ(list[1], (std::pair<std::string, std::string>{"DEFAULT COMPANY", "5"}));
    EXPECT_EQ(count("SUBSTR(NAME, 1, 5) = '*BDE*'"), 0.0);
    EXPECT_EQ(count("NAME = 'OTHER'"), 1.0);
    EXPECT_EQ(LeParametrosSessao(database()), "");  // a second read finds nothing
}

TEST_P(SessionParametersTest, MarkerRemovedEverywhereAndNullValueEmpty) {
    // Both markers are cut, so "*BDE*SERVER*BDE* NAME" becomes "SERVER NAME". The null C_VALUE
    // gives nothing after "=".
    row("*BDE*SERVER*BDE* NAME", "ORCL", 1);
    row("*BDE*PASSWORD", Value(), 2);
    EXPECT_EQ(LeParametrosSessao(database()), "SERVER NAME=ORCL\nPASSWORD=\n");
}

TEST_P(SessionParametersTest, MarkerIsCaseSensitiveAndUnnumberedRowsComeLast) {
    // The null order sorts after 1 and 2. The lower-case "*bde*" row is neither read nor deleted,
    // which count("1 = 1") confirms as the only row left.
    row("*BDE*LANGUAGE", "3", Value());
    row("*bde*LANGUAGE", "2", 0);
    row("*BDE*DEFAULT COMPANY", "5", 2);
    row("*BDE*SERVER NAME", "ORCL", 1);
    EXPECT_EQ(LeParametrosSessao(database()), "SERVER NAME=ORCL\nDEFAULT COMPANY=5\nLANGUAGE=3\n");
    // Another program's row that merely looks alike stays where it is.
    EXPECT_EQ(count("NAME = '*bde*LANGUAGE'"), 1.0);
    EXPECT_EQ(count("1 = 1"), 1.0);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SessionParametersTest);

TEST(ParameterListTest, LookupIgnoresCaseAndValueKeepsItsEquals) {
    // The "\r" of "\r\n" is dropped and the blank line is skipped. A line without "=" gets an
    // empty value, and a value is split at its first "=" only, so X keeps "a=b".
    ParameterList list = parseParameterList("Language=2\r\nX=a=b\n\nNOVALUE\n");
    ASSERT_EQ(list.size(), 3u);
    ASSERT_NE(findParameter(list, "LANGUAGE"), nullptr);
    EXPECT_EQ(*findParameter(list, "LANGUAGE"), "2");
    EXPECT_EQ(*findParameter(list, "x"), "a=b");
    EXPECT_EQ(*findParameter(list, "NOVALUE"), "");
    EXPECT_EQ(findParameter(list, "MISSING"), nullptr);
}
