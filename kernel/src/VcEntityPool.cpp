#include "corvane/VcEntityPool.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DV_POOL_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DV_POOL_ON_HEAP 1
#endif

namespace {

// Blocks fill whole pages with the heap's own header (large blocks are
// pages of their own): the pages a block touches are all its entities'.
constexpr std::size_t kBlock = (std::size_t(1) << 22) - 64;
// Larger entities get a block of their own, so that a block's tail stays
// small.
constexpr std::size_t kOwnBlock = std::size_t(1) << 16;
constexpr std::size_t kAlign = 8;

} // namespace

struct VcEntityPool::Arena {
    std::vector<char*> blocks;
    char* cursor = nullptr;
    char* end = nullptr;
    std::size_t reserved = 0;
    // The entities not yet released, and one for the pool while it lives:
    // whoever takes the last one frees the blocks.
    std::atomic<std::size_t> holders{1};
};

namespace {

struct Span {
    std::uintptr_t end;
    VcEntityPool::Arena* arena;
};

// Every block of every pool by its first address, for the entities' delete
// to tell pooled blocks from heap blocks. Never destroyed: entities may be
// deleted after the statics of this library.
struct Registry {
    std::mutex lock;
    std::map<std::uintptr_t, Span> spans;
    std::atomic<std::size_t> count{0};
    // Raised whenever blocks go, so that a block remembered from before is
    // not taken for one still held.
    std::atomic<std::uint64_t> generation{0};
};

Registry& Spans() {
    static auto* registry = new Registry;
    return *registry;
}

// The block a thread released into last: a million entities of one load are
// deleted one after the other, nearly all from the block before.
struct Recent {
    std::uint64_t generation = ~std::uint64_t(0);
    std::uintptr_t begin = 0, end = 0;
    VcEntityPool::Arena* arena = nullptr;
};
thread_local Recent tRecent;

void Free(VcEntityPool::Arena* arena) {
    Registry& r = Spans();
    {
        std::lock_guard hold(r.lock);
        for (char* block : arena->blocks)
            r.spans.erase(reinterpret_cast<std::uintptr_t>(block));
        r.count.store(r.spans.size(), std::memory_order_relaxed);
        r.generation.fetch_add(1);
    }
    for (char* block : arena->blocks)
        ::operator delete(block);
    delete arena;
}

void Drop(VcEntityPool::Arena* arena) {
    if (arena->holders.fetch_sub(1) == 1)
        Free(arena);
}

} // namespace

VcEntityPool::VcEntityPool() : arena_(new Arena) {}

VcEntityPool::~VcEntityPool() {
    Drop(arena_);
}

void* VcEntityPool::Allocate(std::size_t size) {
#if defined(DV_POOL_ON_HEAP)
    return ::operator new(size);
#else
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size == 0)
        size = kAlign;
    Arena& a = *arena_;
    // Only the pool's owner makes entities in it: the bump takes no lock.
    if (size <= std::size_t(a.end - a.cursor)) {
        void* p = a.cursor;
        a.cursor += size;
        a.holders.fetch_add(1, std::memory_order_relaxed);
        return p;
    }
    const std::size_t bytes = size > kOwnBlock ? size : kBlock;
    char* block = static_cast<char*>(::operator new(bytes));
    Registry& r = Spans();
    {
        std::lock_guard hold(r.lock);
        try {
            a.blocks.push_back(block);
            r.spans.emplace(reinterpret_cast<std::uintptr_t>(block),
                            Span{reinterpret_cast<std::uintptr_t>(block + bytes), &a});
        } catch (...) {
            if (!a.blocks.empty() && a.blocks.back() == block)
                a.blocks.pop_back();
            ::operator delete(block);
            throw;
        }
        a.reserved += bytes;
        r.count.store(r.spans.size(), std::memory_order_relaxed);
    }
    a.holders.fetch_add(1, std::memory_order_relaxed);
    if (bytes != kBlock)
        return block;
    a.cursor = block + size;
    a.end = block + bytes;
    return block;
#endif
}

bool VcEntityPool::Release(void* block) noexcept {
    Registry& r = Spans();
    if (r.count.load(std::memory_order_relaxed) == 0)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    Recent& recent = tRecent;
    Arena* arena = nullptr;
    // While no block has gone since, the block remembered is still a pool's.
    if (recent.generation == r.generation.load() && at >= recent.begin && at < recent.end) {
        arena = recent.arena;
    } else {
        std::lock_guard hold(r.lock);
        auto it = r.spans.upper_bound(at);
        if (it == r.spans.begin())
            return false;
        --it;
        if (at >= it->second.end)
            return false;
        arena = it->second.arena;
        recent = {r.generation.load(), it->first, it->second.end, arena};
    }
    // The entity holds its arena: it cannot go before this.
    Drop(arena);
    return true;
}

bool VcEntityPool::Pooling() {
#if defined(DV_POOL_ON_HEAP)
    return false;
#else
    return true;
#endif
}

std::size_t VcEntityPool::Reserved() const {
    std::lock_guard hold(Spans().lock);
    return arena_->reserved;
}
