/*
 * Checks two ways of turning a hatch into other objects. Triangulation is judged by area: the
 * triangles are summed and compared with the hatch's own rings, and with a known area where there
 * is one. Splitting is judged by structure: squares at distinct x positions let each resulting
 * loop be recognised by its left edge, which also fixes the order of the list. Results of both
 * calls are owned by the test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HatchFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PsPolyMesh.h"

using namespace hatchtest;

namespace {

// Signed area, positive for a counterclockwise ring. The modulo joins the last point to the first,
// so the ring need not repeat its start: (0,0), (4,0), (0,3) sums to 12 and gives 6.
double Shoelace(const Ring& r) {
    double a = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const PnGePoint &p = r[i], &q = r[(i + 1) % r.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

// Gives the left edge of the loop's box for i = 0 and the right edge for any other i.
double Box(const HATCH_LOOP& l, int i) {
    PnGePoint lo, hi;
    l.GetLoopMinMax(&lo, &hi);
    return i == 0 ? lo.x : hi.x;
}

} // namespace

// The triangles cover the area: their sum is the outer ring's area less the
// islands' (rings within the tolerance), near the exact area.
TEST(HatchSolids, TrianglesCoverTheArea) {
    pntest::TestModel t;
    struct Case {
        const char* name;
        std::function<HATCH*()> make;
        double exact;
    };
    // An exact area of 0 marks a case without a known value; it is then compared with its rings
    // alone.
    const std::vector<Case> cases = {
        {"square with a round island",
         [] { return HatchOf(RectLoop(0, 0, 10, 10), {CircleLoop(5, 5, 2)}); }, 100 - 4 * kPi},
        {"islands walked the other way",
         [] {
             // The first island runs clockwise, and its area of 4 must be taken off all the same,
             // as must the second's 3 x 2 = 6.
             return HatchOf(
                 RectLoop(0, 0, 10, 10),
                 {PolygonLoop({P(1, 1), P(1, 3), P(3, 3), P(3, 1)}), RectLoop(6, 6, 9, 8)});
         },
         100 - 4 - 6},
        {"ellipse with a spline island",
         [] {
             auto* outer = new HATCH_LOOP;
             outer->AddEntityToHatchEdge(new PnGeEllipse(P(0, 0), 20, 12, 7, 0, 360), 1);
             auto* island = new HATCH_LOOP;
             island->AddEntityToHatchEdge(
                 new PnGeSpline(pntest::Cubic({P(-3, 0), P(-2, 3), P(2, 3), P(3, 0)})), 1);
             island->AddEntityToHatchEdge(new PnGeLine(P(3, 0), P(-3, 0), kPeSegment), 1);
             return HatchOf(outer, {island});
         },
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HATCH> h(c.make());
        // Triangles and rings use the same tolerance and so should share their chords, which is
        // why their areas can agree to 1e-9 while the exact area, with true curves, is allowed
        // 1e-3.
        constexpr double tol = 1e-3;
        std::unique_ptr<PnDbEntity> made(h->MakeTriangles(tol));
        auto* surf = dynamic_cast<PnDbSurf*>(made.get());
        ASSERT_TRUE(surf);
        auto* mesh = dynamic_cast<PsPolyMesh*>(surf->Surf());
        ASSERT_TRUE(mesh && mesh->m_nFaces > 0);
        double sum = 0.0;
        for (int f = 0; f < mesh->m_nFaces; ++f) {
            const PsPolyFace* face = mesh->m_pFaces[f];
            ASSERT_EQ(face->m_nCount, 3);
            Ring tri;
            for (int k = 0; k < 3; ++k)
                tri.push_back(mesh->m_pVertices[mesh->VertexOf(face->m_pNumbers[k])]);
            // Taking each triangle without its sign means that overlaps or triangles inside an
            // island raise the sum instead of cancelling out.
            sum += std::fabs(Shoelace(tri));
        }
        double rings = 0.0;
        bool first = true;
        for (const auto& r : h->Rings(tol)) {
            // The first ring is the outer one and adds; the others subtract, whichever way they
            // run.
            rings += (first ? 1 : -1) * std::fabs(Shoelace(r));
            first = false;
        }
        EXPECT_NEAR(sum, rings, 1e-9 * rings);
        if (c.exact > 0) {
            EXPECT_NEAR(sum, c.exact, 1e-3 * c.exact);
        }
    }
    HATCH empty;
    EXPECT_EQ(empty.MakeTriangles(1e-3), nullptr);
}

// Peer loops split into hatches of one outer loop each with its islands;
// an island within an island becomes a hatch of its own, listed before the
// hatch that held it; straight two-point islands are dropped.
TEST(HatchSolids, PeerLoopsSplitIntoOuterBoundedHatches) {
    // This stroke lies inside the square at 20 but encloses nothing, so it must not appear as a
    // second island there.
    auto* stroke = new HATCH_LOOP;
    stroke->AddEntityToHatchEdge(new PnGePolyline(pntest::Poly({P(21, 1), P(22, 2)})), 1);
    // The final 0 makes the loops peers, so which one holds which has to be worked out from their
    // positions.
    std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 10, 10),
                                     {RectLoop(2, 2, 8, 8), RectLoop(20, 0, 30, 10),
                                      RectLoop(22, 2, 28, 8), RectLoop(4, 4, 6, 6), stroke},
                                     0));
    h->angle = 15;
    h->crossHatch = 1;
    std::vector<HATCH*> out;
    h->GetMdwHatchList(out);
    // Ownership is taken before the first ASSERT, which may leave the test early; out keeps plain
    // pointers for the checks.
    std::vector<std::unique_ptr<HATCH>> own(out.begin(), out.end());
    ASSERT_EQ(out.size(), 3u);
    // The island of the island, then its holder, then the other square.
    EXPECT_EQ(Box(*out[0]->outerLoop, 0), 4);
    EXPECT_EQ(out[0]->innerLoops, nullptr);
    EXPECT_EQ(Box(*out[1]->outerLoop, 0), 0);
    ASSERT_TRUE(out[1]->innerLoops);
    EXPECT_EQ(Box(*out[1]->innerLoops, 0), 2);
    EXPECT_EQ(out[1]->innerLoops->next, nullptr);
    EXPECT_EQ(Box(*out[2]->outerLoop, 0), 20);
    ASSERT_TRUE(out[2]->innerLoops);
    EXPECT_EQ(Box(*out[2]->innerLoops, 0), 22);
    EXPECT_EQ(out[2]->innerLoops->next, nullptr);
    for (const HATCH* o : out) {
        EXPECT_EQ(o->outerBounded, 1);
        EXPECT_EQ(o->angle, 15);
        EXPECT_EQ(o->crossHatch, 1);
    }
    // The hatch itself is left as it was.
    EXPECT_EQ(h->outerBounded, 0);
    // The outer square and the five loops passed with it, the dropped stroke included.
    EXPECT_EQ(h->Loops().size(), 6u);
}
