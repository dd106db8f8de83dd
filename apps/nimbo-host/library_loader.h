#pragma once
// Finds and loads the routing library and its three entry points; unloads it when
// destroyed.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/entry_points.h"

namespace nimbo::hostapp {

class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

extern const char* const kLibraryFileName;  // "libnimbo-roteirizacao.so"

// Where to look, in order: $NIMBO_LIBRARY when set (and then only there), else beside the
// running program, then the build tree the program came from.
std::vector<std::string> libraryCandidates();

class RoutingLibrary {
  public:
    // Loads the first candidate that exists. Throws LoadError with a Portuguese message
    // when none exists, when loading fails or when an entry point is missing.
    explicit RoutingLibrary(const std::vector<std::string>& candidates = libraryCandidates());
    ~RoutingLibrary();
    RoutingLibrary(const RoutingLibrary&) = delete;
    RoutingLibrary& operator=(const RoutingLibrary&) = delete;

    const std::string& path() const { return path_; }

    NimboDBSyncFn DBSync = nullptr;
    NimboExFIntegracaoFn Ex_F_IntegracaoPedidosRoteirizacao = nullptr;
    NimboLibExitFn LibExit = nullptr;

  private:
    void* handle_ = nullptr;
    std::string path_;
};

}  // namespace nimbo::hostapp
