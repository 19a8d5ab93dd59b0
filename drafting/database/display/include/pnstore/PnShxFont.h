#pragma once
// Compiled shape fonts (SHX files) as far as the tables reach them: the kind
// of a file, the shapes of a shape font by number, and font names resolved
// to paths. Fonts stay loaded for the process; the most recently named font
// of each kind is the current one. Big and Unicode fonts are recognised
// (their shapes come with the text display); see README.md.
//
// Reading is bounded: an index larger than the file, or a shape whose bytes
// lie outside it, is not taken.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/pnstore_export.h"

// The bytes of one shape: its name, a zero byte, its definition bytes.
struct PNSTORE_EXPORT PsShxShapeData {
    std::vector<std::uint8_t> bytes;
    // The first byte after the name (an index into bytes).
    std::size_t spec = 0;
    std::string Name() const;
};

// 0 shape font, 1 big font, 2 Unicode font, -1 not an SHX file (or not
// readable). The font becomes the current font of its kind.
PNSTORE_EXPORT int GfLoadShxFont(const std::string& path);
// Shape n (0 to 511) of the current shape font; false when there is no such
// shape or no current shape font.
PNSTORE_EXPORT bool GfGetShxShapeData(int n, PsShxShapeData& out);
// The path of a font file for a font name, "" when it is found nowhere (the
// answer is kept for the name): the name as given, then its file part in
// lower case with ".shx" (".vf" becomes ".shx").
PNSTORE_EXPORT std::string GfGetShxFontPath(const std::string& name);
// The number of the shape of that name (any letter case) in a shape font;
// 1 when found.
PNSTORE_EXPORT short GfGetIdFromName(const std::string& fontName, const std::string& shapeName,
                                     unsigned& id);
