/*
 * Decodes the stream from front to back through one position, which moves only after the bytes
 * left have been checked. ReadObject drives the object side: a tag leads to null, to an earlier
 * object or to a class, and NewObject then makes the object and runs its Read, which comes back
 * here for fields and nested objects. Classes and objects share one numbering in map_, in order of
 * appearance, so entries must be added exactly when the stream introduces them. Any fault throws
 * and leaves the archive where it stopped.
 */
#include "swfile/SdArchive.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "dvplatform/DvStack.h"

namespace swfile {

namespace {

// Tags are one word. With the top bit set, the low 15 bits are a class index, otherwise an object
// index; 0x7FFF says that a 32-bit value follows for indices too large for this.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
constexpr uint16_t kMaxClassName = 64;

// UTF-16 little-endian to code page 949, the code page the symbol bytes of
// drawing texts are in; a character it lacks becomes '?'.
std::string FromUtf16(const std::string& units) {
    std::string out;
    iconv_t cd = iconv_open("CP949", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter only ASCII survives, and every other unit becomes '?'.
        for (size_t i = 0; i + 1 < units.size(); i += 2) {
            const unsigned c = uint8_t(units[i]) | unsigned(uint8_t(units[i + 1])) << 8;
            out += c < 0x80 ? char(c) : '?';
        }
        return out;
    }
    char* in = const_cast<char*>(units.data());
    size_t inLeft = units.size();
    char buffer[256];
    while (inLeft > 1) {
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, size_t(o - buffer));
        // E2BIG only means that the buffer is full, and the next round goes on with an empty one.
        // Any other error leaves the input at the offending unit, which must be stepped over or
        // the loop would never end.
        if (r == size_t(-1) && errno != E2BIG) {
            out += '?';
            in += 2;
            inLeft -= 2;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

// Keeps a view, not a copy, so the bytes must outlive the archive's reads.
SdArchive::SdArchive(std::string_view bytes, unsigned version) : bytes_(bytes), version_(version) {
    map_.push_back({}); // index 0 is null
}

SdArchive::Nest::Nest(SdArchive& a) : ar(a) {
    if (++ar.depth_ > kMaxDepth) {
        // A destructor does not run when its constructor throws, so the level is given back by
        // hand. The 200th level still passes and the 201st fails.
        --ar.depth_;
        ar.Fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    // The level count says nothing of how large the frames are, so the stack itself is tested as
    // well.
    if (!dvp::StackHasRoom()) {
        --ar.depth_;
        ar.Fail("objects nest too deeply for the stack");
    }
}

void SdArchive::Fail(const std::string& what) const {
    throw SdArchiveError(what + " (at byte " + std::to_string(pos_) + " of the stream)");
}

void SdArchive::Bytes(void* out, size_t n) {
    if (n > Remaining())
        Fail("the stream ends early");
    // An empty view may have a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (n)
        std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
}

void SdArchive::Skip(size_t n) {
    if (n > Remaining())
        Fail("the stream ends early");
    pos_ += n;
}

void SdArchive::NeedItems(int64_t n, size_t each) const {
    if (n < 0)
        Fail("a negative count");
    // Divides rather than multiplies, so a huge count cannot wrap. With 10 bytes left and items of
    // 4, 10 / 4 gives 2, and a count of 3 fails.
    if (each && uint64_t(n) > Remaining() / each)
        Fail("a count of " + std::to_string(n) + " does not fit the stream");
}

uint8_t SdArchive::Byte() {
    uint8_t v;
    Bytes(&v, 1);
    return v;
}

uint16_t SdArchive::Word() {
    uint8_t b[2];
    Bytes(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

int32_t SdArchive::Int() {
    uint8_t b[4];
    Bytes(b, 4);
    // The casts come before the shifts, as a top byte of 0x80 or more shifted by 24 would overflow
    // a signed int.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}

float SdArchive::Float() {
    const uint32_t u = uint32_t(Int());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

double SdArchive::Double() {
    // The low half comes first, and separate statements fix the order of the reads. The cast to
    // uint32_t stops a negative half from spreading its sign into the upper bits: 1.0 is read as
    // 0, then 0x3FF00000.
    const uint64_t lo = uint32_t(Int());
    const uint64_t hi = uint32_t(Int());
    const uint64_t u = lo | hi << 32;
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

uint32_t SdArchive::Count() {
    const uint16_t w = Word();
    if (w != 0xFFFF)
        return w;
    return uint32_t(Int());
}

std::string SdArchive::String() {
    bool wide = false;
    // The length grows by escapes: a byte, then a word after 0xFF, then an int32 after 0xFFFF. The
    // word 0xFFFE marks 16-bit text and starts the length again. FF 2C 01 is 300 plain characters;
    // FF FE FF 03 is three units, so six bytes.
    uint64_t length = Byte();
    if (length == 0xFF) {
        length = Word();
        if (length == 0xFFFE) {
            wide = true;
            length = Byte();
            if (length == 0xFF) {
                length = Word();
                if (length == 0xFFFF)
                    length = uint32_t(Int());
            }
        } else if (length == 0xFFFF) {
            length = uint32_t(Int());
        }
    }
    const uint64_t bytes = wide ? length * 2 : length;
    if (bytes > Remaining())
        Fail("a string runs past the end of the stream");
    std::string s(bytes_.substr(pos_, size_t(bytes)));
    pos_ += size_t(bytes);
    return wide ? FromUtf16(s) : s;
}

int32_t SdArchive::Time() {
    return Int();
}

std::string SdArchive::ByteArray() {
    const uint32_t n = Count();
    if (n > Remaining())
        Fail("a byte array runs past the end of the stream");
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
}

const SdClassInfo* SdArchive::ReadClass() {
    const uint16_t schema = Word();
    const uint16_t length = Word();
    // Lengths of 1 to 63 pass, which bounds the allocation before the name is read.
    if (length == 0 || length >= kMaxClassName)
        Fail("a class name of " + std::to_string(length) + " characters");
    std::string name(length, '\0');
    Bytes(name.data(), length);
    const SdClassInfo* cls = SdFindClass(name);
    if (!cls)
        Fail("an unknown class \"" + name + "\"");
    if (cls->fixedSchema && schema != 1)
        Fail("class " + name + " with schema " + std::to_string(schema));
    // The class takes its index before the object that follows it. The first new object in a
    // stream is therefore number 2 and its class number 1.
    map_.push_back({cls, nullptr});
    return cls;
}

SdObject* SdArchive::NewObject(const SdClassInfo* cls) {
    std::unique_ptr<SdObject> owned = cls->make();
    SdObject* object = owned.get();
    // The pool owns the object before Read runs, so an error in its fields does not leak it, and
    // the pointer stays good when the pool grows.
    pool_.push_back(std::move(owned));
    // Registered before its fields, so that they may refer back to it.
    map_.push_back({nullptr, object});
    Nest nest(*this);
    object->Read(*this);
    return object;
}

SdObject* SdArchive::ReadObject(const char* required) {
    const uint16_t tag = Word();
    const SdClassInfo* cls = nullptr;
    if (tag == kNewClassTag) {
        cls = ReadClass();
    } else {
        uint32_t big;
        if (tag == kBigObjectTag)
            big = uint32_t(Int());
        else
            big = uint32_t(tag & kClassTag) << 16 | (tag & ~kClassTag);
        // Both tag forms now have the class flag in bit 31: the word 0x8001 has become 0x80000001,
        // class 1.
        if (big & kBigClassTag) {
            const uint32_t index = big & ~kBigClassTag;
            if (index == 0 || index >= map_.size() || !map_[index].cls)
                Fail("a reference to class " + std::to_string(index) + ", which is not a class");
            cls = map_[index].cls;
        } else {
            if (big == kNullTag)
                return nullptr;
            if (big >= map_.size() || !map_[big].object)
                Fail("a reference to object " + std::to_string(big) + ", which is not an object");
            SdObject* old = map_[big].object;
            // ReadObjectAs casts on the strength of this test, so an old object has to pass it
            // just as a new one does.
            if (required && !SdIsKindOf(old->ClassName(), required))
                Fail(std::string("a ") + old->ClassName() + " where a " + required + " belongs");
            return old;
        }
    }
    if (required && !SdIsKindOf(cls->name, required))
        Fail(std::string("a ") + cls->name + " where a " + required + " belongs");
    return NewObject(cls);
}

std::vector<SdObject*> SdArchive::ReadObjectArray() {
    const uint32_t n = Count();
    // Each reference takes at least its two-byte tag, so a count that cannot fit is refused before
    // reserve allocates for it.
    NeedItems(n, 2);
    std::vector<SdObject*> objects;
    objects.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        objects.push_back(ReadObject());
    return objects;
}

bool SdIsKindOf(std::string_view name, std::string_view base) {
    const SdClassInfo* cls = SdFindClass(name);
    // Compares the name and at most seven bases above it, so a loop in the registered bases would
    // still end. An unregistered name is of no kind, not even its own.
    for (int guard = 0; cls && guard < 8; ++guard) {
        if (base == cls->name)
            return true;
        cls = cls->base ? SdFindClass(cls->base) : nullptr;
    }
    return false;
}

} // namespace swfile
