// Real IGES files through the reader, held against Open CASCADE's reading
// of them: the same number of faces, and the shaded picture of ours has the
// silhouette of Open CASCADE's own mesh drawn through the same view, with no
// face missing inside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <IGESControl_Reader.hxx>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "VcIgesReader.h"
#include "corvane/VgGVariable.h"
#include "neutralis/VcIGES.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and Open CASCADE
// its allocator's pools.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTKernel.so\n";
}

namespace {

using neutralis::detail::VcIgesReader;

using namespace occtpeer;

struct Peer {
    int faces = 0;
    std::vector<Tri> triangles;
};

// Open CASCADE's faces of the file, meshed at a thousandth of the diagonal.
Peer ReadPeer(const std::string& path) {
    Peer out;
    IGESControl_Reader reader;
    TopoDS_Shape shape;
    if (!ReadShape(reader, path, shape))
        return out;
    Mesh(shape, 0.001 * Diagonal(shape));
    out.triangles = Triangles(shape, false, &out.faces);
    return out;
}

class IgesShaded : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(IgesShaded, FacesAndSilhouetteAsOpenCascadeReadsThem) {
    vgGVariable.angularStep = M_PI / 9.0;
    const std::string path = std::string(DV_DATA_DIR) + "/iges/" + GetParam();
    Peer peer = ReadPeer(path);
    ASSERT_GT(peer.faces, 0);

    VcIGES doc(path.c_str());
    VcIgesReader reader(path, &doc, true);
    ASSERT_EQ(reader.Open(), neutralis::detail::IgesStatus::Ok);
    reader.Parse(nullptr);
    std::vector<VcEntity*> entities;
    unsigned int* pos = doc.entList->GetHeadPosition();
    while (pos)
        entities.push_back(static_cast<VcEntity*>(doc.entList->GetNext(pos)));
    doc.entList->RemoveAll(); // the scene takes them
    std::vector<VcSurface*> faces;
    for (VcEntity* e : entities)
        Surfaces(e, faces);
    EXPECT_EQ(int(faces.size()), peer.faces);

    // Both into the scene's frame, seen from above.
    const VcTMat m = FitToScene(peer.triangles);

    kd::Scene ours(1, 400, 300, 4);
    for (VcEntity* e : entities) {
        VcTMat mm = m;
        static_cast<Vc3DEntity*>(e)->Transform(mm);
        ours.Add(static_cast<Vc3DEntity*>(e));
    }
    for (VcSurface* f : faces)
        f->SetColor(kGrey);
    Shade(ours);
    int meshed = 0;
    for (VcSurface* f : faces)
        meshed += f->MakeMesh(&ours.gl, 0) == 0 && f->GetMesh() != nullptr;
    EXPECT_EQ(meshed, int(faces.size()));
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    const std::string kept = "neutralis-peer-" + std::to_string(getpid());
    Keep(ours, kept, std::string(GetParam()) + "-neutralis");

    kd::Scene occt(1, 400, 300, 4);
    occt.Add(MeshEntity(peer.triangles));
    Shade(occt);
    Keep(occt, kept, std::string(GetParam()) + "-occt");

    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> a = Mask(ours), b = Mask(occt);
    EXPECT_GT(std::count(b.begin(), b.end(), 1), 5000);
    EXPECT_EQ(Outside(b, a, w, h, 3), 0);
    EXPECT_EQ(Outside(a, b, w, h, 3), 0);
    EXPECT_EQ(Holes(b, a, w, h), 0);
}

INSTANTIATE_TEST_SUITE_P(Data, IgesShaded, ::testing::Values("bearing.iges", "hammer.iges"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });
