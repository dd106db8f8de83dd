#include "host/entry_points.h"

#include <cstdlib>
#include <exception>

#include "core/errors.h"
#include "host/error_window.h"
#include "host/library.h"

namespace {

// Nothing may unwind into the host: a C caller has no way to catch it.
template <typename Fn>
void atBoundary(Fn&& fn) noexcept {
    try {
        fn();
    } catch (const nimbo::Abort&) {
        // The action already told the user.
    } catch (const std::exception& e) {
        nimbo::host::reportUnhandled(e.what());
    } catch (...) {
        nimbo::host::reportUnhandled("Erro desconhecido na biblioteca de roteirização.");
    }
}

// Unloading by dlclose and the end of the process both run the library's finaliser, but
// at the end of the process Qt's own globals are already gone and nothing may be deleted.
// Handlers registered with atexit run before the finalisers at exit, and after them on
// dlclose, which tells the two apart.
bool gProcessExiting = false;

void markProcessExiting() {
    gProcessExiting = true;
}

__attribute__((constructor)) void onLoad() {
    std::atexit(markProcessExiting);
}

__attribute__((destructor)) void onUnload() {
    if (!gProcessExiting) nimbo::host::unloadLibrary();
}

}  // namespace

extern "C" {

void DBSync(void* /*ignored*/, NimboDbHandle* handle, void* /*ignored2*/) {
    atBoundary([&] { nimbo::host::syncDatabase(handle); });
}

void Ex_F_IntegracaoPedidosRoteirizacao(void* /*ignored*/, unsigned char modal) {
    atBoundary([&] { nimbo::host::openRoutingWindow(modal != 0); });
}

void LibExit(void) {
    atBoundary([] { nimbo::host::releaseLibrary(); });
}

}  // extern "C"
