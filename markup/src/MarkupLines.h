#pragma once
// The text of markup records: numbers written and read the same in every
// locale, and the lines of one record read through the kernel's markup file
// reader without ever reading past the record's end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/VcMarkupFile.h"
#include "corvane/VcPoint3D.h"

namespace redpen::detail {

// A real in fixed notation with at least six decimals ("1.500000"), and as
// many more as it takes to read back the same double.
std::string Fixed(double v);
// "x y z" of Fixed.
std::string Fixed3(const VcPoint3D& p);
// Writes "KEY: x y z\n".
void PutPoint(FILE* f, const char* key, const VcPoint3D& p);
void PutReal(FILE* f, const char* key, double v);
void PutInt(FILE* f, const char* key, long long v);
void PutLine(FILE* f, std::string_view text);

// Up to n numbers of the text after its first word; those missing or not
// numbers stay as they were. The count read.
int Numbers(std::string_view line, double* out, int n);
// Integers the same way (a real is truncated; out of range is not read).
int Integers(std::string_view line, long long* out, int n);
// The first word and the rest after one blank.
std::string_view FirstWord(std::string_view line);
std::string_view AfterKey(std::string_view line);
bool Begins(std::string_view line, std::string_view head);

// The lines of one record. Next gives the record's next line, or null at
// its end: the end of the file, or a line of the file's frame ("ENTITY_END",
// "ENTITY_BEGIN", "LAYER_END", "LAYER_BEGIN", "MODEL_END"), which is left
// for the frame to read. A record cut short thus keeps what it has and the
// records after it stay in step.
class RecordLines {
public:
    explicit RecordLines(VcMarkupReader& in) : in_(in) {}
    const char* Next();
    // The next line again on the following Next.
    void PutBack();
    // The numbers of the next line (after its key); 0 read when it is gone.
    int Keyed(double* out, int n);
    VcPoint3D Point();
    double Real(double otherwise = 0.0);
    long long Integer(long long otherwise = 0);
    // Exactly n raw bytes; false when the file ends first (what was read is
    // dropped). Bytes are taken in blocks, so a count larger than the file
    // fails without a matching allocation.
    bool Bytes(size_t n, std::vector<uint8_t>* out);
    bool Ended() const { return ended_; }
    int Version() const { return in_.Version(); }
    VcMarkupReader& Reader() { return in_; }

private:
    VcMarkupReader& in_;
    int64_t last_ = -1;
    bool ended_ = false;
};

} // namespace redpen::detail
