#pragma once
// The library's life inside its host: what loading creates, what DBSync takes over, the
// routing window calls, and what LibExit and unloading release. Everything here may
// throw; entry_points.cpp is where exceptions stop.
#include "data/db_handle.h"

namespace nimbo::host {

// Creates F_Erro, then DataModule_Library, and fixes the short date format. Runs once,
// on the first call from the host (the host's QApplication, when it has one, exists by
// then); later calls do nothing until releaseLibrary().
void ensureLoaded();

// DBSync: installs the error window as handler, takes over the host's connection, reads
// and consumes the session parameters and applies the language.
void syncDatabase(NimboDbHandle* handle);

// Ex_F_IntegracaoPedidosRoteirizacao: modal runs the server-time guard and waits for the
// window; non-modal shows it and returns.
void openRoutingWindow(bool modal);

// LibExit: deletes the non-modal routing windows, then frees F_Erro and
// DataModule_Library (the host's connection stays open).
void releaseLibrary();

// The library is going away: non-modal windows still alive (LibExit never called) are
// deleted, then the application the library made for itself, if any.
void unloadLibrary() noexcept;

}  // namespace nimbo::host
