// The markup tools on a table of their own, without the program: the
// factory's ids, the Shift and Ctrl constraints, where the dimension tools'
// lines meet, and what becomes of markup that nothing would own or that
// could not be sized.
#include <gtest/gtest.h>

#include <memory>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "dvui/DvMsg.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcEHMarkupDim.h"
#include "redpen/VcEHMarkupPick.h"
#include "redpen/VcMarkupPolyLine.h"

namespace {

// A 200 x 100 window over a model 200 x 100 units wide, one unit a pixel.
struct Window {
    Window() {
        model.gl = &gl;
        gl.model = &model;
        gl.ReSize(200, 100);
        VcMinMax box;
        box.AddToMinMax(-100.0, -50.0, 0.0);
        box.AddToMinMax(100.0, 50.0, 0.0);
        gl.view.InitData(box);
        picture.Fill(dvp::DvRGB(255, 255, 255));
        dc.reset(dvp::DvDC::CreateForImage(&picture));
        db.InitData(dc.get(), &model, nullptr, 0);
    }
    ~Window() {
        model.gl = nullptr;
        gl.model = nullptr;
    }
    VcModel model;
    VcGL gl;
    VcEHDB db;
    dvp::DvImage picture{200, 100};
    std::unique_ptr<dvp::DvDC> dc;
};

int MarkupCount(VcModel& model) {
    int n = 0;
    VcMarkupFile* file = model.markup ? model.markup->GetCurMarkupFile() : nullptr;
    if (file)
        for (unsigned int* l = file->layers.GetHeadPosition(); l;)
            n += static_cast<VcMarkupLayer*>(file->layers.GetNext(l))->entList.GetSize();
    return n;
}

TEST(ToolFactory, EachIdGivesItsToolAndRubberBand) {
    Window w;
    struct Row {
        int id, flag;
        short type, rubber;
    };
    const Row rows[] = {
        {30, 0, 30, 0},
        {31, 0, 31, 0},
        {32, 0, 32, 2},
        {33, 0, 33, 4},
        {34, 0, 34, 3},
        {35, 0, 35, 2},
        {36, 0, 36, 8},
        {37, 0, 37, 9},
        {38, 0, 38, 14},
        {39, 0, 39, 0},
        {40, 0, 40, 15},
        {41, 0, 41, 10},
        {42, 0, 42, 12},
        {43, 0, 43, 11},
        {44, 0, 44, 13},
        {45, 0, 45, 3},
        {46, 0, 46, 0},
        // Any other id: a plain tool whose type is the flag.
        {47, 5, 5, 0},
        // The id is taken on 16 bits.
        {0x10020, 0, 32, 2},
    };
    for (const Row& r : rows) {
        std::unique_ptr<VcEH> eh(CreateMarkupEH(&w.db, r.id, r.flag));
        ASSERT_TRUE(eh) << r.id;
        EXPECT_EQ(eh->type, r.type) << r.id;
        EXPECT_EQ(eh->rubberKind, r.rubber) << r.id;
        EXPECT_EQ(std::unique_ptr<VcEH>(CreateMarkupEH(nullptr, r.id, r.flag)), nullptr) << r.id;
    }
    std::unique_ptr<VcEH> line(CreateMarkupEH(&w.db, 0x10020, 0));
    EXPECT_TRUE(dynamic_cast<VcEHMarkupLine*>(line.get()));
    std::unique_ptr<VcEH> plain(CreateMarkupEH(&w.db, 47, 5));
    EXPECT_EQ(typeid(*plain), typeid(VcEHMarkup));
}

// From the second point on Shift keeps the row and Ctrl the column of the
// last point; the rectangle and cloud tools and the first point are free.
TEST(ToolConstraints, ShiftAndCtrlFromTheSecondPointOn) {
    Window w;
    struct Row {
        int id;
        short step;
        unsigned flags;
        int x, y;
    };
    const unsigned shift = dvui::MK_SHIFT, ctrl = dvui::MK_CONTROL, left = dvui::MK_LBUTTON;
    const Row rows[] = {
        {32, 2, shift, 150, 40},      {32, 2, shift | left, 150, 40}, {32, 2, ctrl, 40, 80},
        {32, 2, ctrl | left, 40, 80}, {32, 2, shift | ctrl, 150, 80}, {32, 2, 0, 150, 80},
        {32, 1, shift, 150, 80},      {34, 2, shift, 150, 80},        {45, 2, ctrl, 150, 80},
        {35, 3, ctrl, 40, 80},
    };
    for (const Row& r : rows) {
        std::unique_ptr<VcEH> eh(CreateMarkupEH(&w.db, r.id, 0));
        auto* tool = static_cast<VcEHMarkup*>(eh.get());
        tool->points.AddTail(new VcPoint3D(w.gl.view.DC2GC(40, 40)));
        tool->step = r.step;
        dvui::DvPoint p{150, 80};
        tool->SetRubberPoint(r.flags, &p);
        EXPECT_EQ(p.x, r.x) << r.id << " step " << r.step << " flags " << r.flags;
        EXPECT_EQ(p.y, r.y) << r.id << " step " << r.step << " flags " << r.flags;
        const VcPoint2D at = w.gl.view.GC2DC(tool->rubberPoint);
        EXPECT_NEAR(at.x, r.x, 1e-6);
        EXPECT_NEAR(at.y, r.y, 1e-6);
    }
}

TEST(ToolGeometry, LinesMeetOnlyWhenTheyCross) {
    VcEHMarkup tool;
    struct Row {
        VcPoint3D a1, a2, b1, b2;
        short result;
        VcPoint3D at;
    };
    const Row rows[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, 0, {5, 0, 0}},
        // Beyond the segments: the lines still meet.
        {{0, 0, 0}, {1, 1, 0}, {10, 0, 0}, {9, 1, 0}, 0, {5, 5, 0}},
        // In the y-z plane only.
        {{0, 0, 0}, {0, 2, 2}, {0, 4, 0}, {0, 0, 4}, 0, {0, 2, 2}},
        {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, 1, {}},
        // Skew: the projections cross, the lines do not.
        {{0, 0, 0}, {10, 0, 0}, {5, -5, 3}, {5, 5, 3}, 1, {}},
        // A line of no length.
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {5, 5, 5}, 1, {}},
    };
    for (const Row& r : rows) {
        VcPoint3D a1 = r.a1, a2 = r.a2, b1 = r.b1, b2 = r.b2, out(-1, -1, -1);
        EXPECT_EQ(tool.IntLineLine(&a1, &a2, &b1, &b2, &out), r.result);
        if (r.result == 0) {
            EXPECT_NEAR(out.x, r.at.x, 1e-9);
            EXPECT_NEAR(out.y, r.at.y, 1e-9);
            EXPECT_NEAR(out.z, r.at.z, 1e-9);
        }
    }
}

// A markup that counts its own end.
class Counted : public VcMarkupPolyLine {
public:
    Counted(VcPoint3D* a, VcPoint3D* b, int* ends)
        : VcMarkupPolyLine(a, b, VS_ATTRIB{0, 1.0, 0xFF}, VD_MRK_LINE), ends_(ends) {}
    ~Counted() override { ++*ends_; }

private:
    int* ends_;
};

TEST(ToolHandOver, MarkupNothingWouldOwnIsDeleted) {
    int ends = 0;
    VcEHDB lonely;
    VcEHMarkup tool(&lonely, VD_MRK_EH_LINE);
    VcPoint3D a(0, 0, 0), b(1, 0, 0);
    EXPECT_EQ(tool.AddMarkupEntity(new Counted(&a, &b, &ends), 0), 1u);
    EXPECT_EQ(ends, 1);

    // With a model the layer takes it, and keeps it.
    Window w;
    const short recursive = vgGVariable.eventRecursive;
    vgGVariable.eventRecursive = 1;
    VcEHMarkup kept(&w.db, VD_MRK_EH_LINE);
    EXPECT_EQ(kept.AddMarkupEntity(new Counted(&a, &b, &ends), 1), 0u);
    vgGVariable.eventRecursive = recursive;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(MarkupCount(w.model), 1);
}

// A picture 40 x 20 units big, to place as a symbol.
class Picture : public VcFile {
public:
    short GetMBox(VcMinMax* box) override {
        box->AddToMinMax(0.0, 0.0, 0.0);
        box->AddToMinMax(40.0, 20.0, 0.0);
        return 0;
    }
};

// A sizing click straight above or below the anchor gives no width: the
// tool keeps waiting for a usable one and makes nothing.
TEST(ToolSymbol, ASizingClickWithoutWidthIsRefused) {
    Window w;
    Picture picture;
    w.db.attachedDoc = &picture;
    const short recursive = vgGVariable.eventRecursive;
    vgGVariable.eventRecursive = 1;
    std::unique_ptr<VcEH> eh(CreateMarkupEH(&w.db, VD_MRK_EH_SYMBOL, 0));
    auto* tool = static_cast<VcEHMarkupSymbol*>(eh.get());
    dvp::DvDC* dc = w.dc.get();
    EXPECT_EQ(tool->OnLButtonDown(dc, dvui::MK_LBUTTON, {50, 60}), 0);
    EXPECT_EQ(tool->step, 2);
    for (const dvui::DvPoint p :
         {dvui::DvPoint{50, 20}, dvui::DvPoint{50, 90}, dvui::DvPoint{50, 60}}) {
        tool->OnMouseMove(dc, 0, p);
        EXPECT_NE(tool->OnLButtonDown(dc, dvui::MK_LBUTTON, p), 0);
        EXPECT_EQ(tool->step, 2);
        EXPECT_EQ(MarkupCount(w.model), 0);
    }
    // Twice the picture's width: scale 2.
    tool->OnMouseMove(dc, 0, {130, 40});
    EXPECT_EQ(tool->OnLButtonDown(dc, dvui::MK_LBUTTON, {130, 40}), 0);
    EXPECT_EQ(tool->step, 1);
    EXPECT_EQ(MarkupCount(w.model), 1);
    vgGVariable.eventRecursive = recursive;
    w.db.attachedDoc = nullptr;
}

} // namespace
