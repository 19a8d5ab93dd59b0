#include <gtest/gtest.h>

#include <algorithm>

#include "HatchFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnSystem.h"

using namespace hatchtest;

namespace {

// The signed distance of p from the line through the origin along angle a.
double Across(const PnGePoint& p, double deg) {
    const double a = deg * kPi / 180.0;
    return -p.x * std::sin(a) + p.y * std::cos(a);
}

struct Events {
    int outerCount = 0, innerCount = 0;
    _FAST_VERTEX_LIST_of_HATCH *outer = nullptr, *inner = nullptr;
    ~Events() { GfFreeHatchEdgeArrays(outerCount, outer, innerCount, inner); }
};

bool Sorted(const _FAST_VERTEX_LIST_of_HATCH* ev, int n) {
    for (int i = 1; i < n; ++i)
        if (ev[i - 1].key > ev[i].key)
            return false;
    return true;
}

} // namespace

// Two events per scan piece, sorted, keyed by the piece's nearest and
// farthest distance across the lines: the outer loop's pieces (lines and a
// half circle kept as an arc) apart from the island's.
TEST(HatchScan, EventArraysHoldEachPieceByItsDistances) {
    auto* outer = new HATCH_LOOP;
    outer->AddEntityToHatchEdge(new PnGeLine(P(0, 0), P(10, 0), kPeSegment), 1);
    outer->AddEntityToHatchEdge(new PnGeArc(P(10, 5), 5, 270, 90, kPeArc), 1);
    outer->AddEntityToHatchEdge(new PnGeLine(P(10, 10), P(0, 10), kPeSegment), 1);
    outer->AddEntityToHatchEdge(new PnGeLine(P(0, 10), P(0, 0), kPeSegment), 1);
    std::unique_ptr<HATCH> h(HatchOf(outer, {RectLoop(2, 2, 4, 4)}));
    for (double deg : {0.0, -30.0}) {
        SCOPED_TRACE(deg);
        const double a = deg * kPi / 180.0;
        Events e;
        h->MakeFastDrawData(PnGeLine(P(0, 0), P(std::cos(a), std::sin(a)), kPeInfiniteLine),
                            &e.outerCount, &e.outer, &e.innerCount, &e.inner);
        ASSERT_EQ(e.outerCount, 8);
        ASSERT_EQ(e.innerCount, 8);
        EXPECT_TRUE(Sorted(e.outer, e.outerCount));
        EXPECT_TRUE(Sorted(e.inner, e.innerCount));
        // The half circle reaches 5 beyond its centre across the lines
        // (inside the arc at both angles).
        const double arcTop = Across(P(10, 5), deg) + 5.0;
        bool arcSeen = false;
        for (int i = 0; i < e.outerCount; ++i) {
            const _FAST_VERTEX_LIST_of_HATCH& ev = e.outer[i];
            if (ev.node->piece->EntType() != kPeArcEnt || ev.kind != 0)
                continue;
            arcSeen = true;
            EXPECT_NEAR(ev.key, arcTop, 1e-9);
        }
        EXPECT_TRUE(arcSeen);
        // Island: from its lowest to its highest corner.
        double lo = 1e30, hi = -1e30;
        for (const PnGePoint& c : RectRing(2, 2, 4, 4)) {
            lo = std::min(lo, Across(c, deg));
            hi = std::max(hi, Across(c, deg));
        }
        EXPECT_NEAR(e.inner[0].key, lo, 1e-9);
        EXPECT_EQ(e.inner[0].kind, 1);
        EXPECT_NEAR(e.inner[e.innerCount - 1].key, hi, 1e-9);
        EXPECT_EQ(e.inner[e.innerCount - 1].kind, 0);
    }
}

// Lines across a round loop with an elliptic island end on the curves
// themselves (no chords), however many lines there are; a hatch whose
// outer loop is no bound is swept inside its box and gives the same lines.
TEST(HatchScan, LinesEndOnTheCurvesThemselves) {
    for (short bounded : {1, 0}) {
        SCOPED_TRACE(bounded);
        auto* island = new HATCH_LOOP;
        island->AddEntityToHatchEdge(new PnGeEllipse(P(1, 0), 0.0, 3.0, 1.5, 0.0, 360.0), 1);
        std::unique_ptr<HATCH> h(HatchOf(CircleLoop(0, 0, 7), {island}, bounded));
        HATCH_DRAW_DATA* d = h->MakeDrawHatchDataWithoutPattern(1, 0.37, 0, nullptr, nullptr);
        ASSERT_TRUE(d);
        int cut = 0;
        for (const PnGeLine& l : d->lines)
            for (const PnGePoint& p : {l.StartPt(), l.EndPt()}) {
                const double circle = std::hypot(p.x, p.y) - 7.0;
                const double ellipse =
                    std::hypot((p.x - 1.0) / 3.0, p.y / 1.5) - 1.0; // 0 on the island
                EXPECT_TRUE(std::fabs(circle) < 1e-9 || std::fabs(ellipse) < 1e-7)
                    << p.x << " " << p.y;
                cut += std::fabs(ellipse) < 1e-7 ? 1 : 0;
            }
        // Every line through the island is cut at it: two ends on it each.
        const int through = static_cast<int>(std::floor(1.5 / 0.37)) * 2 + 1;
        EXPECT_GE(cut, 2 * through - 2);
        // Lines run from the box's lower corner, 0.37 apart.
        for (const PnGeLine& l : d->lines) {
            const double k = (l.StartPt().y + 7.0) / 0.37;
            EXPECT_NEAR(k, std::round(k), 1e-6);
        }
    }
}

// Patterns denser than the caller can show fall back on plain lines: the
// smaller of the given spacing and a fiftieth of the box's diagonal,
// horizontal, or turned to the angle plus 45 (twice as far apart with the
// system's doubling setting); patterns at least as wide keep their lines.
TEST(HatchScan, DensePatternsFallBackOnPlainLines) {
    pntest::TestModel t;
    auto* ansi =
        dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31"));
    ASSERT_TRUE(ansi);
    const double dy = ansi->DeltaYAt(0);
    struct Case {
        double scale, minSpacing;
        short rotate, doubling;
        bool pattern;
        double wantSpacing, wantAngle;
    };
    // Box 30 x 40: a fiftieth of the diagonal is 1.
    const std::vector<Case> cases{
        {1.0, 0.5 * dy, 0, 0, true, dy, 45}, // wide enough: the pattern
        {1.0, dy, 0, 0, true, dy, 45},       // just wide enough
        {0.1, 0.5, 0, 0, false, 0.5, 0},     // dense: the given spacing
        {0.01, 3.0, 0, 0, false, 1.0, 0},    // at most a fiftieth
        {0.1, 0.5, 1, 0, false, 0.5, 60},    // turned
        {0.1, 0.5, 1, 1, false, 1.0, 60},    // turned and doubled
        {1e-9, 1e-7, 0, 0, false, 1.0, 0},   // a spacing of nothing
    };
    const std::int16_t saved = gp->m_nHatchSimpleDouble;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.minSpacing << " " << c.rotate);
        gp->m_nHatchSimpleDouble = c.doubling;
        std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 30, 40)));
        h->pattern = ansi;
        h->angle = 15;
        h->scale = c.scale;
        // rotate asks for plain lines whatever the pattern (a gradient).
        const short forced = c.rotate && c.pattern ? 1 : 0;
        HATCH_DRAW_DATA* d =
            h->MakeDrawHatchData(forced, c.minSpacing, 0, nullptr, nullptr, 1, c.rotate);
        ASSERT_TRUE(d && d->count > 2);
        const double th = (c.pattern ? 15 + ansi->AngleAt(0) : c.wantAngle) * kPi / 180;
        std::vector<double> across;
        for (int i = 0; i < d->count; ++i) {
            const PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(d->pen[static_cast<std::size_t>(i)], c.pattern ? 0 : -1);
            const double a = std::atan2(l.EndPt().y - l.StartPt().y, l.EndPt().x - l.StartPt().x);
            EXPECT_NEAR(std::remainder(a - th, kPi), 0.0, 1e-9);
            across.push_back(l.StartPt().y * std::cos(th) - l.StartPt().x * std::sin(th));
        }
        std::sort(across.begin(), across.end());
        // A line through a corner is moved across by a thousandth of the
        // spacing.
        const double want = c.pattern ? c.wantSpacing * c.scale : c.wantSpacing;
        const double nudge = 1.01e-3 * want;
        for (std::size_t i = 1; i < across.size(); ++i)
            EXPECT_NEAR(std::remainder(across[i] - across[0], want), 0.0, 2 * nudge);
        EXPECT_GE(across[1] - across[0], want - 2 * nudge);
        EXPECT_LE(across[1] - across[0], want + 2 * nudge);
    }
    gp->m_nHatchSimpleDouble = saved;
}
