/*
 * Serves byte ranges from one of two stores: a string held whole, or a file whose blocks are read
 * into reserved addresses on demand. A null mapped_ selects the string. Map loads the blocks a
 * range touches and GiveBack releases those behind the walk, both keeping loaded_ and loadedFrom_
 * in step; Peek copies a file's bytes out and leaves that state alone. Pointers from Map into a
 * file last until GiveBack, Drop, Open or destruction releases their block.
 */
#include "dgnfile/DgnBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace cellplan::detail {

// held_ is declared before size_, so it already has the bytes when size_ is taken from it.
DgnBytes::DgnBytes(std::string bytes) : held_(std::move(bytes)), size_(held_.size()) {}

DgnBytes::~DgnBytes() {
    Close();
}

// The member defaults leave nothing open, so the assignment's Close finds nothing to release.
DgnBytes::DgnBytes(DgnBytes&& other) noexcept {
    *this = std::move(other);
}

DgnBytes& DgnBytes::operator=(DgnBytes&& other) noexcept {
    if (this == &other)
        return *this;
    Close();
    held_ = std::move(other.held_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    reserved_ = std::exchange(other.reserved_, 0);
    // With no mapping, descriptor or size left, the source's destructor releases nothing that now
    // belongs here.
    size_ = std::exchange(other.size_, 0);
    fd_ = std::exchange(other.fd_, -1);
    loaded_ = std::move(other.loaded_);
    loadedFrom_ = std::exchange(other.loadedFrom_, 0);
    return *this;
}

void DgnBytes::Close() {
    if (mapped_)
        munmap(mapped_, reserved_);
    if (fd_ >= 0)
        close(fd_);
    mapped_ = nullptr;
    reserved_ = 0;
    fd_ = -1;
    loaded_.clear();
    loadedFrom_ = 0;
}

DgnBytes::Opened DgnBytes::Open(const char* path, uint64_t limit) {
    Close();
    held_.clear();
    size_ = 0;
    // Only a regular file: a FIFO would wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Opened::CannotOpen;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Opened::NotRegular;
    }
    if (uint64_t(st.st_size) > limit) {
        close(fd);
        return Opened::TooLarge;
    }
    size_ = size_t(st.st_size);
    fd_ = fd;
    if (size_ == 0)
        return Opened::Ok;
    // Addresses for the whole file, taking memory only where a block is read.
    reserved_ = (size_ + kBlock - 1) / kBlock * kBlock;
    void* at = mmap(nullptr, reserved_, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) {
        // MAP_FAILED is not null; mapped_ must be null or Close would try to unmap it.
        mapped_ = nullptr;
        Close();
        size_ = 0;
        return Opened::CannotOpen;
    }
    mapped_ = static_cast<uint8_t*>(at);
    loaded_.assign(reserved_ / kBlock, 0);
    // One past the last block means that none is loaded; Load lowers it.
    loadedFrom_ = loaded_.size();
    return Opened::Ok;
}

bool DgnBytes::Load(size_t block) const {
    if (loaded_[block])
        return true;
    const size_t from = block * kBlock;
    // The last block may be short: of 300000 bytes, block 1 wants 37856.
    const size_t want = std::min(kBlock, size_ - from);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = pread(fd_, mapped_ + from + got, want - got, off_t(from + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // the file gives fewer bytes than it held
        got += size_t(n);
    }
    // Set only once the block is complete, so a failed read is tried again from the block's start.
    loaded_[block] = 1;
    loadedFrom_ = std::min(loadedFrom_, block);
    return true;
}

const uint8_t* DgnBytes::Map(size_t at, size_t n) const {
    // Subtracting, rather than adding at and n, cannot overflow.
    if (at > size_ || n > size_ - at)
        return nullptr;
    if (!mapped_)
        return reinterpret_cast<const uint8_t*>(held_.data()) + at;
    // Must come before the loop, where at + n - 1 would wrap for an empty range at 0.
    if (n == 0)
        return mapped_ + at;
    for (size_t b = at / kBlock; b <= (at + n - 1) / kBlock; ++b)
        if (!Load(b))
            return nullptr;
    return mapped_ + at;
}

const uint8_t* DgnBytes::Peek(size_t at, size_t n, std::vector<uint8_t>& scratch) const {
    if (at > size_ || n > size_ - at)
        return nullptr;
    if (!mapped_)
        return reinterpret_cast<const uint8_t*>(held_.data()) + at;
    if (n == 0)
        return mapped_ + at;
    // Copied even from loaded blocks: the walk may give them back while the
    // caller still reads.
    scratch.resize(n);
    size_t got = 0;
    while (got < n) {
        const size_t from = at + got, block = from / kBlock;
        // Stops at the block's end, since the next block may differ in being loaded or not.
        const size_t want = std::min(n - got, (block + 1) * kBlock - from);
        if (loaded_[block]) {
            std::memcpy(scratch.data() + got, mapped_ + from, want);
            got += want;
            continue;
        }
        const ssize_t r = pread(fd_, scratch.data() + got, want, off_t(from));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return nullptr; // the file gives fewer bytes than it held
        got += size_t(r);
    }
    return scratch.data();
}

void DgnBytes::GiveBack(size_t before, size_t keepFrom, size_t keepTo) const {
    if (!mapped_)
        return;
    // Rounds down, so the block holding before stays: 600000 releases blocks 0 and 1 at most.
    const size_t end = std::min(before / kBlock, loaded_.size());
    for (size_t b = loadedFrom_; b < end; ++b) {
        if (!loaded_[b])
            continue;
        const size_t from = b * kBlock, to = from + kBlock;
        // Any overlap keeps the whole block; the default empty range at 0 keeps none.
        if (from < keepTo && keepFrom < to)
            continue;
        // The block's memory goes back; a later read fills it from the file.
        madvise(mapped_ + from, kBlock, MADV_DONTNEED);
        // The released pages would read as zeros, so the flag must fall for Map to load them
        // again.
        loaded_[b] = 0;
    }
    // Stops at the first block kept, where the next call starts.
    while (loadedFrom_ < end && !loaded_[loadedFrom_])
        ++loadedFrom_;
}

void DgnBytes::Drop() {
    Close();
    held_.clear();
    held_.shrink_to_fit();
    size_ = 0;
}

} // namespace cellplan::detail
