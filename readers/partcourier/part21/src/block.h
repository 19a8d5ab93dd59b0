#pragma once
// Large blocks of memory for a design. A design of a big file fills a few
// hundred megabytes in one go; asking for huge pages where the system
// offers them spares most of the page faults that would otherwise cost as
// much as the parsing itself.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace partcourier::p21 {

struct BlockDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Block = std::unique_ptr<char[], BlockDeleter>;

inline Block AllocateBlock(std::size_t size) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    char* p;
    if (size >= kHuge) {
        const std::size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
        p = static_cast<char*>(std::aligned_alloc(kHuge, rounded));
        if (p != nullptr) {
            ::madvise(p, rounded, MADV_HUGEPAGE); // advice only: failure changes nothing
        }
    } else {
        p = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    }
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return Block(p);
}

} // namespace partcourier::p21
