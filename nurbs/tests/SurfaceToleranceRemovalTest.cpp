// Knot removal bounded by an error grid: an inserted knot goes again without
// error, and whatever is removed keeps the surface within the grid's errors
// at the data points, the grid within the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curvanta/fit_knots.h"
#include "curvanta/knot_ops.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

std::vector<double> params(double a, double b, int last) {
    std::vector<double> t(last + 1);
    for (int i = 0; i <= last; ++i) {
        t[i] = a + (b - a) * i / last;
    }
    t[last] = b;
    return t;
}

struct ErrorGrid {
    std::vector<double> cells;
    std::vector<double*> rows;
    ErrorGrid(int O, int L) : cells((O + 1) * (L + 1), 0.0), rows(O + 1) {
        for (int k = 0; k <= O; ++k) {
            rows[k] = cells.data() + k * (L + 1);
        }
    }
    double largest() const {
        double m = 0.0;
        for (double c : cells) {
            m = std::max(m, c);
        }
        return m;
    }
};

} // namespace

TEST(SurfaceToleranceRemoval, AnInsertedKnotGoesAgain) {
    Pool pool;
    std::mt19937 rng(5);
    for (short direction : {1, 2, 3}) {
        SCOPED_TRACE(direction);
        VK_SURFACE* sf = randomSurface(rng, 3, 2, 3, 2, false, pool);
        VK_SURFACE* orig = copyOf(sf, pool);
        double x = 0.3;
        VK_ARRAY1D<double> X = {0, &x};
        const short dir = direction == 3 ? 1 : direction;
        const double* K = dir == 1 ? sf->knotsU->data : sf->knotsV->data;
        const int m = dir == 1 ? sf->knotsU->last : sf->knotsV->last;
        x = 0.5 * (K[0] + K[m]);
        ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(sf, &X, dir, sf, pool, pool), 0);
        const std::vector<double> ub = params(-1.0, 2.0, 12);
        const std::vector<double> vb = params(0.5, 1.5, 9);
        ErrorGrid E(12, 9);
        ASSERT_EQ(VK_NURB_RemoveKntNurbSfTol(sf, ub.data(), vb.data(), E.rows.data(), 12, 9, 1e-9,
                                             direction),
                  0);
        EXPECT_EQ(sf->net->lastRow, orig->net->lastRow);
        EXPECT_EQ(sf->net->lastCol, orig->net->lastCol);
        EXPECT_LE(E.largest(), 1e-12);
        EXPECT_LE(surfaceGap(sf, orig, -1.0, 2.0, 0.5, 1.5, 20), 1e-12);
    }
}

TEST(SurfaceToleranceRemoval, RemovalsStayWithinTheGrid) {
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (short direction : {1, 2, 3}) {
        for (double tol : {1e-3, 2e-2, 0.5}) {
            SCOPED_TRACE(::testing::Message() << "direction " << direction << " tol " << tol);
            Pool pool;
            // A smooth surface refined with many knots, then perturbed a little.
            VK_SURFACE* sf = makeSphereOctant(3.0, pool);
            VK_Util_SetSfWeightsOne(sf);
            for (int i = 0; i <= 2; ++i) {
                for (int j = 0; j <= 2; ++j) {
                    sf->net->rows[i][j].w = VK_NO_WEIGHT;
                }
            }
            std::vector<double> xs = {0.1, 0.2, 0.35, 0.5, 0.6, 0.8};
            VK_ARRAY1D<double> X = {static_cast<int>(xs.size()) - 1, xs.data()};
            ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(sf, &X, 1, sf, pool, pool), 0);
            ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(sf, &X, 2, sf, pool, pool), 0);
            for (int i = 0; i <= sf->net->lastRow; ++i) {
                for (int j = 0; j <= sf->net->lastCol; ++j) {
                    sf->net->rows[i][j].x += 0.002 * noise(rng);
                }
            }
            VK_SURFACE* orig = copyOf(sf, pool);
            const std::vector<double> ub = params(0.0, 1.0, 30);
            const std::vector<double> vb = params(0.0, 1.0, 25);
            ErrorGrid E(30, 25);
            ASSERT_EQ(VK_NURB_RemoveKntNurbSfTol(sf, ub.data(), vb.data(), E.rows.data(), 30, 25,
                                                 tol, direction),
                      0);
            EXPECT_LE(E.largest(), tol);
            const int removed =
                orig->knotsU->last + orig->knotsV->last - sf->knotsU->last - sf->knotsV->last;
            if (tol >= 0.5) {
                EXPECT_GT(removed, 0);
            }
            for (int k = 0; k <= 30; ++k) {
                for (int l = 0; l <= 25; ++l) {
                    EXPECT_LE(dist(pointAt(sf, ub[k], vb[l]), pointAt(orig, ub[k], vb[l])),
                              E.rows[k][l] + 1e-12)
                        << k << " " << l;
                }
            }
        }
    }
}

TEST(SurfaceToleranceRemoval, RemovalErrorOfOneKnot) {
    Pool pool;
    std::mt19937 rng(2);
    VK_SURFACE* sf = randomSurface(rng, 2, 3, 4, 5, false, pool);
    std::vector<double> cells((sf->knotsU->last + 1) * (sf->net->lastCol + 1), 0.0);
    std::vector<double*> rows(sf->knotsU->last + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = cells.data() + i * (sf->net->lastCol + 1);
    }
    // The last interior run of u.
    int r = sf->net->lastRow;
    int s = 1;
    while (sf->knotsU->data[r - s] == sf->knotsU->data[r]) {
        ++s;
    }
    double bound = 1.7976931348623157e308;
    ASSERT_EQ(VK_NURB_SfKntRemovalErr(sf, r, s, 0, sf->net->lastCol, 1, rows.data(), &bound), 0);
    double largest = 0.0;
    for (int j = 0; j <= sf->net->lastCol; ++j) {
        EXPECT_GE(rows[r][j], 0.0);
        largest = std::max(largest, rows[r][j]);
    }
    EXPECT_EQ(bound, largest);
    // Evaluated again, the errors add up.
    const double once = rows[r][1];
    ASSERT_EQ(VK_NURB_SfKntRemovalErr(sf, r, s, 0, sf->net->lastCol, 1, rows.data(), &bound), 0);
    EXPECT_DOUBLE_EQ(rows[r][1], 2.0 * once);
    EXPECT_EQ(VK_NURB_SfKntRemovalErr(sf, r, s, 0, sf->net->lastCol, 3, rows.data(), &bound), 1);
}
