// The measure options window over a mesh: the kinds and picks it offers,
// the tools it activates and the pick modes it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VcEHMeasure.h"
#include "VcMeasureOptionDlg.h"
#include "ViewFixture.h"

namespace {

// Each test opens a view on a box mesh, opens the options window through the view's command and
// then calls the window's methods in place of a user. What it checks lives in three places: the
// window's lists, the active tool's firstKind and secondKind, and the view's facetPickMode. A
// choice takes two calls, first the selection and then ApplyKind or the matching Changed call that
// acts on it. Expected texts are loaded from the same string resources by id, with a null string
// turned into an empty one.
std::string Text(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

class MeasureOptions : public at::ViewFixture {
protected:
    // The cast gives null both when no window was made and when it is of another class, so callers
    // assert the result before using it.
    VcMeasureOptionDlg* Open(VcView* v) {
        v->SendCommand(ID_MEASURE_OPTIONS);
        return dynamic_cast<VcMeasureOptionDlg*>(windows_.measureOptions);
    }
    static VcEHFacetMeasure* Tool(VcView* v) {
        // The cast is null while a tool that is not a facet measure is active, such as the dynamic
        // tool.
        return dynamic_cast<VcEHFacetMeasure*>(v->handlers.GetActiveEH());
    }
};

const char* const kMesh = "type 3\nbox 0 0 0 10 10 10\n";

TEST_F(MeasureOptions, TheCommandEndsWithTheDistanceToolAndItsFirstPicks) {
    VcView* v = OpenView(kMesh, "mesh.igs");
    ASSERT_NE(v, nullptr);
    VcMeasureOptionDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(v->model.measureShown, 1);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_FACET_DISTANCE);
    EXPECT_EQ(d->Kind(), 0);
    EXPECT_EQ(d->FirstPick(), 0);
    EXPECT_EQ(d->SecondPick(), 0);
    EXPECT_FALSE(d->ApplyEnabled());
    EXPECT_EQ(d->GetWindowText(), Text(62928) + "[" + v->FrameTitle() + "]");
    EXPECT_EQ(d->Items(VcMeasureOptionDlg::kKinds),
              (std::vector<std::string>{Text(62921), Text(62922), Text(62924), Text(62927)}));
    EXPECT_EQ(d->Items(VcMeasureOptionDlg::kSecondPick),
              (std::vector<std::string>{Text(62924), Text(62925), Text(62926), Text(62927)}));
    ASSERT_NE(Tool(v), nullptr);
    EXPECT_EQ(Tool(v)->firstKind, VD_FACET_VERTEX);
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_VERTEX);

    // The vertex kind: its tool, one first pick, the blank second.
    d->SelectKind(2);
    ASSERT_EQ(d->ApplyKind(), 1);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_FACET_POINT);
    EXPECT_EQ(d->Items(VcMeasureOptionDlg::kFirstPick), (std::vector<std::string>{Text(62924)}));
    EXPECT_EQ(d->Items(VcMeasureOptionDlg::kSecondPick), (std::vector<std::string>{" "}));
    EXPECT_EQ(Tool(v)->firstKind, VD_FACET_VERTEX);
    EXPECT_EQ(Tool(v)->secondKind, 13);
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_VERTEX);
}

TEST_F(MeasureOptions, TheListsFollowTheActiveToolAndItsPickModes) {
    VcView* v = OpenView(kMesh, "mesh.igs");
    ASSERT_NE(v, nullptr);
    VcMeasureOptionDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    v->handlers.ActivateEH(VD_EH_FACET_ANGLE, 1, 1, 0);
    ASSERT_NE(Tool(v), nullptr);
    // The kinds are set on the tool behind the window's back, so the lists can match them only
    // through the sync call that follows.
    Tool(v)->firstKind = VD_FACET_TRIANGLE;
    Tool(v)->secondKind = VD_FACET_X_AXIS;
    d->SyncWithActiveTool(v);
    EXPECT_EQ(d->Kind(), 1);
    EXPECT_EQ(d->FirstPick(), 1);
    EXPECT_EQ(d->SecondPick(), 3);
    EXPECT_FALSE(d->ApplyEnabled());
    // Another tool leaves the lists and enables Apply.
    v->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
    d->SyncWithActiveTool(v);
    EXPECT_EQ(d->Kind(), 1);
    EXPECT_EQ(d->SecondPick(), 3);
    EXPECT_TRUE(d->ApplyEnabled());
}

TEST_F(MeasureOptions, PicksWriteTheirModesAndCancelPutsTheOldModeBack) {
    VcView* v = OpenView(kMesh, "mesh.igs");
    ASSERT_NE(v, nullptr);
    VcMeasureOptionDlg* d = Open(v);
    ASSERT_NE(d, nullptr);
    // The second pick goes to the tool only; the first to both.
    const short mode = v->handlers.facetPickMode;
    d->SelectSecondPick(2);
    d->SecondPickChanged();
    EXPECT_EQ(Tool(v)->secondKind, VD_FACET_EDGE);
    EXPECT_EQ(v->handlers.facetPickMode, mode);
    d->SelectFirstPick(1);
    d->FirstPickChanged();
    EXPECT_EQ(Tool(v)->firstKind, VD_FACET_SURFACE);
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_SURFACE);

    d->SelectKind(1);
    d->ApplyKind();
    // Applying the angle kind moves the mode from surface to edge. Cancel must return to surface,
    // the mode in force before that kind was applied, not to the vertex mode the window opened
    // with.
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_EDGE);
    d->OnCancel();
    // The window's pointer is checked for null only after the queued messages have run.
    dvui::DvPumpMessages();
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_SURFACE);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_DYNAMIC);
    EXPECT_EQ(v->model.measureShown, 0);
    EXPECT_EQ(windows_.measureOptions, nullptr);
}

} // namespace
