#include "host/application.h"

#include <QApplication>

#include "core/errors.h"

namespace nimbo::host {
namespace {

// QApplication keeps references to argc and argv for its whole life.
int gArgc = 1;
char gProgramName[] = "nimbo-roteirizacao";
char* gArgv[] = {gProgramName, nullptr};

// A plain pointer, not a static object: the application must go at a moment the library
// chooses (after its windows), never in the unordered destruction of statics.
QApplication* gOwnApplication = nullptr;

}  // namespace

QApplication& libraryApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (auto* gui = qobject_cast<QApplication*>(existing)) return *gui;
        throw Error(
            "O programa principal criou uma aplicação sem suporte a janelas; a biblioteca "
            "de roteirização precisa de uma aplicação gráfica.");
    }
    gOwnApplication = new QApplication(gArgc, gArgv);
    return *gOwnApplication;
}

bool ownsApplication() {
    return gOwnApplication != nullptr;
}

void releaseOwnApplication() {
    delete gOwnApplication;
    gOwnApplication = nullptr;
}

}  // namespace nimbo::host
