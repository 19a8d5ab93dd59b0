#pragma once
// Events in the manner of the Windows event objects: manual-reset events stay
// signalled until reset, auto-reset events release one waiter and clear
// themselves. Waits take a time-out in milliseconds; DV_INFINITE waits for
// ever and 0 only tests the state.
#include <cstdint>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

inline constexpr std::uint32_t DV_INFINITE = 0xFFFFFFFFu;

// Results of DvWaitForEvent, as WaitForSingleObject gives them.
inline constexpr std::uint32_t DV_WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t DV_WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t DV_WAIT_FAILED = 0xFFFFFFFFu;

struct EventTag;
// An event; null means none.
using DvEvent = EventTag*;

// A new unnamed event; never null.
DVPLATFORM_EXPORT DvEvent DvCreateEvent(bool manualReset, bool initiallySignalled);
// Frees the event; waiters must be gone. False for null.
DVPLATFORM_EXPORT bool DvCloseEvent(DvEvent event);
DVPLATFORM_EXPORT bool DvSetEvent(DvEvent event);
DVPLATFORM_EXPORT bool DvResetEvent(DvEvent event);
// DV_WAIT_OBJECT_0 when the event is (or becomes) signalled within the
// time-out, DV_WAIT_TIMEOUT when not, DV_WAIT_FAILED for null.
DVPLATFORM_EXPORT std::uint32_t DvWaitForEvent(DvEvent event, std::uint32_t milliseconds);

} // namespace dvp
