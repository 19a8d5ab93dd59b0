// Symbol instances on the display surface: placed by matrix and factors
// (turned, scaled, mirrored, nested thirty deep, extruded in 3D) they draw
// what the placement computed here puts down, on the painting layer and on
// OpenGL; by-block colour and line type come from the instance; the surface
// is left as it was; picks and snaps look into the definition.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "SymEntFixture.h"

namespace {

using pntest::InkMask;
using pntest::NoGL;
using pntest::Picture;

constexpr int kW = pntest::kSymW;
constexpr int kH = pntest::kSymH;
constexpr double kPx = pntest::kSymPx;

PnGePoint P(double x, double y) {
    return pntest::Pt(x, y);
}

bool InkNear(const InkMask& m, double x, double y, int tol = 1) {
    return pntest::InkNearPoint(m, x, y, tol);
}

// A placement computed here: x' = o + R(angle) · diag(sx, sy) · x.
struct Place {
    double ox, oy, angle, sx, sy;
    PnGePoint operator()(const PnGePoint& p) const {
        const double a = angle * std::numbers::pi / 180.0;
        const double x = p.x * sx, y = p.y * sy;
        return P(ox + std::cos(a) * x - std::sin(a) * y, oy + std::sin(a) * x + std::cos(a) * y);
    }
};

std::uint32_t PixelNear(const Picture& pic, double x, double y) {
    const int px = static_cast<int>(x * kPx), py = kH - static_cast<int>(y * kPx);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (const std::uint32_t c = pic.image.Pixel(px + i, py + j) & 0xFFFFFFu)
                return c;
    return 0;
}

class SymEntDraw : public pntest::SymEntFixture {
protected:
    PnDbSymEnt* Inst(PnDbSymDefTableRecord* d, const Place& pl, std::int16_t colour = 1) {
        return SymEntFixture::Inst(d, P(pl.ox, pl.oy), pl.angle, pl.sx, pl.sy, colour);
    }
    // The L's two legs drawn as plain lines where the placement puts them.
    std::vector<std::unique_ptr<PnDbLine>> Expected(const std::vector<Place>& places) {
        std::vector<std::unique_ptr<PnDbLine>> out;
        for (const Place& pl : places) {
            out.emplace_back(Line(pl(P(0, 0)), pl(P(10, 0))));
            out.emplace_back(Line(pl(P(0, 0)), pl(P(0, 5))));
        }
        return out;
    }
    template <class Draw> bool GL(Draw draw, InkMask& out, bool threeD = false) {
        PnGL view(0, 0, 80, 60, kW, kH);
        view.m_n3DMode = threeD ? 1 : 0;
        Picture pic(kW, kH);
        if (!pntest::DrawOnGL(view, pic, [&](PnGL& g) { draw(g); }))
            return false;
        out = InkMask::Of(pic.image, false);
        return true;
    }
};

TEST_F(SymEntDraw, PlacementsDrawWhereTheyPutTheDefinition) {
    PnDbSymDefTableRecord* l = LShape();
    // Plain, turned and scaled, mirrored, unequal scales turned a quarter,
    // mirrored in y and turned past half a turn.
    const std::vector<Place> places = {{8, 8, 0, 1, 1},
                                       {40, 8, 30, 1.5, 1.5},
                                       {75, 30, 0, -1, 1},
                                       {25, 40, 90, 2, 0.5},
                                       {55, 50, 200, 1, -1}};
    for (const Place& pl : places)
        Inst(l, pl);
    const auto expected = Expected(places);
    const auto drawInsts = [&](PnGL& g) {
        for (auto& i : insts)
            EXPECT_EQ(i->Draw(&g), 1);
    };
    const auto drawExpected = [&](PnGL& g) {
        for (auto& e : expected)
            e->Draw(&g);
    };
    const InkMask got = Gdi(drawInsts);
    const InkMask want = Gdi(drawExpected);
    ASSERT_GT(want.Count(), 300);
    EXPECT_GE(pntest::Overlap(got, want, 1), 0.98);
    // The mirrored L's leg runs to the left of its origin.
    EXPECT_TRUE(InkNear(got, 70, 30));
    EXPECT_FALSE(InkNear(got, 80 - 0.5, 30.5, 0));
    InkMask glGot;
    InkMask glWant;
    if (!GL(drawInsts, glGot) || !GL(drawExpected, glWant))
        return NoGL();
    EXPECT_GE(pntest::Overlap(glGot, glWant, 1), 0.98);
    EXPECT_GE(pntest::Overlap(glGot, got, 2), 0.97);
}

TEST_F(SymEntDraw, NestedThirtyDeepComposesEveryLevelOnceAndRestoresTheSurface) {
    // Each level places the one below turned by 7 degrees and moved.
    PnDbSymDefTableRecord* below = LShape();
    const Place step{1, 0.5, 7, 1, 1};
    for (int level = 1; level <= 30; ++level) {
        auto* inner =
            new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, layer0, below, P(step.ox, step.oy),
                           step.angle * std::numbers::pi / 180.0, 1, 1);
        below = Def("N" + std::to_string(level), {inner});
    }
    PnDbSymEnt* top = Inst(below, {30, 20, 0, 1, 1});
    // Expected: outer placements on the left, the L's points last.
    const auto placed = [&](PnGePoint p) {
        for (int level = 0; level < 30; ++level)
            p = step(p);
        return Place{30, 20, 0, 1, 1}(p);
    };
    PnDbLine a(nullptr, 1, nullptr, 0.0, 1.0, layer0, placed(P(0, 0)), placed(P(10, 0)));
    PnDbLine b(nullptr, 1, nullptr, 0.0, 1.0, layer0, placed(P(0, 0)), placed(P(0, 5)));
    // Drawn inside a part that is moved by (5, 0): the surface's matrix is
    // on, and every state the instance touches comes back as it was.
    const PnGeMatrix part = PnGeMatrix::Translation(PnGeVector(5, 0, 0));
    const auto drawTop = [&](PnGL& g) {
        g.m_nFlag = PnGL::kMatrixOn;
        g.m_matrix = part;
        g.m_nOwnerColor = -9;
        const PnGeMatrix3D before3D = g.m_matrix3D;
        EXPECT_EQ(top->Draw(&g), 1);
        EXPECT_EQ(g.m_nFlag, PnGL::kMatrixOn);
        EXPECT_TRUE(g.m_matrix == part);
        EXPECT_EQ(g.m_nOwnerColor, -9);
        EXPECT_TRUE(g.m_matrix3D.IsIdentity() && before3D.IsIdentity());
        g.m_nFlag = 0;
    };
    const auto drawExpected = [&](PnGL& g) {
        g.m_nFlag = PnGL::kMatrixOn;
        g.m_matrix = part;
        a.Draw(&g);
        b.Draw(&g);
        g.m_nFlag = 0;
    };
    const InkMask got = Gdi(drawTop);
    const InkMask want = Gdi(drawExpected);
    ASSERT_GT(want.Count(), 50);
    EXPECT_GE(pntest::Overlap(got, want, 1), 0.98);
    InkMask glGot;
    if (!GL(drawTop, glGot))
        return NoGL();
    EXPECT_GE(pntest::Overlap(glGot, want, 1), 0.98);
}

TEST_F(SymEntDraw, ByBlockAttributesComeFromTheInstance) {
    PnDbLinetypeTableRecord* dashed = Linetype("DASHED", {4, -2});
    // A by-block line (colour and line type) and a line of its own colour.
    PnDbSymDefTableRecord* d =
        Def("B", {Line(P(0, 0), P(30, 0), -2, GfLtypeByOwner()), Line(P(0, 10), P(30, 10), 3)});
    PnDbSymEnt* inst = Inst(d, {10, 10, 0, 1, 1}, 1);
    inst->SetLineType(dashed, 0);
    PnGL view(0, 0, 80, 60, kW, kH);
    const std::uint32_t red = view.NdxToColor(1) & 0xFFFFFFu;
    const std::uint32_t own = view.NdxToColor(3) & 0xFFFFFFu;
    ASSERT_NE(red, own);
    struct Row {
        std::int16_t mode;
        std::uint32_t byBlock, ownColour;
    };
    // -9: only by-block entities take the instance's colour; any other mode
    // lends it to every entity.
    for (const Row& r : {Row{-9, red, own}, Row{0, red, red}}) {
        gp->m_nSymDrawMode = r.mode;
        Picture pic(kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& g) { inst->Draw(&g); });
        EXPECT_EQ(PixelNear(pic, 12, 10), r.byBlock) << r.mode;
        EXPECT_EQ(PixelNear(pic, 20, 20), r.ownColour) << r.mode;
        // The instance's dashes: [4, -2] from x 10 leaves a gap at 15.
        const InkMask m = InkMask::Of(pic.image, false);
        EXPECT_TRUE(InkNear(m, 12, 10, 0));
        EXPECT_FALSE(InkNear(m, 15, 10, 0)) << r.mode;
        EXPECT_TRUE(InkNear(m, 15, 20, 0));
    }
}

TEST_F(SymEntDraw, ExtrudedAndNestedInThreeDOnTheOpenGLStack) {
    // Along -Z the definition's x runs to -x: the L at (-40, 30) of its
    // own plane lies at (40, 30) with its long leg to the left.
    PnDbSymDefTableRecord* l = LShape();
    PnDbSymEnt* flipped = Inst(l, {-40, 30, 0, 1, 1});
    flipped->SetExtrusion(PnGeVector(0, 0, -1));
    PnGePoint lo, hi;
    flipped->GetMBox(lo, hi);
    EXPECT_NEAR(lo.x, 30, 1e-9);
    EXPECT_NEAR(hi.x, 40, 1e-9);
    // Nested: (20, 5) holding (10, 0) puts the L at (30, 5) - once each.
    auto* inner = new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, layer0, l, P(10, 0), 0, 1, 1);
    PnDbSymEnt* outer = Inst(Def("O", {inner}), {20, 5, 0, 1, 1});
    // Entities whose own coordinates lie off the view are judged where the
    // placement puts them.
    PnDbSymEnt* far = Inst(Def("F", {Line(P(100, 50), P(110, 50))}), {-70, 0, 0, 1, 1});
    auto expected = Expected({{40, 30, 180, 1, -1}, {30, 5, 0, 1, 1}});
    expected.emplace_back(Line(P(30, 50), P(40, 50)));
    InkMask got;
    InkMask want;
    const bool drawn = GL(
        [&](PnGL& g) {
            EXPECT_EQ(flipped->Draw(&g), 1);
            EXPECT_EQ(outer->Draw(&g), 1);
            EXPECT_EQ(far->Draw(&g), 1);
            EXPECT_EQ(gvSymEnt3DDraw, 0);
            EXPECT_EQ(g.m_nFlag, 0);
        },
        got, true);
    if (!drawn)
        return NoGL();
    ASSERT_TRUE(GL(
        [&](PnGL& g) {
            for (auto& e : expected)
                e->Draw(&g);
        },
        want));
    ASSERT_GT(want.Count(), 50);
    EXPECT_GE(pntest::Overlap(got, want, 1), 0.97);
    EXPECT_FALSE(InkNear(got, 52, 5, 2));
    // The painting layer shows the extruded instance from above alike.
    const InkMask plan = Gdi([&](PnGL& g) { flipped->Draw(&g); });
    EXPECT_TRUE(InkNear(plan, 32, 30));
    EXPECT_FALSE(InkNear(plan, 48, 30, 2));
}

TEST_F(SymEntDraw, HiddenAndUnpickableFollowTheDefinitionsEntities) {
    auto* off = new PnDbLayerTableRecord(nullptr, "OFF", 2);
    off->SetOff(1);
    ASSERT_TRUE(model.model.LayerTable()->AddLayer(off));
    PnDbSymDefTableRecord* hiddenOnly = Def("H", {Line(P(0, 0), P(5, 0), 1, nullptr, off)});
    PnDbSymDefTableRecord* oneShown =
        Def("S", {Line(P(0, 0), P(5, 0), 1, nullptr, off), Line(P(0, 1), P(5, 1))});
    PnDbSymDefTableRecord* empty = Def("E", {});
    PnDbSymEnt* h = Inst(hiddenOnly, {10, 10, 0, 1, 1});
    PnDbSymEnt* s = Inst(oneShown, {10, 20, 0, 1, 1});
    PnDbSymEnt* e = Inst(empty, {10, 30, 0, 1, 1});
    PnGL view(0, 0, 80, 60, kW, kH);
    gp->m_nSymDrawMode = -9;
    EXPECT_EQ(h->SkipDispWDI(&view, 1), 1);
    EXPECT_EQ(s->SkipDispWDI(&view, 1), 0);
    EXPECT_EQ(e->SkipDispWDI(&view, 1), 1);
    EXPECT_EQ(h->SkipPickWDI(&view), 1);
    EXPECT_EQ(s->SkipPickWDI(&view), 0);
    gp->m_nSymDrawMode = 0;
    EXPECT_EQ(e->SkipDispWDI(&view, 1), 0);
    EXPECT_EQ(e->SkipPickWDI(&view), 1);
    // The display mask of the instance's colour without the symbol bit.
    view.SetDisplayMask(1, view.DisplayMask(1) & ~(1u << 10));
    EXPECT_EQ(s->SkipDispWDI(&view, 1), 1);
    // An instance whose definition is gone draws and picks nothing.
    PnDbSymEnt* orphan = Inst(oneShown, {40, 40, 0, 1, 1});
    orphan->SetSymDef(nullptr, 1);
    EXPECT_EQ(orphan->Draw(&view), 0);
    EXPECT_EQ(orphan->IsOn(P(42, 40), 1), 0);
}

TEST_F(SymEntDraw, LayerUpdatesRedrawThroughThePlacement) {
    auto* a = new PnDbLayerTableRecord(nullptr, "A", 1);
    ASSERT_TRUE(model.model.LayerTable()->AddLayer(a));
    PnDbSymDefTableRecord* d =
        Def("U", {Line(P(0, 0), P(10, 0), 1, nullptr, a), Line(P(0, 5), P(10, 5))});
    PnDbSymEnt* inst = Inst(d, {10, 10, 0, 2, 2});
    PnDbSymEnt* away = Inst(d, {500, 500, 0, 1, 1});
    const InkMask m = Gdi([&](PnGL& g) {
        inst->UpdateLayer(&g, a);
        away->UpdateLayer(&g, a);
        EXPECT_EQ(g.m_nFlag, 0);
        EXPECT_TRUE(g.m_matrix == PnGeMatrix::m_Identity);
    });
    EXPECT_TRUE(InkNear(m, 20, 10));
    EXPECT_FALSE(InkNear(m, 20, 20, 2));
    EXPECT_FALSE(InkNear(m, 5, 10, 2));
}

TEST_F(SymEntDraw, PicksAndSnapsLookIntoTheDefinition) {
    PnDbSymDefTableRecord* l = LShape();
    // Scaled by 2 at (10, 10): the legs end at (30, 10) and (10, 20).
    PnDbSymEnt* big = Inst(l, {10, 10, 0, 2, 2});
    // The tolerance is halved in definition units: 0.9 off the leg hits
    // with tolerance 1, 1.1 does not; the empty corner of the L is no hit.
    EXPECT_EQ(big->IsOn(P(20, 10.9), 1.0), 1);
    EXPECT_EQ(big->IsOn(P(20, 11.1), 1.0), 0);
    EXPECT_EQ(big->IsOn(P(25, 17), 1.0), 0);
    struct Pick {
        int mode;
        PnGePoint lo, hi;
        int want;
    };
    // Window (0): whole box strictly inside; crossing (0x10): a leg in
    // the window; fence (0x20): the segment lo-hi crosses a leg.
    for (const Pick& k :
         {Pick{0x00, P(5, 5), P(35, 25), 1}, Pick{0x00, P(10, 5), P(35, 25), 0},
          Pick{0x10, P(25, 5), P(35, 12), 1}, Pick{0x10, P(20, 15), P(35, 25), 0},
          Pick{0x20, P(20, 5), P(20, 15), 1}, Pick{0x20, P(20, 15), P(28, 18), 0}}) {
        PnGePoint p1 = k.lo;
        PnGePoint p2 = k.mode == 0x20 ? k.hi : P(k.hi.x, k.lo.y);
        PnGePoint p3 = P(k.lo.x, k.hi.y);
        int count = 0;
        EXPECT_EQ(big->RectPick(k.mode, p1, p2, p3, count, nullptr) != 0, k.want != 0)
            << k.mode << " " << k.lo.x << "," << k.lo.y;
    }
    // An end point snap comes back in the owner's coordinates; with the
    // insertion bit any entity gives the instance's origin, kind 15.
    PnGePoint pts[2] = {P(29.5, 10.2), P(0, 0)};
    double dist = 1e9;
    int kind = -1;
    ASSERT_EQ(big->Osnap(PnGeMatrix(), pts, 1, 1.0, dist, kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(pts[0].x, 30, 1e-9);
    EXPECT_NEAR(pts[0].y, 10, 1e-9);
    EXPECT_NEAR(dist, std::hypot(0.5, 0.2), 1e-9);
    pts[0] = P(20, 10.1);
    dist = 1e9;
    ASSERT_EQ(big->Osnap(PnGeMatrix(), pts, 0x40, 1.0, dist, kind), 1);
    EXPECT_EQ(kind, 15);
    EXPECT_NEAR(pts[0].x, 10, 1e-9);
    EXPECT_NEAR(pts[0].y, 10, 1e-9);
    // Far from every leg nothing snaps.
    pts[0] = P(25, 17);
    EXPECT_EQ(big->Osnap(PnGeMatrix(), pts, 1, 1.0, dist, kind), 0);
}

TEST_F(SymEntDraw, AttributeTextsAreLookedUpByKeyAndLeaveTheUserDataAlone) {
    struct Adj {
        int h, v;
        bool atSecond;
        short adjust;
    };
    const PnGePoint first = P(1, 2);
    const PnGePoint second = P(5, 6);
    for (const Adj& a : {Adj{4, 0, true, 5}, Adj{1, 3, true, 8}, Adj{0, 1, true, 1},
                         Adj{0, 0, false, 1}, Adj{2, 2, true, 6}, Adj{2, 1, true, 3}}) {
        PnGePoint at;
        EXPECT_EQ(GfAttribAdjust(a.h, a.v, first, second, at), a.adjust) << a.h << a.v;
        EXPECT_TRUE(at == (a.atSecond ? second : first)) << a.h << a.v;
    }
    PnGePoint mid;
    EXPECT_EQ(GfAttribAdjust(3, 0, first, second, mid), 2);
    EXPECT_TRUE(mid == P(3, 4));

    // Tiny texts draw as their boxes, so no font is needed to see them.
    gvDisplay.m_nTextBoxPixels = 1000;
    PnDbSymEnt* inst = Inst(LShape(), {60, 50, 0, 1, 1}, 2);
    const auto attrib = [&](const std::string& key, double x, double y, bool colour) {
        PnUdList list;
        list.AddTail(PsUdItem::MakeAppName(key));
        for (double v : {x, y, 0.0, 0.0, 0.0, 2.0, 0.0, 1.0, 0.0, 0.0})
            list.AddTail(PsUdItem::MakeDouble(v));
        list.AddTail(PsUdItem::MakeShort(0));
        list.AddTail(PsUdItem::MakeShort(0));
        for (double v : {0.0, 0.0, 0.0, 0.0})
            list.AddTail(PsUdItem::MakeDouble(v));
        list.AddTail(PsUdItem::MakeString(PsUdItem::kString, "AB"));
        if (colour)
            list.AddTail(PsUdItem::MakeShort(3));
        inst->SetPnUdBuf(list);
        PnDbObject::FreePnUdBuf(list);
    };
    // The keys run "ACAD_ATTRIB", "...1", "...12": the one after a missing
    // key is never reached.
    attrib("ACAD_ATTRIB", 10, 10, false);
    attrib("ACAD_ATTRIB1", 10, 30, true);
    attrib("ACAD_ATTRIB123", 10, 45, true);
    std::unique_ptr<PnUdList> before(inst->UdBufList(""));
    ASSERT_TRUE(before);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture pic(kW, kH);
    pntest::DrawOnGdi(view, pic, [&](PnGL& g) { inst->Draw(&g); });
    const InkMask m = InkMask::Of(pic.image, false);
    EXPECT_TRUE(InkNear(m, 10, 10, 2));
    EXPECT_TRUE(InkNear(m, 10, 30, 2));
    EXPECT_FALSE(InkNear(m, 10, 45, 3));
    EXPECT_EQ(PixelNear(pic, 10, 30) & 0xFFFFFFu, view.NdxToColor(3) & 0xFFFFFFu);
    // Drawing added no colour item to the first list.
    std::unique_ptr<PnUdList> after(inst->UdBufList(""));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetCount(), before->GetCount());
    PnDbObject::FreePnUdBuf(*before);
    PnDbObject::FreePnUdBuf(*after);
}

} // namespace
