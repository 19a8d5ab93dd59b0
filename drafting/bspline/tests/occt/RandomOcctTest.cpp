// pncurves against Open CASCADE's Geom_BSplineCurve, Geom_BSplineSurface and
// GeomLProp on a table of random curves and surfaces (degrees 1 to 7, plain
// and rational, clamped, with multiple knots, closed and unclamped).
#include <gtest/gtest.h>

#include "PeerChecks.h"

using namespace pncurves_occt;

namespace {

// Builds one random curve or surface for each table entry, converts it with toOcct, and measures
// pncurves against that peer through the gap functions of PeerChecks.h. Since the peer is made
// from our own record, both sides start from the same knots and poles. A gap function returns
// 1e300 when a call fails or the pole counts differ, so a single comparison with the bar catches
// failures as well as rounding.
class OcctCurves : public ::testing::TestWithParam<CurveCase> {
protected:
    void SetUp() override {
        const CurveCase& c = GetParam();
        // The seed depends on the case alone, so a failing entry gives the same curve on every
        // run.
        std::mt19937_64 rng(3000 + 31 * c.degree + (c.rational ? 7 : 0) +
                            static_cast<int>(c.knots));
        curve = randomCurve(rng, c.degree, c.rational, c.knots);
        occ = toOcct(curve.get());
        lo = curve->knot[curve->k - 1];
        hi = curve->knot[curve->n];
    }
    Curve curve;
    Handle(Geom_BSplineCurve) occ;
    double lo = 0, hi = 0;
};

} // namespace

TEST_P(OcctCurves, EvaluationDerivativesAndCurvature) {
    EXPECT_LE(curveEvaluationGap(curve.get(), occ), kBar);
    EXPECT_LE(curveCurvatureGap(curve.get(), occ), kCurvatureBar);
}

TEST_P(OcctCurves, InsertionSplittingAndBezierForm) {
    // knot[k] is the first knot after the start of the range; without interior knots it equals hi.
    // At a clamped hi the multiplicity is already k, so the insertion check returns 0 without
    // inserting, while an unclamped end does take the knot.
    for (double t : {lo + 0.29 * (hi - lo), curve->knot[curve->k], lo + 0.81 * (hi - lo), hi}) {
        EXPECT_LE(curveInsertionGap(curve.get(), occ, t), kBar) << t;
        // A split needs a piece on both sides, so the end of the range is left out.
        if (t < hi) {
            EXPECT_LE(curveSplitGap(curve.get(), occ, t), kBar) << t;
        }
    }
    EXPECT_LE(curveBezierGap(curve.get(), occ), kBar);
}

INSTANTIATE_TEST_SUITE_P(Table, OcctCurves, ::testing::ValuesIn(curveCases()),
                         [](const auto& info) { return caseName(info.param); });

namespace {

class OcctSurfaces : public ::testing::TestWithParam<SurfaceCase> {
protected:
    void SetUp() override {
        const SurfaceCase& c = GetParam();
        std::mt19937_64 rng(4000 + 13 * c.du + 7 * c.dv + (c.rational ? 1 : 0) +
                            3 * static_cast<int>(c.ku));
        surface = randomSurface(rng, c.du, c.dv, c.rational, c.ku, c.kv);
        occ = toOcct(surface.get());
    }
    Surface surface;
    Handle(Geom_BSplineSurface) occ;
};

} // namespace

TEST_P(OcctSurfaces, EvaluationDerivativesAndCurvatures) {
    // Stays 0 if the evaluation returns early with 1e300; the first expectation then reports the
    // failure.
    double curvature = 0;
    EXPECT_LE(surfaceEvaluationGap(surface.get(), occ, &curvature), kBar);
    EXPECT_LE(curvature, kCurvatureBar);
}

TEST_P(OcctSurfaces, InsertionAndBezierPatches) {
    const SURFACE* s = surface.get();
    for (bool inU : {true, false}) {
        const double* K = inU ? s->uknot : s->vknot;
        const int n = inU ? s->nu : s->nv, k = inU ? s->ku : s->kv;
        // This weighted form gives exactly K[k - 1] at f = 0 and K[n] at f = 1. The multiplicity
        // count compares with ==, so an end off by one rounding would pass for a new knot.
        for (double f : {0.0, 0.37, 1.0})
            EXPECT_LE(surfaceInsertionGap(s, occ, inU, (1 - f) * K[k - 1] + f * K[n]), kBar)
                << (inU ? "u " : "v ") << f;
        EXPECT_LE(surfaceInsertionGap(s, occ, inU, K[k]), kBar);
    }
    EXPECT_LE(surfaceBezierGap(s, occ), kBar);
}

INSTANTIATE_TEST_SUITE_P(Table, OcctSurfaces, ::testing::ValuesIn(surfaceCases()),
                         [](const auto& info) { return surfaceName(info.param); });
