#pragma once
// The characters of a text as the layout and the drawing see them: each a
// glyph with its metrics and strokes or outline, or a line break. One walk
// serves both, so the box and the picture agree.
#include <vector>

#include "corvane/VcString.h"

struct VS_VECTOR_FONT_STRUCT;
struct VS_OUTLINE_GLYPH;

namespace flatwork::detail {

struct TextUnit {
    bool lineFeed = false;
    // Metrics in character units: x times the character width, y times the
    // height.
    double advance = 1.0;
    double trailing = 0.0;
    double bottom = 0.0;
    double top = 1.0;
    // Stroke records (stroke text and the missing-glyph mark) in font units,
    // scale 1 / units per height.
    const unsigned char* strokes = nullptr;
    int length = 0;
    double scale = 0.01;
    bool unsignedY = true;
    bool signedX = false;
    // A TrueType glyph, of the text's face or of the fallback face where a
    // stroke font or glyph is missing; null: strokes above.
    const VS_OUTLINE_GLYPH* outline = nullptr;
};

// The units of the text: stroke glyphs when font is empty (a character whose
// stroke font or glyph is missing takes the fallback face's glyph), TrueType
// glyphs of that face otherwise. Only a character no installed font has is
// the missing-glyph mark.
std::vector<TextUnit> TextUnits(const char* text, const VcString& font, int dbcsFont, int sbcsFont);

// The stroke font of single-byte characters (row 0 entry sbcsFont, else
// entry 0) and of two-byte ones (row 1 entry dbcsFont, else the entry of the
// [LANGUAGE] setting), loaded when needed; null when none can be loaded.
const VS_VECTOR_FONT_STRUCT* SingleByteFont(int sbcsFont);
const VS_VECTOR_FONT_STRUCT* DoubleByteFont(int dbcsFont);
// Row 1's entry for the [LANGUAGE] setting: 0 -> 0, 2 -> 1, 3 -> 2, otherwise 0.
int LanguageFontIndex();

} // namespace flatwork::detail
