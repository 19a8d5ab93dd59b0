#pragma once
// How deep a recursive reader may go: by the stack the calling thread has
// left, not by a count of levels. The bytes one level takes differ from
// build to build (an optimised build inlines more into each frame, a
// sanitizer's build pads every local), so a count that fits one build
// overflows another; the stack itself is the same bound in every build.
//
// A reader asks StackHasRoom() on the way into each level and refuses the
// level with a message when it says no. The margin it keeps is for what a
// level does before the next check: its own locals and calls, the message
// and the unwinding of the refusal.
#include <cstddef>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The margin a reader keeps: a quarter of the thread's whole stack, at
// most 256 KiB.
inline constexpr std::size_t kStackMargin = 256 * 1024;

// The calling thread's stack: its whole size and the bytes left below the
// caller's frame. Both are 0 when the thread's stack is not known (code
// run on a stack of its own making).
struct StackSpace {
    std::size_t size = 0;
    std::size_t left = 0;
};
DVPLATFORM_EXPORT StackSpace Stack();

// Whether the caller may go one level deeper: more than the margin is left
// (always true on a stack whose bounds are not known).
DVPLATFORM_EXPORT bool StackHasRoom();

} // namespace dvp
