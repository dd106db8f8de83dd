// The JSON and XML helpers: what they refuse, member order, SOAP envelopes and faults.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "net/json.h"
#include "net/xml.h"

namespace nimbo::net {
namespace {

TEST(Json, KeepsMemberOrderAndRefusesWhatIsNotJson) {
    Json j = parseJson(R"({"z":1,"a":{"senha":"x\"y"},"m":[1,2]})");
    // jsonText writes the members back in the order they were read ("z" before "a"), with escapes
    // kept.
    EXPECT_EQ(jsonText(j), R"({"z":1,"a":{"senha":"x\"y"},"m":[1,2]})");
    Json built;
    // Members added by assignment keep their insertion order, and quotes and backslashes are
    // escaped on output.
    built["usuario"] = "u";
    built["senha"] = "a\"b\\c";
    EXPECT_EQ(jsonText(built), R"({"usuario":"u","senha":"a\"b\\c"})");
    built["nome"] = std::string("S\xC3O");  // Latin-1 bytes are not refused, but replaced
    EXPECT_EQ(jsonText(built["nome"]),
              "\"S\xEF\xBF\xBD"
              "O\"");
    // The bad inputs are empty text, plain text, a truncated object, XML, and a number beyond the
    // range of a double. Each throws Error.
    for (const char* bad : {"", "Servico indisponivel", "{\"a\":", "<xml/>", "[2e308]"})
        EXPECT_THROW(parseJson(bad), Error) << bad;
    // The non-throwing variant marks an out-of-range number as discarded instead of throwing.
    EXPECT_TRUE(parseJsonOrDiscarded("{\"a\":1e999}").is_discarded());
}

TEST(Json, AnAnswerNestedTooDeepIsRefusedBeforeItIsRead) {
    // Builds an object with levels-1 nested empty arrays, so the total depth equals levels. For
    // example, nested(3) is {"a":[[]]}.
    const auto nested = [](size_t levels) {
        return "{\"a\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // Written back as text (as error messages and logs do), this one would overflow the stack.
    const std::string deep = nested(300000);
    // nestedTooDeep scans the raw text, so the depth is rejected without building the value.
    EXPECT_TRUE(nestedTooDeep(deep));
    try {
        parseJson(deep);
        ADD_FAILURE() << "parseJson read an answer nested 300000 levels deep";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("níveis aninhados"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(parseJsonOrDiscarded(deep).is_discarded());

    // A depth of exactly kMaxJsonDepth is allowed, and one more level is refused.
    const std::string atTheLimit = nested(kMaxJsonDepth);
    EXPECT_FALSE(nestedTooDeep(atTheLimit));
    EXPECT_EQ(jsonText(parseJson(atTheLimit)), atTheLimit);
    EXPECT_TRUE(nestedTooDeep(nested(kMaxJsonDepth + 1)));
    // Brackets inside strings, escaped quotes included, are text.
    const std::string inText = "{\"a\":\"\\\"" + std::string(1000, '[') + "\"}";
    EXPECT_FALSE(nestedTooDeep(inText));
    EXPECT_EQ(parseJson(inText)["a"].get<std::string>(), "\"" + std::string(1000, '['));
    // A shallow top-level array is accepted, while a truncated object is discarded.
    EXPECT_FALSE(parseJsonOrDiscarded(R"([{"a":1}])").is_discarded());
    EXPECT_TRUE(parseJsonOrDiscarded("{\"a\":").is_discarded());
}

TEST(Xml, FindsElementsWhateverTheirPrefixAndReadsFaults) {
    const std::string envelope =
        soapEnvelope("<getRotas xmlns=\"urn:x\"><a>1 &amp; 2</a></getRotas>");
    // soapEnvelope escapes nothing in the body it wraps, so the &amp; given here is read back as
    // "&".
    pugi::xml_document doc = parseXml(envelope);
    EXPECT_STREQ(findElement(doc, "a").text().get(), "1 & 2");
    // Searching by the local name "Body" finds the prefixed "soap:Body", which shows prefixes are
    // ignored in matching.
    EXPECT_STREQ(findElement(doc, "Body").name(), "soap:Body");
    // A missing element gives a null node, which tests false.
    EXPECT_FALSE(findElement(doc, "b"));
    // With no Fault element, soapFault returns an empty string. With one, it returns the
    // faultstring text.
    EXPECT_EQ(soapFault(doc), "");

    pugi::xml_document fault = parseXml(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Client</faultcode><faultstring>Usuário inválido</faultstring>"
        "</s:Fault></s:Body></s:Envelope>");
    EXPECT_EQ(soapFault(fault), "Usuário inválido");

    // All five XML special characters become entities, including ' as &apos;.
    EXPECT_EQ(xmlEscape("<a b=\"c\">'&'</a>"),
              "&lt;a b=&quot;c&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    // Empty text, plain text and mismatched tags each throw Error.
    for (const char* bad : {"", "Servico indisponivel", "<a><b></a>"})
        EXPECT_THROW(parseXml(bad), Error) << bad;
}

TEST(Xml, ADeeplyNestedAnswerIsSearchedWithoutExhaustingTheStack) {
    std::string deep;
    // There are 200,000 levels of <n> around the target, so findElement must reach it without
    // recursion that deep.
    for (int i = 0; i < 200000; ++i) deep += "<n>";
    deep += "<alvo>x</alvo>";
    for (int i = 0; i < 200000; ++i) deep += "</n>";
    pugi::xml_document doc = parseXml(deep);
    EXPECT_STREQ(findElement(doc, "alvo").text().get(), "x");
}

}  // namespace
}  // namespace nimbo::net
