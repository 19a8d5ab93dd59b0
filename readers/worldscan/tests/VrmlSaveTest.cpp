// Models saved as VRML 1.0 and 2.0: the file's layout, what is left out,
// failures that leave no file, and shared models saved and read back by
// view3dscene's converter, assimp and our own reader.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <set>
#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "dvpaint/DvPaint.h"
#include "corvane/VcModel.h"
#include "VrmlMesh.h"
#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/MeshFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "worldscan/VcVRML.h"

#include "WorldFiles.h"

namespace {

namespace fs = std::filesystem;
using worlds::Scratch;

using SaveFn = short(char*, int, VcModel*);

short Save(SaveFn* save, const fs::path& to, VcModel& model) {
    std::string path = to.string();
    return save(path.data(), 1, &model);
}

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// An STL model's triangles (no STL reader is built here) as one facet list
// in a model of its own, in the file's units (millimetres).
dvtest::Loaded StlModel(const std::string& path) {
    dvtest::Loaded l;
    l.gl = std::make_unique<VcGL>();
    l.model = std::make_unique<VcModel>();
    l.model->gl = l.gl.get();
    auto doc = std::make_unique<VcVRML>();
    worldscan::detail::Mesh mesh;
    for (const dvtest::StlFacet& f : dvtest::ReadAsciiStl(path))
        mesh.Add(f.corner[0], f.corner[1], f.corner[2]);
    worldscan::detail::ConvertReport report;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    l.result = worldscan::detail::AddFacetGroup(*doc, mesh, grey, 0, report, "STL") ? 0 : 1;
    l.model->files.AddTail(doc.release());
    return l;
}

// A shared or scratch file opened as the viewer opens it, meshed.
dvtest::Loaded LoadMeshed(const std::string& path) {
    if (path.size() > 4 && path.substr(path.size() - 4) == ".stl")
        return StlModel(path);
    dvtest::Loaded l = dvtest::LoadFile(path);
    if (l.result == 0 && l.model) {
        l.gl->ReSize(800, 600);
        l.model->SetMBox();
        l.gl->ZoomFit(0);
        for (unsigned int* p = l.model->files.GetHeadPosition(); p;)
            static_cast<VcFile*>(l.model->files.GetNext(p))->MakeMesh(l.gl.get());
    }
    return l;
}

const std::string kTwoShapes = "#VRML V2.0 utf8\nShape { geometry Box { size 2 2 2 } }\n"
                               "Transform { translation 5 0 0 children Shape { geometry Sphere "
                               "{} } }\n";

TEST(Save, FilesHaveTheirHeadAndFrame) {
    dvtest::Loaded l = LoadMeshed(Scratch("save_src.wrl", kTwoShapes).string());
    ASSERT_EQ(l.result, 0);
    const fs::path one = fs::path(DV_TEST_TMP) / "worldscan worlds" / "saved1.wrl";
    const fs::path two = fs::path(DV_TEST_TMP) / "worldscan worlds" / "saved2.wrl";
    ASSERT_EQ(Save(&::SaveVRML1, one, *l.model), 0);
    ASSERT_EQ(Save(&::SaveVRML2, two, *l.model), 0);
    const std::string frame = "#" + std::string(54, ' ') + "#\n";
    const std::string comment = "# This Model generated from Dravelin(Pemvish) Ver.4.x  #\n";
    const std::string t1 = Text(one), t2 = Text(two);
    EXPECT_EQ(t1.find("#VRML V1.0 ascii\n" + comment + frame + frame + "#\t" + std::string(5, ' ') +
                      "Dravelin(Pemvish) Team\t" + std::string(15, ' ') +
                      "#\nSeparator {\n      ShapeHints {\n"
                      "               vertexOrdering  "
                      "COUNTERCLOCKWISE\n"),
              0u)
        << t1.substr(0, 400);
    EXPECT_EQ(t1.substr(t1.size() - 2), "}\n");
    EXPECT_EQ(t2.find("#VRML V2.0 utf8\n" + comment + frame + frame +
                      "#\t\t Dravelin(Pemvish) Team\t" + std::string(15, ' ') + "#\nShape {"),
              0u)
        << t2.substr(0, 400);
}

// What is saved reads back as it was: both shapes, in place.
TEST(Save, SavedWorldsReadBackTheSame) {
    dvtest::Loaded l = LoadMeshed(Scratch("save_back.wrl", kTwoShapes).string());
    ASSERT_EQ(l.result, 0);
    const int triangles = worlds::Count(*l.First()).triangles;
    for (auto [save, version] : {std::pair{&::SaveVRML1, "1.0"}, std::pair{&::SaveVRML2, "2.0"}}) {
        const fs::path out =
            fs::path(DV_TEST_TMP) / "worldscan worlds" / (std::string("back") + version + ".wrl");
        ASSERT_EQ(Save(save, out, *l.model), 0);
        dvtest::Opened o = dvtest::Open(&::LoadVRML, out.string());
        ASSERT_EQ(o.result, 0) << version;
        EXPECT_EQ(o.doc->versionText, version);
        EXPECT_EQ(worlds::Count(*o.doc).triangles, triangles) << version;
        o.doc->SetMBox();
        EXPECT_NEAR(o.doc->mbox.min.x, -1000.0, 1e-3) << version;
        EXPECT_NEAR(o.doc->mbox.max.x, 6000.0, 1e-3) << version;
    }
}

// Hidden documents and entities stay out; a model with nothing to write,
// or a folder that is not there, fails and leaves no file.
TEST(Save, LeavesOutWhatIsHiddenAndFailsWithoutAFile) {
    dvtest::Loaded l = LoadMeshed(Scratch("save_hidden.wrl", kTwoShapes).string());
    ASSERT_EQ(l.result, 0);
    VcFile* doc = l.First();
    auto* first = static_cast<VcEntity*>(doc->entList->GetHead());
    first->visible = 0;
    const fs::path out = fs::path(DV_TEST_TMP) / "worldscan worlds" / "hidden.wrl";
    fs::remove(out);
    ASSERT_EQ(Save(&::SaveVRML2, out, *l.model), 0);
    dvtest::Opened o = dvtest::Open(&::LoadVRML, out.string());
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(worlds::Count(*o.doc).triangles, 760); // the sphere only

    doc->shown = 0;
    const fs::path none = fs::path(DV_TEST_TMP) / "worldscan worlds" / "nothing.wrl";
    fs::remove(none);
    dvtest::TraceCapture trace;
    EXPECT_EQ(Save(&::SaveVRML1, none, *l.model), 11);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_TRUE(trace.Has("nothing that can be saved")) << trace.Text();
    // A file already there stays as it was.
    std::ofstream(none) << "kept";
    EXPECT_EQ(Save(&::SaveVRML2, none, *l.model), 11);
    EXPECT_EQ(Text(none), "kept");

    doc->shown = 1;
    const fs::path missing = fs::path(DV_TEST_TMP) / "worldscan no such folder" / "x.wrl";
    EXPECT_EQ(Save(&::SaveVRML2, missing, *l.model), 11);
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// A mesh as view3dscene's converter wrote it out: the triangles of every
// coordIndex over the point list that goes with it, in metres.
struct PeerMesh {
    long triangles = 0;
    VcMinMax box;
    long collapsed = 0; // triangles with two corners at one point
    double volume = 0;  // positive when the faces turn outwards
    bool closed = true; // every edge between exactly two triangles
};

std::vector<double> Numbers(const std::string& text, size_t at) {
    std::vector<double> v;
    const size_t end = text.find('"', at);
    std::istringstream in(text.substr(at, end - at));
    in.imbue(std::locale::classic());
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

// Our files give each face set one point list of its own: the lists pair
// with the index lists in order.
PeerMesh ReadX3d(const std::string& x3d) {
    PeerMesh m;
    m.box.min = VcPoint3D(1e300, 1e300, 1e300);
    m.box.max = VcPoint3D(-1e300, -1e300, -1e300);
    std::vector<std::vector<double>> points, indices;
    for (size_t at = 0; (at = x3d.find("point=\"", at)) != std::string::npos; at += 7)
        if (at > 0 && std::isspace(static_cast<unsigned char>(x3d[at - 1])))
            points.push_back(Numbers(x3d, at + 7));
    for (size_t at = 0; (at = x3d.find("coordIndex=\"", at)) != std::string::npos; at += 12)
        indices.push_back(Numbers(x3d, at + 12));
    if (points.size() != indices.size()) {
        m.triangles = -1;
        return m;
    }
    std::map<std::pair<long, long>, int> edges;
    long base = 0;
    for (size_t k = 0; k < indices.size(); ++k) {
        const std::vector<double>& p = points[k];
        std::vector<long> face;
        auto corner = [&](long i) {
            return VcPoint3D(p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]);
        };
        for (double d : indices[k]) {
            if (d >= 0) {
                face.push_back(long(d));
                continue;
            }
            for (size_t t = 1; t + 1 < face.size(); ++t) {
                const long c[3] = {face[0], face[t], face[t + 1]};
                const VcPoint3D a = corner(c[0]), b = corner(c[1]), e = corner(c[2]);
                auto same = [](const VcPoint3D& p, const VcPoint3D& q) {
                    return p.x == q.x && p.y == q.y && p.z == q.z;
                };
                m.collapsed += same(a, b) || same(b, e) || same(a, e);
                m.volume += (a.x * (b.y * e.z - b.z * e.y) - a.y * (b.x * e.z - b.z * e.x) +
                             a.z * (b.x * e.y - b.y * e.x)) /
                            6;
                for (const VcPoint3D& q : {a, b, e}) {
                    m.box.min = VcPoint3D(std::min(m.box.min.x, q.x), std::min(m.box.min.y, q.y),
                                          std::min(m.box.min.z, q.z));
                    m.box.max = VcPoint3D(std::max(m.box.max.x, q.x), std::max(m.box.max.y, q.y),
                                          std::max(m.box.max.z, q.z));
                }
                for (int s = 0; s < 3; ++s) {
                    long u = base + c[s], v = base + c[(s + 1) % 3];
                    ++edges[{std::min(u, v), std::max(u, v)}];
                }
                ++m.triangles;
            }
            face.clear();
        }
        base += long(p.size() / 3);
    }
    for (const auto& [e, n] : edges)
        if (n != 2)
            m.closed = false;
    return m;
}

struct SavedModel {
    const char* path; // under the shared data folder
};

const SavedModel kSavedModels[] = {
    {"stl/sh1.stl"},       {"stl/shape.stl"},      {"step/part-inch.step"},
    {"step/screw.step"},   {"step/linkrods.step"}, {"step/asm-bolts.step"},
    {"iges/bearing.iges"}, {"iges/hammer.iges"},   {"iges/part-mm-brep.igs"},
};

class SavedModels : public testing::TestWithParam<SavedModel> {};

// Saved as VRML 1.0 and 2.0: view3dscene's converter and (for 2.0, the
// only one it reads) assimp read the same triangles in the same box, and
// closed solids turn their faces outwards.
TEST_P(SavedModels, PeersReadWhatWasSaved) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d (view3dscene's converter)");
    DV_NEED_PEER(dvtest::HaveAssimp(), "assimp");
    const std::string name = GetParam().path;
    dvtest::Loaded l = LoadMeshed((fs::path(DV_DATA_DIR) / name).string());
    ASSERT_EQ(l.result, 0) << name;
    const std::string stem = worlds::Identifier(name);
    for (int version : {1, 2}) {
        const fs::path out = Scratch("saved_" + stem + "_" + std::to_string(version) + ".wrl", "");
        ASSERT_EQ(Save(version == 1 ? &::SaveVRML1 : &::SaveVRML2, out, *l.model), 0) << name;
        dvtest::Opened ours = dvtest::Open(&::LoadVRML, out.string());
        ASSERT_EQ(ours.result, 0) << name;
        const long triangles = worlds::Count(*ours.doc).triangles;
        ours.doc->SetMBox();
        const VcMinMax box = ours.doc->mbox;

        const dvtest::PeerResult x3d =
            dvtest::RunPeer({"tovrmlx3d", out.string(), "--encoding=xml"});
        ASSERT_TRUE(x3d.ran && x3d.status == 0) << name;
        const PeerMesh peer = ReadX3d(x3d.out);
        // Our reader leaves out (and tells) triangles whose corners meet.
        EXPECT_EQ(triangles, peer.triangles - peer.collapsed) << name << " VRML " << version;
        // Six decimals of a metre are written: half of that on top.
        const double extent =
            std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
        const double tol = extent * 1e-6 + 5e-4;
        const double a[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        const double b[6] = {peer.box.min.x, peer.box.min.y, peer.box.min.z,
                             peer.box.max.x, peer.box.max.y, peer.box.max.z};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(a[i], b[i] * 1000, tol) << name << " VRML " << version << " box " << i;
        if (peer.closed) {
            EXPECT_GT(peer.volume, 0) << name << " VRML " << version << ": faces turn inwards";
        }

        if (version == 2) {
            const fs::path x3dPath = Scratch("saved_" + stem + ".x3d", x3d.out);
            const dvtest::MeshRead read = dvtest::AssimpRead(x3dPath.string());
            ASSERT_TRUE(read.ok) << read.report;
            // assimp may leave out triangles whose corners meet.
            EXPECT_LE(read.faces, peer.triangles) << name;
            EXPECT_GE(read.faces, peer.triangles - peer.collapsed) << name;
            EXPECT_NEAR(read.box.min.x * 1000, box.min.x, tol) << name;
            EXPECT_NEAR(read.box.max.z * 1000, box.max.z, tol) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, SavedModels, testing::ValuesIn(kSavedModels),
                         [](const testing::TestParamInfo<SavedModel>& i) {
                             return worlds::Identifier(i.param.path);
                         });

// The colours of the viewer's picture of a model: every pixel the flat
// fill of its meshes drew, the background and what was not drawn left out.
std::set<uint32_t> PictureColours(dvtest::Loaded& l) {
    constexpr uint32_t kUndrawn = 0x563412;
    dvp::DvImage image(400, 300);
    image.Fill(kUndrawn);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    VcGL& gl = *l.gl;
    gl.model = l.model.get();
    gl.ReSize(400, 300);
    gl.displayType = 2;
    gl.outputKind = 3; // an image: the pass runs in line
    gl.showAxes = 0;
    gl.SetHDC(dc.get());
    l.model->SetMBox();
    gl.ZoomFit(0);
    gl.renderMode = 3;
    l.model->Draw(0);
    gl.SetHDC(nullptr);
    std::set<uint32_t> colours;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != gl.backColor && image.Pixel(x, y) != kUndrawn)
                colours.insert(image.Pixel(x, y));
    return colours;
}

// The diffuse colours of the materials of an X3D text, as COLORREFs.
std::vector<uint32_t> X3dColours(const std::string& x3d) {
    std::vector<uint32_t> colours;
    for (size_t at = 0; (at = x3d.find("diffuseColor=\"", at)) != std::string::npos; at += 14) {
        const std::vector<double> c = Numbers(x3d, at + 14);
        if (c.size() < 3)
            continue;
        auto byte = [](double v) { return uint32_t(std::lround(v * 255)) & 0xFF; };
        colours.push_back(byte(c[0]) | byte(c[1]) << 8 | byte(c[2]) << 16);
    }
    return colours;
}

// A coloured assembly loaded and saved as VRML 2.0 by a host that never
// read the settings (its leaves in the default colour table's colours, not
// black): view3dscene's converter reads every shape back in a colour the
// viewer, which has read them, draws, and every colour the viewer draws
// comes back.
TEST(SavedColours, PeerReadsTheColoursTheViewerShows) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d (view3dscene's converter)");
    dvtest::Loaded l = LoadMeshed((fs::path(DV_DATA_DIR) / "step" / "as1-oc-214-mat.stp").string());
    ASSERT_EQ(l.result, 0);
    InitGlobalVar1(nullptr);
    const std::set<uint32_t> shown = PictureColours(l);
    const fs::path out = Scratch("saved_colours.wrl", "");
    ASSERT_EQ(Save(&::SaveVRML2, out, *l.model), 0);
    const dvtest::PeerResult x3d = dvtest::RunPeer({"tovrmlx3d", out.string(), "--encoding=xml"});
    ASSERT_TRUE(x3d.ran && x3d.status == 0);
    const std::vector<uint32_t> read = X3dColours(x3d.out);
    const std::set<uint32_t> saved(read.begin(), read.end());
    // Red, yellow and green leaves.
    EXPECT_EQ(saved, (std::set<uint32_t>{0x0000FF, 0x00FFFF, 0x00FF00}));
    EXPECT_EQ(saved, shown);
}

} // namespace
