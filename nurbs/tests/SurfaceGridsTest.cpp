// Grids of patches joined into one surface, and surfaces brought to common
// degrees and knots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "curvanta/record_exports.h"
#include "curvanta/surface_grids.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

void expectSameSurface(const VK_SURFACE* a, const VK_SURFACE* b, double tol) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(a, &u0, &u1, &v0, &v1);
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const double u = u0 + (u1 - u0) * i / 12.0;
            const double v = v0 + (v1 - v0) * j / 12.0;
            expectNear(pointAt(a, u, v), pointAt(b, u, v), tol);
        }
    }
}

// A rational surface of degrees 3 x 2 on [0, 2] x [0, 3] with knots at 1 in
// u and at 1 and 2 in v, its weights random.
VK_SURFACE* wavySurface() {
    VK_SURFACE* sf = bsp_sfnew(5, 4, 5, 3);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> w(0.5, 2.0), z(-1.0, 1.0);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            sf->net->rows[i][j] = wpt(i, j, z(rng), w(rng));
        }
    }
    const double U[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    const double V[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    std::copy(U, U + 9, sf->knotsU->data);
    std::copy(V, V + 8, sf->knotsV->data);
    return sf;
}

VK_SURFACE* patchOf(VK_SURFACE* sf, double ua, double ub, double va, double vb) {
    VK_SURFACE* patch = bsp_sfnew();
    EXPECT_EQ(VK_NURB_ExtractSegNurbSf(sf, ua, ub, va, vb, patch, nullptr, nullptr), 0);
    return patch;
}

// The patches of sf between the given u and v breaks, grid[i][j] with i in u.
std::vector<std::vector<VK_SURFACE*>> gridOf(VK_SURFACE* sf, const std::vector<double>& ub,
                                             const std::vector<double>& vb) {
    std::vector<std::vector<VK_SURFACE*>> grid;
    for (size_t i = 0; i + 1 < ub.size(); ++i) {
        grid.emplace_back();
        for (size_t j = 0; j + 1 < vb.size(); ++j) {
            grid.back().push_back(patchOf(sf, ub[i], ub[i + 1], vb[j], vb[j + 1]));
        }
    }
    return grid;
}

std::vector<VK_SURFACE**> rowsOf(std::vector<std::vector<VK_SURFACE*>>& grid) {
    std::vector<VK_SURFACE**> rows;
    for (auto& row : grid) {
        rows.push_back(row.data());
    }
    return rows;
}

void freeGrid(std::vector<std::vector<VK_SURFACE*>>& grid) {
    for (auto& row : grid) {
        for (VK_SURFACE* sf : row) {
            bsp_sfdel(sf);
        }
    }
}

TEST(SurfaceGrids, ConcatenatedGridIsTheSurface) {
    VK_SURFACE* whole = wavySurface();
    auto grid = gridOf(whole, {0, 1, 2}, {0, 1, 2, 3});
    auto rows = rowsOf(grid);
    VK_SURFACE* out = nullptr;
    composite_patch2(2, 3, rows.data(), &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->net->lastRow, whole->net->lastRow + 2); // the u joint at 1 is C0
    EXPECT_EQ(out->net->lastCol, whole->net->lastCol + 2);
    EXPECT_EQ(out->degreeU, 3);
    expectSameSurface(out, whole, 1e-12);
    bsp_sfdel(out);
    // A patch of higher degree: the others are raised to it, in the grid.
    ASSERT_EQ(VK_NURB_ElevateDegNurbSf(grid[1][2], 1, 1, grid[1][2], nullptr, nullptr), 0);
    VK_SURFACE* kept = grid[0][0];
    composite_patch2(2, 3, rows.data(), &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->degreeU, 4);
    EXPECT_NE(grid[0][0], kept);
    EXPECT_EQ(grid[0][0]->degreeU, 4);
    expectSameSurface(out, whole, 1e-12);
    bsp_sfdel(out);

    // Two cubic Bezier patches along u on [0, 1] and [1, 2].
    VK_SURFACE* bez = patchOf(whole, 0, 1, 0, 1);
    VK_SURFACE* first = patchOf(bez, 0, 1, 0, 1);
    VK_SURFACE* second = patchOf(whole, 1, 2, 0, 1);
    VK_NURB_ElevateDegNurbSf(second, 0, 2, second, nullptr, nullptr);
    VK_SURFACE* pairRows[2][1] = {{first}, {second}};
    VK_SURFACE** pairGrid[2] = {pairRows[0], pairRows[1]};
    composite_patch2(2, 1, pairGrid, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->net->lastRow, 6);
    const double U[11] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    ASSERT_EQ(out->knotsU->last, 10);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(out->knotsU->data[k], U[k]);
    }
    bsp_sfdel(out);
    bsp_sfdel(pairGrid[0][0]);
    bsp_sfdel(pairGrid[1][0]);
    bsp_sfdel(bez);

    freeGrid(grid);
    bsp_sfdel(whole);
}

TEST(SurfaceGrids, ConcatenationRefusesPatchesThatDoNotShareTheirBoundaries) {
    VK_SURFACE* whole = wavySurface();
    struct Case {
        const char* what;
        int i, j; // the patch to spoil
        int kind; // 0 moved boundary point, 1 other knots, 2 range gap, 3 weight
    };
    for (const Case& c : {Case{"moved point", 1, 0, 0}, Case{"knots", 0, 1, 1},
                          Case{"gap", 1, 1, 2}, Case{"weight", 0, 2, 3}}) {
        SCOPED_TRACE(c.what);
        auto grid = gridOf(whole, {0, 1, 2}, {0, 1, 2, 3});
        VK_SURFACE* sf = grid[c.i][c.j];
        switch (c.kind) {
        case 0:
            sf->net->rows[0][1].x += 1e-3;
            break;
        case 1:
            ASSERT_EQ(VK_NURB_InsertKntNurbSf(sf, 0.5, 1, 1, sf, nullptr, nullptr), 0);
            break;
        case 2:
            for (int k = 0; k <= sf->knotsV->last; ++k) {
                sf->knotsV->data[k] += 0.25;
            }
            break;
        default:
            for (int r = 0; r <= sf->net->lastRow; ++r) {
                VK_CPOINT& P = sf->net->rows[r][sf->net->lastCol];
                P = {2 * P.x, 2 * P.y, 2 * P.z, 2 * P.w};
            }
            break;
        }
        auto rows = rowsOf(grid);
        VK_SURFACE stale;
        VK_SURFACE* out = &stale;
        composite_patch2(2, 3, rows.data(), &out);
        EXPECT_EQ(out, nullptr);
        freeGrid(grid);
    }
    VK_SURFACE* out = nullptr;
    composite_patch2(0, 3, nullptr, &out);
    EXPECT_EQ(out, nullptr);
    bsp_sfdel(whole);
}

TEST(SurfaceGrids, JoinedGrid) {
    VK_SURFACE* whole = wavySurface();
    auto grid = gridOf(whole, {0, 1, 2}, {0, 2, 3});
    auto rows = rowsOf(grid);
    // grid[b][a]: a patches along u in each of b rows along v.
    std::vector<std::vector<VK_SURFACE*>> byV(2, std::vector<VK_SURFACE*>(2));
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            byV[j][i] = grid[i][j];
        }
    }
    auto vRows = rowsOf(byV);
    VK_SURFACE* out = nullptr;
    ASSERT_EQ(composite_patch(2, 2, vRows.data(), &out), 0);
    ASSERT_NE(out, nullptr);
    expectSameSurface(out, whole, 1e-12);
    bsp_sfdel(out);

    VK_SURFACE* one[1] = {whole};
    VK_SURFACE** single[1] = {one};
    ASSERT_EQ(composite_patch(1, 1, single, &out), 0);
    EXPECT_NE(out, whole);
    expectSameSurface(out, whole, 0.0);
    bsp_sfdel(out);

    // Patches that do not meet are refused.
    grid[1][0]->net->rows[0][0].x += 0.1;
    EXPECT_EQ(composite_patch(2, 2, vRows.data(), &out), 1);
    EXPECT_EQ(out, nullptr);
    freeGrid(grid);
    bsp_sfdel(whole);
}

TEST(SurfaceGrids, ArrangedDegreesAndKnots) {
    VK_SURFACE* a = wavySurface();
    Pool pool;
    VK_SURFACE* b = makeBilinear({0, 0, 0}, {2, 0, 1}, {0, 3, 0}, {2, 3, 2}, 0, 2, 0, 3, pool);
    VK_SURFACE** pair = ArrangeSfSameDeg(a, b);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(a->degreeU, 3); // the inputs stay as they were
    EXPECT_EQ(b->degreeU, 1);
    EXPECT_EQ(b->net->lastRow, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(pair[k]->degreeU, 3);
        EXPECT_EQ(pair[k]->degreeV, 2);
    }
    expectSameSurface(pair[0], a, 1e-14);
    expectSameSurface(pair[1], b, 1e-14);

    // Then to the same inner knots, the shapes kept.
    VK_SURFACE* before[2] = {bsp_sfcopy(pair[0]), bsp_sfcopy(pair[1])};
    ASSERT_EQ(ArrangeSfSameKnot(pair[0], pair[1]), 0);
    for (const auto* K : {pair[0]->knotsU, pair[0]->knotsV}) {
        const auto* L = K == pair[0]->knotsU ? pair[1]->knotsU : pair[1]->knotsV;
        ASSERT_EQ(K->last, L->last);
        for (int k = 0; k <= K->last; ++k) {
            EXPECT_NEAR(K->data[k], L->data[k], 1e-12);
        }
    }
    expectSameSurface(pair[0], before[0], 1e-12);
    expectSameSurface(pair[1], before[1], 1e-12);
    for (int k = 0; k < 2; ++k) {
        bsp_sfdel(before[k]);
        bsp_sfdel(pair[k]);
    }
    std::free(pair);

    // Equal degrees give plain copies; other ranges cannot share knots.
    pair = ArrangeSfSameDeg(a, a);
    ASSERT_NE(pair, nullptr);
    EXPECT_NE(pair[0], a);
    expectSameSurface(pair[1], a, 0.0);
    VK_SURFACE* shifted =
        makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 5, 0, 3, pool);
    EXPECT_EQ(ArrangeSfSameKnot(pair[0], shifted), 1);
    bsp_sfdel(pair[0]);
    bsp_sfdel(pair[1]);
    std::free(pair);
    bsp_sfdel(a);
}

} // namespace
