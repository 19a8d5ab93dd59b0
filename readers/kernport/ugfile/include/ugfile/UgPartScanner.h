#pragma once
// The Parasolid partitions inside a Unigraphics part file. The scanner does
// not understand the rest of the container: it finds the directory of
// records after the "UGII" mark, locates the records by their marker and
// hands each partition out as a binary transmit file (the header record's
// text, then the partition's data, inflated when it is a zlib stream).
// A file that does not show "UGII" at byte 2 is stored in pages between
// page-sequence tables, little-endian; it is stitched into one stream first.
//
// Every read is bounded by the image: a directory entry or record that
// points outside it is dropped and counted in problems.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kernport::detail {

struct UgPartition {
    std::size_t offset = 0; // of the data in the image
    std::size_t size = 0;
    bool pPrefix = false; // data begins with 'S': written after a 'P'
    int kind = 0;         // 10, 13 or 14
    int sign = 1;         // -1 when the record's first byte is 0x80
    int pieces = 1;       // 1, or -1, -2, ... for pieces found between records
};

// The largest partition an inflate may produce.
inline constexpr std::size_t kUgInflateLimit = std::size_t(1) << 30;

class UgPartScanner {
public:
    // Clears all state.
    void Reset();
    // Scans the part file's image: the number of partitions (0 when it
    // holds none).
    int ScanImage(std::string image);
    // The next partition as a transmit file's bytes, into out: its kind,
    // or -1 when every partition has been handed out, -3 when its zlib
    // stream does not inflate (out then holds what did).
    int ExtractPartition(std::string& out);
    // The same written to the file at key: -2 when it cannot be written.
    int ExtractPartitionFile(const std::string& key);
    // Releases the image.
    void FreeScanBuffer();

    const std::vector<UgPartition>& Partitions() const { return partitions_; }
    bool BigEndian() const { return bigEndian_; }
    // What the scan or the extraction could not use.
    std::vector<std::string> problems;

private:
    bool Stitch();
    void ReadDirectory();
    bool Word(std::size_t at, uint32_t& v) const;
    bool Length24(std::size_t at, uint32_t& v) const;
    bool Marker(std::size_t at) const; // C0 D1 F1 ED ends at `at`

    std::string image_;
    std::size_t start_ = 0;
    bool bigEndian_ = true;
    std::size_t headerAt_ = 0; // record offset, from start_
    uint32_t headerLength_ = 0;
    bool headerPlus_ = false;
    bool haveHeader_ = false;
    std::vector<UgPartition> partitions_;
    std::size_t next_ = 0;
};

} // namespace kernport::detail
