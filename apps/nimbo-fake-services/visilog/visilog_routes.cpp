/*
 * Plans and serialises the Visilog twin's routes. planejaRotas groups orders by delivery day,
 * sorts each day's orders, and fills routes greedily, opening a new route on the next vehicle by
 * plate whenever the stop limit or the vehicle's capacity would be passed. rotasJson turns that
 * result into the getRotasPer list. The caller's proximoCodigo is advanced across every day and
 * every call, so route codes keep rising.
 */
#include "visilog_routes.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace nimbo::fake::visilog {
namespace {

// The whole text must parse as an integer, or the result is -1: "00123" gives 123, "12A" gives -1,
// and an out-of-range number is caught and also gives -1.
long long numeroDoPedido(const std::string& documento) {
    try {
        size_t fim = 0;
        const long long n = std::stoll(documento, &fim);
        return fim == documento.size() ? n : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

std::vector<Rota> planejaRotas(std::vector<PedidoPlanilha> pedidos, std::vector<Veiculo> frota,
                               long& proximoCodigo, const std::string& hoje) {
    // Sorting by plate makes the vehicle rotation independent of the order the fleet arrived in.
    std::sort(frota.begin(), frota.end(),
              [](const Veiculo& a, const Veiculo& b) { return a.placa < b.placa; });
    // std::map walks the days in ascending string order, and YYYY-MM-DD strings sort
    // chronologically.
    std::map<std::string, std::vector<PedidoPlanilha>> porDia;
    for (PedidoPlanilha& p : pedidos)
        porDia[p.data.empty() ? hoje : p.data].push_back(std::move(p));

    std::vector<Rota> rotas;
    for (auto& [dia, doDia] : porDia) {
        // Texts that are not numbers get -1, so they come before numbered orders of the same city;
        // the raw text breaks ties such as "007" against "7", and the stable sort keeps input
        // order for identical documents.
        std::stable_sort(doDia.begin(), doDia.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(a.uf, a.cidade, numeroDoPedido(a.documento), a.documento) <
                   std::make_tuple(b.uf, b.cidade, numeroDoPedido(b.documento), b.documento);
        });
        // Reset for each day, so every day starts with the first plate.
        size_t proximoVeiculo = 0;
        Rota rota;
        double carga = 0;
        double capacidade = 0;
        // A capacity of 0, with no fleet or a vehicle without a limit, switches the weight test
        // off.
        auto abre = [&] {
            rota = Rota{proximoCodigo++, "", dia, {}};
            carga = 0;
            capacidade = 0;
            if (!frota.empty()) {
                const Veiculo& v = frota[proximoVeiculo++ % frota.size()];
                rota.placa = v.placa;
                capacidade = v.capacidadeKg;
            }
        };
        for (const PedidoPlanilha& p : doDia) {
            // Example: capacity 1000, load 800 and an order of 300 make the route full; so does a
            // route that already has kMaximoParadas stops.
            const bool cheia = rota.pedidos.size() >= kMaximoParadas ||
                               (capacidade > 0 && carga + p.peso > capacidade);
            // The empty-route test lets an order heavier than the capacity start a route of its
            // own instead of opening an empty route for every such order.
            if (rota.codigo == 0 || (cheia && !rota.pedidos.empty())) {
                if (rota.codigo != 0) rotas.push_back(std::move(rota));
                abre();
            }
            rota.pedidos.push_back(p.documento);
            carga += p.peso;
        }
        // Pushes the day's last, still open route.
        if (rota.codigo != 0) rotas.push_back(std::move(rota));
    }
    return rotas;
}

nlohmann::ordered_json rotasJson(const std::vector<Rota>& rotas) {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const Rota& r : rotas) {
        nlohmann::ordered_json paradas = nlohmann::ordered_json::array();
        for (size_t i = 0; i < r.pedidos.size(); ++i) {
            nlohmann::ordered_json parada;
            const long long n = numeroDoPedido(r.pedidos[i]);
            // A numeric document is sent as a number, so leading zeros are lost ("00123" becomes
            // 123).
            parada["PED_DOC"] =
                n >= 0 ? nlohmann::ordered_json(n) : nlohmann::ordered_json(r.pedidos[i]);
            parada["PED_ROTA_SEQ"] = i + 1;
            parada["PED_ROTA"] = r.codigo;
            paradas.push_back(std::move(parada));
        }
        nlohmann::ordered_json rota;
        rota["ROT_CODROTA"] = r.codigo;
        rota["ROT_PLACA"] = r.placa;
        // Reorders YYYY-MM-DD into dd/mm/yyyy by position; a date shorter than eight characters
        // makes substr throw std::out_of_range.
        rota["ROT_DATA"] =
            r.data.substr(8, 2) + "/" + r.data.substr(5, 2) + "/" + r.data.substr(0, 4);
        rota["ROT_LISTPED"] = std::move(paradas);
        lista.push_back(std::move(rota));
    }
    return lista;
}

}  // namespace nimbo::fake::visilog
