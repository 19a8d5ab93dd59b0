#pragma once
// What a design file is made of as bytes: element heads, the file's number
// encodings (word-swapped integers, sign-magnitude angles, VAX doubles,
// Radix-50 names) and its colour, line style and font tables. Nothing here
// reads beyond the bytes it is given: callers bound every field by the
// element through DgnElement.
#include <cstddef>
#include <cstdint>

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

// The file's number encodings and tables, as every element converter calls
// them.
void VgDgnSwapWords(int v, int* out);
void VgDgnAngle(int v, double* out);
void VgDgnValue(int v, double scale, double* out);
void VgDgnPoint3D(int x, int y, int z, double scale, double* out);
void VgDgnVaxToIeee(void* eightBytes);
void VgDgnDouble(const void* eightBytes, double scale, double* out);
void VgDgnFontMetrics(int font, double* heightFactor, double* offsetFactor, double* widthFactor);
void VgDgnRad50(int count, const unsigned short* words, char* out);
// The line type of a file line style (0 to 7).
short VgDgnLineType(int style);
