/*
 * Supplies the single process-wide Clock that reads this machine's local time through
 * DateTime::now().
 */
#include "core/clock.h"

namespace nimbo {
namespace {

class SystemClock : public Clock {
  public:
    DateTime now() const override { return DateTime::now(); }
};

}  // namespace

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace nimbo
