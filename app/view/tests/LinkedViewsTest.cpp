// A container view of linked views, laid out as a compare lays them: side by
// side in its window, or one shown alone in the container's place.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VgFileType.h"
#include "ViewFixture.h"

namespace {

using at::Enabled;

// Drives a container view holding two or three linked views through its split, show-one and camera
// commands, then checks window rectangles, document visibility, tool, render mode and camera. A
// helper builds the container and gives each linked view its own loaded document. That document
// pointer also goes on the container's list, so both sides see the same shown flag. The tests send
// commands to the container and read the outcome from the linked views. A null from the helper
// means setup failed, so callers assert on it first.
class LinkedViews : public at::ViewFixture {
protected:
    // The container with `count` linked views, each showing a model of its
    // own; the container's model lists their first documents.
    VcView* Container(int count, bool sameModel = false) {
        VcView* c = OpenView("line 0 0 0 1 1 1\n", "container.igs");
        if (!c)
            return nullptr;
        c->model.RemoveAllFile();
        c->model.compareMode = 1; // the documents stay the linked views'
        for (int i = 0; i < count; ++i) {
            auto* v = new VcView;
            v->SetHost(HostOf(c));
            if (!v->CreateChild(c, {0, 0, 100, 100}, 0xE901 + i))
                return nullptr;
            // By default the first line ends at x = 10, 20, 30 for successive views, so the models
            // differ in extent; with sameModel it ends at 10 for all of them.
            VcString path(Model("linked" + std::to_string(i) + ".igs",
                                "line 0 0 0 " + std::to_string(sameModel ? 10 : 10 * (i + 1)) +
                                    " 5 5\nline 3 -4 2 -6 8 1\n")
                              .c_str());
            short plugin = 0;
            const short type = VgGetFileType(path, &plugin, 0);
            VcFile* doc = nullptr;
            unsigned char appended = 0;
            if (v->model.LoadFile(path, type, plugin, &doc, &appended, 0) != 0)
                return nullptr;
            v->OnInitialUpdate(0);
            // Modes 2, 3, 4 differ per view, so a test can tell whose mode the container took
            // over.
            v->gl.renderMode = static_cast<short>(2 + i);
            c->linkedViews[i] = v;
            c->model.files.AddTail(doc);
        }
        // Set only after the loop has filled the slots, so an early return never announces views
        // that were not built.
        c->linkedCount = static_cast<short>(count);
        return c;
    }
    // Gives the linked window's rectangle relative to the container's outer top-left corner, not
    // its client area.
    static dvui::DvRect Placed(VcView* container, VcView* linked) {
        const dvui::DvRect outer = container->GetWindowRect(), r = linked->GetWindowRect();
        return {r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
    }
};

TEST_F(LinkedViews, ThreeViewsStackTwoInTheLeftThirdAndTheThirdBesideThem) {
    VcView* c = Container(3);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Enabled(c, ID_LINKED_SPLIT));
    EXPECT_FALSE(Enabled(c, ID_ADD_FILES)); // no files join linked views
    c->SendCommand(ID_LINKED_SPLIT);
    const dvui::DvRect client = c->GetClientRect();
    const int w = client.Width(), h = client.Height();
    struct Box {
        int x, y, width, height;
    };
    // Integer division decides the odd pixels. For a 302 by 202 client, w / 3 is 100 and (h - 2) /
    // 2 is 100, giving {1, 1, 100, 100}, {1, 101, 100, 101} and {101, 1, 199, 200}.
    const Box want[] = {{1, 1, w / 3, (h - 2) / 2},
                        {1, (h - 2) / 2 + 1, w / 3, h / 2},
                        {w / 3 + 1, 1, 2 * (w / 3) - 1, h - 2}};
    for (int i = 0; i < 3; ++i) {
        const dvui::DvRect r = Placed(c, c->linkedViews[i]);
        EXPECT_EQ(r.left, want[i].x) << i;
        EXPECT_EQ(r.top, want[i].y) << i;
        EXPECT_EQ(r.Width(), want[i].width) << i;
        EXPECT_EQ(r.Height(), want[i].height) << i;
    }
}

TEST_F(LinkedViews, OneViewAloneThenAllAgainWithTheContainersTool) {
    VcView* c = Container(2);
    ASSERT_NE(c, nullptr);
    VcView* first = c->linkedViews[0];
    VcView* second = c->linkedViews[1];
    VcFile* firstDoc = static_cast<VcFile*>(first->model.files.GetHead());
    VcFile* secondDoc = static_cast<VcFile*>(second->model.files.GetHead());

    c->SendCommand(ID_LINKED_FIRST);
    EXPECT_EQ(c->linkedLayout, 1);
    EXPECT_EQ(c->partnerView, first);
    EXPECT_EQ(c->gl.renderMode, first->gl.renderMode);
    EXPECT_EQ(firstDoc->shown, 1);
    EXPECT_EQ(secondDoc->shown, 0);
    // Both linked windows are hidden even for the chosen view, because the container itself takes
    // its place.
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_FALSE(second->IsWindowVisible());
    {
        dvui::DvCmdUI ui(ID_LINKED_FIRST);
        c->OnCmdMsg(ID_LINKED_FIRST, &ui);
        EXPECT_EQ(ui.check, 1);
    }

    c->SendCommand(ID_LINKED_SECOND);
    EXPECT_EQ(c->linkedLayout, 2);
    EXPECT_EQ(c->partnerView, second);
    EXPECT_EQ(c->gl.renderMode, second->gl.renderMode);
    EXPECT_EQ(firstDoc->shown, 0);
    EXPECT_EQ(secondDoc->shown, 1);
    // The navigation commands put the layout back as it was.
    c->linkedLayout = 0;
    // The field was just zeroed, so the 2 expected next has to be recovered from other state.
    c->ReapplyLinkedLayout();
    EXPECT_EQ(c->linkedLayout, 2);

    // All again: each linked view shows, with the container's tool and
    // render mode.
    c->ActivateTool(VD_EH_PAN);
    // Gives one linked view a tool unlike the container's, so the pan expected after the split
    // must have been handed down.
    first->handlers.ActivateEH(VD_EH_ZOOMWINDOW, 1, 1, 0);
    c->SendCommand(ID_LINKED_SPLIT);
    EXPECT_EQ(c->linkedLayout, 0);
    for (VcView* v : {first, second}) {
        EXPECT_TRUE(v->IsWindowVisible());
        EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_PAN);
        // The container last took mode 3 from the second view while the first was built with 2, so
        // a match needs a mode to be carried across.
        EXPECT_EQ(v->gl.renderMode, c->gl.renderMode);
    }
    EXPECT_EQ(firstDoc->shown, 1);
    EXPECT_EQ(secondDoc->shown, 1);
    dvui::DvCmdUI ui(ID_LINKED_SPLIT);
    c->OnCmdMsg(ID_LINKED_SPLIT, &ui);
    EXPECT_EQ(ui.check, 1);
}

// The view direction, the up vector and the target of a view, and its
// scale as a multiple of the fit's.
struct Camera {
    VcPoint3D dir, up, org;
    double zoom;
};
Camera CameraOf(const VcView* v) {
    const VcWindowControl& w = v->gl.view;
    // Points from target to eye. Scaling to unit length drops the eye distance from the
    // comparison; eye and target must not coincide, or this divides by zero.
    VcPoint3D d = w.EYE - w.ORG;
    d = d * (1.0 / d.GetLength());
    VcPoint3D u = w.UPVEC * (1.0 / w.UPVEC.GetLength());
    // A scale of 100 against a fit scale of 50 gives 2, and a fitted view gives 1.
    return {d, u, w.ORG, w.SCALE / w.FITSCALE};
}

TEST_F(LinkedViews, ZoomsAndTurnsOfTheContainerReachEveryLinkedViewAlike) {
    // Equal models keep the targets comparable: ends at x = 10 and 20 would put the box centres at
    // x = 2 and 7.
    VcView* c = Container(2, true);
    ASSERT_NE(c, nullptr);
    c->SendCommand(ID_LINKED_SPLIT);
    // The order matters, since each step must change the camera left by the one before. A second
    // ID_ZOOM_FIT in a row, for example, would change nothing and leave the count short.
    const unsigned steps[] = {ID_ZOOM_IN,    ID_ZOOM_IN,    ID_ROTATE_90, ID_VIEW_ISOMETRIC,
                              ID_ZOOM_OUT,   ID_ROTATE_180, ID_VIEW_TOP,  ID_ZOOM_IN,
                              ID_ROTATE_270, ID_VIEW_LEFT,  ID_ZOOM_FIT};
    // Grows by at most one per step, as the whole condition is a single bool. A change of target
    // alone does not count.
    int moved = 0;
    Camera last = CameraOf(c->linkedViews[0]);
    for (unsigned step : steps) {
        c->SendCommand(step);
        const Camera a = CameraOf(c->linkedViews[0]), b = CameraOf(c->linkedViews[1]);
        // Each step moves the camera: the views follow something.
        moved += (a.dir - last.dir).GetLength() + (a.up - last.up).GetLength() > 1e-6 ||
                 std::fabs(a.zoom - last.zoom) > 1e-9;
        last = a;
        auto near = [step](const VcPoint3D& p, const VcPoint3D& q, const char* what) {
            EXPECT_NEAR(p.x, q.x, 1e-9) << what << " after " << step;
            EXPECT_NEAR(p.y, q.y, 1e-9) << what << " after " << step;
            EXPECT_NEAR(p.z, q.z, 1e-9) << what << " after " << step;
        };
        near(a.dir, b.dir, "direction");
        near(a.up, b.up, "up");
        near(a.org, b.org, "target");
        // Comparing the ratio with 1 makes the tolerance relative, so it holds at any zoom.
        EXPECT_NEAR(a.zoom / b.zoom, 1.0, 1e-9) << step;
    }
    EXPECT_EQ(moved, int(std::size(steps)));
}

TEST_F(LinkedViews, WithoutLinkedViewsTheLayoutCommandsAreOff) {
    VcView* v = OpenView("line 0 0 0 1 1 1\n", "alone.igs");
    ASSERT_NE(v, nullptr);
    for (unsigned id : {ID_LINKED_SPLIT, ID_LINKED_FIRST, ID_LINKED_SECOND})
        EXPECT_FALSE(Enabled(v, id)) << id;
    // Called directly, past the disabled command, to check that the method itself also declines
    // and leaves the layout at 0.
    EXPECT_EQ(v->ShowFirstLinkedView(), 0);
    EXPECT_EQ(v->linkedLayout, 0);
}

} // namespace
