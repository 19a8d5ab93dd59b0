/*
 * Tests the search for hatch boundaries around a picked point. MakeHatchData turns curves or
 * entities into linked sub-edges and vertices held by the global gvHatchUtil, and the search calls
 * then walk these to return a face, a hatch or a polyline. The table of drawings pairs each pick
 * with an outline built separately as point rings, so that area and perimeter can be compared with
 * those from GEOS. Since the data is shared, it is freed between searches on different drawings
 * and again after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "HatchFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnHatchBoundary.h"
#include "pnstore/PnPickList.h"

using namespace hatchtest;

namespace {

// Curves drawn by the test; the search copies what it keeps.
struct Drawing {
    std::vector<std::unique_ptr<PnGeCurve>> curves;
    void Line(double x0, double y0, double x1, double y1) {
        curves.push_back(std::make_unique<PnGeLine>(P(x0, y0), P(x1, y1), kPeSegment));
    }
    // Four separate segments, each starting where the last one ended, so a rectangle reaches the
    // search as four edges and not as one closed curve.
    void Rect(double x0, double y0, double x1, double y1) {
        Line(x0, y0, x1, y0);
        Line(x1, y0, x1, y1);
        Line(x1, y1, x0, y1);
        Line(x0, y1, x0, y0);
    }
    // Takes ownership of the curve.
    void Add(PnGeCurve* c) { curves.emplace_back(c); }
    // The pointers are borrowed and valid only as long as the drawing lives.
    std::vector<const PnGeCurve*> View() const {
        std::vector<const PnGeCurve*> out;
        for (const auto& c : curves)
            out.push_back(c.get());
        return out;
    }
};

// The expected face is a function, so its rings, some with tens of thousands of points, are built
// only when a test asks for them. The island count is checked separately from the measures.
struct Case {
    const char* name;
    std::function<void(Drawing&)> draw;
    PnGePoint pick;
    std::function<Face()> face;
    int islands;
};

// The ring of a spline by the engine's own points, then its closing line.
Ring SplineRing(const PnGeSpline& s, int n) {
    Ring out;
    // A B-spline is defined only between these two knots; with order 4 and five control points
    // they are knots 3 and 5. Sampling outside them would give points off the curve.
    const double t0 = s.KnotAt(s.Order() - 1), t1 = s.KnotAt(s.Count());
    Sample(
        out,
        [&](double t) {
            PnGePoint p;
            s.BspPoint(t, 0, &p);
            return p;
        },
        t0, t1, n);
    out.push_back(s.EndPt());
    return out;
}

// The caller owns the result. The drawing and its expected ring both start from this function, so
// they describe the same curve.
PnGeSpline* Arch() {
    return new PnGeSpline(pntest::Cubic({P(0, 0), P(3, 9), P(8, 12), P(14, 9), P(20, 0)}));
}

std::vector<Case> Drawings() {
    const auto squareWithIsland = [](Drawing& d) {
        d.Rect(0, 0, 10, 10);
        d.Add(new PnGeArc(P(5, 5), 2, 0, 360, kPeCircle));
    };
    const auto touching = [](Drawing& d) {
        d.Rect(0, 0, 10, 10);
        // Its left side, x = 10 from y = 2 to 8, lies on the middle of the first square's right
        // side, so the two edges overlap without sharing end points.
        d.Rect(10, 2, 20, 8);   // shares part of the first one's side
        d.Rect(10, 10, 16, 16); // touches it at a corner
    };
    const auto slot = [](Drawing& d) {
        d.Line(0, -5, 30, -5);
        // Angles are in degrees and run counterclockwise: from 270 through 0 to 90 is the
        // right-hand half circle.
        d.Add(new PnGeArc(P(30, 0), 5, 270, 90, kPeArc));
        d.Line(30, 5, 0, 5);
        d.Add(new PnGeArc(P(0, 0), 5, 90, 270, kPeArc));
    };
    // Angles here are in radians. Only the two half circles are sampled; the straight sides arise
    // where the ring joins the end of one arc to the start of the other.
    const auto slotRing = [] {
        Ring r;
        Sample(
            r, [](double t) { return P(30 + 5 * std::cos(t), 5 * std::sin(t)); }, -kPi / 2, kPi / 2,
            20000);
        Sample(
            r, [](double t) { return P(5 * std::cos(t), 5 * std::sin(t)); }, kPi / 2, 3 * kPi / 2,
            20000);
        return r;
    };
    const auto grid = [](Drawing& d) {
        d.Rect(0, 0, 400, 300);
        // 37 * 27 = 999 squares of side 4, set 6 apart so that none touch; the outer rectangle
        // makes it 1,000 loops.
        for (int i = 0; i < 37; ++i)
            for (int j = 0; j < 27; ++j)
                d.Rect(10 * i + 3, 10 * j + 3, 10 * i + 7, 10 * j + 7);
    };
    return {
        {"square with a round island", squareWithIsland, P(1, 1),
         [] {
             return Face{RectRing(0, 0, 10, 10), {CircleRing(5, 5, 2)}};
         },
         1},
        {"inside the island", squareWithIsland, P(5.3, 4.6),
         [] {
             // Picked within the circle, the island becomes the outer boundary itself and the
             // square around it plays no part.
             return Face{CircleRing(5, 5, 2), {}};
         },
         0},
        {"touching loops, the shared side's neighbour", touching, P(15, 5),
         [] {
             return Face{RectRing(10, 2, 20, 8), {}};
         },
         0},
        {"touching loops, the one they touch", touching, P(3, 7),
         [] {
             return Face{RectRing(0, 0, 10, 10), {}};
         },
         0},
        {"touching loops, across the corner", touching, P(13, 12),
         [] {
             return Face{RectRing(10, 10, 16, 16), {}};
         },
         0},
        {"slot of arcs", slot, P(10, 1),
         [=] {
             // Captured by copy, because the table outlives the local lambdas of this function.
             return Face{slotRing(), {}};
         },
         0},
        {"ellipse island in a rectangle",
         [](Drawing& d) {
             d.Rect(-20, -10, 20, 10);
             d.Add(new PnGeEllipse(P(0, 0), 30, 8, 4, 0, 360));
         },
         P(-15, 1),
         [] {
             Ring e;
             Sample(
                 e, [](double t) { return EllipseAt(P(0, 0), 30, 8, 4, t); }, 0, 360, 40000);
             return Face{RectRing(-20, -10, 20, 10), {e}};
         },
         1},
        {"half ellipse closed by its chord",
         [](Drawing& d) {
             d.Add(new PnGeEllipse(P(0, 0), 0, 10, 6, 0, 180));
             d.Line(-10, 0, 10, 0);
         },
         P(1, 2),
         [] {
             Ring e;
             Sample(
                 e, [](double t) { return EllipseAt(P(0, 0), 0, 10, 6, t); }, 0, 180, 40000);
             // The end of the arc at 180 degrees; the ring's closing edge from here back to (10,
             // 0) is the chord.
             e.push_back(P(-10, 0));
             return Face{e, {}};
         },
         0},
        {"spline closed by a line",
         [](Drawing& d) {
             d.Add(Arch());
             d.Line(20, 0, 0, 0);
         },
         P(10, 3),
         [] {
             std::unique_ptr<PnGeSpline> s(Arch());
             return Face{SplineRing(*s, 40000), {}};
         },
         0},
        {"crossing closed polylines, their overlap",
         [](Drawing& d) {
             // Each square is one closed curve, and they cross at (10, 5) and (5, 10), away from
             // any corner, so the search has to split both to find the overlap.
             d.Add(new PnGePolyline(pntest::Poly(RectRing(0, 0, 10, 10), {}, 1)));
             d.Add(new PnGePolyline(pntest::Poly(RectRing(5, 5, 15, 15), {}, 1)));
         },
         P(7, 8),
         [] {
             return Face{RectRing(5, 5, 10, 10), {}};
         },
         0},
        {"crossing closed polylines, one's rest",
         [](Drawing& d) {
             d.Add(new PnGePolyline(pntest::Poly(RectRing(0, 0, 10, 10), {}, 1)));
             d.Add(new PnGePolyline(pntest::Poly(RectRing(5, 5, 15, 15), {}, 1)));
         },
         P(2, 3),
         [] {
             // The first square without the overlap: an L of six corners with area 100 - 25 = 75.
             return Face{{P(0, 0), P(10, 0), P(10, 5), P(5, 5), P(5, 10), P(0, 10)}, {}};
         },
         0},
        {"a line dangling into the area",
         [](Drawing& d) {
             d.Rect(0, 0, 10, 10);
             // One end is free, so the line bounds nothing. The expected perimeter stays 40;
             // walking along the line and back would make it 48.
             d.Line(0, 5, 4, 5);
         },
         P(6, 2),
         [] {
             return Face{RectRing(0, 0, 10, 10), {}};
         },
         0},
        {"1,000 loops", grid, P(1, 1),
         [] {
             Face f{RectRing(0, 0, 400, 300), {}};
             for (int i = 0; i < 37; ++i)
                 for (int j = 0; j < 27; ++j)
                     f.holes.push_back(RectRing(10 * i + 3, 10 * j + 3, 10 * i + 7, 10 * j + 7));
             return f;
         },
         999},
    };
}

// A null list counts as 0, which is what a face without islands has.
int Count(const HATCH_LOOP* l) {
    int n = 0;
    for (; l; l = l->next)
        ++n;
    return n;
}

class HatchSearch : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so the next one does not start with
    // leftover faces or edges.
    void TearDown() override {
        gvHatchUtil.FreeAreaFaceAll();
        gvHatchUtil.FreeAllHatchData();
    }
};

} // namespace

// Picked points on a table of drawings: the face found measures as GEOS
// measures the same outlines.
TEST_F(HatchSearch, FacesFromPickedPointsMeasureAsGeos) {
    DV_NEED_PEER(dvtest::HavePythonModule("shapely"), "python3-shapely");
    const std::vector<Case> cases = Drawings();
    std::vector<Face> faces;
    for (const Case& c : cases)
        faces.push_back(c.face());
    // All faces go to GEOS in one call, and results are matched to cases by index, hence the size
    // check that follows.
    const std::vector<Measure> want = GeosMeasures(faces, "hatch-faces");
    ASSERT_EQ(want.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Drawing d;
        c.draw(d);
        gvHatchUtil.MakeHatchData(d.View(), 0);
        AREA_FACE* face = gvHatchUtil.AreaMain(45, 1, nullptr, c.pick, 1.0);
        // Must hold before going on, since the checks below dereference the face and its outer
        // loop.
        ASSERT_TRUE(face && face->hatch && face->hatch->outerLoop);
        EXPECT_EQ(Count(face->hatch->innerLoops), c.islands);
        EXPECT_EQ(face->hatch->outerLoop->CheckLoopClosed(), 1);
        double sx = 0, sy = 0, perimeter = 0;
        const double area = face->AreaOfFace(&sx, &sy, &perimeter);
        // The tolerance is relative because areas run from about 12 to over 100,000. It leaves
        // room for the rings' chords: a full ellipse in 40,000 steps loses only about 4e-9 of its
        // area.
        EXPECT_NEAR(area, want[i].area, 1e-6 * want[i].area);
        EXPECT_NEAR(perimeter, want[i].perimeter, 1e-6 * want[i].perimeter);
        // Walks are given up only on inconsistent data, so a proper drawing must not cause one.
        EXPECT_EQ(gvHatchUtil.AbandonedWalks(), 0);
        gvHatchUtil.FreeAreaFaceAll();
        gvHatchUtil.FreeAllHatchData();
    }
}

// The same data serves search after search; a point outside every
// boundary finds nothing; the engine's 3D switch is left as it was.
TEST_F(HatchSearch, RepeatedSearchesAndTheEnginesSwitch) {
    Drawing d;
    d.Rect(0, 0, 10, 10);
    d.Add(new PnGeArc(P(5, 5), 2, 0, 360, kPeCircle));
    for (short mode : {short(1), short(0)}) {
        SCOPED_TRACE(mode);
        // A static member, hence one setting for the whole program; building the data and
        // searching must both leave it alone, found something or not.
        PnGePoint::m_b3DMode = mode;
        gvHatchUtil.MakeHatchData(d.View(), 0);
        EXPECT_EQ(PnGePoint::m_b3DMode, mode);
        // The baseline once the data is built. Each search has to come back to it even while the
        // returned hatch is still held, or repeated searches would pile up edges.
        const int alive = gvHatchUtil.AliveEdgeNumber();
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<HATCH> h(gvHatchUtil.HatchMain(30, 2, nullptr, P(1, 9)));
            ASSERT_TRUE(h && h->outerLoop && h->innerLoops);
            EXPECT_EQ(h->outerLoop->edges.size(), 4u);
            // The circle is a single edge here, unlike the closed polyline taken whole in the next
            // test.
            EXPECT_EQ(h->innerLoops->edges.size(), 1u);
            EXPECT_DOUBLE_EQ(h->angle, 30);
            EXPECT_EQ(gvHatchUtil.AliveEdgeNumber(), alive);
            EXPECT_EQ(PnGePoint::m_b3DMode, mode);
        }
        EXPECT_EQ(gvHatchUtil.HatchMain(0, 1, nullptr, P(20, 20)), nullptr);
        EXPECT_EQ(PnGePoint::m_b3DMode, mode);
        gvHatchUtil.FreeAllHatchData();
    }
    // The loop ends with the switch at 0; later tests in the same program get it back as 1.
    PnGePoint::m_b3DMode = 1;
}

// Duplicates: one of two equal lines is kept; two arcs of one circle
// between the same points in opposite senses are both kept. A closed
// polyline taken whole is two sub-edges joined at both ends.
TEST_F(HatchSearch, SubEdgesOfDuplicatesAndClosedCurves) {
    const auto edges = [] {
        int n = 0;
        for (const _SUB_EDGE* e = gvHatchUtil.SubEdgeList(); e; e = e->next)
            ++n;
        return n;
    };
    Drawing twice;
    twice.Line(0, 0, 5, 0);
    // The same segment drawn backwards: direction does not make it a different line, so one edge
    // remains.
    twice.Line(5, 0, 0, 0);
    gvHatchUtil.MakeHatchData(twice.View(), 1);
    EXPECT_EQ(edges(), 1);
    Drawing lens;
    // Both halves join (5, 0) and (-5, 0). Comparing end points alone would drop one of them and
    // open the circle.
    lens.Add(new PnGeArc(P(0, 0), 5, 0, 180, kPeArc));
    lens.Add(new PnGeArc(P(0, 0), 5, 180, 360, kPeArc));
    gvHatchUtil.MakeHatchData(lens.View(), 1);
    EXPECT_EQ(edges(), 2);
    Drawing ring;
    ring.Add(new PnGePolyline(pntest::Poly(RectRing(0, 0, 4, 4), {}, 1)));
    gvHatchUtil.MakeHatchData(ring.View(), 1);
    // Two and not four: taken whole, the polyline is not split at its corners. The check also
    // guards the use of a->next below.
    ASSERT_EQ(edges(), 2);
    const _SUB_EDGE* a = gvHatchUtil.SubEdgeList();
    // Each edge starts where the other ends, so following both leads once around the ring.
    EXPECT_EQ(a->startVertex, a->next->endVertex);
    EXPECT_EQ(a->endVertex, a->next->startVertex);
    std::unique_ptr<HATCH> h(gvHatchUtil.HatchMain(0, 1, nullptr, P(1, 1)));
    ASSERT_TRUE(h && h->outerLoop);
    EXPECT_EQ(h->outerLoop->edges.size(), 2u);
}

// The outer boundary alone comes back as one closed polyline with the arcs'
// bulges; the curve entities of a list are searched the same way.
TEST_F(HatchSearch, BoundaryPolylineFromEntities) {
    pntest::TestModel t;
    PnDbEntList list;
    const auto line = [&](double x0, double y0, double x1, double y1) {
        list.AddObject(
            new PnDbLine(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(x0, y0), P(x1, y1), kPeSegment));
    };
    line(0, -5, 30, -5);
    line(30, 5, 0, 5);
    list.AddObject(
        new PnDbArc(nullptr, 1, nullptr, 0, 1, t.Layer0(), kPeArc, P(30, 0), 5, 270, 90));
    list.AddObject(new PnDbArc(nullptr, 1, nullptr, 0, 1, t.Layer0(), kPeArc, P(0, 0), 5, 90, 270));
    gvHatchUtil.MakeHatchData(&list, 0);
    PnGePolyline* poly = nullptr;
    // On success the polyline belongs to the caller; on failure the result is 0 and the pointer
    // stays null, as the pick at (100, 0) shows.
    ASSERT_EQ(gvHatchUtil._MakeLoopFromPick(P(10, 0), &poly), 1);
    std::unique_ptr<PnGePolyline> own(poly);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->ClosedFlag(), 1);
    // One vertex for each piece of the boundary: two lines and two arcs.
    EXPECT_EQ(poly->GetCount(), 4);
    // A rectangle of 30 by 10 plus two half circles of radius 5. The sign depends on the direction
    // of the walk, hence fabs. Bulges keep the arcs exact, so the tolerance can be far tighter
    // than for the sampled rings.
    EXPECT_NEAR(std::fabs(poly->Area(nullptr, nullptr, 1, 1.0)), 300 + 25 * kPi, 1e-9);
    PnGePolyline* none = nullptr;
    EXPECT_EQ(gvHatchUtil._MakeLoopFromPick(P(100, 0), &none), 0);
    EXPECT_EQ(none, nullptr);
    // The same entities picked: the whole search in one call.
    PnPickList picks;
    // GetNext moves the position on, so the loop header has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        picks.AddPickEntity(dynamic_cast<PnDbEntity*>(list.GetNext(pos)), nullptr, 0, PnGeMatrix(),
                            1, nullptr);
    PnGePolyline* picked = nullptr;
    ASSERT_EQ(gvHatchUtil.MakeLoopFromPick(&picks, P(10, 0), &picked), 1);
    std::unique_ptr<PnGePolyline> ownPicked(picked);
    EXPECT_NEAR(std::fabs(picked->Area(nullptr, nullptr, 1, 1.0)), 300 + 25 * kPi, 1e-9);
    // The one-call form leaves no sub-edges behind, not even those built from the list above.
    EXPECT_EQ(gvHatchUtil.SubEdgeList(), nullptr);
    PnPickList nothing;
    EXPECT_EQ(gvHatchUtil.MakeLoopFromPick(&nothing, P(10, 0), &none), 0);
}

// A vertex order made inconsistent (foreign edges at vertices, shuffled
// orders) never hangs a search: walks that do not come back are given up.
TEST_F(HatchSearch, InconsistentVertexOrderDoesNotHang) {
    Drawing d;
    d.Rect(0, 0, 10, 10);
    d.Rect(2, 2, 4, 4);
    d.Rect(6, 6, 8, 8);
    // Runs from side to side through the gap between the two small squares, so its ends meet the
    // outer sides at T junctions and there are more vertices to disturb.
    d.Line(0, 5, 10, 5);
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(7);
    int abandoned = 0;
    for (int round = 0; round < 20; ++round) {
        // Built anew each round, because the changes below spoil the vertex lists.
        gvHatchUtil.MakeHatchData(d.View(), 0);
        std::vector<_SUB_EDGE*> all;
        for (_SUB_EDGE* e = gvHatchUtil.SubEdgeList(); e; e = e->next)
            all.push_back(e);
        for (_SUB_VERTEX* v = gvHatchUtil.SubVertexList(); v; v = v->next) {
            std::shuffle(v->edges.begin(), v->edges.end(), random);
            // Even rounds only shuffle the order; odd rounds also add an edge to each vertex,
            // picked from the whole drawing, which need not end there.
            if (round % 2)
                v->edges.push_back(all[random() % all.size()]);
        }
        // What is found is not checked, as spoiled data has no right answer and null is allowed;
        // the point is that the call returns.
        std::unique_ptr<HATCH> h(gvHatchUtil.HatchMain(0, 1, nullptr, P(1, 1)));
        abandoned += gvHatchUtil.AbandonedWalks();
        gvHatchUtil.FreeAllHatchData();
    }
    // Without at least one abandoned walk in the twenty rounds, the test would not have reached
    // the case it is about.
    EXPECT_GT(abandoned, 0);
}
