// getCamposJsonString: the answer lookup every call's success test and stored id rely on.
#include <gtest/gtest.h>

#include "monitoring/json_field.h"

namespace nimbo::monitoring {
namespace {

TEST(GetCamposJsonString, FindsMembersDepthFirstAsWritten) {
    const struct {
        const char* json;
        const char* name;
        const char* expected;
    } cases[] = {
        // "data" holds an object: it is searched, never returned.
        {R"({"data":{"id":1234.50},"success":true})", "success", "true"},
        {R"({"data":{"id":1234.50},"success":true})", "id", "1234.50"},
        {R"({"data":{"id":1234.50},"success":true})", "data", ""},
        {R"({"success":false})", "success", "false"},
        {R"({"success":true,"data":98})", "data", "98"},
        {R"({"a":1e3})", "a", "1e3"},
        {R"({"a":-7})", "a", "-7"},
        // Names: trimmed, without regard to case; the first non-empty text wins.
        {R"({" Success ":"true"})", "success", "true"},
        {R"({"id":null,"x":{"id":"abc"}})", "id", "abc"},
        {R"({"id":"","x":{"id":"abc"}})", "id", "abc"},
        // An array is searched in its first element.
        {R"({"data":[{"id":5},{"id":6}]})", "id", "5"},
        // Characters outside ASCII are folded to "?".
        {R"({"message":"Não há rota"})", "message", "N?o h? rota"},
        // Shapes that end the search with nothing.
        {"[1, 2]", "success", ""},
        {R"({"data":[],"success":true})", "success", ""},
        {R"({"data":[1,2],"success":true})", "success", ""},
        {R"({"success":true,"data":[]})", "success", "true"},
        {"not json at all", "success", ""},
        {"", "success", ""},
        {R"("text")", "success", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCamposJsonString(c.json, c.name), c.expected) << c.json << " / " << c.name;
}

TEST(GetCamposJsonString, AnAnswerNestedTooDeepGivesNothingInsteadOfExhaustingTheStack) {
    // Objects inside objects: the lookup walks (and frees) them one call per level.
    std::string deep;
    for (int i = 0; i < 300000; ++i) deep += "{\"a\":";
    deep += "{\"id\":7}";
    deep += std::string(300000, '}');
    EXPECT_EQ(getCamposJsonString(deep, "id"), "");
    // A few levels are read as ever.
    EXPECT_EQ(getCamposJsonString(R"({"a":{"a":{"a":[{"id":7}]}}})", "id"), "7");
}

}  // namespace
}  // namespace nimbo::monitoring
