// Derivative curves against central differences of the curve itself: the
// B-spline curves of real files (degrees up to 11) and rational arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/conics.h"

using namespace curvanta_test;

namespace {

// Largest gap between D and the central difference of C, relative to the
// derivative's size, at interior parameters away from the knots.
double worstDifference(const VK_CURVE* C, const VK_CURVE* D) {
    const double a = C->knots->data[0];
    const double b = C->knots->data[C->knots->last];
    const double h = 1e-6 * (b - a);
    double worst = 0.0;
    for (int k = 1; k < 60; ++k) {
        const double t = a + (b - a) * (k + 0.37) / 61;
        bool nearKnot = false;
        for (int i = 0; i <= C->knots->last; ++i) {
            nearKnot = nearKnot || std::fabs(C->knots->data[i] - t) < 2 * h;
        }
        if (nearKnot) {
            continue;
        }
        const VK_POINT p = pointAt(C, t + h), q = pointAt(C, t - h);
        const VK_POINT fd = {(p.x - q.x) / (2 * h), (p.y - q.y) / (2 * h), (p.z - q.z) / (2 * h)};
        const VK_POINT d = pointAt(D, t);
        worst = std::max(worst, dist(fd, d) / (1.0 + magvec(d)));
    }
    return worst;
}

} // namespace

TEST(DerivativeCurvesFd, RealCurvesAndArcs) {
    Pool pool;
    int checked = 0;
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        const IgesBsplines file =
            readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + name, pool);
        ASSERT_TRUE(file.read);
        for (size_t k = 0; k < file.curves.size(); k += 7) {
            VK_CURVE* C = file.curves[k];
            VK_CURVE* D = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_MakeDerivCv(C, D, pool), 0) << name << " " << k;
            EXPECT_EQ(D->degree, C->degree - 1);
            // The difference quotient of a curve of size s has rounding
            // noise of about 1e-16 s / h.
            EXPECT_LT(worstDifference(C, D), 1e-6 * (1.0 + modelSize(C))) << name << " " << k;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    // One segment of each kind (the rational form needs interior knots
    // below the degree).
    for (short kind : {2, 4, 5}) {
        VK_CURVE* arc = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_MakeArcByKind({1, 2, 3}, {1, 0, 0}, {0, 0.6, 0.8}, 2.0, 20, 100, kind,
                                        arc, pool),
                  0);
        VK_CURVE* D = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_MakeDerivCv(arc, D, pool), 0) << kind;
        EXPECT_EQ(D->degree, 2 * kind);
        EXPECT_EQ(VK_Util_IsRationalCv(D), 1);
        EXPECT_LT(worstDifference(arc, D), 1e-7) << kind;
    }
}
