// "Gerar" on the pending orders of the routing window, assembled as the library assembles it:
// the check window runs first, the blocked customer's order is unticked and, after the
// search that follows, stands in "Inconsistentes".
#include <gtest/gtest.h>

#include <QDate>
#include <QMessageBox>

#include "core/scripted_dialogs.h"
#include "host/library_features.h"
#include "registration/windows/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "sefaz_fixture.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using registration::TF_ConsultaClienteSefazMultiSelecao;
using routing::TF_IntegracaoPedidosRoteirizacao;

// The routing window's Gerar runs the check window before exporting. Order 2 belongs to customer
// 300, whose tax number the gateway answers as not enabled.
TEST(GerarWithTheCheck, TheBlockedCustomersOrderIsHeldBackAndListedAsInconsistent) {
    fake::FakeServices services;
    services.start();
    TestDatabase tdb(BackendKind::SQLite);
    auto db = tdb.openDatabase();
    OrderFixture fx(*db);
    prepareSefazDatabase(*db, fx, services.port());
    // Setting the flag on every order category makes every pending order require the check.
    data::executeSql(*db, "UPDATE NIMBO_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1");
    fx.addCustomer({.codigo = 300, .razaoSocial = "ACOUGUE", .cgc = "66.666.666/0001-91"});
    fx.addOrder({.sequencial = 1, .cliente = 100});
    fx.addOrder({.sequencial = 2, .cliente = 300});

    std::vector<std::string> checkRows, boxes;
    // The check window is shown so its checks run, and each result row is recorded as "order
    // situation". Message boxes only record their text. Every run answers Rejected.
    const ui::ModalRunner previous = ui::setModalRunner([&](QDialog& d) {
        if (auto* check = dynamic_cast<TF_ConsultaClienteSefazMultiSelecao*>(&d)) {
            d.show();
            const data::RowSet& r = check->consulta().resultado();
            for (size_t i = 0; i < r.rowCount(); ++i)
                checkRows.push_back(r.value(i, "PEDIDO").asString() + " " +
                                    r.value(i, "SITUACAO").asString());
            d.hide();
        } else if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            boxes.push_back(box->text().toStdString());
        }
        return int(QDialog::Rejected);
    });
    ScriptedDialogs dialogs;  // the export's confirmation is answered No
    {
        // The block scope destroys the window before the runner is restored and the services stop.
        TF_IntegracaoPedidosRoteirizacao w(*db, host::libraryFeatures(), &dialogs);
        w.show();
        w.edtDataInicial->setDate(QDate(2024, 3, 1));
        w.edtDataFinal->setDate(QDate(2024, 3, 31));
        w.pgPedidos->setCurrentWidget(w.tabPedidoPendente);
        w.B_Localizar->click();
        ASSERT_EQ(w.session().pedidos().rowCount(), 2u);
        // Ticking all rows sends both orders into the check.
        w.b_SelecionarTodos->click();
        w.B_Gerar->click();

        // The check result keeps the orders in list order: 1 enabled, 2 blocked.
        EXPECT_EQ(checkRows, (std::vector<std::string>{"1 HABILITADO", "2 BLOQUEADO"}));
        // Exactly one confirmation was asked, the export's, and no message box appeared.
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Confirmation).size(), 1u);
        EXPECT_TRUE(boxes.empty());
        // The search after "Gerar": order 2 left the pending list for the inconsistent one.
        ASSERT_EQ(w.session().pedidos().rowCount(), 1u);
        EXPECT_EQ(w.session().pedidos().value(0, "SEQUENCIAL_PEDIDO").asDouble(), 1);
        // The inconsistent tab needs its own search before its list can be read; the blocked order
        // carries the reason text below.
        w.pgPedidos->setCurrentWidget(w.tabPedidosInconsistente);
        w.B_Localizar->click();
        const data::RowSet& inconsistentes = w.session().pedidosInconsistentes();
        ASSERT_EQ(inconsistentes.rowCount(), 1u);
        EXPECT_EQ(inconsistentes.value(0, "SEQUENCIAL_PEDIDO").asDouble(), 2);
        EXPECT_EQ(inconsistentes.value(0, "SITUACAO_SINTEGRA").asString(), "Bloqueado na SEFAZ");
    }
    ui::setModalRunner(previous);
    services.stop();
}

}  // namespace
}  // namespace nimbo::test
