/*
 * Polls the backend's non-blocking tryLock until it returns a lock or the steady-clock deadline
 * passes, so a zero `wait` still makes one attempt.
 */
#include "data/session_lock.h"

#include <thread>

namespace nimbo::data {

std::unique_ptr<SessionLock> waitForLock(Database& db, const std::string& name,
                                         std::chrono::milliseconds wait,
                                         const std::function<void()>& waiting) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        if (std::unique_ptr<SessionLock> lock = db.backend().tryLock(name)) return lock;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return nullptr;
        if (waiting) waiting();
        // The sleep is capped by the time left: with 30 ms remaining it sleeps 30 ms, then makes
        // one last attempt before the deadline check returns nullptr.
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(100), deadline - now));
    }
}

}  // namespace nimbo::data
