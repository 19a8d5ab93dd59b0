// The control's own windows beside its frames: the output window and what
// reaches the host from it.
#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcList.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvApp.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvPrint.h"
#include "dvui/DvQt.h"
#include "VcControlFrame.h"
#include "VcControlOutputDlg.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "dravelin_docframe/VcMarkupLayerDlg.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_docframe/VcWorkspaceBar.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "ControlFixture.h"

namespace {

class Panes : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        x_->Advise([this](int dispid, const std::vector<DvVariant>& args) {
            events_.push_back({dispid, args});
        });
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    short Call(const std::string& name, std::vector<DvVariant> args) {
        DvVariant result;
        EXPECT_EQ(x_->Invoke(name, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << name;
        std::int16_t value = -1;
        result.ToShort(&value);
        return value;
    }
    static bool Shown(const dvui::DvWnd* w) { return dvui::DvFrameWidget(w)->isVisible(); }

    std::unique_ptr<DravelinX> x_;
    std::vector<std::pair<int, std::vector<DvVariant>>> events_;
};

TEST_F(Panes, TheOutputWindowShowsHidesAndKeepsItsLastLinesInView) {
    // Made hidden on first use; 1 shows, 0 hides, anything else changes
    // nothing.
    EXPECT_EQ(Call("EnableOutputBar", {DvVariant(std::int16_t(0))}), 1);
    VcControlOutputDlg* out = x_->OutputWindow();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(Shown(out));
    struct Step {
        std::int16_t show;
        bool shown;
    } steps[] = {{1, true}, {7, true}, {0, false}, {-1, false}};
    for (const Step& s : steps) {
        DvVariant result;
        std::vector<DvVariant> args{DvVariant(s.show)};
        ASSERT_EQ(x_->Invoke(80, DV_DISPATCH_METHOD, args, &result), DV_S_OK);
        EXPECT_EQ(Shown(out), s.shown) << s.show;
    }

    // Hidden, the text starts again; shown, it grows.
    out->AddText("old\r\n", 0, 0, 0, "", "");
    Call("EnableOutputBar", {DvVariant(std::int16_t(0))});
    out->AddText("one\ntwo", 0, 0, 0, "", "");
    EXPECT_TRUE(Shown(out));
    EXPECT_EQ(out->Text(), "one\ntwo");
    EXPECT_EQ(out->FirstVisibleLine(), 0);
    out->AddText("\n3\n4\n5\n6\n7\n8\n9\n10", 0, 0, 0, "", "");
    EXPECT_EQ(out->FirstVisibleLine(), 7);
    EXPECT_TRUE(events_.empty());

    // A line marked for the host reaches it with its four values.
    out->AddText("\npicked", 1, 12, -3, "LINE", "layer 2");
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].first, 2);
    EXPECT_EQ(events_[0].second,
              (std::vector<DvVariant>{DvVariant(std::int32_t(12)), DvVariant(std::int32_t(-3)),
                                      DvVariant("LINE"), DvVariant("layer 2")}));
    // Without an owner nothing fires; switched off nothing changes.
    out->owner = nullptr;
    out->AddText("\nagain", 1, 1, 1, "a", "b");
    EXPECT_EQ(events_.size(), 1u);
    out->enabled = 0;
    const std::string before = out->Text();
    out->AddText("\nignored", 1, 1, 1, "a", "b");
    EXPECT_EQ(out->Text(), before);
    out->owner = x_.get();
    out->enabled = 1;

    // The box fills the window but for a margin of 10.
    out->MoveWindow(0, 0, 300, 150);
    dvui::DvPumpMessages();
    auto* box = dvui::DvFrameWidget(out)->findChild<QPlainTextEdit*>("1263");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(10, 10, 280, 130));

    // What a view reports goes there too, and stays in the control's list.
    x_->AddOutputText("\nfrom the view", 0, 0, 0, "", "");
    EXPECT_NE(out->Text().find("from the view"), std::string::npos);
    EXPECT_EQ(x_->output.back(), "\nfrom the view");
}

// Dragging the edge of the frame's workspace bar: the view beside it
// follows as the mouse is let go, and the bar fills the frame's height.
TEST_F(Panes, TheFrameFollowsTheWorkspaceBarsNewWidth) {
    const std::string step = std::string(DV_DATA_DIR) + "/step/screw.step";
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    VcControlFrame* frame = x_->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    if (!frame->workspaceShown)
        frame->ToggleWorkspaceBar();
    dvui::DvPumpMessages();
    VcWorkspaceBar& bar = frame->workspaceBar;
    ASSERT_TRUE(bar.IsVisible());
    const dvui::DvRect client = frame->GetClientRect();
    EXPECT_EQ(bar.CalcFixedLayout(false, false).cy, client.Height());
    auto viewLeft = [&] {
        dvui::DvPoint p{0, 0};
        frame->view->ClientToScreen(&p);
        frame->ScreenToClient(&p);
        return p.x;
    };
    const int before = viewLeft();
    const int width = bar.vertSize.cx;
    EXPECT_EQ(before, width);
    // The edge taken at its middle and let go 40 pixels to the right.
    ASSERT_EQ(bar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_LEFT);
    bar.dockBarId = bar.GetDockBarID();
    bar.tracking = 1;
    bar.trackerRect = {width - 3, 0, width + 3, client.Height()};
    bar.dragStart = {width, client.Height() / 2};
    dvui::DvPoint up{width + 40, client.Height() / 2};
    frame->ClientToScreen(&up);
    bar.ScreenToClient(&up);
    bar.OnLButtonUp(0, up);
    EXPECT_EQ(bar.tracking, 0);
    EXPECT_EQ(bar.vertSize.cx, width + 40);
    EXPECT_EQ(viewLeft(), width + 40);
}

// The control's frames ask the control: opening the section window, which
// is the control's, hides the workspace bar and keeps it hidden while the
// window is up; once it is closed the bar comes back.
TEST_F(Panes, OpeningTheSectionWindowKeepsTheWorkspaceBarHidden) {
    const std::string step = std::string(DV_DATA_DIR) + "/step/screw.step";
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    VcControlFrame* frame = x_->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->workspaceShown, 1) << "3D models show the bar";
    frame->view->SendCommand(ID_SECTION_WINDOW);
    dvui::DvPumpMessages();
    VcSectionHost* section = VcControlModule::Instance().ToolWindows().section;
    ASSERT_NE(section, nullptr) << "the control's own section window";
    ASSERT_TRUE(section->IsShown());
    EXPECT_EQ(frame->workspaceShown, 0);
    frame->SendCommand(ID_WORKSPACE_TOGGLE);
    EXPECT_EQ(frame->workspaceShown, 0) << "the toggle is blocked while the window is up";
    dvui::DvCmdUI ui(ID_WORKSPACE_TOGGLE);
    frame->OnCmdMsg(ID_WORKSPACE_TOGGLE, &ui);
    EXPECT_FALSE(ui.enabled);

    section->Show(false);
    frame->SendCommand(ID_WORKSPACE_TOGGLE);
    EXPECT_EQ(frame->workspaceShown, 1);
}

// The host's window takes input while the control prints.
TEST_F(Panes, PrintingLeavesTheHostsWindowAlone) {
    const auto folder = at::Folder("print");
    const std::string step = (folder / "screw.step").string();
    std::filesystem::copy_file(std::string(DV_DATA_DIR) + "/step/screw.step", step,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    struct Watch : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            changes += e->type() == QEvent::EnabledChange ? 1 : 0;
            return false;
        }
    } watch;
    x_->Widget()->installEventFilter(&watch);
    const std::string pdf = (folder / "page.pdf").string();
    dvui::DvSetPrintDialogHook([&](dvp::DvPrinter& printer, dvui::DvPrintDlgData&) {
        printer.SetOutputFile(pdf);
        return dvp::IDOK;
    });
    std::vector<DvVariant> none;
    DvVariant result;
    EXPECT_EQ(x_->Invoke("Print", DV_DISPATCH_METHOD, none, &result), DV_S_OK);
    dvui::DvSetPrintDialogHook(nullptr);
    x_->Widget()->removeEventFilter(&watch);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(watch.changes, 0);
    EXPECT_TRUE(x_->Widget()->isEnabled());
}

// Two files compared: those shown by frames of their own move into the new
// frame, which takes their place; a pair that cannot be compared changes
// nothing.
TEST_F(Panes, ComparingFilesGathersThemInANewFrame) {
    const auto folder = at::Folder("compare");
    std::vector<std::string> paths;
    for (const char* name : {"a.step", "b.step", "c.step"}) {
        paths.push_back((folder / name).string());
        std::filesystem::copy_file(std::string(DV_DATA_DIR) + "/step/screw.step", paths.back(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(x_->OpenFile(VcString(paths[size_t(i)].c_str()), 1, nullptr, 0, 0), 0);
    ASSERT_EQ(x_->Frames().size(), 2u);
    const size_t boxes = at::Boxes::Seen().size();
    EXPECT_EQ(x_->CompareFiles(paths[0], paths[0]), 0);
    EXPECT_EQ(at::Boxes::Seen().size(), boxes + 1);
    EXPECT_EQ(x_->Frames().size(), 2u);

    // One file from a frame, one from disk.
    ASSERT_EQ(x_->CompareFiles(paths[0], paths[2]), 1);
    dvui::DvPumpMessages();
    ASSERT_EQ(x_->Frames().size(), 2u);
    VcControlFrame* compare = x_->CurrentFrame();
    EXPECT_EQ(x_->DocumentPaths(compare), (std::vector<std::string>{paths[0], paths[2]}));
    EXPECT_NE(compare->GetTitle().find(" + "), std::string::npos) << compare->GetTitle();
    EXPECT_EQ(x_->Tabs().GetItemCount(), 2);
    EXPECT_EQ(x_->GetTabFrame(x_->Tabs().GetCurSel()), compare);
}

// Two controls on one drawing, each host carrying its control's lines to
// the other: what the panes show and hide reaches the peer.
class PanesInSync : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // A copy of its own: markup saved beside it stays in the test's folder.
        const auto folder =
            at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        kDgn = (folder / "screw.step").string();
        std::filesystem::copy_file(std::string(DV_DATA_DIR) + "/step/screw.step", kDgn,
                                   std::filesystem::copy_options::overwrite_existing);
        for (auto* x : {&a_, &b_}) {
            *x = MakeControl();
            ASSERT_NE(*x, nullptr);
            ASSERT_EQ((*x)->OpenFile(VcString(kDgn.c_str()), 1, nullptr, 0, 0), 0);
        }
        a_->SetSyncMode(1);
        b_->TrustPeer("a", false);
        a_->Advise([this](int dispid, const std::vector<DvVariant>&) {
            if (dispid != 7)
                return;
            lines_.push_back(a_->GetCommand());
            b_->ReceiveCommandFrom("a", a_->GetCommand());
        });
    }
    void TearDown() override {
        a_.reset();
        b_.reset();
        vgGVariable.collaboration = 0;
        ControlFixture::TearDown();
    }
    static VcEntityTree* Tree(DravelinX& x) {
        VcFileView* pane = x.CurrentFrame()->FileView();
        return pane ? VcEntityTree::Of(pane->Tree()) : nullptr;
    }
    std::string Last() const { return lines_.empty() ? std::string() : lines_.back(); }

    std::string kDgn;
    std::unique_ptr<DravelinX> a_;
    std::unique_ptr<DravelinX> b_;
    std::vector<std::string> lines_;
};

TEST_F(PanesInSync, TheEntityTreeRelaysWhatItShowsAndHides) {
    VcEntityTree* tree = Tree(*a_);
    ASSERT_NE(tree, nullptr);
    std::string upper = kDgn;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QTreeWidgetItem* file = tree->FindFileItem(upper);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(tree->FindFileItem(kDgn + ".x"), nullptr);

    // The file's image hides it here and at the peer, and shows it again.
    tree->OnPress(file, true, 0);
    EXPECT_EQ(Last(), "HideFile 0 [screw.step] ");
    EXPECT_EQ(Doc(*b_)->shown & 1, 0);
    tree->OnPress(file, true, 0);
    EXPECT_EQ(Last(), "HideFile 1 [screw.step] ");
    EXPECT_EQ(Doc(*b_)->shown & 1, 1);

    // An entity's image: its identifier, its display byte and its file.
    file->setExpanded(true);
    ASSERT_GT(file->childCount(), 0);
    QTreeWidgetItem* first = file->child(0);
    auto* entity = reinterpret_cast<VcEntity*>(first->data(0, VD_ROLE_OBJECT).value<quintptr>());
    ASSERT_NE(entity, nullptr);
    // A group's members follow it, each with a line of its own.
    for (const int shown : {0, 1}) {
        const size_t before = lines_.size();
        if (shown)
            tree->OnCommand(ID_TREE_SHOW);
        else
            tree->OnPress(first, true, 0);
        EXPECT_EQ(entity->visible, shown);
        ASSERT_GT(lines_.size(), before);
        EXPECT_EQ(lines_[before], "PickHide HIDE " + std::to_string(entity->GetID()) + " " +
                                      std::to_string(shown) + " [screw.step] ");
    }

    // Shared, Show on a file only brings it back here; Hide leaves it.
    const size_t sent = lines_.size();
    Doc(*a_)->shown = 0;
    tree->OnPress(file, false, 0);
    tree->OnCommand(ID_TREE_HIDE);
    EXPECT_EQ(Doc(*a_)->shown & 1, 0);
    tree->OnCommand(ID_TREE_SHOW);
    EXPECT_EQ(Doc(*a_)->shown & 1, 1);
    EXPECT_EQ(lines_.size(), sent);

    // What would change the model here alone is greyed in the menus.
    auto disabled = [&] {
        const QRect at = tree->parent()
                             ? static_cast<QTreeWidget*>(tree->parent())->visualItemRect(file)
                             : QRect();
        tree->OnContextMenu(at.center());
        auto menus =
            static_cast<QWidget*>(tree->parent())->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        if (menus.isEmpty())
            return -1;
        int count = 0;
        for (QAction* action : menus.back()->actions())
            count += action->isSeparator() || action->menu() || action->isEnabled() ? 0 : 1;
        delete menus.back();
        return count;
    };
    EXPECT_GT(disabled(), 0);

    // Sync off: the tree changes only this control.
    a_->SetSyncMode(0);
    EXPECT_EQ(disabled(), 0);
    tree->OnPress(file, true, 0);
    EXPECT_EQ(lines_.size(), sent);
    EXPECT_EQ(Doc(*b_)->shown & 1, 1);
}

TEST_F(PanesInSync, ClosingTheOnlyFileFromTheTreeUnloadsIt) {
    VcEntityTree* tree = Tree(*a_);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* file = tree->FindFileItem(kDgn);
    ASSERT_NE(file, nullptr);
    VcControlFrame* frame = a_->CurrentFrame();
    tree->CloseFileItem(file);
    ASSERT_TRUE(at::PumpUntil([&] { return a_->DocumentPaths(frame).empty(); }));
    // The frame stays in the control, empty.
    EXPECT_EQ(a_->Frames().size(), 1u);
    EXPECT_EQ(a_->CurrentFrame(), frame);
}

TEST_F(PanesInSync, TheMarkupAndViewPanesRelayTheirClicks) {
    VcView* view = View(*a_);
    view->SetMarkupMode(true);
    VcMarkupFile* markup = view->model.markup ? view->model.markup->GetCurMarkupFile() : nullptr;
    ASSERT_NE(markup, nullptr);
    auto* layer = new VcMarkupLayer("red lines", "ann");
    markup->AddLayer(layer);
    auto* pane = a_->CurrentFrame()->workspaceBar.GetView<VcMarkupFileView>();
    ASSERT_NE(pane, nullptr);
    pane->AddMarkupFile(markup, 0);
    QTreeWidgetItem* fileItem = pane->RootItem() ? pane->RootItem()->child(0) : nullptr;
    ASSERT_NE(fileItem, nullptr);
    fileItem->setExpanded(true);
    QTreeWidgetItem* layerItem = nullptr;
    for (int i = 0; i < fileItem->childCount(); ++i)
        if (fileItem->child(i)->text(0) == QStringLiteral("red lines"))
            layerItem = fileItem->child(i);
    ASSERT_NE(layerItem, nullptr);

    pane->OnItemPress(fileItem);
    EXPECT_EQ(Last(), "UPDATE_MARKUP_FILE_TREE 1 ");
    // A shown layer goes hidden, then shown; markup off sends 0.
    pane->OnItemPress(layerItem);
    EXPECT_EQ(Last(), "UPDATE_MARKUP_LAYER_TREE [red lines] 1 0 ");
    EXPECT_EQ(layer->visible, 0);
    pane->OnItemPress(layerItem);
    EXPECT_EQ(Last(), "UPDATE_MARKUP_LAYER_TREE [red lines] 1 1 ");

    // The layer dialog's changes go out as it writes them.
    b_->TrustPeer("a", true);
    {
        VcMarkupLayerDlg dialog(&view->model, view);
        ASSERT_TRUE(dialog.CreateModeless(view));
        auto row = [&](const char* name) {
            for (int r = 0; r < dialog.layerList.GetItemCount(); ++r)
                if (dialog.layerList.GetItemText(r, 0) == name)
                    return r;
            return -1;
        };
        ASSERT_GE(row("red lines"), 0);
        dialog.layerList.SetItemText(row("red lines"), 0, "blue lines");
        dialog.RecordLayerEdit("red lines", "blue lines", true);
        const size_t before = lines_.size();
        dialog.ApplyLayerEdits();
        std::vector<std::string> modified;
        for (size_t i = before; i < lines_.size(); ++i)
            if (lines_[i].rfind("MODIFY_MARKUP_LAYER [red lines] [blue lines] [ann] ", 0) == 0)
                modified.push_back(lines_[i]);
        EXPECT_EQ(modified.size(), 1u);
        EXPECT_NE(markup->FindLayer("blue lines", nullptr), nullptr);
        dialog.SnapshotLayers();
        dialog.RecordLayerEdit("blue lines", "", false);
        dialog.ApplyLayerEdits();
        EXPECT_EQ(Last(), "DELETE_MARKUP_LAYER [blue lines] ");
        EXPECT_EQ(markup->FindLayer("blue lines", nullptr), nullptr);
        dialog.DestroyWindow();
    }
    a_->CurrentFrame()->MarkupChanged(); // the pane lists what is left, as after the host's dialog

    // A saved view chosen in the view pane goes out with the parameters.
    auto* views = a_->CurrentFrame()->workspaceBar.GetView<VcUserDefinedView>();
    ASSERT_NE(views, nullptr);
    VS_VIEW_RECORD record;
    std::snprintf(record.name, sizeof record.name, "front");
    record.camera = view->gl.view;
    record.camera.SCALE *= 2;
    auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("Defined View Space")));
    views->Tree()->addTopLevelItem(root);
    auto* item = new QTreeWidgetItem(QStringList(QStringLiteral("front")));
    item->setData(0, VD_ROLE_KIND, VD_ITEM_SAVED_VIEW);
    item->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(&record)));
    root->addChild(item);
    views->OnItemClick(item);
    EXPECT_EQ(Last().rfind("SetView ", 0), 0u) << Last();
    EXPECT_DOUBLE_EQ(View(*b_)->gl.view.SCALE, record.camera.SCALE);
    // Sync off, nothing goes out.
    a_->SetSyncMode(0);
    const size_t sent = lines_.size();
    views->OnItemClick(item);
    EXPECT_EQ(lines_.size(), sent);
    delete root;
}

} // namespace
