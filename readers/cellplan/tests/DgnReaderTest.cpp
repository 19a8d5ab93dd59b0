// Small design files written here, one per element kind, through LoadDGN.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "DgnTestSupport.h"
#include "VcDGNReader2D.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/TraceCapture.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"

using namespace dgntest;
namespace fs = std::filesystem;

namespace {

// Builds design files from element bytes, loads them and compares the resulting entities with
// worked values. Most tests go through Load, which puts a header before the elements, writes the
// file and returns a Doc; the rest write their own headers or folders, and one drives the 2D
// reader directly. Entities come back in the order of the elements that made them, so the tests
// pick them by index after checking the count. The pointers belong to the loaded document, so the
// Doc has to stay alive while they are used.
struct Doc {
    explicit Doc(const fs::path& p) : opened(dvtest::Open(&::LoadDGN, p.string())) {
        result = opened.result;
        file = opened.doc.get();
    }
    // Walks the list with a position that GetNext moves on until it is null. A failed load has no
    // file and gives an empty vector, so a test can check the size without a guard. The vector
    // owns nothing.
    std::vector<VcEntity*> Entities() const {
        std::vector<VcEntity*> v;
        if (!file)
            return v;
        unsigned int* pos = file->entList->GetHeadPosition();
        while (pos)
            v.push_back(static_cast<VcEntity*>(file->entList->GetNext(pos)));
        return v;
    }
    dvtest::Opened opened;
    short result = -1;
    // Borrowed from opened, which keeps the document alive; null after a refused load.
    VcFile* file = nullptr;
};

fs::path Dir() {
    return dvtest::FreshDir("cellplan files");
} // a blank in the path

// The folder is a function static, made on the first call and shared by all later ones, so each
// test uses its own file name. With marker false the file ends right after the last element given.
Doc Load(const std::string& name, const std::vector<Bytes>& elements, bool marker = true) {
    static fs::path dir = Dir();
    std::vector<Bytes> all{Header()};
    all.insert(all.end(), elements.begin(), elements.end());
    return Doc(Write(dir / name, File(all, marker)));
}

// DataGet is called twice: with a null buffer it only reports the count, and the second call fills
// a vector of that size. An entity that is not a polyline gives an empty vector, which then fails
// the caller's size check instead of being dereferenced.
std::vector<VcPoint2D> Points(VcEntity* e) {
    auto* p = dynamic_cast<VcPolyline*>(e);
    if (!p)
        return {};
    int n = 0;
    p->DataGet(&n, nullptr);
    std::vector<VcPoint2D> v(static_cast<size_t>(n));
    p->DataGet(&n, v.data());
    return v;
}

// Every refusal has the same outcome, result 1 and no document, whether the bytes are bad, the
// path is missing or it names a folder. Header's first two arguments multiply to the units per
// master unit, so 0 x 100 leaves no scale to divide by. The 3D case joins a 3D header to a line
// built by the helper for 2D files; being 3D is not itself a reason for refusal, since LoadDGN
// also loads 3D files.
TEST(DgnDocument, RefusedFiles) {
    const fs::path dir = Dir();
    const Bytes noUnits = Header(0, 100);
    const Bytes header = Header();
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty.dgn", {}},
        {"short.dgn", Bytes(20, 0)},
        {"no header.dgn", File({Line(0, 0, 1, 1), Line(0, 0, 2, 2)})},
        {"no units.dgn", File({noUnits, Line(0, 0, 1, 1)})},
        {"3d.dgn", File({Header(10, 100, {}, true), Line(0, 0, 1, 1)})},
        {"cut header.dgn", Bytes(header.begin(), header.begin() + 700)},
    };
    for (Case& c : cases) {
        Doc d(Write(dir / c.name, c.bytes));
        EXPECT_EQ(d.result, 1) << c.name;
        EXPECT_EQ(d.file, nullptr) << c.name;
    }
    Doc missing(dir / "missing.dgn");
    EXPECT_EQ(missing.result, 1);
    Doc folder(dir);
    EXPECT_EQ(folder.result, 1);
}

TEST(DgnDocument, HeaderOnlyAndEndMarker) {
    // A header and nothing to draw: the load fails and says why.
    {
        // The capture has to exist before the load, because the message is traced while LoadDGN
        // runs.
        dvtest::TraceCapture traces;
        Doc empty = Load("header only.dgn", {});
        EXPECT_EQ(empty.result, 1);
        EXPECT_EQ(empty.file, nullptr);
        EXPECT_TRUE(traces.Has("header only.dgn: the design file holds no element to draw"));
    }
    // Without the marker the last element is still a drawing element.
    Doc noMarker = Load("no marker.dgn", {Line(0, 0, 1, 0), Line(0, 0, 0, 1)}, false);
    ASSERT_EQ(noMarker.result, 0);
    EXPECT_EQ(noMarker.file->GetFileType(), VD_DOC_DGN_2D);
    EXPECT_EQ(noMarker.file->kindText, VcString("DGN"));
    EXPECT_EQ(noMarker.Entities().size(), 2u);
    Doc marker = Load("marker.dgn", {Line(0, 0, 1, 0), Line(0, 0, 0, 1)});
    EXPECT_EQ(marker.Entities().size(), 2u);
    // Bytes after the marker are not elements.
    Doc trailing = Load("trailing.dgn", {Line(0, 0, 1, 0), {0xff, 0xff}, Line(0, 0, 0, 1)}, false);
    // The pair 0xff 0xff was put between the two lines by hand and File was told to add no marker,
    // so only the first line is read.
    EXPECT_EQ(trailing.Entities().size(), 1u);
}

TEST(DgnDocument, LevelsOfViewOneAndOrigin) {
    static fs::path dir = Dir();
    Doc d(Write(dir / "levels.dgn",
                File({Header(10, 100, {5}, false, 100.0, -50.0), Line(100, -50, 101, -50, 5),
                      Line(100, -50, 100, -49, 6), Line(100, -50, 102, -50, 0)})));
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    ASSERT_EQ(e.size(), 3u);
    // The header switches level 5 off. The line on it is still converted and kept in the list,
    // merely hidden, so the count stays 3 and the indexes do not shift.
    EXPECT_EQ(e[0]->visible, 0);
    EXPECT_EQ(e[1]->visible, 1);
    EXPECT_EQ(e[2]->visible, 1); // level 0 stays shown
    VcPoint2D a, b;
    static_cast<VcLine*>(e[0])->DataGet(&a, &b);
    EXPECT_NEAR(a.x, 0.0, 1e-9); // relative to the global origin
    EXPECT_NEAR(b.x, 1.0, 1e-9);
    EXPECT_NEAR(b.y, 0.0, 1e-9);
}

TEST(DgnDocument, FileClosedAfterLoad) {
    // Counts this process's open descriptors through the Linux /proc folder. The iterator opens
    // one itself, but it does so in both counts and cancels out. The second count is taken while
    // the Doc is still alive, so it shows that loading closes the file, not that destroying the
    // document does.
    auto fds = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = fds();
    Doc d = Load("closed.dgn", {Line(0, 0, 1, 0)});
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(fds(), before);
}

TEST(DgnElements, LinesPointsAndStrings) {
    std::vector<std::pair<double, double>> many(102, {0.0, 0.0});
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = {double(i), 0.0};
    Doc d = Load("lines.dgn", {Line(1, 2, 3, 4, 1, 3), Line(5, 5, 5, 5),
                               LineString({{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}}),
                               LineString({{0, 0}, {2, 0}, {2, 2}, {0, 0}}, 6), LineString(many)});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    // Five elements give four entities: the string of 102 vertices is one over the 101 that a
    // single element may hold and is dropped. The line whose two ends are equal becomes a point.
    ASSERT_EQ(e.size(), 4u);
    auto* line = dynamic_cast<VcLine*>(e[0]);
    ASSERT_NE(line, nullptr);
    VcPoint2D a, b;
    line->DataGet(&a, &b);
    EXPECT_NEAR(a.x, 1, 1e-12);
    EXPECT_NEAR(a.y, 2, 1e-12);
    EXPECT_NEAR(b.x, 3, 1e-12);
    EXPECT_NEAR(b.y, 4, 1e-12);
    EXPECT_EQ(line->attrib.color, 0x0000ffu); // colour 3: red
    auto* pnt = dynamic_cast<VcPnt*>(e[1]);
    ASSERT_NE(pnt, nullptr);
    int type = 0;
    pnt->DataGet(&a, &type);
    EXPECT_EQ(type, 5);
    // Repeated neighbours are merged: (1,0) stands three times in a row and is kept once, so five
    // vertices become three.
    EXPECT_EQ(Points(e[2]).size(), 3u);
    EXPECT_EQ(Points(e[3]).size(), 4u); // the shape as its vertices close it
}

TEST(DgnElements, ArcsAndEllipses) {
    // Lengths are stored in file units, 1000 to the master unit under the default header, so an
    // axis of 2 is written as 2000 and the centre 5000, 6000 reads back as 5, 6.
    auto arc = [](double start, double sweep, double a, double b) {
        Bytes e = Element(16, 1, 80);
        PutAngle(e, 36, start), PutAngle(e, 40, sweep);
        PutDouble(e, 44, a * 1000), PutDouble(e, 52, b * 1000), PutAngle(e, 60, 0);
        PutDouble(e, 64, 5000), PutDouble(e, 72, 6000);
        return e;
    };
    auto ellipse = [](double a, double b) {
        Bytes e = Element(15, 1, 72);
        PutDouble(e, 36, a * 1000), PutDouble(e, 44, b * 1000), PutAngle(e, 52, 30);
        PutDouble(e, 56, 0), PutDouble(e, 64, 0);
        return e;
    };
    Doc d = Load("arcs.dgn", {arc(350, 20, 2, 2), arc(90, -90, 2, 2), arc(0, 90, 3, 1),
                              ellipse(2, 1), ellipse(1e13, 1)});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    // Equal axes make a VcArc and unequal ones a VcEllipse, even for a quarter turn. The ellipse
    // with an axis of 1e13 gives nothing, so five elements leave four entities.
    ASSERT_EQ(e.size(), 4u);
    short kind = 0;
    VcPoint2D c;
    double r = 0, s = 0, t = 0;
    ASSERT_NE(dynamic_cast<VcArc*>(e[0]), nullptr);
    static_cast<VcArc*>(e[0])->DataGet(&kind, &c, &r, &s, &t);
    EXPECT_NEAR(r, 2.0, 1e-9);
    EXPECT_NEAR(c.x, 5.0, 1e-9);
    EXPECT_NEAR(c.y, 6.0, 1e-9);
    // fmod keeps the sign of its first argument, so 720 is added first: a start given as -10 or as
    // 350 both compare as 350. The end, 350 + 20 = 370, comes down to 10.
    EXPECT_NEAR(std::fmod(s + 720, 360), 350, 1e-6);
    EXPECT_NEAR(std::fmod(t + 720, 360), 10, 1e-6);
    static_cast<VcArc*>(e[1])->DataGet(&kind, &c, &r, &s, &t);
    EXPECT_NEAR(std::fmod(s + 720, 360), 0, 1e-6); // a clockwise sweep turned round
    EXPECT_NEAR(std::fmod(t + 720, 360), 90, 1e-6);
    EXPECT_NE(dynamic_cast<VcEllipse*>(e[2]), nullptr);
    auto* el = dynamic_cast<VcEllipse*>(e[3]);
    ASSERT_NE(el, nullptr);
    VcPoint2D centre;
    double rot = 0, ma = 0, mi = 0, st = 0, en = 0;
    el->DataGet(&centre, &rot, &ma, &mi, &st, &en);
    EXPECT_NEAR(rot, 30, 1e-9);
    EXPECT_NEAR(ma, 2, 1e-9);
    EXPECT_NEAR(mi, 1, 1e-9);
}

Bytes Text(const std::string& s, int font, size_t count) {
    Bytes e = Element(17, 2, 60 + s.size() + 1);
    e[36] = uint8_t(font);
    PutInt(e, 38, 1000 * 100), PutInt(e, 42, 1000 * 100); // 100 / 0.006 units high, in master units
    PutAngle(e, 46, 0);
    PutInt(e, 50, U(10)), PutInt(e, 54, U(20));
    e[58] = uint8_t(count);
    PutText(e, 60, s);
    Finish(e);
    return e;
}

TEST(DgnElements, Texts) {
    const std::string longText(230, 'x');
    Doc d = Load("texts.dgn",
                 {Text("AB", 0, 2), Text("AB", 30, 2), Text(longText, 0, 230), Text("", 0, 0)});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    // The empty text makes no entity, so the long one is at index 2.
    ASSERT_EQ(e.size(), 3u);
    VS_TEXT* plain = static_cast<VcText*>(e[0])->GetText();
    EXPECT_EQ(plain->text, VcString("AB"));
    EXPECT_NEAR(plain->insertPoint.x, 10.0, 1e-9);
    // The stored size 100000 counts thousandths of six units: 100000 x 0.006 = 600 units, or 0.6
    // master units.
    EXPECT_NEAR(plain->height, 0.6, 1e-9);
    VS_TEXT* shifted = static_cast<VcText*>(e[1])->GetText();
    // Font 30 moves the insertion point along the text by 0.23765 of its size, here 0.23765 x 0.6
    // = 0.14259, while font 0 leaves it at 10.
    EXPECT_NEAR(shifted->insertPoint.x, 10.0 + 0.23765 * 100 * 0.006, 1e-9);
    // Text is cut at 200 characters, so 30 of the 230 are lost.
    EXPECT_EQ(std::string(static_cast<VcText*>(e[2])->GetText()->text).size(), 200u);
}

TEST(DgnElements, CurvesAndBSplines) {
    std::vector<std::pair<double, double>> six = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}};
    Bytes curve = LineString(six, 11);
    Bytes header = Element(27, 1, 48);
    // The low bits hold the order less 2, so 2 means order 4; the closed curve below adds 0x80.
    // The word at 42 is the number of poles, which follow in the next element.
    header[40] = 2; // order 4, open, not rational
    Put16(header, 42, 5);
    Bytes poles = LineString({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}, 21);
    Bytes closed = Element(27, 1, 48);
    closed[40] = 0x80 | 2;
    Put16(closed, 42, 4);
    Bytes ring = LineString({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 21);
    Doc d =
        Load("curves.dgn", {curve, header, poles, closed, ring, LineString({{0, 0}, {1, 1}}, 11)});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    // The last curve has only two points, too few for a span between end tangents, and gives
    // nothing.
    ASSERT_EQ(e.size(), 3u);
    VS_SPLINE* akima = static_cast<VcSpline*>(e[0])->GetSpline();
    // In a type 11 curve the two points at each end only shape the tangents. Six points thus leave
    // one span, from (2,0) to (3,1), held as a single cubic with four control points.
    ASSERT_EQ(akima->count, 4);
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(akima->knots[i], knots[i]);
    // The curve passes through P2 and P3.
    EXPECT_NEAR(akima->ctrlPts[0], 2, 1e-9);
    // Control points lie three doubles apart, so index 9 is the x of the fourth and last one.
    EXPECT_NEAR(akima->ctrlPts[9], 3, 1e-9);
    VS_SPLINE* open = static_cast<VcSpline*>(e[1])->GetSpline();
    EXPECT_EQ(open->order, 4);
    EXPECT_EQ(open->count, 5);
    // Five poles at order 4 need nine knots: four zeros, four ones and a single inner knot at 0.5.
    EXPECT_EQ(open->knots[4], 0.5);
    VS_SPLINE* wrapped = static_cast<VcSpline*>(e[2])->GetSpline();
    EXPECT_EQ(wrapped->count, 7); // four poles and the first three again
}

TEST(DgnElements, SharedCells) {
    Bytes def = Element(34, 1, 180);
    PutText(def, 164, "BOX");
    const Bytes member = Line(0, 0, 1, 0);
    // The length is in 16-bit words from byte 38 to the end of the members: 180 - 38 = 142 bytes
    // of the definition itself plus the member's. It decides which following elements belong to
    // the cell rather than to the drawing.
    Put16(def, 36, uint16_t((member.size() + 142) / 2));
    auto instance = [](const std::string& name, double x, double y) {
        Bytes e = Element(35, 3, 180, 2);
        PutDouble(e, 76, 1), PutDouble(e, 84, 0), PutDouble(e, 92, 0), PutDouble(e, 100, 1);
        Put32(e, 148, uint32_t(U(x))), Put32(e, 152, uint32_t(U(y)));
        PutText(e, 164, name);
        return e;
    };
    // A second definition of the same name, with a line of length 5 in place of 1. It must be
    // passed over together with its member, and the box checked below, 10 to 11, shows that the
    // first one is used.
    Bytes second = def;
    Doc d =
        Load("cells.dgn", {instance("BOX", 1, 1), def, member, second, Line(0, 0, 5, 0),
                           instance("BOX", 10, 20), instance("box", 0, 0), instance("BOX", 0, 0)});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    ASSERT_EQ(e.size(), 2u); // before its definition, and by another case, nothing
    // The instances share one copy of the definition; the one left keeps it.
    auto* last = dynamic_cast<VcGroup2D*>(e[1]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSymbol(), static_cast<VcGroup2D*>(e[0])->GetSymbol());
    auto* g = dynamic_cast<VcGroup2D*>(e[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->m_Matrix[0][2], 10, 1e-9);
    EXPECT_NEAR(g->m_Matrix[1][2], 20, 1e-9);
    ASSERT_EQ(g->GetSymbol()->GetList()->GetSize(), 1); // the first definition
    g->SetMBox();
    EXPECT_NEAR(g->minPt.x, 10, 1e-9);
    EXPECT_NEAR(g->maxPt.x, 11, 1e-9);
    // The entities are taken off the list before they are deleted by hand, so the document does
    // not keep pointers to freed objects. Deleting the first instance must leave the shared symbol
    // intact for the last one, whose box is then worked out from it.
    d.file->entList->RemoveAll();
    delete e[0];
    last->SetMBox();
    EXPECT_NEAR(last->maxPt.x, 1, 1e-9);
    delete last;
}

} // namespace

namespace {

// A multi-line along the vertices with profiles at the offsets; caps and
// joints drawn; profile 0 with its own colour 5.
Bytes MultiLine(const std::vector<std::pair<double, double>>& v, const std::vector<double>& offsets,
                bool closed = false) {
    // After 108 fixed bytes come 8 bytes for each profile and then 16 for each vertex, so with two
    // profiles the vertices begin at 124.
    const size_t z = offsets.size();
    Bytes e = Element(36, 4, 108 + 8 * z + 16 * v.size(), 1);
    e[55] = uint8_t(z);
    e[56] = uint8_t(v.size());
    e[60] = closed ? 1 : 0;
    Put32(e, 72, 1u << 21);
    Put32(e, 76, 1u << 21);
    Put32(e, 80, 1u << 21);
    for (size_t i = 0; i < z; ++i) {
        Put32(e, 108 + 8 * i, uint32_t(U(offsets[i])));
        // The colour number sits in the second byte of the flags, and bit 18 makes it count;
        // profile 1 has neither and takes the element's colour.
        Put32(e, 112 + 8 * i, i == 0 ? (1u << 18 | 5u << 8) : 0u);
    }
    for (size_t k = 0; k < v.size(); ++k) {
        Put32(e, 108 + 8 * z + 16 * k, uint32_t(U(v[k].first)));
        Put32(e, 112 + 8 * z + 16 * k, uint32_t(U(v[k].second)));
    }
    return e;
}

TEST(DgnElements, MultiLines) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> vertices;
        bool closed;
        std::vector<VcPoint2D> inner; // profile at -1
        size_t entities;
    } cases[] = {
        {"straight", {{0, 0}, {10, 0}}, false, {{0, -1}, {10, -1}}, 4},
        {"L", {{0, 0}, {10, 0}, {10, 10}}, false, {{0, -1}, {11, -1}, {11, 10}}, 5},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}}, false, {{0, -1}, {5, -1}, {10, -1}}, 5},
        {"back on itself", {{0, 0}, {10, 0}, {0, 0}}, false, {{0, -1}, {10, -1}, {0, 1}}, 5},
        {"closed square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         true,
         {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}},
         7},
    };
    // Each offset line is crossed with the next: in the L, y = -1 and x = 11 meet at (11,-1).
    // Collinear or reversed segments have parallel offsets and no crossing, so the corner is the
    // vertex moved straight off its segment, and must stay finite. The straight case counts two
    // profiles and two caps; the L adds one joint.
    for (const Case& c : cases) {
        Doc d = Load(std::string("multiline ") + c.name + ".dgn",
                     {MultiLine(c.vertices, {-1.0, 1.0}, c.closed)});
        ASSERT_EQ(d.result, 0) << c.name;
        auto e = d.Entities();
        ASSERT_EQ(e.size(), c.entities) << c.name;
        const auto q = Points(e[0]);
        ASSERT_EQ(q.size(), c.inner.size()) << c.name;
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_NEAR(q[i].x, c.inner[i].x, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(q[i].y, c.inner[i].y, 1e-9) << c.name << " " << i;
            EXPECT_TRUE(std::isfinite(q[i].x) && std::isfinite(q[i].y));
        }
        EXPECT_EQ(e[0]->attrib.color, 0xff00ffu) << c.name; // its own colour 5
        EXPECT_EQ(e[1]->attrib.color, 0xff0000u) << c.name; // the element's colour 1
    }
    // The straight one: two lines 2 apart closed by two caps.
    Doc d = Load("multiline caps.dgn", {MultiLine({{0, 0}, {10, 0}}, {-1.0, 1.0})});
    auto e = d.Entities();
    VcPoint2D a, b;
    // The two profiles come first, so index 2 is a cap, the one at x = 0.
    static_cast<VcLine*>(e[2])->DataGet(&a, &b);
    EXPECT_NEAR(a.y, -1, 1e-9);
    EXPECT_NEAR(b.y, 1, 1e-9);
    EXPECT_NEAR(a.x, 0, 1e-9);
}

// A level 9 attachment of the named file at B - A, scaled by s.
Bytes Attachment(const std::string& name, double s, double bx, double by) {
    Bytes e = Element(5, 9, 292);
    PutText(e, 38, name);
    // A is zero, so B alone places the attached file; the four doubles after it are an unrotated
    // matrix.
    PutInt(e, 188, 0), PutInt(e, 192, 0);
    PutDouble(e, 200, 1), PutDouble(e, 208, 0), PutDouble(e, 216, 0), PutDouble(e, 224, 1);
    PutDouble(e, 272, s);
    PutInt(e, 280, U(bx)), PutInt(e, 284, U(by));
    return e;
}

TEST(DgnElements, ReferenceFiles) {
    const fs::path dir = dvtest::FreshDir("cellplan refs");
    // The attached file in its own folder and units (100 per master unit):
    // a line 0..2 in its master units.
    Bytes refLine = Element(3, 1, 52);
    PutInt(refLine, 44, 200);
    Write(dir / "parts" / "ref.dgn", File({Header(10, 10), refLine}));
    // A file that attaches itself, and one that attaches the other back.
    Write(dir / "self.dgn", File({Header(), Attachment("self.dgn", 0, 0, 0), Line(0, 0, 1, 1)}));
    Write(dir / "a.dgn", File({Header(), Attachment("b.dgn", 1, 0, 0), Line(0, 0, 1, 1)}));
    Write(dir / "b.dgn", File({Header(), Attachment("a.dgn", 1, 0, 0), Line(0, 0, 2, 2)}));
    dvtest::TraceCapture traces;
    Doc master(
        Write(dir / "master.dgn", File({Header(), Attachment("parts/ref.dgn", 0, 5, 0),
                                        Attachment("C:\\work\\ref.dgn", 2, 0, 0),
                                        Attachment("missing.dgn", 1, 0, 0), Line(0, 0, 1, 0)})));
    ASSERT_EQ(master.result, 0);
    // What was not attached is told, by name.
    EXPECT_TRUE(traces.Has("master.dgn: Reference file not read: C:\\work\\ref.dgn"));
    EXPECT_TRUE(traces.Has("master.dgn: Reference file not read: missing.dgn"));
    auto e = master.Entities();
    // Relative names are taken from the master's own folder, not the working one. The absolute
    // name is not looked up by its last part, although a ref.dgn does lie in parts.
    ASSERT_EQ(e.size(), 2u); // the folder-relative attachment and the line
    auto* g = dynamic_cast<VcGroup2D*>(e[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetName(), VcString("Ref. File Attachment"));
    EXPECT_EQ(g->m_Matrix[0][0], 1.0); // scale 0 read as 1
    EXPECT_NEAR(g->m_Matrix[0][2], 5.0, 1e-9);
    g->SetMBox();
    // 200 units at 10 x 10 to the master unit are 2; the master's own 1000 would have made them
    // 0.2.
    EXPECT_NEAR(g->maxPt.x - g->minPt.x, 2.0, 1e-9); // in its own units
    Doc self(dir / "self.dgn");
    ASSERT_EQ(self.result, 0);
    EXPECT_EQ(self.Entities().size(), 1u);
    Doc cycle(dir / "a.dgn");
    ASSERT_EQ(cycle.result, 0);
    ASSERT_EQ(cycle.Entities().size(), 2u); // b inside a, and a's line; b's a not again
}

// Elements that give nothing are counted by type and told; structure
// elements (a cell header, a complex chain header) are not.
TEST(DgnElements, WhatIsLeftOutIsTold) {
    std::vector<std::pair<double, double>> many(102, {1.0, 2.0});
    dvtest::TraceCapture traces;
    Doc d = Load("left out.dgn",
                 {Line(0, 0, 1, 1), LineString(many), LineString(many, 6), Element(33, 1, 80),
                  Element(33, 1, 80), Element(12, 1, 44), Element(2, 1, 100)});
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.Entities().size(), 1u);
    // Each entry is an element type with its count in brackets: one string and one shape, both
    // over the vertex limit.
    EXPECT_TRUE(
        traces.Has("elements that could not be converted were left out, by type: 4 (1), 6 (1)"));
    // Dimension elements too short for their fields are told as such.
    EXPECT_TRUE(
        traces.Has("dimension elements were left out: damaged, too short for its fields (2)"));
}

} // namespace

namespace {

TEST(DgnElements, DimensionTexts) {
    const fs::path p = Write(dvtest::FreshDir("cellplan dimtext") / "h.dgn", File({Header()}));
    VcDGN doc(p.string().c_str(), nullptr);
    // Scan accepts a file with a header alone, which LoadDGN refuses for having nothing to draw.
    // The reader keeps working on doc, so doc is declared first and outlives it.
    ASSERT_EQ(doc.Scan(), 0);
    VcDGNReader2D reader(&doc, nullptr);
    reader.textHeight = 2.0;
    reader.textWidth = 1.0;
    Bytes element = Element(33, 1, 80, 3);
    element[64] = 30;
    const VcPoint2D up(0, 1);
    const double at[2] = {4, 5};
    EXPECT_EQ(reader.MakeDimensionText("", &up, at, element.data()), nullptr);
    EXPECT_EQ(reader.MeasureText("", element.data()), 0.0);
    std::unique_ptr<VcText> t(reader.MakeDimensionText("12.5", &up, at, element.data()));
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->GetText()->height, 0.57935 * 2.0, 1e-12);
    // The direction (0,1) becomes the text's angle in degrees.
    EXPECT_NEAR(t->GetText()->angle, 90.0, 1e-9);
    EXPECT_EQ(t->GetText()->insertPoint.x, 4.0);
    EXPECT_EQ(t->attrib.color, 0x0000ffu); // the element's colour 3
    // With the override set, colour 2 replaces the element's own colour 3.
    reader.textColourOverride = 1;
    reader.textColour = 2;
    t.reset(reader.MakeDimensionText("12.5", &up, at, element.data()));
    EXPECT_EQ(t->attrib.color, 0x00ff00u);
}

} // namespace

namespace {

TEST(DgnElements, HeadersOfComplexElementsAndDeletedOnes) {
    Bytes deleted = Line(0, 0, 9, 9);
    // The top bit of the second byte marks an element as deleted; its line must not appear among
    // the entities.
    deleted[1] |= 0x80;
    Bytes wide = Element(17, 1, 68); // a 16-bit text: "AB" after the marker pair
    PutInt(wide, 38, 1000), PutInt(wide, 42, 1000);
    // The count is in bytes, not characters: two for the marker and two for each letter.
    wide[58] = 6;
    const uint8_t chars[6] = {0xff, 0xfe, 'A', 0, 'B', 0};
    std::memcpy(wide.data() + 60, chars, 6);
    Doc d = Load("complex.dgn",
                 {Element(12, 1, 48), Line(0, 0, 1, 0), Line(1, 0, 1, 1), Element(2, 1, 92),
                  Line(0, 0, 2, 0), Element(7, 1, 60), Text("N", 0, 1), deleted, Element(33, 1, 80),
                  Element(66, 1, 40), wide});
    ASSERT_EQ(d.result, 0);
    auto e = d.Entities();
    // Eleven elements leave three lines and two texts. The headers, the deleted line, the short
    // dimension and the type 66 element add nothing, so the 16-bit text is last.
    ASSERT_EQ(e.size(), 5u); // the components one by one
    EXPECT_EQ(std::string(static_cast<VcText*>(e[4])->GetText()->text), "AB");
}

} // namespace
