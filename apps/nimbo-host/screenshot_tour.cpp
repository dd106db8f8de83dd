#include "screenshot_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <vector>

namespace nimbo::hostapp {

namespace {

// One picture: which tab of which tab widget is brought to the front, then the file's name.
struct Page {
    const char* tabWidget;
    int index;
    const char* name;  // empty: only brings the tab forward for the next pages
};

// The main tab with each order list, then the initial load with each of its lists.
const std::vector<Page> kTour = {
    {"pgPrincipal", 0, ""},
    {"pgPedidos", 0, "pendentes"},
    {"pgPedidos", 1, "inconsistentes"},
    {"pgPedidos", 2, "enviados"},
    {"pgPedidos", 3, "roteirizados"},
    {"pgPrincipal", 1, ""},
    {"pgCargaInicial", 0, "carga-inicial-produtos"},
    {"pgCargaInicial", 1, "carga-inicial-veiculos"},
    {"pgCargaInicial", 2, "carga-inicial-clientes"},
};

QWidget* visibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
}

// Lets the window lay out and paint what the last step changed.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void runTour(const QString& folder, const QString& prefix, int attempt) {
    QWidget* window = visibleWindow();
    if (!window) {
        // The window opens after the library has loaded its lists; wait for it a while.
        if (attempt < 100) {
            QTimer::singleShot(100, [=] { runTour(folder, prefix, attempt + 1); });
        } else {
            std::cerr << "nimbo-host: nenhuma janela apareceu para as imagens\n";
            QApplication::exit(2);
        }
        return;
    }
    window->resize(1280, 760);
    settle();
    auto* localizar = window->findChild<QAbstractButton*>("B_Localizar");
    for (const Page& p : kTour) {
        auto* tabs = window->findChild<QTabWidget*>(p.tabWidget);
        if (!tabs || p.index >= tabs->count() || !tabs->isTabVisible(p.index)) continue;
        tabs->setCurrentIndex(p.index);
        // Each list of the company and period the window opened with, as "Localizar" loads
        // the one in front.
        if (localizar) localizar->click();
        settle();
        // A page the company's layout does not offer stays hidden: nothing to picture.
        if (*p.name == '\0' || !tabs->isVisible()) continue;
        const QString file = QDir(folder).filePath(prefix + "-" + p.name + ".png");
        if (!window->grab().save(file))
            std::cerr << "nimbo-host: não foi possível gravar " << file.toStdString() << "\n";
        else
            std::cout << file.toStdString() << "\n";
    }
    window->close();
}

}  // namespace

void armScreenshotTour(const std::string& folder, const std::string& prefix) {
    QDir().mkpath(QString::fromStdString(folder));
    const QString f = QString::fromStdString(folder), p = QString::fromStdString(prefix);
    QTimer::singleShot(500, [=] { runTour(f, p, 0); });
}

}  // namespace nimbo::hostapp
