// The whole road: the reader's test files detected by the kernel, loaded
// through the plug-in table into a model, and drawn headless by the test
// host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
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

} // namespace
