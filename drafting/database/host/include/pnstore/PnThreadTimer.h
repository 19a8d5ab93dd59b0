#pragma once
#include "PnHostLayer.h"
// Timers of the user-interface thread without a window: a timer is due once
// its period has passed on the clock since it was set or last fired, and
// fires when a long walk dispatches its waiting message (the host window's
// DispatchTimer), at most once per dispatch, as a thread timer's messages
// coalesce. The clock can be replaced (tests step it by hand).
#include <chrono>
#include <functional>

#include "pnstore/pnstore_export.h"

class PNSTORE_EXPORT PnThreadTimer {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // A new timer of the period; its id (never 0).
    static int Set(unsigned periodMs, std::function<void()> callback);
    // The timer goes; ids not set are ignored.
    static void Kill(int id);
    // Fires the timer when it is due (true), and starts its next period.
    static bool Dispatch(int id);
    // Null: the steady clock of the process.
    static void SetClock(Clock clock);
    static std::chrono::milliseconds Now();
};
