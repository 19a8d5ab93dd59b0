#pragma once
// TrueType glyphs of the text entity, from FreeType, with fontconfig finding
// the files. A face name that is not installed, and a character the face has
// no glyph for, take the face fontconfig puts in its place, so text is never
// dropped. Glyphs are made once, under one lock, and never change after:
// draw threads only read them.
#include <array>
#include <string>
#include <vector>

#include "corvane/VcPoint2D.h"

namespace flatwork::detail {

// A glyph in cell units: the ascent plus the descent of its face is 1, the
// origin lies on the baseline at the pen.
struct TtGlyph {
    double advance = 0.0;
    bool ink = false; // false: the box below is all 0
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    // The filled area as trapezoids with horizontal top and bottom:
    // bottom-left, bottom-right, top-right, top-left.
    std::vector<std::array<VcPoint2D, 4>> pieces;
};

// A character of a decoded text: a code point, 10 for a line feed, 13 for a
// carriage return, or kTtUndecodable.
inline constexpr char32_t kTtUndecodable = 0xFFFFFFFF;

// The characters of the text's bytes. A byte of 0x80 or above starts a
// two-byte character in the encoding of the double-byte stroke font named
// (Shift-JIS for "JAPsjis.vf", EUC-JP for the other Japanese fonts, GBK for
// the Chinese one, the Korean code page otherwise); a lead byte followed by
// the end of the text ends it.
std::vector<char32_t> TtDecode(const char* text, const char* dbcsFileName);

// The glyph of the character in the face of that name (the whole name),
// null when no installed font has it.
const TtGlyph* TtGetGlyph(const std::string& face, char32_t character);

// The file of the font that draws the character for the face name; empty
// when there is none.
std::string TtFontFile(const std::string& face, char32_t character);

} // namespace flatwork::detail
