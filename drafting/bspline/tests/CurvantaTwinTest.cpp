// pncurves against curvanta, the viewer's NURBS kernel, on a table of random
// curves and surfaces (degrees 1 to 7, plain and rational, clamped, with
// multiple knots, closed and unclamped): points and derivatives, knot
// insertion, splitting and Bezier pieces agree within 1e-12 of the extent.
#include <gtest/gtest.h>

#include "CurvantaTwin.h"

using namespace pncurves_test;
namespace pc = pncurves;

namespace {

// The bound is relative: the tests multiply it by an extent or a derivative's size, so with an
// extent of 50 a control point may be off by 5e-11.
constexpr double kBar = 1e-12;

// Derivative d of a curve of extent L over a parameter range of length r is
// measured against its natural size L / r^d, or its own size when larger.
double scaleOf(double extentL, double range, int d, const VK_POINT& ref) {
    // With extent 10 over a range of 0.5 the second derivative is measured against 10 / 0.25 = 40,
    // unless the reference vector is longer. Order 0 divides by 1, so a point is measured against
    // the extent or its distance from the origin, whichever is larger.
    return std::max(extentL / std::pow(range, d),
                    std::sqrt(ref.x * ref.x + ref.y * ref.y + ref.z * ref.z));
}

double gap(pc::SsPOINT a, VK_POINT b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

double gap4(pc::SsCONTROL a, VK_CPOINT b) {
    // The four stored components are compared as they stand, without dividing by w. The twins from
    // toCurvanta carry a weight on every point; a VK_NO_WEIGHT marker in b would count as a
    // difference, since fromCurvanta's substitution is not applied here.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z) + (a.w - b.w) * (a.w - b.w));
}

// Builds one random curve per table case together with its curvanta twin, so that a test can run
// the same operation in both libraries and compare.
class CurvantaCurves : public ::testing::TestWithParam<CurveCase> {
protected:
    void SetUp() override {
        const CurveCase& c = GetParam();
        // The seed depends on the case alone, so a case gets the same curve whichever other tests
        // run. Degree 3, rational, starts from 1000 + 93 + 7 = 1100 plus the number of its knot
        // kind.
        std::mt19937_64 rng(1000 + 31 * c.degree + (c.rational ? 7 : 0) +
                            static_cast<int>(c.knots));
        curve = randomCurve(rng, c.degree, c.rational, c.knots);
        twin = toCurvanta(curve.get());
        // The curve is defined from knot k - 1 to knot n, not from the first knot to the last; on
        // an unclamped curve the outer knots lie beyond that range. With k = 4 and n = 7 these are
        // knots 3 and 7 of 0 to 10.
        lo = curve->knot[curve->k - 1];
        hi = curve->knot[curve->n];
        size = extent(curve.get());
    }
    Curve curve;
    VkCurve twin;
    double lo = 0, hi = 0, size = 0;
};

// curvanta refines and cuts clamped curves only.
class CurvantaClampedCurves : public CurvantaCurves {};

std::vector<CurveCase> clampedCases() {
    std::vector<CurveCase> cases;
    for (const CurveCase& c : curveCases())
        if (c.knots != Knots::Unclamped)
            cases.push_back(c);
    return cases;
}

} // namespace

TEST_P(CurvantaCurves, PointsAndDerivatives) {
    const int k = curve->k;
    for (double t : params(lo, hi, 37, curve->knot, k - 1, curve->n)) {
        // Orders 0 to k - 1 are stored, so degree 7 fills all eight entries; a higher degree in
        // the table needs larger arrays here and in ref.
        pc::SsPOINT D[8];
        ASSERT_EQ(pc::bsp_cvdif(curve.get(), t, k - 1, D), 0);
        VK_POINT ref[8];
        // Derivatives can jump at a knot, so the span used matters. The flag is 2 once t reaches
        // hi, where the domain has no further span, and 1 before that.
        ASSERT_EQ(VK_NURB_CvDerivs(twin.get(), t, t >= hi ? 2 : 1, k - 1, ref), 0);
        for (int d = 0; d < k; ++d)
            EXPECT_LE(gap(D[d], ref[d]), kBar * scaleOf(size, hi - lo, d, ref[d]))
                << "t " << t << " derivative " << d;
    }
}

TEST_P(CurvantaClampedCurves, KnotInsertion) {
    // The middle value is a knot the curve already has, so that insertion raises a multiplicity
    // instead of adding a new value.
    for (double t : {lo + 0.31 * (hi - lo), curve->knot[curve->k], lo + 0.77 * (hi - lo)}) {
        // bsp_boehm changes its curve in place, so each t starts from a fresh copy and the twin
        // still matches the original.
        Curve ours(pc::bsp_cvcopy(curve.get()));
        // Degrees 1 and 2 insert once, degree 3 twice and degree 7 six times.
        const int times = std::max(1, GetParam().degree - 1);
        ASSERT_GE(pc::bsp_boehm(ours.get(), t, times), curve->k - 1);
        std::vector<double> X(static_cast<size_t>(times), t);
        // The first field is the last index, not the count: two insertions give 1. X owns the
        // values and must outlive the call.
        VK_ARRAY1D<double> ins{times - 1, X.data()};
        VkCurve theirs(::bsp_cvnew());
        ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(twin.get(), &ins, theirs.get(), nullptr, nullptr), 0);
        ASSERT_EQ(ours->n, theirs->cpts->last + 1);
        for (int i = 0; i < ours->n; ++i)
            EXPECT_LE(gap4(ours->control[i], theirs->cpts->data[i]), kBar * size) << i;
        // Insertion only copies knots and adds t itself, without arithmetic, so these must be
        // equal to the bit.
        for (int i = 0; i < ours->n + ours->k; ++i)
            EXPECT_EQ(ours->knot[i], theirs->knots->data[i]) << i;
    }
}

TEST_P(CurvantaClampedCurves, SplitAndBezierPieces) {
    const int n = curve->n, k = curve->k;
    pc::CURVE *a = nullptr, *b = nullptr;
    ASSERT_EQ(pc::bsp_cvsplit(curve.get(), lo + 0.43 * (hi - lo), &a, &b), 1);
    Curve first(a), second(b);
    VK_CURVE *l = nullptr, *r = nullptr;
    // The twin is cut where our first half really ends, read back from its knots, so both
    // libraries cut at the identical value. Success is 1 in pncurves and 0 in curvanta.
    ASSERT_EQ(::bsp_cvsplit(twin.get(), first->knot[first->n], &l, &r), 0);
    VkCurve left(l), right(r);
    ASSERT_EQ(first->n, left->cpts->last + 1);
    ASSERT_EQ(second->n, right->cpts->last + 1);
    for (int i = 0; i < first->n; ++i)
        EXPECT_LE(gap4(first->control[i], left->cpts->data[i]), kBar * size) << i;
    for (int i = 0; i < second->n; ++i)
        EXPECT_LE(gap4(second->control[i], right->cpts->data[i]), kBar * size) << i;

    std::vector<int> mult(static_cast<size_t>(n + k));
    int segments = 0;
    pc::bsp_knotmul(n, k, curve->knot, &segments, mult.data());
    std::vector<std::vector<pc::SsCONTROL>> pieces(static_cast<size_t>(segments),
                                                   std::vector<pc::SsCONTROL>(k));
    // These pointers go into the vectors of pieces, which must not be resized before bsp_cvtobez1
    // has written through them.
    std::vector<pc::SsCONTROL*> rows;
    for (auto& p : pieces)
        rows.push_back(p.data());
    pc::bsp_cvtobez1(curve.get(), segments, mult.data(), rows.data());
    // Neighbouring pieces share their end point here: three cubic pieces take 3 * 3 + 1 = 10
    // points, against 12 when stored apart.
    std::vector<pc::SsCONTROL> joined(static_cast<size_t>(segments * (k - 1) + 1));
    pc::bsp_cvtobez2(curve.get(), mult.data(), joined.data());
    // The piece ends: the start, then each run's value.
    std::vector<double> ends{curve->knot[k - 1]};
    // Steps from run to run by multiplicity. For the cubic knots 0 0 0 0 0.5 0.5 1 1 1 1, i goes
    // 4, 6, 10 and ends becomes 0, 0.5, 1: two segments.
    for (int i = k; i <= n; i += mult[i])
        ends.push_back(curve->knot[i]);
    ASSERT_EQ(static_cast<int>(ends.size()), segments + 1);
    for (int s = 0; s < segments; ++s) {
        VkCurve piece(::bsp_cvnew());
        ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(twin.get(), ends[s], ends[s + 1], piece.get(), nullptr,
                                             nullptr),
                  0);
        ASSERT_EQ(piece->cpts->last + 1, k);
        for (int i = 0; i < k; ++i) {
            EXPECT_LE(gap4(pieces[s][i], piece->cpts->data[i]), kBar * size) << s << " " << i;
            // Piece s starts at s * (k - 1), so for a cubic the first point of piece 1 is
            // joined[3], which is also the last of piece 0.
            const pc::SsCONTROL& j = joined[s * (k - 1) + i];
            EXPECT_LE(gap4(j, piece->cpts->data[i]), kBar * size) << s << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CurvantaCurves, ::testing::ValuesIn(curveCases()),
                         [](const auto& info) { return caseName(info.param); });
// Tests are registered by fixture name, so the evaluation test above does not run a second time
// for this derived fixture.
INSTANTIATE_TEST_SUITE_P(Table, CurvantaClampedCurves, ::testing::ValuesIn(clampedCases()),
                         [](const auto& info) { return caseName(info.param); });

namespace {

class CurvantaSurfaces : public ::testing::TestWithParam<SurfaceCase> {
protected:
    void SetUp() override {
        const SurfaceCase& c = GetParam();
        std::mt19937_64 rng(2000 + 13 * c.du + 7 * c.dv + (c.rational ? 1 : 0) +
                            3 * static_cast<int>(c.kv));
        surface = randomSurface(rng, c.du, c.dv, c.rational, c.ku, c.kv);
        twin = toCurvanta(surface.get());
        size = extent(surface.get());
    }
    Surface surface;
    VkSurface twin;
    double size = 0;
};

} // namespace

TEST_P(CurvantaSurfaces, PointsAndDerivatives) {
    const pc::SURFACE* s = surface.get();
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    // Second order at most, and no more than the degree in each direction, which keeps the orders
    // within the 3 by 3 storage.
    const int du = std::min(2, s->ku - 1), dv = std::min(2, s->kv - 1);
    VK_POINT storage[3][3];
    VK_POINT* rows[3] = {storage[0], storage[1], storage[2]};
    for (double u : params(u0, u1, 9, s->uknot, s->ku, s->nu - 1))
        for (double v : params(v0, v1, 7, s->vknot, s->kv, s->nv - 1)) {
            pc::SsPOINT D[20][20];
            ASSERT_EQ(pc::bsp_sfdif(s, u, v, du, dv, D), 0);
            ASSERT_EQ(VK_NURB_SfDerivs(twin.get(), u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, 0, du,
                                       dv, rows),
                      0);
            // Only total orders up to max(du, dv) are compared: with both 2, [1][1] and [2][0] are
            // checked but [1][2] and [2][2] are not. The range of 1.0 keeps the scale from growing
            // with the order.
            for (int i = 0; i <= du; ++i)
                for (int j = 0; j <= std::min(dv, std::max(du, dv) - i); ++j)
                    EXPECT_LE(gap(D[i][j], storage[i][j]),
                              kBar * scaleOf(size, 1.0, i + j, storage[i][j]))
                        << u << " " << v << " [" << i << "][" << j << "]";
        }
}

TEST_P(CurvantaSurfaces, KnotInsertionInBothDirections) {
    for (short direction : {1, 2}) {
        const bool inU = direction == 1;
        Surface ours(pc::bsp_sfcopy(surface.get()));
        const double* K = inU ? ours->uknot : ours->vknot;
        const int n = inU ? ours->nu : ours->nv, k = inU ? ours->ku : ours->kv;
        // Lies 40 % of the way into the domain. It is computed before the insertion, because K
        // points into the surface about to change.
        const double t = 0.6 * K[k - 1] + 0.4 * K[n];
        ASSERT_EQ(inU ? pc::bsp_boehm_u(ours.get(), t, 1) : pc::bsp_boehm_v(ours.get(), t, 1), 1);
        VkSurface theirs(::bsp_sfnew());
        ASSERT_EQ(
            VK_NURB_InsertKntNurbSf(twin.get(), t, 1, direction, theirs.get(), nullptr, nullptr),
            0);
        // Both counts are checked before the loops index either net; a knot put in the wrong
        // direction would already fail here.
        ASSERT_EQ(ours->nu, theirs->net->lastRow + 1);
        ASSERT_EQ(ours->nv, theirs->net->lastCol + 1);
        for (int j = 0; j < ours->nv; ++j)
            for (int i = 0; i < ours->nu; ++i)
                EXPECT_LE(gap4(ours->control[j * ours->nu + i], theirs->net->rows[i][j]),
                          kBar * size);
    }
}

// curvanta evaluates and refines clamped surfaces only.
std::vector<SurfaceCase> clampedSurfaces() {
    std::vector<SurfaceCase> cases;
    // One unclamped direction is enough to drop a case, and that holds for the evaluation test
    // too, since both surface tests share one fixture.
    for (const SurfaceCase& c : surfaceCases())
        if (c.ku != Knots::Unclamped && c.kv != Knots::Unclamped)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, CurvantaSurfaces, ::testing::ValuesIn(clampedSurfaces()),
                         [](const auto& info) { return surfaceName(info.param); });
