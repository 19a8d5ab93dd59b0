#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "HatchFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnHatchBoundary.h"

using namespace hatchtest;

namespace {

struct Span {
    PnGePoint a, b;
};

// The spans of the lines at 45 degrees, step apart through the origin, inside
// the square [0, 10] less the circle round (5, 5) of radius 2.
std::vector<Span> SquareLessCircle(double step) {
    const double c = std::sqrt(0.5);
    const PnGePoint dir = P(c, c), perp = P(-c, c);
    std::vector<Span> out;
    for (int j = -100; j <= 100; ++j) {
        // A line through a corner fails and is moved across by a thousandth
        // of the step (the diagonal through the origin).
        const double z = j * step + (j == 0 ? 1e-3 * step : 0.0);
        const PnGePoint base = P(z * perp.x, z * perp.y);
        // The parameter interval inside the square.
        double t0 = -1e300, t1 = 1e300;
        for (int k = 0; k < 2; ++k) {
            const double p = k ? base.y : base.x, d = k ? dir.y : dir.x;
            double e0 = (0 - p) / d, e1 = (10 - p) / d;
            if (e0 > e1)
                std::swap(e0, e1);
            t0 = std::max(t0, e0);
            t1 = std::min(t1, e1);
        }
        if (!(t1 - t0 > 1e-9))
            continue;
        const auto at = [&](double t) { return P(base.x + t * dir.x, base.y + t * dir.y); };
        const double mid = (5 - base.x) * dir.x + (5 - base.y) * dir.y;
        const PnGePoint foot = at(mid);
        const double d = std::hypot(foot.x - 5, foot.y - 5);
        // A line touching the circle stays whole.
        if (d < 2 - 1e-9) {
            const double h = std::sqrt(4 - d * d);
            out.push_back({at(t0), at(mid - h)});
            out.push_back({at(mid + h), at(t1)});
        } else {
            out.push_back({at(t0), at(t1)});
        }
    }
    return out;
}

// The spans of one horizontal line of the data, by their x, from left.
std::vector<std::pair<double, double>> At(const HATCH_DRAW_DATA& d, double y) {
    std::vector<std::pair<double, double>> out;
    for (const PnGeLine& l : d.lines)
        if (std::fabs(l.StartPt().y - y) < 1e-9 && std::fabs(l.EndPt().y - y) < 1e-9)
            out.emplace_back(std::min(l.StartPt().x, l.EndPt().x),
                             std::max(l.StartPt().x, l.EndPt().x));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A pattern over a square with a round island gives the lines the test
// computes, each with the phase of its start along the family: the hatch
// made by hand and the one the boundary search finds from a picked point.
TEST(HatchLines, PatternLinesAroundACircleEqualThoseComputed) {
    pntest::TestModel t;
    auto* ansi =
        dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31"));
    ASSERT_TRUE(ansi && ansi->NumOfPatLines() == 1);
    ASSERT_DOUBLE_EQ(ansi->AngleAt(0), 45);
    const double step = 3.7 * ansi->DeltaYAt(0);
    const std::vector<Span> want = SquareLessCircle(step);
    const double c = std::sqrt(0.5);
    std::vector<std::unique_ptr<PnGeCurve>> curves;
    curves.push_back(std::make_unique<PnGeArc>(P(5, 5), 2, 0, 360, kPeCircle));
    const Ring square = RectRing(0, 0, 10, 10);
    for (std::size_t i = 0; i < 4; ++i)
        curves.push_back(std::make_unique<PnGeLine>(square[i], square[(i + 1) % 4], kPeSegment));
    std::vector<const PnGeCurve*> view;
    for (const auto& k : curves)
        view.push_back(k.get());
    gvHatchUtil.MakeHatchData(view, 0);
    std::unique_ptr<HATCH> found(gvHatchUtil.HatchMain(0, 3.7, ansi, P(1, 1)));
    gvHatchUtil.FreeAllHatchData();
    ASSERT_TRUE(found);
    std::unique_ptr<HATCH> made(HatchOf(RectLoop(0, 0, 10, 10), {CircleLoop(5, 5, 2)}));
    made->pattern = ansi;
    made->scale = 3.7;
    for (HATCH* h : {made.get(), found.get()}) {
        SCOPED_TRACE(h == made.get() ? "made" : "found");
        HATCH_DRAW_DATA* d = h->MakeDrawHatchData(0, 1e-6, 0, nullptr, nullptr, 1, 0);
        ASSERT_TRUE(d);
        ASSERT_EQ(static_cast<std::size_t>(d->count), want.size());
        for (int i = 0; i < d->count; ++i) {
            const PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(d->pen[static_cast<std::size_t>(i)], 0);
            const auto match = std::find_if(want.begin(), want.end(), [&](const Span& s) {
                return l.StartPt().IsEqualTo(s.a, 1e-5) && l.EndPt().IsEqualTo(s.b, 1e-5);
            });
            EXPECT_NE(match, want.end()) << l.StartPt().x << " " << l.StartPt().y;
            EXPECT_NEAR(d->offsets[static_cast<std::size_t>(i)],
                        l.StartPt().x * c + l.StartPt().y * c, 1e-9);
        }
        EXPECT_EQ(h->drawData, d);
    }
}

// Plain lines: spans around a hole, alternate directions, a comb whose
// lines cross the boundary 120 times each, crossed families; nothing for a
// window beside the hatch or a spacing below the tolerance.
TEST(HatchLines, PlainLines) {
    std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 10, 10), {RectLoop(4, 4, 6, 6)}));
    HATCH_DRAW_DATA* d = h->MakeDrawHatchDataWithoutPattern(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    using Spans = std::vector<std::pair<double, double>>;
    EXPECT_EQ(At(*d, 5), (Spans{{0, 4}, {6, 10}}));
    EXPECT_EQ(At(*d, 3), (Spans{{0, 10}}));
    EXPECT_EQ(At(*d, 7), (Spans{{0, 10}}));
    const auto rightwards = [&](double y) {
        for (const PnGeLine& l : d->lines)
            if (std::fabs(l.StartPt().y - y) < 1e-9)
                return l.EndPt().x > l.StartPt().x;
        return false;
    };
    EXPECT_NE(rightwards(2), rightwards(3));
    EXPECT_NE(rightwards(7), rightwards(8));
    for (int i = 0; i < d->count; ++i)
        EXPECT_EQ(d->pen[static_cast<std::size_t>(i)], -1);

    Ring comb{P(0, 0), P(30, 0)};
    for (int k = 59; k >= 0; --k) {
        comb.push_back(P(0.5 * k + 0.5, 3));
        comb.push_back(P(0.5 * k + 0.25, 3));
        comb.push_back(P(0.5 * k + 0.25, 1));
        comb.push_back(P(0.5 * k, 1));
    }
    comb.back() = P(0, 1);
    std::unique_ptr<HATCH> teeth(HatchOf(PolygonLoop(comb)));
    d = teeth->MakeDrawHatchDataWithoutPattern(1, 0.4, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    const Spans row = At(*d, 2);
    ASSERT_EQ(row.size(), 60u);
    for (std::size_t k = 0; k < row.size(); ++k) {
        EXPECT_NEAR(row[k].first, 0.5 * k + 0.25, 1e-9);
        EXPECT_NEAR(row[k].second, 0.5 * k + 0.5, 1e-9);
    }

    h->crossHatch = 1;
    d = h->MakeDrawHatchDataWithoutPattern(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    int vertical = 0;
    for (const PnGeLine& l : d->lines)
        vertical += std::fabs(l.StartPt().x - l.EndPt().x) < 1e-9 ? 1 : 0;
    EXPECT_GT(vertical, 8);

    const PnGePoint far0 = P(50, 50), far1 = P(60, 60);
    EXPECT_EQ(h->MakeDrawHatchDataWithoutPattern(1, 1.0, 1, &far0, &far1), nullptr);
    EXPECT_EQ(h->drawData, nullptr);
    EXPECT_EQ(h->MakeDrawHatchDataWithoutPattern(1, 1e-9, 0, nullptr, nullptr), nullptr);
    h->usePattern = 0;
    EXPECT_EQ(h->MakeDrawHatchData(0, 1e-3, 1, &far0, &far1, 1, 0), nullptr);
}

// Lines shorter than the tolerance are not kept; the store grows as needed.
TEST(HatchLines, ZeroLengthLinesAreNotStored) {
    HATCH_DRAW_DATA d;
    d._AddLineToHatchDrawData(-1, 0, PnGeLine(P(1, 1), P(1, 1), kPeSegment));
    EXPECT_EQ(d.count, 0);
    for (int i = 0; i < 120; ++i)
        d._AddLineToHatchDrawData(0, i, PnGeLine(P(i, 0), P(i, 1), kPeSegment));
    EXPECT_EQ(d.count, 120);
    EXPECT_EQ(d.offsets.back(), 119);
}

// A thousand loops: every line through a row of islands is cut at each.
TEST(HatchLines, ThousandLoops) {
    std::vector<HATCH_LOOP*> islands;
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 27; ++j)
            islands.push_back(RectLoop(10 * i + 3, 10 * j + 3, 10 * i + 7, 10 * j + 7));
    std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 400, 300), islands));
    HATCH_DRAW_DATA* d = h->MakeDrawHatchDataWithoutPattern(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    for (int j = 0; j < 27; ++j) {
        EXPECT_EQ(At(*d, 10 * j + 5).size(), 38u) << j;
        EXPECT_EQ(At(*d, 10 * j + 1).size(), 1u) << j;
    }
    double length = 0;
    for (const PnGeLine& l : d->lines)
        length += l.Length();
    // A piece meets the lines above its lower end up to its upper end: a
    // line along a lower side meets no side rising from it (the outer one
    // is not drawn, an island's is not cut), one along an upper side is
    // moved off the corners, above the loop. 299 lines (1 to 299), each
    // island cut from 3 (4 to 6).
    EXPECT_NEAR(length, 299 * 400.0 - 999 * 3 * 4.0, 1e-6);
}

// A scan line of any number of crossings keeps every span: sixty islands
// in a row give 122 crossings on the line through them; an island that
// crosses the line once (an open edge) has no partner and cuts nothing.
TEST(HatchLines, ManyCrossingsAndALoneOne) {
    std::vector<HATCH_LOOP*> row;
    for (int i = 0; i < 60; ++i)
        row.push_back(RectLoop(10 * i + 3, 2, 10 * i + 7, 8));
    std::unique_ptr<HATCH> many(HatchOf(RectLoop(0, 0, 610, 10), row));
    HATCH_DRAW_DATA* d = many->MakeDrawHatchDataWithoutPattern(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    const auto spans = At(*d, 5);
    ASSERT_EQ(spans.size(), 61u);
    for (int i = 0; i < 61; ++i) {
        EXPECT_NEAR(spans[static_cast<std::size_t>(i)].first, i == 0 ? 0.0 : 10 * i - 3, 1e-9);
        EXPECT_NEAR(spans[static_cast<std::size_t>(i)].second, i == 60 ? 610.0 : 10 * i + 3, 1e-9);
    }

    auto* open = new HATCH_LOOP;
    open->AddEntityToHatchEdge(new PnGeLine(P(50, 2), P(50, 8), kPeSegment), 1);
    std::unique_ptr<HATCH> lone(HatchOf(RectLoop(0, 0, 100, 10), {open}));
    d = lone->MakeDrawHatchDataWithoutPattern(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(d);
    const auto whole = At(*d, 5);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0].first, 0.0, 1e-9);
    EXPECT_NEAR(whole[0].second, 100.0, 1e-9);
}

// Forced fill lines: the spacing given up to a fiftieth of the diagonal,
// horizontal or at the angle turned by 45 degrees, without dash patterns.
TEST(HatchLines, ForcedFillLines) {
    pntest::TestModel t;
    std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 30, 40)));
    h->pattern =
        dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31"));
    h->angle = 15;
    struct Case {
        double spacing;
        short rotate;
        double wantSpacing, wantAngle;
    };
    for (const Case& c : std::vector<Case>{{0.5, 0, 0.5, 0}, {0.5, 1, 0.5, 60}, {3.0, 0, 1.0, 0}}) {
        SCOPED_TRACE(c.spacing);
        HATCH_DRAW_DATA* d = h->MakeDrawHatchData(1, c.spacing, 0, nullptr, nullptr, 1, c.rotate);
        ASSERT_TRUE(d && d->count > 2);
        for (int i = 0; i < d->count; ++i) {
            const PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(d->pen[static_cast<std::size_t>(i)], -1);
            const double a = std::atan2(l.EndPt().y - l.StartPt().y, l.EndPt().x - l.StartPt().x);
            EXPECT_NEAR(std::remainder(a * 180 / kPi - c.wantAngle, 180.0), 0.0, 1e-9);
        }
        // Neighbouring lines lie the spacing apart across their direction.
        const PnGeLine& a = d->lines[0];
        const PnGeLine& b = d->lines[1];
        const double th = c.wantAngle * kPi / 180;
        const double across = (b.StartPt().y - a.StartPt().y) * std::cos(th) -
                              (b.StartPt().x - a.StartPt().x) * std::sin(th);
        EXPECT_NEAR(std::fabs(across), c.wantSpacing, 1e-9);
    }
}
