// Trimmed-surface records, loop queries, loop building and sampling, and
// the curve constructors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TrimShapes.h"

using namespace pncurves_test;

namespace {

// Exercises the trimmed-surface calls from the record up: copying and deleting, inside and outside
// queries, joining and mapping loops, sampling, and the curve constructors. Most surfaces are this
// flat patch, whose parameters 0 to 1 map to 0 to size in the plane z = 0; at the default size the
// uv point (0.9, 0.4) is (9, 4, 0), so expected values can be read off directly. A surface
// released into a record belongs to that record. Curves and surfaces returned through out-pointers
// are deleted by the caller, and plain arrays go to std::free.
Surface flatPatch(double size = 10) {
    const SsPOINT o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    return Surface(bsp_sfgen_plane(&o, &x, &y, size, size));
}

SsPOINT at(const CURVE* c, double t) {
    return curvePoint(c, t);
}

} // namespace

// The record is left half built on purpose: loop 1 has no uv curves and one null model curve, and
// loop 2 is null. Copying and deleting must both cope with each of these gaps.
TEST(TrimRecords, CopiesAreDeepAndDeletesTakeHalfBuiltRecords) {
    Trimmed t(bsp_trimsf_new(3));
    t->sf = flatPatch().release();
    // Three corners make three edges, since the last edge runs back to the first corner.
    t->loops[0] = polygonLoop(t->sf, {{0.1, 0.1, 0}, {0.9, 0.1, 0}, {0.9, 0.9, 0}});
    // A loop without uv curves and a sequence with a null curve.
    t->loops[1] = bsp_trimloop_new(3, 3);
    t->loops[1]->xyzcurves = bsp_cvseq_new(2);
    t->loops[1]->xyzcurves->curves[0] = bsp_makeline({1, 1, 0}, {2, 1, 0});
    t->mesh = bsp_trimmesh_new(2, 4);
    Trimmed copy(bsp_trimsf_copy(t.get()));
    ASSERT_TRUE(copy);
    // The mesh is not carried over to the copy; everything else that is set gets storage of its
    // own.
    EXPECT_EQ(copy->mesh, nullptr);
    EXPECT_NE(copy->sf, t->sf);
    EXPECT_EQ(copy->loops[1]->uvcurves, nullptr);
    EXPECT_EQ(copy->loops[1]->type1, 3);
    EXPECT_EQ(copy->loops[1]->xyzcurves->curves[1], nullptr);
    EXPECT_EQ(copy->loops[2], nullptr);
    EXPECT_NE(copy->loops[0]->uvcurves->curves[0], t->loops[0]->uvcurves->curves[0]);
    // Released first, so that the record is not deleted a second time when copy goes out of scope.
    // The delete takes the address of the pointer and sets it to null.
    TRIMSF* raw = copy.release();
    bsp_trimsf_del(&raw);
    EXPECT_EQ(raw, nullptr);
    // The source and its mesh are untouched.
    EXPECT_EQ(t->mesh->ntri, 2);
    // Read after the copy has been deleted, so curves shared between the two records would show up
    // here.
    EXPECT_EQ(t->loops[0]->uvcurves->ncurve, 3);
    TRIMSF* none = nullptr;
    // Both forms of nothing are accepted: a pointer that is null and a null address of a pointer.
    bsp_trimsf_del(&none);
    bsp_trimsf_del(nullptr);
    bsp_cvseq_del(nullptr);
    bsp_trimloop_del(nullptr);
    TRIMMESH* m = nullptr;
    bsp_trimmesh_del(&m);
    // Bad counts are refused.
    EXPECT_EQ(bsp_trimsf_new(0), nullptr);
    EXPECT_EQ(bsp_cvseq_new(-1), nullptr);
    EXPECT_EQ(bsp_trimmesh_new(-1, 3), nullptr);
}

TEST(TrimQueries, InsideOutsideAndTrimmed) {
    // The loop added here runs round the whole parameter range, so the surface has a loop but does
    // not count as trimmed.
    Trimmed self(bsp_trimsf_selftrimmed(flatPatch().release()));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->loops[0]->type1, 3);
    EXPECT_EQ(bsp_trimsf_istrimmed(self.get()), 0);
    // The query has three answers: 1 inside, 0 outside and 2 on a loop.
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 0.5, 0.5), 1);
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 1.5, 0.5), 0);
    // On a loop: 2.
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 1.0, 0.5), 2);
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 0.0, 0.0), 2);
    // Its model curves run round the rectangle: (0,0) (10,0) (10,10) (0,10).
    const CVSEQ* xyz = self->loops[0]->xyzcurves;
    // For a straight curve of order 2, knot[1] is the start and knot[2] the end. Curve 1 therefore
    // has to start at (10, 0, 0), and curve 2 to end at (0, 10, 0).
    EXPECT_LT(dist_ptpt(at(xyz->curves[1], xyz->curves[1]->knot[1]), {10, 0, 0}), 1e-12);
    EXPECT_LT(dist_ptpt(at(xyz->curves[2], xyz->curves[2]->knot[2]), {0, 10, 0}), 1e-12);
    // A hole makes it trimmed; a point in the hole is outside.
    bsp_trimsf_insert_innerloop(self.get(), circleLoop(self->sf, 0.5, 0.5, 0.2));
    EXPECT_EQ(self->nloop, 2);
    EXPECT_EQ(bsp_trimsf_istrimmed(self.get()), 1);
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 0.5, 0.5), 0);
    // The point is 0.3 from the centre of a hole of radius 0.2, so it is back on the surface.
    EXPECT_EQ(bsp_trimsf_chkinout(self.get(), 0.5, 0.8), 1);
    // A point level with a vertex of a polygon loop (a grazing ray).
    Trimmed tri = trimmedFace(flatPatch().release(), {{0.2, 0.2, 0}, {0.8, 0.3, 0}, {0.4, 0.9, 0}});
    EXPECT_EQ(bsp_trimsf_istrimmed(tri.get()), 1);
    EXPECT_EQ(bsp_trimsf_chkinout(tri.get(), 0.45, 0.45), 1);
    EXPECT_EQ(bsp_trimsf_chkinout(tri.get(), 0.1, 0.1), 0);
    // This point shares v = 0.9 with the corner (0.4, 0.9). A ray along that level meets the
    // triangle at the corner alone, which must not count as entering it.
    EXPECT_EQ(bsp_trimsf_chkinout(tri.get(), 0.9, 0.9), 0);
    // A loop curve alone.
    Curve circle(bsp_makecircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(bsp_pt_in_xyloop(circle.get(), 0.2, 0.1), 1);
    EXPECT_EQ(bsp_pt_in_xyloop(circle.get(), 1.5, 0), 0);
    EXPECT_EQ(bsp_pt_in_xyloop(circle.get(), 1.0, 0), 2);
    // NaN compares false with everything, and the query has to answer outside.
    EXPECT_EQ(bsp_pt_in_xyloop(circle.get(), NAN, 0), 0);
}

TEST(TrimQueries, PlanarAndCylindricalBases) {
    Surface plane = flatPatch();
    EXPECT_EQ(bsp_sfinq_planar(plane.get(), 1e-9), 1);
    // A 2 x 2 net whose fourth corner leaves the plane is not planar.
    plane->control[3].z = 0.5;
    // With the corner raised by 0.5, the answer depends on the tolerance: not planar at 0.01,
    // planar at 1.0.
    EXPECT_EQ(bsp_sfinq_planar(plane.get(), 0.01), 0);
    EXPECT_EQ(bsp_sfinq_planar(plane.get(), 1.0), 1);
    Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 5, 3.14159265358979));
    EXPECT_EQ(bsp_sfinq_planar(cyl.get(), 0.01), 0);
    EXPECT_EQ(bsp_sfinq_cylindrical(cyl.get()), 1);
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, q{1, 0, 0};
    Surface sphere(bsp_sfgen_sphere(&c, &up, 2, &q));
    EXPECT_EQ(bsp_sfinq_cylindrical(sphere.get()), 0);
    EXPECT_NEAR(dist_ptplane({1, 2, 3}, {0, 0, 1}, {0, 0, 5}), 2, 1e-15);
    // The values include a negative number and a repeated 2.
    double v[6] = {3, -1, 2, 2, 9, 0};
    bsp_sortdouble(v, 6);
    EXPECT_TRUE(std::is_sorted(v, v + 6));
}

TEST(TrimQueries, JoiningLoopsAndTheirBox) {
    // Curves that meet only after reversal, of mixed orders.
    Curve a(bsp_makeline({0, 0, 0}, {1, 0, 0}));
    Curve b(bsp_makeline({1, 1, 0}, {1, 0, 0}));
    Curve c(CubicThrough({{1, 1, 0}, {0.7, 1.2, 0}, {0.3, 1.2, 0}, {0, 1, 0}}));
    Curve d(bsp_makeline({0, 1, 0}, {0, 0, 0}));
    // The square's outline is a forward, b reversed, c forward and d forward, so b alone has to be
    // turned round.
    CURVE* list[4] = {a.get(), b.get(), c.get(), d.get()};
    Curve joined(bsp_cvseq_join(4, list));
    ASSERT_TRUE(joined);
    EXPECT_EQ(bsp_cvcheck(joined.get()), 1);
    // The straight pieces are raised to the order of the cubic, since one curve has a single
    // order.
    EXPECT_EQ(joined->k, c->k);
    const double t0 = joined->knot[joined->k - 1], t1 = joined->knot[joined->n];
    EXPECT_LT(dist_ptpt(at(joined.get(), t0), at(joined.get(), t1)), 1e-12);
    // Samples the whole joined curve for stray points. The limit of 1.3 in y leaves room for the
    // cubic to bulge above its points at 1.2.
    for (double f = 0; f <= 1; f += 0.05) {
        const SsPOINT p = at(joined.get(), t0 + f * (t1 - t0));
        EXPECT_TRUE(p.x > -1e-9 && p.x < 1 + 1e-9 && p.y > -1e-9 && p.y < 1.3) << f;
    }
    Trimmed t = trimmedFace(flatPatch().release(), {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.5, 0.6, 0}});
    const BOX box = bsp_trimsf_loopbox(t.get());
    // The box covers the whole surface from 0 to 10, although the triangle reaches only from 2 to
    // 8 in model x.
    EXPECT_EQ(box.xmin, 0);
    EXPECT_EQ(box.xmax, 10);
    // The length-measured copy: ranges are the side lengths, loops scaled.
    SURFACE* sf = nullptr;
    CURVE** loops = nullptr;
    ASSERT_EQ(bsp_trimsf_reparam_bylength(t.get(), &sf, &loops), 1);
    EXPECT_NEAR(sf->uknot[sf->nu], 10, 1e-9);
    EXPECT_NEAR(sf->vknot[sf->nv], 10, 1e-9);
    // The corner (0.2, 0.2) is scaled by the side length 10 to (2, 2).
    EXPECT_LT(dist_ptpt(at(loops[0], loops[0]->knot[1]), {2, 2, 0}), 1e-9);
    // The caller owns the curve of each loop, the array that holds them and the new surface.
    bsp_cvdel(loops[0]);
    std::free(loops);
    bsp_sfdel(sf);
}

TEST(TrimLoops, ChainOrientAndMap) {
    // Four sides of a square given 0, 2, 1, 3 with one reversed.
    for (int flag : {0, 1}) {
        CURVE* c[4] = {bsp_makeline({0, 0, 0}, {1, 0, 0}), bsp_makeline({1, 1, 0}, {0, 1, 0}),
                       bsp_makeline({1, 1, 0}, {1, 0, 0}), bsp_makeline({0, 1, 0}, {0, 0, 0})};
        // The array is rearranged in place, so from here on c[i] is the i-th side of the chain and
        // not the curve built above.
        ASSERT_EQ(bsp_cvarrange_orient(flag, 4, c), 1);
        double area = 0;
        for (int i = 0; i < 4; ++i) {
            // Each side is a line with two control points, its start and its end. The end must
            // meet the start of the next side, and the modulo closes the ring.
            const SsPOINT p = makevec(c[i]->control[0]), q = makevec(c[i]->control[1]);
            EXPECT_LT(dist_ptpt(q, makevec(c[(i + 1) % 4]->control[0])), 1e-12) << i;
            // The cross products add up to twice the signed area: 2 for the unit square run
            // anticlockwise and -2 clockwise. Flag 0 has to give the first and flag 1 the second.
            area += p.x * q.y - q.x * p.y;
        }
        EXPECT_EQ(area > 0, flag == 0);
        for (CURVE* x : c)
            bsp_cvdel(x);
    }
    CURVE* apart[2] = {bsp_makeline({0, 0, 0}, {1, 0, 0}), bsp_makeline({2, 0, 0}, {3, 0, 0})};
    // A gap between the curves gives 0, while an empty list gives -1.
    EXPECT_EQ(bsp_cvarrange_orient(0, 2, apart), 0);
    EXPECT_EQ(bsp_cvarrange_orient(0, 0, apart), -1);
    for (CURVE* x : apart)
        bsp_cvdel(x);
    // uv curves onto a cylinder and back.
    Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 5, 6.283185307179586));
    Curve uv(bsp_makeline({0.5, 0.2, 0}, {1.5, 0.8, 0}));
    SsPOINT d[3];
    // Order 2 fills three entries: the model point in d[0], then the first and second derivatives.
    // The point must lie at distance 2 from the axis.
    bsp_trimsf_uvdif(cyl.get(), uv.get(), 0.3, 2, d);
    EXPECT_NEAR(std::hypot(d[0].x, d[0].y), 2, 1e-12);
    // The derivative against a difference quotient.
    SsPOINT a, b;
    bsp_trimsf_uvdif(cyl.get(), uv.get(), 0.3 + 1e-6, 0, &a);
    bsp_trimsf_uvdif(cyl.get(), uv.get(), 0.3 - 1e-6, 0, &b);
    // A central difference over a step of 1e-6 on both sides, hence the division by 2e-6. The
    // tolerance allows for the rounding that so small a step magnifies.
    EXPECT_LT(dist_ptpt(mulvec(1 / 2e-6, subvec(a, b)), d[1]), 1e-5);
    Curve back;
    {
        CURVE* xyz = nullptr;
        ASSERT_EQ(bsp_trimsf_get_3dcurve(cyl.get(), 0, uv.get(), &xyz), 1);
        CURVE* uv2 = nullptr;
        ASSERT_EQ(bsp_trimsf_get_uvcurve(cyl.get(), 1e-6, xyz, &uv2), 1);
        // back takes over the uv curve, while the model curve in between is deleted by hand.
        back.reset(uv2);
        bsp_cvdel(xyz);
    }
    // Only the two ends are compared, and more loosely than the 1e-6 asked of the mapping.
    EXPECT_LT(dist_ptpt(at(back.get(), back->knot[back->k - 1]), {0.5, 0.2, 0}), 1e-3);
    EXPECT_LT(dist_ptpt(at(back.get(), back->knot[back->n]), {1.5, 0.8, 0}), 1e-3);
    // Straight on a plane whatever the tolerance; 2 points on a 2 x 2 net.
    Surface plane = flatPatch();
    EXPECT_EQ(bsp_trimsf_uvflat(plane.get(), uv.get(), 1e-12), 1);
    Curve short_uv(bsp_makeline({0.1, 0.1, 0}, {0.9, 0.4, 0}));
    int n = 0;
    SsPOINT* pts = nullptr;
    ASSERT_EQ(bsp_trimsf_3dmesh(plane.get(), short_uv.get(), &n, &pts, 0), 1);
    // A line on a flat 2 x 2 net is already exact with its two ends, so no points are added
    // between them.
    EXPECT_EQ(n, 2);
    EXPECT_LT(dist_ptpt(pts[1], {9, 4, 0}), 1e-12);
    std::free(pts);
}

TEST(TrimLoops, SamplingIsBoundedAndKeepsItsPoints) {
    Curve line(bsp_makeline({0, 0, 0}, {1, 0, 0}));
    int n = 0;
    SsPOINT* pts = nullptr;
    // A straight curve: t0, the two thirds and t1.
    ASSERT_EQ(bsp_cvmesh_sampling_adaptive(1, nullptr, line.get(), 0.01, &n, &pts), 1);
    EXPECT_EQ(n, 4);
    std::free(pts);
    ASSERT_EQ(bsp_cvmesh_sampling_simple(line.get(), &n, &pts), 1);
    EXPECT_EQ(n, 3);
    std::free(pts);
    // A closed circle keeps its coinciding ends; tolerances of 0, below 0
    // and NaN end, and a range far below 0.001 is still sampled.
    Curve circle(bsp_makecircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    // No positive deviation can meet a tolerance of 0 or less, and a comparison with NaN never
    // holds. The cap of 7001 points shows that sampling ends all the same.
    for (double tol : {0.01, 0.0, -1.0, static_cast<double>(NAN)}) {
        ASSERT_EQ(bsp_cvmesh_sampling_adaptive(1, nullptr, circle.get(), tol, &n, &pts), 1) << tol;
        EXPECT_GE(n, 9) << tol;
        EXPECT_LE(n, 7001) << tol;
        // The first and the last point coincide on a closed curve, and neither may be dropped as a
        // duplicate.
        EXPECT_LT(dist_ptpt(pts[0], pts[n - 1]), 1e-12);
        std::free(pts);
    }
    Curve tiny(bsp_makecircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    // Squeezes the same circle into a range of 1e-5, so a fixed smallest parameter step would
    // leave it with hardly any points.
    bsp_cvreparameter(tiny.get(), 0, 1e-5);
    ASSERT_EQ(bsp_cvmesh_sampling_adaptive(1, nullptr, tiny.get(), 0.001, &n, &pts), 1);
    EXPECT_GE(n, 30);
    std::free(pts);
}

TEST(TrimLoops, BoundaryLoopsAndReversal) {
    Trimmed t = trimmedFace(flatPatch().release(), {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.5, 0.6, 0}});
    bsp_trimsf_insert_innerloop(t.get(), circleLoop(t->sf, 0.5, 0.35, 0.05));
    // Each point of the ring has a coordinate at 0 or 1 and so lies on the edge of the parameter
    // square. The single inner point does not, and including it turns the answer to 0.
    SsPOINT ring[3] = {{0, 0.5, 0}, {1, 0.2, 0}, {0.3, 1, 0}};
    SsPOINT inner[1] = {{0.5, 0.5, 0}};
    SsPOINT* lists[2] = {ring, inner};
    const int counts[2] = {3, 1};
    EXPECT_EQ(GfIsLoopBoundary(t->sf, 1, counts, lists), 1);
    EXPECT_EQ(GfIsLoopBoundary(t->sf, 2, counts, lists), 0);
    // Loop 1 becomes the rectangle and loop 0.
    TRIMLOOP* hole = t->loops[1];
    ASSERT_EQ(GfMakeBoundaryLoop(t.get(), 1), 1);
    EXPECT_EQ(t->loops[0], hole);
    EXPECT_EQ(t->loops[0]->uvcurves->ncurve, 4);
    // Turned over: u and v exchange in the surface and in the uv curves.
    const SsPOINT before = at(t->loops[1]->uvcurves->curves[0], 0);
    ASSERT_EQ(bsp_trimsf_reverse(t.get()), 1);
    const CURVE* c = t->loops[1]->uvcurves->curves[0];
    // The point that began the curve is now looked for at its end, with u and v exchanged.
    const SsPOINT after = at(c, c->knot[c->n]);
    EXPECT_NEAR(after.x, before.y, 1e-12);
    EXPECT_NEAR(after.y, before.x, 1e-12);
    // A plane's loops without uv curves get them, off the origin and skewed.
    const SsPOINT o{5, -3, 2}, x{2, 0, 0}, y{1, 1, 0};
    Trimmed p(bsp_trimsf_new(1));
    p->sf = bsp_sfgen_plane(&o, &x, &y, 4, 2);
    p->loops[0] = bsp_trimloop_new(3, 3);
    p->loops[0]->xyzcurves = bsp_cvseq_new(1);
    // From (u, v) = (0.25, 0.5) to (0.75, 1).
    const SsPOINT e1{1, 0, 0}, e2 = unitvec({1, 1, 0});
    const SsPOINT a = addvec(o, addvec(mulvec(1, e1), mulvec(1, e2)));
    const SsPOINT b = addvec(o, addvec(mulvec(3, e1), mulvec(2, e2)));
    p->loops[0]->xyzcurves->curves[0] = bsp_makeline(a, b);
    ASSERT_EQ(bsp_trimplane_gen_uvloop(p.get()), 1);
    const CURVE* g = p->loops[0]->uvcurves->curves[0];
    EXPECT_LT(dist_ptpt(at(g, 0), {0.25, 0.5, 0}), 1e-12);
    EXPECT_LT(dist_ptpt(at(g, 1), {0.75, 1, 0}), 1e-12);
}

TEST(CurveConstructors, TrimsSplitsAndKnots) {
    Curve cubic(CubicThrough({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 0, 0}, {6, 2, 1}}));
    const double t0 = cubic->knot[cubic->k - 1], t1 = cubic->knot[cubic->n];
    CURVE* out = nullptr;
    // The limits are given in the wrong order and are still accepted; over the full range the
    // control point count stays the same.
    ASSERT_EQ(bsp_cvsplit_trim(cubic.get(), t1, t0, &out), 1);
    EXPECT_EQ(out->n, cubic->n);
    bsp_cvdel(out);
    // A piece this short collapses to a line whose two control points coincide at the first cut.
    ASSERT_EQ(bsp_cvsplit_trim(cubic.get(), 0.3, 0.3005, &out), 1);
    EXPECT_EQ(out->n, 2);
    EXPECT_LT(dist_ptpt(makevec(out->control[0]), makevec(out->control[1])), 1e-15);
    EXPECT_LT(dist_ptpt(makevec(out->control[0]), at(cubic.get(), 0.3)), 1e-12);
    bsp_cvdel(out);
    ASSERT_EQ(bsp_cvsplit_trim(cubic.get(), 0.2, 0.7, &out), 1);
    EXPECT_LT(dist_ptpt(at(out, out->knot[out->k - 1]), at(cubic.get(), 0.2)), 1e-12);
    EXPECT_LT(dist_ptpt(at(out, out->knot[out->n]), at(cubic.get(), 0.7)), 1e-12);
    bsp_cvdel(out);
    // An empty range is refused, and out, which still held the deleted piece, has to be null
    // again.
    EXPECT_EQ(bsp_cvsplit_trim(cubic.get(), 0.4, 0.4, &out), 0);
    EXPECT_EQ(out, nullptr);
    // Beyond the range: cut at the ends.
    ASSERT_EQ(bsp_cvsplit_trim(cubic.get(), -5, 0.5, &out), 1);
    EXPECT_LT(dist_ptpt(at(out, out->knot[out->k - 1]), at(cubic.get(), t0)), 1e-12);
    bsp_cvdel(out);
    // Multiple splits: increasing parameters only.
    CURVE* parts[4] = {};
    const double cuts[3] = {0.2, 0.5, 0.8};
    // Three cuts give four pieces, so the array needs one more place than there are cuts.
    ASSERT_EQ(bsp_cvsplit_multi(cubic.get(), 3, cuts, parts), 1);
    for (int i = 0; i < 4; ++i) {
        // Piece i runs from the cut before it to the cut after it, with the ends of the curve
        // standing in for the first and the last.
        const double a = i ? cuts[i - 1] : t0, b = i < 3 ? cuts[i] : t1;
        EXPECT_LT(dist_ptpt(at(parts[i], parts[i]->knot[parts[i]->n]), at(cubic.get(), b)), 1e-12);
        EXPECT_LT(dist_ptpt(at(parts[i], parts[i]->knot[parts[i]->k - 1]), at(cubic.get(), a)),
                  1e-12);
        bsp_cvdel(parts[i]);
    }
    const double back[2] = {0.5, 0.2};
    // Decreasing cuts are refused, and so is a cut at 2.0, beyond the end of the range.
    EXPECT_EQ(bsp_cvsplit_multi(cubic.get(), 2, back, parts), 0);
    const double outside[1] = {2.0};
    EXPECT_EQ(bsp_cvsplit_multi(cubic.get(), 1, outside, parts), 0);
    // Surfaces: a part in v only, and nothing for an empty range.
    Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 5, 6.283185307179586));
    SURFACE* piece = nullptr;
    // Equal limits in u leave that direction whole, with its 9 control points. On a height of 5, v
    // from 0.2 to 0.6 gives z from 1 to 3.
    ASSERT_EQ(bsp_sfsplit_trim(cyl.get(), 1, 1, 0.2, 0.6, &piece), 1);
    EXPECT_EQ(piece->nu, 9);
    EXPECT_NEAR(surfacePoint(piece, 0, piece->vknot[piece->kv - 1]).z, 1.0, 1e-12);
    EXPECT_NEAR(surfacePoint(piece, 0, piece->vknot[piece->nv]).z, 3.0, 1e-12);
    bsp_sfdel(piece);
    ASSERT_EQ(bsp_sfsplit_trim(cyl.get(), 1, 3, 0.2, 0.6, &piece), 1);
    EXPECT_EQ(piece->uknot[piece->ku - 1], 1);
    bsp_sfdel(piece);
    // With equal limits in both directions there is nothing to cut, and the call reports 0.
    EXPECT_EQ(bsp_sfsplit_trim(cyl.get(), 1, 1, 0.5, 0.5, &piece), 0);
    // Knots: a decreasing vector mirrored.
    double K[5] = {1, 1, 0.5, 0, 0};
    // Each knot is replaced by 1 minus its counterpart from the other end, which turns 1 1 0.5 0 0
    // into 0 0 0.5 1 1.
    bsp_knot_refine(3, 2, K);
    const double M[5] = {0, 0, 0.5, 1, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(K[i], M[i]);
    // Interior knots stuck on the ends spread out.
    double S[9] = {0, 0, 0, 0, 0, 1, 1, 1, 1};
    bsp_knot_refine(5, 4, S);
    EXPECT_DOUBLE_EQ(S[4], 0.5);
}

TEST(CurveConstructors, PolylinePowerPointSetAndOffset) {
    const SsPOINT p[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    Curve poly(bsp_cvgen_polyline(3, p));
    ASSERT_TRUE(poly);
    // Knots follow the length along the polyline: the edges measure 3 and 4, so the corner falls
    // at 3 / 7.
    const double K[5] = {0, 0, 3.0 / 7, 1, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(poly->knot[i], K[i], 1e-15);
    EXPECT_FALSE(Curve(bsp_cvgen_polyline(1, p)));
    // Coefficients of rising powers, so x = 3t. As a cubic its control points are spread evenly,
    // at x = 0, 1, 2 and 3.
    const SsPOINT a[4] = {{0, 0, 0}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    Curve power(bsp_cvgen_power2bsp(a));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(makevec(power->control[i]).x, i, 1e-15);
    // The surface form reproduces its polynomial.
    SsPOINT A[4][4] = {};
    // A[i][j] is the coefficient of u^i v^j. At u = 0.3 and v = 0.7 the sum is (1.6, 4.1,
    // 3.23646).
    A[0][0] = {1, 2, 3};
    A[1][0] = {2, 0, 0};
    A[0][1] = {0, 3, 0};
    A[1][1] = {0, 0, 1};
    A[3][2] = {0, 0, 2};
    Surface ps(bsp_sfgen_power2bsp(A));
    const double u = 0.3, v = 0.7;
    const SsPOINT expect{1 + 2 * u, 2 + 3 * v, 3 + u * v + 2 * u * u * u * v * v};
    EXPECT_LT(dist_ptpt(surfacePoint(ps.get(), u, v), expect), 1e-14);
    // Point sets: chained nearest first, near points dropped.
    const SsPOINT cloud[6] = {{0, 0, 0},      {3, 0, 0},   {1, 0, 0},
                              {1.0001, 0, 0}, {2, 0.5, 0}, {4, 1, 0}};
    Curve chain(bsp_cvgen_pointset(6, cloud, 0.01));
    ASSERT_TRUE(chain);
    EXPECT_LT(dist_ptpt(at(chain.get(), chain->knot[chain->k - 1]), cloud[0]), 1e-9);
    EXPECT_LT(dist_ptpt(at(chain.get(), chain->knot[chain->n]), cloud[5]), 1e-9);
    const SsPOINT two[2] = {{0, 0, 0}, {1, 1, 1}};
    Curve line(bsp_cvgen_pointset(2, two, 0.01));
    EXPECT_EQ(line->n, 2);
    // The offset of a circle is a circle; a straight curve has none.
    Curve circle(bsp_makecircle({0, 0, 0}, {5, 0, 0}, {0, 0, 1}));
    // A positive distance goes towards the centre here, taking the radius from 5 to 4.
    Curve off(bsp_cvgen_offset(circle.get(), 1.0));
    ASSERT_TRUE(off);
    // The circle is centred on the origin, so the length of the position vector is the radius.
    for (double t = 0; t <= 1; t += 0.1)
        EXPECT_NEAR(magvec(at(off.get(), t)), 4.0, 1e-9) << t;
    Curve straight(CubicThrough({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_FALSE(Curve(bsp_cvgen_offset(straight.get(), 1.0)));
}
