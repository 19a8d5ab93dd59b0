// Traces, solids, 3D faces and meshes drawn by their own Draw on the
// painting layer, by OpenGL and as HP-GL that hp2xx draws: the pictures
// agree, fills cover their areas and stop at the view; the undo journal
// takes their edits back and forth.
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnRecordSet.h"
#include "SurfShapes.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"

namespace {

using pntest::InkMask;
using pntest::NoGL;
using pntest::Picture;

// Window 80 x 60 on 400 x 300 pixels: 5 pixels a unit.
constexpr int kW = 400;
constexpr int kH = 300;

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

using pntest::Quad;

PsPolyMesh* Triangles() {
    return pntest::Faces({P(50, 40, 1), P(70, 40, 2), P(50, 55, 3), P(70, 55, 4)},
                         {{1, 2, -3}, {2, 4, 3}});
}

class SurfPicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        layer = model.Layer0();
    }
    PnDbSurf* Add(PsSurf* record, std::int16_t colour = 3) {
        table.emplace_back(new PnDbSurf(nullptr, colour, nullptr, 0.0, 1.0, layer, record));
        return table.back().get();
    }
    // A solid reaching out of the view, a trace, a bow tie, a face with a
    // hidden edge, a grid and a poly-face mesh.
    void BuildTable() {
        table.clear();
        Add(Quad<PsSolid>(P(-10, -10), P(20, -10), P(-10, 15), P(20, 15)));
        Add(Quad<PsTrace>(P(30, 5), P(45, 5), P(30, 20), P(45, 20)), 1);
        Add(Quad<PsSolid>(P(55, 5), P(75, 5), P(75, 25), P(55, 25)), 5);
        auto* face = Quad<PsFace3D>(P(5, 30), P(25, 30), P(25, 50), P(5, 50));
        face->m_nEdges = PsFace3D::kHide23;
        Add(face, 2);
        Add(pntest::Grid(3, 4, false, false, P(30, 35), 4.0,
                         [](int i, int j) { return 1.0 * (i + j); }),
            6);
        Add(Triangles(), 4);
    }
    void Draw(PnGL& gl) {
        for (const auto& e : table)
            e->Draw(&gl);
    }
    static bool Ink(const InkMask& m, double x, double y) {
        return m.At(static_cast<int>(x * 5), kH - static_cast<int>(y * 5));
    }

    pntest::TestModel model;
    PnDbLayerTableRecord* layer = nullptr;
    std::vector<std::unique_ptr<PnDbSurf>> table;
};

TEST_F(SurfPicture, FillsCoverTheirAreasAndStopAtTheView) {
    BuildTable();
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    pntest::DrawOnGdi(view, gdi, [&](PnGL& g) { Draw(g); });
    const InkMask a = InkMask::Of(gdi.image, false);
    // The clipped solid fills the part inside (20 x 15 units) and no more.
    int inside = 0;
    for (int y = kH - 75; y < kH; ++y)
        for (int x = 0; x < 100; ++x)
            inside += a.At(x, y);
    EXPECT_NEAR(inside, 20 * 15 * 25, 20 * 15 * 25 * 0.03);
    EXPECT_TRUE(Ink(a, 37, 12));  // inside the trace
    EXPECT_TRUE(Ink(a, 60, 8));   // inside the bow tie's lower triangle
    EXPECT_FALSE(Ink(a, 58, 15)); // between its two triangles
    EXPECT_FALSE(Ink(a, 15, 40)); // a face is only its edges
    EXPECT_TRUE(Ink(a, 25, 40));
    EXPECT_FALSE(Ink(a, 15, 50.1)); // the hidden edge
    EXPECT_TRUE(Ink(a, 38, 39));    // a grid row
    EXPECT_TRUE(Ink(a, 60, 40));    // the first triangle's visible edge
    EXPECT_FALSE(Ink(a, 50, 47));   // its hidden edge 3-1
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (!pntest::DrawOnGL(glView, gl, [&](PnGL& g) { Draw(g); }))
        return NoGL();
    const InkMask b = InkMask::Of(gl.image, false);
    EXPECT_GE(pntest::Within(a, b, 2), 0.98);
    EXPECT_GE(pntest::Within(b, a, 2), 0.98);
}

TEST_F(SurfPicture, PlotsDrawnByHp2xxOverlapTheScreen) {
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    PnGL view(0, 0, 80, 60, kW, kH);
    BuildTable();
    // The temporary folder is shared: a name of this process's own.
    const std::string plotName = "surfaces-" + std::to_string(::getpid());
    for (short fill : {1, 0}) {
        for (short dialect : {1, 2}) {
            SCOPED_TRACE(std::string(dialect == 1 ? "HP-GL" : "HP-GL/2") +
                         (fill ? " filled" : " outlined"));
            Picture screen(kW, kH);
            gvDisplay.Reset();
            gvDisplay.m_bFill = fill;
            pntest::DrawOnGdi(view, screen, [&](PnGL& g) { Draw(g); });
            const InkMask want = InkMask::Of(screen.image, false);
            const InkMask cut = pntest::PlottedByHp2xx(plotName, dialect, kW, kH, "IN;", [&] {
                gvDisplay.m_bFill = fill;
                Draw(view);
            });
            ASSERT_GT(cut.Count(), 1000);
            EXPECT_GE(pntest::Overlap(want, cut, 1), 0.97);
        }
    }
}

TEST_F(SurfPicture, EditsUndoAndRedo) {
    PnUndo* undo = model.model.Undo();
    PnDbSurf* trace = Add(Quad<PsTrace>(P(0, 0, 1), P(4, 0, 2), P(0, 2, 3), P(4, 2, 4)));
    PnDbSurf* mesh = Add(Triangles());
    // The model's lists own them from here.
    for (auto& e : table)
        model.model.AddEntity(e.release());
    table.clear();
    undo->ResetUndo();
    const auto state = [&] {
        std::ostringstream s;
        pntest::Describer d;
        for (const PnDbSurf* e : {trace, mesh})
            s << d.Of(e) << "\n";
        return s.str();
    };
    PnGePoint a = P(-1, -1), b = P(1, -1), c = P(-1, 5);
    int which = 0;
    unsigned short* marks = nullptr;
    ASSERT_EQ(trace->RectPick(0x200, a, b, c, which, &marks), 16);
    const std::vector<std::function<void()>> edits = {
        [&] { trace->Stretch(16, PnGeVector(1, 1, 0), marks); },
        [&] { mesh->Xform(PnGeMatrix::Rotation(30, P(1, 1))); },
        [&] { trace->Xform(PnGeMatrix(2, 0, 1, 0, 2, 0)); },
    };
    std::vector<std::string> states{state()};
    for (const auto& edit : edits) {
        undo->StartUndoWrite();
        edit();
        undo->EndUndoWrite();
        states.push_back(state());
        ASSERT_NE(states.back(), states[states.size() - 2]);
    }
    delete[] marks;
    for (std::size_t i = edits.size(); i > 0; --i) {
        ASSERT_EQ(undo->PelorUndo(1), 1) << i;
        EXPECT_EQ(state(), states[i - 1]) << "undo " << i;
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        ASSERT_EQ(undo->PelorRedo(1), 1) << i;
        EXPECT_EQ(state(), states[i + 1]) << "redo " << i;
    }
}

} // namespace
