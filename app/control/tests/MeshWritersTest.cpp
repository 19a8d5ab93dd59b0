// The mesh exports through the program's own writers (trisport for 3DS and
// RAW, worldscan for VRML, stereoport for STL): the files the members write
// are read back by assimp, admesh and our own readers with the triangles of
// the source.
#include <filesystem>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"

#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "ExportsFixture.h"

namespace {

using namespace mt;

class MeshWriters : public Members {
protected:
    void SetUp() override {
        Members::SetUp();
        Serve(VD_PLUGIN_TRISPORT, "trisport.dll", false);
        Serve(VD_PLUGIN_WORLDSCAN, "worldscan.dll", false);
        Serve(VD_PLUGIN_STEREOPORT, "stereoport.dll", false);
    }
};

TEST_F(MeshWriters, ExportsReadBackWithTheTrianglesOfTheSource) {
    const fs::path source = kData / "stl" / "shape.stl";
    VcView* v = Open(source);
    ASSERT_TRUE(v);
    ASSERT_EQ(Short("SaveAs3DS", {S((out_ / "studio").string())}), 0);
    ASSERT_EQ(Short("SaveAsVRML", {S((out_ / "world2.wrl").string()), I(2)}), 0);
    ASSERT_EQ(Short("SaveAsVRML", {S((out_ / "world1.wrl").string()), I(1)}), 0);
    ASSERT_EQ(Short("SaveAsSTL", {S((out_ / "text.stl").string()), I(1)}), 0);
    ASSERT_EQ(Short("SaveAsSTL", {S((out_ / "binary.stl").string()), I(2)}), 0);
    // RAW is the view's command; its writer is called as the command does.
    dvp::DvModule trisport = vgGVariable.library.GetInstance(VD_PLUGIN_TRISPORT, 0);
    auto* raw = trisport ? DV_FIND_ENTRY(trisport, SaveRAW) : nullptr;
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(raw((out_ / "mesh.raw").string().c_str(), 1, &v->model), 0);

    // Our own reader takes the VRML 1.0 world back in the source's box.
    VcModel back;
    VcString world((out_ / "world1.wrl").string().c_str());
    VcFile* doc = nullptr;
    unsigned char appended = 0;
    ASSERT_EQ(back.LoadFile(world, VD_DOC_VRML, VD_PLUGIN_WORLDSCAN, &doc, &appended, 0), 0);
    ASSERT_TRUE(doc);
    doc->SetMBox();

    DV_NEED_PEER(dvtest::HaveAssimp(), "assimp");
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d (view3dscene's converter)");
    const dvtest::MeshRead want = dvtest::AssimpRead(source.string());
    ASSERT_TRUE(want.ok) << want.report;
    auto near = [](const VcPoint3D& a, const VcPoint3D& b, double scale, const char* what) {
        EXPECT_NEAR(a.x * scale, b.x, 1e-2) << what;
        EXPECT_NEAR(a.y * scale, b.y, 1e-2) << what;
        EXPECT_NEAR(a.z * scale, b.z, 1e-2) << what;
    };
    near(doc->mbox.min, want.box.min, 1, "VRML 1.0 by our reader");
    near(doc->mbox.max, want.box.max, 1, "VRML 1.0 by our reader");
    // assimp reads VRML 2.0 as X3D, which view3dscene's converter makes of
    // it; the world is in metres.
    const dvtest::PeerResult x3d =
        dvtest::RunPeer({"tovrmlx3d", (out_ / "world2.wrl").string(), "--encoding=xml"});
    ASSERT_TRUE(x3d.ran && x3d.status == 0);
    at::Write(out_ / "world2.x3d", x3d.out);
    struct Row {
        const char* name;
        double scale;
        bool zUp; // assimp turns the z-up world of 3DS into its y-up one
    };
    for (const Row& row :
         {Row{"studio.3ds", 1, true}, Row{"mesh.raw", 1, false}, Row{"world2.x3d", 1000, false},
          Row{"text.stl", 1, false}, Row{"binary.stl", 1, false}}) {
        const dvtest::MeshRead got = dvtest::AssimpRead((out_ / row.name).string());
        ASSERT_TRUE(got.ok) << row.name << "\n" << got.report;
        EXPECT_EQ(got.faces, want.faces) << row.name;
        VcPoint3D lo = got.box.min, hi = got.box.max;
        if (row.zUp) {
            lo = VcPoint3D(got.box.min.x, -got.box.max.z, got.box.min.y);
            hi = VcPoint3D(got.box.max.x, -got.box.min.z, got.box.max.y);
        }
        near(lo, want.box.min, row.scale, row.name);
        near(hi, want.box.max, row.scale, row.name);
    }
}

// A model without triangles writes no file and says why; the target that
// was there stays as it was.
TEST_F(MeshWriters, NothingToWriteIsAFailureThatLeavesTheTarget) {
    ASSERT_TRUE(OpenDrawing("lines.igs", "type 8\nline 0 0 0 1 1 0\n"));
    const fs::path kept = at::Write(out_ / "kept.3ds", "old");
    at::Boxes::Seen().clear();
    EXPECT_EQ(Short("SaveAs3DS", {S(kept.string())}), static_cast<short>(62706u));
    EXPECT_EQ(at::Read(kept), "old");
    EXPECT_TRUE(Saw(Text(62706)));
    for (const auto& e : fs::directory_iterator(out_))
        EXPECT_EQ(e.path().filename(), "kept.3ds") << "written: " << e.path();
}

} // namespace
