// The handler bases: the table's activation and routing, the bases' rubber
// band and markers on a window picture, and picking through a selection
// pass over a small model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"

#include "handlerkit/VcEH.h"
#include "handlerkit/VcEHDB.h"
#include "handlerkit/VcEHPick.h"

// Mesa's driver leaks the selection stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n";
}

namespace {

// Counts what reaches it.
struct Probe : VcEH {
    Probe(VcEHDB* db, short type, int* alive) : VcEH(db, type, 0), alive(alive) { ++*alive; }
    ~Probe() override { --*alive; }
    short Activated(dvp::DvDC*) override {
        ++activations;
        return 0;
    }
    short Deactivated(dvp::DvDC*) override {
        ++deactivations;
        return 0;
    }
    short OnLButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) override {
        ++downs;
        return 0;
    }
    int* alive;
    int activations = 0, deactivations = 0, downs = 0;
};

struct Table : VcEHDB {
    VcEH* CreateEH(short type, int) override {
        if (type == 99)
            return nullptr; // a tool that cannot be made
        return new Probe(this, type, &alive);
    }
    int alive = 0;
};

TEST(HandlerTable, ActivationKeepsTheReservedToolAndBringsItBack) {
    Table t;
    EXPECT_EQ(t.GetActiveEHType(), 0);
    EXPECT_EQ(t.SetActiveEH(nullptr, 1, 1, 1, 0), 0);
    auto* first = static_cast<Probe*>(t.GetActiveEH());
    EXPECT_EQ(first->activations, 1);
    first->step = 7; // state the tool keeps

    EXPECT_EQ(t.SetActiveEH(nullptr, 5, 1, 1, 0), 0);
    EXPECT_EQ(t.GetActiveEHType(), 5);
    EXPECT_EQ(t.GetReservedEHType(), 1);
    EXPECT_EQ(t.GetReservedEH(), first);
    EXPECT_EQ(first->deactivations, 1);

    // Back to the reserved type: the same tool, with its state.
    EXPECT_EQ(t.SetActiveEH(nullptr, 1, 1, 1, 0), 0);
    EXPECT_EQ(t.GetActiveEH(), first);
    EXPECT_EQ(first->step, 7);
    EXPECT_EQ(t.GetReservedEHType(), 5);
    EXPECT_EQ(t.alive, 2);

    // Without keeping, the old tool goes.
    EXPECT_EQ(t.SetActiveEH(nullptr, 3, 0, 0, 0), 0);
    EXPECT_EQ(t.alive, 2) << "the zoom window stays reserved, the first tool is deleted";
    EXPECT_EQ(static_cast<Probe*>(t.GetActiveEH())->activations, 0) << "not told to activate";

    // A tool that cannot be made leaves the active one.
    VcEH* active = t.GetActiveEH();
    EXPECT_EQ(t.SetActiveEH(nullptr, 99, 1, 1, 0), 1);
    EXPECT_EQ(t.GetActiveEH(), active);
}

TEST(HandlerTable, InputGoesToTheActiveToolThenTheBasicOne) {
    Table t;
    EXPECT_EQ(t.OnLButtonDown(nullptr, 0, {1, 1}), 1) << "no tool at all";
    int basicAlive = 0;
    auto* basic = new Probe(&t, 0, &basicAlive);
    t.SetBasicEH(basic);
    EXPECT_EQ(t.OnLButtonDown(nullptr, 0, {1, 1}), 0);
    EXPECT_EQ(basic->downs, 1);
    t.SetActiveEH(nullptr, 2, 0, 0, 0);
    t.OnLButtonDown(nullptr, 0, {1, 1});
    EXPECT_EQ(static_cast<Probe*>(t.GetActiveEH())->downs, 1);
    EXPECT_EQ(basic->downs, 1);
    t.SetBasicEH2NULL();
    EXPECT_EQ(basicAlive, 0);
}

// A 200 x 100 window over a model, with a white picture to draw on.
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
    int Changed() const {
        int n = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                n += picture.Pixel(x, y) != dvp::DvRGB(255, 255, 255);
        return n;
    }
    VcModel model;
    VcGL gl;
    VcEHDB db;
    dvp::DvImage picture{200, 100};
    std::unique_ptr<dvp::DvDC> dc;
};

TEST(HandlerBase, TheRubberBandFollowsTheCursorAndLeavesNothingBehind) {
    Window w;
    VcEH eh(&w.db, 5, VD_RUBBER_RECT);
    eh.OnLButtonDown(w.dc.get(), 0, {20, 20});
    EXPECT_EQ(eh.OnMouseMove(w.dc.get(), 0, {60, 60}), 1) << "no band before step 2";
    eh.step = 2;
    EXPECT_EQ(eh.OnMouseMove(w.dc.get(), 0, {60, 60}), 0);
    EXPECT_EQ(eh.redrawFlag, 0);
    EXPECT_NE(w.picture.Pixel(40, 20), dvp::DvRGB(255, 255, 255)) << "top edge drawn";
    const int once = w.Changed();
    eh.OnMouseMove(w.dc.get(), 0, {100, 80});
    EXPECT_EQ(w.picture.Pixel(40, 60), dvp::DvRGB(255, 255, 255)) << "old bottom edge erased";
    EXPECT_GT(w.Changed(), once);
    eh.OnRButtonDown(w.dc.get(), 0, {100, 80});
    EXPECT_EQ(w.Changed(), 0) << "the band is gone";
    EXPECT_EQ(eh.step, 1);

    // A new picture under the band: the tool must not "erase" it again.
    eh.step = 2;
    eh.OnMouseMove(w.dc.get(), 0, {60, 60});
    w.picture.Fill(dvp::DvRGB(255, 255, 255));
    eh.redrawFlag = 1;
    eh.OnMouseMove(w.dc.get(), 0, {70, 70});
    EXPECT_EQ(w.picture.Pixel(40, 60), dvp::DvRGB(255, 255, 255));
    EXPECT_NE(w.picture.Pixel(45, 70), dvp::DvRGB(255, 255, 255));
}

TEST(HandlerBase, MarkersShowWhereThePointsAre) {
    Window w;
    VcEHPick pick(&w.db);
    VcPoint3D p = w.gl.view.DC2GC(50, 40);
    EXPECT_EQ(pick.HighLightPoint(w.dc.get(), &p, 1, 0, 1), 0);
    EXPECT_EQ(w.picture.Pixel(50, 40), dvp::DvRGB(255, 255, 0));
    EXPECT_EQ(pick.hoverX, 50);
    EXPECT_EQ(pick.hoverY, 40);
    dvui::DvPoint at{150, 60};
    pick.DrawVertex(w.dc.get(), at, 3);
    EXPECT_NE(w.picture.Pixel(150, 60), dvp::DvRGB(255, 255, 255));
    pick.DrawVertex(w.dc.get(), at, 3);
    EXPECT_EQ(w.picture.Pixel(150, 60), dvp::DvRGB(255, 255, 255)) << "inverting twice restores";
}

// A segment that draws and hit-tests itself.
class Segment : public Vc3DEntity {
public:
    Segment(VcPoint3D a, VcPoint3D b) : Vc3DEntity(110), a_(a), b_(b) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
    }
    short Draw(VcGL* gl) override {
        gl->DrawLine(a_, b_);
        return 0;
    }
    short HitTest(short, double tol, VcPoint2D* q, VcPoint2D*, VcPoint2D*, double* best) override {
        VcPoint3D p(q->x, q->y, 0.0), d = b_ - a_;
        double t = ((p - a_) * d) / (d * d);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double dist = (p - (a_ + d * t)).GetLength();
        if (dist > tol || dist >= *best)
            return 1;
        *best = dist;
        return 0;
    }
    short Pick(VcGL* gl, short, VcPoint2D* device, VcPoint3D* out) override {
        VcPoint3D q = gl->view.DC2GC(*device), d = b_ - a_;
        double t = std::clamp(((q - a_) * d) / (d * d), 0.0, 1.0);
        out[0] = a_ + d * t;
        return 0;
    }

private:
    VcPoint3D a_, b_;
};

TEST(Picking, TheEntityUnderTheCursorAndItsPoint) {
    Window w;
    auto* doc = new VcFile(9); // a 2D drawing
    // Two parallel lines 3 pixels apart, both within the aperture of the
    // point between them: the nearer one wins.
    const double k = w.gl.view.SCALE / w.gl.view.INITSCALE;
    auto* low = new Segment({-80, 0, 0}, {80, 0, 0});
    auto* high = new Segment({-80, 3 * k, 0}, {80, 3 * k, 0});
    doc->AddEntity(low);
    doc->AddEntity(high);
    w.model.files.AddTail(doc);
    doc->id = 7;
    w.model.fileType = 9;
    w.model.dimKind = 1;

    VcEHPick pick(&w.db);
    dvui::DvPoint nearHigh = pick.ModelToDevice({10, 2.2 * k, 0});
    VcPickEntity* hit = pick.SelectPickEntity(w.dc.get(), nearHigh, nearHigh);
    if (!hit && !w.gl.hglrc)
        GTEST_SKIP() << "no OpenGL context for selection passes here";
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->file, doc);
    EXPECT_EQ(hit->entity, high);
    EXPECT_EQ(hit->fileId, 7u);
    EXPECT_EQ(hit->entityId, high->id);

    dvui::DvPoint onLow = pick.ModelToDevice({-30, 0, 0});
    VcPoint3D out[3];
    ASSERT_EQ(pick.SelectPickPoint(w.dc.get(), onLow, out, 1), 0);
    EXPECT_NEAR(out[0].x, -30.0, k);
    EXPECT_NEAR(out[0].y, 0.0, 1e-9);

    dvui::DvPoint empty = pick.ModelToDevice({0, 30, 0});
    EXPECT_EQ(pick.SelectPickEntity(w.dc.get(), empty, empty), nullptr);
    EXPECT_EQ(pick.SelectPickPoint(w.dc.get(), empty, out, 1), 1);
    w.model.RemoveAllFile();
}

} // namespace
