// The program's logo on the main frame's top dock bar: its frames, its place
// beside the tool bar, its prompt and tip.
#include <gtest/gtest.h>

#include <vector>

#include "dvui/DvFrame.h"
#include "AppFixture.h"
#include "VcLogoButton.h"
#include "VcMainFrame.h"

namespace {

using Controls = at::AppFixture;

TEST_F(Controls, TheLogoTurnsThroughItsFrames) {
    ASSERT_TRUE(Start());
    VcLogoButton logo;
    EXPECT_FALSE(logo.LoadImages(310, 310, 0, 0xFFFFFF));
    EXPECT_EQ(logo.frameCount, -99);
    ASSERT_TRUE(logo.LoadImages(310, 310, 4, 0xFFFFFF));
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        logo.OnTimer(1);
        frames.push_back(logo.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(logo.smallImages.GetImageSize().cx, 16);
    EXPECT_EQ(logo.largeImages.GetImageSize().cx, 32);
}

TEST_F(Controls, TheLogoStandsAtTheRightOfTheTopDockBarUnlessABarReachesIt) {
    ASSERT_TRUE(Start());
    VcMainFrame* f = Frame();
    VcLogoButton& logo = f->logoButton;
    if (!logo.IsCreated())
        GTEST_SKIP() << "the animation is off in the settings";
    f->MoveWindow(0, 0, 1600, 700);
    f->RecalcLayout();
    dvui::DvPumpMessages();
    dvui::DvRect area;
    std::vector<dvui::DvRect> bars;
    ASSERT_TRUE(f->GetDockBarRect(dvui::AFX_IDW_DOCKBAR_TOP, &area, &bars));
    dvui::DvRect r = logo.GetWindowRect();
    EXPECT_EQ(r.Width(), area.Height());
    EXPECT_EQ(logo.IsWindowVisible(), bars.empty() || bars.back().right <= r.left);
    // Its prompt in the message pane while the mouse is over it, its tip
    // beside it.
    logo.OnMouseMove(0, {5, 5});
    EXPECT_EQ(f->statusBar.GetPaneText(0), "Dravelin");
    EXPECT_EQ(logo.GetToolTip(), "Dravelin 4.0");
    logo.SendMessage(dvui::WM_MOUSELEAVE);
    EXPECT_EQ(f->statusBar.GetPaneText(0), dvui::DvLoadString(dvui::AFX_IDS_IDLEMESSAGE));
    // A frame too narrow for the tool bar and the logo hides the logo.
    f->MoveWindow(0, 0, 300, 700);
    f->RecalcLayout();
    dvui::DvPumpMessages();
    EXPECT_FALSE(logo.IsWindowVisible());
}

} // namespace
