/*
 * Checks how the settings in the global vgGVariable are loaded from and saved to the settings
 * file. LoadInitFile starts from defaults and lays the file's sections over them, taking the
 * user's file or, while there is none, the one in the application directory. WriteInitFile writes
 * to the user's file and releases the lists, so a test must load again before it looks at them.
 * The tests prepare or inspect that file as text inside a private test folder, and messages meant
 * for the user are caught in a log.
 */
#include "corvane/VgGVariable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvModule.h"

#include "corvane/VcListWalk.h"
#include "corvane/VgMessage.h"
#include "KernelTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a configuration folder of its own and sends message boxes to the log. The
// settings themselves are global and are not reset here, so a test begins with LoadInitFile when
// it depends on them.
class Settings : public kt::IsolatedTest {
protected:
    void SetUp() override {
        kt::IsolatedTest::SetUp();
        // The log is shared by the tests, so entries of an earlier one would spoil the checks that
        // count messages.
        kt::MessageLog::Entries().clear();
        VgAfxMessageBoxFunc = kt::MessageLog::Func;
    }
    void TearDown() override {
        VgAfxMessageBoxFunc = nullptr;
        kt::IsolatedTest::TearDown();
    }
    fs::path UserFile() const { return dir_ / "config" / "dravelin" / "dravelin.ini"; }
    // Creates the folder first, since a test may call this before any save has made it.
    void WriteUserFile(const std::string& text) {
        fs::create_directories(UserFile().parent_path());
        kt::WriteFile(UserFile(), text);
    }
    // The section lines of a settings file, in order.
    static std::vector<std::string> Sections(const std::string& text) {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < text.size()) {
            // On a last line without a line break, end is npos; end - pos is then still larger
            // than what remains, and substr cuts it to the rest of the text.
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end - pos);
            // Repeated headers are kept, so a section written twice appears twice in the result.
            if (!line.empty() && line[0] == '[')
                out.push_back(line);
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }
};

TEST_F(Settings, DefaultsWhenNoFileExists) {
    // With no module given, the application directory is that of the kernel library, as the path
    // checks below show.
    LoadInitFile(nullptr);
    const VS_GVARIABLE& g = vgGVariable;
    EXPECT_EQ(g.backColor, 0x660000u);
    EXPECT_EQ(g.entityColor, 0xFFFFFFu);
    EXPECT_EQ(g.blackWhite, 2);
    EXPECT_DOUBLE_EQ(g.zoomRatio[0], 1.1);
    EXPECT_DOUBLE_EQ(g.zoomRatio[1], 0.9);
    EXPECT_DOUBLE_EQ(g.zoomRatio[2], 0.25);
    EXPECT_EQ(g.markupColor, 0x0000FFu);
    EXPECT_EQ(g.markupWidth, 1);
    // Numeric defaults come from the resource library.
    EXPECT_EQ(g.language, 1);
    EXPECT_EQ(g.charSet, 4011);
    EXPECT_EQ(g.encodingHtml, 1115);
    EXPECT_STREQ(g.docFont.GetString(), "DejaVu Sans");
    EXPECT_STREQ(g.markupTextFont.faceName, "DejaVu Sans");
    EXPECT_EQ(g.markupTextFont.height, -13);
    EXPECT_EQ(g.markupTextFont.charSet, 0); // language 1
    EXPECT_EQ(g.markupTextFont.color, 0x0000FFu);
    EXPECT_EQ(g.markupTextFont.size, 10);
    EXPECT_EQ(g.markupDimFont.color, 0xFF00FFu);
    EXPECT_EQ(g.penColor[4], 0x0080FFu);
    EXPECT_EQ(g.penColor[16], 0x008080u);
    EXPECT_EQ(g.softwareBuffering, 1);
    EXPECT_EQ(g.igesWriteGroup, 1);
    EXPECT_DOUBLE_EQ(g.tolerance, 1e-6);
    EXPECT_DOUBLE_EQ(g.acisScale, 1000.0);
    EXPECT_EQ(g.animation, 1);
    EXPECT_EQ(g.scanUi, 1);
    EXPECT_EQ(g.render3D, 1);
    EXPECT_EQ(g.nextEntityId, 1u);
    // This is 20 degrees in radians: 20 * pi / 180.
    EXPECT_NEAR(g.angularStep, 0.34906585, 1e-8);
    EXPECT_EQ(g.programFlag[17], 1);

    // Paths: the kernel library's folder is the application directory.
    EXPECT_EQ(std::string(g.moduleFileName), std::string(DV_APP_DIR) + "/libcorvane.so");
    EXPECT_STREQ(g.appDirectory, DV_APP_DIR);
    // The fonts lie beside the application directory and not inside it: for /x/bin they are in
    // /x/font.
    std::string parent = fs::path(DV_APP_DIR).parent_path().string();
    EXPECT_EQ(std::string(g.fontDirectory), parent + "/font");
    EXPECT_EQ(std::string(g.acadFontPath), parent + "/font/acadfont/");
    EXPECT_EQ(std::string(g.acadDefaultFont), parent + "/font/acadfont/txt.shx");
    // The user's id is part of the name, so users who share a temporary folder get separate ones.
    // The trailing slash belongs to the stored value.
    EXPECT_EQ(std::string(g.tempDirectory),
              (dir_ / "tmp").string() + "/dravelin-" + std::to_string(getuid()) + "/");
    EXPECT_EQ(vgGVariable.library.GetInstanceName(1), VcString("textpack.dll"));
}

TEST_F(Settings, ColourTable) {
    LoadInitFile(nullptr);
    EXPECT_EQ(vgGVariable.colorTable[1], 0x0000FFu);
    EXPECT_EQ(vgGVariable.colorTable[7], 0xFFFFFFu);
    EXPECT_EQ(GetColorID(0x0000FF), 1); // red, also at index 10
    EXPECT_EQ(GetColorID(0x00FFFF), 2);
    EXPECT_EQ(GetColorID(0xFFFFFF), 7);
    EXPECT_EQ(GetColorID(0x7F7FFF), 11);
    // 254 is the answer for a colour that the table does not hold.
    EXPECT_EQ(GetColorID(0x123456), 254);
    // A changed table answers from its new index, and a stale index still
    // answers right where it has the colour.
    const DvColorRef kept = vgGVariable.colorTable[5];
    // Writing to the table alone does not make the new colour findable; VgColorTableChanged has to
    // follow each change.
    vgGVariable.colorTable[5] = 0x123456;
    VgColorTableChanged();
    EXPECT_EQ(GetColorID(0x123456), 5);
    vgGVariable.colorTable[5] = kept;
    // The table was put back without a notice, so the lookup still remembers 0x123456 at index 5.
    // The answer is right only because the remembered entry is compared with the table before it
    // is used.
    EXPECT_EQ(GetColorID(0x123456), 254);
    VgColorTableChanged();
    EXPECT_EQ(GetColorID(0x123456), 254);
    // Only after the second notice can the restored colour be relied on to be found at 5 again.
    EXPECT_EQ(GetColorID(kept), 5);
}

TEST_F(Settings, WriteThenReadGivesEverySectionBack) {
    LoadInitFile(nullptr);
    VS_GVARIABLE& g = vgGVariable;
    // The values set from here on differ from the defaults, so a field that is not written or not
    // read back shows up as a default after the second load.
    g.backColor = dvp::DvRGB(1, 2, 3);
    g.entityColor = dvp::DvRGB(4, 5, 6);
    g.blackWhite = 1;
    g.zoomRatio[0] = 1.5;
    g.zoomRatio[1] = 0.75;
    g.zoomRatio[2] = 0.5;
    g.markupColor = dvp::DvRGB(7, 8, 9);
    g.markupWidth = 3;
    std::strcpy(g.markupTextFont.faceName, "Serif Face");
    g.markupTextFont.height = -20;
    g.markupTextFont.italic = 1;
    g.markupTextFont.charSet = 129;
    g.markupTextFont.size = 12;
    g.markupTextFont.weight = 700; // the shared value, kept in the dimension section
    g.markupTextFont.color = dvp::DvRGB(10, 11, 12);
    std::strcpy(g.markupDimFont.faceName, "Dim Face");
    g.markupDimFont.underline = 1;
    g.markupDimFont.strikeOut = 1;
    std::strcpy(g.acadFontPath, "C:\\fonts\\acad\\");
    std::strcpy(g.acadXrefPath, "/x/ref");
    std::strcpy(g.acadDefaultFont, "/x/simplex.shx");
    for (const char* name : {"first", "second"}) {
        // The zeroed node ends the chain when it is the first one added. The nodes belong to the
        // settings from here on, and WriteInitFile releases them, so the test must not.
        auto* e = static_cast<VS_FONT_SUBST*>(calloc(1, sizeof(VS_FONT_SUBST)));
        std::strcpy(e->fontName, name);
        e->use = 1;
        std::strcpy(e->substitute, (std::string(name) + ".shx").c_str());
        e->next = g.fontSubstList;
        g.fontSubstList = e; // list order: second, first
    }
    std::strcpy(g.vectorFontPath, "/v/fonts");
    g.penColor[3] = dvp::DvRGB(20, 30, 40);
    g.penWidth[3] = 0.35;
    g.usePenWidth = 1;
    std::strcpy(g.appPath, "/opt/dravelin");
    // The folder is stored with a trailing slash, so the value compared after the load needs one
    // too.
    const std::string mine = (dir_ / "mine").string() + "/";
    fs::create_directory(dir_ / "mine");
    // The loader accepts a folder from the file only when it is private to its owner. With the
    // permissions left by the umask it could be turned down, and the program's own folder would
    // come back instead.
    fs::permissions(dir_ / "mine", fs::perms::owner_all, fs::perm_options::replace);
    std::strcpy(g.tempDirectory, mine.c_str());
    g.docFont = "Doc Face";
    g.language = 3;
    g.softwareBuffering = 0;
    g.igesReadByMemCopy = 1;
    g.igesWriteGroup = 0;
    g.eventRecursive = 1;
    g.regenAll = 1;
    g.charSet = 4001;
    g.encodingHtml = 1102;
    // Number, inches and millimetres: 0.01 * 25.4 = 0.254. The list takes over the entry, and the
    // save releases it.
    g.apertureList.AddTail(new VS_GBR_APER{10, 0.01, 0.254});
    g.apertureList.AddTail(new VS_GBR_APER{11, 0.02, 0.508});
    g.gerberIntegers = 2;
    g.gerberDecimal = 4;
    // Needs nine decimals; with six it would be written as 0.000012 and the comparison after the
    // load would fail.
    g.tolerance = 0.000012345;
    g.acisScale = 25.4;
    g.scanUi = 0;
    g.aliasSetting[0] = 1;
    g.aliasSetting[1] = 2;
    g.aliasSetting[2] = 3;
    auto* site = new VcFtpSite{};
    std::strcpy(site->name, "plant");
    std::strcpy(site->host, "ftp.example.com");
    site->anonymous = 1;
    site->port = 2121;
    std::strcpy(site->user, "anonymous");
    std::strcpy(site->password, "secret");
    g.ftpSessions.AddTail(site);
    // The count and the array must agree, since the count tells how many entries there are.
    g.ilsServerCount = 2;
    g.ilsServers = static_cast<char**>(calloc(2, sizeof(char*)));
    g.ilsServers[0] = strdup("ils.one");
    g.ilsServers[1] = strdup("ils.two");
    g.printBlack = 1;
    g.render3D = 0;
    g.animation = 0;

    ASSERT_EQ(WriteInitFile(), 0);
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
    // Writing releases the lists.
    EXPECT_EQ(g.fontSubstList, nullptr);
    EXPECT_TRUE(g.apertureList.IsEmpty());
    EXPECT_TRUE(g.ftpSessions.IsEmpty());
    EXPECT_EQ(g.ilsServers, nullptr);

    std::string text = kt::ReadFile(UserFile());
    EXPECT_EQ(text.find("secret"), std::string::npos) << "a password was written";
    // Each font substitution has a section of its own, so [AUTOCAD_FONT_LIST] stands twice for two
    // entries, while both apertures share one section. A new section has to be added here at the
    // place where it is written.
    const std::vector<std::string> order = {
        "[BACK_COLOR]", "[ENTITY_COLOR]", "[BLACK_WHITE]", "[ZOOM_RATIO]", "[MARKUP_COLOR]",
        "[MARKUP_WIDTH]", "[MARKUPTEXT_FONT]", "[MARKUPDIM_FONT]", "[AUTOCAD_FONT_PATH]",
        "[AUTOCAD_XREF_PATH]", "[AUTOCAD_DEFAULT_FONT]", "[AUTOCAD_FONT_LIST]",
        "[AUTOCAD_FONT_LIST]", "[VECTOR_FONT_PATH]", "[PEN_SET]", "[USE_PENWIDTH]", "[APP_PATH]",
        "[TMP_PATH]", "[DOC_READ_FONT]", "[LANGUAGE]", "[SOFTWARE_BUFFERING]",
        "[IGES_READ_BY_MEMCOPY]", "[IGES_WRITE_GROUP]", "[EVENT_RECURSIVE]", "[REGEN_ALL]",
        "[CHARSET]", "[ENCODING_HTML]", "[APERTURE_DEFINE]", "[GERBER_INTEGERS]",
        "[GERBER_DECIMAL]", "[PEMVISH_TOLERANCE]", "[ACIS_SCALE]", "[ACROBAT]", "[MSWORD]",
        "[MSEXEL]", "[MSPPT]", "[SCAN_UI]", "[ALIAS_SETTING]", "[FTP_SESSION]", "[ILS_SERVER]",
        "[PRINT_BLACK]", "[3DFILE_RENDER]", "[ANIMATION]"};
    EXPECT_EQ(Sections(text), order);
    // Zoom ratios are written with two decimals, so finer steps do not survive a save.
    EXPECT_NE(text.find("[ZOOM_RATIO]\n1.50 0.75 0.50\n"), std::string::npos);
    // The values are height, italic, the underline and strike-out pair, character set and size,
    // with the colour on a line of its own.
    EXPECT_NE(text.find("[MARKUPTEXT_FONT]\nSerif Face\n-20 1 0 0 129 12\n10 11 12\n"),
              std::string::npos);
    // The dimension font's line has one value more than the text font's: the weight, set above
    // through markupTextFont and shared by both.
    EXPECT_NE(text.find("[MARKUPDIM_FONT]\nDim Face\n-13 0 1 1 0 10 700\n"), std::string::npos);
    // A row with the number 0 ends the table and is not loaded as an aperture.
    EXPECT_NE(text.find("10 0.010000 0.254000\n11 0.020000 0.508000\n0 0.000000 0.000000\n"),
              std::string::npos);
    EXPECT_NE(text.find("[PEMVISH_TOLERANCE]\n0.000012345\n"), std::string::npos);

    // Cleared so that the 700 found after the load can only have come from the file.
    g.markupTextFont.weight = 0;
    LoadInitFile(nullptr);
    EXPECT_EQ(g.backColor, dvp::DvRGB(1, 2, 3));
    EXPECT_EQ(g.entityColor, dvp::DvRGB(4, 5, 6));
    EXPECT_EQ(g.blackWhite, 1);
    EXPECT_DOUBLE_EQ(g.zoomRatio[0], 1.5);
    EXPECT_DOUBLE_EQ(g.zoomRatio[1], 0.75);
    EXPECT_DOUBLE_EQ(g.zoomRatio[2], 0.5);
    EXPECT_EQ(g.markupColor, dvp::DvRGB(7, 8, 9));
    EXPECT_EQ(g.markupWidth, 3);
    EXPECT_STREQ(g.markupTextFont.faceName, "Serif Face");
    EXPECT_EQ(g.markupTextFont.height, -20);
    EXPECT_EQ(g.markupTextFont.italic, 1);
    EXPECT_EQ(g.markupTextFont.charSet, 129);
    EXPECT_EQ(g.markupTextFont.size, 12);
    EXPECT_EQ(g.markupTextFont.color, dvp::DvRGB(10, 11, 12));
    EXPECT_EQ(g.markupTextFont.weight, 700);
    EXPECT_STREQ(g.markupDimFont.faceName, "Dim Face");
    EXPECT_EQ(g.markupDimFont.underline, 1);
    EXPECT_EQ(g.markupDimFont.strikeOut, 1);
    EXPECT_STREQ(g.acadFontPath, "C:\\fonts\\acad\\");
    EXPECT_STREQ(g.acadXrefPath, "/x/ref");
    EXPECT_STREQ(g.acadDefaultFont, "/x/simplex.shx");
    // The substitutions keep their order through a save and a read.
    ASSERT_NE(g.fontSubstList, nullptr);
    EXPECT_STREQ(g.fontSubstList->fontName, "second");
    EXPECT_STREQ(g.fontSubstList->substitute, "second.shx");
    EXPECT_EQ(g.fontSubstList->use, 1);
    ASSERT_NE(g.fontSubstList->next, nullptr);
    EXPECT_STREQ(g.fontSubstList->next->fontName, "first");
    EXPECT_EQ(g.fontSubstList->next->next, nullptr);
    EXPECT_STREQ(g.vectorFontPath, "/v/fonts");
    EXPECT_EQ(g.penColor[3], dvp::DvRGB(20, 30, 40));
    EXPECT_DOUBLE_EQ(g.penWidth[3], 0.35);
    EXPECT_EQ(g.usePenWidth, 1);
    EXPECT_STREQ(g.appPath, "/opt/dravelin");
    EXPECT_EQ(std::string(g.tempDirectory), mine);
    EXPECT_STREQ(g.docFont.GetString(), "Doc Face");
    EXPECT_EQ(g.language, 3);
    EXPECT_EQ(g.softwareBuffering, 0);
    EXPECT_EQ(g.igesReadByMemCopy, 1);
    EXPECT_EQ(g.igesWriteGroup, 0);
    EXPECT_EQ(g.eventRecursive, 1);
    EXPECT_EQ(g.regenAll, 1);
    EXPECT_EQ(g.charSet, 4001);
    EXPECT_EQ(g.encodingHtml, 1102);
    ASSERT_EQ(g.apertureList.GetSize(), 2);
    EXPECT_EQ(static_cast<VS_GBR_APER*>(g.apertureList.GetHead())->number, 10);
    VS_GBR_APER* a = VgListLookUpGbrAper(&g.apertureList, 10);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->inch, 0.01);
    EXPECT_DOUBLE_EQ(a->mm, 0.254);
    // A number that is not in the table gives null, so callers have to check the result.
    EXPECT_EQ(VgListLookUpGbrAper(&g.apertureList, 12), nullptr);
    EXPECT_EQ(g.gerberIntegers, 2);
    EXPECT_EQ(g.gerberDecimal, 4);
    EXPECT_DOUBLE_EQ(g.tolerance, 0.000012345);
    EXPECT_DOUBLE_EQ(g.acisScale, 25.4);
    EXPECT_EQ(g.scanUi, 0);
    EXPECT_EQ(g.aliasSetting[2], 3);
    ASSERT_EQ(g.ftpSessions.GetSize(), 1);
    auto* s = static_cast<VcFtpSite*>(g.ftpSessions.GetHead());
    EXPECT_STREQ(s->name, "plant");
    EXPECT_STREQ(s->host, "ftp.example.com");
    EXPECT_EQ(s->anonymous, 1);
    EXPECT_EQ(s->port, 2121);
    EXPECT_STREQ(s->user, "anonymous");
    // The password is left out of the file, so a loaded site has an empty one and the user must
    // enter it again.
    EXPECT_STREQ(s->password, "");
    EXPECT_EQ(s->connected, 0);
    ASSERT_EQ(g.ilsServerCount, 2);
    EXPECT_STREQ(g.ilsServers[1], "ils.two");
    EXPECT_EQ(g.printBlack, 1);
    EXPECT_EQ(g.render3D, 0);
    EXPECT_EQ(g.animation, 0);
}

// The aperture table keeps the user's order through any number of saves and
// loads, and a duplicate D code keeps the entry that came first.
TEST_F(Settings, AperturesKeepTheirOrderThroughSaves) {
    // Number 10 stands twice with different sizes. Both rows stay in the list, and the lookup
    // gives the earlier one, 0.1 inch or 2.54 mm.
    WriteUserFile(
        "[APERTURE_DEFINE]\n12 0.3 7.62\n10 0.1 2.54\n11 0.2 5.08\n10 0.4 10.16\n0 0 0\n");
    LoadInitFile(nullptr);
    VS_GVARIABLE& g = vgGVariable;
    // Reads the list afresh at each call. After a save the list is empty, so a load must come
    // before the next call.
    auto numbers = [&g] {
        std::vector<int> out;
        VgForEach<const VS_GBR_APER>(g.apertureList,
                                     [&](const VS_GBR_APER& a) { out.push_back(a.number); });
        return out;
    };
    const std::vector<int> want = {12, 10, 11, 10};
    ASSERT_EQ(numbers(), want);
    ASSERT_EQ(WriteInitFile(), 0);
    const std::string once = kt::ReadFile(UserFile());
    EXPECT_NE(once.find("[APERTURE_DEFINE]\n12 0.300000 7.620000\n10 0.100000 2.540000\n"),
              std::string::npos)
        << once;
    LoadInitFile(nullptr);
    EXPECT_EQ(numbers(), want);
    ASSERT_EQ(WriteInitFile(), 0);
    // Saving what was just loaded gives the same file byte for byte, so repeated saves neither
    // reorder entries nor lose digits.
    EXPECT_EQ(kt::ReadFile(UserFile()), once);
    LoadInitFile(nullptr);
    EXPECT_EQ(numbers(), want);
    // The first row with number 10 has 2.54 mm; the later duplicate, with 10.16, must not take its
    // place.
    const VS_GBR_APER* d10 = VgListLookUpGbrAper(&g.apertureList, 10);
    ASSERT_NE(d10, nullptr);
    EXPECT_DOUBLE_EQ(d10->mm, 2.54);
}

// The program runs under the user's locale: a comma for the decimal mark
// changes neither what is written nor what is read.
TEST_F(Settings, NumbersTheSameUnderACommaLocale) {
    kt::CommaLocale comma;
    // Without a comma locale in force the test would pass and prove nothing.
    ASSERT_TRUE(comma.Active());
    LoadInitFile(nullptr);
    VS_GVARIABLE& g = vgGVariable;
    g.zoomRatio[0] = 1.5;
    g.penWidth[2] = 0.35;
    g.tolerance = 0.000012345;
    g.acisScale = 25.4;
    g.apertureList.AddTail(new VS_GBR_APER{10, 0.01, 0.254});
    ASSERT_EQ(WriteInitFile(), 0);
    const std::string text = kt::ReadFile(UserFile());
    // Searching the whole file covers every number in it, not just the ones set above.
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_NE(text.find("[ACIS_SCALE]\n25.4"), std::string::npos);

    // Zeroed so that the values checked below must come from the file. A parser that followed the
    // locale would stop at the point and read 1.5 as 1.
    g.zoomRatio[0] = g.penWidth[2] = g.tolerance = g.acisScale = 0;
    LoadInitFile(nullptr);
    EXPECT_DOUBLE_EQ(g.zoomRatio[0], 1.5);
    EXPECT_DOUBLE_EQ(g.penWidth[2], 0.35);
    EXPECT_DOUBLE_EQ(g.tolerance, 0.000012345);
    EXPECT_DOUBLE_EQ(g.acisScale, 25.4);
    auto* a = VgListLookUpGbrAper(&g.apertureList, 10);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->mm, 0.254);
}

// A temporary folder named in the file is used only when it is as private
// as the program's own; otherwise the program's own folder stays.
TEST_F(Settings, TemporaryFolderOfTheFileMustBePrivate) {
    const std::string own = (dir_ / "tmp").string() + "/dravelin-" + std::to_string(getuid()) + "/";
    // Sets the permissions after creating the folder, because the umask may take bits away from
    // those given at creation.
    auto folder = [&](const char* name, fs::perms perms) {
        fs::create_directory(dir_ / name);
        fs::permissions(dir_ / name, perms, fs::perm_options::replace);
        return (dir_ / name).string();
    };
    const std::string privateDir = folder("private", fs::perms::owner_all);
    // Mode 0755: others cannot write to it, but they can read it, and that is already enough for
    // the loader to turn it down.
    const std::string shared =
        folder("shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // The link leads to a private folder and is still refused. The cases name it with and without
    // a trailing slash, because with the slash the system follows the link, and a check of the
    // path as written would see only the folder behind it.
    fs::create_directory_symlink(privateDir, dir_ / "link");
    kt::WriteFile(dir_ / "file", "x");
    // The folder named in the file and the one expected in use after the load. An accepted folder
    // gets its trailing slash if it has none; the last case is a name longer than the 255 bytes a
    // file name may have.
    struct Case {
        std::string named, used;
    } cases[] = {
        {privateDir, privateDir + "/"},
        {privateDir + "/", privateDir + "/"},
        {shared, own},
        {(dir_ / "link").string(), own},
        {(dir_ / "link").string() + "/", own},
        {(dir_ / "missing").string(), own},
        {(dir_ / "file").string(), own},
        {"relative/folder", own},
        {"/" + std::string(300, 'x'), own},
    };
    // Copied to a vector because the next case can be added only where the change of owner
    // succeeds.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Another user's folder, where this user may hand one over (as root).
    const std::string theirs = folder("theirs", fs::perms::owner_all);
    if (chown(theirs.c_str(), 65534, 65534) == 0)
        all.push_back({theirs, own});
    for (const Case& c : all) {
        SCOPED_TRACE(c.named);
        // Replaces the whole file, so no case sees the folder of the one before it.
        WriteUserFile("[TMP_PATH]\n" + c.named + "\n");
        LoadInitFile(nullptr);
        EXPECT_EQ(std::string(vgGVariable.tempDirectory), c.used);
    }
    // What is written back is the folder in use, never the rejected one.
    WriteUserFile("[TMP_PATH]\n" + shared + "\n");
    LoadInitFile(nullptr);
    // The shared folder was turned down during the load, so the save puts the program's own folder
    // in its place in the file.
    ASSERT_EQ(WriteInitFile(), 0);
    EXPECT_NE(kt::ReadFile(UserFile()).find("[TMP_PATH]\n" + own + "\n"), std::string::npos);
}

TEST_F(Settings, ApplicationDirectoryFileServesUntilTheUserHasOne) {
    // A program folder of its own: a module copied there makes it the
    // application directory.
    fs::path app = dir_ / "app";
    fs::create_directories(app);
    fs::copy_file(fs::path(DV_TEST_MODULE_DIR) / "libdvtestmodule.so", app / "libdvtestmodule.so");
    dvp::DvModule module = dvp::LoadModule((app / "libdvtestmodule.so").c_str());
    ASSERT_NE(module, nullptr);
    kt::WriteFile(app / "dravelin.ini", "[BLACK_WHITE]\n0\n[MARKUP_WIDTH]\n4\n");
    // With the folder read-only, a save that went to the application directory would fail for an
    // ordinary user.
    fs::permissions(app, fs::perms::owner_read | fs::perms::owner_exec);

    // The module passed in decides which folder is the application directory; here it is the
    // copy's folder and not the kernel library's.
    LoadInitFile(module);
    EXPECT_EQ(std::string(vgGVariable.appDirectory), app.string());
    EXPECT_EQ(vgGVariable.blackWhite, 0);
    EXPECT_EQ(vgGVariable.markupWidth, 4);
    // Written to the user's copy, which is read from then on.
    vgGVariable.markupWidth = 5;
    ASSERT_EQ(WriteInitFile(), 0);
    EXPECT_TRUE(fs::exists(UserFile()));
    // The application directory's file serves as a starting point only; saving leaves it as it was
    // for other users.
    EXPECT_EQ(kt::ReadFile(app / "dravelin.ini"), "[BLACK_WHITE]\n0\n[MARKUP_WIDTH]\n4\n");
    LoadInitFile(module);
    // 5 comes from the user's file, which now hides the 4 in the application directory.
    EXPECT_EQ(vgGVariable.markupWidth, 5);
    // The write permission must be back before the test's folder is removed, or the files in it
    // could not be deleted.
    fs::permissions(app, fs::perms::owner_all);
    dvp::FreeModule(module);
}

TEST_F(Settings, DamagedFileLoadsWhatIsGood) {
    // Each section is damaged in its own way, and good sections stand between them to show that
    // reading picks up again at the next header.
    WriteUserFile(
        // a section whose value line is missing: the next section still counts
        "[BACK_COLOR]\n"
        "[ENTITY_COLOR]\n1 2 3\n"
        // non-numbers and partial numbers leave the fields as they were
        "[BLACK_WHITE]\nabc\n"
        "[MARKUP_COLOR]\n10 20\n"
        "[ZOOM_RATIO]\n2.0 x 9\n"
        "[MARKUP_WIDTH]\n99999999999999999999\n"
        // overlong values are cut to their fields
        "[AUTOCAD_FONT_PATH]\n" + std::string(1000, 'p') + "\n"
        "[MARKUPTEXT_FONT]\n" + std::string(400, 'f') + "\n-14 1\n"
        "[FTP_SESSION]\n3\n" + std::string(40, 'n') + " " + std::string(100, 'h') + "\n"
        "1 21\n" + std::string(80, 'u') + "\n"
        "broken\n"
        "[CHARSET]\n5000\n"
        "[ENCODING_HTML]\n1000\n"
        "[LANGUAGE]\n7\n"
        "[ILS_SERVER]\n1000000\nonly.one\n"
        "[APERTURE_DEFINE]\n5 0.1 2.54\nnonsense\n6 0.2\n7 0.3 7.62\n"
        "[ALIAS_SETTING]\n4\n"
        "[UNKNOWN_SECTION]\n12\n"
        "[GERBER_DECIMAL]\n3");
    LoadInitFile(nullptr);
    const VS_GVARIABLE& g = vgGVariable;
    // The line after the header is itself a header, so it is not used as the value, and the
    // default stays.
    EXPECT_EQ(g.backColor, 0x660000u);
    EXPECT_EQ(g.entityColor, dvp::DvRGB(1, 2, 3));
    EXPECT_EQ(g.blackWhite, 2);
    // A colour is taken whole or not at all: "10 20" lacks its third number, so neither of the two
    // is used.
    EXPECT_EQ(g.markupColor, 0x0000FFu);
    // Zoom ratios are taken one by one up to the first that is not a number: 2.0 counts, "x" stops
    // the reading, and the second ratio keeps its default of 0.9.
    EXPECT_DOUBLE_EQ(g.zoomRatio[0], 2.0);
    EXPECT_DOUBLE_EQ(g.zoomRatio[1], 0.9);
    // The number does not fit an int, so it is dropped and not cut down to the largest value.
    EXPECT_EQ(g.markupWidth, 1);
    EXPECT_EQ(std::string(g.acadFontPath), std::string(254, 'p')); // lines hold 254
    EXPECT_EQ(std::string(g.markupTextFont.faceName), std::string(254, 'f'));
    // "-14 1" gives only height and italic; the size that is missing keeps its default of 10.
    EXPECT_EQ(g.markupTextFont.height, -14);
    EXPECT_EQ(g.markupTextFont.italic, 1);
    EXPECT_EQ(g.markupTextFont.size, 10);
    // The section promises three sites but holds one complete entry, so only that one is loaded.
    ASSERT_EQ(g.ftpSessions.GetSize(), 1);
    auto* s = static_cast<VcFtpSite*>(g.ftpSessions.GetHead());
    // Names are cut to 23 characters, hosts and users to 63.
    EXPECT_EQ(std::string(s->name), std::string(23, 'n'));
    EXPECT_EQ(std::string(s->host), std::string(63, 'h'));
    EXPECT_EQ(std::string(s->user), std::string(63, 'u'));
    EXPECT_EQ(s->port, 21);
    // Numbers outside the known range bring back the default for the character set and the
    // encoding.
    EXPECT_EQ(g.charSet, 4011);
    EXPECT_EQ(g.encodingHtml, 1115);
    // Unlike the character set, a language out of range becomes 0 and not the default of 1.
    EXPECT_EQ(g.language, 0);
    // The count in the file is not relied on: of a million servers announced one line follows, so
    // the count becomes 1.
    ASSERT_EQ(g.ilsServerCount, 1);
    EXPECT_STREQ(g.ilsServers[0], "only.one");
    ASSERT_EQ(g.apertureList.GetSize(), 2); // 5 and 7; the others are skipped
    EXPECT_NE(VgListLookUpGbrAper(const_cast<VcList*>(&g.apertureList), 7), nullptr);
    EXPECT_EQ(VgListLookUpGbrAper(const_cast<VcList*>(&g.apertureList), 6), nullptr);
    // The one value given goes to the first setting, and the others are 0.
    EXPECT_EQ(g.aliasSetting[0], 4);
    EXPECT_EQ(g.aliasSetting[1], 0);
    // The last line keeps its characters without a final line break.
    EXPECT_EQ(g.gerberDecimal, 3);
}

TEST_F(Settings, CrLfFileReadsLikeLf) {
    // A carriage return left at the end of a line would spoil the header names, the texts and the
    // yes/TRUE words, all of which occur here.
    WriteUserFile("[DOC_READ_FONT]\r\nArial\r\n[USE_PENWIDTH]\r\nyes\r\n[PRINT_BLACK]\r\nTRUE\r\n"
                  "[APP_PATH]\r\nC:\\Program Files\\Dravelin\r\n[SCAN_UI]\r\n2\r\n");
    LoadInitFile(nullptr);
    EXPECT_STREQ(vgGVariable.docFont.GetString(), "Arial");
    EXPECT_EQ(vgGVariable.usePenWidth, 1);
    EXPECT_EQ(vgGVariable.printBlack, 1);
    EXPECT_STREQ(vgGVariable.appPath, "C:\\Program Files\\Dravelin");
    // 2 is not a value of this switch and reads as 0, although the default is 1.
    EXPECT_EQ(vgGVariable.scanUi, 0);
}

TEST_F(Settings, DocumentFontLineMayBeTheLanguageSection) {
    // The font's value line is missing. The header in its place must not become the font's name,
    // and it must still open its own section, so that language 2 is read.
    WriteUserFile("[DOC_READ_FONT]\n[LANGUAGE]\n2\n[USE_PENWIDTH]\nFALSE\n[PRINT_BLACK]\nmaybe\n");
    LoadInitFile(nullptr);
    EXPECT_STREQ(vgGVariable.docFont.GetString(), "DejaVu Sans");
    EXPECT_EQ(vgGVariable.language, 2);
    EXPECT_EQ(vgGVariable.usePenWidth, 0);
    // A word that is not a known yes counts as no.
    EXPECT_EQ(vgGVariable.printBlack, 0);
}

TEST_F(Settings, OfficeSettingsFollowTheInstalledApplications) {
    // The folder named here is not created, so an office suite installed on the test machine is
    // not found and cannot change the results.
    kt::SearchPath none((dir_ / "empty").string());
    WriteUserFile("[ACROBAT]\n1\n[MSWORD]\n1\n[MSEXEL]\n2\n");
    LoadInitFile(nullptr);
    EXPECT_EQ(vgGVariable.acrobat, 0); // not installed
    EXPECT_EQ(vgGVariable.msWord, 0);
    EXPECT_EQ(vgGVariable.msExcel, 2); // only the value 1 is cleared

    // Installed: the key store names a program file that exists.
    fs::path exe = dir_ / "AcroRd32.exe";
    // An empty file will do, since only its existence counts.
    kt::WriteFile(exe, "");
    // The command is a quoted path followed by an argument, so the path must be taken out of the
    // quotes before the file is looked for.
    ASSERT_TRUE(dvp::WriteKeyString(
        dvp::KeyRoot::LocalMachine,
        "SOFTWARE\\Classes\\Applications\\AcroRd32.exe\\shell\\open\\command", "",
        "\"" + exe.string() + "\" \"%1\""));
    fs::create_directories(dir_ / "Office");
    kt::WriteFile(dir_ / "Office" / "winWord.EXE", "");
    ASSERT_TRUE(dvp::WriteKeyString(dvp::KeyRoot::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Office\\8.0\\Word\\InstallRoot", "Path",
                                    (dir_ / "Office").string()));
    EXPECT_EQ(GetInstallInform(0), 1);
    EXPECT_EQ(GetInstallInform(1), 1);
    // Neither of these two has been set up yet, so they show that finding one program does not
    // count for the others.
    EXPECT_EQ(GetInstallInform(2), 0);
    EXPECT_EQ(GetInstallInform(3), 0);
    LoadInitFile(nullptr);
    EXPECT_EQ(vgGVariable.acrobat, 1);
    EXPECT_EQ(vgGVariable.msWord, 1);

    // LibreOffice on the search path stands for the three office programs,
    // which are then used from the start; the PDF reader stays the
    // program's own.
    fs::remove(UserFile());
    kt::SearchPath suite(kt::OfficeSuite(dir_).string());
    EXPECT_EQ(GetInstallInform(2), 1);
    EXPECT_EQ(GetInstallInform(3), 1);
    LoadInitFile(nullptr);
    EXPECT_EQ(vgGVariable.msWord, 1);
    EXPECT_EQ(vgGVariable.msExcel, 1);
    EXPECT_EQ(vgGVariable.msPowerPoint, 1);
}

TEST_F(Settings, RegistryPaths) {
    // Holds 255 characters and the terminator; the 400 characters stored below are cut to that
    // length.
    char value[256];
    // 1 means that no such entry exists, 0 that the value was found.
    EXPECT_EQ(VgGetRegPath("FontPath", value), 1);
    ASSERT_TRUE(dvp::WriteKeyString(dvp::KeyRoot::LocalMachine,
                                    "SOFTWARE\\KVT\\Dravelin\\4.0\\EnvPath", "FontPath",
                                    std::string(400, 'z')));
    EXPECT_EQ(VgGetRegPath("FontPath", value), 0);
    EXPECT_EQ(std::string(value), std::string(255, 'z'));
}

TEST_F(Settings, UnwritableFileIsReported) {
    LoadInitFile(nullptr);
    // A file where the configuration folder should be.
    kt::WriteFile(dir_ / "config" / "dravelin", "x");
    // The folder cannot be created where a file of that name stands, so the save fails with 1 and
    // tells the user once.
    EXPECT_EQ(WriteInitFile(), 1);
    ASSERT_EQ(kt::MessageLog::Entries().size(), 1u);
    EXPECT_NE(kt::MessageLog::Entries()[0].text.find("cannot be written"), std::string::npos);

    // A settings file that cannot be replaced stays as it was.
    fs::remove(dir_ / "config" / "dravelin");
    WriteUserFile("[MARKUP_WIDTH]\n6\n");
    // The folder stays writable, so replacing the file by a rename would still work; the save has
    // to respect the protection of the file itself.
    fs::permissions(UserFile(), fs::perms::owner_read);
    EXPECT_EQ(WriteInitFile(), 1);
    EXPECT_EQ(kt::ReadFile(UserFile()), "[MARKUP_WIDTH]\n6\n");
}

} // namespace
