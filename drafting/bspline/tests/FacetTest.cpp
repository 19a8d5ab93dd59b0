// Meshes of trimmed surfaces (grid, ruled and flat meshers), of whole
// surfaces, of point sets and planar regions, and the record check.
#include <gtest/gtest.h>

#include "TrimShapes.h"

using namespace pncurves_test;

namespace {

constexpr double kTwoPi = 6.283185307179586;

Surface torusSurface() {
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, q{1, 0, 0};
    return Surface(bsp_sfgen_torus(&c, &up, 4, 1.5, &q));
}

// The area of the uv region (inside the rectangle, outside the circles)
// on the surface, by the midpoint rule on a fine grid.
double regionArea(const SURFACE* s, double u0, double u1, double v0, double v1,
                  const std::vector<std::array<double, 3>>& holes, int n = 800) {
    double sum = 0;
    const double du = (u1 - u0) / n, dv = (v1 - v0) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double u = u0 + (i + 0.5) * du, v = v0 + (j + 0.5) * dv;
            bool out = false;
            for (const auto& h : holes)
                out = out || std::hypot(u - h[0], v - h[1]) < h[2];
            if (out)
                continue;
            SsPOINT D[20][20];
            bsp_sfdif(s, u, v, 1, 1, D);
            sum += magvec(cross(D[1][0], D[0][1])) * du * dv;
        }
    return sum;
}

std::vector<SsPOINT> rect(double u0, double u1, double v0, double v1) {
    return {{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}};
}

bool unitNormals(const TRIMMESH* m) {
    for (int i = 0; i < m->npt; ++i)
        if (std::fabs(magvec({m->normal[3 * i], m->normal[3 * i + 1], m->normal[3 * i + 2]}) - 1) >
            1e-9)
            return false;
    return true;
}

// Every vertex's model point is the surface at its parameters.
double vertexMiss(const TRIMMESH* m, const SURFACE* s) {
    double worst = 0;
    for (int i = 0; i < m->npt; ++i) {
        const SsPOINT p = surfacePoint(s, m->uvpt[3 * i], m->uvpt[3 * i + 1]);
        worst = std::max(worst,
                         dist_ptpt(p, {m->xyzpt[3 * i], m->xyzpt[3 * i + 1], m->xyzpt[3 * i + 2]}));
    }
    return worst;
}

// The counter-clockwise area of the region mesh in xy; no triangle's middle
// may lie strictly inside the box (x0, y0, x1, y1) when one is given.
double signedArea(const TRIMESH* m, std::array<double, 4> empty = {0, 0, 0, 0}) {
    double area = 0;
    for (int i = 0; i < m->ntri; ++i) {
        const double* p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = m->pt + 3 * m->tri[3 * i + c];
        area += 0.5 * ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) -
                       (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]));
        const double x = (p[0][0] + p[1][0] + p[2][0]) / 3, y = (p[0][1] + p[1][1] + p[2][1]) / 3;
        EXPECT_FALSE(x > empty[0] && x < empty[2] && y > empty[1] && y < empty[3]) << x << " " << y;
    }
    return area;
}

} // namespace

TEST(Facet, UntrimmedSurfacesGiveGrids) {
    Surface torus = torusSurface();
    TRIMMESH* m = nullptr;
    ASSERT_EQ(bsp_sfmesh_facet(torus.get(), 0, &m), 1);
    EXPECT_EQ(m->npt, 23 * 23);
    EXPECT_EQ(m->ntri, 968);
    bsp_trimmesh_del(&m);
    // The rectangle loop: the grid mesher, two triangles a cell.
    Trimmed t(bsp_trimsf_selftrimmed(torusSurface().release()));
    ASSERT_EQ(bsp_trimsf_facet(t.get(), 0.001, &m), 1);
    Mesh grid(m);
    int b = 1;
    while (b < m->npt && m->uvpt[3 * b + 1] == m->uvpt[1])
        ++b;
    const int c = m->npt / b;
    EXPECT_EQ(b * c, m->npt);
    EXPECT_EQ(m->ntri, 2 * (b - 1) * (c - 1));
    EXPECT_TRUE(unitNormals(m));
    EXPECT_LT(vertexMiss(m, t->sf), 1e-12);
    const double exact = 4 * 3.14159265358979324 * 3.14159265358979324 * 4 * 1.5;
    EXPECT_NEAR(meshArea(m), exact, 0.005 * exact);
}

TEST(Facet, PlanarFacesMeshFromTheirBoundaryAlone) {
    const SsPOINT o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    Trimmed t = trimmedFace(bsp_sfgen_plane(&o, &x, &y, 10, 10), rect(0.1, 0.9, 0.1, 0.9),
                            {{0.5, 0.5, 0.2}});
    TRIMMESH* m = nullptr;
    ASSERT_EQ(bsp_trimsf_facet(t.get(), 1e-5, &m), 1);
    Mesh mesh(m);
    EXPECT_TRUE(holeEmpty(m, 0.5, 0.5, 0.2));
    // Every vertex lies on a loop: none was added inside.
    for (int i = 0; i < m->npt; ++i) {
        const double u = m->uvpt[3 * i], v = m->uvpt[3 * i + 1];
        const bool onOuter = std::fabs(u - 0.1) < 1e-9 || std::fabs(u - 0.9) < 1e-9 ||
                             std::fabs(v - 0.1) < 1e-9 || std::fabs(v - 0.9) < 1e-9;
        EXPECT_TRUE(onOuter || std::fabs(std::hypot(u - 0.5, v - 0.5) - 0.2) < 1e-3)
            << u << " " << v;
    }
    const double exact = 64 - 3.14159265358979324 * 4;
    EXPECT_NEAR(meshArea(m), exact, 0.005 * exact);
}

TEST(Facet, CurvedFacesKeepHolesEmptyAndCoverTheirArea) {
    struct Row {
        const char* name;
        std::vector<std::array<double, 3>> holes;
    };
    std::vector<std::array<double, 3>> hundred;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            hundred.push_back({0.14 + 0.036 * i, 0.24 + 0.036 * j, 0.012});
    const Row rows[] = {{"one hole", {{0.35, 0.45, 0.12}}}, {"a hundred holes", hundred}};
    for (const Row& r : rows) {
        Surface torus = torusSurface();
        const double area = regionArea(torus.get(), 0.1, 0.6, 0.2, 0.7, r.holes);
        Trimmed t = trimmedFace(torus.release(), rect(0.1, 0.6, 0.2, 0.7), r.holes);
        TRIMMESH* m = nullptr;
        ASSERT_EQ(bsp_trimsf_facet(t.get(), 0.002, &m), 1) << r.name;
        Mesh mesh(m);
        for (const auto& h : r.holes)
            EXPECT_TRUE(holeEmpty(m, h[0], h[1], h[2])) << r.name;
        EXPECT_NEAR(meshArea(m), area, 0.005 * area) << r.name;
        EXPECT_TRUE(unitNormals(m)) << r.name;
        EXPECT_LT(vertexMiss(m, t->sf), 1e-9) << r.name;
    }
}

TEST(Facet, AHoleWhoseDiagonalMissesItStaysEmpty) {
    // A triangle whose box diagonal runs along its own side: no seed from
    // the diagonal's crossings.
    Surface torus = torusSurface();
    Trimmed t = trimmedFace(torus.release(), rect(0.1, 0.6, 0.2, 0.7));
    bsp_trimsf_insert_innerloop(t.get(),
                                polygonLoop(t->sf, {{0.2, 0.3, 0}, {0.5, 0.3, 0}, {0.5, 0.6, 0}}));
    TRIMMESH* m = nullptr;
    ASSERT_EQ(bsp_trimsf_facet(t.get(), 0.002, &m), 1);
    Mesh mesh(m);
    for (int i = 0; i < m->ntri; ++i) {
        double u = 0, v = 0;
        for (int c = 0; c < 3; ++c) {
            u += m->uvpt[3 * m->tri[3 * i + c]] / 3;
            v += m->uvpt[3 * m->tri[3 * i + c] + 1] / 3;
        }
        // Strictly inside the triangle (u > v - 0.1 above its hypotenuse).
        EXPECT_FALSE(u < 0.499 && v > 0.301 && v < u - 0.1 - 0.001) << u << " " << v;
    }
}

TEST(Facet, RuledFacesOfCylinders) {
    // Five straight sides round the rectangle: untrimmed, not a grid.
    for (bool exchanged : {false, true}) {
        Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 5, kTwoPi));
        if (exchanged)
            bsp_sfreverse(cyl.get());
        const double u1 = cyl->uknot[cyl->nu], v1 = cyl->vknot[cyl->nv];
        Trimmed t = trimmedFace(cyl.release(),
                                {{0, 0, 0}, {u1 / 2, 0, 0}, {u1, 0, 0}, {u1, v1, 0}, {0, v1, 0}});
        ASSERT_EQ(bsp_trimsf_istrimmed(t.get()), 0);
        TRIMMESH* m = nullptr;
        ASSERT_EQ(bsp_trimsf_facet(t.get(), 0.001, &m), 1) << exchanged;
        Mesh mesh(m);
        const double exact = kTwoPi * 2 * 5;
        EXPECT_NEAR(meshArea(m), exact, 0.005 * exact) << exchanged;
        EXPECT_LT(vertexMiss(m, t->sf), 1e-12) << exchanged;
        EXPECT_TRUE(unitNormals(m));
        // Normals point away from the axis, whichever way u runs.
        for (int i = 0; i < m->npt; ++i) {
            const SsPOINT p{m->xyzpt[3 * i], m->xyzpt[3 * i + 1], 0};
            const SsPOINT n{m->normal[3 * i], m->normal[3 * i + 1], 0};
            EXPECT_EQ(dot(p, n) > 0, !exchanged) << i;
        }
    }
}

// A loop of a closed cylinder that runs across its seam, (u, v) beyond the
// start of the range: the face on both sides of the seam, as closed in u
// and, exchanged, in v; with a hole that crosses the seam too.
TEST(Facet, LoopsAcrossTheSeamOfAClosedSurface) {
    for (bool exchanged : {false, true})
        for (bool hole : {false, true}) {
            SCOPED_TRACE(std::string(exchanged ? "closed in v" : "closed in u") +
                         (hole ? ", a hole across the seam" : ""));
            Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 5, kTwoPi));
            const double u1 = cyl->uknot[cyl->nu], v1 = cyl->vknot[cyl->nv], a = u1 / 4;
            // Either side of the seam, each measured on its own.
            double exact = regionArea(cyl.get(), u1 - a, u1, 0.2 * v1, 0.8 * v1, {}, 200) +
                           regionArea(cyl.get(), 0, a, 0.2 * v1, 0.8 * v1, {}, 200);
            if (hole)
                exact -= regionArea(cyl.get(), u1 - a / 2, u1, 0.4 * v1, 0.6 * v1, {}, 200) +
                         regionArea(cyl.get(), 0, a / 2, 0.4 * v1, 0.6 * v1, {}, 200);
            auto place = [&](std::vector<SsPOINT> loop) {
                if (exchanged)
                    for (SsPOINT& p : loop)
                        std::swap(p.x, p.y);
                return loop;
            };
            if (exchanged)
                bsp_sfreverse(cyl.get());
            const SURFACE* s = cyl.get();
            Trimmed t = trimmedFace(cyl.release(), place(rect(-a, a, 0.2 * v1, 0.8 * v1)));
            if (hole)
                bsp_trimsf_insert_innerloop(
                    t.get(), polygonLoop(s, place(rect(-a / 2, a / 2, 0.4 * v1, 0.6 * v1))));
            TRIMMESH* m = nullptr;
            ASSERT_EQ(bsp_trimsf_facet(t.get(), 0.001, &m), 1);
            Mesh mesh(m);
            EXPECT_NEAR(meshArea(m), exact, 0.005 * exact);
            // Every vertex on the surface at its parameters taken round.
            double worst = 0;
            for (int i = 0; i < m->npt; ++i) {
                double u = m->uvpt[3 * i], v = m->uvpt[3 * i + 1];
                (exchanged ? v : u) = bsp_param_wrap(0, u1, exchanged ? v : u);
                worst = std::max(
                    worst, dist_ptpt(surfacePoint(s, u, v),
                                     {m->xyzpt[3 * i], m->xyzpt[3 * i + 1], m->xyzpt[3 * i + 2]}));
            }
            EXPECT_LT(worst, 1e-9);
        }
}

TEST(Facet, FailuresAndToleranceEnds) {
    TRIMMESH* m = nullptr;
    EXPECT_EQ(bsp_trimsf_facet(nullptr, 0.01, &m), 0);
    Trimmed t(bsp_trimsf_selftrimmed(torusSurface().release()));
    for (double bad : {0.0, -1.0, static_cast<double>(NAN)})
        EXPECT_EQ(bsp_trimsf_facet(t.get(), bad, &m), 0) << bad;
    EXPECT_EQ(m, nullptr);
    // A tolerance far below the size is raised: the mesh stays bounded.
    Trimmed curved =
        trimmedFace(torusSurface().release(), rect(0.1, 0.6, 0.2, 0.7), {{0.35, 0.45, 0.1}});
    ASSERT_EQ(bsp_trimsf_facet(curved.get(), 1e-300, &m), 1);
    EXPECT_LE(m->npt, 400000);
    bsp_trimmesh_del(&m);
}

TEST(Facet, HostileRecordsEndBounded) {
    TRIMMESH* m = nullptr;
    // Loops that are no loops: a null loop, a sequence of nulls, a curve
    // that is not a number, two points, loops crossing each other, a uv loop
    // far outside its surface's ranges.
    {
        Trimmed t(bsp_trimsf_new(2));
        t->sf = torusSurface().release();
        t->loops[0] = polygonLoop(t->sf, rect(0.1, 0.6, 0.2, 0.7));
        EXPECT_EQ(bsp_trimsf_facet(t.get(), 0.01, &m), 0);
        EXPECT_NE(bsp_trimsf_err_report(t.get()), 0);
    }
    {
        Trimmed t(bsp_trimsf_new(1));
        t->sf = torusSurface().release();
        t->loops[0] = bsp_trimloop_new(0, 0);
        t->loops[0]->uvcurves = bsp_cvseq_new(3);
        EXPECT_EQ(bsp_trimsf_facet(t.get(), 0.01, &m), 0);
        EXPECT_NE(bsp_trimsf_err_report(t.get()), 0);
    }
    {
        Trimmed t = trimmedFace(torusSurface().release(), rect(0.1, 0.6, 0.2, 0.7));
        t->loops[0]->uvcurves->curves[1]->control[0].x = NAN;
        EXPECT_EQ(bsp_trimsf_facet(t.get(), 0.01, &m), 0);
        EXPECT_NE(bsp_trimsf_err_report(t.get()), 0);
    }
    {
        Trimmed t = trimmedFace(torusSurface().release(), {{0.1, 0.2, 0}, {0.5, 0.5, 0}});
        bsp_trimsf_facet(t.get(), 0.01, &m);
        bsp_trimmesh_del(&m);
    }
    {
        // A bow tie and a hole across the outer loop's side.
        Trimmed t = trimmedFace(torusSurface().release(),
                                {{0.1, 0.2, 0}, {0.6, 0.7, 0}, {0.6, 0.2, 0}, {0.1, 0.7, 0}},
                                {{0.1, 0.45, 0.1}});
        if (bsp_trimsf_facet(t.get(), 0.01, &m)) {
            EXPECT_GT(m->ntri, 0);
            bsp_trimmesh_del(&m);
        }
    }
    {
        Trimmed t = trimmedFace(torusSurface().release(), rect(40, 41, -30, -29));
        EXPECT_EQ(bsp_trimsf_facet(t.get(), 0.01, &m), 0);
        EXPECT_NE(bsp_trimsf_err_report(t.get()) & 0x10000, 0);
    }
    EXPECT_EQ(m, nullptr);
    // Queries on half-built records.
    Trimmed empty(bsp_trimsf_new(2));
    EXPECT_EQ(bsp_trimsf_chkinout(empty.get(), 0.5, 0.5), 0);
    EXPECT_EQ(bsp_trimsf_istrimmed(empty.get()), 0);
    empty->sf = torusSurface().release();
    EXPECT_EQ(bsp_trimsf_chkinout(empty.get(), 0.5, 0.5), 0);
    EXPECT_EQ(bsp_trimsf_istrimmed(empty.get()), 1);
    EXPECT_EQ(bsp_trimsf_reverse(empty.get()), 1);
    SURFACE* sf = nullptr;
    CURVE** loops = nullptr;
    EXPECT_EQ(bsp_trimsf_reparam_bylength(empty.get(), &sf, &loops), 0);
    EXPECT_EQ(GfMakeBoundaryLoop(empty.get(), 1), 0);
    CURVE* none[2] = {nullptr, nullptr};
    EXPECT_EQ(bsp_cvseq_join(2, none), nullptr);
    EXPECT_EQ(bsp_cvarrange_orient(0, 2, none), -1);
}

TEST(Facet, RecordCheck) {
    EXPECT_EQ(bsp_trimsf_err_report(nullptr), 0x800000);
    Trimmed t =
        trimmedFace(torusSurface().release(), rect(0.1, 0.6, 0.2, 0.7), {{0.35, 0.45, 0.1}});
    EXPECT_EQ(bsp_trimsf_err_report(t.get()), 0);
    // Reversed model curves still make a closed chain.
    for (int i = 0; i < 4; ++i)
        bsp_cvreverse(t->loops[0]->xyzcurves->curves[i]);
    EXPECT_EQ(bsp_trimsf_err_report(t.get()), 0);
    Trimmed c(bsp_trimsf_copy(t.get()));
    bsp_cvseq_del(c->loops[0]->uvcurves);
    c->loops[0]->uvcurves = nullptr;
    EXPECT_EQ(bsp_trimsf_err_report(c.get()) & 0x8000, 0x8000);
    Trimmed open(bsp_trimsf_copy(t.get()));
    bsp_cvdel(open->loops[0]->uvcurves->curves[1]);
    open->loops[0]->uvcurves->curves[1] = bsp_makeline({0.6, 0.2, 0}, {0.55, 0.5, 0});
    EXPECT_EQ(bsp_trimsf_err_report(open.get()) & 0x20000, 0x20000);
    Trimmed outside(bsp_trimsf_copy(t.get()));
    bsp_cvdel(outside->loops[0]->uvcurves->curves[0]);
    outside->loops[0]->uvcurves->curves[0] = bsp_makeline({0.1, 0.2, 0}, {1.6, 0.2, 0});
    EXPECT_EQ(bsp_trimsf_err_report(outside.get()) & 0x10000, 0x10000);
    Trimmed weights(bsp_trimsf_copy(t.get()));
    weights->sf->control[3].w = 0;
    EXPECT_EQ(bsp_trimsf_err_report(weights.get()), 0x200);
    Trimmed missing(bsp_trimsf_new(1));
    EXPECT_EQ(bsp_trimsf_err_report(missing.get()), 0x400 | 0x400000);
}

TEST(Trimesh, TerrainAndRegions) {
    const SsPOINT corners[4] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 3}};
    TRIMESH* m = nullptr;
    ASSERT_EQ(bsp_trimesh_terrain(4, corners, &m), 1);
    EXPECT_EQ(m->ntri, 2);
    EXPECT_EQ(m->npt, 4);
    EXPECT_EQ(m->nbound, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->pt[3 * i + 2], corners[i].z);
    int shared = 0;
    for (int i = 0; i < 6; ++i)
        shared += m->neighbor[i] >= 0;
    EXPECT_EQ(shared, 2);
    bsp_trimesh_del(&m);
    EXPECT_EQ(m, nullptr);
    bsp_trimesh_del(&m);
    // A square with a square hole; a triangle hole whose diagonal is its side.
    SsPOINT outer[4] = {{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 4, 5}};
    SsPOINT hole[4] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    SsPOINT* loops[2] = {outer, hole};
    const int counts[2] = {4, 4};
    ASSERT_EQ(bsp_trimesh_2d(2, counts, loops, &m), 1);
    EXPECT_EQ(m->nbound, 8);
    EXPECT_NEAR(signedArea(m, {1, 1, 3, 3}), 12, 1e-12);
    for (int i = 0; i < m->npt; ++i)
        EXPECT_EQ(m->pt[3 * i + 2], 0);
    bsp_trimesh_del(&m);
    SsPOINT tri[3] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}};
    loops[1] = tri;
    const int counts3[2] = {4, 3};
    ASSERT_EQ(bsp_trimesh_2d(2, counts3, loops, &m), 1);
    EXPECT_NEAR(signedArea(m), 14, 1e-12);
    bsp_trimesh_del(&m);
    // Too few points, points that are no numbers.
    EXPECT_EQ(bsp_trimesh_terrain(2, corners, &m), 0);
    const SsPOINT line[3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    EXPECT_EQ(bsp_trimesh_terrain(3, line, &m), 0);
    const SsPOINT nan[3] = {{0, 0, 0}, {NAN, 1, 0}, {2, 0, 0}};
    EXPECT_EQ(bsp_trimesh_terrain(3, nan, &m), 0);
    EXPECT_EQ(m, nullptr);
}
