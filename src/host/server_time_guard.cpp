#include "host/server_time_guard.h"

namespace nimbo::host {

bool serverClockAcceptable(DateTime server, DateTime local) {
    // Written as the two one-sided comparisons so that an exact three-hour difference
    // compares equal on both sides instead of going through a subtraction's rounding.
    if (server.serial() - kClockTolerance > local.serial()) return false;
    if (server.serial() + kClockTolerance < local.serial()) return false;
    return true;
}

bool checkServerClock(data::Database& db, const Clock& local, Dialogs& dialogs) {
    if (serverClockAcceptable(db.serverNow(), local.now())) return true;
    dialogs.warning(kClockMismatchMessage);
    return false;
}

}  // namespace nimbo::host
