#include "corvane/VgVectorFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"

namespace {

namespace fs = std::filesystem;

void PutBigEndian(std::string& s, size_t at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    s[at] = static_cast<char>(u >> 24);
    s[at + 1] = static_cast<char>(u >> 16);
    s[at + 2] = static_cast<char>(u >> 8);
    s[at + 3] = static_cast<char>(u);
}

// A font file of the .vf layout with glyphs 0 to `highest`; glyph i's record
// holds the byte i in each of its 11 bytes.
std::string FontFile(std::int32_t flag, std::int32_t units, std::int32_t highest,
                     const char* name) {
    std::string s(116, '\0');
    PutBigEndian(s, 20, flag);
    PutBigEndian(s, 24, units);
    PutBigEndian(s, 32, highest);
    std::memcpy(&s[36], name, std::strlen(name));
    for (std::int32_t i = 0; i <= highest; ++i)
        s += std::string(11, static_cast<char>(i));
    return s;
}

class VectorFont : public kt::IsolatedTest {
protected:
    void SetUp() override {
        kt::IsolatedTest::SetUp();
        LoadInitFile(nullptr);
        fonts_ = dir_ / "font";
        spare_ = dir_ / "spare";
        fs::create_directories(fonts_);
        fs::create_directories(spare_);
        std::strcpy(vgGVariable.fontDirectory, fonts_.c_str());
        std::strcpy(vgGVariable.vectorFontPath, spare_.c_str());
    }
    void TearDown() override {
        VgExitVectorFont();
        kt::IsolatedTest::TearDown();
    }
    fs::path fonts_, spare_;
};

TEST_F(VectorFont, TablesHoldTheFileNames) {
    EXPECT_STREQ(vgVectorFont[0][0].fileName, "fastV.vf");
    EXPECT_STREQ(vgVectorFont[0][13].fileName, "userC.vf");
    EXPECT_STREQ(vgVectorFont[0][14].fileName, "");
    EXPECT_STREQ(vgVectorFont[1][0].fileName, "KORdansun.vf");
    EXPECT_STREQ(vgVectorFont[1][19].fileName, "CHNmyungjo1.vf");
    EXPECT_EQ(vgVectorFont[1][0].file, nullptr);
}

TEST_F(VectorFont, WrittenFontLoadsOnce) {
    kt::WriteFile(fonts_ / "fastC.vf", FontFile(-1, 64, 5, "Fast Complex"));
    EXPECT_EQ(VgLoadVectorFont("FASTC.VF"), 0);
    VS_VECTOR_FONT_STRUCT& f = vgVectorFont[0][1];
    ASSERT_NE(f.file, nullptr);
    EXPECT_EQ(f.flag, -1);
    EXPECT_EQ(f.units, 64);
    EXPECT_EQ(f.glyphCount, 5);
    EXPECT_STREQ(f.fontName, "Fast Complex");
    std::FILE* opened = f.file;
    EXPECT_EQ(VgLoadVectorFont("fastC.vf"), 0);
    EXPECT_EQ(f.file, opened);

    // Text entities read glyph records straight from the open file.
    char record[11];
    ASSERT_EQ(Vgfseek(f.file, VG_VECTOR_FONT_HEADER + VG_VECTOR_FONT_GLYPH * 3, SEEK_SET), 0);
    ASSERT_EQ(Vgfread(record, 1, sizeof record, f.file), sizeof record);
    EXPECT_EQ(std::string(record, 11), std::string(11, '\3'));

    VgExitVectorFont();
    EXPECT_EQ(f.file, nullptr);
}

TEST_F(VectorFont, SecondPlaceAndLetterCaseOfFiles) {
    kt::WriteFile(spare_ / "KORgothic.vf", FontFile(1, 100, 2, "Gothic"));
    EXPECT_EQ(VgLoadVectorFont("korgothic.vf"), 0);
    EXPECT_STREQ(vgVectorFont[1][3].fontName, "Gothic");
    kt::WriteFile(fonts_ / "SIMPLE.VF", FontFile(1, 10, 0, "Simple"));
    EXPECT_EQ(VgLoadVectorFont("simple.vf"), 0);
}

TEST_F(VectorFont, RefusedNamesAndFiles) {
    EXPECT_EQ(VgLoadVectorFont(nullptr), 1);
    EXPECT_EQ(VgLoadVectorFont(""), 1);
    EXPECT_EQ(VgLoadVectorFont("nosuch.vf"), 1);
    EXPECT_EQ(VgLoadVectorFont("blockV.vf"), 1); // in the table, but no file

    std::string good = FontFile(1, 64, 9, "Block");
    const std::pair<const char*, std::string> bad[] = {
        {"header cut", good.substr(0, 100)},
        {"glyphs cut", good.substr(0, good.size() - 1)},
        {"no units", FontFile(1, 0, 9, "Block")},
        {"negative count", FontFile(1, 64, -3, "Block")},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : bad) {
        kt::WriteFile(fonts_ / "blockV.vf", bytes);
        EXPECT_EQ(VgLoadVectorFont("blockV.vf"), 1) << what;
        EXPECT_EQ(vgVectorFont[0][2].file, nullptr) << what;
    }
    kt::WriteFile(fonts_ / "blockV.vf", good);
    EXPECT_EQ(VgLoadVectorFont("blockV.vf"), 0);
}

// A font whose glyph directory entries are given as (offset, length) with
// the stroke bytes appended after the directory; an offset of -1 points at
// the i-th stroke block.
struct GlyphSpec {
    std::int64_t offset; // -1: the block's own place
    std::uint32_t length;
    std::string strokes;
};

std::string FontWithGlyphs(const std::vector<GlyphSpec>& glyphs) {
    std::string s = FontFile(1, 10, std::int32_t(glyphs.size()) - 1, "Strokes");
    size_t at = s.size();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphSpec& g = glyphs[i];
        const std::uint32_t offset = g.offset < 0 ? std::uint32_t(at) : std::uint32_t(g.offset);
        const size_t entry = 116 + 11 * i;
        PutBigEndian(s, entry, std::int32_t(offset));
        s[entry + 4] = char(g.length >> 8);
        s[entry + 5] = char(g.length & 0xFF);
        s[entry + 6] = char(7);                            // advance
        s[entry + 8] = char(2);                            // trailing gap
        s[entry + 9] = char(static_cast<signed char>(-3)); // bottom
        s[entry + 10] = char(9);                           // top
        at += g.strokes.size();
    }
    for (const GlyphSpec& g : glyphs)
        s += g.strokes;
    return s;
}

TEST_F(VectorFont, GlyphsComeFromTheImageAndLyingEntriesAreRefused) {
    const std::string strokes(5, '\x08');
    const std::string big(1500, '\x08');
    kt::WriteFile(fonts_ / "stickC.vf", FontWithGlyphs({
                                            {-1, 5, strokes}, // 0 good
                                            {0, 0, ""},       // 1 no glyph
                                            {-1, 1500, big},  // 2 longer than a glyph buffer
                                            {-1, 9, "abc"},   // 3 length past the file end
                                            {1 << 30, 4, ""}, // 4 offset past the file end
                                        }));
    const VS_VECTOR_FONT_STRUCT* font = VgGetVectorFont(0, 5);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, &vgVectorFont[0][5]);
    EXPECT_EQ(VgGetVectorFont(0, 5), font); // loaded once

    VS_VECTOR_GLYPH g{};
    ASSERT_EQ(VgGetVectorGlyph(font, 0, &g), 1);
    EXPECT_EQ(g.length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.strokes), 5), strokes);
    EXPECT_EQ(g.advance, 7);
    EXPECT_EQ(g.trailing, 2);
    EXPECT_EQ(g.bottom, -3);
    EXPECT_EQ(g.top, 9);
    ASSERT_EQ(VgGetVectorGlyph(font, 2, &g), 1);
    EXPECT_EQ(g.length, VG_VECTOR_GLYPH_BYTES);
    for (int code : {1, 3, 4, 5, -1})
        EXPECT_EQ(VgGetVectorGlyph(font, code, &g), 0) << code;

    // Entries without a file, outside the table, or a font not loaded.
    EXPECT_EQ(VgGetVectorFont(0, 14), nullptr);
    EXPECT_EQ(VgGetVectorFont(2, 0), nullptr);
    EXPECT_EQ(VgGetVectorFont(0, -1), nullptr);
    EXPECT_EQ(VgGetVectorFont(1, 0), nullptr);
    EXPECT_EQ(VgGetVectorGlyph(&vgVectorFont[1][0], 0, &g), 0);

    // The image goes with the fonts.
    VgExitVectorFont();
    EXPECT_EQ(VgGetVectorGlyph(font, 0, &g), 0);
}

} // namespace
