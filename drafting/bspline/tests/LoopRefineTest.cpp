// Trim-loop refinement: model curves rebuilt from uv curves (clipped to the
// parameter rectangle), uv curves rebuilt from model curves, re-seaming of
// closed surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "TrimShapes.h"
#include "pncurves/refine_loops.h"

using namespace pncurves_test;

namespace {

constexpr double kPi = 3.14159265358979323846;

double Start(const CURVE* c) {
    return c->knot[c->k - 1];
}

double End(const CURVE* c) {
    return c->knot[c->n];
}

// Largest distance of the images of the uv curves from their model curves,
// curve by curve at a few parameters each.
double LoopGap(const TRIMSF* t, int i) {
    const TRIMLOOP* loop = t->loops[i];
    double worst = 0.0;
    EXPECT_EQ(loop->uvcurves->ncurve, loop->xyzcurves->ncurve);
    for (int j = 0; j < loop->uvcurves->ncurve; ++j) {
        const CURVE* uv = loop->uvcurves->curves[j];
        const CURVE* xyz = loop->xyzcurves->curves[j];
        for (double f : {0.0, 0.3, 0.5, 0.8, 1.0}) {
            const SsPOINT a = curvePoint(uv, Start(uv) + f * (End(uv) - Start(uv)));
            worst = std::max(worst, GapTo(xyz, surfacePoint(t->sf, a.x, a.y)));
        }
    }
    return worst;
}

// A cylinder of radius 1 and height 2 about z, trimmed by a model-space
// patch between the angles a0 and a1 (radians) and heights 0.5 and 1.5;
// its uv curves are a placeholder for the refinement to replace.
Trimmed CylinderPatch(double a0, double a1) {
    SURFACE* sf = bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 2.0, 2 * kPi);
    Trimmed t(bsp_trimsf_new(1));
    t->sf = sf;
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    loop->xyzcurves = bsp_cvseq_new(4);
    auto at = [](double a, double z) { return SsPOINT{std::cos(a), std::sin(a), z}; };
    loop->xyzcurves->curves[0] = bsp_cvgen_cirarc({0, 0, 0.5}, at(a0, 0.5), at(a1, 0.5), {0, 0, 1});
    loop->xyzcurves->curves[1] = bsp_makeline(at(a1, 0.5), at(a1, 1.5));
    loop->xyzcurves->curves[2] =
        bsp_cvgen_cirarc({0, 0, 1.5}, at(a1, 1.5), at(a0, 1.5), {0, 0, -1});
    loop->xyzcurves->curves[3] = bsp_makeline(at(a0, 1.5), at(a0, 0.5));
    loop->uvcurves = bsp_cvseq_new(1);
    loop->uvcurves->curves[0] = bsp_makeline({1, 0.4, 0}, {1.2, 0.6, 0});
    t->loops[0] = loop;
    return t;
}

} // namespace

TEST(LoopRefine, ModelCurvesFollowTheUvCurves) {
    std::mt19937_64 rng(4);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Clamped, Knots::Clamped);
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    const double du = u1 - u0, dv = v1 - v0;
    // Inside the rectangle: the uv curves stay, the model curves are rebuilt.
    Trimmed inside = trimmedFace(bsp_sfcopy(s.get()), {{u0 + 0.2 * du, v0 + 0.2 * dv, 0},
                                                       {u0 + 0.8 * du, v0 + 0.3 * dv, 0},
                                                       {u0 + 0.4 * du, v0 + 0.9 * dv, 0}});
    const Curve uvBefore(bsp_cvcopy(inside->loops[0]->uvcurves->curves[1]));
    translate_control(5, 0, 0, inside->loops[0]->xyzcurves->curves[1]->n,
                      inside->loops[0]->xyzcurves->curves[1]->control);
    bsp_trimsf_refine_xyloop(inside.get(), 0);
    EXPECT_EQ(curveGap(uvBefore.get(), inside->loops[0]->uvcurves->curves[1]), 0.0);
    EXPECT_LT(LoopGap(inside.get(), 0), 1e-3 * extent(s.get()));

    // Sticking out over the right edge: clipped to the rectangle, closed
    // again along it, and the model curves follow.
    Trimmed out = trimmedFace(bsp_sfcopy(s.get()), {{u0 + 0.5 * du, v0 + 0.2 * dv, 0},
                                                    {u1 + 0.3 * du, v0 + 0.5 * dv, 0},
                                                    {u0 + 0.5 * du, v0 + 0.8 * dv, 0}});
    bsp_trimsf_refine_xyloop(out.get(), 0);
    const CVSEQ* uv = out->loops[0]->uvcurves;
    ASSERT_GE(uv->ncurve, 3);
    for (int j = 0; j < uv->ncurve; ++j) {
        const BOX b = minmax_box2d(uv->curves[j]->n, uv->curves[j]->control);
        EXPECT_LE(b.xmax, u1 + 1e-3 * du);
    }
    EXPECT_LT(LoopGap(out.get(), 0), 1e-3 * extent(s.get()));

    // The rectangle pushed slightly outside runs along the corners: left
    // as it is.
    const double e = 0.003;
    Trimmed rect = trimmedFace(bsp_sfcopy(s.get()), {{u0 - e * du, v0 - e * dv, 0},
                                                     {u1 + e * du, v0 - e * dv, 0},
                                                     {u1 + e * du, v1 + e * dv, 0},
                                                     {u0 - e * du, v1 + e * dv, 0}});
    const Curve model(bsp_cvcopy(rect->loops[0]->xyzcurves->curves[0]));
    bsp_trimsf_refine_xyloop(rect.get(), 0);
    EXPECT_EQ(rect->loops[0]->uvcurves->ncurve, 4);
    EXPECT_EQ(curveGap(model.get(), rect->loops[0]->xyzcurves->curves[0]), 0.0);
}

TEST(LoopRefine, UvCurvesFollowTheModelCurves) {
    // An untrimmed surface gets the rectangle.
    std::mt19937_64 rng(8);
    Surface s = randomSurface(rng, 2, 2, false, Knots::Clamped, Knots::Clamped);
    Trimmed self(bsp_trimsf_selftrimmed(bsp_sfcopy(s.get())));
    int count = -1;
    TRIMSF** pieces = reinterpret_cast<TRIMSF**>(&count);
    bsp_trimsf_refine_uvloop(self.get(), 0, &count, &pieces);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pieces, nullptr);
    EXPECT_EQ(self->loops[0]->uvcurves->ncurve, 4);
    EXPECT_EQ(bsp_trimsf_istrimmed(self.get()), 0);

    // A patch away from the seam: mapped, no new seam.
    Trimmed side = CylinderPatch(kPi / 3, 2 * kPi / 3);
    const SsCONTROL first = side->sf->control[0];
    testing::internal::CaptureStdout();
    bsp_trimsf_refine_uvloops(side.get(), &count, &pieces);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(said.find("separate case"), std::string::npos) << said;
    EXPECT_EQ(side->sf->control[0].x, first.x);
    EXPECT_EQ(side->loops[0]->uvcurves->ncurve, 4);
    EXPECT_LT(LoopGap(side.get(), 0), 1e-3);

    // A patch across the seam: the surface is re-seamed where a probe
    // misses the loop, and the uv curves no longer jump across the range.
    Trimmed across = CylinderPatch(-kPi / 6, kPi / 6);
    testing::internal::CaptureStdout();
    bsp_trimsf_refine_uvloop(across.get(), 0, &count, &pieces);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("uclosed : separate case"),
              std::string::npos);
    EXPECT_EQ(count, 0);
    const CVSEQ* uv = across->loops[0]->uvcurves;
    ASSERT_EQ(uv->ncurve, 4);
    const double range = across->sf->uknot[across->sf->nu] - across->sf->uknot[across->sf->ku - 1];
    for (int j = 0; j < uv->ncurve; ++j) {
        const CURVE* c = uv->curves[j];
        double prev = curvePoint(c, Start(c)).x;
        for (double t : params(Start(c), End(c), 50)) {
            EXPECT_LT(std::fabs(curvePoint(c, t).x - prev), 0.1 * range) << j;
            prev = curvePoint(c, t).x;
        }
    }
    EXPECT_LT(LoopGap(across.get(), 0), 1e-3);
    // The re-seamed cylinder is the same cylinder.
    for (double u : {0.3, 1.7, 3.1})
        EXPECT_NEAR(
            std::hypot(surfacePoint(across->sf, u, 0.4).x, surfacePoint(across->sf, u, 0.4).y), 1.0,
            1e-9);
    bsp_trimsf_refine(across.get());
}

TEST(LoopRefine, ALoopRoundAClosedSurfaceBecomesPiecesThatDoNotCrossTheSeam) {
    SURFACE* sf = bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 2.0, 2 * kPi);
    Trimmed t(bsp_trimsf_new(1));
    t->sf = sf;
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    loop->xyzcurves = bsp_cvseq_new(1);
    loop->xyzcurves->curves[0] = bsp_makecircle({0, 0, 1}, {0, 1, 1}, {0, 0, 1});
    loop->uvcurves = bsp_cvseq_new(1);
    loop->uvcurves->curves[0] = bsp_makeline({1, 0.4, 0}, {1.2, 0.6, 0});
    t->loops[0] = loop;
    const Curve uvBefore(bsp_cvcopy(loop->uvcurves->curves[0]));
    int count = 0;
    TRIMSF** pieces = nullptr;
    testing::internal::CaptureStdout();
    bsp_trimsf_refine_uvloops(t.get(), &count, &pieces);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("uclosed : no separate case"),
              std::string::npos);
    ASSERT_EQ(count, 2);
    const double range = sf->uknot[sf->nu] - sf->uknot[sf->ku - 1];
    for (int i = 0; i < count; ++i) {
        Trimmed piece(pieces[i]);
        ASSERT_EQ(piece->nloop, 1);
        const CVSEQ* uv = piece->loops[0]->uvcurves;
        ASSERT_GE(uv->ncurve, 2);
        for (int j = 0; j < uv->ncurve; ++j) {
            const CURVE* c = uv->curves[j];
            double prev = curvePoint(c, Start(c)).x;
            for (double s : params(Start(c), End(c), 50)) {
                EXPECT_LT(std::fabs(curvePoint(c, s).x - prev), 0.1 * range);
                prev = curvePoint(c, s).x;
            }
        }
        EXPECT_LT(LoopGap(piece.get(), 0), 1e-3);
    }
    std::free(pieces);
    // The record given is left as it is.
    EXPECT_EQ(curveGap(uvBefore.get(), t->loops[0]->uvcurves->curves[0]), 0.0);
}
