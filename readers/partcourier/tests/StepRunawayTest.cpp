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

// Faces of the document that have a mesh.
int MeshedFaces(VcFile* doc) {
    int meshed = 0;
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
        meshed += facets > 0 ? 1 : 0;
    }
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

// One flipped byte made a coordinate -1.85e93: the faces built on it are
// left out of the view by name, and the rest is drawn as before.
TEST(StepRunaway, FacesBeyondTheCoordinateLimitAreLeftOut) {
    std::string text = ReadData("step/screw.step");
    const std::string point = "#20 = CARTESIAN_POINT('',(-27.8196811084,";
    const size_t at = text.find(point);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, point.size(), "#20 = CARTESIAN_POINT('',(-1.85E93,");
    const auto copy = steptest::WriteFile("step-runaway", "far.step", text);
    const std::string png = (copy.parent_path() / "far.png").string();
    const dvtest::HostRun run = dvtest::RunHost({"draw", copy.string(), png, "--mode", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 entities of " + copy.string() +
                              " have coordinates or sizes beyond 1e+12; they are left out of "
                              "the view (Toroidal Surface ["),
              std::string::npos)
        << run.output;
    const std::string whole = (copy.parent_path() / "whole.png").string();
    ASSERT_EQ(dvtest::RunHost(
                  {"draw", dvtest::DataPath("step/screw.step").string(), whole, "--mode", "3"})
                  .exitCode,
              0);
    EXPECT_GT(dvtest::DrawnPixels(png), dvtest::DrawnPixels(whole) / 2);
}
