#pragma once
// The monitoring settings: the NIMBO_VEN.PARAMETROS columns of the trip-monitoring service,
// always read from company 1's row, whatever company the operation is for. The one-letter
// LAYOUT_INTEGRACAO picks the API record every call uses.
#include <string>

#include "core/value.h"
#include "data/database.h"

namespace nimbo::monitoring {

struct ParametrosMonitoramento {
    std::string layoutIntegracao;  // "P" PathFind, "T" Trafegus, "X" Ravex; anything else: none
    Value idApiCargaPathfind;
    Value idApiCargaTrafegus;
    Value codigoPgrPadrao;
    Value idApiRavex;
    Value idEmpresaRavex;
    Value idEmbarcadorRavex;
};

// Company 1's row; every value null when it has none.
ParametrosMonitoramento leParametrosMonitoramento(data::Database& db);

// vIdApi: the API id column of the letter; 0 for any other letter or a null column.
int idApiDoLayout(const ParametrosMonitoramento& p);

}  // namespace nimbo::monitoring
