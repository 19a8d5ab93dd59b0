// Vertex markers of the current part, drawing on the document's views,
// named views and the view twist.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

#include "../../display/tests/DisplayFixture.h"
#include "PnSampleDrawing.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"

namespace {

using pntest::P;
using pntest::Picture;

constexpr int kSize = 200;

class ModelView : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        d.model.InitModel(0, 1);
        d.model.NewTable();
        zero = pntest::Layer(d.model, "0");
    }
    void TearDown() override {
        gp->m_bVertexDisplay = 0;
        gp->m_nWorkPartMode = 0;
        DisplayTest::TearDown();
    }
    PnDbLine* Line(PnGePoint a, PnGePoint b) {
        auto* line = new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, a, b);
        d.model.AddEntity(line);
        return line;
    }
    void Polyline(std::initializer_list<PnGePoint> points, bool closed) {
        PnGePolyline pl;
        for (const PnGePoint& p : points)
            pl.Append(p, 0.0);
        pl.SetClosedFlag(closed ? 1 : 0);
        auto* e = new PnDbPolyline(new PnGePolyline(pl), nullptr, 3, nullptr, 0, 1, zero, nullptr,
                                   nullptr, 0.0, 0.0);
        d.model.AddEntity(e);
    }
    // The colour indices of the marker pixels around a drawing point.
    std::set<int> ColoursAt(const Picture& pic, PnGePoint p) {
        long cx = 0;
        long cy = 0;
        view.VDCtoDC(p, cx, cy);
        std::set<int> found;
        for (long y = cy - 6; y <= cy + 6; ++y)
            for (long x = cx - 6; x <= cx + 6; ++x) {
                if (x < 0 || y < 0 || x >= kSize || y >= kSize)
                    continue;
                const std::uint32_t c = pic.image.Pixel(static_cast<int>(x), static_cast<int>(y));
                for (int k : {1, 2, 3, 7})
                    if ((c & 0xFFFFFFu) == (view.NdxToColor(static_cast<short>(k)) & 0xFFFFFFu))
                        found.insert(k);
            }
        return found;
    }
    // Pixels in the drawing rectangle lo..hi in a colour of the drawing:
    // neither the picture's black nor the erase colour.
    int InkIn(const Picture& pic, PnGePoint lo, PnGePoint hi) {
        long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        view.VDCtoDC(lo, x0, y0);
        view.VDCtoDC(hi, x1, y1);
        const std::uint32_t erased = view.NdxToColor(-8) & 0xFFFFFFu;
        int n = 0;
        for (long y = std::max(0L, std::min(y0, y1));
             y <= std::min<long>(kSize - 1, std::max(y0, y1)); ++y)
            for (long x = std::max(0L, std::min(x0, x1));
                 x <= std::min<long>(kSize - 1, std::max(x0, x1)); ++x) {
                const std::uint32_t c =
                    pic.image.Pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFFu;
                n += c != 0 && c != erased ? 1 : 0;
            }
        return n;
    }
    PnDbPart* Placed(const char* name, double dx, double dy) {
        auto* part = new PnDbPart(nullptr, name, PnGeMatrix::Translation(PnGeVector(dx, dy, 0)));
        d.model.AddEntity(part);
        return part;
    }
    // A definition of the model holding the entities.
    PnDbSymDefTableRecord* Def(const char* name, std::initializer_list<PnDbEntity*> ents) {
        auto* def = new PnDbSymDefTableRecord(nullptr, name, P(0, 0), "", nullptr);
        for (PnDbEntity* e : ents)
            def->AddEntityTrfByOrg(e);
        def->SetMBox();
        d.model.SymDefTable()->Add(def);
        return def;
    }
    PnDbSymEnt* Inst(PnDbSymDefTableRecord* def, PnGePoint at, PnDbPart* part = nullptr) {
        auto* e = new PnDbSymEnt(nullptr, 3, nullptr, 0, 1, zero, def, at, 0.0, 1.0, 1.0);
        d.model.AddEntity(e, part);
        return e;
    }
    // A text of a style on an installed face (its layout needs one).
    PnDbText* Text(PnGePoint at, double degrees = 0.0) {
        auto* style =
            static_cast<PnDbTextStyleTableRecord*>(d.model.TextStyleTable()->GetAt("FACE"));
        if (!style) {
            style = new PnDbTextStyleTableRecord(nullptr, "FACE", "", "DejaVu Sans", 4.0, 4.0, 0,
                                                 0.0, 0.0, 0.5, 1, 0);
            d.model.TextStyleTable()->Add(style);
        }
        return new PnDbText(nullptr, 3, nullptr, 0, 1, zero, "HHHHHH", style, 4.0, 1.0, 0, 0.0, 0.0,
                            0.0, 1, 0, degrees, 0, at);
    }
    // A dimension style of the drawing made from its standard one.
    PnDbDimStyleTableRecord* DimStyle(const char* name) {
        PnDbDimStyleTable* styles = d.model.DimStyleTable();
        auto* style = new PnDbDimStyleTableRecord(nullptr, name);
        style->SetDataFrom(styles->Style("STANDARD"));
        style->SetName(name);
        EXPECT_TRUE(styles->Add(style));
        return style;
    }
    PnDbLinearDim* Dim(PnDbDimStyleTableRecord* style, PnGePoint a, PnGePoint b,
                       const char* value = "20") {
        auto* text = new PsDimText;
        text->value = GfPutString(value);
        text->width = 4;
        text->height = 1;
        return new PnDbLinearDim(nullptr, 3, nullptr, 0.0, 1.0, zero, text, style,
                                 style->GetData(1), 0, 0, 0, 1, 1, 201, a, b,
                                 P((a.x + b.x) / 2, a.y + 5), b.x - a.x, 0, PnGeVector(1, 0, 0));
    }
    short Markers(Picture& pic) {
        short result = 0;
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) { result = d.model.DisplayVertex(&gl); });
        return result;
    }
    pntest::Drawing d;
    PnDbLayerTableRecord* zero = nullptr;
    PnGL view{0, 0, 100, 100, kSize, kSize};
};

TEST_F(ModelView, VertexMarkersByKind) {
    // Two lines meeting at (50, 50); a circle; an arc; polylines.
    Line(P(10, 10), P(50, 50));
    Line(P(50, 50), P(90, 10));
    d.model.AddEntity(
        new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeCircle, P(20, 75), 15, 0, 360));
    d.model.AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeArc, P(80, 80), 8, 0, 90));
    Polyline({P(30, 30), P(40, 30), P(40, 40)}, true);
    Polyline({P(60, 30), P(70, 30), P(70, 40)}, false);
    // A linear dimension: its two measured points.
    d.model.AddEntity(Dim(d.model.DimStyleTable()->Style("STANDARD"), P(20, 60), P(40, 60)));
    // A text: its pick point only.
    d.model.AddEntity(new PnDbText(nullptr, 3, nullptr, 0, 1, zero, "T", nullptr, 2.5, 1.0, 0, 0.0,
                                   0.0, 0.0, 1, 0, 0.0, 0, P(50, 90)));
    Picture pic(kSize, kSize);
    ASSERT_EQ(Markers(pic), 1);
    const struct {
        PnGePoint at;
        std::set<int> colours;
    } cases[] = {
        {P(50, 50), {7}},                                     // a shared end, once
        {P(10, 10), {1}},                                     // plain ends
        {P(90, 10), {1}}, {P(20, 75), {2}},                   // circle: its centre only
        {P(35, 75), {}},  {P(80, 80), {2}},                   // arc: centre and both ends
        {P(88, 80), {1}}, {P(80, 88), {1}}, {P(30, 30), {1}}, // closed polyline: one end
        {P(40, 40), {2}}, {P(60, 30), {1}},                   // open polyline: two ends
        {P(70, 40), {1}}, {P(50, 90), {2}},                   // text: pick point
        {P(20, 60), {2}}, {P(40, 60), {2}},                   // dimension: both points
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColoursAt(pic, c.at), c.colours) << c.at.x << "," << c.at.y;
}

TEST_F(ModelView, MarkerLimitAtTheBoundary) {
    // Circles give one centre marker each.
    const auto circles = [&](int n) {
        for (int i = 0; i < n; ++i)
            d.model.AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeCircle,
                                          P(1 + (i % 40) * 2.4, 1 + (i / 40) * 3.8), 0.5, 0, 360));
    };
    circles(999);
    Picture fits(kSize, kSize);
    EXPECT_EQ(Markers(fits), 1);
    EXPECT_GT(fits.InkCount(), 0);
    circles(1);
    Picture over(kSize, kSize);
    EXPECT_EQ(Markers(over), 0);
    EXPECT_EQ(over.InkCount(), 0);
}

TEST_F(ModelView, MarkersOnlyInTheViewAndOnLayersThatAreOn) {
    // Far outside the view: not counted; a layer switched off: not shown.
    for (int i = 0; i < 1200; ++i)
        Line(P(500 + i, 500), P(501 + i, 520));
    auto* off = new PnDbLayerTableRecord(nullptr, "off");
    d.model.LayerTable()->Add(off);
    off->SetFlag(static_cast<std::uint16_t>(off->Flag() & ~1));
    PnDbLine* hidden = Line(P(10, 10), P(20, 20));
    off->AddEntity(hidden);
    Picture pic(kSize, kSize);
    EXPECT_EQ(Markers(pic), 1);
    EXPECT_EQ(pic.InkCount(), 0);
}

// A document with one view drawing on a picture.
class OneViewDocument : public PnHostDocument {
public:
    explicit OneViewDocument(PnGL& gl) : m_gl(gl) {}
    void SetModifiedFlag(bool) override {}
    int ViewCount() const override { return 1; }
    PnGL* ViewGL(int) override { return &m_gl; }
    dvp::DvDC* GetViewDC(int) override { return pic.dc; }
    Picture pic{kSize, kSize};

private:
    PnGL& m_gl;
};

TEST_F(ModelView, EntityOnAllViewsByColour) {
    PnDbLine* line = Line(P(10, 50), P(90, 50));
    OneViewDocument doc(view);
    d.model.SetDocument(&doc);
    long x = 0;
    long y = 0;
    view.VDCtoDC(P(50, 50), x, y);
    const auto at = [&] {
        return doc.pic.image.Pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFFu;
    };
    gvDisplay.m_nGLMode = 0;
    // Nothing for -10; the colour asked in the current instance.
    d.model.MDrawEntityOnAllWindow(d.model.TopPart(), PnGeMatrix(), line, -10);
    EXPECT_EQ(doc.pic.InkCount(), 0);
    d.model.MDrawEntityOnAllWindow(d.model.TopPart(), PnGeMatrix(), line, 1);
    EXPECT_EQ(at(), view.NdxToColor(1) & 0xFFFFFFu);
    // In a part not worked in: the fixed colour of such parts, but erasing
    // erases there too.
    auto* other = new PnDbPart(nullptr, "other");
    d.model.AddEntity(other);
    d.model.MDrawEntityOnAllWindow(other, PnGeMatrix(), line, 1);
    EXPECT_EQ(at(), view.NdxToColor(-4) & 0xFFFFFFu);
    d.model.MDrawEntityOnAllWindow(other, PnGeMatrix(), line, -8);
    EXPECT_EQ(at(), view.NdxToColor(-8) & 0xFFFFFFu);
    // The whole drawing on every view.
    OneViewDocument fresh(view);
    d.model.SetDocument(&fresh);
    d.model.DrawAll();
    EXPECT_GT(fresh.pic.InkCount(), 100);
    d.model.SetDocument(nullptr);
}

TEST_F(ModelView, NamedViewsKeepWindowAndTwist) {
    PnDbModel& m = d.model;
    view._VDCExtent(10, 20, 50, 60);
    EXPECT_EQ(m.SaveView("plan", &view), 1);
    EXPECT_EQ(m.SaveView("plan", &view), 0);
    const double turn = std::numbers::pi / 6;
    m.SetTwistTheta(turn);
    EXPECT_EQ(m.SaveView("turned", &view), 1);
    m.SetTwistTheta(0.0);
    view._VDCExtent(-5, -5, 5, 5);
    // Back to the turned view: the twist changed, the top part turns.
    EXPECT_EQ(m.RestoreView("turned", &view), 1);
    EXPECT_NEAR(m.TwistTheta(), turn, 1e-12);
    EXPECT_EQ(m.IsTwisted(), 1);
    EXPECT_TRUE(m.TopPart()->Matrix().IsEqualTo(PnGeMatrix::Rotation(30, P(0, 0)), 1e-12));
    EXPECT_TRUE(m.CurMatrix().IsEqualTo(m.TopPart()->Matrix(), 1e-12));
    EXPECT_NEAR(view.m_vdcMin.x + view.m_vdcMax.x, 60, 1e-9);
    EXPECT_NEAR(view.m_vdcMin.y + view.m_vdcMax.y, 80, 1e-9);
    EXPECT_EQ(m.RestoreView("turned", &view), 0);
    EXPECT_EQ(m.RestoreView("plan", &view), 1);
    EXPECT_EQ(m.IsTwisted(), 0);
    EXPECT_EQ(m.RestoreView("none", &view), 0);
    EXPECT_EQ(m.DeleteView("plan"), 1);
    EXPECT_EQ(m.RestoreView("plan", &view), 0);
}

// A 3D surface with a camera of its own.
class CameraGL : public PnGL, public PnViewCamera {
public:
    CameraGL() : PnGL(0, 0, 100, 100, kSize, kSize) { m_n3DMode = 1; }
    PnGePoint Target() const override { return target; }
    PnGePoint Eye() const override { return eye; }
    double Distance() const override { return distance; }
    void SetCamera(const PnGePoint& t, const PnGePoint& e, double dist) override {
        target = t;
        eye = e;
        distance = dist;
    }
    PnGePoint target{1, 2, 3};
    PnGePoint eye{1, 2, 13};
    double distance = 10.0;
};

TEST_F(ModelView, NamedViewsKeepTheCamera) {
    CameraGL camera;
    ASSERT_EQ(d.model.SaveView("iso", &camera), 1);
    camera.SetCamera(P(0, 0, 0), P(5, 0, 0), 5);
    EXPECT_EQ(d.model.RestoreView("iso", &camera), 0);
    EXPECT_TRUE(camera.target.IsEqualTo(P(1, 2, 3), 1e-12));
    EXPECT_TRUE(camera.eye.IsEqualTo(P(1, 2, 13), 1e-12));
    EXPECT_NEAR(camera.distance, 10.0, 1e-12);
}

TEST_F(ModelView, TwistAboutACentre) {
    const PnGePoint c = P(10, 0);
    EXPECT_EQ(d.model.SetTwistTheta(&c, std::numbers::pi / 2), 1);
    PnGeMatrix twist;
    d.model.GetTwistMat(twist, c);
    EXPECT_TRUE(twist.IsEqualTo(d.model.TopPart()->Matrix(), 1e-12));
    const PnGePoint moved = twist * P(20, 0);
    EXPECT_NEAR(moved.x, 10, 1e-9);
    EXPECT_NEAR(moved.y, 10, 1e-9);
}

TEST_F(ModelView, IsometricAxesReachTheGlobalUcs) {
    if (!d.model.UCSTable()->GetAt("__GL"))
        d.model.UCSTable()->Init("");
    d.model.SetIsoMode(2);
    ASSERT_EQ(d.model.SetUV(0), 1);
    const double h = std::sqrt(3.0) / 2;
    EXPECT_TRUE(d.model.UAxis().IsEqualTo(PnGeVector(h, 0.5, 0), 1e-12));
    EXPECT_TRUE(d.model.VAxis().IsEqualTo(PnGeVector(-h, 0.5, 0), 1e-12));
    auto* global = dynamic_cast<PnDbUCSTableRecord*>(d.model.UCSTable()->GetAt("__GL"));
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->XDir().IsEqualTo(PnGeVector(h, 0.5, 0), 1e-12));
    EXPECT_TRUE(global->YDir().IsEqualTo(PnGeVector(-h, 0.5, 0), 1e-12));
}

// A layer's entities on their own, in every placement of the parts that
// hold them; the surface is left as it was.
TEST_F(ModelView, LayerEntitiesDrawnThroughEveryPlacement) {
    auto* walls = new PnDbLayerTableRecord(nullptr, "walls");
    d.model.LayerTable()->Add(walls);
    d.model.AddEntity(new PnDbLine(nullptr, 3, nullptr, 0, 1, walls, P(10, 10), P(30, 10)));
    Line(P(10, 40), P(30, 40));
    PnDbPart* room = Placed("room", 50, 0);
    room->PartData()->AddEntity(
        new PnDbLine(nullptr, 3, nullptr, 0, 1, walls, P(10, 70), P(30, 70)));
    d.model.AddEntity(
        new PnDbPart(nullptr, room->PartData(), PnGeMatrix::Translation(PnGeVector(50, -50, 0))));
    Picture pic(kSize, kSize);
    pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
        const std::int16_t flag = gl.m_nFlag;
        d.model.DrawEntityOnLayer(walls, -9, &gl);
        EXPECT_EQ(gl.m_nFlag, flag);
        EXPECT_TRUE(gl.m_matrix.IsEqualTo(PnGeMatrix(), 0.0));
    });
    EXPECT_GT(InkIn(pic, P(12, 9), P(28, 11)), 0);
    EXPECT_GT(InkIn(pic, P(62, 69), P(78, 71)), 0);
    EXPECT_GT(InkIn(pic, P(62, 19), P(78, 21)), 0);
    EXPECT_EQ(InkIn(pic, P(0, 35), P(45, 45)), 0) << "another layer's line";
    EXPECT_EQ(InkIn(pic, P(0, 60), P(45, 80)), 0) << "the part's content unplaced";
}

// A definition about to be replaced: its instances, in the top part and in
// a placed part, lose the old look and show the new one, and still hold the
// old definition for the replacement to follow.
TEST_F(ModelView, InstancesShowTheirReplacedDefinition) {
    PnDbSymDefTableRecord* before =
        Def("BEFORE", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(20, 0))});
    PnDbSymDefTableRecord* after =
        Def("AFTER", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(0, 20))});
    PnDbSymDefTableRecord* other =
        Def("OTHER", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(20, 0))});
    PnDbSymEnt* top = Inst(before, P(10, 10));
    PnDbPart* part = Placed("placed", 50, 0);
    PnDbSymEnt* inside = Inst(before, P(10, 10), part);
    Inst(other, P(10, 70));
    Picture pic(kSize, kSize);
    pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
        d.model.Draw(&gl);
        ASSERT_GT(InkIn(pic, P(15, 9), P(28, 11)), 0);
        d.model.DrawByStyle(after, 0x20, before, &gl);
    });
    for (const double x : {10.0, 60.0}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(InkIn(pic, P(x + 3, 9), P(x + 18, 11)), 0);
        EXPECT_GT(InkIn(pic, P(x - 1, 13), P(x + 1, 28)), 0);
    }
    EXPECT_GT(InkIn(pic, P(13, 69), P(28, 71)), 0) << "another definition's instance";
    EXPECT_EQ(top->SymDef(), before);
    EXPECT_EQ(inside->SymDef(), before);
}

// Texts of a changed style: the look kept of the style's previous state is
// erased, the text drawn as it is now.
TEST_F(ModelView, TextsOfAChangedStyleLoseTheirOldLook) {
    // Texts this small on screen draw as their boxes: no font is needed.
    gvDisplay.m_nTextBoxPixels = 1000;
    PnDbText* text = Text(P(20, 20));
    d.model.AddEntity(text);
    auto* style = static_cast<PnDbTextStyleTableRecord*>(text->StyleOf(6));
    ASSERT_NE(style, nullptr);
    const double savedAngle = gp->m_dStyleOldAngle;
    gp->m_dStyleOldAngle = 0.0;
    Picture pic(kSize, kSize);
    pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
        d.model.Draw(&gl);
        ASSERT_GT(InkIn(pic, P(30, 19), P(40, 25)), 0);
        text->SetAngle(90.0, 0);
        text->SetMBox();
        d.model.DrawByStyle(style, 2, style, &gl);
    });
    gp->m_dStyleOldAngle = savedAngle;
    EXPECT_EQ(InkIn(pic, P(30, 18), P(50, 26)), 0) << "the old look";
    EXPECT_GT(InkIn(pic, P(14, 30), P(21, 40)), 0) << "the text as it is";
}

// The painting layer's pass over an OpenGL picture draws what OpenGL does
// not: texts, also inside symbol definitions, but no lines.
TEST_F(ModelView, PaintingLayerPassDrawsOnlyItsKinds) {
    gvDisplay.m_nTextBoxPixels = 1000;
    Line(P(10, 10), P(40, 10));
    d.model.AddEntity(Text(P(10, 40)));
    PnDbSymDefTableRecord* def = Def(
        "MIXED", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(30, 0)), Text(P(0, 5))});
    Inst(def, P(50, 70));
    Picture pass(kSize, kSize);
    pntest::DrawOnGdi(view, pass, [&](PnGL& gl) { d.model.DrawGDIEntity(&gl); });
    Picture all(kSize, kSize);
    pntest::DrawOnGdi(view, all, [&](PnGL& gl) { d.model.Draw(&gl); });
    EXPECT_EQ(gp->m_bGdiEntityPass, 0);
    const struct {
        PnGePoint lo, hi;
        bool inPass;
    } regions[] = {
        {P(12, 9), P(38, 11), false},  // the line
        {P(10, 40), P(30, 44), true},  // the text
        {P(52, 69), P(78, 71), false}, // the definition's line
        {P(50, 75), P(70, 79), true},  // the definition's text
    };
    for (const auto& r : regions) {
        SCOPED_TRACE(r.lo.y);
        EXPECT_GT(InkIn(all, r.lo, r.hi), 0);
        EXPECT_EQ(InkIn(pass, r.lo, r.hi) > 0, r.inPass);
    }
}

// Dimensions erased on every view by their style, then all of them; the
// rest of the drawing stays.
TEST_F(ModelView, DimensionsErasedByStyleOrAll) {
    PnDbDimStyleTableRecord* standard = d.model.DimStyleTable()->Style("STANDARD");
    PnDbDimStyleTableRecord* other = DimStyle("OTHER");
    d.model.AddEntity(Dim(standard, P(10, 10), P(30, 10)));
    d.model.AddEntity(Dim(other, P(10, 10), P(30, 10)), Placed("placed", 50, 0));
    Line(P(10, 80), P(90, 80));
    OneViewDocument doc(view);
    d.model.SetDocument(&doc);
    gvDisplay.m_nGLMode = 0;
    d.model.DrawAll();
    const auto first = [&] { return InkIn(doc.pic, P(5, 5), P(35, 20)); };
    const auto second = [&] { return InkIn(doc.pic, P(55, 5), P(85, 20)); };
    const auto line = [&] { return InkIn(doc.pic, P(10, 79), P(90, 81)); };
    ASSERT_GT(first(), 0);
    ASSERT_GT(second(), 0);
    d.model.DrawDimWithErase(other);
    EXPECT_GT(first(), 0);
    EXPECT_EQ(second(), 0);
    d.model.DrawAllDimWithErase();
    EXPECT_EQ(first(), 0);
    EXPECT_GT(line(), 0);
    d.model.SetDocument(nullptr);
}

// Upkeep of dimensions and texts reaches the content of every part, once
// each, and redraws on every view in all placements.
TEST_F(ModelView, DimensionAndTextUpkeepReachesEveryPart) {
    PnDbDimStyleTableRecord* standard = d.model.DimStyleTable()->Style("STANDARD");
    PnDbPart* shared = Placed("shared", 0, 0);
    shared->DeclareShare();
    d.model.AddEntity(
        new PnDbPart(nullptr, shared->PartData(), PnGeMatrix::Translation(PnGeVector(50, 0, 0))));
    PnDbLinearDim* top = Dim(standard, P(10, 70), P(30, 70), "12345");
    d.model.AddEntity(top);
    PnDbLinearDim* inside = Dim(standard, P(10, 10), P(30, 10), "12345");
    d.model.AddEntity(inside, shared);
    OneViewDocument doc(view);
    d.model.SetDocument(&doc);
    gvDisplay.m_nGLMode = 0;
    // Boxes redone and drawn: the shared content in both its placements.
    d.model.UpdateAllDimWithDimLine();
    EXPECT_GT(InkIn(doc.pic, P(5, 5), P(35, 20)), 0);
    EXPECT_GT(InkIn(doc.pic, P(55, 5), P(85, 20)), 0);
    EXPECT_GT(InkIn(doc.pic, P(5, 65), P(35, 80)), 0);
    // Numbers grouped in thousands.
    d.model.UpdateAllDimWithComma(1);
    for (PnDbLinearDim* dim : {top, inside})
        EXPECT_NE(std::string(dim->Text()->value).find("12,345"), std::string::npos)
            << dim->Text()->value;
    // A user arrow replaced wherever it is drawn, and nothing else.
    PnDbSymDefTableRecord* before =
        Def("BEFORE", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(1, 0))});
    PnDbSymDefTableRecord* after =
        Def("AFTER", {new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(0, 1))});
    _ARROW a = top->Arrow();
    a.type1 = a.type2 = kUserArrow;
    a.symbol1 = a.symbol2 = before;
    top->SetArrow(a);
    a.symbol1 = after;
    inside->SetArrow(a);
    d.model.UpdateAllDimWithUserArrow(before, after);
    for (PnDbLinearDim* dim : {top, inside}) {
        EXPECT_EQ(dim->Arrow().symbol1, after);
        EXPECT_EQ(dim->Arrow().symbol2, after);
    }
    // Texts of a style take its metrics and are bound to it.
    PnDbText* plain = Text(P(10, 40));
    d.model.AddEntity(plain);
    PnDbText* placed = Text(P(10, 30));
    d.model.AddEntity(placed, shared);
    auto* style = static_cast<PnDbTextStyleTableRecord*>(plain->StyleOf(6));
    style->SetHeight(6.0);
    d.model.UpdateAllTextWithTextStyle(style, 0);
    EXPECT_EQ(plain->Height(), 4.0) << "without copy the text keeps its own";
    d.model.UpdateAllTextWithTextStyle(style, 1);
    EXPECT_EQ(plain->Height(), 6.0);
    EXPECT_EQ(placed->Height(), 6.0);
    d.model.SetDocument(nullptr);
}

// A part's own upkeep and queries keep to what it places, sub-parts
// included; the drawing's are those of its top part.
TEST_F(ModelView, APartsUpkeepKeepsToWhatItPlaces) {
    PnDbDimStyleTableRecord* standard = d.model.DimStyleTable()->Style("STANDARD");
    PnDbDimStyleTableRecord* other = DimStyle("OTHER");
    PnDbPart* part = Placed("part", 0, 0);
    auto* inner = new PnDbPart(nullptr, "inner");
    d.model.AddEntity(inner, part);
    PnDbLinearDim* top = Dim(standard, P(10, 70), P(30, 70), "12345");
    d.model.AddEntity(top);
    PnDbLinearDim* below = Dim(other, P(10, 10), P(30, 10), "12345");
    d.model.AddEntity(below, inner);
    PnDbText* outside = Text(P(10, 40));
    d.model.AddEntity(outside);
    d.model.AddEntity(Text(P(10, 30)), inner);

    part->UpdateAllDimWithComma(1);
    EXPECT_STREQ(top->Text()->value, "12345");
    EXPECT_NE(std::string(below->Text()->value).find("12,345"), std::string::npos)
        << below->Text()->value;
    EXPECT_EQ(part->IsUsedDimStyle(other), 1);
    EXPECT_EQ(part->IsUsedDimStyle(standard), 0);
    EXPECT_EQ(d.model.IsUsedDimStyle(standard), 1);
    ASSERT_TRUE(below->TextStyle());
    std::string name = below->TextStyle()->Name();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(part->TextStyleIsUsedForDim(name), 1) << "names match whatever their case";
    EXPECT_EQ(part->TextStyleIsUsedForDim("NONE"), 0);
    // One text below the part, two in the drawing.
    PnDbSymbolTableRecord* face = outside->StyleOf(6);
    face->ClearNoRef();
    part->UpdateTextStyleNoRef(face);
    EXPECT_EQ(face->NoReferenced(), 1u);
    EXPECT_EQ(d.model.UpdateTextStyleNoRef("FACE"), 2u);
}

// A layer's look changed: its entities are drawn anew in every instance,
// the current one in the layer's colour, the others in the colour of parts
// not worked in; entities of other layers are left alone.
TEST_F(ModelView, LayerEntitiesRedrawnInTheirNewLook) {
    auto* walls = new PnDbLayerTableRecord(nullptr, "walls");
    d.model.LayerTable()->Add(walls);
    walls->SetColor(3);
    const auto byLayer = [&](PnDbLayerTableRecord* layer, double y) {
        return new PnDbLine(nullptr, -1, nullptr, 0, 1, layer, P(10, y), P(30, y));
    };
    d.model.AddEntity(byLayer(walls, 80));
    d.model.AddEntity(byLayer(zero, 60));
    PnDbPart* shared = Placed("shared", 0, 0);
    shared->DeclareShare();
    shared->PartData()->AddEntity(byLayer(walls, 20));
    d.model.AddEntity(
        new PnDbPart(nullptr, shared->PartData(), PnGeMatrix::Translation(PnGeVector(50, 0, 0))));
    Picture pic(kSize, kSize);
    const auto colourAt = [&](double x, double y) {
        long px = 0, py = 0;
        view.VDCtoDC(P(x, y), px, py);
        return pic.image.Pixel(static_cast<int>(px), static_cast<int>(py)) & 0xFFFFFFu;
    };
    const auto index = [&](short i) { return view.NdxToColor(i) & 0xFFFFFFu; };
    std::uint32_t other = 0;
    pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
        d.model.Draw(&gl);
        ASSERT_EQ(colourAt(20, 80), index(3));
        other = colourAt(20, 60);
        walls->SetColor(1);
        d.model.UpdateLayer(&gl, walls);
    });
    EXPECT_EQ(colourAt(20, 80), index(1));
    EXPECT_EQ(colourAt(20, 20), index(-4));
    EXPECT_EQ(colourAt(70, 20), index(-4));
    EXPECT_EQ(colourAt(20, 60), other);
}

} // namespace
