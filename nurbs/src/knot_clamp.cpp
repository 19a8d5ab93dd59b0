// Cutting curves and surfaces to a parameter range with clamped ends, and
// limiting knot multiplicities to the degree.
#include "curvanta/knot_clamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvanta/records.h"
#include "knot_lines.h"
#include "record_checks.h"
#include "record_output.h"

using namespace curvanta::detail;

namespace {

// Where [a, b] lies in a knot vector: s is the last knot <= a, ra the copies
// of a among U[0..s]; t is the last knot < b, rb the copies of b after it.
struct ClampPlan {
    int s = 0;
    int ra = 0;
    int t = 0;
    int rb = 0;
    bool unchanged = false;
    int last() const { return t - s; } // plus p: the new last control point
};

// The plan for [a, b]; sets a single stray end knot to the range's end.
// false when the range is empty or outside the valid range of U.
bool rangeFits(const double* U, int m, int p, double a, double b) {
    return knotsSorted(U, m) && m >= 2 * p + 1 && a < b && std::isfinite(a) && std::isfinite(b) &&
           a >= U[p] && b <= U[m - p];
}

bool planClamp(double* U, int m, int p, double a, double b, ClampPlan* c) {
    if (!rangeFits(U, m, p, a, b)) {
        return false;
    }
    c->s = static_cast<int>(std::upper_bound(U, U + m + 1, a) - U) - 1;
    c->ra = static_cast<int>(c->s + 1 - (std::lower_bound(U, U + c->s + 1, a) - U));
    c->t = static_cast<int>(std::lower_bound(U, U + m + 1, b) - U) - 1;
    c->rb = static_cast<int>(std::upper_bound(U, U + m + 1, b) - U) - 1 - c->t;
    int e = c->t + c->rb;
    if (c->s >= p && c->ra == c->s) {
        U[0] = a;
        c->ra = c->s + 1;
    }
    if (m == e + 1 && c->rb >= p) {
        U[m] = b;
        ++c->rb;
        ++e;
    }
    c->unchanged = c->ra == c->s + 1 && m == e && c->rb >= p + 1 && c->s >= p;
    return true;
}

// The points P[s - p .. t] of the part over [a, b], with a and b inserted
// until both are p-fold (Boehm's insertion, keeping the inner side), into
// Q[0 .. t - s + p]; the new knots into V.
template <class L>
void clampLines(const L& P, const double* U, int p, const ClampPlan& c, double a, double b,
                const L& Q, double* V) {
    const int s = c.s;
    const int t = c.t;
    const int last = t - s + p;
    for (int i = 0; i <= last; ++i) {
        Q.copy(i, P, s - p + i);
    }
    for (int j = 1; j <= p - c.ra; ++j) {
        for (int l = 0; l <= p - j - c.ra; ++l) {
            const double lo = U[s - p + j + l];
            const double alpha = (a - lo) / (U[s + 1 + l] - lo);
            Q.comb(l, alpha, Q, l + 1, 1.0 - alpha, Q, l);
        }
    }
    // The right end on the knots as the left end left them.
    auto knot = [&](int k) { return k <= s ? a : U[k]; };
    for (int j = 1; j <= p - c.rb; ++j) {
        for (int l = 0; l <= p - j - c.rb; ++l) {
            const double hi = knot(t + 1 + p - j - l);
            const double beta = (hi - b) / (hi - knot(t - l));
            Q.comb(last - l, beta, Q, last - l - 1, 1.0 - beta, Q, last - l);
        }
    }
    int k = 0;
    for (int i = 0; i <= p; ++i) {
        V[k++] = a;
    }
    for (int i = s + 1; i <= t; ++i) {
        V[k++] = U[i];
    }
    for (int i = 0; i <= p; ++i) {
        V[k++] = b;
    }
}

// The kept control points after limiting multiplicities: each entry is a run
// of old points [first, last] that becomes one new point (their average).
struct LimitPlan {
    std::vector<int> first;
    std::vector<int> last;
    std::vector<double> knots;
};

// false for a knot vector without a non-empty range.
bool planLimit(const double* U, int m, int p, LimitPlan* plan) {
    const int n = m - p - 1;
    if (!knotsSorted(U, m) || n < p) {
        return false;
    }
    int lead = 0;
    while (lead < m && U[lead + 1] == U[0]) {
        ++lead;
    }
    int trail = m;
    while (trail > 0 && U[trail - 1] == U[m]) {
        --trail;
    }
    if (lead >= trail) {
        return false;
    }
    // The first k basis functions vanish when the leading run holds k knots
    // too many: the curve starts at P[k]; likewise at the end.
    const int kLead = std::max(0, lead + 1 - (p + 1));
    const int kTrail = std::max(0, m - trail + 1 - (p + 1));
    if (n - kTrail < kLead) {
        return false;
    }
    for (int i = 0; i <= std::min(lead, p); ++i) {
        plan->knots.push_back(U[0]);
    }
    int point = kLead; // next old point to emit
    for (int d = lead + 1; d < trail;) {
        int e = d;
        while (e + 1 < trail && U[e + 1] == U[d]) {
            ++e;
        }
        const int mult = e - d + 1;
        const int kept = std::min(mult, p);
        for (int i = 0; i < kept; ++i) {
            plan->knots.push_back(U[d]);
        }
        if (mult > p) {
            // Singles up to P[d - 2], then P[d - 1 .. d - 1 + mult - p] as one.
            for (; point < d - 1; ++point) {
                plan->first.push_back(point);
                plan->last.push_back(point);
            }
            plan->first.push_back(d - 1);
            plan->last.push_back(d - 1 + mult - p);
            point = d + mult - p;
        }
        d = e + 1;
    }
    for (; point <= n - kTrail; ++point) {
        plan->first.push_back(point);
        plan->last.push_back(point);
    }
    for (int i = 0; i <= std::min(m - trail, p); ++i) {
        plan->knots.push_back(U[m]);
    }
    return static_cast<int>(plan->knots.size()) == static_cast<int>(plan->first.size()) + p + 1;
}

bool limitChanges(const LimitPlan& plan, int m) {
    return static_cast<int>(plan.knots.size()) != m + 1;
}

template <class L> void limitLines(const L& P, const LimitPlan& plan, const L& Q) {
    for (size_t k = 0; k < plan.first.size(); ++k) {
        const int i = static_cast<int>(k);
        const int f = plan.first[k];
        const int l = plan.last[k];
        Q.copy(i, P, f);
        for (int j = f + 1; j <= l; ++j) {
            Q.comb(i, 1.0, Q, i, 1.0, P, j);
        }
        if (l > f) {
            Q.comb(i, 1.0 / (l - f + 1), Q, i, 0.0, Q, i);
        }
    }
}

PtLines columns(VK_CPOINT** rows, int lastCol) {
    return PtLines::net(rows, lastCol + 1, false);
}
PtLines rowsOf(VK_CPOINT** rows, int lastRow) {
    return PtLines::net(rows, lastRow + 1, true);
}

// One direction of a surface rebuilt: direction 1 gives u lastNew + 1 rows,
// direction 2 gives v lastNew + 1 columns; fill(P, Q, V) writes the new
// points and knots of that direction.
template <class Fill>
short rebuildSurface(VK_SURFACE* sf, short direction, int lastNew, int mNew, vk_mem* pool,
                     Fill fill) {
    const VK_SURFACE old = *sf;
    const int lastRow = old.net->lastRow;
    const int lastCol = old.net->lastCol;
    RecordOutput<VK_SURFACE> out(sf, sf, pool, pool);
    if (direction == 1) {
        if (!out.prepare(lastNew, lastCol, old.degreeU, old.degreeV, mNew, old.knotsV->last)) {
            return 1;
        }
        fill(columns(old.net->rows, lastCol), columns(sf->net->rows, lastCol), sf->knotsU->data);
        std::copy(old.knotsV->data, old.knotsV->data + old.knotsV->last + 1, sf->knotsV->data);
    } else {
        if (!out.prepare(lastRow, lastNew, old.degreeU, old.degreeV, old.knotsU->last, mNew)) {
            return 1;
        }
        fill(rowsOf(old.net->rows, lastRow), rowsOf(sf->net->rows, lastRow), sf->knotsV->data);
        std::copy(old.knotsU->data, old.knotsU->data + old.knotsU->last + 1, sf->knotsU->data);
    }
    out.commit();
    return 0;
}

short clampSurfaceDir(VK_SURFACE* sf, short direction, const double range[2], vk_mem* pool) {
    const int p = direction == 1 ? sf->degreeU : sf->degreeV;
    VK_ARRAY1D<double>* K = direction == 1 ? sf->knotsU : sf->knotsV;
    ClampPlan c;
    if (!planClamp(K->data, K->last, p, range[0], range[1], &c)) {
        return 1;
    }
    if (c.unchanged) {
        return 0;
    }
    const double* U = K->data;
    const double a = range[0];
    const double b = range[1];
    return rebuildSurface(
        sf, direction, c.last() + p, c.last() + 2 * p + 1, pool,
        [&](const PtLines& P, const PtLines& Q, double* V) { clampLines(P, U, p, c, a, b, Q, V); });
}

short limitSurfaceDir(VK_SURFACE* sf, short direction, vk_mem* pool) {
    const int p = direction == 1 ? sf->degreeU : sf->degreeV;
    const VK_ARRAY1D<double>* K = direction == 1 ? sf->knotsU : sf->knotsV;
    LimitPlan plan;
    if (!planLimit(K->data, K->last, p, &plan)) {
        return 1;
    }
    if (!limitChanges(plan, K->last)) {
        return 0;
    }
    const int last = static_cast<int>(plan.first.size()) - 1;
    return rebuildSurface(sf, direction, last, last + p + 1, pool,
                          [&](const PtLines& P, const PtLines& Q, double* V) {
                              limitLines(P, plan, Q);
                              std::copy(plan.knots.begin(), plan.knots.end(), V);
                          });
}

} // namespace

short ClampCurveParam(VK_CURVE* curve, const double range[2], vk_mem* pool) {
    if (!range || !curveSizesOk(curve)) {
        return 1;
    }
    const int p = curve->degree;
    ClampPlan c;
    if (!planClamp(curve->knots->data, curve->knots->last, p, range[0], range[1], &c)) {
        return 1;
    }
    if (c.unchanged) {
        return 0;
    }
    const VK_CURVE old = *curve;
    const int last = c.last() + p;
    RecordOutput<VK_CURVE> out(curve, curve, pool, pool);
    if (!out.prepare(last, p, last + p + 1)) {
        return 1;
    }
    clampLines(PtLines::single(old.cpts->data), old.knots->data, p, c, range[0], range[1],
               PtLines::single(curve->cpts->data), curve->knots->data);
    out.commit();
    return 0;
}

short ClampSufaceParam(VK_SURFACE* surface, const double rangeU[2], const double rangeV[2],
                       vk_mem* pool) {
    // Both ranges checked first, so that a bad v range leaves u as it was.
    if (!rangeU || !rangeV || !surfaceSizesOk(surface) ||
        !rangeFits(surface->knotsV->data, surface->knotsV->last, surface->degreeV, rangeV[0],
                   rangeV[1]) ||
        clampSurfaceDir(surface, 1, rangeU, pool) != 0) {
        return 1;
    }
    return clampSurfaceDir(surface, 2, rangeV, pool);
}

short VK_NURB_LimitKntMultNurbCv(VK_CURVE* curve, vk_mem* pool) {
    if (!curveSizesOk(curve)) {
        return 1;
    }
    const int p = curve->degree;
    LimitPlan plan;
    if (!planLimit(curve->knots->data, curve->knots->last, p, &plan)) {
        return 1;
    }
    if (!limitChanges(plan, curve->knots->last)) {
        return 0;
    }
    const VK_CURVE old = *curve;
    const int last = static_cast<int>(plan.first.size()) - 1;
    RecordOutput<VK_CURVE> out(curve, curve, pool, pool);
    if (!out.prepare(last, p, last + p + 1)) {
        return 1;
    }
    limitLines(PtLines::single(old.cpts->data), plan, PtLines::single(curve->cpts->data));
    std::copy(plan.knots.begin(), plan.knots.end(), curve->knots->data);
    out.commit();
    return 0;
}

short VK_NURB_LimitKntMultNurbSf(VK_SURFACE* surface, vk_mem* pool) {
    if (!surfaceSizesOk(surface) || limitSurfaceDir(surface, 1, pool) != 0) {
        return 1;
    }
    return limitSurfaceDir(surface, 2, pool);
}

short VK_NURB_ClampCvKnots(VK_CURVE* curve, double range[2], vk_mem* pool) {
    if (!range || !curveSizesOk(curve)) {
        return 1;
    }
    const double valid[2] = {curve->knots->data[curve->degree],
                             curve->knots->data[curve->knots->last - curve->degree]};
    if (ClampCurveParam(curve, valid, pool) != 0) {
        return 1;
    }
    range[0] = valid[0];
    range[1] = valid[1];
    return 0;
}

short VK_NURB_ClampSfKnots(VK_SURFACE* surface, double rangeU[2], double rangeV[2], vk_mem* pool) {
    if (!rangeU || !rangeV || !surfaceSizesOk(surface)) {
        return 1;
    }
    const int p = surface->degreeU;
    const int q = surface->degreeV;
    const double u[2] = {surface->knotsU->data[p],
                         surface->knotsU->data[surface->knotsU->last - p]};
    const double v[2] = {surface->knotsV->data[q],
                         surface->knotsV->data[surface->knotsV->last - q]};
    if (ClampSufaceParam(surface, u, v, pool) != 0) {
        return 1;
    }
    rangeU[0] = u[0];
    rangeU[1] = u[1];
    rangeV[0] = v[0];
    rangeV[1] = v[1];
    return 0;
}
