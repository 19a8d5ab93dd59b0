// Spline entities: record sizes, hostile orders and knots refused, explode
// into pieces that lie on the curve, splits at the ends and halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSpline.h"

namespace {

using pntest::RecordModel;

// A clamped cubic through n controls on a wave.
PnGeSpline* Wave(int n) {
    const short k = 4;
    auto* knots = new double[n + k];
    for (int i = 0; i < n + k; ++i)
        knots[i] = std::clamp(static_cast<double>(i - k + 1), 0.0, static_cast<double>(n - k + 1));
    auto* controls = new PnGeControl[n];
    for (int i = 0; i < n; ++i)
        controls[i].Set(PnGePoint(i * 2.0, (i % 2) * 3.0, 0.5), 1.0);
    return new PnGeSpline(k, static_cast<short>(n), knots, controls, 401);
}

std::unique_ptr<PnDbSpline> Make(PnGeSpline* g, RecordModel& m) {
    return std::make_unique<PnDbSpline>(g, nullptr, 2, nullptr, 0.25, 1.5, m.Layer("Walls"));
}

TEST(Splines, RecordsHoldOrderCountKnotsAndControls) {
    RecordModel m;
    auto s = Make(Wave(6), m);
    auto empty = Make(nullptr, m);
    // After the entity part: 2 + 2 + 10 knots + 6 controls of 3 (4) f64.
    EXPECT_EQ(pntest::WriteArchive(*s).size() - pntest::WriteArchive(*empty).size() + 4,
              2 + 2 + 80 + 6 * 24u);
    EXPECT_EQ(pntest::WriteMdb(*s, &m.model).size() - pntest::WriteMdb(*empty, &m.model).size() + 4,
              2 + 2 + 80 + 6 * 32u);
}

TEST(Splines, HostileOrdersAndKnotsAreRefused) {
    RecordModel m;
    auto s = Make(Wave(6), m);
    const std::string good = pntest::WriteMdb(*s, &m.model);
    const std::size_t head = good.size() - (2 + 2 + 80 + 6 * 32);
    const auto with = [&](std::size_t at, const auto& value) {
        std::string b = good;
        b.replace(head + at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
        return b;
    };
    const std::string bad[] = {
        with(0, std::int16_t{21}),    // order above the engine's
        with(0, std::int16_t{1}),     // order below a curve's
        with(2, std::int16_t{3}),     // fewer controls than the order
        with(2, std::int16_t{30000}), // more controls than the record
        with(4 + 8 * 6, 0.0),         // knots out of order
        with(4 + 80 + 24, -1.0),      // a weight below 0
    };
    for (const std::string& b : bad) {
        PnDbSpline back;
        EXPECT_THROW(pntest::ReadMdb(back, b, &m.model), PnArchiveException);
    }
    // All knots equal: no range to draw.
    std::string flat = good;
    for (int i = 0; i < 10; ++i) {
        const double one = 1.0;
        flat.replace(head + 4 + 8 * i, 8, reinterpret_cast<const char*>(&one), 8);
    }
    PnDbSpline back;
    EXPECT_THROW(pntest::ReadMdb(back, flat, &m.model), PnArchiveException);
}

// A spline whose knots run 0 to 3 answers for its own ends, not for the
// points at the parameters 0 and 1.
TEST(Splines, TheEndsAreTheCurvesOwnWhateverItsParameters) {
    RecordModel m;
    auto s = Make(Wave(6), m);
    const PnGePoint start = s->Spline()->StartPt(), end = s->Spline()->EndPt();
    const PnGePoint inner = s->Spline()->PointAtParam(1.0);
    ASSERT_GT(inner.DistanceTo(end), 1.0);
    EXPECT_EQ(s->SameOfEnd(&start, gvGeoTol), -1);
    EXPECT_EQ(s->SameOfEnd(&end, gvGeoTol), 1);
    EXPECT_EQ(s->SameOfEnd(&inner, gvGeoTol), 0);
}

TEST(Splines, ExplodedPiecesLieOnTheCurve) {
    RecordModel m;
    for (int n : {2, 6, 30}) {
        std::unique_ptr<PnDbSpline> s;
        if (n == 2) {
            // A line of order 2 and two controls.
            auto* knots = new double[4]{0, 0, 1, 1};
            auto* c = new PnGeControl[2];
            c[0].Set(PnGePoint(1, 1, 0), 1.0);
            c[1].Set(PnGePoint(4, 5, 0), 1.0);
            s = Make(new PnGeSpline(2, 2, knots, c, 401), m);
        } else {
            s = Make(Wave(n), m);
        }
        PnObList pieces;
        ASSERT_EQ(s->Explode(pieces, nullptr), 1);
        if (n == 2) {
            ASSERT_EQ(pieces.GetCount(), 1);
        }
        const double tol = 2 * s->CalConvTol() + 1e-9;
        PnGePoint last = s->Spline()->StartPt();
        for (POSITION p = pieces.GetHeadPosition(); p;) {
            std::unique_ptr<PnDbEntity> e(static_cast<PnDbEntity*>(pieces.GetNext(p)));
            auto* c = dynamic_cast<PnDbCurve*>(e.get());
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(e->Color(), 2);
            EXPECT_EQ(e->Layer(), m.Layer("Walls"));
            EXPECT_EQ(e->LineWidth(), 0.25);
            // The pieces chain from the start to the end and stay on it.
            EXPECT_TRUE(c->StartPt().IsEqualTo(last, tol) || c->EndPt().IsEqualTo(last, tol)) << n;
            last = c->StartPt().IsEqualTo(last, tol) ? c->EndPt() : c->StartPt();
            for (double t : {0.25, 0.5, 0.75}) {
                PnGePoint on = c->PointAtParam(t);
                EXPECT_EQ(s->Spline()->IsOn(on, tol), 1) << n << " " << t;
            }
        }
        EXPECT_TRUE(last.IsEqualTo(s->Spline()->EndPt(), tol)) << n;
    }
}

TEST(Splines, SplitsAtTheEndsAndIntoHalves) {
    RecordModel m;
    auto s = Make(Wave(6), m);
    PnGePoint nearStart = s->Spline()->StartPt() + PnGeVector(0.0005, 0, 0);
    PnGePoint nearEnd = s->Spline()->EndPt() + PnGeVector(0, 0.0005, 0);
    EXPECT_EQ(s->_Split(0, &nearStart), s.get());
    EXPECT_EQ(s->_Split(0, &nearEnd), nullptr);
    PnDbSpline* halves[2] = {};
    const std::string before = pntest::Describer().Of(s.get());
    s->BiSplitBSpline(halves);
    std::unique_ptr<PnDbSpline> a(halves[0]), b(halves[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pntest::Describer().Of(s.get()), before);
    EXPECT_TRUE(a->Spline()->StartPt().IsEqualTo(s->Spline()->StartPt(), 1e-9));
    EXPECT_TRUE(a->Spline()->EndPt().IsEqualTo(b->Spline()->StartPt(), 1e-9));
    EXPECT_TRUE(b->Spline()->EndPt().IsEqualTo(s->Spline()->EndPt(), 1e-9));
    PnGePoint alo, ahi, blo, bhi, lo, hi;
    a->GetMBox(alo, ahi);
    b->GetMBox(blo, bhi);
    s->GetMBox(lo, hi);
    EXPECT_LT(ahi.x, hi.x);
    EXPECT_GT(blo.x, lo.x);
    // In the middle: the part after the point comes back.
    PnGePoint mid = s->Spline()->PointAtParam(1.5);
    std::unique_ptr<PnDbCurve> after(s->_Split(0, &mid));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(s->EndPt().IsEqualTo(mid, 1e-6));
    EXPECT_TRUE(after->StartPt().IsEqualTo(mid, 1e-6));
}

} // namespace
