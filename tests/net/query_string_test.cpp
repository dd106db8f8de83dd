// Query strings: values that would change the request are escaped; what is unreserved goes
// out as it stands.
#include <gtest/gtest.h>

#include "net/query_string.h"

namespace nimbo::net {
namespace {

// Each pair is checked both ways: encoding gives the escaped form and decoding restores the value.
// Space becomes %20 rather than +, and each UTF-8 byte is escaped in upper-case hex.
TEST(QueryString, EscapesEverythingButUnreservedCharacters) {
    struct {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"12345678000190", "12345678000190"},
        {"SP", "SP"},
        {"a-b.c_d~e", "a-b.c_d~e"},
        {"12.345.678/0001-90", "12.345.678%2F0001-90"},
        {"A&B=C D", "A%26B%3DC%20D"},
        {"x#y?z%", "x%23y%3Fz%25"},
        {"+", "%2B"},
        {"ação", "a%C3%A7%C3%A3o"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncode(c.value), c.encoded) << c.value;
        EXPECT_EQ(percentDecode(c.encoded), c.value) << c.encoded;
    }
}

TEST(QueryString, KeepsParameterOrderAndCannotBeSplitByAValue) {
    QueryString q{{"grupo", "g1&cnpj=999"}, {"cnpj", "1"}};
    q.add("UF", "S P");
    // The & and = inside the value are escaped, so it stays one parameter. add() appends after the
    // ones given at construction.
    EXPECT_EQ(q.text(), "grupo=g1%26cnpj%3D999&cnpj=1&UF=S%20P");
    EXPECT_EQ(withQuery("http://h:1/p", q), "http://h:1/p?" + q.text());
    // An empty query adds no "?" at all.
    EXPECT_EQ(withQuery("http://h:1/p", QueryString{}), "http://h:1/p");
}

TEST(QueryString, MalformedEscapesAreKeptAsTheyStand) {
    // A trailing % and invalid hex are kept as written. Lower-case hex is accepted, so %4a decodes
    // to J.
    EXPECT_EQ(percentDecode("100%"), "100%");
    EXPECT_EQ(percentDecode("%G1%4"), "%G1%4");
    EXPECT_EQ(percentDecode("%4a"), "J");
}

}  // namespace
}  // namespace nimbo::net
