#pragma once
// The frames two viewers exchange inside their TLS connection: a 32-bit
// big-endian length, then a kind byte and the payload. Every read is
// checked against what arrived; a frame that does not read ends the
// connection.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nm::wire {

enum class Kind : std::uint8_t {
    Hello = 1,       // u16 version, str name
    Accept = 2,      // the callee took the call
    Reject = 3,      // the callee refused it
    Data = 4,        // u32 flags, bytes block
    FtOffer = 5,     // u32 id, u64 size, str name
    FtAccept = 6,    // u32 id
    FtChunk = 7,     // u32 id, bytes
    FtEnd = 8,       // u32 id, 32 bytes SHA-256
    FtCancel = 9,    // u32 id
    ShareOn = 10,    // str name of the shared window
    ShareOff = 11,   //
    ShareBytes = 12, // bytes from the sharer's server to the watcher
    WatchBytes = 13, // bytes from the watcher back to the sharer
    Bye = 14,
};
inline constexpr std::uint16_t kVersion = 1;
// Frames are small until both sides have greeted.
inline constexpr std::uint32_t kMaxGreetingFrame = 1024;
inline constexpr std::uint32_t kMaxFrame = 4u << 20;
inline constexpr std::uint32_t kChunk = 256u << 10;

class Writer {
public:
    explicit Writer(Kind kind) { out_.resize(4), out_.push_back(static_cast<std::uint8_t>(kind)); }
    Writer& U8(std::uint8_t v) { return out_.push_back(v), *this; }
    Writer& U16(std::uint16_t v) { return Put(v, 2); }
    Writer& U32(std::uint32_t v) { return Put(v, 4); }
    Writer& U64(std::uint64_t v) { return Put(v, 8); }
    Writer& Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out_.insert(out_.end(), b, b + n);
        return *this;
    }
    Writer& Str(const std::string& s) {
        const size_t n = s.size() < 0xFFFF ? s.size() : 0xFFFF;
        return U16(static_cast<std::uint16_t>(n)).Bytes(s.data(), n);
    }
    // The whole frame, its length filled in.
    const std::vector<unsigned char>& Frame() {
        const auto n = static_cast<std::uint32_t>(out_.size() - 4);
        for (int i = 0; i < 4; ++i)
            out_[i] = static_cast<unsigned char>(n >> (24 - 8 * i));
        return out_;
    }

private:
    Writer& Put(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> out_;
};

class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
    bool U16(std::uint16_t* v) { return Get(v, 2); }
    bool U32(std::uint32_t* v) { return Get(v, 4); }
    bool U64(std::uint64_t* v) { return Get(v, 8); }
    bool Str(std::string* s) {
        std::uint16_t n = 0;
        if (!U16(&n) || n > n_ - at_)
            return false;
        s->assign(reinterpret_cast<const char*>(p_ + at_), n);
        at_ += n;
        return true;
    }
    bool Fixed(void* out, size_t n) {
        if (n > n_ - at_)
            return false;
        std::memcpy(out, p_ + at_, n);
        at_ += n;
        return true;
    }
    // What is left, taken whole.
    const unsigned char* Rest(size_t* n) {
        *n = n_ - at_;
        const unsigned char* r = p_ + at_;
        at_ = n_;
        return r;
    }
    bool AtEnd() const { return at_ == n_; }

private:
    template <class T> bool Get(T* v, int n) {
        if (static_cast<size_t>(n) > n_ - at_)
            return false;
        std::uint64_t x = 0;
        for (int i = 0; i < n; ++i)
            x = (x << 8) | p_[at_ + i];
        at_ += n;
        *v = static_cast<T>(x);
        return true;
    }
    const unsigned char* p_;
    size_t n_;
    size_t at_ = 0;
};

} // namespace nm::wire
