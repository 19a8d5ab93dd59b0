// Chaining, orientation, reversal and repair of trimming loops, and the
// small surface inquiries that go with them.
#include "curvanta/trim_loops.h"

#include <cmath>
#include <utility>
#include <vector>

#include "corvane/VgGVariable.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

VK_POINT startPt(const VK_CURVE* cv) {
    return toPoint(cv->cpts->data[0]);
}
VK_POINT endPt(const VK_CURVE* cv) {
    return toPoint(cv->cpts->data[cv->cpts->last]);
}

void reverse(VK_CURVE* cv) {
    VK_NURB_ReverseCv(cv, cv, nullptr);
}

bool samePoint(const VK_POINT& a, const VK_POINT& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The end control point replaced by P: weight 1 for a weighted point, none
// for a point without; a 2D point stays 2D.
void setEndPoint(VK_CPOINT& C, const VK_POINT& P) {
    const double z = hasZ(C.z) ? P.z : VK_NO_Z;
    C = {P.x, P.y, z, hasW(C.w) ? 1.0 : VK_NO_WEIGHT};
}

} // namespace

short GetParamBnds(VK_SURFACE* sf, double* u0, double* u1, double* v0, double* v1) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    return VK_Util_GetSfParamRange(sf, u0, u1, v0, v1);
}

double CalcCvTolerance(double f, double L) {
    double a = vgGVariable.angularStep;
    // Before the settings are read the step is 0, which would ask for
    // samples without end: the settings' default step then.
    if (!(a > 0.0 && a <= 2.0 * M_PI)) {
        a = M_PI / 9.0;
    }
    return f * (L / (2.0 * M_PI)) * (1.0 - std::cos(a / 2.0));
}

short SortCurveList(int count, VK_CURVE** curves, VK_SURFACE*) {
    if (count < 2 || !curves) {
        return 1;
    }
    for (int k = 0; k < count; ++k) {
        if (!curveSizesOk(curves[k])) {
            return 1;
        }
    }
    constexpr double kTol = 1e-7;
    // The curve after `from` whose start (keep) or end (reverse) lies nearest
    // to P; the earlier candidate wins ties, a start its own end.
    auto search = [&](int from, const VK_POINT& P, int* best, bool* reversed) {
        double d = 4294967295.0;
        *best = -1;
        *reversed = false;
        for (int j = from; j < count && !(d < kTol); ++j) {
            const double ds = distance(P, startPt(curves[j]));
            if (ds < d) {
                d = ds;
                *best = j;
                *reversed = false;
            }
            if (d < kTol) {
                break;
            }
            const double de = distance(P, endPt(curves[j]));
            if (de < d) {
                d = de;
                *best = j;
                *reversed = true;
            }
        }
        return d;
    };
    for (int i = 0;; ++i) {
        int best;
        bool reversed;
        const double d = search(i + 1, endPt(curves[i]), &best, &reversed);
        if (i == 0 && !(d < kTol)) {
            // Curve 0 may run backwards: its start may meet the next curve.
            int best0;
            bool reversed0;
            const double d0 = search(1, startPt(curves[0]), &best0, &reversed0);
            if (d0 < d || d0 < kTol) {
                reverse(curves[0]);
                best = best0;
                reversed = reversed0;
            }
        }
        if (best >= 0) {
            if (reversed) {
                reverse(curves[best]);
            }
            std::swap(curves[i + 1], curves[best]);
        }
        if (!(i + 1 < count - 1)) {
            break;
        }
    }
    return 1;
}

short CheckOrder(int count, VK_CURVE** curves, VK_POINT* normal, short& orientation,
                 VK_SURFACE* sf) {
    if (count < 1 || !curves || !normal) {
        return 1;
    }
    double limitU = -1.0, limitV = -1.0;
    if (sf && surfaceSizesOk(sf)) {
        const double* U = sf->knotsU->data;
        const double* V = sf->knotsV->data;
        // 0.75 of each closed direction's range: a step that long jumps the
        // seam.
        if (VK_Util_IsSfClosed(sf, 1)) {
            limitU = 0.75 * (U[sf->net->lastRow + 1] - U[sf->degreeU]);
        }
        if (VK_Util_IsSfClosed(sf, 2)) {
            limitV = 0.75 * (V[sf->net->lastCol + 1] - V[sf->degreeV]);
        }
        if (limitU >= 0.0 && limitV >= 0.0) {
            limitU = limitV = std::max(limitU, limitV);
        }
    }
    std::vector<VK_POINT> kept;
    for (int c = 0; c < count; ++c) {
        VK_CURVE* cv = curves[c];
        if (!curveSizesOk(cv)) {
            return 1;
        }
        const int n = cv->cpts->last;
        const double t0 = cv->knots->data[cv->degree];
        const double t1 = cv->knots->data[n + 1];
        for (int s = 0; s <= n; ++s) {
            const double t = s < n ? t0 + s * (t1 - t0) / n : t1;
            VK_POINT P;
            if (bsp_cvdif(cv, t, 0, &P) != 0) {
                return 1;
            }
            if (!kept.empty()) {
                const VK_POINT& L = kept.back();
                if (distance(P, L) < VK_POINT_TOL) {
                    continue;
                }
                if ((limitU >= 0.0 && std::fabs(P.x - L.x) > limitU) ||
                    (limitV >= 0.0 && std::fabs(P.y - L.y) > limitV)) {
                    return 1;
                }
            }
            kept.push_back(P);
        }
    }
    if (kept.size() < 3) {
        return 1;
    }
    VK_POINT N = *normal;
    const double nl = length(N);
    if (!(nl > 0.0)) {
        return 1;
    }
    N = scale(1.0 / nl, N);
    // Each sample projected onto the plane through the origin.
    for (VK_POINT& P : kept) {
        P = sub(P, scale(vdot(P, N), N));
    }
    double area = 0.0;
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
        const VK_POINT& A = kept[k];
        const VK_POINT& B = kept[k + 1];
        if (!(length(A) > 1e-24)) {
            continue;
        }
        const VK_POINT X = vcross(A, B);
        area += vdot(X, N) >= 0.0 ? 0.5 * length(X) : -0.5 * length(X);
    }
    if (area > 1e-6) {
        orientation = 0;
    } else if (area < -1e-6) {
        orientation = 1;
    }
    return 0;
}

short MakeCorrectionLoop(short count, VK_CURVE** curves, short*) {
    if (count < 2 || !curves) {
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        if (!curveSizesOk(curves[k])) {
            return 0;
        }
    }
    constexpr double kGap = 1e-4;
    // A closed curve (a full circle) starts and ends at the joint whichever
    // way it runs: its joints cannot tell its direction, so it keeps the one
    // it was read with.
    const auto closed = [](const VK_CURVE* cv) { return samePoint(startPt(cv), endPt(cv)); };
    VK_CURVE* last = curves[count - 1];
    for (int k = 1; k < count; ++k) {
        if (k == 1 && count > 2 && !closed(curves[0])) {
            const VK_POINT s0 = startPt(curves[0]), e0 = endPt(curves[0]);
            const VK_POINT sl = startPt(last), el = endPt(last);
            if ((!samePoint(s0, sl) && !samePoint(s0, el) && samePoint(e0, el)) ||
                samePoint(e0, sl) || distance(e0, sl) < kGap || distance(e0, el) < kGap) {
                reverse(curves[0]);
            }
        }
        const VK_POINT P = endPt(curves[k - 1]);
        VK_CURVE* cv = curves[k];
        const double d1 = distance(P, startPt(cv));
        const double d2 = distance(P, endPt(cv));
        if (!closed(cv) && ((d2 < d1 && std::fabs(d2 - d1) > kGap) || samePoint(P, endPt(cv)))) {
            reverse(cv);
        }
        if (!samePoint(P, startPt(cv))) {
            setEndPoint(cv->cpts->data[0], P);
        }
        if (k == count - 1) {
            const VK_POINT s0 = startPt(curves[0]);
            if (!samePoint(endPt(cv), endPt(curves[0])) && !samePoint(endPt(cv), s0)) {
                setEndPoint(cv->cpts->data[cv->cpts->last], s0);
            }
        }
    }
    return 0;
}

short MakeReverseLoop(short count, VK_CURVE** curves) {
    if (count < 1 || !curves) {
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        if (curveSizesOk(curves[k])) {
            reverse(curves[k]);
        }
    }
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        std::swap(curves[i], curves[j]);
    }
    return 0;
}

short CheckSurfClosed(VK_SURFACE* sf, short direction) {
    if (!surfaceSizesOk(sf) || (direction != 1 && direction != 2)) {
        return 0;
    }
    return VK_Util_IsSfClosed(sf, direction);
}
