// Exploded dimensions: the plain entities of every kind draw the
// dimension's picture on the painting layer and by OpenGL and carry the
// dimension's colours, layer and line type; the text frames, filled arrow
// heads and text parts on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DimKindDrawFixture.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PsFace.h"

namespace {

using pntest::InkMask;
using pntest::kH;
using pntest::kW;
using pntest::Picture;

// All the geometry in these tests lies in the plane z = 0.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// The entities of one explode, freed with it.
struct Pieces {
    PnObList list;
    ~Pieces() {
        // GetNext moves p on before the entity is deleted, so the walk never depends on a freed
        // object.
        for (POSITION p = list.GetHeadPosition(); p;)
            delete static_cast<PnDbEntity*>(list.GetNext(p));
    }
    // Keeps the list's order, which the text part test relies on when it looks at the first and
    // last string. The pointers still belong to the list.
    std::vector<PnDbEntity*> All() {
        std::vector<PnDbEntity*> out;
        for (POSITION p = list.GetHeadPosition(); p;)
            out.push_back(static_cast<PnDbEntity*>(list.GetNext(p)));
        return out;
    }
    // Picks by dynamic_cast, so entities of classes derived from T count as well.
    template <class T> std::vector<T*> Of() {
        std::vector<T*> out;
        for (PnDbEntity* e : All())
            if (auto* t = dynamic_cast<T*>(e))
                out.push_back(t);
        return out;
    }
};

// Each builder constructs one kind of dimension with fixed geometry inside the 80 by 60 window and
// dresses it. Tests then explode it into Pieces and compare colours, counts or painted ink with
// the dimension itself.
class DimExplode : public pntest::KindDrawTest {
protected:
    void SetUp() override {
        KindDrawTest::SetUp();
        // Measuring text and collecting arrow heads write into this shared record, so a full copy
        // is kept and put back after each test.
        saved = *gpDimVar;
    }
    void TearDown() override {
        *gpDimVar = saved;
        KindDrawTest::TearDown();
    }

    std::unique_ptr<PnDbDimension> Linear(short kind, PnGePoint a, PnGePoint b, PnGePoint pick,
                                          PnGeVector dir, short arrow) {
        std::unique_ptr<PnDbLinearDim> d;
        // Only the chain member has a class of its own. The other linear kinds used here, 201, 202
        // and 203, share PnDbLinearDim and differ in kind and direction. The direction need not
        // have unit length: the aligned case passes (4, 3, 0) for points that are (40, 30) apart.
        if (kind == 205)
            d = std::make_unique<PnDbCoLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(kind), 0, 0, 0, 1, 1, kind, a, b, pick, 0.0,
                                                  0.0, 0, dir);
        else
            d = std::make_unique<PnDbLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                Data(kind), 0, 0, 0, 1, 1, kind, a, b, pick, 0.0, 0,
                                                dir);
        Dress(*d, arrow);
        // Gets the same pick point as the constructor, so the two must be changed together.
        Settle(*d, pick);
        return d;
    }
    // A linear dimension whose text has tolerance parts (mode 0 symmetric,
    // 1 deviations, 2 limits).
    std::unique_ptr<PnDbDimension> Toleranced(short mode, const char* prefix, const char* upper,
                                              const char* lower, const char* suffix) {
        // The points are 50 apart along x, so the typed "50" equals the measured value and still
        // counts as a change by hand. The mark test depends on that.
        auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), 4);
        d->UpdateDimText(mode, prefix, "50", upper, lower, suffix);
        // The new text parts change the extent, so the box is computed again after the text.
        d->SetMBox();
        return d;
    }
    // Measures a full circle of radius 12 about (40, 30), the point the test matrices turn and
    // scale about.
    std::unique_ptr<PnDbDimension> Diameter(short kind, short slope, PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbDiameterDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(kind), 0, 0, 0, 1, 1, kind, 3,
            P(40, 30), 12.0, 0.0, 360.0, pick, 1, slope, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Angular(PnGePoint pick, short arrow) {
        // The second leg runs from (20, 10) through (24, 14) and (50, 40), a slope of 1, which
        // agrees with the 45 degrees passed as the value.
        auto d = std::make_unique<PnDbAngularDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(208), 0, 0, 0, 1, 1, P(20, 10), P(25, 10),
                                                  P(60, 10), P(24, 14), P(50, 40), pick, 45.0, 0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> ArcLength(PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbArcLengthDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(209), 0, 0, 0, 1, 1, P(40, 15),
            18.0, 20.0, 150.0, pick, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> BigRadius(PnGePoint pick, short arrow) {
        // The circle is centred outside the window at x = -60. Its rightmost point is -60 + 110 =
        // 50, so only a flat piece of it crosses the picture.
        auto d = std::make_unique<PnDbBigRadiusDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(210), 0, 0, 0, 1, 1, P(-60, 30),
            110.0, P(10, 38), pick, 110.0, PnGeVector(1, 0, 0));
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Chamfer(short option, PnGePoint pick, short arrow) {
        // The chamfer line falls at 45 degrees, so a level text and one that follows the line give
        // different pictures.
        auto d = std::make_unique<PnDbChamferDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(214), 0, 0, 0, 1, 1,
            PnGeLine(P(20, 40), P(40, 20)), pick, 0.0, option);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Label(short mode, PnGePoint tip, PnGePoint knee, short arrow) {
        auto d =
            std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("7"),
                                           static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                           Data(211), 0, 0, 0, 1, 1, mode, P(25, 40), tip, knee);
        Dress(*d, arrow);
        d->SetRadius(4.0);
        d->SetOffset(3.0);
        // A shift by nothing moves no point. The call stands where the other builders call Settle,
        // after the sizes are set.
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }
    // The landing runs right (the text aligned at its right end) or left.
    std::unique_ptr<PnDbLeaderDim> Leader(short arrow, bool right = true) {
        // The two point lists mirror each other about x = 40: 15 and 65, 30 and 50, 55 and 25. The
        // last constructor argument is the alignment, 3 for the landing to the right and 1 for the
        // one to the left.
        const PnGePoint toRight[] = {P(15, 12), P(30, 35), P(55, 35)};
        const PnGePoint toLeft[] = {P(65, 12), P(50, 35), P(25, 35)};
        auto d = std::make_unique<PnDbLeaderDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("NOTE"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(215), 0, 0, 0, 1, 1, 3,
            right ? toRight : toLeft, right ? 3 : 1);
        Dress(*d, arrow);
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }

    // The ink of what draw paints, on the painting layer or by OpenGL
    // (false: no OpenGL here).
    static bool InkOf(const std::function<void(PnGL&)>& draw, bool gl, InkMask& ink) {
        // A fresh view and picture for each call, so no ink is carried over between the drawings
        // that are compared.
        PnGL view(0, 0, 80, 60, kW, kH);
        Picture pic(kW, kH);
        if (gl) {
            // Without OpenGL the mask is left untouched. Painting always gives true, so a caller
            // that got its first mask may ignore the result for the second one of the same mode.
            if (!pntest::DrawOnGL(view, pic, draw))
                return false;
        } else {
            pntest::DrawOnGdi(view, pic, draw);
        }
        ink = InkMask::Of(pic.image, false);
        return true;
    }

    PnDimVar saved;
};

// The system's option to show the mark of a hand-changed text, for a scope.
struct HandChangeMark {
    // The initializer runs before the constructor's body, so this holds the old value. The
    // destructor puts it back on early returns too.
    std::int16_t saved = gp->m_nDimShowModify;
    explicit HandChangeMark(std::int16_t on) { gp->m_nDimShowModify = on; }
    ~HandChangeMark() { gp->m_nDimShowModify = saved; }
};

// The pieces of every kind draw what the dimension draws, and each carries
// the colour its source asks for and the dimension's layer and line type.
TEST_F(DimExplode, EveryKindsPiecesDrawItsPicture) {
    // The turn and the scaling are about the window's centre and the mirror line is the vertical
    // through it, so the transformed pictures stay in view.
    const PnGeMatrix turn = PnGeMatrix::Rotation(35, P(40, 30));
    const PnGeMatrix mirror = PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)));
    const PnGeMatrix scale = PnGeMatrix::Scaling(0.7, P(40, 30));
    const PnGeVector x(1, 0, 0), y(0, 1, 0);
    const struct {
        const char* what;
        // Building is put off until the loop has set the style's bound type. The lambdas capture x
        // and y by reference, which is fine as they run only inside this test.
        std::function<std::unique_ptr<PnDbDimension>()> make;
        // Null means that the dimension is left as built.
        const PnGeMatrix* then;
        // One text a part: prefix, value, two deviations and suffix make 5; a value with a
        // symmetric tolerance makes 2; a prefix with two limits makes 3, as the value itself is
        // not written.
        std::size_t texts = 1;
        short bound = 0;
    } cases[] = {
        {"linear, filled heads", [&] { return Linear(201, P(10, 10), P(60, 20), P(30, 40), x, 4); },
         nullptr},
        {"linear, open heads", [&] { return Linear(201, P(10, 10), P(60, 20), P(30, 40), x, 1); },
         nullptr},
        {"vertical, dots, turned",
         [&] { return Linear(202, P(20, 8), P(35, 50), P(60, 30), y, 3); }, &turn},
        {"aligned, mirrored",
         [&] { return Linear(203, P(10, 10), P(50, 40), P(20, 35), PnGeVector(4, 3, 0), 4); },
         &mirror},
        {"chain member", [&] { return Linear(205, P(10, 10), P(45, 10), P(45, 35), x, 1); },
         nullptr},
        {"deviations, prefix and suffix", [&] { return Toleranced(1, "M", "+0.1", "-0.2", "X"); },
         nullptr, 5},
        {"symmetric tolerance, turned", [&] { return Toleranced(0, "", "0.05", "", ""); }, &turn,
         2},
        {"limits", [&] { return Toleranced(2, "M", "+0.1", "-0.2", ""); }, nullptr, 3},
        {"deviations in a rounded frame", [&] { return Toleranced(1, "M", "+0.1", "-0.2", "X"); },
         nullptr, 5, 5},
        {"symmetric tolerance in a slot, turned", [&] { return Toleranced(0, "", "0.05", "", ""); },
         &turn, 2, 3},
        {"limits in a rectangle, mirrored", [&] { return Toleranced(2, "M", "+0.1", "-0.2", ""); },
         &mirror, 3, 2},
        {"diameter", [&] { return Diameter(207, 0, P(66, 50), 4); }, nullptr},
        {"radius, turned", [&] { return Diameter(206, 1, P(55, 36), 1); }, &turn},
        {"angular", [&] { return Angular(P(48, 24), 4); }, nullptr},
        {"angular, mirrored", [&] { return Angular(P(48, 24), 1); }, &mirror},
        {"arc length", [&] { return ArcLength(P(40, 40), 4); }, nullptr},
        {"big radius, scaled", [&] { return BigRadius(P(30, 30), 4); }, &scale},
        {"chamfer", [&] { return Chamfer(1, P(38, 42), 1); }, nullptr},
        {"chamfer, level text, mirrored", [&] { return Chamfer(0, P(40, 45), 4); }, &mirror},
        {"label", [&] { return Label(0, P(60, 15), P(45, 40), 4); }, nullptr},
        {"label, scaled", [&] { return Label(1, P(60, 15), P(45, 30), 1); }, &scale},
        {"leader, right-aligned", [&] { return Leader(4); }, nullptr},
        {"leader, left-aligned, turned", [&] { return Leader(1, false); }, &turn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The style is shared by all the cases, so the type is set each time, also to 0, or a
        // frame would carry over into the next case.
        style->SetBoundType(c.bound);
        auto d = c.make();
        if (c.then)
            d->_Xform(*c.then);
        // One frame round a text of several parts, inside the box.
        if (c.bound && !DrawnAlikeInItsBox(*d, c.what))
            return pntest::NoGL();
        Pieces pieces;
        // The pieces come from the dimension after its transform, so they have to match the moved
        // picture and not the one first built.
        ASSERT_EQ(d->Explode(pieces.list, nullptr), 1);
        ASSERT_FALSE(pieces.list.IsEmpty());
        for (PnDbEntity* e : pieces.All()) {
            EXPECT_EQ(e->Layer(), d->Layer());
            EXPECT_EQ(e->LineType(), d->LineType());
            EXPECT_EQ(e->LineScale(), d->LineScale());
            // The order of the branches matters: a chain member's lines must all be in the
            // extension colour 2, while for other kinds a line may be the dimension's or an
            // extension's. Heads, arcs and the like fall through to colour 1.
            if (dynamic_cast<PnDbText*>(e))
                EXPECT_EQ(e->Color(), 3);
            else if (dynamic_cast<PnDbLine*>(e) && d->DimEntType() == 205)
                EXPECT_EQ(e->Color(), 2) << "a chain member's lines as drawn";
            else if (dynamic_cast<PnDbLine*>(e))
                EXPECT_TRUE(e->Color() == 1 || e->Color() == 2) << e->Color();
            else
                EXPECT_EQ(e->Color(), 1);
        }
        EXPECT_EQ(pieces.Of<PnDbText>().size(), c.texts);
        // The mark of a hand-changed value is the screen's, never a piece
        // (TheHandChangeMarkIsTheScreensOnly): the pieces are held to the
        // drawing without it.
        HandChangeMark off(0);
        // Painting comes first, so a machine without OpenGL still gets that comparison for the
        // case before the test ends.
        for (const bool gl : {false, true}) {
            InkMask drawn, exploded;
            if (!InkOf([&](PnGL& g) { d->Draw(&g); }, gl, drawn))
                return pntest::NoGL();
            InkOf(
                [&](PnGL& g) {
                    // All the pieces go into one picture, in the order in which they were made.
                    for (PnDbEntity* e : pieces.All())
                        e->Draw(&g);
                },
                gl, exploded);
            // Two nearly empty pictures would agree as well, so the drawing must show real ink.
            EXPECT_GT(drawn.Count(), 200);
            // Both directions are needed: the first finds strokes the pieces lack, the second
            // strokes they add.
            EXPECT_GE(pntest::Within(drawn, exploded, 2), 0.99) << (gl ? "OpenGL" : "painting");
            EXPECT_GE(pntest::Within(exploded, drawn, 2), 0.99) << (gl ? "OpenGL" : "painting");
        }
    }
}

// A value typed over the measured one carries a mark on the screen, by its
// text box's upper left corner: it is no piece of the explosion, and it is
// all that the pieces leave out.
TEST_F(DimExplode, TheHandChangeMarkIsTheScreensOnly) {
    auto d = Toleranced(0, "", "0.05", "", "");
    // Turned, so that the mark is found only if it follows the text box's corner.
    d->_Xform(PnGeMatrix::Rotation(35, P(40, 30)));
    ASSERT_EQ(d->Text()->modify, 1) << "50 typed over 50.0";
    Pieces pieces;
    ASSERT_EQ(d->Explode(pieces.list, nullptr), 1);
    for (const bool gl : {false, true}) {
        SCOPED_TRACE(gl ? "OpenGL" : "painting");
        InkMask marked, plain, exploded;
        {
            // The inner scope ends before the plain drawing, so the option is already back when it
            // is switched off there.
            HandChangeMark on(1);
            if (!InkOf([&](PnGL& g) { d->Draw(&g); }, gl, marked))
                return pntest::NoGL();
        }
        {
            HandChangeMark off(0);
            InkOf([&](PnGL& g) { d->Draw(&g); }, gl, plain);
        }
        InkOf(
            [&](PnGL& g) {
                for (PnDbEntity* e : pieces.All())
                    e->Draw(&g);
            },
            gl, exploded);
        // What the mark adds lies within a few pixels of the corner.
        const PnGePoint corner = d->Text()->box[3];
        // Counts the pixels that are inked with the mark and blank without it, which leaves just
        // what the option adds.
        int added = 0;
        for (int y = 0; y < marked.h; ++y)
            for (int x = 0; x < marked.w; ++x)
                if (marked.At(x, y) && !plain.At(x, y)) {
                    ++added;
                    // Pixels are turned into drawing units first, with the rows flipped. 1.5 units
                    // are 7.5 pixels.
                    EXPECT_LT(
                        std::hypot(x / pntest::kPx - corner.x, (kH - y) / pntest::kPx - corner.y),
                        1.5)
                        << x << "," << y;
                }
        // With no mark drawn at all the loop would check nothing and pass.
        EXPECT_GT(added, 0);
        // The pieces are held to the drawing without the mark, so they must neither show it nor
        // lack anything else.
        EXPECT_GE(pntest::Within(plain, exploded, 2), 0.99);
        EXPECT_GE(pntest::Within(exploded, plain, 2), 0.99);
    }
}

// The frame of each bound type around a turned text box: closed outlines
// stand off the box, the underline below it, the circle round its middle.
TEST_F(DimExplode, TextFramesByBoundType) {
    auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), 4);
    // A reference to the dimension's own text, so the flags and corners set below take effect
    // without another call.
    PsDimText& t = *d->Text();
    const double a = 30.0 * 3.14159265358979323846 / 180.0;
    const PnGeVector u(std::cos(a), std::sin(a), 0), v(-u.y, u.x, 0);
    const double w = 10.0;
    // Lays a box 10 wide and h high at (5, 5), turned by 30 degrees. With h = 0 the upper edge
    // falls onto the lower one.
    const auto place = [&](double h) {
        t.box[0] = P(5, 5);
        t.box[1] = t.box[0] + u * w;
        t.box[2] = t.box[1] + v * h;
        t.box[3] = t.box[0] + v * h;
    };
    const struct {
        short bound;
        std::uint32_t flags;
        double h;
        // The expected counts follow the shape: the underline is one line, the rectangle four, the
        // slot two lines and two arcs, the circle one arc, and the rounded frame four of each.
        // Bound type 4 with flags 0 expects no frame at all.
        int lines, arcs;
        bool closed;
    } cases[] = {
        {0, 1, 2, 0, 0, false}, {1, 1, 2, 1, 0, false}, {2, 2, 2, 4, 0, true},
        {3, 4, 2, 2, 2, true},  {4, 1, 2, 0, 1, false}, {5, 8, 2, 4, 4, true},
        {4, 0, 2, 0, 0, false}, {2, 1, 0, 4, 0, true},  {5, 1, 0, 4, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bound " << c.bound << " flags " << c.flags << " height " << c.h);
        style->SetBoundType(c.bound);
        t.flags = c.flags;
        place(c.h);
        // Four of each is just enough for the largest frame, the rounded one. The counts start at
        // 0 and tell how many entries were filled.
        PnGeLine lines[4];
        PnGeArc arcs[4];
        int nl = 0, na = 0;
        d->EnqDentBound(&nl, &na, lines, arcs);
        // Fatal, because the loops below index the arrays by these counts.
        ASSERT_EQ(nl, c.lines);
        ASSERT_EQ(na, c.arcs);
        // A flat box is framed as one a fifth of its width high.
        const double h = c.h > 0 ? c.h : 0.2 * w;
        // Each piece adds its two ends side by side, so i / 2 is the number of the piece: ends 4
        // and 5 belong to piece 2.
        std::vector<PnGePoint> ends;
        for (int i = 0; i < nl; ++i) {
            EXPECT_EQ(lines[i].LineType(), kPeSegment);
            ends.push_back(lines[i].StartPt());
            ends.push_back(lines[i].EndPt());
        }
        for (int i = 0; i < na; ++i) {
            // A full circle has no ends to join.
            if (arcs[i].ArcType() == kPeCircle)
                continue;
            EXPECT_EQ(arcs[i].ArcType(), kPeArc);
            ends.push_back(arcs[i].StartPt());
            ends.push_back(arcs[i].EndPt());
        }
        if (c.closed) {
            // Every end meets another piece's end (a flat box's sides are
            // points, met by both neighbours).
            for (size_t i = 0; i < ends.size(); ++i) {
                // A piece's own other end does not count. Otherwise a side that has shrunk to a
                // point would appear to meet itself.
                int met = 0;
                for (size_t j = 0; j < ends.size(); ++j)
                    if (j / 2 != i / 2 && ends[i].DistanceTo(ends[j]) < 1e-9)
                        ++met;
                EXPECT_GE(met, 1) << "end " << i;
            }
            // Each piece stands off the box by 0.2 h at the sides.
            const PnGePoint mid = t.box[0] + u * (w / 2) + v * (c.h / 2);
            // Measured from the box's middle along v. For h = 2 this is -1 - 0.4 = -1.4; for the
            // flat box, framed as if 2 high, it is 0 - 0.4 = -0.4.
            EXPECT_NEAR((lines[0].StartPt() - mid).DotProduct(v), -c.h / 2 - 0.2 * h, 1e-9);
        }
        if (c.bound == 1 && c.lines == 1) {
            // The underline is as long as the text and lies 0.1 h below it, 0.2 units for a box 2
            // high.
            EXPECT_NEAR(lines[0].StartPt().DistanceTo(t.box[0] - v * (0.1 * h)), 0, 1e-9);
            EXPECT_NEAR(lines[0].EndPt().DistanceTo(t.box[1] - v * (0.1 * h)), 0, 1e-9);
        }
        if (c.bound == 4 && c.arcs == 1) {
            const PnGePoint mid = t.box[0] + u * (w / 2) + v * (c.h / 2);
            EXPECT_NEAR(arcs[0].CenterPt().DistanceTo(mid), 0, 1e-9);
            // 0.6 of the diagonal is 1.2 times the half diagonal, so the corners lie inside the
            // circle. For 10 by 2 the radius is 0.6 * 10.198 = 6.119.
            EXPECT_NEAR(arcs[0].Radius(), 0.6 * std::sqrt(w * w + c.h * c.h), 1e-9);
            EXPECT_EQ(arcs[0].ArcType(), kPeCircle);
        }
    }
    // Through the explode the frame follows the kind's lines, in the
    // dimension colour.
    style->SetBoundType(4);
    // Flags 0 would give no frame, as the table above shows, so a text of several parts is asked
    // for.
    t.flags = 1;
    place(2);
    Pieces pieces;
    d->Explode(pieces.list, nullptr);
    const auto arcs = pieces.Of<PnDbArc>();
    // A linear dimension with these heads has no arc of its own, so the one found is the frame.
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->Arc().Radius(), 0.6 * std::sqrt(w * w + 4), 1e-9);
    EXPECT_EQ(arcs[0]->Color(), 1);
    style->SetBoundType(0);
}

// Filled heads: a triangle becomes a solid whose last corner repeats the
// third, a dot a closed ring of width r on the circle of radius r / 2, both
// through the current matrix; a dot under a shear is left out.
TEST_F(DimExplode, FilledArrowHeads) {
    // Only the dimension's colours matter here. The heads come from the fill handed to
    // ExplodeArrow, not from its own geometry.
    auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), 4);
    _ARRFILL fill;
    fill.flags = 1 | 8;
    fill.p[0] = P(0, 0);
    fill.p[1] = P(2, 1);
    fill.p[2] = P(2, -1);
    // Centre and rim point of the dot, so r = 7 - 5 = 2.
    fill.p[3] = P(5, 5);
    fill.p[4] = P(7, 5);
    const struct {
        const char* what;
        PnGeMatrix m;
        // The factor by which the matrix lengthens the dot's radius.
        double scale;
        // Scaling y alone by 3 turns the circle into an ellipse, which a ring of constant width
        // cannot show. The triangle still maps corner by corner.
        bool dot;
    } cases[] = {
        {"identity", PnGeMatrix(), 1.0, true},
        {"doubled", PnGeMatrix::Scaling(2.0, P(0, 0)), 2.0, true},
        {"turned", PnGeMatrix::Rotation(90, P(0, 0)), 1.0, true},
        {"sheared", PnGeMatrix::Scaling(1.0, 3.0, P(0, 0)), 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pieces pieces;
        d->ExplodeArrow(c.m, &fill, pieces.list);
        const auto solids = pieces.Of<PnDbSurf>();
        ASSERT_EQ(solids.size(), 1u);
        // Heads have no owner, unlike the other pieces, which take the one given to Explode.
        EXPECT_EQ(solids[0]->Owner(), nullptr);
        EXPECT_EQ(solids[0]->Color(), 1);
        auto* solid = dynamic_cast<PsSolid*>(solids[0]->Surf());
        ASSERT_NE(solid, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(solid->m_pt[i].DistanceTo(c.m * fill.p[i]), 0, 1e-9) << i;
        // A solid has four corners, so a triangle is stored with its last corner doubled.
        EXPECT_NEAR(solid->m_pt[3].DistanceTo(solid->m_pt[2]), 0, 1e-12);
        const auto rings = pieces.Of<PnDbPolyline>();
        ASSERT_EQ(rings.size(), c.dot ? 1u : 0u);
        if (!c.dot)
            continue;
        const PnDbPolyline& ring = *rings[0];
        const PnGePoint centre = c.m * fill.p[3];
        // Doubled, the radius is 4: a band 4 wide on a circle of radius 2 reaches from the centre
        // out to 4 and so fills the whole disc.
        const double r = 2.0 * c.scale;
        ASSERT_EQ(ring.GetCount(), 2);
        EXPECT_TRUE(ring.IsClosed());
        // The vertices lie left and right of the centre along x, whatever the matrix. Turned by 90
        // degrees the centre (5, 5) goes to (-5, 5) and the vertices are (-4, 5) and (-6, 5).
        EXPECT_NEAR(ring.GetVertexAt(0).DistanceTo(centre + PnGeVector(r / 2, 0, 0)), 0, 1e-9);
        EXPECT_NEAR(ring.GetVertexAt(1).DistanceTo(centre - PnGeVector(r / 2, 0, 0)), 0, 1e-9);
        for (int i = 0; i < 2; ++i) {
            // A bulge is the tangent of a quarter of the arc's angle. 1 is tan 45, so each segment
            // is a half circle and the two close the ring.
            EXPECT_DOUBLE_EQ(ring.GetBulgeAt(i), 1.0);
            EXPECT_NEAR(ring.GetStartWidthAt(i), r, 1e-12);
            EXPECT_NEAR(ring.GetEndWidthAt(i), r, 1e-12);
        }
    }
    Pieces none;
    d->ExplodeArrow(PnGeMatrix(), nullptr, none.list);
    // With no bit set the points left in p are ignored. This call and the one with a null fill
    // share a list that has to stay empty.
    fill.flags = 0;
    d->ExplodeArrow(PnGeMatrix(), &fill, none.list);
    EXPECT_TRUE(none.list.IsEmpty());
}

// Colours pass as they stand (-2 too), the extension lines take theirs;
// every piece carries the dimension's layer, line type, width and scale.
TEST_F(DimExplode, PiecesCarryTheDimensionsAttributes) {
    // The dash array, the line type and the layer are all allocated here and handed on, and the
    // test does not delete them.
    auto* dashes = new PnArrayTemplate<double>;
    dashes->Add(1.0);
    dashes->Add(-0.5);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED", dashes);
    model.model.LineTypeTable()->Add(dashed);
    auto* walls = new PnDbLayerTableRecord(nullptr, "Walls", 2);
    model.model.LayerTable()->Add(walls);
    // The first round uses 5, 6 and 7 for dimension, extension and text, so each piece shows where
    // its colour came from. In the second all three are -2, which must come through unchanged.
    for (const short colour : {short(5), short(-2)}) {
        SCOPED_TRACE(colour);
        auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), 4);
        d->SetLineType(dashed, 0);
        d->SetLineWidth(0.35, 0);
        d->SetLineScale(2.0, 0);
        // The layer gets a plain pointer while d keeps ownership, so the entity has to be taken
        // out again before d dies at the end of the round. The checks in between are non-fatal, so
        // that line is reached.
        walls->AddEntity(d.get());
        d->SetDimColor(colour);
        d->SetExColor(colour == -2 ? -2 : 6);
        d->SetTextColor(colour == -2 ? -2 : 7);
        Pieces pieces;
        d->Explode(pieces.list, model.Top());
        int extension = 0;
        for (PnDbEntity* e : pieces.All()) {
            EXPECT_EQ(e->Layer(), walls);
            EXPECT_EQ(e->LineType(), dashed);
            EXPECT_DOUBLE_EQ(e->LineWidth(), 0.35);
            EXPECT_DOUBLE_EQ(e->LineScale(), 2.0);
            const bool heads = dynamic_cast<PnDbSurf*>(e) || dynamic_cast<PnDbPolyline*>(e);
            // Triangles and dots come without an owner even when Explode is given one.
            EXPECT_EQ(e->Owner(), heads ? nullptr : model.Top());
            if (colour == -2)
                EXPECT_EQ(e->Color(), -2);
            else if (dynamic_cast<PnDbText*>(e))
                EXPECT_EQ(e->Color(), 7);
            else if (e->Color() == 6)
                ++extension;
            else
                EXPECT_EQ(e->Color(), 5);
        }
        if (colour != -2) {
            // Exactly the two extension lines carry colour 6. In the -2 round they cannot be told
            // from the rest, so they are not counted there.
            EXPECT_EQ(extension, 2);
        }
        // One filled triangle for each end of the dimension line.
        EXPECT_EQ(pieces.Of<PnDbSurf>().size(), 2u);
        walls->SubtractEntity(d.get());
    }
}

// Text parts: one text a part, none for flags above 15 or without a text;
// a text of no height keeps a plain width; a leader aligned at its landing
// end starts its text at the box's first corner.
TEST_F(DimExplode, TextParts) {
    auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), 3);
    d->UpdateDimText(1, "M", "50", "+0.1", "-0.2", "X");
    Pieces all;
    d->Explode(all.list, nullptr);
    // The strings are gathered in list order, so this also checks that the parts run from prefix
    // to suffix.
    std::vector<std::string> strings;
    for (PnDbText* t : all.Of<PnDbText>())
        strings.push_back(t->String());
    EXPECT_EQ(strings.size(), 5u);
    EXPECT_EQ(strings.front(), "M");
    EXPECT_EQ(strings.back(), "X");

    // Set on the text directly. The lines and the two dots must remain, which shows that only the
    // text is dropped.
    d->Text()->flags = 16;
    Pieces flagged;
    d->Explode(flagged.list, nullptr);
    EXPECT_TRUE(flagged.Of<PnDbText>().empty());
    EXPECT_FALSE(flagged.Of<PnDbLine>().empty());
    EXPECT_EQ(flagged.Of<PnDbPolyline>().size(), 2u);

    // Back to a text that is drawn, or the loop below would have nothing to look at.
    d->Text()->flags = 0;
    d->SetTextHeight(0.0);
    Pieces flat;
    d->Explode(flat.list, nullptr);
    // A factor found by dividing by the height would not be finite at height 0.
    for (PnDbText* t : flat.Of<PnDbText>())
        EXPECT_TRUE(std::isfinite(t->WidthFactor()));

    auto leader = Leader(4);
    // Fatal, because the start point below is worth checking only for a text aligned at its right
    // end.
    ASSERT_EQ(leader->Alignment(), 3);
    Pieces note;
    leader->Explode(note.list, nullptr);
    const auto texts = note.Of<PnDbText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->PickPnt().DistanceTo(leader->Text()->box[0]), 0, 1e-9);
    EXPECT_EQ(texts[0]->String(), "NOTE");
}

// The drawn copies of an arrow symbol give way to the symbol's own
// entities, placed where the copies stand and in the dimension colour.
TEST_F(DimExplode, ArrowSymbolsExplodeInPlace) {
    // The symbol is a triangle with its tip at the origin and its base at x = -1, 0.8 wide, plus a
    // short stem to x = -1.5. Its lines have colour 4, so a piece in colour 1 shows that the
    // dimension colour replaced the symbol's own.
    PnObList shape;
    for (const auto& [a, b] : {std::pair{P(0, 0), P(-1, 0.4)},
                               {P(0, 0), P(-1, -0.4)},
                               {P(-1, 0.4), P(-1, -0.4)},
                               {P(-1, 0), P(-1.5, 0)}})
        shape.AddTail(new PnDbLine(nullptr, 4, nullptr, 0.0, 1.0, nullptr, a, b));
    // The dimensions below refer to this local by pointer, so it has to outlive them; each of them
    // ends within its round of the loop.
    PnDbSymDefTableRecord arrowhead(nullptr, "HEAD", P(0, 0), "", &shape);
    // Installs a process-wide function that lists a symbol's entities and keeps the former one.
    // The cast inside holds because the only symbol used here is a PnDbSymDefTableRecord.
    const PnDimSymbolEntities old =
        GfSetDimSymbolEntities([](PnDbSymbolTableRecord* symbol, PnPtrList& out) {
            static_cast<PnDbSymDefTableRecord*>(symbol)->EnqGeoEntities(out);
        });
    const PnGeMatrix turn = PnGeMatrix::Rotation(35, P(40, 30));
    for (const PnGeMatrix* then : {static_cast<const PnGeMatrix*>(nullptr), &turn}) {
        SCOPED_TRACE(then ? "turned" : "level");
        auto d = Linear(201, P(10, 10), P(60, 20), P(30, 40), PnGeVector(1, 0, 0), kUserArrow);
        // Arrow settings are changed in a copy and take effect only through SetArrow.
        _ARROW a = d->Arrow();
        a.symbol1 = a.symbol2 = &arrowhead;
        a.size = 3.0;
        d->SetArrow(a);
        // Runs in the level case too, with an identity matrix, so both rounds take the same path
        // after the arrows change.
        d->_Xform(then ? *then : PnGeMatrix());
        Pieces pieces;
        d->Explode(pieces.list, nullptr);
        EXPECT_EQ(d->symbolShown1, 1);
        EXPECT_EQ(d->symbolShown2, 1);
        int fromSymbols = 0;
        // Four lines at each of two ends give 8. The dimension line can meet the same condition,
        // hence at least and not exactly.
        for (PnDbLine* l : pieces.Of<PnDbLine>())
            if (l->Color() == 1 && l->LineType() == nullptr)
                ++fromSymbols;
        // Two extension lines, the dimension line and four lines an end.
        EXPECT_GE(fromSymbols, 8);
        for (const bool gl : {false, true}) {
            InkMask drawn, exploded;
            // Leaves only this loop and not the test, because the former symbol function must
            // still be put back at the end.
            if (!InkOf([&](PnGL& g) { d->Draw(&g); }, gl, drawn))
                break;
            InkOf(
                [&](PnGL& g) {
                    for (PnDbEntity* e : pieces.All())
                        e->Draw(&g);
                },
                gl, exploded);
            EXPECT_GE(pntest::Within(drawn, exploded, 2), 0.99) << (gl ? "OpenGL" : "painting");
            EXPECT_GE(pntest::Within(exploded, drawn, 2), 0.99) << (gl ? "OpenGL" : "painting");
        }
    }
    GfSetDimSymbolEntities(old);
}

} // namespace
