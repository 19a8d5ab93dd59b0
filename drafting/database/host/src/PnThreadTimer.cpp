/*
 * Keeps the thread's timers in a map by id, each with its period, next due time and callback.
 * Nothing fires by itself: Set stores a due time from Now, and Dispatch compares it with Now and
 * calls the callback.
 */
#include "pnstore/PnThreadTimer.h"

#include <map>
#include <utility>

namespace {

struct Timer {
    std::chrono::milliseconds period;
    std::chrono::milliseconds due;
    std::function<void()> callback;
};

// Timers belong to the user-interface thread, as the drawing does.
std::map<int, Timer>& Timers() {
    static std::map<int, Timer> timers;
    return timers;
}

PnThreadTimer::Clock& TheClock() {
    static PnThreadTimer::Clock clock;
    return clock;
}

int g_nextId = 1;

} // namespace

std::chrono::milliseconds PnThreadTimer::Now() {
    if (TheClock())
        return TheClock()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void PnThreadTimer::SetClock(Clock clock) {
    // Due times already stored are not converted, so the clock should be replaced before timers
    // are set.
    TheClock() = std::move(clock);
}

int PnThreadTimer::Set(unsigned periodMs, std::function<void()> callback) {
    const int id = g_nextId++;
    if (g_nextId <= 0)
        g_nextId = 1;
    const std::chrono::milliseconds period(periodMs);
    Timers()[id] = Timer{period, Now() + period, std::move(callback)};
    return id;
}

void PnThreadTimer::Kill(int id) {
    Timers().erase(id);
}

bool PnThreadTimer::Dispatch(int id) {
    auto it = Timers().find(id);
    if (it == Timers().end())
        return false;
    const std::chrono::milliseconds now = Now();
    if (now < it->second.due)
        return false;
    // Counted from now, not from the old due time, so missed periods are not made up. It is stored
    // before the callback, which may erase this entry.
    it->second.due = now + it->second.period;
    // The callback may kill its own timer: call a copy.
    const std::function<void()> callback = it->second.callback;
    if (callback)
        callback();
    return true;
}
