// The markup-mode command's state in the control: on with a tab to show
// the view in, off (markup mode with it) without one or for the kinds and
// packages markup cannot cover.
#include <gtest/gtest.h>

#include "corvane/VcPluginContract.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "dvui/DvControls.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace {

class MarkupModeState : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        ASSERT_EQ(x_->OpenFile(VcString(at::kDgn.c_str()), 1, nullptr, 0, 0), 0);
        frame_ = x_->CurrentFrame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    // The command's state as the bars ask the frame for it.
    dvui::DvCmdUI State() {
        dvui::DvCmdUI ui(ID_MARKUP_MODE);
        ui.check = 2; // neither, so that an untouched state shows
        EXPECT_TRUE(frame_->OnCmdMsg(ID_MARKUP_MODE, &ui));
        return ui;
    }
    std::unique_ptr<DravelinX> x_;
    VcControlFrame* frame_ = nullptr;
};

TEST_F(MarkupModeState, FollowsTheTabsAndTheFlag) {
    ASSERT_GT(x_->Tabs().GetItemCount(), 0);
    for (const short flag : {0, 1}) {
        frame_->view->gl.markupMode = flag;
        const dvui::DvCmdUI ui = State();
        EXPECT_TRUE(ui.enabled);
        EXPECT_EQ(ui.check, flag);
        EXPECT_EQ(frame_->view->gl.markupMode, flag);
    }
    // Without a tab the view has no place: the command and the mode are off.
    ASSERT_EQ(x_->RemoveFrameTab(frame_), 0);
    ASSERT_EQ(x_->Tabs().GetItemCount(), 0);
    const dvui::DvCmdUI ui = State();
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(ui.check, 0);
    EXPECT_EQ(frame_->view->gl.markupMode, 0);
}

TEST_F(MarkupModeState, KindsAndPackagesWithoutMarkupTurnItOff) {
    struct Case {
        short type;
        const char* path;
    };
    const Case cases[] = {{VD_DOC_MEDIA, nullptr},
                          {37, nullptr},
                          {VD_DOC_HTML, nullptr},
                          {0, "/tmp/drawings.zip/part.dgn"},
                          {0, "/tmp/DRAWINGS.ZIP.d/part.dgn"}};
    VcView* view = frame_->view;
    auto* doc = static_cast<VcFile*>(view->model.files.GetHead());
    ASSERT_NE(doc, nullptr);
    const short type = view->model.fileType;
    const VcString path = doc->path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : std::to_string(c.type));
        view->model.fileType = c.path ? type : c.type;
        doc->path = c.path ? VcString(c.path) : path;
        view->gl.markupMode = 1;
        const dvui::DvCmdUI ui = State();
        EXPECT_FALSE(ui.enabled);
        EXPECT_EQ(ui.check, 0);
        EXPECT_EQ(view->gl.markupMode, 0);
    }
    view->model.fileType = type;
    doc->path = path;
}

} // namespace
