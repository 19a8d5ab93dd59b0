#pragma once
// The persistent-object archive of a display-list stream: primitive values
// in a fixed order, strings with length prefixes, and objects announced by
// class name and made by that name. Every read is bounded by the stream:
// a short read, a bad tag, an unknown class, a count larger than the bytes
// left or nesting past a depth fails with SdArchiveError.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace swfile {

class SdArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SdArchive;
class SdObject;

// A persistent class: its stored name, its base (or null), its maker, and
// whether it takes schema 1 only.
struct SdClassInfo {
    const char* name;
    const char* base;
    std::unique_ptr<SdObject> (*make)();
    bool fixedSchema;
};
// The registered class of that name, or null.
const SdClassInfo* SdFindClass(std::string_view name);

// One object of the stream. The archive owns every object it made; a
// reference is a plain pointer that lives as long as the archive's pool.
class SdObject {
public:
    virtual ~SdObject() = default;
    virtual const char* ClassName() const = 0;
    virtual void Read(SdArchive& ar) = 0;
};

// The objects of one archive; kept past the archive by whoever converts
// what it read.
using SdObjectPool = std::vector<std::unique_ptr<SdObject>>;

class SdArchive {
public:
    // How deeply object references may nest before the stream is refused.
    static constexpr int kMaxDepth = 200;

    SdArchive(std::string_view bytes, unsigned version);

    unsigned Version() const { return version_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    uint8_t Byte();
    uint16_t Word();
    int32_t Int();
    float Float();
    double Double();
    // A word, or the int32 after the word 0xFFFF.
    uint32_t Count();
    // Eight-bit characters as they stand; 16-bit ones in code page 949.
    std::string String();
    int32_t Time();
    std::string ByteArray();
    void Skip(size_t n);
    void Bytes(void* out, size_t n);
    // Fails unless n items of at least `each` bytes can still follow.
    void NeedItems(int64_t n, size_t each) const;
    [[noreturn]] void Fail(const std::string& what) const;

    // An object reference: null, an object read before, or a new object of
    // a registered class; `required` names the class (or a base) it must
    // be of.
    SdObject* ReadObject(const char* required = nullptr);
    template <typename T> T* ReadObjectAs() { return static_cast<T*>(ReadObject(T::kName)); }
    // A count, then that many references of any class.
    std::vector<SdObject*> ReadObjectArray();
    // A new object of a class, read in place (no tag), owned by the pool.
    template <typename T> T* ReadInPlace() {
        T* t = NewInPool<T>();
        Nest nest(*this);
        t->Read(*this);
        return t;
    }
    // A new object with its defaults, owned by the pool, not read.
    template <typename T> T* NewInPool() {
        auto owned = std::make_unique<T>();
        T* t = owned.get();
        pool_.push_back(std::move(owned));
        return t;
    }

    // The 2D-points flag of the display list being read.
    bool points2D = false;

    SdObjectPool TakeObjects() { return std::move(pool_); }

private:
    struct Nest {
        explicit Nest(SdArchive& ar);
        ~Nest() { --ar.depth_; }
        SdArchive& ar;
    };
    struct Entry {
        const SdClassInfo* cls = nullptr; // set for a class entry
        SdObject* object = nullptr;
    };
    const SdClassInfo* ReadClass();
    SdObject* NewObject(const SdClassInfo* cls);

    std::string_view bytes_;
    size_t pos_ = 0;
    unsigned version_;
    int depth_ = 0;
    std::vector<Entry> map_;
    SdObjectPool pool_;
};

// Whether the registered class `name` is `base` or derived from it.
bool SdIsKindOf(std::string_view name, std::string_view base);

} // namespace swfile
