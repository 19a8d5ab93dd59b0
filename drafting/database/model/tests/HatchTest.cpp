// Hatches: their records in both forms (and hostile ones refused), the
// pattern lines against those computed here from the pattern file's text,
// dash splitting, picking, explosion, gradients one colour a line on the
// screen and the plot, and a table of hatches drawn on the painting layer,
// by OpenGL and by hp2xx from the plot, with filled areas against GEOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnRoundTrip.h"
#include "pnstore/PnGLColors.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGePointEnt.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnUndo.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

// Used below to turn the degrees that hatch and pattern angles are given in into radians for
// std::cos and std::sin.
constexpr double kPi = 3.14159265358979323846;
const char* const kFreeCadPatterns = "/usr/share/freecad/Mod/TechDraw/PAT/FCPAT.pat";

// Shorthand for a point in the plane z = 0, where every loop of these tests lies.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// A loop of straight edges through the points (closed back to the first).
HATCH_LOOP* Polygon(const std::vector<PnGePoint>& pts) {
    // The tests never delete a loop. It goes into Data, and from there into the hatch that Make or
    // CreateHatch builds.
    auto* l = new HATCH_LOOP;
    // The modulo closes the loop. With 4 points the edges run 0-1, 1-2, 2-3 and 3-0, so callers
    // must not repeat the first point at the end.
    for (std::size_t i = 0; i < pts.size(); ++i)
        l->AddEntityToHatchEdge(new PnGeLine(pts[i], pts[(i + 1) % pts.size()], kPeSegment), 1);
    return l;
}

HATCH_LOOP* Rect(double x0, double y0, double x1, double y1) {
    return Polygon({P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)});
}

HATCH_LOOP* Circle(double cx, double cy, double r) {
    // A circle is a loop of one edge, a full turn from 0 to 360 degrees, so no closing line is
    // needed.
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(new PnGeArc(P(cx, cy), r, 0.0, 360.0, kPeCircle), 1);
    return l;
}

// A rounded slot: two half circles joined by lines (arcs run backwards on
// one side to test the edge direction).
HATCH_LOOP* Slot(double x0, double x1, double y, double r) {
    // The edges must meet end to end. Slot(0, 30, 10, 5) runs along the bottom to (30, 5), round
    // the right arc to (30, 15), back along the top to (0, 15) and round the left arc to (0, 5).
    // The slot therefore reaches r beyond x0 and x1, here from -5 to 35.
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(new PnGeLine(P(x0, y - r), P(x1, y - r), kPeSegment), 1);
    l->AddEntityToHatchEdge(new PnGeArc(P(x1, y), r, 270.0, 90.0, kPeArc), 1);
    // This line is stored from left to right although the loop passes it from right to left. The
    // -1 marks it as reversed; with 1 the ring would jump across the slot.
    l->AddEntityToHatchEdge(new PnGeLine(P(x0, y + r), P(x1, y + r), kPeSegment), -1);
    l->AddEntityToHatchEdge(new PnGeArc(P(x0, y), r, 90.0, 270.0, kPeArc), 1);
    return l;
}

// Angles are in degrees. A nested value of 1 takes the inner loops as holes and islands of the
// outer one, and 0 takes the loops as separate areas. The pattern may be null, as gradients and
// the fallback test use it.
HATCH* Data(HATCH_LOOP* outer, std::vector<HATCH_LOOP*> inner, PnDbHatchPatternTableRecord* pat,
            double scale, double angle, short nested = 1) {
    auto* h = new HATCH(angle, scale, pat, 0, 1, 0, nested);
    // The first argument tells the loops apart: 1 for the outer loop, 0 for an inner one.
    if (outer)
        h->AddLoopAt(1, outer);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        h->AddLoopAt(0, *it);
    return h;
}

// Fixture with a model of its own. Pattern looks names up in that model, and Make wraps hatch data
// in an entity on the model's layer, so the hatches of a test share one pattern table and their
// pattern pointers can be compared directly.
class Hatches : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gvDisplay.m_bAbsLtScale = 1;
        layer = t.Layer0();
    }
    // Gives null for a name the table does not hold, and also for a record of another type. Tests
    // that load patterns first check the result before they use it.
    PnDbHatchPatternTableRecord* Pattern(const std::string& name) const {
        return dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt(name));
    }
    // Takes over the data from the caller. The default colour 3 is what the explosion test later
    // expects on the exploded lines.
    std::unique_ptr<PnDbHatch> Make(HATCH* data, short colour = 3) const {
        return std::make_unique<PnDbHatch>(nullptr, colour, nullptr, 0.0, 1.0, layer, data);
    }
    pntest::TestModel t;
    PnDbLayerTableRecord* layer = nullptr;
};

// Both loops' rings, to compare hatches point by point.
std::vector<std::vector<PnGePoint>> RingsOf(const PnDbHatch& h) {
    // Curves become chords within 1e-3. Since the tolerance is fixed, equal loops give rings with
    // equally many points, which lets the tests compare them index by index.
    return h.Hatch()->Rings(1e-3);
}

// Patterns are compared by pointer, so both hatches must belong to the same model. For a hatch
// read into another model the pattern has to be compared by name instead.
void ExpectSameData(const PnDbHatch& a, const PnDbHatch& b) {
    EXPECT_DOUBLE_EQ(a.Angle(), b.Angle());
    EXPECT_DOUBLE_EQ(a.Scale(), b.Scale());
    EXPECT_EQ(a.Pattern(), b.Pattern());
    const auto ra = RingsOf(a), rb = RingsOf(b);
    // The sizes are asserted before indexing, so that a short ring cannot be read past its end. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) {
        ASSERT_EQ(ra[i].size(), rb[i].size()) << i;
        for (std::size_t k = 0; k < ra[i].size(); ++k)
            EXPECT_TRUE(ra[i][k].IsEqualTo(rb[i][k], 1e-12)) << i << " " << k;
    }
}

TEST_F(Hatches, RecordsRoundTripByVersionAndCutsAreRefused) {
    auto h = Make(Data(Slot(0, 30, 10, 5), {Circle(5, 10, 2), Rect(12, 8, 20, 12)},
                       Pattern("ANSI33"), 4.0, 30.0));
    // The values set here differ from those of a fresh hatch, as the version 2.5 checks below
    // show. A field that was dropped on the way therefore cannot pass by accident.
    h->SetGradient(1);
    h->SetGradientOption(PnDbHatch::kGradFirstAtEnds);
    h->SetGradientFirstColor(1);
    h->SetGradientSecondColor(5);
    h->Hatch()->crossHatch = 1;
    h->Hatch()->extraOption = 7;
    // Gradient fields from 2.6, the option words from 2.99.
    std::map<std::string, std::size_t> sizes;
    for (const char* v : {"2.5", "2.6", "2.99"}) {
        SCOPED_TRACE(v);
        // WriteArchive and ReadArchive are given no version, so the model's version has to be set
        // before both and must stay the same between them.
        t.model.SetVersion(v);
        const std::string bytes = pntest::WriteArchive(*h);
        sizes[v] = bytes.size();
        PnDbHatch back;
        pntest::ReadArchive(back, bytes);
        ExpectSameData(*h, back);
        // Version 2.5 holds no gradient fields, so the hatch read back keeps what it was
        // constructed with: gradient 0, the option kGradFirstToSecond and second colour 10.
        const bool gradient = std::string(v) != "2.5";
        EXPECT_EQ(back.Gradient(), gradient ? 1 : 0);
        EXPECT_EQ(back.GradientOption(),
                  gradient ? PnDbHatch::kGradFirstAtEnds : PnDbHatch::kGradFirstToSecond);
        EXPECT_EQ(back.GradientSecondColor(), gradient ? 5 : 10);
        EXPECT_EQ(back.Hatch()->crossHatch, std::string(v) == "2.99" ? 1 : 0);
        EXPECT_EQ(back.Hatch()->extraOption, std::string(v) == "2.99" ? 7 : 0);
        PnGePoint lo, hi;
        back.GetMBox(lo, hi);
        // The box of Slot(0, 30, 10, 5): 0 - 5 = -5 on the left, 30 + 5 = 35 on the right and 10 +
        // 5 = 15 at the top. It shows that the box is right after reading, with no call from the
        // test to compute it.
        EXPECT_NEAR(lo.x, -5, 1e-9);
        EXPECT_NEAR(hi.x, 35, 1e-9);
        EXPECT_NEAR(hi.y, 15, 1e-9);
        pntest::ExpectCutsRefused<PnDbHatch>(bytes, false, &t.model, 5);
    }
    // Exact byte counts notice a field written under the wrong version even when the reader makes
    // the same mistake, which the round trip alone would let through.
    EXPECT_EQ(sizes["2.6"], sizes["2.5"] + 14);
    EXPECT_EQ(sizes["2.99"], sizes["2.6"] + 8);
    // The MDB form holds the pattern by name and every option but the
    // nested one after the loops.
    h->Hatch()->outerBounded = 0;
    const std::string mdb = pntest::WriteMdb(*h, &t.model);
    PnDbHatch back;
    pntest::ReadMdb(back, mdb, &t.model);
    ExpectSameData(*h, back);
    EXPECT_EQ(back.Hatch()->outerBounded, 0);
    EXPECT_EQ(back.Hatch()->crossHatch, 1);
    EXPECT_EQ(back.GradientFirstColor(), 1);
    pntest::ExpectCutsRefused<PnDbHatch>(mdb, true, &t.model, 5);
}

// Spline edges keep their curve; an ellipse edge, which the record holds
// no body for, comes back as the polyline of its chords.
TEST_F(Hatches, CurvedEdgesKeepTheirShape) {
    auto* splined = new HATCH_LOOP;
    // The curve runs from (0, 0) to (20, 0), and the straight edge after it closes the loop.
    splined->AddEntityToHatchEdge(
        new PnGeSpline(pntest::Cubic({P(0, 0), P(5, 10), P(15, 10), P(20, 0)})), 1);
    splined->AddEntityToHatchEdge(new PnGeLine(P(20, 0), P(0, 0), kPeSegment), 1);
    auto* oval = new HATCH_LOOP;
    // A full ellipse about (40, 0) with half axes 8 and 4, the numbers used again in the equation
    // below.
    oval->AddEntityToHatchEdge(new PnGeEllipse(P(40, 0), 0, 8, 4, 0, 360), 1);
    auto h = Make(Data(splined, {}, nullptr, 1, 0));
    auto e = Make(Data(oval, {}, nullptr, 1, 0));
    for (bool mdb : {false, true}) {
        SCOPED_TRACE(mdb ? "mdb" : "archive");
        PnDbHatch back, backOval;
        if (mdb) {
            pntest::ReadMdb(back, pntest::WriteMdb(*h, &t.model), &t.model);
            pntest::ReadMdb(backOval, pntest::WriteMdb(*e, &t.model), &t.model);
        } else {
            pntest::ReadArchive(back, pntest::WriteArchive(*h));
            pntest::ReadArchive(backOval, pntest::WriteArchive(*e));
        }
        ExpectSameData(*h, back);
        // Equal rings would not show whether the edge came back as a polyline of the same shape,
        // so its type is checked as well.
        ASSERT_EQ(back.Hatch()->outerLoop->edges[0]->curve->EntType(), kPeSplineEnt);
        // Rings returns a temporary and at(0) refers into it. The plain auto copies the ring; a
        // reference here would dangle after this statement.
        const auto ring = backOval.Hatch()->Rings(1e-3).at(0);
        ASSERT_GT(ring.size(), 32u);
        // Points are put into the ellipse's equation, which gives 1 on the curve: (48, 0) gives (8
        // / 8)^2 + 0 = 1. The allowance of 2e-3 leaves room for vertices slightly off the curve.
        for (const PnGePoint& p : ring)
            EXPECT_NEAR(std::pow((p.x - 40) / 8, 2) + std::pow(p.y / 4, 2), 1.0, 2e-3);
    }
}

// The archive record of a hatch with a hand-made hatch part: what follows
// the common entity data of a written hatch is replaced.
std::string WithHatchPart(const std::string& written, std::size_t hatchPart,
                          const std::string& part) {
    // hatchPart counts bytes from the end, so the hatch part has to be the last thing in the
    // record. A count larger than the record would wrap the unsigned difference, and substr would
    // then keep the whole record.
    return written.substr(0, written.size() - hatchPart) + part;
}

// T sets the width each value takes in the record, so callers name it: Bytes<double>({45.0, 1.0})
// gives 16 bytes, while a plain {0} would be deduced as a 4-byte int. The bytes are in the
// machine's own order.
template <class T> std::string Bytes(std::initializer_list<T> values) {
    std::string s;
    for (T v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}

TEST_F(Hatches, HostileRecordsAreRefusedCleanly) {
    // In version 2.5 neither gradient fields nor option words are written, so the record ends with
    // the 24 bytes counted below and can be cut at a fixed distance from its end.
    t.model.SetVersion("2.5");
    auto h = Make(Data(new HATCH_LOOP, {}, nullptr, 1.0, 45.0));
    const std::string written = pntest::WriteArchive(*h);
    // angle, scale, handle, empty outer loop, no inner loops.
    const std::size_t part = 8 + 8 + 4 + 2 + 2;
    // The first 20 bytes that most cases share: angle 45, scale 1 and a pattern handle of 0. A
    // case goes on with the edge count of the outer loop.
    const std::string head = Bytes<double>({45.0, 1.0}) + Bytes<std::uint32_t>({0});
    // The eight bytes in front of an edge's own data, the last two of them the edge kind. An edge
    // of kind 1 goes on with a line, kind 2 with an arc and kind 15 with a polyline.
    const auto edge = [](std::int16_t kind) {
        return Bytes<std::uint32_t>({0}) + Bytes<std::int16_t>({1, kind});
    };
    // A whole, valid line edge from (0, 0) to (5, 0). The good record at the end of the test uses
    // it too, so the bad cases differ from a readable record by what their names say.
    const std::string line = edge(1) + Bytes<double>({0, 0, 5, 0}) + Bytes<std::int16_t>({151});
    struct Case {
        const char* name;
        std::string part;
    };
    const double nan = std::nan("");
    // Some cases simply run out of bytes, such as 32767 edges with one written. Others have their
    // full length and one bad value: the not-a-number angle is followed by correct zero counts.
    // The billion vertices must be refused from the count itself, before memory is set aside for
    // them.
    const std::vector<Case> cases = {
        {"negative edge count", head + Bytes<std::int16_t>({-1})},
        {"negative inner loop count", head + Bytes<std::int16_t>({0, -3})},
        {"more inner loops than written", head + Bytes<std::int16_t>({0, 30000, 0})},
        {"edge count past the record", head + Bytes<std::int16_t>({32767}) + line},
        {"spline edge", head + Bytes<std::int16_t>({1}) + edge(4) + Bytes<double>({1, 2, 3})},
        {"unknown edge kind", head + Bytes<std::int16_t>({1}) + edge(99)},
        {"line kind out of range", head + Bytes<std::int16_t>({1}) + edge(1) +
                                       Bytes<double>({0, 0, 5, 0}) + Bytes<std::int16_t>({7})},
        {"arc kind out of range", head + Bytes<std::int16_t>({1}) + edge(2) +
                                      Bytes<std::int32_t>({9}) + Bytes<double>({0, 0, 1, 0, 90})},
        {"polyline of a billion vertices", head + Bytes<std::int16_t>({1}) + edge(15) +
                                               Bytes<std::int16_t>({1}) +
                                               Bytes<std::int32_t>({1000000000})},
        {"not a number",
         Bytes<double>({nan, 1.0}) + Bytes<std::uint32_t>({0}) + Bytes<std::int16_t>({0, 0})},
        {"point far out", head + Bytes<std::int16_t>({1}) + edge(1) +
                              Bytes<double>({0, 1e300, 5, 0}) + Bytes<std::int16_t>({151})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PnDbHatch back;
        // The exception type matters: running out of memory, or some other exception, would fail
        // the test although it also stops the read.
        EXPECT_THROW(pntest::ReadArchive(back, WithHatchPart(written, part, c.part)),
                     PnArchiveException);
    }
    // The hand-made form itself reads.
    PnDbHatch good;
    // The control for the cases above. If the hand-made prefix were laid out wrongly, they would
    // be refused for that reason and would prove nothing.
    pntest::ReadArchive(
        good, WithHatchPart(written, part,
                            head + Bytes<std::int16_t>({1}) + line + Bytes<std::int16_t>({0})));
    ASSERT_TRUE(good.Hatch() && good.Hatch()->outerLoop);
    EXPECT_EQ(good.Hatch()->outerLoop->edges.size(), 1u);
}

// A hatch made by the factory joins the model; undo puts its pattern and
// its geometry back; both model files carry it to another model, which
// draws it alike.
TEST_F(Hatches, FactoryUndoAndModelFiles) {
    PnDbEntity* made = gpDbSystem->CreateHatch(
        nullptr, Data(Slot(10, 40, 25, 10), {Circle(10, 25, 4)}, Pattern("ANSI33"), 20, 15), 4,
        nullptr, 0.0, 1.0, t.Layer0());
    auto* h = dynamic_cast<PnDbHatch*>(made);
    ASSERT_TRUE(h);
    EXPECT_EQ(t.Top()->EntList(8)->GetCount(), 1);
    // Without hatch data the factory makes nothing and returns null.
    EXPECT_EQ(gpDbSystem->CreateHatch(nullptr, nullptr, 4, nullptr, 0, 1, nullptr), nullptr);
    PnUndo* undo = t.model.Undo();
    ASSERT_TRUE(undo);
    // Creation is left out of the undo record, so that the two groups written below are the ones
    // the two calls of PelorUndo take back.
    undo->ResetUndo();
    const auto rings = RingsOf(*h);
    undo->StartUndoWrite();
    // The pattern change and the rotation are written as separate groups. The first PelorUndo(1)
    // must bring back the geometry, and the second the pattern, scale and angle.
    h->SetHatchInfo(Pattern("ANSI37"), 5, 10);
    undo->EndUndoWrite();
    undo->StartUndoWrite();
    h->Xform(PnGeMatrix::Rotation(30, P(0, 0)));
    undo->EndUndoWrite();
    // Without this check the comparison after the undo would also pass if the rotation had done
    // nothing.
    EXPECT_NE(RingsOf(*h), rings);
    ASSERT_EQ(undo->PelorUndo(1), 1);
    const auto back = RingsOf(*h);
    ASSERT_EQ(back.size(), rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t k = 0; k < rings[i].size(); ++k)
            EXPECT_TRUE(back[i][k].IsEqualTo(rings[i][k], 1e-9));
    ASSERT_EQ(undo->PelorUndo(1), 1);
    EXPECT_EQ(h->Pattern(), Pattern("ANSI33"));
    EXPECT_DOUBLE_EQ(h->Scale(), 20);
    EXPECT_DOUBLE_EQ(h->Angle(), 15);

    // Each call makes its own view and picture, so nothing carries over between the hatch and its
    // copies. 80 by 60 units on 400 by 300 pixels is 5 pixels a unit both ways.
    const auto picture = [](PnDbEntity* e) {
        PnGL view(0, 0, 80, 60, 400, 300);
        Picture pic(400, 300);
        pntest::DrawOnGdi(view, pic, [&](PnGL& g) { EXPECT_EQ(e->Draw(&g), 1); });
        return InkMask::Of(pic.image, false);
    };
    const InkMask want = picture(h);
    // Two blank pictures would be equal too, so the reference must hold a fair amount of ink.
    ASSERT_GT(want.Count(), 500);
    for (const char* name : {"hatch.mdb", "hatch.mdw"}) {
        SCOPED_TRACE(name);
        const std::string path = (pntest::TestFolder() / name).string();
        const bool mdb = std::string(name).ends_with(".mdb");
        ASSERT_EQ(mdb ? t.model.SaveMdbFile(path.c_str(), 0) : t.model.SaveMdwFile(path.c_str(), 0),
                  1)
            << t.model.LastFileReport();
        pntest::TestModel other;
        ASSERT_EQ(
            mdb ? other.model.ReadMdbFile(path.c_str()) : other.model.ReadMdwFile(path.c_str()), 1)
            << other.model.LastFileReport();
        EXPECT_EQ(other.model.LastFileReport(), "");
        ASSERT_EQ(other.Top()->EntList(8)->GetCount(), 1);
        auto* read = dynamic_cast<PnDbHatch*>(other.Top()->EntList(8)->GetHead());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Pattern()->Name(), "ANSI33");
        // The pattern must be the record in the other model's own table. A pointer to the first
        // model's record would carry the same name and pass the check above.
        EXPECT_EQ(read->Pattern(), dynamic_cast<PnDbHatchPatternTableRecord*>(
                                       other.model.HatchPatternTable()->GetAt("ANSI33")));
        // The same drawing code runs on both hatches, so the masks must agree pixel for pixel,
        // with no tolerance.
        EXPECT_EQ(picture(read).on, want.on);
    }
}

// ---- dash splitting and pattern lines ----------------------------------

struct Piece {
    bool point;
    double from, to;
};

// The line lies on the x axis from 0 to length, so x alone describes a piece. The dashes are taken
// by value because the split function is handed a pointer to them.
std::vector<Piece> Split(std::vector<double> dashes, double offset, double length = 10.0) {
    PnPtrList out;
    GfSplitHatchLine(PnGeLine(P(0, 0), P(length, 0), kPeSegment), dashes.data(),
                     static_cast<int>(dashes.size()), offset, out);
    std::vector<Piece> got;
    // GetNext returns the entry and moves p on, so the entity can be deleted at the end of the
    // pass. The list holds plain pointers and the pieces belong to the caller.
    for (POSITION p = out.GetHeadPosition(); p;) {
        auto* g = static_cast<PnGeEntity*>(out.GetNext(p));
        if (g->EntType() == kPeLineEnt) {
            const auto* l = static_cast<PnGeLine*>(g);
            got.push_back({false, l->StartPt().x, l->EndPt().x});
        } else {
            const auto* q = static_cast<PnGePosition*>(g);
            got.push_back({true, q->Point().x, q->Point().x});
        }
        delete g;
    }
    return got;
}

TEST(HatchDashes, SplittingTable) {
    struct Case {
        const char* name;
        std::vector<double> dashes;
        double offset;
        std::vector<Piece> want;
    };
    // A positive length is a dash, a negative one a gap and zero a dot. With {2, -1} the period is
    // 3, so offset 4 starts 1 into the dash: 0 to 1 is left of it, then 2 to 4, 5 to 7 and 8 to
    // 10. Offset -1 is the same as 2, the start of the gap, so the first dash begins at 1. A list
    // without gaps, or of one length, leaves the line whole.
    const std::vector<Case> cases = {
        {"dash, gap, dot, gap",
         {2, -1, 0, -1},
         0,
         {{false, 0, 2}, {true, 3, 3}, {false, 4, 6}, {true, 7, 7}, {false, 8, 10}}},
        {"dashes only", {2, 1}, 0.5, {{false, 0, 10}}},
        {"one length", {-3}, 0, {{false, 0, 10}}},
        {"negative offset starts in the gap",
         {2, -1},
         -1,
         {{false, 1, 3}, {false, 4, 6}, {false, 7, 9}}},
        {"offset past a period",
         {2, -1},
         4,
         {{false, 0, 1}, {false, 2, 4}, {false, 5, 7}, {false, 8, 10}}},
        {"exact negative period",
         {2, -1},
         -3,
         {{false, 0, 0 + 2}, {false, 3, 5}, {false, 6, 8}, {false, 9, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Split(c.dashes, c.offset);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].point, c.want[i].point) << i;
            EXPECT_NEAR(got[i].from, c.want[i].from, 1e-9) << i;
            EXPECT_NEAR(got[i].to, c.want[i].to, 1e-9) << i;
        }
    }
    // An exact negative multiple comes back as the full period, 3, and not as 0. Both mean the
    // start of the dash, as the case with offset -3 above shows. The others fold as usual: -1 + 3
    // = 2 and 7 - 2 * 3 = 1.
    EXPECT_DOUBLE_EQ(GfHatchPhase(-3.0, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(GfHatchPhase(-1.0, 3.0), 2.0);
    EXPECT_DOUBLE_EQ(GfHatchPhase(7.0, 3.0), 1.0);
}

// A pattern as the file's text gives it, read here on its own.
struct PatLine {
    // One line of a definition: angle in degrees, base point x and y, and the step dx, dy to the
    // next parallel line, measured along and across the line. No dashes means a continuous line.
    double angle, x, y, dx, dy;
    std::vector<double> dashes;
};
// Kept apart from the table's own loader, so that a mistake there cannot also slip into the
// expected values.
std::map<std::string, std::vector<PatLine>> ParsePatFile(const std::string& path) {
    std::map<std::string, std::vector<PatLine>> out;
    std::ifstream f(path);
    std::string line, name;
    while (std::getline(f, line)) {
        // getline leaves the carriage return of a file with CRLF line ends, and in a heading
        // without a comma it would become part of the name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '*') {
            // For "*DASHDOT, own" the comma is at 8, so 7 characters are taken from position 1.
            // Without a comma find gives npos and the rest of the line is the name. Names are put
            // in capitals, the form in which the tests look patterns up.
            name = line.substr(1, line.find(',') - 1);
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            continue;
        }
        std::vector<double> v;
        std::istringstream s(line);
        s.imbue(std::locale::classic());
        std::string field;
        while (std::getline(s, field, ',')) {
            // The file's numbers whatever the locale.
            std::istringstream number(field);
            number.imbue(std::locale::classic());
            double x = 0.0;
            number >> x;
            v.push_back(x);
        }
        // Five numbers are the least a pattern line has; what follows them are its dashes. Shorter
        // lines, and lines ahead of the first heading, are passed over.
        if (v.size() >= 5 && !name.empty())
            out[name].push_back({v[0], v[1], v[2], v[3], v[4], {v.begin() + 5, v.end()}});
    }
    return out;
}

// The spans of one pattern line inside the box minus the hole, with the
// dash phase at each span's start: the lines a hatch of the box must make.
struct Span {
    PnGePoint a, b;
    double phase;
};
// Independent reckoning of the lines a hatch must make. The parallel lines of one pattern line are
// stepped through by k, each is clipped to the box, and the part over the hole is cut out.
std::vector<Span> ExpectedSpans(const PatLine& pl, double angle, double scale, PnGePoint lo,
                                PnGePoint hi, PnGePoint hlo, PnGePoint hhi) {
    const double th = (pl.angle + angle) * kPi / 180.0, ha = angle * kPi / 180.0;
    const double ux = std::cos(th), uy = std::sin(th), vx = -uy, vy = ux;
    const double ox = scale * (pl.x * std::cos(ha) - pl.y * std::sin(ha));
    const double oy = scale * (pl.x * std::sin(ha) + pl.y * std::cos(ha));
    const double sx = scale * (pl.dx * ux + pl.dy * vx), sy = scale * (pl.dx * uy + pl.dy * vy);
    // Parameter interval along the line (from its base) inside a box.
    const auto clip = [&](double bx, double by, PnGePoint a, PnGePoint b, double& t0, double& t1) {
        t0 = -1e300;
        t1 = 1e300;
        const double p[2] = {bx, by}, d[2] = {ux, uy}, l[2] = {a.x, a.y}, h[2] = {b.x, b.y};
        for (int k = 0; k < 2; ++k) {
            // A line parallel to an axis never meets that axis's two bounds, so it is either
            // wholly between them or out. The limit is not zero because the cosine of 90 degrees
            // comes out near 6e-17, and dividing by it would give useless bounds.
            if (std::fabs(d[k]) < 1e-12) {
                if (p[k] < l[k] || p[k] > h[k])
                    return false;
                continue;
            }
            double e0 = (l[k] - p[k]) / d[k], e1 = (h[k] - p[k]) / d[k];
            if (e0 > e1)
                std::swap(e0, e1);
            t0 = std::max(t0, e0);
            t1 = std::min(t1, e1);
        }
        // The strict comparison drops a line that merely touches a corner, which would be a span
        // of no length.
        return t0 < t1;
    };
    std::vector<Span> out;
    // The range has to carry the lines past the box on both sides. Its far corner (37, 26) is
    // about 45 from the origin, so 2000 steps suffice for a base near the origin down to a spacing
    // of about 0.023. A finer pattern needs a larger range.
    for (int k = -2000; k <= 2000; ++k) {
        const double bx = ox + k * sx, by = oy + k * sy;
        double t0, t1;
        if (!clip(bx, by, lo, hi, t0, t1))
            continue;
        std::vector<std::pair<double, double>> parts{{t0, t1}};
        double h0, h1;
        // A line that misses the hole stays whole, and one that crosses it gives two spans. With
        // base (0, 10) and direction x, the box from -3 to 37 and the hole from 8 to 20 give -3 to
        // 8 and 20 to 37, with phases -3 and 20. The hole must lie inside the box for this to
        // hold.
        if (clip(bx, by, hlo, hhi, h0, h1) && h0 > t0 && h1 < t1)
            parts = {{t0, h0}, {h1, t1}};
        for (auto [a, b] : parts)
            out.push_back({P(bx + a * ux, by + a * uy), P(bx + b * ux, by + b * uy), a});
    }
    return out;
}

TEST_F(Hatches, PatternLinesEqualThoseOfTheFileDefinition) {
    DV_NEED_PEER(std::filesystem::exists(kFreeCadPatterns), "freecad-common");
    PnDbHatchPatternTable* table = t.model.HatchPatternTable();
    ASSERT_GT(table->LoadHatchPattern(kFreeCadPatterns, ""), 0);
    const auto defs = ParsePatFile(kFreeCadPatterns);
    // Keeps the comparison below from passing on an empty or unreadable file.
    ASSERT_GE(defs.size(), 8u);
    // A dashed pattern of our own file, with a negative spacing.
    const std::string own =
        pntest::WriteFile("own.pat", "*DASHDOT, own\n15, 1,2, 0.5,-3, 2,-1,0,-1\n"
                                     "105, 0,0, 0,4, 3,-1.5\n");
    ASSERT_EQ(table->LoadHatchPattern(own, ""), 1);
    auto all = defs;
    all["DASHDOT"] = ParsePatFile(own).at("DASHDOT");
    // The box reaches across the origin, so spans start on both sides of the base points and
    // negative phases are tested too.
    const PnGePoint lo = P(-3, -2), hi = P(37, 26), hlo = P(8, 6), hhi = P(20, 14);
    for (const auto& [name, lines] : all) {
        SCOPED_TRACE(name);
        PnDbHatchPatternTableRecord* pat = Pattern(name);
        ASSERT_TRUE(pat);
        for (double angle : {0.0, 30.0}) {
            const double scale = 1.5;
            auto h = Make(Data(Rect(lo.x, lo.y, hi.x, hi.y), {Rect(hlo.x, hlo.y, hhi.x, hhi.y)},
                               pat, scale, angle));
            // The hatch data keeps hold of the result, and FreeDrawData at the end of the pass
            // releases it; d must not be used after that.
            HATCH_DRAW_DATA* d = h->Hatch()->MakeDrawHatchData(0, 1e-3, 0, nullptr, nullptr, 1, 0);
            ASSERT_TRUE(d);
            std::vector<std::vector<Span>> want;
            std::size_t total = 0;
            for (const PatLine& pl : lines) {
                want.push_back(ExpectedSpans(pl, angle, scale, lo, hi, hlo, hhi));
                total += want.back().size();
            }
            // The equal totals notice missing or extra lines, and the search below notices wrong
            // ones; neither would do alone.
            ASSERT_EQ(static_cast<std::size_t>(d->count), total);
            // Every generated line is one of its pattern line's spans, with
            // the phase the pattern line gives it.
            for (int i = 0; i < d->count; ++i) {
                // pen holds the index of the pattern line that a generated line came from, which
                // limits the search to the spans of that pattern line.
                const short j = d->pen[static_cast<std::size_t>(i)];
                ASSERT_GE(j, 0);
                ASSERT_LT(static_cast<std::size_t>(j), want.size());
                const PnGeLine& l = d->lines[static_cast<std::size_t>(i)];
                bool found = false;
                for (const Span& s : want[static_cast<std::size_t>(j)]) {
                    // Start and end must match in this order, because the phase belongs to the
                    // start. A line made the other way round would carry a different one.
                    if (l.StartPt().IsEqualTo(s.a, 1e-7) && l.EndPt().IsEqualTo(s.b, 1e-7)) {
                        EXPECT_NEAR(d->offsets[static_cast<std::size_t>(i)], s.phase, 1e-7);
                        found = true;
                        break;
                    }
                }
                EXPECT_TRUE(found) << "line " << i << " of pattern line " << j;
            }
            h->Hatch()->FreeDrawData();
        }
    }
}

// ---- picking, transforms and explosion -----------------------------------

TEST_F(Hatches, PointAndRectanglePicks) {
    auto h = Make(Data(Rect(0, 0, 40, 30), {Rect(10, 10, 20, 20)}, Pattern("ANSI31"), 10, 45));
    struct Case {
        PnGePoint p;
        short want;
    };
    // The tolerance of 0.1 does not widen the area: (40.05, 5) lies just 0.05 outside and is still
    // not picked. A point in the hole is not picked either, and one between the pattern lines is.
    for (const Case& c : {Case{P(15, 15), 0}, Case{P(5, 5), 1}, Case{P(40.05, 5), 0},
                          Case{P(41, 5), 0}, Case{P(39.9, 29.9), 1}}) {
        EXPECT_EQ(h->IsOn(c.p, 0.1), c.want) << c.p.x << " " << c.p.y;
    }
    // Separate areas are picked on their lines only (45 degree lines
    // through the origin, 1.25 apart).
    auto areas = Make(Data(Rect(0, 0, 40, 30), {}, Pattern("ANSI31"), 10, 0, 0));
    EXPECT_EQ(areas->IsOn(P(5, 5), 0.01), 1);
    // (5.6, 5) is 0.6 / sqrt(2), about 0.42, from the line through (5, 5). That is far more than
    // 0.01, and the next line is farther still.
    EXPECT_EQ(areas->IsOn(P(5.6, 5), 0.01), 0);
    // A window is given by three corners: lower left, lower right and upper left. A first argument
    // of 0 picks as a window, 0x10 as a crossing and 0x20 as a fence.
    PnGePoint a = P(-1, -1), b = P(41, -1), c = P(-1, 31);
    int n = 0;
    EXPECT_EQ(h->RectPick(0, a, b, c, n, nullptr), 1);
    // A window that holds part of it picks nothing, a crossing cutting a
    // loop picks it, one inside the hole picks nothing.
    PnGePoint a2 = P(-1, -1), b2 = P(25, -1), c2 = P(-1, 25);
    EXPECT_EQ(h->RectPick(0, a2, b2, c2, n, nullptr), 0);
    EXPECT_EQ(h->RectPick(0x10, a2, b2, c2, n, nullptr), 1);
    PnGePoint a3 = P(12, 12), b3 = P(18, 12), c3 = P(12, 18);
    EXPECT_EQ(h->RectPick(0x10, a3, b3, c3, n, nullptr), 0);
    // A fence across the outer loop picks it, one wholly inside does not.
    PnGePoint f1 = P(-5, 5), f2 = P(15, 12), f3;
    EXPECT_EQ(h->RectPick(0x20, f1, f2, f3, n, nullptr), 1);
    PnGePoint g1 = P(3, 3), g2 = P(8, 8);
    EXPECT_EQ(h->RectPick(0x20, g1, g2, f3, n, nullptr), 0);
}

TEST_F(Hatches, TransformsTurnOnlyGradients) {
    auto pattern = Make(Data(Rect(0, 0, 10, 10), {}, Pattern("ANSI31"), 1, 45));
    auto gradient = Make(Data(Rect(0, 0, 10, 10), {}, nullptr, 1, 45));
    gradient->SetGradient(1);
    const PnGeMatrix turn = PnGeMatrix::Rotation(30, P(0, 0));
    pattern->_Xform(turn);
    gradient->_Xform(turn);
    // The loops turn in both cases. The pattern keeps its angle of 45, while the gradient's
    // becomes 45 + 30 = 75.
    EXPECT_DOUBLE_EQ(pattern->Angle(), 45);
    EXPECT_NEAR(gradient->Angle(), 75, 1e-9);
    PnGePoint lo, hi;
    pattern->GetMBox(lo, hi);
    // The leftmost corner is (0, 10), which lies at 90 degrees. After the turn it is at 120, so x
    // is 10 * cos(120) = -5.
    EXPECT_NEAR(lo.x, 10 * std::cos(120 * kPi / 180), 1e-9);
    PnObList out;
    // A gradient does not explode: the call reports 0 and leaves the list empty.
    EXPECT_EQ(gradient->Explode(out, nullptr), 0);
    EXPECT_EQ(out.GetCount(), 0);
    // A stretch moves the whole hatch.
    EXPECT_EQ(pattern->_Stretch(0, PnGeVector(5, 0, 0), nullptr), 1);
    PnGePoint lo2, hi2;
    pattern->GetMBox(lo2, hi2);
    EXPECT_NEAR(lo2.x, lo.x + 5, 1e-9);
}

TEST_F(Hatches, ExplosionIntoLinesPointsOrTriangles) {
    // Dashed pattern lines explode into the pieces of their dashes.
    auto dashed = Make(Data(Rect(0, 0, 20, 10), {}, Pattern("ANSI35"), 8, 0));
    PnObList out;
    ASSERT_EQ(dashed->Explode(out, nullptr), 1);
    int lines = 0, points = 0;
    for (POSITION p = out.GetHeadPosition(); p;) {
        // The exploded entities belong to the caller; holding each one here frees it at the end of
        // its pass.
        std::unique_ptr<PnObject> o(out.GetNext(p));
        if (auto* l = dynamic_cast<PnDbLine*>(o.get())) {
            ++lines;
            EXPECT_EQ(l->LineType(), nullptr);
            EXPECT_EQ(l->Color(), 3);
        } else if (dynamic_cast<PnDbPosition*>(o.get())) {
            ++points;
        }
    }
    EXPECT_GT(lines, 10);
    EXPECT_GT(points, 0);
    // Explode must not leave the lines it worked from behind in the hatch data.
    EXPECT_EQ(dashed->Hatch()->drawData, nullptr);
    // The geometry list holds the same pieces.
    PnPtrList geo;
    dashed->EnqGeoEntities(geo);
    EXPECT_EQ(geo.GetCount(), lines + points);
    for (POSITION p = geo.GetHeadPosition(); p;)
        delete static_cast<PnGeEntity*>(geo.GetNext(p));
    // A small scale with closed loops: filled triangles, the island left
    // out; with nested islands, lines.
    auto solid = Make(Data(Rect(0, 0, 20, 10), {Rect(5, 3, 9, 7)}, Pattern("ANSI31"), 0.05, 45));
    PnObList tri;
    const short made = solid->Explode(tri, nullptr);
    ASSERT_EQ(made, 1);
    // Each solid's corners from its own record: four points, the last
    // two equal; together they cover the rectangle but the island.
    double area = 0.0;
    for (POSITION p = tri.GetHeadPosition(); p;) {
        std::unique_ptr<PnObject> o(tri.GetNext(p));
        auto* s = dynamic_cast<PnDbSurf*>(o.get());
        ASSERT_TRUE(s && s->Surf() && s->Surf()->EntType() == kPsSolid);
        PnMemFile file;
        {
            // The block ends the filer before the bytes are taken from the file. Its name hides
            // the outer list of exploded lines, which is not needed here.
            PnMdbFiler out(&file, PnArchive::store);
            s->Surf()->MdbSerialize(&out);
        }
        const std::string bytes = file.Bytes();
        // Four points of three doubles, 96 bytes. In v the corners start at 0, 3, 6 and 9, and the
        // last two are compared because a triangle repeats its third corner.
        ASSERT_EQ(bytes.size(), 4u * 3u * sizeof(double));
        double v[12];
        std::memcpy(v, bytes.data(), sizeof v);
        EXPECT_EQ(v[6], v[9]);
        EXPECT_EQ(v[7], v[10]);
        // Half the cross product of two sides. Its sign depends on the order of the corners, hence
        // the absolute value.
        area += 0.5 * std::fabs((v[3] - v[0]) * (v[7] - v[1]) - (v[6] - v[0]) * (v[4] - v[1]));
        // The sum of areas alone could hide one triangle too many against one missing. The
        // centroid shows that none was laid over the island, whose sides run from 5 to 9 and from
        // 3 to 7.
        const double cx = (v[0] + v[3] + v[6]) / 3, cy = (v[1] + v[4] + v[7]) / 3;
        EXPECT_FALSE(cx > 5 && cx < 9 && cy > 3 && cy < 7);
    }
    EXPECT_NEAR(area, 200 - 16, 1e-9);
    auto nested = Make(Data(Rect(0, 0, 20, 10), {Rect(2, 2, 12, 8), Rect(4, 4, 6, 6)},
                            Pattern("ANSI31"), 0.05, 45));
    // The second inner loop lies wholly inside the first, and InterInnerLoop answers 0 for that.
    // Explode then gives lines even at this small scale.
    EXPECT_EQ(nested->Hatch()->InterInnerLoop(), 0);
    PnObList asLines;
    ASSERT_EQ(nested->Explode(asLines, nullptr), 1);
    ASSERT_GT(asLines.GetCount(), 0);
    for (POSITION p = asLines.GetHeadPosition(); p;) {
        std::unique_ptr<PnObject> o(asLines.GetNext(p));
        EXPECT_TRUE(dynamic_cast<PnDbLine*>(o.get()));
    }
}

TEST_F(Hatches, PatternsBeyondTheOldDashTableAreHonoured) {
    // 150 pattern lines of 15 dashes each: every line and every dash is
    // used, nothing is cut or overrun.
    std::ostringstream pat;
    pat << "*WIDE, many lines\n";
    for (int j = 0; j < 150; ++j) {
        // Positions run from 0.05 to 0.05 + 149 * 0.06 = 8.99, all within the 10 by 10 square. Odd
        // lines are upright and even ones level. The step of 200 to the next parallel keeps a
        // pattern line to one line in the square.
        const double at = 0.05 + j * 0.06;
        if (j % 2)
            pat << "90," << at << ",0,0,200";
        else
            pat << "0,0," << at << ",0,200";
        for (int k = 0; k < 15; ++k)
            pat << "," << (k % 2 ? -0.25 : 0.5);
        pat << "\n";
    }
    PnDbHatchPatternTable* table = t.model.HatchPatternTable();
    ASSERT_EQ(table->LoadHatchPattern(pntest::WriteFile("wide.pat", pat.str()), ""), 1);
    PnDbHatchPatternTableRecord* wide = Pattern("WIDE");
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->NumOfPatLines(), 150);
    auto h = Make(Data(Rect(0, 0, 10, 10), {}, wide, 1, 0));
    PnPtrList geo;
    h->EnqGeoEntities(geo);
    // Each of the 150 lines, 10 long, split by (0.5, -0.25)*: 14 dashes.
    EXPECT_EQ(geo.GetCount(), 150 * 14);
    for (POSITION p = geo.GetHeadPosition(); p;)
        delete static_cast<PnGeEntity*>(geo.GetNext(p));
    PnGL view(0, 0, 12, 12, 240, 240);
    Picture pic(240, 240);
    pntest::DrawOnGdi(view, pic, [&](PnGL& g) { EXPECT_EQ(h->Draw(&g), 1); });
    EXPECT_GT(pic.InkCount(), 1000);
}

// ---- gradients -------------------------------------------------------------

TEST(HatchGradient, StepColours) {
    const std::uint32_t black = 0, white = 0xFFFFFF;
    const auto grey = [](int v) { return static_cast<std::uint32_t>(v * 0x010101); };
    // With the first colour at both ends the second is reached half way, so over 10 steps a step
    // is worth 255 * 2 / 10 = 51 of grey. Step 1 is therefore 51, or 255 - 51 = 204 with the
    // colours exchanged.
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, black, white, 0, 10), 0u);
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, black, white, 5, 10),
              grey(255));
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, black, white, i, 10),
                  PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, black, white, 10 - i, 10));
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, black, white, 1, 10), grey(51));
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradSecondAtEnds, black, white, 1, 10),
              grey(204));
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstToSecond, 0x0000FF, 0xFF0000, 0, 4),
              0x0000FFu);
    // Half way between 0 and 255 is 127.5, cut to 0x7F in the rising byte and in the falling one.
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradFirstToSecond, 0x0000FF, 0xFF0000, 2, 4),
              0x7F007Fu);
    EXPECT_EQ(PnDbHatch::GradientColor(PnDbHatch::kGradSecondToFirst, 0x0000FF, 0xFF0000, 0, 4),
              0xFF0000u);
    // No option bit: runs as the first option does.
    EXPECT_EQ(PnDbHatch::GradientColor(0, 0x0000FF, 0xFF0000, 2, 4), 0x7F007Fu);
}

class HatchPlot : public pntest::PlotTest {
protected:
    pntest::TestModel t;
};

// Each gradient line on the plot: its own pen colour, then one pen-up move
// and one pen-down stroke; every generated line is written.
TEST_F(HatchPlot, GradientLinesEachInTheirOwnColour) {
    PnGL plot(0, 0, 100, 100, 400, 400);
    // The plain pointer is kept because the data, held by h from here on, is asked for its lines
    // again after drawing.
    auto* data = Data(Rect(10, 10, 30, 20), {}, nullptr, 1, 0);
    PnDbHatch h(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), data);
    h.SetGradient(1);
    h.SetGradientFirstColor(1);
    h.SetGradientSecondColor(5);
    h.SetGradientOption(PnDbHatch::kGradFirstAtEnds);
    ASSERT_EQ(h.Draw(&plot), 1);
    const std::string text = Take();
    // The lines the hatch makes for the same pixel size.
    double px = 1.0;
    plot.DLtoVDL(1, px);
    HATCH_DRAW_DATA* d =
        data->MakeDrawHatchData(0, px * 0.025, 1, &plot.m_vdcMin, &plot.m_vdcMax, 1, 1);
    ASSERT_TRUE(d);
    // The count is copied first, as FreeDrawData ends the life of d.
    const int L = d->count;
    data->FreeDrawData();
    ASSERT_GT(L, 100);
    std::vector<std::string> colours;
    std::size_t at = 0, strokes = 0, ups = 0;
    // Collects the colour commands up to their terminator. Had the last one none, at would become
    // npos and the next find would end the loop.
    while ((at = text.find("PC", at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(";\n", at);
        colours.push_back(text.substr(at, end - at));
        at = end;
    }
    // The newline in front counts only strokes that begin a line of the plot, so a PD inside
    // another command is not taken for one.
    for (std::size_t p = 0; (p = text.find("\nPD", p)) != std::string::npos; ++p)
        ++strokes;
    for (std::size_t p = 0; (p = text.find("PW0.25;PA;PU", p)) != std::string::npos; ++p)
        ++ups;
    EXPECT_EQ(static_cast<int>(strokes), L);
    EXPECT_EQ(static_cast<int>(ups), L);
    // L line colours and the pen's own at the end.
    ASSERT_EQ(static_cast<int>(colours.size()), L + 1);
    const std::uint32_t c1 = pngl::Rgb(pngl::Colors()->NdxToColor(1));
    const std::uint32_t c2 = pngl::Rgb(pngl::Colors()->NdxToColor(5));
    // The first two lines, the middle and the last: the middle is where the gradient turns back,
    // and the ends would show an index that is one off.
    for (int i : {0, 1, L / 2, L - 1}) {
        const std::uint32_t want =
            PnDbHatch::GradientColor(PnDbHatch::kGradFirstAtEnds, c1, c2, i, L);
        // Red stands in the lowest byte, so a colour of 0x0000FF is written as 255,0,0 after the
        // pen number.
        const std::string expect =
            "PC" + std::to_string(gvDisplay.m_nCurPen) + "," + std::to_string(want & 0xFF) + "," +
            std::to_string((want >> 8) & 0xFF) + "," + std::to_string((want >> 16) & 0xFF);
        EXPECT_EQ(colours[static_cast<std::size_t>(i)], expect) << i;
    }
    // The search begins at the last colour command, so what is found follows the pen's own colour
    // and not some earlier line's.
    EXPECT_NE(text.find("LT;PW", text.rfind("PC")), std::string::npos);
}

// Lines closer than 0.025 of the plot's unit fill the loops as one
// polygon, the holes its inner contours; wider ones are plotted as lines.
TEST_F(HatchPlot, DenseHatchesFillAsPolygons) {
    gvDisplay.m_nHPGL = 2;
    PnGL plot(0, 0, 100, 100, 400, 400);
    auto* ansi =
        dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31"));
    // At scale 0.01 the spacing of 0.125 becomes 0.00125, far below the limit; at scale 8 further
    // down it is 1.
    PnDbHatch dense(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                    Data(Rect(10, 10, 30, 20), {Rect(12, 12, 14, 14)}, ansi, 0.01, 0));
    ASSERT_EQ(dense.Draw(&plot), 1);
    const std::string fill = Take();
    // In HP-GL, PM0 opens a polygon, PM1 closes one contour so that another can follow, and FP
    // fills the result. PM1 is expected here because of the hole.
    EXPECT_NE(fill.find("PM0"), std::string::npos);
    EXPECT_NE(fill.find("PM1"), std::string::npos);
    EXPECT_NE(fill.find("FP"), std::string::npos);
    PnDbHatch wide(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                   Data(Rect(10, 10, 30, 20), {}, ansi, 8, 0));
    ASSERT_EQ(wide.Draw(&plot), 1);
    const std::string lines = Take();
    EXPECT_EQ(lines.find("PM0"), std::string::npos);
    // HP-GL/2 strokes are encoded runs.
    EXPECT_NE(lines.find("PE"), std::string::npos);
}

// ---- pictures ----------------------------------------------------------------

constexpr int kW = 400;
constexpr int kH = 300;
// Pixels a unit for views of 80 by 60 units: 400 / 80 and 300 / 60. It must be changed together
// with kW, kH or the views.
constexpr double kPx = 5.0;

// Adds a table of varied hatches that different outputs draw alike. BuildTable must run before
// DrawTable, which otherwise draws nothing.
class HatchPicture : public Hatches {
protected:
    // The table: a slot with a circular hole and an island in a square hole,
    // touching loops as separate areas, a dashed pattern, a grid, a gradient.
    void BuildTable(bool withGradient) {
        // A test may build the table more than once; without this the hatches of the round before
        // would be drawn again.
        table.clear();
        table.push_back(Make(Data(Slot(8, 30, 12, 8), {Circle(8, 12, 4), Rect(18, 7, 28, 17)},
                                  Pattern("ANSI31"), 12, 0),
                             1));
        table.push_back(Make(Data(Rect(21, 10, 25, 14), {}, Pattern("ANSI37"), 8, 0), 2));
        // The two loops share part of the edge at x = 56. With nested 0 the second is hatched as
        // an area of its own and not cut out as a hole.
        table.push_back(Make(
            Data(Rect(42, 4, 56, 20), {Rect(56, 4, 70, 14)}, Pattern("ANSI35"), 30, 10, 0), 4));
        table.push_back(Make(Data(Polygon({P(5, 30), P(35, 30), P(20, 55)}), {Circle(20, 38, 4)},
                                  Pattern("ANSI33"), 20, 60),
                             6));
        // A pattern of FreeCAD's file: a square grid.
        PnDbHatchPatternTable* patterns = t.model.HatchPatternTable();
        // The pattern stays in the model, so a second build does not load it again. It is loaded
        // as "Square" and found as "SQUARE".
        if (!Pattern("SQUARE"))
            patterns->LoadHatchPattern(kFreeCadPatterns, "Square");
        // Without the pattern this hatch is left out and the table is one shorter, which the size
        // check in the first picture test would show.
        if (PnDbHatchPatternTableRecord* square = Pattern("SQUARE"))
            table.push_back(Make(
                Data(Polygon({P(40, 26), P(48, 26), P(48, 40), P(40, 58)}), {}, square, 0.6, 15),
                5));
        if (withGradient) {
            auto g = Make(Data(Circle(58, 42, 12), {}, nullptr, 1, 30), 3);
            g->SetGradient(1);
            g->SetGradientFirstColor(1);
            g->SetGradientSecondColor(5);
            table.push_back(std::move(g));
        }
    }
    void DrawTable(PnGL& gl) {
        for (const auto& h : table)
            h->Draw(&gl);
    }
    std::vector<std::unique_ptr<PnDbHatch>> table;
};

TEST_F(HatchPicture, PaintingLayerAndOpenGLAgree) {
    DV_NEED_PEER(std::filesystem::exists(kFreeCadPatterns), "freecad-common");
    BuildTable(true);
    ASSERT_EQ(table.size(), 6u);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    // The gradient is part of this comparison, so ink here means any drawn pixel whatever its
    // colour.
    pntest::DrawOnGdi(view, gdi, [&](PnGL& g) { DrawTable(g); });
    const InkMask a = InkMask::Of(gdi.image, false);
    ASSERT_GT(a.Count(), 3000);
    // Nothing inside the holes but the island's lines; the island is
    // hatched.
    const auto inkAt = [&](const InkMask& m, double x, double y, int r) {
        int n = 0;
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                n += m.At(static_cast<int>(x * kPx) + i, kH - static_cast<int>(y * kPx) + j);
        return n;
    };
    // The squares must stay inside the holes. This hole has a radius of 4 units, 20 pixels, and
    // the corner of a square with r = 12 is 17 pixels from its centre. The next square lies in the
    // strip between the square hole's edge and the island.
    EXPECT_EQ(inkAt(a, 8, 12, 12), 0);
    EXPECT_EQ(inkAt(a, 19.5, 8.5, 4), 0);
    EXPECT_GT(inkAt(a, 23, 12, 6), 0);
    EXPECT_GT(inkAt(a, 63, 10, 8), 0);
    EXPECT_EQ(inkAt(a, 20, 38, 12), 0);
    Picture gl(kW, kH);
    PnGL glView(0, 0, 80, 60, kW, kH);
    if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { DrawTable(g); }))
        return pntest::NoGL();
    const InkMask b = InkMask::Of(gl.image, false);
    // Compared both ways, since one way alone would miss ink that just the other picture has. Two
    // pixels allow for the different line drawing of the two outputs.
    EXPECT_GE(pntest::Within(a, b, 2), 0.99);
    EXPECT_GE(pntest::Within(b, a, 2), 0.99);
}

TEST_F(HatchPicture, PlotsDrawnByHp2xxOverlapTheScreen) {
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    DV_NEED_PEER(std::filesystem::exists(kFreeCadPatterns), "freecad-common");
    PnGL view(0, 0, 80, 60, kW, kH);
    for (short dialect : {1, 2}) {
        SCOPED_TRACE(dialect);
        // The gradient's pen colours are HP-GL/2.
        BuildTable(dialect == 2);
        Picture screen(kW, kH);
        pntest::DrawOnGdi(view, screen, [&](PnGL& g) { DrawTable(g); });
        const InkMask want = InkMask::Of(screen.image, false);
        const InkMask cut =
            pntest::PlottedByHp2xx("hatches", dialect, kW, kH, "IN;", [&] { DrawTable(view); });
        ASSERT_GT(cut.Count(), 1000);
        // The allowance is one pixel, but the share is lower than between the two screen outputs,
        // as hp2xx draws the lines with its own code.
        EXPECT_GE(pntest::Overlap(want, cut, 1), 0.97);
    }
}

// Loops whose area GEOS computes; a hatch of them drawn as a fill covers
// that area, on both outputs, and lines when zoomed in.
TEST_F(HatchPicture, FilledAreaEqualsGeos) {
    struct Case {
        const char* name;
        // A function and not a ready hatch, so that the loops come into being in the round that
        // uses them and go straight to that hatch.
        std::function<HATCH*()> make;
        std::string geos;
    };
    // The text for GEOS has to describe the same shapes, in order, as an island is added after its
    // hole is cut. The first case is 40 * 30 - 20 * 20 + 10 * 10 = 900, the third 20 * 25 + 25 *
    // 15 = 875 and the triangle 802.5.
    const std::vector<Case> cases = {
        {"rectangle with a hole and an island",
         [&] {
             return Data(Rect(5, 5, 45, 35), {Rect(15, 10, 35, 30), Rect(20, 15, 30, 25)},
                         Pattern("ANSI31"), 0.5, 45);
         },
         "add ring 5 5 45 5 45 35 5 35\ncut ring 15 10 35 10 35 30 15 30\n"
         "add ring 20 15 30 15 30 25 20 25"},
        {"slot with a round hole",
         [&] { return Data(Slot(15, 40, 20, 12), {Circle(15, 20, 6)}, Pattern("ANSI31"), 0.5, 0); },
         "add circle 15 20 12\nadd circle 40 20 12\nadd ring 15 8 40 8 40 32 15 32\n"
         "cut circle 15 20 6"},
        {"touching loops as separate areas",
         [&] {
             return Data(Rect(5, 5, 25, 30), {Rect(25, 10, 50, 25)}, Pattern("ANSI31"), 0.5, 0, 0);
         },
         "add ring 5 5 25 5 25 30 5 30\nadd ring 25 10 50 10 50 25 25 25"},
        {"triangle",
         [&] {
             return Data(Polygon({P(5, 5), P(55, 8), P(20, 38)}), {}, nullptr, 0.01, 0);
         },
         "add ring 5 5 55 8 20 38"},
    };
    const std::string in = pntest::TempPath("hatch-areas.txt");
    {
        // The block closes the file, so its text is on disk before the other program opens it.
        std::ofstream f(in);
        for (const Case& c : cases)
            f << "case\n" << c.geos << "\n";
    }
    const dvtest::PeerResult peer = dvtest::RunPeer(
        {"/usr/bin/python3", DV_SOURCE_DIR "/drafting/database/model/tests/hatch_area.py", in});
    ASSERT_TRUE(peer.ran && peer.status == 0);
    std::istringstream areas(peer.out);
    areas.imbue(std::locale::classic());
    // 10 pixels a unit: a fill covers the pixels whose centres lie inside.
    constexpr int W = 600, H = 400;
    constexpr double ppu = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double want = 0;
        // The areas come back one a case in the order written, so the reading and the loop over
        // the cases must stay in step.
        ASSERT_TRUE(areas >> want);
        auto h = Make(c.make(), 2);
        PnGL view(0, 0, W / ppu, H / ppu, W, H);
        Picture gdi(W, H);
        pntest::DrawOnGdi(view, gdi, [&](PnGL& g) { EXPECT_EQ(h->Draw(&g), 1); });
        // A unit square is 100 pixels, so the ink divided by 100 is the area. For 900 the
        // allowance of 0.5 percent is 4.5 square units, or 450 pixels along the edges.
        EXPECT_NEAR(gdi.InkCount() / (ppu * ppu), want, 0.005 * want);
        Picture gl(W, H);
        PnGL glView(0, 0, W / ppu, H / ppu, W, H);
        if (pntest::DrawOnGL(glView, gl, [&](PnGL& g) { EXPECT_EQ(h->Draw(&g), 1); })) {
            EXPECT_NEAR(gl.InkCount() / (ppu * ppu), want, 0.005 * want);
        } else {
            return pntest::NoGL();
        }
        // Zoomed in far enough the same hatch draws its lines, not a fill.
        if (h->Pattern()) {
            // One unit now fills 600 pixels, and the spacing of 0.125 * 0.5 = 0.0625 is 37.5
            // pixels, so the lines stand apart. The window lies inside the hatched area in the
            // cases that have a pattern, and ink under a quarter of the picture rules out a fill.
            PnGL near(10, 10, 11, 10 + 2.0 / 3.0, W, H);
            Picture zoomed(W, H);
            pntest::DrawOnGdi(near, zoomed, [&](PnGL& g) { h->Draw(&g); });
            EXPECT_GT(zoomed.InkCount(), 0);
            EXPECT_LT(zoomed.InkCount(), W * H / 4);
        }
    }
    std::filesystem::remove(in);
}

// Drawn through a part's matrix (turn and scale) a dashed hatch equals the
// hatch moved by it with its angle and scale turned and scaled alike; a
// selected gradient draws plain lines in the highlight colour.
TEST_F(HatchPicture, ThroughAMatrixAndHighlighted) {
    const double s = 1.5, th = 30 * kPi / 180;
    // Turn by 30 degrees and scale by 1.5 in one matrix. The hatch to compare with therefore has
    // scale 12 * 1.5 = 18 and angle 10 + 30 = 40.
    const PnGeMatrix m(s * std::cos(th), -s * std::sin(th), 0, s * std::sin(th), s * std::cos(th),
                       0);
    auto h = Make(Data(Rect(20, -10, 40, 12), {Circle(30, 0, 3)}, Pattern("ANSI35"), 12, 10), 2);
    auto moved =
        Make(Data(Rect(20, -10, 40, 12), {Circle(30, 0, 3)}, Pattern("ANSI35"), 18, 40), 2);
    // The loops are moved directly in the hatch data, behind the entity's back, so its box has to
    // be computed again before it is drawn.
    moved->Hatch()->_Xform(m);
    moved->SetMBox();
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture a(kW, kH), b(kW, kH);
    pntest::DrawOnGdi(view, a, [&](PnGL& g) {
        g.m_nFlag |= PnGL::kMatrixOn;
        g.m_matrix = m;
        EXPECT_EQ(h->Draw(&g), 1);
        // The same view draws the next picture, so the matrix must be off again; otherwise the
        // moved hatch would be moved twice. The cast is needed because ~ gives an int.
        g.m_nFlag &= static_cast<std::int16_t>(~PnGL::kMatrixOn);
        g.m_matrix = PnGeMatrix();
    });
    pntest::DrawOnGdi(view, b, [&](PnGL& g) { EXPECT_EQ(moved->Draw(&g), 1); });
    const InkMask ma = InkMask::Of(a.image, false), mb = InkMask::Of(b.image, false);
    ASSERT_GT(ma.Count(), 800);
    EXPECT_GE(pntest::Within(ma, mb, 1), 0.99);
    EXPECT_GE(pntest::Within(mb, ma, 1), 0.99);
    // Highlighted, a gradient is one colour.
    auto g = Make(Data(Rect(10, 10, 30, 30), {}, nullptr, 1, 0), 2);
    g->SetGradient(1);
    g->SetGradientFirstColor(1);
    g->SetGradientSecondColor(5);
    // Draws the gradient with an owner colour forced on the view and counts the different colours
    // of the inked pixels. The top byte is masked off, as it is no part of the colour.
    const auto colours = [&](short colour) {
        Picture pic(kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
            gl.m_nFlag |= PnGL::kDependentColor;
            gl.m_nOwnerColor = colour;
            EXPECT_EQ(g->Draw(&gl), 1);
        });
        std::set<std::uint32_t> seen;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pic.Ink(x, y))
                    seen.insert(pic.image.Pixel(x, y) & 0xFFFFFFu);
        return seen.size();
    };
    // With owner colour -9 the gradient keeps its many colours; -3 stands for the highlighted
    // state and must leave a single one.
    EXPECT_GT(colours(-9), 20u);
    EXPECT_EQ(colours(-3), 1u);
}

// A hatch without a pattern draws with the model's "ANSI31" and keeps no
// pattern; a singular matrix draws nothing.
TEST_F(HatchPicture, MissingPatternFallsBackOnlyWhileDrawing) {
    auto h = Make(Data(Rect(10, 10, 50, 40), {}, nullptr, 20, 0), 2);
    auto ansi = Make(Data(Rect(10, 10, 50, 40), {}, Pattern("ANSI31"), 20, 0), 2);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture a(kW, kH), b(kW, kH);
    pntest::DrawOnGdi(view, a, [&](PnGL& g) { EXPECT_EQ(h->Draw(&g), 1); });
    pntest::DrawOnGdi(view, b, [&](PnGL& g) { EXPECT_EQ(ansi->Draw(&g), 1); });
    EXPECT_GT(a.InkCount(), 500);
    // The two hatches differ only in having the pattern set, so the masks must be identical.
    EXPECT_EQ(InkMask::Of(a.image, false).on, InkMask::Of(b.image, false).on);
    // Draw must not store the fallback in the hatch; otherwise merely showing a hatch would change
    // it.
    EXPECT_EQ(h->Pattern(), nullptr);
    view.m_nFlag |= PnGL::kMatrixOn;
    // The rows (1, 2) and (2, 4) are multiples of each other: 1 * 4 - 2 * 2 = 0, so the matrix
    // flattens the plane to a line and has no inverse. Draw must report 0 and leave no ink.
    view.m_matrix = PnGeMatrix(1, 2, 0, 2, 4, 0);
    Picture c(kW, kH);
    pntest::DrawOnGdi(view, c, [&](PnGL& g) { EXPECT_EQ(h->Draw(&g), 0); });
    EXPECT_EQ(c.InkCount(), 0);
}

} // namespace
