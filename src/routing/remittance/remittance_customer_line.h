#pragma once
// The 237-character customer line that PathFind and Roadnet share.
#include <string>

#include "routing/remittance/remittance_query.h"

namespace nimbo::remittance {

enum class Coordinates {
    AsGiven,    // PathFind
    WithComma,  // Roadnet: every "." of latitude and longitude becomes ","
};

// The line of the current row of a customers source.
std::string linhaClienteRemessa(const RemittanceQuery& clientes, Coordinates coordinates);

}  // namespace nimbo::remittance
