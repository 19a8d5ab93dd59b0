// Font name tables and the naming table of TrueType files.
#include <gtest/gtest.h>

#include <filesystem>

#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnFontNames.h"
#include "pnstore/PnVectorFont.h"

TEST(FontNames, TablesTranslateNames) {
    EXPECT_EQ(GfTtfNameTable().size(), 106u);
    EXPECT_EQ(GfTtfFileNameTable().size(), 105u);
    EXPECT_EQ(GfGetTtfFileName("\xb1\xbc\xb8\xb2"), "Gulim.ttf") << "Gulim in Wansung";
    // The leading '@' is carried over to the file name, while the rest is translated as usual.
    EXPECT_EQ(GfGetTtfFileName("@\xb1\xc3\xbc\xad\xc3\xbc"), "@GungsuhChe.ttf");
    EXPECT_EQ(GfGetTtfFileName("Nothing Like It"), "Gulim.ttf");
    EXPECT_EQ(GfGetTtfFileName("Dutch801 Rm BT"), "dutch.ttf") << "the later row wins";
    // This lookup is case-sensitive, unlike the short-name check further down.
    EXPECT_EQ(GfIsTrueTypeFont("Arial"), 1);
    EXPECT_EQ(GfIsTrueTypeFont("arial"), 0);

    struct Code {
        const char* code;
        const char* text;
        const char* name;
    };
    // The text decides between two fonts for one code: with scm1, lead byte 0xCA or an empty text
    // gives the CHN name, while 0xB0 or a Latin letter gives the KOR name. Letter case in the code
    // does not matter, the trailing digit is kept, and an unknown code comes back unchanged.
    const Code codes[] = {{"SCM1", "", "CHNmyungjo1"},
                          {"scm1", "a", "KORmyungjo1"},
                          {"scm1", "\xca\xa1", "CHNmyungjo1"},
                          {"scm1", "\xb0\xa1", "KORmyungjo1"},
                          {"SHG1", "", "KORgraphic1"},
                          {"shm", "", "KORmyungjo1"},
                          {"ses", "", "simple"},
                          {"xyz", "", "xyz"}};
    for (const Code& c : codes)
        EXPECT_EQ(GfSehanTarFontNameMatch(c.code, c.text), c.name) << c.code;

    struct Tar {
        std::string in;
        short answer;
        std::string out;
    };
    const Tar tars[] = {{"korsim~1", 1, "KORsimple"},
                        {"KORSIM~1", 1, "KORsimple"},
                        {"KORsimple", 1, "KORsimple"},
                        {"blockc", 1, "blockc"},
                        {"Arial", 0, "Arial"}};
    for (const Tar& t : tars) {
        // GfCheckTarFonts rewrites its argument, so it gets a copy and the table keeps the input
        // for the failure message.
        std::string name = t.in;
        EXPECT_EQ(GfCheckTarFonts(name), t.answer) << t.in;
        EXPECT_EQ(name, t.out) << t.in;
    }
}

TEST(FontNames, TypefacesComeFromTheFileOrTheTable) {
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string family, style, name;
    // These checks run only where the system font is installed; the table lookups below need no
    // file.
    if (std::filesystem::exists(dejavu)) {
        ASSERT_EQ(GfReadTtfFamilyName(dejavu, family, style), 1);
        EXPECT_EQ(family, "DejaVu Sans");
        EXPECT_EQ(style, "Book");
        EXPECT_EQ(GfGetTypefaceName(dejavu, name), 1);
        EXPECT_EQ(name, "DejaVu Sans");
    }
    // A file that cannot be opened but is in the table.
    EXPECT_EQ(GfGetTypefaceName("VERDANA.TTF", name), 1);
    EXPECT_EQ(name, "Verdana");
    // An unknown file returns 0 but still sets the name, to the fallback Gulim.
    EXPECT_EQ(GfGetTypefaceName("nowhere88.ttf", name), 0);
    EXPECT_EQ(name, "Gulim");
    EXPECT_EQ(GfReadTtfFamilyName("/etc/hostname", family, style), 0);
}

TEST(FontNames, VectorFontFilesByIndex) {
    // The font tables are the process's: only what is loaded is looked at.
    std::string name;
    for (int i = 0; i < gvMaxKORFont; ++i) {
        ASSERT_EQ(GfGetShapeFileFromTarFont(i, 1, name), 1);
        std::string want = GfVectorFontName(1, i);
        // Without ".vf" in the name, find gives npos and substr keeps the whole name.
        want = want.substr(0, want.find(".vf"));
        EXPECT_EQ(name, want);
    }
    EXPECT_EQ(GfGetShapeFileFromTarFont(-1, 0, name), 0);
    EXPECT_EQ(GfGetShapeFileFromTarFont(gvMaxKORFont, 1, name), 0);
}

TEST(FontNames, VectorFontFilesByShortNamesWhenTheHostAsks) {
    // GfEnterVectorFont returns an index over both rows, with the double-byte row starting at
    // kVectorFontRow. Taking that off gives the index within the row, which is what
    // GfGetShapeFileFromTarFont expects.
    const int at = GfEnterVectorFont("KORgothic.vf", 1) - kVectorFontRow;
    ASSERT_GE(at, 0);
    const PnDisplaySettings saved = gvDisplay;
    struct Case {
        short ask;
        int version;
        const char* want;
    } const cases[] = {{0, 10, "KORgothic"}, {1, 10, "KORgot~1"}, {0, 3, "KORgot~1"}};
    // Either condition alone is enough for the short form: the switch being on, or a host version
    // of 3. KORgothic is then cut to six characters and given "~1".
    for (const Case& c : cases) {
        gvDisplay.m_bShortFontNames = c.ask;
        gvDisplay.m_nHostSystemVersion = c.version;
        std::string name;
        ASSERT_EQ(GfGetShapeFileFromTarFont(at, 1, name), 1);
        EXPECT_EQ(name, c.want) << c.ask << " " << c.version;
    }
    gvDisplay = saved;
}
