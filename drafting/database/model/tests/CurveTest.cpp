// Curves: splitting and trimming at their ends and beyond, end snaps,
// intersections (against the geometry engine and GEOS on dense polylines),
// exact boxes and transforms that keep or replace the entity.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnSystem.h"

namespace {

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

// Builds a line with no layer. Even for the unbounded kinds, a and b are kept as the start and end
// points; the kind says which of them bound the line.
std::unique_ptr<PnDbLine> Line(PnGePoint a, PnGePoint b, PeLineType k = kPeSegment) {
    return std::make_unique<PnDbLine>(nullptr, 3, nullptr, 0.0, 1.0, nullptr, a, b, k);
}

// The angles s and e are in degrees, counterclockwise. A full circle is passed as 0 to 360 with
// kPeCircle.
std::unique_ptr<PnDbArc> Arc(PnGePoint c, double r, double s, double e, PeArcType k = kPeArc) {
    return std::make_unique<PnDbArc>(nullptr, 3, nullptr, 0.0, 1.0, nullptr, k, c, r, s, e);
}

// Frees what a split made beyond the curve itself.
struct Pieces {
    // Slot 0 holds the curve that was split, which its creator still owns. New pieces follow from
    // slot 1.
    PnDbCurve* at[101] = {};
    int n = 0;
    ~Pieces() {
        // Starting at 1 avoids freeing the split curve twice. With n at 0 or 1 nothing is freed,
        // which is what a refused split leaves.
        for (int i = 1; i < n; ++i)
            delete at[i];
    }
};

class Curves : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so nothing done to this model carries over to the
    // next one.
    pntest::TestModel t{false};
};

TEST_F(Curves, SplitsAtPointsNumbersAndCrossings) {
    auto line = Line(P(0, 0), P(10, 0));
    {
        Pieces p;
        // Four parts of a line of length 10 are cut at 2.5, 5 and 7.5, so piece i runs from 2.5 *
        // i to 2.5 * (i + 1). The line itself becomes the first piece.
        ASSERT_EQ(line->SplitByNumber(0, 4, &p.n, p.at), 1);
        ASSERT_EQ(p.n, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(p.at[i]->StartPt().IsEqualTo(P(2.5 * i, 0), 1e-12)) << i;
            EXPECT_TRUE(p.at[i]->EndPt().IsEqualTo(P(2.5 * (i + 1), 0), 1e-12)) << i;
        }
    }
    {
        // 150 parts ask for more cuts than a split takes: 99 points, the
        // first at the start.
        auto long_line = Line(P(0, 0), P(150, 0));
        Pieces p;
        ASSERT_EQ(long_line->SplitByNumber(0, 150, &p.n, p.at), 1);
        // The point at the start separates nothing, so 99 points make 98 real cuts and 99 pieces.
        EXPECT_EQ(p.n, 99);
        Pieces none;
        // Zero parts are refused with 0, yet the count is still set to 1, for the uncut line.
        EXPECT_EQ(long_line->SplitByNumber(0, 0, &none.n, none.at), 0);
        EXPECT_EQ(none.n, 1);
    }
    {
        std::vector<PnGePoint> many(101, P(5, 0));
        Pieces p;
        // 101 points are over the limit. The call returns 0 and hands back the line as the sole
        // piece.
        EXPECT_EQ(line->SplitByPts(0, 101, many.data(), &p.n, p.at, gvGeoTol), 0);
        EXPECT_EQ(p.n, 1);
        EXPECT_EQ(p.at[0], line.get());
    }
    {
        // Off the line, at 0.6, at 0.2: cut at 0.2 first, then at 0.6.
        auto l = Line(P(0, 0), P(10, 0));
        PnGePoint pts[] = {P(3, 4), P(6, 0), P(2, 0)};
        Pieces p;
        ASSERT_EQ(l->SplitByPts(0, 3, pts, &p.n, p.at, gvGeoTol), 1);
        // The point off the line is dropped without failing the call. Two cuts remain, so there
        // are three pieces, whatever order the points came in.
        ASSERT_EQ(p.n, 3);
        EXPECT_TRUE(p.at[0]->EndPt().IsEqualTo(P(2, 0), 1e-12));
        EXPECT_TRUE(p.at[1]->StartPt().IsEqualTo(P(2, 0), 1e-12));
        EXPECT_TRUE(p.at[1]->EndPt().IsEqualTo(P(6, 0), 1e-12));
        EXPECT_TRUE(p.at[2]->EndPt().IsEqualTo(P(10, 0), 1e-12));
    }
    {
        // At the crossings with a circle, this line's ends left out.
        auto l = Line(P(-10, 0), P(10, 0));
        auto circle = Arc(P(0, 0), 5, 0, 360, kPeCircle);
        Pieces p;
        ASSERT_EQ(l->SplitByGent(0, circle.get(), &p.n, p.at), 1);
        // The circle of radius 5 meets the x axis at -5 and 5. The middle piece is the part inside
        // it, and the outer two reach to the line's own ends.
        ASSERT_EQ(p.n, 3);
        EXPECT_NEAR(p.at[1]->StartPt().x, -5, 1e-9);
        EXPECT_NEAR(p.at[1]->EndPt().x, 5, 1e-9);
    }
    {
        // An ellipse is never split.
        PnDbEllipse e(nullptr, 3, nullptr, 0, 1, nullptr, P(0, 0), 0, 4, 2, 0, 360);
        Pieces p;
        // A result of 1 does not prove that a cut was made. Callers have to look at the count,
        // which is 1 here.
        EXPECT_EQ(e.SplitByNumber(0, 4, &p.n, p.at), 1);
        EXPECT_EQ(p.n, 1);
    }
}

TEST_F(Curves, SplitAndTrimAtEndsAndBeyond) {
    struct Case {
        const char* name;
        PeLineType kind;
        PnGePoint at;
        int result; // 0 null, 1 the line itself, 2 a new piece
    };
    // Whether a point counts as an end depends on the kind. An end-bounded ray runs on past its
    // start, so a cut at (0, 0) falls inside it and makes a new piece, while a cut at (10, 0)
    // leaves nothing beyond and gives null. A start-bounded ray behaves the other way round.
    const Case cases[] = {
        {"segment start", kPeSegment, P(0, 0), 1},
        {"segment end", kPeSegment, P(10, 0), 0},
        {"segment middle", kPeSegment, P(4, 0), 2},
        {"ray 152 start", kPeEndBoundedRay, P(0, 0), 2},
        {"ray 152 end", kPeEndBoundedRay, P(10, 0), 0},
        {"ray 153 start", kPeStartBoundedRay, P(0, 0), 1},
        {"ray 153 end", kPeStartBoundedRay, P(10, 0), 2},
        {"line 154 start", kPeInfiniteLine, P(0, 0), 2},
    };
    for (const Case& c : cases) {
        auto l = Line(P(0, 0), P(10, 0), c.kind);
        PnGePoint at = c.at;
        std::unique_ptr<PnDbCurve> made;
        PnDbCurve* r = l->_Split(0, &at);
        // The result may be the line itself, which l already owns. Taking it into made as well
        // would free it twice.
        if (r && r != l.get())
            made.reset(r);
        EXPECT_EQ(r == nullptr ? 0 : r == l.get() ? 1 : 2, c.result) << c.name;
        if (made) {
            // After a real cut the original keeps the part up to the point and the new piece
            // begins there.
            EXPECT_TRUE(l->EndPt().IsEqualTo(c.at, 1e-12)) << c.name;
            EXPECT_TRUE(made->StartPt().IsEqualTo(c.at, 1e-12)) << c.name;
        }
    }
    // Trimming beyond the end moves the end there.
    auto l = Line(P(0, 0), P(10, 0));
    PnGePoint beyond = P(12, 3);
    // The point (12, 3) is off the line, so the end goes to its foot on the line, (12, 0), and not
    // to the point itself.
    ASSERT_EQ(l->Trim(2, &beyond), 1);
    EXPECT_TRUE(l->EndPt().IsEqualTo(P(12, 0), 1e-12));
    PnGePoint lo, hi;
    // The box must follow the trim: its upper x is 12, no longer 10.
    l->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(hi.x, 12);
    // An unbounded line cut at a point.
    auto inf = Line(P(0, 0), P(10, 0), kPeInfiniteLine);
    // One open side is closed by each call: the infinite line becomes a ray ending at (4, 0), and
    // the start-bounded ray below becomes a segment.
    inf->TrimInfLine(0, 1, P(4, 0), PnGePoint());
    EXPECT_EQ(inf->Type(), kPeEndBoundedRay);
    EXPECT_TRUE(inf->EndPt().IsEqualTo(P(4, 0), 1e-12));
    auto ray = Line(P(0, 0), P(10, 0), kPeStartBoundedRay);
    ray->TrimInfLine(0, 1, P(4, 0), PnGePoint());
    EXPECT_EQ(ray->Type(), kPeSegment);
    EXPECT_TRUE(ray->EndPt().IsEqualTo(P(4, 0), 1e-12));

    // A full circle opens at the point and stays itself; an arc splits.
    auto circle = Arc(P(0, 0), 5, 0, 360, kPeCircle);
    PnGePoint top = P(0, 5);
    // One cut cannot part a closed curve. The circle turns into an arc that starts and ends at the
    // top, and as the result is the same object there is no new piece to free.
    EXPECT_EQ(circle->_Split(0, &top), circle.get());
    EXPECT_FALSE(circle->IsCircle());
    EXPECT_TRUE(circle->StartPt().IsEqualTo(top, 1e-9));
    EXPECT_TRUE(circle->EndPt().IsEqualTo(top, 1e-9));
    auto arc = Arc(P(0, 0), 5, 0, 180);
    PnGePoint mid = P(0, 5);
    // The arc from 0 to 180 is cut at 90: arc keeps 0 to 90 and the new piece, owned here, takes
    // 90 to 180.
    std::unique_ptr<PnDbCurve> second(arc->_Split(0, &mid));
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(arc->Arc().EndAngle(), 90, 1e-9);
    auto* other = dynamic_cast<PnDbArc*>(second.get());
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(other->Arc().StartAngle(), 90, 1e-9);
    EXPECT_NEAR(other->Arc().EndAngle(), 180, 1e-9);
    PnGePoint end = P(-5, 0);
    // The new piece obeys the same end rule as a segment: a cut at its own end gives null.
    EXPECT_EQ(other->_Split(0, &end), nullptr);
}

TEST_F(Curves, SplitWithJournalJoinsTheOwner) {
    pntest::TestModel m;
    PnDbLine* l = new PnDbLine(nullptr, 3, nullptr, 0, 1, m.Layer0(), P(0, 0), P(10, 0));
    m.model.AddEntity(l);
    // Counted after the line has joined the layer, so the difference below is due to the split
    // alone.
    const int before = m.Top()->EntityCount();
    PnGePoint at = P(5, 0);
    // Split, unlike the _Split used above, also enters the new piece with the owner of the
    // original. That is why made is not freed here.
    PnDbCurve* made = l->Split(&at);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner(), l->Owner());
    EXPECT_EQ(m.Top()->EntityCount(), before + 1);
}

TEST_F(Curves, EndSnapsAndNearestEnds) {
    const double tol = 0.1;
    struct Case {
        const char* name;
        PeLineType kind;
        PnGePoint p;
        short result;
    };
    // A result of -1 means the start, 1 the end and 0 no snap. An end that does not bound the line
    // never snaps, even when the pick lies exactly on it.
    const Case cases[] = {
        {"segment start, other z", kPeSegment, P(0.05, 0, 9), -1},
        {"segment end", kPeSegment, P(10, 0.05), 1},
        {"ray 152 start", kPeEndBoundedRay, P(0, 0), 0},
        {"ray 152 end", kPeEndBoundedRay, P(10, 0), 1},
        {"ray 153 start", kPeStartBoundedRay, P(0, 0), -1},
        {"ray 153 end", kPeStartBoundedRay, P(10, 0), 0},
        {"line 154", kPeInfiniteLine, P(0, 0), 0},
    };
    for (const Case& c : cases) {
        auto l = Line(P(0, 0, 1), P(10, 0, 2), c.kind);
        PnGePoint p = c.p;
        EXPECT_EQ(l->NearVertexSnap(p, tol), c.result) << c.name;
        if (c.result) {
            // A hit overwrites the pick with the whole end point, z included, so (0.05, 0, 9)
            // becomes (0, 0, 1).
            EXPECT_EQ(p, c.result < 0 ? l->StartPt() : l->EndPt()) << c.name;
        }
    }
    auto circle = Arc(P(0, 0), 5, 0, 360, kPeCircle);
    PnGePoint onStart = P(5, 0);
    // The point at angle 0 is where the circle's parameters begin, but a closed curve has no ends
    // to snap to.
    EXPECT_EQ(circle->NearVertexSnap(onStart, tol), 0);
    EXPECT_EQ(circle->SameOfEnd(&onStart, tol), 0);
    // The nearer end along the curve: below 0.3, above 0.7, else neither.
    auto l = Line(P(0, 0), P(10, 0));
    PnGePoint a = P(3, 1);
    // The foot of (3, 1) lies at 0.3 of the length, which is no longer below the limit, so the
    // answer is 6 for neither end. At 2.9 it is 0.29 and the start is taken. Here 0 means the
    // start, whereas NearVertexSnap uses 0 for no hit.
    EXPECT_EQ(l->IsPoint(&a, gvGeoTol), 6);
    PnGePoint b = P(2.9, 1);
    EXPECT_EQ(l->IsPoint(&b, gvGeoTol), 0);
    EXPECT_EQ(b, P(0, 0));
    EXPECT_EQ(l->CheckPointOnVtx(P(10, 0), tol), 2);
    // A point snaps in end and node modes, within the aperture and the best.
    PnDbPosition pt(nullptr, 3, nullptr, 0, 1, nullptr, P(1, 1), 0);
    PnGePoint pick = P(1.2, 1);
    double best = 1.0;
    int kind = 0;
    // The pick is 0.2 from the point, inside both the aperture of 0.5 and the best distance so far
    // of 1.0.
    EXPECT_EQ(pt.Osnap(PnGeMatrix(), &pick, 0x40, 0.5, best, kind), 1);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(pick, P(1, 1));
    // The hit moved the pick onto the point, so it is set back first. With a best of 0.1 the same
    // distance of 0.2 no longer wins.
    pick = P(1.2, 1);
    best = 0.1;
    EXPECT_EQ(pt.Osnap(PnGeMatrix(), &pick, 0x40, 0.5, best, kind), 0);
}

TEST_F(Curves, IntersectionsAndTheBoxPretest) {
    auto a = Line(P(0, 0), P(10, 10));
    auto b = Line(P(0, 10), P(10, 0));
    PnGePoint pts[100];
    int n = 0;
    ASSERT_EQ(a->IntersectWith(b.get(), n, pts, gvGeoTol, 0) > 0, true);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(pts[0].IsEqualTo(P(5, 5), 1e-12));
    // Boxes 5 tolerances apart still ask the geometry; 11 apart do not,
    // unless one line is unbounded.
    const double tol = 0.01;
    auto left = Line(P(0, 0), P(1, 0));
    // With a tolerance of 0.01 this line stands at x = 1.05 and the far one at x = 1.11, while
    // left ends at x = 1.
    auto near = Line(P(1 + 5 * tol, -1), P(1 + 5 * tol, 1));
    auto far = Line(P(1 + 11 * tol, -1), P(1 + 11 * tol, 1));
    auto farRay = Line(P(0, 0), P(1, 0), kPeStartBoundedRay);
    EXPECT_EQ(left->IntersectWith(far.get(), n, pts, tol, 0), 0);
    // n still held 1 from the crossing above, so a pair turned away early must also reset the
    // count.
    EXPECT_EQ(n, 0);
    farRay->IntersectWith(far.get(), n, pts, tol, 0);
    // The ray runs on past its second point (1, 0) and so reaches the line at x = 1.11, which the
    // box of its two points would miss.
    EXPECT_EQ(n, 1);
    left->IntersectWith(near.get(), n, pts, tol, 0);
    EXPECT_EQ(n, 0); // the geometry finds no crossing, but it was asked
    // Points: with a point, and a point with a line.
    PnDbPosition p1(nullptr, 3, nullptr, 0, 1, nullptr, P(5, 5), 0);
    // Half a tolerance apart, the two points count as one.
    PnDbPosition p2(nullptr, 3, nullptr, 0, 1, nullptr, P(5 + 0.5 * gvGeoTol, 5), 0);
    p1.IntersectWith(&p2, n, pts, gvGeoTol, 0);
    EXPECT_EQ(n, 1);
    p1.IntersectWith(a.get(), n, pts, gvGeoTol, 0);
    EXPECT_EQ(n, 1);
    PnArrayTemplate<double> ta, tb;
    n = 0;
    a->IntersectWith(&p1, n, pts, ta, tb, gvGeoTol, 0);
    ASSERT_EQ(n, 1);
    // ta receives the parameter on the first curve, scaled from 0 to 1: (5, 5) is halfway along a.
    EXPECT_NEAR(ta[0], 0.5, 1e-12);
    // Through matrices: the copies meet where the moved curves do.
    n = 0;
    // The qualified name selects the base class overload and bypasses virtual dispatch. Moved up
    // by 2, a follows y = x + 2 and meets y = 10 - x at (4, 6).
    a->PnDbEntity::IntersectWith(PnGeMatrix::Translation(PnGeVector(0, 2, 0)), b.get(),
                                 PnGeMatrix(), n, pts, gvGeoTol, 0);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(pts[0].IsEqualTo(P(4, 6), 1e-12));
}

// Dense polylines of the curves, for GEOS.
std::string Dense(const PnDbCurve& c) {
    std::ostringstream s;
    // 17 digits carry a double through text without loss, so the peer works on the same points.
    s.precision(17);
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        // Parameters run from 0 to 1 over the whole curve. This suits bounded curves, the kind
        // listed in the cases below.
        const PnGePoint p = c.PointAtParam(static_cast<double>(i) / n);
        s << " " << p.x << " " << p.y;
    }
    return s.str();
}

TEST_F(Curves, IntersectionsAgreeWithGeos) {
    DV_NEED_PEER(dvtest::HavePythonModule("shapely"), "python3-shapely");
    std::vector<
        std::pair<std::string, std::pair<std::unique_ptr<PnDbCurve>, std::unique_ptr<PnDbCurve>>>>
        cases;
    const auto add = [&](const char* name, std::unique_ptr<PnDbCurve> a,
                         std::unique_ptr<PnDbCurve> b) {
        cases.emplace_back(name, std::make_pair(std::move(a), std::move(b)));
    };
    // The cases cover different counts. The two arcs lie on circles that meet twice, at x = 3.75,
    // but the first arc is just the upper half, so one crossing is left. The line at y = 6 passes
    // above the circle of radius 5 and must give none.
    add("lines", Line(P(-3, 1), P(7, 4)), Line(P(0, 8), P(5, -2)));
    add("line_circle", Line(P(-10, 1), P(10, 2)), Arc(P(0, 0), 5, 0, 360, kPeCircle));
    add("line_arc", Line(P(-10, 3), P(10, 3)), Arc(P(0, 0), 5, 10, 160));
    add("arc_arc", Arc(P(0, 0), 5, 0, 180), Arc(P(6, 0), 4, 90, 270));
    add("circle_circle", Arc(P(0, 0), 5, 0, 360, kPeCircle), Arc(P(3, 4), 5, 0, 360, kPeCircle));
    add("tangent_miss", Line(P(-10, 6), P(10, 6)), Arc(P(0, 0), 5, 0, 360, kPeCircle));
    const std::string dir = std::string(DV_TEST_TMP) + "/pnstore-intersect";
    std::filesystem::create_directories(dir);
    const std::string in = dir + "/cases.txt", out = dir + "/geos.txt";
    {
        // The stream closes at the end of this block, which flushes the file before the script is
        // started.
        std::ofstream f(in);
        for (auto& [name, pair] : cases)
            f << "case " << name << "\na" << Dense(*pair.first) << "\nb" << Dense(*pair.second)
              << "\n";
    }
    const dvtest::PeerResult peer = dvtest::RunPeer(
        {"/usr/bin/python3", DV_SOURCE_DIR "/drafting/database/model/tests/intersect_peer.py", in,
         out});
    ASSERT_TRUE(peer.ran && peer.status == 0);
    std::ifstream f(out);
    std::size_t seen = 0;
    for (std::string row; std::getline(f, row); ++seen) {
        // Rows are matched to cases by position, so the output must keep the input order. This
        // check also stops an extra row from indexing past the end.
        ASSERT_LT(seen, cases.size());
        std::istringstream r(row);
        std::string name;
        int count = 0;
        r >> name >> count;
        auto& [a, b] = cases[seen].second;
        PnGePoint pts[100];
        int n = 0;
        a->IntersectWith(b.get(), n, pts, gvGeoTol, 0);
        // The engine's own answer on the geometry.
        PnGePoint own[100];
        int m = 0;
        a->GeCurve()->IntersectWith(*b->GeCurve(), m, own);
        // The entity and its geometry must agree first, then both with the peer, so a failure
        // tells which layer differs.
        ASSERT_EQ(n, m) << name;
        ASSERT_EQ(n, count) << name;
        for (int i = 0; i < count; ++i) {
            double x = 0, y = 0;
            r >> x >> y;
            // A chord of 20000 pieces lies within 1e-6 of its arc here.
            double nearest = 1e300;
            // The peer may list its crossings in another order, so each one is compared with the
            // closest of ours.
            for (int j = 0; j < n; ++j)
                nearest = std::fmin(nearest, pts[j].DistanceTo(P(x, y)));
            // On the circle of radius 5 a chord strays from the arc by about 6e-8. The wider limit
            // leaves room for crossings at a shallow angle, where a small offset moves the point
            // further.
            EXPECT_LT(nearest, 1e-5) << name << " " << x << " " << y;
        }
    }
    // Output that stops early would pass every row check, so the number of rows is checked as
    // well.
    EXPECT_EQ(seen, cases.size());
}

TEST_F(Curves, BoxesAreTheExactExtent) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        std::unique_ptr<PnDbEntity> e;
        PnGePoint lo, hi;
    };
    const double c30 = std::cos(pi / 6), s30 = std::sin(pi / 6);
    // A rotated whole ellipse: half extents sqrt(a^2 cos^2 + b^2 sin^2).
    const double hx = std::sqrt(100 * c30 * c30 + 25 * s30 * s30);
    const double hy = std::sqrt(100 * s30 * s30 + 25 * c30 * c30);
    std::vector<Case> cases;
    // The sweep from 45 to 300 passes 90, 180 and 270, which give the top, left and bottom. It
    // does not pass 0, so the right side comes from the start point, 1 + 3 * cos 45, and not from
    // the full radius.
    cases.push_back({"arc through three quadrants", Arc(P(1, 2), 3, 45, 300), P(-2, -1),
                     P(1 + 3 * std::cos(pi / 4), 5)});
    // The end angle is smaller than the start, so the sweep wraps through 0 and reaches x = 2
    // there. Taking the two ends alone would give a box of no width at x = 1.
    cases.push_back(
        {"arc across zero", Arc(P(0, 0), 2, 300, 60), P(1, -std::sqrt(3.0)), P(2, std::sqrt(3.0))});
    cases.push_back({"circle", Arc(P(5, 5, 1), 2, 0, 360, kPeCircle), P(3, 3, 1), P(7, 7, 1)});
    cases.push_back({"full ellipse at 30",
                     std::make_unique<PnDbEllipse>(nullptr, 3, nullptr, 0, 1, nullptr, P(0, 0), 30,
                                                   10, 5, 0, 360),
                     P(-hx, -hy), P(hx, hy)});
    // Equal start and end angles stand for the whole ellipse here, not for an empty sweep.
    cases.push_back({"equal angles box whole",
                     std::make_unique<PnDbEllipse>(nullptr, 3, nullptr, 0, 1, nullptr, P(0, 0), 0,
                                                   10, 5, 40, 40),
                     P(-10, -5), P(10, 5)});
    cases.push_back({"quarter ellipse",
                     std::make_unique<PnDbEllipse>(nullptr, 3, nullptr, 0, 1, nullptr, P(0, 0), 0,
                                                   10, 5, 0, 90),
                     P(0, 0), P(10, 5)});
    {
        // A circle in the plane x = const: its box spans y and z.
        auto tilted = Arc(P(0, 0, 0), 2, 0, 360, kPeCircle);
        tilted->SetExtrusion(PnGeVector(1, 0, 0));
        PnGePoint lo, hi;
        tilted->GetMBox(lo, hi);
        // Turned to face along x, the circle is flat in x and spans its diameter of 4 in y and z.
        EXPECT_NEAR(hi.x - lo.x, 0, 1e-12);
        EXPECT_NEAR(hi.y - lo.y, 4, 1e-12);
        EXPECT_NEAR(hi.z - lo.z, 4, 1e-12);
    }
    for (Case& c : cases) {
        PnGePoint lo, hi;
        c.e->GetMBox(lo, hi);
        const double size = std::fmax(c.hi.x - c.lo.x, c.hi.y - c.lo.y);
        // The allowed error grows with the longer side of the box. x and y are compared here, z is
        // not.
        EXPECT_NEAR(lo.x, c.lo.x, 1e-12 * size) << c.name;
        EXPECT_NEAR(lo.y, c.lo.y, 1e-12 * size) << c.name;
        EXPECT_NEAR(hi.x, c.hi.x, 1e-12 * size) << c.name;
        EXPECT_NEAR(hi.y, c.hi.y, 1e-12 * size) << c.name;
    }
}

TEST_F(Curves, TransformsKeepOrReplaceTheEntity) {
    auto arc = Arc(P(2, 0), 1, 0, 90);
    arc->SetColor(6, 0);
    arc->SetLineWidth(0.5, 0);
    // A mirror in the y axis keeps an arc, its ends swapped round.
    PnGeMatrix mirror(-1, 0, 0, 0, 1, 0);
    // Null means the entity was changed in place; otherwise the result is a replacement that the
    // caller owns. The arc ran from (3, 0) to (2, 1). A mirror reverses its direction, and since
    // arcs run counterclockwise the image of the old end, (-2, 1), becomes the start.
    EXPECT_EQ(arc->_Xform(mirror), nullptr);
    EXPECT_TRUE(arc->StartPt().IsEqualTo(P(-2, 1), 1e-9));
    EXPECT_TRUE(arc->EndPt().IsEqualTo(P(-3, 0), 1e-9));
    // A scaling by (2, 1) and a shear give a spline with the attributes.
    for (const PnGeMatrix& m : {PnGeMatrix(2, 0, 0, 0, 1, 0), PnGeMatrix(1, 0.5, 0, 0, 1, 0)}) {
        auto copy = Arc(P(0, 0), 1, 0, 90);
        copy->SetColor(6, 0);
        copy->SetLineWidth(0.5, 0);
        std::unique_ptr<PnDbEntity> r(copy->_Xform(m));
        auto* spline = dynamic_cast<PnDbSpline*>(r.get());
        ASSERT_NE(spline, nullptr);
        EXPECT_EQ(spline->Color(), 6);
        EXPECT_EQ(spline->LineWidth(), 0.5);
        // The shear by 0.5 leaves the start at (1, 0) and moves the end from (0, 1) to (0.5, 1).
        EXPECT_TRUE(spline->StartPt().IsEqualTo(m * P(1, 0), 1e-9));
        EXPECT_TRUE(spline->EndPt().IsEqualTo(m * P(0, 1), 1e-9));
    }
    PnDbEllipse e(nullptr, 3, nullptr, 0, 1, nullptr, P(0, 0), 0, 4, 2, 0, 360);
    // A rotation keeps the ellipse and adds to its angle. The shear below needs a replacement.
    EXPECT_EQ(e._Xform(PnGeMatrix::Rotation(90, P(0, 0))), nullptr);
    EXPECT_NEAR(e.Ellipse().Angle(), 90, 1e-9);
    std::unique_ptr<PnDbEntity> sheared(e._Xform(PnGeMatrix(1, 1, 0, 0, 1, 0)));
    EXPECT_NE(dynamic_cast<PnDbSpline*>(sheared.get()), nullptr);
    // _XformCopy hands back the replacement, not the copy.
    std::unique_ptr<PnDbEntity> made(arc->_XformCopy(PnGeMatrix(1, 0.5, 0, 0, 1, 0)));
    EXPECT_NE(dynamic_cast<PnDbSpline*>(made.get()), nullptr);
    // A point moves whatever the stretch bits say.
    PnDbPosition p(nullptr, 3, nullptr, 0, 1, nullptr, P(1, 1), 0);
    // With no bits set and no marks passed, the point still moves by (2, 3), from (1, 1) to (3,
    // 4).
    EXPECT_EQ(p._Stretch(0, PnGeVector(2, 3, 0), nullptr), 1);
    EXPECT_EQ(p.Position().Point(), P(3, 4));
    // A line stretched at its end only.
    auto l = Line(P(0, 0), P(10, 0));
    unsigned short marks = 2;
    // The value 2 selects the end point: it moves from (10, 0) to (10, 5) while the start stays.
    l->_Stretch(2, PnGeVector(0, 5, 0), &marks);
    EXPECT_EQ(l->StartPt(), P(0, 0));
    EXPECT_EQ(l->EndPt(), P(10, 5));
}

} // namespace
