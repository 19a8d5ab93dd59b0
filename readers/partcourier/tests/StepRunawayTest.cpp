// Damaged files that once kept the mesher, and with it the draw, running
// without end or made the view absurd, and the draw's abort reaching the
// meshers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "dvplatform/DvProcess.h"

#include "StepTestSupport.h"

namespace {

constexpr const char* kFile = "step/as1-oc-214-mat.stp";

std::string ReadData(const char* name) {
    std::ifstream in(dvtest::DataPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shared file with one edge of one loop passed twice, as a damaged
// writer left it.
std::filesystem::path RepeatedEdgeCopy() {
    std::string text = ReadData(kFile);
    const std::string loop = "#732 = EDGE_LOOP('',(#733,#734));";
    const size_t at = text.find(loop);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.replace(at, loop.size(), "#732 = EDGE_LOOP('',(#733,#733,#734));");
    return steptest::WriteFile("step-runaway", "repeated-edge.stp", text);
}

// The faces of the document (the entities below its groups), each with
// whether it has a mesh.
template <class F> void EachFace(VcFile* doc, F f) {
    std::vector<VcEntity*> todo = steptest::Entities(doc);
    while (!todo.empty()) {
        VcEntity* e = todo.back();
        todo.pop_back();
        if (dynamic_cast<VcGroup*>(e)) {
            for (VcEntity* c : steptest::Children(e))
                todo.push_back(c);
            continue;
        }
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        e->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
        f(e, facets > 0);
    }
}

// Faces of the document that have a mesh.
int MeshedFaces(VcFile* doc) {
    int meshed = 0;
    EachFace(doc, [&](VcEntity*, bool hasMesh) { meshed += hasMesh ? 1 : 0; });
    return meshed;
}

} // namespace

// The repeated edge is passed once, with a message naming the loop; the
// file meshes as the undamaged one does, and draws.
TEST(StepRunaway, AnEdgeRepeatedInALoopIsPassedOnce) {
    dvtest::Loaded whole = dvtest::LoadFile(dvtest::DataPath(kFile).string());
    ASSERT_EQ(whole.result, 0);
    whole.First()->MakeMesh(whole.gl.get());
    const int faces = MeshedFaces(whole.First());
    ASSERT_GT(faces, 0);

    const std::filesystem::path copy = RepeatedEdgeCopy();
    dvtest::TraceCapture traces;
    dvtest::Loaded damaged = dvtest::LoadFile(copy.string());
    ASSERT_EQ(damaged.result, 0);
    EXPECT_TRUE(traces.Has("#732 (edge_loop): edge 2 passes an edge the loop has passed"))
        << traces.Text();
    damaged.First()->MakeMesh(damaged.gl.get());
    EXPECT_EQ(MeshedFaces(damaged.First()), faces);

    const std::string png = (copy.parent_path() / "repeated-edge.png").string();
    const dvtest::HostRun run = dvtest::RunHost({"draw", copy.string(), png, "--mode", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GT(dvtest::DrawnPixels(png), 1000);
}

// A draw that is told to stop stops meshing too: the document stays
// unmeshed, to be meshed whole by the next draw.
TEST(StepRunaway, TheDrawsAbortStopsTheMeshing) {
    dvtest::Loaded l = dvtest::LoadFile(dvtest::DataPath(kFile).string());
    ASSERT_EQ(l.result, 0);
    VcFile* doc = l.First();
    dvp::DvSetEvent(l.gl->abortEvent);
    doc->MakeMesh(l.gl.get());
    EXPECT_EQ(doc->meshed, 0);
    EXPECT_EQ(MeshedFaces(doc), 0);
    dvp::DvResetEvent(l.gl->abortEvent);
    doc->MakeMesh(l.gl.get());
    EXPECT_EQ(doc->meshed, 1);
    EXPECT_GT(MeshedFaces(doc), 0);
}

// One flipped byte put a vertex far out (-1.85e93; 1e13, whose face made a
// boundary of 230,000 points to clip into triangles for minutes; 1e10,
// beyond what a view of the rest can be fitted to): by the one rule of
// every kind, the faces built on it are left out of the view by name and
// never meshed, and the rest is drawn as before, well within the minute.
struct FarPoint {
    const char* name;
    const char* coordinate;
};

constexpr const char* kBeyondView =
    " lie beyond what a view can be fitted to (4.29497e+08 across about the middle of the "
    "rest, within 1e+12 of the origin); they are left out of the view: ";

class StepFarPoint : public testing::TestWithParam<FarPoint> {};

TEST_P(StepFarPoint, FacesBeyondTheViewBoundAreLeftOut) {
    std::string text = ReadData("step/screw.step");
    const std::string point = "#20 = CARTESIAN_POINT('',(-27.8196811084,";
    const size_t at = text.find(point);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, point.size(),
                 std::string("#20 = CARTESIAN_POINT('',(") + GetParam().coordinate + ",");
    const auto copy =
        steptest::WriteFile("step-runaway", std::string(GetParam().name) + ".step", text);
    const std::string png = (copy.parent_path() / (std::string(GetParam().name) + ".png")).string();
    dvp::RunOptions options;
    options.output = options.errors = dvp::Stream::Collected;
    options.environment = {"QT_QPA_PLATFORM=offscreen"};
    const dvp::RunResult run = dvp::RunProgramWith(
        {"timeout", "60", std::string(DV_APP_DIR) + "/dvhost", "draw", copy.string(), png, "--gdi"},
        options);
    ASSERT_EQ(run.exitCode, 0) << "124: still drawing after a minute\n" << run.text;
    EXPECT_NE(run.text.find("2 entities of " + copy.string() + kBeyondView + "Toroidal Surface ["),
              std::string::npos)
        << run.text;
    const std::string whole = (copy.parent_path() / "whole.png").string();
    ASSERT_EQ(
        dvtest::RunHost({"draw", dvtest::DataPath("step/screw.step").string(), whole, "--gdi"})
            .exitCode,
        0);
    EXPECT_GT(dvtest::DrawnPixels(png), dvtest::DrawnPixels(whole) / 2);

    // The faces left out get no mesh; the others are meshed (but one whose
    // loop lost the broken edge).
    dvtest::Loaded l = dvtest::LoadFile(copy.string());
    ASSERT_EQ(l.result, 0);
    int far = 0, meshed = 0, shown = 0;
    l.First()->MakeMesh(l.gl.get());
    EachFace(l.First(), [&](VcEntity* e, bool hasMesh) {
        VcMinMax box;
        e->GetMBox(&box);
        if (e->visible != 1) {
            ++far;
            EXPECT_FALSE(hasMesh) << "a face left out of the view was meshed";
            // Meshed all the same (shown again from the entity tree), it is
            // refused, not clipped for minutes.
            if (!box.IsWithinLimit())
                e->MakeMesh(l.gl.get(), 0.1);
        } else {
            ++shown;
            meshed += hasMesh ? 1 : 0;
        }
    });
    EXPECT_EQ(far, 2);
    EXPECT_GE(meshed, shown - 1);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, StepFarPoint,
                         testing::Values(FarPoint{"far_1e13", "1E13"},
                                         FarPoint{"far_minus_1_85e93", "-1.85E93"},
                                         FarPoint{"far_1e10", "1E10"}),
                         [](const testing::TestParamInfo<FarPoint>& i) { return i.param.name; });
