/*
 * Lays text out as pen strokes, one glyph at a time. Each character code, from one byte or two,
 * selects a shape that GfRunShxShape draws into a temporary list; that glyph is then divided by
 * the capital height, so capitals come out one unit high. Glyphs gather in Layout::line, and
 * EndLine slants a finished line and passes it to the caller's list. The same routine is installed
 * at start-up as the layout hook for line types.
 */
#include "pnstore/PnShxText.h"

#include <algorithm>

#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnShxFont.h"
#include "pnstore/PnShxShape.h"

namespace {

// Draws the base, both sides and both diagonals of a unit square. It is added after the glyph
// scaling, so one unit is already the height of a capital.
void Placeholder(PnGeoEntList& glyph, double x, double y) {
    const double seg[5][4] = {{x, y, x + 1, y},
                              {x, y, x + 1, y + 1},
                              {x, y, x, y + 1},
                              {x + 1, y, x + 1, y + 1},
                              {x + 1, y, x, y + 1}};
    for (const auto& s : seg) {
        PnGeLine* l = gvGlyphPool.NewLine();
        l->Set(PnGePoint(s[0], s[1], 0.0), PnGePoint(s[2], s[3], 0.0), kPeSegment);
        glyph.AddTail(l);
    }
}

// Holds the line being built and the widest right edge so far; geometry reaches out only through
// EndLine.
struct Layout {
    PnGeoEntList* out;
    PnGeoEntList line;
    PnGePoint lineStart;
    double right;
    double insertionX;
    double slant;

    void EndLine() {
        if (line.IsEmpty()) {
            right = std::max(right, insertionX);
            return;
        }
        PnGePoint lo, hi;
        // Measured before the slant, so the lean of the letters does not widen the text.
        GfGeoListExtents(&line, lo, hi);
        // Each line leans about its own start; a common origin would shift the lower lines
        // sideways.
        GfSlantGeoList(&line, slant, lineStart);
        out->AddTail(line);
        line.RemoveAll();
        right = std::max(right, hi.x);
    }
};

// The height of capitals: the first byte after the name of the font
// information, else the highest the pen went.
double Divisor(const PsShxShapeData* info, const PnGePoint& extents) {
    if (info && info->codes < info->bytes.size()) {
        // Read as signed, so 0 and bytes from 128 up do not count as a height and the extents
        // decide.
        const auto above = static_cast<signed char>(info->bytes[info->codes]);
        if (above >= 1)
            return above;
    }
    return extents.y > 0.0 ? extents.y : 1.0;
}

// Complex line types lay their texts and shapes out through this; the
// geometry handed over is the caller's (copies), the pool is reset.
bool LinetypeLayout(const char* text, const char* font, short rawUnits, PnGeoEntList* out) {
    if (!text || !font || !out)
        return false;
    // Must outlive the copy loop below, because the entities in list come from the pool.
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGePoint lo, hi;
    const int done = GfGetShxTextGeoList(0, text, font, std::string(), PnGePoint(0.0, 0.0, 0.0),
                                         0.0, 0.0, 0.0, lo, hi, &list, rawUnits);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const PnGeEntity* e = list.GetNext(pos);
        if (!GfIsGeoMarker(e))
            out->AddTail(e->Copy());
    }
    return done == 1;
}

// The value is there only so that its initializer sets the hook.
[[maybe_unused]] const bool kLayoutInstalled = [] {
    gfLinetypeTextLayout = LinetypeLayout;
    return true;
}();

} // namespace

// Returns 1 when the text is laid out, or 0 without a list or when a needed font has no path; min
// and max are then left unset.
int GfGetShxTextGeoList(int, const std::string& text, const std::string& latinFont,
                        const std::string& bigFont, const PnGePoint& insertion, double slant,
                        double lineGap, double spacing, PnGePoint& min, PnGePoint& max,
                        PnGeoEntList* list, short rawUnits) {
    if (!list)
        return 0;
    std::string latinPath = GfGetShxFontPath(latinFont);
    if (latinPath.empty())
        latinPath = GfGetShxFontPath("simple.shx");
    std::string bigPath = GfGetShxFontPath(bigFont);
    if (bigPath.empty())
        bigPath = GfGetShxFontPath("KORsimple.shx");

    Layout lay{list, PnGeoEntList(), insertion, insertion.x, insertion.x, slant};
    double x = insertion.x, y = insertion.y;
    // Scale and extents run on through the whole text, so what one shape leaves behind is what the
    // next starts with.
    double scale = 1.0;
    PnGePoint extents(0.0, 0.0, 0.0);
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned code = b[i];
        // The big font is loaded first because the code lookup takes no font and asks the current
        // one. Without a big font name every byte stands alone.
        if (!bigFont.empty() && i + 1 < n && GfLoadShxFont(bigPath) == 1 &&
            GfHasCurrentShxFont(1)) {
            const unsigned pair = b[i] * 256u + b[i + 1];
            // High byte first: 0xB0 and 0xA1 make 0xB0A1. A first byte above 0x80 takes its
            // partner even when the font lacks the pair.
            if (GfHasShxBigCode(pair) || b[i] > 0x80) {
                code = pair;
                ++i;
            }
        }
        if (code == 10) {
            lay.EndLine();
            x = insertion.x;
            y -= 1.0 + lineGap;
            lay.lineStart = PnGePoint(x, y, 0.0);
            continue;
        }
        PnGeoEntList glyph;
        const PnGePoint origin(x, y, 0.0);
        PsShxShapeData info, shape;
        bool haveInfo = false, ran = false;
        // Single bytes reach 255 at most, so only pairs with a first byte of 2 or more go to the
        // big font.
        if (code > 511) {
            if (bigPath.empty())
                return 0;
            if (GfLoadShxFont(bigPath) == 1 && GfHasCurrentShxFont(1)) {
                // Shape 0 is the font information that Divisor reads. Here a glyph is not run
                // without it.
                haveInfo = GfGetShxBigShapeData(0, info);
                if (haveInfo && GfGetShxBigShapeData(code, shape) &&
                    shape.codes < shape.bytes.size()) {
                    GfRunShxShape(1, shape.bytes.data() + shape.codes,
                                  shape.bytes.size() - shape.codes, &glyph, x, y, extents, scale,
                                  0);
                    ran = true;
                }
            }
        } else {
            if (latinPath.empty())
                return 0;
            const int kind = GfLoadShxFont(latinPath);
            if ((kind == 0 || kind == 2) && GfHasCurrentShxFont(kind)) {
                haveInfo =
                    kind == 0 ? GfGetShxShapeData(0, info) : GfGetShxUnicodeShapeData(0, info);
                const bool found = kind == 0 ? GfGetShxShapeData(static_cast<int>(code), shape)
                                             : GfGetShxUnicodeShapeData(code, shape);
                if (found && shape.codes < shape.bytes.size()) {
                    GfRunShxShape(kind, shape.bytes.data() + shape.codes,
                                  shape.bytes.size() - shape.codes, &glyph, x, y, extents, scale,
                                  0);
                    ran = true;
                }
            }
        }
        if (ran) {
            // With a capital height of 21, an advance of 14 becomes 14 / 21, about 0.67. Strokes
            // and pen shrink about the same origin, so the next glyph still joins on.
            const double t = rawUnits ? 1.0 : Divisor(haveInfo ? &info : nullptr, extents);
            GfScaleGeoList(&glyph, t, origin);
            x = origin.x + (x - origin.x) / t;
            y = origin.y + (y - origin.y) / t;
        }
        // Covers a missing shape, an unusable font and a shape that drew nothing. A space is
        // rightly empty and is exempt.
        if (code != 32 && glyph.IsEmpty()) {
            Placeholder(glyph, x, y);
            x += 1.0;
        }
        lay.line.AddTail(glyph);
        x += spacing;
    }
    lay.EndLine();
    // A lone character is measured by its pen advance rather than its strokes, which gives a
    // single space a width.
    const bool single = n == 1 || (n == 2 && b[0] >= 0x80);
    if (single)
        lay.right = x;
    min = lay.lineStart;
    max = PnGePoint(lay.right, 1.0, 0.0);
    return 1;
}
