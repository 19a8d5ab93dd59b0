// Real files written by other programs, loaded as the viewer loads them:
// every file gives its document, the shipped sample and a wireframe file of
// every curve kind agree with Open CASCADE's box, and damaged copies come
// back with a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "NeutralisTestSupport.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FaceLoops.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

using namespace nt;
namespace fs = std::filesystem;

namespace {

struct Row {
    const char* path;
    double box[6]; // Open CASCADE's (tools/occt-peer --edge-box)
    // The entity types some of its faces stand on that the reader does not
    // read (the analytic surfaces of the B-rep parts: 192 cylinder, 196
    // sphere); the load names each, and what it shows lies inside the
    // peer's box. Null when it builds every face.
    const char* unread = nullptr;
};

const Row kRows[] = {
    {"iges/asm-bolts.igs", {0, 0, 0, 100, 60, 44.000000100000314}},
    // Blanked, and built like any other entity.
    {"iges/blanked-bspline-face.igs", {0, 0, 0, 10, 1, 0}},
    // The (u, v) loop runs across the seam: the half cylinder x >= 0.
    {"iges/closed-bspline-loop-across-seam.igs", {0, -10, 2, 10, 10, 8}},
    {"iges/bearing.iges",
     {-0.048488530000000002, -0.068488530000000006, -3.2538341115391907e-07, 0.052488530000000005,
      0.053488529999999999, 0.031351420000000005}},
    // Three of its faces' edge curves lie up to 0.18 off their surfaces:
    // the edges reach past the surfaces' own box.
    {"iges/hammer.iges",
     {-10939.272246267672, 17053.244849899918, -13714.203980100001, 2239.5174661000474,
      21343.141736394242, 24717.178805245811}},
    {"iges/part-inch-brep.igs",
     {0, 0, 0, 99.999999999599993, 59.999999989599999, 43.999999985599992},
     "192 196"},
    {"iges/part-mm-brep.igs", {0, 0, 0, 100, 60, 44}, "192 196"},
};

class IgesRealFiles : public ::testing::TestWithParam<Row> {};

void ExpectBox(const VcMinMax& ours, const double* theirs, double share = 1e-6) {
    const double d = std::sqrt((theirs[3] - theirs[0]) * (theirs[3] - theirs[0]) +
                               (theirs[4] - theirs[1]) * (theirs[4] - theirs[1]) +
                               (theirs[5] - theirs[2]) * (theirs[5] - theirs[2]));
    const double got[6] = {ours.min.x, ours.min.y, ours.min.z, ours.max.x, ours.max.y, ours.max.z};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(got[k], theirs[k], share * d) << "coordinate " << k;
}

// The box occt-peer prints for the file; false without the peer.
bool PeerBox(const std::string& path, double box[6]) {
    if (dvtest::OcctPeerPath().empty())
        return false;
    const dvtest::OcctPeerReport r = dvtest::RunOcctPeer(path);
    EXPECT_TRUE(r.ran && r.status == 0 && r.hasBox) << r.text;
    std::copy(r.box, r.box + 6, box);
    return r.hasBox;
}

// Writes the file under the name given, loads it as the viewer does (at the
// viewer's facetting step, so that faces mesh) and holds the model's box
// against Open CASCADE's reading of the same file.
void ExpectThePeersBox(const File& f, const std::string& name, int entities) {
    const fs::path file = dvtest::FreshDir(name) / (name + ".igs");
    dvtest::WriteBytes(file, igestest::Write(f));
    const double kept = vgGVariable.angularStep;
    vgGVariable.angularStep = 3.14159265358979323846 / 9;
    const dvtest::Loaded l = dvtest::LoadFile(file.string());
    vgGVariable.angularStep = kept;
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.First()->entList->GetSize(), entities);
    VcMinMax box;
    l.model->GetMBox(&box);
    double peer[6];
    DV_NEED_PEER(PeerBox(file.string(), peer), "occt-peer");
    ExpectBox(box, peer);
}
} // namespace

TEST_P(IgesRealFiles, LoadsWithThePeersBox) {
    const Row& row = GetParam();
    const std::string path = dvtest::DataPath(row.path).string();
    dvtest::TraceCapture traces;
    const dvtest::Loaded l = dvtest::LoadFile(path);
    ASSERT_EQ(l.pluginId, VD_PLUGIN_NEUTRALIS);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.Documents(), 1);
    EXPECT_EQ(l.First()->GetFileType(), VD_DOC_IGES);

    // The same load through the translator, to see what it left out.
    VcIGES doc(path.c_str());
    VcIgesReader reader(path, &doc, true);
    ASSERT_EQ(reader.Open(), IgesStatus::Ok);
    reader.Parse(nullptr);
    EXPECT_EQ(doc.entList->GetSize(), l.First()->entList->GetSize());
    if (doc.entList->GetSize() == 0) {
        // The model stands on entities the reader does not build, and says so.
        EXPECT_FALSE(reader.Unread().empty() && reader.Messages().empty());
        return;
    }
    VcMinMax box;
    l.model->GetMBox(&box);
    if (!row.unread) {
        // Trimmed faces are boxed by their edge curves' extremes.
        ExpectBox(box, row.box);
        return;
    }
    std::string messages;
    for (const std::string& m : reader.Messages())
        messages += m + "\n";
    std::istringstream types(row.unread);
    for (std::string type; types >> type;)
        EXPECT_NE(messages.find("is of type " + type + ", which this reader does not read"),
                  std::string::npos)
            << messages;
    // The load's total of the faces it left out.
    ASSERT_LT(reader.FacesMade(), reader.FacesTried());
    EXPECT_TRUE(traces.Has(std::to_string(reader.FacesTried() - reader.FacesMade()) + " of " +
                           std::to_string(reader.FacesTried()) + " faces were left out"))
        << traces.Text();
    const double got[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(got[k], row.box[k] - 1e-6) << "coordinate " << k;
        EXPECT_LE(got[k + 3], row.box[k + 3] + 1e-6) << "coordinate " << k + 3;
    }
}

TEST_P(IgesRealFiles, DamagedCopiesComeBackWithAStatus) {
    dvtest::ExpectCleanOnDamage(
        dvtest::DataPath(GetParam().path),
        [](const std::string& p) { return dvtest::Open(&::LoadIGES, p).result; },
        [](const dvtest::Damage&, int status) { EXPECT_TRUE(status == 0 || status == 1); }, 16);
}

// The faces' (u, v) loops reach the mesher inside their surfaces' ranges:
// the surfaces of revolution (spheres, tori) and B-spline faces that these
// files hold come with loops on the surface's own period. Files' (u, v)
// curves may run a little past an edge (hammer's by 1.6e-4 of the range),
// which the mesher takes; a loop on another period is off by a share of it.
void ExpectFaceLoopsInRange(const std::string& path) {
    const dvtest::Loaded l = dvtest::LoadFile(path);
    ASSERT_EQ(l.result, 0);
    const dvtest::LoopReach r = dvtest::LoopReachOutsideRange(l.First());
    EXPECT_LE(r.worst, 1e-3) << r.where << " of " << r.faces;
}

TEST_P(IgesRealFiles, FaceLoopsLieInTheirSurfacesRanges) {
    ExpectFaceLoopsInRange(dvtest::DataPath(GetParam().path).string());
}

// 100 spheres and 100 tori among the 1,400 faces.
TEST(IgesBigFiles, PrimitiveFaceLoopsLieInTheirSurfacesRanges) {
    ExpectFaceLoopsInRange(dvtest::DataPath("big/prims500.iges").string());
}

INSTANTIATE_TEST_SUITE_P(Data, IgesRealFiles, ::testing::ValuesIn(kRows), dvtest::RowName<Row>);

TEST(IgesRealFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("iges", kRows);
}

TEST(IgesSample, TheShippedBracketOpensWithThePeersBox) {
    const std::string path = std::string(DV_SOURCE_DIR) + "/samples/bracket.igs";
    const dvtest::Loaded l = dvtest::LoadFile(path);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.Documents(), 1);
    EXPECT_EQ(l.First()->entList->GetSize(), 8); // six lines and two circles
    VcMinMax box;
    l.model->GetMBox(&box);
    const double expected[6] = {0, 0, 0, 80, 60, 0};
    ExpectBox(box, expected);
    double peer[6];
    if (PeerBox(path, peer))
        ExpectBox(box, peer);
}

// Lines, arcs placed by turning matrices, a composite curve, copious data and
// a point: the box Open CASCADE reads from the same file. (An arc under a
// mirroring matrix is left out: Open CASCADE runs it counter-clockwise about
// the mirrored normal, which is the complement of the mirror image; the
// reader draws the image, IgesArc tests it. Arcs end where their box does:
// the box of an arc entity is that of its coarse polyline.)
TEST(IgesWireframe, CurvesOfEveryKindGiveThePeersBox) {
    const std::string turn = "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,5.;";
    const std::string tilt = "124,1.,0.,0.,0.,0.,0.,-1.,0.,0.,1.,0.,-4.;";
    const std::string shift = "124,1.,0.,0.,-20.,0.,1.,0.,30.,0.,0.,1.,0.;";
    const File f = MakeFile({
        E(110, "110,0.,0.,0.,30.,0.,0.;"),
        E(100, "100,0.,0.,0.,6.,0.,0.,6.;", 0, 21),
        E(100, "100,2.,0.,0.,4.,0.,4.,0.;", 0, 23),
        E(100, "100,1.,0.,0.,3.,0.,0.,3.;", 0, 25),
        E(102, "102,3,11,13,15;"),
        E(110, "110,40.,0.,0.,40.,10.,0.;", 0, 0, "00010000"),
        E(100, "100,0.,40.,15.,40.,10.,45.,15.;", 0, 0, "00010000"),
        E(110, "110,45.,15.,0.,50.,-7.,0.;", 0, 0, "00010000"),
        E(106, "106,2,3,5.,5.,5.,8.,9.,-2.,12.,5.,5.;", 12, 21),
        E(116, "116,-3.,-8.,7.;"),
        E(124, turn),
        E(124, tilt),
        E(124, shift),
    });
    ExpectThePeersBox(f, "wireframe", 7);
}

namespace {

// Free-form curves and surfaces of every kind, each running monotone between
// its corners (so the box of a sampled curve or a mesh is the exact one).
File FreeFormFile() {
    std::string spline = "114,3,1,1,1,0.,1.,0.,1.";
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 16; ++k)
            spline += k == (axis == 0 ? 1 : axis == 1 ? 4 : 5) ? ",2." : ",0.";
    for (int k = 0; k < 48; ++k)
        spline += ",0.";
    spline += ";";
    const std::string move = "124,1.,0.,0.,-30.,0.,1.,0.,0.,0.,0.,1.,-10.;";
    return MakeFile({
        E(126,
          "126,2,2,1,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.70710678118654757,1.,5.,0.,0.,5.,5.,0.,0.,5.,"
          "0.,0.,1.,0.,0.,1.;",
          2, 19),
        E(112, "112,3,1,3,1,0.,2.,0.,1.,0.,0.,0.,0.,1.,0.,1.,0.,0.,0.;"),
        E(104, "104,0.25,0.,1.,0.,0.,-1.,3.,2.,0.,0.,1.;", 1),
        E(128,
          "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,12.,0.,0.,0.,9.,"
          "0.,12.,9.,25.,0.,1.,0.,1.;",
          0, 19),
        E(114, spline),
        E(118, "118,13,15,0,0;"),
        E(110, "110,0.,0.,-5.,6.,0.,-5.;", 0, 0, "00010000"),
        E(110, "110,0.,-4.,-7.,6.,-4.,-7.;", 0, 0, "00010000"),
        E(122, "122,21,26.,3.,40.;"),
        E(124, move),
        E(110, "110,20.,0.,40.,26.,0.,40.;", 0, 0, "00010000"),
    });
}

} // namespace

// The free-form file: the box Open CASCADE reads from the same file. (A 114
// under a matrix is left out: Open CASCADE moves its patches by the matrix
// twice.)
TEST(IgesFreeForm, CurvesAndSurfacesGiveThePeersBox) {
    ExpectThePeersBox(FreeFormFile(), "free form", 7);
}

// The curves and surfaces the files' trimmed surfaces and solids are made
// of, each built alone from the file's own arrays: every one gives its
// record, and as an entity its NURBS curve or face.
TEST_P(IgesRealFiles, EveryCurveAndSurfaceOfTheFileBuilds) {
    const std::string path = dvtest::DataPath(GetParam().path).string();
    VcIgesReader r(path, nullptr, false);
    ASSERT_EQ(r.Open(), IgesStatus::Ok);
    const int kinds[] = {100, 102, 104, 106, 110, 112, 114, 116, 118, 120, 122, 126, 128, 190};
    int tried = 0;
    for (int i = 0; i < r.Sections().EntityCount(); ++i) {
        const VS_IGES_DE& de = r.Sections().GetEntry(i);
        if (!de.valid || std::find(std::begin(kinds), std::end(kinds), de.type) == std::end(kinds))
            continue;
        SCOPED_TRACE("DE " + std::to_string(2 * i + 1) + " type " + std::to_string(de.type));
        ++tried;
        EXPECT_FALSE(Empty(r.BuildEntity(i, IgesMode::Raw)));
        if (de.type != 102 && de.type != 190) {
            EXPECT_TRUE(std::holds_alternative<EntityPtr>(r.BuildEntity(i, IgesMode::Entity)));
        }
    }
    EXPECT_GT(tried, 0);
    EXPECT_EQ(Joined(r.Messages()), "");
}

// Damaged copies of the free-form file: every builder meets cut and flipped
// arrays, and the load comes back with a status.
TEST(IgesFreeForm, DamagedCopiesComeBackWithAStatus) {
    const fs::path file = dvtest::FreshDir("free form damaged") / "free form.igs";
    dvtest::WriteBytes(file, igestest::Write(FreeFormFile()));
    dvtest::ExpectCleanOnDamage(
        file, [](const std::string& p) { return dvtest::Open(&::LoadIGES, p).result; },
        [](const dvtest::Damage&, int status) { EXPECT_TRUE(status == 0 || status == 1); }, 16);
}
