// The JSON and XML helpers: what they refuse, member order, SOAP envelopes and faults.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "net/json.h"
#include "net/xml.h"

namespace nimbo::net {
namespace {

TEST(Json, KeepsMemberOrderAndRefusesWhatIsNotJson) {
    Json j = parseJson(R"({"z":1,"a":{"senha":"x\"y"},"m":[1,2]})");
    EXPECT_EQ(jsonText(j), R"({"z":1,"a":{"senha":"x\"y"},"m":[1,2]})");
    Json built;
    built["usuario"] = "u";
    built["senha"] = "a\"b\\c";
    EXPECT_EQ(jsonText(built), R"({"usuario":"u","senha":"a\"b\\c"})");
    built["nome"] = std::string("S\xC3O");  // Latin-1 bytes are not refused, but replaced
    EXPECT_EQ(jsonText(built["nome"]),
              "\"S\xEF\xBF\xBD"
              "O\"");
    for (const char* bad : {"", "Servico indisponivel", "{\"a\":", "<xml/>"})
        EXPECT_THROW(parseJson(bad), Error) << bad;
}

TEST(Xml, FindsElementsWhateverTheirPrefixAndReadsFaults) {
    const std::string envelope =
        soapEnvelope("<getRotas xmlns=\"urn:x\"><a>1 &amp; 2</a></getRotas>");
    pugi::xml_document doc = parseXml(envelope);
    EXPECT_STREQ(findElement(doc, "a").text().get(), "1 & 2");
    EXPECT_STREQ(findElement(doc, "Body").name(), "soap:Body");
    EXPECT_FALSE(findElement(doc, "b"));
    EXPECT_EQ(soapFault(doc), "");

    pugi::xml_document fault = parseXml(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Client</faultcode><faultstring>Usuário inválido</faultstring>"
        "</s:Fault></s:Body></s:Envelope>");
    EXPECT_EQ(soapFault(fault), "Usuário inválido");

    EXPECT_EQ(xmlEscape("<a b=\"c\">'&'</a>"),
              "&lt;a b=&quot;c&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    for (const char* bad : {"", "Servico indisponivel", "<a><b></a>"})
        EXPECT_THROW(parseXml(bad), Error) << bad;
}

TEST(Xml, ADeeplyNestedAnswerIsSearchedWithoutExhaustingTheStack) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<n>";
    deep += "<alvo>x</alvo>";
    for (int i = 0; i < 200000; ++i) deep += "</n>";
    pugi::xml_document doc = parseXml(deep);
    EXPECT_STREQ(findElement(doc, "alvo").text().get(), "x");
}

}  // namespace
}  // namespace nimbo::net
