/*
 * Turns text into drawable geometry with stroke fonts read from byte-coded files. A font is
 * parsed, checked against its own size and kept for the process under its row (0 single-byte, 1
 * double-byte) and its index in that row; a failed read is kept too. Layout walks the text, maps a
 * character to a glyph index, fetches its stroke bytes and decodes them into lines and arcs drawn
 * from the shared glyph pool. A glyph that cannot be found becomes a built-in square, so layout
 * goes on without an error path.
 */
#include "pnstore/PnVectorGlyphs.h"

#include "pnstore/PnFontFiles.h"

#include <strings.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFont.h"

namespace {

constexpr std::size_t kHeader = 116;
// An index entry holds a 4-byte file offset, a 2-byte length, the advance at byte 6 and the
// trailing gap at byte 8, the fields GfVectorGlyph reads.
constexpr std::size_t kEntry = 11;
constexpr std::size_t kMaxGlyphBytes = 1024;

// Widening to unsigned first keeps a top byte of 0x80 or more from shifting into a sign bit. Four
// 0xFF bytes come back as -1.
std::int32_t Be32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 |
                                     static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
}

std::string Text(const std::uint8_t* p, std::size_t n) {
    const auto* end = std::find(p, p + n, 0);
    return std::string(p, end);
}

// The built-in glyph: a square open at the top with both diagonals.
const std::uint8_t kSquare[] = {0, 0, 0, 0,   100, 100, 0, 100, 0, 0, 0,
                                0, 0, 0, 100, 0,   100, 0, 1,   0, 0};

// Holding the fonts by unique_ptr keeps the raw pointers handed out good while the map grows. They
// end when GfSetVectorFontData replaces their entry.
std::map<std::pair<short, int>, std::unique_ptr<PsVectorFont>>& Loaded() {
    static std::map<std::pair<short, int>, std::unique_ptr<PsVectorFont>> fonts;
    return fonts;
}

} // namespace

std::unique_ptr<PsVectorFont> GfReadVectorFont(const std::uint8_t* data, std::size_t size,
                                               std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (!data || size < kHeader)
        return refuse("the header is cut short");
    auto f = std::make_unique<PsVectorFont>();
    f->name = Text(data, 20);
    f->ySigned = Be32(data + 20);
    f->unit = Be32(data + 24);
    f->highest = Be32(data + 32);
    f->description = Text(data + 36, 80);
    if (f->unit <= 0)
        return refuse("the height unit is not positive");
    // highest is the last glyph index, so the file must hold highest + 1 entries, and -1 is a font
    // with none. A 138-byte file has 22 bytes after the header, room for two entries, so highest
    // may be at most 1.
    if (f->highest < -1 || static_cast<std::size_t>(f->highest + 1) > (size - kHeader) / kEntry)
        return refuse("the glyph index runs past the end of the file");
    f->data.assign(data, data + size);
    return f;
}

const PsVectorFont* GfVectorFontData(short korean, int index) {
    auto& fonts = Loaded();
    const auto key = std::make_pair(korean, index);
    if (const auto it = fonts.find(key); it != fonts.end())
        return it->second.get();
    const std::string name = GfVectorFontName(korean, index);
    std::unique_ptr<PsVectorFont> font;
    if (!name.empty()) {
        std::vector<std::string> candidates;
        if (gpGUIManager)
            candidates.push_back(gpGUIManager->GetFntPath() + "/" + name);
        candidates.push_back(name);
        candidates.push_back(GfGetExistFileName(name));
        // The first candidate that can be read settles the search: if its contents are refused,
        // the later places are not tried.
        for (const std::string& c : candidates) {
            std::vector<std::uint8_t> d;
            if (c.empty() || !pnfonts::ReadFontFile(c, d))
                continue;
            std::string why;
            font = GfReadVectorFont(d.data(), d.size(), &why);
            if (!font)
                GfTrace("the vector font " + c + " is refused: " + why);
            break;
        }
    }
    // A font that cannot be read is remembered as such.
    auto& slot = fonts[key];
    slot = std::move(font);
    return slot.get();
}

void GfSetVectorFontData(short korean, int index, std::unique_ptr<PsVectorFont> font) {
    Loaded()[std::make_pair(korean, index)] = std::move(font);
}

// A single byte counts from the space, so 'A' (65) gives 33 and a control code goes negative,
// which GfVectorGlyph answers with the square. Double-byte rows are 96 slots apart from 0xA1A1:
// 0xB0A1 gives 15 * 96 = 1440. The Shift-JIS font uses 192 slots from 0x8140.
long GfVectorGlyphIndex(const PsVectorFont* font, unsigned char first, unsigned char second,
                        bool doubleByte) {
    if (!doubleByte)
        return static_cast<long>(first) - 32;
    if (font && strcasecmp(font->name.c_str(), "JAPsjis.vf") == 0)
        return (static_cast<long>(first) - 0x81) * 192 + (static_cast<long>(second) - 0x40);
    return (static_cast<long>(first) - 0xA1) * 96 + (static_cast<long>(second) - 0xA1);
}

PsVectorGlyph GfVectorGlyph(const PsVectorFont* font, long u) {
    PsVectorGlyph g;
    g.strokes.assign(std::begin(kSquare), std::end(kSquare));
    if (!font || u < 0 || u > font->highest)
        return g;
    const std::uint8_t* e = font->data.data() + kHeader + kEntry * static_cast<std::size_t>(u);
    const std::uint32_t offset = static_cast<std::uint32_t>(Be32(e));
    std::size_t length = static_cast<std::size_t>(e[4] << 8 | e[5]);
    if (offset == 0 || offset >= font->data.size())
        return g;
    // The stored length is cut to 1024 bytes and to what is left of the file: 50 bytes claimed at
    // offset 1000 of a 1010-byte file become 10. A record cut in two by this is dropped by
    // GfVectorGlyphStrokes.
    length = std::min({length, kMaxGlyphBytes, font->data.size() - offset});
    g.strokes.assign(font->data.begin() + offset, font->data.begin() + offset + length);
    g.advance = e[6];
    g.trailing = e[8];
    // Dividing by the height unit makes the text height 1: with a unit of 120, an advance of 60
    // moves the pen by 0.5.
    g.scale = 1.0 / font->unit;
    g.xSigned = font->Sehangul();
    g.yUnsigned = font->ySigned >= 0 && !font->Sehangul();
    g.builtIn = false;
    return g;
}

short GfIsClosedVectorFont(const std::string& name) {
    static constexpr const char* kStrokeOnly[] = {
        "fastV.vf",   "fastC.vf",     "fcsV.vf",      "stickC.vf", "stickV.vf",
        "tromanV.vf", "simple.vf",    "KORdansun.vf", "KORbox.vf", "KORdouble.vf",
        "KORfast.vf", "KORsimple.vf", "JAPdansun.vf", "JAPsjis.vf"};
    for (const char* n : kStrokeOnly)
        if (strcasecmp(name.c_str(), n) == 0)
            return 0;
    return 1;
}

// Decodes records of flags, x, y and an optional bend byte. Bit 0x01 ends the glyph, 0x02 ends a
// contour, 0x10 lifts the pen, 0x08 draws a line even with no point before it, and 0x20 announces
// the bend byte. Otherwise the first point after a lift only sets the start. The opening and
// closing markers are written even when nothing is drawn between them.
void GfVectorGlyphStrokes(int, const PsVectorGlyph& glyph, const PnGePoint& origin, short closed,
                          double scale, PnGeoEntList* list) {
    if (!list)
        return;
    list->AddTail(GfGeoMarker(closed ? kGeoFillGlyph : kGeoStrokeGlyph));
    const std::vector<std::uint8_t>& d = glyph.strokes;
    bool stroke = false;
    PnGePoint first, prev;
    for (std::size_t at = 0; at + 3 <= d.size() && at < kMaxGlyphBytes;) {
        const std::uint8_t flags = d[at];
        if (flags & 0x01)
            break;
        const double x = glyph.xSigned ? static_cast<signed char>(d[at + 1]) : d[at + 1];
        const double y = glyph.yUnsigned ? d[at + 2] : static_cast<signed char>(d[at + 2]);
        const PnGePoint p(origin.x + x * scale, origin.y + y * scale, 0.0);
        const bool arc = (flags & 0x20) != 0 && (flags & 0x0C) == 0;
        // The bend byte is skipped whenever 0x20 is set, even if 0x04 or 0x08 makes the record a
        // straight line; otherwise the following records would be read out of step.
        const std::size_t step = (flags & 0x20) ? 4 : 3;
        if (at + step > d.size())
            break;
        auto line = [&] {
            PnGeLine* l = gvGlyphPool.NewLine();
            l->Set(prev, p, kPeSegment);
            list->AddTail(l);
        };
        if (flags & 0x04 || !(flags & 0x2C)) {
            if (stroke)
                line();
            else
                first = p;
            stroke = true;
        } else if (flags & 0x08) {
            // Without a point before it, a line from the glyph's origin.
            if (!stroke)
                prev = origin;
            line();
            stroke = true;
        } else if (arc) {
            if (stroke) {
                const auto b = static_cast<signed char>(d[at + 3]);
                PnGeArc a;
                // The arc is tried on a local first, so a pool object is taken only when it can be
                // built. A bend of -64 gives about -0.504 and direction -1; a zero bend or two
                // equal points fall back to a line.
                if (b != 0 && prev.DistanceTo(p) > 0.0 && a.Set(prev, p, b / 127.0, kPeArc)) {
                    PnGlyphArc* g = gvGlyphPool.NewArc();
                    static_cast<PnGeArc&>(*g) = a;
                    g->m_direction = static_cast<signed char>(b < 0 ? -1 : 1);
                    list->AddTail(g);
                } else {
                    line();
                }
            } else {
                first = p;
            }
            stroke = true;
        }
        prev = p;
        if (flags & 0x02) {
            // The contour is closed by a line back to its first point, unless 0x10 asks for it to
            // stay open or the pen is already there.
            if (!(flags & 0x10) && stroke && !(p == first)) {
                PnGeLine* l = gvGlyphPool.NewLine();
                l->Set(p, first, kPeSegment);
                list->AddTail(l);
            }
            stroke = false;
            if (closed)
                list->AddTail(GfGeoMarker(kGeoEndContour));
        } else if (flags & 0x10) {
            stroke = false;
        }
        at += step;
    }
    list->AddTail(GfGeoMarker(kGeoEndGlyph));
}

// The early return leaves min and max untouched, and a null list is refused even when only
// measuring. Index 0 passes with an empty font table, and the text is then laid out with whatever
// GfVectorFontData returns, null included.
void GfGetVectorFontTextGeoList(short measureOnly, const std::string& text, int latinIndex,
                                int doubleIndex, const PnGePoint& insertion, double slant,
                                double lineGap, double spacing, PnGePoint& min, PnGePoint& max,
                                PnGeoEntList* list) {
    if (text.empty() || !list || latinIndex < 0 || latinIndex >= std::max(gvMaxENGFont, 1) ||
        doubleIndex < 0 || doubleIndex >= std::max(gvMaxKORFont, 1))
        return;
    const PsVectorFont* latin = GfVectorFontData(0, latinIndex);
    const PsVectorFont* dbl = GfVectorFontData(1, doubleIndex);
    PnGePoint pen = insertion, lineStart = insertion;
    double right = insertion.x;
    double lastTrailing = 0.0;
    PnGeoEntList line;
    // Strokes are gathered a line at a time because the slant pivots on that line's own start. The
    // spacing added after the last glyph is taken off before the width is compared.
    auto endLine = [&] {
        if (!line.IsEmpty()) {
            GfSlantGeoList(&line, slant, lineStart);
            list->AddTail(line);
            line.RemoveAll();
        }
        right = std::max(right, pen.x - spacing);
    };
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool single = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 10) {
            endLine();
            right -= lastTrailing;
            lineStart.y -= 1.0 + lineGap;
            pen = lineStart;
            continue;
        }
        const bool pair = b[i] >= 0x80 && i + 1 < n;
        const PsVectorFont* font = pair ? dbl : latin;
        const long u = GfVectorGlyphIndex(font, b[i], pair ? b[i + 1] : 0, pair);
        // True when the whole text is one character, of one byte or two; its trailing gap then
        // stays in the measured width.
        single = (n == 1) || (pair && n == 2);
        if (pair)
            ++i;
        const PsVectorGlyph g = GfVectorGlyph(font, u);
        unsigned advance = g.advance;
        if (!g.builtIn && font &&
            (strcasecmp(font->name.c_str(), "KORmyungjo.vf") == 0 ||
             strcasecmp(font->name.c_str(), "KORgothic.vf") == 0))
            advance += 51;
        // Measuring skips the strokes but still moves the pen, so both modes give the same
        // extents. Without a font the square is stroked, not filled.
        if (!measureOnly)
            GfVectorGlyphStrokes(0, g, pen, font ? GfIsClosedVectorFont(font->name) : 0, g.scale,
                                 &line);
        pen.x += advance * g.scale + spacing;
        lastTrailing = g.trailing * g.scale;
    }
    endLine();
    if (!single)
        right -= lastTrailing;
    min = lineStart;
    max = PnGePoint(right, 1.0, 0.0);
}
