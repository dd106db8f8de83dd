#include "host/error_window.h"

#include <QApplication>
#include <iostream>

#include "data/U_Datamodule_Library.h"
#include "ui/common/U_Erro.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::host {
namespace {

bool gHandlerInstalled = false;

void logLine(const std::string& message) {
    std::cerr << "nimbo-roteirizacao: " << message << std::endl;
}

// The framework's plain box, or the log when there is no application that can show one:
// none at all, or a host's application without widgets, where building a box aborts.
void plainMessage(const std::string& message) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        ui::QtDialogs().error(message);
    else
        logLine(message);
}

}  // namespace

void createErrorWindow() {
    // The data module is made after the error window and freed before it: the window asks
    // for the library's connection only when it translates an error.
    ui::F_Erro = new ui::TF_Erro([]() -> data::Database& { return data::libraryDatabase(); });
}

void freeErrorWindow() {
    ui::TF_Erro* window = ui::F_Erro;
    ui::F_Erro = nullptr;
    delete window;
}

void installErrorHandler() {
    gHandlerInstalled = true;
    ui::setTranslateInstalled(true);
}
void removeErrorHandler() {
    gHandlerInstalled = false;
    ui::setTranslateInstalled(false);
}

void reportUnhandled(const std::string& message) noexcept {
    try {
        if (gHandlerInstalled && ui::F_Erro) {
            try {
                ui::F_Erro->Translate(message);
                return;
            } catch (const std::exception& e) {
                // Translating needs the database; when that is what failed, the user
                // still gets the original message and the log says why it stayed raw.
                logLine(std::string("a mensagem de erro não pôde ser traduzida: ") + e.what());
            }
        }
        plainMessage(message);
    } catch (...) {
        logLine(message);
    }
}

}  // namespace nimbo::host
