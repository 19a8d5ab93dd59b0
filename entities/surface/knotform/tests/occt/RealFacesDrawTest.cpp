// The B-spline faces of a real IGES file, read by Open CASCADE, built as
// NURBS face entities from their surfaces and model-space edge loops (as
// the IGES reader hands them over), meshed at the view's tolerance and
// shaded headless through OpenGL. Open CASCADE's own mesh of the same
// faces goes through the same drawing; the two silhouettes agree within a
// few pixels, so no face is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <IGESControl_Reader.hxx>
#include <algorithm>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "OcctFaces.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "corvane/VgGVariable.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and Open
// CASCADE's data exchange its session.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTK\n";
}

namespace {

using namespace occtpeer;

// Open CASCADE's incremental mesh of every face of the file, each triangle
// turned to the face's outside.
std::vector<Tri> OcctTriangles(const std::string& path, double deflection) {
    IGESControl_Reader reader;
    TopoDS_Shape shape;
    if (!ReadShape(reader, path, shape))
        return {};
    Mesh(shape, deflection);
    return Triangles(shape, true);
}

VcLoop* ModelLoop(const std::vector<VK_CURVE*>& curves) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    for (VK_CURVE* cv : curves)
        loop->modelCurves->AddTail(new VcNurbCv(bsp_cvcopy(cv), 0, kGrey, 1.0));
    return loop;
}

// The faces as the IGES reader builds them: the surface and its edge loops
// in model space; the entity makes the (u, v) loops.
std::vector<VcNurbSf*> Faces(const curvanta_occt::Model& model) {
    std::vector<VcNurbSf*> out;
    for (const curvanta_occt::Face& f : model.faces) {
        const int inner = int(f.modelLoops.size()) - 1;
        VcLoop** holes = inner > 0 ? new VcLoop*[size_t(inner)] : nullptr;
        for (int i = 0; i < inner; ++i)
            holes[i] = ModelLoop(f.modelLoops[size_t(i) + 1]);
        auto* e = new VcNurbSf(bsp_sfcopy(f.surface), ModelLoop(f.modelLoops[0]), holes, inner);
        e->SetColor(kGrey);
        out.push_back(e);
    }
    return out;
}

} // namespace

TEST(RealFacesDraw, BearingShadesEveryFaceAsOpenCascadeDoes) {
    vgGVariable.angularStep = M_PI / 9.0;
    const std::string path = std::string(DV_DATA_DIR) + "/iges/bearing.iges";
    curvanta_occt::Model model;
    ASSERT_TRUE(model.Read(path));
    ASSERT_EQ(model.skipped, 0);
    ASSERT_GT(model.faces.size(), 200u);
    std::vector<VcNurbSf*> faces = Faces(model);

    // Both models moved into the scene's frame, seen from above.
    std::vector<Tri> theirs = OcctTriangles(path, 0.001 * model.diagonal);
    ASSERT_FALSE(theirs.empty());
    const VcTMat m = FitToScene(theirs);

    kd::Scene ours(1, 400, 300, 4);
    int meshed = 0;
    for (VcNurbSf* f : faces) {
        VcTMat mm = m;
        f->Transform(mm);
        ours.Add(f);
    }
    Shade(ours); // fits the view
    for (VcNurbSf* f : faces)
        meshed += f->MakeMesh(&ours.gl, 0) == 0 && f->GetMesh() != nullptr;
    EXPECT_EQ(meshed, int(faces.size()));
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    const std::string kept = "knotform-peer-" + std::to_string(getpid());
    Keep(ours, kept, "bearing-knotform");

    kd::Scene occt(1, 400, 300, 4);
    occt.Add(MeshEntity(theirs, kGrey));
    Shade(occt);
    Keep(occt, kept, "bearing-occt");

    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> a = Mask(ours), b = Mask(occt);
    const long drawn = std::count(b.begin(), b.end(), 1);
    EXPECT_GT(drawn, 5000);
    // Within three pixels either way: no hole where Open CASCADE has a face,
    // nothing drawn where it has none.
    EXPECT_EQ(Outside(b, a, w, h, 3), 0);
    EXPECT_EQ(Outside(a, b, w, h, 3), 0);
    // Inside the silhouette no face is missing: faces meshed one by one
    // may leave a crack of a pixel along a shared edge, but no three by
    // three block is left at the background where Open CASCADE draws.
    EXPECT_EQ(Holes(b, a, w, h), 0);
}
