#pragma once
// The shared table of stroke fonts (.vf files). A font file is opened on
// first use and kept open; text entities read its glyphs through Vgfseek and
// Vgfread.
//
// File layout (binary): bytes 20, 24 and 32 hold three big-endian 32-bit
// values (flag, units, highest glyph index), byte 36 the zero-terminated
// font name (80 bytes), and from byte 116 one 11-byte record per glyph.
#include <cstdint>
#include <cstdio>

#include "corvane/corvane_export.h"

struct VS_VECTOR_FONT_STRUCT {
    std::int32_t flag;       // the text entities test its sign
    std::int32_t units;      // glyph coordinates are scaled by 1/units
    char fileName[20];       // without directory
    std::int32_t glyphCount; // the highest glyph index in the file
    char fontName[80];
    std::FILE* file; // null until loaded
};

inline constexpr int VG_VECTOR_FONT_TABLES = 2; // 0 single-byte, 1 double-byte fonts
inline constexpr int VG_VECTOR_FONTS = 30;
inline constexpr long VG_VECTOR_FONT_HEADER = 116;
inline constexpr long VG_VECTOR_FONT_GLYPH = 11;

CORVANE_EXPORT extern VS_VECTOR_FONT_STRUCT vgVectorFont[VG_VECTOR_FONT_TABLES][VG_VECTOR_FONTS];

// Clears both tables and enters the fonts' file names; 0.
CORVANE_EXPORT short VgInitVectorFont();
// 0 when the font of that file name (letter case ignored) is loaded now or
// was before; 1 for a null or unknown name, a file found neither in the font
// directory nor in the vector font path, or a file too short for its header
// and glyphs or with 0 units.
CORVANE_EXPORT short VgLoadVectorFont(const char* fileName);
// Closes every open font file; 0.
CORVANE_EXPORT short VgExitVectorFont();

CORVANE_EXPORT int Vgfseek(std::FILE* f, long offset, int origin);
CORVANE_EXPORT unsigned Vgfread(void* buffer, unsigned size, unsigned count, std::FILE* f);

// Glyphs without file positions. Loading reads the whole font file into
// memory once; from then on the image is only read, so text drawn on several
// draw threads at once shares nothing that changes. The image lives until
// VgExitVectorFont.

// Stroke bytes of one glyph that are handed out at most.
inline constexpr int VG_VECTOR_GLYPH_BYTES = 1024;

// One glyph of a loaded font, as its directory entry describes it.
struct VS_VECTOR_GLYPH {
    const unsigned char* strokes; // into the font's image
    int length;                   // stroke bytes, at most VG_VECTOR_GLYPH_BYTES
    int advance;                  // advance width, font units
    int trailing;                 // advance minus the right end of the strokes
    int bottom;                   // lowest y (signed)
    int top;                      // highest y
};

// The font of a table entry (0 single-byte, 1 double-byte), loaded on first
// use; null for an index outside the table, an entry without a file name or a
// font that cannot be loaded. Safe to call from any thread.
CORVANE_EXPORT const VS_VECTOR_FONT_STRUCT* VgGetVectorFont(int table, int index);
// 1 and the glyph of that code of a font VgGetVectorFont gave; 0 when the
// font has no such glyph: a code outside 0 to glyphCount, an empty entry
// (offset 0), or an entry whose stroke data does not lie inside the file (a
// truncated or lying file). Stroke data longer than VG_VECTOR_GLYPH_BYTES is
// cut to it.
CORVANE_EXPORT short VgGetVectorGlyph(const VS_VECTOR_FONT_STRUCT* font, int code,
                                      VS_VECTOR_GLYPH* glyph);
