#include "pncurves/solver.h"

#include "guard.h"

#include "gauss.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace pncurves {

namespace {

constexpr double kDropLimit = 1e-6;
// Refinement steps against the double matrix; each gains about the digits
// the single-precision factors hold.
constexpr int kRefinements = 30;
// Backward error a refined solution reaches on any system the factors can
// solve; float rounding alone leaves about 1e-7.
constexpr double kSettled = 1e-10;

const char* failureText(int flag) {
    switch (flag) {
    case MA28_ROW_INDICES_SHORT:
    case MA28_ROW_INDICES_SHORT_AFTER_GIVING_UP:
        return "the column file does not fit the row-index array";
    case MA28_VALUES_SHORT:
    case MA28_FACTORS_GIVEN_UP:
        return "the factors do not fit the value array";
    case MA28_VALUES_SHORT_FOR_ORDERING:
        return "the block ordering does not fit the value array";
    default:
        return "the entry list was refused";
    }
}

// The largest magnitude; NaN when any value is not a number.
double maxNorm(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) {
        const double a = std::fabs(x);
        if (a > m)
            m = a;
        else if (a != a)
            return a;
    }
    return m;
}

} // namespace

namespace detail {

bool GaussSystem::factor(int n, double** a) {
    n_ = n;
    nz_ = 0;
    normA_ = 0.0;
    rowStart_.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    colOf_.clear();
    valueOf_.clear();
    if (n < 1) {
        std::printf(" ma28a : singular matrix !! \n");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j) {
            if (a[i][j] == 0.0)
                continue;
            if (!std::isfinite(a[i][j])) {
                std::printf("> Error : bsp_gauss: the matrix holds a value that is not a number\n");
                return false;
            }
            colOf_.push_back(j);
            valueOf_.push_back(a[i][j]);
            rowSum += std::fabs(a[i][j]);
            nz_ += std::fabs(a[i][j]) > kDropLimit ? 1 : 0;
        }
        rowStart_[i + 1] = static_cast<int>(colOf_.size());
        normA_ = std::fmax(normA_, rowSum);
    }
    // The value and row-index arrays are told 4 nz and 2 nz; fill-in can
    // need more than that, and a system that could be solved is not refused
    // for room: the second try has room for dense factors.
    int flag = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const long long dense = static_cast<long long>(n) * n + n;
        const long long licn = attempt == 0 ? 4LL * nz_ : std::max(4LL * nz_, 2 * dense);
        const long long lirn = attempt == 0 ? 2LL * nz_ : std::max(2LL * nz_, dense);
        if (licn > INT32_MAX || lirn > INT32_MAX) {
            flag = MA28_VALUES_SHORT;
            break;
        }
        values_.assign(static_cast<size_t>(std::max(licn, 1LL)), 0.0f);
        cols_.assign(values_.size(), 0);
        std::vector<std::int32_t> rows(static_cast<size_t>(std::max(lirn, 1LL))),
            iwork(8 * static_cast<size_t>(n));
        keep_.assign(5 * static_cast<size_t>(n), 0);
        rwork_.assign(n, 0.0f);
        rhs_.assign(n, 0.0f);
        for (int i = 0, e = 0; i < n; ++i)
            for (int f = rowStart_[i]; f < rowStart_[i + 1]; ++f)
                if (std::fabs(valueOf_[f]) > kDropLimit) {
                    values_[e] = static_cast<float>(valueOf_[f]);
                    rows[e] = i + 1;
                    cols_[e] = colOf_[f] + 1;
                    ++e;
                }
        ma28a(n, nz_, values_.data(), static_cast<int>(licn), rows.data(), static_cast<int>(lirn),
              cols_.data(), 1.0f, keep_.data(), iwork.data(), rwork_.data(), &flag);
        licn_ = static_cast<int>(licn);
        const bool room = flag <= MA28_ROW_INDICES_SHORT && flag >= MA28_VALUES_SHORT_FOR_ORDERING;
        if (!room)
            break;
    }
    if (flag == MA28_STRUCTURALLY_SINGULAR || flag == MA28_NUMERICALLY_SINGULAR ||
        flag == MA28_NO_ENTRIES) {
        std::printf(" ma28a : singular matrix !! \n");
        return false;
    }
    if (flag < 0 && flag != MA28_DUPLICATES_SUMMED) {
        std::printf("> Error : bsp_gauss: %s (ma28a %d)\n", failureText(flag), flag);
        return false;
    }
    return true;
}

void GaussSystem::solveFactored(const std::vector<double>& r, std::vector<double>* out) {
    // The right side is scaled to order 1 so that single precision keeps its
    // digits whatever the size of a residual.
    const double s = maxNorm(r);
    out->assign(n_, 0.0);
    if (!(s > 0.0) || !std::isfinite(s))
        return;
    for (int i = 0; i < n_; ++i)
        rhs_[i] = static_cast<float>(r[i] / s);
    sparse_solve_factored(n_, values_.data(), licn_, cols_.data(), keep_.data(), rhs_.data(),
                          rwork_.data(), 1);
    for (int i = 0; i < n_; ++i)
        (*out)[i] = s * rhs_[i];
}

double GaussSystem::residual(const double* b, const std::vector<double>& y,
                             std::vector<double>* res) const {
    for (int i = 0; i < n_; ++i) {
        long double t = b[i];
        for (int f = rowStart_[i]; f < rowStart_[i + 1]; ++f)
            t -= static_cast<long double>(valueOf_[f]) * y[colOf_[f]];
        (*res)[i] = static_cast<double>(t);
    }
    return maxNorm(*res);
}

bool GaussSystem::solve(const double* b, double* x) {
    const int n = n_;
    double normB = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(b[i])) {
            std::printf("> Error : bsp_gauss: the right side holds a value that is not a number\n");
            return false;
        }
        normB = std::max(normB, std::fabs(b[i]));
    }
    std::vector<double>& sol = sol_;
    std::vector<double>& r = r_;
    std::vector<double>& d = d_;
    std::vector<double>& next = next_;
    std::vector<double>& rn = rn_;
    r.assign(b, b + n);
    next.resize(n);
    rn.resize(n);
    solveFactored(r, &sol);
    // The single-precision solve without the dropped entries misses data far
    // from the origin by more than its own size: refine against the full
    // matrix while the residual falls, until it is the rounding of the data.
    double best = residual(b, sol, &r);
    for (int step = 0; step < kRefinements && std::isfinite(best); ++step) {
        if (best <= 1e-15 * (normA_ * maxNorm(sol) + normB))
            break;
        solveFactored(r, &d);
        for (int i = 0; i < n; ++i)
            next[i] = sol[i] + d[i];
        const double res = residual(b, next, &rn);
        if (!(res < best))
            break;
        // A correction of a unit or two in the last place is rounding.
        const bool settled = maxNorm(d) <= 4e-16 * maxNorm(next);
        sol.swap(next);
        r.swap(rn);
        best = res;
        if (settled)
            break;
    }
    // Where the refinement cannot settle, the factors are too near singular
    // to mean anything (a pivot that rounding left just off zero): the
    // single-precision answer would be noise, so it is refused.
    if (!std::isfinite(best) || best > kSettled * (normA_ * maxNorm(sol) + normB)) {
        std::printf(" ma28a : singular matrix !! \n");
        return false;
    }
    for (int i = 0; i < n; ++i)
        x[i] = sol[i];
    return true;
}

} // namespace detail

namespace {

int bsp_gaussBody(int n, double** a, double* b, double* x) {
    detail::GaussSystem system;
    return system.factor(n, a) && system.solve(b, x) ? 1 : 0;
}

} // namespace

int bsp_gauss(int n, double** a, double* b, double* x) {
    return detail::Guarded("bsp_gauss", 0, [&] { return bsp_gaussBody(n, a, b, x); });
}

namespace {

short LeastSquareBody(int m, int n, double** p, double* v, double* x) {
    if (m < n || n < 1)
        return 0;
    if (m == n)
        return bsp_gauss(n, p, v, x) ? 1 : 0;
    std::vector<double> N(static_cast<size_t>(n) * n), r(n), s(n);
    std::vector<double*> rows(n);
    for (int j = 0; j < n; ++j) {
        rows[j] = N.data() + static_cast<size_t>(j) * n;
        for (int i = 0; i < n; ++i) {
            double t = 0.0;
            for (int k = 0; k < m; ++k)
                t += p[k][j] * p[k][i];
            rows[j][i] = t;
        }
    }
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        for (int j = 0; j < m; ++j)
            t += v[j] * p[j][i];
        r[i] = t;
    }
    if (!bsp_gauss(n, rows.data(), r.data(), s.data()))
        return 0;
    for (int i = 0; i < n; ++i)
        x[i] = s[i];
    return 1;
}

} // namespace

short least_square_sol1d(int m, int n, double** p, double* v, double* x) {
    return detail::Guarded("least_square_sol1d", static_cast<short>(0),
                           [&] { return LeastSquareBody(m, n, p, v, x); });
}

} // namespace pncurves
