// The markup text file: what the kernel writes, and reading it back through
// the test stand-in for the markup library (plug-in 3): two layers round
// trip, truncated files load nothing, CR LF line ends, versions, and a
// missing markup library.
#include "corvane/VcMarkupFile.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvModule.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"
#include "TestMarkupEntity.h"

namespace {

namespace fs = std::filesystem;
using kt::TestMark;

// Points the markup library's id at a module, dropping a module of another
// name that is loaded there.
void UseMarkupLibrary(const char* name) {
    // The entry may be missing, hold no loaded module, or have no name. A loaded module without a
    // name counts as one of another name and is dropped too.
    VcDLL* dll = vgGVariable.library.FindDLL(3);
    if (dll && dll->module && (!dll->name || std::string(dll->name) != name)) {
        dvp::FreeModule(dll->module);
        // Cleared so that the entry does not go on pointing at the module just freed.
        dll->module = nullptr;
    }
    // AddDLL takes a plain char pointer, hence the cast. The callers here pass string literals,
    // which live as long as the program, so the pointer stays good however long the library table
    // holds it.
    vgGVariable.library.AddDLL(3, const_cast<char*>(name));
}

class MarkupFile : public kt::LoggedTest {
protected:
    void SetUp() override {
        // The base goes first because the document's path below is built from dir_, which this
        // class inherits.
        kt::LoggedTest::SetUp();
        UseMarkupLibrary(DV_TEST_MODULE_DIR "/dvtest_markup.dll");
        dvp::DvModule module = vgGVariable.library.GetInstance(3, 0);
        // A failed ASSERT here ends SetUp and skips the test body, but GoogleTest still runs
        // TearDown, which is why TearDown checks moduleMarks_ for null.
        ASSERT_NE(module, nullptr);
        // The library is asked through a function it exports, looked up by name. The cast must
        // match that function's real signature, as neither the compiler nor the linker can check
        // it.
        moduleMarks_ =
            reinterpret_cast<int (*)()>(dvp::ModuleSymbol(module, "DvTestMarkupEntities"));
        ASSERT_NE(moduleMarks_, nullptr);
        doc_.path = (dir_ / "drawing.dwg").c_str();
        std::snprintf(vgGVariable.userName, sizeof vgGVariable.userName, "%s", "tester");
    }
    void TearDown() override {
        // The settings are global and outlive the test, so a name left here would become the user
        // of layers made in later tests.
        vgGVariable.userName[0] = '\0';
        // The test body's locals are gone by now, so a count above zero means a mark that was not
        // deleted along with its layer or file.
        EXPECT_EQ(TestMark::Alive(), 0);
        // Null when SetUp stopped early or when a test put another library in place; there is no
        // count to ask for then.
        if (moduleMarks_) {
            EXPECT_EQ(moduleMarks_(), 0) << "markup read back outlived its layers";
        }
        UseMarkupLibrary(DV_TEST_MODULE_DIR "/dvtest_markup.dll");
        kt::LoggedTest::TearDown();
    }

    // The place used when the document has no markup path of its own and the settings name no
    // markup folder: the document's path with its extension replaced.
    fs::path MarkupPath() const { return dir_ / "drawing.mrk"; }
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& e : kt::MessageLog::Entries())
            texts.push_back(e.text);
        return texts;
    }

    // Two layers with marks on pages 1 and 2, one mark hidden; the second
    // layer is current.
    void FillTwoLayers(VcMarkupFile& file) {
        // The last two arguments are the visible flag and the colour-by-layer flag. Review has 1
        // and 0, Check has 0 and 1, so a writer or reader that swapped the two lines would be
        // caught.
        file.AddPropertyLayer("Review", "anna", "2024.1.2", 0x0000FF, 1, 0);
        file.AddPropertyLayer("Check", "ben", "2024.3.4", 0x00FF00, 0, 1);
        // AddPropertyLayer returns only a status, so the layers are fetched by name afterwards.
        VcMarkupLayer* review = file.FindLayer("Review", nullptr);
        VcMarkupLayer* check = file.FindLayer("Check", nullptr);
        auto* line = new TestMark({VcPoint3D(1, 2, 0), VcPoint3D(3.25, -4.5, 0)});
        // Three different values, so that no two attributes can be mixed up unnoticed on the way
        // through the file.
        line->attrib = {2, 1.5, 0x123456};
        line->OnPage(1);
        review->AddEntity(line);
        TestMark* circle = TestMark::Circle(VcPoint3D(10, 10, 0), 2.5);
        circle->OnPage(2);
        review->AddEntity(circle);
        // The third mark of Review is hidden and must not reach the file: Review holds three marks
        // in memory but two once read back.
        auto* gone = new TestMark({VcPoint3D(0, 0, 0)});
        gone->visible = 0;
        review->AddEntity(gone);
        // This mark is given no page and sits on a hidden layer. It is still expected in the file:
        // a mark's own visible flag keeps it out, its layer's flag does not.
        check->AddEntity(new TestMark({VcPoint3D(7, 8, 9)}, 601));
        // The second layer is chosen on purpose: a reader that ignored the CURRENT_LAYER lines and
        // took the first layer would fail.
        file.curLayer = check;
    }

    kt::TestDoc doc_{1};
    int (*moduleMarks_)() = nullptr;
};

// Pins the file format byte by byte, so any change to the order or number of lines shows up here
// before it makes existing files unreadable.
TEST_F(MarkupFile, OneEmptyDefaultLayerWritesTheFrameExactly) {
    VcMarkupFile file;
    file.document = &doc_;
    // A markup file without layers makes one named "Default" here and makes it current, which
    // gives the save something to write.
    VcMarkupLayer* layer = file.GetCurLayer();
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    // After LAYER_BEGIN come name, user, date, colour, visible and colour-by-layer, one per line.
    // The date is taken from the layer itself, not from the clock, so the comparison also holds
    // when midnight passes during the test.
    std::string expected = std::string("Dravelin Markup File\nVersion 0.0 40\nMODEL_BEGIN\n") +
                           "CURRENT_LAYER\nDefault\nLAYER_BEGIN\nDefault\ntester\n" + layer->date +
                           "\n255\n1\n0\nLAYER_END\nMODEL_END\nEND OF FILE\n";
    EXPECT_EQ(kt::ReadFile(MarkupPath()), expected);
    EXPECT_EQ(file.saved, 1);
    EXPECT_EQ(file.changed, 0);
    // doc_.markupPath was not set before the save; the save fills it in with the path it wrote to.
    ASSERT_NE(doc_.markupPath, nullptr) << "the document keeps the path used";
    EXPECT_EQ(std::string(doc_.markupPath), MarkupPath().string());
    // rfind with position 0 tests for a prefix, so drawing.mrk counts, and so would a leftover
    // such as drawing.mrk with something added. The bool adds 1 for each match.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        files += entry.path().filename().string().rfind("drawing.mrk", 0) == 0;
    EXPECT_EQ(files, 1) << "no temporary file stays behind";
    EXPECT_TRUE(Shown().empty());
}

// Compares each saved value with the one read back, using exact equality even for the floating
// point numbers: the text must carry enough digits to give the same double again.
TEST_F(MarkupFile, TwoLayersRoundTrip) {
    VcMarkupFile file;
    file.document = &doc_;
    FillTwoLayers(file);
    file.changed = 1;
    // Cleared first so that the check after the save proves that saving sets it to 1 again.
    file.pickAllLayers = 0;
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    EXPECT_EQ(file.pickAllLayers, 1);
    std::string text = kt::ReadFile(MarkupPath());
    EXPECT_EQ(text.find('\r'), std::string::npos) << "lines end in a line feed only";
    EXPECT_NE(text.find("CURRENT_LAYER\nCheck\n"), std::string::npos);

    // This constructor loads at once and sets shown; the default constructor followed by
    // LoadMarkupFile is used where a test needs the return value.
    VcMarkupFile back(&doc_, nullptr);
    EXPECT_EQ(back.shown, 1);
    EXPECT_EQ(back.version, 40);
    ASSERT_EQ(back.layers.GetSize(), 2);
    ASSERT_NE(back.curLayer, nullptr);
    EXPECT_STREQ(back.curLayer->name, "Check");
    unsigned int* wpos = file.layers.GetHeadPosition();
    unsigned int* rpos = back.layers.GetHeadPosition();
    // GetNext returns the element and moves the position on, so both lists are walked in step. The
    // size of two asserted above keeps them from ending at different layers.
    while (wpos && rpos) {
        auto* w = static_cast<VcMarkupLayer*>(file.layers.GetNext(wpos));
        auto* r = static_cast<VcMarkupLayer*>(back.layers.GetNext(rpos));
        SCOPED_TRACE(w->name);
        EXPECT_STREQ(r->name, w->name);
        EXPECT_STREQ(r->user, w->user);
        EXPECT_STREQ(r->date, w->date);
        EXPECT_EQ(r->color, w->color);
        EXPECT_EQ(r->visible, w->visible);
        EXPECT_EQ(r->colorByLayer, w->colorByLayer);
        // Hidden marks are not written.
        std::vector<TestMark*> shown;
        unsigned int* e = w->entList.GetHeadPosition();
        while (e)
            if (auto* m = static_cast<TestMark*>(w->entList.GetNext(e)); m->visible)
                shown.push_back(m);
        // Two marks for Review, one for Check. The ASSERT also protects the loop below, which
        // takes one mark from the list read back for each one wanted.
        ASSERT_EQ(r->entList.GetSize(), static_cast<int>(shown.size()));
        e = r->entList.GetHeadPosition();
        for (TestMark* want : shown) {
            auto* got = static_cast<TestMark*>(r->entList.GetNext(e));
            EXPECT_EQ(got->entType, want->entType);
            EXPECT_EQ(got->attrib.color, want->attrib.color);
            EXPECT_EQ(got->attrib.width, want->attrib.width);
            EXPECT_EQ(got->attrib.lineType, want->attrib.lineType);
            EXPECT_EQ(got->radius, want->radius);
            ASSERT_EQ(got->points.size(), want->points.size());
            // IsSame answers 0 for equal points, so the check inside wants 0 and not a true value.
            for (size_t i = 0; i < want->points.size(); ++i)
                EXPECT_EQ(got->points[i].IsSame(&want->points[i], 0.0, 0), 0);
            // Whether a view record exists is compared first, so that the page is read only when
            // both marks have one.
            ASSERT_EQ(got->GetViewRecord() != nullptr, want->GetViewRecord() != nullptr);
            if (want->GetViewRecord()) {
                EXPECT_EQ(got->GetViewRecord()->page, want->GetViewRecord()->page);
            }
        }
        VcMinMax box;
        r->GetMBox(&box);
        EXPECT_LE(box.min.x, box.max.x) << "entities read back grow their layer's box";
    }
    EXPECT_TRUE(Shown().empty());
}

// A carriage return left on a line would end up in the names and dates and would keep frame words
// such as LAYER_BEGIN from matching, so the reader has to strip it.
TEST_F(MarkupFile, ReadsLinesEndedByCarriageReturnAndLineFeed) {
    VcMarkupFile file;
    file.document = &doc_;
    FillTwoLayers(file);
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    // Each line feed the kernel wrote is turned into a pair, which gives the same file as an
    // editor with Windows line ends would save.
    std::string text = kt::ReadFile(MarkupPath()), crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    kt::WriteFile(MarkupPath(), crlf);

    VcMarkupFile back(&doc_, nullptr);
    ASSERT_EQ(back.layers.GetSize(), 2);
    EXPECT_STREQ(back.curLayer->name, "Check");
    auto* review = static_cast<VcMarkupLayer*>(back.layers.GetHead());
    // The date is kept as text, so a carriage return left at its end would show in this
    // comparison.
    EXPECT_STREQ(review->date, "2024.1.2");
    ASSERT_EQ(review->entList.GetSize(), 2);
    auto* line = static_cast<TestMark*>(review->entList.GetHead());
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[1].y, -4.5);
}

TEST_F(MarkupFile, TruncatedFileLoadsNothingAndIsReported) {
    VcMarkupFile file;
    file.document = &doc_;
    FillTwoLayers(file);
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    const std::string whole = kt::ReadFile(MarkupPath());
    // "MODEL_END" has 9 characters, so the longest cut in the loop ends in "MODEL_EN", while the
    // shortest is an empty file.
    const size_t modelEnd = whole.find("MODEL_END");
    ASSERT_NE(modelEnd, std::string::npos);

    // Every cut before the end of "MODEL_END", at line ends and inside lines.
    for (size_t length = 0; length < modelEnd + 9; ++length) {
        SCOPED_TRACE("cut at byte " + std::to_string(length));
        kt::WriteFile(MarkupPath(), whole.substr(0, length));
        // Cleared on every pass, so that the one message counted below belongs to this cut.
        kt::MessageLog::Entries().clear();
        VcMarkupFile back;
        back.document = &doc_;
        EXPECT_EQ(back.LoadMarkupFile(nullptr), 1);
        EXPECT_TRUE(back.layers.IsEmpty());
        EXPECT_EQ(back.curLayer, nullptr);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_NE(Shown()[0].find("drawing.mrk is incomplete"), std::string::npos) << Shown()[0];
        // Asked while back still exists, so the loader itself must have deleted the marks it had
        // read before it met the cut; back's destructor cannot hide a leak.
        EXPECT_EQ(moduleMarks_(), 0) << "nothing partial stays behind";
    }
    // Losing only the last line loses nothing.
    kt::WriteFile(MarkupPath(), whole.substr(0, modelEnd + 10));
    // The last pass of the loop left its message behind. This time none may appear: with
    // "MODEL_END" and its line feed present, 9 + 1 characters, the layers are complete.
    kt::MessageLog::Entries().clear();
    VcMarkupFile back(&doc_, nullptr);
    EXPECT_EQ(back.layers.GetSize(), 2);
    EXPECT_TRUE(Shown().empty());
}

// One header and what loading it should give. When result is 1 the version is not compared, so
// those cases carry 0 there.
struct VersionCase {
    // Becomes part of the test's name, where GoogleTest allows only letters and digits, and must
    // differ from the other cases.
    const char* name;
    // Each line needs its own line feed, since the test puts "MODEL_BEGIN" straight behind this
    // text.
    const char* header; // the lines before "MODEL_BEGIN"
    short result;
    int version; // stored when read
    bool reported;
};

// GoogleTest finds this by its name and argument type and uses it to show the case; without it the
// struct would be printed as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.header;
}

class MarkupVersion : public MarkupFile, public ::testing::WithParamInterface<VersionCase> {};

// Every header is put before the same one-layer body, so a difference in the result can come only
// from the header lines.
TEST_P(MarkupVersion, HeaderDecidesWhatIsRead) {
    const VersionCase& c = GetParam();
    kt::WriteFile(MarkupPath(), std::string("Dravelin Markup File\n") + c.header +
                                    "MODEL_BEGIN\nCURRENT_LAYER\nOld\nLAYER_BEGIN\nOld\nu\n"
                                    "1999.1.1\n255\n1\n0\nLAYER_END\nMODEL_END\nEND OF FILE\n");
    // The same under a locale whose decimal mark is a comma.
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma locale" : "C locale");
        // Empty on the first pass and filled on the second, so the comma locale lasts for that
        // pass only. Under it a C function such as strtod would stop at the point in "0.0 40" and
        // never reach the 40.
        std::optional<kt::CommaLocale> locale;
        if (comma)
            locale.emplace();
        kt::MessageLog::Entries().clear();
        VcMarkupFile back;
        back.document = &doc_;
        EXPECT_EQ(back.LoadMarkupFile(nullptr), c.result);
        EXPECT_EQ(Shown().size(), c.reported ? 1u : 0u);
        // A refused file must leave back without layers; an accepted one must give the single
        // layer "Old", also when HEADER lines stand before the model.
        if (c.result == 0) {
            EXPECT_EQ(back.version, c.version);
            ASSERT_EQ(back.layers.GetSize(), 1);
            EXPECT_STREQ(back.curLayer->name, "Old");
        } else {
            EXPECT_TRUE(back.layers.IsEmpty());
        }
    }
}

// Version 40 is read and 41 refused. Where a second number follows, it is the one stored: "1.5 40"
// gives 40. HEADER says how many lines to pass over, so HEADER 2 covers "first" and "second",
// while HEADER 50 runs past the end of the file. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupVersion,
    ::testing::Values(
        VersionCase{"Current", "Version 0.0 40\n", 0, 40, false},
        VersionCase{"OlderWithHeader", "Version 0.0 39\nHEADER 2\nfirst\nsecond\n", 0, 39, false},
        VersionCase{"OtherVersionWithHeader", "Version 2.1\nHEADER 1\nline\n", 0, 22, false},
        VersionCase{"OtherMajorVersion", "Version 1.5 40\n", 0, 40, false},
        VersionCase{"Newer", "Version 0.0 41\n", 1, 0, true},
        VersionCase{"NoVersion", "no version here\n", 1, 0, true},
        VersionCase{"HeaderLongerThanTheFile", "Version 0.0 39\nHEADER 50\nfirst\n", 1, 0, true}),
    [](const ::testing::TestParamInfo<VersionCase>& i) { return std::string(i.param.name); });

// The texts the markup library's records are made of read back exactly, and
// are the same under a locale whose decimal mark is a comma.
TEST(MarkupRecordText, PointsAttributesAndViewRecords) {
    // Reads with the classic locale whatever the global one is. Reading stops at the first thing
    // that is not a number, so "0,01" would give a single 0 and the count below would be wrong. A
    // null string counts as empty.
    auto numbers = [](const VcString& s) {
        std::vector<double> out;
        std::istringstream in(s.GetString() ? s.GetString() : "");
        in.imbue(std::locale::classic());
        for (double v; in >> v;)
            out.push_back(v);
        return out;
    };
    const VcPoint3D p(1, -2.5, 0.1);
    // 0.1 has no exact binary form; with 20 significant digits its nearest double shows as
    // 0.10000000000000000555. 17 digits are enough to get any double back unchanged, so nothing is
    // lost.
    EXPECT_STREQ(VgGetStringFromPoint3D(p).GetString(), "1 -2.5 0.10000000000000000555");
    // The colour is written in decimal: 0x123456 is 1193046.
    EXPECT_STREQ(VgGetStringFromAttrib(VS_ATTRIB{2, 1.5, 0x123456}).GetString(), "2 1.5 1193046");

    VcWindowControl view;
    // Values that a short or fixed number format would spoil: a third never ends, and 1e-300 and
    // 1e300 need an exponent.
    view.SCALE = 1.0 / 3.0;
    view.WIDTH = 640;
    view.HEIGHT = 480;
    view.EYE = VcPoint3D(1e-300, -7, 12345.678);
    view.BOXCENTER = VcPoint3D(0.2, 0.3, 1e300);
    const VcString record = VgGetStringFromDBINFO(3, 0.01, view);
    const std::vector<double> v = numbers(record);
    // Nine single values and six points of three coordinates: 9 + 18 = 27.
    ASSERT_EQ(v.size(), 27u) << record.GetString();
    // The order is the record's format. Fields the test does not set are compared with what view
    // holds, so their defaults need not be known here.
    const double expected[27] = {3,
                                 0.01,
                                 view.CLIPDIST,
                                 view.SCALE,
                                 view.INITSCALE,
                                 view.FITSCALE,
                                 640,
                                 480,
                                 view.EYEFACTOR,
                                 1e-300,
                                 -7,
                                 12345.678,
                                 view.ORG.x,
                                 view.ORG.y,
                                 view.ORG.z,
                                 view.UPVEC.x,
                                 view.UPVEC.y,
                                 view.UPVEC.z,
                                 view.BOXMIN.x,
                                 view.BOXMIN.y,
                                 view.BOXMIN.z,
                                 view.BOXMAX.x,
                                 view.BOXMAX.y,
                                 view.BOXMAX.z,
                                 0.2,
                                 0.3,
                                 1e300};
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(v[i], expected[i]) << "value " << i;

    kt::CommaLocale comma;
    // Without this check a machine that lacks such a locale would pass the comparisons below
    // without testing anything.
    ASSERT_TRUE(comma.Active());
    EXPECT_STREQ(VgGetStringFromDBINFO(3, 0.01, view).GetString(), record.GetString());
    EXPECT_STREQ(VgGetStringFromPoint3D(p).GetString(), "1 -2.5 0.10000000000000000555");
}

// Both cases give 1 without a message, whereas a damaged or truncated file gives 1 and reports it.
// The return value alone does not tell them apart.
TEST_F(MarkupFile, NothingToReadGivesOne) {
    VcMarkupFile none;
    EXPECT_EQ(none.LoadMarkupFile(nullptr), 1) << "no document";
    none.document = &doc_;
    EXPECT_EQ(none.LoadMarkupFile(nullptr), 1) << "no file";
    EXPECT_TRUE(Shown().empty());
}

// Saving without layers removes the markup file only when this markup file
// read it or wrote it for its document: never a file it did not load, and
// never the document itself when the document is a markup file.
TEST_F(MarkupFile, SavingWithoutLayersRemovesOnlyItsOwnFile) {
    {
        SCOPED_TRACE("a file that was never loaded");
        kt::WriteFile(MarkupPath(), "not read by this program");
        VcMarkupFile file;
        file.document = &doc_;
        EXPECT_EQ(file.SaveMarkupFile(), 0);
        // The save counts as done even though there was nothing to write, and the foreign file
        // keeps its contents.
        EXPECT_EQ(file.saved, 1);
        EXPECT_EQ(kt::ReadFile(MarkupPath()), "not read by this program");
    }
    {
        SCOPED_TRACE("written, then every layer deleted");
        VcMarkupFile file;
        file.document = &doc_;
        // Makes the "Default" layer, so that the first save writes a file over the one left by the
        // block above and there is a layer to delete afterwards.
        file.GetCurLayer();
        ASSERT_EQ(file.SaveMarkupFile(), 0);
        ASSERT_EQ(file.DeleteLayerByName("Default"), 0);
        EXPECT_EQ(file.SaveMarkupFile(), 0);
        EXPECT_FALSE(fs::exists(MarkupPath()));
    }
    {
        SCOPED_TRACE("loaded, then every layer deleted");
        VcMarkupFile writer;
        writer.document = &doc_;
        writer.GetCurLayer();
        ASSERT_EQ(writer.SaveMarkupFile(), 0);
        // A second object that has only read the file, never written it: loading alone is enough
        // to make the file its own.
        VcMarkupFile file(&doc_, nullptr);
        ASSERT_EQ(file.layers.GetSize(), 1);
        ASSERT_EQ(file.DeleteLayerByName("Default"), 0);
        EXPECT_EQ(file.SaveMarkupFile(), 0);
        EXPECT_FALSE(fs::exists(MarkupPath()));
    }
    {
        SCOPED_TRACE("the document is itself a markup file");
        kt::TestDoc mrk(34);
        const fs::path own = dir_ / "notes.mrk";
        mrk.path = own.c_str();
        VcMarkupFile writer;
        writer.document = &mrk;
        writer.GetCurLayer();
        ASSERT_EQ(writer.SaveMarkupFile(), 0); // its markup path is its own path
        // The file was both written and loaded here, which in the blocks above is enough to have
        // it removed. That it is the document itself must outweigh this.
        VcMarkupFile file(&mrk, nullptr);
        ASSERT_EQ(file.layers.GetSize(), 1);
        file.DeleteLayerByName("Default");
        EXPECT_EQ(file.SaveMarkupFile(), 0);
        EXPECT_TRUE(fs::exists(own));
    }
}

// A line break inside a layer's name, user or date would shift every line
// after it: it is written as a blank and reported, and the file reads back.
TEST_F(MarkupFile, LineBreaksInLayerTextsAreWrittenAsBlanks) {
    VcMarkupFile file;
    file.document = &doc_;
    // Three line break characters in two texts: one in the name, two in the user.
    file.AddPropertyLayer("two\nlines", "us\r\ner", "2024.1.2", 0x0000FF, 1, 0);
    file.AddPropertyLayer("plain", "ben", "2024.3.4", 0x00FF00, 1, 0);
    // The name is then also written below CURRENT_LAYER. It has to be changed there in the same
    // way, or no layer would match it on reading.
    file.curLayer = file.FindLayer("two\nlines", nullptr);
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    // One message for the whole save, not one for each text or character.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("line break"), std::string::npos) << Shown()[0];

    kt::MessageLog::Entries().clear();
    VcMarkupFile back(&doc_, nullptr);
    // The text behind the check is evaluated only when the check fails, and then there is an entry
    // 0 to show.
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    ASSERT_EQ(back.layers.GetSize(), 2);
    auto* first = static_cast<VcMarkupLayer*>(back.layers.GetHead());
    EXPECT_STREQ(first->name, "two lines");
    // Each character becomes a blank of its own, so the carriage return and line feed give two.
    EXPECT_STREQ(first->user, "us  er");
    ASSERT_NE(back.curLayer, nullptr);
    EXPECT_STREQ(back.curLayer->name, "two lines");
    EXPECT_NE(back.FindLayer("plain", nullptr), nullptr);
}

// A file that ends properly but whose frame is broken loads nothing and says
// where; an entity of a kind the markup library does not know is left out
// and counted, and the rest loads.
TEST_F(MarkupFile, DamagedFramesAreRefusedAndReported) {
    const std::string head =
        "Dravelin Markup File\nVersion 0.0 40\nMODEL_BEGIN\nCURRENT_LAYER\nA\n";
    const std::string layerA = "LAYER_BEGIN\nA\nu\n2024.1.1\n255\n1\n0\n";
    const std::string mark = "ENTITY_BEGIN\nTEST_MARK\nTYPE: 600\nCOLOR: 1\nWIDTH: 1\n"
                             "LINETYPE: 0\nR: 0\nCP: 0 0 0\nNUM: 1\nPNT: 1 2 3\nENTITY_END\n";
    // The end is always proper, so these files must be reported as damaged and not as incomplete.
    const std::string tail = "MODEL_END\nEND OF FILE\n";
    struct Case {
        const char* name;
        std::string body;
        int line; // of the damage
    } cases[] = {
        {"layer inside a layer", layerA + layerA + "LAYER_END\n", 13},
        {"layer without its end", layerA + mark, 0},
        {"end without a layer", "LAYER_END\n", 6},
        {"entity outside a layer", mark, 6},
        {"entity without its end", layerA + "ENTITY_BEGIN\nTEST_MARK\nTYPE: 600\nLAYER_END\n", 0},
        {"end without an entity", layerA + "ENTITY_END\nLAYER_END\n", 13},
        {"colour not a number", "LAYER_BEGIN\nA\nu\n2024.1.1\nred\n1\n0\nLAYER_END\n", 10},
        {"colour below zero", "LAYER_BEGIN\nA\nu\n2024.1.1\n-1\n7\n0\nLAYER_END\n", 10},
        {"colour past RGB", "LAYER_BEGIN\nA\nu\n2024.1.1\n16777216\n1\n0\nLAYER_END\n", 10},
        {"visible flag 7", "LAYER_BEGIN\nA\nu\n2024.1.1\n255\n7\n0\nLAYER_END\n", 11},
        {"by-layer flag -1", "LAYER_BEGIN\nA\nu\n2024.1.1\n255\n1\n-1\nLAYER_END\n", 12},
        {"stray line", layerA + "stray words\nLAYER_END\n", 13},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A version below zero, as the second line says.
    all.push_back({"negative version", "", 2});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        std::string text = head + c.body + tail;
        if (c.body.empty())
            text.replace(text.find("0.0 40"), 6, "0.0 -7");
        kt::WriteFile(MarkupPath(), text);
        kt::MessageLog::Entries().clear();
        VcMarkupFile back;
        back.document = &doc_;
        EXPECT_EQ(back.LoadMarkupFile(nullptr), 1);
        EXPECT_TRUE(back.layers.IsEmpty());
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_NE(Shown()[0].find("is damaged at line"), std::string::npos) << Shown()[0];
        if (c.line) {
            EXPECT_NE(Shown()[0].find("line " + std::to_string(c.line) + " "), std::string::npos)
                << Shown()[0];
        }
        EXPECT_EQ(moduleMarks_(), 0) << "nothing partial stays behind";
    }

    // The unknown kind stands between two known ones, so the reader must skip exactly to its
    // ENTITY_END: the mark before it has to stay and the one after it has to load.
    kt::WriteFile(MarkupPath(), head + layerA + mark +
                                    "ENTITY_BEGIN\nNEWER_KIND\nDATA: 1\nENTITY_END\n" + mark +
                                    "LAYER_END\n" + tail);
    kt::MessageLog::Entries().clear();
    VcMarkupFile back(&doc_, nullptr);
    ASSERT_EQ(back.layers.GetSize(), 1);
    EXPECT_EQ(static_cast<VcMarkupLayer*>(back.layers.GetHead())->entList.GetSize(), 2);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("holds 1 markup entities that could not be read"), std::string::npos)
        << Shown()[0];
}

TEST_F(MarkupFile, OwnMarkupPathIsUsedWithItsExtensionMended) {
    // A heap copy made with strdup, since this field is released with free, as the markup folder
    // test below does itself.
    doc_.markupPath = strdup((dir_ / "notes.MRK").c_str());
    VcMarkupFile file;
    file.document = &doc_;
    file.GetCurLayer();
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "notes.mrk"));
    EXPECT_FALSE(fs::exists(MarkupPath()));
    EXPECT_EQ(std::string(doc_.markupPath), (dir_ / "notes.MRK").string())
        << "a path of its own stays as it was";
    // The path still says notes.MRK while the file is notes.mrk, so the reader must mend the
    // extension in the same way as the writer.
    VcMarkupFile back(&doc_, nullptr);
    EXPECT_EQ(back.layers.GetSize(), 1);
}

TEST_F(MarkupFile, MarkupFolderHoldsTheFileByTheDocumentsName) {
    fs::create_directories(dir_ / "markup");
    std::snprintf(vgGVariable.markupPath, sizeof vgGVariable.markupPath, "%s",
                  (dir_ / "markup").c_str());
    VcMarkupFile file;
    file.document = &doc_;
    FillTwoLayers(file);
    // EXPECT and not ASSERT, so that a failure still reaches the line that clears the global
    // folder setting.
    EXPECT_EQ(file.SaveMarkupFile(), 0);
    // The save left the path it used in the document. It is dropped so that the reader has to find
    // the file through the folder setting.
    free(doc_.markupPath);
    doc_.markupPath = nullptr;
    VcMarkupFile back(&doc_, nullptr);
    // Cleared once the reader is done, because the setting is global and this fixture's own
    // TearDown resets only the user name.
    vgGVariable.markupPath[0] = '\0';
    EXPECT_TRUE(fs::exists(dir_ / "markup" / "drawing.mrk"));
    EXPECT_EQ(back.layers.GetSize(), 2) << "the reader opens the file the writer wrote";
}

TEST_F(MarkupFile, FileThatCannotBeCreatedIsReportedAndTheOldOneKept) {
    // The folder "missing" is never made, so no file can be created in it.
    doc_.markupPath = strdup((dir_ / "missing" / "notes.mrk").c_str());
    VcMarkupFile file;
    file.document = &doc_;
    file.GetCurLayer();
    EXPECT_EQ(file.SaveMarkupFile(), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The markup file cannot be created."});
    // saved stays 0 after a failure, so unsaved markup is not taken for saved.
    EXPECT_EQ(file.saved, 0);

    VcMarkupFile none;
    EXPECT_EQ(none.SaveMarkupFile(), 1) << "no document to name the file";
}

TEST_F(MarkupFile, WithoutTheMarkupLibraryLayersAreWrittenWithoutEntities) {
    VcMarkupFile file;
    file.document = &doc_;
    FillTwoLayers(file);
    // The function lives in the module that the next line unloads, so TearDown must not call it
    // any more.
    moduleMarks_ = nullptr; // the stand-in goes
    UseMarkupLibrary(DV_TEST_MODULE_DIR "/dvtest_noentry.dll");
    ASSERT_EQ(file.SaveMarkupFile(), 0);
    std::string text = kt::ReadFile(MarkupPath());
    EXPECT_EQ(text.find("ENTITY_BEGIN"), std::string::npos);
    EXPECT_NE(text.find("LAYER_BEGIN\nCheck\n"), std::string::npos);
    // Three marks are due for writing, yet the absent function is reported once and not for each
    // of them.
    ASSERT_EQ(Shown().size(), 1u) << "one message per save";
    EXPECT_NE(Shown()[0].find("SaveMarkupEntity"), std::string::npos);

    kt::MessageLog::Entries().clear();
    VcMarkupFile back;
    back.document = &doc_;
    // The result is 0 although no layer is loaded, so here the message is the only sign that the
    // markup was not read.
    EXPECT_EQ(back.LoadMarkupFile(nullptr), 0);
    EXPECT_TRUE(back.layers.IsEmpty());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("LoadMarkupEntity"), std::string::npos);
}

TEST_F(MarkupFile, DatabaseSavesEveryFile) {
    kt::TestDoc other(1);
    other.path = (dir_ / "other.dwg").c_str();
    VcMarkupDB db;
    // No markup file exists for either document yet, but each is still linked to an empty one,
    // which the lines below fill.
    db.LoadMarkupFile(&doc_, nullptr);
    db.LoadMarkupFile(&other, nullptr);
    FillTwoLayers(*doc_.markupFile);
    other.markupFile->GetCurLayer();
    EXPECT_EQ(db.SaveMarkupDB(), 0);
    EXPECT_TRUE(fs::exists(MarkupPath()));
    EXPECT_TRUE(fs::exists(dir_ / "other.mrk"));

    // Takes the markup out of memory and unlinks the documents but leaves the files on disk, so
    // the second database has to read them.
    db.DeleteAll();
    VcMarkupDB fresh;
    fresh.LoadMarkupFile(&doc_, nullptr);
    ASSERT_NE(doc_.markupFile, nullptr);
    EXPECT_EQ(doc_.markupFile->layers.GetSize(), 2);
    // doc_ belongs to the fixture and outlives fresh, so its link is cleared here; it also frees
    // the marks before TearDown counts them.
    fresh.DeleteAll();
}

} // namespace
