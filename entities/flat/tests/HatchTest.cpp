// Hatches: building the record, loops and containment, moving and copying,
// the pattern lines and their drawing.
#include "flatwork/VcHatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"
#include "dvtestkit/DrawScene.h"

namespace {

using P = VcPoint2D;
// The colour is a 24-bit value with red in the lowest byte, so the pixel comparisons in the
// drawing tests look for full red with no green or blue.
constexpr uint32_t kRed = 0x0000FF;

// Calls the base class's copy constructor directly, which copies a hatch without the matrix that
// Copy() takes.
struct HatchCopy : VcHatch {
    explicit HatchCopy(const VcHatch& o) : VcHatch(o) {}
};

// Puts the entities into a new loop in the order given, one edge each. The flag 7 is arbitrary to
// the callers; the first test reads it back from the edge. A null entity is passed on as it
// stands, which the test of odd records relies on. No caller deletes the entities afterwards.
_HATCH_LOOP* Loop(std::vector<Vc2DEntity*> entities) {
    _HATCH_LOOP* loop = GetHatchLoop();
    for (Vc2DEntity* e : entities)
        AddEntityToHatchEdge(loop, e, 7);
    return loop;
}

// The four sides of a rectangle as lines, each running either way.
std::vector<Vc2DEntity*> Rectangle(double x0, double y0, double x1, double y1) {
    // The bottom and right sides both end at (x1, y0), and the top and left sides both end at (x0,
    // y1). The sides therefore do not chain end to start, and code that passes with this loop
    // cannot depend on edge direction.
    return {new VcLine(P(x0, y0), P(x1, y0)), new VcLine(P(x1, y1), P(x1, y0)),
            new VcLine(P(x1, y1), P(x0, y1)), new VcLine(P(x0, y0), P(x0, y1))};
}

// A curve of order 3 with 3 control points needs 3 + 3 = 6 knots; repeating 0 and 1 three times
// makes it start at a and end at c. For (0,0), (5,10), (10,0) the middle is 0.25a + 0.5b + 0.25c =
// (5, 5).
VS_SPLINE* Quadratic(P a, P b, P c) {
    VS_SPLINE* s = VgNewCurve(3, 3);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    std::copy(knots, knots + 6, s->knots);
    const P pts[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        s->ctrlPts[3 * i] = pts[i].x;
        s->ctrlPts[3 * i + 1] = pts[i].y;
        // Control points are stored as triples with the weight last. With weight 1 the coordinates
        // need no scaling.
        s->ctrlPts[3 * i + 2] = 1;
    }
    return s;
}

// Counts the edges of a loop, giving 0 for a loop without any.
int Edges(const _HATCH_LOOP* loop) {
    int n = 0;
    const _HATCH_EDGE* first = HatchLoopEdges(loop);
    // Coming back to the first edge ends the walk just as a null link does, so a ring does not run
    // for ever.
    for (const _HATCH_EDGE* e = first; e; e = e->next == first ? nullptr : e->next)
        ++n;
    return n;
}

TEST(HatchLoops, BuildingCuttingAndContainment) {
    _HATCH* r = NewHatch(P(0, 0), 30, 2, 0);
    AddLoopAt(r, 1, Loop({new VcArc(3, P(0, 0), 5, 0, 360)}));
    VcHatch circle(r);
    ASSERT_EQ(HatchLoopEdges(r->outer)->count, 1);
    // An arc is not cut up: its only part is the same pointer as the entity, so freeing both
    // separately would free one object twice.
    EXPECT_EQ(HatchLoopEdges(r->outer)->parts[0], HatchLoopEdges(r->outer)->entity);
    EXPECT_EQ(HatchLoopEdges(r->outer)->flag, 7);
    P centre(0, 0), outside(5.1, 0);
    EXPECT_EQ(circle.CheckPointONHent(&centre, 0.1), 1);
    // The point is 0.1 beyond the radius and the last argument is 0.2, yet the answer is 0: that
    // argument does not widen the hatched area.
    EXPECT_EQ(circle.CheckPointONHent(&outside, 0.2), 0);
    EXPECT_EQ(circle.minPt.x, -5.0);

    // A spline edge: 47 lines from its first to its last point.
    _HATCH_LOOP* loop = GetHatchLoop();
    AddEntityToHatchEdge(loop, new VcSpline(Quadratic(P(0, 0), P(5, 10), P(10, 0))), 0);
    AddEntityToHatchEdge(loop, new VcLine(P(0, 0), P(10, 0)), 0);
    const _HATCH_EDGE* spline = HatchLoopEdges(loop);
    ASSERT_EQ(spline->count, 47);
    auto* firstPart = dynamic_cast<VcLine*>(spline->parts[0]);
    auto* lastPart = dynamic_cast<VcLine*>(spline->parts[46]);
    ASSERT_TRUE(firstPart && lastPart);
    EXPECT_EQ(firstPart->start.x, 0.0);
    EXPECT_NEAR(lastPart->end.x, 10.0, 1e-12);
    EXPECT_EQ(Edges(loop), 2);
    // The arch is 5 high at x = 5, so a point at height 2 lies between it and the base line and
    // one at height 6 lies above it.
    EXPECT_EQ(VcHatch::LoopContain1(loop, P(5, 2)), 1);
    EXPECT_EQ(VcHatch::LoopContain1(loop, P(5, 6)), 0);
    // This loop was never added to a record, so the test has to free it itself.
    VcHatch::FreeHatchLoop(loop);

    // A closed poly-curve: its closing segment is a part as well.
    const std::vector<P> pts{P(0, 0), P(4, 0)};
    // A bulge of 1 is a half circle. From (0,0) to (4,0) it has radius 2 and hangs below the
    // chord, which is why (2, -1) is inside and (2, 1) is not.
    const double bulge[1] = {1};
    _HATCH_LOOP* half = Loop({new VcPolyCurve(G_NewPolyCurve(1, 2, pts.data(), bulge))});
    EXPECT_EQ(HatchLoopEdges(half)->count, 2);
    EXPECT_EQ(VcHatch::LoopContain1(half, P(2, -1)), 1);
    EXPECT_EQ(VcHatch::LoopContain1(half, P(2, 1)), 0);
    VcHatch::FreeHatchLoop(half);
}

TEST(HatchLoops, HolesIslandsAndOwnership) {
    _HATCH* r = NewHatch(P(0, 0), 0, 1, 0);
    // The second argument of AddLoopAt picks the list: 1 makes the loop the outer one, 0 adds it
    // to the inner ones.
    AddLoopAt(r, 1, Loop(Rectangle(0, 0, 10, 10)));
    AddLoopAt(r, 0, Loop(Rectangle(2, 2, 6, 6)));
    AddLoopAt(r, 0, Loop({new VcEllipse(P(8, 8), 0, 1, 0.5, 0, 360)}));
    // Outer and inner loops form a single chain, and the record's inner pointer marks the place
    // where the holes begin.
    EXPECT_EQ(HatchLoopNext(r->outer), r->inner);
    auto* h = new VcHatch(r);
    // The last point is 1.5 from the ellipse's centre along its longer semi-axis of 1, so it is
    // hatched again.
    P inHole(4, 4), inEllipse(8, 8), onHatch(1, 8), beside(9.5, 8);
    EXPECT_EQ(h->CheckPointONHent(&inHole, 0), 0);
    EXPECT_EQ(h->CheckPointONHent(&inEllipse, 0), 0);
    EXPECT_EQ(h->CheckPointONHent(&onHatch, 0), 1);
    EXPECT_EQ(h->CheckPointONHent(&beside, 0), 1);
    // The two tests answer in opposite senses: PointTest gives 0 for a hit, while CheckPointONHent
    // gives 1.
    EXPECT_EQ(fwtest::PointTest(*h, 1, 8, 0, nullptr), 0);
    EXPECT_EQ(fwtest::PointTest(*h, 4, 4, 0, nullptr), 1);
    // Window selection needs the box strictly inside; crossing never.
    EXPECT_EQ(fwtest::Region(*h, fwtest::kWindow, -1, -1, 11, 11), 0);
    // The window's left side lies on the box's left side at x = 0. Touching is not strictly
    // inside, so the hatch is not selected.
    EXPECT_EQ(fwtest::Region(*h, fwtest::kWindow, 0, -1, 11, 11), 1);
    EXPECT_EQ(fwtest::Region(*h, fwtest::kCrossing, -1, -1, 11, 11), 1);

    // The copy owns its own loops: the inner ones in the reverse order.
    auto* copy = new HatchCopy(*h);
    // The source goes before the copy is looked at, so a loop shared by both would show up in the
    // checks that follow.
    delete h;
    _HATCH* c = copy->GetHatch();
    ASSERT_TRUE(c && c->outer && c->inner);
    EXPECT_EQ(Edges(c->outer), 4);
    EXPECT_EQ(Edges(c->inner), 4);
    EXPECT_EQ(Edges(HatchLoopNext(c->inner)), 1);
    EXPECT_EQ(copy->CheckPointONHent(&inHole, 0), 0);
    _HATCH_LOOP* stranger = GetHatchLoop();
    // A loop that is not in the record gives 0 and stays with the caller, who frees it on the next
    // line.
    EXPECT_EQ(VcHatch::ReturnLoopOf(c, stranger), 0);
    VcHatch::FreeHatchLoop(stranger);
    // The last loop is taken out first and then the one straight after the outer loop, so
    // unlinking is tried behind an inner loop and behind the outer one.
    EXPECT_EQ(VcHatch::ReturnLoopOf(c, HatchLoopNext(c->inner)), 1);
    EXPECT_EQ(HatchLoopNext(c->inner), nullptr);
    EXPECT_EQ(VcHatch::ReturnLoopOf(c, c->inner), 1);
    EXPECT_EQ(HatchLoopNext(c->outer), nullptr);
    // With the square hole gone, the same point that was empty before counts as hatched.
    EXPECT_EQ(copy->CheckPointONHent(&inHole, 0), 1);
    VcString text;
    copy->GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: Hatch\r\nAngle : 0.000000\r\n"
                                   "Distance : 1.000000\r\nPattern Type : 0\r\n"
                                   "Center Point : 0.000000, 0.000000\r\n");
    delete copy;
}

TEST(HatchLoops, MovingKeepsThePatternAndFollowsShears) {
    _HATCH* r = NewHatch(P(1, 1), 0, 1, 0);
    AddLoopAt(r, 1, Loop({new VcArc(3, P(0, 0), 2, 0, 360)}));
    VcHatch h(r);
    // The translation stands in the third column, so this matrix moves x by 10.
    double shift[3][3] = {{1, 0, 10}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(h.Move(shift), 0);
    // The circle's left end goes from -2 to 8, while the pattern's origin in the record stays at
    // 1. The test can read this through r because the hatch works on the record it was given.
    EXPECT_EQ(h.minPt.x, 8.0);
    EXPECT_EQ(r->origin.x, 1.0);
    // A shear: the circle can only follow as a spline.
    EXPECT_EQ(h.Move(fwtest::kShear), 0);
    _HATCH_EDGE* e = HatchLoopEdges(r->outer);
    EXPECT_NE(dynamic_cast<VcSpline*>(e->entity), nullptr);
    EXPECT_EQ(e->count, 47);
    // A circle sheared by x + k·y has a half-width of r·sqrt(1 + k²). For k = 0.5 and r = 2 that
    // is about 2.236, so the box ends near 12.236.
    EXPECT_NEAR(h.maxPt.x, 10 + 2 * std::sqrt(1.25), 1e-6);
    // Copy returns a new entity that the caller owns, already placed by the matrix; the source
    // does not move.
    std::unique_ptr<Vc2DEntity> copy(h.Copy(shift));
    EXPECT_NEAR(copy->minPt.x, h.minPt.x + 10, 1e-9);
}

// The segments of a record's pattern lines.
std::vector<std::pair<VS_LINE, short>> Segments(const _HATCH* r) {
    // The lines are copied out before the draw data is freed. A null result counts as no lines, so
    // callers can simply test for an empty vector.
    std::vector<std::pair<VS_LINE, short>> out;
    _HATCH_DRAW_DATA* d = VcHatch::MakeDrawHatchData(r, 0, 0, 0, nullptr, nullptr);
    for (int i = 0; d && i < d->count; ++i)
        out.push_back({d->lines[i], d->pens[i]});
    VcHatch::FreeHatchDrawData(d);
    return out;
}

// True when the point lies on one of the square's four sides, within 1e-9. Being level with a side
// is not enough: the other coordinate must also be within the square's extent.
bool OnSquareBoundary(const P& p, double lo, double hi) {
    const double tol = 1e-9;
    const bool inX = p.x >= lo - tol && p.x <= hi + tol, inY = p.y >= lo - tol && p.y <= hi + tol;
    return (inX && (std::fabs(p.y - lo) < tol || std::fabs(p.y - hi) < tol)) ||
           (inY && (std::fabs(p.x - lo) < tol || std::fabs(p.x - hi) < tol));
}

TEST(HatchPattern, FifteenLinesOverTheUnitSquare) {
    _HATCH* r = NewHatch(P(0, 0), 45, 0.1, 0);
    AddLoopAt(r, 1, Loop(Rectangle(0, 0, 1, 1)));
    VcHatch h(r);
    const auto segments = Segments(r);
    // Measured across the lines, the square reaches from -0.707 to 0.707. At a spacing of 0.1 that
    // leaves room for the lines numbered -7 to 7, which are 15.
    ASSERT_EQ(segments.size(), 15u);
    const P n(-std::sqrt(0.5), std::sqrt(0.5));
    bool nudged = false;
    VcPoint2D previous;
    for (size_t i = 0; i < segments.size(); ++i) {
        const VS_LINE& s = segments[i].first;
        EXPECT_TRUE(OnSquareBoundary(s.start, 0, 1)) << i;
        EXPECT_TRUE(OnSquareBoundary(s.end, 0, 1)) << i;
        EXPECT_EQ(segments[i].second, 0);
        // The product of two points is their dot product, so d is the line's signed distance from
        // the pattern's origin. The line numbered 0 would run through two corners; it is expected
        // at 1% of the spacing, 0.01 × 0.1 = 0.001.
        const double d = s.start * n;
        nudged = nudged || std::fabs(d - 0.001) < 1e-12;
        // Consecutive lines run in opposite directions.
        const P dir = s.end - s.start;
        if (i > 0) {
            EXPECT_LT(dir * previous, 0) << i;
        }
        previous = dir;
    }
    EXPECT_TRUE(nudged) << "the line through the corners is drawn 0.001 further on";
}

TEST(HatchPattern, HolesSplitLinesAndFamiliesFollowThePattern) {
    // Starting half a spacing up keeps the horizontal lines off the corners at y = 0, 3, 7 and 10,
    // so none of them is shifted.
    _HATCH* r = NewHatch(P(0, 0.5), 0, 1, 0);
    AddLoopAt(r, 1, Loop(Rectangle(0, 0, 10, 10)));
    AddLoopAt(r, 0, Loop(Rectangle(3, 3, 7, 7)));
    VcHatch h(r);
    const auto segments = Segments(r);
    // Ten lines at y = 0.5 .. 9.5; the four through the hole in two pieces.
    ASSERT_EQ(segments.size(), 14u);
    for (const auto& [s, pen] : segments) {
        // Neighbouring lines may run in opposite directions, so the ends are sorted before they
        // are compared.
        const double y = s.start.y, x0 = std::fmin(s.start.x, s.end.x),
                     x1 = std::fmax(s.start.x, s.end.x);
        if (y > 3 && y < 7)
            EXPECT_TRUE((x0 == 0 && x1 == 3) || (x0 == 7 && x1 == 10)) << y << " " << x0;
        else
            EXPECT_TRUE(x0 == 0 && x1 == 10) << y;
    }
    // The pattern is read from the record at each call, so changing it here takes effect without
    // building a new hatch.
    r->pattern = 11;
    EXPECT_TRUE(Segments(r).empty());
    r->pattern = 5;
    int vertical = 0, horizontal = 0;
    for (const auto& [s, pen] : Segments(r)) {
        vertical += std::fabs(s.start.x - s.end.x) < 1e-12;
        horizontal += std::fabs(s.start.y - s.end.y) < 1e-12;
    }
    // Vertical lines at x = 1 .. 9: the one at x = 3 meets the hole's corners
    // and is drawn 1% of the distance further on, past the hole; x = 4, 5, 6
    // are split.
    EXPECT_EQ(vertical, 12);
    // The horizontal family is the same as under pattern 0: ten lines, four of them in two pieces.
    EXPECT_EQ(horizontal, 14);
    r->pattern = 2;
    int dashed = 0;
    for (const auto& [s, pen] : Segments(r))
        dashed += pen == 1;
    EXPECT_GT(dashed, 0);
}

TEST(HatchPattern, EllipsesCutTheLines) {
    _HATCH* r = NewHatch(P(0, 0), 20, 0.3, 0);
    AddLoopAt(r, 1, Loop({new VcEllipse(P(1, 2), 35, 4, 2, 0, 360)}));
    VcHatch h(r);
    const auto segments = Segments(r);
    // Across the lines the ellipse is about 4.4 wide, which at a spacing of 0.3 gives some 14
    // lines. The lower bound keeps the loop below from passing on an empty result.
    ASSERT_GE(segments.size(), 10u);
    const double a = 35 * M_PI / 180;
    // Turns the point back into the ellipse's own axes and puts it into the ellipse's equation: 1
    // on the curve, less inside. The end of the long axis becomes (4, 0) and gives 16/16 = 1.
    auto level = [&](const P& p) {
        const double x = (p.x - 1) * std::cos(a) + (p.y - 2) * std::sin(a);
        const double y = -(p.x - 1) * std::sin(a) + (p.y - 2) * std::cos(a);
        return x * x / 16 + y * y / 4;
    };
    for (const auto& [s, pen] : segments) {
        EXPECT_NEAR(level(s.start), 1, 1e-9);
        EXPECT_NEAR(level(s.end), 1, 1e-9);
    }
}

// The drawing region: an outer loop of three lines and a spline arch; holes
// of an ellipse and of a square polyline; a circle island in the square.
struct Region {
    // These formulas repeat the shapes built in MakeRegion independently of the hatch code, so a
    // change to one must be made in the other.
    static bool InOuter(const P& p) {
        if (p.x < 5 || p.x > 95 || p.y < 5)
            return false;
        // The arch's x is linear in its parameter, so the height is 70 + 20t(1 - t), with its top
        // of 75 at x = 50. It is symmetric, so counting t from the left gives the same height
        // although the spline runs from the right.
        const double t = (p.x - 5) / 90;
        return p.y < 70 + 20 * t - 20 * t * t;
    }
    static bool InEllipse(const P& p) {
        return (p.x - 30) * (p.x - 30) / 225 + (p.y - 35) * (p.y - 35) / 100 < 1;
    }
    static bool InSquare(const P& p) { return p.x > 60 && p.x < 85 && p.y > 20 && p.y < 50; }
    static bool InIsland(const P& p) { return (p - P(72.5, 35)).GetLength() < 6; }
    // Each nesting level switches the hatching: the square empties the outer region and the circle
    // inside it fills again.
    static bool Hatched(const P& p) {
        return InOuter(p) && !InEllipse(p) && (!InSquare(p) || InIsland(p));
    }
    // Within margin of any boundary: the rasterisers may put a pixel there.
    static bool Near(const P& p, double m) {
        for (double dx : {-m, 0.0, m})
            for (double dy : {-m, 0.0, m})
                if (Hatched(p + P(dx, dy)) != Hatched(p))
                    return true;
        return false;
    }
};

// The caller owns the hatch until it is handed to a scene; the pick test keeps it and deletes it
// itself. A distance of 0 gives a solid fill.
VcHatch* MakeRegion(short pattern, double distance) {
    _HATCH* r = NewHatch(P(0, 0), 30, distance, pattern);
    AddLoopAt(r, 1,
              Loop({new VcLine(P(5, 5), P(95, 5)), new VcLine(P(95, 70), P(95, 5)),
                    new VcSpline(Quadratic(P(95, 70), P(50, 80), P(5, 70))),
                    new VcLine(P(5, 5), P(5, 70))}));
    AddLoopAt(r, 0, Loop({new VcEllipse(P(30, 35), 0, 15, 10, 0, 360)}));
    // The first corner is repeated at the end to close the square.
    std::vector<P> square{P(60, 20), P(85, 20), P(85, 50), P(60, 50), P(60, 20)};
    AddLoopAt(r, 0, Loop({new VcPolyline(int(square.size()), square.data(), 0)}));
    // The island is added just as the holes are; lying inside the square is what makes it hatched.
    AddLoopAt(r, 0, Loop({new VcArc(3, P(72.5, 35), 6, 0, 360)}));
    auto* h = new VcHatch(r);
    h->SetAttrib(0, 0.0, kRed);
    return h;
}

// Red pixels outside the hatched region (beyond the rasterisers' margin), and
// the share of the region's pixels that are red.
struct Coverage {
    int stray = 0;
    int inside = 0;
    int redInside = 0;
    int redInIsland = 0;
};

Coverage Measure(kd::Scene& s) {
    Coverage c;
    double pixel = 0;
    // Converts one device unit into a length in the drawing, so that the margin stays 2.5 pixels
    // at whatever scale the scene has.
    s.gl.view.DL2VDL(1, &pixel);
    for (int y = 0; y < s.image.Height(); ++y)
        for (int x = 0; x < s.image.Width(); ++x) {
            VcPoint2D d(x + 0.5, y + 0.5);
            const VcPoint3D m = s.gl.view.DC2GC(d);
            const P p(m.x, m.y);
            const bool red = kd::Scene::Like(s.image.Pixel(x, y), kRed);
            // Pixels near a boundary are dropped before anything is counted, so they are neither
            // stray nor part of the region.
            if (Region::Near(p, 2.5 * pixel))
                continue;
            if (!Region::Hatched(p)) {
                c.stray += red;
                continue;
            }
            ++c.inside;
            c.redInside += red;
            c.redInIsland += red && Region::InIsland(p);
        }
    return c;
}

// The parameter is the drawing back end: 2 for GDI and 1 for OpenGL.
class HatchDraw : public ::testing::TestWithParam<short> {};

TEST_P(HatchDraw, EveryPatternOnlyInsideItsLoops) {
    for (short pattern = 0; pattern < 12; ++pattern) {
        kd::Scene s(GetParam());
        s.Add(MakeRegion(pattern, 3.0));
        s.Draw();
        // The image is read only after the drawing thread is done; otherwise the count could run
        // on an unfinished picture.
        s.gl.WaitUntilDrawThread();
        const Coverage c = Measure(s);
        EXPECT_EQ(c.stray, 0) << "pattern " << pattern;
        // Pattern 11 draws no lines, so the coverage checks below would fail for it. The stray
        // check above still applies.
        if (pattern == 11) {
            EXPECT_EQ(c.redInside, 0);
            continue;
        }
        // A fortieth is a low bar that thinly spaced patterns can reach too: with 4000 pixels
        // inside, more than 100 must be red.
        EXPECT_GT(c.redInside, c.inside / 40) << "pattern " << pattern;
        EXPECT_GT(c.redInIsland, 0) << "pattern " << pattern;
        // Pixels inside the holes are background.
        for (const P& p : {P(30, 35), P(20, 35), P(40, 38), P(63, 47), P(82, 23), P(65, 35)})
            EXPECT_FALSE(s.Near(p.x, p.y, kRed, 1))
                << "pattern " << pattern << " at " << p.x << "," << p.y;
    }
}

// Lines closer than two pixels: one-pixel lines fill the region instead.
TEST_P(HatchDraw, CrowdedLinesFillTheRegion) {
    for (double distance : {0.2, 0.0}) {
        kd::Scene s(GetParam());
        s.Add(MakeRegion(0, distance));
        s.Draw();
        s.gl.WaitUntilDrawThread();
        const Coverage c = Measure(s);
        EXPECT_EQ(c.stray, 0) << distance;
        // Multiplying comes first because 95 / 100 in whole numbers would be 0.
        EXPECT_GT(c.redInside, c.inside * 95 / 100) << distance;
    }
}

// A solid region is one filled area: no pixel row inside it is left out,
// its holes stay empty and the island inside a hole is filled again.
TEST_P(HatchDraw, SolidFillTakesEveryPixelOfTheRegion) {
    kd::Scene s(GetParam());
    s.Add(MakeRegion(0, 0.0));
    s.Draw();
    s.gl.WaitUntilDrawThread();
    const Coverage c = Measure(s);
    EXPECT_EQ(c.stray, 0);
    // Without this, the equality below would also hold for a region in which no pixel was counted.
    EXPECT_GT(c.inside, 0);
    EXPECT_EQ(c.redInside, c.inside);
    EXPECT_GT(c.redInIsland, 0);
}

// A solid quadrilateral with slanted sides in GDI: the pixels filled are
// those whose centres lie inside it, row ends included (lines one pixel
// apart lost rows and shifted row ends).
TEST(HatchDrawGdi, SolidFillFollowsTheEdgesToTheSubPixel) {
    // No side is horizontal or vertical, so the row ends shift from row to row and an error in
    // rounding them shows.
    const P corners[] = {P(7.3, 4.1), P(91.6, 12.7), P(83.2, 71.9), P(12.9, 58.4)};
    // Different image heights move the edges against the pixel grid, so the fill is tried at
    // several sub-pixel positions.
    for (int height : {150, 151, 157}) {
        kd::Scene s(2, 200, height);
        _HATCH* r = NewHatch(P(0, 0), 0, 0.0, 0);
        std::vector<Vc2DEntity*> sides;
        for (int i = 0; i < 4; ++i)
            sides.push_back(new VcLine(corners[i], corners[(i + 1) % 4]));
        AddLoopAt(r, 1, Loop(sides));
        auto* h = new VcHatch(r);
        h->SetAttrib(0, 0.0, kRed);
        s.Add(h);
        s.Draw();
        P d[4];
        for (int i = 0; i < 4; ++i)
            d[i] = s.Device(corners[i].x, corners[i].y);
        int wrong = 0, inside = 0;
        for (int y = 0; y < s.image.Height(); ++y)
            for (int x = 0; x < s.image.Width(); ++x) {
                // GDI pixel (x, y) is centred on device point (x, y).
                bool in = false, nearEdge = false;
                // j trails i by one and starts at 3, so the sides are 3-0, 0-1, 1-2 and 2-3.
                for (int i = 0, j = 3; i < 4; j = i++) {
                    const P a = d[j], b = d[i];
                    // Counts the sides that cross the pixel's row to its right; an odd number
                    // means inside. Comparing both ends with the same strict test counts a shared
                    // corner once and skips level sides, so the division never has a zero divisor.
                    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
                        in = !in;
                    const P ab = b - a, ap = P(x, y) - a;
                    // Clamping to 0..1 keeps the nearest point on the side itself and off its
                    // extension.
                    const double t = std::clamp(
                        (ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
                    nearEdge = nearEdge || (P(x, y) - (a + ab * t)).GetLength() < 0.05;
                }
                // Within 0.05 pixel of a side, rounding decides which way the pixel falls, so it
                // is not judged.
                if (nearEdge)
                    continue;
                inside += in;
                // A missing red pixel and a surplus one both count as wrong.
                wrong += kd::Scene::Like(s.image.Pixel(x, y), kRed) != in;
            }
        EXPECT_GT(inside, 1000) << height;
        EXPECT_EQ(wrong, 0) << height;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, HatchDraw, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

TEST(HatchPick, TheNearestPatternLine) {
    kd::Scene s(2);
    std::unique_ptr<VcHatch> h(MakeRegion(0, 3.0));
    s.Draw();
    VcPoint2D d = s.Device(10, 10);
    VcPoint3D out[3];
    // Pick returns 0 for a hit and puts the point found into out[0].
    ASSERT_EQ(h->Pick(&s.gl, 1, &d, out), 0);
    // The lines are 3 apart, so the nearest is at most about 1.5 from a hatched point; a result 3
    // or more away would belong to another line.
    EXPECT_LT((P(out[0].x, out[0].y) - P(10, 10)).GetLength(), 3.0);
    // This point is 8 below the region's lower side at y = 5, so nothing is found and the answer
    // is 1.
    VcPoint2D far = s.Device(50, -3);
    EXPECT_EQ(h->Pick(&s.gl, 1, &far, out), 1);
}

} // namespace

namespace {

// Records with values that are not finite, unknown patterns, empty loops and
// edges without entities draw nothing and stop, or draw what they can.
TEST(HatchPattern, HostileRecords) {
    const double nan = std::nan("");
    struct Case {
        double angle, distance;
        short pattern;
        P origin;
    } cases[] = {{nan, 1, 0, P(0, 0)},   {0, nan, 0, P(0, 0)}, {0, -1, 0, P(0, 0)},
                 {0, 1, 99, P(0, 0)},    {0, 1, -3, P(0, 0)},  {0, 1, 0, P(nan, 0)},
                 {0, 1e-300, 0, P(0, 0)}};
    // The boundary is the same plain square for all cases, so an empty result comes from the
    // record's values. The distance 1e-300 would ask for some 1e301 lines and has to be turned
    // down without stepping through them.
    for (const Case& c : cases) {
        _HATCH* r = NewHatch(c.origin, c.angle, c.distance, c.pattern);
        AddLoopAt(r, 1, Loop(Rectangle(0, 0, 10, 10)));
        VcHatch h(r);
        EXPECT_TRUE(Segments(r).empty()) << c.angle << " " << c.distance << " " << c.pattern;
    }
    // An empty outer loop, an edge without an entity, a point for an edge.
    _HATCH* r = NewHatch(P(0, 0), 0, 1, 0);
    AddLoopAt(r, 1, GetHatchLoop());
    VcHatch empty(r);
    EXPECT_TRUE(Segments(r).empty());
    P inside(5, 5);
    EXPECT_EQ(empty.CheckPointONHent(&inside, 0), 0);
    _HATCH* odd = NewHatch(P(0, 0.5), 0, 1, 0);
    std::vector<Vc2DEntity*> sides = Rectangle(0, 0, 10, 10);
    // The null comes on top of four complete sides, so the ten lines at y = 0.5 to 9.5 must still
    // be found.
    sides.push_back(nullptr);
    AddLoopAt(odd, 1, Loop(sides));
    VcHatch withGap(odd);
    EXPECT_EQ(Segments(odd).size(), 10u);
    // A matrix that is not finite moves nothing.
    double bad[3][3] = {{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Move answers 1 when it refuses a matrix, against 0 for the moves that succeed.
    EXPECT_EQ(withGap.Move(bad), 1);
}

} // namespace
