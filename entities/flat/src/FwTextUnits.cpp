#include "FwTextUnits.h"

#include <strings.h>

#include <cstring>

#include "corvane/VgGVariable.h"
#include "corvane/VgVectorFont.h"

#include "corvane/VgOutlineFont.h"
#include "flatwork/VcText.h"

namespace flatwork::detail {

namespace {

// The mark of a glyph no font has: a box without its top and both
// diagonals, 100 units square.
const unsigned char kMissingGlyph[] = {0, 0, 0, 0,   100, 100, 0, 100, 0, 0, 0,
                                       0, 0, 0, 100, 0,   100, 0, 1,   0, 0};

TextUnit MissingUnit() {
    TextUnit u;
    u.strokes = kMissingGlyph;
    u.length = int(sizeof kMissingGlyph);
    u.scale = 0.01;
    return u;
}

TextUnit OutlineUnit(const VS_OUTLINE_GLYPH* g) {
    if (!g)
        return MissingUnit();
    TextUnit u;
    u.outline = g;
    u.advance = g->advance;
    u.trailing = g->ink ? g->advance - g->right : g->advance;
    u.bottom = g->ink ? g->bottom : 0.0;
    u.top = g->ink ? g->top : 0.0;
    return u;
}

// A stroke glyph; where the font or its glyph is missing, the character
// from the fallback face (decoded once, when first needed).
template <typename Decode>
TextUnit StrokeUnit(const VS_VECTOR_FONT_STRUCT* font, int code, Decode decode) {
    VS_VECTOR_GLYPH g{};
    if (!font || font->units == 0 || !VgGetVectorGlyph(font, code, &g))
        return OutlineUnit(VgGetOutlineGlyph(VgTextFallbackFace(), decode()));
    TextUnit u;
    u.scale = 1.0 / font->units;
    u.advance = g.advance * u.scale;
    u.trailing = g.trailing * u.scale;
    u.bottom = g.bottom * u.scale;
    u.top = g.top * u.scale;
    u.strokes = g.strokes;
    u.length = g.length;
    u.signedX = std::strstr(font->fontName, "Sehangul") != nullptr;
    u.unsignedY = font->flag >= 0 && !u.signedX;
    return u;
}

// The file name of the double-byte stroke font whose encoding two-byte
// characters are read in: row 1 entry dbcsFont, else the [LANGUAGE] entry.
const char* DoubleByteFileName(int dbcsFont) {
    const int index =
        dbcsFont >= 0 && dbcsFont < VG_VECTOR_FONTS && vgVectorFont[1][dbcsFont].fileName[0]
            ? dbcsFont
            : LanguageFontIndex();
    return vgVectorFont[1][index].fileName;
}

} // namespace

int LanguageFontIndex() {
    switch (vgGVariable.language) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

const VS_VECTOR_FONT_STRUCT* SingleByteFont(int sbcsFont) {
    if (const VS_VECTOR_FONT_STRUCT* f = VgGetVectorFont(0, sbcsFont))
        return f;
    return VgGetVectorFont(0, 0);
}

const VS_VECTOR_FONT_STRUCT* DoubleByteFont(int dbcsFont) {
    if (const VS_VECTOR_FONT_STRUCT* f = VgGetVectorFont(1, dbcsFont))
        return f;
    return VgGetVectorFont(1, LanguageFontIndex());
}

std::vector<TextUnit> TextUnits(const char* text, const VcString& font, int dbcsFont,
                                int sbcsFont) {
    std::vector<TextUnit> units;
    if (!text)
        return units;
    if (!font.IsEmpty()) {
        const std::string face = font.GetString();
        for (char32_t c : VgDecodeText(text, DoubleByteFileName(dbcsFont))) {
            if (c == 13)
                continue; // half of the line break pair
            if (c == 10) {
                TextUnit u;
                u.lineFeed = true;
                units.push_back(u);
                continue;
            }
            units.push_back(OutlineUnit(VgGetOutlineGlyph(face, c)));
        }
        return units;
    }
    const VS_VECTOR_FONT_STRUCT* single = nullptr;
    const VS_VECTOR_FONT_STRUCT* wide = nullptr;
    bool singleLooked = false, wideLooked = false;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; b[i];) {
        if (b[i] >= 0x80) {
            if (!b[i + 1])
                break;
            if (!wideLooked) {
                wide = DoubleByteFont(dbcsFont);
                wideLooked = true;
            }
            const int code = wide && strcasecmp(wide->fileName, "JAPsjis.vf") == 0
                                 ? (b[i] - 0x81) * 192 + (b[i + 1] - 0x40)
                                 : (b[i] - 0xA1) * 96 + (b[i + 1] - 0xA1);
            const char pair[3] = {char(b[i]), char(b[i + 1]), 0};
            units.push_back(StrokeUnit(wide, code, [&] {
                const std::vector<char32_t> c =
                    VgDecodeText(pair, wide ? wide->fileName : DoubleByteFileName(dbcsFont));
                return c.size() == 1 ? c[0] : VG_UNDECODABLE;
            }));
            i += 2;
            continue;
        }
        if (b[i] == 10) {
            TextUnit u;
            u.lineFeed = true;
            units.push_back(u);
            ++i;
            continue;
        }
        if (!singleLooked) {
            single = SingleByteFont(sbcsFont);
            singleLooked = true;
        }
        units.push_back(
            StrokeUnit(single, int(b[i]) - 32, [&] { return VgStrokeCharacter(b[i]); }));
        ++i;
    }
    return units;
}

} // namespace flatwork::detail

bool VcText::HasStrokeFonts(const VS_TEXT& t) {
    using namespace flatwork::detail;
    bool single = false, wide = false;
    const auto* b = reinterpret_cast<const unsigned char*>(t.text.GetString());
    for (size_t i = 0; b && b[i]; ++i) {
        if (b[i] >= 0x80 && b[i + 1]) {
            wide = true;
            ++i;
        } else if (b[i] != 10) {
            single = true;
        }
    }
    return (!single || SingleByteFont(t.sbcsFont)) && (!wide || DoubleByteFont(t.dbcsFont));
}
