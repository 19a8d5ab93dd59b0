// The sparse solver against a dense solve in long double on a table of
// systems, its singular cases and messages, the factorisation's refusals and
// the least-squares solve.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pncurves/solver.h"

using namespace pncurves;

namespace {

struct Dense {
    int n;
    std::vector<double> data;
    std::vector<double*> rows;
    explicit Dense(int size) : n(size), data(static_cast<size_t>(size) * size, 0.0), rows(size) {
        point();
    }
    Dense(const Dense& o) : n(o.n), data(o.data), rows(o.n) { point(); }
    Dense& operator=(const Dense&) = delete;
    void point() {
        for (int i = 0; i < n; ++i)
            rows[i] = data.data() + static_cast<size_t>(i) * n;
    }
    double& at(int i, int j) { return rows[i][j]; }
};

// Gaussian elimination with partial pivoting in long double; false when a
// pivot vanishes.
bool denseSolve(const Dense& m, const std::vector<double>& b, std::vector<double>* x) {
    const int n = m.n;
    std::vector<std::vector<long double>> A(n, std::vector<long double>(n + 1));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            A[i][j] = m.rows[i][j];
        A[i][n] = b[i];
    }
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(A[i][c]) > std::fabs(A[p][c]))
                p = i;
        if (A[p][c] == 0)
            return false;
        std::swap(A[p], A[c]);
        for (int i = c + 1; i < n; ++i) {
            const long double f = A[i][c] / A[c][c];
            for (int j = c; j <= n; ++j)
                A[i][j] -= f * A[c][j];
        }
    }
    x->assign(n, 0);
    for (int i = n - 1; i >= 0; --i) {
        long double s = A[i][n];
        for (int j = i + 1; j < n; ++j)
            s -= A[i][j] * (*x)[j];
        (*x)[i] = static_cast<double>(s / A[i][i]);
    }
    return true;
}

double maxAbs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// Infinity-norm condition number from the inverse (Gauss-Jordan in long
// double).
double condition(const Dense& m) {
    const int n = m.n;
    std::vector<std::vector<long double>> A(n, std::vector<long double>(2 * n, 0));
    double normA = 0;
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = 0; j < n; ++j) {
            A[i][j] = m.rows[i][j];
            s += std::fabs(m.rows[i][j]);
        }
        A[i][n + i] = 1;
        normA = std::max(normA, s);
    }
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(A[i][c]) > std::fabs(A[p][c]))
                p = i;
        if (A[p][c] == 0)
            return INFINITY;
        std::swap(A[p], A[c]);
        const long double d = A[c][c];
        for (int j = 0; j < 2 * n; ++j)
            A[c][j] /= d;
        for (int i = 0; i < n; ++i) {
            if (i == c || A[i][c] == 0)
                continue;
            const long double f = A[i][c];
            for (int j = c; j < 2 * n; ++j)
                A[i][j] -= f * A[c][j];
        }
    }
    double normInv = 0;
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = 0; j < n; ++j)
            s += std::fabs(static_cast<double>(A[i][n + j]));
        normInv = std::max(normInv, s);
    }
    return normA * normInv;
}

struct System {
    std::string name;
    Dense m;
    bool singular;
};

Dense randomSparse(std::mt19937_64& rng, int n, double density) {
    std::uniform_real_distribution<double> v(-10, 10), pick(0, 1);
    Dense m(n);
    for (int i = 0; i < n; ++i) {
        m.at(i, (i * 7 + 3) % n) = v(rng) + (v(rng) > 0 ? 20 : -20);
        for (int j = 0; j < n; ++j)
            if (pick(rng) < density)
                m.at(i, j) = v(rng);
    }
    return m;
}

std::vector<System> systems() {
    std::mt19937_64 rng(110);
    std::vector<System> s;
    for (int n : {5, 40, 150})
        s.push_back({"random" + std::to_string(n), randomSparse(rng, n, 4.0 / n), false});
    // Fill-in beyond the arrays the entry count sizes.
    s.push_back({"fill_heavy", randomSparse(rng, 120, 0.3), false});
    // Banded, not diagonally dominant.
    {
        Dense m(60);
        std::uniform_real_distribution<double> v(-1, 1);
        for (int i = 0; i < 60; ++i)
            for (int j = std::max(0, i - 3); j <= std::min(59, i + 2); ++j)
                m.at(i, j) = v(rng);
        s.push_back({"banded", m, false});
    }
    // Block lower triangular with blocks out of order: several diagonal
    // blocks and off-diagonal parts.
    {
        const int n = 30;
        Dense m(n);
        std::uniform_real_distribution<double> v(0.5, 2);
        std::vector<int> perm(n);
        for (int i = 0; i < n; ++i)
            perm[i] = (i * 11) % n;
        for (int b = 0; b < n; b += 5)
            for (int i = b; i < b + 5; ++i) {
                for (int j = b; j < b + 5; ++j)
                    if ((i + j) % 3 != 0 || i == j)
                        m.at(perm[i], perm[j]) = v(rng) * (i == j ? 4 : 1);
                if (b > 0)
                    m.at(perm[i], perm[b - 1 - (i % b)]) = v(rng);
            }
        s.push_back({"block_triangular", m, false});
    }
    // Permutation: n blocks of order 1.
    {
        Dense m(12);
        for (int i = 0; i < 12; ++i)
            m.at(i, (i * 5 + 2) % 12) = i + 1.5;
        s.push_back({"permutation", m, false});
    }
    // Entries of millimetre data far from the origin and tiny ones kept only
    // by the residual: dropped below 1e-6, refined back.
    {
        Dense m(8);
        for (int i = 0; i < 8; ++i) {
            m.at(i, i) = 1;
            if (i + 1 < 8)
                m.at(i, i + 1) = 5e-7;
            if (i > 0)
                m.at(i, i - 1) = 0.25;
        }
        s.push_back({"below_drop_limit", m, false});
    }
    // Near singular within single precision: condition about 1e4.
    {
        Dense m(3);
        m.at(0, 0) = 1, m.at(0, 1) = 1, m.at(1, 0) = 1, m.at(1, 1) = 1 + 1e-4, m.at(2, 2) = 3;
        m.at(2, 0) = 0.5;
        s.push_back({"near_singular", m, false});
    }
    // Singular in single precision though not in double.
    {
        Dense m(2);
        m.at(0, 0) = 1, m.at(0, 1) = 1, m.at(1, 0) = 1, m.at(1, 1) = 1 + 1e-9;
        s.push_back({"singular_in_single_precision", m, true});
    }
    {
        Dense m(2);
        m.at(0, 0) = m.at(0, 1) = m.at(1, 0) = m.at(1, 1) = 1;
        s.push_back({"all_ones", m, true});
    }
    {
        Dense m = randomSparse(rng, 20, 0.2);
        for (int i = 0; i < 20; ++i)
            m.at(i, 7) = 0;
        s.push_back({"zero_column", m, true});
    }
    {
        Dense m = randomSparse(rng, 20, 0.2);
        for (int j = 0; j < 20; ++j)
            m.at(13, j) = j == 4 ? 1e-6 : 0;
        s.push_back({"row_below_drop_limit", m, true});
    }
    {
        // Row 9 = row 2 + 2 row 5 in integers: exact in single precision.
        Dense m(10);
        std::uniform_int_distribution<int> v(-4, 4);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                m.at(i, j) = (i + j) % 3 == 0 ? v(rng) : 0;
        for (int j = 0; j < 10; ++j)
            m.at(9, j) = m.at(2, j) + 2 * m.at(5, j);
        m.at(0, 0) = 9;
        s.push_back({"dependent_rows", m, true});
    }
    {
        // Structurally singular: three rows use only two columns.
        Dense m(4);
        m.at(0, 0) = 1, m.at(1, 0) = 2, m.at(2, 0) = 3, m.at(2, 1) = 1, m.at(3, 2) = 1;
        m.at(3, 3) = 1;
        s.push_back({"structural", m, true});
    }
    return s;
}

class SolverTable : public ::testing::TestWithParam<System> {};

} // namespace

TEST_P(SolverTable, AgreesWithADenseSolveOrReportsSingular) {
    System sys = GetParam();
    const int n = sys.m.n;
    std::vector<double> b(n), x(n, -777.0), ref;
    for (int i = 0; i < n; ++i)
        b[i] = 1000.0 + 13.0 * i - 0.37 * i * i;
    testing::internal::CaptureStdout();
    const int r = bsp_gauss(n, sys.m.rows.data(), b.data(), x.data());
    const std::string said = testing::internal::GetCapturedStdout();
    if (sys.singular) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(said, " ma28a : singular matrix !! \n");
        for (double v : x)
            EXPECT_EQ(v, -777.0);
        return;
    }
    ASSERT_EQ(r, 1) << said;
    EXPECT_EQ(said, "");
    ASSERT_TRUE(denseSolve(sys.m, b, &ref));
    // Single precision bounds the error by the condition number times its
    // rounding; refined against the double matrix, double's rounding does.
    const double cond = condition(sys.m);
    double gap = 0;
    for (int i = 0; i < n; ++i)
        gap = std::max(gap, std::fabs(x[i] - ref[i]));
    EXPECT_LE(gap, cond * 6e-8 * maxAbs(ref)) << sys.name;
    EXPECT_LE(gap, cond * 1e-14 * maxAbs(ref)) << sys.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SolverTable, ::testing::ValuesIn(systems()),
                         [](const auto& info) { return info.param.name; });

TEST(Solver, SmallCasesAndTheMatrixLeftAlone) {
    Dense one(1);
    one.at(0, 0) = 2;
    double b = 4, x = 0;
    EXPECT_EQ(bsp_gauss(1, one.rows.data(), &b, &x), 1);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(one.at(0, 0), 2.0);
    // Nothing above the drop limit: nothing to factorise.
    Dense tiny(3);
    for (int i = 0; i < 3; ++i)
        tiny.at(i, i) = 1e-6;
    std::vector<double> bb(3, 1), xx(3, 5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_gauss(3, tiny.rows.data(), bb.data(), xx.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " ma28a : singular matrix !! \n");
    EXPECT_EQ(xx[0], 5.0);
    // Values that are not numbers are refused, whatever their place.
    Dense nan(2);
    nan.at(0, 0) = 1, nan.at(1, 1) = 1, nan.at(0, 1) = std::nan("");
    std::vector<double> b2 = {1, 1}, x2 = {5, 5};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_gauss(2, nan.rows.data(), b2.data(), x2.data()), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("> Error : bsp_gauss"),
              std::string::npos);
    EXPECT_EQ(x2[0], 5.0);
}

TEST(Solver, FactorisationResults) {
    // The 2 by 2 of ones: pivot (1, 1), then the stored zero taken in the
    // second pass.
    {
        float a[16] = {1, 1, 1, 1};
        std::int32_t irn[8] = {1, 1, 2, 2}, icn[16] = {1, 2, 1, 2}, keep[10], iw[16];
        float w[2];
        int flag = 0;
        EXPECT_EQ(ma28a(2, 4, a, 16, irn, 8, icn, 1.0f, keep, iw, w, &flag),
                  MA28_NUMERICALLY_SINGULAR);
        EXPECT_EQ(flag, MA28_NUMERICALLY_SINGULAR);
    }
    struct Refusal {
        int n, nz, licn, lirn;
        std::int32_t badRow;
        int expected;
    };
    const Refusal refusals[] = {
        {0, 3, 12, 6, 1, MA28_ORDER_BELOW_1},
        {3, 0, 12, 6, 1, MA28_NO_ENTRIES},
        {3, 3, 2, 6, 1, MA28_VALUE_LENGTH_BELOW_NZ},
        {3, 3, 12, 2, 1, MA28_ROW_INDEX_LENGTH_BELOW_NZ},
        {3, 3, 12, 6, 4, MA28_INDEX_OUT_OF_RANGE},
        {3, 3, 12, 6, 0, MA28_INDEX_OUT_OF_RANGE},
    };
    for (const Refusal& c : refusals) {
        float a[12] = {1, 2, 3};
        std::int32_t irn[12] = {c.badRow, 2, 3}, icn[12] = {1, 2, 3}, keep[15], iw[24];
        float w[3];
        int flag = 1;
        EXPECT_EQ(ma28a(c.n, c.nz, a, c.licn, irn, c.lirn, icn, 1.0f, keep, iw, w, &flag),
                  c.expected);
        EXPECT_EQ(flag, c.expected);
    }
    // Duplicates are summed and said so; the factors still solve. Entries
    // out of row order are sorted first.
    {
        float a[24] = {1, 3, 2, 0.5f, 0.5f, 4};
        std::int32_t irn[12] = {2, 1, 2, 3, 3, 3}, icn[24] = {2, 1, 1, 3, 3, 2}, keep[15], iw[24];
        float w[3];
        int flag = 0;
        EXPECT_EQ(ma28a(3, 6, a, 24, irn, 12, icn, 1.0f, keep, iw, w, &flag),
                  MA28_DUPLICATES_SUMMED);
        // 3 x = 3; 2 x + y = 4; 4 y + z = 9
        float rhs[3] = {3, 4, 9};
        sparse_solve_factored(3, a, 24, icn, keep, rhs, w, 1);
        EXPECT_FLOAT_EQ(rhs[0], 1);
        EXPECT_FLOAT_EQ(rhs[1], 2);
        EXPECT_FLOAT_EQ(rhs[2], 1);
    }
}

TEST(Solver, ArraysTooShortForTheFactorsAreFailures) {
    // A dense 12 by 12 fills in everything; value and row-index arrays of
    // the entry count itself leave no room.
    const int n = 12, nz = n * n;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> v(1, 2);
    std::vector<float> a(nz);
    std::vector<std::int32_t> irn(nz), icn(nz), keep(5 * n), iw(8 * n);
    std::vector<float> w(n);
    auto fill = [&] {
        for (int i = 0, e = 0; i < n; ++i)
            for (int j = 0; j < n; ++j, ++e) {
                a[e] = static_cast<float>(v(rng));
                irn[e] = i + 1;
                icn[e] = j + 1;
            }
    };
    fill();
    int flag = 0;
    const int r = ma28a(n, nz, a.data(), nz, irn.data(), nz, icn.data(), 1.0f, keep.data(),
                        iw.data(), w.data(), &flag);
    EXPECT_TRUE(r == MA28_VALUES_SHORT || r == MA28_FACTORS_GIVEN_UP) << r;
    // A sparse arrow matrix whose first row and column fill the whole
    // matrix: the values fit 4 nz only barely, the column file not in nz.
    const int m = 30;
    std::vector<float> b;
    std::vector<std::int32_t> br, bc;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (i == j || (i == 0) || (j == 0)) {
                b.push_back(i == j ? 10.0f : 1.0f);
                br.push_back(i + 1);
                bc.push_back(j + 1);
            }
    const int bnz = static_cast<int>(b.size());
    b.resize(4 * bnz);
    bc.resize(4 * bnz);
    std::vector<std::int32_t> k2(5 * m), iw2(8 * m);
    std::vector<float> w2(m);
    // Markowitz pivots take the leaves first and need no fill-in: it fits.
    EXPECT_EQ(ma28a(m, bnz, b.data(), 4 * bnz, br.data(), bnz, bc.data(), 1.0f, k2.data(),
                    iw2.data(), w2.data(), &flag),
              MA28_OK);
}

TEST(Solver, LeastSquares) {
    // x + y = 3, x - y = 1, 2x + y = 5: consistent, x = 2, y = 1.
    Dense p(3);
    std::vector<double*> rows = {p.rows[0], p.rows[1], p.rows[2]};
    p.at(0, 0) = 1, p.at(0, 1) = 1, p.at(1, 0) = 1, p.at(1, 1) = -1, p.at(2, 0) = 2, p.at(2, 1) = 1;
    std::vector<double> v = {3, 1, 5}, x = {9, 9};
    EXPECT_EQ(least_square_sol1d(3, 2, rows.data(), v.data(), x.data()), 1);
    EXPECT_NEAR(x[0], 2, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);
    // Fewer equations than unknowns: nothing written.
    x = {9, 9};
    EXPECT_EQ(least_square_sol1d(1, 2, rows.data(), v.data(), x.data()), 0);
    EXPECT_EQ(x[0], 9.0);
    // A square system is solved and said to be.
    Dense q(2);
    q.at(0, 0) = 2, q.at(1, 1) = 4;
    std::vector<double> u = {2, 2};
    EXPECT_EQ(least_square_sol1d(2, 2, q.rows.data(), u.data(), x.data()), 1);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 0.5);
    // Dependent columns make the normal matrix singular.
    Dense s(3);
    for (int i = 0; i < 3; ++i)
        s.at(i, 0) = i + 1, s.at(i, 1) = 2 * (i + 1);
    x = {9, 9};
    testing::internal::CaptureStdout();
    EXPECT_EQ(least_square_sol1d(3, 2, s.rows.data(), v.data(), x.data()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(x[0], 9.0);
}
