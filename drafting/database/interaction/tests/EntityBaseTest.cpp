// The entity base: attributes resolved by layer, owner and pick, the flag
// byte and the common records, filters, and box picks of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPickList.h"

namespace {

// Exercises what entities have in common: where their colour, line type and width come from, how
// they are written and read back, when they are skipped, how boxes pick them and how the factories
// add them. The fixture gives the tests one model with a dashed line type, a layer and a part
// whose values can be told apart. Several tests also steer the code through the global gp (current
// thickness, plotting, command, current view) and put it back, because entities read it behind the
// caller's back. The line type made here has a dash of 1 and a gap of 0.5, the negative number
// being the gap.
PnDbLinetypeTableRecord* AddLinetype(PnDbModel& m, const std::string& name) {
    auto* dashes = new PnArrayTemplate<double>;
    dashes->Add(1.0);
    dashes->Add(-0.5);
    auto* lt = new PnDbLinetypeTableRecord(nullptr, name, dashes);
    m.LineTypeTable()->Add(lt);
    return lt;
}

// The layer has colour 1 and width 0.35, the part colour 5 and width 0.7. A resolved colour or
// width therefore tells which of the two it came from, so keep the values different.
class EntityBase : public testing::Test {
protected:
    void SetUp() override {
        dashed = AddLinetype(t.model, "DASHED");
        red = new PnDbLayerTableRecord(nullptr, "Red", 1);
        red->SetLinetype(dashed);
        red->SetWidth(0.35);
        t.model.LayerTable()->Add(red);
        block = new PnDbPart(nullptr, "block");
        t.model.AddEntity(block);
        block->SetColor(5, 0);
        block->SetLineType(dashed, 0);
        block->SetLineWidth(0.7, 0);
    }
    pntest::TestModel t;
    PnDbLinetypeTableRecord* dashed = nullptr;
    PnDbLayerTableRecord* red = nullptr;
    PnDbPart* block = nullptr;
};

// Each row makes a line with its own values, a layer or none and an owner or none, and asks for
// the resolved values. The second half turns to picks, to names and to names that do not exist.
TEST_F(EntityBase, AttributesResolveByLayerOwnerAndPick) {
    struct Case {
        const char* name;
        std::int16_t colour;
        PnDbLinetypeTableRecord* lt;
        double width;
        bool onRed;
        bool inBlock;
        // GetCurColor of the own colour, _GetCurColor, line type, width.
        std::int16_t cur;
        std::int16_t own;
        const char* ltName;
        double curWidth;
    };
    // The two rows without a source pin down the fallbacks: colour 10 by layer, colour 0 or 9 by
    // owner depending on the call, and SOLID with width 0 for both. In the part row the line also
    // sits on the red layer, yet it takes 5 and 0.7 from the part, so the layer does not get in
    // the way.
    const Case cases[] = {
        {"by layer", -1, GfLtypeByLayer(), -1.0, true, false, 1, 1, "DASHED", 0.35},
        {"by layer without layer", -1, GfLtypeByLayer(), -1.0, false, false, 10, 10, "SOLID", 0.0},
        {"by owner without owner", -2, GfLtypeByOwner(), -2.0, false, false, 0, 9, "SOLID", 0.0},
        // The owner's own colour counts for _GetCurColor; GetCurColor asks
        // the owner about the value -2 itself.
        {"by owner in a part", -2, GfLtypeByOwner(), -2.0, true, true, 0, 5, "DASHED", 0.7},
        {"own values", 7, nullptr, 0.25, true, true, 7, 7, "SOLID", 0.25},
    };
    for (const Case& c : cases) {
        PnDbLayerTableRecord* layer = c.onRed ? red : nullptr;
        PnDbLine line(c.inBlock ? block->PartData() : nullptr, c.colour, c.lt, c.width, 1.0, layer,
                      PnGePoint(0, 0, 0), PnGePoint(1, 1, 0));
        // A line made with a null layer still has to be taken off layer 0, or it would resolve
        // through that layer and the rows without a layer would test something else.
        if (!layer)
            t.Layer0()->SubtractEntity(&line);
        std::int16_t colour = c.colour;
        line.GetCurColor(colour);
        EXPECT_EQ(colour, c.cur) << c.name;
        // The variable still holds the answer of GetCurColor. In the part row it goes in as 0 and
        // comes out as 5, so the result follows the line's own colour and not the value passed in.
        line._GetCurColor(colour);
        EXPECT_EQ(colour, c.own) << c.name;
        PnDbLinetypeTableRecord* lt = nullptr;
        line.GetCurLinetype(lt);
        // A null line type stands for the solid line, whereas _LineType below spells the name out.
        EXPECT_EQ(lt ? lt->Name() : std::string("SOLID"), c.ltName) << c.name;
        std::string name;
        line._LineType(name);
        EXPECT_EQ(name, c.ltName) << c.name;
        // No row expects -5, so a call that leaves the width untouched fails.
        double w = -5;
        line.GetCurWidth(w);
        EXPECT_DOUBLE_EQ(w, c.curWidth) << c.name;
    }
    // A picked entity is highlighted except in -5 and -8.
    PnDbLine picked(nullptr, 7, nullptr, 0, 1, red, PnGePoint(), PnGePoint(1, 0, 0));
    // The record is a local and only lent to the line. It is destroyed before the line, which is
    // why the pointer is taken back below; the checks that follow also need a line that is not
    // picked.
    PsPickEnt record(&picked, 1);
    picked.SetPickEnt(&record);
    // The ordinary colour 7 turns into -3, the highlight, while -5 and -8 pass through unchanged.
    for (auto [in, out] : {std::pair<std::int16_t, std::int16_t>{-5, -5}, {7, -3}, {-8, -8}}) {
        std::int16_t c = in;
        picked.GetCurColor(c);
        EXPECT_EQ(c, out) << in;
    }
    picked.SetPickEnt(nullptr);
    // Names, and the BYLAYER values made the layer's own.
    std::string name;
    picked.SetLineType(GfLtypeByLayer(), 0);
    picked.LineType(name);
    EXPECT_EQ(name, "BYLAYER");
    picked.SetColor(-1, 0);
    // Afterwards the line holds plain values of its own: -1 has become the layer's 1, and the
    // BYLAYER line type has become the layer's dashed one.
    picked.ModAttribByLayer(0);
    EXPECT_EQ(picked.Color(), 1);
    EXPECT_EQ(picked.LineType(), dashed);
    picked.Layer(name);
    EXPECT_EQ(name, "Red");
    // An unknown name still returns 1, and it clears the line type instead of keeping the old one:
    // the line was dashed just before. The return value therefore does not tell whether the name
    // was found.
    EXPECT_EQ(picked.SetLineType(std::string("NOSUCH"), 0), 1);
    EXPECT_EQ(picked.LineType(), nullptr);
    picked.SetLayer(std::string("NOSUCH"), 0);
    EXPECT_EQ(picked.Layer(), nullptr);
    // Line type and layer by name; a name not found gives none.
    struct Named : PnDbCurve {
        // The local subclass makes the PnDbCurve constructor that takes names usable here.
        Named(const std::string& lt, const std::string& layer)
            : PnDbCurve(nullptr, 3, lt, 0.0, 1.0, layer) {}
    };
    Named both("DASHED", "Red");
    EXPECT_EQ(both.LineType(), dashed);
    EXPECT_EQ(both.Layer(), red);
    Named neither("NOSUCH", "NOSUCH");
    EXPECT_EQ(neither.LineType(), nullptr);
    EXPECT_EQ(neither.Layer(), nullptr);
}

// The expected sizes are spelled out byte by byte, so a field added to the record, or one written
// without need, fails here before it can make stored drawings unreadable.
TEST_F(EntityBase, FlagByteAndTheCommonMdbRecord) {
    {
        PnDbLine plain(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), PnGePoint(), PnGePoint(1, 0, 0));
        EXPECT_EQ(plain.EntFlags(), 0xFF);
        // The object part (handle, no user data), colour, the flag byte
        // with bits 4 to 7 clear and nothing else; then the line.
        const std::string bytes = pntest::WriteMdb(plain, &t.model);
        // 5 bytes for the object part, 2 for the colour, 1 for the flags, two points of three
        // 8-byte numbers and 2 at the end: 58 in all. The flag byte is therefore at index 5 + 2 =
        // 7.
        ASSERT_EQ(bytes.size(), 5u + 2 + 1 + 2 * 24 + 2);
        EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x0F);
        plain.SetLineScale(2.0, 0);
        const std::string scaled = pntest::WriteMdb(plain, &t.model);
        // A line scale other than 1 costs four bytes and sets bit 4, turning 0x0F into 0x1F. A
        // reader finds the extra field only through that bit.
        EXPECT_EQ(scaled.size(), bytes.size() + 4);
        EXPECT_EQ(static_cast<unsigned char>(scaled[7]), 0x1F);
    }
    // The constructor takes its thickness from this global. It is set back at once so that the
    // lines made later are flat again.
    gp->m_dCurThickness = 2.5;
    PnDbLine thick(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), PnGePoint(), PnGePoint(1, 0, 0));
    gp->m_dCurThickness = 0.0;
    // 0xFF without 0x08: a thickness clears bit 3. This bit is set for the default, the opposite
    // sense to bit 4 above, which is set when its field is present.
    EXPECT_EQ(thick.EntFlags(), 0xF7);
    PnDbLine back;
    pntest::ReadMdb(back, pntest::WriteMdb(thick, &t.model), &t.model);
    EXPECT_DOUBLE_EQ(back.Thickness(), 2.5);
    // A colour index above 260 reads as BYLAYER.
    thick.SetColor(300, 0);
    pntest::ReadMdb(back, pntest::WriteMdb(thick, &t.model), &t.model);
    EXPECT_EQ(back.Color(), -1);
}

TEST_F(EntityBase, ArchiveVersionGates) {
    PnDbLine band(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), PnGePoint(1, 2, 3),
                  PnGePoint(4, 5, 6));
    t.model.Set3DFlag(1);
    // 2.16 and later: thickness and extrusion only when they are not the
    // defaults.
    const std::string plain = pntest::WriteArchive(band);
    band.SetThickness(1.5);
    band.SetExtrusion(PnGeVector(0, 0, -1));
    const std::string full = pntest::WriteArchive(band);
    // 8 bytes for the thickness and 3 * 8 for the extrusion. Both are left out of the plain
    // record, so the difference is exactly 32.
    EXPECT_EQ(full.size(), plain.size() + 32);
    PnDbLine back;
    pntest::ReadArchive(back, full);
    EXPECT_DOUBLE_EQ(back.Thickness(), 1.5);
    EXPECT_EQ(back.Extrusion(), PnGeVector(0, 0, 1)); // a downward extrusion turns up
    EXPECT_EQ(back.Line().EndPt(), PnGePoint(4, 5, 6));
    // Before 2.03 there is no flag byte, before 1.6 the record holds the box
    // and wide numbers; every version reads what it wrote; after 3.00 the
    // record is refused.
    band.SetLineWidth(0.25, 0);
    // Writing and reading happen under the same version, so both sides take the same branches. A
    // fresh line is read each time, so no value can be left over from the round before.
    for (const char* v : {"1.5", "1.6", "2.0", "2.5", "3.00"}) {
        t.model.SetVersion(v);
        PnDbLine again;
        pntest::ReadArchive(again, pntest::WriteArchive(band));
        EXPECT_EQ(again.Line().StartPt(), PnGePoint(1, 2, 3)) << v;
        EXPECT_DOUBLE_EQ(again.Thickness(), 1.5) << v;
        EXPECT_DOUBLE_EQ(again.LineWidth(), 0.25) << v;
        EXPECT_EQ(again.Color(), 3) << v;
    }
    t.model.SetVersion("3.10");
    // Writing under the newer version goes through; it is the reading that refuses, for the
    // archive and for the Mdb record alike.
    const std::string newer = pntest::WriteArchive(band);
    PnDbLine refused;
    EXPECT_THROW(pntest::ReadArchive(refused, newer), PnArchiveException);
    EXPECT_THROW(pntest::ReadMdb(refused, pntest::WriteMdb(band, &t.model), &t.model),
                 PnArchiveException);
    t.model.SetVersion("3.00");
    t.model.Set3DFlag(0);
}

// Each switch is put back before the next one is tried, so each answer has one cause. A layer that
// is off hides the line at once, a frozen one only while plotting, and a locked one stops picking
// but not under command 167.
TEST_F(EntityBase, DisplayAndPickFilters) {
    PnGL gl(0, 0, 100, 100, 100, 100);
    PnDbLine line(nullptr, 3, nullptr, 0.0, 1.0, red, PnGePoint(10, 10, 0), PnGePoint(20, 20, 0));
    EXPECT_EQ(line.SkipDispWDI(&gl, 1), 0);
    red->SetOff(1);
    EXPECT_EQ(line.SkipDispWDI(&gl, 1), 1);
    EXPECT_EQ(line.SkipDisp(), 1);
    red->SetOff(0);
    red->SetFrozen(1);
    EXPECT_EQ(line.SkipDispWDI(&gl, 1), 0);
    gp->m_bPlotting = 1;
    EXPECT_EQ(line.SkipDispWDI(&gl, 1), 1);
    gp->m_bPlotting = 0;
    red->SetFrozen(0);
    red->SetLocked(1);
    EXPECT_EQ(line.SkipPickWDI(&gl), 1);
    gp->m_nCurCommand = 167;
    EXPECT_EQ(line.SkipPickWDI(&gl), 0);
    gp->m_nCurCommand = 0;
    red->SetLocked(0);
    line.SetVisible(0);
    EXPECT_EQ(line.SkipDispWDI(&gl, 1), 1);
    line.SetVisible(1);
    // The view test: a box beyond an edge of the window is out.
    EXPECT_EQ(line.BoxOutTest(&gl), 0);
    // Moves the line from x 10 to 20 to x 105 to 115, wholly past the right edge at 100.
    line._Xform(PnGeMatrix::Translation(PnGeVector(95, 0, 0)));
    EXPECT_EQ(line.BoxOutTest(&gl), 1);
}

// Tries one table of boxes with two ways of picking, since they need not agree: RectPick decides
// by the geometry, while TwoPointPick may hand the question back with -999.
TEST_F(EntityBase, BoxPicksOfEveryKind) {
    PnGL gl(0, 0, 100, 100, 100, 100);
    // Points at a local view, so it has to be cleared before the test returns. Picking takes the
    // size of a pixel from the current view, which matters for markers measured in pixels.
    gp->m_pCurGL = &gl;
    // Five pixels are five units in this view.
    auto line = std::make_unique<PnDbLine>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                                           PnGePoint(10, 10, 0), PnGePoint(20, 20, 0));
    auto ray =
        std::make_unique<PnDbLine>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), PnGePoint(10, 10, 0),
                                   PnGePoint(20, 20, 0), kPeStartBoundedRay);
    auto arc = std::make_unique<PnDbArc>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(), kPeArc,
                                         PnGePoint(50, 50, 0), 10, 0, 90);
    auto ellipse = std::make_unique<PnDbEllipse>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                                                 PnGePoint(50, 50, 0), 0, 20, 10, 0, 360);
    auto dot = std::make_unique<PnDbPosition>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                                              PnGePoint(80, 80, 0), 1);
    auto ring = std::make_unique<PnDbPosition>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                                               PnGePoint(80, 80, 0), 2);
    auto modes = std::make_unique<PnDbPosition>(nullptr, 3, nullptr, 0.0, 1.0, t.Layer0(),
                                                PnGePoint(80, 80, 0), 5);
    struct Case {
        const char* name;
        PnDbEntity* e;
        int mode;
        PnGePoint lo, hi;
        int rect;       // RectPick
        short twoPoint; // TwoPointPick
    };
    // Mode 0 wants the whole entity within the box, 0x10 is content with a crossing. The "box
    // only" rows overlap the bounding box but miss the curve. For the arc of radius 10 about (50,
    // 50) the far corner (55, 55) is only 7.07 away. For the ellipse the near corner (67, 57)
    // gives 0.7225 + 0.49 = 1.21, already outside. The box at x 82 is 2 units from the dot, but
    // the ring's five units reach to 85.
    const Case cases[] = {
        {"line inside", line.get(), 0, {5, 5, 0}, {25, 25, 0}, 1, 1},
        {"line on the border (strict)", line.get(), 0, {10, 5, 0}, {25, 25, 0}, 0, 0},
        {"line crossed", line.get(), 0x10, {15, 0, 0}, {30, 30, 0}, 1, 0},
        {"line window overlap", line.get(), 0, {15, 0, 0}, {30, 30, 0}, 0, 0},
        {"ray crossed", ray.get(), 0x10, {50, 50, 0}, {60, 60, 0}, 1, 0},
        {"arc crossed", arc.get(), 0x10, {55, 45, 0}, {70, 55, 0}, 1, -999},
        {"arc box only", arc.get(), 0x10, {50, 50, 0}, {55, 55, 0}, 0, -999},
        {"ellipse box only", ellipse.get(), 0x10, {67, 57, 0}, {80, 70, 0}, 0, 0},
        {"ellipse inside", ellipse.get(), 0, {25, 35, 0}, {75, 65, 0}, 1, 1},
        {"dot outside", dot.get(), 0x10, {82, 70, 0}, {90, 90, 0}, 0, 0},
        {"ring reaches in", ring.get(), 0x10, {82, 70, 0}, {90, 90, 0}, 1, 0},
        {"exchange modes never", modes.get(), 0x10, {70, 70, 0}, {90, 90, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        // RectPick wants three corners, the first followed by its neighbours along x and y. For
        // the first row these are (5, 5), (25, 5) and (5, 25).
        PnGePoint p1 = c.lo, p2(c.hi.x, c.lo.y, 0), p3(c.lo.x, c.hi.y, 0);
        int count = 0;
        // Reduced to 0 or 1, as a hit may be reported by another number than 1.
        EXPECT_EQ(c.e->RectPick(c.mode, p1, p2, p3, count, nullptr) ? 1 : 0, c.rect) << c.name;
        short stretch = 0;
        const short two = c.e->TwoPointPick(c.mode, c.lo, c.hi, stretch, gvGeoTol);
        // -999 tells a class that its geometry decides; curves answer.
        EXPECT_EQ(two, c.twoPoint) << c.name;
    }
    // Fence: a segment wholly beside the box is not consulted.
    PnGePoint f1(0, 50, 0), f2(5, 60, 0), f3;
    int count = 0;
    EXPECT_EQ(line->RectPick(0x20, f1, f2, f3, count, nullptr), 0);
    // This fence runs across the line and meets it at (15, 15). For a fence the first two points
    // are the ends of the segment.
    PnGePoint g1(10, 20, 0), g2(20, 10, 0);
    EXPECT_NE(line->RectPick(0x20, g1, g2, f3, count, nullptr), 0);
    // A point taken asks for its stretch points.
    short stretch = 0;
    EXPECT_EQ(dot->TwoPointPick(0x600, PnGePoint(70, 70, 0), PnGePoint(90, 90, 0), stretch, 0), 1);
    EXPECT_EQ(stretch, 15);
    gp->m_pCurGL = nullptr;
}

} // namespace

namespace {

// Refused shapes must return null and leave the model as it was, which the entity count at the end
// confirms.
TEST_F(EntityBase, FactoriesMakeAndAddPointsArcsAndEllipses) {
    PnDbSystem* sys = gpDbSystem;
    const int before = t.Top()->EntityCount();
    // A radius of 0 is refused, but 1e-7 is taken below: small is allowed, nothing is not.
    EXPECT_EQ(sys->CreateArc(nullptr, kPeArc, PnGePoint(), 0.0, 0, 90, 1, nullptr, 0, 1, nullptr),
              nullptr);
    PnDbEntity* arc =
        sys->CreateArc(nullptr, kPeArc, PnGePoint(), 1e-7, 0, 90, 1, nullptr, 0, 1, nullptr);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->EntType(), kPeArcEnt);
    PnDbEntity* point =
        sys->CreatePoint(nullptr, PnGePoint(1, 2, 3), 2, 4, nullptr, 0, 1, t.Layer0());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(static_cast<PnDbPosition*>(point)->PointType(), 2);
    // An ellipse keeps its angles and joins the part it is given, as a
    // spline; equal ends or a whole turn between them make it whole.
    const int inBlock = block->PartData()->EntityCount();
    PnDbEntity* ellipse =
        sys->CreateEllipse(block, PnGePoint(5, 5, 0), 30, 4, 2, 10, 20, 3, nullptr, 0, 1, nullptr);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->EntType(), kPeSplineEnt);
    EXPECT_EQ(ellipse->Owner(), block->PartData());
    EXPECT_EQ(block->PartData()->EntityCount(), inBlock + 1);
    // The angle is the ellipse's parameter and not the direction seen from the centre: the radii 4
    // and 2 are applied first, then the turn by 30 degrees, then the shift to (5, 5). So 0 degrees
    // gives about (8.46, 7).
    const auto onEllipse = [](double degrees) {
        const double t = degrees * 3.14159265358979323846 / 180.0;
        const double a = 30 * 3.14159265358979323846 / 180.0;
        const double x = 4 * std::cos(t), y = 2 * std::sin(t);
        return PnGePoint(5 + x * std::cos(a) - y * std::sin(a),
                         5 + x * std::sin(a) + y * std::cos(a), 0);
    };
    auto* curve = static_cast<PnDbCurve*>(ellipse);
    EXPECT_TRUE(curve->StartPt().IsEqualTo(onEllipse(10), 1e-9));
    EXPECT_TRUE(curve->EndPt().IsEqualTo(onEllipse(20), 1e-9));
    // A whole ellipse forgets where it was asked to begin: 10 to 370 starts at 0 degrees like the
    // others.
    for (const auto& [from, to] : {std::pair{0.0, 0.0}, {0.0, 360.0}, {10.0, 370.0}}) {
        auto* whole = static_cast<PnDbCurve*>(sys->CreateEllipse(
            nullptr, PnGePoint(5, 5, 0), 30, 4, 2, from, to, 3, nullptr, 0, 1, nullptr));
        ASSERT_NE(whole, nullptr) << from << " " << to;
        EXPECT_TRUE(whole->StartPt().IsEqualTo(whole->EndPt(), 1e-9)) << from << " " << to;
        EXPECT_TRUE(whole->StartPt().IsEqualTo(onEllipse(0), 1e-9)) << from << " " << to;
        EXPECT_EQ(whole->Owner(), t.Top());
    }
    EXPECT_EQ(sys->CreateEllipse(nullptr, PnGePoint(5, 5, 0), 30, 4, 2, 0, std::nan(""), 3, nullptr,
                                 0, 1, nullptr),
              nullptr);
    // The arc, the point and the three whole ellipses make 5. The partial ellipse went into the
    // block, and the zero radius and the NaN angle added nothing.
    EXPECT_EQ(t.Top()->EntityCount(), before + 5);
}

} // namespace
