#include "dvplatform/DvEvent.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dvp {

struct EventTag {
    std::mutex mutex;
    std::condition_variable changed;
    bool manual = true;
    bool signalled = false;
};

DvEvent DvCreateEvent(bool manualReset, bool initiallySignalled) {
    auto* e = new EventTag;
    e->manual = manualReset;
    e->signalled = initiallySignalled;
    return e;
}

bool DvCloseEvent(DvEvent event) {
    if (!event)
        return false;
    delete event;
    return true;
}

bool DvSetEvent(DvEvent event) {
    if (!event)
        return false;
    {
        std::lock_guard<std::mutex> lock(event->mutex);
        event->signalled = true;
    }
    if (event->manual)
        event->changed.notify_all();
    else
        event->changed.notify_one();
    return true;
}

bool DvResetEvent(DvEvent event) {
    if (!event)
        return false;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
    return true;
}

std::uint32_t DvWaitForEvent(DvEvent event, std::uint32_t milliseconds) {
    if (!event)
        return DV_WAIT_FAILED;
    std::unique_lock<std::mutex> lock(event->mutex);
    auto ready = [event] { return event->signalled; };
    if (milliseconds == 0) {
        // A poll: no timed wait, which would cost a sleep in the kernel.
        if (!ready())
            return DV_WAIT_TIMEOUT;
    } else if (milliseconds == DV_INFINITE) {
        event->changed.wait(lock, ready);
    } else if (!event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return DV_WAIT_TIMEOUT;
    }
    if (!event->manual)
        event->signalled = false;
    return DV_WAIT_OBJECT_0;
}

} // namespace dvp
