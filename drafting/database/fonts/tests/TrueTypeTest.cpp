// TrueType text against FreeType's own outlines of the same glyphs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnTrueType.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char* const kUnBatang = "/usr/share/fonts/truetype/unfonts-core/UnBatang.ttf";

// A missing font normally makes the caller skip its checks. When DV_REQUIRE_PEERS is set, even to
// an empty value, the absence also counts as a failure; the answer is false either way. Call it
// before making an Own, which does not look at FreeType's return codes and needs a font that
// opens.
bool Have(const char* file) {
    if (std::filesystem::exists(file))
        return true;
    if (std::getenv("DV_REQUIRE_PEERS"))
        ADD_FAILURE() << file << " is missing (scripts/setup.sh installs it)";
    return false;
}

// A power of two, so multiplying by it and later by its inverse is exact in double. The midpoint
// of 3 and 4 is not a whole number, but that of 12288 and 16384 is 14336, which scales back to
// 3.5.
constexpr long kFine = 4096;

// A piece of outline: two points for a line, four for a cubic.
using Piece = std::vector<PnGePoint>;

// FreeType's own outline of a character, in font units, as lines and
// cubics (quadratic pieces raised to cubics), zero-length lines left out.
struct Own {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit Own(const char* file) {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, file, 0, &face);
    }
    // The face goes first, because closing the library also frees the faces still open in it.
    ~Own() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // A copy would release the same two handles a second time.
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;

    // Index 0 means the font lacks the character, and that counts as failure. A face has one glyph
    // slot, so whatever is read through face->glyph belongs to the latest successful load.
    bool Load(char32_t c) {
        const FT_UInt g = FT_Get_Char_Index(face, c);
        return g && FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
    }
    // The height of A in font units, the unit of length of laid-out text. It replaces the loaded
    // glyph, so call it before loading the one to be compared.
    double CapHeight() {
        Load(U'A');
        FT_BBox b;
        FT_Outline_Get_BBox(&face->glyph->outline, &b);
        return static_cast<double>(b.yMax);
    }
    // Scales the outline in the glyph slot in place and leaves it so: afterwards the contour count
    // and the advance are still good, but the points are not until the next Load.
    std::vector<Piece> Pieces(char32_t c) {
        struct Walk {
            std::vector<Piece> out;
            PnGePoint at;
        } w;
        if (!Load(c))
            return {};
        auto P = [](const FT_Vector* v) { return PnGePoint(double(v->x), double(v->y), 0.0); };
        FT_Outline_Funcs f{};
        // The callbacks capture nothing, since FreeType takes plain function pointers; the walk's
        // state arrives through the user pointer. Returning 0 lets the decomposition go on.
        f.move_to = [](const FT_Vector* to, void* u) {
            static_cast<Walk*>(u)->at = PnGePoint(double(to->x), double(to->y), 0.0);
            return 0;
        };
        f.line_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            const PnGePoint p(double(to->x), double(to->y), 0.0);
            // FreeType closes a contour with a line back to its start, which has no length when
            // the last point already lies there.
            if (!(p == w->at))
                w->out.push_back({w->at, p});
            w->at = p;
            return 0;
        };
        f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            const PnGePoint q(double(c->x), double(c->y), 0.0),
                e(double(to->x), double(to->y), 0.0);
            // Raises the quadratic to the same curve as a cubic: both inner controls lie two
            // thirds of the way from an end to the quadratic's control. For (0, 0), (3, 3), (6, 0)
            // they are (2, 2) and (4, 2).
            w->out.push_back(
                {w->at, w->at + (q - w->at) * (2.0 / 3.0), q + (e - q) * (1.0 / 3.0), e});
            w->at = e;
            return 0;
        };
        f.cubic_to = [](const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            const PnGePoint e(double(to->x), double(to->y), 0.0);
            w->out.push_back({w->at, PnGePoint(double(a->x), double(a->y), 0.0),
                              PnGePoint(double(b->x), double(b->y), 0.0), e});
            w->at = e;
            return 0;
        };
        (void)P;
        // FreeType's midpoints are whole numbers of its units: at 4096
        // times the font's units they fall within 1e-7 of the em.
        FT_Outline& o = face->glyph->outline;
        for (int i = 0; i < o.n_points; ++i) {
            o.points[i].x *= kFine;
            o.points[i].y *= kFine;
        }
        FT_Outline_Decompose(&o, &f, &w);
        for (Piece& piece : w.out)
            for (PnGePoint& q : piece)
                q = q * (1.0 / kFine);
        return w.out;
    }
};

// Turns a laid-out list into pieces that can be compared with those from FreeType. Text is laid
// out with capitals 1 high, so a scale equal to the capital height gives font units. Markers are
// only counted, and only where the caller passes a counter.
std::vector<Piece> Ours(const PnGeoEntList& list, double scale, int* contours = nullptr,
                        int* glyphs = nullptr) {
    std::vector<Piece> out;
    for (POSITION p = list.GetHeadPosition(); p;) {
        const PnGeEntity* e = list.GetNext(p);
        if (GfIsGeoMarker(e)) {
            if (contours && GfGeoMarkerOf(e) == kGeoEndContour)
                ++*contours;
            if (glyphs && GfGeoMarkerOf(e) == kGeoEndGlyph)
                ++*glyphs;
            continue;
        }
        // An entity that is neither a line nor a Bezier stays an empty piece, so it still counts
        // and shows up as a size mismatch.
        Piece piece;
        if (e->EntType() == kPeLineEnt) {
            const auto* l = static_cast<const PnGeLine*>(e);
            piece = {l->StartPt() * scale, l->EndPt() * scale};
        } else if (e->EntType() == kPeBezierEnt) {
            const auto* b = static_cast<const PnGeBezier*>(e);
            for (int i = 0; i < b->ControlCount(); ++i)
                piece.push_back(b->ControlAt(i).GetPt() * scale);
        }
        out.push_back(piece);
    }
    return out;
}

} // namespace

// Compares piece by piece in list order, so contours must also come in the same order and start at
// the same point as FreeType's.
TEST(TrueType, OutlinesEqualFreeTypesOwn) {
    struct Case {
        const char* file;
        std::string text;
        char32_t c;
    };
    // The text is given in bytes and the character in Unicode; a Hangul syllable takes two bytes
    // in EUC-KR, so 0xB0 0xA1 is U+AC00.
    const Case cases[] = {
        {kDejaVu, "A", U'A'},           {kDejaVu, "g", U'g'},        {kDejaVu, "@", U'@'},
        {kDejaVu, "8", U'8'},           {kNanum, "\xb0\xa1", U'가'}, {kNanum, "Q", U'Q'},
        {kUnBatang, "\xc7\xd1", U'한'}, {kUnBatang, "&", U'&'},
    };
    for (const Case& c : cases) {
        if (!Have(c.file))
            continue;
        Own own(c.file);
        const double H = own.CapHeight();
        // A millionth of the em: about 0.002 units for an em of 2048.
        const double tol = 1e-6 * own.face->units_per_EM;
        const std::vector<Piece> want = own.Pieces(c.c);
        ASSERT_FALSE(want.empty()) << c.text;
        // Declared before the list, so the list is destroyed first.
        PnGlyphPoolScope scope;
        PnGeoEntList list;
        PnGePoint lo, hi;
        ASSERT_EQ(GfGetTTFTextGeoList(0, c.text, PsTTFont{c.file, 0}, PnGePoint(0, 0, 0), 0.0, 0.0,
                                      0.0, lo, hi, &list, 0),
                  1);
        EXPECT_EQ(list.GetHead(), GfGeoMarker(kGeoFillGlyph));
        int contours = 0, glyphs = 0;
        const std::vector<Piece> got = Ours(list, H, &contours, &glyphs);
        // Reads the slot that Pieces filled last; another Load in between would compare the wrong
        // glyph.
        EXPECT_EQ(contours, own.face->glyph->outline.n_contours) << c.text;
        EXPECT_EQ(glyphs, 1);
        ASSERT_EQ(got.size(), want.size()) << c.file << " " << c.text;
        double worst = 0.0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), want[i].size()) << c.text << " piece " << i;
            for (std::size_t k = 0; k < got[i].size(); ++k)
                worst = std::max(worst, got[i][k].DistanceTo(want[i][k]));
        }
        EXPECT_LE(worst, tol) << c.file << " " << c.text;
        // The maximum corner: the advance, one capital above the baseline.
        EXPECT_NEAR(hi.x, own.face->glyph->advance.x / H, 1e-12);
        EXPECT_NEAR(hi.y, 1.0, 1e-12);
    }
}

TEST(TrueType, LinesCurvesLinesAndQuestionMarks) {
    if (!Have(kDejaVu))
        return;
    Own own(kDejaVu);
    const double H = own.CapHeight();
    PnGlyphPoolScope scope;
    PnGePoint lo, hi;
    // "l" is lines only.
    PnGeoEntList l;
    GfGetTTFTextGeoList(0, "l", PsTTFont{kDejaVu, 0}, PnGePoint(0, 0, 0), 0.0, 0.0, 0.0, lo, hi, &l,
                        0);
    for (const Piece& p : Ours(l, 1.0))
        EXPECT_EQ(p.size(), 2u);
    // A Hangul syllable DejaVu lacks shows as two question marks.
    PnGeoEntList q;
    GfGetTTFTextGeoList(0, "\xb0\xa1", PsTTFont{kDejaVu, 0}, PnGePoint(0, 0, 0), 0.0, 0.0, 0.0, lo,
                        hi, &q, 0);
    int glyphs = 0;
    const std::size_t pieces = Ours(q, 1.0, nullptr, &glyphs).size();
    EXPECT_EQ(glyphs, 2);
    // Pieces reloads the slot with the question mark, and the pool still holds both laid-out
    // glyphs, so the count must be exactly double.
    EXPECT_EQ(pieces, 2 * own.Pieces(U'?').size());
    own.Load(U'?');
    EXPECT_NEAR(hi.x, 2.0 * own.face->glyph->advance.x / H, 1e-12);
    // Two lines: the second starts 1 + gap capitals below; splines asked.
    PnGeoEntList two;
    GfGetTTFTextGeoList(0, "Ab\nc", PsTTFont{kDejaVu, 0}, PnGePoint(5, 7, 0), 0.0, 0.25, 0.1, lo,
                        hi, &two, 1);
    EXPECT_NEAR(lo.x, 5.0, 1e-12);
    // The second baseline lies 1 + 0.25 capitals lower: 7 - 1.25 = 5.75.
    EXPECT_NEAR(lo.y, 7.0 - 1.25, 1e-12);
    double advance = 0.0;
    for (char32_t c : {U'A', U'b'}) {
        own.Load(c);
        advance += own.face->glyph->advance.x / H + 0.1;
    }
    // Spacing stands between characters only, so the 0.1 that the loop added after b is taken off
    // again. The second line is narrower and does not set the maximum.
    EXPECT_NEAR(hi.x, 5.0 + advance - 0.1, 1e-12);
    for (POSITION p = two.GetHeadPosition(); p;) {
        const PnGeEntity* e = two.GetNext(p);
        if (!GfIsGeoMarker(e)) {
            EXPECT_NE(e->EntType(), kPeBezierEnt);
        }
    }
    // Measuring only adds nothing but gives the same box.
    PnGeoEntList none;
    PnGePoint lo2, hi2;
    // The first argument, 1 here, asks for measuring alone.
    GfGetTTFTextGeoList(1, "Ab\nc", PsTTFont{kDejaVu, 0}, PnGePoint(5, 7, 0), 0.0, 0.25, 0.1, lo2,
                        hi2, &none, 1);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_NEAR(hi2.x, hi.x, 1e-12);
    // A file that is no font is refused.
    EXPECT_EQ(GfGetTTFTextGeoList(0, "A", PsTTFont{"/etc/hostname", 0}, PnGePoint(0, 0, 0), 0.0,
                                  0.0, 0.0, lo, hi, &none, 0),
              0);
}

TEST(TrueType, FixedPointAndQuadraticRuns) {
    // The fraction is unsigned and is added to the whole part even when that is negative: -1 +
    // 32768/65536 = -0.5, and 2 + 16384/65536 = 2.25.
    EXPECT_EQ(GfFixedToDouble(-1, 0x8000), -0.5);
    EXPECT_EQ(GfFixedToDouble(2, 0x4000), 2.25);
    std::vector<PnGePoint> p{{0, 0, 0}, {3, 3, 0}, {6, 3, 0}, {9, 0, 0}};
    // Works in place. Two off-curve points between two ends are two quadratics with an implied
    // joint at (4.5, 3); as cubics sharing that joint they need 3 + 3 + 1 = 7 points. The first
    // inner control is two thirds of the way to (3, 3), which is (2, 2).
    GfQSplineToBezier(p);
    ASSERT_EQ(p.size(), 7u);
    // The two pieces meet at the midpoint of the two off-curve points.
    EXPECT_EQ(p[3], PnGePoint(4.5, 3, 0));
    EXPECT_EQ(p[1], PnGePoint(2, 2, 0));
    EXPECT_EQ(p[6], PnGePoint(9, 0, 0));
    std::vector<PnGePoint> two{{0, 0, 0}, {1, 1, 0}};
    // With no off-curve point the run is a straight line and stays as it is.
    GfQSplineToBezier(two);
    EXPECT_EQ(two.size(), 2u);
}
