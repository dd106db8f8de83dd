#pragma once
// F_Erro, the window that shows every error escaping the library's code, and the handler
// through which such errors reach it.
#include <string>

namespace nimbo::host {

void createErrorWindow();
void freeErrorWindow();

// From DBSync on, errors escaping a library window's handler go to F_Erro's Translate.
void installErrorHandler();
void removeErrorHandler();

// Shows an error that escaped the library: F_Erro once the handler is installed, the
// plain message box before (or on standard error when there is no application with
// widgets to show a box in). Never throws.
void reportUnhandled(const std::string& message) noexcept;

}  // namespace nimbo::host
