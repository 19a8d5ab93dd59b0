#pragma once
// Surfaces and trimming loops for the mesher tests: standard rational nets
// of a plane, cylinder, torus and sphere, a bicubic height field, faces
// given as (u, v) polygons, and the checks every mesh must pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "curvanta/tessellate.h"
#include "TestSupport.h"

namespace curvanta_test {

// Control polygon of the unit circle in four quarters (9 points, the
// corners weighted sqrt(1/2)).
inline void unitCircle(double* cx, double* cy, double* w) {
    const double px[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double py[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    for (int i = 0; i < 9; ++i) {
        cx[i] = px[i];
        cy[i] = py[i];
        w[i] = i % 2 ? std::sqrt(0.5) : 1.0;
    }
}

inline void setKnots(VK_ARRAY1D<double>* rec, std::initializer_list<double> k) {
    int i = 0;
    for (const double x : k) {
        rec->data[i++] = x;
    }
}

constexpr std::initializer_list<double> kCircleKnots = {0,   0,    0,    0.25, 0.25, 0.5,
                                                        0.5, 0.75, 0.75, 1,    1,    1};

// The profile (x, z, weight) of a surface of revolution about z, revolved a
// full turn in u; the profile runs in v with the given degree and knots.
inline VK_SURFACE* revolve(const std::vector<std::array<double, 3>>& profile, int degreeV,
                           std::initializer_list<double> knotsV, vk_mem* pool) {
    double cx[9], cy[9], w[9];
    unitCircle(cx, cy, w);
    const int last = static_cast<int>(profile.size()) - 1;
    VK_SURFACE* sf = AllocNurbSf(8, last, 2, degreeV, 11, last + degreeV + 1, pool);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j <= last; ++j) {
            const auto& q = profile[j];
            sf->net->rows[i][j] = wpt(q[0] * cx[i], q[0] * cy[i], q[1], w[i] * q[2]);
        }
    }
    setKnots(sf->knotsU, kCircleKnots);
    setKnots(sf->knotsV, knotsV);
    return sf;
}

// The parameter ranges are moved off [0, 1] so that the mesher's own
// mapping is exercised.
inline void moveRange(VK_SURFACE* sf, double u0, double u1, double v0, double v1) {
    VK_Util_ReparamSfKnots(sf, {u0, u1, v0, v1}, 3);
}

struct TestSurface {
    std::string name;
    std::function<VK_SURFACE*(vk_mem*)> make;
    // Distance of a point from the exact surface (an upper bound).
    std::function<double(const VK_POINT&)> distance;
};

inline std::vector<TestSurface> testSurfaces() {
    const double R = 2.0, H = 3.0, Rt = 3.0, rt = 1.0, Rs = 2.5;
    std::vector<TestSurface> out;
    out.push_back({"plane",
                   [](vk_mem* pool) {
                       return makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}, 2.0, 5.0,
                                           -1.0, 1.0, pool);
                   },
                   [](const VK_POINT& p) { return std::fabs(p.z); }});
    out.push_back({"cylinder",
                   [=](vk_mem* pool) {
                       VK_SURFACE* sf = revolve({{R, 0, 1}, {R, H, 1}}, 1, {0, 0, 1, 1}, pool);
                       moveRange(sf, 0.0, 6.0, 1.0, 2.0);
                       return sf;
                   },
                   [=](const VK_POINT& p) { return std::fabs(std::hypot(p.x, p.y) - R); }});
    out.push_back({"torus",
                   [=](vk_mem* pool) {
                       double cx[9], cy[9], w[9];
                       unitCircle(cx, cy, w);
                       std::vector<std::array<double, 3>> profile;
                       for (int j = 0; j < 9; ++j) {
                           profile.push_back({Rt + rt * cx[j], rt * cy[j], w[j]});
                       }
                       VK_SURFACE* sf = revolve(profile, 2, kCircleKnots, pool);
                       return sf;
                   },
                   [=](const VK_POINT& p) {
                       return std::fabs(std::hypot(std::hypot(p.x, p.y) - Rt, p.z) - rt);
                   }});
    out.push_back({"sphere",
                   [=](vk_mem* pool) {
                       const double w = std::sqrt(0.5);
                       VK_SURFACE* sf =
                           revolve({{0, -Rs, 1}, {Rs, -Rs, w}, {Rs, 0, 1}, {Rs, Rs, w}, {0, Rs, 1}},
                                   2, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, pool);
                       moveRange(sf, -1.0, 1.0, 0.0, 4.0);
                       return sf;
                   },
                   [=](const VK_POINT& p) { return std::fabs(std::hypot(p.x, p.y, p.z) - Rs); }});
    out.push_back(
        {"bicubic",
         [](vk_mem* pool) {
             const double z[4][4] = {
                 {0, 1, 0.5, 0}, {1, 3, -2, 1}, {0.5, -1, 2, 0.5}, {0, 0.5, 1, 2}};
             VK_SURFACE* sf = AllocNurbSf(3, 3, 3, 3, 7, 7, pool);
             for (int i = 0; i < 4; ++i) {
                 for (int j = 0; j < 4; ++j) {
                     sf->net->rows[i][j] = cpt(2.0 * i, 1.5 * j, z[i][j]);
                 }
             }
             setKnots(sf->knotsU, {0, 0, 0, 0, 1, 1, 1, 1});
             setKnots(sf->knotsV, {0, 0, 0, 0, 1, 1, 1, 1});
             return sf;
         },
         // x and y run linearly with u and v: the surface is the
         // height field z(x, y); the distance is found by
         // Gauss-Newton from the point straight below.
         [](const VK_POINT& p) {
             static const double z[4][4] = {
                 {0, 1, 0.5, 0}, {1, 3, -2, 1}, {0.5, -1, 2, 0.5}, {0, 0.5, 1, 2}};
             auto B = [](int i, double t) {
                 const double c[4] = {1, 3, 3, 1};
                 return c[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
             };
             auto dB = [&](int i, double t) {
                 const double c[4] = {1, 3, 3, 1};
                 return c[i] * ((i > 0 ? i * std::pow(t, i - 1) * std::pow(1 - t, 3 - i) : 0.0) -
                                (i < 3 ? (3 - i) * std::pow(t, i) * std::pow(1 - t, 2 - i) : 0.0));
             };
             double u = std::clamp(p.x / 6.0, 0.0, 1.0), v = std::clamp(p.y / 4.5, 0.0, 1.0);
             double d = 0.0;
             for (int it = 0; it < 12; ++it) {
                 double h = 0, hu = 0, hv = 0;
                 for (int i = 0; i < 4; ++i) {
                     for (int j = 0; j < 4; ++j) {
                         h += B(i, u) * B(j, v) * z[i][j];
                         hu += dB(i, u) * B(j, v) * z[i][j];
                         hv += B(i, u) * dB(j, v) * z[i][j];
                     }
                 }
                 const double r[3] = {6 * u - p.x, 4.5 * v - p.y, h - p.z};
                 d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                 const double a11 = 36 + hu * hu, a12 = hu * hv, a22 = 20.25 + hv * hv;
                 const double g1 = 6 * r[0] + hu * r[2], g2 = 4.5 * r[1] + hv * r[2];
                 const double det = a11 * a22 - a12 * a12;
                 const double du = (a22 * g1 - a12 * g2) / det;
                 const double dv = (a11 * g2 - a12 * g1) / det;
                 u = std::clamp(u - du, 0.0, 1.0);
                 v = std::clamp(v - dv, 0.0, 1.0);
                 if (std::fabs(du) + std::fabs(dv) < 1e-14) {
                     break;
                 }
             }
             return d;
         }});
    return out;
}

// A face given as polygons in the unit square of the parameter rectangle:
// loop 0 outer (counter-clockwise), then holes (clockwise). Each edge of a
// polygon becomes one degree-1 trimming curve.
using Polygon = std::vector<std::array<double, 2>>;

struct TestFace {
    std::string name;
    std::vector<Polygon> loops;
};

inline Polygon regular(double cu, double cv, double r, int n, bool clockwise, double turn = 0.3) {
    Polygon p;
    for (int k = 0; k < n; ++k) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * M_PI * k / n + turn;
        p.push_back({cu + r * std::cos(a), cv + 0.8 * r * std::sin(a)});
    }
    return p;
}

inline std::vector<TestFace> testFaces() {
    const Polygon square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return {
        {"untrimmed", {square}},
        {"hole", {square, regular(0.45, 0.5, 0.2, 8, true)}},
        {"holes",
         {square,
          regular(0.25, 0.3, 0.12, 5, true),
          regular(0.7, 0.3, 0.1, 7, true),
          {{0.4, 0.65}, {0.45, 0.9}, {0.75, 0.85}, {0.6, 0.6}}}},
        {"touching",
         {{{0.1, 0.1}, {0.5, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}},
          {{0.5, 0.1}, {0.35, 0.4}, {0.5, 0.6}, {0.65, 0.4}}}},
        {"boundary", {{{0, 0}, {0.6, 0}, {1, 0.4}, {1, 1}, {0, 1}}}},
    };
}

// The loop curves of a face on a surface, in its own parameters.
struct FaceCurves {
    std::vector<std::vector<VK_CURVE*>> loops;
    std::vector<VK_CURVE**> inner;
    std::vector<int> innerLast;
    int outerLast = -1, innerLoops = -1;
    int* innerLastPtr = nullptr;
    VK_CURVE** outer = nullptr;
    VK_CURVE*** innerPtr = nullptr;
};

inline FaceCurves makeFaceCurves(const TestFace& face, const VK_SURFACE* sf, vk_mem* pool) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    FaceCurves fc;
    for (const Polygon& poly : face.loops) {
        std::vector<VK_CURVE*> curves;
        const size_t n = poly.size();
        for (size_t k = 0; k < n; ++k) {
            const auto& a = poly[k];
            const auto& b = poly[(k + 1) % n];
            curves.push_back(makeCurve(1,
                                       {cpt2d(u0 + a[0] * (u1 - u0), v0 + a[1] * (v1 - v0)),
                                        cpt2d(u0 + b[0] * (u1 - u0), v0 + b[1] * (v1 - v0))},
                                       {0, 0, 1, 1}, pool));
        }
        fc.loops.push_back(curves);
    }
    for (size_t l = 1; l < fc.loops.size(); ++l) {
        fc.inner.push_back(fc.loops[l].data());
        fc.innerLast.push_back(static_cast<int>(fc.loops[l].size()) - 1);
    }
    fc.outer = fc.loops[0].data();
    fc.outerLast = static_cast<int>(fc.loops[0].size()) - 1;
    fc.innerLoops = static_cast<int>(fc.inner.size()) - 1;
    fc.innerPtr = fc.inner.empty() ? nullptr : fc.inner.data();
    fc.innerLastPtr = fc.innerLast.empty() ? nullptr : fc.innerLast.data();
    return fc;
}

struct MeshResult {
    short status = 1;
    std::vector<double> u, v;
    std::vector<std::array<int, 3>> tris;
};

inline MeshResult meshFace(VK_SURFACE* sf, FaceCurves& fc, double chordTol, double cellTol,
                           double paramTol = 1e-6) {
    Pool pool;
    double *u, *v;
    int *t0, *t1, *t2;
    int lastVertex = -1, lastTriangle = -1;
    VK_CURVE*** outer = &fc.outer;
    VK_CURVE**** inner = fc.innerPtr ? &fc.innerPtr : nullptr;
    int* innerLast = fc.innerLastPtr;
    MeshResult r;
    r.status = TessTrimNurbSf(sf, outer, inner, 0, &fc.outerLast, &fc.innerLoops,
                              fc.innerLastPtr ? &innerLast : nullptr, chordTol, cellTol, paramTol,
                              &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, pool);
    if (r.status == 0) {
        r.u.assign(u, u + lastVertex + 1);
        r.v.assign(v, v + lastVertex + 1);
        for (int k = 0; k <= lastTriangle; ++k) {
            r.tris.push_back({t0[k], t1[k], t2[k]});
        }
    }
    return r;
}

inline double triArea(const MeshResult& m, const std::array<int, 3>& t) {
    const double ax = m.u[t[0]], ay = m.v[t[0]];
    return 0.5 * ((m.u[t[1]] - ax) * (m.v[t[2]] - ay) - (m.u[t[2]] - ax) * (m.v[t[1]] - ay));
}

inline double polygonArea(const std::vector<std::array<double, 2>>& p) {
    double a = 0.0;
    for (size_t k = 0; k < p.size(); ++k) {
        const auto& q = p[k];
        const auto& r = p[(k + 1) % p.size()];
        a += q[0] * r[1] - r[0] * q[1];
    }
    return 0.5 * a;
}

inline bool insidePolygon(const std::vector<std::array<double, 2>>& p, double x, double y) {
    bool in = false;
    for (size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) {
        if ((p[k][1] > y) != (p[j][1] > y) &&
            x < (p[j][0] - p[k][0]) * (y - p[k][1]) / (p[j][1] - p[k][1]) + p[k][0]) {
            in = !in;
        }
    }
    return in;
}

} // namespace curvanta_test
