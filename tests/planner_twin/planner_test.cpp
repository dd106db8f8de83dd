// The planner twin without a database: trips within capacity and the stop limit, loading
// positions, kilometres and tolls, the same plan for the same input, and return files that
// the importers' own readers take back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/errors.h"
#include "planner.h"
#include "return_writers.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/roadnet_return.h"

namespace nimbo::planner {
namespace {

// Builds n orders numbered "1001" upward, each for the customer "1" to "n" with the same index,
// all of the same weight. For example, n = 2 gives {"1001", "1"} and {"1002", "2"}.
std::vector<Pedido> pedidos(int n, double peso) {
    std::vector<Pedido> p;
    for (int i = 1; i <= n; ++i) p.push_back({std::to_string(1000 + i), std::to_string(i), peso});
    return p;
}

// Customers on a circle of about 10 km around (-23.5, -46.6).
std::map<std::string, Cliente> clientes(int n) {
    std::map<std::string, Cliente> c;
    for (int i = 1; i <= n; ++i) {
        // Customer i sits at the angle 2πi/n, so n = 4 places them a quarter turn apart, and
        // customer n lands where angle 0 would be.
        const double a = 2 * 3.14159265358979 * i / n;
        c[std::to_string(i)] = {-23.5 + 0.09 * std::sin(a), -46.6 + 0.09 * std::cos(a)};
    }
    return c;
}

// Gives the text the shape the importers' readers take: a name given twice, and the bytes.
returns::ArquivoRetorno comoArquivo(const std::string& texto) {
    return {"RETORNO.txt", "RETORNO.txt", Bytes(texto.begin(), texto.end())};
}

TEST(PlannerTest, TripsRespectCapacityAndStopLimit) {
    // 40 orders of 300 kg: the 1000 kg vehicle carries at most 3 of them (900 kg), and the 2500 kg
    // vehicle would carry 8 but is held to 6 by the stop limit.
    const auto p = pedidos(40, 300);
    const std::vector<Veiculo> v = {{"BBB-2222", 1000}, {"AAA-1111", 2500}};
    const Plano plano = planeja(p, clientes(40), v, {.maximoParadas = 6});
    std::set<std::string> vistos;
    for (const Viagem& t : plano.viagens) {
        double carga = 0;
        for (const Parada& s : t.paradas) {
            carga += s.pedido->pesoKg;
            // insert reports false for a number already seen, so no order is on two trips; the
            // count of 40 at the end shows every order was placed.
            EXPECT_TRUE(vistos.insert(s.pedido->numero).second) << s.pedido->numero;
        }
        EXPECT_LE(carga, t.veiculo->capacidadeKg);
        EXPECT_LE(t.paradas.size(), 6u);
        EXPECT_GT(t.km, 0);
        // Tolls are charged per whole 100 km: 250 km gives floor(2.5) = 2 times kPedagioPor100Km.
        EXPECT_EQ(t.pedagio, std::floor(t.km / 100) * kPedagioPor100Km);
        // Delivered nearest-first, loaded in reverse: the last stop is loaded first.
        for (size_t i = 0; i < t.paradas.size(); ++i)
            EXPECT_EQ(t.paradas[i].ordemCarregamento, static_cast<int>(t.paradas.size() - i));
        // The course has two points more than there are stops; only its first point is checked,
        // and it must be the depot.
        EXPECT_EQ(t.trajeto.size(), t.paradas.size() + 2);
        EXPECT_EQ(t.trajeto.front(), plano.deposito);
    }
    EXPECT_EQ(vistos.size(), 40u);
    EXPECT_TRUE(plano.semVeiculo.empty());
    // Vehicles take turns by plate: AAA (8 orders of 300 kg fit, 6 stops) first.
    EXPECT_EQ(plano.viagens[0].veiculo->placa, "AAA-1111");
    EXPECT_EQ(plano.viagens[1].veiculo->placa, "BBB-2222");
    // BBB's 1000 kg holds 3 orders of 300 kg, so capacity rather than the stop limit ends its
    // trip.
    EXPECT_EQ(plano.viagens[1].paradas.size(), 3u);
}

TEST(PlannerTest, OrderHeavierThanEveryVehicleStaysOut) {
    auto p = pedidos(3, 100);
    // Order "1002" weighs 5000 kg, which is more than the only vehicle's 1000 kg.
    p[1].pesoKg = 5000;
    const std::vector<Veiculo> v = {{"AAA-1111", 1000}};
    const Plano plano = planeja(p, clientes(3), v, {});
    ASSERT_EQ(plano.semVeiculo.size(), 1u);
    EXPECT_EQ(plano.semVeiculo[0]->numero, "1002");
    // The other two orders, 200 kg in all, fit on a single trip.
    EXPECT_EQ(plano.viagens.size(), 1u);
    EXPECT_EQ(plano.viagens[0].paradas.size(), 2u);
    // With no vehicles at all, planning throws instead of leaving every order out.
    EXPECT_THROW(planeja(p, clientes(3), {}, {}), std::runtime_error);
}

TEST(PlannerTest, SameInputSamePlanAndFile) {
    const auto p = pedidos(25, 120);
    const auto c = clientes(25);
    // The vehicles include one with zero capacity and a plate with a space. Each layout is
    // compared across two separate planning runs.
    const std::vector<Veiculo> v = {{"AAA-1111", 1000}, {"CCC 3333", 0}};
    const DateTime dia = DateTime::fromYmd(2024, 3, 15);
    for (LayoutRetorno l :
         {LayoutRetorno::PathFind, LayoutRetorno::PathFind14_6, LayoutRetorno::Roadnet})
        EXPECT_EQ(escreveRetorno(planeja(p, c, v, {}), l, dia),
                  escreveRetorno(planeja(p, c, v, {}), l, dia));
}

TEST(PlannerTest, ReturnFilesReadBackByTheImporters) {
    const auto p = pedidos(30, 150);
    const std::vector<Veiculo> v = {{"AAA-1111", 1000}, {"BBB 2222", 800}};
    const Plano plano = planeja(p, clientes(30), v, {.maximoParadas = 7});
    const DateTime dia = DateTime::fromYmd(2024, 3, 15);

    // The two PathFind layouts are read back with the reader's Classico and Monitoramento14_6
    // modes.
    for (LayoutRetorno l : {LayoutRetorno::PathFind, LayoutRetorno::PathFind14_6}) {
        const auto viagens = returns::interpretaRetornoPathFind(
            comoArquivo(escreveRetorno(plano, l, dia)),
            l == LayoutRetorno::PathFind ? returns::LayoutPathFind::Classico
                                         : returns::LayoutPathFind::Monitoramento14_6);
        ASSERT_EQ(viagens.size(), plano.viagens.size());
        for (size_t t = 0; t < viagens.size(); ++t) {
            const Viagem& esperada = plano.viagens[t];
            EXPECT_EQ(viagens[t].placa, esperada.veiculo->placa);
            // A tolerance of 0.005 is half a unit of the second decimal place.
            EXPECT_NEAR(viagens[t].km, esperada.km, 0.005);
            EXPECT_NEAR(viagens[t].pedagio.asDouble(), esperada.pedagio, 0.005);
            EXPECT_EQ(viagens[t].entregas, static_cast<double>(esperada.paradas.size()));
            // The drawing reads back as the trip's course, to five decimals.
            const auto pontos = returns::lePolyline(viagens[t].polyline.asString());
            ASSERT_EQ(pontos.size(), esperada.trajeto.size());
            EXPECT_NEAR(pontos[1].latitude, esperada.trajeto[1].latitude, 1e-5);
            ASSERT_EQ(viagens[t].paradas.size(), esperada.paradas.size());
            for (size_t s = 0; s < esperada.paradas.size(); ++s) {
                // The reader gives the order number back as a number, so it is compared through
                // decimalText.
                EXPECT_EQ(decimalText(viagens[t].paradas[s].pedido),
                          esperada.paradas[s].pedido->numero);
                EXPECT_EQ(viagens[t].paradas[s].ordemCarregamento,
                          esperada.paradas[s].ordemCarregamento);
                if (l == LayoutRetorno::PathFind14_6) {
                    // The route id carries the date of the return file, 2024-03-15.
                    EXPECT_EQ(viagens[t].paradas[s].idRoute, "NIMBO-20240315");
                    EXPECT_EQ(viagens[t].paradas[s].poi, esperada.paradas[s].pedido->cliente);
                }
            }
        }
    }

    const auto roadnet = returns::interpretaRetornoRoadnet(
        comoArquivo(escreveRetorno(plano, LayoutRetorno::Roadnet, dia)));
    ASSERT_EQ(roadnet.size(), plano.viagens.size());
    for (size_t t = 0; t < roadnet.size(); ++t) {
        EXPECT_EQ(roadnet[t].placa, plano.viagens[t].veiculo->placa);
        // The Roadnet check uses 0.05, half a unit of the first decimal place.
        EXPECT_NEAR(roadnet[t].km, plano.viagens[t].km, 0.05);
        EXPECT_EQ(roadnet[t].paradas.size(), plano.viagens[t].paradas.size());
    }
}

}  // namespace
}  // namespace nimbo::planner
