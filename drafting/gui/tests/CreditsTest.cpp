// The credits control: lines split as given, a still page centred, and the
// scroll rising one pixel per tick.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>
#include <vector>

#include "PnTestHost.h"
#include "pnframes/PnCredits.h"

namespace {

// The first and last rows of the control's picture that hold anything but
// the background colour; -1 when none.
std::pair<int, int> InkRows(const dvui::DvWnd& w) {
    QImage image = dvui::DvFrameWidget(&w)->grab().toImage();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(Credits, LinesAStillPageCentredAndAScrollThatRisesWithEachTick) {
    pft::HostWindow host;
    ASSERT_TRUE(host.Make(300, 240));
    PnAutoScrollStatic credits;
    EXPECT_EQ(credits.StartScrolling(), 0);
    ASSERT_TRUE(credits.Create(&host, {10, 10, 210, 210}, 70));
    credits.SetCredits("Dravelin\t|Drafting\n||Team|", '|');
    EXPECT_EQ(credits.GetLines(),
              (std::vector<std::string>{"Dravelin\t", "Drafting\n", "", "Team", ""}));

    auto still = InkRows(credits);
    ASSERT_GE(still.first, 0);
    // Centred: about as much room above the block as below it.
    EXPECT_LT(std::abs(still.first - (199 - still.second)), 24)
        << still.first << " " << still.second;
    pft::KeepPicture(&credits, "credits-still");

    ASSERT_EQ(credits.StartScrolling(), 1);
    EXPECT_TRUE(credits.IsScrolling());
    // Ticks by hand, so that their count is known: the first line comes
    // after 15 (the plain line height).
    auto tick = [&credits](int n) {
        for (int i = 0; i < n; ++i)
            credits.SendMessage(dvui::WM_TIMER, PnAutoScrollStatic::kTimerId, 0);
        credits.UpdateWindow();
    };
    tick(40);
    auto early = InkRows(credits);
    ASSERT_GE(early.first, 0);
    EXPECT_GT(early.first, 150);
    EXPECT_GT(credits.GetColumnWidth(), 0);
    tick(30);
    auto later = InkRows(credits);
    EXPECT_EQ(early.first - later.first, 30);
    pft::KeepPicture(&credits, "credits-scrolling");
    credits.EndScrolling();
    EXPECT_FALSE(credits.IsScrolling());
    host.DestroyWindow();
}

} // namespace
