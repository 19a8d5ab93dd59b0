// What the user does in a control's view reaches the host as the control's
// events, and the view's own commands send their lines to the peers while
// sync is on; a peer's line applied here sends nothing and tells nothing.
#include <gtest/gtest.h>

#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcCompareView.h"
#include "dravelin_view/VcView.h"
#include "dvui/DvBars.h"
#include "dvui/DvDialog.h"
#include "dvui/DvMsg.h"
#include "ControlFixture.h"
#include "MarkupDrive.h"
#include "VcControlFrame.h"

namespace {

namespace fs = std::filesystem;

// One event as the host receives it. The arguments are copied, so they can be checked after the
// callback has returned.
struct Heard {
    int dispid;
    std::vector<DvVariant> args;
};

// Records what a host would hear. Events go to heard_ in their order, and for event 7 the line is
// fetched at once into lines_, because GetCommand gives only the latest one. Tests act on the view
// by mouse, command or message and then compare the two lists.
class ViewEvents : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        // A copy: the markup saved goes beside it.
        const fs::path step = at::Folder("view-events") / "screw.step";
        fs::copy_file(fs::path(DV_DATA_DIR) / "step" / "screw.step", step);
        ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
        // Registered after the file is open, so events from the opening do not enter the lists.
        x_->Advise([this](int dispid, const std::vector<DvVariant>& args) {
            heard_.push_back({dispid, args});
            if (dispid == 7)
                lines_.push_back(x_->GetCommand());
        });
    }
    void TearDown() override {
        // The control goes first, as its callback writes to this fixture's members. The
        // collaboration flag is global and is cleared so that one test's sync mode does not reach
        // the next.
        x_.reset();
        vgGVariable.collaboration = 0;
        ControlFixture::TearDown();
    }
    VcView* View() const { return x_->CurrentFrame()->view; }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Heard& h : heard_)
            ids.push_back(h.dispid);
        return ids;
    }
    // Starts from -1, which no tested point or mode equals, so a conversion that writes nothing
    // shows as a mismatch.
    static std::int32_t Long(const DvVariant& v) {
        std::int32_t out = -1;
        v.ToLong(&out);
        return out;
    }

    std::unique_ptr<DravelinX> x_;
    std::vector<Heard> heard_;
    std::vector<std::string> lines_;
};

TEST_F(ViewEvents, PressesReachTheHostWithTheirPoint) {
    // Unequal fractions of width and height help to reveal swapped coordinates.
    const QPoint p = at::Part(View(), 0.25, 0.75);
    at::Mouse(View(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    at::Mouse(View(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    at::Mouse(View(), QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    at::Mouse(View(), QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    dvui::DvPumpMessages();
    at::Mouse(View(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    at::Mouse(View(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    std::vector<Heard> presses;
    // Events 4, 5 and 6 are the left press, the right press and the double click, in the order
    // they were made above. Exactly three may be there, so the releases must add none. The loop
    // checks x and y, which are the second and third arguments.
    for (const Heard& h : heard_)
        if (h.dispid >= 4 && h.dispid <= 6)
            presses.push_back(h);
    ASSERT_EQ(presses.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(presses[i].dispid, 4 + i);
        ASSERT_EQ(presses[i].args.size(), 3u);
        EXPECT_EQ(Long(presses[i].args[1]), p.x());
        EXPECT_EQ(Long(presses[i].args[2]), p.y());
    }
    // Sync is off: no line went out.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ViewEvents, NavigationSendsTheViewAndMarkupToolsDoNot) {
    x_->SetSyncMode(1);
    at::Drag(View(), at::Part(View(), 0.4, 0.4), at::Part(View(), 0.6, 0.5));
    ASSERT_FALSE(lines_.empty());
    // Only the start of the line is compared, because the numbers after it depend on the drag.
    EXPECT_EQ(lines_.back().rfind("SetView ", 0), 0u) << lines_.back();
    View()->OnMarkupMode();
    // A spin the drag left pending would send its own step.
    View()->gl.rotateRefX = View()->gl.rotateRefY = 0;
    dvui::DvPumpMessages();
    // Cleared after the pump, so neither the mode switch's own line nor a late message counts
    // against the click below.
    lines_.clear();
    at::Click(View(), at::Part(View(), 0.5, 0.5));
    dvui::DvPumpMessages();
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(ViewEvents, MarkupModeAndSaveAreToldAndAPeersSwitchIsNot) {
    x_->SetSyncMode(1);
    View()->OnMarkupMode();
    View()->OnMarkupSave();
    View()->OnMarkupMode();
    // The number is the mode before the switch: 0 is sent when markup goes on, 1 when it goes off.
    // The save between them sends no line.
    EXPECT_EQ(lines_, (std::vector<std::string>{"CHANGE_MARKUP_MODE 0 ", "CHANGE_MARKUP_MODE 1 "}));
    std::vector<int> told;
    for (const Heard& h : heard_)
        if (h.dispid == 8 || h.dispid == 9)
            told.push_back(h.dispid == 8 ? 8 : Long(h.args.at(0)) == 1 ? 91 : 90);
    EXPECT_EQ(told, (std::vector<int>{91, 8, 90}));

    // Applied from a peer: the mode follows, nothing is told or sent.
    heard_.clear();
    x_->TrustPeer("peer", false);
    // The mode is off at this point, so the line's 0 matches the state before the switch and turns
    // markup on.
    EXPECT_EQ(x_->ReceiveCommandFrom("peer", "CHANGE_MARKUP_MODE 0 "), 1);
    EXPECT_EQ(View()->gl.markupMode, 1);
    EXPECT_EQ(x_->ReceiveCommandFrom("peer", "ViewRender HIDDENLINE"), 1);
    EXPECT_EQ(View()->gl.renderMode, 5);
    // The list covers event 7 as well, so this also shows that an applied line is not echoed.
    EXPECT_EQ(Ids(), std::vector<int>{});
}

TEST_F(ViewEvents, ANamedViewIsToldWithItsName) {
    ASSERT_NE(VgSaveCurrentView(View(), "North side"), nullptr);
    EXPECT_EQ(VgSaveCurrentView(View(), ""), nullptr);
    // Two saves were tried but only one is told: the one without a name returns null and raises no
    // event.
    ASSERT_EQ(Ids(), std::vector<int>{11});
    EXPECT_EQ(heard_[0].args.at(0).ToString(), "North side");
}

TEST_F(ViewEvents, InStepWithPeersFileOpenAndTheToolsPeersCannotFollowAreOff) {
    // Asks for a command's state by routing an update object through the view, without running the
    // command.
    auto enabled = [this](unsigned id) {
        dvui::DvCmdUI ui(id);
        View()->OnCmdMsg(id, &ui);
        return ui.enabled;
    };
    dvui::DvToolBar& bar = x_->ToolBar();
    const int open = bar.CommandToIndex(dvui::ID_FILE_OPEN);
    ASSERT_GE(open, 0);
    View()->OnMarkupMode();
    const unsigned tools[] = {ID_MARKUP_SYMBOL, ID_MARKUP_HYPERLINK, ID_MARKUP_HYPERLINK_GO};
    // Mode 0 comes first as the baseline, so that a tool found off in mode 1 is off because of
    // sync.
    for (const short mode : {0, 1}) {
        x_->SetSyncMode(mode);
        // The bar's buttons take their state from this update, so it must follow the mode change
        // before the button is read.
        bar.OnUpdateCmdUI(x_->CurrentFrame(), false);
        EXPECT_EQ(bar.IsButtonEnabled(open), mode == 0);
        for (unsigned id : tools)
            EXPECT_EQ(enabled(id), mode == 0) << id << " in mode " << mode;
        EXPECT_TRUE(enabled(ID_MARKUP_TEXT)) << "other tools keep their rule";
    }
}

TEST_F(ViewEvents, TheBarsCompareButtonReachesTheControl) {
    int dialogs = 0;
    // Counts the dialog instead of showing it; returning false cancels it, so no second document
    // is needed.
    dvui::DvSetModalHook([&](dvui::DvDialog*) {
        ++dialogs;
        return false; // cancelled
    });
    dvui::DvToolBar& bar = x_->ToolBar();
    bar.PressButton(bar.CommandToIndex(ID_COMPARE));
    // The hook refers to a local counter and must be taken out before the test ends.
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(ViewEvents, ASpinStepSendsTheViewFromBeforeIt) {
    x_->SetSyncMode(1);
    View()->SendMessage(VD_WM_SPIN, 0, 0);
    EXPECT_TRUE(lines_.empty()) << "no step pending, nothing sent";
    // A copy, since the step below changes the view in place.
    const VcWindowControl before = View()->gl.view;
    // A nonzero reference is what makes a step pending; the message sent before it found none and
    // sent nothing.
    View()->gl.rotateRefX = 12;
    View()->SendMessage(VD_WM_SPIN, 0, 0);
    ASSERT_EQ(lines_.size(), 1u);
    // This view has moved on while the line holds the earlier position, so the peer's eye is
    // compared with the copy and not with the current view.
    EXPECT_NE(View()->gl.view.EYE.x, before.EYE.x);
    // The peer put where this view stood before the step.
    auto peer = MakeControl();
    ASSERT_NE(peer, nullptr);
    const fs::path step = fs::path(DV_DATA_DIR) / "step" / "screw.step";
    ASSERT_EQ(peer->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    peer->TrustPeer("a", false);
    peer->ReceiveCommandFrom("a", lines_[0]);
    // Exact equality of doubles requires the line to carry enough digits to read back the same
    // value.
    EXPECT_EQ(peer->CurrentFrame()->view->gl.view.EYE.x, before.EYE.x);
    EXPECT_EQ(peer->CurrentFrame()->view->gl.view.EYE.y, before.EYE.y);
}

TEST_F(ViewEvents, MarkupModeShowsTheFramesOwnColourBar) {
    VcControlFrame* frame = x_->CurrentFrame();
    EXPECT_FALSE(frame->colorBar.IsCreated()) << "made on first use";
    View()->OnMarkupMode();
    ASSERT_TRUE(frame->colorBar.IsCreated());
    EXPECT_TRUE(frame->colorBar.IsVisible());
    EXPECT_TRUE(frame->colorPicker.IsCreated());
    EXPECT_TRUE(frame->lineStylePicker.IsCreated());
    const int colour = frame->colorBar.CommandToIndex(ID_MARKUP_COLOR);
    ASSERT_GE(colour, 0);
    // The addresses are compared, so the button must hold this frame's own picker and not another
    // one of the same kind.
    EXPECT_EQ(frame->colorBar.GetButtonControl(colour), &frame->colorPicker);
    View()->OnMarkupMode();
    // Leaving markup mode hides the bar; the next switch must bring it back into view.
    EXPECT_FALSE(frame->colorBar.IsVisible());
    View()->OnMarkupMode();
    EXPECT_TRUE(frame->colorBar.IsVisible()) << "shown again";
}

} // namespace
