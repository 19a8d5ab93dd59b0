#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeMatrix3D.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// --- Dense solver -------------------------------------------------------------------

MATRIX* GfNewMatrix(short rows, short cols) {
    if (rows < 1 || cols < 1)
        return nullptr;
    auto* m = static_cast<MATRIX*>(std::malloc(sizeof(MATRIX)));
    if (!m)
        return nullptr;
    m->rows = rows;
    m->cols = cols;
    m->data = static_cast<double*>(std::malloc(sizeof(double) * rows * cols));
    if (!m->data) {
        std::free(m);
        return nullptr;
    }
    return m;
}

short GfFreeMatrix(MATRIX* m) {
    if (m) {
        std::free(m->data);
        std::free(m);
    }
    return 1;
}

short GfPLU_Decomp(MATRIX& A, MATRIX& LU, int* perm) {
    const int N = A.rows;
    if (A.cols != N || LU.rows != N || LU.cols != N || N <= 1)
        return -1;
    std::vector<double> scale(N);
    for (int i = 0; i < N; ++i) {
        perm[i] = i;
        double s = 0.0;
        for (int j = 0; j < N; ++j) {
            LU.At(i, j) = A.At(i, j);
            s = std::max(s, std::fabs(A.At(i, j)));
        }
        if (s < 1e-5)
            return 1;
        scale[i] = s;
    }
    for (int c = 0; c < N; ++c) {
        int best = c;
        double ratio = std::fabs(LU.At(perm[c], c)) / scale[perm[c]];
        for (int r = c + 1; r < N; ++r) {
            const double q = std::fabs(LU.At(perm[r], c)) / scale[perm[r]];
            if (q > ratio) {
                ratio = q;
                best = r;
            }
        }
        std::swap(perm[c], perm[best]);
        const int p = perm[c];
        // A pivot that vanished during elimination makes the system singular;
        // dividing by it would spread infinities through the solution.
        if (ratio < 1e-12)
            return 1;
        for (int r = c + 1; r < N; ++r) {
            const int row = perm[r];
            LU.At(row, c) /= LU.At(p, c);
            for (int j = c + 1; j < N; ++j)
                LU.At(row, j) -= LU.At(p, j) * LU.At(row, c);
        }
    }
    return 0;
}

short GfPointGauss(MATRIX& A, PnGeControl* x, PnGePoint* b) {
    const int N = A.rows;
    std::unique_ptr<MATRIX, short (*)(MATRIX*)> lu(GfNewMatrix(A.rows, A.cols), GfFreeMatrix);
    if (!lu)
        return -1;
    std::vector<int> perm(std::max(N, 1));
    const short status = GfPLU_Decomp(A, *lu, perm.data());
    if (status != 0)
        return status;
    std::vector<double> yx(N), yy(N);
    for (int i = 0; i < N; ++i) {
        const int row = perm[i];
        double sx = b[row].x, sy = b[row].y;
        for (int j = 0; j < i; ++j) {
            sx -= lu->At(row, j) * yx[j];
            sy -= lu->At(row, j) * yy[j];
        }
        yx[i] = sx;
        yy[i] = sy;
    }
    for (int i = N - 1; i >= 0; --i) {
        const int row = perm[i];
        double sx = yx[i], sy = yy[i];
        for (int j = i + 1; j < N; ++j) {
            sx -= lu->At(row, j) * x[j].x;
            sy -= lu->At(row, j) * x[j].y;
        }
        x[i].Set(sx / lu->At(row, i), sy / lu->At(row, i), 1.0, 0.0);
    }
    for (int i = 0; i < N; ++i)
        x[i].z = b[i].z;
    return 0;
}

// --- Interpolation ----------------------------------------------------------------------

namespace {

// Rows 1 .. n - 2 interpolate B[1 .. n - 2] at the parameters u.
void FillInterpolationRows(const PnGeSpline& s, MATRIX& A, const std::vector<double>& u) {
    const int k = s.Order(), n = s.Count();
    double table[PnGeSpline::kMaxOrder * (PnGeSpline::kMaxOrder + 1) / 2];
    for (int m = 1; m <= n - 2; ++m) {
        const double t = u[m - 1];
        const int L = s.FindLValue(t);
        GfBspBlend(static_cast<short>(k), t, &s.Knots()[L - k + 2], table);
        const double* basis = &table[(k - 1) * k / 2];
        for (int j = 0; j < k; ++j)
            A.At(m, L - k + 1 + j) = basis[j];
    }
}

// Clamped knots over the chord parameters u (n - k + 2 values from 0 to 1).
void FillKnots(double* knots, int n, int k, const std::vector<double>& u) {
    for (int i = 0; i < n + k; ++i)
        knots[i] = i < k ? 0.0 : (i < n ? u[i - k + 1] : 1.0);
}

void NaturalEndRows(MATRIX& A, const double* knots, int n, int k) {
    const double r0 = (knots[k] - knots[k - 1]) / (knots[k + 1] - knots[k - 1]);
    const double r1 = (knots[n] - knots[n - 1]) / (knots[n] - knots[n - 2]);
    A.At(0, 0) = 1.0;
    A.At(0, 1) = -(r0 + 1.0);
    A.At(0, 2) = r0;
    A.At(n - 1, n - 3) = r1;
    A.At(n - 1, n - 2) = -(r1 + 1.0);
    A.At(n - 1, n - 1) = 1.0;
}

bool AllFinite(const PnGeControl* c, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y))
            return false;
    return true;
}

} // namespace

PnGeSpline* PnGeSpline::MakeSplineFromPassingPoints(short kind, short order,
                                                    PnArrayTemplate<PnGePoint>& pts,
                                                    double startAngle, double endAngle) {
    const int k = order;
    if (pts.GetSize() < 2 || k < 2 || k > kMaxOrder)
        return nullptr;
    std::vector<PnGePoint> B(pts.GetSize() + 3);
    B[1] = pts[0];
    int i = 2;
    for (int j = 1; j < pts.GetSize(); ++j)
        if (pts[j] != pts[j - 1])
            B[i++] = pts[j];
    // i is now one past the last interpolated point.
    if (i <= 2)
        return nullptr;
    int f;
    if (kind == 402) {
        const double a = startAngle * M_PI / 180.0, b = endAngle * M_PI / 180.0;
        B[0].Set(std::cos(a), std::sin(a), 0.0);
        B[i].Set(std::cos(b), std::sin(b), 0.0);
        f = i;
    } else {
        B[0].Set(0.0, 0.0, 0.0);
        if (kind == 404) {
            B[i] = B[1];
            f = i + 1;
        } else {
            f = i;
        }
        B[f].Set(0.0, 0.0, 0.0);
    }
    const int n = f + 1;
    if (n < k || n < 3 || n > 32767)
        return nullptr;
    std::vector<double> c(f - 2);
    double L = 0.0;
    for (int j = 0; j <= f - 3; ++j) {
        c[j] = B[j + 1].DistanceTo(B[j + 2]);
        L += c[j];
    }
    if (!(L > 0.0))
        return nullptr;
    std::vector<double> u(f - 1);
    u[0] = 0.0;
    for (int j = 0; j + 1 < f - 1; ++j)
        u[j + 1] = u[j] + c[j] / L;
    u[f - 2] = 1.0;

    auto* knots = new double[n + k];
    FillKnots(knots, n, k, u);
    std::unique_ptr<MATRIX, short (*)(MATRIX*)> A(
        GfNewMatrix(static_cast<short>(n), static_cast<short>(n)), GfFreeMatrix);
    for (int j = 0; j < n * n; ++j)
        A->data[j] = 0.0;
    const double r0 = (knots[k] - knots[k - 1]) / (knots[k + 1] - knots[k - 1]);
    const double r1 = (knots[n] - knots[n - 1]) / (knots[n] - knots[n - 2]);
    const double d0 = knots[k] - knots[k - 1], d1 = knots[n] - knots[n - 1];
    switch (kind) {
    case 401:
        NaturalEndRows(*A, knots, n, k);
        break;
    case 402: {
        A->At(0, 0) = -3.0;
        A->At(0, 1) = 3.0;
        A->At(n - 1, n - 2) = -3.0;
        A->At(n - 1, n - 1) = 3.0;
        const double mean = L / (f - 2);
        for (PnGePoint* e : {&B[0], &B[f]}) {
            const double len = std::sqrt(e->x * e->x + e->y * e->y + e->z * e->z);
            if (len > 0.0)
                e->Set(e->x / len * mean, e->y / len * mean, e->z / len * mean);
        }
        break;
    }
    case 403:
    case 404:
        A->At(0, 0) = 3.0 / d0;
        A->At(0, 1) = -3.0 / d0;
        A->At(0, n - 2) += -3.0 / d1;
        A->At(0, n - 1) += 3.0 / d1;
        A->At(n - 1, 0) += 1.0 / (d0 * d0);
        A->At(n - 1, 1) += (-1.0 - r0) / (d0 * d0);
        A->At(n - 1, 2) += r0 / (d0 * d0);
        A->At(n - 1, n - 3) += -r1 / (d1 * d1);
        A->At(n - 1, n - 2) += (r1 + 1.0) / (d1 * d1);
        A->At(n - 1, n - 1) += -1.0 / (d1 * d1);
        break;
    default:
        break; // no end condition: the system is singular and refused below
    }
    auto* controls = new PnGeControl[n];
    auto spline = std::make_unique<PnGeSpline>(static_cast<short>(k), static_cast<short>(n), knots,
                                               controls, kind);
    FillInterpolationRows(*spline, *A, u);
    // A singular system gives no curve rather than one collapsed onto the origin.
    if (GfPointGauss(*A, controls, B.data()) != 0 || !AllFinite(controls, n))
        return nullptr;
    return spline.release();
}

short PnGeSpline::MakeSpline(PnArrayTemplate<PnGePoint>& pts) {
    const int k = m_order;
    const int size = pts.GetSize();
    if (size < 2 || k < 2 || k > kMaxOrder)
        return 0;
    std::vector<PnGePoint> B;
    B.push_back(pts[0]);
    for (int j = 1; j <= size - 2; ++j)
        if (pts[j] != pts[j - 1])
            B.push_back(pts[j]);
    B.push_back(pts[size - 1]);
    const int n = static_cast<int>(B.size());
    if (n < 3 || n < k || n > 32767)
        return 0;
    std::vector<double> c(std::max(n - 3, 0));
    double L = 0.0;
    for (int j = 0; j <= n - 4; ++j) {
        c[j] = std::hypot(B[j + 1].x - B[j + 2].x, B[j + 1].y - B[j + 2].y);
        L += c[j];
    }
    if (!(L > 0.0))
        return 0;
    std::vector<double> u(n - 2);
    u[0] = 0.0;
    for (int j = 0; j + 1 < n - 2; ++j)
        u[j + 1] = u[j] + c[j] / L;
    u[n - 3] = 1.0;
    auto* knots = new double[n + k];
    FillKnots(knots, n, k, u);
    auto* controls = new PnGeControl[n];
    PnGeSpline work(static_cast<short>(k), static_cast<short>(n), knots, controls, m_kind);
    std::unique_ptr<MATRIX, short (*)(MATRIX*)> A(
        GfNewMatrix(static_cast<short>(n), static_cast<short>(n)), GfFreeMatrix);
    for (int j = 0; j < n * n; ++j)
        A->data[j] = 0.0;
    NaturalEndRows(*A, knots, n, k);
    FillInterpolationRows(work, *A, u);
    if (GfPointGauss(*A, controls, B.data()) != 0 || !AllFinite(controls, n))
        return 0;
    UpdateCurve(&work);
    return 1;
}

void PnGeSpline::MakePassingPoints(PnArrayTemplate<PnGePoint>& pts) const {
    pts.FreeAll();
    pts.Add(PnGePoint(0.0, 0.0, 0.0));
    const int k = m_order, n = m_count;
    if (m_pKnots && k >= 1 && k <= kMaxOrder)
        for (int i = 0; i <= n - k + 1; ++i)
            pts.Add(PointAtParam(m_pKnots[k - 1 + i]));
    pts.Add(PnGePoint(0.0, 0.0, 0.0));
}

// --- Frames -----------------------------------------------------------------------------

short PnGeSpline::GetUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin,
                             PnGeCurve* out) const {
    if (!out || out->EntType() != kPeSplineEnt)
        return 0;
    auto* s = static_cast<PnGeSpline*>(out);
    PnGeVector w = u ^ v;
    PnGeMatrix3D M;
    M.XyzToUvw(origin, u, v, w);
    if (s != this)
        s->UpdateCurve(this);
    s->m_kind = m_kind;
    for (int i = 0; i < s->m_count; ++i) {
        const double wt = s->m_pControls[i].w;
        s->m_pControls[i] = PnGeControl(M * s->m_pControls[i].GetPt(), wt);
    }
    return 1;
}

PnGeCurve* PnGeSpline::ToUVCurve(PnGeVector& u, PnGeVector& v, PnGePoint& origin) const {
    auto s = std::make_unique<PnGeSpline>();
    GetUVCurve(u, v, origin, s.get());
    return s.release();
}
