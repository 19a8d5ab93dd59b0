#pragma once
// Model-space trimming loops on the closed test surfaces of TessFixtures.h:
// exact arcs and lines on cylinders, spheres and tori, and polylines through
// points of the surface, each loop with its face on the left.
#include <cmath>
#include <string>
#include <vector>

#include "curvanta/conics.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "curvanta/surface_builders.h"
#include "TessFixtures.h"

namespace curvanta_test {

// The arc C + r (cos a X + sin a Y) for a from a0 to a1 (radians, either
// direction) as a rational quadratic of one to four segments.
inline VK_CURVE* makeArc(VK_POINT C, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                         vk_mem* pool) {
    const double sweep = a1 - a0;
    const int segs = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    const double d = sweep / segs;
    const double w = std::cos(d / 2);
    VK_CURVE* cv = AllocNurbCv(2 * segs, 2, 2 * segs + 3, pool);
    auto at = [&](double a, double rr) {
        return VK_POINT{C.x + rr * (std::cos(a) * X.x + std::sin(a) * Y.x),
                        C.y + rr * (std::cos(a) * X.y + std::sin(a) * Y.y),
                        C.z + rr * (std::cos(a) * X.z + std::sin(a) * Y.z)};
    };
    for (int s = 0; s <= segs; ++s) {
        const VK_POINT P = at(a0 + s * d, r);
        cv->cpts->data[2 * s] = {P.x, P.y, P.z, 1.0};
        if (s < segs) {
            const VK_POINT M = at(a0 + (s + 0.5) * d, r / w);
            cv->cpts->data[2 * s + 1] = {w * M.x, w * M.y, w * M.z, w};
        }
    }
    double* U = cv->knots->data;
    for (int i = 0; i < 3; ++i) {
        U[i] = 0.0;
        U[2 * segs + 1 + i] = 1.0;
    }
    for (int s = 1; s < segs; ++s) {
        U[2 * s + 1] = U[2 * s + 2] = static_cast<double>(s) / segs;
    }
    return cv;
}

inline VK_CURVE* makeLine(VK_POINT a, VK_POINT b, vk_mem* pool) {
    return makeCurve(1, {{a.x, a.y, a.z, VK_NO_WEIGHT}, {b.x, b.y, b.z, VK_NO_WEIGHT}},
                     {0, 0, 1, 1}, pool);
}

// Degree-1 curve through the points.
inline VK_CURVE* makePolyline(const std::vector<VK_POINT>& pts, vk_mem* pool) {
    const int n = static_cast<int>(pts.size()) - 1;
    VK_CURVE* cv = AllocNurbCv(n, 1, n + 2, pool);
    for (int i = 0; i <= n; ++i) {
        cv->cpts->data[i] = {pts[i].x, pts[i].y, pts[i].z, VK_NO_WEIGHT};
    }
    double* U = cv->knots->data;
    U[0] = U[1] = 0.0;
    for (int i = 1; i < n; ++i) {
        U[i + 1] = static_cast<double>(i) / n;
    }
    U[n + 1] = U[n + 2] = 1.0;
    return cv;
}

// The closed polyline of count points through the surface images of the
// ellipse (cu + a cos t, cv + s b sin t) of the parameter plane, given in
// fractions of the parameter rectangle; s = -1 runs clockwise.
inline VK_CURVE* ellipseOnSurface(const VK_SURFACE* sf, double cu, double cv, double a, double b,
                                  double s, int count, vk_mem* pool) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    std::vector<VK_POINT> pts;
    for (int k = 0; k <= count; ++k) {
        const double t = 2 * M_PI * (k % count) / count;
        double u = cu + a * std::cos(t), v = cv + s * b * std::sin(t);
        u = u - std::floor(u); // across the seams of closed directions
        v = v - std::floor(v);
        VK_POINT P;
        VK_NURB_CalcPtNurbSf(sf, u0 + u * (u1 - u0), v0 + v * (v1 - v0), 1, 1, &P);
        pts.push_back(P);
    }
    return makePolyline(pts, pool);
}

inline VK_CURVE* reversedCopy(VK_CURVE* cv, vk_mem* pool) {
    VK_CURVE* out = AllocCvStruct(pool);
    VK_NURB_ReverseCv(cv, out, pool);
    return out;
}

struct ModelLoop {
    std::string name;
    VK_SURFACE* sf;
    std::vector<VK_CURVE*> curves;
    bool hole = false;           // runs clockwise in (u, v)
    double rectangleShare = 0.0; // its (u, v) area over the rectangle's, 0: not checked
};

inline const TestSurface& surfaceNamed(const std::string& name) {
    static const std::vector<TestSurface> all = testSurfaces();
    for (const TestSurface& s : all) {
        if (s.name == name) {
            return s;
        }
    }
    return all[0];
}

// The loops, each with its surface, in the pool.
inline std::vector<ModelLoop> modelLoops(vk_mem* pool) {
    auto surface = [&](const char* name) { return surfaceNamed(name).make(pool); };
    const double R = 2.0, H = 3.0, Rs = 2.5, Rt = 3.0, rt = 1.0;
    const VK_POINT O = {0, 0, 0}, X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
    std::vector<ModelLoop> out;
    {
        // The whole cylinder: its loop runs along the seam twice.
        ModelLoop l{"cylinder_band", surface("cylinder"), {}, false, 1.0};
        l.curves.push_back(makeArc(O, X, Y, R, 0, 2 * M_PI, pool));
        l.curves.push_back(makeLine({R, 0, 0}, {R, 0, H}, pool));
        l.curves.push_back(makeArc({0, 0, H}, X, Y, R, 2 * M_PI, 0, pool));
        l.curves.push_back(makeLine({R, 0, H}, {R, 0, 0}, pool));
        out.push_back(l);
    }
    {
        // The same, cut into six curves and started on the seam.
        ModelLoop l{"cylinder_band_six", surface("cylinder"), {}, false, 1.0};
        l.curves.push_back(makeLine({R, 0, 0}, {R, 0, H}, pool));
        l.curves.push_back(makeArc({0, 0, H}, X, Y, R, 2 * M_PI, M_PI, pool));
        l.curves.push_back(makeArc({0, 0, H}, X, Y, R, M_PI, 0, pool));
        l.curves.push_back(makeLine({R, 0, H}, {R, 0, 0}, pool));
        l.curves.push_back(makeArc(O, X, Y, R, 0, 0.5 * M_PI, pool));
        l.curves.push_back(makeArc(O, X, Y, R, 0.5 * M_PI, 2 * M_PI, pool));
        out.push_back(l);
    }
    {
        ModelLoop l{"cylinder_hole", surface("cylinder"), {}, true};
        l.curves.push_back(ellipseOnSurface(l.sf, 0.4, 0.5, 0.15, 0.3, -1.0, 96, pool));
        out.push_back(l);
        ModelLoop t{"torus_hole", surface("torus"), {}, true};
        t.curves.push_back(ellipseOnSurface(t.sf, 0.6, 0.3, 0.2, 0.15, -1.0, 96, pool));
        out.push_back(t);
    }
    {
        // The cap about the north pole: a latitude circle, and the meridian
        // of the seam up to the pole and back.
        const double zc = 1.5, rc = std::sqrt(Rs * Rs - zc * zc), fc = std::asin(zc / Rs);
        ModelLoop l{"sphere_cap", surface("sphere"), {}, false};
        l.curves.push_back(makeArc({0, 0, zc}, X, Y, rc, 0, 2 * M_PI, pool));
        l.curves.push_back(makeArc(O, X, Z, Rs, fc, M_PI / 2, pool));
        l.curves.push_back(makeArc(O, X, Z, Rs, M_PI / 2, fc, pool));
        out.push_back(l);
        // The same with the pole as a curve of its own.
        ModelLoop p{"sphere_cap_pole_edge", l.sf, {}, false};
        p.curves = {l.curves[0], l.curves[1], makeLine({0, 0, Rs}, {0, 0, Rs}, pool), l.curves[2]};
        out.push_back(p);
    }
    {
        // The whole sphere: the seam meridian up and down again.
        ModelLoop l{"sphere_whole", surface("sphere"), {}, false, 1.0};
        l.curves.push_back(makeArc(O, X, Z, Rs, -M_PI / 2, M_PI / 2, pool));
        l.curves.push_back(makeArc(O, X, Z, Rs, M_PI / 2, -M_PI / 2, pool));
        out.push_back(l);
    }
    for (int pole = 0; pole < 2; ++pole) {
        // A triangle with a corner at a pole, between the meridians at 1 and 2.
        const double s = pole ? 1.0 : -1.0, zc = s * 1.0, rc = std::sqrt(Rs * Rs - 1.0);
        const double fc = std::asin(zc / Rs), fp = s * M_PI / 2;
        const VK_POINT D1 = {std::cos(1.0), std::sin(1.0), 0},
                       D2 = {std::cos(2.0), std::sin(2.0), 0};
        ModelLoop l{
            pole ? "sphere_north_triangle" : "sphere_south_triangle", surface("sphere"), {}, false};
        if (pole) {
            l.curves.push_back(makeArc({0, 0, zc}, X, Y, rc, 1.0, 2.0, pool));
            l.curves.push_back(makeArc(O, D2, Z, Rs, fc, fp, pool));
            l.curves.push_back(makeArc(O, D1, Z, Rs, fp, fc, pool));
        } else {
            l.curves.push_back(makeArc({0, 0, zc}, X, Y, rc, 2.0, 1.0, pool));
            l.curves.push_back(makeArc(O, D1, Z, Rs, fc, fp, pool));
            l.curves.push_back(makeArc(O, D2, Z, Rs, fp, fc, pool));
        }
        out.push_back(l);
    }
    {
        // The whole torus: both seams, each twice.
        ModelLoop l{"torus_whole", surface("torus"), {}, false, 1.0};
        l.curves.push_back(makeArc(O, X, Y, Rt + rt, 0, 2 * M_PI, pool));
        l.curves.push_back(makeArc({Rt, 0, 0}, X, Z, rt, 0, 2 * M_PI, pool));
        l.curves.push_back(makeArc(O, X, Y, Rt + rt, 2 * M_PI, 0, pool));
        l.curves.push_back(makeArc({Rt, 0, 0}, X, Z, rt, 2 * M_PI, 0, pool));
        out.push_back(l);
    }
    {
        // A patch between two latitudes and two tube circles.
        const double t1 = 0.4, t2 = 1.6, f1 = 0.3, f2 = 2.4;
        auto tube = [&](double t, double a0, double a1) {
            const VK_POINT D = {std::cos(t), std::sin(t), 0};
            return makeArc({Rt * D.x, Rt * D.y, 0}, D, Z, rt, a0, a1, pool);
        };
        auto latitude = [&](double f, double a0, double a1) {
            return makeArc({0, 0, rt * std::sin(f)}, X, Y, Rt + rt * std::cos(f), a0, a1, pool);
        };
        ModelLoop l{"torus_patch", surface("torus"), {}, false};
        l.curves = {latitude(f1, t1, t2), tube(t2, f1, f2), latitude(f2, t2, t1), tube(t1, f2, f1)};
        out.push_back(l);
    }
    {
        // The inner part of a torus whose tube passes through its axis, its
        // poles on the v sides: a patch whose upper latitude runs 1.5 degrees
        // beside the pole, where the grid point nearest to a loop point is the
        // pole.
        const double R = 1.0, r = 2.5, bp = std::acos(R / r);
        VK_SURFACE* sf = AllocSfStruct(pool);
        VK_NURB_MakeTorusSf(O, Z, {R, 0, 0}, r, 180.0 - bp * 180.0 / M_PI,
                            180.0 + bp * 180.0 / M_PI, 360.0, VK_ARC_QUADRATIC, VK_ARC_QUADRATIC,
                            sf, pool);
        const double b1 = bp - 1.5 * M_PI / 180.0, b2 = bp - 0.35;
        auto meridian = [&](double t, double a0, double a1) {
            const VK_POINT D = {std::cos(t), std::sin(t), 0};
            return makeArc({-R * D.x, -R * D.y, 0}, D, Z, r, a0, a1, pool);
        };
        auto latitude = [&](double b, double a0, double a1) {
            return makeArc({0, 0, r * std::sin(b)}, X, Y, r * std::cos(b) - R, a0, a1, pool);
        };
        const double t1 = 0.5, t2 = 2.5;
        ModelLoop l{"spindle_torus_beside_pole", sf, {}, false};
        l.curves = {latitude(b2, t2, t1), meridian(t1, b2, b1), latitude(b1, t1, t2),
                    meridian(t2, b1, b2)};
        out.push_back(l);
    }
    return out;
}

} // namespace curvanta_test
