// Reading the registration reply as plain text: tags, entities, the gateway's error text,
// the registration blocks and the CEP.
#include <gtest/gtest.h>

#include "registration/sefaz_reply.h"

namespace nimbo::registration {
namespace {

// Each row pins how GetValueTag searches. The value runs from just after the first `<tag>` to the
// first `</tag>` that follows it. A later duplicate, or a nested block repeating the tag, is
// ignored. The result is empty when the opening or the closing is missing, when the only closing
// comes before the opening, when the tag is self-closing, or when the letter case differs.
TEST(SefazReply, GetValueTagTakesTheFirstOpeningAndTheFirstClosing) {
    struct {
        const char* tag;
        const char* xml;
        const char* value;
    } cases[] = {
        {"cStat", "<a><cStat>111</cStat></a>", "111"},
        {"cStat", "<cStat>111</cStat><cStat>112</cStat>", "111"},
        {"UF", "<infCons><UF>SP</UF><infCad><UF>RJ</UF></infCad>", "SP"},
        {"x", "<x><x>in</x></x>", "<x>in"},  // nesting is not taken into account
        {"cStat", "<cStat>111", ""},
        {"cStat", "111</cStat>", ""},
        {"cStat", "</cStat>x<cStat>", ""},
        {"cStat", "<cStat/>", ""},
        {"cStat", "<cstat>111</cstat>", ""},  // case matters
        {"cStat", "", ""},
    };
    // The xml text is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases) EXPECT_EQ(GetValueTag(c.tag, c.xml), c.value) << c.xml;
    // FindString looks for the first argument inside the second with letter case kept, so the
    // upper-case marker is found and the lower-case word is not.
    EXPECT_TRUE(FindString("EXCEPTION", "a EXCEPTION b"));
    EXPECT_FALSE(FindString("EXCEPTION", "an exception"));
}

// Named entities, decimal and hex references and HTML letter names become the characters they
// stand for, decoded once only (`&amp;amp;` gives `&amp;`). Anything that does not form a known
// entity ending in `;` stays byte for byte: a lone `&`, `&bogus;`, a surrogate such as `&#xD800;`
// and an empty `&#;`.
TEST(SefazReply, DecodesHtmlEntities) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;", "A&B <C> \"D\" 'E'"},
        {"A&#199;OUGUE S&#xC3;O", "AÇOUGUE SÃO"},
        {"A&Ccedil;&Atilde;O &eacute; &nbsp;x", "AÇÃO é \u00A0x"},
        {"&amp;amp;", "&amp;"},
        {"R&D; 5 & 6; &bogus; &#xD800; &#;", "R&D; 5 & 6; &bogus; &#xD800; &#;"},
        {"fim &", "fim &"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodificaEntidadesHtml(c.in), c.out) << c.in;
}

TEST(SefazReply, TheGatewaysErrorTextLosesItsMarks) {
    // The class name and the word EXCEPTION go in any letter case, and so does each `|` and `;`,
    // while the blanks around them stay: ": EXCEPTION | Falha;" keeps the colon and three blanks.
    EXPECT_EQ(motivoDoErro("EspdManNFeException: EXCEPTION | Falha; tempo esgotado"),
              ":   Falha tempo esgotado");
    EXPECT_EQ(motivoDoErro("espdmannfeexception exception|x;"), " x");
    // A hyphen goes after the fifth character only when there are more than five, with no other
    // length check: eight digits give 01310-100, six give 01310-1, five or none come back
    // unchanged.
    EXPECT_EQ(cepComHifen("01310100"), "01310-100");
    EXPECT_EQ(cepComHifen("013101"), "01310-1");
    EXPECT_EQ(cepComHifen("01310"), "01310");
    EXPECT_EQ(cepComHifen(""), "");
}

// Header fields and nro are kept as sent, while xNome and xFant have their entities decoded. xLgr
// and xCpl join into Endereco with ", ", and the CEP loses its hyphen. With xMun a dash, the city
// comes from the lookup.
TEST(SefazReply, ReadsOneRegistrationWithTheCityFromItsCodeWhenTheNameIsMissing) {
    const std::string reply =
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
        "ocorr&ecirc;ncia</xMotivo><UF>SP</UF><CNPJ>11</CNPJ><infCad><IE>123</IE><CNPJ>11</CNPJ>"
        "<UF>SP</UF><cSit>1</cSit><xNome>P&amp;G LTDA</xNome><xFant>P&amp;G</xFant>"
        "<xRegApur>NORMAL</xRegApur><CNAE>4634601</CNAE><ender><xLgr>RUA A</xLgr><nro>1&amp;2</nro>"
        "<xCpl>SALA 3</xCpl><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>-</xMun>"
        "<CEP>01310-100</CEP></ender></infCad></infCons></retConsCad>";
    // Records every lookup call, so the test can check there was exactly one and what it received.
    std::vector<std::pair<std::string, std::string>> asked;
    TXMLCadastro r;
    // The lookup receives cMun and the UF, and its return value becomes Cidade.
    leRetornoCadastro(reply, r, [&](const std::string& cMun, const std::string& uf) {
        asked.emplace_back(cMun, uf);
        return std::string("São Paulo");
    });
    EXPECT_EQ(r.SituacaoRetorno, "111");
    EXPECT_EQ(r.MotivoRetorno, "Consulta cadastro com uma ocorr&ecirc;ncia");  // as sent
    EXPECT_EQ(r.SituacaoCadastro, "1");
    EXPECT_EQ(r.Nome, "P&G LTDA");
    EXPECT_EQ(r.Fantasia, "P&G");
    EXPECT_EQ(r.Endereco, "RUA A, SALA 3");
    EXPECT_EQ(r.Numero, "1&amp;2");  // as sent
    EXPECT_EQ(r.Cidade, "São Paulo");
    EXPECT_EQ(r.CEP, "01310100");
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"3550308", "SP"}}));

    // A name in xMun is taken as it stands; no code, no lookup.
    TXMLCadastro named;
    // No UF is given here, and any lookup would fail the test through ADD_FAILURE; cMun is present
    // only to show it is not used.
    leRetornoCadastro("<infCad><ender><xMun>SANTOS</xMun><cMun>1</cMun></ender></infCad>", named,
                      [](const std::string&, const std::string&) -> std::string {
                          ADD_FAILURE() << "looked up";
                          return {};
                      });
    EXPECT_EQ(named.Cidade, "SANTOS");
}

// blocosInfCad cuts out each infCad element that closes, dropping an unclosed one. leBlocoInfCad
// overwrites only the fields its block carries, so a reused TXMLCadastro keeps earlier values for
// fields a later block lacks.
TEST(SefazReply, SplitsTheRegistrationBlocksAndReadsEachAddressOnlyWhenItHasOne) {
    const std::string reply =
        "<cStat>112</cStat><infCad><IE>1</IE><cSit>0</cSit><ender><xLgr>A</xLgr><CEP>11111111"
        "</CEP></ender></infCad><infCad><IE>2</IE><cSit>1</cSit></infCad><infCad><IE>3</IE>";
    const auto blocks = blocosInfCad(reply);
    ASSERT_EQ(blocks.size(), 2u);  // the third never closes
    TXMLCadastro r;
    // An empty lookup is passed, since none of these blocks has xMun or cMun.
    leBlocoInfCad(blocks[0], r, {});
    EXPECT_EQ(r.IE, "1");
    EXPECT_EQ(r.Endereco, "A");
    // The block reader adds the hyphen to an eight-digit CEP, whereas leRetornoCadastro stores the
    // CEP without one.
    EXPECT_EQ(r.CEP, "11111-111");
    leBlocoInfCad(blocks[1], r, {});
    EXPECT_EQ(r.IE, "2");
    EXPECT_EQ(r.SituacaoCadastro, "1");
    EXPECT_EQ(r.Endereco, "A");  // the second block has no address: the first one's stays
    // A reply with no infCad yields no blocks at all.
    EXPECT_TRUE(blocosInfCad("<cStat>111</cStat>").empty());
}

// Every field read applies this, the cStat and xMotivo header included. An escape sequence loses
// only its ESC, so "[31m" stays visible as plain text. A C1 control such as `&#x85;` counts too.
TEST(SefazReply, ControlCharactersOfAFieldBecomeBlanks) {
    // Written as references or sent as they are: none reaches a field (a terminal, a grid, an
    // occurrence), each leaves a blank in its place.
    const std::string reply =
        "<cStat>111\x07</cStat><xMotivo>Consulta\x07 ok</xMotivo><infCad><cSit>1</cSit>"
        "<xNome>EMPRESA&#1;&#x1b;[31mVERMELHA\x1b</xNome><xFant>A&#10;B</xFant><IE>1\r2</IE>"
        "<UF>SP</UF><ender><xLgr>RUA&#13;X</xLgr><xCpl>&#x85;</xCpl><nro>1\t2</nro>"
        "<xBairro>C&#127;</xBairro><xMun>SANTOS&#0;</xMun><CEP>01310-100</CEP></ender>"
        "</infCad>";
    TXMLCadastro r;
    leRetornoCadastro(reply, r, {});
    EXPECT_EQ(r.SituacaoRetorno, "111 ");
    EXPECT_EQ(r.MotivoRetorno, "Consulta  ok");
    EXPECT_EQ(r.Nome, "EMPRESA  [31mVERMELHA ");
    EXPECT_EQ(r.Fantasia, "A B");
    EXPECT_EQ(r.IE, "1 2");
    // xCpl holds only `&#x85;`, which becomes one blank; the ", " joining it to xLgr is still
    // written, giving two trailing blanks.
    EXPECT_EQ(r.Endereco, "RUA X,  ");
    EXPECT_EQ(r.Numero, "1 2");
    EXPECT_EQ(r.Bairro, "C ");
    EXPECT_EQ(r.Cidade, "SANTOS&#0;");  // not a character: stays as written

    TXMLCadastro bloco;
    // The block reader applies the same replacement, so both reading paths give equal fields.
    leBlocoInfCad(blocosInfCad(reply).front(), bloco, {});
    EXPECT_EQ(bloco.Nome, r.Nome);
    EXPECT_EQ(bloco.Endereco, r.Endereco);
}

}  // namespace
}  // namespace nimbo::registration
