#include "curvanta/matrix.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>

#include "point_ops.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Last stored column index of one row. Band rows keep c more entries when the
// record pivots: row interchanges widen the upper band from c to 2c.
// -1 when the band is negative or the row would pass the range of int.
int storedLast(int cols, int kind, int band, bool pivoting) {
    if (kind != VK_RMAT_BAND) {
        return cols;
    }
    if (band < 0) {
        return -1;
    }
    const std::int64_t c = band / 2;
    const std::int64_t last = std::max<std::int64_t>({2 * c, band - 1, 1});
    const std::int64_t stored = pivoting ? last + c : last;
    return stored > INT_MAX ? -1 : static_cast<int>(stored);
}

// Entry (i, j) of a full, triangular or band matrix.
class Entries {
public:
    explicit Entries(const rmatrix* M)
        : data_(M->data), c_(M->kind == VK_RMAT_BAND ? M->band / 2 : 0),
          band_(M->kind == VK_RMAT_BAND) {}
    double& operator()(int i, int j) const { return band_ ? data_[i][j - i + c_] : data_[i][j]; }

private:
    double** data_;
    int c_;
    bool band_;
};

// Column range of row i that a product reads: [lo, hi].
void rowRange(const rmatrix* M, int i, int* lo, int* hi) {
    switch (M->kind) {
    case VK_RMAT_FULL:
        *lo = 0;
        *hi = M->cols;
        break;
    case VK_RMAT_LOWER:
        *lo = 0;
        *hi = std::min(i, M->cols);
        break;
    case VK_RMAT_UPPER:
        *lo = i;
        *hi = M->cols;
        break;
    default: {
        const int c = M->band / 2;
        *lo = std::max(0, i - c);
        *hi = std::min(M->cols, i + c);
        break;
    }
    }
}

bool isSolvable(const rmatrix* M) {
    return M->rows >= 0 && M->rows == M->cols && M->data &&
           (M->kind == VK_RMAT_FULL || M->kind == VK_RMAT_BAND);
}

// Widths of a factorised matrix: rows below the diagonal that hold
// multipliers, columns above it that hold U.
int lowerWidth(const rmatrix* M) {
    return M->kind == VK_RMAT_BAND ? M->band / 2 : M->rows;
}

int upperWidth(const rmatrix* M) {
    if (M->kind != VK_RMAT_BAND) {
        return M->rows;
    }
    const int c = M->band / 2;
    return M->pivot ? 2 * c : c;
}

// Full storage that a caller attached has no room for a row order, so it is
// factorised by plane rotations instead (Q R, with each rotation kept as one
// number in the entry it zeroes); that needs no row interchanges.
bool rotates(const rmatrix* M) {
    return !M->pivot && M->kind == VK_RMAT_FULL;
}

// The rotation (c, s) of rows k and i as one number: s / 2 when |s| < |c|
// (then c > 0), 2 / c otherwise (then s > 0), 1 for c = 0.
double packRotation(double c, double s) {
    if (c == 0.0) {
        return 1.0;
    }
    return std::fabs(s) < std::fabs(c) ? 0.5 * s : 2.0 / c;
}

void unpackRotation(double rho, double* c, double* s) {
    if (rho == 1.0) {
        *c = 0.0;
        *s = 1.0;
    } else if (std::fabs(rho) < 1.0) {
        *s = 2.0 * rho;
        *c = std::sqrt(1.0 - *s * *s);
    } else {
        *c = 2.0 / rho;
        *s = std::sqrt(1.0 - *c * *c);
    }
}

short rotationFactor(rmatrix* M) {
    const int n = M->rows;
    double** a = M->data;
    for (int k = 0; k < n; ++k) {
        for (int i = k + 1; i <= n; ++i) {
            const double b = a[i][k];
            if (b == 0.0) {
                continue; // 0 stands for no rotation
            }
            const double r = std::hypot(a[k][k], b);
            double c = a[k][k] / r;
            double s = b / r;
            // The sign that the packed form can give back.
            if ((std::fabs(s) < std::fabs(c) && c < 0.0) ||
                (std::fabs(s) >= std::fabs(c) && s < 0.0)) {
                c = -c;
                s = -s;
            }
            for (int j = k; j <= n; ++j) {
                const double top = a[k][j];
                const double bottom = a[i][j];
                a[k][j] = c * top + s * bottom;
                a[i][j] = c * bottom - s * top;
            }
            a[i][k] = packRotation(c, s);
        }
    }
    for (int k = 0; k <= n; ++k) {
        if (!(std::fabs(a[k][k]) >= VK_PIVOT_TOL)) {
            return 1;
        }
    }
    return 0;
}

// The rotations of the factorisation applied to a right-hand side.
template <class T, class Rotate> void applyRotations(const rmatrix* M, T* x, Rotate rotate) {
    const int n = M->rows;
    for (int k = 0; k < n; ++k) {
        for (int i = k + 1; i <= n; ++i) {
            const double rho = M->data[i][k];
            if (rho != 0.0) {
                double c, s;
                unpackRotation(rho, &c, &s);
                rotate(c, s, x[k], x[i]);
            }
        }
    }
}

// c P + s Q and c Q - s P of weighted points; z and w only when both have them.
void rotateCPts(double c, double s, VK_CPOINT& P, VK_CPOINT& Q) {
    const VK_CPOINT p = P;
    const VK_CPOINT q = Q;
    const bool z = hasZ(p.z) && hasZ(q.z);
    const bool w = hasW(p.w) && hasW(q.w);
    P = {c * p.x + s * q.x, c * p.y + s * q.y, z ? c * p.z + s * q.z : VK_NO_Z,
         w ? c * p.w + s * q.w : VK_NO_WEIGHT};
    Q = {c * q.x - s * p.x, c * q.y - s * p.y, z ? c * q.z - s * p.z : VK_NO_Z,
         w ? c * q.w - s * p.w : VK_NO_WEIGHT};
}

void releaseStorage(rmatrix* M, vk_mem* pool) {
    // Storage without a pivot order belongs to whoever attached it.
    if (M->pivot) {
        Free2DReal(M->data, pool);
        Free1DInt(M->pivot, pool);
    }
}

short multiplyInto(const rmatrix* A, const rmatrix* B, rmatrix* C, int kind, vk_mem* pool) {
    if (VK_Util_SetupRMat(C, A->rows, B->cols, kind, A->rows, pool) != 0) {
        return 1;
    }
    const Entries a(A);
    const Entries b(B);
    for (int i = 0; i <= A->rows; ++i) {
        for (int j = 0; j <= B->cols; ++j) {
            C->data[i][j] = 0.0;
            if ((kind == VK_RMAT_LOWER && j > i) || (kind == VK_RMAT_UPPER && j < i)) {
                continue;
            }
            int lo, hi;
            rowRange(A, i, &lo, &hi);
            if (B->kind == VK_RMAT_LOWER) {
                lo = std::max(lo, j);
            } else if (B->kind == VK_RMAT_UPPER) {
                hi = std::min(hi, j);
            }
            double sum = 0.0;
            for (int k = lo; k <= hi; ++k) {
                sum += a(i, k) * b(k, j);
            }
            C->data[i][j] = sum;
        }
    }
    return 0;
}

int transposedKind(int kind) {
    if (kind == VK_RMAT_LOWER) {
        return VK_RMAT_UPPER;
    }
    if (kind == VK_RMAT_UPPER) {
        return VK_RMAT_LOWER;
    }
    return kind;
}

short transposeInto(const rmatrix* A, rmatrix* T, vk_mem* pool) {
    if (VK_Util_SetupRMat(T, A->cols, A->rows, transposedKind(A->kind), A->band, pool) != 0) {
        return 1;
    }
    const Entries a(A);
    const Entries t(T);
    for (int i = 0; i <= A->rows; ++i) {
        int lo, hi;
        rowRange(A, i, &lo, &hi);
        for (int j = lo; j <= hi; ++j) {
            t(j, i) = a(i, j);
        }
    }
    return 0;
}

} // namespace

short VK_Util_InitRMat(rmatrix* M) {
    M->rows = -1;
    M->cols = -1;
    M->data = nullptr;
    M->kind = VK_RMAT_FULL;
    M->band = 0;
    M->pivot = nullptr;
    return 0;
}

short VK_Util_AllocRMat(rmatrix* M, int rows, int cols, int kind, int band, vk_mem* pool) {
    if (rows < 0 || cols < 0) {
        return 1;
    }
    const int last = storedLast(cols, kind, band, true);
    if (last < 0) {
        return 1;
    }
    double** data = Alloc2DReal(rows, last, pool);
    int* pivot = data ? Alloc1DInt(rows, pool) : nullptr;
    if (!pivot) {
        Free2DReal(data, pool);
        return 1;
    }
    std::memset(data[0], 0,
                (static_cast<size_t>(rows) + 1) * (static_cast<size_t>(last) + 1) * sizeof(double));
    for (int i = 0; i <= rows; ++i) {
        pivot[i] = i;
    }
    VK_Util_FillRMat(M, rows, cols, data, kind, band);
    M->pivot = pivot;
    return 0;
}

short VK_Util_SetupRMat(rmatrix* M, int rows, int cols, int kind, int band, vk_mem* pool) {
    if (VK_Util_IsEmptyRMat(M)) {
        return VK_Util_AllocRMat(M, rows, cols, kind, band, pool);
    }
    const bool pivoting = M->pivot != nullptr;
    const int wanted = storedLast(cols, kind, band, pivoting);
    if (rows >= 0 && cols >= 0 && rows <= M->rows && wanted >= 0 &&
        wanted <= storedLast(M->cols, M->kind, M->band, pivoting)) {
        return VK_Util_SetRMatShape(M, rows, cols, kind, band);
    }
    rmatrix fresh;
    VK_Util_InitRMat(&fresh);
    if (VK_Util_AllocRMat(&fresh, rows, cols, kind, band, pool) != 0) {
        return 1;
    }
    releaseStorage(M, pool);
    *M = fresh;
    return 0;
}

short VK_Util_FillRMat(rmatrix* M, int rows, int cols, double** data, int kind, int band) {
    M->data = data;
    M->pivot = nullptr;
    return VK_Util_SetRMatShape(M, rows, cols, kind, band);
}

short VK_Util_SetRMatShape(rmatrix* M, int rows, int cols, int kind, int band) {
    M->rows = rows;
    M->cols = cols;
    M->kind = kind;
    M->band = band;
    return 0;
}

short VK_Util_GetRMat(const rmatrix* M, int* rows, int* cols, double*** data, int* kind,
                      int* band) {
    *rows = M->rows;
    *cols = M->cols;
    *data = M->data;
    *kind = M->kind;
    *band = M->band;
    return 0;
}

short VK_Util_GetRMatData(const rmatrix* M, double*** data) {
    *data = M->data;
    return 0;
}

short VK_Util_IsEmptyRMat(const rmatrix* M) {
    return (M->rows >= 0 && M->cols >= 0 && M->data && M->band > 0) ? 0 : 1;
}

short VK_Util_LUDecompRMat(rmatrix* M) {
    if (!isSolvable(M)) {
        return 1;
    }
    if (rotates(M)) {
        return rotationFactor(M);
    }
    const int n = M->rows;
    const int lower = lowerWidth(M);
    const int upper = upperWidth(M);
    const Entries a(M);
    int* pivot = M->pivot;
    if (M->kind == VK_RMAT_BAND && pivot) {
        // The fill-in positions beyond the band start out empty.
        const int c = M->band / 2;
        for (int i = 0; i <= n; ++i) {
            std::fill(M->data[i] + 2 * c + 1, M->data[i] + 3 * c + 1, 0.0);
        }
    }
    for (int k = 0; k <= n; ++k) {
        const int lastRow = std::min(n, k + lower);
        const int lastCol = std::min(n, k + upper);
        if (pivot) {
            int best = k;
            for (int i = k + 1; i <= lastRow; ++i) {
                if (std::fabs(a(i, k)) > std::fabs(a(best, k))) {
                    best = i;
                }
            }
            pivot[k] = best;
            if (best != k) {
                for (int j = k; j <= lastCol; ++j) {
                    std::swap(a(k, j), a(best, j));
                }
            }
        }
        const double diag = a(k, k);
        if (std::fabs(diag) < VK_PIVOT_TOL) {
            return 1;
        }
        for (int i = k + 1; i <= lastRow; ++i) {
            const double l = a(i, k) / diag;
            a(i, k) = l;
            if (l != 0.0) {
                for (int j = k + 1; j <= lastCol; ++j) {
                    a(i, j) -= l * a(k, j);
                }
            }
        }
    }
    return 0;
}

short VK_Util_RMatSolveReal(const rmatrix* M, const double* b, double* x) {
    if (!isSolvable(M)) {
        return 1;
    }
    const int n = M->rows;
    const int lower = lowerWidth(M);
    const int upper = upperWidth(M);
    const Entries a(M);
    if (x != b) {
        std::memmove(x, b, (static_cast<size_t>(n) + 1) * sizeof(double));
    }
    if (rotates(M)) {
        applyRotations(M, x, [](double c, double s, double& p, double& q) {
            const double top = p;
            p = c * top + s * q;
            q = c * q - s * top;
        });
    }
    for (int k = 0; k < n && !rotates(M); ++k) {
        if (M->pivot) {
            std::swap(x[k], x[M->pivot[k]]);
        }
        for (int i = k + 1, last = std::min(n, k + lower); i <= last; ++i) {
            x[i] -= a(i, k) * x[k];
        }
    }
    for (int i = n; i >= 0; --i) {
        double s = x[i];
        for (int j = i + 1, last = std::min(n, i + upper); j <= last; ++j) {
            s -= a(i, j) * x[j];
        }
        if (VK_Util_CheckOverflow(s, a(i, i), 4)) {
            return 1;
        }
        x[i] = s / a(i, i);
    }
    return 0;
}

short VK_Util_RMatSolveCPts(const rmatrix* M, const void* rhs, short kind, VK_CPOINT* out,
                            vk_mem*) {
    if (!isSolvable(M) || (kind != 1 && kind != 2)) {
        return 1;
    }
    const int n = M->rows;
    const int lower = lowerWidth(M);
    const int upper = upperWidth(M);
    const Entries a(M);
    if (kind == 1) {
        const auto* P = static_cast<const VK_POINT*>(rhs);
        for (int i = 0; i <= n; ++i) {
            out[i] = {P[i].x, P[i].y, P[i].z, VK_NO_WEIGHT};
        }
    } else if (out != rhs) {
        std::memmove(static_cast<void*>(out), rhs,
                     (static_cast<size_t>(n) + 1) * sizeof(VK_CPOINT));
    }
    if (rotates(M)) {
        applyRotations(M, out, rotateCPts);
    }
    for (int k = 0; k < n && !rotates(M); ++k) {
        if (M->pivot) {
            std::swap(out[k], out[M->pivot[k]]);
        }
        for (int i = k + 1, last = std::min(n, k + lower); i <= last; ++i) {
            accum(out[i], -a(i, k), out[k]);
        }
    }
    for (int i = n; i >= 0; --i) {
        if (VK_Util_CheckOverflow(1.0, a(i, i), 4)) {
            return 1;
        }
        const double f = 1.0 / a(i, i);
        VK_CPOINT s = out[i];
        for (int j = i + 1, last = std::min(n, i + upper); j <= last; ++j) {
            accum(s, -a(i, j), out[j]);
        }
        out[i] = scaleCPt(f, s);
    }
    return 0;
}

short VK_Util_InvertRMat(rmatrix* M, short factorised, rmatrix* out, vk_mem* pool) {
    if (!isSolvable(M) || out == M) {
        return 1;
    }
    const int n = M->rows;
    if (VK_Util_SetupRMat(out, n, n, VK_RMAT_FULL, n + 1, pool) != 0) {
        return 1;
    }
    if (!factorised && VK_Util_LUDecompRMat(M) != 0) {
        return 1;
    }
    ScratchPool scratch;
    double* e = Alloc1DReal(n, scratch);
    double* x = Alloc1DReal(n, scratch);
    if (!e || !x) {
        return 1;
    }
    for (int k = 0; k <= n; ++k) {
        std::fill(e, e + n + 1, 0.0);
        e[k] = 1.0;
        if (VK_Util_RMatSolveReal(M, e, x) != 0) {
            return 1;
        }
        for (int i = 0; i <= n; ++i) {
            out->data[i][k] = x[i];
        }
    }
    return 0;
}

short VK_Util_RMatMult(const rmatrix* A, const rmatrix* B, rmatrix* C, vk_mem* pool) {
    if (A->cols != B->rows || A->kind == VK_RMAT_BAND || B->kind == VK_RMAT_BAND) {
        return 1;
    }
    int kind = VK_RMAT_FULL;
    if (A->kind == B->kind && (A->kind == VK_RMAT_LOWER || A->kind == VK_RMAT_UPPER)) {
        kind = A->kind;
    }
    if (C != A && C != B) {
        return multiplyInto(A, B, C, kind, pool);
    }
    ScratchPool scratch;
    rmatrix product;
    VK_Util_InitRMat(&product);
    if (multiplyInto(A, B, &product, kind, scratch) != 0 ||
        VK_Util_SetupRMat(C, product.rows, product.cols, kind, product.band, pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= product.rows; ++i) {
        std::copy(product.data[i], product.data[i] + product.cols + 1, C->data[i]);
    }
    return 0;
}

short VK_Util_RMatTimesPts(const rmatrix* M, const VK_POINT* P, VK_POINT* out) {
    if (M->kind < VK_RMAT_FULL || M->kind > VK_RMAT_BAND) {
        return 0;
    }
    const Entries a(M);
    for (int i = 0; i <= M->rows; ++i) {
        int lo, hi;
        rowRange(M, i, &lo, &hi);
        VK_POINT s = {0.0, 0.0, 0.0};
        for (int j = lo; j <= hi; ++j) {
            s = add(s, scale(a(i, j), P[j]));
        }
        out[i] = s;
    }
    return 0;
}

short VK_Util_RMatTimesCPts(const rmatrix* M, const VK_CPOINT* P, VK_CPOINT* out) {
    if (M->kind < VK_RMAT_FULL || M->kind > VK_RMAT_BAND) {
        return 0;
    }
    const Entries a(M);
    for (int i = 0; i <= M->rows; ++i) {
        int lo, hi;
        rowRange(M, i, &lo, &hi);
        VK_CPOINT s = kZeroCPt;
        for (int j = lo; j <= hi; ++j) {
            accum(s, a(i, j), P[j]);
        }
        out[i] = s;
    }
    return 0;
}

short VK_Util_RMatTimesCPtGrid(const rmatrix* A, VK_CPOINT* const* P, const rmatrix* B,
                               VK_CPOINT** Q) {
    if (A->rows != A->cols || B->rows != B->cols || A->kind == VK_RMAT_BAND ||
        B->kind == VK_RMAT_BAND) {
        return 1;
    }
    for (int i = 0; i <= A->rows; ++i) {
        int klo, khi;
        rowRange(A, i, &klo, &khi);
        for (int j = 0; j <= B->rows; ++j) {
            int llo, lhi;
            rowRange(B, j, &llo, &lhi);
            VK_CPOINT q = kZeroCPt;
            for (int k = klo; k <= khi; ++k) {
                VK_CPOINT inner = kZeroCPt;
                for (int l = llo; l <= lhi; ++l) {
                    accum(inner, B->data[j][l], P[k][l]);
                }
                accum(q, A->data[i][k], inner);
            }
            Q[i][j] = q;
        }
    }
    return 0;
}

short VK_Util_TransposeRMat(rmatrix* A, rmatrix* T, vk_mem* pool) {
    if (T != A) {
        return transposeInto(A, T, pool);
    }
    if ((A->kind == VK_RMAT_LOWER || A->kind == VK_RMAT_UPPER) && A->rows == A->cols) {
        for (int i = 0; i <= A->rows; ++i) {
            for (int j = 0; j < i; ++j) {
                if (A->kind == VK_RMAT_LOWER) {
                    A->data[j][i] = A->data[i][j];
                } else {
                    A->data[i][j] = A->data[j][i];
                }
            }
        }
        A->kind = transposedKind(A->kind);
        return 0;
    }
    rmatrix fresh;
    VK_Util_InitRMat(&fresh);
    if (transposeInto(A, &fresh, pool) != 0) {
        return 1;
    }
    releaseStorage(A, pool);
    *A = fresh;
    return 0;
}

short VK_Util_CheckOverflow(double a, double b, int kind) {
    static const double logMax = std::log(DBL_MAX);
    static const double logMin = std::log(DBL_MIN);
    switch (kind) {
    case 1:
        if ((a <= 0.0) != (b <= 0.0)) {
            return 0;
        }
        return std::fabs(b) >= DBL_MAX - std::fabs(a) ? 1 : 0;
    case 2:
        if ((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0)) {
            return 0;
        }
        return -std::fabs(b) <= std::fabs(a) - DBL_MAX ? 1 : 0;
    case 3:
        if (a == 0.0 || b == 0.0) {
            return 0;
        }
        return std::log(std::fabs(a)) + std::log(std::fabs(b)) >= logMax ? 1 : 0;
    case 4: {
        if (b == 0.0) {
            return 1;
        }
        if (a == 0.0) {
            return 0;
        }
        const double la = std::log(std::fabs(a));
        const double lb = std::log(std::fabs(b));
        return (logMin + lb < la && la < logMax + lb) ? 0 : 1;
    }
    default:
        return 1;
    }
}

short VK_Util_SolveQuadratic(double a, double b, double c, double* x1, double* x2, int* count) {
    *count = 0;
    const double s = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (VK_Util_CheckOverflow(a, s, 4) || VK_Util_CheckOverflow(b, s, 4) ||
        VK_Util_CheckOverflow(c, s, 4)) {
        return 1;
    }
    a /= s;
    b /= s;
    c /= s;
    const bool za = std::fabs(a) < VK_ZERO_TOL;
    const bool zb = std::fabs(b) < VK_ZERO_TOL;
    const bool zc = std::fabs(c) < VK_ZERO_TOL;
    if (za && zb) {
        return 0;
    }
    if ((za && zc) || (zb && zc)) {
        *x1 = *x2 = 0.0;
        *count = 1;
        return 0;
    }
    if (za) {
        if (VK_Util_CheckOverflow(-c, b, 4)) {
            return 1;
        }
        *x1 = *x2 = -c / b;
        *count = 1;
        return 0;
    }
    if (zb) {
        if (VK_Util_CheckOverflow(-c, a, 4)) {
            return 1;
        }
        const double q = -c / a;
        if (q < 0.0) {
            return 0;
        }
        *x1 = -std::sqrt(q);
        *x2 = std::sqrt(q);
        *count = 2;
    } else if (zc) {
        if (VK_Util_CheckOverflow(-b, a, 4)) {
            return 1;
        }
        *x1 = 0.0;
        *x2 = -b / a;
        *count = 2;
    } else {
        const double d = b * b - 4.0 * a * c;
        if (d < -1e-8) {
            return 0;
        }
        if (std::fabs(d) < 1e-8) {
            if (VK_Util_CheckOverflow(-b, 2.0 * a, 4)) {
                return 1;
            }
            *x1 = *x2 = -b / (2.0 * a);
            *count = 1;
            return 0;
        }
        const double q = -0.5 * (b + (b > 0.0 ? 1.0 : -1.0) * std::sqrt(d));
        if (VK_Util_CheckOverflow(q, a, 4) || VK_Util_CheckOverflow(c, q, 4)) {
            return 1;
        }
        *x1 = q / a;
        *x2 = c / q;
        *count = 2;
    }
    if (*x2 <= *x1) {
        std::swap(*x1, *x2);
    }
    return 0;
}

short VK_Util_PascalTriangle(int** rows, int n) {
    // C(34, 17) is past the range of int.
    if (n < 0 || n > 33 || !rows) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        rows[i][0] = 1;
        rows[i][i] = 1;
        for (int j = 1; j <= i / 2; ++j) {
            rows[i][j] = rows[i][i - j] = rows[i - 1][j] + rows[i - 1][j - 1];
        }
    }
    return 0;
}

short VK_Util_Alloc1DPtReal0(double*** buckets, int n, vk_mem* pool) {
    double** table = Alloc1DPtReal(n, pool);
    if (!table) {
        return 1;
    }
    std::fill(table, table + n + 1, nullptr);
    *buckets = table;
    return 0;
}

short VK_Util_BucketInsert(double** buckets, int k, double lo, double value, double hi, int* count,
                           vk_mem* pool) {
    if (!(value >= lo && value <= hi)) {
        return 1;
    }
    int index = 0;
    if (hi > lo) {
        const double t = (value - lo) / (hi - lo) * k;
        index = std::clamp(static_cast<int>(std::min(t, static_cast<double>(k))), 0, k);
    }
    double*& bucket = buckets[index];
    if (!bucket) {
        bucket = Alloc1DReal(0, pool);
        if (!bucket) {
            return 1;
        }
        bucket[0] = DBL_MAX;
    }
    int stored = 0;
    while (bucket[stored] != DBL_MAX) {
        ++stored;
    }
    if (VK_Util_GrowRealArr(&bucket, stored, stored + 1, pool) != 0) {
        return 1;
    }
    int at = stored;
    while (at > 0 && bucket[at - 1] > value) {
        bucket[at] = bucket[at - 1];
        --at;
    }
    bucket[at] = value;
    bucket[stored + 1] = DBL_MAX;
    ++*count;
    return 0;
}

short VK_Util_FlattenBuckets(double* const* buckets, int k, double* out) {
    int n = 0;
    for (int i = 0; i <= k; ++i) {
        for (const double* v = buckets[i]; v && *v != DBL_MAX; ++v) {
            out[n++] = *v;
        }
    }
    return 0;
}

short VK_Util_FindReal(const double* v, int n, double value, int* index) {
    *index = -1;
    if (std::isnan(value)) {
        return 0;
    }
    int lo = 0;
    int hi = n;
    while (lo <= hi) {
        if (value < v[lo] - VK_ZERO_TOL || value > v[hi] + VK_ZERO_TOL) {
            return 0;
        }
        int g = lo;
        const double span = v[hi] - v[lo];
        if (span > 0.0) {
            // A probe that is not a number (infinite values) stays at lo.
            const double t = (value - v[lo]) / span * (hi - lo);
            if (t > 0.0) {
                g = lo + static_cast<int>(std::min(t, static_cast<double>(hi - lo)));
            }
        }
        if (std::fabs(v[g] - value) < VK_ZERO_TOL) {
            *index = g;
            return 0;
        }
        if (value >= v[g]) {
            lo = g + 1;
        } else {
            hi = g - 1;
        }
    }
    return 0;
}

short VK_Util_SwapInt(int* a, int* b) {
    std::swap(*a, *b);
    return 0;
}

short VK_Util_SwapReal(double* a, double* b) {
    std::swap(*a, *b);
    return 0;
}
