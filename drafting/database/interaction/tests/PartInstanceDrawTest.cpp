// A part or an entity drawn in every instance the tree gives it, the colours
// each instance hands down, the view twist reaching nested instances, and
// the order in which the plot draws the parts.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnTestModel.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnModelPlot.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

PnGeMatrix T(double x, double y) {
    return PnGeMatrix::Translation(PnGeVector(x, y, 0));
}

struct Drawn {
    std::string tag;
    PnGeMatrix m;
    int colour;
    PnGePoint clipMin;
    PnGePoint clipMax;
};

// A line noting the placement and colour it is drawn with.
class Rec : public PnDbLine {
public:
    Rec(PnDbLayerTableRecord* layer, std::string tag, std::vector<Drawn>& log)
        : PnDbLine(nullptr, 3, nullptr, 0, 1, layer, P(0, 0), P(1, 0)), m_tag(std::move(tag)),
          m_log(log) {}
    short Draw(PnGL* gl) override {
        const bool placed = (gl->m_nFlag & PnGL::kMatrixOn) != 0;
        m_log.push_back({m_tag, placed ? gl->m_matrix : PnGeMatrix(), gl->m_nOwnerColor,
                         gl->m_clipMin, gl->m_clipMax});
        return 1;
    }

private:
    std::string m_tag;
    std::vector<Drawn>& m_log;
};

// top holds an unshared holder H and an unshared part U; H holds A and B,
// which place one shared part data (entity "e") at +10 and +20; that part
// data holds N (+0,+5, entity "n"), so N has two instances.
class PartInstances : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        holder = new PnDbPart(nullptr, "H");
        t.model.AddEntity(holder);
        a = new PnDbPart(nullptr, "D", T(10, 0));
        holder->PartData()->AddEntity(a);
        a->DeclareShare();
        e = new Rec(t.Layer0(), "e", log);
        a->PartData()->AddEntity(e);
        n = new PnDbPart(nullptr, "N", T(0, 5));
        a->PartData()->AddEntity(n);
        n->PartData()->AddEntity(new Rec(t.Layer0(), "n", log));
        b = new PnDbPart(nullptr, a->PartData(), T(20, 0));
        holder->PartData()->AddEntity(b);
        u = new PnDbPart(nullptr, "U");
        t.model.AddEntity(u);
        u->PartData()->AddEntity(new Rec(t.Layer0(), "u", log));
        gl.m_nFlag = 0;
    }
    void TearDown() override {
        gp->m_bOwnColors = 0;
        gp->m_nWorkPartMode = 0;
        DisplayTest::TearDown();
    }
    std::vector<Drawn> Of(const std::string& tag) const {
        std::vector<Drawn> out;
        for (const Drawn& d : log)
            if (d.tag == tag)
                out.push_back(d);
        return out;
    }
    static bool Near(const PnGeMatrix& x, const PnGeMatrix& y) { return x.IsEqualTo(y, 1e-9); }

    pntest::TestModel t;
    std::vector<Drawn> log;
    PnDbPart* holder = nullptr;
    PnDbPart* a = nullptr;
    PnDbPart* b = nullptr;
    PnDbPart* n = nullptr;
    PnDbPart* u = nullptr;
    Rec* e = nullptr;
    PnGL gl;
};

TEST_F(PartInstances, EveryInstanceOfAPartOnceThroughItsPlacement) {
    ASSERT_TRUE(n->IsShared());
    ASSERT_EQ(t.model.SetCurPart(n, 2), 1);
    t.model._DrawPartOnAllWindow(n, 1, &gl);
    const std::vector<Drawn> drawn = Of("n");
    ASSERT_EQ(log.size(), 2u) << "only what the part holds";
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(Near(drawn[0].m, T(10, 5)));
    EXPECT_TRUE(Near(drawn[1].m, T(20, 5)));
    // The instance worked in keeps its colours; the other takes the fixed
    // colour of parts not worked in.
    EXPECT_EQ(drawn[0].colour, -4);
    EXPECT_EQ(drawn[1].colour, -9);
    // The walk counted each part as often as it reached it.
    EXPECT_EQ(t.model.TopPart()->VisitCount(), 1);
    EXPECT_EQ(a->VisitCount(), 1);
    EXPECT_EQ(b->VisitCount(), 1);
    EXPECT_EQ(n->VisitCount(), 2);
    EXPECT_EQ(u->VisitCount(), 1);
    EXPECT_EQ(gl.m_nFlag, 0) << "the surface is left as it was";

    // Another part placing the same content is not drawn in A's place.
    log.clear();
    t.model._DrawPartOnAllWindow(a, 1, &gl);
    ASSERT_EQ(Of("e").size(), 1u);
    EXPECT_TRUE(Near(Of("e")[0].m, T(10, 0)));
    ASSERT_EQ(Of("n").size(), 1u);
    EXPECT_TRUE(Near(Of("n")[0].m, T(10, 5)));
}

// A hidden part draws nothing, but the instances below it still count: the
// instance worked in, placed after it, is still the one drawn as such.
TEST_F(PartInstances, InstancesBelowAHiddenPartStillCount) {
    ASSERT_EQ(t.model.SetCurPart(n, 2), 1);
    a->SetDisp(0);
    gl.InitFlag(0, PnGeMatrix(), 10, 3, 1);
    t.model.Draw(&gl);
    a->SetDisp(1);
    const std::vector<Drawn> drawn = Of("n");
    ASSERT_EQ(drawn.size(), 1u) << "only the instance under B";
    EXPECT_TRUE(Near(drawn[0].m, T(20, 5)));
    EXPECT_EQ(drawn[0].colour, -9) << "the instance worked in";
    EXPECT_EQ(Of("e").size(), 1u);

    // Redrawn in every instance, a part or an entity shows only where it is
    // shown: not under the hidden part, the instances counted all the same.
    a->SetDisp(0);
    for (const bool part : {true, false}) {
        log.clear();
        if (part)
            t.model._DrawPartOnAllWindow(n, 1, &gl);
        else
            t.model._DrawEntityOnAllWindow(a, e, 1, &gl);
        const std::vector<Drawn> only = Of(part ? "n" : "e");
        ASSERT_EQ(only.size(), 1u) << (part ? "part" : "entity");
        EXPECT_TRUE(Near(only[0].m, part ? T(20, 5) : T(20, 0)));
        EXPECT_EQ(n->VisitCount(), 2) << (part ? "part" : "entity");
    }
    a->SetDisp(1);
}

TEST_F(PartInstances, AnEntityInEveryPlacementOfItsPartData) {
    ASSERT_EQ(t.model.SetCurPart(b, 1), 1);
    const struct {
        short colour;
        short own;
        int inA;
        int inB;
    } cases[] = {
        {1, 0, -4, 1},   // B is worked in, A is not
        {-3, 0, -4, -3}, // a highlight too
        {-8, 0, -8, -8}, // an erase erases everywhere
        {1, 1, 1, 1},    // parts keep their own colours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        log.clear();
        gp->m_bOwnColors = c.own;
        t.model._DrawEntityOnAllWindow(a, e, c.colour, &gl);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_TRUE(Near(log[0].m, T(10, 0)));
        EXPECT_TRUE(Near(log[1].m, T(20, 0)));
        EXPECT_EQ(log[0].colour, c.inA);
        EXPECT_EQ(log[1].colour, c.inB);
    }
    EXPECT_EQ(n->VisitCount(), 2);
    EXPECT_EQ(holder->VisitCount(), 1);
}

TEST_F(PartInstances, TheModelChoosesOneOrAllInstances) {
    const PnGeMatrix at = T(100, 0);
    // Nothing for -10, neither parts nor entities.
    t.model.MDrawPartOnAllWindow(at, n, 1, -10, &gl);
    t.model.MDrawEntityOnAllWindow(a, at, e, -10, &gl);
    EXPECT_TRUE(log.empty());
    // A shared part: every instance; in the work-part mode the one given.
    t.model.MDrawPartOnAllWindow(at, n, 1, 1, &gl);
    EXPECT_EQ(Of("n").size(), 2u);
    t.model.MDrawEntityOnAllWindow(a, at, e, 1, &gl);
    EXPECT_EQ(Of("e").size(), 2u);
    log.clear();
    gp->m_nWorkPartMode = 1;
    t.model.MDrawPartOnAllWindow(at, n, 1, 1, &gl);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(Near(log[0].m, at * T(0, 5)));
    log.clear();
    t.model.MDrawEntityOnAllWindow(a, at, e, 1, &gl);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].colour, -4) << "not the current instance";
    // Without a part the entity belongs to no other part: the colour asked.
    log.clear();
    t.model.MDrawEntityOnAllWindow(nullptr, at, e, 5, &gl);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].colour, 5);
    EXPECT_TRUE(Near(log[0].m, at));
}

// A selected part shows its selection on screen in every colour but the
// erase; the plot shows none.
TEST_F(PartInstances, ASelectedPartIsHighlighted) {
    PsPickEnt pick(a);
    a->SetPickEnt(&pick);
    for (const short colour : {short(1), short(-9), short(-3)}) {
        log.clear();
        t.model._DrawPartOnAllWindow(a, colour, &gl);
        ASSERT_EQ(Of("e").size(), 1u);
        EXPECT_EQ(Of("e")[0].colour, -3) << colour;
    }
    log.clear();
    t.model._DrawPartOnAllWindow(a, -8, &gl);
    EXPECT_EQ(Of("e")[0].colour, -8);
    log.clear();
    gl.InitFlag(0, PnGeMatrix(), 10, 3, 1);
    t.model.Draw(&gl);
    ASSERT_EQ(Of("e").size(), 2u);
    EXPECT_EQ(Of("e")[0].colour, -3) << "A";
    EXPECT_EQ(Of("e")[1].colour, -4) << "B, not selected";
    log.clear();
    t.model.HPGLDraw(&gl);
    ASSERT_EQ(Of("e").size(), 2u);
    EXPECT_EQ(Of("e")[0].colour, -9);
    a->SetPickEnt(nullptr);
}

// The view twist lives in the top part's matrix: nested instances, current
// or not, and every placement the model gives are turned with the rest.
TEST_F(PartInstances, TheTwistReachesNestedInstances) {
    const PnGeMatrix r = PnGeMatrix::Rotation(90, P(0, 0));
    t.model.SetTwistTheta(nullptr, std::numbers::pi / 2);
    ASSERT_EQ(t.model.SetCurPart(n, 2), 1);
    EXPECT_TRUE(Near(t.model.CurMatrix(), r * T(20, 5)));
    PnGeMatrix m;
    ASSERT_EQ(t.model.GetPartParentMatrix(n, 2, m), 1);
    EXPECT_TRUE(Near(m, r * T(20, 0)));
    ASSERT_EQ(t.model.FindResultMatrix(t.model.TopPart(), 1, m), 1);
    EXPECT_TRUE(Near(m, r));

    // The whole drawing: the current instance among the others.
    gl.InitFlag(0, PnGeMatrix(), 10, 3, 1);
    t.model.Draw(&gl);
    const std::vector<Drawn> inN = Of("n");
    ASSERT_EQ(inN.size(), 2u);
    EXPECT_TRUE(Near(inN[0].m, r * T(10, 5)));
    EXPECT_TRUE(Near(inN[1].m, r * T(20, 5)));
    ASSERT_EQ(Of("u").size(), 1u);
    EXPECT_TRUE(Near(Of("u")[0].m, r));

    // One part's and one entity's instances, placed as drawn.
    log.clear();
    t.model._DrawPartOnAllWindow(n, 1, &gl);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(Near(log[1].m, r * T(20, 5)));
    log.clear();
    t.model._DrawEntityOnAllWindow(a, e, 1, &gl);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(Near(log[0].m, r * T(10, 0)));
    log.clear();
    t.model._DrawPartOnAllWindow(t.model.TopPart(), 1, &gl);
    EXPECT_EQ(log.size(), 5u) << "the whole tree once";
    EXPECT_TRUE(Near(Of("u")[0].m, r));
}

class PartPlot : public PartInstances {
protected:
    void SetUp() override {
        PartInstances::SetUp();
        savedPlot = gvPlot;
        savedPlotter = gvPlotter;
        gvPlot = PnPlotSettings();
        gvPlot.m_matrix = PnGeMatrix::Scaling(2.0, P(0, 0));
        gl.m_clipMin = P(-1, -1);
        gl.m_clipMax = P(1, 1);
    }
    void TearDown() override {
        gvPlot = savedPlot;
        gvPlotter = savedPlotter;
        PartInstances::TearDown();
    }
    PnPlotSettings savedPlot;
    PnPlotterSettings savedPlotter;
};

TEST_F(PartPlot, CurrentInstanceFirstThenTheRestInTheirOwnColours) {
    ASSERT_EQ(t.model.SetCurPart(n, 2), 1);
    const PnGeMatrix plot = gvPlot.m_matrix;
    t.model.HPGLDraw(&gl);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].tag, "n");
    EXPECT_TRUE(Near(log[0].m, plot * T(20, 5)));
    // Then the tree without the current instance's own entities.
    EXPECT_EQ(Of("n").size(), 2u);
    EXPECT_TRUE(Near(Of("n")[1].m, plot * T(10, 5)));
    for (const Drawn& d : log)
        EXPECT_EQ(d.colour, -9) << d.tag;
    EXPECT_EQ(gp->m_bOwnColors, 0);

    // Working in the part alone: only what it holds.
    log.clear();
    gp->m_nWorkPartMode = 1;
    t.model.HPGLDraw(&gl);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].tag, "n");
}

TEST_F(PartPlot, ARangeIsClippedToItsWindowOnThePaper) {
    const struct {
        std::int16_t kind;
        PnGePoint lo;
        PnGePoint hi;
    } cases[] = {
        {1, P(0, 0), P(100, 80)}, {2, P(0, 0), P(100, 80)},
        {4, P(0, 0), P(100, 80)}, {0, P(-1, -1), P(1, 1)}, // the surface's own box
        {3, P(-1, -1), P(1, 1)},
    };
    gvPlotter.m_rangeMin = P(0, 0);
    gvPlotter.m_rangeMax = P(50, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        log.clear();
        gvPlotter.m_nRangeKind = c.kind;
        t.model.HPGLDraw(&gl);
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log[0].clipMin.IsEqualTo(c.lo, 1e-9));
        EXPECT_TRUE(log[0].clipMax.IsEqualTo(c.hi, 1e-9));
        EXPECT_TRUE(gl.m_clipMin.IsEqualTo(P(-1, -1), 1e-12)) << "put back";
        EXPECT_TRUE(gl.m_clipMax.IsEqualTo(P(1, 1), 1e-12));
    }
}

} // namespace
