#include "owner_books.h"

#include <atomic>
#include <mutex>

#include "pointer_map.h"

namespace curvanta::detail {

namespace {

// The blocks one thread has registered: block to pool, and per pool the
// number of its blocks here. The thread that writes a book is the only one
// that takes its lock, but for the rare look-up of a block that a pool took
// on another thread.
struct Book {
    std::mutex mutex;
    PointerMap<vk_mem*> owner;
    PointerMap<size_t> held;
    // A live thread writes to it (changed under the registry's lock).
    bool inUse = false;
};

// Books are not freed while the library is in use: a thread that ends
// leaves its book to the blocks still in it, and a later thread takes over a
// book once it is empty, so other threads may look into any book at any
// time.
constexpr int kMaxBooks = 1024;

struct Registry {
    std::mutex mutex;
    std::atomic<Book*> books[kMaxBooks] = {};
    std::atomic<int> count{0};
};

// In static storage and never destroyed, so a thread may look into it while
// the program ends; the library, though, may be unloaded and loaded again
// (with the plug-ins that bring it in), and a registry on the heap was lost
// each time.
constinit Registry gRegistry;

Registry& registry() {
    return gRegistry;
}

// As the library is unloaded, or the program ends, the books go too when no
// thread writes to one and no block is left in any; otherwise they stay for
// those that still need them.
struct BookReaper {
    BookReaper() = default;
    BookReaper(const BookReaper&) = delete;
    BookReaper& operator=(const BookReaper&) = delete;
    ~BookReaper() {
        std::lock_guard<std::mutex> lock(gRegistry.mutex);
        const int n = gRegistry.count.load(std::memory_order_relaxed);
        for (int i = 0; i < n; ++i) {
            Book* b = gRegistry.books[i].load(std::memory_order_relaxed);
            if (b->inUse || b->owner.size() != 0) {
                return;
            }
        }
        gRegistry.count.store(0, std::memory_order_release);
        for (int i = 0; i < n; ++i) {
            delete gRegistry.books[i].exchange(nullptr, std::memory_order_relaxed);
        }
    }
};

BookReaper gReaper;

Book* takeBook() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const int n = reg.count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        Book* b = reg.books[i].load(std::memory_order_relaxed);
        // A book in use is its thread's alone: never wait for it.
        if (b->inUse) {
            continue;
        }
        std::lock_guard<std::mutex> bookLock(b->mutex);
        if (b->owner.size() == 0) {
            b->held.eraseIf([](size_t) { return true; });
            b->inUse = true;
            return b;
        }
    }
    if (n == kMaxBooks) {
        // More threads at once than books: the last book is shared (its
        // lock keeps that safe).
        return reg.books[n - 1].load(std::memory_order_relaxed);
    }
    Book* b = new Book;
    b->inUse = true;
    reg.books[n].store(b, std::memory_order_release);
    reg.count.store(n + 1, std::memory_order_release);
    return b;
}

void leaveBook(Book* b) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    std::lock_guard<std::mutex> bookLock(b->mutex);
    b->inUse = false;
}

thread_local Book* tBook = nullptr;
thread_local bool tEnded = false;

struct Leaver {
    ~Leaver() {
        tEnded = true;
        if (tBook) {
            leaveBook(tBook);
            tBook = nullptr;
        }
    }
};

Book& mine() {
    if (!tBook) {
        tBook = takeBook();
        // Past its end a thread (or the program's exit) keeps the book it
        // takes.
        if (!tEnded) {
            static thread_local Leaver leaver;
            (void)leaver;
        }
    }
    return *tBook;
}

bool dropIn(Book& b, const void* block) {
    vk_mem** owner = b.owner.find(block);
    if (!owner) {
        return false;
    }
    size_t* count = b.held.find(*owner);
    if (count && --*count == 0) {
        b.held.erase(*owner);
    }
    b.owner.erase(block);
    return true;
}

// Calls f(book) with its lock held for every book but the calling
// thread's, until f returns true.
template <class F> bool inOtherBooks(const Book& me, F f) {
    Registry& reg = registry();
    const int n = reg.count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        Book* b = reg.books[i].load(std::memory_order_acquire);
        if (b == &me) {
            continue;
        }
        std::lock_guard<std::mutex> lock(b->mutex);
        if (f(*b)) {
            return true;
        }
    }
    return false;
}

// Drops the pool's blocks from one book; the number of its nodes whose
// block the book did not hold.
size_t dropPoolIn(Book& b, const vk_mem* pool) {
    size_t missing = 0;
    size_t* count = b.held.find(pool);
    for (const VK_MEMNODE* head : pool->head) {
        for (const VK_MEMNODE* node = head; node; node = node->next) {
            vk_mem** owner = count ? b.owner.find(node->block) : nullptr;
            if (owner && *owner == pool) {
                b.owner.erase(node->block);
                --*count;
            } else {
                ++missing;
            }
        }
    }
    if (count && *count == 0) {
        b.held.erase(pool);
    }
    return missing;
}

} // namespace

bool ownerAdd(void* block, vk_mem* pool) {
    Book& b = mine();
    std::lock_guard<std::mutex> lock(b.mutex);
    dropIn(b, block); // an address that a forgotten block had
    size_t* count = b.held.find(pool);
    if (!(count ? (++*count, true) : b.held.put(pool, 1))) {
        return false;
    }
    if (!b.owner.put(block, pool)) {
        count = b.held.find(pool);
        if (--*count == 0) {
            b.held.erase(pool);
        }
        return false;
    }
    return true;
}

void ownerDrop(const void* block) {
    Book& b = mine();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (dropIn(b, block)) {
            return;
        }
    }
    inOtherBooks(b, [&](Book& other) { return dropIn(other, block); });
}

vk_mem* ownerFind(const void* block) {
    Book& b = mine();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (vk_mem* const* owner = b.owner.find(block)) {
            return *owner;
        }
    }
    vk_mem* found = nullptr;
    inOtherBooks(b, [&](Book& other) {
        vk_mem* const* owner = other.owner.find(block);
        found = owner ? *owner : nullptr;
        return found != nullptr;
    });
    return found;
}

void ownerDropPool(const vk_mem* pool) {
    bool empty = true;
    for (const VK_MEMNODE* head : pool->head) {
        empty = empty && !head;
    }
    if (empty) {
        return;
    }
    Book& b = mine();
    size_t missing;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        missing = dropPoolIn(b, pool);
    }
    if (missing > 0) {
        inOtherBooks(b, [&](Book& other) {
            if (other.held.find(pool)) {
                dropPoolIn(other, pool);
            }
            return false;
        });
    }
}

void ownerForgetPool(const vk_mem* pool) {
    Book& b = mine();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (!b.held.find(pool)) {
        return;
    }
    b.held.erase(pool);
    b.owner.eraseIf([pool](vk_mem* owner) { return owner == pool; });
}

OwnerBookHold::OwnerBookHold() : book_(&mine()) {
    static_cast<Book*>(book_)->mutex.lock();
}

OwnerBookHold::~OwnerBookHold() {
    static_cast<Book*>(book_)->mutex.unlock();
}

} // namespace curvanta::detail
