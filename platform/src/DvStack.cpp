#include "dvplatform/DvStack.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace dvp {

namespace {

constexpr std::size_t kUnlimitedStack = std::size_t(8) << 20;

struct Bounds {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

// The thread's bounds are read once: for the main thread the C library
// reads them from the process's memory map, far too slow for every level.
const Bounds& ThreadBounds() {
    thread_local const Bounds bounds = [] {
        Bounds b;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return b;
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size) {
            b.high = reinterpret_cast<std::uintptr_t>(addr) + size;
            // The main thread without a limit: the C library gives all the
            // room down to the mapping below, which the system keeps a gap
            // from and later mappings may take; counted as the usual limit.
            rlimit limit{};
            if (gettid() == getpid() && getrlimit(RLIMIT_STACK, &limit) == 0 &&
                limit.rlim_cur == RLIM_INFINITY)
                size = std::min(size, kUnlimitedStack);
            b.low = b.high - size;
        }
        pthread_attr_destroy(&attr);
        return b;
    }();
    return bounds;
}

} // namespace

// Not inlined, so that the frame measured is below the caller's.
__attribute__((noinline)) StackSpace Stack() {
    const Bounds& b = ThreadBounds();
    // The frame's own address: under a sanitizer's build a local may live
    // on a heap stack of the sanitizer's instead.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here <= b.low || here > b.high)
        return {};
    return {b.high - b.low, here - b.low};
}

bool StackHasRoom() {
    const StackSpace s = Stack();
    if (s.size == 0)
        return true;
    return s.left > std::min(kStackMargin, s.size / 4);
}

} // namespace dvp
