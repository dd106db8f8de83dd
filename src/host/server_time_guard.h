#pragma once
// The modal window refuses to open when the workstation's clock and the database server's
// clock disagree by more than three hours: dates the user types and dates the server stamps
// would then land on different days.
#include "core/clock.h"
#include "core/datetime.h"
#include "core/dialogs.h"
#include "data/database.h"

namespace nimbo::host {

// Largest accepted difference, in days (3 hours).
inline constexpr double kClockTolerance = 0.125;

inline constexpr const char* kClockMismatchMessage =
    "Data/hora do servidor é muito diferente do computador local.";

// True when the server's time lies within the tolerance of the local time; a difference
// of exactly the tolerance is still accepted.
bool serverClockAcceptable(DateTime server, DateTime local);

// The guard of the modal call: the server's time as the session reads it against `local`;
// false, after the warning, when they disagree.
bool checkServerClock(data::Database& db, const Clock& local, Dialogs& dialogs);

}  // namespace nimbo::host
