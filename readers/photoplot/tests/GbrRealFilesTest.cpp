// Every file of the shared Gerber folder: what the kernel takes it for and
// what its load gives, what the reader makes of it, and damaged copies of it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "photoplot/VcGBR.h"

namespace {

// The kernel's document type and plug-in for the file and the result of
// its load through the plug-in table; then the entities LoadGBR makes of
// it, by type: lines, arcs, hatches, symbol instances (flashes).
struct Row {
    const char* path;
    short type, plugin, kernelResult;
    int lines, arcs, hatches, flashes;
};

// The Excellon drill files, the gerbv project and the second half of a
// split test hold no Gerber statement the kernel knows them by: it hands
// them to the HP-GL plug-in (outside this system) or to none, which gives
// 6. Read as Gerber anyway they draw nothing, and the load fails: their
// words never end with "*", and a lone "%" opens a block that never closes.
const Row kRows[] = {
    // clang-format off
    {"gerber/Altium_file_format_inch.drl", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/Altium_inch_file_format.drl", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/LimeSDR-QPCIe_1v2-RoundHoles.drl", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/empty.xnc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/include-file-1.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/macro-rotation.gbx", 16, 37, 0, 0, 0, 0, 9},
    {"gerber/parse_aperture_strtok.1.poc", 16, 37, 0, 0, 0, 0, 1},
    {"gerber/parse_aperture_strtok.2.poc", 0, 0, 6, 0, 0, 0, 0},
    {"gerber/region-three-contours.gbx", 16, 37, 0, 0, 0, 3, 0},
    {"gerber/test-aperture-circle-1.gbx", 16, 37, 0, 2, 3, 0, 0},
    {"gerber/test-aperture-circle-flash-1.gbx", 16, 37, 0, 0, 0, 0, 5},
    {"gerber/test-aperture-circle-full.gbx", 16, 37, 0, 0, 1, 0, 0},
    {"gerber/test-aperture-macro-line21-rotation.gbx", 16, 37, 0, 0, 0, 0, 1},
    {"gerber/test-aperture-obround-1.gbx", 16, 37, 0, 2, 3, 0, 0},
    {"gerber/test-aperture-obround-flash-1.gbx", 16, 37, 0, 0, 0, 0, 5},
    {"gerber/test-aperture-polygon-flash-1.gbx", 16, 37, 0, 0, 0, 0, 5},
    {"gerber/test-aperture-rectangle-1.gbx", 16, 37, 0, 2, 3, 0, 0},
    {"gerber/test-aperture-rectangle-flash-1.gbx", 16, 37, 0, 0, 0, 0, 5},
    {"gerber/test-circular-interpolation-1.gbx", 16, 37, 0, 0, 4, 0, 0},
    {"gerber/test-circular-interpolation-mq-ccw.gbx", 16, 37, 0, 0, 1, 0, 0},
    {"gerber/test-circular-interpolation-zero-error.gbx", 16, 37, 0, 0, 4, 0, 0},
    {"gerber/test-drill-leading-zero-1.exc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/test-drill-repeat-1.exc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/test-drill-slot-drilled-g85.exc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/test-drill-spaces.exc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/test-drill-trailing-zero-1.exc", 19, 30, 6, 0, 0, 0, 0},
    {"gerber/test-drill-trailing-zero-suppression.exc", 0, 0, 6, 0, 0, 0, 0},
    {"gerber/test-drill-trailing-zero-suppression.gvp", 0, 0, 6, 0, 0, 0, 0},
    {"gerber/test-image-justify-1.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-image-justify-2.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-image-offset-1.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-image-offset-2.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-image-polarity-1.gbx", 16, 37, 0, 2, 0, 1, 0},
    {"gerber/test-image-rotation-1.gbx", 16, 37, 0, 3, 0, 0, 0},
    {"gerber/test-include-file-1.gbx", 16, 37, 1, 0, 0, 0, 0},
    {"gerber/test-layer-axis-select-1.gbx", 16, 37, 0, 1, 0, 0, 0},
    {"gerber/test-layer-knockout-1.gbx", 16, 37, 0, 2, 0, 1, 0},
    {"gerber/test-layer-knockout-2.gbx", 16, 37, 0, 2, 0, 1, 0},
    {"gerber/test-layer-mirror-image-1.gbx", 16, 37, 0, 3, 0, 0, 0},
    {"gerber/test-layer-mode-1.gbx", 16, 37, 0, 12, 0, 0, 6},
    {"gerber/test-layer-offset-1.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-layer-rotation-1.gbx", 16, 37, 0, 3, 0, 0, 0},
    {"gerber/test-layer-scale-factor-1.gbx", 16, 37, 0, 2, 0, 0, 0},
    {"gerber/test-layer-step-and_repeat-1.gbx", 16, 37, 0, 12, 0, 0, 0},
    {"gerber/test-layer-step-and_repeat-2.gbx", 16, 37, 0, 0, 0, 6, 0},
    {"gerber/test-merge-a.gbx", 16, 37, 0, 4, 0, 0, 24},
    {"gerber/test-merge-b.gbx", 16, 37, 0, 23, 0, 0, 51},
    {"gerber/test-out-of-bounds-drill-tool.exc", 0, 0, 6, 0, 0, 0, 0},
    {"gerber/test-polygon-fill-1.gbx", 16, 37, 0, 0, 0, 4, 0},
    // clang-format on
};

std::map<short, int> CountTypes(VcFile* doc) {
    std::map<short, int> n;
    unsigned int* pos = doc->entList->GetHeadPosition();
    while (pos)
        ++n[static_cast<VcEntity*>(doc->entList->GetNext(pos))->GetEntType()];
    return n;
}

short Load(const std::string& path, VcFile** doc) {
    std::string copy = path;
    return LoadGBR(copy.data(), doc);
}

class GerberFiles : public testing::TestWithParam<Row> {};

TEST_P(GerberFiles, ThroughTheKernel) {
    const Row& r = GetParam();
    dvtest::Loaded k = dvtest::LoadFile(dvtest::DataPath(r.path).string());
    EXPECT_EQ(k.type, r.type);
    EXPECT_EQ(k.pluginId, r.plugin);
    EXPECT_EQ(k.result, r.kernelResult);
    EXPECT_EQ(k.Documents(), r.kernelResult == 0 ? 1 : 0);
    if (k.result == 0) {
        EXPECT_EQ(k.First()->kindText, VcString("Gerber"));
    }
}

TEST_P(GerberFiles, Entities) {
    const Row& r = GetParam();
    VcFile* doc = nullptr;
    const short result = Load(dvtest::DataPath(r.path).string(), &doc);
    // A file that draws nothing fails.
    if (r.lines + r.arcs + r.hatches + r.flashes == 0) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(doc, nullptr);
        return;
    }
    ASSERT_EQ(result, 0);
    ASSERT_NE(doc, nullptr);
    std::map<short, int> n = CountTypes(doc);
    EXPECT_EQ(n[1], r.lines);
    EXPECT_EQ(n[2], r.arcs);
    EXPECT_EQ(n[8], r.hatches);
    EXPECT_EQ(n[9], r.flashes);
    EXPECT_EQ(doc->entList->GetSize(), r.lines + r.arcs + r.hatches + r.flashes);
    delete doc;
}

TEST_P(GerberFiles, DamagedCopies) {
    // Cut at 16 points and with bytes flipped at 16: each gives what could be
    // read, or fails with no document when that is nothing, without a
    // sanitizer report.
    dvtest::ExpectCleanOnDamage(
        dvtest::DataPath(GetParam().path),
        [](const std::string& path) {
            VcFile* doc = nullptr;
            const short result = Load(path, &doc);
            EXPECT_EQ(result == 0, doc != nullptr) << path;
            delete doc;
            return int(result);
        },
        [](const dvtest::Damage& d, int status) {
            EXPECT_TRUE(status == 0 || status == 1) << d.label << ": " << status;
        },
        16);
}

INSTANTIATE_TEST_SUITE_P(Data, GerberFiles, testing::ValuesIn(kRows), dvtest::RowName<Row>);

TEST(GerberFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("gerber", kRows);
}

} // namespace
