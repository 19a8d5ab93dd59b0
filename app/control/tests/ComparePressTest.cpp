// A press in a pane of the control's compare view reaches the host as the
// ViewLButtonDown event, with the flags and the point of the press, as a
// press in the view itself does.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcCompareView.h"
#include "dvui/DvMsg.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace {

class ComparePress : public at::ControlFixture {};

TEST_F(ComparePress, EveryPaneRaisesTheEvent) {
    std::unique_ptr<DravelinX> x = MakeControl();
    ASSERT_NE(x, nullptr);
    const auto folder = at::Folder("compare-press");
    std::vector<std::string> paths;
    for (const char* name : {"a.step", "b.step"}) {
        paths.push_back((folder / name).string());
        std::filesystem::copy_file(std::string(DV_DATA_DIR) + "/step/screw.step", paths.back(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // CompareFiles returns 1 on success, unlike OpenFile, which returns 0.
    ASSERT_EQ(x->CompareFiles(paths[0], paths[1]), 1);
    dvui::DvPumpMessages();
    VcView* main = x->CurrentFrame()->view;
    ASSERT_NE(main, nullptr);
    std::vector<std::vector<int>> presses;
    x->Advise([&presses](int dispid, const std::vector<DvVariant>& args) {
        // The control raises other events too; only number 4 with its three arguments, the flags,
        // x and y, is recorded.
        if (dispid != 4 || args.size() != 3)
            return;
        std::vector<int> got;
        for (const DvVariant& a : args) {
            std::int32_t v = 0;
            a.ToLong(&v);
            got.push_back(v);
        }
        presses.push_back(got);
    });
    int panes = 0;
    for (VcView* pane : main->linkedViews) {
        // linkedViews may hold views that are not compare panes, so those are neither pressed nor
        // counted.
        if (!dynamic_cast<VcCompareView*>(pane))
            continue;
        ++panes;
        // Each pane gets its own x, 8 for the first and 9 for the second, so a recorded press can
        // be matched to the pane it came from.
        pane->SendMessage(dvui::WM_LBUTTONDOWN, dvui::MK_LBUTTON, dvui::MakeLParam(7 + panes, 9));
        pane->SendMessage(dvui::WM_LBUTTONUP, 0, dvui::MakeLParam(7 + panes, 9));
    }
    ASSERT_GE(panes, 2);
    // Exactly one event for each pane: a press reported twice fails here as surely as one that is
    // lost.
    ASSERT_EQ(presses.size(), static_cast<size_t>(panes));
    // Panes were counted from 1 but presses are indexed from 0, so 7 + panes in the loop above
    // becomes 8 + i here.
    for (int i = 0; i < panes; ++i)
        EXPECT_EQ(presses[size_t(i)], (std::vector<int>{int(dvui::MK_LBUTTON), 8 + i, 9}));
}

} // namespace
