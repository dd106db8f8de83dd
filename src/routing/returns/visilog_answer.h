#pragma once
// Reading the Visilog route answer (the JSON list getRotasPer gives) without the database:
// the importer reads each route here first, then writes it.
#include <cstddef>
#include <string>
#include <vector>

#include "net/json.h"

namespace nimbo::returns {

struct PedidoRotaVisilog {
    double pedido = 0;      // PED_DOC
    double sequencia = 0;   // PED_ROTA_SEQ: position of the stop on the route
    double codigoRota = 0;  // PED_ROTA
};

struct RotaVisilog {
    std::string placa;  // ROT_PLACA as sent
    // ROT_CODROTA, read only for a route without a plate (its problem names the route).
    std::string codigoRota;
    // ROT_LISTPED, read only for a route with a plate (a route without one is skipped).
    std::vector<PedidoRotaVisilog> pedidos;
};

// Route `indice` (0-based) of the answer. A member that is missing, or a number that is not
// one, is an Error naming the member, the route and the order.
RotaVisilog leRotaVisilog(const net::Json& rota, size_t indice);

// The orders the answer names, to be locked and read at once before any is checked; orders
// whose number does not read are left out (their route's reading fails later).
std::vector<double> pedidosDaRespostaVisilog(const net::Json& rotas);

}  // namespace nimbo::returns
