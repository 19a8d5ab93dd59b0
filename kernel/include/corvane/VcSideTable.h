#pragma once
// Values that few of many objects hold, kept beside the objects rather than
// in them: a large drawing holds a million entities of which a handful carry
// a name or a picked segment, and a field in each would cost them all. The
// owner keeps a flag telling whether it has an entry, so that objects
// without one never take the lock. One table serves all threads; an entry
// belongs to its owner, which erases it before it goes.
#include <mutex>
#include <optional>
#include <unordered_map>

template <class T> class VcSideTable {
public:
    // The owner's entry, made (value-initialised) when it has none. The
    // reference stays valid until the owner's entry is erased.
    T& Get(const void* owner) {
        std::lock_guard lock(mutex_);
        return map_[owner];
    }
    // The owner's entry, or null.
    const T* Find(const void* owner) const {
        std::lock_guard lock(mutex_);
        const auto it = map_.find(owner);
        return it == map_.end() ? nullptr : &it->second;
    }
    // The owner's entry taken out of the table, or nothing.
    std::optional<T> Take(const void* owner) {
        std::lock_guard lock(mutex_);
        const auto it = map_.find(owner);
        if (it == map_.end())
            return std::nullopt;
        std::optional<T> value(std::move(it->second));
        map_.erase(it);
        return value;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<const void*, T> map_;
};
