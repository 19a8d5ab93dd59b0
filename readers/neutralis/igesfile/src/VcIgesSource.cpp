#include "igesfile/VcIgesSource.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace neutralis::detail {

namespace {

constexpr size_t kWindow = 1 << 16;
constexpr size_t kScanChunk = 1 << 20;

// Finds line ends in successive chunks of the file; a carriage return at the
// end of one chunk may pair with a line feed at the start of the next.
class LineScanner {
public:
    explicit LineScanner(std::vector<VcIgesLine>& lines) : lines_(lines) {}

    void Feed(const char* data, size_t n, uint64_t base) {
        for (size_t k = 0; k < n; ++k) {
            const char c = data[k];
            const uint64_t at = base + k;
            if (afterCr_) {
                afterCr_ = false;
                if (c == '\n') {
                    start_ = at + 1;
                    continue;
                }
            }
            if (c == '\n' || c == '\r') {
                Emit(at);
                start_ = at + 1;
                afterCr_ = c == '\r';
            }
        }
    }

    void Finish(uint64_t size) {
        if (start_ < size)
            Emit(size);
    }

private:
    void Emit(uint64_t end) {
        // A line too long for the index is cut; its columns past 72 are
        // never read anyway.
        const uint64_t length = std::min<uint64_t>(end - start_, UINT32_MAX);
        lines_.push_back({start_, static_cast<uint32_t>(length)});
    }

    std::vector<VcIgesLine>& lines_;
    uint64_t start_ = 0;
    bool afterCr_ = false;
};

} // namespace

VcIgesSource::~VcIgesSource() {
    Close();
}

void VcIgesSource::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
    window_.clear();
    lines_.clear();
    size_ = 0;
}

IgesStatus VcIgesSource::Open(const std::string& path, bool stream) {
    Close();
    if (path.empty())
        return IgesStatus::CannotOpen;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return IgesStatus::CannotOpen;
    if (fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return IgesStatus::CannotOpen;
    }
    const off_t end = ftello(f);
    if (end < 0 || fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return IgesStatus::CannotOpen;
    }
    const auto size = static_cast<uint64_t>(end);
    if (stream) {
        file_ = f;
        size_ = size;
        IndexLines();
        return IgesStatus::Ok;
    }
    try {
        bytes_.resize(size);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return IgesStatus::CannotOpen;
    } catch (const std::length_error&) {
        std::fclose(f);
        return IgesStatus::CannotOpen;
    }
    const size_t got = std::fread(bytes_.data(), 1, bytes_.size(), f);
    std::fclose(f);
    bytes_.resize(got);
    size_ = got;
    IndexLines();
    return IgesStatus::Ok;
}

void VcIgesSource::OpenBytes(std::string bytes) {
    Close();
    bytes_ = std::move(bytes);
    size_ = bytes_.size();
    IndexLines();
}

void VcIgesSource::IndexLines() {
    lines_.clear();
    LineScanner scanner(lines_);
    if (!file_) {
        scanner.Feed(bytes_.data(), bytes_.size(), 0);
        scanner.Finish(size_);
        return;
    }
    std::string chunk(kScanChunk, '\0');
    uint64_t base = 0;
    while (base < size_) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file_);
        if (got == 0)
            break;
        scanner.Feed(chunk.data(), got, base);
        base += got;
    }
    // A file that shrank while it was scanned ends where the bytes ended.
    size_ = std::min(size_, base);
    scanner.Finish(size_);
}

std::string_view VcIgesSource::Read(uint64_t offset, uint32_t length) {
    if (offset >= size_)
        return {};
    const uint64_t n = std::min<uint64_t>(length, size_ - offset);
    if (!file_)
        return std::string_view(bytes_).substr(offset, n);
    if (offset < windowStart_ || offset + n > windowStart_ + window_.size()) {
        window_.resize(std::max<size_t>(kWindow, n));
        size_t got = 0;
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0)
            got = std::fread(window_.data(), 1, window_.size(), file_);
        window_.resize(got);
        windowStart_ = offset;
    }
    const uint64_t from = offset - windowStart_;
    if (from >= window_.size())
        return {};
    return std::string_view(window_).substr(from, n);
}

} // namespace neutralis::detail
