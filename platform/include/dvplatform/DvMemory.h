#pragma once
// What the process holds in memory and what the machine has: for work whose
// cost a file decides (a world of shapes used again and again), bounded by
// the memory it takes rather than by a count of its parts.
#include <cstddef>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The process's resident bytes now; 0 when the system does not say.
DVPLATFORM_EXPORT std::size_t ResidentBytes();
// The machine's physical memory; 0 when the system does not say.
DVPLATFORM_EXPORT std::size_t PhysicalBytes();

} // namespace dvp
