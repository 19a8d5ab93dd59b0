// Feature control frames: box texts measured in the vector fonts' glyph
// extents, the outline and text places the grid gives, justification,
// transforms, picks, explode (with and without a text maker), both records
// and the undo data, font indexes found again by name, damaged records,
// and the frame drawn on the painting layer where its geometry puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "PnTestModel.h"
#include "PnVfSource.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

namespace {

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

void ExpectNear(const PnGePoint& a, const PnGePoint& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

// Latin fonts (entries 0 and 1) whose "A" (u 33) is 70 units wide (right 80, left 10) and
// 100 high, and a Korean one holding glyph 1440 (B0 A1), 90 by 80.
std::unique_ptr<PsVectorFont> Font(const std::string& name, const std::string& description, long u,
                                   unsigned right, unsigned left, unsigned height) {
    std::map<long, pntest::VfGlyph> g{
        {u,
         {{0x04, 0, 0, 0x04, 40, 100, 0x04, 80, 0, 0x04, 20, 50, 0x04, 60, 50, 0x01, 0, 0},
          right,
          left}}};
    std::string bytes = pntest::VfFile(name, description, 100, 0, g);
    bytes[116 + 11 * static_cast<std::size_t>(u) + 10] = static_cast<char>(height);
    std::string why;
    return GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                            &why);
}

struct Fonts {
    Fonts() {
        GfSetVectorFontData(0, 0, Font("fcsT.vf", "Latin", 33, 80, 10, 100));
        GfSetVectorFontData(0, 1, Font("fcsS.vf", "Latin", 33, 80, 10, 100));
        GfSetVectorFontData(1, 0, Font("KORfcs.vf", "KS5601", 1440, 90, 0, 80));
    }
    ~Fonts() {
        GfSetVectorFontData(0, 0, nullptr);
        GfSetVectorFontData(0, 1, nullptr);
        GfSetVectorFontData(1, 0, nullptr);
        gvGlyphPool.Reset();
    }
};

// The editor's rows: up to 8 boxes with texts of up to 20 bytes.
struct Rows {
    FCS_BOX boxes[PnDbFCS::kMaxBoxes];
    char texts[PnDbFCS::kMaxBoxes][PnDbFCS::kTextBytes] = {};
    std::int16_t eng[PnDbFCS::kMaxBoxes][PnDbFCS::kTextBytes] = {};
    std::int16_t kor[PnDbFCS::kMaxBoxes][PnDbFCS::kTextBytes] = {};
    int count = 0;
    Rows& Box(std::int16_t col, std::int16_t row, std::int16_t span, std::int16_t rows,
              const char* text) {
        FCS_BOX& b = boxes[count];
        b.col = col;
        b.row = row;
        b.colSpan = span;
        b.rowSpan = rows;
        std::strncpy(texts[count], text, PnDbFCS::kTextBytes);
        ++count;
        return *this;
    }
};

PnDbFCS* Frame(Rows& r, const PnGePoint (&pts)[4], double angle = 0.0, double w = 10, double h = 8,
               PnDbLayerTableRecord* layer = nullptr) {
    return new PnDbFCS(nullptr, 3, nullptr, 0.0, 1.0, layer, angle, w, h, 1, r.count, 0, pts,
                       r.boxes, r.texts, r.eng, r.kor, 1);
}

// One row of five cells: boxes in columns 0, 1 (span 3) and 4.
struct OneRow {
    Rows rows;
    PnGePoint pts[4] = {P(0, 0), P(50, 0), P(50, 8), P(0, 8)};
    OneRow() { rows.Box(0, 0, 1, 1, "A").Box(1, 0, 3, 1, "AA").Box(4, 0, 1, 1, "A"); }
};

std::string Describe(const PnDbFCS& f) {
    std::ostringstream s;
    s.precision(17);
    const std::string base = pntest::Describer().Of(&f);
    s << base.substr(base.find(' '));
    for (int i = 0; i < 4; ++i)
        s << " (" << f.BoxPt(i).x << "," << f.BoxPt(i).y << "," << f.BoxPt(i).z << ")";
    s << " " << f.FWidth() << "x" << f.FHeight() << " a" << f.Angle();
    for (POSITION p = f.FCSBoxList().GetHeadPosition(); p;) {
        const FCS_BOX* b = f.FCSBoxList().GetNext(p);
        s << " [" << b->col << "," << b->row << "," << b->colSpan << "," << b->rowSpan << " "
          << b->width << "x" << b->height << " '" << b->text << "'";
        for (std::size_t i = 0; i < b->text.size(); ++i)
            s << " " << b->engFonts[i] << "/" << b->korFonts[i];
        s << "]";
    }
    return s.str();
}

TEST(FcsBoxes, CharactersAndTextsMeasureByTheirGlyphs) {
    Fonts fonts;
    struct Row {
        const char* text;
        double width, height;
    };
    // "A": 70 units of 100 at width 7.5; a missing glyph 100 by 100; the
    // Korean glyph 90 by 80; a gap of 0.75 between characters, none after.
    const Row rows[] = {
        {"A", 5.25, 6.0},       {"AA", 5.25 * 2 + 0.75, 6.0},
        {"B", 7.5, 6.0},        {"A\xB0\xA1", 5.25 + 0.75 + 6.75, 6.0},
        {"\xB0\xA2", 7.5, 6.0}, {"", 0.0, 0.0},
    };
    const std::int16_t zero[4] = {};
    for (const Row& r : rows) {
        double w = -1, h = -1;
        GfFindFCSBoxWH(r.text, zero, zero, 7.5, 6.0, &w, &h);
        EXPECT_NEAR(w, r.width, 1e-12) << r.text;
        EXPECT_NEAR(h, r.height, 1e-12) << r.text;
    }
    double w = 0, h = 0;
    EXPECT_EQ(GfCalcCharBoxWH('\xB0', '\xA1', 10, 10, 0, 0, &w, &h), 1);
    EXPECT_DOUBLE_EQ(h, 8.0);
    // A font that is not loaded gives the default size.
    EXPECT_EQ(GfCalcCharBoxWH('A', 0, 10, 10, 25, 0, &w, &h), 0);
    EXPECT_DOUBLE_EQ(w, 10.0);
    // Putting after a box that is not in the list appends.
    PnFcsBoxList list;
    FCS_BOX model, stranger;
    model.col = 2;
    const std::int16_t fonts3[3] = {1, 2, 3};
    FCS_BOX* first = GfPutFCSBox(&list, nullptr, &model, "ab", fonts3, nullptr);
    GfPutFCSBox(&list, &stranger, &model, "c", nullptr, nullptr);
    GfPutFCSBox(&list, first, &model, "d", nullptr, nullptr);
    EXPECT_EQ(first->korFonts, std::vector<std::int16_t>(2, 0));
    EXPECT_EQ(first->engFonts, std::vector<std::int16_t>({1, 2}));
    std::string order;
    for (POSITION p = list.GetHeadPosition(); p;) {
        FCS_BOX* b = list.GetNext(p);
        order += b->text;
        EXPECT_EQ(b->col, 2);
        EXPECT_EQ(b->engFonts.size(), b->text.size());
        delete b;
    }
    EXPECT_EQ(order, "abdc");
}

TEST(FcsGeometry, OutlineAndTextFollowTheGrid) {
    Fonts fonts;
    pntest::RecordModel m;
    struct Row {
        const char* name;
        Rows rows;
        std::vector<PnGePoint> pts;
        std::vector<std::pair<PnGePoint, PnGePoint>> outline;
    };
    std::vector<Row> table;
    {
        OneRow one;
        table.push_back({"one row",
                         one.rows,
                         {one.pts, one.pts + 4},
                         {{P(0, 0), P(0, 8)},
                          {P(0, 8), P(50, 8)},
                          {P(0, 0), P(50, 0)},
                          {P(10, 0), P(10, 8)},
                          {P(40, 0), P(40, 8)},
                          {P(50, 0), P(50, 8)}}});
    }
    {
        // A box over both rows, then 4 columns above and 3 below.
        Rows r;
        r.Box(0, 0, 2, 2, "A").Box(2, 1, 4, 1, "AA").Box(2, 0, 3, 1, "A");
        table.push_back({"two rows",
                         r,
                         {P(0, 0), P(60, 0), P(60, 16), P(0, 16)},
                         {{P(0, 0), P(0, 16)},
                          {P(20, 8), P(60, 8)},
                          {P(0, 16), P(60, 16)},
                          {P(0, 0), P(50, 0)},
                          {P(20, 0), P(20, 16)},
                          {P(60, 8), P(60, 16)},
                          {P(50, 0), P(50, 8)}}});
    }
    {
        // Two rows without a spanning box: a middle line edge to edge.
        Rows r;
        r.Box(0, 0, 2, 1, "A").Box(0, 1, 3, 1, "A");
        table.push_back({"stacked",
                         r,
                         {P(0, 0), P(30, 0), P(30, 16), P(0, 16)},
                         {{P(0, 0), P(0, 16)},
                          {P(0, 8), P(30, 8)},
                          {P(0, 16), P(30, 16)},
                          {P(0, 0), P(30, 0)},
                          {P(20, 0), P(20, 8)},
                          {P(30, 8), P(30, 16)}}});
    }
    for (Row& row : table) {
        for (double angle : {0.0, 30.0}) {
            // The same frame turned about its first corner, placed at (5, 7).
            const PnGeMatrix turn =
                PnGeMatrix::Translation(PnGeVector(5, 7, 0)) * PnGeMatrix::Rotation(angle, P(0, 0));
            PnGePoint pts[4];
            for (int i = 0; i < 4; ++i)
                pts[i] = turn * row.pts[i];
            std::unique_ptr<PnDbFCS> f(Frame(row.rows, pts, angle));
            EXPECT_EQ(f->GetType(), std::string(row.name) == "two rows" ? 2 : 1);
            const std::vector<PnGeLine> lines = f->Outline();
            ASSERT_EQ(lines.size(), row.outline.size()) << row.name;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string what = std::string(row.name) + " line " + std::to_string(i);
                ExpectNear(lines[i].StartPt(), turn * row.outline[i].first, what);
                ExpectNear(lines[i].EndPt(), turn * row.outline[i].second, what);
            }
            // Texts centred in their columns, 0.125 H up (0.625 H over two
            // rows).
            for (POSITION p = f->FCSBoxList().GetHeadPosition(); p;) {
                const FCS_BOX* b = f->FCSBoxList().GetNext(p);
                const double x = (b->colSpan * 10 - b->width) / 2 + b->col * 10;
                const double y = b->rowSpan == 2 ? 5.0 : b->row * 8 + 1.0;
                ExpectNear(f->TextStart(*b), turn * P(x, y), std::string(row.name) + " text");
            }
        }
    }
    // The box of span 3 holding "AA": 11.25 wide, so it starts at 19.375.
    OneRow one;
    std::unique_ptr<PnDbFCS> f(Frame(one.rows, one.pts));
    const FCS_BOX* middle = f->FCSBoxList().GetAt(f->FCSBoxList().FindIndex(1));
    EXPECT_DOUBLE_EQ(middle->width, 11.25);
    EXPECT_DOUBLE_EQ(one.rows.boxes[1].width, 11.25);
    ExpectNear(f->TextStart(*middle), P(19.375, 1), "span 3");
    PnDbFCS empty;
    EXPECT_EQ(empty.GetType(), 1);
}

TEST(FcsGeometry, JustificationAndTheEditorsRowsAreBounded) {
    pntest::RecordModel m;
    // Given points of a 30 by 8 frame from (2, 1); origin (100, 50).
    const PnGePoint pts[4] = {P(2, 1), P(32, 1), P(32, 9), P(2, 9)};
    struct Row {
        short code, flag;
        double dx, dy;
    };
    const Row rows[] = {
        {1, 1, 0, 0},     {2, 1, -17, 0},  {3, 1, -32, 0}, {4, 1, 0, -5},
        {5, 0, -17, -9},  {6, 1, -32, -5}, {7, 1, 0, -9},  {8, 0, -17, -17},
        {9, 0, -32, -17}, {0, 1, 0, 0},    {12, 0, 0, 0},
    };
    for (const Row& r : rows) {
        Rows boxes;
        boxes.Box(0, 0, 3, 1, "A");
        PnDbFCS f(nullptr, 1, nullptr, 0, 1, nullptr, P(100, 50), 0.0, 10, 8, r.flag, 1, 0, pts,
                  boxes.boxes, boxes.texts, boxes.eng, boxes.kor, r.code);
        ExpectNear(f.BoxPt(0), P(102 + r.dx, 51 + r.dy), "code " + std::to_string(r.code));
        ExpectNear(f.BoxPt(2), P(132 + r.dx, 59 + r.dy), "code " + std::to_string(r.code));
        EXPECT_EQ(f.Adjust(), r.code);
    }
    // Which rows are taken; empty texts are left out; a text filling its
    // row without an end is cut at the row, and indexes past the 8 rows are
    // not read.
    Rows r;
    r.Box(0, 0, 1, 1, "A").Box(1, 0, 1, 1, "").Box(2, 0, 1, 1, "B").Box(3, 0, 1, 1, "C");
    std::memset(r.texts[3], 'x', PnDbFCS::kTextBytes);
    struct Take {
        short flag;
        int k, m;
        const char* texts;
    };
    const Take takes[] = {{1, 3, 2, "A,B,"},
                          {0, 2, 0, "A,"},
                          {0, 2, 2, "B,xxxxxxxxxxxxxxxxxxxx,"},
                          {0, 3, 40, "xxxxxxxxxxxxxxxxxxxx,"},
                          {1, -4, 0, ""},
                          {0, 6, 900, ""},
                          {1, 1000, 0, "A,B,xxxxxxxxxxxxxxxxxxxx,"}};
    for (const Take& t : takes) {
        PnDbFCS f(nullptr, 1, nullptr, 0, 1, nullptr, 0.0, 10, 8, t.flag, t.k, t.m, pts, r.boxes,
                  r.texts, r.eng, r.kor, 1);
        std::string got;
        for (POSITION p = f.FCSBoxList().GetHeadPosition(); p;)
            got += f.FCSBoxList().GetNext(p)->text + ",";
        EXPECT_EQ(got, t.texts) << t.flag << " " << t.k << " " << t.m;
    }
}

TEST(FcsGeometry, TransformsPicksAndScale) {
    Fonts fonts;
    pntest::RecordModel m;
    OneRow one;
    const auto make = [&](double angle) {
        std::unique_ptr<PnDbFCS> f(Frame(one.rows, one.pts, angle));
        return f;
    };
    // A quarter turn adds 90 within 0 … 360; a mirror gives its angle minus
    // the frame's; both scale the sizes; a shear only moves the frame.
    auto f = make(300);
    f->_Xform(PnGeMatrix::Rotation(90, P(0, 0)));
    EXPECT_NEAR(f->Angle(), 30, 1e-9);
    ExpectNear(f->BoxPt(1), P(0, 50), "turned");
    f = make(20);
    f->_Xform(PnGeMatrix(-2, 0, 0, 0, 2, 0));
    double s = 0, a = 0;
    PnGeMatrix(-2, 0, 0, 0, 2, 0).CheckNormal(s, a);
    EXPECT_NEAR(f->Angle(), GfSpecificAngle(a - 20), 1e-9);
    EXPECT_DOUBLE_EQ(f->FWidth(), 20);
    EXPECT_DOUBLE_EQ(f->FCSBoxList().GetHead()->width, 10.5);
    f = make(0);
    f->_Xform(PnGeMatrix(1, 0.5, 3, 0, 1, 4));
    EXPECT_DOUBLE_EQ(f->Angle(), 0);
    EXPECT_DOUBLE_EQ(f->FWidth(), 10);
    ExpectNear(f->BoxPt(2), P(53, 12), "sheared");
    EXPECT_EQ(f->_Stretch(1, PnGeVector(-3, -4, 0), nullptr), 1);
    ExpectNear(f->BoxPt(2), P(50, 8), "stretched");
    f->UpdateWithDrawScale(0.5);
    ExpectNear(f->BoxPt(2), P(25, 4), "scaled");
    EXPECT_DOUBLE_EQ(f->FHeight(), 4);

    // Picks of the frame 0 … 50 by 0 … 8.
    f = make(0);
    EXPECT_EQ(f->IsOn(P(25, 4), 0.1), 1);
    EXPECT_EQ(f->IsOn(P(25, 8.05), 0.1), 1);
    EXPECT_EQ(f->IsOn(P(25, 9), 0.1), 0);
    struct Pick {
        int mode;
        PnGePoint a, b, c;
        int result;
    };
    const Pick picks[] = {
        {0x00, P(-1, -1), P(51, -1), P(-1, 9), 1}, // window round it
        {0x00, P(-1, -1), P(30, -1), P(-1, 9), 0}, // window over part of it
        {0x10, P(-1, -1), P(30, -1), P(-1, 9), 1}, // crossing an edge
        {0x10, P(10, 2), P(20, 2), P(10, 6), 0},   // crossing inside, no edge met
        {0x10, P(60, 2), P(70, 2), P(60, 6), 0},   // crossing beside it
        {0x20, P(25, -5), P(25, 20), P(0, 0), 1},  // fence through it
        {0x20, P(60, -5), P(70, 20), P(0, 0), 0},  // fence beside it
        {0x20, P(25, 2), P(25, 2), P(0, 0), 0},    // a fence of no length
        {0x30, P(-1, -1), P(30, -1), P(-1, 9), 0}, // both bits
    };
    for (const Pick& p : picks) {
        PnGePoint a = p.a, b = p.b, c = p.c;
        int count = 0;
        unsigned short* marks = reinterpret_cast<unsigned short*>(&count);
        EXPECT_EQ(f->RectPick(p.mode, a, b, c, count, &marks), p.result) << p.mode << " " << p.b.x;
        EXPECT_EQ(marks, nullptr);
    }
    short stretch = 0;
    EXPECT_EQ(f->TwoPointPick(0x10, P(-1, -1), P(30, 9), stretch, 0.1), 0);
}

// The texts an exploded frame would make, as the text entity gets them.
std::vector<PsFcsText> gvMade;
const PnDbObject* gvMadeOwner = nullptr;
PnDbEntity* KeepText(const PsFcsText& t, const PnDbEntity&, const PnDbObject* owner) {
    gvMade.push_back(t);
    gvMadeOwner = owner;
    return nullptr;
}

TEST(FcsExplode, PiecesBelongToTheGivenOwnerAndSymbolsShareOneStyle) {
    Fonts fonts;
    pntest::TestModel t;
    OneRow one;
    // The middle box is written in the tolerance symbol font 1.
    one.rows.eng[1][0] = one.rows.eng[1][1] = 1;
    one.rows.kor[2][0] = 2;
    std::unique_ptr<PnDbFCS> f(Frame(one.rows, one.pts, 0.0, 10, 8, t.Layer0()));
    const int savedSymbol = gp->m_nMaxEngFont;
    gp->m_nMaxEngFont = 1;
    PnDbObject owner;
    const PnFcsTextMaker saved = GfSetFcsTextMaker(&KeepText);
    gvMade.clear();
    PnObList out;
    EXPECT_EQ(f->Explode(out, &owner), 1);
    GfSetFcsTextMaker(saved);
    gp->m_nMaxEngFont = savedSymbol;
    // The outline as lines of the given owner, in the frame's attributes.
    ASSERT_EQ(out.GetCount(), 6);
    const std::vector<PnGeLine> outline = f->Outline();
    int i = 0;
    for (POSITION p = out.GetHeadPosition(); p; ++i) {
        std::unique_ptr<PnDbLine> l(dynamic_cast<PnDbLine*>(out.GetNext(p)));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Owner(), &owner);
        EXPECT_EQ(l->Type(), kPeSegment);
        EXPECT_EQ(l->Color(), 3);
        EXPECT_EQ(l->Layer(), t.Layer0());
        ExpectNear(l->Line().StartPt(), outline[i].StartPt(), "exploded outline");
    }
    // One text a character, where drawing puts it, 6 high with width
    // factor 10/8; the symbols share the one style "FCS".
    ASSERT_EQ(gvMade.size(), 4u);
    EXPECT_EQ(gvMadeOwner, &owner);
    const double xs[] = {(10 - 5.25) / 2, 19.375, 19.375 + 6, 40 + (10 - 5.25) / 2};
    for (std::size_t c = 0; c < gvMade.size(); ++c) {
        ExpectNear(gvMade[c].position, P(xs[c], 1), "text " + std::to_string(c));
        ExpectNear(gvMade[c].box[2], P(xs[c] + 5.25, 7), "text box " + std::to_string(c));
        EXPECT_DOUBLE_EQ(gvMade[c].height, 6);
        EXPECT_DOUBLE_EQ(gvMade[c].widthFactor, 1.25);
        EXPECT_EQ(gvMade[c].symbol, c == 1 || c == 2);
        ASSERT_TRUE(gvMade[c].style);
    }
    PnDbTextStyleTable* styles = t.model.TextStyleTable();
    EXPECT_EQ(gvMade[1].style, styles->Style("FCS"));
    EXPECT_EQ(gvMade[2].style, gvMade[1].style);
    EXPECT_EQ(gvMade[1].style->EngFont(), 1);
    EXPECT_DOUBLE_EQ(gvMade[1].style->Height(), 6);
    // Other characters take the first style of their fonts, or a new one.
    EXPECT_EQ(gvMade[0].style, styles->Style("STANDARD"));
    EXPECT_EQ(gvMade[3].style->KorFont(), 2);
    EXPECT_NE(gvMade[3].style->Name(), "");
    EXPECT_DOUBLE_EQ(gvMade[3].style->Height(), 8);
    // A second explosion makes no further style.
    const int count = styles->RecordList()->GetCount();
    GfSetFcsTextMaker(&KeepText);
    gp->m_nMaxEngFont = 1;
    PnObList again;
    f->Explode(again, &owner);
    GfSetFcsTextMaker(saved);
    gp->m_nMaxEngFont = savedSymbol;
    EXPECT_EQ(styles->RecordList()->GetCount(), count);
    for (POSITION p = again.GetHeadPosition(); p;)
        delete again.GetNext(p);

    // Without a text maker the characters become their strokes: the "A"
    // of the first box is three lines and its bar, inside its cell.
    Rows single;
    single.Box(0, 0, 1, 1, "A");
    std::unique_ptr<PnDbFCS> g(Frame(single, one.pts, 0.0, 10, 8, t.Layer0()));
    PnObList strokes;
    const PnFcsTextMaker installed = GfSetFcsTextMaker(nullptr);
    g->Explode(strokes, &owner);
    GfSetFcsTextMaker(installed);
    int lines = 0;
    for (POSITION p = strokes.GetHeadPosition(); p;) {
        std::unique_ptr<PnDbEntity> e(static_cast<PnDbEntity*>(strokes.GetNext(p)));
        EXPECT_EQ(e->Owner(), &owner);
        EXPECT_EQ(e->Layer(), t.Layer0());
        PnGePoint lo, hi;
        e->GetMBox(lo, hi);
        EXPECT_GE(lo.x, -1e-9);
        EXPECT_LE(hi.x, 50 + 1e-9);
        lines += dynamic_cast<PnDbLine*>(e.get()) ? 1 : 0;
    }
    EXPECT_EQ(lines, 4 + 4);
}

TEST(FcsExplode, CharactersBecomeTextsWhereTheMakerWasToldToPutThem) {
    // The installed maker makes text entities from what the frame hands it.
    Fonts fonts;
    pntest::TestModel t;
    OneRow one;
    std::unique_ptr<PnDbFCS> f(Frame(one.rows, one.pts, 0.0, 10, 8, t.Layer0()));
    PnDbObject owner;
    const PnFcsTextMaker installed = GfSetFcsTextMaker(&KeepText);
    gvMade.clear();
    PnObList told;
    f->Explode(told, &owner);
    GfSetFcsTextMaker(installed);
    for (POSITION p = told.GetHeadPosition(); p;)
        delete told.GetNext(p);
    ASSERT_FALSE(gvMade.empty());
    PnObList out;
    f->Explode(out, &owner);
    std::vector<PnDbText*> texts;
    for (POSITION p = out.GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(out.GetNext(p));
        EXPECT_EQ(e->Owner(), &owner);
        EXPECT_EQ(e->Layer(), t.Layer0());
        if (auto* text = dynamic_cast<PnDbText*>(e))
            texts.push_back(text);
    }
    ASSERT_EQ(texts.size(), gvMade.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PsFcsText& want = gvMade[i];
        EXPECT_EQ(texts[i]->String(), want.text);
        EXPECT_EQ(texts[i]->Style(), want.style);
        EXPECT_DOUBLE_EQ(texts[i]->Height(), want.height);
        EXPECT_DOUBLE_EQ(texts[i]->WidthFactor(), want.widthFactor);
        EXPECT_EQ(texts[i]->Color(), f->Color());
        ExpectNear(texts[i]->DrawPnt(), want.position, "text " + std::to_string(i));
        // The text lays itself out from the frame's corner, as high.
        PnGePoint box[4];
        texts[i]->Box(box);
        ExpectNear(box[0], want.box[0], "text box " + std::to_string(i));
        EXPECT_NEAR(box[3].y - box[0].y, want.box[3].y - want.box[0].y, 1e-9) << i;
    }
    for (POSITION p = out.GetHeadPosition(); p;)
        delete out.GetNext(p);
}

class FcsRecords : public ::testing::Test {
protected:
    std::unique_ptr<PnDbFCS> Sample(const PnGePoint& z) {
        Rows r;
        r.Box(0, 0, 2, 2, "A").Box(2, 1, 3, 1, "\xB0\xA1x").Box(2, 0, 3, 1, "0.05");
        r.eng[1][2] = 3;
        r.kor[1][0] = 1;
        r.eng[2][3] = 4;
        const PnGePoint pts[4] = {P(1, 2, z.z), P(51, 2, z.z), P(51, 18, z.z), P(1, 18, z.z)};
        std::unique_ptr<PnDbFCS> f(Frame(r, pts, 0.0, 10, 8, m.Layer("Walls")));
        f->_Xform(PnGeMatrix::Rotation(33, P(1, 2)));
        return f;
    }
    pntest::RecordModel m;
};

TEST_F(FcsRecords, BothRecordsAndTheUndoDataReadBackEqual) {
    for (bool with3D : {false, true}) {
        m.model.Set3DFlag(with3D ? 1 : 0);
        const auto f = Sample(P(0, 0, with3D ? 2.5 : 0.0));
        // Through an entity list the record code makes the class.
        PnDbEntList list;
        list.AddObject(static_cast<PnDbEntity*>(f->_Copy()));
        PnDbEntList read;
        EXPECT_EQ(pntest::ListRoundTrip(m, list, read), "");
        ASSERT_EQ(read.GetCount(), 1);
        const auto* back = dynamic_cast<PnDbFCS*>(read.GetHead());
        ASSERT_TRUE(back);
        EXPECT_EQ(Describe(*back), Describe(*f)) << "mdb " << with3D;
        PnDbFCS archived;
        pntest::ReadArchive(archived, pntest::WriteArchive(*f));
        EXPECT_EQ(Describe(archived), Describe(*f)) << "archive " << with3D;
        static_cast<PnDbEntity*>(list.GetHead())->SetPickEnt(nullptr);
    }
}

TEST_F(FcsRecords, FontIndexesAreFoundAgainByName) {
    // The process's font tables outlive the test: these are the fonts, in
    // the order, that the text style tests enter.
    GfEnterVectorFont("fastV.vf", 0);
    const int latin = GfEnterVectorFont("stickC.vf", 0);
    GfEnterVectorFont("KORdansun.vf", 1);
    const int korean = GfEnterVectorFont("KORgothic.vf", 1) - kVectorFontRow;
    ASSERT_GE(latin, 0);
    ASSERT_GE(korean, 0);
    // The drawing stored the fonts as its entries 17 and 30 + 13.
    m.model.FontTable().assign(44, "none.vf");
    m.model.FontTable()[17] = "stickC.vf";
    m.model.FontTable()[43] = "KORgothic.vf";
    Rows r;
    r.Box(0, 0, 1, 1, "A\xB0\xA1");
    r.eng[0][0] = 17;
    r.kor[0][1] = 13;
    // An index not in the font table nor loaded, and a negative one, stay.
    r.eng[0][1] = 29;
    r.kor[0][0] = -3;
    const PnGePoint pts[4] = {P(0, 0), P(10, 0), P(10, 8), P(0, 8)};
    std::unique_ptr<PnDbFCS> f(Frame(r, pts));
    const auto fonts = [](const PnDbFCS& g) {
        const FCS_BOX* b = g.FCSBoxList().GetHead();
        return std::vector<int>{b->engFonts[0], b->engFonts[1], b->korFonts[0], b->korFonts[1]};
    };
    const std::vector<int> stored{17, 29, -3, 13}, found{latin, 29, -3, korean};
    for (const char* version : {"1.61", "1.62", "2.5"}) {
        m.model.SetVersion(version);
        PnDbFCS back;
        pntest::ReadArchive(back, pntest::WriteArchive(*f));
        EXPECT_EQ(fonts(back), std::string(version) == "1.61" ? stored : found) << version;
    }
    // MDB records always find them again.
    m.model.SetVersion("1.0");
    PnDbFCS back;
    pntest::ReadMdb(back, pntest::WriteMdb(*f, &m.model), &m.model);
    EXPECT_EQ(fonts(back), found);
    m.model.FontTable().clear();
}

TEST_F(FcsRecords, DamagedRecordsAreRefused) {
    m.model.Set3DFlag(0);
    const auto f = Sample(P(0, 0));
    pntest::ExpectCutsRefused<PnDbFCS>(pntest::WriteMdb(*f, &m.model), true, &m.model, 1);
    pntest::ExpectCutsRefused<PnDbFCS>(pntest::WriteArchive(*f), false, &m.model, 1);
    // Field offsets in the 2D archive record, after the entity's own part.
    const std::string good = pntest::WriteArchive(*f);
    const std::size_t body =
        good.size() - (8 * 8 + 3 * 8 + 2) - 3 * (4 * 2 + 2 * 8 + 2) - (1 + 3 + 4) * (1 + 2 * 2);
    const std::size_t count = body + 8 * 8 + 3 * 8;
    const std::size_t firstLength = count + 2 + 4 * 2 + 2 * 8;
    struct Damage {
        const char* what;
        std::size_t at;
        std::string bytes;
    };
    const double nan = std::nan("");
    const double huge = 1e300;
    const Damage damages[] = {
        {"negative box count", count, std::string("\xFF\xFF", 2)},
        {"box count past the end", count, std::string("\xFF\x7F", 2)},
        {"negative text length", firstLength, std::string("\x00\x80", 2)},
        {"text length past the end", firstLength, std::string("\x00\x40", 2)},
        {"a point not finite", body, std::string(reinterpret_cast<const char*>(&nan), 8)},
        {"a width out of range", body + 8 * 8,
         std::string(reinterpret_cast<const char*>(&huge), 8)},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        bytes.replace(d.at, d.bytes.size(), d.bytes);
        PnDbFCS bad;
        EXPECT_THROW(pntest::ReadArchive(bad, bytes), PnArchiveException) << d.what;
    }
    // The offsets are those of the record: written back unchanged, it reads.
    PnDbFCS fine;
    pntest::ReadArchive(fine, good);
    EXPECT_EQ(Describe(fine), Describe(*f));
}

TEST(FcsUndo, ATurnIsUndoneAndRedone) {
    pntest::TestModel t;
    OneRow one;
    PnDbFCS* f = Frame(one.rows, one.pts, 15.0, 10, 8, t.Layer0());
    t.model.AddEntity(f);
    t.model.Undo()->ResetUndo();
    const std::string before = Describe(*f);
    PnUndo* undo = t.model.Undo();
    undo->StartUndoWrite();
    f->Xform(PnGeMatrix(0, -2, 4, 2, 0, 1));
    undo->EndUndoWrite();
    const std::string after = Describe(*f);
    ASSERT_NE(after, before);
    ASSERT_EQ(undo->PelorUndo(1), 1);
    EXPECT_EQ(Describe(*f), before);
    ASSERT_EQ(undo->PelorRedo(1), 1);
    EXPECT_EQ(Describe(*f), after);
}

class FcsPicture : public pntest::DisplayTest {};

TEST_F(FcsPicture, TextsAndOutlineDrawWhereTheGridPutsThem) {
    Fonts fonts;
    pntest::TestModel t;
    constexpr int kW = 400, kH = 300;
    constexpr double kPx = 5.0;
    OneRow one;
    for (PnGePoint& p : one.pts)
        p = p + PnGeVector(10, 20, 0);
    std::unique_ptr<PnDbFCS> f(Frame(one.rows, one.pts, 0.0, 10, 8, t.Layer0()));
    PnGL view(0, 0, 80, 60, kW, kH);
    pntest::Picture pic(kW, kH);
    pntest::DrawOnGdi(view, pic, [&](PnGL& gl) { EXPECT_EQ(f->Draw(&gl), 1); });
    const pntest::InkMask ink = pntest::InkMask::Of(pic.image, false);
    const auto px = [&](const PnGePoint& p) {
        return std::make_pair(static_cast<int>(p.x * kPx), kH - static_cast<int>(p.y * kPx));
    };
    const auto near = [&](const PnGePoint& p, int tol) {
        const auto [x, y] = px(p);
        for (int j = -tol; j <= tol; ++j)
            for (int i = -tol; i <= tol; ++i)
                if (ink.At(x + i, y + j))
                    return true;
        return false;
    };
    // The outline everywhere along its lines.
    const std::vector<PnGeLine> outline = f->Outline();
    for (const PnGeLine& l : outline)
        for (double s : {0.05, 0.5, 0.95})
            EXPECT_TRUE(near(l.PointAtParam(s), 1)) << s;
    // Each character: ink on its stroke's apex and its bar, none in the
    // cell above its box.
    std::vector<PnGePoint> starts;
    for (POSITION p = f->FCSBoxList().GetHeadPosition(); p;) {
        const FCS_BOX* b = f->FCSBoxList().GetNext(p);
        PnGePoint s = f->TextStart(*b);
        for (std::size_t c = 0; c < b->text.size(); ++c) {
            starts.push_back(s);
            s = s + PnGeVector(5.25 + 0.75, 0, 0);
        }
    }
    ASSERT_EQ(starts.size(), 4u);
    for (const PnGePoint& s : starts) {
        EXPECT_TRUE(near(s + PnGeVector(3.0, 6.0, 0), 1)) << s.x;
        EXPECT_TRUE(near(s + PnGeVector(3.0, 3.0, 0), 1)) << s.x;
        EXPECT_FALSE(near(s + PnGeVector(3.0, 6.6, 0), 0)) << s.x;
    }
    // Nothing but the frame: every ink pixel lies near the outline or in a
    // character's cell.
    int stray = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!ink.At(x, y))
                continue;
            const PnGePoint p(x / kPx, (kH - y) / kPx, 0);
            bool placed = false;
            for (const PnGeLine& l : outline)
                placed = placed || l.IsOn(p, 0.5);
            for (const PnGePoint& s : starts)
                placed = placed ||
                         (p.x > s.x - 0.5 && p.x < s.x + 6.5 && p.y > s.y - 0.5 && p.y < s.y + 6.5);
            stray += placed ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
    // A part drawn in "nothing" leaves no ink of its frames.
    pntest::Picture none(kW, kH);
    pntest::DrawOnGdi(view, none, [&](PnGL& gl) {
        gl.m_nFlag |= PnGL::kDependentColor;
        gl.m_nOwnerColor = -10;
        EXPECT_EQ(f->Draw(&gl), 0);
    });
    EXPECT_EQ(none.InkCount(), 0);
    // OpenGL draws the same frame.
    PnGL glView(0, 0, 80, 60, kW, kH);
    pntest::Picture gl(kW, kH);
    if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { f->Draw(&g); }))
        return pntest::NoGL();
    const pntest::InkMask glInk = pntest::InkMask::Of(gl.image, false);
    EXPECT_GE(pntest::Within(ink, glInk, 2), 0.99);
    EXPECT_GE(pntest::Within(glInk, ink, 2), 0.99);
}

// A frame made by the system's factory goes through both drawing files and
// comes back equal, drawing the same picture.
TEST_F(FcsPicture, FramesGoThroughBothDrawingFiles) {
    Fonts fonts;
    constexpr int kW = 400, kH = 300;
    const auto draw = [&](PnDbEntity& e) {
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) { e.Draw(&gl); });
        return pntest::InkMask::Of(pic.image, false);
    };
    const auto frameOf = [](PnDbModel& model) {
        PnDbEntList* frames = model.TopPart()->PartData()->EntList(PnDbFCS::kCode);
        return frames->GetCount() == 1 ? dynamic_cast<PnDbFCS*>(frames->GetHead()) : nullptr;
    };
    for (const char* name : {"frame.mdb", "frame.mdw"}) {
        SCOPED_TRACE(name);
        const std::string path = (pntest::TestFolder() / name).string();
        const bool mdb = std::string(name).ends_with(".mdb");
        std::string before;
        pntest::InkMask picture;
        {
            pntest::Drawing d;
            d.model.InitModel(1, 1);
            OneRow one;
            one.rows.kor[1][0] = 0;
            const PnGePoint pts[4] = {P(0, 0), P(50, 0), P(50, 8), P(0, 8)};
            PnDbEntity* made = gpDbSystem->CreateFCS(
                nullptr, P(10, 30), 20.0, 10, 8, 1, one.rows.count, 0, pts, one.rows.boxes,
                one.rows.texts, one.rows.eng, one.rows.kor, 2, nullptr, 0.0, 1.0, nullptr);
            ASSERT_TRUE(made);
            PnDbFCS* f = frameOf(d.model);
            ASSERT_EQ(f, made);
            // Justification 4 puts the origin at the middle of the left edge.
            ExpectNear(f->BoxPt(0), P(10, 26), "placed");
            EXPECT_EQ(f->Adjust(), 4);
            ASSERT_EQ(mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                          : d.model.SaveMdwFile(path.c_str(), 0),
                      1)
                << d.model.LastFileReport();
            before = Describe(*f);
            picture = draw(*f);
            ASSERT_GT(picture.Count(), 500);
        }
        pntest::Drawing d;
        ASSERT_EQ(mdb ? d.model.ReadMdbFile(path.c_str()) : d.model.ReadMdwFile(path.c_str()), 1)
            << d.model.LastFileReport();
        EXPECT_EQ(d.model.LastFileReport(), "");
        PnDbFCS* back = frameOf(d.model);
        ASSERT_TRUE(back);
        EXPECT_EQ(Describe(*back), before);
        const pntest::InkMask again = draw(*back);
        EXPECT_EQ(again.on, picture.on);
    }
    // Places and sizes that are not finite make no frame.
    pntest::Drawing d;
    d.model.InitModel(1, 1);
    Rows r;
    r.Box(0, 0, 1, 1, "A");
    const PnGePoint bad[4] = {P(0, 0), P(std::nan(""), 0), P(1, 1), P(0, 1)};
    EXPECT_EQ(gpDbSystem->CreateFCS(nullptr, P(0, 0), 0, 10, 8, 1, 1, 0, bad, r.boxes, r.texts,
                                    r.eng, r.kor, 1, nullptr, 0.0, 1.0, nullptr),
              nullptr);
    EXPECT_EQ(d.model.TopPart()->PartData()->EntList(PnDbFCS::kCode)->GetCount(), 0);
}

} // namespace
