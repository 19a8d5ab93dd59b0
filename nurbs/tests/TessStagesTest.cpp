// The mesher's stages through their own entries: the size estimate, the
// flatness test, the trim curve sampler, the planar polygon mesher and the
// ways a meshing call fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "curvanta/evaluation.h"
#include "curvanta/flatness.h"
#include "curvanta/records.h"
#include "TessFixtures.h"
#include "dvtestkit/TraceCapture.h"

using namespace curvanta_test;

namespace {

TEST(SizeEstimate, ControlNetLengths) {
    Pool pool;
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}, 0, 1, 0, 1, pool);
    double area = -1, lu = -1, lv = -1;
    ASSERT_EQ(EstiMakeSfArea(plane, &area, &lu, &lv), 0);
    EXPECT_DOUBLE_EQ(lu, 4.0);
    EXPECT_DOUBLE_EQ(lv, 3.0);
    EXPECT_DOUBLE_EQ(area, 12.0);

    // The circle rows of a cylinder: their control polygon (8 R) is longer
    // than the circumference.
    VK_SURFACE* cylinder = revolve({{2.0, 0, 1}, {2.0, 5, 1}}, 1, {0, 0, 1, 1}, pool);
    ASSERT_EQ(EstiMakeSfArea(cylinder, &area, &lu, &lv), 0);
    EXPECT_DOUBLE_EQ(lu, 16.0);
    EXPECT_GT(lu, 2 * M_PI * 2.0);
    EXPECT_DOUBLE_EQ(lv, 5.0);

    VK_SURFACE* point = makeBilinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0, 1, 0, 1, pool);
    ASSERT_EQ(EstiMakeSfArea(point, &area, &lu, &lv), 0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(lu, 0.0);
    EXPECT_EQ(lv, 0.0);
    EXPECT_EQ(EstiMakeSfArea(nullptr, &area, &lu, &lv), 1);
}

TEST(FlatnessTest, AcceptsFlatPatchesAndSplitsAcrossTheCurvature) {
    Pool pool;
    short accept = -1, direction = 0;
    VK_SURFACE* plane =
        makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 1e-9}, 0, 1, 0, 1, pool);
    ASSERT_EQ(VK_NURB_CheckSfPoles(plane, 1e-3, &accept, &direction), 0);
    EXPECT_EQ(accept, 1);

    // A quarter of a cylinder bends in u (its circle direction) only.
    const double w = std::sqrt(0.5);
    VK_SURFACE* quarter = AllocNurbSf(2, 1, 2, 1, 5, 3, pool);
    const double px[3] = {1, 1, 0}, py[3] = {0, 1, 1}, pw[3] = {1, w, 1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            quarter->net->rows[i][j] = wpt(px[i], py[i], 4.0 * j, pw[i]);
        }
    }
    setKnots(quarter->knotsU, {0, 0, 0, 1, 1, 1});
    setKnots(quarter->knotsV, {0, 0, 1, 1});
    direction = 0;
    ASSERT_EQ(VK_NURB_CheckSfPoles(quarter, 1e-3, &accept, &direction), 0);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(direction, 2);

    // Its boundaries u = u0 and u = u1 collapsed into points, P00 and P10
    // apart: split in u.
    VK_SURFACE* lens = AllocNurbSf(2, 2, 2, 2, 5, 5, pool);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double x = i == 1 ? 1.0 : 0.0;
            lens->net->rows[i][j] = cpt(x + 0.3 * (i == 1) * j, i * 1.0, x * (j == 1));
        }
    }
    setKnots(lens->knotsU, {0, 0, 0, 1, 1, 1});
    setKnots(lens->knotsV, {0, 0, 0, 1, 1, 1});
    direction = 0;
    ASSERT_EQ(VK_NURB_CheckSfPoles(lens, 1e-3, &accept, &direction), 0);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(direction, 2);

    // A net closed in u whose rows all coincide is a curve in v: a straight
    // one needs no split, a bent one is split along it (in v).
    VK_SURFACE* line = makeBilinear({0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, 0, 1, 0, 1, pool);
    ASSERT_EQ(VK_NURB_CheckSfPoles(line, 1e-3, &accept, &direction), 0);
    EXPECT_EQ(accept, 1);
    VK_SURFACE* bent = AllocNurbSf(1, 2, 1, 2, 3, 5, pool);
    for (int i = 0; i < 2; ++i) {
        bent->net->rows[i][0] = cpt(0, 0, 0);
        bent->net->rows[i][1] = cpt(1, 0, 1);
        bent->net->rows[i][2] = cpt(0, 0, 2);
    }
    setKnots(bent->knotsU, {0, 0, 1, 1});
    setKnots(bent->knotsV, {0, 0, 0, 1, 1, 1});
    direction = 0;
    ASSERT_EQ(VK_NURB_CheckSfPoles(bent, 1e-3, &accept, &direction), 0);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(direction, 1);
}

// Samples of a (u, v) curve as 3D points on the surface.
std::vector<VK_POINT> sampleImage(const VK_TESSSIZE& size, VK_SURFACE* sf, VK_CURVE* cv, double tol,
                                  vk_mem* pool) {
    double *u, *v;
    int last = -1;
    EXPECT_EQ(VK_NURB_SampleTrimCv(&size, sf, cv, tol, &u, &v, &last, pool), 0);
    std::vector<VK_POINT> out;
    for (int k = 0; k <= last; ++k) {
        VK_POINT p;
        VK_NURB_CalcPtNurbSf(sf, u[k], v[k], 1, 1, &p);
        out.push_back(p);
    }
    return out;
}

double distanceToPolyline(const VK_POINT& p, const std::vector<VK_POINT>& line) {
    double best = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        double d;
        VK_Util_DistPtSeg(p, line[k], line[k + 1], &d);
        best = std::min(best, d);
    }
    return best;
}

VK_TESSSIZE sizeOf(VK_SURFACE* sf) {
    VK_TESSSIZE s;
    EstiMakeSfArea(sf, &s.area, &s.lengthU, &s.lengthV);
    return s;
}

TEST(TrimCurveSampling, ImageStaysWithinTheTolerance) {
    Pool pool;
    const double tol = 1e-3;
    // A (u, v) circle on a plane patch and on a cylinder.
    VK_SURFACE* surfaces[2] = {
        makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0.5}, 0, 1, 0, 1, pool),
        revolve({{2.0, 0, 1}, {2.0, 3, 1}}, 1, {0, 0, 1, 1}, pool)};
    for (VK_SURFACE* sf : surfaces) {
        VK_CURVE* circle = makeCircle({0.5, 0.5, 0}, 0.3, pool);
        for (int i = 0; i <= circle->cpts->last; ++i) {
            circle->cpts->data[i].z = VK_NO_Z;
        }
        const VK_TESSSIZE size = sizeOf(sf);
        const std::vector<VK_POINT> image = sampleImage(size, sf, circle, tol, pool);
        ASSERT_GT(image.size(), 8u);
        double worst = 0.0;
        for (int k = 0; k <= 2000; ++k) {
            VK_POINT uv, p;
            VK_NURB_CvPoint(circle, k / 2000.0, 1, &uv);
            VK_NURB_CalcPtNurbSf(sf, uv.x, uv.y, 1, 1, &p);
            worst = std::max(worst, distanceToPolyline(p, image));
        }
        EXPECT_LE(worst, tol);
        // The same curve gives the same samples.
        EXPECT_EQ(sampleImage(size, sf, circle, tol, pool).size(), image.size());
    }
}

TEST(TrimCurveSampling, ShortcutsCornersAndLimits) {
    Pool pool;
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}, 0, 1, 0, 1, pool);
    const VK_TESSSIZE size = sizeOf(plane);
    double *u, *v;
    int last = -1;
    // A straight line on a near-rectangular bilinear patch: its control points.
    VK_CURVE* line = makeCurve(1, {cpt2d(0.1, 0.2), cpt2d(0.9, 0.7)}, {0, 0, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_SampleTrimCv(&size, plane, line, 1e-3, &u, &v, &last, pool), 0);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(u[0], 0.1);
    EXPECT_EQ(v[1], 0.7);
    EXPECT_EQ(VK_NURB_SampleTrimCv(&size, plane, line, 1e-8, &u, &v, &last, pool), 1);

    // A quadratic with a corner knot: a sample lands exactly on the corner.
    VK_SURFACE* cylinder = revolve({{2.0, 0, 1}, {2.0, 3, 1}}, 1, {0, 0, 1, 1}, pool);
    const VK_TESSSIZE csize = sizeOf(cylinder);
    VK_CURVE* corner = makeCurve(
        2, {cpt2d(0.1, 0.1), cpt2d(0.3, 0.6), cpt2d(0.5, 0.4), cpt2d(0.7, 0.9), cpt2d(0.9, 0.2)},
        {0, 0, 0, 0.5, 0.5, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_SampleTrimCv(&csize, cylinder, corner, 1e-3, &u, &v, &last, pool), 0);
    bool atCorner = false;
    for (int k = 0; k <= last; ++k) {
        atCorner = atCorner || (std::fabs(u[k] - 0.5) < 1e-12 && std::fabs(v[k] - 0.4) < 1e-12);
    }
    EXPECT_TRUE(atCorner);
    EXPECT_NEAR(u[0], 0.1, 1e-12);
    EXPECT_NEAR(u[last], 0.9, 1e-12);
    EXPECT_NEAR(v[last], 0.2, 1e-12);
}

struct Planar {
    short status = 1;
    std::vector<double> x, y;
    std::vector<std::array<int, 3>> tris;
};

Planar simpleMesh(std::vector<VK_POINT> outer, std::vector<std::vector<VK_POINT>> holes) {
    Pool pool;
    std::vector<VK_POINT*> holePtrs;
    std::vector<int> counts;
    for (auto& h : holes) {
        holePtrs.push_back(h.data());
        counts.push_back(static_cast<int>(h.size()));
    }
    double *x, *y;
    int *a, *b, *c, lastVertex = -1, lastTriangle = -1;
    Planar r;
    r.status = SimpleMesh(outer.data(), static_cast<int>(outer.size()), holePtrs.data(),
                          static_cast<int>(holes.size()), counts.data(), &x, &y, &lastVertex, &a,
                          &b, &c, &lastTriangle, pool);
    if (r.status == 0) {
        r.x.assign(x, x + lastVertex + 1);
        r.y.assign(y, y + lastVertex + 1);
        for (int k = 0; k <= lastTriangle; ++k) {
            r.tris.push_back({a[k], b[k], c[k]});
        }
    }
    return r;
}

double planarArea(const Planar& m, bool* allCcw) {
    double total = 0.0;
    *allCcw = true;
    for (const auto& t : m.tris) {
        const double a = 0.5 * ((m.x[t[1]] - m.x[t[0]]) * (m.y[t[2]] - m.y[t[0]]) -
                                (m.x[t[2]] - m.x[t[0]]) * (m.y[t[1]] - m.y[t[0]]));
        *allCcw = *allCcw && a > 0.0 && t[0] < t[1] && t[0] < t[2];
        total += a;
    }
    return total;
}

TEST(PlanarPolygonMesher, SquaresAndHoles) {
    bool ccw;
    const Planar square = simpleMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
    ASSERT_EQ(square.status, 0);
    EXPECT_EQ(square.x.size(), 4u);
    EXPECT_EQ(square.tris.size(), 2u);
    EXPECT_DOUBLE_EQ(planarArea(square, &ccw), 1.0);
    EXPECT_TRUE(ccw);
    for (size_t k = 0; k < square.x.size(); ++k) {
        EXPECT_TRUE((square.x[k] == 0.0 || square.x[k] == 1.0) &&
                    (square.y[k] == 0.0 || square.y[k] == 1.0));
    }

    // A ring around a square hole, at an offset and a large scale.
    const std::vector<VK_POINT> outer = {{10, 20, 0}, {14, 20, 0}, {14, 24, 0}, {10, 24, 0}};
    const std::vector<VK_POINT> hole = {{11, 21, 0}, {11, 23, 0}, {13, 23, 0}, {13, 21, 0}};
    const Planar ring = simpleMesh(outer, {hole});
    ASSERT_EQ(ring.status, 0);
    EXPECT_NEAR(planarArea(ring, &ccw), 12.0, 1e-9);
    EXPECT_TRUE(ccw);
    for (const auto& t : ring.tris) {
        const double cx = (ring.x[t[0]] + ring.x[t[1]] + ring.x[t[2]]) / 3;
        const double cy = (ring.y[t[0]] + ring.y[t[1]] + ring.y[t[2]]) / 3;
        EXPECT_FALSE(cx > 11 && cx < 13 && cy > 21 && cy < 23);
    }

    // A closing duplicate, a z and the other orientation change nothing.
    std::vector<VK_POINT> closed = outer;
    closed.push_back(outer[0]);
    for (VK_POINT& p : closed) {
        p.z = 7.5;
    }
    const Planar same = simpleMesh(closed, {hole});
    ASSERT_EQ(same.status, 0);
    EXPECT_EQ(same.x, ring.x);
    EXPECT_EQ(same.y, ring.y);
    EXPECT_EQ(same.tris, ring.tris);
    const Planar turned =
        simpleMesh({outer.rbegin(), outer.rend()}, {{hole.rbegin(), hole.rend()}});
    ASSERT_EQ(turned.status, 0);
    EXPECT_NEAR(planarArea(turned, &ccw), 12.0, 1e-9);
    EXPECT_TRUE(ccw);

    // No area, or too few points: no mesh.
    EXPECT_EQ(simpleMesh({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {}).status, 1);
    EXPECT_EQ(simpleMesh({{0, 0, 0}, {1, 0, 0}}, {}).status, 1);
}

// One face on a surface with its loops given as (u, v) polygons of the unit
// parameter square.
MeshResult meshPolygons(const TestSurface& surface, std::vector<Polygon> loops, double tol,
                        double cellTol) {
    Pool pool;
    VK_SURFACE* sf = surface.make(pool);
    FaceCurves fc = makeFaceCurves({"face", std::move(loops)}, sf, pool);
    return meshFace(sf, fc, tol, cellTol);
}

double uvArea(const MeshResult& m) {
    double a = 0.0;
    for (const auto& t : m.tris) {
        a += triArea(m, t);
    }
    return a;
}

TEST(TrimmedSurfaceMesher, FailsOnLoopsItCannotMesh) {
    const TestSurface cylinder = testSurfaces()[1];
    const Polygon square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(meshPolygons(cylinder, {square}, 0.01, 1e-8).status, 1);
    // A loop of three points, a loop crossing itself, a hole crossing the
    // outer loop.
    EXPECT_EQ(meshPolygons(testSurfaces()[0], {{{0.2, 0.2}, {0.8, 0.8}}}, 0.01, 0.01).status, 1);
    EXPECT_EQ(meshPolygons(cylinder, {{{0.1, 0.1}, {0.9, 0.9}, {0.9, 0.1}, {0.1, 0.9}}}, 0.01, 0.01)
                  .status,
              1);
    const Polygon inset = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}};
    EXPECT_EQ(meshPolygons(cylinder, {inset, {{0.5, 0.5}, {0.5, 0.95}, {0.7, 0.95}, {0.7, 0.5}}},
                           0.01, 0.01)
                  .status,
              1);
}

TEST(TrimmedSurfaceMesher, RefusesPointsThatAreNotNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int where = 0; where < 3; ++where) {
        Pool pool;
        VK_SURFACE* sf = testSurfaces()[0].make(pool);
        FaceCurves fc = makeFaceCurves(testFaces()[1], sf, pool);
        if (where == 0) {
            sf->net->rows[1][0].y = nan;
        } else if (where == 1) {
            fc.loops[1][2]->cpts->data[0].x = nan;
        } else {
            sf->knotsV->data[1] = nan;
        }
        EXPECT_EQ(meshFace(sf, fc, 0.01, 0.005).status, 1) << where;
    }
    EXPECT_EQ(simpleMesh({{0, 0, 0}, {1, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {}).status, 1);
}

// A surface whose rational denominator vanishes inside, or whose knots run
// backwards, has no points to mesh: it is refused, not meshed into nothing.
TEST(TrimmedSurfaceMesher, RefusesSurfacesThatCannotBeEvaluated) {
    for (int where = 0; where < 4; ++where) {
        Pool pool;
        VK_SURFACE* sf = testSurfaces()[2].make(pool); // the torus, rational
        FaceCurves fc = makeFaceCurves(testFaces()[1], sf, pool);
        VK_CPOINT& p = sf->net->rows[4][4];
        if (where == 0) {
            p = {0.0, 0.0, 0.0, 0.0};
        } else if (where == 1) {
            p = {-p.x, -p.y, -p.z, -p.w};
        } else if (where == 2) {
            sf->knotsU->data[10] = 0.9;
        } else {
            fc.loops[1][0]->knots->data[1] = 2.0;
        }
        EXPECT_EQ(meshFace(sf, fc, 0.05, 0.05).status, 1) << where;
    }
}

// A loop that runs outside the parameter range would be clamped into it and
// lose that part of the face: on a surface closed in that direction it is
// moved by whole periods into the range; otherwise the face is refused with
// a message.
TEST(TrimmedSurfaceMesher, LoopsOutsideTheParameterRange) {
    const TestSurface plane = testSurfaces()[0], cylinder = testSurfaces()[1];
    const Polygon square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto box = [](double u0, double u1, double v0, double v1, bool clockwise) {
        Polygon p = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        if (clockwise) {
            std::reverse(p.begin(), p.end());
        }
        return p;
    };
    struct Case {
        const char* name;
        const TestSurface* surface;
        std::vector<Polygon> loops;
        const char* message; // null: meshes
    };
    const std::vector<Case> refused = {
        {"outer beyond u0", &plane, {box(-0.4, 0.6, 0.0, 1.0, false)}, "surface's u range"},
        {"outer beyond v1", &plane, {box(0.2, 0.6, 0.5, 1.3, false)}, "surface's v range"},
        {"hole beyond u1", &plane, {square, box(0.8, 1.2, 0.4, 0.6, true)}, "u range"},
        {"hole across the seam",
         &cylinder,
         {square, box(0.9, 1.1, 0.4, 0.6, true)},
         "across its seam"},
    };
    for (const Case& c : refused) {
        dvtest::TraceCapture trace;
        EXPECT_EQ(meshPolygons(*c.surface, c.loops, 0.02, 0.02).status, 1) << c.name;
        EXPECT_TRUE(trace.Has(c.message)) << c.name << ": " << trace.Text();
    }
    // One period on, the face is the same face.
    for (const double periods : {1.0, -2.0}) {
        dvtest::TraceCapture trace;
        const MeshResult here =
            meshPolygons(cylinder, {box(0.1, 0.6, 0.2, 0.8, false)}, 0.02, 0.02);
        const MeshResult there = meshPolygons(
            cylinder, {box(0.1 + periods, 0.6 + periods, 0.2, 0.8, false)}, 0.02, 0.02);
        ASSERT_EQ(here.status, 0);
        ASSERT_EQ(there.status, 0) << periods;
        EXPECT_NEAR(uvArea(there), uvArea(here), 1e-9 * uvArea(here)) << periods;
        EXPECT_EQ(there.tris.size(), here.tris.size()) << periods;
        EXPECT_TRUE(trace.Lines().empty()) << trace.Text();
    }
}

TEST(TrimmedSurfaceMesher, TurnsLoopsGivenTheOtherWayRound) {
    const TestSurface torus = testSurfaces()[2];
    const Polygon outer = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}};
    const Polygon hole = regular(0.5, 0.5, 0.2, 6, true);
    const MeshResult right = meshPolygons(torus, {outer, hole}, 0.05, 0.05);
    const MeshResult wrong = meshPolygons(
        torus, {{outer.rbegin(), outer.rend()}, {hole.rbegin(), hole.rend()}}, 0.05, 0.05);
    ASSERT_EQ(right.status, 0);
    ASSERT_EQ(wrong.status, 0);
    EXPECT_NEAR(uvArea(wrong), uvArea(right), 1e-9 * uvArea(right));
}

TEST(TrimmedSurfaceMesher, ClosesGapsBetweenCurvesAndSnapsTouchingPoints) {
    const TestSurface sphere = testSurfaces()[3];
    Pool pool;
    VK_SURFACE* sf = sphere.make(pool);
    double u0, u1, v0, v1, area, Au, Av;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    EstiMakeSfArea(sf, &area, &Au, &Av);
    auto at = [&](double s, double t) { return cpt2d(u0 + s * (u1 - u0), v0 + t * (v1 - v0)); };
    // Curves that miss each other by 1e-9, and a corner 3e-7 of the range
    // above the domain boundary (snapped onto it).
    std::vector<VK_CURVE*> curves = {
        makeCurve(1, {at(0.2, 0.2), at(0.5, 3e-7)}, {0, 0, 1, 1}, pool),
        makeCurve(1, {at(0.5, 3e-7), at(0.8, 0.2)}, {0, 0, 1, 1}, pool),
        makeCurve(1, {at(0.8, 0.2 + 1e-9), at(0.8, 0.8)}, {0, 0, 1, 1}, pool),
        makeCurve(1, {at(0.8, 0.8), at(0.2, 0.8 - 1e-9)}, {0, 0, 1, 1}, pool),
        makeCurve(1, {at(0.2, 0.8), at(0.2, 0.2)}, {0, 0, 1, 1}, pool)};
    FaceCurves fc;
    fc.outer = curves.data();
    fc.outerLast = static_cast<int>(curves.size()) - 1;
    const MeshResult m = meshFace(sf, fc, 0.01, 0.005);
    ASSERT_EQ(m.status, 0);
    const Polygon expected = {{0.2, 0.2}, {0.5, 0.0}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
    EXPECT_NEAR(uvArea(m), polygonArea(expected) * Au * Av, 1e-6 * Au * Av);
}

TEST(TrimmedSurfaceMesher, SameMeshEveryTimeAndOnEveryThread) {
    const TestSurface torus = testSurfaces()[2];
    const TestFace face = testFaces()[2];
    auto run = [&] {
        Pool pool;
        VK_SURFACE* sf = torus.make(pool);
        FaceCurves fc = makeFaceCurves(face, sf, pool);
        return meshFace(sf, fc, 0.02, 0.01);
    };
    const MeshResult first = run();
    ASSERT_EQ(first.status, 0);
    const MeshResult again = run();
    EXPECT_EQ(again.u, first.u);
    EXPECT_EQ(again.v, first.v);
    EXPECT_EQ(again.tris, first.tris);
    MeshResult a, b;
    std::thread ta([&] { a = run(); });
    std::thread tb([&] { b = run(); });
    ta.join();
    tb.join();
    for (const MeshResult* m : {&a, &b}) {
        EXPECT_EQ(m->u, first.u);
        EXPECT_EQ(m->v, first.v);
        EXPECT_EQ(m->tris, first.tris);
    }
}

} // namespace
