#pragma once
// Hash tables with open addressing: no allocation per entry, so that the
// bookkeeping of pool blocks and of the mesher's edges stays cheap. Not
// synchronised.
#include <cstdint>
#include <cstdlib>

namespace curvanta::detail {

// Keys are non-zero integers (0 marks an empty slot).
template <class V> class FlatMap {
public:
    FlatMap() = default;
    ~FlatMap() { std::free(slots_); }
    FlatMap(const FlatMap&) = delete;
    FlatMap& operator=(const FlatMap&) = delete;

    size_t size() const { return count_; }

    V* find(uint64_t key) const {
        if (count_ == 0) {
            return nullptr;
        }
        for (size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) {
                return &slots_[i].value;
            }
            if (!slots_[i].key) {
                return nullptr;
            }
        }
    }
    // Inserts or replaces; false when the table cannot grow.
    bool put(uint64_t key, V value) {
        if (V* v = find(key)) {
            *v = value;
            return true;
        }
        if (2 * (count_ + 1) > capacity_ && !grow()) {
            return false;
        }
        place(key, value);
        ++count_;
        return true;
    }
    void erase(uint64_t key) {
        if (count_ == 0) {
            return;
        }
        size_t i = home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) {
                return;
            }
            i = (i + 1) & mask_;
        }
        // Entries after the hole move back when the hole lies on their way.
        for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
            const size_t k = home(slots_[j].key);
            const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!between) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].key = 0;
        --count_;
    }
    // Removes every entry whose value satisfies the test.
    template <class Test> void eraseIf(Test test) {
        for (size_t i = 0; i < capacity_;) {
            if (slots_[i].key && test(slots_[i].value)) {
                erase(slots_[i].key); // may move a later entry here
            } else {
                ++i;
            }
        }
    }
    // Calls f(key, value) for every entry.
    template <class F> void forEach(F f) const {
        for (size_t i = 0; i < capacity_; ++i) {
            if (slots_[i].key) {
                f(slots_[i].key, slots_[i].value);
            }
        }
    }
    void clear() {
        for (size_t i = 0; i < capacity_; ++i) {
            slots_[i].key = 0;
        }
        count_ = 0;
    }
    // Room for n entries without growing; false when it cannot be had.
    bool reserve(size_t n) {
        while (2 * n > capacity_) {
            if (!grow()) {
                return false;
            }
        }
        return true;
    }

private:
    struct Slot {
        uint64_t key;
        V value;
    };

    size_t home(uint64_t x) const {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x) & mask_;
    }
    void place(uint64_t key, V value) {
        size_t i = home(key);
        while (slots_[i].key) {
            i = (i + 1) & mask_;
        }
        slots_[i] = {key, value};
    }
    bool grow() {
        const size_t capacity = capacity_ ? 2 * capacity_ : 16;
        auto* fresh = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (!fresh) {
            return false;
        }
        Slot* old = slots_;
        const size_t oldCapacity = capacity_;
        slots_ = fresh;
        capacity_ = capacity;
        mask_ = capacity - 1;
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (old[i].key) {
                place(old[i].key, old[i].value);
            }
        }
        std::free(old);
        return true;
    }

    Slot* slots_ = nullptr;
    size_t capacity_ = 0;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// Addresses as keys; null is not a key.
template <class V> class PointerMap {
public:
    V* find(const void* key) const { return map_.find(k(key)); }
    bool put(const void* key, V value) { return map_.put(k(key), value); }
    void erase(const void* key) { map_.erase(k(key)); }
    template <class Test> void eraseIf(Test test) { map_.eraseIf(test); }
    template <class F> void forEach(F f) const {
        map_.forEach([&](uint64_t key, const V& v) { f(reinterpret_cast<const void*>(key), v); });
    }
    size_t size() const { return map_.size(); }

private:
    static uint64_t k(const void* p) { return reinterpret_cast<uintptr_t>(p); }
    FlatMap<V> map_;
};

} // namespace curvanta::detail
