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

#include "corvane/VcGroup.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"

#include "dvplatform/DvMessageBox.h"

#include "FrameFixture.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcSmallDialogs.h"
#include "dravelin_view/VcView.h"

namespace {

// Sample model text for the tests to open. Only k3D gives a model that takes saved views. The
// tests that open k2D use it as the flat drawing, for which Is3DFile() answers false.
const char* const k3D = "line -50 -30 -10 50 30 10\nline 0 0 0 10 40 20\n";
const char* const k2D = "type 9\ngdi\nline -50 -20 0 50 20 0\n";

// The open context menu, or null.
QMenu* OpenMenu() {
    // topLevelWidgets() also returns hidden widgets, and a closed menu may still exist, so a menu
    // counts only while it is visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Compares two cameras field by field. The checks are EXPECTs, so one run reports every field that
// differs. The index in a message is the place in the arrays: "scalar 1" is SCALE and "point 5" is
// BOXCENTER. Both arrays of a pair must therefore keep the same order, and the loop bounds must
// match their lengths.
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

// Adds to the frame fixture what a user does in the panes: bring a tab forward, click an item,
// open the root's menu and fill in the name dialog. The helpers find items by their place on the
// screen, so a pane must be showing before it is clicked.
class WorkspacePanesTest : public at::FrameFixture {
protected:
    void TearDown() override {
        // The hook goes before the frames close. A test that stopped at a failed ASSERT may have
        // left one installed, and its lambda may hold references to locals that no longer exist.
        dvui::DvSetModalHook(nullptr);
        FrameFixture::TearDown();
    }
    // The frame's tab of that label shown; its pane.
    template <class Pane> static Pane* ShownTab(VcView* v, const char* label) {
        // A null view, or a view whose parent is not a VcChildFrame, gives null here, so callers
        // check the returned pane and not each step.
        auto* child = dynamic_cast<VcChildFrame*>(v ? v->GetParentFrame() : nullptr);
        if (!child)
            return nullptr;
        VcWorkspaceBar& bar = child->workspaceBar;
        for (int i = 0; i < bar.TabCount(); ++i)
            if (bar.TabLabel(i) == label)
                bar.SetActiveView(i);
        // The pane is found by its type. The label only decides which tab comes forward, which the
        // mouse helpers need because they aim at visible rectangles.
        return bar.GetView<Pane>();
    }
    static VcUserDefinedView* ViewsPane(VcView* v) {
        return ShownTab<VcUserDefinedView>(v, "View");
    }
    static VcMarkupFileView* MarkupPane(VcView* v) {
        return ShownTab<VcMarkupFileView>(v, "Markup");
    }
    // visualItemRect() answers in viewport coordinates, so every event aimed with this point goes
    // to tree->viewport() and not to the tree itself.
    static QPoint Where(QTreeWidget* tree, QTreeWidgetItem* item) {
        return tree->visualItemRect(item).center();
    }
    // A right click on the pane's root.
    static void RightClickRoot(VcUserDefinedView* pane) {
        QTreeWidget* tree = pane->Tree();
        const QPoint at = Where(tree, pane->RootItem());
        // The context menu event is built by hand because QTest's simulated right click does not
        // produce one. sendEvent() returns after the event is handled, so the caller can look for
        // the menu at once.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menu);
    }
    // The root's menu saves the current view under the name typed into
    // the name dialog.
    void SaveViewAs(VcUserDefinedView* pane, const std::string& name) {
        // Needs a three-dimensional model, since the root offers no menu on a flat drawing. A
        // failed ASSERT in here leaves only this helper and the test runs on, so tests check the
        // number of stored views afterwards.
        RightClickRoot(pane);
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        // Installed before the action is triggered, because the name dialog runs modally inside
        // trigger() and nothing after that call could reach it. The hook types into the edit
        // control and presses OK, as a user would.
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
        // Triggering an action from code does not close its menu. Left open, it would be found by
        // the next OpenMenu() call, and the later check that no menu is open would fail.
        menu->close();
        dvui::DvSetModalHook(nullptr);
    }
    static std::vector<std::string> Listed(VcUserDefinedView* pane) { return pane->RootItems(); }
    // The index is the row under the root in listed order, so 0 is the view saved first.
    static void ClickSaved(VcUserDefinedView* pane, int index) {
        QTreeWidget* tree = pane->Tree();
        QTreeWidgetItem* item = pane->RootItem()->child(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, item));
    }
};

// Saves two cameras, restores the first within the session, then restores both after the frames
// have been closed and started again. The second half shows that the views are stored with the
// document and not just held by the pane.
TEST_F(WorkspacePanesTest, ASavedViewComesBackAfterZoomPanAndTurnAndAfterARestart) {
    // The path is kept because the restart opens the same document again by name.
    const std::string path = Model("part.igs", k3D);
    VcView* v = OpenView(k3D, "part.igs");
    ASSERT_NE(v, nullptr);
    VcUserDefinedView* pane = ViewsPane(v);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->RootText(), "Defined View Space");
    EXPECT_TRUE(Listed(pane).empty());

    v->SendCommand(ID_VIEW_ISOMETRIC);
    SaveViewAs(pane, "Iso");
    // A copy, not a reference: the commands below change v->gl.view, and the copy must also
    // outlive the view itself, which is gone after the restart.
    const VcWindowControl saved = v->gl.view;
    // An empty name stores nothing; the pane is listed again all the same.
    SaveViewAs(pane, "");
    v->SendCommand(ID_ZOOM_IN);
    // Together with the zoom, the pan and the turn move the camera away in scale, position and
    // direction, so a restore that forgot one of them would show up in the comparison.
    v->gl.Translate(30, -12, 0);
    v->gl.Rotate(40, 25, nullptr, 0);
    SaveViewAs(pane, "Turned");
    const VcWindowControl turned = v->gl.view;
    // Three saves were made and two views are stored: the one with the empty name left nothing
    // behind.
    ASSERT_EQ(v->model.views.GetSize(), 2);
    EXPECT_EQ(Listed(pane), (std::vector<std::string>{"Iso", "Turned"}));

    ClickSaved(pane, 0);
    ExpectSameCamera(v->gl.view, saved, "restored");
    // A saved view's item has state 3 when it is the one shown and 2 otherwise. "Turned" was saved
    // last, yet clicking "Iso" leaves it at 2.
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

    // The frames close and the document opens again: it offers its views.
    Stop();
    // The old view and pane must not be used from here on. Both pointers are fetched again below,
    // while the cameras kept by value stay good for comparison.
    ASSERT_TRUE(Start());
    auto* child = Open(path);
    ASSERT_NE(child, nullptr);
    v = child->view;
    // Waits until the reopened view has finished drawing and shows a picture, so the clicks and
    // camera checks do not run while it is still being set up.
    at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
    pane = ViewsPane(v);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(Listed(pane), (std::vector<std::string>{"Iso", "Turned"}));
    // Taken in the reverse of the saved order. The second click must then move the camera from
    // "Turned" back to "Iso", so a click that did nothing could not pass both checks.
    ClickSaved(pane, 1);
    ExpectSameCamera(v->gl.view, turned, "after the restart");
    ClickSaved(pane, 0);
    ExpectSameCamera(v->gl.view, saved, "after the restart");
}

// Uses RightClickRoot() directly, since SaveViewAs() insists on finding a menu and here there must
// be none.
TEST_F(WorkspacePanesTest, RightClicksOnATwoDimensionalDrawingDoNothing) {
    VcView* v = OpenView(k2D, "flat.igs");
    ASSERT_NE(v, nullptr);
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
        // A pane of its own, made as a child of the main frame and not taken from the workspace
        // bar, so that each case starts with no root and the first item added decides its text.
        auto pane = std::make_unique<VcFileView>();
        ASSERT_TRUE(pane->CreateChild(Frame(), {0, 0, 200, 300}, 4101));
        if (c.modelFirst)
            pane->AddModelItem("first revision");
        pane->AddFile(doc);
        pane->AddFile(doc);
        QTreeWidget* tree = pane->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1) << c.root;
        EXPECT_EQ(pane->RootText(), c.root);
        // Adding the same document twice gives two entries; nothing is merged. With the model item
        // first that makes 1 + 2 = 3, without it 2.
        EXPECT_EQ(pane->Files().size(), c.modelFirst ? 3u : 2u);
        // The model item takes row 0 when it is present, so the first document entry is at row 1,
        // otherwise at row 0. The item carries the document's address as an integer.
        EXPECT_EQ(tree->topLevelItem(0)
                      ->child(c.modelFirst ? 1 : 0)
                      ->data(0, VD_ROLE_OBJECT)
                      .value<quintptr>(),
                  quintptr(doc));
        pane->MoveWindow(0, 0, 260, 410);
        // Lets the size change reach the tree before its geometry is compared with the pane's
        // client area.
        dvui::DvPumpMessages();
        EXPECT_EQ(tree->geometry().size(), dvui::DvClientWidget(pane.get())->size());
        // The window is destroyed before the unique_ptr deletes the pane object, and before the
        // next case creates a window with the same id.
        pane->DestroyWindow();
    }
}

} // namespace

namespace {

// The markup pane of a drawing whose document has markup: files, layers
// and entities filled as they expand, clicks that show, hide and choose
// layers in markup mode, and clicks that do nothing.
TEST_F(WorkspacePanesTest, TheMarkupPaneListsLayersAndEntitiesAndClicksShowHideAndChoose) {
    VcView* v = OpenView(k2D, "marked.igs");
    ASSERT_NE(v, nullptr);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    // Loading returns 0 on success and must come first: it is what gives the document the
    // markupFile that the layers are added to.
    ASSERT_EQ(v->model.markup->LoadMarkupFile(doc, &v->gl), 0);
    VcMarkupFile* file = doc->markupFile;
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->AddPropertyLayer("Notes", "tester", "today", 0xFF, 1, 1), 0);
    ASSERT_EQ(file->AddPropertyLayer("Hidden ones", "tester", "today", 0xFF, 1, 1), 0);
    VcMarkupLayer* notes = file->FindLayer("Notes", nullptr);
    VcMarkupLayer* hidden = file->FindLayer("Hidden ones", nullptr);
    ASSERT_TRUE(notes && hidden);
    auto* line = new VcEntity(601);
    auto* text = new VcEntity(605);
    auto* gone = new VcEntity(604);
    gone->visible = 0;
    notes->entList.AddTail(line);
    // The hidden entity sits between the two visible ones, so the expanded layer must skip it in
    // the middle: TEXT has to appear at row 1, not row 2.
    notes->entList.AddTail(gone);
    notes->entList.AddTail(text);
    auto* alsoGone = new VcEntity(602);
    alsoGone->visible = 0;
    hidden->entList.AddTail(alsoGone);

    VcMarkupFileView* pane = MarkupPane(v);
    ASSERT_NE(pane, nullptr);
    QTreeWidget* tree = pane->Tree();
    EXPECT_EQ(pane->RootText(), "Markup Space");
    ASSERT_EQ(pane->RootItems(), (std::vector<std::string>{"marked.igs"}));
    QTreeWidgetItem* fileItem = pane->RootItem()->child(0);
    // The file item's state tells two things at once: 6 folded and 7 expanded outside markup mode,
    // 8 folded and 9 expanded within it. The checks below go through 6, 7, 6, 8, 9 and back to 6.
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 6);
    ASSERT_EQ(fileItem->childCount(), 1) << "a placeholder until it expands";

    // Double clicks do not expand; the expand button does.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, fileItem));
    EXPECT_FALSE(fileItem->isExpanded());
    fileItem->setExpanded(true);
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 7);
    std::vector<std::string> layers;
    for (int i = 0; i < fileItem->childCount(); ++i)
        layers.push_back(fileItem->child(i)->text(0).toStdString());
    // At least two, not exactly two, because the file may hold layers besides those added here.
    // For the same reason the lambda below finds layers by name and not by row.
    ASSERT_GE(layers.size(), 2u);
    const auto at = [&](const char* name) {
        for (int i = 0; i < fileItem->childCount(); ++i)
            if (fileItem->child(i)->text(0) == QString::fromUtf8(name))
                return fileItem->child(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    QTreeWidgetItem* notesItem = at("Notes");
    QTreeWidgetItem* hiddenItem = at("Hidden ones");
    ASSERT_TRUE(notesItem && hiddenItem);
    EXPECT_EQ(hiddenItem->childCount(), 0) << "only hidden entities: nothing to expand";
    notesItem->setExpanded(true);
    ASSERT_EQ(notesItem->childCount(), 2);
    EXPECT_EQ(notesItem->child(0)->text(0), "LINE");
    EXPECT_EQ(notesItem->child(1)->text(0), "TEXT");

    // Outside markup mode a click leaves the layer as it was; the file
    // folds up.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, notesItem));
    EXPECT_EQ(notes->visible, 1);
    EXPECT_FALSE(fileItem->isExpanded());
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 6);

    // In markup mode: hide, then show again and make it current; a right
    // click changes nothing.
    v->SetMarkupMode(true);
    ASSERT_EQ(v->gl.markupMode, 1);
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 8);
    fileItem->setExpanded(true);
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 9);
    // Looked up again after the second expansion, since layer items are filled in when the file
    // expands and the earlier pointer may not be the current item.
    notesItem = at("Notes");
    ASSERT_NE(notesItem, nullptr);
    // Layer items use 3 for a shown layer and 2 for a hidden one, in step with the layer's visible
    // field.
    EXPECT_EQ(notesItem->data(0, VD_ROLE_STATE).toInt(), 3);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, notesItem));
    EXPECT_EQ(notes->visible, 0);
    EXPECT_EQ(notesItem->data(0, VD_ROLE_STATE).toInt(), 2);
    // Makes the other layer current first. Otherwise the last check could pass merely because
    // "Notes" had been current all along.
    file->curLayer = hidden;
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, Where(tree, notesItem));
    EXPECT_EQ(notes->visible, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Where(tree, notesItem));
    EXPECT_EQ(notes->visible, 1);
    EXPECT_EQ(file->curLayer, notes);

    // Markup mode off collapses the files.
    v->SetMarkupMode(false);
    EXPECT_FALSE(fileItem->isExpanded());
    EXPECT_EQ(fileItem->data(0, VD_ROLE_STATE).toInt(), 6);
}

// A click beside the items of a markup pane whose model has no current
// markup file (its markup was dropped) loads every document's markup and
// lists it again; once there is a current file such a click does nothing.
TEST_F(WorkspacePanesTest, AClickBesideTheMarkupItemsLoadsTheDocumentsMarkup) {
    VcView* v = OpenView(k2D, "one.igs");
    ASSERT_NE(v, nullptr);
    auto* child = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // Loads a second document into the same child frame, so that the click has more than one
    // document's markup to bring back.
    ASSERT_EQ(child->LoadFile(Model("two.igs", k2D).c_str(), 0, 0), 0);
    ASSERT_EQ(v->model.files.GetSize(), 2);
    VcMarkupFileView* pane = MarkupPane(v);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->RootItems().size(), 2u);
    // The markup goes, and the pane with it, as the view drops it.
    v->model.markup->DeleteAll();
    // The items hold the addresses of markup files that DeleteAll() has just dropped, so they must
    // go too. An empty list also shows that whatever is listed later came from the click.
    pane->DeleteChildren(pane->RootItem());
    ASSERT_EQ(v->model.markup->GetCurMarkupFile(), nullptr);

    // Makes the pane tall enough to leave bare space under the items. The point is taken 4 pixels
    // above the viewport's lower edge, and itemAt() confirms that nothing lies there.
    pane->MoveWindow(0, 0, 200, 400);
    dvui::DvPumpMessages();
    QTreeWidget* tree = pane->Tree();
    const QPoint beside(4, tree->viewport()->height() - 4);
    ASSERT_EQ(tree->itemAt(beside), nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, beside);
    VcMarkupFile* current = v->model.markup->GetCurMarkupFile();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(v->model.markup->files.GetSize(), 2);
    // Each file goes in first: the later document is listed on top.
    EXPECT_EQ(pane->RootItems(), (std::vector<std::string>{"two.igs", "one.igs"}));
    for (QTreeWidgetItem* item : {pane->RootItem()->child(0), pane->RootItem()->child(1)}) {
        auto* file =
            reinterpret_cast<VcMarkupFile*>(item->data(0, VD_ROLE_OBJECT).value<quintptr>());
        ASSERT_NE(file, nullptr);
        EXPECT_NE(file->document, nullptr);
        // Checks the link both ways: the listed file knows its document, and that document points
        // back to the same file and not to a leftover one.
        EXPECT_EQ(file->document->markupFile, file);
    }

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(v->model.markup->files.GetSize(), 2);
    EXPECT_EQ(pane->RootItems().size(), 2u);
    // The same pointer as before, together with the unchanged counts, shows that the second click
    // did not load the markup again.
    EXPECT_EQ(v->model.markup->GetCurMarkupFile(), current);
}

// The class tab: "Model" over ten classes, expanded and selected.
TEST_F(WorkspacePanesTest, TheClassTabShowsItsOutline) {
    VcView* v = OpenView(k3D, "classes.igs");
    ASSERT_NE(v, nullptr);
    auto* child = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // The tab need not be brought forward here, since the test only reads the tree and clicks
    // nothing.
    auto* pane = child->workspaceBar.GetView<VcClassView>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->RootText(), "Model");
    std::vector<std::string> classes;
    for (int i = 0; i < 10; ++i)
        classes.push_back("Class " + std::to_string(i));
    EXPECT_EQ(pane->RootItems(), classes);
    EXPECT_TRUE(pane->RootItem()->isExpanded());
    EXPECT_EQ(pane->Tree()->currentItem(), pane->RootItem());
}

// The dialogs' own checks: the size factor's range, the find dialog's
// name length, the type filters' rows on a drawing and its group.
TEST_F(WorkspacePanesTest, SmallDialogsCheckWhatTheyAreGiven) {
    ASSERT_TRUE(Start());
    struct SizeCase {
        const char* typed;
        bool taken;
    };
    // Both ends of the range from 1 to 10 are accepted and the values just outside are refused. A
    // comma works as the decimal sign, and text that is no number is refused.
    for (const SizeCase c :
         {SizeCase{"10", true}, SizeCase{"1", true}, SizeCase{"2,5", true},
          SizeCase{"10.01", false}, SizeCase{"0.99", false}, SizeCase{"abc", false}}) {
        VcSizeDlg dlg;
        dlg.SetFactor(3.0);
        // Cleared for each case, so the count below is that case's own: one message box for a
        // refused value, none for an accepted one.
        at::Boxes::Seen().clear();
        std::string shown;
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            auto* edit = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(d->GetDlgItem(1033)));
            if (!edit)
                return false;
            shown = edit->text().toStdString();
            edit->setText(QString::fromUtf8(c.typed));
            d->OnOK();
            // A refused value leaves the dialog open after OnOK(), so it has to be ended here or
            // DoModal() would not return.
            if (!c.taken)
                d->EndDialog(dvp::IDCANCEL);
            return true;
        });
        const int result = dlg.DoModal();
        dvui::DvSetModalHook(nullptr);
        EXPECT_EQ(shown, "3.00");
        EXPECT_EQ(result == dvp::IDOK, c.taken) << c.typed;
        EXPECT_EQ(at::Boxes::Seen().size(), c.taken ? 0u : 1u) << c.typed;
        if (c.taken) {
            // atof() may stop at the comma and read "2,5" as 2, so the expected value for that
            // case is written out, picked by its first character.
            EXPECT_DOUBLE_EQ(dlg.GetFactor(), c.typed[0] == '2' ? 2.5 : std::atof(c.typed));
        }
    }

    // Stands in for the tree that is searched: it records each request and reports a hit, so the
    // test sees exactly which names the dialog let through and whether it asked to go on from the
    // last hit.
    struct Search : VcEntitySearch {
        void SearchEntityName(const std::string& name, bool fromLastHit) override {
            searched.push_back(name + (fromLastHit ? " again" : ""));
            found = 1;
        }
        std::vector<std::string> searched;
    } tree;
    // Set before the dialog is built, as the dialog takes its search mode from it.
    tree.secondLock = 1;
    VcFindEntityDlg find(&tree);
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* edit = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(d->GetDlgItem(1269)));
        // Four tries in one run, because OK leaves this dialog open. The empty name and the one of
        // 253 characters each bring a message box; 252 is the longest accepted. The same name
        // given again continues from the last hit.
        for (const std::string& name :
             {std::string(), std::string(253, 'n'), std::string(252, 'n'), std::string(252, 'n')}) {
            edit->setText(QString::fromStdString(name));
            d->OnOK();
        }
        d->OnCancel();
        return true;
    });
    at::Boxes::Seen().clear();
    find.DoModal();
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(at::Boxes::Seen().size(), 2u) << "empty and too long";
    EXPECT_EQ(tree.searched,
              (std::vector<std::string>{std::string(252, 'n'), std::string(252, 'n') + " again"}));
    EXPECT_EQ(find.mode, 100) << "the second lock turns partial names off";
    // Each accepted search set this to 1, so the 0 shows that the dialog resets it by the time it
    // closes. The lock set above is released in the same way.
    EXPECT_EQ(tree.found, 0);
    EXPECT_EQ(tree.secondLock, 0);
}

} // namespace

namespace {

// The smallest owner the filter dialog can work with: one borrowed document and no view, so the
// dialog has to manage with a null view. The document must be set before the dialog runs and must
// outlive it.
struct Owner : VcTypeFilterOwner {
    std::vector<VcFile*> FilteredDocuments() override { return {document}; }
    VcView* FilteredView() override { return nullptr; }
    VcFile* document = nullptr;
};

// Checked rows hide their types (both polyline types follow one box, a
// group's members are filtered, the group itself is not); OK with nothing
// checked shows them all again.
TEST_F(WorkspacePanesTest, TypeFiltersHideTheCheckedKindsAndShowTheRest) {
    ASSERT_TRUE(Start());
    VcFile doc;
    auto* line = new VcEntity(1);
    // Types 18 and 40 are the two polyline kinds that share one box. The text entity lies only
    // inside the group, so it can be reached only through the group's children.
    auto* poly = new VcEntity(18);
    auto* floatPoly = new VcEntity(40);
    auto* group = new VcGroup(30);
    auto* text = new VcEntity(6);
    auto* other = new VcEntity(99);
    group->children.AddTail(text);
    for (VcEntity* e :
         {static_cast<VcEntity*>(line), poly, floatPoly, static_cast<VcEntity*>(group), other})
        doc.entList->AddTail(e);
    // Hidden beforehand, so that the second round, which shows everything the dialog filters,
    // would reveal it if types without a row were touched.
    other->visible = 0;
    Owner owner;
    owner.document = &doc;
    // The order matters: the unchecked round has to undo what the checked one hid. It also needs
    // the boxes of a new dialog to start unchecked, although the owner's typeFilter still holds
    // the ones from the first round.
    for (const bool check : {true, false}) {
        VcTypeFilter2DDlg dlg(&owner);
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            if (check)
                for (unsigned box : {1321u, 1315u})
                    qobject_cast<QAbstractButton*>(dvui::DvFrameWidget(d->GetDlgItem(box)))
                        ->click();
            qobject_cast<QAbstractButton*>(dvui::DvFrameWidget(d->GetDlgItem(unsigned(dvp::IDOK))))
                ->click();
            return true;
        });
        EXPECT_EQ(dlg.DoModal(), dvp::IDOK);
        dvui::DvSetModalHook(nullptr);
        EXPECT_EQ(line->visible, 1);
        EXPECT_EQ(poly->visible, check ? 0 : 1);
        EXPECT_EQ(floatPoly->visible, check ? 0 : 1);
        EXPECT_EQ(text->visible, check ? 0 : 1);
        EXPECT_EQ(group->visible, 1);
        EXPECT_EQ(other->visible, 0) << "a type of no row is left alone";
        // The choice is also written back to the owner, where it outlives the dialog: 1 for a
        // checked row, and 0 again after the round with nothing checked.
        EXPECT_EQ(owner.typeFilter[7], check ? 1 : 0);
        EXPECT_EQ(owner.typeFilter[6], check ? 1 : 0);
    }
}

} // namespace
