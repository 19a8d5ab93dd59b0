// The entity records of markup files: every kind saved through the kernel
// and read back is the same markup; the older record forms read as they
// were written; the record faults of earlier writers stay mended.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

#include "dvtestkit/DataFiles.h"

#include "MarkupTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The fixture keeps no state of its own; it only carries the kind to test. The suite instantiated
// below runs its test once for each entry of AllKinds.
class Records : public ::testing::TestWithParam<mt::Kind> {};

// Collects the entities layer by layer, in list order, so tests can pick them by index. GetNext
// returns the entry and moves the position on, which becomes null after the last one. The pointers
// are those held in the lists, not copies, so the tests keep the file alive while they use them.
std::vector<VcEntity*> Entities(VcMarkupFile& file) {
    std::vector<VcEntity*> out;
    unsigned int* lp = file.layers.GetHeadPosition();
    while (lp) {
        auto* layer = static_cast<VcMarkupLayer*>(file.layers.GetNext(lp));
        unsigned int* ep = layer->entList.GetHeadPosition();
        while (ep)
            out.push_back(static_cast<VcEntity*>(layer->entList.GetNext(ep)));
    }
    return out;
}

TEST_P(Records, SavedAndReadBackAreTheSameMarkup) {
    const fs::path dir = dvtest::FreshDir(GetParam().name);
    mt::Messages messages;
    mt::MarkupDocument m(dir);
    VcMarkupEnt* e = GetParam().make(dir);
    // The description and the identifier are taken before the markup goes into the layer and is
    // saved, so the comparison below is with the markup as it was made.
    const std::string before = mt::Describe(e);
    const uint32_t id = e->GetID();
    m.Layer()->AddEntity(e);
    m.Save();
    VcMarkupFile back;
    ASSERT_EQ(m.Load(back), 0) << messages.All();
    const std::vector<VcEntity*> read = Entities(back);
    // read[0] below needs exactly one entity. On a failure the message shows the whole markup
    // file, so the record at fault can be seen without running the test again.
    ASSERT_EQ(read.size(), 1u) << messages.All() << dvtest::ReadBytes(m.mrk);
    EXPECT_EQ(mt::Describe(read[0]), before) << dvtest::ReadBytes(m.mrk);
    EXPECT_NE(read[0]->GetID(), id) << "every markup read gets an identifier of its own";
    // The hyperlinks tell of a target out of the folder and of a program.
    if (std::string(GetParam().name).rfind("hyperlink", 0) != 0)
        EXPECT_TRUE(messages.Seen().empty()) << messages.All();
}

// The name of a kind becomes part of the test's name and, in the test, its folder. GoogleTest
// wants such names unique and made of letters, digits and underscores, which also holds for any
// kind added to AllKinds.
INSTANTIATE_TEST_SUITE_P(EveryKind, Records, ::testing::ValuesIn(mt::AllKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// A markup file holding the text given between its frame's lines.
struct Written {
    explicit Written(const std::string& name) : dir(dvtest::FreshDir(name)), m(dir) {}
    // Wraps the records in one layer called Marks. A version below 40 also gets a HEADER block,
    // whose count of 2 covers the two lines after it. A versionLine replaces only the text of the
    // version line: version still decides about the HEADER, so a test that gives its own line must
    // pass a fitting number too.
    void Write(const std::string& records, int version = 40, const std::string& versionLine = "") {
        std::string text = "Dravelin Markup File\n";
        text += versionLine.empty() ? "Version 0.0 " + std::to_string(version) + "\n"
                                    : versionLine + "\n";
        if (version < 40)
            text += "HEADER 2\nskipped one\nskipped two\n";
        text += "MODEL_BEGIN\nCURRENT_LAYER\n  \nLAYER_BEGIN\nMarks\nann\n2024.1.2\n255\n1\n0\n";
        text += records;
        text += "LAYER_END\nMODEL_END\nEND OF FILE\n";
        dvtest::WriteBytes(m.mrk, text);
    }
    // Each call loads into a new VcMarkupFile and destroys the one before, so entities from an
    // earlier Read must not be used after it. The kernel's result stays in result for the test to
    // check.
    std::vector<VcEntity*> Read() {
        back = std::make_unique<VcMarkupFile>();
        result = m.Load(*back);
        return Entities(*back);
    }
    // Members are initialised in the order they are declared, and m is built from dir, so dir has
    // to stay ahead of it.
    fs::path dir;
    mt::MarkupDocument m;
    std::unique_ptr<VcMarkupFile> back;
    // Neither of the results the tests expect, 0 and 1, so a test that forgot to read cannot pass
    // by chance.
    short result = -1;
};

// The view record that opens each entity here: fifteen lines, in this order. Page 2 is looked up
// again in the test of the text lines.
const char kView[] = "PAGE: 2\nTOL: 0.5\nCLIPDIST: 300\nSCALE: 160\nINITSCALE: 320\n"
                     "FITSCALE: 0.8\nWIDTH: 400\nHEIGHT: 320\nEYEFACTOR: 1.5\n"
                     "EYE: 0 0 300\nORG: 0 0 0\nUPVEC: 0 1 0\nBOXMIN: -1 -1 -1\n"
                     "BOXMAX: 1 1 1\nBOXCENTER: 0 0 0\n";
const char kAttrib[] = "COLOR: 255\nWIDTH: 1.000000\nTYPE: 0\n";
// The older form gives the colour as fractions. 0.5 of 255 is 127.5, cut to 127, and with red in
// the lowest byte the colour is 255 + 127 * 256 = 32767, the number the arc leader's row expects.
const char kOldAttrib[] = "RGB 1.0 0.5 0.0\n";

TEST(RecordForms, OlderFilesReadAsTheirWritersMeantThem) {
    struct Row {
        // Also names the folder of the row and picks the version: names that begin with "old" are
        // written as version 30, the others as 40. A new row for an older form needs that prefix.
        const char* name;
        std::string records;
        // It is searched for as it stands, blanks included: the blank that ends "scale 1 " keeps a
        // scale of 1.5 from matching. The points of a dimension stand without a gap, so
        // "0,0,05,0,09,0,0" is 0,0,0 then 5,0,0 then 9,0,0. In the diameter row the first of these
        // is the middle of 5,0,0 and -5,0,0, and 7,7,7 does not appear. The plot row shows the
        // pens turned round: 1 and 0 in the file become 0 and 1.
        std::string expect; // a piece of the description of each markup read
        size_t count;
    } rows[] = {
        {"old_leader_takes_an_arrow",
         std::string("ENTITY_BEGIN\n3D_LEADER\n") + kView + kOldAttrib +
             "X 1\n1\n2\nP 0 0 0\nP 0 0 0\nP 0 0 0\nKIND LINE\nNUM: 2\nPNT: 0 0 0\n"
             "PNT: 5 0 0\nENTITY_END\n",
         "polyline arrows 1", 1},
        {"old_arc_leader_becomes_its_polygon",
         std::string("ENTITY_BEGIN\n3D_LEADER\n") + kView + kOldAttrib +
             "X 1\n1\n2\nP 0 0 0\nP 0 0 0\nP 0 0 0\nKIND ARC\nR: 2\nSA: 0\nEA: 1.5\n"
             "CP: 0 0 0\nNX: 1 0 0\nNY: 0 1 0\nENTITY_END\n",
         "type 603 visible 1 attrib 0/0/32767", 1},
        {"old_polyline_has_no_arrow",
         std::string("ENTITY_BEGIN\n3D_POLYLINE\n") + kView + kOldAttrib +
             "NUM: 3\nPNT: 0 0 0\nPNT: 1 0 0\nPNT: 1 1 0\nENTITY_END\n",
         "polyline arrows 0 normal 0,0,1: 0,0,0 1,0,0 1,1,0", 1},
        {"old_text_takes_the_settings_font",
         std::string("ENTITY_BEGIN\n3D_TEXT\n") + kView + kOldAttrib +
             "LINES 2\nab\ncd\nX 0\nPNT: 1 2 0\nH: 3.5\n1\n2\n3\n4\nP 0 0 0\nP 0 0 0\n"
             "ENTITY_END\n",
         "text [ab\ncd\n] label 0 height 3.5", 1},
        {"old_ttf_text_takes_the_first_word_of_its_face",
         std::string("ENTITY_BEGIN\n3D_TTF_TEXT\n") + kView + kOldAttrib +
             "X 1\nLINENUM: 1\nhi\nPNT: 0 0 0\nPNT: 1 0 0\nPNT: 1 1 0\nPNT: 0 1 0\n"
             "FONTNAME: Arial Narrow\nFontHeight: -12\nFontItalic: 0\nFontStrikeOut: 0\n"
             "FontCharSet: 0\nFontUnderLine: 0\nFontFontSize: 9\nTextHeight: 2.5\n"
             "ENTITY_END\n",
         "font Arial/-12", 1},
        {"old_hyperlink_has_one_note_line",
         std::string("ENTITY_BEGIN\n3D_BITMAP_LIST\n") + kView + kOldAttrib +
             "INPNT: 1 1 0\nSite\nthe note\n(null)\nTYPE: 0\nsite.dgn\n(null)\n"
             "WIDTH-HEIGHT: 16 16\nDIBSize: 0\n\nENTITY_END\n",
         "hyperlink [Site] [the note] 0 [site.dgn] [] []", 1},
        {"old_dimension_skips_its_seventeen_lines",
         std::string("ENTITY_BEGIN\n3D_DIM_RADIUS\n") + kView + kOldAttrib +
             "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n"
             "CP: 0 0 0\nSXP: 9 0 0\nSLP: 4 0 0\nNZ: 0 0 1\n1\n2\n3\nP 0 0 0\nENTITY_END\n",
         "dimrad 0,0,04,0,09,0,00,0,1", 1},
        {"old_diameter_takes_its_points_in_their_order",
         std::string("ENTITY_BEGIN\n3D_DIM_DIA\n") + kView + kOldAttrib +
             "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n"
             "P: 9 0 0\nP: 5 0 0\nP: 7 7 7\nP: -5 0 0\nP: 0 0 1\n1\n2\n3\nP 0 0 0\nENTITY_END\n",
         "dimdia 0,0,05,0,09,0,00,0,1 0", 1},
        {"old_picture_symbol_is_scaled",
         std::string("ENTITY_BEGIN\n3D_WRAPPER\n") + kView + kOldAttrib +
             "NAME: none.wmf\nSCALE: 11.7\nORG: 1 2 0\nTYPE: FILE_IMAGE\nSUBTYPE: WMF\n"
             "SIZE: 3\nabc\nEOD\nENTITY_END\n",
         "symbol 1,2,0 scale 1 ", 1},
        {"old_plot_pens_are_inverted",
         std::string("ENTITY_BEGIN\nSYMBOL\n") + kView + kOldAttrib +
             "NAME: p.plt\nSCALE: 1.5\nORG: 0 0 0\nTYPE: FILE_HPGL\nFLOATPOLYLINE\n2\n"
             "    0.0000,    0.0000,1\n   10.0000,    0.0000,0\nENTITY_END\n",
         "poly 0: 0,0,0 10,0,1", 1},
        {"plot_without_polylines_is_an_empty_plot",
         std::string("ENTITY_BEGIN\nSYMBOL\n") + kView + kAttrib +
             "NAME: p.plt\nSCALE: 1.5\nORG: 0 0 0\nTYPE: FILE_HPGL\nENTITY_END\n",
         "doc 19 p.plt", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mt::Messages messages;
        Written w(row.name);
        w.Write(row.records, std::string(row.name).rfind("old", 0) == 0 ? 30 : 40);
        const std::vector<VcEntity*> read = w.Read();
        ASSERT_EQ(w.result, 0) << messages.All();
        // An ASSERT, since the loop below would pass without checking anything if no markup had
        // been read.
        ASSERT_EQ(read.size(), row.count) << messages.All();
        for (VcEntity* e : read)
            EXPECT_NE(mt::Describe(e).find(row.expect), std::string::npos) << mt::Describe(e);
    }
}

TEST(RecordForms, OldCloudListIsBuiltAgainFromItsRectangle) {
    Written w("cloud_list");
    std::string record = std::string("ENTITY_BEGIN\n3D_CLOUD_LIST\n") + kView + kOldAttrib;
    // Six points from 0,0 to 10,5, each followed by six more lines of the old record. The corners
    // of the rectangle are the least and the greatest of them.
    for (int i = 0; i < 6; ++i)
        record +=
            "P: " + std::to_string(i * 2) + " " + std::to_string(i) + " 0\n1\n2\n3\n4\n5\n6\n";
    record += "ENTITY_END\n";
    w.Write(record, 30);
    // This test loads by itself instead of calling Read, because Read passes no view and here the
    // markup file is loaded with one.
    VcGL gl;
    mt::PlanView(gl);
    w.back = std::make_unique<VcMarkupFile>();
    ASSERT_EQ(w.m.Load(*w.back, &gl), 0);
    const std::vector<VcEntity*> read = Entities(*w.back);
    ASSERT_EQ(read.size(), 1u);
    auto* cloud = dynamic_cast<VcMarkupCloud*>(read[0]);
    ASSERT_TRUE(cloud);
    // Nine arcs from six stored entries: the arcs are made anew and not taken over one for one.
    EXPECT_EQ(cloud->arcs.GetSize(), 9);
}

TEST(RecordForms, VersionsAndCurrentLayer) {
    {
        Written w("version41");
        // Just one above 40, the version the other tests write as the current one.
        w.Write("", 40, "Version 0.0 41");
        w.Read();
        EXPECT_EQ(w.result, 1) << "a newer version is refused";
    }
    {
        Written w("version2");
        // The 30 is there for the HEADER block only; the version line itself is the text given.
        // The 57 is above 40 but comes after 2.0, so the file is not refused as 41 was, and its
        // version is then 22.
        w.Write(std::string("ENTITY_BEGIN\n3D_POLYLINE\n") + kView + kOldAttrib +
                    "NUM: 2\nPNT: 0 0 0\nPNT: 1 0 0\nENTITY_END\n",
                30, "Version 2.0 57");
        const std::vector<VcEntity*> read = w.Read();
        EXPECT_EQ(w.result, 0);
        EXPECT_EQ(w.back->version, 22);
        EXPECT_EQ(read.size(), 1u) << "read with the older forms";
    }
    {
        Written w("blank_current");
        w.Write("");
        w.Read();
        // The layer named in CURRENT_LAYER is two blanks, yet a current layer must be set: the one
        // layer of the file.
        ASSERT_TRUE(w.back->curLayer);
        EXPECT_STREQ(w.back->curLayer->name, "Marks") << "two blanks name no layer";
    }
}

TEST(RecordForms, TextLinesAndTheOptionalWeight) {
    Written w("text_lines");
    // The record goes from the face to the height, italic and the rest without a line for the
    // weight, and must still be read to its end.
    w.Write(std::string("ENTITY_BEGIN\n3D_TTF_TEXT\n") + kView + kAttrib +
            "LINENUM: 3\na\nb\nc\nPNT: 0 0 0\nPNT: 1 0 0\nPNT: 1 1 0\nPNT: 0 1 0\n"
            "FONTNAME: DIMArial Narrow\nFontHeight: -12\nFontItalic: 0\nFontStrikeOut: 0\n"
            "FontCharSet: 0\nFontUnderLine: 0\nFontFontSize: 9\nTextHeight: 2.5\nENTITY_END\n");
    const std::vector<VcEntity*> read = w.Read();
    ASSERT_EQ(read.size(), 1u);
    auto* text = dynamic_cast<VcMarkupText*>(read[0]);
    ASSERT_TRUE(text);
    // The lines are joined with a carriage return and a line feed, with none after the last.
    EXPECT_EQ(text->text, "a\r\nb\r\nc");
    EXPECT_STREQ(text->font.faceName, "Arial Narrow") << "blanks kept, the prefix made a label";
    // The DIM in front of the face name in the file is not kept as part of the name; it comes back
    // as this flag.
    EXPECT_EQ(text->label, 1);
    ASSERT_TRUE(text->GetViewRecord());
    EXPECT_EQ(text->GetViewRecord()->page, 2u);
}

// The faults of earlier writers and readers, each with what it did.
TEST(RecordFaults, WhatEarlierReadersLostComesBackWhole) {
    const fs::path dir = dvtest::FreshDir("faults");
    mt::Messages messages;
    mt::MarkupDocument m(dir);
    VS_ATTRIB a{0, 1.0, 255};
    // A text line longer than the old 253-character line buffer.
    const std::string longLine(300, 'x');
    VcPoint3D c[4];
    VS_FONTINFO font{};
    std::snprintf(font.faceName, sizeof font.faceName, "%s", "DejaVu Sans");
    // The order in which the five markups are added matters: the checks below pick them by index,
    // from read[0] for this text to read[4] for the hyperlink.
    m.Layer()->AddEntity(new VcMarkupText((longLine + "\r\nshort").c_str(), c, font, 2.0, a, 0));
    // Without a view record: read as if the next fifteen lines were its view.
    VcPoint3D p(1, 2, 3), q(4, 5, 6);
    m.Layer()->AddEntity(new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE));
    // A rectangle came back as an open polyline.
    VcPoint3D r[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    // Five points for four corners: the last repeats the first, which closes the outline. The type
    // code given with it is what tells a rectangle from a polyline with the same points.
    VS_3DPOLYLINE rect{5, r};
    m.Layer()->AddEntity(new VcMarkupPolyLine(&rect, a, VD_MRK_RECT));
    // A symbol path with blanks was cut at the first one; the picture went
    // through a fixed temporary file.
    VcImage picture;
    picture.pixels = mt::Bands(4, 4);
    picture.SetMBox();
    // Nothing has to exist at this path. The picture itself comes from the bands above, and only
    // the text of the path is under test.
    picture.path = "/a folder/with blanks/stamp.wmf";
    VcPoint3D at(0, 0, 0);
    m.Layer()->AddEntity(new VcMarkupSymbol(&at, 1.0, &picture, a));
    // Empty hyperlink strings came back as "(null)".
    VS_FONTINFO f{};
    m.Layer()->AddEntity(
        new VcMarkupHyperLink(VcPoint3D(), "", "", 0, "", "", "", 16, 16, 1.0, f, a));
    const fs::path fixedName = fs::path(vgGVariable.tempDirectory) / "00000000.wmf";
    // The temporary folder is shared, so a file of that name may already be there. What is noted
    // here is compared after saving and loading, and only a change counts as a failure.
    const bool fixedBefore = fs::exists(fixedName);
    m.Save();
    VcMarkupFile back;
    ASSERT_EQ(m.Load(back), 0) << messages.All();
    const std::vector<VcEntity*> read = Entities(back);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(static_cast<VcMarkupText*>(read[0])->text, longLine + "\r\nshort");
    EXPECT_FALSE(read[1]->GetViewRecord());
    EXPECT_EQ(mt::Describe(read[1]).find("polyline arrows 0 normal 0,0,1: 1,2,3 4,5,6"),
              mt::Describe(read[1]).find("polyline"));
    EXPECT_EQ(read[2]->GetEntType(), VD_MRK_RECT);
    // The picture is reached through document, so both pointers are checked before the path is
    // read.
    auto* symbol = dynamic_cast<VcMarkupSymbol*>(read[3]);
    ASSERT_TRUE(symbol && symbol->document);
    EXPECT_STREQ(symbol->document->path.GetString(), "/a folder/with blanks/stamp.wmf");
    EXPECT_EQ(fs::exists(fixedName), fixedBefore) << "no fixed temporary file";
    auto* link = dynamic_cast<VcMarkupHyperLink*>(read[4]);
    ASSERT_TRUE(link);
    for (const VcString* s :
         {&link->name, &link->note, &link->target, &link->parameters, &link->iconPath})
        EXPECT_TRUE(s->IsEmpty()) << s->GetString();
}

TEST(RecordFaults, HiddenAndForeignEntitiesAreNotWritten) {
    const fs::path dir = dvtest::FreshDir("hidden");
    mt::Messages messages;
    mt::MarkupDocument m(dir);
    VcPoint3D p(0, 0, 0), q(1, 1, 0);
    VS_ATTRIB a{0, 1.0, 255};
    auto* hidden = new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE);
    // Three markups, three outcomes: with visible at 0 nothing is written at all, the selected one
    // is written like any other because its visible bit is still set beside the flag, and the one
    // with a strange type code leaves a record with nothing in it.
    hidden->visible = 0;
    m.Layer()->AddEntity(hidden);
    auto* selected = new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE);
    selected->visible = 1 | VD_MRK_SELECTED;
    m.Layer()->AddEntity(selected);
    auto* foreign = new VcMarkupPolyLine(&p, &q, a, 77);
    m.Layer()->AddEntity(foreign);
    // The type code alone makes this fail with 1; there is no file for it to write to.
    EXPECT_EQ(foreign->SaveEntity(nullptr), 1);
    m.Save();
    const std::string text = dvtest::ReadBytes(m.mrk);
    EXPECT_NE(text.find("ENTITY_BEGIN\nENTITY_END\n"), std::string::npos)
        << "another type code leaves an empty record";
    VcMarkupFile back;
    ASSERT_EQ(m.Load(back), 0);
    // Only the selected line comes back. The count of 1 in the message below is the empty record;
    // the hidden markup is not in the file and so is not counted. An unreadable record does not
    // fail the load, whose result is still 0.
    EXPECT_EQ(Entities(back).size(), 1u);
    EXPECT_NE(messages.All().find("1 markup entities that could not be read"), std::string::npos)
        << messages.All();
}

} // namespace

namespace {

// Numbers are written and read in the C form whatever the user's locale.
TEST(RecordLocale, GermanNumbersStayPoints) {
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale is changed.
    const std::string kept = was ? was : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    const fs::path dir = dvtest::FreshDir("locale");
    mt::MarkupDocument m(dir);
    VcPoint3D a(1.5, -2.25, 0), b(3.125, 4, 0.5);
    m.Layer()->AddEntity(new VcMarkupPolyLine(&a, &b, VS_ATTRIB{0, 0.75, 255}, VD_MRK_LINE));
    m.Save();
    const std::string text = dvtest::ReadBytes(m.mrk);
    // With the German locale in force, a plain printf would write 1,500000 here.
    EXPECT_NE(text.find("PNT: 1.500000 -2.250000 0.000000"), std::string::npos) << text;
    EXPECT_NE(text.find("WIDTH: 0.750000"), std::string::npos) << text;
    VcMarkupFile back;
    EXPECT_EQ(m.Load(back), 0);
    auto* line = static_cast<VcMarkupPolyLine*>(
        static_cast<VcMarkupLayer*>(back.layers.GetHead())->entList.GetHead());
    // The values have at most three decimals and are exact in binary, so the six decimals of the
    // file lose nothing. A reader that followed the locale would stop at the point and give 3.
    EXPECT_DOUBLE_EQ(line->points[1].x, 3.125);
    EXPECT_DOUBLE_EQ(line->attrib.width, 0.75);
    // The locale belongs to the whole process and would otherwise stay German for the tests that
    // run later. The checks above are EXPECTs, which carry on after a failure; an ASSERT among
    // them would return before this line.
    std::setlocale(LC_NUMERIC, kept.c_str());
}

} // namespace
