#pragma once
// Nesting for the tests of recursive readers, taken from the stack the
// test runs on rather than from a count: every level of a recursion takes
// at least a return address and a frame link (16 bytes), so a nesting of
// more levels than the stack has such slots cannot fit in any build,
// however it lays out its frames.
#include <cstddef>

#include "dvplatform/DvStack.h"

namespace dvtest {

// More levels than the calling thread's whole stack holds (a program the
// test starts has a stack of the same size).
inline int LevelsBeyondTheStack() {
    const std::size_t size = dvp::Stack().size;
    return int((size ? size : std::size_t(8) << 20) / 16 + 1);
}

} // namespace dvtest
