#pragma once
// The memory of the entities one load makes, taken in large blocks: a
// drawing of a million small entities then pays no heap block header and no
// rounding for each of them. A reader keeps a pool while it loads and makes
// its entities in it (`new (pool) VcLine(...)`); they are deleted as any
// other entity, by whoever owns them. The blocks go back once the pool is
// dropped and the last of its entities is gone, so entities may outlive
// the pool and the load that made them. Memory of an entity deleted early
// is not taken again: a pool is for what a load keeps.
//
// Builds with AddressSanitizer take every entity from the heap, so that
// the sanitizer watches each one.
#include <cstddef>

#include "corvane/corvane_export.h"

class CORVANE_EXPORT VcEntityPool {
public:
    VcEntityPool();
    // Drops the pool: its blocks go with its last entity.
    ~VcEntityPool();
    VcEntityPool(const VcEntityPool&) = delete;
    VcEntityPool& operator=(const VcEntityPool&) = delete;

    // size bytes aligned for any entity (8 bytes); throws as new does.
    void* Allocate(std::size_t size);
    // True when block was made by a pool: it is given back to it (the
    // entity's operator delete asks). False for any other block.
    static bool Release(void* block) noexcept;

    // The bytes of the blocks the pool has taken so far.
    std::size_t Reserved() const;
    // False in the builds whose entities all come from the heap.
    static bool Pooling();

    struct Arena;

private:
    Arena* arena_;
};
