#pragma once
// A test host: a Qt application like the ERP's, a fresh database with the host's own
// connection, and the test build of the routing library loaded once per suite.
#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "data/query.h"
#include "library_under_test.h"
#include "support/test_database.h"

namespace nimbo::test {

// The host's application, made once for the whole run.
inline QApplication& hostApplication() {
    static int argc = 1;
    static char name[] = "host_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The hooks of the test build.
struct TestHooks {
    NimboTestRecordModalsFn recordModals = nullptr;
    NimboTestLanguageFn language = nullptr;
    NimboTestParametersFn parameters = nullptr;
    NimboTestDatabaseStateFn databaseState = nullptr;
    NimboTestCompanyFn company = nullptr;
    NimboTestErrorWindowFn errorWindow = nullptr;
    NimboTestRoutingWindowsFn routingWindows = nullptr;
    NimboTestRoutingVariableFn routingVariable = nullptr;
    NimboTestShortDateFormatFn shortDateFormat = nullptr;

    explicit TestHooks(const LibraryUnderTest& lib)
        : recordModals(lib.symbol<NimboTestRecordModalsFn>("nimbo_test_record_modals")),
          language(lib.symbol<NimboTestLanguageFn>("nimbo_test_language")),
          parameters(lib.symbol<NimboTestParametersFn>("nimbo_test_parameters")),
          databaseState(lib.symbol<NimboTestDatabaseStateFn>("nimbo_test_database_state")),
          company(lib.symbol<NimboTestCompanyFn>("nimbo_test_company")),
          errorWindow(lib.symbol<NimboTestErrorWindowFn>("nimbo_test_error_window")),
          routingWindows(lib.symbol<NimboTestRoutingWindowsFn>("nimbo_test_routing_windows")),
          routingVariable(lib.symbol<NimboTestRoutingVariableFn>("nimbo_test_routing_variable")),
          shortDateFormat(lib.symbol<NimboTestShortDateFormatFn>("nimbo_test_short_date_format")) {}

    bool complete() const {
        return recordModals && language && parameters && databaseState && company && errorWindow &&
               routingWindows && routingVariable && shortDateFormat;
    }
};

// Database1 states as nimbo_test_database_state gives them.
enum { kNoDataModule = -1, kClosed = 0, kAttached = 1, kOwn = 2 };

// The host side of one test: a fresh database and the host's own connection to it.
class HostSession {
  public:
    explicit HostSession(BackendKind kind)
        : database_(kind), connection_(database_.openDatabase({{"DEFAULT COMPANY", "1"}})) {}

    data::Database& connection() { return *connection_; }
    NimboDbHandle* handle() { return connection_->backend().handle(); }
    TestDatabase& database() { return database_; }

    void exec(const std::string& sql,
              const std::vector<std::pair<std::string, Value>>& params = {}) {
        data::executeSql(*connection_, sql, params);
    }
    // Rows of NIMBO.NIMBO_SESSION as the host writes them.
    void storeSessionRow(const std::string& name, const Value& value, double order) {
        exec("INSERT INTO NIMBO.NIMBO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:n, :v, :o)",
             {{"n", name}, {"v", value}, {"o", order}});
    }
    double scalar(const std::string& sql) {
        data::Query q(*connection_, sql);
        q.open();
        return q.field(size_t{0}).asDouble();
    }
    double companyContext() { return scalar("SELECT get_empresa() AS E"); }

  private:
    TestDatabase database_;
    std::unique_ptr<data::Database> connection_;
};

// Only the host's connection, never one from a configuration of this machine: the library
// reads an empty settings file of the test's own (a named file must exist).
inline void useEmptySettingsFile() {
    const char* const kPath = "nimbo-host-tests.ini";
    std::ofstream(kPath, std::ios::app).close();
    setenv("NIMBO_CONFIG", kPath, 1);
}

// Base of the tests that call the test build: the library is loaded once per suite and
// released (LibExit) after every test, before the host closes its connection.
template <typename Base>
class LibraryTest : public Base {
  protected:
    static void SetUpTestSuite() {
        useEmptySettingsFile();
        hostApplication();
        library_ = new LibraryUnderTest(NIMBO_TEST_LIBRARY);
        hooks_ = new TestHooks(*library_);
    }
    static void TearDownTestSuite() {
        delete hooks_;
        delete library_;
        hooks_ = nullptr;
        library_ = nullptr;
    }

    // Call first in SetUp.
    void startHost(BackendKind kind) {
        ASSERT_TRUE(library_->loaded());
        ASSERT_TRUE(hooks_->complete());
        host_ = std::make_unique<HostSession>(kind);
        hooks_->recordModals(&ModalRecorder::record, &modals_);
    }
    void TearDown() override {
        if (library_ && library_->loaded() && hooks_->complete()) {
            library_->LibExit();
            hooks_->recordModals(nullptr, nullptr);
        }
        host_.reset();
    }

    void dbSync() { library_->DBSync(nullptr, host_->handle(), nullptr); }
    void dbSync(NimboDbHandle* handle) { library_->DBSync(nullptr, handle, nullptr); }
    void openWindow(bool modal) {
        library_->Ex_F_IntegracaoPedidosRoteirizacao(nullptr, modal ? 1 : 0);
    }

    static inline LibraryUnderTest* library_ = nullptr;
    static inline TestHooks* hooks_ = nullptr;
    std::unique_ptr<HostSession> host_;
    ModalRecorder modals_;
};

}  // namespace nimbo::test
