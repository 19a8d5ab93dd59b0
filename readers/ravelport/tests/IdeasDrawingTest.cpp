// I-DEAS drawings, ASCII and binary of both byte orders, written from their
// layouts and read through the entry into entities whose values the test
// works out by hand; their texts as the test host draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "IdeasTestFiles.h"
#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcGroup.h"
#include "corvane/VgOutlineFont.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FallbackText.h"
#include "dvtestkit/HostPicture.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"
#include "ravelport/VcIDEAS.h"

namespace fs = std::filesystem;
using namespace ideastest;

namespace {

// Values are compared as text with four decimals, so differences below about 0.00005 mostly
// vanish. A tiny negative value prints as -0.0000, which does not match 0.0000.
std::string P(VcPoint2D p) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f,%.4f", p.x, p.y);
    return b;
}

std::string F(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

// One line per entity of the document: its kind and the values that make it.
std::vector<std::string> Describe(VcFile* doc) {
    std::vector<std::string> out;
    VgForEach<VcEntity>(*doc->entList, [&](VcEntity& e) {
        std::ostringstream s;
        char colour[16];
        // Six hex digits of the stored colour value. In the sample, colour code 1 reads back as
        // 0000ff, 2 as 00ff00 and 4 as ff0000.
        std::snprintf(colour, sizeof colour, "%06x", unsigned(e.attrib.color));
        const std::string attr = std::string(" c=") + colour + " w=" + F(e.attrib.width) +
                                 " t=" + std::to_string(e.attrib.lineType);
        // The first matching cast decides the line. Ellipses, points and splines print no
        // attributes and dimensions only their colour, so a change in the width of one of those
        // goes unnoticed here.
        if (auto* l = dynamic_cast<VcLine*>(&e)) {
            s << "line " << P(l->start) << " " << P(l->end) << attr;
        } else if (auto* a = dynamic_cast<VcArc*>(&e)) {
            s << "arc " << a->arc.kind << " " << P(a->arc.center) << " r=" << F(a->arc.radius)
              << " " << F(a->arc.startAngle) << ".." << F(a->arc.endAngle) << attr;
        } else if (auto* el = dynamic_cast<VcEllipse*>(&e)) {
            s << "ellipse " << P(el->ellipse.center) << " " << F(el->ellipse.major) << " "
              << F(el->ellipse.minor) << " rot=" << F(el->ellipse.rotation) << " "
              << F(el->ellipse.startAngle) << ".." << F(el->ellipse.endAngle);
        } else if (auto* p = dynamic_cast<VcPnt*>(&e)) {
            s << "point " << P(p->position) << " kind=" << p->pointType;
        } else if (auto* sp = dynamic_cast<VcSpline*>(&e)) {
            // Control points lie flat, three doubles each, so point i starts at 3 * i. The third
            // value is 1 throughout the sample.
            s << "spline order=" << sp->spline->order << " n=" << sp->spline->count;
            for (int i = 0; i < sp->spline->count; ++i)
                s << " " << F(sp->spline->ctrlPts[3 * i]) << ","
                  << F(sp->spline->ctrlPts[3 * i + 1]) << "," << F(sp->spline->ctrlPts[3 * i + 2]);
        } else if (auto* t = dynamic_cast<VcText*>(&e)) {
            VS_TEXT* r = t->GetText();
            s << "text '" << (r->text.GetString() ? r->text.GetString() : "") << "' at "
              << P(r->insertPoint) << " h=" << F(r->height) << " wf=" << F(r->widthFactor)
              << " a=" << F(r->angle) << attr;
        } else if (auto* g = dynamic_cast<VcGroup2D*>(&e)) {
            // An instance is told by its box, not by its members, so a wrong mirror, turn, scale
            // or offset shows up as wrong corners.
            VcMinMax box;
            g->GetMBox(&box);
            s << "instance " << g->GetName() << " box " << P(VcPoint2D(box.min.x, box.min.y)) << " "
              << P(VcPoint2D(box.max.x, box.max.y)) << attr;
        } else if (auto* d = dynamic_cast<VcDim*>(&e)) {
            // Either the text record or its main text may be null; both print as '' like an empty
            // text. Upper and dual texts are not printed, so the ones Sample sets are not
            // compared.
            _DTEXT* t = d->GetDText();
            s << "dimension " << d->GetDimType() << " '" << (t && t->mainText ? t->mainText : "")
              << "'";
            if (auto* sin = dynamic_cast<VcDimSin*>(d))
                s << " " << P(sin->GetData()->firstPoint) << " " << P(sin->GetData()->secondPoint)
                  << " len=" << F(sin->GetData()->length)
                  << " dir=" << P(sin->GetData()->direction);
            if (auto* dia = dynamic_cast<VcDimDia*>(d))
                s << " centre " << P(dia->GetData()->center) << " r=" << F(dia->GetData()->radius)
                  << " v=" << F(dia->GetData()->value);
            if (auto* ang = dynamic_cast<VcDimAng*>(d))
                s << " vertex " << P(ang->GetData()->vertex) << " v=" << F(ang->GetData()->value);
            if (auto* lea = dynamic_cast<VcDimLea*>(d)) {
                s << " points=" << lea->GetData()->count;
                for (int i = 0; i < lea->GetData()->count; ++i)
                    s << " " << P(lea->GetData()->points[i]);
            }
            if (auto* lab = dynamic_cast<VcDimLab*>(d))
                s << " arrow " << P(lab->GetData()->arrowPoint) << " knee "
                  << P(lab->GetData()->kneePoint);
            s << " c=" << colour;
        } else {
            // A kind without a branch still gives a line, so an unexpected entity breaks the
            // comparison instead of slipping through.
            s << "other " << e.GetEntType();
        }
        out.push_back(s.str());
        return true;
    });
    return out;
}

// The values the sample dimensions have in common; Sample then fills in the points of each type.
// The types map to kinds as 1 to 201, 4 to 208, 5 to 206, 6 to 207, 7 to 215 and 8 to 211.
Dimension Dim(int type) {
    Dimension d;
    d.ints[0] = type;
    d.ints[11] = 1; // the value from the geometry
    d.ints[12] = -1;
    d.ints[15] = 13; // closed arrows
    d.reals[4] = 3.5, d.reals[5] = 3.5;
    d.reals[7] = 1, d.reals[8] = 2, d.reals[18] = 3;
    d.reals[119] = 1.0;
    return d;
}

// Stores two opposite corners of the text's box in the four reals from 85 on.
void TextBox(Dimension& d, double x0, double y0, double x1, double y1) {
    d.reals[85] = x0, d.reals[86] = y0, d.reals[87] = x1, d.reals[88] = y1;
}

// A drawing with a record of every kind, in two views: view 1 as the sheet,
// view 2 at half scale moved by (10, 20).
Drawing Sample(int version) {
    Drawing d;
    d.version = version;
    // A point goes through its view as scale times point plus offset. View 1 leaves coordinates
    // alone, while view 2 takes (100, 0) to (100 * 0.5 + 10, 0 * 0.5 + 20) = (60, 20).
    d.views = {View{1, 1.0, -1000, -1000, 1000, 1000, 0, 0, "MAIN"},
               View{2, 0.5, -1000, -1000, 1000, 1000, 10, 20, ""}};
    d.groups = {"LAYERS"};
    // A definition lists its members by record id: 9 and 10 are the two lines of BOX, and 30 is
    // the point of the second symbol. The second has no name, and its instance comes back as
    // __PL_2.
    d.defs = {Def{33, 1, "BOX", {9, 10}}, Def{33, 2, "", {30}}};
    d.endTable = true;
    auto& r = d.records;
    // A record starts with type, id, view, colour and style. A negative type marks a member of a
    // symbol, which is drawn only through an instance and gets no line of its own in kExpected.
    r.push_back({2, 1, 2, 4, 10, Line{0, 0, 100, 0}});
    // The two arcs stand on either side of the full circle limit: 359.9995 becomes a whole circle,
    // its start of 10 replaced by 0, while 359.99 in the next record stays an arc.
    r.push_back({3, 2, 1, 1, 1, Arc{5, 5, 2, 10, 359.9995}});
    r.push_back({3, 3, 2, 2, 17, Arc{0, 0, 10, 0, 359.99}});
    r.push_back({1, 4, 1, 3, 5, Point{3, 4}});
    // View 2 halves the axes from 4 and 2 to 2 and 1 and moves the centre to (10, 20); the
    // rotation of 30 degrees and the end angles stay.
    r.push_back({4, 5, 2, 5, 1, Ellipse{0, 0, 4, 2, 30, 0, 180}});
    // Four control points as x, y and a third value of 1, then eight knots: the count of 4 plus
    // the order of 4.
    r.push_back({5, 6, 1, 6, 1,
                 Spline{0x30, {0, 0, 1, 1, 2, 1, 2, 2, 1, 3, 0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}}});
    // Height 5 and width 4 come back as height 5 and width factor 4 / 5 = 0.8. The closing bar
    // comes back as a backslash.
    r.push_back({7, 7, 1, 1, 0, Text{1, 1, 10, 10, 5, 4, 0, 0, "AB|"}});
    // A text of no length takes its own colour (green), not the last one's.
    r.push_back({7, 8, 1, 2, 0, Text{1, 1, 10, 20, 5, 5, 0, 0, ""}});
    r.push_back({-2, 9, 1, 1, 1, Line{0, 0, 10, 0}});
    r.push_back({-2, 10, 1, 1, 1, Line{0, 0, 0, 10}});
    r.push_back({-1, 30, 1, 7, 1, Point{1, 1}});
    r.push_back({6, 11, 1, 0, 0, Instance{1, 1, 100, 100, 90, 2}});
    // The symbol's point (1, 1) goes through view 2 to (1 * 0.5 + 10, 1 * 0.5 + 20) = (10.5,
    // 20.5). The expected box reaches 0.0005 to each side of that.
    r.push_back({6, 31, 2, 0, 0, Instance{2, 0, 0, 0, 0, 1}});
    r.push_back({2, 12, 1, 1, 1, Line{0, 0, 50, 0}});
    r.push_back({2, 13, 1, 1, 1, Line{0, 0, 0, 50}});
    Dimension lin = Dim(1);
    // The second point is (40, 10), but the length is measured along the direction (1, 0): 40, not
    // the straight distance of about 41.23.
    lin.reals[12] = 40, lin.reals[13] = 10;
    TextBox(lin, 15, 15, 25, 20);
    lin.ints[2] = 1;
    lin.upper = "0.1";
    lin.dual = true;
    lin.dualTexts = "0.39 in 0.0 ";
    r.push_back({8, 20, 1, 4, 0, lin});
    Dimension rad = Dim(5);
    // In view 1 the centre and radius pass unchanged, so the text is R5 and the value 5.
    rad.reals[10] = 50, rad.reals[11] = 50, rad.reals[12] = 5;
    TextBox(rad, 60, 60, 64, 62);
    r.push_back({8, 21, 1, 4, 0, rad});
    Dimension dia = Dim(6);
    // In view 2 the centre (50, 50) becomes (35, 45) and the radius 5 becomes 2.5. The value stays
    // in model units, 2 * 5 = 10, so the text must not follow the view's scale.
    dia.reals[10] = 50, dia.reals[11] = 50, dia.reals[12] = 5;
    dia.ints[1] = 1;
    TextBox(dia, 40, 40, 44, 42);
    r.push_back({8, 22, 2, 4, 0, dia});
    Dimension ang = Dim(4);
    // The arms run from the origin through (50, 0) and (0, 50), which gives the expected 90
    // degrees.
    ang.reals[10] = 50, ang.reals[11] = 0, ang.reals[12] = 0, ang.reals[13] = 50;
    TextBox(ang, 30, 30, 34, 32);
    r.push_back({8, 23, 1, 4, 0, ang});
    Dimension lea = Dim(7);
    // This one record gives two entities: the text NOTE at (72, 70), then a leader of two points
    // whose own text is empty.
    lea.reals[23] = 60, lea.reals[24] = 60, lea.reals[25] = 70, lea.reals[26] = 70;
    lea.reals[58] = 72, lea.reals[59] = 70;
    // Equals the length of the text set below, 4 for NOTE; the label further down sets 2 for A1.
    // Change the two together.
    lea.ints[5] = 4;
    lea.text = "NOTE";
    r.push_back({8, 24, 1, 4, 0, lea});
    Dimension lab = Dim(8);
    lab.reals[23] = 80, lab.reals[24] = 80;
    lab.reals[25] = 90, lab.reals[26] = 90;
    TextBox(lab, 88, 88, 92, 92);
    lab.ints[5] = 2;
    lab.text = "A1";
    r.push_back({8, 25, 1, 4, 0, lab});
    // Read over: a record of no view, one outside its view's window, a
    // dimension type the viewer has no kind for.
    r.push_back({2, 26, 0, 1, 1, Line{0, 0, 1, 1}});
    r.push_back({2, 27, 1, 1, 1, Line{5000, 5000, 5001, 5001}});
    r.push_back({8, 28, 1, 4, 0, Dim(9)});
    return d;
}

// Texts in the double-byte fonts are stored with the levels that carry a
// position; the oldest files hold none.
void AddDoubleByteText(Drawing& d) {
    // The test reads this text as the last entity, so it must stay the last record added. Each
    // pair of characters decodes to one letter, #A#B to AB.
    d.records.push_back({7, 40, 1, 3, 0, Text{110, 1, 0, 50, 4, 4, 0, 0, "#A#B"}});
}

// Entities are expected in record order, with no lines for symbol members or for the three records
// read over. A new record in Sample needs its line at the same place here, since the lists are
// compared whole.
const std::vector<std::string> kExpected = {
    "line 10.0000,20.0000 60.0000,20.0000 c=ff0000 w=0.1000 t=1",
    // A full circle runs from 0 to 360.
    "arc 3 5.0000,5.0000 r=2.0000 0.0000..360.0000 c=0000ff w=0.0000 t=0",
    "arc 2 10.0000,20.0000 r=5.0000 0.0000..359.9900 c=00ff00 w=0.2000 t=0",
    "point 3.0000,4.0000 kind=0",
    "ellipse 10.0000,20.0000 2.0000 1.0000 rot=30.0000 0.0000..180.0000",
    "spline order=4 n=4 0.0000,0.0000,1.0000 1.0000,2.0000,1.0000 2.0000,2.0000,1.0000 "
    "3.0000,0.0000,1.0000",
    "text 'AB\\' at 10.0000,10.0000 h=5.0000 wf=0.8000 a=0.0000 c=0000ff w=0.0000 t=0",
    "text '' at 10.0000,20.0000 h=5.0000 wf=1.0000 a=0.0000 c=00ff00 w=0.0000 t=0",
    // Mirrored about x, turned 90 degrees, doubled, at (100, 100): the
    // member lines go to (100, 100)-(100, 120) and (100, 100)-(120, 100).
    "instance BOX box 100.0000,100.0000 120.0000,120.0000 c=00ff00 w=0.0000 t=0",
    // The nested symbol's point at (1, 1) through view 2, its marker's box.
    "instance __PL_2 box 10.4995,20.4995 10.5005,20.5005 c=00ff00 w=0.0000 t=0",
    "line 0.0000,0.0000 50.0000,0.0000 c=0000ff w=0.0000 t=0",
    "line 0.0000,0.0000 0.0000,50.0000 c=0000ff w=0.0000 t=0",
    "dimension 201 '40' 0.0000,0.0000 40.0000,10.0000 len=40.0000 dir=1.0000,0.0000 c=ff0000",
    "dimension 206 'R5' centre 50.0000,50.0000 r=5.0000 v=5.0000 c=ff0000",
    "dimension 207 '\\10' centre 35.0000,45.0000 r=2.5000 v=10.0000 c=ff0000",
    "dimension 208 '90^' vertex 0.0000,0.0000 v=90.0000 c=ff0000",
    "text 'NOTE' at 72.0000,70.0000 h=3.5000 wf=1.0000 a=0.0000 c=ff0000 w=0.0000 t=0",
    "dimension 215 '' points=2 60.0000,60.0000 70.0000,70.0000 c=ff0000",
    "dimension 211 'A1' arrow 80.0000,80.0000 knee 90.0000,90.0000 c=ff0000",
};

// One way of writing a drawing. The name also becomes part of the directory and, for the entries
// of kForms, of the test's name.
struct Form {
    const char* name;
    int version;
    int binary; // 0 ASCII, 1 little-endian, 2 big-endian
};

std::string Bytes(const Drawing& d, const Form& f) {
    return f.binary == 0 ? AsciiFile(d) : BinaryFile(d, f.binary == 2);
}

int TypeOf(const Form& f) {
    return f.binary == 0 ? VD_DOC_IDEAS_ASCII : VD_DOC_IDEAS_DRAWING;
}

class IdeasForms : public ::testing::TestWithParam<Form> {};

// The directory carries the form's name, so forms that write the same file name do not share a
// file.
fs::path WriteSample(const Form& f, const std::string& name, const Drawing& d) {
    const fs::path dir = dvtest::FreshDir(std::string("ravelport ") + f.name);
    const fs::path path = dir / (name + (f.binary ? ".dwg" : ".asc"));
    dvtest::WriteBytes(path, Bytes(d, f));
    return path;
}

TEST_P(IdeasForms, EveryRecordKindBecomesItsEntity) {
    const Form& f = GetParam();
    Drawing d = Sample(f.version);
    const fs::path path = WriteSample(f, "sample", d);
    // The capture must exist before the file is opened, since the messages checked below are
    // traced while it loads.
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), TypeOf(f));
    // Stops the test when the load fails, because the lines below use the document without
    // checking it.
    ASSERT_EQ(o.result, 0) << trace.Text();
    EXPECT_EQ(o.doc->GetFileType(), TypeOf(f));
    EXPECT_STREQ(o.doc->kindText.GetString(), "I-DEAS Drafting");
    EXPECT_EQ(Describe(o.doc.get()), kExpected);
    // What was left out is told by kind and count.
    EXPECT_TRUE(trace.Has("1 records belong to no view and are not drawn: 1 line")) << trace.Text();
    EXPECT_TRUE(trace.Has("1 entities lie outside their view's window and are not drawn: 1 line"))
        << trace.Text();
    EXPECT_TRUE(trace.Has("dimension 28")) << trace.Text();
}

TEST_P(IdeasForms, DoubleByteTextsDecode) {
    const Form& f = GetParam();
    Drawing d = Sample(f.version);
    AddDoubleByteText(d);
    const fs::path path = WriteSample(f, "dbcs", d);
    dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), TypeOf(f));
    ASSERT_EQ(o.result, 0);
    const std::vector<std::string> got = Describe(o.doc.get());
    ASSERT_FALSE(got.empty());
    // The nine characters compared are the kind and the quoted text, so position and size are left
    // open.
    EXPECT_EQ(got.back().substr(0, 9), "text 'AB'");
}

TEST_P(IdeasForms, CutAndFlippedCopiesComeBack) {
    const Form& f = GetParam();
    const fs::path path = WriteSample(f, "damage", Sample(f.version));
    // The callback is run on damaged copies of the file written above. The opened document is a
    // temporary, so whatever a copy yields is also destroyed inside the call.
    dvtest::ExpectCleanOnDamage(
        path,
        [&](const std::string& p) {
            dvtest::TraceCapture quiet;
            return int(dvtest::Open(&::LoadIDEAS, p, TypeOf(f)).result);
        },
        {}, 16);
}

// All of these versions must give the same kExpected. Version 6 is not among them because its
// texts and dimensions are left out; it has a test of its own below.
const Form kForms[] = {
    {"ascii8", 8, 0}, {"ascii9", 9, 0}, {"ascii14", 14, 0}, {"ascii16", 16, 0}, {"le8", 8, 1},
    {"be8", 8, 2},    {"le12", 12, 1},  {"be12", 12, 2},    {"le16", 16, 1},    {"be16", 16, 2},
};

// GoogleTest allows only letters, digits and underscores in these names and wants each one unique,
// which the names in kForms must keep to.
INSTANTIATE_TEST_SUITE_P(Forms, IdeasForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdeasDrawing, BothByteOrdersGiveTheSameEntities) {
    // Version 6 can be included because the two byte orders are compared with each other and not
    // with kExpected.
    for (int version : {6, 8, 12, 16}) {
        Drawing d = Sample(version);
        std::vector<std::string> got[2];
        for (int big = 0; big < 2; ++big) {
            const Form f{big ? "be" : "le", version, big ? 2 : 1};
            const fs::path path = WriteSample(f, "order" + std::to_string(version), d);
            dvtest::TraceCapture quiet;
            dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), VD_DOC_IDEAS_DRAWING);
            ASSERT_EQ(o.result, 0) << version;
            got[big] = Describe(o.doc.get());
        }
        EXPECT_EQ(got[0], got[1]) << version;
        // Two empty lists would be equal as well, so the comparison above proves nothing without
        // this.
        EXPECT_FALSE(got[0].empty());
    }
}

// The oldest files: texts and dimensions without positions or blocks are
// left out, and say so; the geometry stands.
TEST(IdeasDrawing, OldestVersionsKeepTheirGeometry) {
    for (int binary : {0, 1}) {
        const Form f{"v6", 6, binary};
        const fs::path path = WriteSample(f, "v6", Sample(6));
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), TypeOf(f));
        ASSERT_EQ(o.result, 0) << trace.Text();
        const std::vector<std::string> got = Describe(o.doc.get());
        // The first entity is a line, which needs neither text positions nor dimension blocks, so
        // it must match the newer versions exactly.
        EXPECT_EQ(got.front(), kExpected.front());
        EXPECT_TRUE(trace.Has("texts of this file version carry no position")) << trace.Text();
        EXPECT_TRUE(trace.Has("dimensions of this file version carry no geometry")) << trace.Text();
    }
}

// A file the entry must refuse, the document type it is opened as, and a piece of the message that
// must appear in the trace.
struct Refusal {
    const char* name;
    std::string bytes;
    int type;
    const char* message;
};

TEST(IdeasDrawing, FilesThatAreNoDrawingsFail) {
    Drawing unknown = Sample(16);
    // The same unsupported version is refused with different words: the ASCII reader names the
    // file type, the binary one the version word.
    unknown.version = 11;
    // Both cuts, at 200 and 600 bytes, must fall inside the header. If the written header became
    // shorter than that, these cases would test something else.
    std::string cutHeader = AsciiFile(Sample(16)).substr(0, 200);
    std::string cutBinary = BinaryFile(Sample(16), false).substr(0, 600);
    // Views and definitions stay, so this file has a readable header and fails only because
    // nothing in it draws.
    Drawing empty = Sample(16);
    empty.records.clear();
    const std::vector<Refusal> cases = {
        {"ascii type 11", AsciiFile(unknown), VD_DOC_IDEAS_ASCII, "file type 11"},
        {"binary version 11", BinaryFile(unknown, true), VD_DOC_IDEAS_DRAWING, "version word"},
        {"ascii header cut", cutHeader, VD_DOC_IDEAS_ASCII, "the header cannot be read"},
        {"binary header cut", cutBinary, VD_DOC_IDEAS_DRAWING, "the header cannot be read"},
        {"empty", "", VD_DOC_IDEAS_DRAWING, "not an I-DEAS drawing file"},
        {"no records", AsciiFile(empty), VD_DOC_IDEAS_ASCII, "none of them draws"},
    };
    const fs::path dir = dvtest::FreshDir("ravelport refusals");
    for (const Refusal& c : cases) {
        const fs::path path = dir / "file";
        dvtest::WriteBytes(path, c.bytes);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), c.type);
        EXPECT_EQ(o.result, 1) << c.name;
        EXPECT_FALSE(o.doc) << c.name;
        // Every case gives result 1, so only the message shows that the file was refused for the
        // intended reason.
        EXPECT_TRUE(trace.Has(c.message)) << c.name << ": " << trace.Text();
    }
    // The wrong document type for the entry, and a file that is not there.
    dvtest::TraceCapture trace;
    EXPECT_EQ(dvtest::Open(&::LoadIDEAS, (dir / "file").string(), VD_DOC_IDEAS_IDI).result, 1);
    EXPECT_EQ(dvtest::Open(&::LoadIDEAS3D, (dir / "file").string(), VD_DOC_IDEAS_ASCII).result, 1);
    EXPECT_EQ(dvtest::Open(&::LoadIDEAS, (dir / "none").string(), VD_DOC_IDEAS_ASCII).result, 1);
}

// Hostile values: views past the reader's table, lengths larger than the
// file, a mirror code that names no line.
TEST(IdeasDrawing, HostileValuesAreHeldToTheFile) {
    for (int binary : {0, 2}) {
        Drawing d = Sample(16);
        // The record after this one is placed in view 64, and the trace must name that view while
        // the load as a whole still succeeds.
        d.views.push_back(View{64, 1.0, -1000, -1000, 1000, 1000, 0, 0, "FAR"});
        d.records.push_back({2, 50, 64, 1, 1, Line{0, 0, 1, 1}});
        d.records.push_back({6, 51, 1, 0, 0, Instance{1, 3, 0, 0, 0, 1}});
        // A text whose length runs past the file ends the section there.
        Text huge{1, 1, 0, 0, 5, 5, 0, 0, "X"};
        // The text holds a single character. In binary its stated length is close to the largest
        // 32-bit value; in ASCII it is only 5. The record must stay last, because whatever
        // followed it in the section would be lost.
        huge.length = binary ? 0x7FFFFFF0 : 5;
        d.records.push_back({7, 52, 1, 1, 0, huge});
        const Form f{"hostile", 16, binary};
        const fs::path path = WriteSample(f, "hostile", d);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), TypeOf(f));
        ASSERT_EQ(o.result, 0) << trace.Text();
        std::vector<std::string> got = Describe(o.doc.get());
        EXPECT_TRUE(trace.Has("view 64")) << trace.Text();
        // Mirror code 3 places the symbol unmirrored.
        bool plain = false;
        // rfind with position 0 matches only at the start of the line, so attributes after the box
        // do not matter. The box (0, 0) to (10, 10) is BOX as defined, neither mirrored nor moved.
        for (const std::string& s : got)
            plain = plain || s.rfind("instance BOX box 0.0000,0.0000 10.0000,10.0000", 0) == 0;
        EXPECT_TRUE(plain) << binary;
        // Only the binary form states a length beyond the file, so only there is the message
        // expected.
        if (binary) {
            EXPECT_TRUE(trace.Has("runs past the file")) << trace.Text();
        }
    }
}

// Symbols that each place the one before twice: the copies are bounded,
// and the load says where it stopped.
TEST(IdeasDrawing, SymbolsThatMultiplyAreBounded) {
    Drawing d;
    d.version = 16;
    d.defs.push_back(Def{33, 1, "S1", {100}});
    d.records.push_back({-2, 100, 1, 1, 1, Line{0, 0, 1, 0}});
    // S1 holds one line and each further symbol twice the one before, so symbol k stands for 2^(k
    // - 1) lines. Level 16 gives 32768 and level 17 gives 65536, past the limit of 50000; level 24
    // would give 8388608.
    const int levels = 24;
    for (int k = 2; k <= levels; ++k) {
        // The member ids advance by two per level, 1004 and 1005 for S2 up to 1048 and 1049 for
        // S24. They stay unique and clear of 100 and 5000.
        d.defs.push_back(
            Def{33, k, "S" + std::to_string(k), {double(1000 + 2 * k), double(1001 + 2 * k)}});
        d.records.push_back({-6, 1000 + 2 * k, 1, 0, 0, Instance{k - 1, 0, 0, 0, 0, 1}});
        d.records.push_back({-6, 1001 + 2 * k, 1, 0, 0, Instance{k - 1, 0, 1, 0, 0, 1}});
    }
    d.records.push_back({6, 5000, 1, 0, 0, Instance{levels, 0, 0, 0, 0, 1}});
    for (int binary : {0, 1}) {
        const Form f{"multiply", 16, binary};
        const fs::path path = WriteSample(f, "multiply", d);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadIDEAS, path.string(), TypeOf(f));
        ASSERT_EQ(o.result, 0) << trace.Text();
        EXPECT_TRUE(trace.Has("would hold more than 50000 entities")) << trace.Text();
        // The single instance of the last symbol still becomes an entity; the limit cuts down its
        // contents, not the instance itself.
        EXPECT_EQ(Describe(o.doc.get()).size(), 1u);
    }
}

} // namespace

namespace {

// The stroke texts (no face named) of the list and of its symbols and
// groups, given the fallback face by name; how many.
int NameTheFallbackFace(VcList& list) {
    int n = 0;
    VgForEach<VcEntity>(list, [&](VcEntity* e) {
        if (auto* t = dynamic_cast<VcText*>(e)) {
            // Only texts without a face are changed and counted. A text that names its own font
            // must be drawn in that font on both sides of the comparison.
            if (t->GetText()->font.IsEmpty()) {
                *t->GetText() = dvtest::InFallbackFace(*t->GetText());
                ++n;
            }
        } else if (auto* s = dynamic_cast<VcSymbol*>(e)) {
            // Symbols and groups may nest, so their lists are walked the same way and their counts
            // added to this one.
            n += NameTheFallbackFace(*s->GetList());
        } else if (auto* g = dynamic_cast<VcGroup*>(e)) {
            n += NameTheFallbackFace(g->children);
        }
    });
    return n;
}

// What the test host draws of a drawing's texts, on both back ends, is the
// same pixels as the texts given the fallback face by name: real glyphs,
// no missing-glyph boxes.
TEST(IdeasDrawing, TextsReadAsTheFallbackFace) {
    // Without the fallback font the comparison would have no real glyphs to check, so its absence
    // stops the test with a hint on how to install it.
    ASSERT_FALSE(VgOutlineFontFile(VgTextFallbackFace(), U'8').empty())
        << "the fallback face " << VgTextFallbackFace() << " is missing: run scripts/setup.sh";
    for (const Form& f : {Form{"ascii16", 16, 0}, Form{"be12", 12, 2}})
        for (const short display : {short(2), short(1)}) {
            SCOPED_TRACE(std::string(f.name) + (display == 2 ? " GDI" : " OpenGL"));
            const fs::path path = WriteSample(f, "texts", Sample(f.version));
            const dvtest::HostView view{1600, 1200, display, 0};
            const fs::path png = path.parent_path() / "host.png";
            dvtest::TraceCapture quiet;
            // The host draws the untouched file in its own run. The same file is then loaded here,
            // its texts are given the face by name, and it is drawn for the same view.
            const dvtest::HostRun run =
                dvtest::RunHost(dvtest::DrawArgs(path.string(), png.string(), view));
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::unique_ptr<dvp::DvImage> host(dvp::DvImage::LoadPng(png.string().c_str()));
            ASSERT_TRUE(host);
            dvtest::Loaded l = dvtest::LoadForView(path.string(), view, *host);
            ASSERT_EQ(l.result, 0);
            // Proves that the sample holds more than two texts without a face; otherwise the two
            // pictures could agree without testing the fallback.
            EXPECT_GT(NameTheFallbackFace(*l.First()->entList), 2);
            const std::unique_ptr<dvp::DvImage> here = dvtest::DrawForView(l, view);
            // Each call finds only ink that the other picture lacks, so both directions are
            // needed: one for strokes the host adds, one for those it misses.
            EXPECT_EQ(dvtest::InkNotIn(*host, *here, 1), 0) << "drawn by the host only";
            EXPECT_EQ(dvtest::InkNotIn(*here, *host, 1), 0) << "drawn in the face only";
        }
}

} // namespace
