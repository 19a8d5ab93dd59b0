#pragma once
// The sparse linear solver of the interpolation routines: a dense matrix is
// thinned to its entries above 1e-6, ordered into block lower triangular
// form and each diagonal block factorised by Gaussian elimination with
// Markowitz pivoting under a threshold, all in single precision. Nothing is
// kept between calls, so solves may run on several threads.
#include <cstdint>

#include "pncurves/records.h"

namespace pncurves {

// x = a^-1 b for the n by n matrix of row pointers a: 1, or 0 with x
// untouched when the matrix is singular (a structural gap or a pivot of
// exactly 0 in single precision, with the line " ma28a : singular matrix !! "
// on standard output) or the factors do not fit (one line "> Error : ...").
// The single-precision solution is refined against the full double matrix,
// so a well-conditioned system is solved to double precision. a and b are
// not changed.
PNCURVES_EXPORT int bsp_gauss(int n, double** a, double* b, double* x);

// The least-squares solution of the m equations p x = v in n unknowns
// (normal equations): 1 with x written; 0 with x untouched for m < n or a
// singular system. m = n is solved directly.
PNCURVES_EXPORT short least_square_sol1d(int m, int n, double** p, double* v, double* x);

// Factorisation results of ma28a.
enum : int {
    MA28_OK = 0,
    MA28_STRUCTURALLY_SINGULAR = -1,
    MA28_NUMERICALLY_SINGULAR = -2,
    MA28_ROW_INDICES_SHORT = -3,
    MA28_VALUES_SHORT = -4,
    MA28_FACTORS_GIVEN_UP = -5,
    MA28_ROW_INDICES_SHORT_AFTER_GIVING_UP = -6,
    MA28_VALUES_SHORT_FOR_ORDERING = -7,
    MA28_ORDER_BELOW_1 = -8,
    MA28_NO_ENTRIES = -9,
    MA28_VALUE_LENGTH_BELOW_NZ = -10,
    MA28_ROW_INDEX_LENGTH_BELOW_NZ = -11,
    MA28_INDEX_OUT_OF_RANGE = -12,
    MA28_DUPLICATES_SUMMED = -14,
};

// Analyses and factorises the n by n matrix of the nz entries (values[i],
// rows[i], cols[i]), indices from 1. values and cols have room for
// value_length entries, rows for row_index_length; on return they hold the
// factors. u is the pivot threshold (clamped into [0, 0.9999]). keep (5 n)
// receives what sparse_solve_factored needs; iwork (8 n) and rwork (n) are
// work space. The result is also stored in *flag; only MA28_OK and
// MA28_DUPLICATES_SUMMED leave factors to solve with.
PNCURVES_EXPORT int ma28a(int n, int nz, float* values, int value_length, std::int32_t* rows,
                          int row_index_length, std::int32_t* cols, float u, std::int32_t* keep,
                          std::int32_t* iwork, float* rwork, int* flag);

// Solves with the factors ma28a left: mode 1 overwrites rhs with the solution
// of A x = rhs (the only mode there is). rwork holds n floats.
PNCURVES_EXPORT void sparse_solve_factored(int n, const float* values, int value_length,
                                           const std::int32_t* cols, const std::int32_t* keep,
                                           float* rhs, float* rwork, int mode);

} // namespace pncurves
