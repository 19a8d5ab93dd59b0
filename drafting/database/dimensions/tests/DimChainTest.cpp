// Chain members: the leader from a member's end point to its text, the
// bend, the records, transforms, stretching a chain by its base member,
// and a chain made point after point as the drafting tool makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "DimLinearReference.h"
#include "PnDimSamples.h"
#include "RubberShown.h"
#include "PnTestModel.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

using dimref::ExpectLine;
using dimref::P;

// A member ending at (10, 0) along x, its text across the chain: 8 long
// from y 18 to 26 and 2 wide about the pick point's x.
struct Leader {
    const char* name;
    PnGePoint pick;
    short horizontal, bent, locFlag;
    PnGeVector dir;
    std::vector<std::pair<PnGePoint, PnGePoint>> lines;
};

TEST(DimChainLayout, LeadersFromTheEndPointToTheText) {
    // Struck through by the leader's line, the text's extent grows by 30 %
    // of its width (2): from 17.4 to 26.6. The gap is 0.5, the jog 5/3 of
    // the arrow size 2 before the text.
    const double jog = 17.4 - 10.0 / 3.0;
    const Leader cases[] = {
        {"straight", P(10.0005, 20), 0, 0, 0, {1, 0, 0}, {{P(10, 0.5), P(10.0005, 17.4)}}},
        {"jogged",
         P(10.002, 20),
         0,
         0,
         0,
         {1, 0, 0},
         {{P(10, 0.5), P(10, jog)},
          {P(10, jog), P(10.002, jog)},
          {P(10.002, jog), P(10.002, 17.4)}}},
        {"jogged far",
         P(16, 20),
         0,
         0,
         0,
         {1, 0, 0},
         {{P(10, 0.5), P(10, jog)}, {P(10, jog), P(16, jog)}, {P(16, jog), P(16, 17.4)}}},
        // A text beside the line: the leader runs under it to its far end.
        {"clear text", P(10, 20), 1, 0, 0, {1, 0, 0}, {{P(10, 0.5), P(10, 26)}}},
        {"bent",
         P(16, 20),
         0,
         1,
         0,
         {1, 0, 0},
         {{P(10, 0.5), P(10, 5)}, {P(10, 5), P(16, 5)}, {P(16, 5), P(16, 17.4)}}},
    };
    // Rotated, mirrored and scaled placements of the same members: the
    // leaders are the placed ones. The members barely off the normal keep
    // their sense only at scale 1.
    const struct {
        double angle;
        bool mirror;
        double scale;
        PnGePoint origin;
    } places[] = {{0, false, 1, P(0, 0)},     {30, false, 1, P(4, -7)},
                  {135, true, 1, P(0, 0)},    {250, false, 0.5, P(-3, 3)},
                  {10, true, 1e4, P(1e5, 0)}, {300, false, 1e-3, P(0, 0)}};
    for (const auto& pl : places) {
        const double r = pl.angle * std::numbers::pi / 180;
        const auto place = [&](const PnGePoint& q) {
            const double y = pl.mirror ? -q.y : q.y;
            return P(pl.origin.x + pl.scale * (q.x * std::cos(r) - y * std::sin(r)),
                     pl.origin.y + pl.scale * (q.x * std::sin(r) + y * std::cos(r)));
        };
        const PnGePoint zero = place(P(0, 0));
        const PnGeVector dir = place(P(1, 0)) - zero;
        for (const Leader& c : cases) {
            if (pl.scale != 1 &&
                (std::string(c.name) == "straight" || std::string(c.name) == "jogged"))
                continue;
            const std::string what = std::string(c.name) + " at " + std::to_string(pl.angle);
            _D_L_ATTR attr;
            attr.ExOffset = 0.5 * pl.scale;
            attr.LocFlag = c.locFlag;
            _ARROW arrow;
            arrow.type1 = arrow.type2 = 4;
            arrow.size = 2 * pl.scale;
            // Horizontal text stands beside the line through the pick point.
            const double x0 = c.horizontal ? c.pick.x + 1 : c.pick.x - 1;
            PnGePoint box[4] = {place(P(x0 + 2, 18)), place(P(x0 + 2, 26)), place(P(x0, 26)),
                                place(P(x0, 18))};
            PnGeLine lines[20];
            PnGeArc arcs[20];
            PnPtrList list;
            int nl = 0, na = 0;
            short f1 = 0, f2 = 0, i1 = -1, i2 = -1;
            PnGeMatrix m1, m2;
            GfEnqLinearDim(zero, place(P(10, 0)), place(c.pick), dir * (1 / pl.scale), 0.0, 205,
                           &arrow, &attr, 2, box, &nl, &na, lines, arcs, list, f1, f2, m1, m2,
                           c.horizontal, i1, i2, c.bent, 5.0 * pl.scale);
            ASSERT_EQ(nl, static_cast<int>(c.lines.size())) << what;
            EXPECT_EQ(na, 0) << what;
            for (int i = 0; i < nl; ++i)
                ExpectLine(lines[i], place(c.lines[i].first), place(c.lines[i].second),
                           1e-9 * std::max(1.0, pl.scale * 10), what + " " + std::to_string(i));
            EXPECT_EQ(i1, -1) << what;
            EXPECT_EQ(i2, nl - 1) << what;
        }
    }
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        saved = *gpDimVar;
        savedBend = gp->m_nDimChainBend;
        style = tm.model.DimStyleTable()->Style("STANDARD");
        tm.model.DimStyleTable()->SetCurRecord(style);
        GfSetDecimal(style, 5, 1);
        GfSetTextWidth(style, 5, 2.0);
        GfSetTextHeight(style, 5, 3.0);
        GfSetExOffset(style, 5, 0.5);
    }
    void TearDown() override {
        *gpDimVar = saved;
        gp->m_nDimChainBend = savedBend;
    }
    PnDbCoLinearDim* Member(PnGePoint a, PnGePoint b, PnGePoint at, short rule = 2) {
        return dynamic_cast<PnDbCoLinearDim*>(gpDbSystem->CreateLinearDim(
            nullptr, a, b, at, 205, rule, nullptr, tm.Layer0(), 0, 0, 0, nullptr, 0, nullptr));
    }

    pntest::CellMeasured cells;
    pntest::TestModel tm;
    PnDimVar saved;
    short savedBend = 0;
    PnDbDimStyleTableRecord* style = nullptr;
};

TEST_F(Chain, MadeMemberAfterMemberWithTheRubberBand) {
    PnRubberband band;
    PnRubberband* was = gpRubberband;
    gpRubberband = &band;
    // The base member first: start and end at the first point.
    PnDbCoLinearDim* base = Member(P(5, 5), P(5, 5), P(5, 25));
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->Text()->value, "0.0");
    const double xs[] = {17, 29.5, 60};
    std::vector<PnDbCoLinearDim*> members;
    for (double x : xs) {
        // The text is put on the normal through the member's end point.
        PnDbCoLinearDim* m = Member(P(5, 5), P(x, 9), P(x + 3, 25));
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->PickPt().x, x, 1e-12);
        EXPECT_NEAR(m->PickPt().y, 25, 1e-12);
        EXPECT_EQ(std::string(m->Text()->value), GfFormatDimValue(1, x - 5, 0, 0, 0));
        EXPECT_EQ(m->LengthBent(), 0.0);
        // Dragging its text: the rubber band follows the cursor on the
        // normal; the member keeps its place until the text is put down.
        const PnGePoint pick = m->PickPt();
        (void)pntest::RubberTaken(band);
        m->MoveTextLineMotion(P(x + 7, 31), 0);
        EXPECT_TRUE(m->PickPt() == pick);
        const auto curves = pntest::RubberTaken(band);
        ASSERT_FALSE(curves.empty());
        double top = -1e9;
        for (const auto& c : curves) {
            PnGePoint lo, hi;
            c->GetMBox(lo, hi);
            top = std::max(top, hi.y);
            EXPECT_GE(lo.x, x - 6) << x;
            EXPECT_LE(hi.x, x + 6) << x;
        }
        EXPECT_GT(top, 31);
        short constrain = 0;
        m->MoveTextLine(P(x + 7, 31), 0, constrain);
        EXPECT_NEAR(m->PickPt().x, x, 1e-12);
        EXPECT_NEAR(m->PickPt().y, 31, 1e-12);
        members.push_back(m);
    }
    // Constrained, the text keeps its place along the chain: only the
    // leader's length changes.
    short constrain = 1;
    members[0]->MoveTextLine(P(40, 12), 0, constrain);
    EXPECT_NEAR(members[0]->PickPt().x, 17, 1e-12);
    EXPECT_NEAR(members[0]->PickPt().y, 12, 1e-12);
    // With the bend setting the text follows the cursor and the member is
    // drawn bent.
    gp->m_nDimChainBend = 1;
    constrain = 0;
    members[1]->MoveTextLine(P(40, 12), 0, constrain);
    EXPECT_NEAR(members[1]->PickPt().x, 40, 1e-12);
    EXPECT_TRUE(members[1]->LocalFlags() & PnDbDimension::kBend);
    gpRubberband = was;
}

TEST_F(Chain, BendFlagFollowsTheBendLength) {
    for (const auto& [length, bent] :
         {std::pair{2.5, true}, std::pair{0.0, false}, std::pair{1e-12, false}}) {
        auto* t = pntest::SampleDimText();
        PnDbCoLinearDim d(nullptr, 1, nullptr, 0, 1, tm.Layer0(), t, style->GetData(5), style, 0, 0,
                          0, 1, 1, 205, P(0, 0), P(10, 0), P(10, 20), 10, length, 2,
                          PnGeVector(1, 0, 0));
        EXPECT_EQ((d.LocalFlags() & PnDbDimension::kBend) != 0, bent) << length;
        EXPECT_EQ(d.LengthBent(), length);
        d.SetDataFromLin(&d);
        EXPECT_EQ(d.LocalFlags() & PnDbDimension::kBend, 0u);
        EXPECT_EQ(d.LengthBent(), 0.0);
    }
}

TEST_F(Chain, TransformsScaleTheBend) {
    PnDbCoLinearDim* d = Member(P(0, 0), P(10, 0), P(10, 20));
    d->SetLengthBent(3.0, 0);
    d->Xform(PnGeMatrix::Rotation(30, P(1, 2)));
    EXPECT_NEAR(d->LengthBent(), 3.0, 1e-12);
    d->Xform(PnGeMatrix::Scaling(2, P(0, 0)));
    EXPECT_NEAR(d->LengthBent(), 6.0, 1e-12);
    EXPECT_NEAR(d->Value(), 20.0, 1e-12);
    EXPECT_STREQ(d->Text()->value, "20.0");
}

TEST_F(Chain, StretchingTheBaseMemberDragsTheChain) {
    PnDbCoLinearDim* base = Member(P(0, 0), P(0, 0), P(0, 20));
    PnDbCoLinearDim* a = Member(P(0, 0), P(10, 0), P(10, 20));
    PnDbCoLinearDim* b = Member(P(0, 0), P(25, 0), P(25, 20));
    PnDbCoLinearDim* picked = Member(P(0, 0), P(40, 0), P(40, 20));
    PnDbCoLinearDim* elsewhere = Member(P(3, 3), P(40, 3), P(40, 20));
    alignas(8) static char pickRecord[64];
    picked->SetPickEnt(reinterpret_cast<PsPickEnt*>(pickRecord));
    const PnGeVector v(-5, 0, 0);
    ASSERT_EQ(base->_Stretch(3, v, nullptr), 1);
    EXPECT_TRUE(base->StartPt() == P(-5, 0));
    EXPECT_TRUE(base->EndPt() == P(-5, 0));
    for (PnDbCoLinearDim* m : {a, b}) {
        EXPECT_TRUE(m->StartPt() == P(-5, 0));
        EXPECT_NEAR(m->Value(), m->EndPt().x + 5, 1e-12);
    }
    EXPECT_TRUE(picked->StartPt() == P(0, 0)) << "a picked member moves by its own stretch";
    EXPECT_TRUE(elsewhere->StartPt() == P(3, 3));
    picked->SetPickEnt(nullptr);
    // A member's start onto its end is refused and changes nothing.
    const PnGePoint start = a->StartPt(), pick = a->PickPt();
    EXPECT_EQ(a->_Stretch(1, a->EndPt() - a->StartPt(), nullptr), 0);
    EXPECT_TRUE(a->StartPt() == start);
    EXPECT_TRUE(a->PickPt() == pick);
    // Its end onto its start is carried out.
    EXPECT_EQ(b->_Stretch(2, b->StartPt() - b->EndPt(), nullptr), 1);
    EXPECT_TRUE(b->EndPt() == b->StartPt());
}

TEST_F(Chain, RecordsRoundTripAndRefuseHostileInput) {
    PnDbCoLinearDim* d = Member(P(1, 2), P(31, 2), P(31, 20));
    d->SetLengthBent(2.25, 0);
    const struct {
        pntest::DimForm form;
        std::size_t own;
    } forms[] = {{pntest::DimForm::Archive2D, 84},
                 {pntest::DimForm::Archive3D, 116},
                 {pntest::DimForm::Mdb, 116},
                 {pntest::DimForm::Undo, 84}};
    for (const auto& f : forms) {
        const int form = static_cast<int>(f.form);
        const std::string whole = pntest::WriteKind(*d, f.form, tm.model);
        PnDbCoLinearDim back;
        pntest::ReadKind(back, whole, f.form, tm.model);
        EXPECT_EQ(back.DimType(), 205) << form;
        EXPECT_EQ(back.LengthBent(), 2.25) << form;
        EXPECT_TRUE(back.EndPt() == d->EndPt()) << form;
        const std::string again = pntest::WriteKind(back, f.form, tm.model);
        EXPECT_EQ(again.substr(again.size() - f.own), whole.substr(whole.size() - f.own)) << form;
        // A linear kind's code in a chain record, a cut record, an endless
        // bend: refused.
        std::string bad = whole;
        bad[whole.size() - f.own] = static_cast<char>(201);
        EXPECT_THROW(pntest::ReadKind(back, bad, f.form, tm.model), PnArchiveException) << form;
        EXPECT_THROW(pntest::ReadKind(back, whole.substr(0, whole.size() - 4), f.form, tm.model),
                     PnArchiveException)
            << form;
        bad = whole;
        const double inf = HUGE_VAL;
        std::memcpy(&bad[whole.size() - 8], &inf, 8);
        EXPECT_THROW(pntest::ReadKind(back, bad, f.form, tm.model), PnArchiveException) << form;
    }
    tm.model.Set3DFlag(0);
}

TEST_F(Chain, SnapsOnlyToItsExtensionLine) {
    PnDbCoLinearDim* d = Member(P(0, 0), P(10, 0), P(10, 20));
    PnGeMatrix m;
    m.SetToIdentity();
    PnGePoint pts[2] = {P(10.3, 0.4), P(10.3, 0.4)};
    double dist = 1e9;
    int kind = -1;
    ASSERT_EQ(d->Osnap(m, pts, 1, 1.0, dist, kind), 1);
    EXPECT_NEAR(pts[0].x, 10, 1e-12);
    EXPECT_NEAR(pts[0].y, 0.5, 1e-12);
    PnGePoint start[2] = {P(0.1, 0.4), P(0.1, 0.4)};
    EXPECT_EQ(d->Osnap(m, start, 1, 1.0, dist, kind), 0) << "nothing at the start point";
}

} // namespace
