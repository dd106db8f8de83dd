#pragma once
// The planner twin's simulation. Not an optimiser: orders are taken in the order of their
// angle around the loading place (a "sweep"), filled into trips while the vehicle's
// capacity and the stop limit allow, the vehicles taken in turn by plate; each trip visits
// its stops nearest-first and is loaded in the reverse order. Kilometres are the straight
// distances times 1.3; tolls are a fixed amount per full 100 km. The same input gives the
// same plan.
#include <string>
#include <vector>

#include "planner_inputs.h"
#include "routing/returns/polyline.h"

namespace nimbo::planner {

struct Parada {
    const Pedido* pedido;
    returns::PontoGeo ponto;
    int ordemCarregamento;  // 1 = loaded first (delivered last)
};

struct Viagem {
    int numero;  // 1, 2, ... in plan order
    const Veiculo* veiculo;
    std::vector<Parada> paradas;  // in delivery order
    double km = 0;
    double pedagio = 0;
    std::vector<returns::PontoGeo> trajeto;  // loading place, stops, loading place
};

struct Opcoes {
    int maximoParadas = 12;
    std::optional<returns::PontoGeo> deposito;  // default: the centre of the customers
};

struct Plano {
    returns::PontoGeo deposito;
    std::vector<Viagem> viagens;
    // Orders no vehicle can carry (heavier than the largest capacity).
    std::vector<const Pedido*> semVeiculo;
};

inline constexpr double kFatorEstrada = 1.3;
inline constexpr double kPedagioPor100Km = 8.50;

// The plan refers to `pedidos` and `veiculos`, which must outlive it. Throws
// std::runtime_error when there are orders and no vehicle.
Plano planeja(const std::vector<Pedido>& pedidos, const std::map<std::string, Cliente>& clientes,
              const std::vector<Veiculo>& veiculos, const Opcoes& opcoes);

// Great-circle distance in kilometres.
double distanciaKm(const returns::PontoGeo& a, const returns::PontoGeo& b);

}  // namespace nimbo::planner
