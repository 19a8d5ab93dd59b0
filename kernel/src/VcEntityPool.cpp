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
    // Entities not yet released: the pool's owner makes them, any thread
    // may delete them.
    std::atomic<std::size_t> live{0};
    bool dropped = false; // with the registry's lock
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
};

Registry& Spans() {
    static auto* registry = new Registry;
    return *registry;
}

// With the registry's lock held: the arena's blocks go when nothing holds
// them any more.
void FreeIfDone(Registry& r, VcEntityPool::Arena* arena) {
    if (!arena->dropped || arena->live.load() != 0)
        return;
    for (char* block : arena->blocks) {
        r.spans.erase(reinterpret_cast<std::uintptr_t>(block));
        ::operator delete(block);
    }
    r.count.store(r.spans.size(), std::memory_order_relaxed);
    delete arena;
}

} // namespace

VcEntityPool::VcEntityPool() : arena_(new Arena) {}

VcEntityPool::~VcEntityPool() {
    Registry& r = Spans();
    std::lock_guard hold(r.lock);
    arena_->dropped = true;
    FreeIfDone(r, arena_);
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
        a.live.fetch_add(1);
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
        a.live.fetch_add(1);
        r.count.store(r.spans.size(), std::memory_order_relaxed);
    }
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
    std::lock_guard hold(r.lock);
    auto it = r.spans.upper_bound(at);
    if (it == r.spans.begin())
        return false;
    --it;
    if (at >= it->second.end)
        return false;
    Arena* arena = it->second.arena;
    arena->live.fetch_sub(1);
    FreeIfDone(r, arena);
    return true;
}

std::size_t VcEntityPool::Reserved() const {
    std::lock_guard hold(Spans().lock);
    return arena_->reserved;
}
