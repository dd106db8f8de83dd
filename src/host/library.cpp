#include "host/library.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

#include "core/regional_settings.h"
#include "data/U_Datamodule_Library.h"
#include "data/shared_routines.h"
#include "host/application.h"
#include "host/error_window.h"
#include "host/routing_window.h"
#include "host/server_time_guard.h"
#include "host/session_language.h"
#include "ui/common/modal.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::host {
namespace {

bool gLoaded = false;

// Non-modal routing windows: the library's application owns them until the library goes.
// Plain storage, not a static object, for the same reason as the own application.
std::vector<QPointer<QDialog>>* gModelessWindows = nullptr;

// Deletes a modal window and forgets it, however the call ends.
struct WindowGuard {
    QDialog* window;
    ~WindowGuard() {
        forgetRoutingWindow(window);
        delete window;
    }
};

// Deletes the non-modal routing windows still alive. They work on the data module and
// reach F_Erro, so they go before either. Windows need the application they were made in;
// without one they can only be left.
void freeModelessWindows() noexcept {
    if (gModelessWindows && QCoreApplication::instance()) {
        for (QPointer<QDialog>& w : *gModelessWindows) {
            forgetRoutingWindow(w);
            delete w.data();
        }
    }
    delete gModelessWindows;
    gModelessWindows = nullptr;
}

}  // namespace

void ensureLoaded() {
    if (gLoaded) return;
    libraryApplication();
    createErrorWindow();
    try {
        data::DataModule_Library = new data::TDataModule_Library();
    } catch (...) {
        freeErrorWindow();
        throw;
    }
    RegionalSettings& regional = RegionalSettings::current();
    regional.shortDateFormat = "dd/mm/yyyy";
    regional.dateSeparator = '/';
    gLoaded = true;
}

void syncDatabase(NimboDbHandle* handle) {
    ensureLoaded();
    // Qt needs no hidden owner window made in advance: boxes and modal windows find their
    // parent when they open.
    installErrorHandler();
    data::Database& db = data::DataModule_Library->Database1;
    // Queries live only for the routine that runs them, so closing the component leaves
    // no dataset open; a connection of the library's own ends here.
    db.close();
    db.attach(handle);
    std::string parameters = data::LeParametrosSessao(db);
    // The parameter list may only change while detached; detaching never closes the
    // host's connection.
    db.detach();
    db.setParameters(data::parseParameterList(parameters));
    db.attach(handle);
    data::DataModule_Library->siLangDispatcher_Main.setActiveLanguage(
        sessionLanguage(db.parameters()));
}

void openRoutingWindow(bool modal) {
    ensureLoaded();
    QDialog* window = createRoutingWindow();
    if (!modal) {
        if (!gModelessWindows) gModelessWindows = new std::vector<QPointer<QDialog>>();
        gModelessWindows->emplace_back(window);
        window->show();
        return;
    }
    WindowGuard guard{window};
    ui::QtDialogs dialogs;
    if (!checkServerClock(data::libraryDatabase(), systemClock(), dialogs)) return;
    ui::execModal(*window);
}

void releaseLibrary() {
    // The handler goes first: after this no error may reach a window that is being freed.
    removeErrorHandler();
    // No window of the library may outlive what it works on: a non-modal window left open
    // would read the freed data module at its next click.
    freeModelessWindows();
    freeErrorWindow();
    data::TDataModule_Library* module = data::DataModule_Library;
    data::DataModule_Library = nullptr;
    delete module;  // detaches from the host's connection without closing it
    gLoaded = false;
}

void unloadLibrary() noexcept {
    // A host that unloads without LibExit still gets its windows closed.
    freeModelessWindows();
    releaseOwnApplication();
}

}  // namespace nimbo::host
