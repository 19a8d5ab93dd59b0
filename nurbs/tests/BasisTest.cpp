#include "curvanta/basis.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "curvanta/records.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

struct Knots {
    std::vector<double> values;
    VK_ARRAY1D<double> rec;
    explicit Knots(std::vector<double> v) : values(std::move(v)) {
        rec = {static_cast<int>(values.size()) - 1, values.data()};
    }
    const VK_ARRAY1D<double>* operator&() const { return &rec; }
    VK_ARRAY1D<double>* get() { return &rec; }
};

// Cubic with a double interior knot at 2: spans 3 [0,1), 4 [1,2), 6 [2,3), 7 [3,4).
const std::vector<double> kCubic = {0, 0, 0, 0, 1, 2, 2, 3, 4, 4, 4, 4};

TEST(SpanSearch, EveryKnotEndsAndRepeatedKnots) {
    const Knots U(kCubic);
    struct Case {
        double u;
        int side1;
        int side2;
    } cases[] = {
        {0.0, 3, 3},
        {0.5, 3, 3},
        {1.0, 4, 3},
        {1.5, 4, 4},
        {2.0, 6, 4},
        {2.5, 6, 6},
        {3.0, 7, 6},
        {4.0, 7, 7},
        {4.0 - 1e-13, 7, 7},
        {1e-13, 3, 3},
        // Outside the range: brought to the nearest end, never a loop.
        {-7.0, 3, 3},
        {99.0, 7, 7},
    };
    for (const Case& c : cases) {
        int span = -1;
        ASSERT_EQ(VK_NURB_FindSpan(&U, 3, c.u, 1, &span), 0);
        EXPECT_EQ(span, c.side1) << "side 1 at " << c.u;
        ASSERT_EQ(VK_NURB_FindSpan(&U, 3, c.u, 2, &span), 0);
        EXPECT_EQ(span, c.side2) << "side 2 at " << c.u;
    }
    int span = -1;
    EXPECT_EQ(VK_NURB_FindSpan(&U, 3, 1.0, 3, &span), 1);
    EXPECT_EQ(VK_NURB_FindSpan(&U, 3, NAN, 1, &span), 1);
    EXPECT_EQ(span, -1);
    const Knots tooShort({0, 0, 1, 1});
    EXPECT_EQ(VK_NURB_FindSpan(&tooShort, 3, 0.5, 1, &span), 1);

    int mult;
    ASSERT_EQ(VK_NURB_FindSpanMult(&U, 3, 2.0, 1, &span, &mult), 0);
    EXPECT_EQ(span, 6);
    EXPECT_EQ(mult, 2);
    ASSERT_EQ(VK_NURB_FindSpanMult(&U, 3, 2.0, 2, &span, &mult), 0);
    EXPECT_EQ(span, 4);
    EXPECT_EQ(mult, 2);
    ASSERT_EQ(VK_NURB_FindSpanMult(&U, 3, 1.0, 1, &span, &mult), 0);
    EXPECT_EQ(mult, 1);
    ASSERT_EQ(VK_NURB_FindSpanMult(&U, 3, 1.5, 1, &span, &mult), 0);
    EXPECT_EQ(mult, 0);
    ASSERT_EQ(VK_NURB_FindSpanMult(&U, 3, 4.0, 1, &span, &mult), 0);
    EXPECT_EQ(mult, 4);
}

// Partition of unity and non-negativity, with every single function and the
// derivative rows agreeing with the table of non-zero functions.
TEST(BasisFunctions, PartitionOfUnityAtManyParameters) {
    const std::vector<std::pair<int, std::vector<double>>> vectors = {
        {1, {0, 0, 0.3, 0.3, 0.7, 1, 1}},
        {2, {0, 0, 0, 0.1, 0.5, 0.5, 0.9, 1, 1, 1}},
        {3, kCubic},
        {5, {0, 0, 0, 0, 0, 0, 0.2, 0.2, 0.2, 0.6, 1, 1, 1, 1, 1, 1}},
        {9, std::vector<double>(10, 0.0)},
    };
    for (const auto& [p, v] : vectors) {
        std::vector<double> values = v;
        if (p == 9) {
            values.insert(values.end(), 10, 1.0);
        }
        const Knots U(values);
        const int m = U.rec.last;
        const double a = values[p];
        const double b = values[m - p];
        for (int s = 0; s <= 1000; ++s) {
            const double u = a + (b - a) * s / 1000.0;
            const short side = s == 1000 ? 2 : 1;
            double N[32];
            int span;
            ASSERT_EQ(VK_NURB_BasisFuns(&U, p, u, side, N, &span), 0);
            double sum = 0;
            for (int k = 0; k <= p; ++k) {
                EXPECT_GE(N[k], 0.0) << "p " << p << " u " << u;
                sum += N[k];
                double one;
                ASSERT_EQ(VK_NURB_OneBasisFun(&U, span - p + k, p, u, side, &one), 0);
                EXPECT_NEAR(one, N[k], 1e-13);
            }
            EXPECT_NEAR(sum, 1.0, 1e-14);

            std::vector<std::vector<double>> rows(4, std::vector<double>(p + 1));
            double* ders[4] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
            int dspan;
            ASSERT_EQ(VK_NURB_DersBasisFuns(&U, p, u, side, 3, ders, &dspan), 0);
            EXPECT_EQ(dspan, span);
            for (int k = 1; k <= 3; ++k) {
                double dsum = 0;
                for (double d : rows[k]) {
                    dsum += d;
                }
                EXPECT_NEAR(dsum, 0.0, 1e-8);
            }
            for (int k = 0; k <= p; ++k) {
                EXPECT_NEAR(rows[0][k], N[k], 1e-13);
                double one[4];
                ASSERT_EQ(VK_NURB_DersOneBasisFun(&U, span - p + k, p, u, side, 3, one), 0);
                for (int d = 0; d <= 3; ++d) {
                    EXPECT_NEAR(one[d], rows[d][k], 1e-8 * (1 + std::fabs(rows[d][k])))
                        << "p " << p << " u " << u << " k " << k << " d " << d;
                }
            }
        }
    }
}

TEST(BasisFunctions, DerivativesMatchDifferences) {
    const Knots U(kCubic);
    const double h = 1e-6;
    for (double u : {0.3, 1.4, 2.2, 3.7}) {
        std::vector<std::vector<double>> rows(3, std::vector<double>(4));
        double* ders[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
        int span;
        ASSERT_EQ(VK_NURB_DersBasisFuns(&U, 3, u, 1, 2, ders, &span), 0);
        double lo[4], hi[4];
        int s;
        VK_NURB_BasisFuns(&U, 3, u - h, 1, lo, &s);
        VK_NURB_BasisFuns(&U, 3, u + h, 1, hi, &s);
        for (int k = 0; k <= 3; ++k) {
            EXPECT_NEAR(rows[1][k], (hi[k] - lo[k]) / (2 * h), 1e-6);
        }
    }
}

TEST(BasisFunctions, EndsAndEdgeCases) {
    const Knots U(kCubic);
    for (short side : {1, 2}) {
        double N[4];
        int span;
        ASSERT_EQ(VK_NURB_BasisFuns(&U, 3, 0.0, side, N, &span), 0);
        EXPECT_EQ(span, 3);
        EXPECT_EQ(N[0], 1.0);
        EXPECT_EQ(N[3], 0.0);
        ASSERT_EQ(VK_NURB_BasisFuns(&U, 3, 4.0, side, N, &span), 0);
        EXPECT_EQ(span, 7);
        EXPECT_EQ(N[3], 1.0);
        EXPECT_EQ(N[0], 0.0);
    }
    double N[4];
    int span;
    EXPECT_EQ(VK_NURB_BasisFuns(&U, 3, 4.5, 1, N, &span), 1);
    EXPECT_EQ(VK_NURB_BasisFuns(&U, 3, -0.5, 1, N, &span), 1);

    // Derivatives above the degree are zero rows.
    const Knots Q({0, 0, 0, 1, 1, 1});
    std::vector<std::vector<double>> rows(5, std::vector<double>(3, 7.0));
    double* ders[5];
    for (int k = 0; k < 5; ++k) {
        ders[k] = rows[k].data();
    }
    ASSERT_EQ(VK_NURB_DersBasisFuns(&Q, 2, 0.5, 1, 4, ders, &span), 0);
    EXPECT_EQ(rows[2][0], 2.0);
    for (int k = 3; k < 5; ++k) {
        for (double d : rows[k]) {
            EXPECT_EQ(d, 0.0);
        }
    }
    // Far outside the range the derivative routines stay on the end spans.
    ASSERT_EQ(VK_NURB_DersBasisFuns(&Q, 2, 1e300, 1, 1, ders, &span), 0);
    EXPECT_EQ(span, 2);
    EXPECT_NEAR(rows[0][2], 1.0, 1e-15);

    double value;
    EXPECT_EQ(VK_NURB_OneBasisFun(&U, 8, 3, 1.0, 1, &value), 1);
    EXPECT_EQ(VK_NURB_OneBasisFun(&U, -1, 3, 1.0, 1, &value), 1);
    ASSERT_EQ(VK_NURB_OneBasisFun(&U, 0, 3, 3.5, 1, &value), 0);
    EXPECT_EQ(value, 0.0);
    ASSERT_EQ(VK_NURB_OneBasisFun(&U, 7, 3, 4.0, 1, &value), 0);
    EXPECT_EQ(value, 1.0);
    double d[3];
    ASSERT_EQ(VK_NURB_DersOneBasisFun(&U, 7, 3, 4.0, 1, 2, d), 0);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_GT(d[1], 0.0);
}

TEST(BasisFunctions, MaximaAndBounds) {
    double top, at;
    const Knots linear({0, 0, 1, 2, 3, 3});
    ASSERT_EQ(VK_NURB_BasisFunMax(&linear, 1, 1, 1e-10, &top, &at), 0);
    EXPECT_EQ(top, 1.0);
    EXPECT_EQ(at, 1.0);
    // Interior functions of clamped vectors with unit spacing: the uniform
    // quadratic and cubic B-splines.
    const Knots quadratic({0, 0, 0, 1, 2, 3, 4, 4, 4});
    ASSERT_EQ(VK_NURB_BasisFunMax(&quadratic, 2, 2, 1e-12, &top, &at), 0);
    EXPECT_NEAR(top, 0.75, 1e-12);
    EXPECT_NEAR(at, 1.5, 1e-6);
    const Knots cubic({0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5});
    ASSERT_EQ(VK_NURB_BasisFunMax(&cubic, 3, 3, 1e-12, &top, &at), 0);
    EXPECT_NEAR(top, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(at, 2.0, 1e-6);
    EXPECT_EQ(VK_NURB_BasisFunMax(&quadratic, 6, 2, 1e-12, &top, &at), 1);

    double mins[4], maxs[4];
    ASSERT_EQ(VK_NURB_BasisFunBounds(&cubic, 3, 3, 1e-12, mins, maxs, &at), 0);
    const double sixth = 1.0 / 6.0;
    EXPECT_NEAR(mins[0], 0.0, 1e-15);
    EXPECT_NEAR(maxs[0], sixth, 1e-15);
    EXPECT_NEAR(mins[1], sixth, 1e-15);
    EXPECT_NEAR(maxs[1], 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(mins[2], sixth, 1e-15);
    EXPECT_NEAR(maxs[3], sixth, 1e-15);
    EXPECT_NEAR(mins[3], 0.0, 1e-15);
    // Coinciding inner knots: the function is 1 where they meet.
    const Knots kink({0, 0, 0, 1, 1, 2, 2, 2});
    ASSERT_EQ(VK_NURB_BasisFunBounds(&kink, 2, 2, 1e-12, mins, maxs, &at), 0);
    EXPECT_EQ(at, 1.0);
    EXPECT_EQ(maxs[0], 1.0);
    EXPECT_EQ(mins[0], 0.0);
    EXPECT_EQ(mins[1], 1.0);
    EXPECT_EQ(mins[2], 0.0);
}

TEST(KnotVectors, CountSplitRepeat) {
    int count;
    Knots U(kCubic);
    VK_NURB_CountSpans(&U, 3, &count);
    EXPECT_EQ(count, 4);

    std::vector<double> room = {0, 0, 1, 3, 5, 6, 6, 0, 0};
    VK_ARRAY1D<double> split = {6, room.data()};
    VK_NURB_SplitWidestSpans(&split, 1, 2);
    EXPECT_EQ(split.last, 8);
    const std::vector<double> expected = {0, 0, 1, 2, 3, 4, 5, 6, 6};
    EXPECT_EQ(room, expected);

    std::vector<double> out(10);
    VK_ARRAY1D<double> list = {-1, out.data()};
    ASSERT_EQ(VK_NURB_RepeatInteriorKnots(&U, 3, 1, &list), 0);
    EXPECT_EQ(list.last, 2);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
    const Knots full({0, 0, 0, 0.5, 0.5, 1, 1, 1});
    list.last = 5;
    EXPECT_EQ(VK_NURB_RepeatInteriorKnots(&full, 2, 1, &list), 1);
    EXPECT_EQ(list.last, 5);
    EXPECT_EQ(VK_NURB_RepeatInteriorKnots(&U, 3, INT_MAX, &list), 1);
}

TEST(KnotVectors, MergeAndUnion) {
    Knots A({0, 0, 0, 1, 1, 1});
    Knots B({0, 0, 0, 0.5, 1, 1, 1});
    double bufA[8], bufB[8];
    VK_ARRAY1D<double> addA = {-1, bufA}, addB = {-1, bufB};
    VK_NURB_MergeKnots(A.get(), B.get(), 2, &addA, &addB);
    ASSERT_EQ(addA.last, 0);
    EXPECT_EQ(bufA[0], 0.5);
    EXPECT_EQ(addB.last, -1);

    // A shorter range is mapped onto the wider one first.
    Knots C({0, 0, 0.5, 0.5, 1, 1});
    Knots D({0, 0, 1, 3, 4, 4});
    VK_NURB_MergeKnots(C.get(), D.get(), 1, &addA, &addB);
    EXPECT_EQ(C.values[2], 2.0);
    ASSERT_EQ(addA.last, 1);
    EXPECT_EQ(bufA[0], 1.0);
    EXPECT_EQ(bufA[1], 3.0);
    ASSERT_EQ(addB.last, 1);
    EXPECT_EQ(bufB[0], 2.0);
    EXPECT_EQ(bufB[1], 2.0);

    Pool pool;
    Knots K0({0, 0, 0.5, 1, 1});
    Knots K1({0, 0, 0.25, 0.5, 0.5, 1, 1});
    Knots K2({0, 0, 1, 1});
    VK_ARRAY1D<double>* vectors[3] = {K0.get(), K1.get(), K2.get()};
    VK_ARRAY1D<double>** lists;
    ASSERT_EQ(VK_NURB_UnionKnots(vectors, 2, &lists, pool), 0);
    const std::vector<std::vector<double>> missing = {{0.25, 0.5}, {}, {0.25, 0.5, 0.5}};
    for (int v = 0; v < 3; ++v) {
        std::vector<double> got(lists[v]->data, lists[v]->data + lists[v]->last + 1);
        EXPECT_EQ(got, missing[v]) << v;
    }

    // Knots within the tolerance become one knot at their mean.
    Knots T0({0, 0, 0.5, 1, 1});
    Knots T1({0, 0, 0.5002, 1, 1});
    VK_ARRAY1D<double>* near[2] = {T0.get(), T1.get()};
    ASSERT_EQ(VK_NURB_UnionKnotsTol(near, 1, 1e-3, &lists, pool), 0);
    EXPECT_EQ(lists[0]->last, -1);
    EXPECT_EQ(lists[1]->last, -1);
    EXPECT_DOUBLE_EQ(T0.values[2], 0.5001);
    EXPECT_DOUBLE_EQ(T1.values[2], 0.5001);
    // A tolerance of zero or below (or not a number) takes only equal knots
    // as one: the union ends and averages nothing.
    for (double tol : {0.0, -1.0, std::nan("")}) {
        Knots Z0({0, 0, 0.5, 1, 1});
        Knots Z1({0, 0, 0.5002, 0.5002, 1, 1});
        VK_ARRAY1D<double>* apart[2] = {Z0.get(), Z1.get()};
        ASSERT_EQ(VK_NURB_UnionKnotsTol(apart, 1, tol, &lists, pool), 0) << tol;
        ASSERT_EQ(lists[0]->last, 1);
        EXPECT_EQ(lists[0]->data[0], 0.5002);
        ASSERT_EQ(lists[1]->last, 0);
        EXPECT_EQ(lists[1]->data[0], 0.5);
        EXPECT_EQ(Z0.values[2], 0.5);
    }
    Knots broken({0, 0, std::nan(""), 1, 1});
    VK_ARRAY1D<double>* notNumbers[2] = {T0.get(), broken.get()};
    EXPECT_EQ(VK_NURB_UnionKnots(notNumbers, 1, &lists, pool), 1);
    Knots shortEnd({0, 0, 0.5, 0.5});
    VK_ARRAY1D<double>* uneven[2] = {T0.get(), shortEnd.get()};
    EXPECT_EQ(VK_NURB_UnionKnotsTol(uneven, 1, 1e-3, &lists, pool), 1);

    Knots R({0, 0, 0.25, 1, 1});
    ASSERT_EQ(VK_Util_ReparamKnots(R.get(), 1, 0.0, 1.0), 0);
    EXPECT_EQ(R.values[2], 0.25);
    ASSERT_EQ(VK_Util_ReparamKnots(R.get(), 1, 2.0, 6.0), 0);
    EXPECT_EQ(R.values[2], 3.0);
    EXPECT_EQ(R.values[4], 6.0);
}

} // namespace
