// The bars the frames report into, in the tests' window: the sizing edge of
// a docking bar, the output bar and the status bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"

#include "FrameFixture.h"
#include "dravelin_docframe/VcControlBars.h"
#include "dravelin_docframe/VcPanes.h"

namespace {

using Bars = at::FrameFixture;

TEST_F(Bars, TheSizingEdgeFacesTheFrameAndDraggingItResizesTheBar) {
    ASSERT_TRUE(Start());
    at::TestFrameWindow* f = Frame();
    VcWorkspaceBar& bar = f->explorerBar;
    dvui::DvPumpMessages();
    ASSERT_EQ(bar.dockBarId, dvui::AFX_IDW_DOCKBAR_LEFT);
    dvui::DvRect whole = bar.GetBarWindowRect();
    // Docked left: the edge is the bar's right side, and there the cursor
    // sizes.
    EXPECT_EQ(bar.borderRect.right, whole.right);
    EXPECT_EQ(bar.borderRect.left, whole.right - 6);
    EXPECT_EQ(bar.GetBarStyle() & dvui::CBRS_BORDER_ANY,
              dvui::CBRS_BORDER_ANY & ~dvui::CBRS_BORDER_RIGHT);
    dvui::DvPoint edge{whole.right - 3, whole.Height() / 2};
    bar.BarToScreen(&edge);
    EXPECT_EQ(bar.OnNcHitTest(edge), dvui::HTSIZE);
    dvui::DvPoint inside{whole.right / 2, whole.Height() / 2};
    bar.BarToScreen(&inside);
    EXPECT_NE(bar.OnNcHitTest(inside), dvui::HTSIZE);

    // A drag 50 pixels to the right widens it by 50; one that would leave
    // less than 12 pixels leaves 12.
    auto drag = [&](int dx) {
        dvui::DvPoint from = edge;
        bar.OnNcLButtonDown(dvui::HTSIZE, from);
        EXPECT_EQ(bar.tracking, 1);
        dvui::DvPoint to{from.x + dx, from.y};
        bar.ScreenToClient(&to);
        bar.OnMouseMove(0, to);
        bar.OnLButtonUp(0, to);
        EXPECT_EQ(bar.tracking, 0);
    };
    const int width = bar.vertSize.cx;
    drag(50);
    EXPECT_EQ(bar.vertSize.cx, width + 50);
    drag(-(width + 400));
    EXPECT_EQ(bar.vertSize.cx, 12);
    // A drag that loses the mouse to another window changes nothing.
    bar.OnNcLButtonDown(dvui::HTSIZE, edge);
    bar.OnCaptureChanged(f);
    EXPECT_EQ(bar.tracking, 0);
    EXPECT_EQ(bar.vertSize.cx, 12);

    // Docked at the right: the edge on its left side.
    f->DockControlBar(&bar, dvui::AFX_IDW_DOCKBAR_RIGHT);
    dvui::DvPumpMessages();
    ASSERT_EQ(bar.dockBarId, dvui::AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(bar.borderRect.left, 0);
    EXPECT_EQ(bar.borderRect.right, 6);

    // A bar docked at the top dragged up by 10 becomes 10 lower.
    VcOutputDlg& out = f->outputBar;
    out.EnableDocking(dvui::CBRS_ALIGN_ANY);
    f->DockControlBar(&out, dvui::AFX_IDW_DOCKBAR_TOP);
    f->ShowControlBar(&out, true, false);
    dvui::DvPumpMessages();
    ASSERT_EQ(out.dockBarId, dvui::AFX_IDW_DOCKBAR_TOP);
    dvui::DvRect o = out.GetBarWindowRect();
    EXPECT_EQ(out.borderRect.top, o.bottom - 6);
    const int height = out.horzSize.cy;
    dvui::DvPoint bottom{o.Width() / 2, o.bottom - 3};
    out.BarToScreen(&bottom);
    ASSERT_EQ(out.OnNcHitTest(bottom), dvui::HTSIZE);
    EXPECT_TRUE(out.OnSetCursor(dvui::HTSIZE));
    out.OnNcLButtonDown(dvui::HTSIZE, bottom);
    dvui::DvPoint up{bottom.x, bottom.y - 10};
    out.ScreenToClient(&up);
    out.OnMouseMove(0, up);
    out.OnLButtonUp(0, up);
    EXPECT_EQ(out.horzSize.cy, height - 10);

    // Floating: no edge, no size cursor.
    f->FloatControlBar(&bar, {400, 300}, dvui::CBRS_ALIGN_LEFT);
    dvui::DvPumpMessages();
    EXPECT_TRUE(bar.borderRect.Width() == 0 || bar.borderRect.Height() == 0);
    EXPECT_NE(bar.OnNcHitTest(edge), dvui::HTSIZE);
    EXPECT_FALSE(bar.OnSetCursor(dvui::HTNOWHERE));
}

TEST_F(Bars, TheOutputBarAppendsWhileShownAndReplacesWhileHidden) {
    ASSERT_TRUE(Start());
    VcOutputDlg& out = Frame()->outputBar;
    // The lines as the edit holds them (the window keeps line feeds only).
    auto text = [&out] {
        std::string t = out.edit.GetText();
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        return t;
    };
    ASSERT_FALSE(out.IsVisible());
    out.AddText("first\r\n");
    EXPECT_TRUE(out.IsVisible());
    out.AddText("second\r\n");
    EXPECT_EQ(text(), "first\nsecond\n");
    Frame()->ShowControlBar(&out, false, false);
    out.AddText("third\r\n");
    EXPECT_EQ(text(), "third\n");
    // Escape does not empty or close it; closing empties it.
    out.edit.OnKeyDown(dvui::VK_ESCAPE, 1, 0);
    EXPECT_EQ(text(), "third\n");
    out.SendMessage(dvui::WM_CLOSE);
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(out.IsVisible());
}

TEST_F(Bars, AViewsResultLinesReachTheOutputBar) {
    ASSERT_TRUE(Start({Model("part.igs")}));
    VcView* view = Children().at(0)->view;
    VcString line("Distance : 10.000\r\n");
    EXPECT_EQ(view->gl.PrintOnOutPutWnd(line, 0, 0, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(at::PumpUntil([&] { return Frame()->outputBar.IsVisible(); }));
    EXPECT_NE(Frame()->outputBar.edit.GetText().find("Distance : 10.000"), std::string::npos);
}

TEST_F(Bars, TheStatusBarHasFourPanesAndIgnoresTextsBeforeItsWindow) {
    VcStatusBar early;
    EXPECT_FALSE(early.SetPaneText(0, "too early"));
    ASSERT_TRUE(Start());
    VcStatusBar& bar = Frame()->statusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    const int widths[4] = {200, 100, 100, 220};
    for (int i = 0; i < 4; ++i) {
        unsigned id = 1, style = 0;
        int width = 0;
        ASSERT_TRUE(bar.GetPaneInfo(i, &id, &style, &width));
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(width, widths[i]);
        EXPECT_EQ(style == dvui::SBPS_STRETCH, i == 2);
    }
    EXPECT_TRUE(bar.SetPaneText(3, "12.5, 4.0"));
    EXPECT_EQ(bar.GetPaneText(3), "12.5, 4.0");
}

} // namespace
