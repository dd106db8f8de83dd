#pragma once
// A build of the routing library loaded the way a host loads it, with its entry points
// and, for the test build, its hooks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/entry_points.h"
#include "test_hooks.h"

namespace nimbo::test {

class LibraryUnderTest {
  public:
    explicit LibraryUnderTest(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << "dlopen " << path << ": " << dlerror();
            return;
        }
        DBSync = symbol<NimboDBSyncFn>("DBSync");
        Ex_F_IntegracaoPedidosRoteirizacao =
            symbol<NimboExFIntegracaoFn>("Ex_F_IntegracaoPedidosRoteirizacao");
        LibExit = symbol<NimboLibExitFn>("LibExit");
    }
    ~LibraryUnderTest() {
        if (handle_) dlclose(handle_);
    }
    LibraryUnderTest(const LibraryUnderTest&) = delete;
    LibraryUnderTest& operator=(const LibraryUnderTest&) = delete;

    bool loaded() const {
        return handle_ && DBSync && Ex_F_IntegracaoPedidosRoteirizacao && LibExit;
    }

    template <typename Fn>
    Fn symbol(const char* name) const {
        return handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
    }

    NimboDBSyncFn DBSync = nullptr;
    NimboExFIntegracaoFn Ex_F_IntegracaoPedidosRoteirizacao = nullptr;
    NimboLibExitFn LibExit = nullptr;

  private:
    void* handle_ = nullptr;
};

// Modal windows the library ran, as the test's stand-in saw them.
struct ModalRecord {
    std::string className;
    std::string text;
};

struct ModalRecorder {
    std::vector<ModalRecord> seen;
    int result = 0;  // QDialog::Rejected

    static int record(void* context, const char* className, const char* text) {
        auto* self = static_cast<ModalRecorder*>(context);
        self->seen.push_back({className ? className : "", text ? text : ""});
        return self->result;
    }
    // How many windows whose class name ends with `name` were run.
    int count(const std::string& name) const {
        int n = 0;
        for (const ModalRecord& r : seen)
            if (r.className.size() >= name.size() &&
                r.className.compare(r.className.size() - name.size(), name.size(), name) == 0)
                ++n;
        return n;
    }
};

}  // namespace nimbo::test
