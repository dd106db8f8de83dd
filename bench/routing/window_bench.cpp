// The routing window's pending grid with 100 000 orders, offscreen: "Selecionar Todos", a
// keystroke in a filter cell and a click on a caption, each with the repaint that follows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "data/row_set.h"
#include "order_bench_data.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"

namespace nimbo::bench {
namespace {

// The window with 100 000 pending orders of a few thousand customers.
struct BigWindow {
    OrderBenchData data{1, 1};
    routing::TF_IntegracaoPedidosRoteirizacao window{data.db(), routing::RoutingWindowFeatures{}};

    BigWindow() {
        window.show();
        QApplication::processEvents();
        data::Result r;
        r.columns = {"SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "SITUACAO", "TOTAL_PESO", "DATA_EMISSAO"};
        const char* kinds[] = {"Açougue", "Mercado", "Padaria", "Frigorífico", "Empório"};
        const char* places[] = {"São João", "Santa Luzia", "Boa Vista", "Três Irmãos", "Ipê"};
        for (int i = 0; i < 100000; ++i) {
            const int customer = (i * 7919) % 4000;
            r.rows.push_back({Value(i + 1.0),
                              Value(std::string(kinds[customer % 5]) + " " +
                                    places[customer / 5 % 5] + " " + std::to_string(customer)),
                              Value("L"), Value(10.5 * (customer % 300)),
                              Value(DateTime(45300.0 + i % 60))});
        }
        window.session().pedidos().load(std::move(r), routing::kTickColumn);
        QApplication::processEvents();
    }
    ui::GridView& grid() { return *window.cxGridPendentes; }
    void repaint() {
        grid().table()->viewport()->repaint();
        QApplication::processEvents();
    }
};

void BM_GridSelectAll100k(benchmark::State& state) {
    BigWindow w;
    bool on = true;
    for (auto _ : state) {
        (on ? w.window.b_SelecionarTodos : w.window.b_DesmarcarTodos)->click();
        on = !on;
        w.repaint();
    }
}
BENCHMARK(BM_GridSelectAll100k)->Unit(benchmark::kMillisecond);

// One keystroke in the "Razão Social" filter cell, alternately growing the text (narrowing)
// and taking the letter away again (the whole list), with the repaint.
void BM_GridFilterKeystroke100k(benchmark::State& state) {
    BigWindow w;
    ui::FilterEdit* cell = w.grid().filterEdit(w.window.Q_PedidosModel->columnOf("RAZAO_SOCIAL"));
    auto type = [&](const QString& text) {
        cell->setText(text);
        emit cell->textEdited(text);
        w.repaint();
    };
    type("sao");
    bool grow = true;
    for (auto _ : state) {
        type(grow ? "sao j" : "sao");
        grow = !grow;
    }
}
BENCHMARK(BM_GridFilterKeystroke100k)->Unit(benchmark::kMillisecond);

// A click on the "Razão Social" caption (ascending and descending in turn), with the repaint.
void BM_GridSortClick100k(benchmark::State& state) {
    BigWindow w;
    const int column = w.window.Q_PedidosModel->columnOf("RAZAO_SOCIAL");
    for (auto _ : state) {
        w.grid().sortByColumn(column);
        w.repaint();
    }
}
BENCHMARK(BM_GridSortClick100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbo::bench
