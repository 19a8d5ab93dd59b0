// The sampling exports: chord-height sampling for display, the power-basis
// and trim-curve samplers over the adaptive sampler, and power segments.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/sampling.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "sample_random.h"

using namespace curvanta::detail;

namespace {

// Refinement stops splitting once this many points are reached, so that a
// tolerance far below the curve's rounding cannot exhaust memory.
constexpr size_t kMaxChordSamples = 1u << 20;

short powerPoint(void* context, double t, VK_POINT* out) {
    const auto* pf = static_cast<const VK_POWERFUNC*>(context);
    return VK_Util_EvalPowerCPt(pf->coefs, pf->degree, t, out);
}

struct TrimContext {
    const VK_SURFACE* surface;
    const VK_CURVE* curve;
    // Per direction: the range, and whether the surface closes there.
    double lo[2], hi[2];
    bool closed[2];
};

short trimPoint(void* context, double t, VK_POINT* out) {
    const auto* c = static_cast<const TrimContext*>(context);
    VK_POINT uv;
    if (VK_NURB_CvPoint(c->curve, t, 1, &uv) != 0) {
        return 1;
    }
    // Where the surface closes, a point past its range lies a whole number
    // of periods away, as the mesher moves the loop; elsewhere it is clamped.
    double* at[2] = {&uv.x, &uv.y};
    for (int d = 0; d < 2; ++d) {
        const double period = c->hi[d] - c->lo[d];
        double& x = *at[d];
        if (c->closed[d] && period > 0.0 && std::isfinite(x) && (x < c->lo[d] || x > c->hi[d])) {
            x -= std::floor((x - c->lo[d]) / period) * period;
        }
    }
    VK_Util_ClampToSfRange(c->surface, &uv.x, &uv.y);
    return VK_NURB_CalcPtNurbSf(c->surface, uv.x, uv.y, 1, 1, out);
}

// Distance of X from the chord's line, or from its start when the chord has
// no length (a closed curve).
double chordDeviation(const VK_POINT& X, const VK_POINT& P, const VK_POINT& Q) {
    if (distance(P, Q) > VK_POINT_TOL) {
        double s;
        VK_POINT foot;
        return dist_ptln(X, P, Q, &s, &foot);
    }
    return distance(P, X);
}

struct Node {
    double t;
    VK_POINT P;
};

// The rounding of a point's coordinates: a chord's deviation below a few
// times this is noise, however small the tolerance asked for (a small
// circle far from the origin would otherwise split to the last sample).
double roundingOf(const VK_POINT& P) {
    double m = std::max(std::fabs(P.x), std::fabs(P.y));
    if (P.z != VK_NO_Z)
        m = std::max(m, std::fabs(P.z));
    return 64.0 * DBL_EPSILON * m;
}

} // namespace

short GetSamplingPtsInNurbs(const VK_CURVE* cv, double tol, VK_POINT** points, int* last, short,
                            vk_mem* pool) {
    if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last) || !(tol > 0.0) ||
        !std::isfinite(tol)) {
        return 1;
    }
    const double a0 = cv->knots->data[cv->degree];
    const double b0 = cv->knots->data[cv->cpts->last + 1];
    if (!(b0 > a0)) {
        return 1;
    }
    SampleRandom random;
    const double f = 0.45 + 0.1 * random.next() / SampleRandom::kMax;
    const double minWidth = 1e-12 * (b0 - a0);
    auto at = [cv](Node* node) { return VK_NURB_CvPoint(cv, node->t, 1, &node->P); };
    try {
        // The list is refined left part first: done holds the finished nodes
        // in order, pending the right ends still to reach (nearest last).
        std::vector<Node> done;
        std::vector<Node> pending;
        Node a{a0, {}};
        Node b{b0, {}};
        if (at(&a) != 0 || at(&b) != 0) {
            return 1;
        }
        done.push_back(a);
        pending.push_back(b);
        while (!pending.empty()) {
            const Node& from = done.back();
            const Node to = pending.back();
            Node mid{from.t + (to.t - from.t) * f, {}};
            if (at(&mid) != 0) {
                return 1;
            }
            // The largest deviation of the piece from its chord, estimated from
            // the split point and the quarter points as if the piece bent
            // like a parabola there: an S-shaped piece whose middle lies on
            // the chord is not taken for a straight one.
            Node quarter[2] = {{from.t + 0.25 * (to.t - from.t), {}},
                               {from.t + 0.75 * (to.t - from.t), {}}};
            if (at(&quarter[0]) != 0 || at(&quarter[1]) != 0) {
                return 1;
            }
            const double deviation =
                std::max({chordDeviation(mid.P, from.P, to.P) / (4.0 * f * (1.0 - f)),
                          chordDeviation(quarter[0].P, from.P, to.P) / 0.75,
                          chordDeviation(quarter[1].P, from.P, to.P) / 0.75});
            const double noise =
                std::max({roundingOf(from.P), roundingOf(to.P), roundingOf(mid.P)});
            const bool split = deviation > std::max(tol, noise) && to.t - from.t > minWidth &&
                               done.size() + pending.size() < kMaxChordSamples;
            if (split) {
                pending.push_back(mid);
            } else {
                done.push_back(to);
                pending.pop_back();
            }
        }
        const int n = static_cast<int>(done.size()) - 1;
        VK_POINT* out = Alloc1DPt(n, pool);
        if (!out) {
            return 1;
        }
        for (int i = 0; i <= n; ++i) {
            out[i] = done[i].P;
        }
        *points = out;
        *last = n;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

short GetSamplingPtsInPowerFunc(const VK_POWERFUNC* pf, double tol, VK_POINT** points, int* last) {
    if (!pf || !pf->coefs || pf->degree < 0) {
        return 1;
    }
    double* params = nullptr;
    double* normalised = nullptr;
    const short status = VK_NURB_SamplePowerFunc(powerPoint, const_cast<VK_POWERFUNC*>(pf), pf->t0,
                                                 pf->t1, 3, VK_SAMPLE_CHORD, tol, VK_POINT_TOL,
                                                 points, last, &params, &normalised, nullptr);
    std::free(params);
    std::free(normalised);
    return status;
}

short VK_NURB_ModelLoopSample(const VK_SURFACE* sf, const VK_CURVE* uvCurve, double tol,
                              VK_POINT** points, int* last) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    TrimContext context{sf, uvCurve, {}, {}, {}};
    VK_Util_GetSfParamRange(sf, &context.lo[0], &context.hi[0], &context.lo[1], &context.hi[1]);
    context.closed[0] = VK_Util_IsSfClosed(sf, 1) != 0;
    context.closed[1] = VK_Util_IsSfClosed(sf, 2) != 0;
    double* params = nullptr;
    VK_ARRAY1D<double> normalised{-1, nullptr};
    const short status =
        VK_NURB_SampleNurbCv(uvCurve, trimPoint, &context, 3, VK_SAMPLE_CHORD, tol, VK_POINT_TOL,
                             points, last, &params, &normalised, nullptr);
    std::free(params);
    std::free(normalised.data);
    return status;
}

short VK_Util_SetCvPowerSeg(VK_CURVE* cv, VK_CPOINT* coefs, int last, double t0, double t1,
                            vk_mem* pool) {
    if (!cv || !coefs || last < 0 || last > VK_MAX_DEGREE) {
        return 1;
    }
    VK_ARRAY1D<VK_CPOINT>* cpts = AllocCPtRec(pool);
    VK_ARRAY1D<double>* knots = cpts ? AllocRealArr(1, pool) : nullptr;
    if (!knots) {
        FreeCPtRec(cpts, pool);
        return 1;
    }
    VK_Util_InitArr(cpts, coefs, last);
    knots->data[0] = t0;
    knots->data[1] = t1;
    return VK_Util_SetCvFields(cv, cpts, last, knots);
}
