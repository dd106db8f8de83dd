/*
 * Builds a deterministic trip plan from orders, customers and vehicles. Each order sits at its
 * customer's coordinates, or at the depot when there are none. The orders are swept by angle
 * around the depot, then cut into trips by stop count and by the capacity of vehicles taken in
 * rotation by plate. Each trip then visits its stops nearest-first from the depot and gets its km,
 * toll and loading order. distanciaKm, a great-circle distance on a 6371 km sphere, drives both
 * the sort and the trip length.
 */
#include "planner.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace nimbo::planner {
namespace {

constexpr double kRaioTerraKm = 6371.0;

double radianos(double graus) {
    return graus * std::numbers::pi / 180.0;
}

// For example, arredonda(12.345, 0.1) gives round(123.45) × 0.1 = 12.3.
double arredonda(double v, double passo) {
    return std::round(v / passo) * passo;
}

// The angle and the distance from the depot are computed once per order for sorting.
struct Item {
    const Pedido* pedido;
    returns::PontoGeo ponto;
    double angulo;
    double distancia;
};

}  // namespace

double distanciaKm(const returns::PontoGeo& a, const returns::PontoGeo& b) {
    const double dLat = radianos(b.latitude - a.latitude);
    const double dLon = radianos(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radianos(a.latitude)) * std::cos(radianos(b.latitude)) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // The clamp keeps rounding from pushing sqrt(h) above 1, where asin would give NaN.
    return 2 * kRaioTerraKm * std::asin(std::min(1.0, std::sqrt(h)));
}

Plano planeja(const std::vector<Pedido>& pedidos, const std::map<std::string, Cliente>& clientes,
              const std::vector<Veiculo>& veiculosDados, const Opcoes& opcoes) {
    Plano plano;
    // An empty order list returns before the vehicle check, so no vehicles are needed for it.
    if (pedidos.empty()) return plano;
    std::vector<const Veiculo*> veiculos;
    for (const Veiculo& v : veiculosDados) veiculos.push_back(&v);
    if (veiculos.empty()) throw std::runtime_error("nenhum veículo ativo para planejar");
    // Sorting by plate makes the rotation independent of the order the vehicles arrived in.
    std::sort(veiculos.begin(), veiculos.end(),
              [](const Veiculo* a, const Veiculo* b) { return a->placa < b->placa; });

    // Where each order goes; a customer without coordinates is served at the loading place.
    auto ondeFica = [&](const Pedido& p) -> std::optional<returns::PontoGeo> {
        auto c = clientes.find(p.cliente);
        if (c == clientes.end() || !c->second.latitude || !c->second.longitude) return std::nullopt;
        return returns::PontoGeo{*c->second.latitude, *c->second.longitude};
    };
    if (opcoes.deposito) {
        plano.deposito = *opcoes.deposito;
    } else {
        double lat = 0, lon = 0;
        int n = 0;
        for (const Pedido& p : pedidos)
            if (auto o = ondeFica(p)) {
                lat += o->latitude;
                lon += o->longitude;
                ++n;
            }
        // The default depot is the mean of the located customers. With none located, it is a
        // default-constructed point.
        plano.deposito = n ? returns::PontoGeo{lat / n, lon / n} : returns::PontoGeo{};
    }

    std::vector<Item> itens;
    for (const Pedido& p : pedidos) {
        const returns::PontoGeo ponto = ondeFica(p).value_or(plano.deposito);
        // atan2 takes the latitude difference first and gives an angle from -π to π. The sweep
        // therefore starts due west and runs through south, east and north. An order at the depot
        // gets angle 0 and distance 0.
        itens.push_back({&p, ponto,
                         std::atan2(ponto.latitude - plano.deposito.latitude,
                                    ponto.longitude - plano.deposito.longitude),
                         distanciaKm(plano.deposito, ponto)});
    }
    // Ties in angle fall back to distance and then to order number, so the same input always gives
    // the same sequence.
    std::sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
        if (a.angulo != b.angulo) return a.angulo < b.angulo;
        if (a.distancia != b.distancia) return a.distancia < b.distancia;
        return a.pedido->numero < b.pedido->numero;
    });

    auto cabe = [](const Veiculo* v, double peso) {
        // A capacity of 0 or less means no weight limit. The 1e-9 margin keeps a sum of weights
        // that exactly fills the vehicle from failing on rounding.
        return v->capacidadeKg <= 0 || peso <= v->capacidadeKg + 1e-9;
    };
    size_t proximoVeiculo = 0;
    std::vector<std::vector<const Item*>> grupos;
    std::vector<const Veiculo*> veiculosDosGrupos;
    std::vector<const Item*> atual;
    const Veiculo* veiculo = nullptr;
    double carga = 0;
    auto fecha = [&] {
        if (!atual.empty()) {
            grupos.push_back(atual);
            veiculosDosGrupos.push_back(veiculo);
        }
        atual.clear();
        carga = 0;
        veiculo = nullptr;
    };
    for (const Item& item : itens) {
        const double peso = item.pedido->pesoKg;
        // The open trip closes when it already has maximoParadas stops or when this order would
        // overload its vehicle.
        if (veiculo && (static_cast<int>(atual.size()) >= opcoes.maximoParadas ||
                        !cabe(veiculo, carga + peso)))
            fecha();
        if (!veiculo) {
            // The next vehicle in turn that can take this order on its own.
            for (size_t k = 0; k < veiculos.size() && !veiculo; ++k) {
                const Veiculo* v = veiculos[(proximoVeiculo + k) % veiculos.size()];
                if (cabe(v, peso)) {
                    veiculo = v;
                    proximoVeiculo = (proximoVeiculo + k + 1) % veiculos.size();
                }
            }
            if (!veiculo) {
                // An order too heavy for every vehicle on its own is left out. No trip is open at
                // this point, so the next order starts a new one.
                plano.semVeiculo.push_back(item.pedido);
                continue;
            }
        }
        atual.push_back(&item);
        carga += peso;
    }
    // The last open trip is flushed here.
    fecha();

    int numero = 0;
    for (size_t g = 0; g < grupos.size(); ++g) {
        Viagem v;
        v.numero = ++numero;
        v.veiculo = veiculosDosGrupos[g];
        // Nearest stop first, from the loading place.
        std::vector<const Item*> restantes = grupos[g];
        returns::PontoGeo aqui = plano.deposito;
        v.trajeto.push_back(aqui);
        // This is a greedy nearest-neighbour walk from the depot, with ties broken by order
        // number. Each step measures every stop that remains.
        while (!restantes.empty()) {
            auto perto = std::min_element(
                restantes.begin(), restantes.end(), [&](const Item* a, const Item* b) {
                    const double da = distanciaKm(aqui, a->ponto), db = distanciaKm(aqui, b->ponto);
                    return da != db ? da < db : a->pedido->numero < b->pedido->numero;
                });
            v.km += distanciaKm(aqui, (*perto)->ponto);
            aqui = (*perto)->ponto;
            v.trajeto.push_back(aqui);
            v.paradas.push_back({(*perto)->pedido, aqui, 0});
            restantes.erase(perto);
        }
        // The return leg to the depot counts toward the km.
        v.km += distanciaKm(aqui, plano.deposito);
        v.trajeto.push_back(plano.deposito);
        v.km = arredonda(v.km * kFatorEstrada, 0.1);
        // Only full 100 km units pay. A 234.0 km trip pays 2 × kPedagioPor100Km, and a 99.9 km
        // trip pays nothing.
        v.pedagio = std::floor(v.km / 100.0) * kPedagioPor100Km;
        const int n = static_cast<int>(v.paradas.size());
        // The loading order runs opposite to the delivery order. With three stops, the first
        // delivered gets 3 and the last gets 1, so it is loaded first.
        for (int i = 0; i < n; ++i) v.paradas[static_cast<size_t>(i)].ordemCarregamento = n - i;
        plano.viagens.push_back(std::move(v));
    }
    return plano;
}

}  // namespace nimbo::planner
