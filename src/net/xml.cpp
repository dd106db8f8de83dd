/*
 * Wraps pugixml for service answers. parseXml loads a text with automatic encoding detection and
 * turns any failure into one Error. findElement and soapFault look up elements by local name so
 * any namespace prefix matches, and xmlEscape and soapEnvelope build request bodies.
 */
#include "net/xml.h"

#include "core/errors.h"

namespace nimbo::net {
namespace {

std::string_view localPart(std::string_view name) {
    const size_t colon = name.find(':');
    // "soap:Fault" gives "Fault"; a name without a colon is returned whole.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

pugi::xml_document parseXml(std::string_view text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r)
        throw Error(std::string("A resposta do serviço não é um XML válido: ") + r.description() +
                    " (posição " + std::to_string(r.offset) + ")");
    // Refuses a document with no root element even when the load reported success.
    if (!doc.document_element()) throw Error("A resposta do serviço não é um XML válido: vazia");
    return doc;
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each byte is copied or replaced on its own, so UTF-8 sequences pass through unchanged; "a<b"
    // becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string soapEnvelope(std::string_view bodyXml) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body>";
    out += bodyXml;
    out += "</soap:Body></soap:Envelope>";
    return out;
}

pugi::xml_node findElement(const pugi::xml_node& root, std::string_view localName) {
    auto named = [&](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && localPart(n.name()) == localName;
    };
    // find_node searches only below root, so root itself is tested first.
    if (named(root)) return root;
    // find_node walks the tree without recursion, so a deeply nested answer cannot exhaust
    // the stack.
    return root.find_node(named);
}

std::string soapFault(const pugi::xml_node& root) {
    const pugi::xml_node fault = findElement(root, "Fault");
    if (!fault) return {};
    const pugi::xml_node text = findElement(fault, "faultstring");
    // A fault without a faultstring still gives a non-empty text, since an empty result is kept
    // for the no-fault case.
    return text ? text.text().get() : "SOAP Fault";
}

}  // namespace nimbo::net
