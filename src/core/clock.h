#pragma once
// Where the time comes from. Code that reads the clock (the server-time guard, report dates,
// the database session's reading of the server's clock) takes a Clock instead of calling
// DateTime::now(), so tests can say what time it is instead of waiting for it.
#include "core/datetime.h"

namespace nimbo {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// This machine's clock (local time).
const Clock& systemClock();

// A clock that shows what it is set to.
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime time) : time_(time) {}
    DateTime now() const override { return time_; }
    void set(DateTime time) { time_ = time; }
    void advance(double days) { time_ = time_ + days; }

  private:
    DateTime time_;
};

}  // namespace nimbo
