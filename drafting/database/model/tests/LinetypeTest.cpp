/*
 * Checks how line types are built, read from .lin text, made into pens, purged, merged and stored.
 * The dashes are a list of numbers: positive for a dash, negative for a gap, 0 for a dot.
 * Definitions with brackets also yield elements that carry a text or a shape. LoadLinetype returns
 * how many line types it added and leaves its complaints in LoadReport, so the file tests look at
 * both. A null line type means solid, which is not the same as the by-layer marker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnShxFont.h"

namespace {

// Copies the list into a vector, so that a whole list can be compared in one check; an empty list
// gives an empty vector.
std::vector<double> Values(const PnArrayTemplate<double>& a) {
    return std::vector<double>(a.GetData(), a.GetData() + a.GetCount());
}

// The list is made on the heap because the record's constructor takes it by pointer.
PnArrayTemplate<double>* List(const std::vector<double>& v) {
    auto* a = new PnArrayTemplate<double>(8);
    for (double d : v)
        a->Add(d);
    return a;
}

// Gives null when the table has no line type of that name, so a test that is not sure of the load
// checks the result before using it.
PnDbLinetypeTableRecord* Lt(PnDbLinetypeTable& t, const char* name) {
    return static_cast<PnDbLinetypeTableRecord*>(t.GetAt(name));
}

TEST(LinetypeRecord, ZeroRulePenStyleAndCutting) {
    pntest::TestModel tm;
    // A list of nothing but zeros has no length to repeat, so the record replaces it by one dash
    // of 10000. A record made without a list keeps an empty one and counts as solid.
    PnDbLinetypeTableRecord zero(nullptr, "z", List({0, 0}));
    EXPECT_EQ(Values(*zero.Dashes()), std::vector<double>{10000.0});
    PnDbLinetypeTableRecord empty(nullptr, "e");
    EXPECT_EQ(empty.Dashes()->GetCount(), 0);
    EXPECT_EQ(empty.IsSolid(), 1);
    PnDbLinetypeTableRecord d(nullptr, "d", List({0.5, -0.25, 0}));
    int n = 0;
    std::uint32_t v[3] = {};
    // The shortest dash or gap that is not 0 becomes 3 pixels and sets the scale: 0.25 gives 3,
    // 0.5 gives 0.5 / 0.25 * 3 = 6, and the dot gives 1. The length adds the sizes without their
    // signs, 0.5 + 0.25 = 0.75.
    d.GetDCDash(n, v);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(v, v + 3), (std::vector<std::uint32_t>{6, 3, 1}));
    EXPECT_EQ(d.Length(), 0.75);
    EXPECT_EQ(d.IsSolid(), 0);

    PnArrayTemplate<double> periodic(8);
    for (int i = 0; i < 24; ++i)
        periodic.Add(i % 2 ? -1.0 : 1.0);
    // The list is shortened in place. 24 values that repeat in pairs keep 18, a whole number of
    // pairs, so the pattern still joins up when repeated; 24 values without a repeat keep 11.
    GfCutDashList(periodic);
    EXPECT_EQ(periodic.GetCount(), 18);
    PnArrayTemplate<double> plain(8);
    for (int i = 0; i < 24; ++i)
        plain.Add(i + 1.0);
    GfCutDashList(plain);
    EXPECT_EQ(plain.GetCount(), 11);
}

TEST(LinetypeTable, CurrentLineTypeAndCopies) {
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    // A new model draws by layer. Choosing "solid" makes the current line type null, so null here
    // is a real choice and not a missing value.
    EXPECT_EQ(t.CurLinetype(), GfLtypeByLayer());
    for (const char* n : {"_DASH", "_DOTCENTER", "_PHANTOM"})
        EXPECT_NE(t.GetAt(n), nullptr) << n;
    EXPECT_EQ(Values(*Lt(t, "_DOTCENTER")->Dashes()),
              (std::vector<double>{1.03, -0.206, 0.103, -0.206}));
    EXPECT_EQ(t.SetCurRecord("solid"), 1);
    EXPECT_EQ(t.CurLinetype(), nullptr);
    // The lookup ignores case: _dash finds _DASH.
    EXPECT_EQ(t.SetCurRecord(std::string("_dash")), 1);
    EXPECT_EQ(t.CurLinetype(), Lt(t, "_DASH"));
    // The cast changes only the pointer's type, not its value, so the marker can be compared
    // afterwards. CopyRecord has to hand back both the marker and null as they are, without
    // copying.
    auto* byLayer = reinterpret_cast<PnDbSymbolTableRecord*>(GfLtypeByLayer());
    EXPECT_EQ(t.CopyRecord(byLayer), byLayer);
    EXPECT_EQ(t.CopyRecord(nullptr), nullptr);
}

// The name test.lin matters, since the expected problem messages quote it.
std::string Lin(const std::string& text) {
    return pntest::WriteFile("test.lin", text);
}

TEST(LinetypeFile, SimpleAndComplexDefinitions) {
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    // Line endings are mixed on purpose, and both kinds must load.
    const std::string path = Lin(";; a comment\r\n"
                                 "*HIDDEN,Hidden __ __ __\r\n"
                                 "A,.25,-.125\r\n"
                                 "*DASHDOT,Dash dot __ . __\n"
                                 "*GAS_LINE,Gas line ----GAS----\n"
                                 "A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25\n"
                                 "*DOTTY,only the alignment\n"
                                 "A\n"
                                 "*TRAIL,trailing comma\n"
                                 "A,1,-1,\n");
    // The second argument picks one line type, in any case, and an empty one asks for all. BYLAYER
    // is not in the file and adds nothing; HIDDEN adds 1 the first time and 0 the second, because
    // the table already has it.
    EXPECT_EQ(t.LoadLinetype(path, "BYLAYER"), 0);
    EXPECT_EQ(t.LoadLinetype(path, "hidden"), 1);
    ASSERT_NE(Lt(t, "HIDDEN"), nullptr);
    EXPECT_EQ(Lt(t, "HIDDEN")->AsciiDesc(), "Hidden __ __ __");
    EXPECT_EQ(Values(*Lt(t, "HIDDEN")->Dashes()), (std::vector<double>{0.25, -0.125}));
    EXPECT_EQ(Lt(t, "HIDDEN")->Align(), 0);
    EXPECT_EQ(t.LoadLinetype(path, "HIDDEN"), 0);

    // GAS_LINE, DOTTY and TRAIL are new. HIDDEN is already there and DASHDOT has no definition.
    EXPECT_EQ(t.LoadLinetype(path, ""), 3);
    // A header followed by a header has no definition, and says so.
    EXPECT_EQ(t.GetAt("DASHDOT"), nullptr);
    EXPECT_NE(
        t.LoadReport().ProblemReport().find("test.lin line 5: *DASHDOT has no definition line"),
        std::string::npos)
        << t.LoadReport().ProblemReport();
    // Without values the definition falls under the rule for zero lists and becomes one dash of
    // 10000. The comma at the end of TRAIL adds no third value.
    EXPECT_EQ(Values(*Lt(t, "DOTTY")->Dashes()), std::vector<double>{10000.0});
    EXPECT_EQ(Values(*Lt(t, "TRAIL")->Dashes()), (std::vector<double>{1, -1}));

    PnDbLinetypeTableRecord* gas = Lt(t, "GAS_LINE");
    ASSERT_NE(gas, nullptr);
    ASSERT_NE(gas->Elements(), nullptr);
    std::vector<PsComplexLinetype> e;
    for (POSITION p = gas->Elements()->GetHeadPosition(); p;)
        e.push_back(*gas->Elements()->GetNext(p));
    // The bracket does not make an element of its own: it joins the value before it, here -.2, so
    // three values give three elements.
    ASSERT_EQ(e.size(), 3u);
    // Elements are held in millimetres, the file's values times 25.4: .5 gives 12.7 and -.2 gives
    // -5.08. Scale and offsets are converted too, while Dashes keeps the file's own numbers, as
    // with HIDDEN above.
    EXPECT_DOUBLE_EQ(e[0].length, 12.7);
    EXPECT_DOUBLE_EQ(e[1].length, -5.08);
    EXPECT_EQ(e[1].text, "GAS");
    EXPECT_EQ(e[1].style, "STANDARD");
    EXPECT_DOUBLE_EQ(e[1].scale, 2.54);
    EXPECT_DOUBLE_EQ(e[1].rotation, 0.0);
    EXPECT_DOUBLE_EQ(e[1].xOffset, -2.54);
    EXPECT_DOUBLE_EQ(e[1].yOffset, -1.27);
    EXPECT_DOUBLE_EQ(e[2].length, -6.35);
    EXPECT_EQ(e[2].text, "");
    EXPECT_EQ(gas->Dashes()->GetCount(), 3);
}

// Hostile files: each bad line is named, the rest of the file still loads.
TEST(LinetypeFile, BoundedReadsNameTheLine) {
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    // One alignment field and 30 values, 31 fields in all.
    std::string many = "A";
    for (int i = 0; i < 30; ++i)
        many += i % 2 ? ",-1" : ",1";
    const std::string path =
        Lin("*LONG,x\nA," + std::string(10000, '1') + "\n" + "*MANY,m\n" + many + "\n" +
            "*BAD,b\nA,.5,x\n" + "*HUGE,h\nA,1e400,-1\n" + "*NAN,n\nA,nan,-1\n" +
            "*EARLY,e\nA,[\"T\",S],1\n" + "*GOOD,g\nA,.5,-.5\n");
    // Only MANY and GOOD get in. Every pair takes two lines, so the definitions stand on the even
    // lines that the messages below name.
    EXPECT_EQ(t.LoadLinetype(path, ""), 2);
    EXPECT_NE(t.GetAt("GOOD"), nullptr);
    ASSERT_NE(t.GetAt("MANY"), nullptr);
    // The limit of 20 fields includes the alignment letter, which leaves 19 dashes. Too many
    // fields are reported, but the line type is kept, unlike the other bad lines.
    EXPECT_EQ(Lt(t, "MANY")->Dashes()->GetCount(), 19);
    for (const char* n : {"LONG", "BAD", "HUGE", "NAN", "EARLY"})
        EXPECT_EQ(t.GetAt(n), nullptr) << n;
    const std::string report = t.LoadReport().ProblemReport();
    for (const char* line : {"line 2: longer than", "line 4: more than 20 fields", "line 6: \"x\"",
                             "line 8: \"1e400\"", "line 10: \"nan\"", "line 12: a bracket before"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    // A file that is not there is no exception either: the answer is 0 and the report gives the
    // reason.
    EXPECT_EQ(t.LoadLinetype(pntest::TestFolder().string() + "/none.lin", ""), 0);
    EXPECT_NE(t.LoadReport().ProblemReport().find("cannot be opened"), std::string::npos);
}

// A shape font of two shapes, the second numbered 135.
std::string ShapeFont() {
    // The layout is a 24-byte signature, the lowest and highest shape number, the number of
    // shapes, a number and a size for each shape, and then the shapes' data in the same order.
    std::string d = "AutoCAD-86 shapes 1.0\r\n\x1a";
    d.resize(24, '\0');
    // Writes 16 bits with the low byte first, so 135 becomes 0x87 0x00.
    auto word = [&d](unsigned v) {
        d.push_back(static_cast<char>(v & 0xFF));
        d.push_back(static_cast<char>(v >> 8));
    };
    // The length 6 must be given, because the data holds zero bytes and a plain C string would end
    // at the first one.
    const std::string a("DOT\0\x01\x00", 6);
    const std::string b("Box\0\x02\x00", 6);
    word(1);
    word(135);
    word(2);
    word(1);
    word(static_cast<unsigned>(a.size()));
    word(135);
    word(static_cast<unsigned>(b.size()));
    return d + a + b;
}

TEST(LinetypeFile, ShapeBracketsFindTheirShape) {
    pntest::TestModel tm;
    const std::string font = pntest::WriteFile("ltshapes.shx", ShapeFont());
    std::string big = "AutoCAD-86 bigfont 1.0\r\n\x1a";
    const std::string bigFont = pntest::WriteFile("big.shx", big + std::string(40, '\0'));
    unsigned id = 0;
    // The font spells the name Box, so the search ignores case. Success answers 1 and sets id; a
    // big font or an unknown name answers 0.
    EXPECT_EQ(GfGetIdFromName(font, "BOX", id), 1);
    EXPECT_EQ(id, 135u);
    EXPECT_EQ(GfGetIdFromName(bigFont, "BOX", id), 0);
    EXPECT_EQ(GfGetIdFromName(font, "NONE", id), 0);
    EXPECT_EQ(GfLoadShxFont(pntest::WriteFile("x.shx", "not a font")), -1);

    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    // A name without quotes means a shape, whereas quotes mean text, and the second field is then
    // the path of the font. The font must be on disk before the load, which looks the shape's
    // number up in it.
    const std::string path = Lin("*BOXES,boxes\nA,.25,-.1,[BOX," + font + ",x=-.1,s=.1],-.1,1\n");
    ASSERT_EQ(t.LoadLinetype(path, ""), 1) << t.LoadReport().ProblemReport();
    const PnComplexList* e = Lt(t, "BOXES")->Elements();
    ASSERT_EQ(e->GetCount(), 4);
    const PsComplexLinetype* shaped = e->GetAt(e->FindIndex(1));
    EXPECT_EQ(shaped->shape, 135);
    // For a shape the style holds the font's path instead of a text style's name.
    EXPECT_EQ(shaped->style, font);
    EXPECT_DOUBLE_EQ(shaped->xOffset, -2.54);
    EXPECT_DOUBLE_EQ(shaped->scale, 2.54);
}

TEST(LinetypeTable, PurgeMakesItsUsersSolid) {
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    // GONE has no dashes, which is what Purge looks for, even though a layer, a line and the
    // table's current setting all use it.
    auto* gone = new PnDbLinetypeTableRecord(nullptr, "GONE");
    t.Add(gone);
    t.SetCurRecord(gone);
    auto* layer = new PnDbLayerTableRecord(nullptr, "L", 1, gone);
    tm.model.LayerTable()->Add(layer);
    auto* line =
        new PnDbLine(nullptr, 1, gone, 0.0, 1.0, layer, PnGePoint(0, 0, 0), PnGePoint(1, 0, 0));
    tm.model.AddEntity(line);
    EXPECT_EQ(t.Purge(), 1);
    EXPECT_EQ(t.GetAt("GONE"), nullptr);
    EXPECT_EQ(line->LineType(), nullptr);
    EXPECT_EQ(layer->Linetype(), nullptr);
    // The current line type falls back to by layer, while the line and the layer become solid.
    EXPECT_EQ(t.CurLinetype(), GfLtypeByLayer());
    EXPECT_EQ(t.Purge(), 0);
}

TEST(LinetypeTable, MergingAnotherModelMovesUsersAndMissingLineTypes) {
    // The other model's users come to use this model's line types, so this
    // model outlives it.
    pntest::TestModel to;
    // The two DASHED differ in their dashes, so the check below can tell that the target's
    // definition wins and the source's is not copied over it.
    to.model.LineTypeTable()->Add(new PnDbLinetypeTableRecord(nullptr, "DASHED", List({1, -1})));
    pntest::TestModel from;
    PnDbLinetypeTable& theirs = *from.model.LineTypeTable();
    theirs.Add(new PnDbLinetypeTableRecord(nullptr, "DASHED", List({2, -2})));
    auto* only = new PnDbLinetypeTableRecord(nullptr, "ONLY", List({3, -1}));
    theirs.Add(only);
    auto* line = new PnDbLine(nullptr, 1, Lt(theirs, "DASHED"), 0.0, 1.0, from.Layer0(),
                              PnGePoint(0, 0, 0), PnGePoint(1, 0, 0));
    from.model.AddEntity(line);
    {
        PnDbCurrentModel cur(&to.model);
        to.model.LineTypeTable()->Merge(&theirs, nullptr);
    }
    PnDbLinetypeTable& mine = *to.model.LineTypeTable();
    EXPECT_EQ(line->LineType(), Lt(mine, "DASHED"));
    EXPECT_EQ(Values(*Lt(mine, "DASHED")->Dashes()), (std::vector<double>{1, -1}));
    // The record itself moves over, with the same pointer, instead of being copied.
    EXPECT_EQ(Lt(mine, "ONLY"), only);
    EXPECT_EQ(only->StubTable(), to.model.StubManager());
    EXPECT_EQ(theirs.GetAt("ONLY"), nullptr);
}

// A line type read from its file draws with its own dashes: the shortest
// dash or gap is 3 pixels and the others keep their ratio to it.
TEST(LinetypePens, AFileLineTypeDrawsItsDashes) {
    pntest::TestModel tm;
    // The pen mode is shared through gp. The destructor restores it, so a failed ASSERT that
    // leaves the test early does not change the mode for later tests.
    struct PenMode {
        std::int16_t saved = gp->m_nPenMode;
        PenMode() { gp->m_nPenMode = 1; }
        ~PenMode() { gp->m_nPenMode = saved; }
    };
    // Must come before the load, as the pens are made according to the mode in force. The
    // unique_ptr lets the mode be restored before the end of the test.
    auto mode = std::make_unique<PenMode>();
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    const std::string path = Lin("*DASH21,__ __\nA,.5,-.25\n");
    ASSERT_EQ(t.LoadLinetype(path, ""), 1);
    PnDbLinetypeTableRecord* lt = Lt(t, "DASH21");
    for (short slot = 0; slot < PnDbLinetypeTableRecord::kPenCount; ++slot)
        ASSERT_NE(lt->Pen(slot), nullptr) << slot;
    // Another model's line type of that name shares the pens.
    {
        // This model is gone before the drawing below, so the shared pens have to outlive one of
        // their users.
        pntest::TestModel other;
        ASSERT_EQ(other.model.LineTypeTable()->LoadLinetype(path, ""), 1);
        EXPECT_EQ(Lt(*other.model.LineTypeTable(), "DASH21")->Pen(7), lt->Pen(7));
    }
    dvp::DvImage image(80, 8);
    image.Fill(0xFFFFFF);
    {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        // Keeps the gaps free of background paint, so they show the white fill.
        dc->SetBkMode(dvp::DV_TRANSPARENT);
        dc->SelectPen(lt->Pen(7));
        dc->MoveTo(0, 4);
        dc->LineTo(80, 4);
        // Takes the pen out of the drawing context before the context is destroyed, since the line
        // type still uses it.
        dc->SelectPen(nullptr);
    }
    mode.reset();
    std::string row;
    for (int x = 0; x < 80; ++x)
        row += image.Pixel(x, 4) == 0x0000FF ? '#' : image.Pixel(x, 4) == 0xFFFFFF ? '.' : '?';
    // .5 gives 6 pixels and .25 gives 3, so a period is 9 pixels wide and 27 pixels show three of
    // them. A '?' would stand for a colour that is neither the pen's nor the fill.
    EXPECT_EQ(row.substr(0, 27), "######...######...######...") << row;
    EXPECT_EQ(row.find('?'), std::string::npos) << row;
    // With pens off, none are made.
    PnDbLinetypeTable none(&tm.model);
    ASSERT_EQ(none.LoadLinetype(Lin("*OTHER,o\nA,.5,-.25\n"), ""), 1);
    EXPECT_EQ(Lt(none, "OTHER")->Pen(7), nullptr);
}

TEST(LinetypeTable, MdbRoundTripKeepsDashesAndElements) {
    pntest::TestModel tm;
    PnDbLinetypeTable& t = *tm.model.LineTypeTable();
    const std::string path =
        Lin("*GAS,g\nA,.5,-.2,[\"GAS\",STANDARD,S=.1,R=30,X=-0.1,Y=-.05],-.25\n");
    ASSERT_EQ(t.LoadLinetype(path, ""), 1);
    std::vector<double> longList;
    for (int i = 0; i < 24; ++i)
        longList.push_back(i % 2 ? -0.5 : 1.0);
    t.Add(new PnDbLinetypeTableRecord(nullptr, "LONG", List(longList), 0, "l"));
    t.SetCurRecord("GAS");
    tm.model.ClassManager()->Init();
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        filer.SetModel(&tm.model);
        t.MdbSerialize(&filer);
        // GAS follows the three predefined line types, so its position counted from 0 is 3, and
        // the filer's index adds another 3.
        EXPECT_EQ(filer.GetLtypeIndex(Lt(t, "GAS")), 3 + 3);
    }
    const std::string bytes = file.Bytes();
    pntest::TestModel other;
    // The handles of a file enter a table of their own, as a model read does.
    PnDbStubManager handles(1024);
    PnDbLinetypeTable back;
    PnMemFile in(bytes.data(), bytes.size());
    PnMdbFiler filer(&in, PnArchive::load);
    filer.SetModel(&other.model);
    filer.SetStubManager(&handles);
    {
        PnDbRegistrationOff off;
        back.MdbSerialize(&filer);
    }
    EXPECT_EQ(back.RecordList()->GetCount(), t.RecordList()->GetCount());
    ASSERT_NE(back.CurLinetype(), nullptr);
    EXPECT_EQ(back.CurLinetype()->Name(), "GAS");
    EXPECT_EQ(Values(*Lt(back, "_PHANTOM")->Dashes()), Values(*Lt(t, "_PHANTOM")->Dashes()));
    const PnComplexList* e = Lt(back, "GAS")->Elements();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetCount(), 3);
    const PsComplexLinetype* text = e->GetAt(e->FindIndex(1));
    EXPECT_EQ(text->text, "GAS");
    // The file gives the angle in degrees and the element holds radians: 30 becomes about 0.5236,
    // and storing does not change it.
    EXPECT_DOUBLE_EQ(text->rotation, 30 * M_PI / 180);
    // More than 20 values and no line type file: cut to the longest period
    // that fits.
    EXPECT_EQ(Lt(back, "LONG")->Dashes()->GetCount(), 18);
    EXPECT_EQ(filer.ProblemCount(), 0);

    // Every cut of the stream is refused cleanly.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        // A fresh table for each cut keeps the remains of one failed load out of the next.
        PnDbLinetypeTable damaged;
        PnMemFile part(bytes.data(), cut);
        PnMdbFiler f(&part, PnArchive::load);
        f.SetModel(&other.model);
        PnDbRegistrationOff off;
        EXPECT_THROW(damaged.MdbSerialize(&f), PnArchiveException) << cut;
    }
}

} // namespace
