// Trimming loops brought into the surface's parameter range before they are
// sampled. Clamped into the range, a loop that runs outside it would lose
// that part of the face while the mesh passed for whole. On a surface closed
// in a direction a loop is moved by whole periods; when the loops of a face
// span a period that is not the surface's, the surface is cut at the start
// of theirs and its two parts joined the other way round, so that its range
// becomes theirs. A loop that still lies outside refuses the face with a
// message.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "corvane/VgMessage.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "surface_window.h"
#include "tess_internal.h"

namespace curvanta::tess {

namespace {

// The points of a loop's curves, closely enough spaced on every span for
// its extent (control points may reach beyond the curve), without those on
// a pole, whose parameter along the pole says nothing.
struct Extent {
    double lo = DBL_MAX, hi = -DBL_MAX;
};

struct Poles {
    // Sides v = v0, v = v1 (for the u extent) and u = u0, u = u1 (for the v
    // extent) that collapse into a point.
    bool v0 = false, v1 = false, u0 = false, u1 = false;
};

bool extents(const std::vector<VK_CURVE*>& curves, const double range[4], const Poles& poles,
             double tolU, double tolV, Extent* u, Extent* v) {
    constexpr int kSteps = 16;
    for (const VK_CURVE* cv : curves) {
        const double* U = cv->knots->data;
        const int p = cv->degree, m = cv->knots->last;
        for (int j = p; j < m - p; ++j) {
            if (!(U[j] < U[j + 1])) {
                continue;
            }
            for (int k = 0; k <= kSteps; ++k) {
                VK_POINT P;
                const bool end = k == kSteps;
                const double t = end ? U[j + 1] : U[j] + (U[j + 1] - U[j]) * k / kSteps;
                if (VK_NURB_CvPoint(cv, t, end && j + 1 == m - p ? 2 : 1, &P) != 0) {
                    return false;
                }
                if (!(poles.v0 && std::fabs(P.y - range[2]) <= tolV) &&
                    !(poles.v1 && std::fabs(P.y - range[3]) <= tolV)) {
                    u->lo = std::min(u->lo, P.x);
                    u->hi = std::max(u->hi, P.x);
                }
                if (!(poles.u0 && std::fabs(P.x - range[0]) <= tolU) &&
                    !(poles.u1 && std::fabs(P.x - range[1]) <= tolU)) {
                    v->lo = std::min(v->lo, P.y);
                    v->hi = std::max(v->hi, P.y);
                }
            }
        }
    }
    return true;
}

// The multiple of the period that moves [lo, hi] into [a, a + period]
// within tol; false when none does.
bool periods(const Extent& e, double a, double period, double tol, double* k) {
    if (e.lo >= a - tol && e.hi <= a + period + tol) {
        *k = 0.0;
        return true;
    }
    *k = std::ceil((a - tol - e.lo) / period);
    return e.hi + *k * period <= a + period + tol;
}

void refuse(char name, double beyond, bool closed) {
    char text[220];
    std::snprintf(text, sizeof text,
                  "Trimmed surface mesher: a trimming loop runs outside the surface's %c range "
                  "(by %d%% of it)%s; the face is not meshed from its (u, v) loops\n",
                  name, static_cast<int>(std::ceil(100.0 * std::min(beyond, 1e6))),
                  closed ? " across its seam" : "");
    VgObjTrace(text);
}

bool moveCurves(std::vector<VK_CURVE*>& curves, double du, double dv, vk_mem* pool) {
    for (VK_CURVE*& cv : curves) {
        VK_CURVE* moved = AllocCvStruct(pool);
        if (!moved || VK_Util_CvCopy(cv, moved, pool) != 0) {
            return false;
        }
        VK_NURB_TranslateCv(moved, du, dv, 0.0);
        cv = moved;
    }
    return true;
}

} // namespace

bool BringLoopsIntoRange(VK_SURFACE* sf, LoopCurves& loops, double chordTol, double paramTol,
                         vk_mem* pool) {
    double range[4];
    VK_Util_GetSfParamRange(sf, &range[0], &range[1], &range[2], &range[3]);
    double area, lengthU, lengthV;
    if (EstiMakeSfArea(sf, &area, &lengthU, &lengthV) != 0) {
        return false;
    }
    // Beyond the boundary pushed out by the loop builder, and more than the
    // chord tolerance on the surface; on a face smaller than the tolerance,
    // a tenth of its range.
    auto within = [&](double period, double length) {
        return std::min(std::max(50.0 * paramTol, chordTol * period / std::max(length, 1e-300)),
                        std::max(50.0 * paramTol, 0.1 * period));
    };
    const double tol[2] = {within(range[1] - range[0], lengthU),
                           within(range[3] - range[2], lengthV)};
    const bool closed[2] = {VK_Util_IsSfClosed(sf, 1) != 0, VK_Util_IsSfClosed(sf, 2) != 0};
    Poles poles;
    if (closed[0] || closed[1]) {
        double t, tu, tv;
        int flags[4];
        SfCheckBoundary(sf, t, tu, tv, flags);
        poles = {flags[0] == 1, flags[2] == 1, flags[3] == 1, flags[1] == 1};
    }
    // Per loop, the extents in u and v.
    std::vector<std::array<Extent, 2>> ext;
    for (auto& region : loops) {
        for (auto& loop : region) {
            Extent u, v;
            if (!extents(loop, range, poles, tol[0], tol[1], &u, &v) || u.lo > u.hi ||
                v.lo > v.hi) {
                return false;
            }
            ext.push_back({u, v});
        }
    }
    std::vector<std::array<double, 2>> moves(ext.size(), {0.0, 0.0});
    for (int d = 0; d < 2; ++d) {
        const double a = range[2 * d], b = range[2 * d + 1], period = b - a;
        // Every loop moved by whole periods (none on an open surface) into
        // the window that starts at w.
        auto fitAt = [&](double w) {
            for (size_t l = 0; l < ext.size(); ++l) {
                double k;
                if (!periods(ext[l][d], w, period, tol[d], &k) || (!closed[d] && k != 0.0)) {
                    return false;
                }
                moves[l][d] = k * period;
            }
            return true;
        };
        if (fitAt(a)) {
            continue;
        }
        double beyond = 0.0;
        for (const auto& e : ext) {
            beyond = std::max({beyond, a - e[d].lo, e[d].hi - b});
        }
        // The window that the first outer loop takes, centred on it.
        const Extent& first = ext[0][d];
        double w = 0.5 * (first.lo + first.hi - period);
        w -= std::floor((w - a) / period) * period;
        if (!closed[d] || w - a <= tol[d] || b - w <= tol[d] || !fitAt(w)) {
            refuse(d == 0 ? 'u' : 'v', beyond / period, closed[d]);
            return false;
        }
        if (!curvanta::detail::moveSurfaceWindow(sf, d == 0 ? 1 : 2, w)) {
            return false;
        }
        VK_Util_GetSfParamRange(sf, &range[0], &range[1], &range[2], &range[3]);
    }
    size_t l = 0;
    for (auto& region : loops) {
        for (auto& loop : region) {
            const auto& m = moves[l++];
            if ((m[0] != 0.0 || m[1] != 0.0) && !moveCurves(loop, m[0], m[1], pool)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace curvanta::tess
