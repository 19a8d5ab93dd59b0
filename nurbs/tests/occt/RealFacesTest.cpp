// The mesher on the B-spline faces of real files, read by Open CASCADE:
// every face meshes, the meshes cover as much surface as Open CASCADE's, and
// the triangle count is reported beside Open CASCADE's mesh of the same
// faces at the same deflection.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dvtestkit/DataFiles.h"
#include "OcctFaces.h"

namespace {

struct RealFile {
    const char* path;
    size_t faces;
};

class RealFaces : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealFaces, EveryFaceMeshesLikeOpenCascade) {
    curvanta_occt::Model model;
    ASSERT_TRUE(model.Read(std::string(DV_DATA_DIR) + "/" + GetParam().path));
    ASSERT_EQ(model.skipped, 0);
    ASSERT_EQ(model.faces.size(), GetParam().faces);
    const double deflection = 0.001 * model.diagonal;
    // Cells flat within half the deflection keep the mesh within it.
    const curvanta_occt::MeshTotals ours =
        curvanta_occt::MeshFaces(model, deflection, deflection / 2, true);
    EXPECT_EQ(ours.failed, 0);
    double theirArea = 0.0;
    const long theirs = model.OcctMesh(deflection, &theirArea);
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
                                           RealFile{"iges/hammer.iges", 45}),
                         dvtest::RowName<RealFile>);

} // namespace
