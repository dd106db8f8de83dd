#pragma once
// Reading the Visilog route answer (the JSON list getRotasPer gives) without the database:
// the importer reads every route here first, then writes them.
//
// A number member (PED_DOC, PED_ROTA_SEQ, PED_ROTA) is a JSON number, or a text holding a
// plain decimal: digits, at most one sign before them and one point or comma among them,
// blanks around. Anything else ("nan", "inf", "0x10", "1e3", an empty text, null, a list)
// is no number, and a number outside what its column holds (an order or route code from 0
// to 9 999 999 999, a stop from 0 to 99 999) is refused as well: either ends the import as an
// error naming the member, the route and the order.
#include <cstddef>
#include <string>
#include <string_view>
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
    // Entries of ROT_LISTPED, whether they were read or not.
    size_t entradasNaLista = 0;
};

// Highest order number (PED_DOC), route code (PED_ROTA) and stop (PED_ROTA_SEQ) taken.
inline constexpr double kMaiorCodigoVisilog = 9999999999.0;
inline constexpr double kMaiorParadaVisilog = 99999.0;

// Route `indice` (0-based) of the answer. A route that is not an object, a member that is
// missing, a number that is not one (above), and a ROT_LISTPED that is there but not a list
// (null counts as none) are an Error naming the member, the route and the order.
RotaVisilog leRotaVisilog(const net::Json& rota, size_t indice);

// Every route of an answer that is a list, in order; throws as leRotaVisilog.
std::vector<RotaVisilog> leRotasVisilog(const net::Json& rotas);

// The orders the routes name, to be locked and read at once before any is checked.
std::vector<double> pedidosDasRotas(const std::vector<RotaVisilog>& rotas);

// True when the answer is a list of well-formed routes that name no order at all ("[]",
// "[ ]", routes with empty lists): there is nothing to import. An answer that is not JSON,
// not a list, or holds a malformed route is for the importer to refuse.
bool respostaSemPedidos(std::string_view resposta);

}  // namespace nimbo::returns
