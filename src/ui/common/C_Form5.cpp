#include "ui/common/C_Form5.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace nimbo::ui {
namespace {

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Next shown column to the right, back to the first one after the last; -1 when none.
int nextColumn(const QTableView* t, int column) {
    const int n = t->model() ? t->model()->columnCount() : 0;
    for (int step = 1; step <= n; ++step) {
        int c = (column + step) % n;
        if (!t->isColumnHidden(c)) return c;
    }
    return -1;
}

}  // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);

    B_Sair = makeToolButton("B_Sair", "&Sair", "Fechar a tela", 65);
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = PopupMenu3->addAction("&Sair");
    Sair1->setObjectName("Sair1");
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works anywhere in the window, not only while the menu is open.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // Key preview: the window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isEnter(key)) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return false;
    if (w != QApplication::focusWidget()) {
        // An Enter the focused control passed on (a grid does) must not reach the dialog's
        // default-button handling.
        return w == this;
    }
    return FormKeyPress(w, key);
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // Escape reaches the dialog's own handling only when the shortcut could not fire (the
    // window not yet active): it must still go through the exit button, never straight to
    // reject().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1Click();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

bool TF_Single_Form5::FormKeyPress(QWidget* focused, QKeyEvent*) {
    if (auto* grid = qobject_cast<QTableView*>(focused)) {
        QModelIndex current = grid->currentIndex();
        if (current.isValid()) {
            int c = nextColumn(grid, current.column());
            if (c >= 0) grid->setCurrentIndex(current.sibling(current.row(), c));
        }
        return false;
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) return false;
    focusNextChild();
    return true;
}

}  // namespace nimbo::ui
