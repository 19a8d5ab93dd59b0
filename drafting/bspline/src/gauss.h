#pragma once
// One matrix factorised once and solved for several right sides: the
// interpolation routines solve every coordinate, row and column of a
// direction with the same collocation matrix.
#include <cstdint>
#include <vector>

namespace pncurves::detail {

class GaussSystem {
public:
    // false, with the solver's line on standard output, when the matrix is
    // singular, holds a value that is not a number, or its factors do not fit.
    bool factor(int n, double** a);
    // x = a^-1 b; false (x untouched, the singular line printed) when the
    // refined solution does not settle or b holds a value that is not a
    // number.
    bool solve(const double* b, double* x);

private:
    int n_ = 0, nz_ = 0, licn_ = 0;
    // Every non-zero entry in double, row by row, for the residuals.
    std::vector<int> rowStart_, colOf_;
    std::vector<double> valueOf_;
    double normA_ = 0.0;
    // The single-precision factors.
    std::vector<float> values_, rwork_, rhs_;
    std::vector<std::int32_t> cols_, keep_;
    // Work of the refinement, kept between the right sides.
    std::vector<double> sol_, r_, d_, next_, rn_;

    void solveFactored(const std::vector<double>& r, std::vector<double>* out);
    double residual(const double* b, const std::vector<double>& y, std::vector<double>* res) const;
};

// A dense n by n matrix as the row pointers the solver takes, zeroed.
struct DenseMatrix {
    explicit DenseMatrix(int size)
        : n(size), data(static_cast<size_t>(size) * static_cast<size_t>(size), 0.0), rows(size) {
        for (int i = 0; i < n; ++i)
            rows[i] = data.data() + static_cast<size_t>(i) * static_cast<size_t>(n);
    }
    double** get() { return rows.data(); }
    int n;
    std::vector<double> data;
    std::vector<double*> rows;
};

} // namespace pncurves::detail
