#pragma once
// What the reader takes from the bytes of a design file: element heads, the
// file's number encodings (word-swapped integers, sign-magnitude angles, VAX
// doubles, Radix-50 names), the symbology, colour, style and font tables,
// and the small vector routines every element converter shares. Nothing
// here reads beyond the bytes it is given: callers bound every field by the
// element through DgnElement.
#include <cstddef>
#include <cstdint>

#include "corvane/VcEntity.h"
#include "corvane/VcPoint2D.h"

namespace cellplan::detail {

// One element in memory: its bytes and its length. Fields outside the
// element read as zero, so a short element converts to wrong values, never
// to a read past its end.
struct DgnElement {
    const uint8_t* bytes = nullptr;
    size_t size = 0;

    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint8_t Byte(size_t at) const { return at < size ? bytes[at] : 0; }
    uint16_t Word(size_t at) const {
        return Has(at, 2) ? uint16_t(bytes[at] | bytes[at + 1] << 8) : 0;
    }
    // The 32-bit little-endian load of four bytes.
    int32_t Raw32(size_t at) const;
    // A file integer: the high word first.
    int32_t FileInt(size_t at) const;
    int Level() const { return Byte(0) & 0x3f; }
    int Type() const { return (Byte(1) & 0x7f); }
    bool Deleted() const { return (Byte(1) & 0x80) != 0; }
};

// The element's length from its second word, or 0 for a word count too
// small to hold an element head.
size_t DgnElementLength(uint16_t wordCount);

// The end-of-design marker: a first word of all ones.
inline constexpr uint16_t kDgnEndMarker = 0xffff;
inline constexpr size_t kDgnHeadSize = 28;
// The header element must reach the global origin.
inline constexpr size_t kDgnHeaderMinSize = 1264;
inline constexpr int kDgnHeaderType = 9;

// The default colour table of a design file, RGB by full colour index.
uint32_t DgnColour(int index);

} // namespace cellplan::detail

void VgDgnPoint2D(int x, int y, double scale, VcPoint2D* out);
void VgDgnPoint3D(int x, int y, int z, double scale, double* out);
void VgDgnValue(int v, double scale, double* out);
void VgDgnSwapWords(int v, int* out);
void VgDgnAngle(int v, double* out);
void VgDgnVaxToIeee(void* eightBytes);
void VgDgnDouble(const void* eightBytes, double scale, double* out);
void VgDgnSymbology(const void* displayHeader, VS_ATTRIB* out);
void VgDgnFontMetrics(int font, double* heightFactor, double* offsetFactor, double* widthFactor);
void VgDgnRad50(int count, const unsigned short* words, char* out);
// The line type of a file line style (0 to 7).
short VgDgnLineType(int style);

short VgDgnSamePoint2D(VcPoint2D a, VcPoint2D b);
short VgDgnSameValue(double a, double b);
short VgDgnSamePoint3D(const double* a, const double* b);
void VgDgnDistance2D(VcPoint2D a, VcPoint2D b, double* out);
void VgDgnLength2D(VcPoint2D v, double* out);
void VgDgnUnit2D(VcPoint2D v, VcPoint2D* out);
void VgDgnRotate2D(const VcPoint2D* v, VcPoint2D* out, double degrees);
void VgDgnOffsetPoint(VcPoint2D* out, VcPoint2D p, VcPoint2D d, double t);
void VgDgnMidPoint(VcPoint2D a, VcPoint2D b, VcPoint2D* out);
// 0 with the intersection; 1 for parallel lines (out untouched: the caller
// picks its own point).
short VgDgnIntersectLines(VcPoint2D d1, VcPoint2D d2, VcPoint2D p1, VcPoint2D p2, VcPoint2D* out);
void VgDgnDirections(const int* four, VcPoint2D* u, VcPoint2D* v);
void VgDgnVectorAngle(VcPoint2D v, double* out);
void VgDgnArcAngles(VcPoint2D u1, VcPoint2D u2, double* start, double* end, double* sweep);
void VgDgnCopyPoint3D(const double* src, double* dst);
void VgDgnGrowBox(double* box, double x0, double y0, double z0, double x1, double y1, double z1);
void VgDgnInflateBox(double* box);
void VgDgnQuatMatrix(const double* q, double* m);
