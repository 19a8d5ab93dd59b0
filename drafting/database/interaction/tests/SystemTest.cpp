#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "PnVfSource.h"
#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvPaths.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnProxyView.h"
#include "pnstore/PnVectorFont.h"

namespace {

// The cached-pens setting for a scope.
class PenMode {
public:
    // The constructor writes through gp, so the global pointers must be set up first. Nested
    // scopes unwind in reverse: an inner PenMode(0) gives back the outer 1 before the outer one
    // restores the original value.
    explicit PenMode(std::int16_t mode) : m_saved(gp->m_nPenMode) { gp->m_nPenMode = mode; }
    ~PenMode() { gp->m_nPenMode = m_saved; }
    // A copy would restore the saved mode a second time, at the end of some other scope.
    PenMode(const PenMode&) = delete;
    PenMode& operator=(const PenMode&) = delete;

private:
    std::int16_t m_saved;
};

// Registration is off only while the constructor runs, since the guard ends with the inner block.
// The model is therefore not yet in the system's list, and a later AddModel on it can return 1.
PnDbModel* NamedModel(const std::string& name) {
    PnDbModel* m = nullptr;
    {
        PnDbRegistrationOff off;
        m = new PnDbModel();
    }
    m->SetFileName(name);
    return m;
}

} // namespace

TEST(DbSystem, StartsWithoutHost) {
    GfInitGlobalPointers();
    GfInitGlobalPointers(); // later calls change nothing
    ASSERT_NE(gp, nullptr);
    ASSERT_NE(gpDbSystem, nullptr);
    // Without a host the global pointers refer to the library's own proxies, the same objects that
    // come back when a host's proxy is destroyed.
    EXPECT_EQ(gpGUIManager, GfProxyGUIManager());
    EXPECT_EQ(gpFileIO, GfProxyFileIO());
    EXPECT_EQ(gp->m_pViewProvider, GfProxyView());
    EXPECT_EQ(gp->m_pfnSetDBEnv, &GfSetDBEnv);
    ASSERT_NE(gpDbSystem->StubManager(), nullptr);
    ASSERT_NE(gpDbSystem->RegAppTable(), nullptr);
    // The default view provider has no surface, for any view.
    EXPECT_EQ(gp->m_pViewProvider->ViewGL(3, 1), nullptr);
    EXPECT_DOUBLE_EQ(gp->m_pViewProvider->PickTolerance(), 0.001);
}

TEST(DbSystem, PaletteHoldsTheFixedColours) {
    // The fixed layout checked here is extras at 20 to 24, then hues of ten shades each from 25,
    // then greys from 265. The gap of 240 entries holds 24 hues, 15 degrees apart, so hue 120 is
    // the ninth and starts at 25 + 8 * 10 = 105. Red is in the low byte: 0x0000FF is pure red.
    const auto& pal = gpDbSystem->Palette();
    ASSERT_TRUE(gpDbSystem->HasPalette());
    EXPECT_EQ(pal[0], 0x000000u);
    EXPECT_EQ(pal[19], 0xFFFFFFu);
    const std::uint32_t extras[5] = {0x0087FF, 0x7E7E7E, 0xC5B5FF, 0x2D5296, 0x87B8DE};
    // Entries come in pairs, a full shade and then its paler form, while the level falls from pair
    // to pair.
    const std::uint32_t red[10] = {0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F,
                                   0x3F3F7F, 0x00004C, 0x26264C, 0x000026, 0x131326};
    const std::uint32_t greys[6] = {0x545454, 0x767676, 0x989898, 0xBABABA, 0xC8C8C8, 0xFFFFFF};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pal[static_cast<std::size_t>(20 + i)], extras[i]) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pal[static_cast<std::size_t>(25 + i)], red[i]) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pal[static_cast<std::size_t>(265 + i)], greys[i]) << i;
    // Hue 120 (the ninth) is pure green at full level.
    EXPECT_EQ(pal[25 + 8 * 10], 0x00FF00u);
}

TEST(DbSystem, ColoursRefuseIndicesOutsideTheTable) {
    // Valid indices run from 0 to n - 1. Both neighbours of that range must give 0xFFFFFFFF, the
    // answer for no colour.
    const int n = gpDbSystem->ColorTable()->GetCount();
    EXPECT_EQ(gpDbSystem->Color(-1), 0xFFFFFFFFu);
    EXPECT_EQ(gpDbSystem->Color(static_cast<std::int16_t>(n)), 0xFFFFFFFFu);
    const std::uint32_t last = gpDbSystem->Color(static_cast<std::int16_t>(n - 1));
    EXPECT_NE(last, 0xFFFFFFFFu);
    // The table may hold one colour at several indices. The round trip therefore compares colours,
    // and asks only that the index found is not above 7.
    const std::int16_t back = gpDbSystem->ColorToNdx(gpDbSystem->Color(7));
    EXPECT_EQ(gpDbSystem->Color(back), gpDbSystem->Color(7));
    EXPECT_LE(back, 7);
    EXPECT_EQ(gpDbSystem->ColorToNdx(0x12345678u), -1);
}

TEST(DbSystem, CurrentAttributesWithoutAndWithModel) {
    // SetCurModel returns the model it replaces, which lets the test run without one and put it
    // back afterwards.
    PnDbModel* saved = gpDbSystem->SetCurModel(nullptr);
    EXPECT_EQ(gpDbSystem->CurColor(), -1);
    EXPECT_EQ(gpDbSystem->CurBkColor(), 10);
    EXPECT_EQ(gpDbSystem->CurBkColorRef(), gpDbSystem->Color(10));
    EXPECT_EQ(gpDbSystem->CurWidth(), 0.0);
    EXPECT_EQ(gpDbSystem->CurScale(), 1.0);
    // The setter answers with the background index 10 that was in force. Without a model the
    // colour set on the next line is dropped, so CurColor stays at -1.
    EXPECT_EQ(gpDbSystem->SetCurBkColor(3), 10);
    gpDbSystem->SetCurColor(5);
    EXPECT_EQ(gpDbSystem->CurColor(), -1);
    EXPECT_EQ(gpDbSystem->CurLineType(), nullptr);
    EXPECT_EQ(gpDbSystem->CurLayer(), nullptr);
    EXPECT_EQ(gpDbSystem->CurTextStyle(), nullptr);
    EXPECT_EQ(gpDbSystem->CurDimStyle(), nullptr);
    EXPECT_EQ(gpDbSystem->CurHatPatStyle(), nullptr);
    EXPECT_EQ(gpDbSystem->CurMlineStyle(), nullptr);
    EXPECT_EQ(gpDbSystem->SetCurLayer("0"), 0);
    EXPECT_EQ(gpDbSystem->SetCurLineType("SOLID"), 0);
    gpDbSystem->SetCurModel(saved);

    // Constructing the test model makes its drawing current, so the setters below reach t.model.
    // This has to come after the saved model is put back, or that call would displace it.
    pntest::TestModel t;
    gpDbSystem->SetCurColor(3);
    gpDbSystem->SetCurWidth(0.5);
    gpDbSystem->SetCurScale(2.0);
    EXPECT_EQ(gpDbSystem->CurColor(), 3);
    EXPECT_EQ(t.model.Color(), 3);
    EXPECT_EQ(gpDbSystem->CurWidth(), 0.5);
    EXPECT_EQ(gpDbSystem->CurScale(), 2.0);
    // Index 300 comes back as 0x02000000, not as the 0xFFFFFFFF that Color() gives for an index
    // outside the table.
    gpDbSystem->SetCurBkColor(300);
    EXPECT_EQ(gpDbSystem->CurBkColorRef(), 0x02000000u);
    gpDbSystem->SetCurBkColor(10);
    EXPECT_EQ(gpDbSystem->CurLayer(), t.Layer0());
    // The by-layer marker is current in a new line type table: it comes
    // back as the marker, never as a record read through it.
    ASSERT_NE(t.model.LineTypeTable(), nullptr);
    EXPECT_EQ(gpDbSystem->SetCurLineType("BYLAYER"), 1);
    EXPECT_EQ(gpDbSystem->CurLineType(), t.model.LineTypeTable()->CurLinetype());
    // A null line type after a return of 1 stands for solid. Without a model CurLineType is null
    // as well, but there the setter returned 0, so only the return value tells the two apart.
    EXPECT_EQ(gpDbSystem->SetCurLineType("SOLID"), 1);
    EXPECT_EQ(gpDbSystem->CurLineType(), nullptr);
}

TEST(DbSystem, ModelRegistry) {
    PnDbModel* saved = gpDbSystem->CurModel();
    PnDbModel* a = NamedModel("a.mdw");
    PnDbModel* b = NamedModel("b.mdw");
    PnDbModel* c = NamedModel("c.mdw");
    EXPECT_EQ(gpDbSystem->AddModel(nullptr), 0);
    EXPECT_EQ(gpDbSystem->AddModel(a), 1);
    EXPECT_EQ(gpDbSystem->AddModel(a), 0);
    EXPECT_EQ(gpDbSystem->AddModel(b), 1);
    EXPECT_EQ(gpDbSystem->AddModel(c), 1);
    // The exact count needs an empty model list at the start, so a test that leaves a model
    // entered would make this one fail.
    EXPECT_EQ(gpDbSystem->ModelList().GetCount(), 3);
    EXPECT_EQ(gpDbSystem->GetModel("b.mdw"), b);
    // Model names are matched with letter case, unlike the IsExistSymLib check on library names.
    EXPECT_EQ(gpDbSystem->GetModel("B.mdw"), nullptr);
    EXPECT_EQ(gpDbSystem->SetCurModel("c.mdw"), 1);
    // A name that is not found leaves the current model alone, as the next line shows with c.
    EXPECT_EQ(gpDbSystem->SetCurModel("none"), 0);
    EXPECT_EQ(gpDbSystem->CurModel(), c);
    // StoreCurModel switches to b and remembers c as the previous model. RestoreCurModel then
    // returns to c.
    gpDbSystem->StoreCurModel(b);
    EXPECT_EQ(gpDbSystem->CurModel(), b);
    EXPECT_EQ(gpDbSystem->GetPrevModel(), c);
    gpDbSystem->RestoreCurModel();
    EXPECT_EQ(gpDbSystem->CurModel(), c);
    // Deleting another model leaves the current one; deleting the current
    // one makes the first remaining current.
    EXPECT_EQ(gpDbSystem->DeleteModel("b.mdw"), 1);
    EXPECT_EQ(gpDbSystem->CurModel(), c);
    // The list is a, c by now, so deleting the current c makes a current. Deleting a as well
    // leaves no current model, which is why the saved one is set again at the end.
    EXPECT_EQ(gpDbSystem->DeleteModel(c), 1);
    EXPECT_EQ(gpDbSystem->CurModel(), a);
    EXPECT_EQ(gpDbSystem->DeleteModel("none"), 0);
    EXPECT_EQ(gpDbSystem->DeleteModel(static_cast<PnDbModel*>(nullptr)), 0);
    EXPECT_EQ(gpDbSystem->DeleteModel(a), 1);
    EXPECT_EQ(gpDbSystem->CurModel(), nullptr);
    EXPECT_TRUE(gpDbSystem->ModelList().IsEmpty());
    gpDbSystem->SetCurModel(saved);
}

TEST(DbSystem, SymbolLibrariesLeaveEveryModelWhenDeleted) {
    PnDbModel* saved = gpDbSystem->CurModel();
    PnDbModel* m1 = NamedModel("m1.mdw");
    PnDbModel* m2 = NamedModel("m2.mdw");
    PnDbModel* l1 = NamedModel("lib1.sym");
    PnDbModel* l2 = NamedModel("lib2.sym");
    PnDbModel* l3 = NamedModel("lib3.sym");
    // Each call answers 1 or 0, so a sum of 2 means that both models were entered.
    ASSERT_EQ(gpDbSystem->AddModel(m1) + gpDbSystem->AddModel(m2), 2);
    for (PnDbModel* l : {l1, l2, l3})
        ASSERT_EQ(gpDbSystem->AddSymLib(l), 1);
    EXPECT_EQ(gpDbSystem->AddSymLib(l1), 0);
    // Entering the same library twice in one model keeps a single entry, hence the size of 1
    // below.
    m1->AddSymLibrary(l1);
    m1->AddSymLibrary(l1);
    m2->AddSymLibrary(l1);
    m2->AddSymLibrary(l2);
    EXPECT_EQ(m1->SymLibraryList().size(), 1u);
    // IsExistSymLib ignores letter case while SymLibPtr needs the exact name, so a library can be
    // reported as existing and still not be found under the same spelling.
    EXPECT_EQ(gpDbSystem->IsExistSymLib("LIB2.SYM"), 1);
    EXPECT_EQ(gpDbSystem->SymLibPtr("LIB2.SYM"), nullptr);
    EXPECT_EQ(gpDbSystem->SetCurSymLib("lib3.sym"), 1);
    EXPECT_EQ(gpDbSystem->CurSymLib(), l3);

    // One call removes the library from both models that used it. The current library moves from
    // l3 to l2, the first one left, although l3 was not the one deleted. Models behave
    // differently: deleting another model keeps the current one.
    EXPECT_EQ(gpDbSystem->DeleteSymLib("lib1.sym"), 1);
    EXPECT_EQ(m1->IsRefered(l1), 0);
    EXPECT_EQ(m2->IsRefered(l1), 0);
    EXPECT_EQ(m2->IsRefered(l2), 1);
    EXPECT_EQ(gpDbSystem->CurSymLib(), l2);
    // lib3 is used by no model: it goes, lib2 stays.
    EXPECT_EQ(gpDbSystem->DeleteUnusedSymLibs(), 0);
    // One library is left although the call returned 0, so that return value is not the number
    // removed.
    EXPECT_EQ(gpDbSystem->DbSymLibListPtr()->GetCount(), 1);
    EXPECT_EQ(gpDbSystem->SymLibPtr("lib2.sym"), l2);
    EXPECT_EQ(gpDbSystem->DeleteSymLib(static_cast<PnDbModel*>(nullptr)), 0);
    // The second model still refers to lib2, so both models have to go before the last sweep can
    // empty the library list.
    gpDbSystem->DeleteModel(m1);
    gpDbSystem->DeleteModel(m2);
    // With no open model every library is unused.
    gpDbSystem->DeleteUnusedSymLibs();
    EXPECT_TRUE(gpDbSystem->DbSymLibListPtr()->IsEmpty());
    EXPECT_EQ(gpDbSystem->CurSymLib(), nullptr);
    gpDbSystem->SetCurModel(saved);
}

TEST(DbSystem, FileTypeCallBacksAreFreedWithTheSystem) {
    PnDbSystem system;
    auto* reader = new PsFtypeCallBack{112, 0, nullptr};
    auto* other = new PsFtypeCallBack{99, 0, nullptr};
    EXPECT_EQ(system.AddFtypeCallBack(nullptr), 0);
    EXPECT_EQ(system.AddFtypeCallBack(reader), 1);
    EXPECT_EQ(system.AddFtypeCallBack(reader), 0);
    // Taking out a callback that was never entered returns 0 and changes nothing.
    EXPECT_EQ(system.SubractFtypeCallBack(other), 0);
    EXPECT_EQ(system.AddFtypeCallBack(other), 1);
    // Taking a callback out hands it back to the caller, so the test deletes it. The reader stays
    // entered and is left for the system to free.
    EXPECT_EQ(system.SubractFtypeCallBack(other), 1);
    delete other;
    EXPECT_EQ(system.FtypeCallBacks().GetCount(), 1);
}

TEST(DbSystem, ColourAndLineTypePens) {
    // Declared before the system, so cached pens stay switched on until the system and its pens
    // have been destroyed.
    PenMode mode(1);
    PnDbSystem system;
    system.InitDbSystem();
    // Colour pens do not exist until CreateColorPen has run. After that -4 and -3 are accepted
    // next to 0 and 259, and 260 is the first index past the end.
    EXPECT_EQ(system.ColorPen(5), nullptr);
    system.CreateColorPen();
    EXPECT_NE(system.ColorPen(0), nullptr);
    EXPECT_NE(system.ColorPen(259), nullptr);
    EXPECT_NE(system.ColorPen(-4), nullptr);
    EXPECT_NE(system.ColorPen(-3), nullptr);
    EXPECT_EQ(system.ColorPen(260), nullptr);

    // Eleven line types: the rows grow from 10 to 20 columns and the first
    // pens keep their places.
    std::vector<std::unique_ptr<PnDbLinetypeTableRecord>> records;
    for (int i = 0; i < 11; ++i) {
        auto* dashes = new PnArrayTemplate<double>();
        dashes->Add(2.0 + i);
        dashes->Add(-1.0);
        records.emplace_back(
            new PnDbLinetypeTableRecord(nullptr, "LT" + std::to_string(i), dashes, 0, ""));
        EXPECT_EQ(system.CreatePenFromLtype(records.back().get()), 1) << i;
        // The tenth line type (i = 9) just fills the 10 columns. The eleventh (i = 10) forces the
        // growth to 20.
        if (i == 9) {
            EXPECT_EQ(system.UserPenCapacity(), 10);
        }
    }
    EXPECT_EQ(system.UserPenCapacity(), 20);
    EXPECT_EQ(system.PenCount(), 11);
    // Looked up by row and name after the growth, the pen must still be the pointer the record was
    // given before it.
    EXPECT_EQ(system.UserLtypePen(3, "LT0"), records[0]->Pen(3));
    EXPECT_EQ(system.UserLtypePen(12, "LT10"), records[10]->Pen(12));
    EXPECT_EQ(system.UserLtypePen(3, "none"), nullptr);

    // A second record of a known name shares its pens.
    auto* dashes = new PnArrayTemplate<double>();
    dashes->Add(5.0);
    dashes->Add(-5.0);
    PnDbLinetypeTableRecord twin(nullptr, "LT4", dashes, 0, "");
    // The name alone decides. LT4 was made with dashes 6 and -1 and the twin has 5 and -5, yet it
    // receives the same pens. The 0 here means that nothing new was made, not that the record has
    // no pens.
    EXPECT_EQ(system.CreatePenFromLtype(&twin), 0);
    for (short row = 0; row < PnDbSystem::kUserPenRows; ++row)
        EXPECT_EQ(twin.Pen(row), records[4]->Pen(row));
    EXPECT_EQ(system.PenCount(), 11);

    // Mode 0 makes CreatePenFromLtype do nothing. It also returns 0, but this time the record is
    // left without a pen. This inner scope ends first and gives back mode 1.
    PenMode off(0);
    auto* more = new PnArrayTemplate<double>();
    more->Add(1.0);
    more->Add(-1.0);
    PnDbLinetypeTableRecord late(nullptr, "LATE", more, 0, "");
    EXPECT_EQ(system.CreatePenFromLtype(&late), 0);
    EXPECT_EQ(late.Pen(0), nullptr);
    // Records point at the system's pens, which go with the system.
    for (auto& r : records)
        for (short row = 0; row < PnDbSystem::kUserPenRows; ++row)
            r->SetPen(nullptr, row);
    // The twin is not among the records cleared above but shares the pens of LT4, so its rows are
    // cleared separately.
    for (short row = 0; row < PnDbSystem::kUserPenRows; ++row)
        twin.SetPen(nullptr, row);
}

TEST(DbSystem, TrueTypeFacesAreFoundLetterCaseAside) {
    const std::vector<std::string>& faces = gpDbSystem->TTFaces();
    ASSERT_FALSE(faces.empty()) << "fontconfig lists no TrueType face on this machine";
    // Only the ASCII letters a to z are raised, so other bytes of a face name, such as those of a
    // UTF-8 sequence, stay as they are. The map is still searched by the listed spelling.
    std::string shouted = faces.front();
    for (char& ch : shouted)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(gpDbSystem->FindTTFname(shouted), 1);
    EXPECT_EQ(gpDbSystem->FindTTFname("no such face here"), 0);
    EXPECT_EQ(gpDbSystem->TTFMap().count(faces.front()), 1u);
}

TEST(HostProxies, DefaultsAnswerAsAHostWithoutInterface) {
    PnGUIManager& g = *GfProxyGUIManager();
    std::string group = "g";
    // The answers are summed to check many calls at once. The menu calls that follow answer 1
    // each, hence the 4.
    EXPECT_EQ(g.GetStatusBarStatus() + g.GetUndoStatus() + g.IsPrintable() + g.CanBeProgressing() +
                  g.CannotBeClosed() + g.AddOnLoad("x") + g.About(),
              0);
    EXPECT_EQ(g.LoadMNX("f", group) + g.LoadMenuGroup("f", 0) + g.SaveMNX("f", nullptr) +
                  g.UnLoadMenuGroup("f"),
              4);
    EXPECT_EQ(g.CommandToComment("LINE"), "LINE");
    EXPECT_EQ(g.GetCommandString(), "");
    EXPECT_EQ(g.LoginName(), "");
    // The out parameters start with recognisable values ("kept", the point 1, 2, 3 and the number
    // 7), so a proxy that wrote to them would be noticed.
    std::string kept = "kept";
    EXPECT_EQ(g.GetRegistryValue(&kept, "userpath"), 0);
    EXPECT_EQ(kept, "kept");
    PnGePoint p(1.0, 2.0, 3.0);
    g.GetCursorPt(p);
    EXPECT_EQ(p, PnGePoint(1.0, 2.0, 3.0));
    int n = 7;
    g.GetOptionButton(n);
    EXPECT_EQ(n, 7);
    // LoadTemplate takes a writable buffer, so an array is passed and not a string literal.
    char path[] = "t.mdw";
    EXPECT_EQ(GfProxyFileIO()->LoadTemplate(path), 1);
    EXPECT_EQ(GfProxyFileIO()->LoadFile("t.mdw", 3), 0);
}

TEST(HostProxies, AProxyThatGoesPutsTheLibrarysOwnBack) {
    {
        // Constructing a proxy installs it in the global pointer, and destroying it puts the
        // library's own back. Neither needs a call to register.
        PnProxyGUIManager gui;
        PnProxyFileIO files;
        EXPECT_EQ(gpGUIManager, &gui);
        EXPECT_EQ(gpFileIO, &files);
    }
    EXPECT_EQ(gpGUIManager, GfProxyGUIManager());
    EXPECT_EQ(gpFileIO, GfProxyFileIO());
}

namespace {

// Checks InitFont on font tables of its own (the process's tables keep the
// indices other tests entered): 0 when all holds, else what failed is on
// the standard error.
int CheckFontOrder(const std::filesystem::path& folder) {
    int failed = 0;
    // Failures are printed and counted because this runs in a child process that reports only
    // through its exit status. At most 21 checks can fail, so the count cannot wrap round to 0 as
    // an exit status.
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what.c_str());
            ++failed;
        }
    };
    PnProxyGUIManager gui;
    gui.SetFntPath(folder.string());
    const std::string here = dvp::CurrentDirectory();
    // The 15 are the 11 Latin and 4 Asian fonts listed below. Two of the Latin ones, plain.vf and
    // upper.VF, come from the font folder.
    expect(gui.InitFont() == 15, "not 15 fonts entered");
    expect(dvp::CurrentDirectory() == here, "the current folder changed");
    // The position in this list is the expected index. The two folder fonts take 9 and 10 in name
    // order, although the test writes upper.VF first.
    const char* latin[] = {"fastV.vf",  "blockC.vf", "blockV.vf",  "fastC.vf",
                           "stickC.vf", "stickV.vf", "tromanV.vf", "userC.vf",
                           "fcsV.vf",   "plain.vf",  "upper.VF"};
    const char* korean[] = {"KORdansun.vf", "KORgothic.vf", "KORmyungjo.vf", "JAPdansun.vf"};
    for (int i = 0; i < 11; ++i)
        expect(GfLoadVectorFont(latin[i]) == i, std::string(latin[i]) + " out of place");
    // The Asian fonts are numbered from kVectorFontRow, so the number of Latin fonts does not
    // shift them.
    for (int i = 0; i < 4; ++i)
        expect(GfLoadVectorFont(korean[i]) == kVectorFontRow + i,
               std::string(korean[i]) + " out of place");
    expect(GfLoadVectorFont("not-a-font.txt") == -1, "a text file was taken for a font");
    expect(GfLoadVectorFont("sub.vf") == -1, "a folder was taken for a font");
    // Eleven Latin fonts occupy 0 to 10. This field holds 10, the last index, while gvMaxENGFont
    // below holds 11, the number of fonts.
    expect(gp->m_nMaxEngFont == 10, "the Latin font count is not kept");
    gui.InitFont();
    expect(gvMaxENGFont == 11, "a second start entered fonts again");
    return failed;
}

} // namespace

TEST(HostProxies, FontsOfTheFontFolderFollowTheBuiltInOnesInOrder) {
    const std::filesystem::path folder = pntest::TestFolder() / "fonts";
    std::filesystem::remove_all(folder); // fonts an earlier run left
    // A folder named like a font checks that the extension alone is not enough to be entered.
    std::filesystem::create_directories(folder / "sub.vf");
    // Fonts laid out as the font files are, and a text beside them.
    for (const char* name : {"upper.VF", "plain.vf"})
        std::ofstream(folder / name, std::ios::binary)
            << pntest::VfFile(name, "Latin outlines", 100, 0, pntest::LatinGlyphs());
    std::ofstream(folder / "not-a-font.txt") << "font";
    // A process of its own starts with empty font tables.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs the test program again, so the steps above, including
    // the emptying of the folder, are repeated there before CheckFontOrder starts. The child's
    // exit status is the number of failed checks.
    EXPECT_EXIT(std::exit(CheckFontOrder(folder)), ::testing::ExitedWithCode(0), "");
}

namespace {

// The reader is a plain function and can't carry state of its own, so its calls are counted here.
// The test sets the count to 0 before it loads anything.
int gvReads = 0;

// The version is a mark by which the test recognises that the returned model went through this
// reader.
void ReadCompound(const char*, PnDbModel* model) {
    ++gvReads;
    model->SetVersion("3.10");
}

} // namespace

TEST(HostProxies, LibrariesAndPartsLoadThroughTheCompoundReader) {
    pntest::TestModel t;
    // The drawing's file name supplies the folder in which parts.sym is looked for later.
    t.model.SetFileName((pntest::TestFolder() / "drawing.mdw").string());
    const std::string lib = pntest::WriteFile("parts.sym", "library");
    char libPath[256];
    // LoadSymLib takes a writable path, so the string is copied into a buffer. A path of more than
    // 255 characters would be cut short.
    std::snprintf(libPath, sizeof libPath, "%s", lib.c_str());

    // No reader registered: nothing is made and the user is told.
    gvReads = 0;
    EXPECT_EQ(gpFileIO->LoadSymLib(libPath, 0), nullptr);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_NE(t.messages.shown[0].find(lib), std::string::npos);
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);

    // The registration belongs to this object, so it has to stay in scope for all the loads below.
    const pntest::CompoundReader reader(&ReadCompound);
    ASSERT_TRUE(reader.registered);
    // Found by its file name in the drawing's folder.
    char byName[] = "C:\\elsewhere\\parts.sym";
    auto* loaded = static_cast<PnDbModel*>(gpFileIO->LoadSymLib(byName, 0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(gvReads, 1);
    EXPECT_EQ(loaded->Version(), "3.10");
    // LoadSymLib leaves the new library as the current model, so the drawing is made current again
    // further down. LoadPart keeps the drawing current.
    EXPECT_EQ(gpDbSystem->CurModel(), loaded);
    // Once entered, the same name gives the library without a read.
    gpDbSystem->AddSymLib(loaded);
    EXPECT_EQ(gpFileIO->LoadSymLib(byName, 0), loaded);
    EXPECT_EQ(gvReads, 1);
    gpDbSystem->SetCurModel(&t.model);

    // Asking for the open drawing itself as a part gives null, even with a reader registered.
    EXPECT_EQ(gpFileIO->LoadPart(t.model.FileName(), 0), nullptr);
    auto* part = static_cast<PnDbModel*>(gpFileIO->LoadPart(lib, 0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->FileName(), lib);
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);
    EXPECT_EQ(gpFileIO->LoadPart((pntest::TestFolder() / "missing.mdw").string(), 1), nullptr);
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);

    gpDbSystem->DeleteSymLib(loaded);
    {
        // The part is current while it is deleted. The guard goes at the end of the block, after
        // the delete, and makes the drawing current again.
        PnDbCurrentModel current(part);
        delete part;
    }
    EXPECT_EQ(gpDbSystem->CurModel(), &t.model);
}

TEST(HostProxies, ExistingFilesAreLookedForInTheirFolders) {
    const std::string file = pntest::WriteFile("found.sym", "x");
    // A path that exists is returned unchanged, before there is any test model. An empty name or a
    // missing file gives an empty string.
    EXPECT_EQ(GfGetExistFileName(file), file);
    EXPECT_EQ(GfGetExistFileName(""), "");
    EXPECT_EQ(GfGetExistFileName((pntest::TestFolder() / "none.sym").string()), "");
    pntest::TestModel t;
    // The drawing d.mdw is not written here; its name only supplies the folder. The last part of
    // the wanted path is then looked for there, whether it is split by slashes or backslashes.
    t.model.SetFileName((pntest::TestFolder() / "d.mdw").string());
    EXPECT_EQ(GfGetExistFileName("/far/away/found.sym"), file);
    EXPECT_EQ(GfGetExistFileName("D:\\win\\found.sym"), file);
}
