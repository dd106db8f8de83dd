#pragma once
// A planned trip as a return file gives it, before anything is written: the file importers
// read the whole file into these first, so a malformed line ends the import before the
// database is touched.
#include <cstddef>
#include <string>
#include <vector>

#include "core/value.h"

namespace nimbo::returns {

struct ParadaPlanejada {
    size_t linha = 0;
    double pedido = 0;
    double ordemCarregamento = 0;
    std::string placa;
    // Route monitoring (PathFind 14.6).
    std::string rotaCodigo;
    std::string idRoute;
    std::string poi;
};

struct ViagemPlanejada {
    size_t linha = 0;
    std::string placa;
    double km = 0;
    Value pedagio;  // null when the file gives none
    double entregas = 0;
    Value polyline;
    std::vector<ParadaPlanejada> paradas;
};

// Every order number of the trips, in file order.
std::vector<double> pedidosDasViagens(const std::vector<ViagemPlanejada>& viagens);

}  // namespace nimbo::returns
