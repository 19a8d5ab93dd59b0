#pragma once
// Reading the access library's model data: records copied out whole and
// decoded field by field, arrays and texts under limits, and the walk of the
// element list. Every read goes through CatLibrary::ReadData, so a pointer
// or a count that reaches past the data is refused, never followed.
#include <cstdint>
#include <string>
#include <vector>

#include "catfile/CatLibrary.h"

namespace aerofold::detail {

// The most elements one list is walked for, and the most items of one
// array: far beyond any model, small enough that a hostile count is refused
// before memory runs out.
inline constexpr uint32_t kCatMaxElements = 4'000'000;
inline constexpr uint32_t kCatMaxItems = 1'000'000;

// A record of fixed size copied out of the model data.
class CatBlock {
public:
    // False (the block empty) when any byte lies outside the data.
    bool Read(const CatLibrary& lib, CatAddress at, std::size_t size);
    bool Empty() const { return bytes_.empty(); }
    std::size_t Size() const { return bytes_.size(); }

    // Fields at a byte offset; 0 for a field beyond the block.
    uint8_t U8(std::size_t offset) const;
    int16_t I16(std::size_t offset) const;
    int32_t I32(std::size_t offset) const;
    CatAddress Ptr(std::size_t offset) const;
    float F32(std::size_t offset) const;
    double F64(std::size_t offset) const;

private:
    bool Get(std::size_t offset, void* out, std::size_t n) const;
    std::vector<uint8_t> bytes_;
};

// count items of the array at `at` (doubles, 16-bit numbers, bytes or
// addresses). False (out empty) for a count below 0 or above kCatMaxItems,
// or an array that reaches past the data. A count of 0 gives an empty array
// and true.
bool CatReadDoubles(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<double>& out);
bool CatReadI16s(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<int16_t>& out);
bool CatReadBytes(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<uint8_t>& out);
bool CatReadAddresses(const CatLibrary& lib, CatAddress at, int64_t count,
                      std::vector<CatAddress>& out);
// The zero-terminated text at `at`, at most limit bytes; empty for null.
std::string CatReadCString(const CatLibrary& lib, CatAddress at, std::size_t limit = 4096);
// length bytes of text at `at` (a text of the drafting records, which may
// hold zero bytes); as many as the data holds when it ends sooner.
std::string CatReadText(const CatLibrary& lib, CatAddress at, int64_t length);

// One power-basis segment of a composite curve, a drafting spline or a trim
// group, with its parameter range: the list's t0 at the first segment's
// start, t1 at the last one's end, 0 and 1 elsewhere.
struct CatPowerSegment {
    int pu = 0; // trim segments: the patch of the parameter plane
    int pv = 0;
    double from = 0.0;
    double to = 1.0;
    std::vector<double> c[3]; // coefficients by power: x, y (u, v), z
};
// How a list's segment records are laid out.
enum class CatSegmentLayout {
    Curve3D, // order at 2, x, y and z coefficients at 4, 8, 12
    Curve2D, // order at 2, x and y coefficients at 4, 8
    Trim,    // patch at 0 and 2, order at 6, u and v coefficients at 8, 12
};
// Highest order of the power-basis records the NURBS kernel takes.
inline constexpr int kCatMaxOrder = 29;
// The segments of the list at `at` (16-bit count at 0, t0 at 8, t1 at 16,
// the segment addresses at 24). False when the list itself cannot be read;
// a segment that cannot be read, of an order outside 1 to kCatMaxOrder or
// with values that are not finite is left out and counted in bad.
bool CatReadPowerSegments(const CatLibrary& lib, CatAddress at, CatSegmentLayout layout,
                          std::vector<CatPowerSegment>& out, int& bad);

// One element record as the reader reads it.
struct CatElement {
    CatAddress at = 0; // the record itself
    int16_t type = 0;
    uint8_t layer = 0;
    uint8_t color = 0;
    uint8_t lineType = 0;
    uint8_t lineWidth = 0;
    uint8_t view = 0;
    uint8_t show = 0; // 0: a no-show element
    CatAddress name = 0;
    CatAddress data = 0;
    CatAddress next = 0;
};
inline constexpr std::size_t kCatElementSize = 24;

// The element list of a model handle: from the handle record's second word
// to the record whose type is 0 or less, or to a null next pointer. A list
// that cannot be walked to its end (an unreadable record, a next pointer
// that comes back to an element met before, more than kCatMaxElements
// elements) ends there, and why goes to problem.
struct CatElementList {
    std::vector<CatElement> elements;
    std::string problem; // empty when the list ended as it should
};
CatElementList CatWalkElements(const CatLibrary& lib, CatAddress handle);

} // namespace aerofold::detail
