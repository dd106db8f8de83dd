/*
 * Tests for the base window forms: the global form's toolbar geometry and colours, and a single
 * form built like a feature window, checked for its exit button, its Escape and Enter handling in
 * edits, memo and grid, and its context menu. JanelaTeste builds the widgets a feature would and
 * counts calls to B_SairClick, so each test can tell whether a close went through the exit button.
 * showAndWait comes before the keyboard checks, so focus and key events go to a shown, active
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"

namespace nimbo::ui {
namespace {

// A working window as the features build them: two edits, a memo and a grid under the
// toolbar, one extra toolbar button.
class JanelaTeste : public TF_Single_Form5 {
  public:
    // rows_ is declared before model_, so it is built first and the model receives an already
    // loaded row set. The last column entry carries false, and the Enter test treats that column C
    // as hidden.
    JanelaTeste()
        : rows_(makeRows()),
          model_(
              rows_,
              {{"SELECIONADO", ""}, {"A", "A"}, {"B", "B"}, {"C", "C", "", Qt::AlignLeft, false}}) {
        setWindowTitle("Teste");
        // Added after the base form has made B_Sair, which is why the exit button test expects
        // B_Sair to sit to the left of B_Gerar.
        B_Gerar = addToolButton("B_Gerar", "&Gerar", "Gerar Arquivo Exportação");
        auto* layout = new QVBoxLayout(centralArea());
        edit1 = new QLineEdit(centralArea());
        edit2 = new QLineEdit(centralArea());
        memo = new QPlainTextEdit(centralArea());
        grid = new GridView(&model_, centralArea());
        layout->addWidget(edit1);
        layout->addWidget(edit2);
        layout->addWidget(memo);
        layout->addWidget(grid);
        resize(500, 400);
    }
    // Counts the exit before the base behaviour closes the window. Tests expect exactly 1, which
    // shows that Escape and the Sair1 action both end up here.
    void B_SairClick() override {
        ++exits;
        TF_Single_Form5::B_SairClick();
    }

    QToolButton* B_Gerar;
    QLineEdit* edit1;
    QLineEdit* edit2;
    QPlainTextEdit* memo;
    GridView* grid;
    int exits = 0;

  private:
    // Two rows of three numbers. Typing "4" in the column A filter leaves only the second row, 4,
    // 5, 6.
    static data::RowSet makeRows() {
        data::Result r;
        r.columns = {"A", "B", "C"};
        r.rows = {{Value(1.0), Value(2.0), Value(3.0)}, {Value(4.0), Value(5.0), Value(6.0)}};
        data::RowSet rs;
        rs.load(std::move(r), "SELECIONADO");
        return rs;
    }
    // Must stay declared above model_, because model_ takes rows_ in its constructor.
    data::RowSet rows_;
    RowSetModel model_;
};

// On failure, ASSERT_TRUE returns only from this helper, not from the calling test.
void showAndWait(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
}

TEST(BaseWindows, GlobalFormLayout) {
    TF_Global_Form5 w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("<Inserir um Título>"));
    showAndWait(w);
    // Worked: the top strip takes 0 to 5 and ToolBar1 takes 5 to 35. The 3-pixel bevel at 34
    // overlaps the toolbar's last row, so the panel ends at 37 and the central area may start
    // there.
    EXPECT_EQ(w.Panel_ToolBar->height(), 37);
    EXPECT_EQ(w.Panel_ToolBar->geometry().top(), 0);
    EXPECT_EQ(w.Panel_TopToolBar->height(), 5);
    EXPECT_EQ(w.ToolBar1->height(), 30);
    EXPECT_EQ(w.ToolBar1->y(), 5);
    EXPECT_EQ(w.Bevel_Panel->geometry(), QRect(0, 34, w.width(), 3));
    EXPECT_EQ(w.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_GE(w.centralArea()->y(), 37);
}

TEST(BaseWindows, ExitButtonComesFirstAndDerivedButtonsFollow) {
    JanelaTeste w;
    EXPECT_EQ(w.B_Sair->text(), "&Sair");
    EXPECT_EQ(w.B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(w.B_Sair->size(), QSize(65, 26));
    EXPECT_EQ(w.B_Gerar->size(), QSize(70, 26));
    EXPECT_EQ(w.B_Gerar->objectName(), "B_Gerar");
    EXPECT_TRUE(w.B_Gerar->font().bold());
    EXPECT_EQ(w.Sair1->text(), "&Sair");
    EXPECT_EQ(w.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    showAndWait(w);
    EXPECT_LT(w.B_Sair->x(), w.B_Gerar->x());
}

TEST(BaseWindows, EscapeClosesAModalWindowWithTheCancelResult) {
    // Runs once with and once without activating the window inside the modal loop, since Escape
    // must reach the exit button either way.
    for (bool active : {true, false}) {
        JanelaTeste w;
        // A zero-delay timer fires only after exec() has started its event loop, so the key press
        // reaches the dialog while it is modal.
        QTimer::singleShot(0, &w, [&w, active] {
            if (active) QApplication::setActiveWindow(&w);
            w.edit2->setFocus();
            QTest::keyClick(w.edit2, Qt::Key_Escape);
        });
        EXPECT_EQ(w.exec(), QDialog::Rejected);
        EXPECT_EQ(w.exits, 1) << "active " << active;  // always through the exit button
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(BaseWindows, EscapeClosesAModelessWindowToo) {
    JanelaTeste w;
    showAndWait(w);
    w.grid->table()->setFocus();
    QTest::keyClick(w.grid->table(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.exits, 1);
}

TEST(BaseWindows, EscapeInAFilterCellClearsItBeforeItClosesTheWindow) {
    JanelaTeste w;
    showAndWait(w);
    FilterEdit* filtro = w.grid->filterEdit(1);  // column A
    ASSERT_NE(filtro, nullptr);
    filtro->setFocus();
    QTest::keyClicks(filtro, "4");
    // The filter "4" on column A keeps 1 of the 2 rows. The first Escape only clears it and brings
    // back both rows; the second Escape closes the window.
    EXPECT_EQ(w.grid->model()->rowCount(), 1);
    QTest::keyClick(filtro, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(filtro->text(), "");
    EXPECT_EQ(w.grid->model()->rowCount(), 2);
    QTest::keyClick(filtro, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.exits, 1);
}

TEST(BaseWindows, EnterInAnEditMovesOnAndInsertsNothing) {
    JanelaTeste w;
    showAndWait(w);
    w.edit1->setFocus();
    QTest::keyClicks(w.edit1, "abc");
    // Return and keypad Enter each move focus one step in tab order, edit1 to edit2 to memo, and
    // leave the text as typed.
    QTest::keyClick(w.edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edit2);
    EXPECT_EQ(w.edit1->text(), "abc");
    QTest::keyClick(w.edit2, Qt::Key_Enter);  // keypad Enter too
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    EXPECT_TRUE(w.isVisible());
}

TEST(BaseWindows, EnterInAMemoInsertsANewLine) {
    JanelaTeste w;
    showAndWait(w);
    w.memo->setFocus();
    QTest::keyClicks(w.memo, "linha 1");
    QTest::keyClick(w.memo, Qt::Key_Return);
    QTest::keyClicks(w.memo, "linha 2");
    EXPECT_EQ(w.memo->toPlainText(), "linha 1\nlinha 2");
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
}

TEST(BaseWindows, EnterInAGridMovesToTheNextColumnAndWrapsOnTheSameRow) {
    JanelaTeste w;
    showAndWait(w);
    QTableView* t = w.grid->table();
    t->setFocus();
    // Starts on row 1, column 1. Return moves to column 2.
    t->setCurrentIndex(t->model()->index(1, 1));
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(t->currentIndex(), t->model()->index(1, 2));
    // Column 3 is hidden: the last shown column wraps to the first, same row.
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(t->currentIndex(), t->model()->index(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), t);
    EXPECT_TRUE(w.isVisible());  // the Enter that passes through the grid closes nothing
}

TEST(BaseWindows, ContextMenuOffersSair) {
    JanelaTeste w;
    // The menu holds exactly one action, Sair1.
    ASSERT_EQ(w.PopupMenu3->actions().size(), 1);
    EXPECT_EQ(w.PopupMenu3->actions().first(), w.Sair1);
    showAndWait(w);
    w.Sair1->trigger();
    EXPECT_EQ(w.exits, 1);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace nimbo::ui
