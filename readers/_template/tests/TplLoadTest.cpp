// The template reader as the viewer runs it: through the plug-in table and
// the model, on its own sample files and on real files of other formats,
// whole and damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "dvtemplate/TplDocument.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(DV_SOURCE_DIR) / "readers/_template/tests/data";

class TplLoad : public ::testing::Test {
protected:
    // The template reader is the tests' own module: no program serves it.
    dvtest::ServedBy served_{VD_PLUGIN_METAPORT, DV_TEST_MODULE_DIR "/dvtemplate.dll"};
};

TEST_F(TplLoad, SamplesLoadThroughTheModel) {
    struct Row {
        const char* file;
        int segments;
        double maxX;
        std::vector<std::string> traced; // what the load left out
    };
    const Row rows[] = {
        {"square.tpl", 4, 10, {}},
        {"mixed.tpl",
         1,
         300,
         {"mixed.tpl: line 3: unknown record CIRCLE", "mixed.tpl: line 4: LINE needs 4 numbers"}},
    };
    for (const Row& row : rows) {
        dvtest::TraceCapture traces;
        dvtest::Loaded l = dvtest::LoadFile((kSamples / row.file).string(), VD_PLUGIN_METAPORT);
        ASSERT_EQ(l.result, 0) << row.file;
        ASSERT_EQ(l.Documents(), 1);
        auto* doc = dynamic_cast<TplDocument*>(l.First());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->segments, row.segments) << row.file;
        EXPECT_EQ(l.model->mbox.max.x, row.maxX) << row.file;
        EXPECT_EQ(traces.Lines().size(), row.traced.size()) << row.file;
        for (const std::string& t : row.traced)
            EXPECT_TRUE(traces.Has("dvtemplate: " + (kSamples / t).string())) << t;
    }
}

// A segment file of which nothing can be drawn fails and says why.
TEST_F(TplLoad, AFileOfNothingToDrawFails) {
    const fs::path file = fs::path(DV_TEST_TMP) / "tpl-nothing.tpl";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "DVTPL 1\nARC 1 2\n";
    dvtest::TraceCapture traces;
    dvtest::Loaded l = dvtest::LoadFile(file.string(), VD_PLUGIN_METAPORT);
    EXPECT_EQ(l.result, 2);
    EXPECT_EQ(l.Documents(), 0);
    EXPECT_TRUE(traces.Has("line 2: unknown record ARC"));
    EXPECT_TRUE(traces.Has("no segment to draw"));
    fs::remove(file);
}

// Files of other formats are refused with status 1, and damaged copies of
// the samples come back with a status of the entry's (0, 1 or 2) and no
// document unless the status is 0.
TEST_F(TplLoad, ForeignAndDamagedFilesAreRefusedCleanly) {
    for (const std::string& f : dvtest::DataFiles("stl")) {
        dvtest::Loaded l = dvtest::LoadFile(dvtest::DataPath(f).string(), VD_PLUGIN_METAPORT);
        EXPECT_EQ(l.result, 1) << f;
        EXPECT_EQ(l.Documents(), 0) << f;
    }
    for (const char* sample : {"square.tpl", "mixed.tpl"}) {
        dvtest::ExpectCleanOnDamage(kSamples / sample, [](const std::string& path) {
            dvtest::Loaded l = dvtest::LoadFile(path, VD_PLUGIN_METAPORT);
            EXPECT_TRUE(l.result >= 0 && l.result <= 2) << l.result;
            EXPECT_EQ(l.Documents(), l.result == 0 ? 1 : 0);
            return int(l.result);
        });
    }
}

} // namespace
