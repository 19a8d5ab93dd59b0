// VRML97 worlds through the load entry: what each makes, and the shared
// worlds against the box view3dscene's converter and assimp read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "dvplatform/DvEvent.h"
#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "worldscan/VcVRML.h"

#include "VrmlMesh.h"
#include "WorldFiles.h"

namespace fs = std::filesystem;
using worlds::Count;
using worlds::Counts;
using worlds::Scratch;

namespace {

const std::string kHead = "#VRML V2.0 utf8\n";

struct WorldCase {
    const char* name;
    std::string body;
    int result;
    int triangles, polylines;
    const char* message; // part of the load's messages, or ""
};

class Worlds : public testing::TestWithParam<WorldCase> {};

TEST_P(Worlds, ConvertAsTheyShould) {
    const WorldCase& w = GetParam();
    dvtest::TraceCapture trace;
    dvtest::Opened o =
        dvtest::Open(&::LoadVRML, Scratch(std::string(w.name) + ".wrl", w.body).string());
    // 61658 travels in the contract's short.
    ASSERT_EQ(int(static_cast<unsigned short>(o.result)), w.result) << trace.Text();
    if (*w.message)
        EXPECT_TRUE(trace.Has(w.message)) << trace.Text();
    if (w.result != 0) {
        EXPECT_EQ(o.doc, nullptr);
        return;
    }
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.doc->versionText, "2.0");
    const Counts c = Count(*o.doc);
    EXPECT_EQ(c.triangles, w.triangles);
    EXPECT_EQ(c.polylines, w.polylines);
}

const std::string kFaces =
    "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, "
    "1 1 0, 0 1 0, 0.5 1.5 0] } coordIndex [";

INSTANTIATE_TEST_SUITE_P(
    Table, Worlds,
    testing::Values(
        WorldCase{"box", kHead + "Shape { geometry Box { size 2 2 2 } }", 0, 12, 0, ""},
        WorldCase{"cone_no_bottom", kHead + "Shape { geometry Cone { bottom FALSE } }", 0, 32, 0,
                  ""},
        WorldCase{"cylinder", kHead + "Shape { geometry Cylinder { } }", 0, 128, 0, ""},
        WorldCase{"cylinder_top", kHead + "Shape { geometry Cylinder { side FALSE bottom FALSE } }",
                  0, 32, 0, ""},
        WorldCase{"tri_and_pentagon", kHead + kFaces + "0 1 2 -1 0 1 2 4 3 -1] } }", 0, 4, 0, ""},
        // Larger faces than any fixed buffer: cut by ears, n - 2 triangles.
        WorldCase{"big_face",
                  kHead + "Shape { geometry IndexedFaceSet { coord Coordinate { point [" +
                      [] {
                          std::string s;
                          for (int i = 0; i < 40; ++i)
                              s += std::to_string(std::cos(i * 0.157)) + " " +
                                   std::to_string(std::sin(i * 0.157)) + " 0,";
                          return s;
                      }() +
                      "] } coordIndex [" +
                      [] {
                          std::string s;
                          for (int i = 0; i < 40; ++i)
                              s += std::to_string(i) + " ";
                          return s;
                      }() +
                      "-1] } }",
                  0, 38, 0, ""},
        WorldCase{"bad_index", kHead + kFaces + "0 1 2 -1 0 1 99 -1 0 -7 2 -1] } }", 0, 1, 0,
                  "2 IndexedFaceSet face with an index outside its points"},
        WorldCase{"last_face_open", kHead + kFaces + "0 1 2 -1 0 2 3] } }", 0, 2, 0, ""},
        WorldCase{"lines",
                  kHead + "Shape { geometry IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 "
                          "0, 1 1 0] } coordIndex [0 1 2 -1 0 2 -1] } }",
                  0, 0, 2, ""},
        WorldCase{"grid3x3",
                  kHead + "Shape { geometry ElevationGrid { xDimension 3 zDimension 3 height [0 0 "
                          "0 0 1 0 0 0 0] } }",
                  0, 8, 0, ""},
        // Only the chosen child, only one level.
        WorldCase{"switch",
                  kHead + "Switch { whichChoice 1 choice [ Shape { geometry Box {} } Shape { "
                          "geometry Cylinder {} } ] }",
                  0, 128, 0, ""},
        WorldCase{"switch_none",
                  kHead +
                      "Switch { choice [ Shape { geometry Box {} } ] } Shape { geometry Box {} }",
                  0, 12, 0, ""},
        WorldCase{"lod",
                  kHead + "LOD { range [10] level [ Shape { geometry Box {} } Shape { geometry "
                          "Cylinder {} } ] }",
                  0, 12, 0, ""},
        // Grouping nodes of every kind under Transform, Switch and LOD.
        WorldCase{"nested_groups",
                  kHead + "Transform { children [ Anchor { children Shape { geometry Box {} } } "
                          "Billboard { children Shape { geometry Box {} } } Collision { children "
                          "Shape { geometry Box {} } } ] }",
                  0, 36, 0, ""},
        // A chain of groups that make nothing, each holding the one before:
        // each is walked once, its use in the next not again.
        WorldCase{"chain_of_uses",
                  kHead + "DEF N0 Group { }\n" +
                      [] {
                          std::string s;
                          for (int i = 1; i < 20000; ++i)
                              s += "DEF N" + std::to_string(i) + " Group { children [ USE N" +
                                   std::to_string(i - 1) + " ] }\n";
                          return s;
                      }() +
                      "Shape { geometry Box { } }",
                  0, 12, 0, ""},
        WorldCase{"proto",
                  kHead + "PROTO B [] { Shape { geometry Box {} } } Transform { children B {} }", 0,
                  12, 0, ""},
        // A face set whose numbers go once its triangles are made still
        // meshes wherever else the world reaches it: its shape, itself or
        // its points used again, or a prototype placed twice.
        WorldCase{"shared_shape",
                  kHead + "DEF S " + kFaces + "0 1 2 -1] } } Transform { children USE S }", 0, 2, 0,
                  ""},
        WorldCase{"shared_face_set",
                  kHead + "Shape { geometry DEF F IndexedFaceSet { coord Coordinate { point [0 0 "
                          "0, 1 0 0, 1 1 0] } coordIndex [0 1 2 -1] } } Shape { geometry USE F }",
                  0, 2, 0, ""},
        WorldCase{"shared_points",
                  kHead + "Shape { geometry IndexedFaceSet { coord DEF C Coordinate { point [0 0 "
                          "0, 1 0 0, 1 1 0, 0 1 0] } coordIndex [0 1 2 -1] } } Shape { geometry "
                          "IndexedFaceSet { coord USE C coordIndex [0 2 3 -1] } }",
                  0, 2, 0, ""},
        WorldCase{"proto_face_set_twice",
                  kHead + "PROTO T [] { " + kFaces +
                      "0 1 2 -1] } } } T {} Transform { children T {} }",
                  0, 2, 0, ""},
        WorldCase{"shared_group",
                  kHead + "DEF G Group { children " + kFaces +
                      "0 1 2 -1] } } } Transform { translation 5 0 0 children USE G }",
                  0, 2, 0, ""},
        // The default square: 8 side and 2 + 2 cap triangles, whichever way it winds.
        WorldCase{"extrusion_cw", kHead + "Shape { geometry Extrusion { ccw FALSE } }", 0, 12, 0,
                  ""},
        WorldCase{"extrusion_two_point_caps",
                  kHead + "Shape { geometry Extrusion { crossSection [0 0, 1 0] } }", 0, 2, 0, ""},
        WorldCase{"only_text", kHead + "Shape { geometry Text { string \"a\" } }", 61658, 0, 0,
                  "1 Text node"},
        WorldCase{"no_shape", kHead + "WorldInfo { title \"t\" }", 61658, 0, 0, "no shape"},
        WorldCase{"v3", "#VRML V3.0 utf8\nShape {}", 4, 0, 0, "version"},
        WorldCase{"bare_header", "#VRML\n", 4, 0, 0, ""}),
    [](const testing::TestParamInfo<WorldCase>& i) { return std::string(i.param.name); });

// One box used by 100,000 transforms: every use is a shape of its own.
TEST(Worlds, InstancesLoadWhole) {
    std::string text = kHead + "DEF S Shape { geometry Box { size 0.5 0.5 0.5 } }\n";
    for (int i = 0; i < 100000; ++i)
        text += "Transform { translation " + std::to_string(i % 1000) + " " +
                std::to_string(i / 1000) + " 0 children USE S }\n";
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, Scratch("instances.wrl", text).string());
    ASSERT_EQ(o.result, 0) << trace.Text();
    const Counts c = Count(*o.doc);
    EXPECT_EQ(c.groups, 100001);
    EXPECT_EQ(c.triangles, 12 * 100001);
    EXPECT_FALSE(trace.Has("left out")) << trace.Text();
    o.doc->SetMBox();
    EXPECT_NEAR(o.doc->mbox.max.x, 999250.0, 1e-6);
    EXPECT_NEAR(o.doc->mbox.max.y, 99250.0, 1e-6);
}

// A small file whose levels each use the one below twice would make 2^40
// boxes: what passes the world's budget (here a small one) is refused
// before it is walked and told; the world stops at the budget, not past it.
// A load the user stopped says so.
TEST(Worlds, ABudgetBoundsAWorldOfDoublingUses) {
    std::string text = kHead + "DEF A0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 40; ++i)
        text += "DEF A" + std::to_string(i) + " Group { children [ USE A" + std::to_string(i - 1) +
                " USE A" + std::to_string(i - 1) + " ] }\n";
    const fs::path world = Scratch("doubling.wrl", text);
    const worldscan::detail::WalkGuard::Budget small{120000, 20000000, std::size_t(4) << 30};
    worldscan::detail::WalkGuard::SetBudget(&small);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, world.string());
    worldscan::detail::WalkGuard::SetBudget(nullptr);
    ASSERT_EQ(o.result, 0) << trace.Text();
    const Counts c = Count(*o.doc);
    EXPECT_GT(c.triangles, 60000);
    EXPECT_LE(c.triangles, 120000);
    EXPECT_TRUE(trace.Has("node beyond the world's budget of 120,000 triangles")) << trace.Text();

    VcGL gl;
    ASSERT_TRUE(dvp::DvSetEvent(gl.abortEvent));
    dvtest::TraceCapture stopped;
    dvtest::Opened none = dvtest::Open(&::LoadVRML, world.string(), &gl);
    EXPECT_EQ(int(static_cast<unsigned short>(none.result)), 61658);
    EXPECT_TRUE(stopped.Has("node not walked: the load was stopped")) << stopped.Text();
}

TEST(Worlds, MissingFileFails) {
    dvtest::Opened o = dvtest::Open(&::LoadVRML, (fs::path(DV_TEST_TMP) / "no such.wrl").string());
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.doc, nullptr);
}

TEST(Worlds, BoxIsInMillimetres) {
    dvtest::Opened o = dvtest::Open(
        &::LoadVRML, Scratch("mm.wrl", kHead + "Transform { translation 1 0 0 "
                                               "children Shape { geometry Box { size 2 2 2 } } }")
                         .string());
    ASSERT_EQ(o.result, 0);
    o.doc->SetMBox();
    EXPECT_NEAR(o.doc->mbox.min.x, 0.0, 1e-6);
    EXPECT_NEAR(o.doc->mbox.max.x, 2000.0, 1e-6);
    EXPECT_NEAR(o.doc->mbox.max.y, 1000.0, 1e-6);
}

// Rotation turns +y onto +z about +x (right-handed), scale about the centre.
TEST(Worlds, TransformsTurnAndScaleAsTheWorldSays) {
    dvtest::Opened o = dvtest::Open(
        &::LoadVRML,
        Scratch("turn.wrl", kHead + "Transform { rotation 1 0 0 1.5707963 children Transform { "
                                    "translation 0 1 0 center 0 0.5 0 scale 2 2 2 children Shape { "
                                    "geometry Box { size 0.2 0.2 0.2 } } } }")
            .string());
    ASSERT_EQ(o.result, 0);
    o.doc->SetMBox();
    // Scaled about y = 0.5 to y -0.7 .. -0.3, moved up by 1, turned onto z.
    EXPECT_NEAR(o.doc->mbox.min.z, 300.0, 1e-3);
    EXPECT_NEAR(o.doc->mbox.max.z, 700.0, 1e-3);
    EXPECT_NEAR(o.doc->mbox.max.y, 200.0, 1e-3);
}

} // namespace

namespace {

// The box of the facet lists only: assimp leaves line sets out of its box.
VcMinMax FacetBox(VcFile& doc) {
    VcMinMax box;
    box.min = VcPoint3D(1e300, 1e300, 1e300);
    box.max = VcPoint3D(-1e300, -1e300, -1e300);
    for (unsigned int* pos = doc.entList->GetHeadPosition(); pos;) {
        auto* g = dynamic_cast<VcGroup*>(static_cast<VcEntity*>(doc.entList->GetNext(pos)));
        for (unsigned int* cp = g ? g->children.GetHeadPosition() : nullptr; cp;) {
            auto* list =
                dynamic_cast<VcFacetList*>(static_cast<VcEntity*>(g->children.GetNext(cp)));
            if (!list)
                continue;
            list->SetMBox();
            const VcMinMax& b = list->mbox;
            box.min = VcPoint3D(std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y),
                                std::min(box.min.z, b.min.z));
            box.max = VcPoint3D(std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y),
                                std::max(box.max.z, b.max.z));
        }
    }
    return box;
}

enum class Differs {
    No,
    // assimp's X3D reader leaves out one of the shapes that share a DEF'd
    // Coordinate (normals.wrl: 3 meshes of 4 shapes): ours holds at least
    // the peer's triangles.
    PeerDropsShapes,
    // Spheres, cones and cylinders: each side tessellates them its own way,
    // so the box agrees within the chord of a 20-segment circle.
    Tessellation,
};

struct PeerWorld {
    const char* name;
    Differs differs;
};

// The shared worlds that assimp reads through view3dscene's X3D output;
// the others use nodes and fields of view3dscene's own (collisions.wrl its
// blendMode), or Inline urls assimp refuses.
const PeerWorld kPeerWorlds[] = {
    {"backface_culling.wrl", Differs::Tessellation},
    {"camera_orient.wrl", Differs::PeerDropsShapes},
    {"camera_rot.wrl", Differs::PeerDropsShapes},
    {"extrusion_concave_cap.wrl", Differs::No},
    {"normals.wrl", Differs::PeerDropsShapes},
    {"smoothing_independent_of_faces_order-min.wrl", Differs::No},
    {"smoothing_independent_of_faces_order.wrl", Differs::Tessellation},
    {"teapot.wrl", Differs::No},
};

class PeerWorlds : public testing::TestWithParam<PeerWorld> {};

TEST_P(PeerWorlds, TrianglesAndBoxAgreeWithThePeer) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d (view3dscene's converter)");
    DV_NEED_PEER(dvtest::HaveAssimp(), "assimp");
    const PeerWorld& w = GetParam();
    const fs::path p = fs::path(DV_DATA_DIR) / "vrml" / "vrml_2" / w.name;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, p.string());
    ASSERT_EQ(o.result, 0);
    const Counts c = Count(*o.doc);
    const VcMinMax box = FacetBox(*o.doc);

    const dvtest::PeerResult x3d = dvtest::RunPeer({"tovrmlx3d", p.string(), "--encoding=xml"});
    ASSERT_TRUE(x3d.ran && x3d.status == 0);
    // assimp refuses the url lists of textures: the shapes stay without them.
    std::string text = x3d.out;
    for (size_t at; (at = text.find("<ImageTexture")) != std::string::npos;)
        text.erase(at, text.find('>', at) - at + 1);
    const fs::path x3dPath = Scratch(std::string(w.name) + ".x3d", text);
    const dvtest::MeshRead peer = dvtest::AssimpRead(x3dPath.string());
    ASSERT_TRUE(peer.ok) << peer.report;

    if (w.differs == Differs::No)
        EXPECT_EQ(c.triangles, peer.faces);
    else if (w.differs == Differs::PeerDropsShapes)
        EXPECT_GE(c.triangles, peer.faces);
    else
        EXPECT_GE(c.triangles, peer.faces * 9 / 10);
    const double extent =
        std::max({peer.box.max.x - peer.box.min.x, peer.box.max.y - peer.box.min.y,
                  peer.box.max.z - peer.box.min.z});
    const double tolerance = extent * (w.differs == Differs::Tessellation ? 0.02 : 1e-6);
    const double ours[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    const double theirs[6] = {peer.box.min.x, peer.box.min.y, peer.box.min.z,
                              peer.box.max.x, peer.box.max.y, peer.box.max.z};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(ours[i] / 1000.0, theirs[i], tolerance) << "box coordinate " << i;
}

INSTANTIATE_TEST_SUITE_P(Shared, PeerWorlds, testing::ValuesIn(kPeerWorlds),
                         [](const testing::TestParamInfo<PeerWorld>& i) {
                             return worlds::Identifier(i.param.name);
                         });

// Why a shared world does not open.
enum class Closed {
    NothingToShow, // empty, points, text or too few coordinates only: 61658
    Extensions,    // built on view3dscene's own nodes and fields, which the
                   // VRML97 scene library refuses
    NoNodes,       // not one node: the VRML97 scene library reports such a
                   // world as unreadable (1)
};

struct ClosedWorld {
    const char* path; // under vrml/
    Closed why;
};

const ClosedWorld kClosedWorlds[] = {
    {"vrml_1/empty.wrl", Closed::NothingToShow},
    {"vrml_1/points.wrl", Closed::NothingToShow},
    {"vrml_2/empty.wrl", Closed::NothingToShow},
    {"vrml_2/empty_no_coords.wrl", Closed::NothingToShow},
    {"vrml_2/empty_really.wrl", Closed::NoNodes},
    {"vrml_2/empty_with_background.wrl", Closed::NothingToShow},
    {"vrml_2/points.wrl", Closed::NothingToShow},
    {"vrml_2/warnings/not_enough_coords.wrl", Closed::NothingToShow},
    {"vrml_2/warnings/pointset_not_enough_coord.wrl", Closed::NothingToShow},
    {"vrml_2/warnings/test_invalid_hierarchy.wrl", Closed::NothingToShow},
    {"vrml_2/castle_extensions/logger_nodes.wrl", Closed::NothingToShow},
    {"vrml_2/castle_extensions/inline_load_control_test_1.wrl", Closed::Extensions},
    {"vrml_2/collisions_final.wrl", Closed::Extensions},
    {"vrml_2/inline_test.wrl", Closed::Extensions},
    {"vrml_2/kings_head.wrl", Closed::Extensions},
    {"vrml_2/kings_head_gif.wrl", Closed::Extensions},
};

// Every shared world opens with shapes, or is listed with why it does not
// and then says so; none crashes.
TEST(SharedWorlds, EveryWorldOpensOrIsListed) {
    const fs::path root = fs::path(DV_DATA_DIR) / "vrml";
    int opened = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().string();
        if (!entry.is_regular_file() || name.find(".wrl") == std::string::npos)
            continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const ClosedWorld* closed = nullptr;
        for (const ClosedWorld& c : kClosedWorlds)
            if (rel == c.path)
                closed = &c;
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadVRML, name);
        if (!closed) {
            ASSERT_EQ(o.result, 0) << rel << "\n" << trace.Text();
            EXPECT_GT(Count(*o.doc).groups, 0) << rel;
            ++opened;
            continue;
        }
        EXPECT_NE(o.result, 0) << rel << " opens: take it off the list";
        if (closed->why == Closed::NothingToShow)
            EXPECT_EQ(int(static_cast<unsigned short>(o.result)), 61658) << rel;
        EXPECT_FALSE(trace.Text().empty()) << rel;
    }
    EXPECT_GT(opened, 30);
}

} // namespace
