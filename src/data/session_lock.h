#pragma once
// Waiting a bounded time for a session lock (backend.h): work that only one session at a
// time may do, across workstations and programs.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "data/database.h"

namespace nimbo::data {

// Takes the named lock for the session, asking again every 100 ms or so while another
// session holds it, for at most `wait`; `waiting` runs before each wait (a window repaints,
// says why it waits). nullptr when the time ran out.
std::unique_ptr<SessionLock> waitForLock(Database& db, const std::string& name,
                                         std::chrono::milliseconds wait,
                                         const std::function<void()>& waiting = {});

}  // namespace nimbo::data
