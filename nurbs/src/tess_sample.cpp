// Sampling of trimming curves by their deviation seen on the surface.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "curvanta/tessellate.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "scratch.h"
#include "curvanta/knot_ops.h"

using namespace curvanta::detail;

namespace {

bool uvAt(const VK_SURFACE* sf, const VK_CURVE* cv, double t, double* u, double* v) {
    VK_POINT p;
    // Steps computed in floating point may overshoot the last knot slightly.
    t = std::clamp(t, cv->knots->data[0], cv->knots->data[cv->knots->last]);
    if (VK_NURB_CvPoint(cv, t, 1, &p) != 0) {
        return false;
    }
    *u = p.x;
    *v = p.y;
    VK_Util_ClampToSfRange(sf, u, v);
    return true;
}

bool modelAt(const VK_SURFACE* sf, const VK_CURVE* cv, double t, VK_POINT* out) {
    double u, v;
    return uvAt(sf, cv, t, &u, &v) && VK_NURB_CalcPtNurbSf(sf, u, v, 1, 1, out) == 0;
}

double firstKnot(const VK_CURVE* cv) {
    return cv->knots->data[0];
}
double lastKnot(const VK_CURVE* cv) {
    return cv->knots->data[cv->knots->last];
}

// The near-rectangular bilinear patch: a straight (u, v) line stays straight
// on it, so its control points are the samples.
bool bilinearShortcut(const VK_SURFACE* sf, const VK_CURVE* cv) {
    if (cv->degree != 1 || sf->net->lastRow != 1 || sf->net->lastCol != 1) {
        return false;
    }
    VK_CPOINT** net = sf->net->rows;
    const VK_POINT p0 = toPoint(net[0][0]);
    const VK_POINT e1 = sub(toPoint(net[0][1]), p0);
    const VK_POINT e2 = sub(toPoint(net[1][0]), p0);
    const double num = std::fabs(vdot(e1, e2));
    const double den = std::sqrt(vdot(e1, e1) * vdot(e2, e2));
    if (VK_Util_CheckOverflow(num, den, 4)) {
        return false;
    }
    return num / den < 0.002;
}

// Model length of the curve's image, walked span by span.
bool imageLength(const VK_SURFACE* sf, const VK_CURVE* cv, double* length) {
    const double* U = cv->knots->data;
    const int m = cv->knots->last;
    const int p = cv->degree;
    const int steps = std::max(1, p);
    double L = 0.0;
    for (int i = p; i < m - p; ++i) {
        if (!(U[i + 1] > U[i])) {
            continue;
        }
        VK_POINT prev;
        if (!modelAt(sf, cv, U[i], &prev)) {
            return false;
        }
        for (int s = 1; s <= steps; ++s) {
            VK_POINT next;
            const double t = s == steps ? U[i + 1] : U[i] + (U[i + 1] - U[i]) * s / steps;
            if (!modelAt(sf, cv, t, &next)) {
                return false;
            }
            L += distance(prev, next);
            prev = next;
        }
    }
    *length = L;
    return true;
}

class Sampler {
public:
    Sampler(const VK_SURFACE* sf, double tol) : sf_(sf), tol_(tol), half_(tol / 2) {}

    std::vector<double> u, v;

    bool append(const VK_CURVE* cv, double t) {
        double a, b;
        if (!uvAt(sf_, cv, t, &a, &b)) {
            return false;
        }
        u.push_back(a);
        v.push_back(b);
        return true;
    }

    // One piece [a, b], from its start (already the last sample) to its end.
    bool piece(const VK_CURVE* cv, bool first, double delta) {
        const double a = firstKnot(cv);
        const double b = lastKnot(cv);
        if (!first && lastDev_ < 0.001 * half_ && h_ < 0.001 * delta) {
            h_ = delta;
        }
        double t0 = a;
        while (t0 < b) {
            double t1 = std::min(t0 + delta, b);
            double dev;
            if (!deviation(cv, t0, t1, b, &dev)) {
                return false;
            }
            double grow = h_;
            for (int n = 0; dev < half_ && t1 < b; ++n) {
                // Steps grow by the last accepted step; past a few dozen
                // tries they double, so a tiny last step cannot stall.
                if (n >= 64) {
                    grow *= 2.0;
                }
                t1 = std::min(t1 + grow, b);
                if (!deviation(cv, t0, t1, b, &dev)) {
                    return false;
                }
            }
            double k = t1 - t0;
            smallest_ = std::min(smallest_, k);
            while (dev >= tol_ || (dev < half_ && t1 < b - 1e-12)) {
                k /= 2.0;
                if (k == 0.0) {
                    return false;
                }
                t1 = dev >= tol_ ? std::max(t1 - k, a) : std::min(t1 + k, b);
                if (!deviation(cv, t0, t1, b, &dev)) {
                    return false;
                }
                smallest_ = std::min(smallest_, k);
            }
            if (b - t1 <= 0.01 * smallest_) {
                t1 = b;
            }
            double su, sv;
            if (!uvAt(sf_, cv, t1, &su, &sv)) {
                return false;
            }
            const bool same =
                std::fabs(su - u.back()) <= 1e-12 && std::fabs(sv - v.back()) <= 1e-12;
            if (t1 >= b || !same) {
                u.push_back(su);
                v.push_back(sv);
            }
            h_ = t1 - t0;
            smallest_ = std::min(smallest_, h_);
            lastDev_ = dev;
            t0 = t1;
        }
        return true;
    }

    void start(double delta) {
        h_ = delta;
        smallest_ = delta;
    }

private:
    // The deviation of [t0, t1]; where it cannot be evaluated the step counts
    // as flat before the end and is judged by its chord at the end.
    bool deviation(const VK_CURVE* cv, double t0, double t1, double b, double* dev) {
        if (VK_NURB_TrimSegDeviation(sf_, cv, t0, t1, dev) == 0) {
            return true;
        }
        if (t1 < b) {
            *dev = 0.0;
            return true;
        }
        VK_POINT q0, q1;
        if (!modelAt(sf_, cv, t0, &q0) || !modelAt(sf_, cv, t1, &q1) || distance(q0, q1) > tol_) {
            return false;
        }
        *dev = (half_ + tol_) / 2.0;
        return true;
    }

    const VK_SURFACE* sf_;
    double tol_, half_;
    double h_ = 0.0;
    double smallest_ = std::numeric_limits<double>::max();
    double lastDev_ = 0.0;
};

short sampleTrimCv(const VK_TESSSIZE* size, VK_SURFACE* sf, VK_CURVE* cv, double chordTol,
                   double** uOut, double** vOut, int* lastOut, vk_mem* pool) {
    auto emit = [&](const std::vector<double>& u, const std::vector<double>& v) -> short {
        const int last = static_cast<int>(u.size()) - 1;
        double* a = Alloc1DReal(last, pool);
        double* b = a ? Alloc1DReal(last, pool) : nullptr;
        if (!b) {
            Free1DReal(a, pool);
            return 1;
        }
        std::copy(u.begin(), u.end(), a);
        std::copy(v.begin(), v.end(), b);
        *uOut = a;
        *vOut = b;
        *lastOut = last;
        return 0;
    };

    if (bilinearShortcut(sf, cv)) {
        std::vector<double> u, v;
        for (int i = 0; i <= cv->cpts->last; ++i) {
            const VK_POINT p = toPoint(cv->cpts->data[i]);
            u.push_back(p.x);
            v.push_back(p.y);
        }
        return emit(u, v);
    }

    double diag;
    double u0, u1, v0, v1;
    VK_NURB_CvBoxDiagonal(cv, &diag);
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    const double metric = std::max(size->lengthU, size->lengthV);
    const double range = std::max(u1 - u0, v1 - v0);
    double tol = chordTol;
    if (!VK_Util_CheckOverflow(range, metric, 4)) {
        const double r = range / metric;
        if (r * chordTol > 0.01 * diag) {
            tol = 0.01 * diag / r;
        }
    }
    tol = std::max(tol, 1e-7);

    ScratchPool scratch;
    VK_CURVE** pieces;
    int lastPiece;
    if (VK_NURB_SplitCvAtBreaks(cv, &pieces, &lastPiece, scratch) != 0) {
        return 1;
    }
    double L;
    if (!imageLength(sf, cv, &L)) {
        return 1;
    }
    const double n = std::max(1.0, std::trunc(L / std::sqrt(tol)));
    const double delta = (lastKnot(cv) - firstKnot(cv)) / n;
    if (!(delta > 0.0)) {
        return 1;
    }

    Sampler sampler(sf, tol);
    const size_t room = static_cast<size_t>(std::min(n, 1e5)) * (n >= 10 ? 2 : 3);
    sampler.u.reserve(room);
    sampler.v.reserve(room);
    if (!sampler.append(cv, firstKnot(cv))) {
        return 1;
    }
    sampler.start(delta);
    for (int k = 0; k <= lastPiece; ++k) {
        if (!sampler.piece(pieces[k], k == 0, delta)) {
            return 1;
        }
    }
    return emit(sampler.u, sampler.v);
}

} // namespace

short VK_NURB_TrimSegDeviation(const VK_SURFACE* surface, const VK_CURVE* curve, double t0,
                               double t1, double* deviation) {
    const double ts[4] = {t0, (2.0 * t0 + t1) / 3.0, (t0 + 2.0 * t1) / 3.0, t1};
    double us[4], vs[4];
    VK_POINT Q[4];
    for (int k = 0; k < 4; ++k) {
        if (!uvAt(surface, curve, ts[k], &us[k], &vs[k]) ||
            VK_NURB_CalcPtNurbSf(surface, us[k], vs[k], 1, 1, &Q[k]) != 0) {
            return 1;
        }
    }
    VK_CPOINT B[4];
    VK_POINT M;
    if (VK_NURB_CubicBezThru4Pts(Q, B) != 0 ||
        VK_NURB_CalcPtNurbSf(surface, 0.5 * (us[0] + us[3]), 0.5 * (vs[0] + vs[3]), 1, 1, &M) !=
            0) {
        return 1;
    }
    const VK_POINT B1{B[1].x, B[1].y, B[1].z};
    const VK_POINT B2{B[2].x, B[2].y, B[2].z};
    double d1, d2;
    if (VK_Util_DistPtSeg(B1, Q[0], Q[3], &d1) != 0 ||
        VK_Util_DistPtSeg(B2, Q[0], Q[3], &d2) != 0) {
        return 1;
    }
    const VK_POINT mid{(Q[0].x + 3.0 * B1.x + 3.0 * B2.x + Q[3].x) / 8.0,
                       (Q[0].y + 3.0 * B1.y + 3.0 * B2.y + Q[3].y) / 8.0,
                       (Q[0].z + 3.0 * B1.z + 3.0 * B2.z + Q[3].z) / 8.0};
    *deviation = std::max({d1, d2, distance(M, mid)});
    return 0;
}

short VK_NURB_SampleTrimCv(const VK_TESSSIZE* size, VK_SURFACE* surface, VK_CURVE* curve,
                           double chordTol, double** u, double** v, int* lastPoint, vk_mem* pool) {
    if (!size || !surface || !curve || !curve->cpts || !curve->knots || !(chordTol >= 1e-7)) {
        return 1;
    }
    try {
        return sampleTrimCv(size, surface, curve, chordTol, u, v, lastPoint, pool);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
