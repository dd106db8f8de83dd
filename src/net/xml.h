#pragma once
// XML for the service calls (pugixml): reading answers, SOAP 1.1 envelopes and faults.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace nimbo::net {

// Reads a service's answer. Throws Error "A resposta do serviço não é um XML válido: ..."
// for anything else.
pugi::xml_document parseXml(std::string_view text);

// Text with "&", "<", ">", '"' and "'" written as entities, for element text and attribute
// values.
std::string xmlEscape(std::string_view text);

// A SOAP 1.1 envelope whose body holds `bodyXml` (already well-formed XML).
std::string soapEnvelope(std::string_view bodyXml);

// The first element named `localName`, whatever its namespace prefix, searching `root` and
// everything under it in document order; an empty node when there is none.
pugi::xml_node findElement(const pugi::xml_node& root, std::string_view localName);

// The text of a SOAP fault's faultstring; empty when the document holds no fault.
std::string soapFault(const pugi::xml_node& root);

}  // namespace nimbo::net
