// The whole road: the reader's test files detected by the kernel, loaded
// through the plug-in table into a model, and drawn headless by the test
// host.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

std::string Data(const std::string& relative) {
    return (fs::path(RAVELPORT_TEST_DATA) / relative).string();
}

TEST(IdeasLoad, TheKernelFindsAndLoadsEveryForm) {
    const struct {
        const char* file;
        short type;
        short plugin;
    } rows[] = {
        {"asc/v8.asc", VD_DOC_IDEAS_ASCII, VD_PLUGIN_RAVELPORT},
        {"asc/v16.asc", VD_DOC_IDEAS_ASCII, VD_PLUGIN_RAVELPORT},
        {"dwg/v8-be.dwg", VD_DOC_IDEAS_DRAWING, VD_PLUGIN_RAVELPORT},
        {"dwg/v12-be.dwg", VD_DOC_IDEAS_DRAWING, VD_PLUGIN_RAVELPORT},
        {"dwg/v16-le.dwg", VD_DOC_IDEAS_DRAWING, VD_PLUGIN_RAVELPORT},
        {"idi/v8-part.idi", VD_DOC_IDEAS_IDI, VD_PLUGIN_RAVELPORT_3D},
        {"idi/v9-assembly.idi", VD_DOC_IDEAS_IDI, VD_PLUGIN_RAVELPORT_3D},
    };
    for (const auto& row : rows) {
        dvtest::TraceCapture quiet;
        dvtest::Loaded l = dvtest::LoadFile(Data(row.file));
        EXPECT_EQ(l.type, row.type) << row.file;
        EXPECT_EQ(l.pluginId, row.plugin) << row.file;
        EXPECT_EQ(l.result, 0) << row.file << ": " << quiet.Text();
        ASSERT_EQ(l.Documents(), 1) << row.file;
        EXPECT_EQ(l.First()->GetFileType(), row.type) << row.file;
    }
}

// A drawing with dimensions and a Web Access model, drawn: the dimension
// lines and texts and the shaded mesh reach the pixels.
TEST(IdeasLoad, DrawingsAndModelsDrawHeadless) {
    const fs::path dir = dvtest::FreshDir("ravelport draw");
    for (const char* file : {"asc/v16.asc", "dwg/v8-be.dwg", "idi/v9-assembly.idi"}) {
        const std::string png = (dir / (fs::path(file).stem().string() + ".png")).string();
        const dvtest::HostRun run =
            dvtest::RunHost({"draw", Data(file), png, "--gdi", "--size", "600x400"});
        ASSERT_EQ(run.exitCode, 0) << file << ": " << run.output;
        int coloured = 0;
        EXPECT_GT(dvtest::DrawnPixels(png, &coloured), 500) << file;
        EXPECT_GT(coloured, 50) << file;
    }
}

// A drawing written as IGES by the test host and read back by Open
// CASCADE: the placed lines and the mirrored symbol's members stand where
// the test puts them, and every text and dimension text is a general note.
TEST(IdeasLoad, AnIgesCopyReadsBackInThePeer) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer");
    const fs::path dir = dvtest::FreshDir("ravelport iges");
    for (const char* file : {"asc/v8.asc", "dwg/v16-le.dwg"}) {
        const std::string igs = (dir / (fs::path(file).stem().string() + ".igs")).string();
        const dvtest::HostRun run = dvtest::RunHost({"save", Data(file), igs});
        ASSERT_EQ(run.exitCode, 0) << file << ": " << run.output;
        const dvtest::OcctPeerReport r = dvtest::RunOcctPeer(igs);
        ASSERT_TRUE(r.ran && r.status == 0) << r.text;
        // Two texts, the leader's note and the texts of the linear, radius,
        // diameter, angular and label dimensions; the empty text as well.
        EXPECT_EQ(r.types.count("212") ? r.types.at("212") : 0, 9) << r.typeList;
        for (const std::array<double, 6> want : {std::array<double, 6>{10, 20, 0, 60, 20, 0},
                                                 std::array<double, 6>{100, 100, 0, 100, 120, 0},
                                                 std::array<double, 6>{100, 100, 0, 120, 100, 0},
                                                 std::array<double, 6>{60, 60, 0, 70, 70, 0}}) {
            bool found = false;
            for (const auto& e : r.edges) {
                bool same = true;
                for (int k = 0; k < 6; ++k)
                    same = same && std::abs(e[std::size_t(k)] - want[std::size_t(k)]) < 1e-6;
                found = found || same;
            }
            EXPECT_TRUE(found) << file << ": no edge " << want[0] << "," << want[1] << " to "
                               << want[3] << "," << want[4];
        }
    }
}

} // namespace
