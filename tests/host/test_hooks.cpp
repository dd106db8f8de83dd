// Hooks of the test build of the routing library; see test_hooks.h.
#include "test_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string>

#include "core/regional_settings.h"
#include "data/U_Datamodule_Library.h"
#include "data/shared_routines.h"
#include "ui/common/U_Erro.h"
#include "ui/common/modal.h"

#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"

// Exports each hook with C linkage and default visibility, so the host finds it by its plain name
// even in a build that hides other symbols.
#define NIMBO_TEST_HOOK extern "C" __attribute__((visibility("default")))

namespace {

// Tries the dialog as a message box first, then its first plain-text editor, then a rich-text
// editor; any other dialog gives an empty text.
std::string messageText(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return box->text().toStdString();
    if (auto* memo = dialog.findChild<QPlainTextEdit*>()) return memo->toPlainText().toStdString();
    if (auto* memo = dialog.findChild<QTextEdit*>()) return memo->toPlainText().toStdString();
    return {};
}

// Matches the class name by its ending, so a name carrying a namespace prefix still counts.
bool isRoutingWindow(const QWidget* w) {
    std::string name = w->metaObject()->className();
    const std::string suffix = "TF_IntegracaoPedidosRoteirizacao";
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

NIMBO_TEST_HOOK void nimbo_test_record_modals(NimboTestModalFn fn, void* context) {
    // A null callback installs an empty runner, so modal windows run normally again.
    if (!fn) {
        nimbo::ui::setModalRunner({});
        return;
    }
    nimbo::ui::setModalRunner([fn, context](QDialog& dialog) {
        // The text lives in this local string, so the pointer handed to fn is valid only during
        // the call.
        std::string text = messageText(dialog);
        return fn(context, dialog.metaObject()->className(), text.c_str());
    });
}

NIMBO_TEST_HOOK int nimbo_test_language(void) {
    auto* module = nimbo::data::DataModule_Library;
    return module ? module->siLangDispatcher_Main.activeLanguage() : 0;
}

NIMBO_TEST_HOOK const char* nimbo_test_parameters(void) {
    // One static buffer is rebuilt on every call, so the pointer returned by the previous call
    // stops being valid.
    static std::string text;
    text.clear();
    if (auto* module = nimbo::data::DataModule_Library)
        for (const auto& [name, value] : module->Database1.parameters())
            text += name + "=" + value + "\n";
    return text.c_str();
}

NIMBO_TEST_HOOK int nimbo_test_database_state(void) {
    auto* module = nimbo::data::DataModule_Library;
    if (!module) return -1;
    switch (module->Database1.state()) {
        case nimbo::data::Database::State::Closed:
            return 0;
        case nimbo::data::Database::State::Attached:
            return 1;
        case nimbo::data::Database::State::Own:
            return 2;
    }
    // Reached only for a state outside the three listed ones.
    return -1;
}

NIMBO_TEST_HOOK double nimbo_test_company(void) {
    try {
        // Both a null company and any thrown exception come back as -1.
        nimbo::Value v = nimbo::data::EmpresaCorrente();
        return v.isNull() ? -1 : v.asDouble();
    } catch (...) {
        return -1;
    }
}

NIMBO_TEST_HOOK int nimbo_test_error_window(void) {
    return nimbo::ui::F_Erro != nullptr;
}

NIMBO_TEST_HOOK int nimbo_test_routing_windows(int visibleOnly) {
    int n = 0;
    // topLevelWidgets needs an application object; without one the count is 0.
    if (QCoreApplication::instance())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isRoutingWindow(w) && (!visibleOnly || w->isVisible())) ++n;
    return n;
}

NIMBO_TEST_HOOK int nimbo_test_routing_variable(void) {
    return nimbo::routing::F_IntegracaoPedidosRoteirizacao != nullptr;
}

NIMBO_TEST_HOOK const char* nimbo_test_short_date_format(const char* replacement) {
    // A reference to the live setting, so a replacement changes the format for the whole process,
    // and the returned pointer follows that string.
    std::string& format = nimbo::RegionalSettings::current().shortDateFormat;
    if (replacement) format = replacement;
    return format.c_str();
}
