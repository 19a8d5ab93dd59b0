/*
 * Turns text into outline geometry through FreeType. Faces opens each font once and keeps it for
 * the process. GfGetTTFTextGeoList loads glyphs in unscaled font units, Glyphs::Outline turns them
 * into lines and cubic curves from gvGlyphPool, and each text line is slanted as it ends. Only at
 * the very end is everything divided by the height of the "A", so positions stay in font units
 * until then.
 */
#include "pnstore/PnTrueType.h"

#include "pnstore/PnFontFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <map>
#include <memory>

#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGlyphPool.h"

namespace {

// FreeType and the faces opened, for the process.
struct Faces {
    FT_Library library = nullptr;
    std::map<std::pair<std::string, long>, FT_Face> faces;
    Faces() {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~Faces() {
        // The faces go before the library, since FT_Done_FreeType destroys any that are left and
        // their pointers would then dangle.
        for (auto& [key, face] : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // A copy would release the same handles twice.
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // The cache keeps ownership, so callers must not close the face. Null means no library, no
    // file or a font that could not be used.
    FT_Face Open(const PsTTFont& font) {
        if (!library || font.file.empty())
            return nullptr;
        // The index is part of the key because one file can hold several faces.
        const auto key = std::make_pair(font.file, font.index);
        auto it = faces.find(key);
        if (it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, font.file.c_str(), font.index, &face) != 0)
            face = nullptr;
        // A file that is not a scalable font is remembered as such.
        if (face && !FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Failures are stored as null too, so a bad file is tried only once per process.
        faces[key] = face;
        return face;
    }
};

Faces& TheFaces() {
    static Faces faces;
    return faces;
}

// The Unicode character of a Wansung pair; 0 when it has none.
char32_t Wansung(unsigned char a, unsigned char b) {
    std::string out;
    // Four bytes are exactly one character; any other length counts as no match.
    if (!pnfonts::Convert("UTF-32LE", "CP949",
                          std::string{static_cast<char>(a), static_cast<char>(b)}, out) ||
        out.size() != 4)
        return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(out.data());
    // The lowest byte comes first: 00 AC 00 00 is U+AC00.
    return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
}

PnGePoint At(const FT_Vector& v, const PnGePoint& pen) {
    return PnGePoint(pen.x + static_cast<double>(v.x), pen.y + static_cast<double>(v.y), 0.0);
}

struct Glyphs {
    PnGeoEntList* line;
    short splines;

    void Line(const PnGePoint& a, const PnGePoint& b) {
        PnGeLine* l = gvGlyphPool.NewLine();
        l->Set(a, b, kPeSegment);
        line->AddTail(l);
    }
    void Cubic(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c, const PnGePoint& d) {
        PnGeBezier* z = gvGlyphPool.NewBezier();
        const PnGePoint p[4] = {a, b, c, d};
        // Equal weights of 1.0 make this a plain, non-rational curve.
        for (int i = 0; i < 4; ++i)
            z->SetControlAt(i, PnGeControl(p[i], 1.0));
        if (splines) {
            PnGeSpline* s = gvGlyphPool.NewSpline();
            s->SetFromBezier(z);
            line->AddTail(s);
        } else {
            line->AddTail(z);
        }
    }
    // A run of quadratic points from the previous point.
    void QSpline(std::vector<PnGePoint>& run) {
        if (run.size() == 2) {
            Line(run[0], run[1]);
            return;
        }
        GfQSplineToBezier(run);
        // Neighbouring cubics share a point, hence the step of 3: seven points give curves 0 to 3
        // and 3 to 6.
        for (std::size_t i = 0; i + 3 < run.size(); i += 3)
            Cubic(run[i], run[i + 1], run[i + 2], run[i + 3]);
    }

    // One glyph's outline in the records a native outline gives: per
    // contour a start point on the curve, then runs of line points and of
    // quadratic points each ending on the curve.
    void Outline(const FT_Outline& o, const PnGePoint& pen) {
        int first = 0;
        for (int c = 0; c < o.n_contours; ++c) {
            const int last = o.contours[c];
            // An end index that runs backwards or past the points stops the walk, but the
            // end-of-glyph marker is still added.
            if (last < first || last >= o.n_points)
                break;
            const int n = last - first + 1;
            auto tag = [&](int k) { return FT_CURVE_TAG(o.tags[first + k]); };
            auto pt = [&](int k) { return At(o.points[first + k], pen); };
            // The start: the first point when it is on the curve, else the
            // last when that is, else the midpoint of the two.
            PnGePoint s;
            // The walk covers from up to end, without the point used as the start. With a midpoint
            // start both neighbours are controls and stay in.
            int from = 0, end = n;
            if (tag(0) == FT_CURVE_TAG_ON) {
                s = pt(0);
                from = 1;
            } else if (tag(n - 1) == FT_CURVE_TAG_ON) {
                s = pt(n - 1);
                end = n - 1;
            } else {
                s = (pt(0) + pt(n - 1)) * 0.5;
            }
            PnGePoint prev = s;
            std::vector<PnGePoint> run;
            for (int k = from; k < end;) {
                if (tag(k) == FT_CURVE_TAG_ON) {
                    const PnGePoint p = pt(k);
                    // Repeated points are dropped so that no line of zero length arises.
                    if (!(p == prev))
                        Line(prev, p);
                    prev = p;
                    ++k;
                } else if (tag(k) == FT_CURVE_TAG_CONIC) {
                    run.assign(1, prev);
                    while (k < end && tag(k) == FT_CURVE_TAG_CONIC) {
                        const PnGePoint p = pt(k);
                        if (!(p == run.back()))
                            run.push_back(p);
                        ++k;
                    }
                    // Controls that reach the end of the contour curve back to its start.
                    const PnGePoint on = k < end ? pt(k) : s;
                    if (!(on == run.back()))
                        run.push_back(on);
                    if (k < end)
                        ++k;
                    // A single point left means that all of them coincided, and there is nothing
                    // to draw.
                    if (run.size() >= 2)
                        QSpline(run);
                    prev = on;
                } else {
                    // Cubic controls (fonts with cubic outlines): two, then
                    // the point on the curve.
                    const PnGePoint c1 = pt(k), c2 = k + 1 < end ? pt(k + 1) : s;
                    const PnGePoint on = k + 2 < end ? pt(k + 2) : s;
                    Cubic(prev, c1, c2, on);
                    prev = on;
                    // May step past end when the contour closes on s, which simply ends the loop.
                    k += 3;
                }
            }
            if (!(prev == s))
                Line(prev, s);
            line->AddTail(GfGeoMarker(kGeoEndContour));
            first = last + 1;
        }
        line->AddTail(GfGeoMarker(kGeoEndGlyph));
    }
};

} // namespace

// An unknown name gives an empty file, which Open answers with null, so layout with that font
// returns 0.
PsTTFont GfTTFontOf(const std::string& face) {
    PsTTFont font;
    if (!gpDbSystem)
        return font;
    const auto& map = gpDbSystem->TTFMap();
    const auto it = map.find(face);
    if (it != map.end())
        font.file = it->second.file;
    return font;
}

// The fraction is always added upwards: -1 with 32768 is -0.5.
double GfFixedToDouble(std::int16_t value, std::uint16_t fraction) {
    return static_cast<double>(value) + static_cast<double>(fraction) / 65536.0;
}

// Turns n points into 1 + 3 * (n - 2), so four become seven. Fewer than three hold no curve and
// stay unchanged.
void GfQSplineToBezier(std::vector<PnGePoint>& p) {
    if (p.size() < 3)
        return;
    std::vector<PnGePoint> out{p[0]};
    PnGePoint start = p[0];
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        const PnGePoint& q = p[i];
        // Between two off-curve points the curve passes their midpoint.
        const PnGePoint end = i + 2 < p.size() ? (p[i] + p[i + 1]) * 0.5 : p[i + 1];
        // The same curve raised to a cubic: from 0 through control 3 to 6, the inner controls are
        // 2 and 4.
        out.push_back(start + (q - start) * (2.0 / 3.0));
        out.push_back(q + (end - q) * (1.0 / 3.0));
        out.push_back(end);
        start = end;
    }
    p = std::move(out);
}

int GfTTFontEm(const PsTTFont& font) {
    FT_Face face = TheFaces().Open(font);
    return face ? face->units_per_EM : 0;
}

// Returns 0, with min and max untouched, when the font cannot be opened or there is no list. With
// measureOnly the pen advances but no outlines are made.
int GfGetTTFTextGeoList(short measureOnly, const std::string& text, const PsTTFont& font,
                        const PnGePoint& insertion, double slant, double lineGap, double spacing,
                        PnGePoint& min, PnGePoint& max, PnGeoEntList* list, short splines) {
    FT_Face face = TheFaces().Open(font);
    if (!face || !list)
        return 0;
    auto load = [&](char32_t c) {
        // Index 0 is the font's missing-glyph entry; refusing it lets the "?" fallback below take
        // over.
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        return true;
    };
    // The capital height: the top of the "A".
    double H = 0.0;
    if (load(U'A')) {
        FT_BBox box;
        if (FT_Outline_Get_BBox(&face->glyph->outline, &box) == 0)
            H = static_cast<double>(box.yMax);
    }
    // H divides everything at the end, so it must be positive. Without a usable "A", an em of 1000
    // gives 700.
    if (!(H > 0.0))
        H = face->units_per_EM * 0.7;

    // Starts at the insertion but moves in font units; the final scaling about the insertion
    // brings the two together.
    PnGePoint pen = insertion;
    PnGePoint lineStart = insertion;
    double right = insertion.x;
    PnGeoEntList line;
    Glyphs glyphs{&line, splines};
    auto endLine = [&] {
        if (line.IsEmpty())
            return;
        // The fill marker goes in once, ahead of the first line with geometry, and only if the
        // list is still empty.
        if (list->IsEmpty())
            list->AddTail(GfGeoMarker(kGeoFillGlyph));
        GfSlantGeoList(&line, slant, lineStart);
        list->AddTail(line);
        line.RemoveAll();
    };
    auto glyph = [&](char32_t c) {
        if (!load(c))
            return false;
        // The outline sits in the face's one glyph slot and must be used before the next load
        // overwrites it.
        if (!measureOnly)
            glyphs.Outline(face->glyph->outline, pen);
        pen.x += spacing * H + static_cast<double>(face->glyph->advance.x);
        return true;
    };
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 10) {
            endLine();
            // The spacing after the last glyph is taken off again, so it does not widen the line.
            right = std::max(right, pen.x - spacing * H);
            pen.x = insertion.x;
            pen.y -= H * (1.0 + lineGap);
            lineStart = pen;
            continue;
        }
        char32_t c = b[i];
        bool pair = false;
        // A high byte with nothing after it is taken as a character code by itself.
        if (b[i] >= 0xA0 && i + 1 < n) {
            c = Wansung(b[i], b[i + 1]);
            pair = true;
            ++i;
        }
        if (c && glyph(c))
            continue;
        // A character the font cannot outline shows as "?", a double-byte
        // one as two; without "?" it is skipped.
        for (int k = pair ? 2 : 1; k > 0; --k)
            glyph(U'?');
    }
    endLine();
    right = std::max(right, pen.x - spacing * H);
    min = lineStart;
    max = PnGePoint(right, insertion.y + H, 0.0);
    // Scales the whole list, so anything the caller had put there earlier would shrink too. With H
    // = 700, a pen 350 units along ends 0.5 from the insertion; min and max get the same division.
    GfScaleGeoList(list, H, insertion);
    min = insertion + (min - insertion) * (1.0 / H);
    max = insertion + (max - insertion) * (1.0 / H);
    return 1;
}
