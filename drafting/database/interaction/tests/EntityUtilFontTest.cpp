// Loading vector fonts by name and by path, hostile font files, a full row,
// and the check of a drawing's font index with the user's answers. The font
// tables belong to the process: each check runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "PnVfSource.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFont.h"

namespace {

namespace fs = std::filesystem;

// Failures are counted and told on the standard error (the child's).
struct Expect {
    // The check functions return this count and it becomes the child's exit code, so 0 means
    // success. Failures of the test framework's own macros inside the child would not reach the
    // parent.
    int failed = 0;
    void operator()(bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what.c_str());
            ++failed;
        }
    }
};

// The smallest useful font, with a single glyph for character 33. The name goes inside the file
// and need not match the file's own name. The description decides the row: those with KS5601 are
// entered as Korean, the Latin ones in the first row.
std::string Font(const std::string& name, const std::string& description) {
    return pntest::VfFile(name, description, 100, 0, {{33, {{0, 0, 0}, 50, 0}}});
}

void Write(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps the bytes as they are. The stream is a temporary and closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(p, std::ios::binary) << bytes;
}

// The steps build on one another: each expected index depends on how many fonts were entered
// before, starting from empty tables.
int CheckLoading(const fs::path& folder) {
    Expect expect;
    PnProxyGUIManager gui;
    gui.SetFntPath(folder.string());
    Write(folder / "lat.vf", Font("lat.vf", "Latin strokes"));
    Write(folder / "kor.vf", Font("kor.vf", "Korean KS5601 strokes"));
    Write(folder / "copy.vf", Font("lat.vf", "Latin strokes"));
    // Cut at 80 bytes, the file ends inside the description, which takes bytes 36 to 115.
    Write(folder / "short.vf", Font("short.vf", "Latin").substr(0, 80));
    std::string unterminated = Font("unterm.vf", "Latin");
    // Fills the 20 bytes of the name to the last, leaving no terminator; the next file does the
    // same to the 80 bytes of the description. Neither field may be read as an ordinary C string.
    unterminated.replace(0, 20, std::string(20, 'n'));
    Write(folder / "unterm.vf", unterminated);
    std::string noEnd = Font("noend.vf", "Latin");
    noEnd.replace(36, 80, std::string(80, 'd'));
    Write(folder / "noend.vf", noEnd);
    std::string pastEnd = Font("past.vf", "Latin");
    pastEnd[35] = 100; // glyphs up to 100, the file holds 34
    Write(folder / "past.vf", pastEnd);

    const int latin = GfLoadVectorFont("lat.vf");
    expect(latin == 0, "the first Latin font is not entry 0");
    expect(GfLoadVectorFont("lat.vf") == latin, "a known name loads again");
    // Another path to the same font: its internal name finds the entry.
    expect(GfLoadVectorFont((folder / "copy.vf").string()) == latin, "a copy got its own entry");
    expect(gvMaxENGFont == 1, "a copy was counted");
    // Korean fonts follow the 30 places of the Latin row, so the first one is entry 30. The next
    // line finds the same entry as row 1, place 0.
    expect(GfLoadVectorFont("kor.vf") == kVectorFontRow, "the Korean font is not 30");
    expect(GfVectorFontName(1, 0) == "kor.vf", "the Korean entry has no name");
    for (const char* bad : {"short.vf", "unterm.vf", "noend.vf", "past.vf", "missing.vf"})
        expect(GfLoadVectorFont(bad) == -1, std::string(bad) + " was entered");
    expect(gvMaxENGFont == 1 && gvMaxKORFont == 1, "a refused file changed the counters");
    // A path far beyond 255 characters.
    const fs::path deep = folder / std::string(150, 'a') / std::string(150, 'b');
    fs::create_directories(deep);
    Write(deep / "deep.vf", Font("deep.vf", "Latin"));
    // It gets entry 1, right behind lat.vf, so the refused files used up no place.
    expect(GfLoadVectorFont((deep / "deep.vf").string()) == 1, "a long path did not load");
    // A row of 30: the 31st is refused and nothing changes.
    for (int i = 2; i < kVectorFontRow; ++i) {
        const std::string name = "f" + std::to_string(i) + ".vf";
        Write(folder / name, Font(name, "Latin"));
        expect(GfLoadVectorFont(name) == i, name + " out of place");
    }
    Write(folder / "over.vf", Font("over.vf", "Latin"));
    expect(GfLoadVectorFont("over.vf") == -1, "a 31st font was entered");
    expect(gvMaxENGFont == kVectorFontRow, "the full row's counter changed");
    return expect.failed;
}

// A user who answers from a script and picks the files given.
class User : public PnMessage {
public:
    std::deque<int> answers;
    std::deque<std::string> files; // empty: the dialog is cancelled
    std::vector<std::string> asked;
    void Message(const char*, int) override {}
    int Ask(const char* text) override {
        asked.emplace_back(text);
        // A question beyond the script is answered No, so an unexpected question does not stop the
        // run but shows in the size of asked.
        const int a = answers.empty() ? kNo : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    bool ChooseFile(const char* ext, const char*, const char*, std::string& path) override {
        if (std::string(ext) != "vf" || files.empty())
            return false;
        path = files.front();
        files.pop_front();
        // An empty path counts as a cancelled dialog, just as an empty list does.
        return !path.empty();
    }
};

// Later steps rely on what earlier ones recorded, such as the replacement for index 7, so their
// order matters.
int CheckReplacements(const fs::path& folder) {
    Expect expect;
    PnProxyGUIManager gui;
    gui.SetFntPath(folder.string());
    pntest::TestModel t(false);
    User user;
    // The user is a local, so the global pointer is cleared before the function returns.
    gpMessage = &user;
    Write(folder / "kor.vf", Font("kor.vf", "KS5601"));
    Write(folder / "kor2.vf", Font("kor2.vf", "KS5601"));
    Write(folder / "lat.vf", Font("lat.vf", "Latin"));
    expect(GfLoadVectorFont("kor.vf") == kVectorFontRow, "kor.vf is not 30");
    // The table runs over both rows while the check counts from the start of its own: index 7 in
    // row 1 is entry 37, the one named lost.vf.
    t.model.FontTable().assign(kVectorFontRow + 20, std::string());
    t.model.FontTable()[kVectorFontRow + 7] = "lost.vf";

    int index = -1;
    expect(GfCheckFontLoaded(index, 1) == 0, "a negative index is loaded");
    index = 0;
    expect(GfCheckFontLoaded(index, 1) == 1, "a loaded index is missing");
    expect(user.asked.empty(), "asked about a loaded font");

    // Yes and a Korean file: recorded, and later checks use it unasked.
    user.answers = {PnMessage::kYes};
    user.files = {(folder / "kor2.vf").string()};
    index = 7;
    // kor2.vf is the second Korean font, entry 31, and comes back as 1, again counted within the
    // row.
    expect(GfCheckFontLoaded(index, 1) == 1 && index == 1, "the replacement is not taken");
    expect(user.asked.size() == 1 && user.asked[0].rfind("'lost.vf' is a double-byte", 0) == 0,
           "the question does not name the font");
    index = 7;
    expect(GfCheckFontLoaded(index, 1) == 1 && index == 1, "the replacement is not kept");
    expect(user.asked.size() == 1, "asked again about a replaced font");
    // A file of the other row: nothing recorded.
    user.answers = {PnMessage::kYes, PnMessage::kNo};
    user.files = {(folder / "lat.vf").string()};
    index = 8;
    expect(GfCheckFontLoaded(index, 1) == 0 && index == 8, "a Latin font replaced a Korean one");
    expect(GfCheckFontLoaded(index, 1) == 0 && user.asked.size() == 3, "not asked again");
    // The dialog cancelled: font 0 from then on.
    user.answers = {PnMessage::kYes};
    user.files = {""};
    index = 9;
    // The first call reports 0 although it has already moved the index to font 0. The next call
    // for 9 finds that recorded and returns 1.
    expect(GfCheckFontLoaded(index, 1) == 0 && index == 0, "a cancelled dialog kept the index");
    index = 9;
    expect(GfCheckFontLoaded(index, 1) == 1 && index == 0, "a cancelled dialog is not kept");
    // Cancel stops every later question.
    user.answers = {PnMessage::kCancel, PnMessage::kYes};
    index = 10;
    expect(GfCheckFontLoaded(index, 1) == 0, "Cancel loaded a font");
    const std::size_t asked = user.asked.size();
    index = 11;
    expect(GfCheckFontLoaded(index, 1) == 0 && user.asked.size() == asked, "asked after Cancel");
    index = 7;
    expect(GfCheckFontLoaded(index, 1) == 1, "a recorded replacement is lost after Cancel");
    GfResetFontCheck();
    index = 7;
    // Index 7 gave 1 just before the reset, so 0 now shows that its replacement is forgotten.
    expect(GfCheckFontLoaded(index, 1) == 0, "the replacements outlived the reset");
    gpMessage = nullptr;
    return expect.failed;
}

TEST(VectorFontLoad, ByNameAndPathHostileFilesAndAFullRow) {
    const fs::path folder = pntest::TestFolder() / "fonts";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // In this style the child starts the program afresh and runs the test up to the EXPECT_EXIT,
    // so the folder is emptied there once more, before the check writes its files.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CheckLoading(folder)), ::testing::ExitedWithCode(0), "");
}

TEST(VectorFontLoad, MissingFontsAskForAReplacement) {
    const fs::path folder = pntest::TestFolder() / "fonts";
    fs::remove_all(folder);
    fs::create_directories(folder);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts whatever the child prints, so the exit code alone decides.
    EXPECT_EXIT(std::exit(CheckReplacements(folder)), ::testing::ExitedWithCode(0), "");
}

} // namespace
