// The workspace panes of a child frame driven as a user does: saved views
// made from the views pane's context menu and the name dialog, shown again
// by a click, and kept over a restart of the program.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <cmath>

#include "corvane/VcModel.h"

#include "dvplatform/DvMessageBox.h"

#include "AppFixture.h"
#include "VcPanes.h"
#include "dravelin_view/VcView.h"

namespace {

// The lines here leave the z = 0 plane (z runs from -10 to 20), while those of k2D stay on it; the
// tests open the first for the menu and camera work and the second for a drawing whose Is3DFile()
// is false.
const char* const k3D = "line -50 -30 -10 50 30 10\nline 0 0 0 10 40 20\n";
const char* const k2D = "type 9\ngdi\nline -50 -20 0 50 20 0\n";

// The open context menu, or null.
QMenu* OpenMenu() {
    // A popup menu is a top-level widget of its own, so it is looked for among those and not under
    // the pane. A closed menu may still exist, hence the test for visibility.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Compares cameras field by field, the doubles within an absolute 1e-12 and the window size
// exactly. The number in a failure message is the place in the arrays: "scalar 1" is SCALE, "point
// 2" is UPVEC.
void ExpectSameCamera(const VcWindowControl& a, const VcWindowControl& b, const char* what) {
    const double sa[] = {a.CLIPDIST, a.SCALE, a.INITSCALE, a.FITSCALE, a.EYEFACTOR};
    const double sb[] = {b.CLIPDIST, b.SCALE, b.INITSCALE, b.FITSCALE, b.EYEFACTOR};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(sa[i], sb[i], 1e-12) << what << " scalar " << i;
    EXPECT_EQ(a.WIDTH, b.WIDTH) << what;
    EXPECT_EQ(a.HEIGHT, b.HEIGHT) << what;
    const VcPoint3D pa[] = {a.EYE, a.ORG, a.UPVEC, a.BOXMIN, a.BOXMAX, a.BOXCENTER};
    const VcPoint3D pb[] = {b.EYE, b.ORG, b.UPVEC, b.BOXMIN, b.BOXMAX, b.BOXCENTER};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(pa[i].x, pb[i].x, 1e-12) << what << " point " << i;
        EXPECT_NEAR(pa[i].y, pb[i].y, 1e-12) << what << " point " << i;
        EXPECT_NEAR(pa[i].z, pb[i].z, 1e-12) << what << " point " << i;
    }
}

class WorkspacePanesTest : public at::AppFixture {
protected:
    void TearDown() override {
        // The hook is not part of the fixture, so it is cleared here too, before the base class
        // takes the program down.
        dvui::DvSetModalHook(nullptr);
        AppFixture::TearDown();
    }
    // The frame's "View" tab shown; its pane.
    VcUserDefinedView* ViewsPane(VcView* v) {
        // A null view and a view in another kind of frame both end as a null pane, which the
        // callers assert against.
        auto* child = dynamic_cast<VcChildFrame*>(v ? v->GetParentFrame() : nullptr);
        if (!child)
            return nullptr;
        VcWorkspaceBar& bar = child->workspaceBar;
        // The tab is found by its label, so the order of the tabs may change without breaking the
        // tests.
        for (int i = 0; i < bar.TabCount(); ++i)
            if (bar.TabLabel(i) == "View")
                bar.SetActiveView(i);
        return bar.GetView<VcUserDefinedView>();
    }
    static QPoint Where(QTreeWidget* tree, QTreeWidgetItem* item) {
        // The rectangle is in the viewport's coordinates, which is why the events below go to
        // tree->viewport() and not to the tree.
        return tree->visualItemRect(item).center();
    }
    // A right click on the pane's root.
    static void RightClickRoot(VcUserDefinedView* pane) {
        QTreeWidget* tree = pane->Tree();
        const QPoint at = Where(tree, pane->RootItem());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        // sendEvent returns after the handler has run, so a caller can look for the menu at once.
        QApplication::sendEvent(tree->viewport(), &menu);
    }
    // The root's menu saves the current view under the name typed into
    // the name dialog.
    void SaveViewAs(VcUserDefinedView* pane, const std::string& name) {
        RightClickRoot(pane);
        QMenu* menu = OpenMenu();
        // The ASSERT macros need a function returning void, and a failing one leaves this helper
        // only, not the test that called it.
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        // The hook has to be in place before the action is triggered, because it is what fills in
        // and closes the name dialog. It returns false for a dialog without the expected edit
        // field and button.
        dvui::DvSetModalHook([name](dvui::DvDialog* d) {
            auto* edit = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(d->GetDlgItem(1352)));
            auto* ok = qobject_cast<QAbstractButton*>(
                dvui::DvFrameWidget(d->GetDlgItem(unsigned(dvp::IDOK))));
            if (!edit || !ok)
                return false;
            QTest::keyClicks(edit, QString::fromStdString(name));
            ok->click();
            return true;
        });
        menu->actions().front()->trigger();
        // Triggering the action from code does not close the popup as a user's click would. Left
        // open, it would be found by the next OpenMenu(), also where a test expects none.
        menu->close();
        dvui::DvSetModalHook(nullptr);
    }
    static std::vector<std::string> Listed(VcUserDefinedView* pane) { return pane->RootItems(); }
    static void ClickSaved(VcUserDefinedView* pane, int index) {
        QTreeWidget* tree = pane->Tree();
        QTreeWidgetItem* item = pane->RootItem()->child(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, item));
    }
};

TEST_F(WorkspacePanesTest, ASavedViewComesBackAfterZoomPanAndTurnAndAfterARestart) {
    const std::string path = Model("part.igs", k3D);
    VcView* v = OpenView(k3D, "part.igs");
    ASSERT_NE(v, nullptr);
    VcUserDefinedView* pane = ViewsPane(v);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->RootText(), "Defined View Space");
    EXPECT_TRUE(Listed(pane).empty());

    v->SendCommand(ID_VIEW_ISOMETRIC);
    SaveViewAs(pane, "Iso");
    // A copy, not a reference: the zoom, pan and turn below change v->gl.view itself.
    const VcWindowControl saved = v->gl.view;
    // An empty name stores nothing; the pane is listed again all the same.
    SaveViewAs(pane, "");
    v->SendCommand(ID_ZOOM_IN);
    v->gl.Translate(30, -12, 0);
    v->gl.Rotate(40, 25, nullptr, 0);
    SaveViewAs(pane, "Turned");
    const VcWindowControl turned = v->gl.view;
    // Three saves were made, and the one with the empty name must not count.
    ASSERT_EQ(v->model.views.GetSize(), 2);
    EXPECT_EQ(Listed(pane), (std::vector<std::string>{"Iso", "Turned"}));

    ClickSaved(pane, 0);
    ExpectSameCamera(v->gl.view, saved, "restored");
    // The clicked view's item now holds state 3 and the other one state 2.
    EXPECT_EQ(pane->RootItem()->child(0)->data(0, VD_ROLE_STATE).toInt(), 3);
    EXPECT_EQ(pane->RootItem()->child(1)->data(0, VD_ROLE_STATE).toInt(), 2);
    // A right click on a saved view does nothing.
    {
        QTreeWidget* tree = pane->Tree();
        const QPoint at = Where(tree, pane->RootItem()->child(1));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menu);
        EXPECT_EQ(OpenMenu(), nullptr);
    }

    // The program ends and starts again: the document offers its views.
    app_->ExitInstance();
    // From here v and pane belong to the ended program and are fetched anew below. The copies
    // saved and turned stay valid for the comparisons.
    app_.reset();
    ASSERT_TRUE(Start());
    auto* child = static_cast<VcChildFrame*>(app_->OpenDocumentFile(path.c_str()));
    ASSERT_NE(child, nullptr);
    v = child->view;
    // Waits until the reopened document has been drawn at least once and is no longer drawing,
    // before the pane is used.
    at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
    pane = ViewsPane(v);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(Listed(pane), (std::vector<std::string>{"Iso", "Turned"}));
    ClickSaved(pane, 1);
    ExpectSameCamera(v->gl.view, turned, "after the restart");
    // This click starts from the "Turned" camera, so it passes only if the stored "Iso" camera is
    // really applied.
    ClickSaved(pane, 0);
    ExpectSameCamera(v->gl.view, saved, "after the restart");
}

TEST_F(WorkspacePanesTest, RightClicksOnATwoDimensionalDrawingDoNothing) {
    VcView* v = OpenView(k2D, "flat.igs");
    ASSERT_NE(v, nullptr);
    // Checks the premise first: without it, a missing menu would say nothing about flat drawings.
    ASSERT_FALSE(v->model.Is3DFile());
    VcUserDefinedView* pane = ViewsPane(v);
    ASSERT_NE(pane, nullptr);
    RightClickRoot(pane);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(v->model.views.IsEmpty());
}

} // namespace

namespace {

// A model item made first gives the root "MODEL", and documents go under
// it; resizing keeps the tree filling the pane.
TEST_F(WorkspacePanesTest, TheFirstItemMakesTheFilePanesRootAndLaterOnesJoinIt) {
    VcView* v = OpenView(k3D, "part.igs");
    ASSERT_NE(v, nullptr);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    struct Case {
        bool modelFirst;
        const char* root;
    };
    for (const Case c : {Case{true, "MODEL"}, Case{false, "Workspace"}}) {
        // A new pane for each case, since the first item added decides the root's text.
        auto pane = std::make_unique<VcFileView>();
        ASSERT_TRUE(pane->CreateChild(Frame(), {0, 0, 200, 300}, 4101));
        if (c.modelFirst)
            pane->AddModelItem("first revision");
        pane->AddFile(doc);
        pane->AddFile(doc);
        QTreeWidget* tree = pane->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1) << c.root;
        EXPECT_EQ(pane->RootText(), c.root);
        // The same document is added twice and listed twice: with the model item that makes 3
        // entries, without it 2.
        EXPECT_EQ(pane->Files().size(), c.modelFirst ? 3u : 2u);
        // With the model item at child 0 the document comes at child 1, otherwise at child 0. The
        // item keeps the document's address as an integer.
        EXPECT_EQ(tree->topLevelItem(0)
                      ->child(c.modelFirst ? 1 : 0)
                      ->data(0, VD_ROLE_OBJECT)
                      .value<quintptr>(),
                  quintptr(doc));
        // Both sides change, from 200 x 300 to 260 x 410, and the messages are pumped before the
        // tree's size is compared with the pane's client widget.
        pane->MoveWindow(0, 0, 260, 410);
        dvui::DvPumpMessages();
        EXPECT_EQ(tree->geometry().size(), dvui::DvClientWidget(pane.get())->size());
        pane->DestroyWindow();
    }
}

} // namespace
