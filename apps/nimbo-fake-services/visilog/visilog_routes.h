#pragma once
// The Visilog twin's planning, a simulation rather than an optimiser: the orders of one
// delivery day, ordered by state, city and order number, fill routes while the vehicle's
// capacity and the stop limit allow; the vehicles are taken in turn by plate, each day
// starting again with the first. The same orders and fleet give the same routes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "visilog_spreadsheet_reader.h"

namespace nimbo::fake::visilog {

struct Veiculo {
    std::string placa;
    double capacidadeKg = 0;  // 0: no weight limit
};

struct Rota {
    long codigo = 0;
    std::string placa;
    std::string data;                  // YYYY-MM-DD
    std::vector<std::string> pedidos;  // order numbers, in stop order
};

inline constexpr size_t kMaximoParadas = 12;

// Routes for `pedidos`, coded from `proximoCodigo` on (which moves past the codes used).
// Orders without a delivery date are planned for `hoje` (YYYY-MM-DD). Without a fleet every
// route goes out without a plate.
std::vector<Rota> planejaRotas(std::vector<PedidoPlanilha> pedidos, std::vector<Veiculo> frota,
                               long& proximoCodigo, const std::string& hoje);

// The route list as getRotasPer answers it: ROT_CODROTA, ROT_PLACA, ROT_DATA (dd/mm/yyyy)
// and ROT_LISTPED with PED_DOC (a number when the order number is one), PED_ROTA_SEQ (1 =
// first stop) and PED_ROTA (the route's code).
nlohmann::ordered_json rotasJson(const std::vector<Rota>& rotas);

}  // namespace nimbo::fake::visilog
