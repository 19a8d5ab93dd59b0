// The jogged big radius, the label circle and leader, the snapping of
// leader points and the chamfer leader, each over rotated, mirrored and
// scaled placements of one layout, against geometry worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// A similarity of the plane: scale, optional mirror in x, turn, shift.
struct Place {
    double deg, scale;
    bool mirror;
    // The mirror comes before the turn, and the shift comes last, unscaled. Under {90, 1, true}
    // the point (2, 0) becomes (-2, 0), turns to (0, -2) and lands on (3, -4).
    PnGePoint At(PnGePoint p) const {
        if (mirror)
            p.x = -p.x;
        const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
        return P(scale * (c * p.x - s * p.y) + 3.0, scale * (s * p.x + c * p.y) - 2.0);
    }
    // Taking the difference of two placed points cancels the shift, and Normal() removes the
    // scale, so the result is a unit vector at every placement.
    PnGeVector Dir(const PnGeVector& v) const { return (At(P(v.x, v.y)) - At(P(0, 0))).Normal(); }
};

// The scales run from 0.01 to 1e4, so the tests multiply their tolerances by the scale; a fixed
// tolerance would be far too loose at one end and too tight at the other.
const Place kPlaces[] = {{0, 1, false}, {37, 1, false},    {-120, 2.5, false},
                         {90, 1, true}, {210, 0.01, true}, {15, 1e4, false}};

// Collects what one layout call appends. The counters nl and na are the next free indices of the
// two arrays, so a fresh Out is needed for each call whose output is checked from index 0.
struct Out {
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    PnPtrList curves;
    short f1 = 0, f2 = 0;
    PnGeMatrix m1, m2;
    _ARROW arrow;
    explicit Out(double size) {
        // ExpectHead counts on this arrow type being drawn as exactly two lines; another type here
        // would break its count.
        arrow.type1 = arrow.type2 = 1;
        arrow.size = size;
    }
    ~Out() {
        // GetNext moves p on before it returns the element, so deleting that element does not
        // disturb the walk. The list holds bare pointers, and the entities behind them belong to
        // this struct.
        for (POSITION p = curves.GetHeadPosition(); p;)
            delete static_cast<PnGeEntity*>(curves.GetNext(p));
    }
};

void ExpectSeg(const PnGeLine& l, const PnGePoint& a, const PnGePoint& b, double tol,
               const char* what) {
    // The ends are compared in order, so a segment drawn from b to a fails even though it covers
    // the same points.
    EXPECT_TRUE(l.StartPt().IsEqualTo(a, tol) && l.EndPt().IsEqualTo(b, tol))
        << what << ": (" << l.StartPt().x << "," << l.StartPt().y << ")-(" << l.EndPt().x << ","
        << l.EndPt().y << ") want (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")";
}

// An open arrowhead of size A at tip, coming from `from`: two lines from
// the tip whose far ends straddle tip - A along the leader.
void ExpectHead(const Out& o, int at, const PnGePoint& from, const PnGePoint& tip, double A,
                double tol, const char* what) {
    // The head must be the last thing appended, and the count is checked before the two lines are
    // read. A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(o.nl, at + 2) << what;
    // With from (0, 0), tip (10, 0) and A = 2 the far ends must average to (8, 0). Their spread is
    // not checked, only their middle.
    const PnGePoint back = tip - (tip - from).Normal() * A;
    const PnGePoint mid = (o.lines[at].EndPt() + o.lines[at + 1].EndPt()) * 0.5;
    EXPECT_TRUE(o.lines[at].StartPt().IsEqualTo(tip, tol)) << what;
    EXPECT_TRUE(mid.IsEqualTo(back, tol)) << what;
}

// A text box w x h centred at c, level with the direction u.
std::vector<PnGePoint> Box(const PnGePoint& c, const PnGeVector& u, double w, double h) {
    // The corners start at the lower left as seen along u: for c = (0, 0), u = (1, 0), w = 6 and h
    // = 2 they are (-3, -1), (3, -1), (3, 1), (-3, 1).
    const PnGeVector n = u.PerpVec();
    return {c - u * (w / 2) - n * (h / 2), c + u * (w / 2) - n * (h / 2),
            c + u * (w / 2) + n * (h / 2), c - u * (w / 2) + n * (h / 2)};
}

TEST(DimAnnotGeom, BigRadiusJogsAroundOrPastTheText) {
    // Arc of radius 100 about the origin, measured along +x; the start sits
    // 8 off the radial line. Text 6 x 2 at distance `at` along the line,
    // `off` across it.
    const struct {
        const char* what;
        // Distance from the centre to the start point's foot on the radial line. At zero or below,
        // the start does not lie ahead of the centre and no jog is drawn.
        double startAlong, at, off, A;
        int lines; // 0: nothing appended
    } cases[] = {
        {"text clear of the line", 20, 60, 5, 2, 3},
        {"text on the line", 20, 60, 0, 2, 4},
        {"start behind the centre", -5, 60, 5, 2, 0},
        {"start on the centre's normal", 0, 60, 5, 2, 0},
        {"no room before the text", 50, 55, 5, 2, 0},
        {"clear text past the arc", 20, 98, 5, 1, 0},
        {"crossed text within 1.5 heads of the arc", 20, 95, 0, 2, 0},
    };
    for (const Place& pl : kPlaces)
        for (const auto& tc : cases) {
            const double s = pl.scale, R = 100 * s, A = tc.A * s, tol = 1e-9 * s * 100;
            const PnGePoint C = pl.At(P(0, 0)), start = pl.At(P(tc.startAlong, 8));
            const PnGeVector dir = pl.Dir(PnGeVector(1, 0, 0));
            auto box = Box(pl.At(P(tc.at, tc.off)), dir, 6 * s, 2 * s);
            if (pl.mirror) // keep the corners counter-clockwise
                std::swap(box[0], box[1]), std::swap(box[2], box[3]);
            Out o(A);
            // The expected lines are therefore looked up from index 1, and a refused call must
            // leave the count at 1.
            o.nl = 1; // appends after what the caller has
            // No case expects -7, so a match below shows that this call set the state and that it
            // is not left over from the case before.
            gpDimVar->BigRadiusState = -7;
            // The start point is passed for two parameters in a row, so these cases cannot tell
            // the two apart.
            GfEnqBigRadius(C, R, dir, start, start, &o.arrow, box.data(), &o.nl, &o.na, o.lines,
                           o.arcs, o.curves, o.f1, o.f2, o.m1, o.m2, 0);
            if (tc.lines == 0) {
                EXPECT_EQ(o.nl, 1) << tc.what;
                EXPECT_EQ(gpDimVar->BigRadiusState, 1) << tc.what;
                continue;
            }
            // The state counts the dimension's own lines, 3 or 4, without the line that was there
            // before and without the two of the arrowhead.
            EXPECT_EQ(gpDimVar->BigRadiusState, tc.lines) << tc.what;
            const double t = tc.startAlong * s;
            const PnGePoint F = C + dir * t;
            // Text on the line opens a gap wider than its box by 0.3 of its height 2 at either
            // end. At 60 the box spans 57 to 63 and the gap 56.4 to 63.6. At 95 the gap ends at
            // 98.6, only 1.4 short of the arc where 1.5 heads need 3, hence the refusal.
            const double lo = (tc.at - 3) * s - (tc.off == 0 ? 0.6 * s : 0.0);
            const double hi = (tc.at + 3) * s + (tc.off == 0 ? 0.6 * s : 0.0);
            const double g = lo - t;
            // The jog leans back: J1 lies farther along than J2. With the foot at 20 and the text
            // edge at 57, g is 37, so J1 is at (45.9, 8) and J2 at (34.8, 0) before placement.
            const PnGePoint J1 = start + dir * (0.7 * g), J2 = F + dir * (0.4 * g);
            const PnGePoint E = C + dir * R;
            ExpectSeg(o.lines[1], start, J1, tol, tc.what);
            ExpectSeg(o.lines[2], J1, J2, tol, tc.what);
            if (tc.lines == 3) {
                ExpectSeg(o.lines[3], J2, E, tol, tc.what);
            } else {
                // The radial line is broken here: one piece stops before the text and the other
                // resumes behind it and carries the arrowhead.
                ExpectSeg(o.lines[3], J2, C + dir * lo, tol, tc.what);
                ExpectSeg(o.lines[4], C + dir * hi, E, tol, tc.what);
            }
            ExpectHead(o, 1 + tc.lines, C, E, A, tol, tc.what);
        }
}

TEST(DimAnnotGeom, LabelCircleAndLeader) {
    // Circle of radius 5 about (0, 0); offset 2.
    const struct {
        const char* what;
        // Mode 0 draws through the knee as given. Mode 1 takes the knee level with the centre and
        // pushes it out by the offset, from x = 12 to 14. Mode 2 goes level from the knee to below
        // the centre, then up to the circle.
        short mode;
        PnGePoint tip, knee;
        // the leader's points in order (pairs), the knee after mode 1
        std::vector<PnGePoint> segs;
        // The point the arrowhead is taken to come from. Straight leaders give the centre, which
        // lies on the same line as the circle's edge point: (20, -15) is 25 away, so radius 5
        // meets it at (4, -3).
        PnGePoint arrowFrom;
    } cases[] = {
        {"knee inside the circle: straight",
         0,
         P(20, -15),
         P(1, 1),
         {P(4, -3), P(20, -15)},
         P(0, 0)},
        {"tip on the knee: straight", 0, P(20, 15), P(20, 15), {P(4, 3), P(20, 15)}, P(0, 0)},
        {"through the knee",
         0,
         P(30, 0),
         P(0, 20),
         {P(0, 5), P(0, 20), P(0, 20), P(30, 0)},
         P(0, 20)},
        {"level knee, tip to the right",
         1,
         P(30, 10),
         P(12, 9),
         {P(5, 0), P(14, 0), P(14, 0), P(30, 10)},
         P(14, 0)},
        {"level knee, tip to the left",
         1,
         P(-30, 10),
         P(-12, 9),
         {P(-5, 0), P(-14, 0), P(-14, 0), P(-30, 10)},
         P(-14, 0)},
        {"vertical drop",
         2,
         P(20, -30),
         P(8, -20),
         {P(8, -20), P(20, -30), P(8, -20), P(0, -20), P(0, -20), P(0, -5)},
         P(8, -20)},
        {"vertical drop, tip below", 2, P(0, -30), P(8, -20), {P(0, -30), P(0, -5)}, P(8, -20)},
        {"another mode as mode 0",
         7,
         P(30, 0),
         P(0, 20),
         {P(0, 5), P(0, 20), P(0, 20), P(30, 0)},
         P(0, 20)},
    };
    // Modes 1 and 2 work in drawing axes: only scale and shift placements.
    for (const double s : {1.0, 0.01, 1e4})
        for (const auto& tc : cases) {
            const auto at = [&](const PnGePoint& p) { return P(p.x * s + 3, p.y * s - 2); };
            const double tol = 1e-9 * 100 * s;
            Out o(1.5 * s);
            GfEnqLabelDim(tc.mode, at(P(0, 0)), at(tc.tip), at(tc.knee), &o.arrow, 5 * s, 2 * s,
                          &o.nl, &o.na, o.lines, o.arcs, o.curves, o.f1, o.f2, o.m1, o.m2);
            // Fatal, because arcs[0] is read next. The circle is the one arc expected.
            ASSERT_EQ(o.na, 1) << tc.what;
            EXPECT_TRUE(o.arcs[0].CenterPt().IsEqualTo(at(P(0, 0)), tol)) << tc.what;
            EXPECT_NEAR(o.arcs[0].Radius(), 5 * s, tol) << tc.what;
            const int n = static_cast<int>(tc.segs.size() / 2);
            // The state is the number of leader lines; the two lines of the head are not in it.
            EXPECT_EQ(gpDimVar->LabelState, n) << tc.what;
            // The second bound keeps the loop off entries that were not written; when lines are
            // missing, the count in ExpectHead reports it.
            for (int i = 0; i < n && i < o.nl; ++i)
                ExpectSeg(o.lines[i], at(tc.segs[2 * i]), at(tc.segs[2 * i + 1]), tol, tc.what);
            ExpectHead(o, n, at(tc.arrowFrom), at(tc.tip), 1.5 * s, tol, tc.what);
        }
}

TEST(DimAnnotGeom, LabelRubberBandAndCursor) {
    const struct {
        // With centre (1, 2) and cursor (9, 4), mode 0 keeps the centre's x and takes the cursor's
        // y, giving length 8. Mode 1 does the reverse, giving 2. Mode 2 keeps the centre and
        // measures the height difference, 2.
        int mode;
        PnGePoint cursor, centre;
        double length;
    } cursors[] = {
        {0, P(9, 4), P(1, 4), 8},
        {1, P(9, 4), P(9, 2), 2},
        {2, P(9, 4), P(1, 2), 2},
        {5, P(9, 4), P(1, 2), -1}, // length untouched
    };
    for (const auto& tc : cursors) {
        PnGePoint out;
        // No length can be negative, so -1 still standing after the call proves that nothing was
        // written.
        double length = -1;
        GfLabelCursor(tc.mode, P(1, 2), tc.cursor, &out, &length);
        EXPECT_TRUE(out.IsEqualTo(tc.centre, 1e-12)) << tc.mode;
        EXPECT_EQ(length, tc.length) << tc.mode;
    }
    {
        // Room beyond the radius: circle about the constrained centre and a
        // leader from its edge to the cursor.
        Out o(1);
        // Mode 0 moves the centre from (1, 2) to (1, 8), level with the cursor. The length 8
        // exceeds the radius 3, so the leader runs from x = 1 + 3 = 4 to 9.
        Gf_EnqLabelRubber(0, P(1, 2), P(9, 8), &o.arrow, 3, &o.nl, &o.na, o.lines, o.arcs, o.curves,
                          o.f1, o.f2, o.m1, o.m2);
        ASSERT_EQ(o.na, 1);
        EXPECT_TRUE(o.arcs[0].CenterPt().IsEqualTo(P(1, 8), 1e-12));
        ExpectSeg(o.lines[0], P(4, 8), P(9, 8), 1e-12, "rubber");
        ExpectHead(o, 1, P(4, 8), P(9, 8), 1, 1e-12, "rubber");
    }
    // No room, and modes that measure nothing, give nothing.
    for (const short mode : {short(0), short(3), short(-1), short(99)}) {
        Out o(1);
        // In mode 0 the cursor is only 2 from the moved centre, inside the radius 3. The other
        // modes get a distant cursor, so lack of room cannot be what suppresses their output.
        Gf_EnqLabelRubber(mode, P(1, 2), mode == 0 ? P(3, 8) : P(90, 80), &o.arrow, 3, &o.nl, &o.na,
                          o.lines, o.arcs, o.curves, o.f1, o.f2, o.m1, o.m2);
        EXPECT_EQ(o.nl + o.na, 0) << mode;
    }
}

TEST(DimAnnotGeom, LeaderPointsSnap) {
    // Both settings are global and are put back at the end. The checks between are all EXPECTs,
    // since a fatal one would return early and leave them changed for later tests.
    const int leaderMode = gpDimVar->LeaderMode;
    const short ortho = gp->m_nOrthoMode;
    const struct {
        // Mode 0 snaps to an axis when the direction is near it: 4 degrees off snaps, 5.5 does
        // not. Mode 1 forces level, mode 2 upright, and mode 3 leaves even 4 degrees alone.
        // Snapping drops one coordinate and does not restore the length 10.
        int mode;
        // With ortho on, the nearer axis wins at angles far outside the snapping range: 30 degrees
        // goes level, 60 upright.
        short ortho;
        double deg;
        PnGePoint want; // the point 10 away at deg, snapped
    } cases[] = {
        {0, 0, 4, P(9.975640502598242, 0)},
        {0, 0, -4, P(9.975640502598242, 0)},
        {0, 0, 176, P(-9.975640502598242, 0)},
        {0, 0, 86, P(0, 9.975640502598242)},
        {0, 0, 266, P(0, -9.975640502598242)},
        {0, 0, 45, P(7.0710678118654755, 7.0710678118654755)},
        {0, 0, 95.5, P(-0.9584575252022, 9.9539619836718)},
        {1, 0, 45, P(7.0710678118654755, 0)},
        {2, 0, 45, P(0, 7.0710678118654755)},
        {3, 0, 4, P(9.975640502598242, 0.6975647374412530)},
        {0, 1, 30, P(8.660254037844387, 0)},
        {0, 1, 60, P(0, 8.660254037844387)},
    };
    for (const auto& tc : cases) {
        gpDimVar->LeaderMode = tc.mode;
        gp->m_nOrthoMode = tc.ortho;
        // Away from the origin, so a snap that measured from (0, 0) and not from the previous
        // point would fail.
        const PnGePoint prev = P(5, -3);
        PnGePoint p = P(5 + 10 * std::cos(tc.deg * kDeg), -3 + 10 * std::sin(tc.deg * kDeg));
        GfGetLeaderPoint(prev, &p);
        EXPECT_TRUE(p.IsEqualTo(P(5 + tc.want.x, -3 + tc.want.y), 1e-6))
            << tc.mode << " " << tc.deg << ": " << p.x - 5 << "," << p.y + 3;
    }
    // Coincident points have no direction to snap. The loop's last row leaves mode 0 with ortho on
    // in force here.
    PnGePoint same = P(5, -3);
    GfGetLeaderPoint(P(5, -3), &same);
    EXPECT_TRUE(same.IsEqualTo(P(5, -3), 1e-12));
    gpDimVar->LeaderMode = leaderMode;
    gp->m_nOrthoMode = ortho;
}

TEST(DimAnnotGeom, ChamferLeaderAndTextPoint) {
    for (const Place& pl : kPlaces) {
        const double s = pl.scale, tol = 1e-9 * 100 * s;
        // Edge (0,10)-(10,0), its middle M = (5,5), normal (1,1)/sqrt2.
        PnGePoint a = pl.At(P(0, 10)), b = pl.At(P(10, 0));
        const PnGePoint M = (a + b) * 0.5;
        // An output value no placement produces, so an unwanted write shows up in the check after
        // the refused call.
        PnGePoint out = P(-77, -77);
        PnGeVector dir;
        double dist = 0;
        // A cursor on the edge's line answers 0 and leaves the point alone.
        EXPECT_EQ(GfChamferCursorPoint(a, b, pl.At(P(12, -2)), &out, &dir, &dist), 0);
        EXPECT_TRUE(out.IsEqualTo(P(-77, -77), 1e-12));
        const PnGePoint cursor = pl.At(P(15, 11));
        ASSERT_EQ(GfChamferCursorPoint(a, b, cursor, &out, &dir, &dist), 1);
        const PnGeVector n = (b - a).Normal().PerpVec();
        // The distance is signed. Unplaced, the cursor is (10, 6) from M, which gives 16 / sqrt 2
        // along the normal and the point (13, 13). A mirrored placement turns the normal to the
        // other side, and the distance becomes negative.
        const double t = (cursor - M).DotProduct(n);
        EXPECT_NEAR(dist, t, tol);
        EXPECT_TRUE(out.IsEqualTo(M + n * t, tol));
        EXPECT_TRUE(dir.IsEqualTo(n, 1e-12));

        const PnGePoint pick = out;
        const double w = 4 * s, h = 1 * s;
        for (const int mode : {0, 1}) {
            // Mode 0: horizontal text beside the shoulder's end; mode 1:
            // the text along the leader beyond the pick point.
            const PnGeVector D(pick.x < M.x ? -1 : 1, 0, 0);
            const PnGeVector U = (pick - M).Normal();
            const PnGeVector along = mode == 0 ? D : U;
            // The text is 1 high, so at 0 the line crosses it, and at 3 it spans 2.5 to 3.5 and is
            // clear.
            for (const double across : {0.0, 3.0}) {
                // The box starts 2 beyond the pick point and ends at 6. The line thus stops at 1.7
                // when it crosses the text and runs to 6 when it does not.
                auto box = Box(pick + along * (w / 2 + 2 * s) + along.PerpVec() * (across * s),
                               along, w, h);
                Out o(0.8 * s);
                GfEnqChamferDim(mode, PnGeLine(a, b), pick, &o.arrow, box.data(), &o.nl, &o.na,
                                o.lines, o.arcs, o.curves, o.f1, o.f2, o.m1, o.m2);
                // Crossed: stop 0.3 h before the text; clear: run to its far end.
                const PnGePoint stop =
                    across == 0.0 ? pick + along * (2 * s - 0.3 * h) : pick + along * (w + 2 * s);
                const PnGePoint end = mode == 0 ? pick : stop;
                int i = 0;
                if (mode == 0)
                    ExpectSeg(o.lines[i++], pick, stop, tol, "shoulder");
                ExpectSeg(o.lines[i++], M, end, tol, "leader");
                // Two lines with a shoulder, one without; the head is again left out of the count.
                EXPECT_EQ(gpDimVar->ChamferState, i);
                ExpectHead(o, i, end, M, 0.8 * s, tol, "chamfer");
            }
        }
    }
}

// The small helpers of interactive creation: the shift of a dimension
// line's point across its direction (with and without slant), the
// projection onto a direction, the box of a size, the arrow copy.
TEST(DimAnnotGeom, ShiftsProjectionsBoxesAndArrows) {
    const double deg = std::numbers::pi / 180.0;
    const struct {
        const char* what;
        PnGePoint a;
        PnGeVector v;
        // The distance counts from the line through (0, 0), towards the side on which (10, 3) lies
        // from a. In the last row the point drops 5, from y = 3 to -2, and a slant of 45 degrees
        // carries it 5 along, from x = 10 to 15.
        double dist, slant;
        PnGePoint want;
    } shifts[] = {
        {"to p's side, up", P(0, -5), PnGeVector(), 2, 0, P(10, 2)},
        {"to p's side, down", P(0, 5), PnGeVector(), 2, 0, P(10, -2)},
        {"slant 45 back along the line", P(0, -5), PnGeVector(1, 1, 0), 2, 45 * deg, P(10, 3)},
        {"slant under a degree ignored", P(0, -5), PnGeVector(), 2, 0.5 * deg, P(10, 2)},
        {"slant on the other side", P(0, 5), PnGeVector(), 2, 45 * deg, P(15, -2)},
    };
    for (const auto& c : shifts) {
        // The direction need not be a unit vector.
        const PnGePoint q =
            GfDimShiftPoint(c.a, P(10, 3), PnGeVector(2, 0, 0), P(0, 0), c.v, c.dist, c.slant);
        EXPECT_TRUE(q.IsEqualTo(c.want, 1e-12)) << c.what << ": " << q.x << ", " << q.y;
    }
    const struct {
        PnGeVector d;
        PnGeVector want;
    } projections[] = {
        {PnGeVector(1, 0, 0), PnGeVector(3, 0, 0)},
        {PnGeVector(0, -1, 0), PnGeVector(0, 4, 0)},
        {PnGeVector(std::sqrt(0.5), std::sqrt(0.5), 0), PnGeVector(3.5, 3.5, 0)},
    };
    for (const auto& c : projections) {
        PnGeVector v;
        // The vector between the points is (3, 4). Turning the direction round does not change the
        // projection, so (0, -1) still gives (0, 4).
        GfSHO_ShiftVector(P(1, 1), c.d, P(4, 5), &v);
        EXPECT_NEAR((v - c.want).Length(), 0.0, 1e-12) << v.x << ", " << v.y;
    }
    PnGePoint box[4];
    for (PnGePoint& b : box)
        b.z = 7;
    // The heights are set beforehand because the call must fill in x and y and leave z as it was.
    GfBoxPointsFromWH(4, 2, box);
    const PnGePoint want[4] = {{0, 0, 7}, {4, 0, 7}, {4, 2, 7}, {0, 2, 7}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(box[i].IsEqualTo(want[i], 1e-12)) << i;
    _ARROW from;
    from.type1 = 7;
    from.type2 = 3;
    from.value1 = 1;
    from.value2 = 2;
    from.size = 2.5;
    // Only the identity of this pointer matters to the checks; the test does not read through it.
    from.symbol1 = reinterpret_cast<PnDbSymbolTableRecord*>(&from);
    _ARROW to;
    // Set beforehand so that the last check shows the source's null symbol replacing an old one.
    to.symbol2 = from.symbol1;
    EXPECT_EQ(GfAssignArrowAttribute(&to, &from), 1);
    EXPECT_EQ(to.type1, 7);
    EXPECT_EQ(to.value2, 2);
    EXPECT_EQ(to.size, 2.5);
    EXPECT_EQ(to.symbol1, from.symbol1);
    EXPECT_EQ(to.symbol2, nullptr);
}

} // namespace
