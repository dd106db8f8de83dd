/*
 * Finds the routing library file, opens it with dlopen and resolves its three entry points by
 * name. libraryCandidates builds the ordered list of paths, and the RoutingLibrary constructor
 * takes the first path that exists. Any failure along the way becomes a LoadError, and the handle
 * is closed only by the destructor or by the failing constructor itself.
 */
#include "library_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace nimbo::hostapp {

const char* const kLibraryFileName = "libnimbo-roteirizacao.so";

std::vector<std::string> libraryCandidates() {
    namespace fs = std::filesystem;
    // A non-empty NIMBO_LIBRARY is the only candidate, even if no file is there.
    if (const char* v = std::getenv("NIMBO_LIBRARY"); v && *v) return {v};
    std::vector<std::string> out;
    std::error_code ec;
    // This is the running program's own path; if it cannot be read, the program's folder is not
    // searched.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back((exe.parent_path() / kLibraryFileName).string());
#ifdef NIMBO_BUILD_LIBRARY_DIR
    std::string built = (fs::path(NIMBO_BUILD_LIBRARY_DIR) / kLibraryFileName).string();
    // The build folder is skipped when it is the same path as the program's folder, so the same
    // path is never tried twice.
    if (out.empty() || out.front() != built) out.push_back(built);
#endif
    return out;
}

namespace {

template <typename Fn>
Fn entryPoint(void* handle, const std::string& path, const char* name) {
    // Clears any earlier error so that the dlsym result alone decides.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) throw LoadError("A biblioteca " + path + " não exporta a função " + name + ".");
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

RoutingLibrary::RoutingLibrary(const std::vector<std::string>& candidates) {
    std::string tried;
    for (const std::string& c : candidates) {
        std::error_code ec;
        // The first path that exists wins, even if it then fails to load. The "tried" list names
        // only the paths checked before it.
        if (std::filesystem::exists(c, ec)) {
            path_ = c;
            break;
        }
        tried += (tried.empty() ? "" : ", ") + c;
    }
    if (path_.empty())
        throw LoadError("Biblioteca de roteirização não encontrada (procurada em: " +
                        (tried.empty() ? std::string("nenhum lugar") : tried) + ").");
    // RTLD_LOCAL keeps the library's symbols out of the way of everything else loaded.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        throw LoadError("Não foi possível carregar a biblioteca de roteirização " + path_ + ": " +
                        (why ? why : "erro desconhecido") + ".");
    }
    try {
        DBSync = entryPoint<NimboDBSyncFn>(handle_, path_, "DBSync");
        Ex_F_IntegracaoPedidosRoteirizacao =
            entryPoint<NimboExFIntegracaoFn>(handle_, path_, "Ex_F_IntegracaoPedidosRoteirizacao");
        LibExit = entryPoint<NimboLibExitFn>(handle_, path_, "LibExit");
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

RoutingLibrary::~RoutingLibrary() {
    if (handle_) dlclose(handle_);
}

}  // namespace nimbo::hostapp
