// The swept surface: copies of a profile placed in frames moving along a
// trajectory and skinned.
#include <algorithm>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/fit_knots.h"
#include "curvanta/matrix.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/swept_surfaces.h"
#include "curvanta/vector.h"
#include "curve_ends.h"
#include "heap_records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Chords between the sections within 1% of their mean.
constexpr double kSectionSpacing = 0.01;

bool tangentAt(const VK_CURVE* T, double t, VK_POINT* P, VK_POINT* tangent) {
    return VK_NURB_CalcCvUnitTangent(T, t, t == lastKnot(T) ? 2 : 1, P, tangent) == 0;
}

// v made normal to the unit vector t, and unit.
bool normalPart(const VK_POINT& v, const VK_POINT& t, VK_POINT* out) {
    *out = sub(v, scale(vdot(v, t), t));
    return VK_Util_UnitVecInPlace(out) == 0;
}

} // namespace

short VK_NURB_SweepUpVectors(const VK_CURVE* T, VK_POINT up, const double* w, int m, VK_POINT* U) {
    if (!curveSizesOk(T) || !w || !U || m < 0) {
        return 1;
    }
    U[0] = up;
    if (VK_Util_UnitVecInPlace(&U[0]) != 0) {
        return 1;
    }
    ScratchPool scratch;
    VK_POINT* tangents = Alloc1DPt(m, scratch);
    if (!tangents) {
        return 1;
    }
    for (int i = 1; i <= m; ++i) {
        VK_POINT P;
        if (!tangentAt(T, w[i], &P, &tangents[i]) || !normalPart(U[i - 1], tangents[i], &U[i])) {
            return 1;
        }
    }
    // A closed trajectory brings the last frame back to the first; the turn
    // it had is spread back over the others.
    if (VK_Util_IsCvClosed(T) == 1 && distance(U[0], U[m]) > VK_POINT_TOL) {
        U[m] = U[0];
        for (int i = m - 1; i >= 1; --i) {
            VK_POINT x;
            if (!normalPart(U[i + 1], tangents[i], &x)) {
                return 1;
            }
            U[i] = add(scale(0.5, U[i]), scale(0.5, x));
            if (VK_Util_UnitVecInPlace(&U[i]) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

short VK_NURB_MakeSweepSfCore(const VK_CURVE* T, const VK_CURVE* P, int nsec, VK_POINT up, int nsub,
                              const VK_CURVE* Sc, int e, short direction, double tol,
                              VK_SURFACE* out, vk_mem* pool) {
    if (!curveSizesOk(T) || !curveSizesOk(P) || (Sc && !curveSizesOk(Sc)) || !out || nsec < 1 ||
        e < 0 || e > VK_MAX_DEGREE || (direction != 1 && direction != 2) || std::isnan(tol)) {
        return 1;
    }
    const int nT = T->cpts->last;
    const int pT = T->degree;
    const double* UT = T->knots->data;
    const int mT = T->knots->last;
    const int s = e == 0 ? pT : e;
    if (e == 0) {
        nsec = std::max(nsec, nT);
    }
    const bool closed = VK_Util_IsCvClosed(T) == 1;
    const int skinKnotsLast = s + nsec + (closed ? 3 : 1);
    ScratchPool scratch;
    double* t = Alloc1DReal(nsec, scratch);
    VK_ARRAY1D<double>* knots = AllocRealArr(std::max(skinKnotsLast, mT + nsec + 2), scratch);
    if (!t || !knots) {
        return 1;
    }
    const double t0 = UT[pT];
    const double t1 = UT[mT - pT];
    if (e != 0) {
        // Sections at equal chords along the trajectory, averaged knots.
        if (nsec == 1) {
            t[0] = t0;
            t[1] = t1;
        } else if (VK_NURB_SampleCvAtEqualParams(T, t0, t1, nsec, kSectionSpacing, nullptr, t) !=
                   0) {
            return 1;
        }
        if (closed) {
            VK_NURB_AvgKnotsEndDerivs(t, nsec, s, knots);
        } else {
            VK_NURB_AvgKnots(t, nsec, s, knots);
        }
    } else {
        // The trajectory's own knots, split where it has too few, and the
        // sections at their averages.
        std::copy(UT, UT + mT + 1, knots->data);
        knots->last = mT;
        const int extra = nsec - nT + (closed ? 2 : 0);
        if (extra > 0 && VK_NURB_SplitWidestSpans(knots, s, extra) != 0) {
            return 1;
        }
        if (knots->last != skinKnotsLast) {
            return 1;
        }
        const int shift = closed ? 1 : 0;
        t[0] = knots->data[0];
        t[nsec] = knots->data[knots->last];
        for (int i = 1; i < nsec; ++i) {
            double sum = 0.0;
            for (int q = i + 1 + shift; q <= i + s + shift; ++q) {
                sum += knots->data[q];
            }
            t[i] = sum / s;
        }
    }
    // Frames between the sections.
    nsub = std::max(nsub, 1);
    const int m = nsec * (nsub + 1);
    double* w = Alloc1DReal(m, scratch);
    VK_POINT* ups = Alloc1DPt(m, scratch);
    VK_CURVE** sections = Alloc1DPtCv(nsec, scratch);
    if (!w || !ups || !sections) {
        return 1;
    }
    for (int i = 0; i < nsec; ++i) {
        for (int k = 0; k <= nsub; ++k) {
            w[i * (nsub + 1) + k] = t[i] + k * (t[i + 1] - t[i]) / (nsub + 1);
        }
    }
    w[m] = t[nsec];
    if (VK_NURB_SweepUpVectors(T, up, w, m, ups) != 0) {
        return 1;
    }
    rmatrix M;
    VK_Util_InitRMat(&M);
    for (int i = 0; i <= nsec; ++i) {
        sections[i] = AllocCvStruct(scratch);
        if (!sections[i] || VK_Util_CvCopy(P, sections[i], scratch) != 0) {
            return 1;
        }
        if (Sc) {
            VK_POINT sigma;
            if (VK_NURB_CvPoint(Sc, t[i], t[i] == lastKnot(Sc) ? 2 : 1, &sigma) != 0) {
                return 1;
            }
            VK_NURB_XformCvCtrlPts(sections[i], 0.0, 0.0, 0.0, sigma.x, sigma.y, sigma.z);
        }
        VK_POINT origin, tangent;
        if (!tangentAt(T, t[i], &origin, &tangent)) {
            return 1;
        }
        const VK_POINT upv = ups[i * (nsub + 1)];
        if (VK_Util_FrameToFrameMatrix({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, origin, tangent,
                                       vcross(upv, tangent), upv, &M, scratch) != 0 ||
            VK_NURB_TransformCvMat(sections[i], &M) != 0) {
            return 1;
        }
    }
    if (tol >= 1e-12) {
        // From degree 2 up, or the trajectory's degree 1 itself.
        return VK_NURB_ASCASE(sections, nsec, 0, 1, std::min(2, s), s, 0.0, tol, direction, out,
                              scratch, pool);
    }
    return VK_NURB_ASCGSU(sections, nsec, 0, 1, s, direction, t, knots, out, scratch, pool);
}

short MakeSweepSf(const VK_CURVE* T, const VK_CURVE* P, int nsec, VK_POINT up, int nsub,
                  const VK_CURVE* Sc, int e, short direction, double tol, VK_SURFACE** out) {
    if (!out) {
        return 1;
    }
    *out = AllocSfStruct(nullptr);
    if (!*out) {
        return 1;
    }
    const short status =
        VK_NURB_MakeSweepSfCore(T, P, nsec, up, nsub, Sc, e, direction, tol, *out, nullptr);
    if (status == 1) {
        deleteHeapSurface(*out);
        *out = nullptr;
    }
    return status;
}
