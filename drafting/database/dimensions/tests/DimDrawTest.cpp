// A dimension of a test kind (two extension lines, a dimension line, an
// arc, a further line, a filled triangle and a filled dot) drawn on the
// painting layer and by OpenGL with its composite text in a TrueType face:
// the pictures agree, the box holds every drawn pixel, colours go where the
// kind's lines ask, the hand-changed mark and the arrows stand alone, and
// point and rectangle picks hit and miss where the geometry puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <memory>
#include <string>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTrueType.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

// Window 80 × 60 on 400 × 300 pixels: 5 pixels a unit.
constexpr int kW = 400;
// Picture rows count from the top and drawing y from the bottom, so the conversions below flip
// with kH: y = 25 lies on row 300 - 25 * 5 = 175.
constexpr int kH = 300;
// 400 / 80 and 300 / 60 both give 5. The window 0, 0, 80, 60 is written out wherever a view is
// made, so it has to change together with this value.
constexpr double kPx = 5.0;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Reports fixed geometry through EnqDim, so the base class's drawing, box and pick code can be
// held against coordinates known in advance. Draw and SetMBox only forward to the base helpers.
class DrawnDim : public PnDbDimension {
public:
    int DimEntType() const override { return kind; }
    // Curves are appended at the caller's running counts, while the filled heads go into the
    // shared gpDimVar->ArrowFill. In mode 1 the four edges of the text box join the lines, which
    // makes seven in all.
    short EnqDim(int* nl, int* na, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others, short& ext1,
                 short& ext2, short mode) const override {
        // Leaves before ArrowFill is touched, so the counts and the fill stay as the caller had
        // them.
        if (geometry == kNone)
            return 1;
        _ARRFILL& f = gpDimVar->ArrowFill;
        // The two bits announce the triangle in p[0] to p[2] and the dot in p[3] and p[4]. The
        // dot's centre is (60, 25) and p[4] lies on its rim, so its radius is 1. The fill is
        // written before the next return because the arrows are wanted even when no line is.
        f.flags = 1 | 8;
        f.p[0] = P(10, 25);
        f.p[1] = P(13, 26);
        f.p[2] = P(13, 24);
        f.p[3] = P(60, 25);
        f.p[4] = P(59, 25);
        if (geometry == kArrowsOnly && mode == 0)
            return 1;
        lines[(*nl)++] = PnGeLine(P(10, 8), P(10, 30));
        lines[(*nl)++] = PnGeLine(P(60, 8), P(60, 30));
        lines[(*nl)++] = PnGeLine(P(10, 25), P(60, 25));
        // These are indices into lines, and they name the two extension lines only if *nl came in
        // as 0.
        ext1 = 0;
        ext2 = 1;
        // The upper half circle has its top at (35, 50); the pick test aims there and, for a miss,
        // at (35, 47) inside it.
        arcs[(*na)++] = PnGeArc(P(35, 45), 5, 0, 180, kPeArc);
        // This line stands apart from the rest and sets the right and lower limits of the box, x =
        // 75 and y = 5. It is allocated here and not deleted here.
        others.AddTail(new PnGeLine(P(65, 5), P(75, 5)));
        // The box of a kind holds its text.
        if (mode == 1 && Text())
            for (int i = 0; i < 4; ++i)
                lines[(*nl)++] = PnGeLine(Text()->box[i], Text()->box[(i + 1) % 4]);
        return 1;
    }
    short Draw(PnGL* gl) override { return DrawKind(gl, true); }
    void SetMBox() override { SetKindMBox(); }
    // The grips picked by RectPick come back as one bit a point in this order: the first alone
    // gives 1, all three give 1 + 2 + 4 = 7.
    void SpecialPointsOfDent(int& n, PnGePoint* p) const override {
        n = 3;
        p[0] = P(10, 8);
        p[1] = P(60, 8);
        p[2] = P(35, 25);
    }
    // What EnqDim reports: nothing, the arrows (the whole geometry only
    // for the box), or everything.
    enum Geometry { kNone, kArrowsOnly, kAll };
    // 201 draws the dimension line in the dimension colour. Tests switch to 205, where it takes
    // the extension colour, or to 215, the leader, which shows no hand-changed mark.
    int kind = 201;
    Geometry geometry = kAll;
};

// Tests build their dimensions with Make, paint them with OnGdi and then ask the picture for ink
// and colours. The drawing options sit in the global gp, so they are saved and put back around
// each test.
class DimDraw : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A non-fatal failure lets SetUp run on, so saved is filled before TearDown writes it
        // back.
        if (GfTTFontOf("DejaVu Sans").file.empty() && dvtest::PeersRequired())
            ADD_FAILURE() << "the face DejaVu Sans is not installed";
        // Dimensions get only the raw pointer, so the style must outlive them. As a fixture member
        // it does, since a test's locals go first.
        style = std::make_unique<PnDbTextStyleTableRecord>(nullptr, "DV", "", "DejaVu Sans", 5.0,
                                                           1.0, 0, 0.0, 0.0, 0.5, 1, 0);
        // TearDown restores by index, so both lists must keep the same order. The mark colour is
        // saved although it is not set here, because the mark test changes it.
        saved = {gp->m_nDimShowModify, gp->m_nDimModifyColor, gp->m_nDimDrawMode,
                 gp->m_nDimSecondSwitch};
        gp->m_nDimShowModify = 1;
        gp->m_nDimDrawMode = 0;
        gp->m_nDimSecondSwitch = 0;
    }
    void TearDown() override {
        gp->m_nDimShowModify = saved[0];
        gp->m_nDimModifyColor = saved[1];
        gp->m_nDimDrawMode = saved[2];
        gp->m_nDimSecondSwitch = saved[3];
        DisplayTest::TearDown();
    }

    // A dimension of an own style: text 4 high, characters 3.2 wide, in
    // colours 1 (dimension), 2 (extension) and 3 (text); its text of those
    // parts measured and boxed at (18, 27) in the angle.
    std::unique_ptr<DrawnDim> Make(std::uint32_t flags, double angle, std::int16_t modify = 0,
                                   DrawnDim::Geometry g = DrawnDim::kAll, bool withText = true) {
        auto d = std::make_unique<DrawnDim>();
        PnDbDimStyleTableRecord* standard = model.model.DimStyleTable()->Style("STANDARD");
        // The dimension gets its own copy of STANDARD's data, so the settings below do not reach
        // the shared style.
        d->SetStyle(new PsDimStyleRecordData(*standard->GetData(1)));
        d->SetAllLocalFlag(1);
        d->SetTextStyle(style.get());
        d->SetTextHeight(4.0);
        d->SetTextWidth(3.2);
        d->SetTextSlant(0.0);
        d->SetDimColor(1);
        d->SetExColor(2);
        d->SetTextColor(3);
        d->geometry = g;
        // Such a dimension has a null Text(), which EnqDim checks before it adds the text edges.
        // The box is computed from EnqDim's geometry, so geometry has to be set before SetMBox.
        if (!withText) {
            d->SetMBox();
            return d;
        }
        auto* t = new PsDimText;
        t->position = P(18, 27);
        t->angle = angle;
        t->flags = flags;
        t->modify = modify;
        t->value = GfPutString("25.0");
        t->prefix = GfPutString("R");
        t->suffix = GfPutString("mm");
        t->upper = GfPutString("+0.1");
        t->lower = GfPutString("-0.2");
        t->ratios = {0.6, 0.3, 0.5, 0.2, 0.05, 0.1, 0.3};
        double w = 0.0, h = 0.0;
        // Only the low four bits choose the layout: 11 is measured as 11, while 16 is measured as
        // 0. A text with flags 16 therefore has a real box, though none of its parts is drawn.
        GfFindComplexTextBoxWH(static_cast<int>(flags & 15), t->value, t->upper, t->lower,
                               t->prefix, t->suffix, 3.2, 4.0, &w, &h, &t->ratios, 0, 0, 0,
                               style.get());
        // The measuring call leaves the widths of the parts in this shared record, so they are
        // copied out before another measurement can overwrite them.
        const _D_T_VALUE& tv = gpDimVar->TextValue;
        t->valueWidth = tv.MainTextWidth;
        t->prefixWidth = tv.PrefixWidth;
        t->suffixWidth = tv.SuffixWidth;
        t->toleranceWidth = tv.ToleranceWidth;
        const double a = angle * 3.14159265358979323846 / 180.0;
        // u runs along the text and v is u turned a quarter to the left. At 30 degrees u is
        // (0.866, 0.5) and v is (-0.5, 0.866). The corners go round from the lower left, which
        // makes box[3] the upper left one.
        const PnGeVector u(std::cos(a), std::sin(a), 0.0), v(-u.y, u.x, 0.0);
        t->box[0] = t->position;
        t->box[1] = t->position + u * w;
        t->box[2] = t->box[1] + v * h;
        t->box[3] = t->position + v * h;
        d->SetText(t);
        // Comes after SetText because the box takes in the text's edges too.
        d->SetMBox();
        return d;
    }

    // The picture stays with the caller, so colours can be read from it after the mask is taken.
    static InkMask OnGdi(PnDbEntity& e, Picture& pic) {
        PnGL view(0, 0, 80, 60, kW, kH);
        pntest::DrawOnGdi(view, pic, [&](PnGL& g) { e.Draw(&g); });
        return InkMask::Of(pic.image, false);
    }

    // Truncates to whole pixels: (59.5, 25) reads column 297, row 175. The top byte is masked off
    // here and in Index, so that the two can be compared.
    static std::uint32_t ColourAt(const Picture& pic, double x, double y) {
        return pic.image.Pixel(static_cast<int>(x * kPx), kH - static_cast<int>(y * kPx)) &
               0xFFFFFFu;
    }
    static std::uint32_t Index(short c) {
        PnGL view(0, 0, 80, 60, kW, kH);
        return view.NdxToColor(c) & 0xFFFFFFu;
    }

    // Ink inside the rectangle (drawing units), grown by tol pixels.
    static int InkIn(const InkMask& m, double x0, double y0, double x1, double y1, int tol = 0) {
        int n = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                // The reverse of ColourAt's mapping: pixel (50, 175) is the point (10, 25). A tol
                // of 2 pixels widens the rectangle by 0.4 units on each side.
                const double ux = x / kPx, uy = (kH - y) / kPx, t = tol / kPx;
                if (m.At(x, y) && ux >= x0 - t && ux <= x1 + t && uy >= y0 - t && uy <= y1 + t)
                    ++n;
            }
        return n;
    }

    pntest::TestModel model;
    std::unique_ptr<PnDbTextStyleTableRecord> style;
    std::array<std::int16_t, 4> saved{};
};

TEST_F(DimDraw, BothPathsAgreeAndTheBoxHoldsEveryPixel) {
    struct Case {
        std::uint32_t flags;
        double angle;
    } cases[] = {{0, 0.0}, {3, 0.0}, {7, 0.0}, {11, 0.0}, {11, 30.0}, {15, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " angle " << c.angle);
        auto d = Make(c.flags, c.angle);
        PnGePoint lo, hi;
        d->GetMBox(lo, hi);
        Picture gdi(kW, kH);
        const InkMask a = OnGdi(*d, gdi);
        // An empty picture would satisfy the next check with 0 == 0, so enough ink is demanded
        // first.
        ASSERT_GT(a.Count(), 500);
        EXPECT_EQ(InkIn(a, lo.x, lo.y, hi.x, hi.y, 2), a.Count()) << "ink outside the box";
        // The text drew inside its box.
        const PsDimText& t = *d->Text();
        // InkIn takes upright rectangles only, so a text turned by 30 degrees is searched within
        // the upright bounds of its four corners.
        double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
        for (const PnGePoint& q : t.box) {
            bx0 = std::min(bx0, q.x);
            by0 = std::min(by0, q.y);
            bx1 = std::max(bx1, q.x);
            by1 = std::max(by1, q.y);
        }
        // The dimension line at y = 25 runs below the text, which starts at y = 27, and so adds
        // nothing to this count.
        EXPECT_GT(InkIn(a, bx0, by0 + 0.5, bx1, by1), 60);
        // Its parts are laid out along it: ink at both ends of the box.
        if (c.angle == 0.0) {
            const double fifth = (bx1 - bx0) / 5;
            EXPECT_GT(InkIn(a, bx0, by0, bx0 + fifth, by1), 10) << "left end";
            EXPECT_GT(InkIn(a, bx1 - fifth, by0, bx1, by1), 10) << "right end";
        }
        if (c.flags == 0 && c.angle == 0.0) {
            // Extension lines in the extension colour, the dimension line,
            // the arc and the further line in the dimension colour, the
            // text in its own.
            EXPECT_EQ(ColourAt(gdi, 10, 15), Index(2));
            // x = 40 is clear of both heads: the triangle ends at x = 13 and the dot begins at x =
            // 59.
            EXPECT_EQ(ColourAt(gdi, 40, 25), Index(1));
            EXPECT_EQ(ColourAt(gdi, 70, 5), Index(1));
            EXPECT_EQ(ColourAt(gdi, 59.5, 25), Index(1)) << "the dot";
        }
        PnGL glView(0, 0, 80, 60, kW, kH);
        Picture gl(kW, kH);
        if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { d->Draw(&g); }))
            return pntest::NoGL();
        const InkMask b = InkMask::Of(gl.image, false);
        // Compared both ways, so that neither ink missing from the OpenGL picture nor extra ink in
        // it goes unnoticed.
        EXPECT_GE(pntest::Within(a, b, 2), 0.99);
        EXPECT_GE(pntest::Within(b, a, 2), 0.99);
    }
}

TEST_F(DimDraw, ChainLinesTakeTheExtensionColour) {
    auto d = Make(0, 0.0);
    // EnqDim does not look at the kind, so the box that Make computed still fits.
    d->kind = 205;
    Picture gdi(kW, kH);
    OnGdi(*d, gdi);
    EXPECT_EQ(ColourAt(gdi, 40, 25), Index(2));
    EXPECT_EQ(ColourAt(gdi, 70, 5), Index(1)) << "further curves keep the dimension colour";
}

TEST_F(DimDraw, ThroughAMatrixEveryPartMovesAndTheOwnerColourTakesOver) {
    auto d = Make(11, 0.0);
    Picture plain(kW, kH);
    const InkMask a = OnGdi(*d, plain);
    PnGL view(0, 0, 80, 60, kW, kH);
    view.m_nFlag = PnGL::kMatrixOn | PnGL::kDependentColor;
    // In pixels this is 5 * 5 = 25 to the right and 3 * 5 = 15 down, the shift applied to the
    // plain mask below.
    view.m_matrix = PnGeMatrix::Translation(PnGeVector(5, -3, 0));
    // Make uses colours 1, 2 and 3, so finding 4 can only come from the owner.
    view.m_nOwnerColor = 4;
    Picture moved(kW, kH);
    pntest::DrawOnGdi(view, moved, [&](PnGL& g) { d->Draw(&g); });
    const InkMask b = InkMask::Of(moved.image, false);
    const InkMask shifted = InkMask::Of(plain.image, false, 25, 15);
    EXPECT_GT(a.Count(), 500);
    EXPECT_GE(pntest::Within(shifted, b, 1), 0.99);
    EXPECT_GE(pntest::Within(b, shifted, 1), 0.99);
    EXPECT_EQ(ColourAt(moved, 15, 12), Index(4)) << "extension line";
    EXPECT_EQ(ColourAt(moved, 45, 22), Index(4)) << "dimension line";
}

TEST_F(DimDraw, MarkArrowsAndTextsStandWhereTheyShould) {
    // The mark is drawn at the upper-left corner of a hand-changed text
    // (flags 16: no text parts, so only the mark and the arrows ink),
    // unless the kind is a leader or the corners coincide; odd colours
    // draw in 6.
    const auto markInk = [&](DrawnDim& d) {
        Picture pic(kW, kH);
        const InkMask m = OnGdi(d, pic);
        const PnGePoint c3 = d.Text()->box[3];
        // The window is 2 by 2 units around the corner and starts at x = 16.5, clear of the
        // triangle that ends at 13. The colour is sampled just up and left of the corner.
        return std::pair{InkIn(m, c3.x - 1.5, c3.y - 0.5, c3.x + 0.5, c3.y + 1.5),
                         ColourAt(pic, c3.x - 0.35, c3.y + 0.35)};
    };
    gp->m_nDimModifyColor = 300;
    auto marked = Make(16, 0.0, 1, DrawnDim::kArrowsOnly);
    const auto [ink, colour] = markInk(*marked);
    EXPECT_GT(ink, 3);
    EXPECT_EQ(colour, Index(6));
    gp->m_nDimModifyColor = -8;
    {
        Picture pic(kW, kH);
        const InkMask m = OnGdi(*marked, pic);
        EXPECT_GT(m.Count(), 3) << "colour -8 stays and draws";
    }
    gp->m_nDimModifyColor = 4;
    auto leader = Make(16, 0.0, 1, DrawnDim::kArrowsOnly);
    leader->kind = 215;
    EXPECT_EQ(markInk(*leader).first, 0);
    auto flat = Make(16, 0.0, 1, DrawnDim::kArrowsOnly);
    // The bottom edge now has no length and so gives no direction, while box[3] stays, so the same
    // window is searched.
    flat->Text()->box[1] = flat->Text()->box[0];
    EXPECT_EQ(markInk(*flat).first, 0);
    // The option is read at drawing time: the dimension that showed its mark above now shows none.
    // It stays off for the rest of the test.
    gp->m_nDimShowModify = 0;
    EXPECT_EQ(markInk(*marked).first, 0);

    // Flags above 15 draw no text, but the arrows; a leader without text
    // only its arrows.
    const auto arrowsOnly = [&](DrawnDim& d) {
        Picture pic(kW, kH);
        const InkMask m = OnGdi(d, pic);
        // The triangle covers 3 square units, about 75 pixels, and the dot of radius 1 about 78.
        // The limits lie well below that.
        EXPECT_GT(InkIn(m, 10, 24, 13, 26), 20) << "the triangle";
        EXPECT_GT(InkIn(m, 59, 24, 61, 26), 10) << "the dot";
        // The grown rectangles do not overlap, so each pixel counts once and equality means that
        // there is no ink elsewhere.
        EXPECT_EQ(InkIn(m, 10, 24, 13, 26, 2) + InkIn(m, 59, 24, 61, 26, 2), m.Count());
    };
    arrowsOnly(*Make(16, 0.0, 0, DrawnDim::kArrowsOnly));
    auto bareLeader = Make(0, 0.0, 0, DrawnDim::kArrowsOnly, false);
    bareLeader->kind = 215;
    arrowsOnly(*bareLeader);
}

TEST_F(DimDraw, PicksHitAndMiss) {
    auto d = Make(3, 0.0);
    const PsDimText& t = *d->Text();
    const PnGePoint inText = P((t.box[0].x + t.box[2].x) / 2, (t.box[0].y + t.box[2].y) / 2);
    // Hits lie within 0.2 of a curve or in the text, such as (40, 25.1), 0.1 above the dimension
    // line. (40, 15) and (64, 29) are inside the whole box but far from any curve, so a hit there
    // would mean that only the box was tested.
    struct Hit {
        PnGePoint p;
        short on;
    } hits[] = {{P(40, 25.1), 1}, {P(35, 50), 1}, {P(70, 5.05), 1}, {P(10.1, 12), 1}, {inText, 1},
                {P(40, 15), 0},   {P(35, 47), 0}, {P(100, 100), 0}, {P(64, 29), 0}};
    for (const Hit& h : hits)
        EXPECT_EQ(d->IsOn(h.p, 0.2), h.on) << h.p.x << ", " << h.p.y;

    struct Rect {
        int mode;
        // For windows c1 is a corner and c2 and c3 are its neighbours. A fence runs from c1 to c2,
        // and its c3 is only a filler.
        PnGePoint c1, c2, c3;
        int expected;
        const char* what;
    } rects[] = {
        {0x00, P(0, 0), P(80, 0), P(0, 60), 1, "window around all"},
        {0x00, P(0, 0), P(40, 0), P(0, 60), 0, "window over half"},
        {0x10, P(30, 20), P(40, 20), P(30, 28), 1, "crossing the dimension line"},
        {0x10, P(30, 10), P(40, 10), P(30, 20), 0, "crossing nothing inside the box"},
        {0x10, P(t.box[0].x + 1, t.box[0].y - 1), P(t.box[0].x + 2, t.box[0].y - 1),
         P(t.box[0].x + 1, t.box[0].y + 0.5), 1, "crossing the text box's edge"},
        {0x20, P(30, 20), P(30, 28), P(0, 0), 1, "fence over the dimension line"},
        {0x20, P(90, 0), P(95, 50), P(0, 0), 0, "fence beside the box"},
        {0x30, P(30, 20), P(40, 20), P(30, 28), 0, "no test"},
        {0x210, P(0, 0), P(40, 0), P(0, 10), 1, "grips: the first"},
        {0x210, P(0, 0), P(80, 0), P(0, 30), 7, "grips: all three"},
    };
    for (Rect& r : rects) {
        int mask = -1;
        // Starts non-null, so that finding null afterwards proves that RectPick wrote to it.
        unsigned short* out = reinterpret_cast<unsigned short*>(&mask);
        EXPECT_EQ(d->RectPick(r.mode, r.c1, r.c2, r.c3, mask, &out), r.expected) << r.what;
        EXPECT_EQ(out, nullptr);
    }

    // No geometry leaves the box empty.
    auto empty = Make(0, 0.0, 0, DrawnDim::kNone, false);
    PnGePoint lo, hi;
    empty->GetMBox(lo, hi);
    // The limits stay inverted, low above high, when no point was added. That is how an empty box
    // can be recognised.
    EXPECT_EQ(lo.x, 1e10);
    EXPECT_EQ(hi.y, -1e10);
}

} // namespace
