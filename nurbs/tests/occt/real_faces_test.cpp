// The mesher on the B-spline faces of real files, read by Open CASCADE:
// every face meshes, the meshes cover as much surface as Open CASCADE's, and
// the triangle count is reported beside Open CASCADE's mesh of the same
// faces at the same deflection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/tessellate.h"
#include "occt_faces.h"

namespace {

struct Totals {
    int failed = 0;
    long triangles = 0;
    double area = 0.0;
};

double triangleArea(const VK_POINT P[3]) {
    const double ux = P[1].x - P[0].x, uy = P[1].y - P[0].y, uz = P[1].z - P[0].z;
    const double vx = P[2].x - P[0].x, vy = P[2].y - P[0].y, vz = P[2].z - P[0].z;
    return 0.5 * std::sqrt((uy * vz - uz * vy) * (uy * vz - uz * vy) +
                           (uz * vx - ux * vz) * (uz * vx - ux * vz) +
                           (ux * vy - uy * vx) * (ux * vy - uy * vx));
}

// Every face at the chord tolerance, with cells flat within half of it so
// that the mesh stays within the tolerance of the surface.
Totals meshAll(const curvanta_occt::Model& model, double chordTol) {
    Totals t;
    for (size_t f = 0; f < model.faces.size(); ++f) {
        vk_mem pool;
        AssignNULLMem(&pool);
        const curvanta_occt::Face& face = model.faces[f];
        VK_SURFACE* sf = model.copySurface(f, &pool);
        std::vector<VK_CURVE**> inner;
        std::vector<int> innerLast;
        for (size_t l = 1; l < face.loops.size(); ++l) {
            inner.push_back(const_cast<VK_CURVE**>(face.loops[l].data()));
            innerLast.push_back(static_cast<int>(face.loops[l].size()) - 1);
        }
        VK_CURVE** outer = const_cast<VK_CURVE**>(face.loops[0].data());
        VK_CURVE*** innerPtr = inner.data();
        int* innerLastPtr = innerLast.data();
        int outerLast = static_cast<int>(face.loops[0].size()) - 1;
        int holes = static_cast<int>(inner.size()) - 1;
        double *u, *v;
        int *t0, *t1, *t2, lastVertex = -1, lastTriangle = -1;
        const short status =
            TessTrimNurbSf(sf, &outer, holes >= 0 ? &innerPtr : nullptr, 0, &outerLast, &holes,
                           holes >= 0 ? &innerLastPtr : nullptr, chordTol, chordTol / 2, 1e-6, &u,
                           &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, &pool);
        if (status != 0) {
            ++t.failed;
            std::printf("face %zu: status %d\n", f, status);
        } else {
            t.triangles += lastTriangle + 1;
            for (int k = 0; k <= lastTriangle; ++k) {
                VK_POINT P[3];
                const int id[3] = {t0[k], t1[k], t2[k]};
                for (int c = 0; c < 3; ++c) {
                    VK_NURB_CalcPtNurbSf(sf, u[id[c]], v[id[c]], 1, 1, &P[c]);
                }
                t.area += triangleArea(P);
            }
        }
        EmptyMemory(&pool);
    }
    return t;
}

struct RealFile {
    const char* path;
    size_t faces;
};

class RealFaces : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealFaces, EveryFaceMeshesLikeOpenCascade) {
    curvanta_occt::Model model;
    ASSERT_TRUE(model.read(std::string(DV_DATA_DIR) + "/" + GetParam().path));
    ASSERT_EQ(model.skipped, 0);
    ASSERT_EQ(model.faces.size(), GetParam().faces);
    const double deflection = 0.001 * model.diagonal;
    const Totals ours = meshAll(model, deflection);
    EXPECT_EQ(ours.failed, 0);
    double theirArea = 0.0;
    const long theirs = model.occtMesh(deflection, &theirArea);
    // Both meshes are inscribed in the same faces within the deflection.
    EXPECT_NEAR(ours.area, theirArea, 0.01 * theirArea);
    std::printf("%s: %zu faces at deflection %g: %ld triangles (area %g) here, %ld (area %g) by "
                "Open CASCADE\n",
                GetParam().path, model.faces.size(), deflection, ours.triangles, ours.area, theirs,
                theirArea);
    RecordProperty("triangles", std::to_string(ours.triangles));
    RecordProperty("occt_triangles", std::to_string(theirs));
}

INSTANTIATE_TEST_SUITE_P(Files, RealFaces,
                         ::testing::Values(RealFile{"iges/bearing.iges", 213},
                                           RealFile{"iges/hammer.iges", 45}));

} // namespace
