// The closed-surface mesher on whole cylinders, spheres and tori, with and
// without holes (away from the seams, across them, about a pole): every
// triangle lies in the face, the mesh covers the face's area and stays
// within the tolerance of the surface, and a second run gives the same mesh.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "curvanta/closed_mesh.h"
#include "curvanta/projection.h"
#include "curvanta/stop_check.h"
#include "LoopFixtures.h"

using namespace curvanta_test;

namespace {

struct Ellipse {
    double cu, cv, a, b; // in fractions of the parameter rectangle
    // Signed: < 1 inside; the offsets taken the short way round closed
    // directions.
    double level(double fu, double fv, bool wrapU, bool wrapV) const {
        double du = fu - cu, dv = fv - cv;
        if (wrapU) {
            du -= std::round(du);
        }
        if (wrapV) {
            dv -= std::round(dv);
        }
        return std::hypot(du / a, dv / b);
    }
};

struct ClosedFace {
    std::string name;
    std::string surface;
    // The loops on the surface: outer first.
    std::function<std::vector<std::vector<VK_CURVE*>>(VK_SURFACE*, vk_mem*)> loops;
    std::vector<Ellipse> holes;
    // The face in v fractions, [v0, v1] (0 .. 1 for the whole surface).
    double vFrom = 0.0, vTo = 1.0;
};

// The v fraction of the model point on the surface.
double vFraction(VK_SURFACE* sf, VK_POINT P) {
    double u0, u1, v0, v1, u, v;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    VK_POINT foot;
    VK_NURB_ProjectPtSf(sf, P, u0, 0.5 * (v0 + v1), 1e-12, 1e-12, &u, &v, &foot);
    return (v - v0) / (v1 - v0);
}

std::vector<ClosedFace> closedFaces() {
    const double R = 2.0, H = 3.0, Rs = 2.5, Rt = 3.0, rt = 1.0;
    const VK_POINT O = {0, 0, 0}, X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
    auto band = [=](VK_SURFACE*, vk_mem* pool) {
        return std::vector<VK_CURVE*>{
            makeArc(O, X, Y, R, 0, 2 * M_PI, pool), makeLine({R, 0, 0}, {R, 0, H}, pool),
            makeArc({0, 0, H}, X, Y, R, 2 * M_PI, 0, pool), makeLine({R, 0, H}, {R, 0, 0}, pool)};
    };
    auto sphere = [=](VK_SURFACE*, vk_mem* pool) {
        return std::vector<VK_CURVE*>{makeArc(O, X, Z, Rs, -M_PI / 2, M_PI / 2, pool),
                                      makeArc(O, X, Z, Rs, M_PI / 2, -M_PI / 2, pool)};
    };
    auto torus = [=](VK_SURFACE*, vk_mem* pool) {
        return std::vector<VK_CURVE*>{makeArc(O, X, Y, Rt + rt, 0, 2 * M_PI, pool),
                                      makeArc({Rt, 0, 0}, X, Z, rt, 0, 2 * M_PI, pool),
                                      makeArc(O, X, Y, Rt + rt, 2 * M_PI, 0, pool),
                                      makeArc({Rt, 0, 0}, X, Z, rt, 2 * M_PI, 0, pool)};
    };
    auto bandAt = [=](double a) {
        return [=](VK_SURFACE*, vk_mem* pool) {
            const VK_POINT S = {R * std::cos(a), R * std::sin(a), 0};
            return std::vector<VK_CURVE*>{makeArc(O, X, Y, R, a, a + 2 * M_PI, pool),
                                          makeLine(S, {S.x, S.y, H}, pool),
                                          makeArc({0, 0, H}, X, Y, R, a + 2 * M_PI, a, pool),
                                          makeLine({S.x, S.y, H}, S, pool)};
        };
    };
    auto sphereAt = [=](double a) {
        return [=](VK_SURFACE*, vk_mem* pool) {
            const VK_POINT M = {std::cos(a), std::sin(a), 0};
            return std::vector<VK_CURVE*>{makeArc(O, M, Z, Rs, -M_PI / 2, M_PI / 2, pool),
                                          makeArc(O, M, Z, Rs, M_PI / 2, -M_PI / 2, pool)};
        };
    };
    auto torusAt = [=](double a, double b) {
        return [=](VK_SURFACE*, vk_mem* pool) {
            const VK_POINT M = {std::cos(a), std::sin(a), 0};
            const VK_POINT C = {Rt * M.x, Rt * M.y, 0};
            const double zb = rt * std::sin(b), rb = Rt + rt * std::cos(b);
            return std::vector<VK_CURVE*>{makeArc({0, 0, zb}, X, Y, rb, a, a + 2 * M_PI, pool),
                                          makeArc(C, M, Z, rt, b, b + 2 * M_PI, pool),
                                          makeArc({0, 0, zb}, X, Y, rb, a + 2 * M_PI, a, pool),
                                          makeArc(C, M, Z, rt, b + 2 * M_PI, b, pool)};
        };
    };
    // The outer loop and holes cut along the given ellipses (clockwise).
    auto with = [](auto outer, std::vector<Ellipse> holes) {
        return [=](VK_SURFACE* sf, vk_mem* pool) {
            std::vector<std::vector<VK_CURVE*>> out = {outer(sf, pool)};
            for (const Ellipse& e : holes) {
                out.push_back({ellipseOnSurface(sf, e.cu, e.cv, e.a, e.b, -1.0, 120, pool)});
            }
            return out;
        };
    };
    const Ellipse plain{0.4, 0.5, 0.12, 0.25}, seamU{0.02, 0.45, 0.1, 0.2},
        corner{0.97, 0.04, 0.1, 0.12};
    std::vector<ClosedFace> out = {
        {"cylinder", "cylinder", with(band, {}), {}},
        {"cylinder_hole", "cylinder", with(band, {plain}), {plain}},
        {"cylinder_hole_across_seam",
         "cylinder",
         with(band, {seamU, {0.6, 0.5, 0.1, 0.2}}),
         {seamU, {0.6, 0.5, 0.1, 0.2}}},
        {"sphere", "sphere", with(sphere, {}), {}},
        {"sphere_holes",
         "sphere",
         with(sphere, {{0.4, 0.5, 0.1, 0.12}, {0.0, 0.55, 0.08, 0.1}}),
         {{0.4, 0.5, 0.1, 0.12}, {0.0, 0.55, 0.08, 0.1}}},
        {"torus", "torus", with(torus, {}), {}},
        {"torus_holes", "torus", with(torus, {plain, corner}), {plain, corner}},
        // The same faces with their seam edges a quarter turn away from the
        // surface's own seam (files written for periodic surfaces give that).
        {"cylinder_seam_elsewhere", "cylinder", with(bandAt(M_PI / 2), {}), {}},
        {"sphere_seam_elsewhere", "sphere", with(sphereAt(M_PI / 2), {}), {}},
        {"torus_seam_elsewhere", "torus", with(torusAt(M_PI / 2, M_PI / 3), {}), {}},
        {"torus_seam_elsewhere_in_v", "torus", with(torusAt(0, M_PI / 3), {}), {}},
        {"torus_seam_elsewhere_below", "torus", with(torusAt(0, -M_PI / 3), {}), {}},
    };
    // The sphere below a cap about the north pole: the seam meridian up to
    // the cap's circle, the circle backwards, and down again.
    const double zc = 1.5, rc = std::sqrt(Rs * Rs - zc * zc), fc = std::asin(zc / Rs);
    ClosedFace below{"sphere_below_cap",
                     "sphere",
                     [=](VK_SURFACE*, vk_mem* pool) {
                         return std::vector<std::vector<VK_CURVE*>>{
                             {makeArc(O, X, Z, Rs, -M_PI / 2, fc, pool),
                              makeArc({0, 0, zc}, X, Y, rc, 2 * M_PI, 0, pool),
                              makeArc(O, X, Z, Rs, fc, -M_PI / 2, pool)}};
                     },
                     {}};
    below.vTo = -1.0; // found from the surface
    out.push_back(below);
    // The cap itself: its loop is the circle with the seam up to the pole.
    ClosedFace cap{"sphere_cap",
                   "sphere",
                   [=](VK_SURFACE*, vk_mem* pool) {
                       return std::vector<std::vector<VK_CURVE*>>{
                           {makeArc({0, 0, zc}, X, Y, rc, 0, 2 * M_PI, pool),
                            makeArc(O, X, Z, Rs, fc, M_PI / 2, pool),
                            makeArc(O, X, Z, Rs, M_PI / 2, fc, pool)}};
                   },
                   {}};
    cap.vFrom = -1.0;
    out.push_back(cap);
    return out;
}

struct Mesh {
    short status = 1;
    std::vector<double> u, v;
    std::vector<std::array<int, 3>> tris;
};

Mesh meshFace(const ClosedFace& face, VK_SURFACE* sf, double tol, vk_mem* pool) {
    std::vector<std::vector<VK_CURVE*>> loops = face.loops(sf, pool);
    VK_CURVE** outer = loops[0].data();
    int outerLast = static_cast<int>(loops[0].size()) - 1;
    std::vector<VK_CURVE**> inner;
    std::vector<int> innerLast;
    for (size_t l = 1; l < loops.size(); ++l) {
        inner.push_back(loops[l].data());
        innerLast.push_back(static_cast<int>(loops[l].size()) - 1);
    }
    VK_CURVE*** innerPtr = inner.data();
    int* innerLastPtr = innerLast.data();
    int holes = static_cast<int>(inner.size()) - 1;
    double *u, *v;
    int *t0, *t1, *t2, lastVertex = -1, lastTriangle = -1;
    Mesh m;
    m.status = TessTrimClosedNurbSf(sf, &outer, holes >= 0 ? &innerPtr : nullptr, 0, &outerLast,
                                    &holes, holes >= 0 ? &innerLastPtr : nullptr, tol, tol / 2,
                                    1e-6, &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, pool);
    if (m.status == 0) {
        m.u.assign(u, u + lastVertex + 1);
        m.v.assign(v, v + lastVertex + 1);
        for (int k = 0; k <= lastTriangle; ++k) {
            m.tris.push_back({t0[k], t1[k], t2[k]});
        }
    }
    return m;
}

VK_POINT P3(const VK_SURFACE* sf, double u, double v) {
    VK_POINT P;
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(sf, u, v, 1, 1, &P), 0);
    return P;
}

double area3(const VK_POINT& a, const VK_POINT& b, const VK_POINT& c) {
    const VK_POINT x = {b.x - a.x, b.y - a.y, b.z - a.z}, y = {c.x - a.x, c.y - a.y, c.z - a.z};
    return 0.5 * std::sqrt(std::pow(x.y * y.z - x.z * y.y, 2) + std::pow(x.z * y.x - x.x * y.z, 2) +
                           std::pow(x.x * y.y - x.y * y.x, 2));
}

// Meshes the face twice, each time on a new copy of its surface: every
// triangle counter-clockwise in the parameter plane and in the face, within
// the tolerance of the surface, the face's area covered, the same mesh again.
void checkClosedFace(const ClosedFace& face, double tol) {
    SCOPED_TRACE(face.name);
    const TestSurface& surface = surfaceNamed(face.surface);
    Pool pool;
    VK_SURFACE* original = surface.make(pool);
    const bool wrapU = VK_Util_IsSfClosed(original, 1) == 1;
    const bool wrapV = VK_Util_IsSfClosed(original, 2) == 1;
    double vFrom = face.vFrom, vTo = face.vTo;
    if (vFrom < 0.0 || vTo < 0.0) {
        const double zc = 1.5, rc = std::sqrt(2.5 * 2.5 - zc * zc);
        (vFrom < 0.0 ? vFrom : vTo) = vFraction(original, {rc, 0, zc});
    }
    VK_SURFACE* sf = surface.make(pool);
    const Mesh m = meshFace(face, sf, tol, pool);
    ASSERT_EQ(m.status, 0);
    ASSERT_FALSE(m.tris.empty());
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);

    // Where a point of the parameter plane lies: 1 in the face, -1 out of
    // it, 0 within the margin of its boundary.
    auto where = [&](double u, double v, double margin) {
        const double fu = (u - u0) / (u1 - u0), fv = (v - v0) / (v1 - v0);
        int r = 1;
        if (fv < vFrom - margin || fv > vTo + margin) {
            return -1;
        }
        if (fv < vFrom + margin || fv > vTo - margin) {
            r = 0;
        }
        for (const Ellipse& e : face.holes) {
            const double l = e.level(fu, fv, wrapU, wrapV);
            if (l < 1.0 - margin / std::min(e.a, e.b)) {
                return -1;
            }
            if (l < 1.0 + margin / std::min(e.a, e.b)) {
                r = 0;
            }
        }
        return r;
    };
    // No two triangles overlap: an edge is used at most once each way.
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : m.tris) {
        for (int k = 0; k < 3; ++k) {
            const std::pair<int, int> e(t[k], t[(k + 1) % 3]);
            EXPECT_EQ(++directed[e], 1) << "edge " << e.first << "-" << e.second;
        }
    }
    double meshArea = 0.0, worst = 0.0;
    for (const auto& t : m.tris) {
        double uu[3], vv[3];
        for (int k = 0; k < 3; ++k) {
            uu[k] = m.u[t[k]];
            vv[k] = m.v[t[k]];
            ASSERT_GE(uu[k], u0);
            ASSERT_LE(uu[k], u1);
            ASSERT_GE(vv[k], v0);
            ASSERT_LE(vv[k], v1);
        }
        const double a2 = (uu[1] - uu[0]) * (vv[2] - vv[0]) - (uu[2] - uu[0]) * (vv[1] - vv[0]);
        EXPECT_GT(a2, 0.0) << uu[0] << "," << vv[0] << " " << uu[1] << "," << vv[1] << " " << uu[2]
                           << "," << vv[2];
        const double cu = (uu[0] + uu[1] + uu[2]) / 3, cv = (vv[0] + vv[1] + vv[2]) / 3;
        EXPECT_NE(where(cu, cv, 0.01), -1) << "triangle outside the face at " << cu << " " << cv;
        const VK_POINT P[3] = {P3(sf, uu[0], vv[0]), P3(sf, uu[1], vv[1]), P3(sf, uu[2], vv[2])};
        meshArea += area3(P[0], P[1], P[2]);
        const double w[4][3] = {
            {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
        for (const auto& c : w) {
            const VK_POINT Q = {c[0] * P[0].x + c[1] * P[1].x + c[2] * P[2].x,
                                c[0] * P[0].y + c[1] * P[1].y + c[2] * P[2].y,
                                c[0] * P[0].z + c[1] * P[1].z + c[2] * P[2].z};
            worst = std::max(worst, surface.distance(Q));
        }
    }
    EXPECT_LE(worst, tol);

    // The face's own area, by the midpoint rule on the parameter plane.
    const int N = 300;
    double faceArea = 0.0;
    const double hu = (u1 - u0) / N, hv = (v1 - v0) / N;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const double u = u0 + (i + 0.5) * hu, v = v0 + (j + 0.5) * hv;
            if (where(u, v, 0.0) != 1) {
                continue;
            }
            faceArea += area3(P3(sf, u - hu / 2, v - hv / 2), P3(sf, u + hu / 2, v - hv / 2),
                              P3(sf, u + hu / 2, v + hv / 2)) +
                        area3(P3(sf, u - hu / 2, v - hv / 2), P3(sf, u + hu / 2, v + hv / 2),
                              P3(sf, u - hu / 2, v + hv / 2));
        }
    }
    EXPECT_NEAR(meshArea, faceArea, 0.01 * faceArea);

    // The same input gives the same mesh.
    VK_SURFACE* again = surface.make(pool);
    const Mesh m2 = meshFace(face, again, tol, pool);
    ASSERT_EQ(m2.status, 0);
    EXPECT_EQ(m2.u, m.u);
    EXPECT_EQ(m2.v, m.v);
    EXPECT_EQ(m2.tris, m.tris);
}

class ClosedFaceTable : public ::testing::TestWithParam<ClosedFace> {};

TEST_P(ClosedFaceTable, MeshesTheFaceWithinTheTolerance) {
    checkClosedFace(GetParam(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Faces, ClosedFaceTable, ::testing::ValuesIn(closedFaces()),
                         [](const auto& info) { return info.param.name; });

// Whole closed surfaces with a few holes at random places, across the seams
// as often as not.
TEST(ClosedMesh, RandomHoles) {
    std::mt19937 rng(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<ClosedFace> whole = closedFaces();
    const char* names[3] = {"cylinder", "sphere", "torus"};
    for (int trial = 0; trial < 9; ++trial) {
        ClosedFace face = whole[0];
        for (const ClosedFace& w : whole) {
            if (w.name == names[trial % 3]) {
                face = w;
            }
        }
        face.name += "_random_" + std::to_string(trial);
        const bool wrapV = face.surface == "torus";
        // The v band the holes keep to: clear of the cylinder's ends and the
        // sphere's poles.
        const double lo = wrapV ? 0.0 : 0.2, hi = wrapV ? 1.0 : 0.8;
        std::vector<Ellipse> holes;
        for (int tries = 0; tries < 200 && holes.size() < 3; ++tries) {
            Ellipse e{unit(rng), lo + (hi - lo) * unit(rng), 0.03 + 0.08 * unit(rng),
                      0.04 + 0.08 * unit(rng)};
            if (!wrapV && (e.cv - e.b < lo || e.cv + e.b > hi)) {
                continue;
            }
            bool apart = true;
            for (const Ellipse& h : holes) {
                double du = std::fabs(e.cu - h.cu), dv = std::fabs(e.cv - h.cv);
                du = std::min(du, 1.0 - du);
                dv = wrapV ? std::min(dv, 1.0 - dv) : dv;
                apart = apart && (du > e.a + h.a + 0.03 || dv > e.b + h.b + 0.03);
            }
            if (apart) {
                holes.push_back(e);
            }
        }
        face.holes = holes;
        auto outer = whole[0].loops;
        for (const ClosedFace& w : whole) {
            if (w.name == names[trial % 3]) {
                outer = w.loops;
            }
        }
        face.loops = [outer, holes](VK_SURFACE* sf, vk_mem* pool) {
            std::vector<std::vector<VK_CURVE*>> out = {outer(sf, pool)[0]};
            for (const Ellipse& e : holes) {
                out.push_back({ellipseOnSurface(sf, e.cu, e.cv, e.a, e.b, -1.0, 90, pool)});
            }
            return out;
        };
        checkClosedFace(face, 0.02);
    }
}

TEST(ClosedMesh, OpenSurfaceLoopsAreTurned) {
    // A plane whose outer loop comes clockwise and whose hole comes
    // counter-clockwise: the face is still the square minus the hole.
    Pool pool;
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}, 0, 1, 0, 1, pool);
    const VK_POINT c[4] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    std::vector<VK_CURVE*> outer;
    for (int k = 0; k < 4; ++k) {
        outer.push_back(makeLine(c[k], c[(k + 1) % 4], pool));
    }
    std::vector<VK_CURVE*> hole = {makeArc({2, 2, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 2 * M_PI, pool)};
    VK_CURVE** o = outer.data();
    VK_CURVE** h = hole.data();
    VK_CURVE*** hp = &h;
    int outerLast = 3, holes = 0, holeLast = 0;
    int* holeLastPtr = &holeLast;
    double *u, *v;
    int *t0, *t1, *t2, lastVertex, lastTriangle;
    ASSERT_EQ(TessTrimClosedNurbSf(plane, &o, &hp, 0, &outerLast, &holes, &holeLastPtr, 0.01, 0.005,
                                   1e-6, &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, pool),
              0);
    double area = 0.0;
    for (int k = 0; k <= lastTriangle; ++k) {
        const double a = 0.5 * ((u[t1[k]] - u[t0[k]]) * (v[t2[k]] - v[t0[k]]) -
                                (u[t2[k]] - u[t0[k]]) * (v[t1[k]] - v[t0[k]]));
        EXPECT_GT(a, 0.0);
        area += a;
        const double cu = (u[t0[k]] + u[t1[k]] + u[t2[k]]) / 3 - 2.0;
        const double cv = (v[t0[k]] + v[t1[k]] + v[t2[k]]) / 3 - 2.0;
        EXPECT_GT(std::hypot(cu, cv), 0.95);
    }
    // The plane's parameters run over [0, 4] x [0, 4] after the mapping.
    EXPECT_NEAR(area, 16.0 - M_PI, 0.05);
}

TEST(ClosedMesh, RefusedInputs) {
    Pool pool;
    VK_SURFACE* cylinder = surfaceNamed("cylinder").make(pool);
    std::vector<VK_CURVE*> loop = {makeArc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 2 * M_PI, pool)};
    VK_CURVE** o = loop.data();
    int last = 0, holes = -1;
    double *u, *v;
    int *t0, *t1, *t2, lastVertex, lastTriangle;
    auto call = [&](double chordTol, double sideTol) {
        return TessTrimClosedNurbSf(cylinder, &o, nullptr, 0, &last, &holes, nullptr, chordTol,
                                    sideTol, 1e-6, &u, &v, &lastVertex, &t0, &t1, &t2,
                                    &lastTriangle, pool);
    };
    EXPECT_EQ(call(0.01, 5e-8), 1);
    EXPECT_EQ(call(0.0, 0.01), 1);
    EXPECT_EQ(call(std::nan(""), 0.01), 1);
    // A vanishing denominator and knots that run backwards.
    VK_CPOINT& p = cylinder->net->rows[2][1];
    const VK_CPOINT kept = p;
    p = {0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(call(0.01, 0.01), 1);
    p = kept;
    std::swap(cylinder->knotsU->data[4], cylinder->knotsU->data[7]);
    EXPECT_EQ(call(0.01, 0.01), 1);
    std::swap(cylinder->knotsU->data[4], cylinder->knotsU->data[7]);
    VK_CURVE empty{};
    loop[0] = &empty;
    EXPECT_EQ(call(0.01, 0.01), 1);
}

TEST(ClosedMesh, CellPointCodes) {
    struct Case {
        double x, y;
        short code;
    };
    for (const Case& c : std::vector<Case>{{0.5, 0.5, 6},
                                           {0, 0, 8},
                                           {1, 0, 9},
                                           {1, 2, 10},
                                           {0, 2, 11},
                                           {0.5, 0, 12},
                                           {1, 1, 13},
                                           {0.5, 2, 14},
                                           {0, 1, 15},
                                           {1.5, 1, 7},
                                           {0.5, -1e-300, 7}}) {
        EXPECT_EQ(VK_NURB_CellPtCode(c.x, c.y, 0, 1, 0, 2), c.code) << c.x << " " << c.y;
    }
}

} // namespace

// A face the mesher gives up: on a stop request held on the thread (at once,
// or part way), and when one cell's piece of the face holds more points than
// ear clipping takes (a star of many thin spikes on a flat plane, one cell);
// the same face with fewer spikes meshes, and a check that has ended asks
// nothing.
TEST(ClosedMesh, GivesUpOnAStopRequestAndOnATooLargePolygon) {
    Pool pool;
    VK_SURFACE* plane =
        makeBilinear({-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, 0, 1, 0, 1, pool);
    auto star = [&](int spikes) {
        std::vector<VK_POINT> pts;
        for (int k = 0; k <= 2 * spikes; ++k) {
            const double a = 2 * M_PI * k / (2 * spikes), r = k % 2 ? 4.0 : 3.0;
            pts.push_back({r * std::cos(a), r * std::sin(a), 0});
        }
        return makePolyline(pts, pool);
    };
    auto mesh = [&](VK_CURVE* loop) {
        VK_CURVE** o = &loop;
        int last = 0, holes = -1;
        double *u, *v;
        int *t0, *t1, *t2, lastVertex, lastTriangle;
        return TessTrimClosedNurbSf(plane, &o, nullptr, 0, &last, &holes, nullptr, 1e-3, 1.0, 1e-6,
                                    &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, pool);
    };
    VK_CURVE* small = star(200);
    EXPECT_EQ(mesh(small), 0);
    {
        const curvanta::StopCheck stop([] { return true; });
        EXPECT_TRUE(curvanta::StopCheck::Requested());
        EXPECT_EQ(mesh(small), 1);
        int polls = 0;
        const curvanta::StopCheck later([&polls] { return ++polls > 2; });
        EXPECT_EQ(mesh(small), 1);
        EXPECT_GT(polls, 2);
    }
    EXPECT_FALSE(curvanta::StopCheck::Requested());
    EXPECT_EQ(mesh(small), 0);
    EXPECT_EQ(mesh(star(6000)), 1);
}
