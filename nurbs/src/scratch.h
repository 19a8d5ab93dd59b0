#pragma once
// A private pool for the scratch arrays of one routine: cleared on entry and
// emptied on every way out.
#include "curvanta/memory.h"

namespace curvanta::detail {

class ScratchPool {
public:
    ScratchPool() { AssignNULLMem(&pool_); }
    ~ScratchPool() { EmptyMemory(&pool_); }
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;

    operator vk_mem*() { return &pool_; }

private:
    vk_mem pool_;
};

} // namespace curvanta::detail
