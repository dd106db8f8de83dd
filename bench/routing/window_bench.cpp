// The routing window's pending grid with 100 000 orders: "Selecionar Todos" and the repaint
// that follows, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "data/row_set.h"
#include "order_bench_data.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"

namespace nimbo::bench {
namespace {

void BM_GridSelectAll100k(benchmark::State& state) {
    OrderBenchData data(1, 1);
    routing::TF_IntegracaoPedidosRoteirizacao window(data.db(), routing::RoutingWindowFeatures{});
    window.show();
    QApplication::processEvents();
    data::Result r;
    r.columns = {"SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "SITUACAO", "TOTAL_PESO", "DATA_EMISSAO"};
    for (int i = 0; i < 100000; ++i)
        r.rows.push_back({Value(i + 1.0), Value("CLIENTE " + std::to_string(i)), Value("L"),
                          Value(10.5 * i), Value(DateTime(45300.0))});
    window.session().pedidos().load(std::move(r), routing::kTickColumn);
    QApplication::processEvents();
    bool on = true;
    for (auto _ : state) {
        (on ? window.b_SelecionarTodos : window.b_DesmarcarTodos)->click();
        on = !on;
        window.cxGridPendentes->table()->viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GridSelectAll100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbo::bench
