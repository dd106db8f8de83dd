// The importer window and the route details window offscreen: the problems of an import in
// the grid, the manifests and orders of a return, the "ID Ravex" columns, and the route
// drawing with the chosen order's stop standing out.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>

#include "return_fixture.h"
#include "routing/returns/imported_routes.h"
#include "routing/returns/polyline.h"
#include "routing/returns/windows/U_ImportacaoPathFindRotas.h"
#include "routing/returns/windows/U_ImportacaoRoadnetRotas.h"
#include "routing/returns/windows/U_RoteirizadosDetalhes.h"

namespace nimbo::test {
namespace {

using namespace returns;

// Fixture over ReturnTest that adds a PathFind import helper and a reader for one grid column.
class ReturnsWindowsTest : public ReturnTest {
  protected:
    // Runs the PathFind importer on a ROTAS.txt built from the given lines, for company 1. The
    // tests treat a result above zero as success and print that value as the return id in the
    // details label.
    double importa(const std::vector<std::string>& l) {
        TF_ImportacaoPathFindRotas imp(database(), progress_, &dialogs_);
        return imp.processaRetorno(arquivo("ROTAS.txt", linhas(l)), 1);
    }
    // Reads display text row by row in the model's current order, so a sort or filter shows up in
    // the list it returns.
    static QStringList textos(const ui::GridView& g, int coluna) {
        QStringList t;
        for (int r = 0; r < g.model()->rowCount(); ++r) t << g.model()->displayText(r, coluna);
        return t;
    }
};

TEST_P(ReturnsWindowsTest, ImporterWindowListsTheProblemsOfItsImport) {
    // Cancelling order 2 makes its line the one that gets the "cancelado ou reprovado" message.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2");
    TF_ImportacaoRoadnetRotas janela(database(), progress_, &dialogs_);
    EXPECT_EQ(janela.windowTitle(), "Importação Roadnet Inconsistências");
    // A freshly built window lists nothing until a file has been processed.
    EXPECT_EQ(janela.cxGridPendentes->model()->rowCount(), 0);
    const double r = janela.processaRetorno(
        arquivo("R.txt", linhas({"ABC-1234;1;1;2024-03-15;1;7", "ABC-1234;1;2;2024-03-15;2;7",
                                 "ABC-1234;1;3;2024-03-15;50;7"})),
        1);
    // A file with inconsistencies gives 0 instead of a return id, and its problems go to the grid.
    EXPECT_EQ(r, 0);
    const ui::GridView& g = *janela.cxGridPendentes;
    QStringList titulos;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        titulos << g.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Pedido", "Placa", "Mensagem"}));
    // Only the two problem lines are listed; the line for order 1 passes and does not appear.
    EXPECT_EQ(textos(g, 0), (QStringList{"2", "50"}));
    EXPECT_EQ(textos(g, 2), (QStringList{"O pedido está cancelado ou reprovado.",
                                         "O pedido não é da empresa selecionada."}));
    // Filter cells under every caption but "Pedido"; a caption click sorts.
    EXPECT_EQ(janela.cxGridPendentes->filterEdit(0), nullptr);
    ASSERT_NE(janela.cxGridPendentes->filterEdit(2), nullptr);
    // The first click sorts the messages ascending, which keeps order 2 first because "está" sorts
    // before "não". The second click reverses the sort, so 50 comes first.
    janela.cxGridPendentes->sortByColumn(2);
    janela.cxGridPendentes->sortByColumn(2);
    EXPECT_EQ(textos(g, 0), (QStringList{"50", "2"}));

    // "Exportar" writes the rows the grid shows.
    const std::string planilha = (pasta_ / "inconsistencias.xlsx").string();
    // The scripted dialogs answer the save dialog with this path, so the export needs no person.
    dialogs_.queueFileName(planilha);
    janela.btnExportarExcel->click();
    // Only checks that the file exists and is not empty, not its cells.
    EXPECT_TRUE(std::filesystem::exists(planilha));
    EXPECT_GT(std::filesystem::file_size(planilha), 0u);
}

TEST_P(ReturnsWindowsTest, DetailsShowManifestsOrdersAndTheRoute) {
    // A three-point line that ends where it starts; all three points must reach the drawing.
    const std::string linha =
        codificaPolyline({{-23.50, -46.60}, {-23.55, -46.63}, {-23.50, -46.60}});
    // Fills the manifests' Ravex id before the import, so column 1 has data once it is shown.
    exec("UPDATE NIMBO_VEN.ROMANEIO SET ID_INTEGRACAO_RAVEX = 'x'");
    // ABC-1234 gets orders 1 and 2 plus the polyline line, and DEF 5678 gets order 3 with no
    // polyline. The middle argument of detalhePathFind is what column 5 of the orders grid later
    // shows.
    const double id =
        importa({cabecalhoPathFind("ABC-1234", 2, "10", "0"), detalhePathFind("ABC-1234", 2, "1"),
                 detalhePathFind("ABC-1234", 1, "2"), "POLY\xB4" + linha,
                 cabecalhoPathFind("DEF 5678", 1, "10", "0"), detalhePathFind("DEF 5678", 1, "3")});
    ASSERT_GT(id, 0);
    // Gives each order a Ravex id such as "R1" for order 1; the last assertions read these back.
    exec("UPDATE NIMBO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = 'R' || SEQUENCIAL_PEDIDO");

    data::RowSet retornos;
    // Loads company 1's returns between now minus one and now into the row set that the details
    // window reads through dsrRetorno.
    abreRetornos(database(), 1, DateTime::now() - 1, DateTime::now(), retornos);
    TF_RoteirizadosDetalhes janela(database());
    janela.dsrRetorno = &retornos;
    bool ravex = false;
    // The window asks this callback whether to show column 1. Flipping ravex and calling FormShow
    // again is what shows the column.
    janela.mostraIdRavex = [&] { return ravex; };
    janela.resize(1000, 700);
    janela.FormShow();

    EXPECT_EQ(janela.windowTitle(), "Pedidos Detalhes");
    EXPECT_EQ(janela.lblRetorno->text().toStdString(), "Retorno: " + decimalText(id));
    EXPECT_EQ(janela.cxGridRomaneios->model()->rowCount(), 2);
    // With the callback false, column 1 is hidden in both grids.
    EXPECT_TRUE(janela.cxGridRomaneios->table()->isColumnHidden(1));
    EXPECT_TRUE(janela.cxGridPedidos->table()->isColumnHidden(1));
    // The first manifest's orders, and its route.
    EXPECT_EQ(textos(*janela.cxGridPedidos, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(textos(*janela.cxGridPedidos, 5), (QStringList{"2", "1"}));
    EXPECT_EQ(janela.desenhoRota->desenho().linha.size(), 3u);

    // Selecting the second manifest reloads the orders and the drawing. DEF 5678 had no polyline
    // line, so its route is empty.
    janela.cxGridRomaneios->table()->selectRow(1);
    EXPECT_EQ(textos(*janela.cxGridPedidos, 0), (QStringList{"3"}));
    EXPECT_TRUE(janela.desenhoRota->desenho().linha.empty());

    ravex = true;
    janela.FormShow();
    EXPECT_FALSE(janela.cxGridRomaneios->table()->isColumnHidden(1));
    EXPECT_FALSE(janela.cxGridPedidos->table()->isColumnHidden(1));
    // Column 1 now shows the Ravex ids that were set after the import.
    EXPECT_EQ(textos(*janela.cxGridPedidos, 1), (QStringList{"R1", "R2"}));
}

TEST_P(ReturnsWindowsTest, TheChosenOrdersStopStandsOutOnTheCanvas) {
    // Two customers far apart, so their stops do not overlap.
    fx->addCustomer({.codigo = 101, .razaoSocial = "CLIENTE NORTE"});
    exec(
        "UPDATE NIMBO_FIN.CLIENTE SET LATITUDE = '-23.40', LONGITUDE = '-46.50'"
        " WHERE CODIGO_CLIENTE = 101");
    // Moves order 2 to customer 101, so the two orders' stops land at different coordinates.
    exec("UPDATE NIMBO_VEN.PEDIDO SET CODIGO_CLIENTE = 101 WHERE SEQUENCIAL_PEDIDO = 2");
    // The line's second and third points are the two stop coordinates checked below.
    const std::string linha =
        codificaPolyline({{-23.60, -46.70}, {-23.5505, -46.6333}, {-23.40, -46.50}});
    ASSERT_GT(
        importa({cabecalhoPathFind("ABC-1234", 2, "10", "0"), detalhePathFind("ABC-1234", 2, "1"),
                 detalhePathFind("ABC-1234", 1, "2"), "POLY\xB4" + linha}),
        0);
    data::RowSet retornos;
    abreRetornos(database(), 1, DateTime::now() - 1, DateTime::now(), retornos);
    TF_RoteirizadosDetalhes janela(database());
    janela.dsrRetorno = &retornos;
    janela.FormShow();
    // Choosing the order moves the canvas highlight and the grid's current row together.
    janela.escolhePedido(1);
    EXPECT_EQ(janela.desenhoRota->destaque(), 1);
    EXPECT_EQ(janela.cxGridPedidos->table()->currentIndex().row(), 0);

    // The canvas on its own, at a known size.
    RouteCanvas tela;
    tela.setDesenho(janela.desenhoRota->desenho());
    tela.resize(400, 400);

    // Renders onto an image and samples one pixel at a fixed offset of 6,5 from the point's screen
    // position.
    auto corEm = [&](const PontoGeo& p) {
        QImage imagem(tela.size(), QImage::Format_ARGB32);
        // A black background keeps an unpainted pixel from passing as white.
        imagem.fill(Qt::black);
        tela.render(&imagem);
        const QPointF c = *tela.naTela(p);
        // Just off the centre, clear of the stop's number.
        return imagem.pixelColor(QPoint(int(c.x()) + 6, int(c.y()) + 5));
    };
    const PontoGeo sul{-23.5505, -46.6333}, norte{-23.40, -46.50};
    // Both stops inside the canvas, apart from each other.
    const QPointF a = *tela.naTela(sul), b = *tela.naTela(norte);
    EXPECT_TRUE(tela.rect().contains(a.toPoint()) && tela.rect().contains(b.toPoint()));
    // More than 50 pixels apart, so a sample taken 6,5 off one stop cannot touch the other stop.
    EXPECT_GT(std::hypot(a.x() - b.x(), a.y() - b.y()), 50);
    // With no highlight, the stop is drawn white at the sampled pixel.
    EXPECT_EQ(corEm(sul), QColor(Qt::white));

    tela.setDestaque(1);
    // After setDestaque(1), only the stop at sul changes to this colour, so highlight 1 is the
    // stop at sul.
    EXPECT_EQ(corEm(sul), QColor(0xf5, 0x8a, 0x07));
    EXPECT_EQ(corEm(norte), QColor(Qt::white));
}

// Runs the suite on SQLite only; backendName names the instance.
INSTANTIATE_TEST_SUITE_P(SQLite, ReturnsWindowsTest, ::testing::Values(BackendKind::SQLite),
                         backendName);

}  // namespace
}  // namespace nimbo::test
