// Each real STEP file loaded and shaded headless through OpenGL beside
// Open CASCADE's mesh of the same file drawn through the same view
// (test-only): the two silhouettes agree within a few pixels, so no face
// is missing or drawn where Open CASCADE has none.
#include <gtest/gtest.h>

#include <STEPControl_Reader.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "corvane/VgGVariable.h"
#include "dvtestkit/DataFiles.h"
#include "StepTestSupport.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and so does Open
// CASCADE its blocks (libTK*).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTK\n";
}

namespace {

using namespace occtpeer;

std::vector<Tri> OcctTriangles(const std::string& path, double& diagonal) {
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!ReadShape(reader, path, shape))
        return {};
    diagonal = Diagonal(shape);
    Mesh(shape, 0.001 * diagonal);
    return Triangles(shape, false);
}

// Every face under the list meshed at the view's tolerance; the count of
// faces that give no mesh.
int MeshAll(VcList* list, VcGL& gl) {
    int failed = 0;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* f = dynamic_cast<VcSurface*>(e))
            failed += f->MakeMesh(&gl, 0) != 0 || !f->GetMesh();
        failed += MeshAll(e->GetEntList(), gl);
    }
    return failed;
}

void CompareSilhouettes(const std::string& relative) {
    vgGVariable.angularStep = M_PI / 9.0;
    const std::string path = dvtest::DataPath(relative).string();
    double diagonal = 1.0;
    std::vector<Tri> theirs = OcctTriangles(path, diagonal);
    ASSERT_FALSE(theirs.empty());

    dvtest::Opened e = dvtest::Open(&::LoadSTEP, path);
    ASSERT_EQ(e.result, 0);

    // Both models moved into the scene's frame by Open CASCADE's box, seen
    // from above.
    const VcTMat m = FitToScene(theirs);

    kd::Scene ours(1, 400, 300, 4);
    for (VcEntity* entity : steptest::Entities(e.doc.get())) {
        VcTMat mm = m;
        entity->Transform(mm);
        entity->SetMBox();
        ours.Add(entity);
    }
    e.doc->entList->RemoveAll(); // the scene owns them now
    Shade(ours);
    // The faces meshed at the fitted view's tolerance, then drawn.
    EXPECT_EQ(MeshAll(ours.doc->entList, ours.gl), 0);
    Shade(ours);
    Keep(ours, "step-silhouettes", dvtest::Identifier(relative) + "-ours");

    kd::Scene occt(1, 400, 300, 4);
    occt.Add(MeshEntity(theirs));
    Shade(occt);
    Keep(occt, "step-silhouettes", dvtest::Identifier(relative) + "-occt");

    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> a = Mask(ours), b = Mask(occt);
    EXPECT_GT(std::count(b.begin(), b.end(), 1), 2000);
    EXPECT_LE(Outside(b, a, w, h, 3), 0) << "drawn by Open CASCADE, not by us";
    EXPECT_LE(Outside(a, b, w, h, 3), 0) << "drawn by us, not by Open CASCADE";
}

} // namespace

class StepSilhouette : public ::testing::TestWithParam<std::string> {};

TEST_P(StepSilhouette, OursAgreesWithOpenCascadesMesh) {
    CompareSilhouettes(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, StepSilhouette, ::testing::ValuesIn(dvtest::DataFiles("step")),
                         [](const auto& info) { return dvtest::Identifier(info.param); });
