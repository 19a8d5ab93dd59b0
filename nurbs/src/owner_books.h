#pragma once
// Which pool holds each registered block, so that a block always goes back
// through its own pool whichever pool (or none) a caller names. Every thread
// keeps the blocks it registers in a book of its own: threads that work on
// pools of their own never wait for one another. A block that a pool took
// on another thread is still found, through the other threads' books.
#include "curvanta/types.h"

namespace curvanta::detail {

// Registers a block of the pool; false when the book cannot grow.
bool ownerAdd(void* block, vk_mem* pool);
// Forgets a block that has been released.
void ownerDrop(const void* block);
// The pool that holds the block, or null.
vk_mem* ownerFind(const void* block);
// Forgets every block of a pool that is being emptied (its lists still
// hold them).
void ownerDropPool(const vk_mem* pool);
// Forgets the blocks of a pool that is cleared without being emptied, so
// that no entry names a pool that has gone.
void ownerForgetPool(const vk_mem* pool);

// Holds the calling thread's book while it lives: what other threads do with
// their own pools goes on meanwhile.
class OwnerBookHold {
public:
    OwnerBookHold();
    ~OwnerBookHold();
    OwnerBookHold(const OwnerBookHold&) = delete;
    OwnerBookHold& operator=(const OwnerBookHold&) = delete;

private:
    void* book_;
};

} // namespace curvanta::detail
