// Entity utilities of the editing commands: exploding into the model (and
// what becomes of pieces exploded again), trim ends, nearest points along a
// curve, chained curves, scaling and grid counts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnEntityUtil.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnPickList.h"

namespace {

using pntest::P;

// A text stand-in: explodes into one line; counts how many are alive.
class Exploding : public PnDbLine {
public:
    explicit Exploding(PnDbLayerTableRecord* layer, int kind = 6)
        : PnDbLine(nullptr, 1, nullptr, 0, 1, layer, P(0, 0), P(1, 0)), m_kind(kind) {
        ++alive;
    }
    ~Exploding() override { --alive; }
    Exploding(const Exploding&) = delete;
    Exploding& operator=(const Exploding&) = delete;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(m_kind); }
    short Explode(PnObList& out, const PnDbObject* owner) override {
        out.AddTail(new PnDbLine(owner, 2, nullptr, 0, 1, Layer(), P(0, 1), P(1, 1)));
        return 1;
    }
    static int alive;

private:
    int m_kind;
};
int Exploding::alive = 0;

// A block: explodes into a line, a text stand-in and a symbol stand-in.
class Block : public PnDbLine {
public:
    explicit Block(PnDbLayerTableRecord* layer)
        : PnDbLine(nullptr, 1, nullptr, 0, 1, layer, P(0, 0), P(5, 5)) {}
    short Explode(PnObList& out, const PnDbObject* owner) override {
        out.AddTail(new PnDbLine(owner, 3, nullptr, 0, 1, Layer(), P(0, 0), P(5, 0)));
        out.AddTail(new Exploding(Layer()));
        out.AddTail(new Exploding(Layer(), 10));
        return 1;
    }
};

// The entities of the top part, each once.
int Lines(const pntest::TestModel& t) {
    std::set<const PnObject*> seen;
    for (int kind = 0; kind < 20; ++kind)
        if (const PnDbEntList* list = t.Top()->EntList(static_cast<std::int16_t>(kind)))
            for (POSITION p = list->GetHeadPosition(); p;)
                seen.insert(list->GetNext(p));
    return static_cast<int>(seen.size());
}

TEST(Explode, PiecesJoinTheModelAndReExplodedOnesAreFreed) {
    const struct {
        short recursive;
        short remove;
        int entities; // in the model afterwards
        int standIns; // exploding stand-ins still alive
    } cases[] = {
        {0, 0, 4, 2}, // the block kept, its three pieces added
        {0, 1, 3, 2}, // the block freed
        {1, 1, 3, 0}, // the stand-ins exploded again and freed: three lines
        {1, 0, 4, 0},
    };
    for (const auto& c : cases) {
        {
            pntest::TestModel t(false);
            auto* block = new Block(t.Layer0());
            t.model.AddEntity(block);
            ASSERT_EQ(GfExplodeEnt(block, c.recursive, c.remove), 1);
            EXPECT_EQ(Lines(t), c.entities) << c.recursive << c.remove;
            EXPECT_EQ(Exploding::alive, c.standIns) << c.recursive << c.remove;
        }
        EXPECT_EQ(Exploding::alive, 0);
    }
    // What does not explode stays as it is.
    pntest::TestModel t(false);
    auto* line = new PnDbLine(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(0, 0), P(1, 1));
    t.model.AddEntity(line);
    EXPECT_EQ(GfExplodeEnt(line, 1, 1), 0);
    EXPECT_EQ(GfExplodeEnt(nullptr, 1, 1), 0);
    EXPECT_EQ(Lines(t), 1);
}

TEST(Explode, ListAndPickForms) {
    pntest::TestModel t(false);
    auto* a = new Block(t.Layer0());
    auto* b = new Block(t.Layer0());
    auto* plain = new PnDbLine(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(0, 0), P(1, 1));
    for (PnDbEntity* e : {static_cast<PnDbEntity*>(a), static_cast<PnDbEntity*>(b),
                          static_cast<PnDbEntity*>(plain)})
        t.model.AddEntity(e);
    PnObList list;
    list.AddTail(a);
    list.AddTail(nullptr);
    list.AddTail(plain);
    GfExplodeEntList(&list, 1, 1);
    EXPECT_EQ(list.GetCount(), 0);
    // a gave three lines; b and the plain line stay.
    EXPECT_EQ(Lines(t), 5);

    gpPickList->ClearPickList(0, -9);
    gpPickList->AddPickEntity(b, t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr);
    GfExplodeEntList(gpPickList, 0, 1);
    EXPECT_EQ(gpPickList->GetCount(), 0);
    EXPECT_EQ(Lines(t), 7);
    EXPECT_EQ(Exploding::alive, 2);
}

TEST(TrimVertex, EndsAndRays) {
    pntest::TestModel t(false);
    const struct {
        PeLineType kind;
        PnGePoint pick;
        PnGePoint other;
        int end;
    } cases[] = {
        {kPeSegment, P(0, 0), P(5, 1), 1},  // on the start: nothing projected
        {kPeSegment, P(10, 0), P(5, 1), 2}, // on the end
        {kPeSegment, P(7, 2), P(5, 1), 2},
        {kPeSegment, P(3, 2), P(5, 1), 1},
        {kPeSegment, P(8, 1), P(12, 1), 2}, // other beyond the end: by the middle
        {kPeSegment, P(4, 1), P(12, 1), 1},
        {kPeEndBoundedRay, P(4, 1), P(12, 1), 2}, // other at or past the bounded end
        {kPeStartBoundedRay, P(8, 1), P(-3, 1), 1},
        {kPeInfiniteLine, P(-8, 1), P(-3, 1), 1},
        {kPeInfiniteLine, P(30, 1), P(-3, 1), 2},
    };
    for (const auto& c : cases) {
        PnDbLine line(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(0, 0), P(10, 0), c.kind);
        PnGePoint pick = c.pick, other = c.other;
        EXPECT_EQ(GfFindTrimVertex(&line, &pick, &other, 0.01), c.end)
            << c.kind << " " << c.pick.x << "," << c.pick.y;
        if (c.pick.IsEqualTo(P(0, 0), 1e-12) || c.pick.IsEqualTo(P(10, 0), 1e-12)) {
            EXPECT_TRUE(other.IsEqualTo(c.other, 1e-12));
        } else {
            EXPECT_NEAR(pick.y, 0.0, 1e-9);
            EXPECT_NEAR(other.y, 0.0, 1e-9);
        }
    }
}

TEST(NearPoint, AlongALineAndAnArc) {
    pntest::TestModel t(false);
    // Points at parameters 0.25, 0.5 and 0.75; a pick at the middle of two
    // goes to the later one.
    PnDbLine line(nullptr, 1, nullptr, 0, 1, t.Layer0(), P(0, 0), P(8, 0));
    const struct {
        double pick;
        double answer;
    } cases[] = {{3.2, 4}, {2.8, 2}, {1, 2}, {7, 6}, {3, 4}, {5, 6}, {4.9, 4}};
    for (const auto& c : cases) {
        PnGePoint points[] = {P(6, 0), P(2, 0), P(4, 0)};
        const PnGePoint near = GfFindNearPoint(&line, 3, points, P(c.pick, 1));
        EXPECT_NEAR(near.x, c.answer, 1e-9) << c.pick;
        // Sorted by their parameter.
        EXPECT_EQ(points[0].x, 2);
        EXPECT_EQ(points[2].x, 6);
    }
    // A half circle from 0 to 180 degrees: a pick past its end goes to the
    // nearer end around the circle.
    PnDbArc arc(nullptr, 1, nullptr, 0, 1, t.Layer0(), kPeArc, P(0, 0), 10, 0, 180);
    PnGePoint ends[] = {P(10, 0), P(-10, 0)};
    EXPECT_NEAR(GfFindNearPoint(&arc, 2, ends, P(-8, -3)).x, -10, 1e-9);
    EXPECT_NEAR(GfFindNearPoint(&arc, 2, ends, P(8, -3)).x, 10, 1e-9);
    PnGePoint none[1];
    EXPECT_NEAR(GfFindNearPoint(&line, 0, none, P(3, 3)).y, 3, 1e-12);
}

TEST(NextPoint, ChainedCurves) {
    pntest::TestModel t(false);
    auto L = [&](PnGePoint a, PnGePoint b) {
        return std::make_unique<PnDbLine>(nullptr, 1, nullptr, 0, 1, t.Layer0(), a, b);
    };
    const auto first = L(P(0, 0), P(10, 0));
    const struct {
        PnGePoint a, b;
        short found;
        PnGePoint far;
    } cases[] = {
        {P(10, 0), P(10, 5), 1, P(10, 5)},
        {P(3, 3), P(0, 0), 1, P(3, 3)},
        {P(10, 0), P(0, 0), 1, P(10, 0)}, // both ends touch: its start
        {P(2, 2), P(3, 3), 0, P(-1, -1)},
    };
    for (const auto& c : cases) {
        PnGePoint point = P(-1, -1);
        const auto next = L(c.a, c.b);
        EXPECT_EQ(GfFindNextPoint(first.get(), next.get(), point), c.found);
        EXPECT_TRUE(point.IsEqualTo(c.far, 1e-12)) << c.a.x << "," << c.a.y;
    }
    PnGePoint point;
    EXPECT_EQ(GfFindNextPoint(first.get(), nullptr, point), 0);
}

TEST(Scaling, PointsAndGridCounts) {
    PnGePoint pts[] = {P(1, 2, 3), P(3, 5, -1)};
    GfScalePoints(2, 2, P(0, 0), 2, pts);
    EXPECT_TRUE(pts[0].IsEqualTo(P(2, 4, 3), 1e-12));
    EXPECT_EQ(pts[1].z, -1);
    const PnGePoint one = GfScalePoint(2, 3, P(1, 1, 5), P(1, 2, 3));
    EXPECT_EQ(one.x, 1);
    EXPECT_EQ(one.y, 4);
    EXPECT_EQ(one.z, 0);
    const struct {
        double cell, length;
        int n;
    } cases[] = {{2, 5, 3}, {2, 0, 0}, {2, -5, -1}, {2, 4, 3}, {0, 5, 0}, {1e-300, 1e300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GfCalcCompressGridNo(c.cell, c.length), c.n) << c.cell << " " << c.length;
}

} // namespace
