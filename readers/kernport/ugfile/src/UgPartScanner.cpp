// Scanning a Unigraphics part file for its Parasolid partitions.
#include "ugfile/UgPartScanner.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kernport::detail {

namespace {

// Turns the image of a part file into a list of partitions and hands them out one at a time.
// ScanImage takes the image, stitches a paged file into one stream if needed, settles the byte
// order and lets ReadDirectory fill partitions_ with offsets into image_. ExtractPartition walks
// that list through next_ and builds each result from the shared header text and the partition's
// own bytes. The offsets hold only while image_ does, so extraction has to come before
// FreeScanBuffer. Damage met on the way is noted in problems.
constexpr std::size_t kDirectory = 552;
constexpr std::size_t kEntry = 16;
constexpr uint32_t kMaxEntries = 3000000;
constexpr unsigned char kMark[4] = {0xC0, 0xD1, 0xF1, 0xED};
constexpr std::size_t kPagedData = 2560;
constexpr std::size_t kTableWords = 128;

bool UgiiAt(const std::string& s, std::size_t at, bool spaces) {
    const std::size_t n = spaces ? 6 : 4;
    return at + n <= s.size() && s.compare(at, n, spaces ? "UGII  " : "UGII", n) == 0;
}

uint32_t Little(const std::string& s, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + std::size_t(i)]);
    return v;
}

// One more than the last non-negative entry of a table (from entry 127
// down); 1 when all are negative.
int32_t NextSequence(const std::string& s, std::size_t table) {
    for (std::size_t i = kTableWords; i-- > 0;) {
        const int32_t v = int32_t(Little(s, table + 4 * i));
        if (v >= 0)
            return int32_t(uint32_t(v) + 1u);
    }
    return 1;
}

// Entries of -1, -2 and -3 pass for any expected number, so a table with gaps is still recognised.
bool SequenceMatch(int32_t w, int32_t want) {
    return w == want || w == -1 || w == -2 || w == -3;
}

} // namespace

void UgPartScanner::Reset() {
    *this = UgPartScanner();
}

// Swapping with a temporary gives the memory back, which clear() need not do.
void UgPartScanner::FreeScanBuffer() {
    std::string().swap(image_);
}

// Reads four bytes in the order bigEndian_ gives. Comparing the bytes left, rather than at + 4,
// keeps a huge offset from wrapping past the test. On failure v is left as it was.
bool UgPartScanner::Word(std::size_t at, uint32_t& v) const {
    if (at > image_.size() || image_.size() - at < 4)
        return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
        const int k = bigEndian_ ? i : 3 - i;
        v = (v << 8) | static_cast<unsigned char>(image_[at + std::size_t(k)]);
    }
    return true;
}

// Only the low 24 bits count: a word of 0x80000013 gives 19.
bool UgPartScanner::Length24(std::size_t at, uint32_t& v) const {
    if (!Word(at, v))
        return false;
    v &= 0xFFFFFFu;
    return true;
}

// The position asked about is the one just after the four mark bytes, where a record starts.
bool UgPartScanner::Marker(std::size_t at) const {
    return at >= 4 && at <= image_.size() &&
           std::memcmp(image_.data() + at - 4, kMark, sizeof kMark) == 0;
}

// Pages between sequence tables, stitched into one stream.
bool UgPartScanner::Stitch() {
    const std::string& in = image_;
    if (in.size() < kPagedData)
        return false;
    const uint32_t pagesToFind = Little(in, 11 * 4);
    // Counters from the file wrap rather than overflow.
    int32_t nextHole = int32_t(Little(in, 17 * 4) - 1u);
    int32_t holeTables = int32_t(Little(in, 18 * 4));
    int32_t c = NextSequence(in, 512);
    int holes = 20;
    std::string out;
    std::size_t p = kPagedData, off = kPagedData;
    uint32_t pages = 0;
    while (off + 4 <= in.size() && pages != pagesToFind) {
        if (UgiiAt(in, off + 2, true))
            p = off; // what stands before the container record is not needed
        // The slot follows from the number looked for. With c at 129 it is slot 0 and the table
        // starts at off; with c at 126 it is slot 125, so the table began 500 bytes earlier.
        const std::size_t t = std::size_t((uint32_t(c) - 1) % kTableWords);
        // A single equal word could be page data, so the five words after it must carry on the
        // count or be gaps. The table may not start before p, or the length appended below would
        // wrap.
        bool table = off + 24 <= in.size() && int32_t(Little(in, off)) == c && off >= 4 * t &&
                     off - 4 * t >= p;
        for (int k = 1; table && k <= 5; ++k)
            table = SequenceMatch(int32_t(Little(in, off + 4 * std::size_t(k))),
                                  int32_t(uint32_t(c) + uint32_t(k)));
        if (!table) {
            off += 4;
            continue;
        }
        const std::size_t at = off - 4 * t;
        if (at + 4 * kTableWords > in.size())
            break;
        out.append(in, p, at - p);
        ++pages;
        for (std::size_t i = 0; i < kTableWords; ++i)
            if (int32_t(Little(in, at + 4 * i)) < 0)
                ++holes;
        c = NextSequence(in, at);
        off = p = at + 4 * kTableWords;
        // Once more than 128 gaps have been met, another 512-byte table may follow. It is skipped
        // only if its first word is the expected one, and its last word less one is what the next
        // such table must start with.
        if (holes > 128 && holeTables > 0 && off + 4 * kTableWords <= in.size() &&
            int32_t(Little(in, off)) == nextHole) {
            --holeTables;
            nextHole = int32_t(Little(in, off + 4 * 127) - 1u);
            holes -= 128;
            off = p = off + 4 * kTableWords;
        }
    }
    // The last page has no table behind it, so the rest is taken as it stands.
    if (p < in.size())
        out.append(in, p, std::string::npos);
    image_ = std::move(out);
    for (std::size_t i = 0; i + 8 <= image_.size(); ++i)
        if (UgiiAt(image_, i + 2, true)) {
            start_ = i;
            return true;
        }
    return false;
}

int UgPartScanner::ScanImage(std::string image) {
    Reset();
    image_ = std::move(image);
    if (UgiiAt(image_, 2, false)) {
        start_ = 0;
    } else if (!Stitch()) {
        return 0;
    }
    // The two bytes before "UGII" tell the byte order. This must be settled before ReadDirectory,
    // whose reads all go through Word.
    bigEndian_ = static_cast<unsigned char>(image_[start_]) == 0x01 &&
                 static_cast<unsigned char>(image_[start_ + 1]) == 0x0D;
    ReadDirectory();
    return int(partitions_.size());
}

void UgPartScanner::ReadDirectory() {
    uint32_t a = 0, b = 0;
    if (!Word(start_ + 544, a) || !Word(start_ + 548, b))
        return;
    if (b < 1 || b > kMaxEntries)
        return;
    struct Entry {
        uint32_t kind, x, y;
        bool header;
    };
    std::vector<Entry> entries;
    std::size_t shift = 0;
    std::size_t dropped = 0;
    for (uint32_t i = 0; i < b; ++i) {
        const std::size_t at = start_ + kDirectory + kEntry * i;
        uint32_t kind = 0, x = 0, y = 0;
        if (!Word(at + 4, kind) || !Word(at + 8, x) || !Word(at + 12, y)) {
            problems.push_back("the directory runs past the end of the file");
            break;
        }
        // Until the header record is known, a low kind with a non-zero last word is taken as 10,
        // so that its record is tried as the header too.
        if (!haveHeader_ && kind < 9 && kind != 5 && y != 0)
            kind = 10;
        Entry e{kind, uint32_t(x + shift), y, false};
        if (!haveHeader_ && kind > 9) {
            // Records may lie a fixed distance from their directory offsets. The distance that
            // leads to a marker is kept in shift for all later entries; a negative one works
            // through unsigned wrap-around, since the sum is cut to 32 bits.
            static constexpr long kTries[] = {0, 512, -512, 1024, -1024};
            bool found = false;
            for (long d : kTries) {
                const long long rec = (long long)start_ + e.x + d;
                if (rec >= 4 && Marker(std::size_t(rec))) {
                    shift += std::size_t(d);
                    e.x = uint32_t((long long)e.x + d);
                    found = true;
                    break;
                }
            }
            if (!found) {
                problems.push_back("a record of the directory has no marker: no partition read");
                partitions_.clear();
                return;
            }
            uint32_t length = 0;
            // A record with a marker but no header text is kept as an entry, and the search for
            // the header goes on with the next one.
            if (Length24(start_ + e.x, length) && length != 0) {
                haveHeader_ = true;
                e.header = true;
                headerAt_ = e.x;
                headerLength_ = length;
            }
        }
        entries.push_back(e);
        if (kind == 5)
            break;
    }
    if (!haveHeader_)
        return;
    uint32_t headerSize = 0;
    const std::size_t headerData = start_ + headerAt_ + 8;
    if (!Word(start_ + headerAt_ + 4, headerSize) || headerData + headerLength_ > image_.size()) {
        problems.push_back("the header record runs past the end of the file");
        return;
    }
    headerPlus_ = headerLength_ > 0 && image_[headerData + headerLength_ - 1] == '+';

    std::size_t previousEnd = 0;
    bool first = true;
    uint32_t previousY = 0;
    for (const Entry& e : entries) {
        const bool counted = e.kind == 10 || e.kind == 13 || e.kind == 14;
        const uint32_t y = e.y;
        if (!counted) {
            previousY = y;
            continue;
        }
        const std::size_t rec = start_ + std::size_t(e.x);
        UgPartition part;
        part.kind = int(e.kind);
        uint32_t n = 0;
        if (rec >= image_.size() || !Word(rec + 4, n)) {
            ++dropped;
            previousY = y;
            continue;
        }
        part.sign = static_cast<unsigned char>(image_[rec]) == 0x80 ? -1 : 1;
        if (e.header) {
            part.offset = rec + 8 + headerLength_;
            part.size = headerSize;
            part.pieces = 1;
        } else {
            part.offset = rec + 8;
            part.size = n;
            // The last word of an entry grows by 4 for each piece: 16 after 8 means two pieces.
            // The 64-bit subtraction lets a falling value give a negative count instead of a huge
            // one.
            part.pieces = first ? 1 : int((int64_t(y) - int64_t(previousY)) / 4);
        }
        previousY = y;
        if (part.offset > image_.size() || image_.size() - part.offset < part.size) {
            ++dropped;
            continue;
        }
        const std::size_t end = first ? part.offset + part.size + 5 : previousEnd;
        partitions_.push_back(part);
        first = false;
        previousEnd = part.offset + part.size + 5;
        // Pieces stored between the previous partition and this record.
        if (part.pieces > 1 && end < rec) {
            std::size_t from = end;
            int piece = -1;
            while (from + 12 <= rec) {
                const void* hit = memmem(image_.data() + from, rec - from, kMark, sizeof kMark);
                if (!hit)
                    break;
                const std::size_t m = std::size_t(static_cast<const char*>(hit) - image_.data());
                uint32_t size = 0;
                if (m + 12 > rec || !Word(m + 8, size) || m + 12 + std::size_t(size) > rec) {
                    ++dropped;
                    break;
                }
                UgPartition extra = part;
                extra.offset = m + 12;
                extra.size = size;
                extra.sign = static_cast<unsigned char>(image_[m + 4]) == 0x80 ? -1 : 1;
                extra.pieces = piece--;
                partitions_.push_back(extra);
                from = extra.offset + extra.size;
            }
        }
    }
    for (UgPartition& p : partitions_)
        p.pPrefix = p.size > 0 && image_[p.offset] == 'S';
    if (dropped)
        problems.push_back(std::to_string(dropped) + (dropped == 1 ? " partition" : " partitions") +
                           " outside the file dropped");
}

int UgPartScanner::ExtractPartition(std::string& out) {
    out.clear();
    if (next_ >= partitions_.size())
        return -1;
    // The cursor moves before anything can fail, so a broken partition is passed over by the next
    // call and the number in the message below counts from 1.
    const UgPartition& p = partitions_[next_++];
    const std::size_t headerData = start_ + headerAt_ + 8;
    out.append(image_, headerData, headerLength_ - (headerPlus_ ? 1 : 0));
    const char* data = image_.data() + p.offset;
    // Only a zlib stream (its first byte 'x') is inflated.
    if (p.size > 0 && data[0] == 'x') {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return -3;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(std::min<std::size_t>(p.size, UINT32_MAX));
        char chunk[16384];
        int r = Z_OK;
        std::size_t made = 0;
        while (r == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            r = inflate(&z, Z_NO_FLUSH);
            const std::size_t n = sizeof chunk - z.avail_out;
            made += n;
            // Tested before the append, so out never receives more than kUgInflateLimit inflated
            // bytes. The error code set here leads to the same failure return as damaged data.
            if (made > kUgInflateLimit) {
                r = Z_MEM_ERROR;
                break;
            }
            out.append(chunk, n);
            // All input is used up and the stream has not ended: it was cut short, and r stays an
            // error.
            if (r == Z_BUF_ERROR && z.avail_in == 0)
                break;
            if (r == Z_BUF_ERROR)
                r = Z_OK;
        }
        inflateEnd(&z);
        if (r != Z_STREAM_END) {
            problems.push_back("partition " + std::to_string(next_) + " does not inflate");
            return -3;
        }
        return p.kind;
    }
    if (p.pPrefix)
        out += 'P';
    out.append(data, p.size);
    return p.kind;
}

int UgPartScanner::ExtractPartitionFile(const std::string& key) {
    std::string bytes;
    const int kind = ExtractPartition(bytes);
    // With no partition left the key file is not touched. A failed write, by contrast, has already
    // used up its partition.
    if (kind == -1)
        return -1;
    std::ofstream f(key, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(bytes.data(), std::streamsize(bytes.size())) || !(f.flush()))
        return -2;
    return kind;
}

} // namespace kernport::detail
