#pragma once
// The thread timers' clock stepped by hand for a scope.
#include <chrono>

#include "pnstore/PnThreadTimer.h"

namespace pntest {

class ManualClock {
public:
    ManualClock() {
        PnThreadTimer::SetClock([this] { return now; });
    }
    ~ManualClock() { PnThreadTimer::SetClock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    std::chrono::milliseconds now{0};
};

} // namespace pntest
