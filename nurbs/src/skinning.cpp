// Skinned surfaces through compatible section curves: interpolating, least
// squares, and approximating within a tolerance with degree raising.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "curvanta/approximation.h"
#include "curvanta/curve_equality.h"
#include "curvanta/derivative_curves.h"
#include "curvanta/evaluation.h"
#include "curvanta/fit_knots.h"
#include "curvanta/interpolation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/knot_removal.h"
#include "curvanta/projection.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/swept_surfaces.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// The net of a skin: skin index i across the sections, section index j.
struct Skin {
    VK_SURFACE* sf;
    short direction;

    VK_CPOINT& at(int i, int j) const {
        return direction == 1 ? sf->net->rows[i][j] : sf->net->rows[j][i];
    }
    VK_ARRAY1D<double>* skinKnots() const { return direction == 1 ? sf->knotsU : sf->knotsV; }
    VK_ARRAY1D<double>* sectionKnots() const { return direction == 1 ? sf->knotsV : sf->knotsU; }
    int skinLast() const { return direction == 1 ? sf->net->lastRow : sf->net->lastCol; }
    int skinDegree() const { return direction == 1 ? sf->degreeU : sf->degreeV; }
};

// The skin's net set up: skinLast + 1 control points of degree c across the
// sections on the given knots, the first section's degree and knots along.
bool setupSkin(VK_SURFACE* out, short direction, int skinLast, int c,
               const VK_ARRAY1D<double>* knots, const VK_CURVE* section, vk_mem* pool) {
    const int n = section->cpts->last;
    const int q = section->degree;
    const int mq = section->knots->last;
    const short status = direction == 1
                             ? VK_Util_SetupSf(out, skinLast, n, c, q, knots->last, mq, pool)
                             : VK_Util_SetupSf(out, n, skinLast, q, c, mq, knots->last, pool);
    if (status != 0) {
        return false;
    }
    const Skin skin{out, direction};
    std::copy(knots->data, knots->data + knots->last + 1, skin.skinKnots()->data);
    std::copy(section->knots->data, section->knots->data + mq + 1, skin.sectionKnots()->data);
    return true;
}

bool sectionsOk(VK_CURVE* const* sections, int k) {
    if (!sections || k < 1) {
        return false;
    }
    for (int i = 0; i <= k; ++i) {
        if (!curveSizesOk(sections[i])) {
            return false;
        }
    }
    return true;
}

// Section index at row r of the grid rotated so that the seam of a closed
// skin lies inside it.
int rotated(int r, int k) {
    const int s = (r + k / 2) % k;
    return s == 0 ? k : s;
}

// Grid parameters of the sections' control points, rows in the given order.
bool gridParams(VK_CURVE* const* sections, int k, const int* order, double* u, double* v) {
    std::unique_ptr<const void*[]> rows(new (std::nothrow) const void*[k + 1]);
    if (!rows) {
        return false;
    }
    for (int r = 0; r <= k; ++r) {
        rows[r] = sections[order ? order[r] : r]->cpts->data;
    }
    return VK_NURB_CalcGridParams(rows.get(), k, sections[0]->cpts->last, 2, 2, u, v) == 0;
}

// The first derivative (homogeneous) of the curve at t.
bool derivAt(const VK_CURVE* cv, double t, VK_CPOINT* d) {
    VK_CPOINT D[2];
    if (VK_NURB_CalcCvDerivatives(cv, t, 1, 1, D) != 0) {
        return false;
    }
    *d = D[1];
    return true;
}

// The state shared by the interpolating and the least-squares skins.
struct Columns {
    VK_CURVE** sections;
    int k;
    bool closed;
    int* order = nullptr; // rotated rows of a closed skin
    double* ur = nullptr; // their parameters
    double* vr = nullptr;
    VK_CPOINT* Q = nullptr;
    VK_CPOINT* Qr = nullptr;

    bool prepare(vk_mem* scratch) {
        const int n = sections[0]->cpts->last;
        Q = Alloc1DCPt(k, scratch);
        Qr = Alloc1DCPt(k, scratch);
        if (!Q || !Qr) {
            return false;
        }
        if (!closed) {
            return true;
        }
        order = Alloc1DInt(k, scratch);
        ur = Alloc1DReal(k, scratch);
        vr = Alloc1DReal(n, scratch);
        if (!order || !ur || !vr) {
            return false;
        }
        for (int r = 0; r <= k; ++r) {
            order[r] = rotated(r, k);
        }
        return gridParams(sections, k, order, ur, vr);
    }
    void load(int j) {
        for (int i = 0; i <= k; ++i) {
            Q[i] = sections[i]->cpts->data[j];
            if (closed) {
                Qr[i] = sections[order[i]]->cpts->data[j];
            }
        }
    }
};

bool compatibleSections(VK_CURVE** sections, int k, short compat, vk_mem* scratch) {
    if (compat == 1 && VK_NURB_MakeCvsCompatible(sections, k, scratch) != 0) {
        return false;
    }
    return VK_Util_CvsCompatible(sections, k) == 1;
}

bool closedSkin(VK_CURVE* const* sections, int k, short closed) {
    return closed == 1 && VK_NURB_CvsEqualTol(sections[0], sections[k], VK_POINT_TOL, nullptr) == 1;
}

double largestDiagonal(VK_CURVE* const* sections, int k) {
    double d = 0.0;
    for (int i = 0; i <= k; ++i) {
        double di;
        VK_NURB_CvBoxDiagonal(sections[i], &di);
        d = std::max(d, di);
    }
    return d;
}

} // namespace

short VK_NURB_ASCGSU(VK_CURVE** sections, int k, short compat, short closed, int c, short direction,
                     const double* t, const VK_ARRAY1D<double>* knots, VK_SURFACE* out,
                     vk_mem* scratch, vk_mem* resultPool) {
    if (!sectionsOk(sections, k) || (direction != 1 && direction != 2) || !t || !knots ||
        !knots->data || !out || c < 1 || !compatibleSections(sections, k, compat, scratch)) {
        return 1;
    }
    Columns cols{sections, k, closedSkin(sections, k, closed)};
    const int skinLast = cols.closed ? k + 2 : k;
    if (knots->last != skinLast + c + 1 || !cols.prepare(scratch)) {
        return 1;
    }
    ScratchPool local;
    VK_ARRAY1D<double>* knotsR = AllocRealArr(k + c + 1, local);
    VK_CURVE* column = AllocCvStruct(local);
    VK_CURVE* rotatedCol = AllocCvStruct(local);
    if (!knotsR || !column || !rotatedCol) {
        return 1;
    }
    if (cols.closed) {
        VK_NURB_AvgKnots(cols.ur, k, c, knotsR);
    }
    if (!setupSkin(out, direction, skinLast, c, knots, sections[0], resultPool)) {
        return 1;
    }
    const Skin skin{out, direction};
    for (int j = 0; j <= sections[0]->cpts->last; ++j) {
        cols.load(j);
        if (!cols.closed) {
            if (VK_NURB_InterpPts(cols.Q, k, 2, t, knots, c, column, local) != 0) {
                return 1;
            }
        } else {
            // The seam lies inside the rotated column: its derivative there
            // closes the skin smoothly.
            VK_CPOINT delta;
            if (VK_NURB_InterpPts(cols.Qr, k, 2, cols.ur, knotsR, c, rotatedCol, local) != 0 ||
                !derivAt(rotatedCol, cols.ur[(k + 1) / 2], &delta) ||
                VK_NURB_CvInterpWithEndDerivs(cols.Q, k, 2, t, knots, c, &delta, &delta, column,
                                              local) != 0) {
                return 1;
            }
        }
        for (int i = 0; i <= skinLast; ++i) {
            skin.at(i, j) = column->cpts->data[i];
        }
    }
    return 0;
}

short VK_NURB_ASCASU(VK_CURVE** sections, int k, short compat, short closed, int d, int e,
                     short direction, const double* t, const VK_ARRAY1D<double>* knots,
                     VK_SURFACE* out, vk_mem* scratch, vk_mem* resultPool) {
    if (!sectionsOk(sections, k) || (direction != 1 && direction != 2) || !t || !knots ||
        !knots->data || !out || e < 1 || d < e || knots->last != d + e + 1 ||
        !compatibleSections(sections, k, compat, scratch)) {
        return 1;
    }
    Columns cols{sections, k, closedSkin(sections, k, closed)};
    if (!cols.prepare(scratch)) {
        return 1;
    }
    ScratchPool local;
    VK_ARRAY1D<double>* knotsR = AllocRealArr(d + e + 1, local);
    VK_CURVE* column = AllocCvStruct(local);
    VK_CURVE* rotatedCol = AllocCvStruct(local);
    double* Wq = Alloc1DReal(k, local);
    if (!knotsR || !column || !rotatedCol || !Wq ||
        (cols.closed && VK_NURB_ApproxKnots(cols.ur, k, d, e, knotsR) != 0)) {
        return 1;
    }
    std::fill(Wq, Wq + k + 1, 1.0);
    Wq[0] = Wq[k] = -1.0;
    const double Wd[2] = {-1.0, -1.0};
    const int I[2] = {0, k};
    if (!setupSkin(out, direction, d, e, knots, sections[0], resultPool)) {
        return 1;
    }
    const Skin skin{out, direction};
    for (int j = 0; j <= sections[0]->cpts->last; ++j) {
        cols.load(j);
        if (!cols.closed) {
            if (VK_NURB_ApproxCvLeastSq(cols.Q, k, 2, t, knots, d, e, column, local) != 0) {
                return 1;
            }
        } else {
            VK_CPOINT delta[2];
            if (VK_NURB_ApproxCvLeastSq(cols.Qr, k, 2, cols.ur, knotsR, d, e, rotatedCol, local) !=
                    0 ||
                !derivAt(rotatedCol, cols.ur[(k + 1) / 2], &delta[0])) {
                return 1;
            }
            delta[1] = delta[0];
            if (VK_NURB_ApproxCvWConstraint(cols.Q, Wq, k, delta, Wd, I, 1, 2, t, knots, d, e,
                                            column, local) != 0) {
                return 1;
            }
        }
        for (int i = 0; i <= d; ++i) {
            skin.at(i, j) = column->cpts->data[i];
        }
    }
    return 0;
}

short VK_NURB_SectionDeviation(const VK_SURFACE* sf, const VK_CURVE* section, short direction,
                               double param, double projTol, double paramTol, const double* b,
                               int L, double** E, int j, double* corrected, double* deviation) {
    if (!surfaceSizesOk(sf) || !curveSizesOk(section) || (direction != 1 && direction != 2) || !b ||
        !E || !corrected || !deviation) {
        return 1;
    }
    const int n = section->cpts->last;
    const int p = section->degree;
    const int m = section->knots->last;
    const bool uSkin = direction == 1;
    if ((uSkin ? sf->net->lastCol : sf->net->lastRow) != n ||
        (uSkin ? sf->knotsV->last : sf->knotsU->last) != m) {
        return 1;
    }
    const double* U = section->knots->data;
    ScratchPool scratch;
    VK_CURVE* iso = AllocCvStruct(scratch);
    double* coefs = Alloc1DReal(n, scratch);
    if (!iso || !coefs) {
        return 1;
    }
    // The skin parameter where the section's Greville points fall.
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        double g = 0.0;
        if (i == 0) {
            g = U[0];
        } else if (i == n) {
            g = U[m];
        } else {
            for (int q = i + 1; q <= i + p; ++q) {
                g += U[q];
            }
            g /= p;
        }
        VK_POINT S, foot;
        double u;
        if (VK_NURB_ExtractIsoCvNurbSf(sf, g, direction, iso, scratch) != 0 ||
            VK_NURB_CvPoint(section, g, i == n ? 2 : 1, &S) != 0 ||
            VK_NURB_ProjectPtCv(iso, S, param, projTol, paramTol, &u, &foot) != 0) {
            return 1;
        }
        sum += u;
    }
    *corrected = sum / (n + 1);
    // The section's distance from the surface's iso-curve there, as a
    // function along the section.
    if (VK_NURB_ExtractIsoCvNurbSf(sf, *corrected, uSkin ? 2 : 1, iso, scratch) != 0 ||
        iso->cpts->last != n) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        VK_Util_DistCPt4D(iso->cpts->data[i], section->cpts->data[i], &coefs[i]);
    }
    VK_ARRAY1D<double> coefRec = {n, coefs};
    VK_NURBFN fn = {&coefRec, p, section->knots};
    double largest = -1.0;
    for (int l = 0; l <= L; ++l) {
        double value;
        if (VK_NURB_EvalNurbFn(&fn, b[l], b[l] == U[m] ? 2 : 1, &value) != 0) {
            return 1;
        }
        (uSkin ? E[j][l] : E[l][j]) = value;
        largest = std::max(largest, value);
    }
    *deviation = largest;
    return 0;
}

short VK_NURB_ASCASE(VK_CURVE** sections, int k, short unify, short closed, int c, int d,
                     double unifyTol, double f, short direction, VK_SURFACE* out, vk_mem* scratch,
                     vk_mem* resultPool) {
    if (!sectionsOk(sections, k) || (direction != 1 && direction != 2) || !out || k < d || d < c ||
        c < 1 || std::isnan(f)) {
        return 1;
    }
    if (unify == 1 && VK_NURB_UnifyCvsTol(sections, k, unifyTol, scratch) != 0) {
        return 1;
    }
    if (VK_Util_CvsCompatible(sections, k) != 1) {
        return 1;
    }
    const bool wasEmpty = VK_Util_IsSfEmpty(out) == 1;
    const bool isClosed = closedSkin(sections, k, closed);
    const double eps = 1e-5 * largestDiagonal(sections, k);
    const int L = sections[0]->cpts->last;
    ScratchPool local;
    double* pu = Alloc1DReal(k, local);
    double* pv = Alloc1DReal(L, local);
    double* a = Alloc1DReal(k, local);
    VK_ARRAY1D<double>* knots = AllocRealArr(k + d + 5, local);
    double** E = direction == 1 ? Alloc2DReal(k, L, local) : Alloc2DReal(L, k, local);
    if (!pu || !pv || !a || !knots || !E || !gridParams(sections, k, nullptr, pu, pv)) {
        return 1;
    }
    const short skinDir = direction;
    const double* ub = direction == 1 ? a : pv;
    const double* vb = direction == 1 ? pv : a;
    const int O = direction == 1 ? k : L;
    const int Lv = direction == 1 ? L : k;
    const Skin skin{out, direction};
    // The outcome of the last attempt: within f, outside it, or broken.
    short outcome = 1;
    for (int Q = c; Q <= d; ++Q) {
        std::copy(pu, pu + k + 1, a);
        for (int i = 0; i <= O; ++i) {
            std::fill(E[i], E[i] + Lv + 1, 0.0);
        }
        if (isClosed) {
            VK_NURB_AvgKnotsEndDerivs(a, k, Q, knots);
        } else {
            VK_NURB_AvgKnots(a, k, Q, knots);
        }
        if (VK_NURB_ASCGSU(sections, k, 0, isClosed ? 1 : 0, Q, direction, a, knots, out, local,
                           resultPool) != 0) {
            return 1;
        }
        outcome = 0;
        for (int R = Q;; ++R) {
            if (VK_NURB_RemoveKntNurbSfTol(out, ub, vb, E, O, Lv, f, skinDir) != 0) {
                return 1;
            }
            if (R == d) {
                break;
            }
            const int last = skin.skinLast();
            if (last + 1 >= k + 1) {
                outcome = 0; // within f, but not raised to the target degree
                break;
            }
            // One degree and one control point more: each end knot once more.
            const VK_ARRAY1D<double>* K = skin.skinKnots();
            knots->data[0] = K->data[0];
            std::copy(K->data, K->data + K->last + 1, knots->data + 1);
            knots->data[K->last + 2] = K->data[K->last];
            knots->last = K->last + 2;
            if (VK_NURB_ASCASU(sections, k, 0, isClosed ? 1 : 0, last + 1, R + 1, direction, a,
                               knots, out, local, resultPool) != 0) {
                outcome = 1;
                break;
            }
            bool within = true;
            for (int j = 1; j < k && within; ++j) {
                double dev;
                within = VK_NURB_SectionDeviation(out, sections[j], direction, a[j], eps,
                                                  VK_POINT_TOL, pv, L, E, j, &a[j], &dev) == 0 &&
                         dev <= f;
            }
            if (!within) {
                outcome = VK_SKIN_OUTSIDE_TOL;
                break;
            }
        }
        if (outcome == 0 && skin.skinDegree() == d) {
            break;
        }
    }
    // The section direction keeps the first section's knots.
    VK_ARRAY1D<double>* V = skin.sectionKnots();
    std::copy(sections[0]->knots->data, sections[0]->knots->data + V->last + 1, V->data);
    if (wasEmpty && VK_Util_RenewSfArrays(out, resultPool) != 0) {
        return 1;
    }
    // The error bounds above work on homogeneous coordinates; the surface
    // counts as within f only when its true distances from the sections at
    // the data are.
    if (outcome == 0) {
        const double* U = sections[0]->knots->data;
        const int m = sections[0]->knots->last;
        for (int j = 0; j <= k && outcome == 0; ++j) {
            for (int l = 0; l <= L; ++l) {
                const double v = pv[l];
                VK_POINT C, S;
                const double u = direction == 1 ? a[j] : v;
                const double w = direction == 1 ? v : a[j];
                if (VK_NURB_CvPoint(sections[j], v, v == U[m] ? 2 : 1, &C) != 0 ||
                    VK_NURB_CalcPtNurbSf(
                        out, u, w, u == out->knotsU->data[out->knotsU->last] ? 2 : 1,
                        w == out->knotsV->data[out->knotsV->last] ? 2 : 1, &S) != 0) {
                    return 1;
                }
                if (distance(C, S) > f) {
                    outcome = VK_SKIN_OUTSIDE_TOL;
                    break;
                }
            }
        }
    }
    return outcome;
}
