// What the load says of the texts of a design file on a machine without
// stroke fonts: the face they are really drawn in. The test host is run
// with fontconfig shown all installed fonts, only Liberation's (the face
// asked for is missing, fontconfig takes another), and none at all (the
// texts are boxes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvplatform/DvProcess.h"
#include "dvtestkit/DataFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(DgnFontNote, SaysTheFaceTheTextsAreDrawnIn) {
    const fs::path dir = dvtest::FreshDir("cellplan font note");
    auto config = [&](const char* name, const std::string& fonts) {
        const fs::path file = dir / name;
        dvtest::WriteBytes(file, "<?xml version=\"1.0\"?>\n<fontconfig>" + fonts + "<cachedir>" +
                                     (dir / "cache").string() + "</cachedir></fontconfig>\n");
        return file.string();
    };
    const struct {
        const char* name;
        std::string config; // empty: the machine's own
        const char* said;
    } cases[] = {
        {"installed", "", "(30 texts) are drawn in the TrueType face DejaVu Sans\n"},
        {"other face",
         config("liberation.conf", "<dir>/usr/share/fonts/truetype/liberation2</dir>"),
         // Whichever Liberation face fontconfig takes for it.
         "(30 texts) are drawn in the TrueType face Liberation "},
        {"no fonts", config("none.conf", ""),
         "(30 texts) are drawn as boxes: no TrueType face is installed either (DejaVu Sans is "
         "wanted)\n"},
    };
    const std::string file = dvtest::DataPath("dgn/gdal_lines_2d.dgn").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dvp::RunOptions options;
        options.output = options.errors = dvp::Stream::Collected;
        options.environment = {"QT_QPA_PLATFORM=offscreen"};
        if (!c.config.empty())
            options.environment.push_back("FONTCONFIG_FILE=" + c.config);
        const dvp::RunResult run = dvp::RunProgramWith(
            {std::string(DV_APP_DIR) + "/dvhost", "draw", file, (dir / "texts.png").string()},
            options);
        ASSERT_EQ(run.exitCode, 0) << run.text;
        const size_t at = run.text.find(
            "no stroke font is installed: texts of the file's fonts 1 " + std::string(c.said));
        ASSERT_NE(at, std::string::npos) << run.text;
        const bool substitute = c.name == std::string("other face");
        EXPECT_EQ(run.text.find(" in place of DejaVu Sans\n", at) != std::string::npos, substitute)
            << run.text;
    }
}

} // namespace
