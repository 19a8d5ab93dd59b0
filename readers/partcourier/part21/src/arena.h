#pragma once
// Memory for the records of one design: blocks that never move, released
// together with the design.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "block.h"

namespace partcourier::p21 {

class Arena {
public:
    // n contiguous, uninitialised objects; T must need no destructor.
    template <class T> T* Alloc(std::size_t n) {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(Bytes(n * sizeof(T), alignof(T)));
    }

    void* Bytes(std::size_t size, std::size_t align) {
        std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cursor_) % align) % align;
        if (cursor_ == nullptr || pad + size > left_) {
            Grow(size + align);
            pad = (align - reinterpret_cast<std::uintptr_t>(cursor_) % align) % align;
        }
        char* p = cursor_ + pad;
        cursor_ = p + size;
        left_ -= pad + size;
        return p;
    }

private:
    void Grow(std::size_t atLeast) {
        const std::size_t size = std::max(atLeast, next_);
        next_ = std::min<std::size_t>(next_ * 2, kMaxBlock);
        blocks_.push_back(AllocateBlock(size));
        cursor_ = blocks_.back().get();
        left_ = size;
    }

    static constexpr std::size_t kMaxBlock = std::size_t(8) << 20;
    std::vector<Block> blocks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_ = std::size_t(64) << 10;
};

} // namespace partcourier::p21
