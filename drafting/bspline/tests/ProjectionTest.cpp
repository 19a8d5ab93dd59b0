// Parallel projection of points, curves, surfaces and trimmed surfaces onto
// a plane, and the extreme values of one coordinate of a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "TrimShapes.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/projection.h"

using namespace pncurves_test;

namespace {

// The plane z = 2 (normal given unscaled), and the directions of the table.
const SsPOINT kQ{0, 0, 2};
// The length is 5 on purpose: results must depend on the normal's direction only.
const SsPOINT kN{0, 0, 5};

double OffPlane(SsPOINT p) {
    return std::fabs(p.z - 2.0);
}

} // namespace

// The point slides along d until it meets z = 2, and neither the length nor the sign of d may
// matter. From (1, 2, 7) along (1, 0, 1) it goes back 5 steps to (-4, 2, 2); along (0, 0, -3) it
// goes forward 5/3 of a step to (1, 2, 2).
TEST(Projection, PointsMoveAlongTheDirectionOntoThePlane) {
    struct Row {
        SsPOINT d;
    };
    const SsPOINT p{1, 2, 7};
    for (const SsPOINT d :
         {SsPOINT{0, 0, 1}, SsPOINT{0, 0, -3}, SsPOINT{1, 0, 1}, SsPOINT{2, -1, 4}}) {
        SsPOINT q = p;
        ASSERT_EQ(bsp_ptproject(&q, d, kQ, kN), 1);
        EXPECT_LT(OffPlane(q), 1e-12);
        // q - p runs along d.
        EXPECT_LT(magvec(cross(subvec(q, p), d)), 1e-9);
    }
    // Along the normal: the foot; a point on the plane stays.
    SsPOINT on{3, 4, 2};
    bsp_ptproject(&on, {0, 0, 1}, kQ, kN);
    EXPECT_EQ(on.x, 3.0);
    EXPECT_EQ(on.y, 4.0);
    EXPECT_EQ(on.z, 2.0);
    // A direction in the plane has no projection: refused, point kept.
    SsPOINT kept = p;
    // Here d is at right angles to the normal, so the line through the point never meets the
    // plane.
    EXPECT_EQ(bsp_ptproject(&kept, {1, 1, 0}, kQ, kN), -1);
    EXPECT_EQ(kept.z, 7.0);
    std::mt19937_64 rng(1);
    Surface s = randomSurface(rng, 2, 3, true, Knots::Clamped, Knots::Clamped);
    EXPECT_EQ(bsp_sfproject(s.get(), {1, 0, 0}, kQ, kN), -1);
    Curve c = randomCurve(rng, 3, true, Knots::Clamped);
    // The call takes the address of the pointer because it may exchange the curve. Here c keeps
    // its ownership, which relies on a refusal leaving the curve in place.
    CURVE* raw = c.get();
    EXPECT_EQ(bsp_cvproject(&raw, {0, 1, 0}, kQ, kN), -1);
}

// A parallel projection is an affine map, so projecting the control points projects each point of
// the curve or surface at its own parameter, weights included. The comparison can therefore be
// made at equal parameters.
TEST(Projection, CurvesAndSurfacesAreTheirPointsProjected) {
    std::mt19937_64 rng(5);
    const SsPOINT d{1, -2, 3};
    for (int degree = 1; degree <= 4; ++degree) {
        Curve c = randomCurve(rng, degree, true, Knots::Multiple);
        Curve before(bsp_cvcopy(c.get()));
        // Ownership is given up before the call and taken back through raw afterwards. Otherwise c
        // could free a curve that the call had already replaced.
        CURVE* raw = c.release();
        ASSERT_EQ(bsp_cvproject(&raw, d, kQ, kN), 1);
        c.reset(raw);
        // A curve in general position keeps its control points; only one seen edge-on is reduced
        // to a segment.
        EXPECT_EQ(c->n, before->n);
        for (double t : params(before->knot[before->k - 1], before->knot[before->n], 9)) {
            SsPOINT p = curvePoint(before.get(), t);
            bsp_ptproject(&p, d, kQ, kN);
            EXPECT_LT(distance(p, curvePoint(c.get(), t)), 1e-9);
        }
    }
    Surface s = randomSurface(rng, 3, 2, true, Knots::Clamped, Knots::Multiple);
    Surface before(bsp_sfcopy(s.get()));
    ASSERT_EQ(bsp_sfproject(s.get(), d, kQ, kN), 1);
    for (double u : params(s->uknot[s->ku - 1], s->uknot[s->nu], 5))
        for (double v : params(s->vknot[s->kv - 1], s->vknot[s->nv], 5)) {
            SsPOINT p = surfacePoint(before.get(), u, v);
            bsp_ptproject(&p, d, kQ, kN);
            EXPECT_LT(distance(p, surfacePoint(s.get(), u, v)), 1e-9);
        }
}

TEST(Projection, APlanarCurveSeenEdgeOnBecomesASegment) {
    // A circle of radius 2 about (1, 1, 0) in the plane y = 1, projected
    // along x (in its plane) onto z = 2: the segment between the images of
    // its points farthest apart across x, z = -2 and z = 2.
    Curve circle(bsp_makecircle({1, 1, 0}, {3, 1, 0}, {0, 1, 0}));
    CURVE* raw = circle.release();
    const SsPOINT d{1, 0, 0};
    // This plane is x = 0. The circle spans z from -2 to 2 at y = 1, so its image is a segment of
    // length 4 there.
    const SsPOINT q{0, 0, 0}, n{1, 0, 0};
    ASSERT_EQ(bsp_cvproject(&raw, d, q, n), 1);
    Curve line(raw);
    ASSERT_EQ(line->n, 2);
    const SsPOINT a = contovec(line->control[0]), b = contovec(line->control[1]);
    // The segment may run either way, so only the distance between its ends is checked.
    EXPECT_LT(std::fabs(std::fabs(a.z - b.z) - 4.0), 1e-6);
    EXPECT_LT(std::fabs(a.x) + std::fabs(b.x), 1e-9);
    EXPECT_LT(std::fabs(a.y - 1) + std::fabs(b.y - 1), 1e-9);
    // Its extremes across x: the circle's lowest and highest points in z.
    Curve again(bsp_makecircle({1, 1, 0}, {3, 1, 0}, {0, 1, 0}));
    int nmin = 0, nmax = 0;
    double *tmin, *vmin, *tmax, *vmax;
    // The call allocates the four arrays and the caller releases each with free. The entries
    // correspond: tmin[0] is the parameter at which the curve takes the value vmin[0].
    ASSERT_EQ(
        bsp_cvproject_extrema(again.get(), 'z', 0, 1e-6, &nmin, &nmax, &tmin, &vmin, &tmax, &vmax),
        1);
    EXPECT_NEAR(vmin[0], -2.0, 1e-6);
    EXPECT_NEAR(vmax[0], 2.0, 1e-6);
    EXPECT_NEAR(curvePoint(again.get(), tmin[0]).z, -2.0, 1e-6);
    for (double* p : {tmin, vmin, tmax, vmax})
        std::free(p);
}

TEST(Projection, TrimmedSurfacesKeepTheirLoopsOnTheProjectedSurface) {
    std::mt19937_64 rng(9);
    Surface s = randomSurface(rng, 2, 2, false, Knots::Clamped, Knots::Clamped);
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    const double du = u1 - u0, dv = v1 - v0;
    // The trimmed face takes over the surface, so s is empty from here on. The loop is a triangle
    // in the parameter plane, set as fractions of the range to stay inside it whatever the knots
    // are.
    Trimmed t = trimmedFace(s.release(), {{u0 + 0.2 * du, v0 + 0.2 * dv, 0},
                                          {u1 - 0.2 * du, v0 + 0.3 * dv, 0},
                                          {u0 + 0.5 * du, v1 - 0.2 * dv, 0}});
    const SsPOINT d{0.3, 0.2, 1};
    ASSERT_EQ(bsp_trimsf_project(t.get(), d, kQ, kN), 1);
    const double size = extent(t->sf);
    // If all control points lie in the plane, so does the whole surface, because its points are
    // weighted means of them.
    for (int i = 0; i < t->sf->nu * t->sf->nv; ++i)
        EXPECT_LT(OffPlane(contovec(t->sf->control[i])), 1e-9);
    const TRIMLOOP* loop = t->loops[0];
    ASSERT_EQ(loop->uvcurves->ncurve, loop->xyzcurves->ncurve);
    for (int j = 0; j < loop->uvcurves->ncurve; ++j) {
        // Curves with the same index describe the same edge, once in the parameters of the surface
        // and once in space.
        const CURVE* uv = loop->uvcurves->curves[j];
        const CURVE* xyz = loop->xyzcurves->curves[j];
        for (double f : {0.0, 0.5, 1.0}) {
            const SsPOINT a =
                curvePoint(uv, uv->knot[uv->k - 1] + f * (uv->knot[uv->n] - uv->knot[uv->k - 1]));
            // The parameter curve carries u and v in x and y. Evaluating the projected surface
            // there gives the point that the space curve must pass, within a thousandth of the
            // size; staying in the plane is held to 1e-9.
            const SsPOINT on = surfacePoint(t->sf, a.x, a.y);
            EXPECT_LT(GapTo(xyz, on), 1e-3 * size) << j << " " << f;
            EXPECT_LT(
                OffPlane(curvePoint(xyz, xyz->knot[xyz->k - 1] +
                                             f * (xyz->knot[xyz->n] - xyz->knot[xyz->k - 1]))),
                1e-9);
        }
    }
    // Refused along the plane: the record is as it was.
    const SsPOINT first = contovec(t->sf->control[0]);
    EXPECT_EQ(bsp_trimsf_project(t.get(), {1, 0, 0}, kQ, kN), -1);
    EXPECT_EQ(contovec(t->sf->control[0]).x, first.x);
}

TEST(Projection, DraftingObjectsProjectAndTakeTheirKinds) {
    PsNurbC line;
    line.GenLine(PnGePoint(0, 0, 5), PnGePoint(1, 1, 9));
    line.Project(PnGePoint(0, 0, 1), PnGePoint(0, 0, 2), PnGePoint(0, 0, 1));
    EXPECT_EQ(line.GetType(), PsNurbC::kLine);
    EXPECT_NEAR(line.EndPoint().z, 2.0, 1e-12);
    PsNurbC arc;
    arc.GenCirArc(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(0, 1, 0), PnGePoint(0, 0, 1));
    // Both planes are level, so the image is just the arc shifted by (0, 2, 2), yet its kind still
    // becomes general.
    arc.Project(PnGePoint(0, 1, 1), PnGePoint(0, 0, 2), PnGePoint(0, 0, 1));
    EXPECT_EQ(arc.GetType(), PsNurbC::kGeneral);
    // An untrimmed surface projects its base and becomes trimmed (kind 6).
    PsTrimSurf surf;
    surf.GenPlane(PnGePoint(0, 0, 0), PnGePoint(1, 0, 1), PnGePoint(0, 1, 0), 2, 3);
    surf.Project(PnGePoint(0, 0, 1), PnGePoint(0, 0, 2), PnGePoint(0, 0, 1));
    EXPECT_EQ(surf.GetType(), PsTrimSurf::kTrimmed);
    PnGePoint lo, hi;
    surf.GetMBox(lo, hi);
    EXPECT_NEAR(lo.z, 2.0, 1e-9);
    EXPECT_NEAR(hi.z, 2.0, 1e-9);
    // The side of length 2 runs along (1, 0, 1), at 45 degrees to the plane, so its image along z
    // is 2 / sqrt(2) = sqrt(2) long.
    EXPECT_NEAR(hi.x - lo.x, std::sqrt(2.0), 1e-6);
}
