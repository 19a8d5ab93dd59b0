// The option tree driven with clicks and the space key, its notifications,
// and its states kept in the host's profile.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QTreeWidget>

#include <vector>

#include "PnTestHost.h"
#include "dvui/DvApp.h"
#include "pnframes/PnOptionTree.h"

namespace {

using dvui::HTREEITEM;

struct Heard {
    unsigned id;
    int oldCheck;
    int newCheck;
    bool operator==(const Heard&) const = default;
};

class Page : public pft::HostWindow {
public:
    std::vector<Heard> changes;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        if (msg == dvui::WM_NOTIFY) {
            auto* c = reinterpret_cast<PnOptionChange*>(lParam);
            if (c->hdr.code == PN_OTN_OPTIONCHANGED)
                changes.push_back({c->id, c->oldCheck, c->newCheck});
            return 0;
        }
        return HostWindow::WindowProc(msg, wParam, lParam);
    }
};

class OptionTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.Make(300, 300));
        ASSERT_TRUE(tree.Create(&page, 0, {0, 0, 300, 300}, 80));
        HTREEITEM group = tree.AddControlGroup("Display", nullptr, true, 4, 4);
        ASSERT_NE(group, nullptr);
        grid = tree.AddCheckBox(1, "Grid", group, 1);
        snap = tree.AddCheckBox(2, "Snap", group, 0);
        lines = tree.AddRadioButton(10, "Lines", group, 1);
        dots = tree.AddRadioButton(11, "Dots", group, 0);
        crosses = tree.AddRadioButton(12, "Crosses", group, 0);
        tree.AddCheckBox(3, "Separator", group, 0);
        other = tree.AddRadioButton(13, "Apart", group, 1);
        ASSERT_TRUE(grid && snap && lines && dots && crosses && other);
        page.changes.clear();
    }
    void TearDown() override { page.DestroyWindow(); }

    void ClickLabel(HTREEITEM item) {
        auto* w = qobject_cast<QTreeWidget*>(dvui::DvFrameWidget(&tree));
        const dvui::DvRect r = tree.GetItemRect(item, true);
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {},
                          QPoint(r.left + 4, (r.top + r.bottom) / 2));
        dvui::DvPumpMessages();
    }

    Page page;
    PnOptionTreeCtrl tree;
    HTREEITEM grid = nullptr;
    HTREEITEM snap = nullptr;
    HTREEITEM lines = nullptr;
    HTREEITEM dots = nullptr;
    HTREEITEM crosses = nullptr;
    HTREEITEM other = nullptr;
};

TEST_F(OptionTree, ClicksAndSpaceToggleOptionsAndRadioRunsExcludeEachOther) {
    EXPECT_EQ(tree.GetOptionImages().GetImageCount(), 4);
    EXPECT_EQ(tree.AddCheckBox(0, "No id", nullptr, 0), nullptr);
    EXPECT_EQ(tree.AddRadioButton(1, "Taken", nullptr, 0), nullptr);

    ClickLabel(snap);
    EXPECT_EQ(tree.GetCheck(2u), 1);
    EXPECT_EQ(page.changes, (std::vector<Heard>{{2, 0, 1}}));

    // Checking "Crosses" unchecks "Lines" first; "Apart", past the check
    // box, keeps its state.
    page.changes.clear();
    ClickLabel(crosses);
    EXPECT_EQ(page.changes, (std::vector<Heard>{{10, 1, 0}, {12, 0, 1}}));
    EXPECT_EQ(tree.GetCheckedRadioButton(10, 12), 12u);
    EXPECT_EQ(tree.GetCheck(13u), 1);
    EXPECT_EQ(tree.GetSelectedItem(), crosses);

    // A checked radio button stays and says nothing, by click or space.
    page.changes.clear();
    ClickLabel(crosses);
    QTest::keyClick(dvui::DvFrameWidget(&tree), Qt::Key_Space);
    dvui::DvPumpMessages();
    EXPECT_TRUE(page.changes.empty());

    // Space on a check box toggles it; a read-only one does not move.
    tree.SelectItem(grid);
    QTest::keyClick(dvui::DvFrameWidget(&tree), Qt::Key_Space);
    dvui::DvPumpMessages();
    EXPECT_EQ(tree.GetCheck(1u), 0);
    tree.SetReadOnly(1u, true);
    ClickLabel(grid);
    EXPECT_EQ(tree.GetCheck(1u), 0);
    pft::KeepPicture(&tree, "option-tree");
    // The tree draws its rows: each label shows ink past its icon.
    const QImage shot = dvui::DvFrameWidget(&tree)->grab().toImage();
    for (HTREEITEM item : {grid, snap, lines, dots, crosses, other}) {
        const dvui::DvRect r = tree.GetItemRect(item, true);
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ink += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 10) << tree.GetItemText(item);
    }

    // SetCheck with the current state sends nothing; an invalid state makes
    // the item no option.
    page.changes.clear();
    tree.SetCheck(2u, 1);
    EXPECT_TRUE(page.changes.empty());
    tree.SetCheck(snap, 2);
    EXPECT_EQ(tree.GetCheck(snap), -1);
    EXPECT_FALSE(tree.IsCheckBox(snap));

    // A deleted option's id is free again.
    tree.DeleteItem(dots);
    EXPECT_EQ(tree.GetItemFromID(11), nullptr);
    EXPECT_NE(tree.AddCheckBox(11, "Again", nullptr, 0), nullptr);
}

TEST_F(OptionTree, StatesRoundTripThroughTheHostsProfile) {
    dvui::DvWinApp app("pnframes-options");
    app.SetRegistryKey("Dravelin Tests");
    // The profile outlives the test: what a run before this one stored goes.
    for (const char* id : {"1", "2", "3", "10", "11", "12", "13"})
        app.WriteProfileString("Options_Display", id, nullptr);
    // Nothing stored yet: nothing changes.
    tree.LoadState("Options", "Display");
    EXPECT_TRUE(page.changes.empty());

    tree.SetCheck(2u, 1);
    tree.SetCheck(11u, 1);
    tree.SetReadOnly(1u, true);
    ASSERT_EQ(tree.SaveState("Options", "Display"), 1);
    EXPECT_EQ(app.GetProfileInt("Options_Display", "1", 7), 1u);
    EXPECT_EQ(app.GetProfileInt("Options_Display", "11", 7), 1u);
    EXPECT_EQ(app.GetProfileInt("Options_Display", "10", 7), 0u);

    PnOptionTreeCtrl again;
    ASSERT_TRUE(again.Create(&page, 0, {0, 0, 100, 100}, 81));
    HTREEITEM g = again.AddControlGroup("Display", nullptr, true, 4, 4);
    again.AddCheckBox(1, "Grid", g, 0);
    again.AddCheckBox(2, "Snap", g, 0);
    again.AddRadioButton(10, "Lines", g, 1);
    again.AddRadioButton(11, "Dots", g, 0);
    page.changes.clear();
    again.LoadState("Options", "Display");
    EXPECT_EQ(again.GetCheck(1u), 1);
    EXPECT_EQ(again.GetCheck(2u), 1);
    EXPECT_EQ(again.GetCheckedRadioButton(10, 11), 11u);
    EXPECT_FALSE(page.changes.empty());
    again.DestroyWindow();
}

} // namespace
