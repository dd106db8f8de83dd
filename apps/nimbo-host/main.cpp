// nimbo-host: what the ERP does for the routing library. Opens the database, leaves the
// session parameters for the library, loads it, hands it the connection and opens the
// routing integration window.
#include <QApplication>
#include <QWidget>
#include <iostream>
#include <memory>

#include "core/errors.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/transaction.h"
#include "host_options.h"
#include "library_loader.h"
#include "screenshot_tour.h"
#include "session_parameters.h"

using namespace nimbo;
using namespace nimbo::hostapp;

namespace {

constexpr int kFailure = 2;

// Opens the database the way the ERP does: its own session, the session's language
// settings, and the company context of --company.
std::unique_ptr<data::Database> openDatabase(const HostOptions& o) {
    auto db = std::make_unique<data::Database>();
    db->setParameters({{"DEFAULT COMPANY", std::to_string(o.company)}});
    try {
        db->adoptOwn(o.pgConninfo.empty() ? data::openSqliteFolder(o.sqliteFolder, false)
                                          : data::connectPostgres(o.pgConninfo));
    } catch (const std::exception& e) {
        throw LoadError(std::string("Não foi possível abrir o banco de dados: ") + e.what());
    }
    return db;
}

// The rows are only a hand-over: written and consumed inside one transaction that is then
// rolled back, so no other session ever sees them, whether or not the library took them.
void handOverConnection(data::Database& db, const RoutingLibrary& library, const HostOptions& o) {
    data::ParameterList parameters = sessionParameters(db, o.language, o.company);
    data::Transaction handOver(db);  // never committed
    storeSessionParameters(db, parameters);
    library.DBSync(nullptr, db.backend().handle(), nullptr);
}

bool anyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    try {
        options = parseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "nimbo-host: " << e.what() << "\n" << kHostUsage;
        return kFailure;
    }
    if (options.help) {
        std::cout << kHostUsage;
        return 0;
    }

    try {
        std::unique_ptr<data::Database> db = openDatabase(options);
        QApplication app(argc, argv);
        {
            RoutingLibrary library;
            handOverConnection(*db, library, options);
            if (!options.screenshots.empty())
                armScreenshotTour(options.screenshots,
                                  "empresa-" + std::to_string(options.company));
            library.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, options.modeless ? 0 : 1);
            // A window the library could not open leaves nothing to wait for.
            if (options.modeless && anyWindowVisible()) app.exec();
            library.LibExit();
        }  // unloaded here, while the application still exists for its windows
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "nimbo-host: " << e.what() << "\n";
        return kFailure;
    }
}
