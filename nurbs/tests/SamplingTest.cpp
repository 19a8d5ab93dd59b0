// The chord-height sampler of the display, the adaptive samplers of curves
// and power-basis segments, and the trim-curve sampler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

struct NamedCurve {
    const char* name;
    VK_CURVE* cv;
    double tol;
};

// The curves every sampler is run on: a line, a circle, a wiggle of high
// degree over several spans, an S that crosses its chord in the middle, and
// a cusp (x = t^2, y = t^3 on [-1, 1]).
std::vector<NamedCurve> curveTable(vk_mem* pool) {
    std::vector<NamedCurve> table;
    table.push_back(
        {"line", makeCurve(1, {cpt(0, 0, 0), cpt(10, 5, 2)}, {0, 0, 1, 1}, pool), 1e-3});
    table.push_back({"circle", makeCircle({1, 2, 3}, 10.0, pool), 1e-3});
    std::vector<VK_CPOINT> wig;
    for (int i = 0; i < 14; ++i) {
        wig.push_back(cpt(i, i % 2 == 0 ? 3.0 : -3.0, 0.1 * i));
    }
    VK_CURVE* wiggle = AllocNurbCv(13, 7, 21, pool);
    std::copy(wig.begin(), wig.end(), wiggle->cpts->data);
    const double W[22] = {0,   0,   0,    0, 0, 0, 0, 0, 0.2, 0.45, 0.5,
                          0.7, 0.9, 0.95, 1, 1, 1, 1, 1, 1,   1,    1};
    std::copy(W, W + 22, wiggle->knots->data);
    table.push_back({"wiggle", wiggle, 1e-3});
    table.push_back({"S",
                     makeCurve(3, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, -1, 0), cpt(3, 0, 0)},
                               {0, 0, 0, 0, 1, 1, 1, 1}, pool),
                     1e-4});
    table.push_back(
        {"cusp",
         makeCurve(3, {cpt2d(1, -1), cpt2d(-1.0 / 3, 1), cpt2d(-1.0 / 3, -1), cpt2d(1, 1)},
                   {-1, -1, -1, -1, 1, 1, 1, 1}, pool),
         1e-4});
    return table;
}

// The largest distance of the curve (densely sampled) from the polyline.
double curveToPolyline(const VK_CURVE* cv, const VK_POINT* Q, int last, int dense = 6000) {
    double t0, t1;
    VK_Util_GetCvParamRange(cv, &t0, &t1);
    double worst = 0.0;
    for (int k = 0; k <= dense; ++k) {
        const VK_POINT P = pointAt(cv, k == dense ? t1 : t0 + (t1 - t0) * k / dense);
        double best = 1e300;
        for (int i = 0; i < last; ++i) {
            double d;
            VK_Util_DistPtSeg(P, Q[i], Q[i + 1], &d);
            best = std::min(best, d);
        }
        worst = std::max(worst, best);
    }
    return worst;
}

// The largest distance of the curve between two neighbouring samples (by
// their parameters) from the chord joining them.
double chordDeviation(const VK_CURVE* cv, const VK_POINT* Q, const double* t, int last) {
    double worst = 0.0;
    for (int i = 0; i < last; ++i) {
        for (int k = 1; k < 32; ++k) {
            double d;
            VK_Util_DistPtSeg(pointAt(cv, t[i] + (t[i + 1] - t[i]) * k / 32.0), Q[i], Q[i + 1], &d);
            worst = std::max(worst, d);
        }
    }
    return worst;
}

std::vector<VK_POINT> chordSamples(const VK_CURVE* cv, double tol) {
    VK_POINT* points = nullptr;
    int last = -1;
    EXPECT_EQ(GetSamplingPtsInNurbs(cv, tol, &points, &last, 0, nullptr), 0);
    std::vector<VK_POINT> out(points, points + last + 1);
    Free1DPt(points);
    return out;
}

short curvePoint(void* context, double t, VK_POINT* out) {
    return VK_NURB_CvPoint(static_cast<const VK_CURVE*>(context), t, 1, out);
}

struct Adaptive {
    short status;
    std::vector<VK_POINT> points;
    std::vector<double> params;
    std::vector<double> normalised;
};

Adaptive adaptive(const VK_CURVE* cv, short kind, double tol) {
    Adaptive r;
    VK_POINT* points = nullptr;
    double* params = nullptr;
    VK_ARRAY1D<double> normalised{-1, nullptr};
    int last = -1;
    r.status = VK_NURB_SampleNurbCv(cv, curvePoint, const_cast<VK_CURVE*>(cv), 0, kind, tol,
                                    VK_POINT_TOL, &points, &last, &params, &normalised, nullptr);
    if (r.status == 0) {
        r.points.assign(points, points + last + 1);
        r.params.assign(params, params + last + 1);
        if (normalised.data) {
            EXPECT_EQ(normalised.last, last);
            r.normalised.assign(normalised.data, normalised.data + last + 1);
        }
    }
    std::free(points);
    std::free(params);
    std::free(normalised.data);
    return r;
}

bool samePoints(const std::vector<VK_POINT>& a, const std::vector<VK_POINT>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) {
            return false;
        }
    }
    return true;
}

TEST(Sampling, ChordSamplesStayWithinTheTolerance) {
    Pool pool;
    for (const NamedCurve& c : curveTable(pool)) {
        SCOPED_TRACE(c.name);
        const std::vector<VK_POINT> Q = chordSamples(c.cv, c.tol);
        ASSERT_GE(Q.size(), 2u);
        double t0, t1;
        VK_Util_GetCvParamRange(c.cv, &t0, &t1);
        expectNear(Q.front(), pointAt(c.cv, t0), 0.0);
        expectNear(Q.back(), pointAt(c.cv, t1), 0.0);
        EXPECT_LE(curveToPolyline(c.cv, Q.data(), static_cast<int>(Q.size()) - 1), c.tol);
        if (std::string(c.name) == "line") {
            EXPECT_EQ(Q.size(), 2u);
        } else {
            EXPECT_GT(Q.size(), 8u);
        }
    }
}

TEST(Sampling, SamplesAreTheSameOnEveryRunAndThread) {
    Pool pool;
    const std::vector<NamedCurve> table = curveTable(pool);
    std::vector<std::vector<VK_POINT>> chord, adapt;
    for (const NamedCurve& c : table) {
        chord.push_back(chordSamples(c.cv, c.tol));
        adapt.push_back(adaptive(c.cv, VK_SAMPLE_CHORD, c.tol).points);
        EXPECT_TRUE(samePoints(chordSamples(c.cv, c.tol), chord.back()));
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < 5; ++round) {
                for (size_t i = 0; i < table.size(); ++i) {
                    mismatches[k] +=
                        samePoints(chordSamples(table[i].cv, table[i].tol), chord[i]) ? 0 : 1;
                    mismatches[k] +=
                        samePoints(adaptive(table[i].cv, VK_SAMPLE_CHORD, table[i].tol).points,
                                   adapt[i])
                            ? 0
                            : 1;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (int m : mismatches) {
        EXPECT_EQ(m, 0);
    }
}

TEST(Sampling, ChordSamplerIsBoundedAndRefusesWhatItCannotSample) {
    Pool pool;
    VK_CURVE* circle = makeCircle({0, 0, 0}, 1.0, pool);
    // A tolerance far below the rounding stops at narrow intervals instead
    // of splitting on.
    VK_POINT* points = nullptr;
    int last = -1;
    ASSERT_EQ(GetSamplingPtsInNurbs(circle, 1e-300, &points, &last, 0, pool), 0);
    EXPECT_LE(last, 1 << 20);
    EXPECT_GT(last, 1000);
    // A small circle far from the origin: below its coordinates' rounding
    // the chord's deviation is noise, and splitting stops there.
    VK_CURVE* far = makeCircle({1e9, 0, 0}, 1e-2, pool);
    ASSERT_EQ(GetSamplingPtsInNurbs(far, 1e-12, &points, &last, 0, pool), 0);
    EXPECT_GT(last, 8);
    EXPECT_LT(last, 1000);
    for (double tol : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        EXPECT_EQ(GetSamplingPtsInNurbs(circle, tol, &points, &last, 0, pool), 1);
    }
    VK_CURVE* broken =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0)}, {0, 0, 0, 1, 1}, pool);
    EXPECT_EQ(GetSamplingPtsInNurbs(broken, 1e-3, &points, &last, 0, pool), 1);
}

TEST(Sampling, AdaptiveSamplerRules) {
    Pool pool;
    // Shorter than 10 tol: exactly the pre-samples, 15 inside the one span.
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    Adaptive r = adaptive(line, VK_SAMPLE_CHORD, 1.0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.points.size(), 17u);
    EXPECT_EQ(r.normalised.front(), 0.0);
    EXPECT_EQ(r.normalised.back(), 1.0);
    EXPECT_NEAR(r.params[1], 1.0 / 17, 1e-15);
    EXPECT_NEAR(r.params[15], 15.0 / 17, 1e-15);
    // No length: the ends and the middle pre-sample.
    VK_CURVE* point =
        makeCurve(2, {cpt(1, 1, 1), cpt(1, 1, 1), cpt(1, 1, 1)}, {0, 0, 0, 1, 1, 1}, pool);
    r = adaptive(point, VK_SAMPLE_CHORD, 1e-3);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.normalised[1], 0.5);
    EXPECT_EQ(r.params[1], 8.0 / 17); // the middle of 16 pre-sample steps
    // 25 spans and more: two pre-samples per span.
    std::vector<VK_CPOINT> pts;
    std::vector<double> knots = {0};
    for (int i = 0; i <= 30; ++i) {
        pts.push_back(cpt(i, 0.01 * i * i, 0));
        knots.push_back(i);
    }
    knots.push_back(30);
    VK_CURVE* many = AllocNurbCv(30, 1, 32, pool);
    std::copy(pts.begin(), pts.end(), many->cpts->data);
    std::copy(knots.begin(), knots.end(), many->knots->data);
    r = adaptive(many, VK_SAMPLE_PARAMS, 1e3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.points.size(), 61u);
    EXPECT_TRUE(r.normalised.empty());
    // A circle: the circle rule gives some 200 points for a sagitta of the
    // tolerance; the chord lengths rise to 1 and the centripetal parameters
    // end at 0 and 1.
    VK_CURVE* circle = makeCircle({0, 0, 0}, 10.0, pool);
    r = adaptive(circle, VK_SAMPLE_CHORD, 1e-3);
    ASSERT_EQ(r.status, 0);
    EXPECT_GT(r.points.size(), 200u);
    EXPECT_LE(chordDeviation(circle, r.points.data(), r.params.data(),
                             static_cast<int>(r.points.size()) - 1),
              5e-3);
    for (size_t i = 1; i < r.normalised.size(); ++i) {
        EXPECT_GT(r.normalised[i], r.normalised[i - 1]);
    }
    r = adaptive(circle, VK_SAMPLE_CENTRIPETAL, 1e-3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.normalised.front(), 0.0);
    EXPECT_EQ(r.normalised.back(), 1.0);
    EXPECT_EQ(adaptive(circle, VK_SAMPLE_CHORD, 0.0).status, 1);
    EXPECT_EQ(adaptive(circle, 4, 1e-3).status, 1);
}

short failAfter(void* context, double t, VK_POINT* out) {
    int& budget = *static_cast<int*>(context);
    *out = {t, t * t, 0.0};
    return --budget < 0 ? 1 : 0;
}

short parabola(void*, double t, VK_POINT* out) {
    *out = {t, t * t, 0.0};
    return 0;
}

TEST(Sampling, PowerFunctionsAndFailingCallbacks) {
    VK_POWERFUNC* pf = bsp_pwcvnew(3);
    pf->coefs[0] = cpt(0, 0, 0);
    pf->coefs[1] = cpt(1, 0, 0);
    pf->coefs[2] = cpt(0, 1, 0);
    pf->t0 = -2.0;
    pf->t1 = 3.0;
    VK_POINT* points = nullptr;
    int last = -1;
    ASSERT_EQ(GetSamplingPtsInPowerFunc(pf, 1e-3, &points, &last), 0);
    EXPECT_GT(last, 20);
    for (int i = 0; i <= last; ++i) {
        EXPECT_NEAR(points[i].y, points[i].x * points[i].x, 1e-12);
    }
    EXPECT_EQ(points[0].x, -2.0);
    EXPECT_EQ(points[last].x, 3.0);
    Free1DPt(points);
    bsp_pwcvdel(pf);

    // A short curve: the pre-samples of 20 equal steps.
    double* params = nullptr;
    double* normalised = nullptr;
    ASSERT_EQ(VK_NURB_SamplePowerFunc(parabola, nullptr, 0.0, 0.01, 3, VK_SAMPLE_CHORD, 1.0,
                                      VK_POINT_TOL, &points, &last, &params, &normalised, nullptr),
              0);
    EXPECT_EQ(last, 20);
    EXPECT_EQ(normalised[20], 1.0);
    std::free(points);
    std::free(params);
    std::free(normalised);

    // A callback that fails on the way delivers nothing.
    for (int budget : {0, 5, 40}) {
        points = nullptr;
        ASSERT_EQ(VK_NURB_SamplePowerFunc(failAfter, &budget, 0.0, 100.0, 3, VK_SAMPLE_CHORD, 1e-3,
                                          VK_POINT_TOL, &points, &last, &params, &normalised,
                                          nullptr),
                  1);
        EXPECT_EQ(points, nullptr);
    }
    EXPECT_EQ(VK_NURB_SamplePowerFunc(parabola, nullptr, 1.0, 1.0, 3, VK_SAMPLE_CHORD, 1e-3,
                                      VK_POINT_TOL, &points, &last, &params, &normalised, nullptr),
              1);
}

TEST(Sampling, TrimCurvesMapOntoTheSurface) {
    Pool pool;
    // A cylinder-like bilinear patch and a uv line that overshoots the
    // range at both ends: its image runs along the patch and stops at its
    // boundary.
    VK_SURFACE* sf = makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 2, 1}, {4, 2, 1}, 0, 1, 0, 1, pool);
    VK_CURVE* uv = makeCurve(1, {cpt2d(-0.2, 0.5), cpt2d(1.3, 0.5)}, {0, 0, 1, 1}, pool);
    VK_POINT* points = nullptr;
    int last = -1;
    ASSERT_EQ(VK_NURB_ModelLoopSample(sf, uv, 1e-3, &points, &last), 0);
    EXPECT_GE(last, 2);
    expectNear(points[0], {0, 1, 0.5}, 1e-14);
    expectNear(points[last], {4, 1, 0.5}, 1e-14);
    for (int i = 0; i <= last; ++i) {
        EXPECT_NEAR(points[i].y, 1.0, 1e-14);
        EXPECT_GE(points[i].x, 0.0);
        EXPECT_LE(points[i].x, 4.0);
    }
    Free1DPt(points);
    EXPECT_EQ(VK_NURB_ModelLoopSample(sf, uv, -1.0, &points, &last), 1);
}

// The B-spline curves of real IGES files: chord samples within the
// tolerance, adaptive samples in order along the curve.
class SamplingRealCurves : public ::testing::TestWithParam<const char*> {};

TEST_P(SamplingRealCurves, StayWithinTheTolerance) {
    Pool pool;
    const IgesBsplines file =
        readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + GetParam(), pool);
    ASSERT_TRUE(file.read);
    ASSERT_GT(file.curves.size(), 10u);
    for (size_t k = 0; k < file.curves.size(); ++k) {
        const VK_CURVE* cv = file.curves[k];
        double diagonal;
        VK_NURB_CvBoxDiagonal(cv, &diagonal);
        const double tol = 1e-3 * diagonal;
        VK_POINT* points = nullptr;
        int last = -1;
        ASSERT_EQ(GetSamplingPtsInNurbs(cv, tol, &points, &last, 0, pool), 0) << k;
        const double worst = curveToPolyline(cv, points, last, 200);
        EXPECT_LE(worst, tol) << k;
        const Adaptive r = adaptive(cv, VK_SAMPLE_CHORD, tol);
        ASSERT_EQ(r.status, 0) << k;
        for (size_t i = 1; i < r.params.size(); ++i) {
            ASSERT_GT(r.params[i], r.params[i - 1]) << k;
            ASSERT_GE(r.normalised[i], r.normalised[i - 1]) << k;
        }
        EXPECT_EQ(r.normalised.back(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, SamplingRealCurves,
                         ::testing::Values("bearing.iges", "hammer.iges"), dvtest::PathName());

} // namespace
