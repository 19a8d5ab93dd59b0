#pragma once
// The bytes of a design file as the readers walk them. Held in memory (a
// string handed over whole), or read from the file as the walk reaches them:
// then only the stretch being read takes memory, the rest is given back
// behind the walk and read again from the file should a lookup reach it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cellplan::detail {

class DgnBytes {
public:
    DgnBytes() = default;
    explicit DgnBytes(std::string bytes);
    ~DgnBytes();
    DgnBytes(const DgnBytes&) = delete;
    DgnBytes& operator=(const DgnBytes&) = delete;
    DgnBytes(DgnBytes&& other) noexcept;
    DgnBytes& operator=(DgnBytes&& other) noexcept;

    // The regular file at path, of at most limit bytes, read as walked: false
    // (and no bytes) when it cannot be opened, is no regular file or is
    // larger.
    enum class Opened { Ok, CannotOpen, NotRegular, TooLarge };
    Opened Open(const char* path, uint64_t limit);

    size_t size() const { return size_; }
    // The n bytes from at, readable through the pointer until they are
    // given back; null when they lie past the end or the file no longer
    // gives them.
    const uint8_t* Map(size_t at, size_t n) const;
    // The n bytes from at as Map's, but loading no block for them: bytes
    // handed over whole lie where they are; a file's are copied into
    // scratch, from a block already read or else from the file alone. A
    // lookup far behind the walk thus reads what it asks for, not a block
    // that the walk gives back again at once. Readable until scratch
    // changes; null as Map's.
    const uint8_t* Peek(size_t at, size_t n, std::vector<uint8_t>& scratch) const;
    // The bytes before `before` that are not within [keepFrom, keepTo) may
    // go: memory the walk no longer needs.
    void GiveBack(size_t before, size_t keepFrom = 0, size_t keepTo = 0) const;
    // Every byte goes (the size becomes 0): the document keeps none once
    // its entities are made.
    void Drop();

    // A block is read whole: large enough that a walk makes few reads, small
    // enough that what is held ahead and behind stays small.
    static constexpr size_t kBlock = size_t(1) << 18;

private:
    void Close();
    bool Load(size_t block) const;

    std::string held_;          // the bytes handed over whole
    uint8_t* mapped_ = nullptr; // the file's stretch of addresses, read by block
    size_t reserved_ = 0;
    size_t size_ = 0;
    int fd_ = -1;
    mutable std::vector<uint8_t> loaded_; // per block: read from the file
    mutable size_t loadedFrom_ = 0;       // no block before it is loaded
};

} // namespace cellplan::detail
