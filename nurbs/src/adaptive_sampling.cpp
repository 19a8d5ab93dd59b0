// The adaptive samplers: a first pass over pre-samples measures length,
// bending and irregular speed, and decides how many points each pre-sample
// interval gets in the second pass.
#include <cmath>
#include <new>
#include <vector>

#include "curvanta/basis.h"
#include "curvanta/interpolation.h"
#include "curvanta/sampling.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

struct PreSample {
    double t;
    VK_POINT P;
    double h; // parameter step of the span it closes (the NURBS twin's speed)
};

enum class Twin { Nurbs, Power };

// What the first pass learns of the pre-samples.
struct Measures {
    double length = 0.0;
    int irregular = 0;   // J: abrupt changes of chord length or speed
    double minCos = 1.0; // m: the sharpest turn between neighbouring chords
    bool straightRun = false;
};

Measures measure(const std::vector<PreSample>& pre, Twin twin, double minDist) {
    Measures r;
    int straightPairs = 0;
    VK_POINT vprev{};
    double dprev = 0.0;
    double speedPrev = 0.0;
    for (size_t i = 1; i < pre.size(); ++i) {
        const VK_POINT v = sub(pre[i].P, pre[i - 1].P);
        const double d = length(v);
        const double speed = twin == Twin::Nurbs ? d / pre[i].h : 0.0;
        r.length += d;
        if (i >= 2 && d * dprev > minDist) {
            bool angleTest = true;
            if (twin == Twin::Nurbs) {
                const bool up = speed > 7.5 * speedPrev;
                const bool down = speedPrev > 7.5 * speed;
                r.irregular += up || down ? 1 : 0;
                angleTest = !up;
            } else if (d > 8.0 * dprev || dprev > 8.0 * d) {
                ++r.irregular;
            }
            if (angleTest) {
                const double c = vdot(vprev, v) / (dprev * d);
                r.minCos = c < r.minCos ? c : r.minCos;
                straightPairs = c > 0.9999 ? straightPairs + 1 : 0;
                r.straightRun = r.straightRun || straightPairs >= 2;
            } else {
                straightPairs = 0;
            }
        } else if (i >= 2) {
            straightPairs = 0;
        }
        vprev = v;
        dprev = d;
        speedPrev = speed;
    }
    return r;
}

// Points added inside every pre-sample interval.
int extraPoints(const Measures& s, Twin twin, int intervals, double tol) {
    const double L = s.length;
    const int P = intervals;
    if (L < 10.0 * tol) {
        return 0;
    }
    if (L < 100.0 * tol) {
        const bool bent = s.minCos < 0.9975 && (s.straightRun || s.irregular >= 1);
        return bent && (twin == Twin::Power || P + 1 < 51) ? 2 : 1;
    }
    double arg = 1.0 - 8.0 * M_PI * tol / L;
    arg = arg < -1.0 ? -1.0 : arg;
    const double theta = std::acos(arg);
    const int Y =
        1400.0 * theta >= 2.0 * M_PI ? 2 + static_cast<int>(std::floor(2.0 * M_PI / theta)) : 1400;
    const int S = (Y - P) / P;
    int g = S <= 0 ? 2 : S + 1;
    int E = s.irregular;
    if (s.minCos <= 0.9999) {
        E += s.straightRun ? 3 : 0;
        const double sharp = twin == Twin::Nurbs ? 0.55 : 0.5;
        const double bent = twin == Twin::Nurbs ? 0.75 : 0.7;
        E += s.minCos < sharp ? 3 : (s.minCos < bent ? 1 : 0);
    }
    if (E > 0) {
        E = E % 2 == 1 ? E + 1 : E;
        E = E > 10 ? 10 : E;
        const int W = g > 9 ? g + 3 * E / 2 : g + E;
        g = twin == Twin::Power ? W : static_cast<int>(50.0 / P * W);
    }
    return g;
}

// The output arrays of one call, released unless handed over.
struct Output {
    vk_mem* pool;
    VK_POINT* points = nullptr;
    double* params = nullptr;
    double* normalised = nullptr;

    explicit Output(vk_mem* p) : pool(p) {}
    ~Output() {
        Free1DPtArr(points, pool);
        Free1DReal(params, pool);
        Free1DReal(normalised, pool);
    }
    bool alloc(int last, bool withNormalised) {
        points = Alloc1DPt(last, pool);
        params = Alloc1DReal(last, pool);
        normalised = withNormalised ? Alloc1DReal(last, pool) : nullptr;
        return points && params && (normalised || !withNormalised);
    }
};

struct Result {
    VK_POINT* points;
    int last;
    double* params;
    double* normalised;
};

short sample(const std::vector<PreSample>& pre, Twin twin, VK_SAMPLEFN fn, void* context,
             short kind, double tol, double minDist, vk_mem* pool, Result* result) {
    const bool withNormalised = kind == VK_SAMPLE_CHORD || kind == VK_SAMPLE_CENTRIPETAL;
    const int P = static_cast<int>(pre.size()) - 1;
    const Measures s = measure(pre, twin, minDist);
    Output out(pool);
    if (s.length <= minDist) {
        // A curve of no length: its ends and one point between.
        if (!out.alloc(2, withNormalised)) {
            return 1;
        }
        const int pick[3] = {0, P / 2, P};
        for (int i = 0; i < 3; ++i) {
            out.points[i] = pre[pick[i]].P;
            out.params[i] = pre[pick[i]].t;
            if (withNormalised) {
                out.normalised[i] = 0.5 * i;
            }
        }
        *result = {out.points, 2, out.params, out.normalised};
        out.points = nullptr;
        out.params = out.normalised = nullptr;
        return 0;
    }
    const int g = extraPoints(s, twin, P, tol);
    const long long worst = static_cast<long long>(P) * (g + 1);
    if (worst >= 0x7fffffff || !out.alloc(static_cast<int>(worst), withNormalised)) {
        return 1;
    }
    VK_POINT* Q = out.points;
    double* T = out.params;
    double* C = out.normalised; // cumulative chord length while kept
    int f = 0;
    Q[0] = pre[0].P;
    T[0] = pre[0].t;
    if (C) {
        C[0] = 0.0;
    }
    for (int i = 0; i < P; ++i) {
        bool keptHere = false;
        const double t0 = pre[i].t;
        const double dt = (pre[i + 1].t - t0) / (g + 1);
        for (int j = 1; j <= g; ++j) {
            VK_POINT X;
            const double t = t0 + j * dt;
            if (fn(context, t, &X) != 0) {
                return 1;
            }
            const double d = distance(X, Q[f]);
            if (d > minDist) {
                ++f;
                Q[f] = X;
                T[f] = t;
                if (C) {
                    C[f] = C[f - 1] + d;
                }
                keptHere = true;
            }
        }
        const VK_POINT& E = pre[i + 1].P;
        if (keptHere && distance(E, Q[f]) <= minDist) {
            Q[f] = E;
            T[f] = pre[i + 1].t;
            if (C) {
                C[f] = C[f - 1] + distance(E, Q[f - 1]);
            }
        } else {
            ++f;
            Q[f] = E;
            T[f] = pre[i + 1].t;
            if (C) {
                C[f] = C[f - 1] + distance(E, Q[f - 1]);
            }
        }
    }
    if (kind == VK_SAMPLE_CHORD) {
        const double total = C[f];
        for (int i = 1; i < f; ++i) {
            C[i] = total > 0.0 ? C[i] / total : static_cast<double>(i) / f;
        }
        C[f] = 1.0;
    } else if (kind == VK_SAMPLE_CENTRIPETAL && VK_NURB_CalcParams(Q, f, 1, 3, C) != 0) {
        return 1;
    }
    *result = {out.points, f, out.params, out.normalised};
    out.points = nullptr;
    out.params = out.normalised = nullptr;
    return 0;
}

bool argumentsOk(VK_SAMPLEFN fn, short kind, double tol, double minDist) {
    return fn && kind >= VK_SAMPLE_PARAMS && kind <= VK_SAMPLE_CENTRIPETAL && tol > 0.0 &&
           std::isfinite(tol) && minDist >= 0.0 && std::isfinite(minDist);
}

// Pre-samples of the NURBS twin: c + 1 per non-empty span, the last step of a
// span twice as long as the others.
bool nurbsPreSamples(const VK_CURVE* cv, VK_SAMPLEFN fn, void* context,
                     std::vector<PreSample>* pre) {
    const int p = cv->degree;
    const int n = cv->cpts->last;
    const double* U = cv->knots->data;
    int spans = 0;
    VK_NURB_CountSpans(cv->knots, p, &spans);
    if (spans < 1) {
        return false;
    }
    int c = 1;
    if (spans < 10) {
        const int q = 15 / spans;
        c = q % 2 == 0 ? q - 1 : q;
    } else if (spans < 25) {
        c = 3;
    }
    pre->reserve(static_cast<size_t>(spans) * (c + 1) + 1);
    VK_POINT X;
    if (fn(context, U[p], &X) != 0) {
        return false;
    }
    pre->push_back({U[p], X, 0.0});
    for (int j = p; j <= n; ++j) {
        if (!(U[j + 1] > U[j])) {
            continue;
        }
        const double h = (U[j + 1] - U[j]) / (c + 2);
        for (int i = 1; i <= c + 1; ++i) {
            const double t = i <= c ? U[j] + i * h : U[j + 1];
            if (fn(context, t, &X) != 0) {
                return false;
            }
            pre->push_back({t, X, h});
        }
    }
    return true;
}

} // namespace

short VK_NURB_SampleNurbCv(const VK_CURVE* cv, VK_SAMPLEFN fn, void* context, int, short kind,
                           double tol, double minDist, VK_POINT** points, int* last,
                           double** params, VK_ARRAY1D<double>* normalised, vk_mem* pool) {
    if (!curveSizesOk(cv) || !knotsSorted(cv->knots->data, cv->knots->last) ||
        !argumentsOk(fn, kind, tol, minDist) || (kind != VK_SAMPLE_PARAMS && !normalised)) {
        return 1;
    }
    try {
        std::vector<PreSample> pre;
        if (!nurbsPreSamples(cv, fn, context, &pre)) {
            return 1;
        }
        Result r;
        if (sample(pre, Twin::Nurbs, fn, context, kind, tol, minDist, pool, &r) != 0) {
            return 1;
        }
        *points = r.points;
        *last = r.last;
        *params = r.params;
        if (r.normalised) {
            normalised->data = r.normalised;
            normalised->last = r.last;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

short VK_NURB_SamplePowerFunc(VK_SAMPLEFN fn, void* context, double t0, double t1, int density,
                              short kind, double tol, double minDist, VK_POINT** points, int* last,
                              double** params, double** normalised, vk_mem* pool) {
    if (!argumentsOk(fn, kind, tol, minDist) || !(t1 > t0) || !std::isfinite(t1 - t0) ||
        density < 0 || density > 1 << 20 || (kind != VK_SAMPLE_PARAMS && !normalised)) {
        return 1;
    }
    try {
        const int N = 2 * density + 2 < 20 ? 20 : 2 * density + 2;
        std::vector<PreSample> pre(static_cast<size_t>(N) + 1);
        for (int i = 0; i <= N; ++i) {
            const double t = i == N ? t1 : t0 + i * (t1 - t0) / N;
            pre[i].t = t;
            pre[i].h = 0.0;
            if (fn(context, t, &pre[i].P) != 0) {
                return 1;
            }
        }
        Result r;
        if (sample(pre, Twin::Power, fn, context, kind, tol, minDist, pool, &r) != 0) {
            return 1;
        }
        *points = r.points;
        *last = r.last;
        *params = r.params;
        if (normalised) {
            *normalised = r.normalised;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
