#pragma once
// Random curves and surfaces for the table tests of the knot operations and
// the measures that compare two of them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/homogeneous.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"

namespace curvanta_test {

// A clamped knot vector on [a, b] for n + 1 control points of degree p:
// interior knots at least gap (of the range) apart, some repeated up to
// maxMult times.
inline std::vector<double> randomKnots(std::mt19937& rng, int p, int n, double a, double b,
                                       int maxMult, double gap = 0.04) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> mult(1, std::max(maxMult, 1));
    std::vector<double> interior;
    const int want = n - p;
    while (static_cast<int>(interior.size()) < want) {
        const double t = gap + (1.0 - 2.0 * gap) * unit(rng);
        bool apart = true;
        for (double s : interior) {
            apart = apart && std::fabs(s - t) >= gap;
        }
        if (!apart) {
            continue;
        }
        const int left = want - static_cast<int>(interior.size());
        const int r = std::min(unit(rng) < 0.6 ? 1 : mult(rng), left);
        interior.insert(interior.end(), r, t);
    }
    std::sort(interior.begin(), interior.end());
    std::vector<double> U(p + 1, a);
    for (double t : interior) {
        U.push_back(a + t * (b - a));
    }
    U.insert(U.end(), p + 1, b);
    return U;
}

// Stored (homogeneous) control points: coordinates in [-5, 5], weights in
// [0.5, 2] for a rational record.
inline VK_CPOINT randomCPt(std::mt19937& rng, bool rational) {
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    const double x = coord(rng);
    const double y = coord(rng);
    const double z = coord(rng);
    if (!rational) {
        return {x, y, z, VK_NO_WEIGHT};
    }
    const double w = weight(rng);
    return {w * x, w * y, w * z, w};
}

inline VK_CURVE* randomCurve(std::mt19937& rng, int p, int n, bool rational, vk_mem* pool,
                             double a = 0.0, double b = 1.0, int maxMult = -1) {
    const std::vector<double> U = randomKnots(rng, p, n, a, b, maxMult < 0 ? p : maxMult);
    VK_CURVE* cv = AllocNurbCv(n, p, static_cast<int>(U.size()) - 1, pool);
    for (int i = 0; i <= n; ++i) {
        cv->cpts->data[i] = randomCPt(rng, rational);
    }
    std::copy(U.begin(), U.end(), cv->knots->data);
    return cv;
}

inline VK_SURFACE* randomSurface(std::mt19937& rng, int p, int q, int nU, int nV, bool rational,
                                 vk_mem* pool) {
    const std::vector<double> U = randomKnots(rng, p, nU, -1.0, 2.0, p);
    const std::vector<double> V = randomKnots(rng, q, nV, 0.5, 1.5, q);
    VK_SURFACE* sf = AllocNurbSf(nU, nV, p, q, static_cast<int>(U.size()) - 1,
                                 static_cast<int>(V.size()) - 1, pool);
    for (int i = 0; i <= nU; ++i) {
        for (int j = 0; j <= nV; ++j) {
            sf->net->rows[i][j] = randomCPt(rng, rational);
        }
    }
    std::copy(U.begin(), U.end(), sf->knotsU->data);
    std::copy(V.begin(), V.end(), sf->knotsV->data);
    return sf;
}

inline VK_CURVE* copyOf(const VK_CURVE* cv, vk_mem* pool) {
    VK_CURVE* c = AllocCvStruct(pool);
    VK_Util_CvCopy(cv, c, pool);
    return c;
}

inline VK_SURFACE* copyOf(const VK_SURFACE* sf, vk_mem* pool) {
    VK_SURFACE* s = AllocSfStruct(pool);
    VK_UTIL_CopySf(sf, s, pool);
    return s;
}

inline double diagonal(const VK_BOX& b) {
    return std::sqrt((b.xmax - b.xmin) * (b.xmax - b.xmin) + (b.ymax - b.ymin) * (b.ymax - b.ymin) +
                     (b.zmax - b.zmin) * (b.zmax - b.zmin));
}

// Diagonal of the box of the Cartesian control points.
inline double modelSize(const VK_CURVE* cv) {
    VK_BOX b;
    VK_NURB_CvBox(cv, &b);
    return diagonal(b);
}

inline double modelSize(const VK_SURFACE* sf) {
    VK_BOX b;
    VK_NURB_SfCPtBox(sf, &b);
    return diagonal(b);
}

inline VK_POINT toPt(VK_CPOINT P) {
    VK_POINT out;
    VK_Util_CPtToPt(P, &out);
    return out;
}

inline double dist(VK_POINT a, VK_POINT b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Side flag for t on a curve: the span that ends at t at its last knot.
inline short sideFor(const VK_ARRAY1D<double>* knots, double t) {
    return t == knots->data[knots->last] ? 2 : 1;
}

// The point of a curve or a surface; all coordinates NaN when the
// evaluation fails.
inline VK_POINT pointAt(const VK_CURVE* cv, double t) {
    VK_POINT P = {NAN, NAN, NAN};
    VK_NURB_CvPoint(cv, t, sideFor(cv->knots, t), &P);
    return P;
}

inline VK_POINT pointAt(const VK_SURFACE* sf, double u, double v) {
    VK_POINT P = {NAN, NAN, NAN};
    VK_NURB_CalcPtNurbSf(sf, u, v, sideFor(sf->knotsU, u), sideFor(sf->knotsV, v), &P);
    return P;
}

// Distance from P to the whole curve.
inline double distanceToCurve(const VK_CURVE* cv, VK_POINT P) {
    double u;
    VK_POINT foot = {NAN, NAN, NAN};
    short found;
    VK_NURB_ProjectPtCvGlobal(cv, P, -1.0, 1e-13, 1e-13, nullptr, &u, &foot, &found, nullptr);
    return dist(foot, P);
}

// A surface an exported maker returned: its heap arrays, then the record.
inline void freeHeapSurface(VK_SURFACE* sf) {
    if (sf) {
        VK_Util_FreeSfArrays(sf, nullptr);
        std::free(sf);
    }
}

// An array of patches an exported maker returned, with its patches.
inline void freeHeapPatches(VK_SURFACE** patches, int n) {
    for (int i = 0; i < n; ++i) {
        freeHeapSurface(patches[i]);
    }
    std::free(patches);
}

// Largest distance between a and b at count + 1 parameters of [t0, t1]; a
// failed evaluation counts as infinitely far.
inline double curveGap(const VK_CURVE* a, const VK_CURVE* b, double t0, double t1, int count) {
    double worst = 0.0;
    for (int i = 0; i <= count; ++i) {
        const double t = i == count ? t1 : t0 + i * (t1 - t0) / count;
        VK_POINT pa, pb;
        if (VK_NURB_CvPoint(a, t, sideFor(a->knots, t), &pa) != 0 ||
            VK_NURB_CvPoint(b, t, sideFor(b->knots, t), &pb) != 0) {
            return INFINITY;
        }
        worst = std::max(worst, dist(pa, pb));
    }
    return worst;
}

// The same for surfaces on a (count + 1)^2 grid of [u0, u1] x [v0, v1].
inline double surfaceGap(const VK_SURFACE* a, const VK_SURFACE* b, double u0, double u1, double v0,
                         double v1, int count) {
    double worst = 0.0;
    for (int i = 0; i <= count; ++i) {
        const double u = i == count ? u1 : u0 + i * (u1 - u0) / count;
        for (int j = 0; j <= count; ++j) {
            const double v = j == count ? v1 : v0 + j * (v1 - v0) / count;
            VK_POINT pa, pb;
            if (VK_NURB_CalcPtNurbSf(a, u, v, sideFor(a->knotsU, u), sideFor(a->knotsV, v), &pa) !=
                    0 ||
                VK_NURB_CalcPtNurbSf(b, u, v, sideFor(b->knotsU, u), sideFor(b->knotsV, v), &pb) !=
                    0) {
                return INFINITY;
            }
            worst = std::max(worst, dist(pa, pb));
        }
    }
    return worst;
}

inline std::vector<double> knotsOf(const VK_ARRAY1D<double>* k) {
    return std::vector<double>(k->data, k->data + k->last + 1);
}

} // namespace curvanta_test
