// Hit tests and pick walks of the entity list: over 100,000 lines they give
// what a plain loop over the same lines computes with the geometry alone;
// the rules of single picks (nearest curve, infinite lines, part instances,
// add and remove, vertices) on small tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <set>
#include <vector>

#include "PnTestModel.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnPickList.h"

namespace {

constexpr double kTol = 0.5;

PnDbLine* Line(PnDbLayerTableRecord* layer, double x1, double y1, double x2, double y2,
               PeLineType kind = kPeSegment) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, layer, PnGePoint(x1, y1, 0),
                        PnGePoint(x2, y2, 0), kind);
}

std::set<PnDbEntity*> Picked(const PnPickList& picks) {
    std::set<PnDbEntity*> out;
    for (POSITION p = picks.Records().GetHeadPosition(); p;)
        out.insert(picks.Records().GetNext(p)->m_pEntity);
    return out;
}

// The geometry of one segment, without the entity's code.
struct Segment {
    PnDbLine* entity;
    PnGePoint a;
    PnGePoint b;

    bool Under(const PnGePoint& p, double tol) const {
        const bool inBox = p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol &&
                           p.y >= std::min(a.y, b.y) - tol && p.y <= std::max(a.y, b.y) + tol;
        return inBox && PnGeLine(a, b, kPeSegment).IsOn(p, tol);
    }
    // Distance to the foot of the perpendicular, when that foot is on it.
    bool Distance(const PnGePoint& p, double tol, double& d) const {
        const PnGeLine g(a, b, kPeSegment);
        const PnGePoint on = g.PrjPointOnCurve(p, tol);
        double t = 0;
        if (!g.IntersectWith(on, t, tol))
            return false;
        d = std::hypot(p.x - on.x, p.y - on.y);
        return true;
    }
    bool Inside(const PnGePoint& lo, const PnGePoint& hi) const {
        return std::min(a.x, b.x) > lo.x && std::max(a.x, b.x) < hi.x &&
               std::min(a.y, b.y) > lo.y && std::max(a.y, b.y) < hi.y;
    }
    // Inside, or crossing the window's border.
    bool Crosses(const PnGePoint& lo, const PnGePoint& hi) const {
        if (Inside(lo, hi))
            return true;
        // Clip the segment to the window (parametric).
        double t0 = 0;
        double t1 = 1;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        return t0 <= t1;
    }
};

class ManyLines : public testing::Test {
public:
    static void SetUpTestSuite() {
        model = new pntest::TestModel;
        list = new PnDbEntList(model->Top());
        std::mt19937 random(1982);
        std::uniform_real_distribution<double> at(0.0, 1000.0);
        std::uniform_real_distribution<double> step(-5.0, 5.0);
        for (int i = 0; i < 100000; ++i) {
            const PnGePoint a(at(random), at(random), 0);
            const PnGePoint b(a.x + step(random), a.y + step(random), 0);
            PnDbLine* l = Line(model->Layer0(), a.x, a.y, b.x, b.y);
            list->AddObject(l);
            segments.push_back({l, a, b});
        }
    }
    static void TearDownTestSuite() {
        delete list;
        delete model;
        segments.clear();
    }

    static pntest::TestModel* model;
    static PnDbEntList* list;
    static std::vector<Segment> segments;
};

pntest::TestModel* ManyLines::model = nullptr;
PnDbEntList* ManyLines::list = nullptr;
std::vector<Segment> ManyLines::segments;

TEST_F(ManyLines, PointPicksGiveTheNearestLineUnderThePoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0.0, 1000.0);
    int hits = 0;
    for (int i = 0; i < 150; ++i) {
        const PnGePoint p(at(random), at(random), 0);
        // The walk goes from the last line to the first; the first of
        // equally near lines met that way wins.
        PnDbEntity* nearest = nullptr;
        double best = static_cast<double>(FLT_MAX);
        std::set<PnDbEntity*> under;
        for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
            if (!s->Under(p, kTol))
                continue;
            under.insert(s->entity);
            double d = 0;
            if (s->Distance(p, kTol, d) && d < best) {
                best = d;
                nearest = s->entity;
            }
        }
        EXPECT_EQ(list->IsOn(p, kTol), under.empty() ? 0 : 1);

        PnPickList one;
        EXPECT_EQ(list->PickEntity(0, nullptr, 0, PnGeMatrix(), p, p, &one, kTol), nearest ? 1 : 0);
        EXPECT_EQ(Picked(one), nearest ? std::set<PnDbEntity*>{nearest} : std::set<PnDbEntity*>{})
            << "at " << p.x << ", " << p.y;
        // An entity is in one pick list at a time.
        one.ClearPickList(0, -9);
        PnPickList all;
        list->PickEntity(8, nullptr, 0, PnGeMatrix(), p, p, &all, kTol);
        EXPECT_EQ(Picked(all), under);
        hits += nearest != nullptr;
    }
    // The table must really pick.
    EXPECT_GT(hits, 20);
}

TEST_F(ManyLines, WindowAndCrossingPicksGiveWhatTheWindowHolds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 1000.0);
    std::uniform_real_distribution<double> size(5.0, 60.0);
    for (int i = 0; i < 40; ++i) {
        const PnGePoint lo(at(random), at(random), 0);
        const PnGePoint hi(lo.x + size(random), lo.y + size(random), 0);
        std::set<PnDbEntity*> inside;
        std::set<PnDbEntity*> crossing;
        for (const Segment& s : segments) {
            if (s.Inside(lo, hi))
                inside.insert(s.entity);
            if (s.Crosses(lo, hi))
                crossing.insert(s.entity);
        }
        PnPickList window;
        list->PickEntity(0x4, nullptr, 0, PnGeMatrix(), hi, lo, &window, kTol);
        EXPECT_EQ(Picked(window), inside);
        window.ClearPickList(0, -9);
        PnPickList cross;
        list->PickEntity(0x4 | 0x10, nullptr, 0, PnGeMatrix(), lo, hi, &cross, kTol);
        EXPECT_EQ(Picked(cross), crossing);
        // Removing with the same window empties the pick list again.
        list->PickEntity(0x4 | 0x10 | 1, nullptr, 0, PnGeMatrix(), lo, hi, &cross, kTol);
        EXPECT_EQ(cross.GetCount(), 0);
    }
    PnGePoint lo(-10, -10, 0);
    PnGePoint right(2000, -10, 0);
    PnGePoint up(-10, 2000, 0);
    int mask = 0;
    EXPECT_EQ(list->RectPick(0, lo, right, up, mask), 1);
}

// ---- the rules of single picks, on small tables ---------------------------

class FewLines : public testing::Test {
public:
    pntest::TestModel t;
    PnDbEntList list{nullptr};
    PnPickList picks;
    PnDbLine* Add(double x1, double y1, double x2, double y2, PeLineType kind = kPeSegment) {
        PnDbLine* l = Line(t.Layer0(), x1, y1, x2, y2, kind);
        list.AddObject(l);
        return l;
    }
    short Pick(int flags, const PnGePoint& p) {
        return list.PickEntity(flags, nullptr, 0, PnGeMatrix(), p, p, &picks, kTol);
    }
};

TEST_F(FewLines, RectPickOverTheListWindowAndCrossing) {
    Add(1, 1, 2, 2);
    Add(3, 3, 4, 4);
    Add(20, 20, 30, 30);
    PnGePoint lo(0, 0, 0);
    PnGePoint right(10, 0, 0);
    PnGePoint up(0, 10, 0);
    int mask = 0;
    EXPECT_EQ(list.RectPick(0, lo, right, up, mask), 0);
    EXPECT_EQ(list.RectPick(0x10, lo, right, up, mask), 1);
    PnDbEntList empty;
    EXPECT_EQ(empty.RectPick(0x10, lo, right, up, mask), 0);
}

TEST_F(FewLines, TheNearerOfTwoLinesWinsAndInfiniteLinesOnlyWhenAlone) {
    PnDbLine* far = Add(0, 0.4, 10, 0.4);
    PnDbLine* near = Add(0, 0.1, 10, 0.1);
    ASSERT_EQ(Pick(0, PnGePoint(5, 0, 0)), 1);
    EXPECT_EQ(Picked(picks), std::set<PnDbEntity*>{near});
    picks.ClearPickList(0, -9);

    // An infinite line met first gives way to the lines of other kinds, and
    // among those the nearest wins: the walk meets the infinite line, the
    // near line, then the far one, which must not take the near one's place.
    PnDbLine* infinite = Add(0, 0, 1, 0, kPeInfiniteLine);
    ASSERT_EQ(Pick(0, PnGePoint(5, 0, 0)), 1);
    EXPECT_EQ(Picked(picks), std::set<PnDbEntity*>{near});
    picks.ClearPickList(0, -9);
    // With only the far line beside it, the far line wins.
    list.SubtractObject(near);
    ASSERT_EQ(Pick(0, PnGePoint(5, 0, 0)), 1);
    EXPECT_EQ(Picked(picks), std::set<PnDbEntity*>{far});
    list.AddObject(near);
    picks.ClearPickList(0, -9);
    // Alone under the point, the infinite line is picked.
    ASSERT_EQ(Pick(0, PnGePoint(50, 0, 0)), 1);
    EXPECT_EQ(Picked(picks), std::set<PnDbEntity*>{infinite});
}

TEST_F(FewLines, AddRemoveAllAndVertices) {
    PnDbLine* a = Add(0, 0, 10, 0);
    PnDbLine* b = Add(0, 0.2, 10, 0.2);
    EXPECT_EQ(Pick(8, PnGePoint(5, 0.1, 0)), 1);
    EXPECT_EQ(Picked(picks), (std::set<PnDbEntity*>{a, b}));
    // Picked already: a second add changes nothing.
    EXPECT_EQ(Pick(8, PnGePoint(5, 0.1, 0)), 0);
    EXPECT_EQ(Pick(1, PnGePoint(5, 0.15, 0)), 1);
    EXPECT_EQ(Picked(picks), std::set<PnDbEntity*>{a});
    picks.ClearPickList(0, -9);
    // A vertex pick takes the end under the point.
    EXPECT_EQ(Pick(0x200, PnGePoint(10, 0.05, 0)), 1);
    ASSERT_EQ(picks.GetCount(), 1);
    EXPECT_EQ(picks.Records().GetHead()->m_nBits, 2);
}

TEST_F(FewLines, LocksSkipsEscapeAndTheFlatMode) {
    auto* locked = new PnDbLayerTableRecord(nullptr, "Locked", 1);
    locked->SetLocked(1);
    t.model.LayerTable()->Add(locked);
    PnDbLine* l = Add(0, 0, 10, 0);
    locked->AddEntity(l);
    EXPECT_EQ(Pick(0, PnGePoint(5, 0, 0)), 0);
    gp->m_nCurCommand = 167;
    EXPECT_EQ(Pick(0, PnGePoint(5, 0, 0)), 1);
    gp->m_nCurCommand = 0;
    picks.ClearPickList(0, -9);
    t.Layer0()->AddEntity(l);

    gp->m_bPickLock = 1;
    EXPECT_EQ(Pick(0, PnGePoint(5, 0, 0)), 0);
    gp->m_bPickLock = 0;

    const auto mode3D = PnGePoint::m_b3DMode;
    PnGePoint::m_b3DMode = 1;
    // A line high above the point is under it in plan.
    l->SetLine(PnGeLine(PnGePoint(0, 0, 50), PnGePoint(10, 0, 50)), 0);
    l->SetMBox();
    EXPECT_EQ(Pick(0, PnGePoint(5, 0, 0)), 1);
    EXPECT_EQ(PnGePoint::m_b3DMode, 1);
    // Later tests of the process see the switch as it was.
    PnGePoint::m_b3DMode = mode3D;
    picks.ClearPickList(0, -9);

    // An Escape before the first member ends the walk.
    t.window.escapeAt = 1;
    EXPECT_EQ(Pick(0, PnGePoint(5, 0, 0)), 0);
    t.window.escapeAt = 0;
}

} // namespace
