#pragma once
// TrueType glyphs for every text the viewer draws, from FreeType, with
// fontconfig finding the files. A face name that is not installed, and a
// character the face has no glyph for, take the face fontconfig puts in its
// place, so text is never dropped while an installed font holds the
// character. Stroke text whose stroke font is missing (on most machines none
// is installed) is drawn from the fallback face below. Glyphs are made once,
// under one lock, and never change after: draw threads only read them, and
// they live until the process ends.
#include <array>
#include <string>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/corvane_export.h"

// A glyph in cell units: the ascent plus the descent of its face is 1, the
// origin lies on the baseline at the pen.
struct VS_OUTLINE_GLYPH {
    double advance = 0.0;
    // The face's ascent and em square, the same for every glyph of a face.
    double ascent = 0.0;
    double em = 1.0;
    bool ink = false; // false: the box below is all 0
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    // The filled area as trapezoids with horizontal top and bottom:
    // bottom-left, bottom-right, top-right, top-left.
    std::vector<std::array<VcPoint2D, 4>> pieces;
    // The outline as closed polygons (the last point joins the first).
    std::vector<std::vector<VcPoint2D>> contours;
};

// A character of a decoded text: a code point, 10 for a line feed, 13 for a
// carriage return, or VG_UNDECODABLE.
inline constexpr char32_t VG_UNDECODABLE = 0xFFFFFFFF;

// The characters of the text's bytes. A byte of 0x80 or above starts a
// two-byte character in the encoding of the double-byte stroke font named
// (Shift-JIS for "JAPsjis.vf", EUC-JP for the other Japanese fonts, GBK for
// the Chinese one, the Korean code page otherwise); a lead byte followed by
// the end of the text ends it.
CORVANE_EXPORT std::vector<char32_t> VgDecodeText(const char* text, const char* dbcsFileName);

// The character a byte of single-byte stroke text stands for when it is
// drawn from a TrueType face: the stroke fonts draw the backslash as the
// diameter sign (the slashed O), the caret as the degree sign and the
// back-quote as the plus-minus sign (the signs of dimension texts); other
// bytes are their own character.
CORVANE_EXPORT char32_t VgStrokeCharacter(unsigned char byte);

// The glyph of the character in the face of that name (the whole name),
// null when no installed font has it (and for characters below 32).
CORVANE_EXPORT const VS_OUTLINE_GLYPH* VgGetOutlineGlyph(const std::string& face,
                                                         char32_t character);

// The file of the font that draws the character for the face name; empty
// when there is none.
CORVANE_EXPORT std::string VgOutlineFontFile(const std::string& face, char32_t character);
// The family name of that font, which fontconfig may take in place of the
// face asked for; empty when there is none.
CORVANE_EXPORT std::string VgOutlineFontFamily(const std::string& face, char32_t character);

// The face that draws stroke text whose stroke font is not installed: the
// document font setting, "DejaVu Sans" while that is empty.
CORVANE_EXPORT std::string VgTextFallbackFace();
