#pragma once
// The bytes of an IGES file and the index of its lines. Lines end at a line
// feed, a carriage return and line feed, or a lone carriage return; the last
// line needs no end. Nothing assumes a fixed record length.
//
// Memory mode holds the whole file; stream mode keeps the file open and
// reads through a window that follows the reader, so sequential reads cost
// one system call per window. Both give the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "igesfile/VsIgesRecords.h"

namespace neutralis::detail {

struct VcIgesLine {
    uint64_t offset = 0; // first byte of the line
    uint32_t length = 0; // bytes up to the line end, the end not counted
};

class VcIgesSource {
public:
    VcIgesSource() = default;
    ~VcIgesSource();
    VcIgesSource(const VcIgesSource&) = delete;
    VcIgesSource& operator=(const VcIgesSource&) = delete;

    // Opens the file and indexes its lines. CannotOpen when the path is
    // empty, the file cannot be read, or (memory mode) cannot be held.
    IgesStatus Open(const std::string& path, bool stream);
    // Takes the bytes of a file already in memory.
    void OpenBytes(std::string bytes);
    void Close();

    uint64_t Size() const { return size_; }
    const std::vector<VcIgesLine>& Lines() const { return lines_; }

    // The bytes [offset, offset + length) of the file, fewer at its end (or
    // when the file shrank since it was opened). The view stays valid until
    // the next Read.
    std::string_view Read(uint64_t offset, uint32_t length);

private:
    void IndexLines();

    std::string bytes_; // memory mode: the file
    FILE* file_ = nullptr;
    uint64_t size_ = 0;
    std::vector<VcIgesLine> lines_;
    // Stream mode: the window of the file last read.
    std::string window_;
    uint64_t windowStart_ = 0;
};

} // namespace neutralis::detail
