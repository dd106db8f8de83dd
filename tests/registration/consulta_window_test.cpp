// The check window offscreen: not shown when nothing needs checking; otherwise it checks as
// it opens, keeps painting while a query waits, lists the orders in their colours, and lets
// the person copy and export the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <filesystem>

#include "core/errors.h"
#include "core/scripted_dialogs.h"
#include "registration/windows/U_ConsultaClienteSefazMultiSelecao.h"
#include "sefaz_fixture.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using registration::TF_ConsultaClienteSefazMultiSelecao;

// Each test gets a fresh SQLite database with the NF-e gateway settings, customer 300 and pending
// orders 1 to 3. The modal runner is swapped, so a modal run of the window shows it, lets an
// optional hook inspect it, hides it and returns at once. No real dialog loop is needed.
class CheckWindowTest : public ::testing::Test {
  protected:
    // The services start first because prepareSefazDatabase writes their port into the gateway
    // settings. The window is built last, after the modal runner is replaced, so its first modal
    // run already goes through the test runner.
    void SetUp() override {
        services.start();
        tdb = std::make_unique<TestDatabase>(BackendKind::SQLite);
        db = tdb->openDatabase();
        fx = std::make_unique<OrderFixture>(*db);
        prepareSefazDatabase(*db, *fx, services.port());
        fx->addCustomer({.codigo = 300, .razaoSocial = "ACOUGUE", .cgc = "66.666.666/0001-91"});
        for (double p : {1, 2, 3}) fx->addOrder({.sequencial = p});
        // setModalRunner hands back the runner it replaces; it is kept in previous so TearDown can
        // put it back. Every run counts in shown and answers Rejected.
        previous = ui::setModalRunner([this](QDialog& d) {
            ++shown;
            d.show();  // the checks run as the window opens
            // The cast assumes the dialog being run is the check window, the only modal window
            // this fixture drives.
            if (whileShown) whileShown(static_cast<TF_ConsultaClienteSefazMultiSelecao&>(d));
            d.hide();
            return int(QDialog::Rejected);
        });
        window = std::make_unique<TF_ConsultaClienteSefazMultiSelecao>(*db, &dialogs);
    }
    // The window is destroyed before the runner is restored and before the fake gateway stops, the
    // reverse of the order SetUp built them in.
    void TearDown() override {
        window.reset();
        ui::setModalRunner(previous);
        services.stop();
    }

    fake::FakeServices services;
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<data::Database> db;
    std::unique_ptr<OrderFixture> fx;
    ScriptedDialogs dialogs;
    ui::ModalRunner previous;
    // shown counts modal runs. whileShown, when a test sets it, runs while the window is visible,
    // after the checks that run as it opens.
    int shown = 0;
    std::function<void(TF_ConsultaClienteSefazMultiSelecao&)> whileShown;
    std::unique_ptr<TF_ConsultaClienteSefazMultiSelecao> window;
};

// Order 1 has CONSULTA_SEFAZ 0 and order 2 is unticked, so no line qualifies. The window is never
// run, the gateway gets no request and NIMBO_FIN.OCORRENCIA_CLIENTE stays empty.
TEST_F(CheckWindowTest, NothingToCheckShowsNoWindowAndWritesNothing) {
    data::RowSet lista =
        pendentes({{.pedido = 1, .consulta = 0}, {.pedido = 2, .selecionado = false}});
    window->gerenciaConsultaClienteSefaz(lista);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(window->bloqueado());
    EXPECT_EQ(services.control("nfe").requestCount(), 0u);
    data::Query q(*db, "SELECT COUNT(*) FROM NIMBO_FIN.OCORRENCIA_CLIENTE");
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 0);
}

// Order 1 uses customer 300's tax number, which the gateway answers as not enabled. Order 2 has
// CONSULTA_SEFAZ 0 and is skipped. Order 3 keeps the default tax number, answered as enabled. So
// the grid has two rows, while the progress bar counts all three lines.
TEST_F(CheckWindowTest, ChecksAsItOpensAndListsTheOrdersInTheirColours) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("nimbo-consulta-" + std::to_string(::getpid()) + ".xlsx");
    // The export's save dialog is answered with a temporary path made unique by the process id.
    dialogs.queueFileName(file.string());
    QString copied;
    whileShown = [&](TF_ConsultaClienteSefazMultiSelecao& w) {
        EXPECT_EQ(w.windowTitle(), "Consulta Cliente Sefaz");
        // By the time the hook runs, all checks are done: the label names the last order, 3, and
        // the bar is full.
        EXPECT_EQ(w.lblConsultandoPedido->text(), "Consultando o Pedido... 3");
        EXPECT_EQ(w.barraProgressoConsulta->maximum(), 3);
        EXPECT_EQ(w.barraProgressoConsulta->value(), 3);
        ui::RowSetModel& m = *w.cxGridConsultaModel;
        ASSERT_EQ(m.rowCount(), 2);
        EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "BLOQUEADO");
        // A blocked row paints red and an enabled row green; the two rows are probed on different
        // columns.
        EXPECT_EQ(m.data(m.index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        EXPECT_EQ(m.data(m.index(1, 2), Qt::DisplayRole).toString(), "HABILITADO");
        EXPECT_EQ(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        // Column 4 holds the colour and is hidden, so the copied text has only four columns.
        EXPECT_TRUE(w.cxGridConsulta->table()->isColumnHidden(4));  // COR
        w.B_Copiar->click();
        copied = QApplication::clipboard()->text();
        w.B_Exportar->click();
    };
    data::RowSet lista = pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"},
                                    {.pedido = 2, .consulta = 0},
                                    {.pedido = 3}});
    window->gerenciaConsultaClienteSefaz(lista);
    EXPECT_EQ(shown, 1);
    // The blocked order is unticked in the caller's own list, while the enabled order 3 stays
    // ticked.
    EXPECT_FALSE(lista.ticked(0));
    EXPECT_TRUE(lista.ticked(2));
    // Lines are tab-separated, with a header. The Cliente column right-aligns the customer code in
    // 8 characters and joins the representative: 300 and ABC give "     300-ABC". Order 2 is
    // absent because it was not checked.
    EXPECT_EQ(copied,
              "Pedido\tCliente\tSituação Sefaz\tBloqueado\n"
              "1\t     300-ABC\tBLOQUEADO\tSIM\n"
              "3\t     100-ABC\tHABILITADO\tNÃO\n");
    // The export wrote the file; it is removed so the temporary directory is left as it was.
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

// The first gateway reply is delayed 800 ms. A 200 ms single-shot timer can only fire during that
// wait if the query keeps the event loop running.
TEST_F(CheckWindowTest, TheWindowKeepsPaintingWhileAQueryWaits) {
    services.control("nfe").setScenario(
        {.mode = fake::Misbehaviour::Slow, .delay = std::chrono::milliseconds(800), .times = 1});
    std::string duringTheQuery;
    QString labelDuringTheQuery;
    whileShown = [](TF_ConsultaClienteSefazMultiSelecao&) {};
    QTimer::singleShot(200, [&] {
        // The progress text is read from the window's own query object while the request is still
        // outstanding.
        duringTheQuery = window->consulta().sefaz().LProgresso;
        labelDuringTheQuery = window->lblConsultandoPedido->text();
    });
    data::RowSet lista = pendentes({{.pedido = 1}});
    window->gerenciaConsultaClienteSefaz(lista);
    // The timer fired inside the query: the event loop ran while the gateway was silent.
    EXPECT_EQ(duringTheQuery, "Manager eDoc Consultando Sefaz");
    EXPECT_EQ(labelDuringTheQuery, "Consultando o Pedido... 1");
    // The slow reply still arrives and gives an enabled result, so a delay below the time-out is
    // not a failure.
    EXPECT_EQ(window->consulta().resultado().value(0, "SITUACAO").asString(), "HABILITADO");
}

// The list lacks the customer, tax number and state columns the check reads, so the check throws.
// The test requires the Error to reach the caller only after the single modal run ended with the
// window hidden.
TEST_F(CheckWindowTest, AnErrorTheChecksDoNotReportReachesTheCallerAfterTheWindowCloses) {
    data::Result r;
    r.columns = {"SELECIONADO", "CONSULTA_SEFAZ", "SEQUENCIAL_PEDIDO"};  // columns missing
    r.rows.push_back({Value(1.0), Value(1.0), Value(1.0)});
    data::RowSet lista;
    // SELECIONADO is the tick column, as in pendentes.
    lista.load(std::move(r), "SELECIONADO");
    EXPECT_THROW(window->gerenciaConsultaClienteSefaz(lista), Error);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace nimbo::test
