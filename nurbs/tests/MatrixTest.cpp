#include "curvanta/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using Dense = std::vector<std::vector<double>>;

// A kernel matrix of the kind holding the dense entries (zeros outside a band).
rmatrix makeMatrix(const Dense& A, int kind, int band, vk_mem* pool) {
    const int n = static_cast<int>(A.size()) - 1;
    const int cols = static_cast<int>(A[0].size()) - 1;
    rmatrix M;
    VK_Util_InitRMat(&M);
    EXPECT_EQ(VK_Util_SetupRMat(&M, n, cols, kind, band, pool), 0);
    const int c = band / 2;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= cols; ++j) {
            if (kind == VK_RMAT_BAND) {
                if (std::abs(i - j) <= c) {
                    M.data[i][j - i + c] = A[i][j];
                } else {
                    EXPECT_EQ(A[i][j], 0.0);
                }
            } else {
                M.data[i][j] = A[i][j];
            }
        }
    }
    return M;
}

Dense hilbert(int n) {
    Dense H(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            H[i][j] = 1.0 / (i + j + 1);
        }
    }
    return H;
}

Dense tridiagonal(int n, double lower, double diag, double upper) {
    Dense T(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        T[i][i] = diag;
        if (i > 0) {
            T[i][i - 1] = lower;
        }
        if (i + 1 < n) {
            T[i][i + 1] = upper;
        }
    }
    return T;
}

struct SolveCase {
    std::string name;
    Dense A;
    int kind;
    int band;
    std::vector<double> x; // empty: singular
    double tol;
};

std::vector<SolveCase> solveCases() {
    Dense zeroLead = {{0, 2, 1}, {1, 1, 1}, {3, 0, 2}};
    Dense bandZeroLead = {
        {0, 1, 2, 0, 0}, {1, 0, 1, 3, 0}, {2, 1, 4, 1, 2}, {0, 3, 1, 5, 1}, {0, 0, 2, 1, 6}};
    return {
        {"full", {{4, 1, 2}, {1, 5, 3}, {2, 3, 6}}, VK_RMAT_FULL, 3, {1, -2, 3}, 1e-13},
        {"full zero leading entry", zeroLead, VK_RMAT_FULL, 3, {2, -1, 0.5}, 1e-13},
        {"lower triangular", {{2, 0, 0}, {1, 3, 0}, {4, -1, 5}}, VK_RMAT_FULL, 3, {1, 1, 1}, 1e-14},
        {"upper triangular", {{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}, VK_RMAT_FULL, 3, {3, 2, 1}, 1e-14},
        {"hilbert 6", hilbert(6), VK_RMAT_FULL, 6, {1, 1, 1, 1, 1, 1}, 1e-7},
        {"tridiagonal band", tridiagonal(6, -1, 2, -1), VK_RMAT_BAND, 3, {1, 2, 3, 3, 2, 1}, 1e-13},
        {"tridiagonal as full",
         tridiagonal(6, -1, 2, -1),
         VK_RMAT_FULL,
         6,
         {1, 2, 3, 3, 2, 1},
         1e-13},
        {"band zero leading entry", bandZeroLead, VK_RMAT_BAND, 5, {1, -1, 2, 0.5, -3}, 1e-13},
        {"band tiny leading entry", {{1e-7, 1}, {1, 1}}, VK_RMAT_BAND, 3, {2, 3}, 1e-13},
        {"singular full", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, VK_RMAT_FULL, 3, {}, 0},
        {"singular band", tridiagonal(5, 1, 1, 1), VK_RMAT_BAND, 3, {}, 0},
        {"zero matrix", Dense(3, std::vector<double>(3, 0.0)), VK_RMAT_FULL, 3, {}, 0},
    };
}

// Full, triangular and band systems against known solutions, with scalar,
// point and weighted-point right-hand sides.
TEST(Solvers, TableOfSystems) {
    for (const SolveCase& c : solveCases()) {
        SCOPED_TRACE(c.name);
        Pool pool;
        rmatrix M = makeMatrix(c.A, c.kind, c.band, pool);
        const int n = static_cast<int>(c.A.size());
        if (c.x.empty()) {
            std::vector<double> b(n, 1.0), x(n);
            EXPECT_TRUE(VK_Util_LUDecompRMat(&M) != 0 ||
                        VK_Util_RMatSolveReal(&M, b.data(), x.data()) != 0);
            continue;
        }
        std::vector<double> b(n, 0.0);
        std::vector<VK_POINT> bp(n);
        std::vector<VK_CPOINT> bw(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                b[i] += c.A[i][j] * c.x[j];
            }
            bp[i] = {b[i], 2 * b[i], -b[i]};
            bw[i] = {b[i], 2 * b[i], VK_NO_Z, 3 * b[i]};
        }
        ASSERT_EQ(VK_Util_LUDecompRMat(&M), 0);
        std::vector<double> x(n);
        ASSERT_EQ(VK_Util_RMatSolveReal(&M, b.data(), x.data()), 0);
        std::vector<VK_CPOINT> xp(n), xw(n);
        ASSERT_EQ(VK_Util_RMatSolveCPts(&M, bp.data(), 1, xp.data(), pool), 0);
        ASSERT_EQ(VK_Util_RMatSolveCPts(&M, bw.data(), 2, xw.data(), pool), 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], c.x[i], c.tol);
            EXPECT_NEAR(xp[i].y, 2 * c.x[i], 2 * c.tol);
            EXPECT_NEAR(xp[i].z, -c.x[i], c.tol);
            EXPECT_EQ(xp[i].w, VK_NO_WEIGHT);
            EXPECT_NEAR(xw[i].x, c.x[i], c.tol);
            EXPECT_EQ(xw[i].z, VK_NO_Z);
            EXPECT_NEAR(xw[i].w, 3 * c.x[i], 3 * c.tol);
        }
        // The right-hand side may be overwritten by the solution.
        ASSERT_EQ(VK_Util_RMatSolveReal(&M, b.data(), b.data()), 0);
        EXPECT_NEAR(b[n - 1], c.x[n - 1], c.tol);
    }
}

void expectInverse(const Dense& A, const rmatrix& inv) {
    const int n = static_cast<int>(A.size());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) {
                s += A[i][k] * inv.data[k][j];
            }
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
        }
    }
}

// Storage that the caller attaches has no room for a row order; it is still
// factorised stably: a zero or tiny leading entry of a regular matrix neither
// fails nor spoils the solution, for scalar, point and weighted right-hand
// sides, and a singular one is refused.
TEST(Solvers, CallerStorageIsFactorisedStably) {
    const Dense cases[] = {
        {{0, 1}, {1, 1}},
        {{1e-8, 1, 2}, {1, 1, 0}, {2, 0, 1}},
        {{0, 0, 3, 1}, {0, 2, 1, 0}, {1, 0, 0, 2}, {4, 1, 0, 0}},
    };
    for (const Dense& A : cases) {
        const int n = static_cast<int>(A.size());
        std::vector<std::vector<double>> rows = A;
        std::vector<double*> data;
        for (auto& row : rows) {
            data.push_back(row.data());
        }
        rmatrix M;
        VK_Util_InitRMat(&M);
        VK_Util_FillRMat(&M, n - 1, n - 1, data.data(), VK_RMAT_FULL, n);
        ASSERT_EQ(VK_Util_LUDecompRMat(&M), 0) << n;
        std::vector<double> x(n), b(n, 0.0);
        std::vector<VK_CPOINT> bw(n), xw(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                b[i] += A[i][j] * (j + 1);
            }
            bw[i] = {b[i], -b[i], VK_NO_Z, 2 * b[i]};
        }
        ASSERT_EQ(VK_Util_RMatSolveReal(&M, b.data(), x.data()), 0);
        ASSERT_EQ(VK_Util_RMatSolveCPts(&M, bw.data(), 2, xw.data(), nullptr), 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], i + 1, 1e-12) << n;
            EXPECT_NEAR(xw[i].y, -(i + 1), 1e-12);
            EXPECT_EQ(xw[i].z, VK_NO_Z);
            EXPECT_NEAR(xw[i].w, 2 * (i + 1), 1e-12);
        }
    }
    Pool pool;
    double r0[3] = {0, 2, 1}, r1[3] = {1, 1, 1}, r2[3] = {3, 0, 2};
    double* attached[3] = {r0, r1, r2};
    rmatrix M;
    VK_Util_InitRMat(&M);
    VK_Util_FillRMat(&M, 2, 2, attached, VK_RMAT_FULL, 3);
    rmatrix inv;
    VK_Util_InitRMat(&inv);
    ASSERT_EQ(VK_Util_InvertRMat(&M, 0, &inv, pool), 0);
    const Dense A = {{0, 2, 1}, {1, 1, 1}, {3, 0, 2}};
    expectInverse(A, inv);
    double s0[2] = {1, 2}, s1[2] = {2, 4};
    double* singular[2] = {s0, s1};
    VK_Util_FillRMat(&M, 1, 1, singular, VK_RMAT_FULL, 2);
    EXPECT_EQ(VK_Util_LUDecompRMat(&M), 1);
}

TEST(Solvers, RefusesOtherShapesAndKinds) {
    Pool pool;
    rmatrix tall = makeMatrix({{1, 0}, {0, 1}, {1, 1}}, VK_RMAT_FULL, 3, pool);
    EXPECT_EQ(VK_Util_LUDecompRMat(&tall), 1);
    rmatrix lower = makeMatrix({{1, 0}, {1, 1}}, VK_RMAT_LOWER, 2, pool);
    EXPECT_EQ(VK_Util_LUDecompRMat(&lower), 1);
    double b[2] = {1, 1};
    EXPECT_EQ(VK_Util_RMatSolveReal(&lower, b, b), 1);
    rmatrix I = makeMatrix({{1, 0}, {0, 1}}, VK_RMAT_FULL, 2, pool);
    VK_POINT p[2] = {{1, 1, 1}, {2, 2, 2}};
    VK_CPOINT out[2];
    EXPECT_EQ(VK_Util_RMatSolveCPts(&I, p, 3, out, pool), 1);
}

TEST(Solvers, InverseTimesMatrixIsIdentity) {
    Pool pool;
    const Dense A = {{0, 2, 1}, {1, 1, 1}, {3, 0, 2}};
    rmatrix M = makeMatrix(A, VK_RMAT_FULL, 3, pool);
    rmatrix inv;
    VK_Util_InitRMat(&inv);
    ASSERT_EQ(VK_Util_InvertRMat(&M, 0, &inv, pool), 0);
    expectInverse(A, inv);
    rmatrix band = makeMatrix(tridiagonal(4, 1, 4, 1), VK_RMAT_BAND, 3, pool);
    ASSERT_EQ(VK_Util_LUDecompRMat(&band), 0);
    ASSERT_EQ(VK_Util_InvertRMat(&band, 1, &inv, pool), 0);
    EXPECT_NEAR(4 * inv.data[0][0] + inv.data[1][0], 1.0, 1e-14);
    rmatrix singular = makeMatrix({{1, 2}, {2, 4}}, VK_RMAT_FULL, 2, pool);
    EXPECT_EQ(VK_Util_InvertRMat(&singular, 0, &inv, pool), 1);
}

TEST(Matrices, ProductsKeepTriangularKinds) {
    Pool pool;
    rmatrix L1 = makeMatrix({{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}, VK_RMAT_LOWER, 3, pool);
    rmatrix L2 = makeMatrix({{2, 0, 0}, {1, 1, 0}, {0, 3, 1}}, VK_RMAT_LOWER, 3, pool);
    // Poison the unused upper triangles: they must not be read.
    L1.data[0][2] = L2.data[0][1] = 1e300;
    rmatrix P;
    VK_Util_InitRMat(&P);
    ASSERT_EQ(VK_Util_RMatMult(&L1, &L2, &P, pool), 0);
    EXPECT_EQ(P.kind, VK_RMAT_LOWER);
    EXPECT_EQ(P.data[1][0], 7.0);
    EXPECT_EQ(P.data[2][1], 23.0);
    EXPECT_EQ(P.data[2][2], 6.0);
    rmatrix F = makeMatrix({{1, 2}, {3, 4}, {5, 6}}, VK_RMAT_FULL, 3, pool);
    rmatrix G = makeMatrix({{1, 0, 1}, {0, 1, 1}}, VK_RMAT_FULL, 2, pool);
    ASSERT_EQ(VK_Util_RMatMult(&F, &G, &P, pool), 0); // P is reused
    EXPECT_EQ(P.kind, VK_RMAT_FULL);
    EXPECT_EQ(P.data[2][2], 11.0);
    ASSERT_EQ(VK_Util_RMatMult(&G, &F, &G, pool), 0); // in place
    EXPECT_EQ(G.rows, 1);
    EXPECT_EQ(G.cols, 1);
    EXPECT_EQ(G.data[1][1], 10.0);
    EXPECT_EQ(VK_Util_RMatMult(&F, &F, &P, pool), 1);
    rmatrix B = makeMatrix(tridiagonal(3, 1, 1, 1), VK_RMAT_BAND, 3, pool);
    EXPECT_EQ(VK_Util_RMatMult(&B, &B, &P, pool), 1);

    VK_POINT pts[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VK_POINT out[3];
    VK_Util_RMatTimesPts(&B, pts, out);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_EQ(out[0].y, 1.0);
    EXPECT_EQ(out[0].z, 0.0);
    VK_CPOINT cp[3] = {{1, 0, 0, 1}, {0, 1, VK_NO_Z, 1}, {0, 0, 1, 1}};
    VK_CPOINT cout[3];
    VK_Util_RMatTimesCPts(&L1, cp, cout);
    EXPECT_EQ(cout[0].z, 0.0);
    EXPECT_EQ(cout[1].z, VK_NO_Z);
    EXPECT_EQ(cout[2].w, 15.0);
}

TEST(Matrices, GridProductAndTransposition) {
    Pool pool;
    rmatrix A = makeMatrix({{1, 0}, {1, 2}}, VK_RMAT_LOWER, 2, pool);
    rmatrix B = makeMatrix({{1, 1}, {0, 1}}, VK_RMAT_UPPER, 2, pool);
    VK_CPOINT** P = Alloc2DCPt(1, 1, pool);
    VK_CPOINT** Q = Alloc2DCPt(1, 1, pool);
    P[0][0] = {1, 0, 0, 1};
    P[0][1] = {2, 0, 0, 1};
    P[1][0] = {3, 0, 0, 1};
    P[1][1] = {4, 0, 0, 1};
    ASSERT_EQ(VK_Util_RMatTimesCPtGrid(&A, P, &B, Q), 0);
    // Q = A P B^T on the x values: [[3, 2], [17, 10]].
    EXPECT_EQ(Q[0][0].x, 3.0);
    EXPECT_EQ(Q[0][1].x, 2.0);
    EXPECT_EQ(Q[1][0].x, 17.0);
    EXPECT_EQ(Q[1][1].x, 10.0);
    EXPECT_EQ(Q[1][1].w, 3.0);

    rmatrix F = makeMatrix({{1, 2, 3}, {4, 5, 6}}, VK_RMAT_FULL, 2, pool);
    rmatrix T;
    VK_Util_InitRMat(&T);
    ASSERT_EQ(VK_Util_TransposeRMat(&F, &T, pool), 0);
    EXPECT_EQ(T.rows, 2);
    EXPECT_EQ(T.data[2][1], 6.0);
    ASSERT_EQ(VK_Util_TransposeRMat(&F, &F, pool), 0);
    EXPECT_EQ(F.rows, 2);
    EXPECT_EQ(F.cols, 1);
    EXPECT_EQ(F.data[1][0], 2.0);
    ASSERT_EQ(VK_Util_TransposeRMat(&A, &A, pool), 0);
    EXPECT_EQ(A.kind, VK_RMAT_UPPER);
    EXPECT_EQ(A.data[0][1], 1.0);
    rmatrix band = makeMatrix({{1, 2, 0}, {3, 4, 5}, {0, 6, 7}}, VK_RMAT_BAND, 3, pool);
    ASSERT_EQ(VK_Util_TransposeRMat(&band, &band, pool), 0);
    EXPECT_EQ(band.data[0][2], 3.0); // entry (0, 1)
    EXPECT_EQ(band.data[2][0], 5.0); // entry (2, 1)
}

TEST(Matrices, SetupReplacesStorageThatIsTooSmall) {
    Pool pool;
    rmatrix M;
    VK_Util_InitRMat(&M);
    ASSERT_EQ(VK_Util_SetupRMat(&M, 1, 1, VK_RMAT_FULL, 2, pool), 0);
    double** small = M.data;
    ASSERT_EQ(VK_Util_SetupRMat(&M, 1, 0, VK_RMAT_FULL, 2, pool), 0);
    EXPECT_EQ(M.data, small);
    ASSERT_EQ(VK_Util_SetupRMat(&M, 9, 9, VK_RMAT_FULL, 10, pool), 0);
    for (int i = 0; i <= 9; ++i) {
        for (int j = 0; j <= 9; ++j) {
            M.data[i][j] = i + j;
        }
    }
    ASSERT_EQ(VK_Util_SetupRMat(&M, 9, 9, VK_RMAT_BAND, 7, pool), 0);
    EXPECT_EQ(VK_Util_IsEmptyRMat(&M), 0);
    rmatrix empty;
    VK_Util_InitRMat(&empty);
    EXPECT_EQ(VK_Util_IsEmptyRMat(&empty), 1);
    M.band = 0;
    EXPECT_EQ(VK_Util_IsEmptyRMat(&M), 1);
}

TEST(Numbers, OverflowGuard) {
    struct Case {
        double a, b;
        int kind;
        short unsafe;
    } cases[] = {
        {1, 0, 4, 1},         {1e300, 1e-10, 4, 1}, {0, 5, 4, 0},        {1, 3, 4, 0},
        {1e-300, 1e10, 4, 1}, {DBL_MAX, 1, 1, 1},   {DBL_MAX, -1, 1, 0}, {-DBL_MAX, 1, 2, 1},
        {5, 5, 2, 0},         {1e200, 1e200, 3, 1}, {0, 1e300, 3, 0},    {1e100, 1e100, 3, 0},
        {1, 1, 9, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VK_Util_CheckOverflow(c.a, c.b, c.kind), c.unsafe)
            << c.a << " " << c.b << " kind " << c.kind;
    }
}

TEST(Numbers, QuadraticEquations) {
    struct Case {
        double a, b, c;
        short status;
        int count;
        double x1, x2;
    } cases[] = {
        {1, -3, 2, 0, 2, 1, 2}, {1, 2, 1, 0, 1, -1, -1}, {1, 0, 1, 0, 0, 0, 0},
        {0, 2, -4, 0, 1, 2, 2}, {0, 0, 0, 1, 0, 0, 0},   {2, 0, -8, 0, 2, -2, 2},
        {1, -5, 0, 0, 2, 0, 5}, {0, 3, 0, 0, 1, 0, 0},   {1e-20, 1, -1, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        double x1 = 0, x2 = 0;
        int count = -1;
        EXPECT_EQ(VK_Util_SolveQuadratic(c.a, c.b, c.c, &x1, &x2, &count), c.status);
        EXPECT_EQ(count, c.count) << c.a << " " << c.b << " " << c.c;
        if (c.count > 0) {
            EXPECT_NEAR(x1, c.x1, 1e-12);
            EXPECT_NEAR(x2, c.x2, 1e-12);
        }
    }
}

TEST(Numbers, PascalTriangle) {
    Pool pool;
    int** C = Alloc2DInt(10, 10, pool);
    VK_Util_PascalTriangle(C, 10);
    EXPECT_EQ(C[0][0], 1);
    EXPECT_EQ(C[1][1], 1);
    EXPECT_EQ(C[5][2], 10);
    EXPECT_EQ(C[10][3], 120);
    EXPECT_EQ(C[10][7], 120);
    EXPECT_EQ(C[10][10], 1);

    // The widest triangle int holds ends at C(33, 16); wider ones (and
    // negative sizes) are refused before anything is written.
    int** W = Alloc2DInt(40, 40, pool);
    W[34][17] = -1;
    EXPECT_EQ(VK_Util_PascalTriangle(W, 33), 0);
    EXPECT_EQ(W[33][16], 1166803110);
    EXPECT_EQ(VK_Util_PascalTriangle(W, 40), 1);
    EXPECT_EQ(W[34][17], -1);
    EXPECT_EQ(VK_Util_PascalTriangle(W, -1), 1);
}

TEST(Buckets, SortedInsertionAndLookup) {
    Pool pool;
    double** buckets;
    ASSERT_EQ(VK_Util_Alloc1DPtReal0(&buckets, 4, pool), 0);
    int count = -1;
    const double values[] = {0.9, 0.1, 0.5, 0.12, 1.0, 0.0, 0.5, 0.33};
    for (double v : values) {
        ASSERT_EQ(VK_Util_BucketInsert(buckets, 4, 0.0, v, 1.0, &count, pool), 0);
    }
    EXPECT_EQ(VK_Util_BucketInsert(buckets, 4, 0.0, 1.5, 1.0, &count, pool), 1);
    EXPECT_EQ(VK_Util_BucketInsert(buckets, 4, 0.0, NAN, 1.0, &count, pool), 1);
    ASSERT_EQ(count, 7);
    std::vector<double> flat(count + 1);
    VK_Util_FlattenBuckets(buckets, 4, flat.data());
    const std::vector<double> sorted = {0.0, 0.1, 0.12, 0.33, 0.5, 0.5, 0.9, 1.0};
    EXPECT_EQ(flat, sorted);

    int index;
    VK_Util_FindReal(flat.data(), count, 0.33, &index);
    EXPECT_EQ(index, 3);
    const double three[] = {0, 0.5, 1};
    VK_Util_FindReal(three, 2, 0.5, &index);
    EXPECT_EQ(index, 1);
    VK_Util_FindReal(three, 2, 1.0, &index);
    EXPECT_EQ(index, 2);
    // Values that are not stored end the search with -1 without reading
    // outside the array.
    const double inf = std::numeric_limits<double>::infinity();
    for (double missing : {0.3, 0.75, -1.0, 2.0, 1e300, inf, -inf, std::nan("")}) {
        VK_Util_FindReal(three, 2, missing, &index);
        EXPECT_EQ(index, -1) << missing;
    }
    const double unbounded[] = {-inf, 0, 1, inf};
    VK_Util_FindReal(unbounded, 3, 1.0, &index);
    EXPECT_EQ(index, 2);
    VK_Util_FindReal(unbounded, 3, 0.5, &index);
    EXPECT_EQ(index, -1);
    const double same[] = {2, 2, 2};
    VK_Util_FindReal(same, 2, 2.0, &index);
    EXPECT_EQ(index, 0);
    VK_Util_FindReal(same, 2, 3.0, &index);
    EXPECT_EQ(index, -1);
}

} // namespace
