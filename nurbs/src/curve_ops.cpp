// Operations on every control point of a curve, reversal, line curves and the
// recognition of lines and circular arcs.
#include <algorithm>
#include <cmath>
#include <utility>

#include "curvanta/evaluation.h"
#include "curvanta/homogeneous.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

template <class Edit> void editCPts(VK_CURVE* cv, bool flattenZ, Edit edit) {
    if (flattenZ && !VK_Util_IsCv3D(cv)) {
        VK_Util_ZeroCvZ(cv);
    }
    VK_CPOINT* P = cv->cpts->data;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        P[i] = edit(P[i]);
    }
}

// Sample parameters of the line and arc tests: 2p steps over every non-empty
// span, with or without the curve's start and end.
class SpanSamples {
public:
    SpanSamples(const VK_CURVE* cv, bool withStart, bool withEnd)
        : U_(cv->knots->data), p_(std::max(cv->degree, 1)), first_(cv->degree),
          last_(cv->knots->last - cv->degree - 1), withStart_(withStart), withEnd_(withEnd) {}

    int count() const {
        int c = 0;
        forEach([&](double) {
            ++c;
            return true;
        });
        return c;
    }

    // Calls f(t) in order until it returns false; false when f stopped it.
    template <class F> bool forEach(F f) const {
        const int steps = 2 * p_;
        int lastSpan = -1;
        int firstSpan = -1;
        for (int i = first_; i <= last_; ++i) {
            if (U_[i] != U_[i + 1]) {
                lastSpan = i;
                firstSpan = firstSpan < 0 ? i : firstSpan;
            }
        }
        for (int i = firstSpan; i >= 0 && i <= lastSpan; ++i) {
            if (U_[i] == U_[i + 1]) {
                continue;
            }
            const double a = U_[i];
            const double b = U_[i + 1];
            const int from = (i == firstSpan && withStart_) ? 0 : 1;
            const int to = (i == lastSpan && !withEnd_) ? steps - 1 : steps;
            for (int k = from; k <= to; ++k) {
                if (!f(k == steps ? b : a + k * (b - a) / steps)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    const double* U_;
    int p_;
    int first_;
    int last_;
    bool withStart_;
    bool withEnd_;
};

enum class Test { Passed, Failed, Error };

Test lineTest(const VK_CURVE* cv, const VK_POINT& P0, const VK_POINT& D, double len, double tol) {
    if (cv->cpts->last < 2) {
        return Test::Passed;
    }
    Test result = Test::Passed;
    SpanSamples(cv, false, false).forEach([&](double t) {
        VK_POINT Q;
        if (VK_NURB_CvPoint(cv, t, 1, &Q) != 0) {
            result = Test::Error;
            return false;
        }
        const VK_POINT rel = sub(Q, P0);
        const double s = vdot(rel, D) / (len * len);
        if (s < 0.0 || s > 1.0 || distance(Q, add(P0, scale(s, D))) > tol || length(rel) > len) {
            result = Test::Failed;
            return false;
        }
        return true;
    });
    return result;
}

} // namespace

short VK_NURB_ReverseCv(VK_CURVE* src, VK_CURVE* target, vk_mem* pool) {
    const int n = src->cpts->last;
    const int p = src->degree;
    const int m = src->knots->last;
    const double* U = src->knots->data;
    const double c = U[0] + U[m];
    if (target == src) {
        VK_CPOINT* P = src->cpts->data;
        for (int i = 0; i < n - i; ++i) {
            std::swap(P[i], P[n - i]);
        }
        double* K = src->knots->data;
        for (int i = 1; i <= m / 2 - p; ++i) {
            const double lo = K[p + i];
            const double hi = K[m - p - i];
            K[p + i] = c - hi;
            K[m - p - i] = c - lo;
        }
        return 0;
    }
    if (VK_Util_SetupCv(target, n, p, m, "VK_NURB_ReverseCv", pool) != 0) {
        return 1;
    }
    double* K = target->knots->data;
    for (int i = 0; i <= p; ++i) {
        K[i] = U[i];
        K[m - i] = U[m - i];
    }
    for (int i = 1; i <= m - 2 * p - 1; ++i) {
        K[m - p - i] = c - U[p + i];
    }
    for (int i = 0; i <= n; ++i) {
        target->cpts->data[i] = src->cpts->data[n - i];
    }
    return 0;
}

short VK_NURB_RotateCv(VK_CURVE* cv, VK_POINT point, VK_POINT axis, double degrees) {
    ScratchPool scratch;
    rmatrix R;
    VK_Util_InitRMat(&R);
    if (VK_Util_RotMatrixAxis(point, axis, degrees, &R, scratch) != 0) {
        return 1;
    }
    return VK_NURB_TransformCvMat(cv, &R);
}

short VK_NURB_XformCvCtrlPts(VK_CURVE* cv, double cx, double cy, double cz, double fx, double fy,
                             double fz) {
    editCPts(cv, true, [&](const VK_CPOINT& P) {
        VK_CPOINT r;
        VK_Util_InterpCPtAxes(P, {cx, cy, cz}, {fx, fy, fz}, &r);
        return r;
    });
    return 0;
}

short VK_NURB_ScaleCvCPts(VK_CURVE* cv, double factor) {
    editCPts(cv, false, [&](const VK_CPOINT& P) { return scaleCPt(factor, P); });
    return 0;
}

short VK_NURB_TransformCvMat(VK_CURVE* cv, const rmatrix* M) {
    editCPts(cv, true, [&](const VK_CPOINT& P) {
        VK_CPOINT r;
        VK_Util_TransformCPt(P, M, &r);
        return r;
    });
    return 0;
}

short VK_NURB_TranslateCv(VK_CURVE* cv, double vx, double vy, double vz) {
    editCPts(cv, true, [&](const VK_CPOINT& P) {
        VK_CPOINT r;
        VK_Util_TranslateCPt(P, {vx, vy, vz}, &r);
        return r;
    });
    return 0;
}

short VK_NURB_MakeLineCv(VK_POINT P0, VK_POINT P1, VK_CURVE* target, vk_mem* pool) {
    if (VK_Util_SetupCv(target, 1, 1, 3, "VK_NURB_MakeLineCv", pool) != 0) {
        return 1;
    }
    target->cpts->data[0] = {P0.x, P0.y, P0.z, VK_NO_WEIGHT};
    target->cpts->data[1] = {P1.x, P1.y, P1.z, VK_NO_WEIGHT};
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    std::copy(knots, knots + 4, target->knots->data);
    return 0;
}

short VK_NURB_MakeLineCvPtVec(VK_POINT P, VK_POINT D, VK_CURVE* target, vk_mem* pool) {
    return VK_NURB_MakeLineCv(P, add(P, D), target, pool);
}

short VK_NURB_CheckLineOrArc(const VK_CURVE* cv, double tol, VK_POINT* A, VK_POINT* B,
                             VK_POINT* startDir, VK_POINT* normal, double* radius, double* sweep,
                             short* kind) {
    *kind = VK_SHAPE_OTHER;
    // Without a span to sample, nothing says what the polygon is.
    if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last) ||
        !(cv->knots->data[cv->degree] < cv->knots->data[cv->knots->last - cv->degree])) {
        return 1;
    }
    const VK_POINT P0 = toPoint(cv->cpts->data[0]);
    const VK_POINT Pn = toPoint(cv->cpts->data[cv->cpts->last]);
    const VK_POINT D = sub(Pn, P0);
    const double len = length(D);
    if (len > VK_ZERO_TOL) {
        const Test line = lineTest(cv, P0, D, len, tol);
        if (line == Test::Error) {
            return 1;
        }
        if (line == Test::Passed) {
            *A = P0;
            *B = D;
            *kind = VK_SHAPE_LINE;
            return 0;
        }
    }

    const SpanSamples samples(cv, true, true);
    const int count = samples.count();
    ScratchPool scratch;
    double* R = Alloc1DReal(count - 1, scratch);
    VK_POINT* Q = Alloc1DPt(count - 1, scratch);
    if (count <= 0 || !R || !Q) {
        return 1;
    }
    VK_POINT centreSum = {0.0, 0.0, 0.0};
    VK_POINT axisSum = {0.0, 0.0, 0.0};
    double radiusSum = 0.0;
    double rmin = 0.0;
    double rmax = 0.0;
    int c = 0;
    const bool circular = samples.forEach([&](double t) {
        double kappa;
        VK_POINT pt, tangent, centre, binormal;
        if (VK_NURB_CvCurvature(cv, t, 1, &kappa, &pt, &tangent, 1, &centre, &binormal) != 0 ||
            VK_Util_CheckOverflow(1.0, kappa, 4)) {
            return false;
        }
        const double r = 1.0 / kappa;
        rmin = c == 0 ? r : std::min(rmin, r);
        rmax = c == 0 ? r : std::max(rmax, r);
        if (rmax - rmin > 2.0 * tol) {
            return false;
        }
        R[c] = r;
        Q[c] = pt;
        ++c;
        radiusSum += r;
        centreSum = add(centreSum, centre);
        axisSum = add(axisSum, binormal);
        return true;
    });
    if (!circular) {
        return 0;
    }
    const double Rm = radiusSum / c;
    const VK_POINT Cm = scale(1.0 / c, centreSum);
    const VK_POINT Am = scale(1.0 / c, axisSum);
    for (int i = 0; i < c; ++i) {
        VK_POINT foot;
        if (std::fabs(R[i] - Rm) > tol || VK_Util_ProjectPtPln(Cm, Am, Q[i], &foot) != 0 ||
            distance(foot, Q[i]) > tol) {
            return 0;
        }
    }
    VK_POINT S;
    if (VK_Util_UnitVec(sub(P0, Cm), &S, nullptr) != 0) {
        return 1;
    }
    const VK_POINT inPlane = vcross(Am, S);
    double angle = 360.0;
    if (distance(Pn, P0) >= tol) {
        const VK_POINT toEnd = sub(Pn, Cm);
        if (VK_Util_AngleVec(S, toEnd, &angle) != 0) {
            return 1;
        }
        if (vdot(inPlane, toEnd) < 0.0) {
            angle = 360.0 - angle;
        }
    }
    *A = Cm;
    *B = Am;
    *startDir = S;
    *normal = inPlane;
    *radius = Rm;
    *sweep = angle;
    *kind = VK_SHAPE_ARC;
    return 0;
}
