#pragma once
// A hash table from addresses to small values with open addressing: no
// allocation per entry, so that the bookkeeping of every pool block stays
// cheap. Not synchronised; null is not a key.
#include <cstdint>
#include <cstdlib>

namespace curvanta::detail {

template <class V> class PointerMap {
public:
    PointerMap() = default;
    ~PointerMap() { std::free(slots_); }
    PointerMap(const PointerMap&) = delete;
    PointerMap& operator=(const PointerMap&) = delete;

    V* find(const void* key) const {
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
    bool put(const void* key, V value) {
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
    void erase(const void* key) {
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
        slots_[i].key = nullptr;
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

private:
    struct Slot {
        const void* key;
        V value;
    };

    size_t home(const void* key) const {
        uint64_t x = reinterpret_cast<uintptr_t>(key);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x) & mask_;
    }
    void place(const void* key, V value) {
        size_t i = home(key);
        while (slots_[i].key) {
            i = (i + 1) & mask_;
        }
        slots_[i] = {key, value};
    }
    bool grow() {
        const size_t capacity = capacity_ ? 2 * capacity_ : 256;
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

} // namespace curvanta::detail
