// Inputs no caller should pass: points and parameters that are not numbers,
// negative and huge counts, records that do not add up. Every routine of the
// fitting, projection and construction families refuses them with 1 and
// reads nothing beyond its arrays (the sanitizer run checks the latter).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curvanta/curvanta.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(FittingInputs, NotANumberAndBadCounts) {
    Pool pool;
    VK_CURVE* cv = AllocCvStruct(pool);
    const VK_POINT bad[4] = {{0, 0, 0}, {kNaN, 1, 0}, {2, 0, 0}, {3, kInf, 0}};
    double t[4] = {0, 0.3, 0.6, 1};
    EXPECT_EQ(VK_NURB_CalcParams(bad, 3, 1, 2, t), 1);
    EXPECT_EQ(VK_NURB_CalcParams(bad, -1, 1, 1, t), 1);
    EXPECT_EQ(VK_NURB_CubicCvIntp(bad, 3, 1, cv, pool), 1);
    EXPECT_EQ(VK_NURB_FitSpline(bad, 3, {1, 0, 0}, {1, 0, 0}, 2, cv, pool), 1);
    double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    VK_ARRAY1D<double> U = {7, knots};
    const double nanParams[4] = {0, kNaN, 0.6, 1};
    const VK_POINT good[4] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    EXPECT_EQ(VK_NURB_InterpPts(good, 3, 1, nanParams, &U, 3, cv, pool), 1);
    EXPECT_EQ(VK_NURB_InterpPts(good, 3, 3, t, &U, 3, cv, pool), 1);
    EXPECT_EQ(VK_NURB_InterpPts(good, 3, 1, t, &U, 40, cv, pool), 1);
    EXPECT_EQ(VK_NURB_ApproxCvLeastSq(good, 3, 1, nanParams, &U, 3, 3, cv, pool), 1);
    EXPECT_EQ(VK_NURB_ApproxCvLeastSq(good, 3, 1, t, &U, 1000000, 3, cv, pool), 1);
    EXPECT_TRUE(VK_Util_IsCvEmpty(cv));

    // A record whose knots do not match its control points.
    VK_CURVE* shortKnots = makeCurve(3, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0)},
                                     {0, 0, 0, 1, 1, 1}, pool);
    double u;
    VK_POINT foot;
    short found;
    EXPECT_EQ(VK_NURB_ProjectPtCv(shortKnots, {0, 0, 0}, 0.5, 1e-9, 1e-9, &u, &foot), 1);
    EXPECT_EQ(VK_NURB_ProjectPtCvGlobal(shortKnots, {0, 0, 0}, -1, 1e-9, 1e-9, nullptr, &u, &foot,
                                        &found, nullptr),
              1);
    double len;
    EXPECT_EQ(VK_NURB_CvLength(shortKnots, 0, 1, 1e-6, 2, &len), 1);
    EXPECT_EQ(VK_NURB_MakeDerivCv(shortKnots, cv, pool), 1);
    EXPECT_EQ(VK_NURB_AddSubCv(shortKnots, shortKnots, 1, cv, pool), 1);

    // A sound curve with points and parameters that are not numbers.
    VK_CURVE* ok = makeCurve(3, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0)},
                             {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    EXPECT_EQ(VK_NURB_ProjectPtCv(ok, {0, 0, 0}, kNaN, 1e-9, 1e-9, &u, &foot), 1);
    EXPECT_EQ(VK_NURB_ProjectPtCvGlobal(ok, {kNaN, 0, 0}, -1, 1e-9, 1e-9, nullptr, &u, &foot,
                                        &found, nullptr),
              1);
    VK_NURB_ProjectPtCv(ok, {kInf, 0, 0}, 0.5, 1e-9, 1e-9, &u, &foot);
    EXPECT_EQ(VK_NURB_CvLength(ok, kNaN, 1, 1e-6, 2, &len), 1);
    EXPECT_EQ(VK_NURB_MakeCvReparaLinFn(ok, kNaN, 0, 0, 1, cv, pool), 1);

    // Surfaces and sweeps.
    VK_SURFACE* sf = AllocSfStruct(pool);
    VK_CURVE* sections[2] = {ok, shortKnots};
    const double tt[2] = {0, 1};
    double sk[4] = {0, 0, 1, 1};
    VK_ARRAY1D<double> SK = {3, sk};
    EXPECT_EQ(VK_NURB_ASCGSU(sections, 1, 0, 0, 1, 1, tt, &SK, sf, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ASCASE(sections, 1, 0, 0, 1, 1, 0, kNaN, 1, sf, pool, pool), 1);
    VK_SURFACE* out = nullptr;
    EXPECT_EQ(MakeSweepSf(ok, shortKnots, 3, {0, 0, 1}, 1, nullptr, 2, 1, 0, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(MakeSweepSf(ok, ok, 3, {0, 0, 0}, 1, nullptr, 2, 1, 0, &out), 1);
    EXPECT_EQ(bsp_makeSweepSurf(ok, shortKnots), nullptr);
    VK_CURVE* loop[3] = {ok, ok, shortKnots};
    EXPECT_EQ(bsp_nth_CoonsSurface(loop, 3, 0), nullptr);
    EXPECT_EQ(MakeCoonsPatch(loop, 3, 0), nullptr);
    EXPECT_EQ(MakeNsidePatch(loop, -2), nullptr);
    EXPECT_TRUE(VK_Util_IsSfEmpty(sf));
}
