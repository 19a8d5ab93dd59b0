// Curve/surface intersection: records and their merge, the closed forms on
// flat patches, Newton's refinement, the patch trees and their pairing, and
// the driver on known shapes and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Shapes.h"
#include "pncurves/conics.h"
#include "pncurves/construction.h"
#include "pncurves/cvsf.h"
#include "pncurves/matrix.h"
#include "pncurves/patches.h"

using namespace pncurves_test;

namespace {

// Lets unique_ptr free a whole chain of records from its head; the deleter is not called for an
// empty list, because unique_ptr skips null.
struct ListFree {
    void operator()(CVSFXP* l) const { del_cvsfxp(l); }
};
using List = std::unique_ptr<CVSFXP, ListFree>;

// Owns the list that the driver handed out. Assigning a new Result to an old one frees the old
// list, so a test can reuse one variable for several calls.
struct Result {
    short code;
    int count;
    List list;
    // The copies keep their next pointers, which still lead into the owned list; use the vector
    // for the values and not for walking.
    std::vector<CVSFXP> records() const {
        std::vector<CVSFXP> r;
        for (const CVSFXP* x = list.get(); x; x = x->next)
            r.push_back(*x);
        return r;
    }
};

// The count starts at -1, which no list length can equal, so a driver that returns without setting
// it is caught by the comparison in onBoth.
Result intersect(const CURVE* c, const SURFACE* s, double tol = 1e-6) {
    int count = -1;
    CVSFXP* raw = nullptr;
    const short code = bsp_xintcvsf(c, s, tol, &count, &raw);
    return {code, count, List(raw)};
}

// Each record's parameters give its point on curve and surface.
void onBoth(const CURVE* c, const SURFACE* s, const Result& r, double bar) {
    // Counts the records by walking them, so that the number the driver reports is held against
    // the real length of its list. An empty list passes only with a reported count of 0.
    int n = 0;
    for (const CVSFXP& x : r.records()) {
        // A distance that is not a number fails too, since no comparison with it is true.
        EXPECT_LT(distance(curvePoint(c, x.t), x.point), bar);
        EXPECT_LT(distance(surfacePoint(s, x.u, x.v), x.point), bar);
        ++n;
    }
    EXPECT_EQ(n, r.count);
}

// Corners run with u fastest: index = u + 2v, so the last two are (0, 1) and (1, 1) and the order
// does not go round the edge. This makes a point's (u, v) equal to its (x, y).
const SsPOINT kUnitQuad[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

// Takes ownership of the raw list and frees it on return. The next pointers in the copies dangle
// afterwards, so only their values may be used.
std::vector<CVSFXP> drain(CVSFXP* head) {
    List l(head);
    std::vector<CVSFXP> r;
    for (const CVSFXP* x = head; x; x = x->next)
        r.push_back(*x);
    return r;
}

} // namespace

TEST(CvsfRecords, MergeDropsNearDuplicatesAndLeadsWithTheNearest) {
    CVSFXP* list = nullptr;
    // The tail is the address of the link to fill next. It begins at the head itself, so the first
    // record appended becomes the list's head.
    CVSFXP** tail = &list;
    for (SsPOINT p : std::vector<SsPOINT>{
             {5, 0, 0}, {5.05, 0, 0}, {1, 1, 0}, {9, 0, 0}, {1.001, 1, 0}, {0.5, 0, 0}})
        ASSERT_EQ(AppendCvsfxp(0, 0, 0, p, &tail), 1);
    // The count goes in as the six records appended and comes back as those left. (5.05, 0, 0)
    // lies 0.05 from (5, 0, 0) and (1.001, 1, 0) lies 0.001 from (1, 1, 0), both under 0.1, so
    // four remain.
    int count = 6;
    cvsfxp_merge(&list, &count, 0.1);
    const std::vector<CVSFXP> r = drain(list);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_DOUBLE_EQ(r[0].point.x, 0.5); // the nearest to the origin leads
    for (size_t i = 0; i < r.size(); ++i)
        for (size_t j = i + 1; j < r.size(); ++j)
            EXPECT_GE(distance(r[i].point, r[j].point), 0.1);
    EXPECT_EQ(del_cvsfxp(nullptr), 1);
}

TEST(CvsfRecords, ExactBoxOverlap) {
    const BOX a{0, 0, 0, 1, 1, 1};
    // The first box shares only the face x = 1 with a, the second misses it by 1e-12, and the
    // third has no thickness and lies in a's top face. Contact counts as overlap, and no tolerance
    // closes even the tiny gap.
    const BOX touching{1, 0, 0, 2, 1, 1}, apart{1 + 1e-12, 0, 0, 2, 1, 1}, flat{0, 0, 1, 1, 1, 1};
    EXPECT_EQ(overlap_box_exact(&a, &touching), 1);
    EXPECT_EQ(overlap_box_exact(&a, &apart), 0);
    EXPECT_EQ(overlap_box_exact(&flat, &a), 1);
}

TEST(CvsfLocal, SegmentThroughTheSecondTriangle) {
    CVSFXP* list = nullptr;
    CVSFXP** tail = &list;
    // The segment is upright, so it meets z = 0 halfway, at t = 0.5. There u + v = 0.8 + 0.9 =
    // 1.7, beyond the diagonal u + v = 1 that parts the quad's two triangles.
    const SsPOINT seg[2] = {{0.8, 0.9, -1}, {0.8, 0.9, 1}};
    ASSERT_EQ(segquad_intersect(seg, kUnitQuad, 1e-6, 1e-8, &tail), 1);
    const std::vector<CVSFXP> r = drain(list);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GT(r[0].u + r[0].v, 1.0);
    EXPECT_NEAR(r[0].u, 0.8, 1e-12);
    EXPECT_NEAR(r[0].v, 0.9, 1e-12);
    EXPECT_NEAR(r[0].t, 0.5, 1e-12);
}

TEST(CvsfLocal, SegmentsInThePlaneOfAQuad) {
    struct Case {
        const char* name;
        SsPOINT a, b;
        std::vector<SsPOINT> expected; // points, in order
    };
    // The order is that of the list and not of t. For edge_to_edge, x = 1 is met at t = 1.5 / 2 =
    // 0.75 and x = 0 at t = 0.5 / 2 = 0.25, yet the first leads. Where one end is inside and the
    // line leaves through an edge, the crossing comes first; along an edge, the inner end does.
    const std::vector<Case> cases = {
        {"both_ends_inside", {0.2, 0.2, 0}, {0.7, 0.6, 0}, {{0.2, 0.2, 0}, {0.7, 0.6, 0}}},
        {"edge_to_edge", {-0.5, 0.5, 0}, {1.5, 0.5, 0}, {{1, 0.5, 0}, {0, 0.5, 0}}},
        {"one_end_inside", {0.5, 0.5, 0}, {0.5, 2, 0}, {{0.5, 1, 0}, {0.5, 0.5, 0}}},
        {"partly_along_an_edge", {0.4, 0, 0}, {2, 0, 0}, {{0.4, 0, 0}, {1, 0, 0}}},
        {"outside", {2, 2, 0}, {3, 2, 0}, {}},
    };
    for (const Case& c : cases) {
        CVSFXP* list = nullptr;
        CVSFXP** tail = &list;
        const SsPOINT seg[2] = {c.a, c.b};
        // The code 2 says that the segment lies in the quad's plane, not that it meets the quad:
        // the case outside gets it as well. This call must add no record, as the list drained
        // below has to hold only what inplane_segquad finds.
        EXPECT_EQ(segquad_intersect(seg, kUnitQuad, 1e-6, 1e-8, &tail), 2) << c.name;
        const short n = inplane_segquad(seg, kUnitQuad, 1e-6, 1e-8, &tail);
        // Drained before the assertions, which leave the test when they fail and would otherwise
        // leave the list unfreed.
        const std::vector<CVSFXP> r = drain(list);
        ASSERT_EQ(n, static_cast<short>(c.expected.size())) << c.name;
        ASSERT_EQ(r.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_LT(distance(r[i].point, c.expected[i]), 1e-12) << c.name;
            // (u, v) of the unit quad are the point's x and y.
            EXPECT_NEAR(r[i].u, r[i].point.x, 1e-9) << c.name;
            EXPECT_NEAR(r[i].v, r[i].point.y, 1e-9) << c.name;
            // t is the fraction of the way from a to b, so it must rebuild the point without
            // regard to the segment's length.
            const SsPOINT on = addvec(c.a, mulvec(r[i].t, subvec(c.b, c.a)));
            EXPECT_LT(distance(on, r[i].point), 1e-12) << c.name;
        }
    }
}

// A control polygon that crosses a patch while the curve only comes near:
// Newton cannot settle there, and the start is no meeting point. The same
// polygon a little lower touches the patch: its contact is found.
TEST(CvsfLocal, UnsettledStartsAreKeptOnlyWhereTheCurveMeetsTheSurface) {
    Surface patch = makePlane(4, 4); // type 0: the triangle path
    translate_control(-1, -1, 0, 4, patch->control);
    // With control heights 1, dip, dip, 1 the cubic's height at t = 0.5 is (2 + 6 dip) / 8. For
    // -0.2 that is 0.1, a clear miss; for -1/3 it is 0, a touch without crossing.
    for (double dip : {-0.2, -1.0 / 3}) {
        Curve c = CubicThrough({{0, 0, 1}, {1, 0.5, dip}, {2, 1, dip}, {3, 1.5, 1}});
        CVSFXP* list = nullptr;
        CVSFXP** tail = &list;
        int count = -1;
        const short r = cvsf_piece_solve(c.get(), patch.get(), 1e-6, 1e-8, &count, &tail);
        const std::vector<CVSFXP> got = drain(list);
        if (dip > -0.3) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(got.empty());
        } else {
            EXPECT_EQ(r, 1);
            ASSERT_EQ(got.size(), 1u);
            // At the touch the height is (1 - 2t)^2, a double root. An error of 1e-6 in t moves z
            // by only 4e-12, which is why t gets the looser bound and z the tighter one.
            EXPECT_NEAR(got[0].t, 0.5, 1e-6);
            EXPECT_LT(std::fabs(got[0].point.z), 1e-9);
        }
    }
}

TEST(CvsfLocal, RefineConvergesFromAPolygonStart) {
    Surface s = makeWavy();
    Curve c = CubicThrough({{1, 1, -3}, {2, 2, -1}, {3, 2.5, 1}, {4, 3, 3}});
    int count = 0;
    CVSFXP* raw = nullptr;
    // The driver's own answer serves as the reference, so the test needs no intersection worked
    // out by hand.
    ASSERT_EQ(bsp_xintcvsf(c.get(), s.get(), 1e-6, &count, &raw), 1);
    const std::vector<CVSFXP> r = drain(raw);
    ASSERT_EQ(count, 1);
    // Moved off and refined back.
    CVSFXP start = r[0];
    start.t += 0.01;
    start.u += 0.01;
    start.v -= 0.01;
    // The list was freed by drain, so the copied link must be cleared before the record is handed
    // on.
    start.next = nullptr;
    // The record is refined in place. The checks after it need both the old point back and
    // parameters that agree with the new point, so updating only one of the two would fail.
    ASSERT_EQ(cvsf_refine(c.get(), s.get(), 1e-6, 1e-8, &start), 1);
    EXPECT_LT(distance(start.point, r[0].point), 1e-9);
    EXPECT_LT(distance(surfacePoint(s.get(), start.u, start.v), start.point), 1e-9);
}

TEST(CvsfDriver, StraightLineAndPlaneMapOntoTheRanges) {
    Surface plane = makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 2, 0});
    // Ranges that differ from 0 to 1 and from each other show up a result left in unit parameters,
    // or with u and v exchanged.
    const double U[4] = {2, 2, 5, 5}, V[4] = {-1, -1, 1, 1};
    std::copy(U, U + 4, plane->uknot);
    std::copy(V, V + 4, plane->vknot);
    Curve line(bsp_makeline({1, 0.5, -1}, {3, 1.5, 3}));
    bsp_cvreparameter(line.get(), 10, 20);
    Result r = intersect(line.get(), plane.get());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.count, 1);
    const CVSFXP x = r.records()[0];
    // The line rises from z = -1 to 3 and meets z = 0 a quarter of the way: t = 10 + 10 / 4 = 12.5
    // at the point (1.5, 0.75, 0). That is 1.5 / 4 of the plane's u side and 0.75 / 2 of its v
    // side, giving u = 3.125 and v = -0.25.
    EXPECT_NEAR(x.t, 12.5, 1e-12);
    EXPECT_NEAR(x.u, 2 + 3 * 1.5 / 4, 1e-12);
    EXPECT_NEAR(x.v, -1 + 2 * 0.75 / 2, 1e-12);
    onBoth(line.get(), plane.get(), r, 1e-12);

    // Lying in the plane: its ends inside, then across two edges.
    Curve inside(bsp_makeline({1, 0.5, 0}, {3, 1.5, 0}));
    r = intersect(inside.get(), plane.get());
    // A line in the plane is told apart by code 2 and reported by the two ends of the stretch
    // inside the patch, here its own end points.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.count, 2);
    onBoth(inside.get(), plane.get(), r, 1e-12);
    // Both ends lie outside, so the records are where it enters at x = 0 and leaves at x = 4, a
    // sixth and five sixths of the way along.
    Curve across(bsp_makeline({-1, 1, 0}, {5, 1, 0}));
    r = intersect(across.get(), plane.get());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.count, 2);
    onBoth(across.get(), plane.get(), r, 1e-12);
}

TEST(CvsfDriver, KnownShapes) {
    struct Case {
        const char* name;
        Curve c;
        Surface s;
        // A value of -1 marks a case whose number is not pinned down; the test then asks for at
        // least two records.
        int count;
    };
    std::vector<Case> cases;
    cases.push_back({"line_through_sphere", Curve(bsp_makeline({-3, 0.4, 0.3}, {3, -0.2, 0.5})),
                     makeSphere({0, 0, 0}, 2), 2});
    // At a pole every u gives the same point, so several parameter pairs describe one meeting. The
    // expected count of 2 asks for a single record at each pole.
    cases.push_back({"line_through_a_pole", Curve(bsp_makeline({0, 0, -3}, {0, 0, 3})),
                     makeSphere({0, 0, 0}, 2), 2});
    cases.push_back({"circle_across_cylinder",
                     Curve(bsp_makecircle({2, 0, 1}, {4.5, 0, 1}, {0.2, 1, 0.1})),
                     makeCylinder({0, 0, 0}, 1.5, -3, 4), 2});
    cases.push_back(
        {"disjoint", Curve(bsp_makeline({10, 10, 10}, {11, 12, 13})), makeSphere({0, 0, 0}, 2), 0});
    // A loop that crosses a plane six times.
    cases.push_back(
        {"self_intersecting_loop",
         CubicThrough(
             {{0, 0, 1}, {3, 3, -1}, {3, -3, 1}, {0, 3, -1}, {-3, -3, 1}, {-3, 3, -1}, {0, 0, 1}}),
         makePlaneAt({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}), -1});
    for (Case& c : cases) {
        const Result r = intersect(c.c.get(), c.s.get());
        if (c.count >= 0)
            EXPECT_EQ(r.count, c.count) << c.name;
        else
            EXPECT_GE(r.count, 2) << c.name;
        // None of these curves lies in a flat patch, so code 2 may not appear here: 1 goes with
        // records and 0 with none.
        EXPECT_EQ(r.code, r.count > 0 ? 1 : 0) << c.name;
        // The bar grows with the surface, since rounding errors grow with the coordinates.
        onBoth(c.c.get(), c.s.get(), r, 1e-9 * sizeOf(c.s.get()));
    }
}

// Tolerances nobody should pass, records nobody should evaluate, the
// highest order, a curve along the surface: each ends, cleanly.
TEST(CvsfDriver, HostileInput) {
    Surface sphere = makeSphere({0, 0, 0}, 2);
    Curve line(bsp_makeline({-3, 0.4, 0.3}, {3, -0.2, 0.5}));
    // Each value must still give the two crossings. Taken literally, 1e300 would merge both points
    // into one, and comparisons with a value that is not a number are false.
    for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e300, 1e-300}) {
        const Result r = intersect(line.get(), sphere.get(), tol);
        EXPECT_EQ(r.count, 2) << tol;
        onBoth(line.get(), sphere.get(), r, 1e-7);
    }
    Curve bad(bsp_makeline({0, 0, 0}, {1, 1, 1}));
    // One coordinate that is not a number has to make the driver report nothing found, the same
    // code 0 as for a missing curve or surface.
    bad->control[1].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(intersect(bad.get(), sphere.get()).code, 0);
    EXPECT_EQ(intersect(nullptr, sphere.get()).code, 0);
    EXPECT_EQ(intersect(line.get(), nullptr).code, 0);

    // Order 20 both ways: a curve of 20 points waving across a surface of
    // 20 by 20.
    Surface high(bsp_sfnew(20, 20, 20, 20));
    // Twenty zeros and twenty ones are the points plus the order, 20 + 20 = 40 knots, with no
    // inner knot: the surface is a single Bezier patch.
    for (int i = 0; i < 40; ++i)
        high->uknot[i] = high->vknot[i] = i < 20 ? 0.0 : 1.0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i)
            high->control[j * 20 + i] = makecon({i * 0.5, j * 0.5, 0.3 * std::sin(i + j)});
    Curve wave(bsp_cvnew(20, 20));
    for (int i = 0; i < 40; ++i)
        wave->knot[i] = i < 20 ? 0.0 : 1.0;
    // The control points zigzag between z = -1.5 and 1.5 above the grid's other diagonal, while
    // the surface's heights stay within 0.3 of zero.
    for (int i = 0; i < 20; ++i)
        wave->control[i] = makecon({i * 0.5, 9.5 - i * 0.5, (i % 2 ? 1.5 : -1.5)});
    Result r = intersect(wave.get(), high.get());
    // The clamped curve starts at its first control point, z = -1.5, and ends at its last, z =
    // 1.5. It passes from below the surface to above it, so at least one crossing must exist; how
    // many is left open.
    EXPECT_GE(r.count, 1);
    onBoth(wave.get(), high.get(), r, 1e-7);

    // A curve on the surface itself: every record lies on both, and the
    // search ends.
    Surface wavy = makeWavy();
    Curve iso(bsp_cvnew(6, 4));
    bsp_cvmake_vray(wavy.get(), 0.5, iso.get());
    r = intersect(iso.get(), wavy.get());
    // The two share infinitely many points, so no count is expected. What is checked is that the
    // call returns and that its records, if any, are true points.
    onBoth(iso.get(), wavy.get(), r, 1e-6);
}

TEST(Patches, NetFlatness) {
    // A bicubic plane net, then its first row bulging below the corner plane.
    std::vector<SsCONTROL> net(16);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            net[j * 4 + i] = makecon({double(i), double(j), 0});
    // The result 2 means flat within the tolerance and 1 means not flat.
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 1e-3), 2);
    // Index 1 is the second point of the first row. Its offset of 0.01 exceeds 1e-3 but not 0.02,
    // so the same net changes its answer with the tolerance alone.
    net[1].z = -0.01;
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 1e-3), 1);
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 0.02), 2);
    // A first edge collapsed (a pole): measured against P0, P3 and P2.
    for (int i = 0; i < 4; ++i)
        net[i] = makecon({0, 0, 0});
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 1e-3), 2);
    // Index 6 is row 1, column 2, an inner point. It shows that the collapsed edge does not make
    // the whole net pass as flat.
    net[6].z = 0.5;
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 1e-3), 1);
    // Every point in one place: flat, not a normal that is not a number.
    for (SsCONTROL& c : net)
        c = makecon({1, 2, 3});
    EXPECT_EQ(bsp_net_flatness(4, 4, net.data(), 1e-3), 2);
    // The first three corners span a plane that reaches z = 5 at (1, 1), where the fourth corner
    // has z = 0. This twisted net still gets 2: with two points each way there are no control
    // points besides the corners to measure.
    const SsCONTROL two[4] = {makecon({0, 0, 0}), makecon({1, 0, 0}), makecon({0, 1, 5}),
                              makecon({1, 1, 0})};
    EXPECT_EQ(bsp_net_flatness(2, 2, two, 1e-3), 2);
}

namespace {

// Holds the patch arrays, their trees and the pair list that one call returns. Nodes taken from it
// are valid only while it lives, and it must not be copied, as each copy would free the same
// memory.
struct Pairing {
    BEZPATCH *p1 = nullptr, *p2 = nullptr;
    // The zeros and nulls matter when nothing is paired: the destructor then still has defined
    // values to pass on.
    int cu1 = 0, cv1 = 0, cu2 = 0, cv2 = 0, k1 = 0, k2 = 0, ku1 = 0, kv1 = 0, ku2 = 0, kv2 = 0;
    PATCHPAIR* pairs = nullptr;
    short code = 0;
    Pairing(const SURFACE* a, const SURFACE* b, short hold1, short hold2) {
        code = bsp_xintsfsf_pairs(a, b, &p1, &p2, &cu1, &cv1, &cu2, &cv2, &k1, &k2, &ku1, &kv1,
                                  &ku2, &kv2, &pairs, hold1, hold2);
    }
    ~Pairing() {
        FreeBezpatches(p1, cu1 * cv1);
        FreeBezpatches(p2, cu2 * cv2);
        FreePatchPairs(pairs);
    }
};

// A root has no parent and gives 0; each split adds one.
int depthOf(const SUBNODE* n) {
    int d = 0;
    for (; n->parent; n = n->parent)
        ++d;
    return d;
}

// A single bicubic patch over [x0, x0 + 3] x [0, 3], bent by a.
Surface bezierPatch(double x0, double a, bool across) {
    Surface s(bsp_sfnew(4, 4, 4, 4));
    for (int i = 0; i < 8; ++i)
        s->uknot[i] = s->vknot[i] = i < 4 ? 0.0 : 1.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // A saddle: the corner heights are plus or minus 2.25 a, so a = 0.3 gives 0.675. With
            // across set, the height goes into y and the sheet stands upright over x and z.
            const double z = a * (i - 1.5) * (j - 1.5);
            s->control[j * 4 + i] =
                across ? makecon({x0 + i, z, double(j)}) : makecon({x0 + i, double(j), z});
        }
    return s;
}

} // namespace

TEST(Patches, PairingAfterFourPasses) {
    Surface a = bezierPatch(0, 0.3, false), b = bezierPatch(0.2, -0.2, true);
    // Before the move b stands at y = 0 over z from 0 to 3. Afterwards it is centred on y = 1.5
    // and z = 0, so it cuts through the middle of a.
    translate_control(0, 1.5, -1.5, 16, b->control);
    {
        Pairing p(a.get(), b.get(), 0, 0);
        ASSERT_EQ(p.code, 1);
        for (const PATCHPAIR* x = p.pairs; x; x = x->next) {
            EXPECT_EQ(depthOf(x->a), 4);
            EXPECT_EQ(depthOf(x->b), 4);
            EXPECT_EQ(x->uses, 0);
            EXPECT_TRUE(overlap_box_exact(x->a->box, x->b->box));
        }
    }
    {
        Surface plane = makePlaneAt({-1, 1.5, -3}, {6, 0, 0}, {0, 0, 6});
        // The first hold flag keeps the plane whole: its pairs name the root, at depth 0, while b
        // is still split four times.
        Pairing p(plane.get(), b.get(), 1, 0);
        ASSERT_EQ(p.code, 1);
        for (const PATCHPAIR* x = p.pairs; x; x = x->next) {
            EXPECT_EQ(depthOf(x->a), 0);
            EXPECT_EQ(depthOf(x->b), 4);
        }
    }
    // It begins at x = 100 and a ends at x = 3, so no boxes overlap; the outcome is code 0 and a
    // null list.
    Surface far = bezierPatch(100, 0.3, false);
    Pairing none(a.get(), far.get(), 0, 0);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.pairs, nullptr);
}

TEST(Patches, NeighboursAndRectangles) {
    Surface w = makeWavy(); // 3 by 3 patches
    Surface other = makePlaneAt({-1, -1, -0.5}, {9, 0, 0}, {0, 9, 1});
    Pairing p(w.get(), other.get(), 0, 1);
    ASSERT_EQ(p.code, 1);
    ASSERT_EQ(p.cu1, 3);
    ASSERT_EQ(p.cv1, 3);
    // A leaf at the upper u border of patch 4 (the middle one).
    SUBNODE* root = p.p1[4].root;
    // The root must have been split, or the descent would stop at the root and the border tests
    // below would say little.
    ASSERT_NE(root->child[1], nullptr);
    // Quadrant 1 is upper u, lower v. Taking it at each level ends in the patch's corner at u =
    // 2/3, v = 1/3.
    SUBNODE* leaf = descend_leaf(root, 1);
    double u0, u1, v0, v1;
    node_param_rect(leaf, p.p1, 0, &u0, &u1, &v0, &v1);
    EXPECT_NEAR(u1, 2.0 / 3, 1e-15);
    EXPECT_NEAR(v0, 1.0 / 3, 1e-15);
    // Each level halves the side of the patch, which is 1/3: a leaf at depth 4 is 1/48 wide.
    EXPECT_NEAR(u1 - u0, 1.0 / 3 / (1 << depthOf(leaf)), 1e-15);
    // Across the patch border: a piece of patch 5, not a sibling.
    SUBNODE* right = edge_neighbour(leaf, 1, p.p1, p.cu1, p.cv1);
    ASSERT_NE(right, nullptr);
    // The index of the patch is read at the root, so climb there first. Patches are numbered with
    // u fastest, and one step up in u leads from 4 to 5.
    const SUBNODE* top = right;
    while (top->parent)
        top = top->parent;
    EXPECT_EQ(top->index, 5);
    double r0, r1, s0, s1;
    node_param_rect(right, p.p1, 0, &r0, &r1, &s0, &s1);
    EXPECT_NEAR(r0, u1, 1e-15);
    // Side 0 is lower u, the opposite of side 1, so stepping back must return the very same leaf.
    EXPECT_EQ(edge_neighbour(right, 0, p.p1, p.cu1, p.cv1), leaf);
    // The grid's border has no neighbour; corners across patches.
    EXPECT_EQ(edge_neighbour(descend_leaf(p.p1[0].root, 0), 0, p.p1, p.cu1, p.cv1), nullptr);
    EXPECT_EQ(edge_neighbour(leaf, 7, p.p1, p.cu1, p.cv1), nullptr);
    EXPECT_EQ(patch_neighbour(p.p1[8].root, 7, p.p1, 3, 3), nullptr);
    // Direction 7 is the diagonal up in both u and v: 4 + 3 + 1 = 8. From patch 8, the grid's
    // last, it leads outside and gives null, and edge_neighbour does not accept it at all.
    EXPECT_EQ(patch_neighbour(p.p1[4].root, 7, p.p1, 3, 3), p.p1[8].root);
    // Corner 1 lies at upper u and lower v, so the piece found there begins where the leaf ends in
    // u and ends where the leaf begins in v.
    SUBNODE* corner = corner_neighbour_leaf(leaf, 1, p.p1, p.cu1, p.cv1);
    ASSERT_NE(corner, nullptr);
    double c0, c1, d0, d1;
    node_param_rect(corner, p.p1, 0, &c0, &c1, &d0, &d1);
    EXPECT_NEAR(c0, u1, 1e-15);
    EXPECT_NEAR(d1, v0, 1e-15);
    EXPECT_EQ(quadrant_of(leaf), 1);
    // A root is no one's child and gets 4, one past the quadrants 0 to 3.
    EXPECT_EQ(quadrant_of(root), 4);
}
