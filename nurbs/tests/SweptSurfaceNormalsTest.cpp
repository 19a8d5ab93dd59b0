// Primitive, extruded, revolved and ruled surfaces from a table of inputs:
// every sample lies on the analytic surface it stands for, and the normal
// (du x dv, unit) is the analytic one with the side that the layout of u
// and v gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/conics.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/surface_builders.h"

using namespace curvanta_test;

namespace {

VK_POINT unitOf(VK_POINT a) {
    return mulvec(1.0 / magvec(a), a);
}

// A frame with its axis tilted off the world axes.
struct Frame {
    VK_POINT O, X, Y, Z;
    VK_POINT local(VK_POINT P) const {
        const VK_POINT D = subvec(P, O);
        return {dot(D, X), dot(D, Y), dot(D, Z)};
    }
};

const Frame kFrame = [] {
    const VK_POINT Z = unitOf({1, -2, 2});
    const VK_POINT X = unitOf(cross({0, 1, 0}, Z));
    return Frame{{0.5, -1, 2}, X, cross(Z, X), Z};
}();

struct Case {
    std::string what;
    std::function<VK_SURFACE*()> make;
    // Zero on the surface, its gradient the outward side; a scale for
    // the tolerance.
    std::function<double(VK_POINT)> f;
    double size;
    int side; // +1: du x dv along the gradient, -1: against it
};

VK_SURFACE* heapFrom(short status, VK_SURFACE* sf) {
    if (status != 0) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

std::vector<Case> cases() {
    const Frame& F = kFrame;
    const VK_AXIS2PLACE place = {F.O, mulvec(3, F.Z), addvec(F.X, mulvec(0.4, F.Z))};
    auto radial = [F](VK_POINT P) {
        const VK_POINT L = F.local(P);
        return std::hypot(L.x, L.y);
    };
    auto torus = [F](double R, double r) {
        return [F, R, r](VK_POINT P) {
            const VK_POINT L = F.local(P);
            return std::hypot(std::hypot(L.x, L.y) - R, L.z) - r;
        };
    };
    auto circle = [F](double r, double z, double a0, double a1, short kind) {
        VK_CURVE* cv = bsp_cvnew();
        VK_NURB_MakeArcByKind(addvec(F.O, mulvec(z, F.Z)), F.X, F.Y, r, a0, a1, kind, cv, nullptr);
        return cv;
    };
    std::vector<Case> out;
    out.push_back({"cylinder", [=] { return bsp_sfgen_cylinder(&place, 2.0, 3.0, 360); },
                   [=](VK_POINT P) { return radial(P) - 2.0; }, 3.0, +1});
    out.push_back({"cylinder of 135 degrees",
                   [=] { return bsp_sfgen_cylinder(&place, 0.5, 7.0, 135); },
                   [=](VK_POINT P) { return radial(P) - 0.5; }, 7.0, +1});
    out.push_back({"cone frustum of quartic circles",
                   [=] {
                       VK_SURFACE* sf = bsp_sfnew();
                       return heapFrom(VK_NURB_MakeCylinderSf(F.O, F.X, F.Y, 1.0, 3.0, 10, 300, 2.0,
                                                              4, 1, sf, nullptr),
                                       sf);
                   },
                   [=](VK_POINT P) {
                       const VK_POINT L = F.local(P);
                       return (std::hypot(L.x, L.y) - (1.0 + L.z)) / std::sqrt(2.0);
                   },
                   3.0, +1});
    out.push_back({"sphere", [=] { return bsp_sfgen_sphere(&place, 1.5); },
                   [=](VK_POINT P) { return dist_ptpt(P, F.O) - 1.5; }, 1.5, -1});
    out.push_back({"sphere zone with quintic turns",
                   [=] {
                       VK_SURFACE* sf = bsp_sfnew();
                       return heapFrom(
                           VK_NURB_MakeSphereSf(F.O, 4.0, 20, 150, 359.9, 4, 5, sf, nullptr), sf);
                   },
                   [=](VK_POINT P) { return dist_ptpt(P, F.O) - 4.0; }, 4.0, -1});
    out.push_back(
        {"torus", [=] { return bsp_sfgen_torus(&place, 3.0, 0.75); }, torus(3.0, 0.75), 3.75, +1});
    out.push_back({"torus part",
                   [=] {
                       VK_SURFACE* sf = bsp_sfnew();
                       return heapFrom(VK_NURB_MakeTorusSf(F.O, F.Z, addvec(F.O, mulvec(2, F.Y)),
                                                           0.5, 30, 290, 200, 4, 2, sf, nullptr),
                                       sf);
                   },
                   torus(2.0, 0.5), 2.5, +1});
    out.push_back({"revolution of a rational quartic circle",
                   [=] {
                       VK_CURVE* tube = bsp_cvnew();
                       VK_NURB_MakeArcByKind(addvec(F.O, mulvec(3, F.X)), F.X, F.Z, 1.0, 0, 360, 4,
                                             tube, nullptr);
                       VK_SURFACE* sf = bsp_makeRevolutionSurf(tube, F.O, F.Z, 270);
                       bsp_cvdel(tube);
                       return sf;
                   },
                   torus(3.0, 1.0), 4.0, +1});
    out.push_back({"revolution in radians (profile in u, angle in v)",
                   [=] {
                       VK_CURVE* line = bsp_makeline(addvec(F.O, mulvec(2, F.X)),
                                                     addvec(F.O, addvec(mulvec(2, F.X), F.Z)));
                       VK_SURFACE* sf = nullptr;
                       const short s = MakeRevolvSf(F.O, addvec(F.O, F.Z), line, 0.3, 5.9, &sf);
                       bsp_cvdel(line);
                       return heapFrom(s, sf);
                   },
                   [=](VK_POINT P) { return radial(P) - 2.0; }, 2.0, -1});
    out.push_back({"circle extruded along its axis",
                   [=] {
                       VK_CURVE* c = circle(1.25, 0.0, 0, 360, 2);
                       VK_SURFACE* sf = nullptr;
                       const short s = MakeExtrudSf(c, F.Z, 4.0, &sf);
                       bsp_cvdel(c);
                       return heapFrom(s, sf);
                   },
                   [=](VK_POINT P) { return radial(P) - 1.25; }, 4.0, +1});
    out.push_back({"circle extruded against its axis",
                   [=] {
                       VK_CURVE* c = circle(1.25, 0.0, 40, 250, 5);
                       VK_SURFACE* sf = nullptr;
                       const short s = MakeExtrudSf(c, mulvec(-1, F.Z), 4.0, &sf);
                       bsp_cvdel(c);
                       return heapFrom(s, sf);
                   },
                   [=](VK_POINT P) { return radial(P) - 1.25; }, 4.0, -1});
    out.push_back({"ellipse swept obliquely to an end point",
                   [=] {
                       VK_CURVE* e = bsp_cvnew();
                       VK_NURB_MakeEllipseCv(F.O, F.X, F.Y, 2.0, 0.5, 0, 360, 2, e, nullptr);
                       VK_SURFACE* sf = nullptr;
                       const VK_POINT end = addvec(addvec(F.O, mulvec(2, F.X)),
                                                   addvec(mulvec(0.6, F.X), mulvec(3, F.Z)));
                       const short s = MakeExtrudSf(e, end, &sf);
                       bsp_cvdel(e);
                       return heapFrom(s, sf);
                   },
                   [=](VK_POINT P) {
                       const VK_POINT L = F.local(P);
                       const double s = L.z / 3.0;
                       return std::hypot((L.x - 0.6 * s) / 2.0, L.y / 0.5) - 1.0;
                   },
                   3.0, +1});
    for (short kind : {0, 1}) {
        out.push_back({std::string("ruled cone frustum, kind ") + char('0' + kind),
                       [=] {
                           // Circles of one kind: equal parameters at equal angles,
                           // so the rulings are the cone's lines.
                           VK_CURVE* a = circle(1.0, 0.0, 0, 360, 4);
                           VK_CURVE* b = circle(2.0, 1.0, 0, 360, 4);
                           VK_SURFACE* sf = MakeRuledSurf(a, b, kind);
                           bsp_cvdel(a);
                           bsp_cvdel(b);
                           return sf;
                       },
                       [=](VK_POINT P) {
                           const VK_POINT L = F.local(P);
                           return (std::hypot(L.x, L.y) - (1.0 + L.z)) / std::sqrt(2.0);
                       },
                       2.0, kind == 1 ? +1 : -1});
    }
    return out;
}

} // namespace

TEST(SweptSurfaceNormals, OnTheirSurfaceWithTheirSide) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        VK_SURFACE* sf = c.make();
        ASSERT_NE(sf, nullptr);
        double u0, u1, v0, v1;
        VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
        double worstOff = 0.0, worstUnit = 0.0, worstAlign = 0.0;
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 16; ++j) {
                // Inside the ranges: the sphere's poles have no normal.
                const double u = u0 + (u1 - u0) * (i + 0.5) / 17.5;
                const double v = v0 + (v1 - v0) * (j + 0.5) / 17.5;
                VK_POINT P, Du, Dv, N;
                ASSERT_EQ(bsp_sfPtNNorm(sf, u, v, &P, &Du, &Dv, &N), 0) << u << " " << v;
                worstOff = std::max(worstOff, std::fabs(c.f(P)));
                worstUnit = std::max(worstUnit, std::fabs(magvec(N) - 1.0));
                const double h = 1e-6 * c.size;
                const VK_POINT g = {(c.f(addvec(P, {h, 0, 0})) - c.f(subvec(P, {h, 0, 0}))),
                                    (c.f(addvec(P, {0, h, 0})) - c.f(subvec(P, {0, h, 0}))),
                                    (c.f(addvec(P, {0, 0, h})) - c.f(subvec(P, {0, 0, h})))};
                worstAlign = std::max(worstAlign, 1.0 - c.side * dot(N, unitOf(g)));
            }
        }
        EXPECT_LT(worstOff, 1e-12 * c.size);
        EXPECT_LT(worstUnit, 1e-12);
        EXPECT_LT(worstAlign, 1e-8);
        bsp_sfdel(sf);
    }
}

TEST(SweptSurfaceNormals, PolesHaveNoNormal) {
    const VK_AXIS2PLACE place = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VK_SURFACE* sphere = bsp_sfgen_sphere(&place, 1.0);
    ASSERT_NE(sphere, nullptr);
    VK_POINT P, Du, Dv, N;
    EXPECT_EQ(bsp_sfPtNNorm(sphere, 0.3, 0.0, &P, &Du, &Dv, &N), 1);
    expectNear(P, {0, 0, 1}, 1e-15);
    bsp_sfdel(sphere);
}
