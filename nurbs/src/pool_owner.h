#pragma once
// Which pool holds a block: arrays that replace a record's arrays come from
// the pool the record's arrays came from.
#include "curvanta/types.h"

namespace curvanta::detail {

// The pool that holds the block; fallback for a block that no pool holds (a
// heap block, or storage of the caller's).
vk_mem* poolOf(const void* block, vk_mem* fallback);

} // namespace curvanta::detail
