// Parts drawn in 3D and for the plotter: the placement and colour reach the
// content, OpenGL selection names the right level, the surface is left as
// it was.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnTestModel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// What a drawn entity saw.
struct Seen {
    std::string form;
    double dx;
    int owner;
    int word;
    int names;
};

// A line noting how it is drawn.
class Noter : public PnDbLine {
public:
    Noter(PnDbLayerTableRecord* layer, std::vector<Seen>& seen)
        : PnDbLine(nullptr, 3, nullptr, 0, 1, layer, P(0, 0), P(1, 0)), m_seen(seen) {}
    short Draw(PnGL* gl) override { return Note(gl, "2D"); }
    short Draw3D(PnGL* gl) override { return Note(gl, "3D"); }

private:
    short Note(PnGL* gl, const char* form) {
        GLint depth = -1;
        if (m_bNames)
            glGetIntegerv(GL_NAME_STACK_DEPTH, &depth);
        const bool placed = (gl->m_nFlag & PnGL::kMatrixOn) != 0;
        m_seen.push_back({form, placed ? gl->m_matrix(0, 2) : 0.0, gl->m_nOwnerColor,
                          gp->m_bGLSelectName, depth});
        return 1;
    }
    std::vector<Seen>& m_seen;

public:
    static bool m_bNames;
};
bool Noter::m_bNames = false;

class PartDraw : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        part = new PnDbPart(nullptr, "p", PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
        t.model.AddEntity(part);
        part->DeclareShare();
        part->PartData()->AddEntity(new Noter(t.Layer0(), seen));
        part->SetColor(6, 0);
    }
    void TearDown() override {
        gp->m_bGLSelectName = 0;
        gp->m_bOwnColors = 0;
        Noter::m_bNames = false;
        DisplayTest::TearDown();
    }
    pntest::TestModel t;
    PnDbPart* part = nullptr;
    std::vector<Seen> seen;
};

TEST_F(PartDraw, ThreeDAndPlotFormsPlaceTheContent) {
    PnGL gl;
    gl.m_nPartDrawMode = 0;
    gl.m_bCountPartVisits = 0;
    gl.m_nOwnerColor = 2;
    gp->m_bOwnColors = 1;
    EXPECT_EQ(part->Draw3D(&gl), 1);
    part->SetDisp(0);
    EXPECT_EQ(part->Draw3D(&gl), 1) << "hidden: nothing drawn";
    // The plot draws hidden parts too, in the entities' own colours.
    EXPECT_EQ(part->HPGLDraw(&gl), 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].form, "3D");
    EXPECT_EQ(seen[0].dx, 5);
    EXPECT_EQ(seen[0].owner, 6);
    EXPECT_EQ(seen[1].form, "2D");
    EXPECT_EQ(seen[1].dx, 5);
    EXPECT_EQ(seen[1].owner, -9);
    EXPECT_EQ(gl.m_nOwnerColor, 2) << "the surface is left as it was";
    EXPECT_EQ(gl.m_nFlag & PnGL::kMatrixOn, 0);
    // Visits are counted only when the surface asks.
    part->SetVisitCount(0);
    gl.m_bCountPartVisits = 1;
    part->HPGLDraw(&gl);
    EXPECT_EQ(part->VisitCount(), 1);
}

TEST_F(PartDraw, SelectionNamesTheRightLevel) {
    PnGL gl;
    gl.m_nPartDrawMode = 0;
    // Word 2: the part names nothing, what it holds is asked to name itself;
    // the word is the caller's again for what follows.
    gp->m_bGLSelectName = 2;
    part->Draw3D(&gl);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].word, 1);
    EXPECT_EQ(gp->m_bGLSelectName, 2);

    // Word 1: the part's name is on the stack while its content draws.
    PnGL view(0, 0, 10, 10, 16, 16);
    view.m_nPartDrawMode = 0;
    pntest::Picture pic(16, 16);
    GLint after = -1;
    const bool drawn = pntest::DrawOnGL(view, pic, [&](PnGL& g) {
        GLuint buffer[64];
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(7);
        Noter::m_bNames = true;
        gp->m_bGLSelectName = 1;
        part->Draw3D(&g);
        glGetIntegerv(GL_NAME_STACK_DEPTH, &after);
        glRenderMode(GL_RENDER);
    });
    if (!drawn)
        GTEST_SKIP() << "no OpenGL on this machine";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].word, 0);
    EXPECT_EQ(seen[1].names, 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(gp->m_bGLSelectName, 1);
}

} // namespace

// The user's Escape, asked every 100 members of the whole walk, ends the
// draw of a tree there, however deep it has gone: the surface and the
// selection names come back as they were, level by level.
TEST_F(PartDraw, EscapeEndsTheTreeAndGivesTheSurfaceBack) {
    PnDbPart* parent = part;
    for (int level = 0; level < 3; ++level) {
        auto* inner = new PnDbPart(nullptr, "inner", PnGeMatrix::Translation(PnGeVector(1, 0, 0)));
        parent->PartData()->AddEntity(inner);
        for (int i = 0; i < 60; ++i)
            inner->PartData()->AddEntity(new Noter(t.Layer0(), seen));
        parent = inner;
    }
    PnGL gl;
    gl.m_nPartDrawMode = 0;
    gl.m_bCountPartVisits = 0;
    gl.m_nOwnerColor = 2;
    gp->m_bGLSelectName = 2;
    t.window.escapeAt = 2;
    EXPECT_EQ(part->Draw3D(&gl), 1);
    t.window.escapeAt = 0;
    // Asked before members 0 and 100: the second answer ends the walk in
    // the second level below the part, where its placement is three steps.
    EXPECT_EQ(t.window.escapeAsked, 2);
    ASSERT_EQ(seen.size(), 98u);
    EXPECT_EQ(seen.back().dx, 7);
    EXPECT_EQ(gl.m_nOwnerColor, 2);
    EXPECT_EQ(gl.m_nFlag & PnGL::kMatrixOn, 0);
    EXPECT_EQ(gp->m_bGLSelectName, 2);
    seen.clear();
    part->Draw3D(&gl);
    EXPECT_EQ(seen.size(), 181u) << "drawn whole once Escape is not pressed";
}
