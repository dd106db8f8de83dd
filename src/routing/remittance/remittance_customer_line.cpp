/*
 * Builds the fixed-width customer line from the current row of a customers source. Each column is
 * fitted to its width by fieldA, and names and places are normalised first. Latitude and longitude
 * can be written with a decimal comma.
 */
#include "routing/remittance/remittance_customer_line.h"

#include <algorithm>

#include "core/text/fixed_width.h"
#include "core/text/text_cleaning.h"

namespace nimbo::remittance {
namespace {

std::string coordinate(std::string value, Coordinates coordinates) {
    // The swap happens before fieldA, so the width counts the comma form; e.g. "-23.5505" becomes
    // "-23,5505".
    if (coordinates == Coordinates::WithComma) std::replace(value.begin(), value.end(), '.', ',');
    return text::fieldA(value, 10);
}

}  // namespace

std::string linhaClienteRemessa(const RemittanceQuery& q, Coordinates coordinates) {
    using text::fieldA;
    auto normalised = [&q](const char* column, size_t width) {
        return fieldA(text::normalizedText(q.text(column)), width);
    };
    // The widths add up to 237: 2, then 15+30+50+30+30+20, 10+5+1, 10+1+10+1, and 4+4+14.
    std::string line = "10";
    line += normalised("CODIGO_CLIENTE", 15);
    line += normalised("RAZAO_SOCIAL", 30);
    line += normalised("ENDERECO", 50);
    line += normalised("MUNICIPIO", 30);
    line += normalised("BAIRRO", 30);
    line += normalised("ESTADO", 20);
    line += fieldA(q.text("CEP"), 10);
    line += fieldA(q.text("CANAL"), 5);
    line += fieldA(q.text("SITUACAO"), 1);
    // Latitude takes characters 194–203 and longitude 205–214, each followed by a blank, so the
    // start hour begins at 216.
    line += coordinate(q.text("LATITUDE"), coordinates);
    line += ' ';
    line += coordinate(q.text("LONGITUDE"), coordinates);
    line += ' ';
    line += fieldA(q.text("HORA_INICIAL"), 4);
    line += fieldA(q.text("HORA_FINAL"), 4);
    line += fieldA(q.text("CNPJ"), 14);
    return line;
}

}  // namespace nimbo::remittance
