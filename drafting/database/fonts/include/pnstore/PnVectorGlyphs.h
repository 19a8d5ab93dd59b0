#pragma once
#include "PnFontsLayer.h"
// The library's own stroke fonts (*.vf): the file read whole (and closed),
// the glyph of a character, its strokes as geometry, and a string laid out
// in units of the font height. A file whose header or index does not fit
// it is refused; glyph data is held to 1024 bytes and to the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pnstore/PnGL.h"
#include "pnstore/pnstore_export.h"

struct PNSTORE_EXPORT PsVectorFont {
    std::string name; // as stored in the file
    std::string description;
    std::int32_t ySigned = 0; // negative: y bytes are signed
    std::int32_t unit = 100;  // glyph coordinates are divided by it
    std::int32_t highest = -1;
    std::vector<std::uint8_t> data;
    bool Sehangul() const { return description.find("Sehangul") != std::string::npos; }
    bool DoubleByte() const { return description.find("KS5601") != std::string::npos; }
};

// A glyph's strokes and metrics; the built-in square when a font lacks it.
struct PsVectorGlyph {
    std::vector<std::uint8_t> strokes;
    unsigned advance = 100;
    unsigned trailing = 0;
    double scale = 0.01; // 1 / height unit
    bool xSigned = false;
    bool yUnsigned = true;
    bool builtIn = true;
};

// Reads a font from its bytes; null, with the reason, when refused.
PNSTORE_EXPORT std::unique_ptr<PsVectorFont> GfReadVectorFont(const std::uint8_t* data,
                                                              std::size_t size, std::string* why);
// The loaded font of a row entry (korean 0 or 1), read on first use from
// the host's font folder; null when its file cannot be read.
PNSTORE_EXPORT const PsVectorFont* GfVectorFontData(short korean, int index);
// Puts a font read by the caller into a row entry (the font tests).
PNSTORE_EXPORT void GfSetVectorFontData(short korean, int index,
                                        std::unique_ptr<PsVectorFont> font);
// The glyph index of a character in a font (u, or -1 outside the grid).
PNSTORE_EXPORT long GfVectorGlyphIndex(const PsVectorFont* font, unsigned char first,
                                       unsigned char second, bool doubleByte);
PNSTORE_EXPORT PsVectorGlyph GfVectorGlyph(const PsVectorFont* font, long index);
// 0 for the stroke-only fonts, 1 for fonts whose strokes close into outlines.
PNSTORE_EXPORT short GfIsClosedVectorFont(const std::string& name);
// Appends marker 2 or 3, the glyph's lines and arcs (contours closed by a
// null marker in closed fonts), and marker 1.
PNSTORE_EXPORT void GfVectorGlyphStrokes(int unused, const PsVectorGlyph& glyph,
                                         const PnGePoint& origin, short closed, double scale,
                                         PnGeoEntList* list);
// Lays a string out from the insertion point; nothing for an empty text or
// an index outside its row.
PNSTORE_EXPORT void GfGetVectorFontTextGeoList(short measureOnly, const std::string& text,
                                               int latinIndex, int doubleIndex,
                                               const PnGePoint& insertion, double slant,
                                               double lineGap, double spacing, PnGePoint& min,
                                               PnGePoint& max, PnGeoEntList* list);
