#pragma once
// Reading SEFAZ's registration-query reply (retConsCad) as the gateway hands it over. The
// reply is searched as plain text, tag by tag, as the gateway's replies have always been
// read: no XML parser is involved, so a reply that is not well-formed still gives what its
// tags hold.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::registration {

// A registration as the query found it. Every field is text.
struct TXMLCadastro {
    std::string XML;               // the whole reply
    std::string SituacaoRetorno;   // cStat
    std::string MotivoRetorno;     // xMotivo, or the error's text
    std::string SituacaoCadastro;  // cSit: "1" enabled
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;
};

// The text between the first "<tag>" and the first "</tag>" of the reply; empty when
// either is missing (or the closing one comes first). Nesting is not taken into account.
std::string GetValueTag(std::string_view sTag, std::string_view sXML);
// True when the first text occurs in the second.
bool FindString(std::string_view sSubString, std::string_view sString);

// HTML character references decoded: &amp; &lt; &gt; &quot; &apos;, the Latin-1 names
// (&Ccedil;, &atilde;, ...) and numeric ones (&#199; &#xC7;). Anything else stays as written.
std::string decodificaEntidadesHtml(std::string_view text);

// The contents of every <infCad>...</infCad> block, in order.
std::vector<std::string_view> blocosInfCad(std::string_view reply);

// The gateway's error text as it is shown: every "EspdManNFeException", "EXCEPTION", "|"
// and ";" removed, without regard to case.
std::string motivoDoErro(std::string_view reply);

// The digits of a text, in order.
std::string somenteDigitos(std::string_view text);

// "12345678" -> "12345-678": a hyphen before the sixth character, when there is one.
std::string cepComHifen(const std::string& cep);

// City name of an IBGE municipality code in a state; empty when unknown.
using BuscaCidade = std::function<std::string(const std::string& cMun, const std::string& uf)>;

// Fills the record from a reply with one registration: status, reason and the fields of its
// (first) infCad. The CEP comes as digits only.
void leRetornoCadastro(std::string_view reply, TXMLCadastro& r, const BuscaCidade& cidade);

// Fills the registration fields of one infCad block (a reply with several registrations):
// situation, names, CNPJ, IE, regime, CNAE, UF and, when the block has <ender>, the address
// with the CEP hyphenated.
void leBlocoInfCad(std::string_view block, TXMLCadastro& r, const BuscaCidade& cidade);

}  // namespace nimbo::registration
