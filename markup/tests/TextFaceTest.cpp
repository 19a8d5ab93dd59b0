// A markup text whose face is not installed draws with the face fontconfig
// puts in its place: the same pixels as the text in the fallback face by
// name, not missing-glyph boxes.
#include <gtest/gtest.h>

#include <string>

#include "corvane/VgOutlineFont.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/HostPicture.h"
#include "redpen/VcMarkupText.h"

namespace {

VS_FONTINFO Face(const std::string& name) {
    VS_FONTINFO f{};
    std::snprintf(f.faceName, sizeof f.faceName, "%s", name.c_str());
    f.charSet = 0;
    f.weight = 400;
    return f;
}

TEST(MarkupTextFace, AFaceNotInstalledTakesTheFallback) {
    const std::string fallback = VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(fallback, U'8').empty())
        << "the fallback face " << fallback << " is missing: run scripts/setup.sh";
    const VcPoint3D corners[4] = {{10, 20, 0}, {80, 20, 0}, {80, 32, 0}, {10, 32, 0}};
    kd::Scene missing(2, 400, 300), named(2, 400, 300);
    missing.Add(new VcMarkupText("Dravelin 88", corners, Face("No Such Face Anywhere"), 12.0,
                                 VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    named.Add(new VcMarkupText("Dravelin 88", corners, Face(fallback), 12.0,
                               VS_ATTRIB{0, 0.0, 0xFFFFFF}, 0));
    missing.Draw();
    named.Draw();
    missing.gl.WaitUntilDrawThread();
    named.gl.WaitUntilDrawThread();
    EXPECT_GT(dvtest::InkCount(named.image), 200);
    EXPECT_EQ(dvtest::InkNotIn(missing.image, named.image, 0), 0);
    EXPECT_EQ(dvtest::InkNotIn(named.image, missing.image, 0), 0);
}

} // namespace
