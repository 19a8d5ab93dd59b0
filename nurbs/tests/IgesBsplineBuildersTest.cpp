// Rational B-spline records from IGES 126 and 128 arrays: the checks, the
// stored form of points and weights, and the cut to the parameter range.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/iges_builders.h"

using namespace curvanta_test;

namespace {

// The arrays of a 126 entity, sized exactly, so that a read past them is a
// sanitizer report.
struct CurveInput {
    int K;
    int M;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<VK_POINT> points;
    double range[2];

    short build(VK_CURVE* cv) const {
        return MakeRBCv(K, M, knots.data(), weights.data(), points.data(), range, cv);
    }
};

CurveInput cubic() {
    return {3,
            3,
            {0, 0, 0, 0, 1, 1, 1, 1},
            {1, 1, 1, 1},
            {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}},
            {0, 1}};
}

class HeapCurve {
public:
    HeapCurve() : cv_(AllocCvStruct(nullptr)) {}
    ~HeapCurve() {
        VK_Util_FreeCvArrays(cv_, nullptr);
        std::free(cv_);
    }
    HeapCurve(const HeapCurve&) = delete;
    HeapCurve& operator=(const HeapCurve&) = delete;
    VK_CURVE* get() const { return cv_; }

private:
    VK_CURVE* cv_;
};

} // namespace

TEST(IgesBsplineBuilders, StoresPointsAndWeightsAsTheFileMeansThem) {
    {
        // Equal weights: a plain record, knots and points as given, no z.
        HeapCurve cv;
        ASSERT_EQ(cubic().build(cv.get()), 0);
        EXPECT_EQ(cv.get()->cpts->last, 3);
        EXPECT_EQ(std::vector<double>(cv.get()->knots->data, cv.get()->knots->data + 8),
                  cubic().knots);
        for (int i = 0; i <= 3; ++i) {
            const VK_CPOINT P = cv.get()->cpts->data[i];
            EXPECT_EQ(P.w, VK_NO_WEIGHT);
            EXPECT_EQ(P.z, VK_NO_Z);
            EXPECT_EQ(P.x, cubic().points[i].x);
            EXPECT_EQ(P.y, cubic().points[i].y);
        }
    }
    {
        // All weights 2: still plain, points not scaled; one z != 0 keeps z.
        CurveInput in = cubic();
        in.weights = {2, 2, 2, 2};
        in.points[2].z = 0.5;
        HeapCurve cv;
        ASSERT_EQ(in.build(cv.get()), 0);
        EXPECT_EQ(cv.get()->cpts->data[1].w, VK_NO_WEIGHT);
        EXPECT_EQ(cv.get()->cpts->data[1].x, 1.0);
        EXPECT_EQ(cv.get()->cpts->data[0].z, 0.0);
        EXPECT_EQ(cv.get()->cpts->data[2].z, 0.5);
    }
    {
        // Weights 1, 2, 1: rational, the middle point homogeneous.
        CurveInput in{2,     2, {0, 0, 0, 1, 1, 1}, {1, 2, 1}, {{0, 0, 1}, {1, 3, 1}, {2, 0, 1}},
                      {0, 1}};
        HeapCurve cv;
        ASSERT_EQ(in.build(cv.get()), 0);
        const VK_CPOINT M = cv.get()->cpts->data[1];
        EXPECT_EQ(M.x, 2.0);
        EXPECT_EQ(M.y, 6.0);
        EXPECT_EQ(M.z, 2.0);
        EXPECT_EQ(M.w, 2.0);
    }
    {
        // A sub-range: clamped over [0.2, 0.8], the same points there.
        CurveInput in = cubic();
        in.range[0] = 0.2;
        in.range[1] = 0.8;
        HeapCurve whole, part;
        ASSERT_EQ(cubic().build(whole.get()), 0);
        ASSERT_EQ(in.build(part.get()), 0);
        EXPECT_EQ(part.get()->knots->data[0], 0.2);
        EXPECT_EQ(part.get()->knots->data[7], 0.8);
        EXPECT_LT(curveGap(part.get(), whole.get(), 0.2, 0.8, 60), 1e-14);
    }
}

TEST(IgesBsplineBuilders, WeightAndDegreeLimits) {
    struct Case {
        std::vector<double> weights;
        short status;
    };
    const Case cases[] = {{{1, 0.005, 1, 1}, 1}, {{1, 25, 1, 1}, 1},    {{1, -1, 1, 1}, 1},
                          {{1, NAN, 1, 1}, 1},   {{0.01, 20, 1, 1}, 0}, {{1, INFINITY, 1, 1}, 1}};
    for (const Case& c : cases) {
        CurveInput in = cubic();
        in.weights = c.weights;
        HeapCurve cv;
        EXPECT_EQ(in.build(cv.get()), c.status) << c.weights[1];
        if (c.status == 1) {
            EXPECT_EQ(VK_Util_IsCvEmpty(cv.get()), 1); // refused before the record is touched
        }
    }
    for (int M : {0, 28, 29}) {
        CurveInput in{M, M, {}, std::vector<double>(M + 1, 1.0), {}, {0, 1}};
        in.knots.assign(M + 1, 0.0);
        in.knots.insert(in.knots.end(), M + 1, 1.0);
        for (int i = 0; i <= M; ++i) {
            in.points.push_back({double(i), std::sin(i), 0});
        }
        HeapCurve cv;
        EXPECT_EQ(in.build(cv.get()), M == 28 ? 0 : 1) << M;
    }
}

TEST(IgesBsplineBuilders, RefusesHostileArrays) {
    // Each row breaks one thing; none may be read past its arrays.
    auto withKnots = [](std::vector<double> k) {
        CurveInput in = cubic();
        in.knots = std::move(k);
        return in;
    };
    std::vector<CurveInput> cases = {
        withKnots({0, 0, 0, 0, 1, 1, 1, 0.5}),                              // decreasing
        withKnots({0, 0, 0, 0, NAN, 1, 1, 1}),                              // not a number
        withKnots({0, 0, 0, 0, 1, 1, 1, INFINITY}),                         // infinite
        withKnots({-INFINITY, 0, 0, 0, 1, 1, 1, 1}),                        // infinite
        {1, 3, {0, 0, 0, 0, 1, 1}, {1, 1}, {{0, 0, 0}, {1, 0, 0}}, {0, 1}}, // too few points
        {-1, 1, {0}, {1}, {{0, 0, 0}}, {0, 1}},                             // negative count
        {3, -2, {0, 0}, {1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1}},
        {1, 1, {0, 0, 1, 1}, {1, 1}, {{0, 0, 0}, {NAN, 0, 0}}, {0, 1}}, // point not a number
        {1, 1, {0, 0, 1, 1}, {1, 1}, {{0, 0, 0}, {1, 0, 0}}, {NAN, 1}},
        {1, 1, {0, 0, 1, 1}, {1, 1}, {{0, 0, 0}, {1, 0, 0}}, {0.5, 0.5}},
        {1, 1, {0, 0, 1, 1}, {1, 1}, {{0, 0, 0}, {1, 0, 0}}, {0, 1.5}},
        // Degree 1 with a knot out of order.
        {3,
         1,
         {0, 0, 1, 0.5, 1, 1},
         {1, 1, 1, 1},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         {0, 1}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        HeapCurve cv;
        EXPECT_EQ(cases[i].build(cv.get()), 1) << "case " << i;
        EXPECT_EQ(VK_Util_IsCvEmpty(cv.get()), 1) << "case " << i;
    }
    EXPECT_EQ(MakeRBCv(3, 3, nullptr, cubic().weights.data(), cubic().points.data(), cubic().range,
                       HeapCurve().get()),
              1);
    const double range[2] = {0, 1};
    EXPECT_EQ(VK_NURB_CheckKntRange(std::vector<double>{0, 0, 1, 1}.data(), 3, 2, range), 1);
}

TEST(IgesBsplineBuilders, SurfacesKeepTheirZAndAreCutInBothDirections) {
    // A biquadratic 3 x 4 net, z = 0 throughout, one weight differing.
    const int K1 = 2, K2 = 3, M1 = 2, M2 = 2;
    const std::vector<double> S = {0, 0, 0, 1, 1, 1};
    const std::vector<double> T = {0, 0, 0, 0.5, 2, 2, 2};
    std::vector<std::vector<double>> W(K1 + 1, std::vector<double>(K2 + 1, 1.0));
    std::vector<std::vector<VK_POINT>> P(K1 + 1, std::vector<VK_POINT>(K2 + 1));
    for (int i = 0; i <= K1; ++i) {
        for (int j = 0; j <= K2; ++j) {
            P[i][j] = {double(i), double(j) + 0.1 * i * j, 0.0};
        }
    }
    std::vector<const double*> wRows;
    std::vector<const VK_POINT*> pRows;
    for (int i = 0; i <= K1; ++i) {
        wRows.push_back(W[i].data());
        pRows.push_back(P[i].data());
    }
    Pool pool;
    const double fullU[2] = {0, 1}, fullV[2] = {0, 2};
    VK_SURFACE* plain = AllocSfStruct(pool);
    ASSERT_EQ(MakeRBSfFromIgs(K1, K2, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), fullU,
                              fullV, plain, pool),
              0);
    EXPECT_EQ(plain->net->rows[1][1].z, 0.0);
    EXPECT_EQ(plain->net->rows[1][1].w, VK_NO_WEIGHT);

    W[1][2] = 3.0;
    const double ru[2] = {0.25, 0.75}, rv[2] = {0.3, 1.9};
    VK_SURFACE* part = AllocSfStruct(pool);
    ASSERT_EQ(MakeRBSfFromIgs(K1, K2, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), ru,
                              rv, part, pool),
              0);
    EXPECT_NE(part->net->rows[0][0].w, VK_NO_WEIGHT);
    EXPECT_EQ(part->knotsU->data[0], 0.25);
    EXPECT_EQ(part->knotsV->data[part->knotsV->last], 1.9);
    VK_SURFACE* whole = AllocSfStruct(pool);
    ASSERT_EQ(MakeRBSfFromIgs(K1, K2, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), fullU,
                              fullV, whole, pool),
              0);
    EXPECT_EQ(whole->net->rows[1][2].w, 3.0);
    EXPECT_LT(surfaceGap(part, whole, 0.25, 0.75, 0.3, 1.9, 20), 1e-13);

    // A weight out of range, a short v knot vector for the counts, a v range
    // outside the knots: refused, the record untouched.
    W[1][2] = 21.0;
    VK_SURFACE* bad = AllocSfStruct(pool);
    EXPECT_EQ(MakeRBSfFromIgs(K1, K2, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), fullU,
                              fullV, bad, pool),
              1);
    W[1][2] = 1.0;
    const double wideV[2] = {0, 2.5};
    EXPECT_EQ(MakeRBSfFromIgs(K1, K2, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), fullU,
                              wideV, bad, pool),
              1);
    EXPECT_EQ(MakeRBSfFromIgs(K1, 1, M1, M2, S.data(), T.data(), wRows.data(), pRows.data(), fullU,
                              fullV, bad, pool),
              1); // two columns cannot carry degree 2
    EXPECT_EQ(VK_Util_IsSfEmpty(bad), 1);
}

// The entities of real files build, and give the points of the file's own
// arrays (read as records directly: they are clamped over their whole knot
// range) at the same parameters of their range.
TEST(IgesBsplineBuilders, RealEntitiesKeepTheirGeometry) {
    int subRanges = 0;
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        const std::string path = std::string(DV_DATA_DIR) + "/iges/" + name;
        const IgesArrays arrays = readIgesArrays(path);
        ASSERT_TRUE(arrays.read) << name;
        Pool pool;
        const IgesBsplines raw = readIgesBsplines(path, pool);
        ASSERT_EQ(raw.curves.size(), arrays.curves.size());
        ASSERT_EQ(raw.surfaces.size(), arrays.surfaces.size());
        for (size_t k = 0; k < arrays.curves.size(); ++k) {
            const IgesCurveArrays& c = arrays.curves[k];
            VK_CURVE* cv = AllocCvStruct(pool);
            ASSERT_EQ(buildFromIges(c, cv, pool), 0) << name << " DE " << c.de;
            EXPECT_LT(curveGap(cv, raw.curves[k], c.range[0], c.range[1], 40),
                      1e-12 * modelSize(raw.curves[k]))
                << name << " DE " << c.de;
        }
        for (size_t k = 0; k < arrays.surfaces.size(); ++k) {
            const IgesSurfaceArrays& s = arrays.surfaces[k];
            VK_SURFACE* sf = AllocSfStruct(pool);
            ASSERT_EQ(buildFromIges(s, sf, pool), 0) << name << " DE " << s.de;
            subRanges += sf->net->lastRow < s.K1 || sf->net->lastCol < s.K2;
            EXPECT_LT(surfaceGap(sf, raw.surfaces[k], s.rangeU[0], s.rangeU[1], s.rangeV[0],
                                 s.rangeV[1], 12),
                      1e-12 * modelSize(raw.surfaces[k]))
                << name << " DE " << s.de;
        }
    }
    EXPECT_GT(subRanges, 0); // hammer.iges cuts most of its surfaces
}

// Random arrays, each sized exactly for the counts it declares: every call
// either refuses them or gives a well-formed clamped record over the range.
TEST(IgesBsplineBuilders, RandomArraysGiveWellFormedRecordsOrNone) {
    std::mt19937 rng(1260);
    std::uniform_int_distribution<int> count(-2, 12), degree(-1, 8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int built = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        CurveInput in;
        in.K = count(rng);
        in.M = degree(rng);
        const int knots = std::max(0, in.K + in.M + 2);
        const int points = std::max(0, in.K + 1);
        double t = -unit(rng);
        for (int i = 0; i < knots; ++i) {
            // Mostly increasing with repeats; now and then out of order or
            // not a number.
            const double r = unit(rng);
            t += r < 0.3 ? 0.0 : r < 0.97 ? unit(rng) : r < 0.99 ? -1.0 : NAN;
            in.knots.push_back(t);
        }
        for (int i = 0; i < points; ++i) {
            const double r = unit(rng);
            in.weights.push_back(r < 0.5 ? 1.0 : r < 0.98 ? 0.01 + 19.99 * unit(rng) : 25.0);
            in.points.push_back({unit(rng), unit(rng), trial % 3 == 0 ? 0.0 : unit(rng)});
        }
        if (knots > 0 && in.M >= 0 && in.M < knots && in.K + 1 < knots) {
            const double lo = in.knots[in.M], hi = in.knots[knots - 1 - in.M];
            in.range[0] = lo + 0.3 * unit(rng) * (hi - lo);
            in.range[1] = hi - 0.3 * unit(rng) * (hi - lo);
        } else {
            in.range[0] = 0;
            in.range[1] = 1;
        }
        HeapCurve cv;
        if (in.build(cv.get()) != 0) {
            continue;
        }
        ++built;
        const VK_CURVE* c = cv.get();
        ASSERT_EQ(c->knots->last, c->cpts->last + c->degree + 1);
        ASSERT_EQ(c->knots->data[0], in.range[0]);
        ASSERT_EQ(c->knots->data[c->knots->last], in.range[1]);
        EXPECT_TRUE(std::isfinite(pointAt(c, 0.5 * (in.range[0] + in.range[1])).x));
    }
    EXPECT_GT(built, 100);
}
