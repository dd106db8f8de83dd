/*
 * Tests parseNamedParameters, which replaces each ":name" outside quoted strings and comments with
 * a marker made by a callback. It lists the distinct names upper-cased in order of first use, so
 * ":x" and ":X" share $1. Casts written "::", digit names, times in quotes and unterminated quotes
 * are also covered.
 */
#include <gtest/gtest.h>

#include "data/sql_params.h"

using nimbo::data::parseNamedParameters;

TEST(SqlParamsTest, NamedParametersBecomePositionalOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :a AND B = :B",
         "SELECT * FROM T WHERE A = $1 AND B = $2",
         {"A", "B"}},
        {"WHERE A = :x OR B = :X", "WHERE A = $1 OR B = $1", {"X"}},
        {"SELECT ':no' , \":nope\" FROM T WHERE C = :yes",
         "SELECT ':no' , \":nope\" FROM T WHERE C = $1",
         {"YES"}},
        {"SELECT 'it''s :not' , :p", "SELECT 'it''s :not' , $1", {"P"}},
        {"SELECT x::numeric, :v", "SELECT x::numeric, $1", {"V"}},
        {"-- :c\nSELECT /* :d */ :e", "-- :c\nSELECT /* :d */ $1", {"E"}},
        {"SELECT m FROM t WHERE k = :1", "SELECT m FROM t WHERE k = $1", {"1"}},
        {"SELECT '10:30' AS H", "SELECT '10:30' AS H", {}},
        {"SELECT 'unterminated :x", "SELECT 'unterminated :x", {}},
    };
    for (const auto& c : cases) {
        // The callback gets the 1-based position of each distinct name.
        auto p = parseNamedParameters(c.sql, [](int n) { return "$" + std::to_string(n); });
        EXPECT_EQ(p.text, c.expected) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}
