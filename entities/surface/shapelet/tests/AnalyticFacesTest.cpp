// Faces on every analytic surface kind, meshed through their facetters and
// the facetting engine as the surface entity meshes them, and measured
// against the surfaces themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AnalyticFaceTable.h"

namespace {

// Points along the straight (s, t) path from a to b, a included, b not,
// close enough that no chord strays more than sag from the surface.
void Sample(const Shape& shape, std::array<double, 2> a, std::array<double, 2> b, double sag,
            std::vector<VcPoint3D>& out) {
    int n = 1;
    for (;; n *= 2) {
        bool fine = true;
        for (int k = 0; k < n && fine; ++k) {
            auto at = [&](double f) {
                return shape.world(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f);
            };
            const VcPoint3D p = at(double(k) / n), q = at(double(k + 1) / n);
            fine = (at((k + 0.5) / n) - (p + q) * 0.5).GetLength() <= sag;
        }
        if (fine || n > 4096)
            break;
    }
    for (int k = 0; k < n; ++k) {
        const double f = double(k) / n;
        out.push_back(shape.world(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f));
    }
}

// The face's loops sampled into points within sag.
std::vector<std::vector<VcPoint3D>> LoopsOf(const Face& f, double sag) {
    std::vector<std::vector<VcPoint3D>> loops;
    for (const auto& path : LoopPaths(f)) {
        std::vector<VcPoint3D> loop;
        for (const Segment& g : path)
            Sample(f.shape, {g[0], g[1]}, {g[2], g[3]}, sag, loop);
        loop.push_back(loop.front());
        loops.push_back(loop);
    }
    return loops;
}

} // namespace

TEST(AnalyticFaces, MeshOnTheirSurfacesWithinTheTolerance) {
    for (const Face& f : Faces()) {
        for (double tolerance : {0.1, 0.03}) {
            SCOPED_TRACE(std::string(f.what) + ", tolerance " + std::to_string(tolerance));
            // The loops come sampled within half the tolerance: a triangle
            // at the boundary strays by its boundary chord and its cell.
            const auto loops = LoopsOf(f, tolerance * 0.5);
            std::vector<VcPoint3D> all;
            for (const auto& l : loops)
                all.insert(all.end(), l.begin(), l.end());
            Meshed mesh = MeshFace(f.shape, loops, tolerance);
            ASSERT_EQ(mesh.result, 0);
            ASSERT_EQ(mesh.sets, 1);
            ExpectFaceMesh(f, mesh.triangles, tolerance, BoxOf(all));
            EXPECT_EQ(mesh.facetter->unmeshedPolygons(), 0);
        }
    }
}

TEST(AnalyticFaces, AToleranceBelowTheSmallestMeshesNothing) {
    const Face f = Faces()[2];
    const auto loops = LoopsOf(f, 0.01);
    for (double tolerance : {0.000009, 0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(tolerance);
        Meshed m = MeshFace(f.shape, loops, tolerance);
        EXPECT_EQ(m.result, 1);
        EXPECT_EQ(m.sets, 0);
        EXPECT_EQ(m.facetter->triangulator, nullptr);
    }
    Meshed m = MeshFace(f.shape, loops, 0.00001);
    EXPECT_EQ(m.result, 0);
    EXPECT_EQ(m.sets, 1);
    // A refused call leaves the last mesh as it is.
    WorkTriangulator* last = m.facetter->triangulator;
    VcSObjList out;
    EXPECT_EQ(m.facetter->triangulate(&out, 0.000009), 1);
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(m.facetter->triangulator, last);
}

// Which side of its loops a point lies on is read from the loops in the
// (u, v) plane, with nothing meshed: a point a quarter into the face is
// covered, one across the surface from it (the other side round the axis,
// beyond a band or below a cap, the far side of a tube) is not.
TEST(AnalyticFaces, CoverIsReadFromTheLoopsAlone) {
    for (const Face& f : Faces()) {
        SCOPED_TRACE(f.what);
        const Loops input(LoopsOf(f, 0.01));
        std::unique_ptr<WorkSurface> facetter = MakeFacetter(f.shape, BoxOf(input.all));
        facetter->setEdge(input.count, input.lines.get());
        if (f.shape.kind == kTorus)
            facetter->CheckVibNCorrect(0);
        auto covers = [&](double s, double t) {
            const VcPoint3D p = f.shape.world(s, t);
            double uv[2];
            facetter->getEdgeUV(p.x, p.y, p.z, uv);
            return facetter->Covers(uv[0], uv[1]);
        };
        const double sq = f.s0 + 0.25 * (f.s1 - f.s0), tq = f.t0 + 0.25 * (f.t1 - f.t0);
        EXPECT_TRUE(covers(sq, tq));
        const bool tube = f.shape.kind == kTorus || f.shape.kind == kDegenTorus;
        if (std::fabs(f.s1 - f.s0) < kTurn - 0.2) {
            EXPECT_FALSE(covers(f.s1 + 0.5 * (kTurn - (f.s1 - f.s0)), tq));
        } else if (tube && f.bounds != kCap) {
            EXPECT_FALSE(covers(sq, 0.5 * (f.t0 + f.t1) + M_PI));
        } else if (f.shape.kind == kSphere && f.bounds == kBand) {
            EXPECT_FALSE(covers(sq, f.t1 + 0.5 * (M_PI / 2 - f.t1)));
        } else if (f.shape.kind == kSphere && f.bounds == kCap) {
            EXPECT_FALSE(covers(sq, f.t0 - 0.5 * (f.t1 - f.t0)));
        }
        EXPECT_EQ(facetter->triangulator, nullptr);
    }
}
