// The child frame: buttons by document type, the layout around the view,
// the title, the workspace bar, documents a plug-in appends, closing, and
// the picture the view shows.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include "dravelin_view/VcScrollBar.h"
#include "dravelin_view/VcViewHost.h"
#include "FrameFixture.h"
#include "dvtestkit/PageFiles.h"
#include "dravelin_view/VcView.h"
#include "dravelin_docframe/VcToolItem.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_docframe/VcProgressWnd.h"

namespace {

using Frames = at::FrameFixture;

// One case of the table below: the first lines of a model file and what its child frame should
// then show.
struct ButtonRow {
    const char* instructions; // of the model file
    int bottom;               // buttons in the bottom row
    int right;                // buttons in the right column
    bool shown;               // both rows shown
    int workspace;            // workspaceShown after the load
};

TEST_F(Frames, ButtonsFollowTheDocumentType) {
    ASSERT_TRUE(Start());
    // Button counts and visibility are separate expectations: type 32 with two pages has 6 bottom
    // buttons although its rows stay hidden. Pages add buttons too: type 80 goes from 10 to 15
    // once the file has several.
    const ButtonRow rows[] = {
        {"type 1", 1, 11, true, 1},           // 3D model: the view column
        {"type 80", 10, 2, true, 0},          // one-page image: no page buttons
        {"type 80\npages 3", 15, 2, true, 0}, // several pages: page text and four
        {"type 49", 0, 0, false, 0},          // a movie: no buttons at all
        {"type 66", 0, 0, false, 0},
        {"type 32\npages 2", 6, 0, false, 0},
        {"type 9", 1, 4, true, 0},           // 2D drawing
        {"type 51\npages 2", 7, 4, true, 0}, // sheets: caption, four, number
        {"type 8", 7, 5, true, 0},
        {"type 44", 3, 8, true, 1},
        {"type 37", 1, 0, false, 0},
    };
    // Gives each row a model file of its own name, m0.igs to m10.igs.
    int n = 0;
    for (const ButtonRow& r : rows) {
        std::string f = Model("m" + std::to_string(n++) + ".igs",
                              std::string(r.instructions) + "\nline 0 0 0 10 10 0\n");
        auto* child = Open(f);
        // Ends the test when no child opened, as the lines below use the pointer.
        ASSERT_TRUE(child) << r.instructions;
        EXPECT_EQ(child->bottomButtons.GetSize(), r.bottom) << r.instructions;
        EXPECT_EQ(child->rightButtons.GetSize(), r.right) << r.instructions;
        EXPECT_EQ(child->bottomShow == dvui::SW_SHOW, r.shown) << r.instructions;
        EXPECT_EQ(child->rightShow == dvui::SW_SHOW, r.shown) << r.instructions;
        EXPECT_EQ(child->workspaceShown, r.workspace) << r.instructions;
        // The view fills what the strips and the bar leave.
        dvui::DvRect client = child->GetClientRect();
        dvui::DvRect view = child->view->GetWindowRect();
        // The workspace bar takes 200 pixels, the right column 18 and the bottom row 16. In a
        // client area of 800 by 600 the view of type 1 is 582 by 584, that of type 80 is 782 by
        // 584, and that of type 49 has all 800 by 600.
        int left = r.workspace ? 200 : 0;
        EXPECT_EQ(view.left, left) << r.instructions;
        EXPECT_EQ(view.Width(), client.Width() - left - (r.shown ? 18 : 0)) << r.instructions;
        EXPECT_EQ(view.Height(), client.Height() - (r.shown ? 16 : 0)) << r.instructions;
        // Closes this row's child, so the children do not pile up from row to row.
        child->SendMessage(dvui::WM_CLOSE);
    }
}

TEST_F(Frames, ButtonsCarryTheirCommandKindAndTooltip) {
    std::string f = Model("lines.igs", "type 8\nline 0 0 0 1 1 0\n");
    ASSERT_TRUE(Start({f}));
    VcChildFrame* child = Children().at(0);
    VcToolItem* item = nullptr;
    // FindToolButton returns 0 when it finds the command and 1 when it does not, and hands the
    // button out through its second argument. The last argument picks the list: 1 is the right
    // column, 0 the bottom row.
    ASSERT_EQ(child->FindToolButton(32793, &item, 1), 0);
    EXPECT_EQ(item->kind, 3);
    ASSERT_EQ(child->FindToolButton(32810, &item, 0), 0);
    EXPECT_EQ(item->kind, 4);
    EXPECT_EQ(item->GetToolTip(), "Measure");
    EXPECT_EQ(child->FindToolButton(32844, &item, 1), 1) << "a bottom button, not in the column";
    ASSERT_EQ(child->FindToolButton(32844, &item, 0), 0);
    ASSERT_EQ(child->FindToolButton(ID_WORKSPACE_TOGGLE, &item, 0), 0);
    EXPECT_EQ(item->target, child) << "the toggle is the frame's own";
    EXPECT_EQ(item->GetToolTip(), "Workspace");
    // The bars start at 500 with an upper end of 1000, in the middle, so the view can be panned
    // both ways from the start.
    EXPECT_EQ(child->hScroll.GetScrollPos(), 500);
    int lo = 0, hi = 0;
    child->vScroll.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 1000);
}

TEST_F(Frames, TheWorkspaceToggleMovesTheViewAndChecksItsButton) {
    std::string f = Model("part.igs");
    ASSERT_TRUE(Start({f}));
    VcChildFrame* child = Children().at(0);
    // The toggle starts out checked because a 3D model opens with its workspace bar shown; the
    // steps below need that starting state.
    ASSERT_EQ(child->workspaceShown, 1);
    EXPECT_EQ(child->view->GetWindowRect().left, 200);
    VcToolItem* toggle = nullptr;
    ASSERT_EQ(child->FindToolButton(ID_WORKSPACE_TOGGLE, &toggle, 0), 0);
    EXPECT_EQ(toggle->Button()->latched, 1);
    toggle->Button()->Click(); // the button's command reaches the frame through the view
    EXPECT_EQ(child->workspaceShown, 0);
    EXPECT_EQ(child->view->GetWindowRect().left, 0);
    EXPECT_EQ(toggle->Button()->latched, 0);
    // Asks for the command's state the way a menu does before it opens: the main frame passes the
    // question on to the child, and the check follows the hidden bar.
    dvui::DvCmdUI ui(ID_WORKSPACE_TOGGLE);
    EXPECT_TRUE(Frame()->OnCmdMsg(ID_WORKSPACE_TOGGLE, &ui));
    EXPECT_EQ(ui.check, 0);
    // Sent to the main frame this time, not through the button, and it must reach the same child
    // and bring the bar back.
    Frame()->SendCommand(ID_WORKSPACE_TOGGLE);
    EXPECT_EQ(child->workspaceShown, 1);
}

TEST_F(Frames, TheTitleNamesTheDocumentsUpTo120Characters) {
    std::vector<std::string> files;
    // Each name has 46 letters and ".igs", 50 characters, so that the limit falls inside the list
    // of four.
    for (char c : std::string("abcd"))
        files.push_back(Model(std::string(46, c) + ".igs"));
    ASSERT_TRUE(Start({files[0]}));
    VcChildFrame* child = Children().at(0);
    // The other three files are loaded into the same child, so they become documents of one model,
    // not new frames. LoadFile returns 0 on success.
    for (int i = 1; i < 4; ++i)
        ASSERT_EQ(child->LoadFile(VcString(files[i].c_str()), 0, 0), 0);
    EXPECT_EQ(child->view->model.files.GetSize(), 4);
    std::string name = std::string(46, 'a') + ".igs";
    // Two names with the " + " between them make 103 characters, still under 120; the third brings
    // the title to 156. The third is kept whole and the dots stand for the fourth, so the finished
    // title is longer than 120.
    std::string expected = std::string(46, 'a') + ".igs + " + std::string(46, 'b') + ".igs + " +
                           std::string(46, 'c') + ".igs + ...";
    EXPECT_EQ(child->GetTitle(), expected);
    EXPECT_EQ(child->FileView()->Files().size(), 4u);

    // Emptying the frame and renewing its title are two calls. After both, the title is the
    // program's name, and the file pane and the bottom row are empty.
    child->ClearContents();
    child->UpdateTitle();
    EXPECT_EQ(child->GetTitle(), "Dravelin4.0");
    EXPECT_TRUE(child->FileView()->Files().empty());
    EXPECT_EQ(child->bottomButtons.GetSize(), 0);
}

TEST_F(Frames, DocumentsAPlugInAppendsAreListedOnce) {
    // The CATIA reader's entry appends two documents to the model itself.
    std::string f = Model("engine.model");
    ASSERT_TRUE(Start({f}));
    VcChildFrame* child = Children().at(0);
    // Both entries carry the path that was opened, and there are exactly two: the frame must not
    // add a document of its own to those the reader appended.
    EXPECT_EQ(Paths(child), (std::vector<std::string>{f, f}));
    EXPECT_EQ(child->FileView()->Files(),
              (std::vector<std::string>{"engine.model", "engine.model"}));
    EXPECT_EQ(child->view->model.listedFlag, 1);
    EXPECT_EQ(child->rightButtons.GetSize(), 11) << "set up once, as a 3D CATIA model";
    EXPECT_EQ(child->GetTitle(), "engine.model + engine.model");
}

TEST_F(Frames, TheViewShowsTheDrawnModel) {
    std::string f = Model("cross.igs", "type 9\nline -50 0 0 50 0 0\nline 0 -50 0 0 50 0\n");
    ASSERT_TRUE(Start({f}));
    VcChildFrame* child = Children().at(0);
    QWidget* w = dvui::DvClientWidget(child->view);
    // A picture too small would make the pixel counts below meaningless, so the size is checked
    // first.
    ASSERT_TRUE(w && w->width() > 50 && w->height() > 50);
    QImage shot = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // A pixel counts as red when its red is strong and its green and blue are weak; the
            // margins leave room for smoothed line edges. The comparison adds 1 or 0.
            QColor c = shot.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    // The bound grows with the window: a picture 400 pixels wide needs more than 200 red pixels.
    EXPECT_GT(red, shot.width() / 2) << "the lines cross the window";
    // The lines cross at the origin, the middle of the model's box, which the fitted view puts in
    // the middle of the window.
    QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_GT(centre.red(), 150) << "where they meet";
}

TEST_F(Frames, ALongLoadReportsInTheProgressWindow) {
    std::string f = Model("slow.igs", "steps 4\nline 0 0 0 1 1 0\n");
    ASSERT_TRUE(Start({f}));
    // The window belongs to the application's host and outlives the load, so its text and bars can
    // still be read after it was hidden.
    VcProgressWnd* progress = host_.progressWnd;
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->GetWindowText(), "[" + f + "] Loading...");
    EXPECT_EQ(progress->currentBar.GetPos(), 100);
    EXPECT_EQ(progress->totalBar.GetPos(), 100);
    EXPECT_FALSE(progress->IsWindowVisible()) << "hidden once the last item is done";
}

} // namespace

namespace {

TEST_F(Frames, TheWorkspaceTabsShowOneAtATimeAndLoadMarkupsOnce) {
    ASSERT_TRUE(Start({Model("part.igs")}));
    VcChildFrame* child = Children().at(0);
    VcWorkspaceBar& bar = child->workspaceBar;
    EXPECT_EQ(bar.activeTab, 0);
    EXPECT_EQ(bar.activeView, bar.GetView(bar.TabCount() - 1)) << "the pane added last";
    EXPECT_TRUE(bar.GetView(0)->IsWindowVisible());
    EXPECT_FALSE(bar.GetView(1)->IsWindowVisible());
    EXPECT_EQ(bar.GetView(-1), nullptr);
    EXPECT_EQ(bar.GetView<VcMarkupFileView>(), bar.GetView(1));
    // GetNext returns the document at pos and moves pos on, so this takes the first one.
    unsigned int* pos = child->view->model.files.GetHeadPosition();
    auto* doc = static_cast<VcFile*>(child->view->model.files.GetNext(pos));
    // The markup file is loaded only when its tab is first shown; a null pointer here makes the
    // later check mean something.
    ASSERT_EQ(doc->markupFile, nullptr);

    // The tab control's choice: the markup tab, its file loaded.
    bar.tabs.SetCurSel(1);
    // Choosing a tab in code sends no notice, so the one a user's click would cause is built by
    // hand and sent to the bar.
    dvui::DvNmHdr change{};
    change.idFrom = ID_WORKSPACE_TABS;
    change.code = dvui::TCN_SELCHANGE;
    bar.SendMessage(dvui::WM_NOTIFY, ID_WORKSPACE_TABS, reinterpret_cast<dvui::LPARAM>(&change));
    EXPECT_EQ(bar.activeTab, 1);
    EXPECT_TRUE(bar.GetView(1)->IsWindowVisible());
    EXPECT_FALSE(bar.GetView(0)->IsWindowVisible());
    // Kept to compare with later: the same pointer after coming back to the tab shows that the
    // file was not loaded again.
    VcMarkupFile* loaded = doc->markupFile;
    EXPECT_NE(loaded, nullptr);
    auto* markups = bar.GetView<VcMarkupFileView>();
    EXPECT_EQ(markups->addCount, 1);
    bar.SetActiveView(1);
    EXPECT_EQ(markups->addCount, 1) << "the shown tab again: nothing";
    bar.SetActiveView(2);
    EXPECT_EQ(bar.GetView<VcUserDefinedView>()->viewCount, 1);
    EXPECT_EQ(bar.GetView<VcUserDefinedView>()->RootText(), "Defined View Space");
    bar.SetActiveView(1);
    EXPECT_EQ(doc->markupFile, loaded) << "loaded once";
    // Coming back from another tab fills the list a second time, from the markup file already
    // loaded.
    EXPECT_EQ(markups->addCount, 2);
    EXPECT_EQ(bar.tabs.GetCurSel(), 1);
}

} // namespace

namespace {

// The device rectangle of the model's box as the view projects it.
dvui::DvRect ProjectedBox(VcView* v) {
    VcMinMax b;
    v->model.GetMBox(&b);
    // Starts inside out, with the left and top edges far right and down, so that the first corner
    // replaces all four edges.
    dvui::DvRect r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    // The three bits of i pick the minimum or maximum on each axis: i = 5 takes the largest x, the
    // smallest y and the largest z. All eight corners are needed, since in a turned view any of
    // them may lie outermost.
    for (int i = 0; i < 8; ++i) {
        VcPoint3D c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                    (i & 4) ? b.max.z : b.min.z);
        int x = 0, y = 0;
        v->gl.view.GC2DC(c, &x, &y);
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x);
        r.bottom = std::max(r.bottom, y);
    }
    return r;
}

TEST_F(Frames, AnOpenedModelFillsItsViewOnceTheWindowsHaveTheirSizes) {
    const std::string model = Model("wide.igs", "line -50 -10 0 50 10 0\nline 0 -10 -5 0 10 5\n");
    ASSERT_TRUE(Start({model}));
    VcChildFrame* child = Children().at(0);
    VcView* v = child->view;
    // Waits for a finished picture, so that the first fit has been made before it is measured.
    at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
    // The frame settles (bars, the workspace bar) and is then resized, as
    // a window manager does; then a second child joins.
    at::PumpUntil([] { return false; }, 200);
    auto check = [](VcView* view, const char* when) {
        const dvui::DvRect client = view->GetClientRect();
        // The projection must know the window's present size; with an older one the fit below
        // would be measured against the wrong rectangle.
        EXPECT_EQ(view->gl.view.WIDTH, client.Width()) << when;
        EXPECT_EQ(view->gl.view.HEIGHT, client.Height()) << when;
        const dvui::DvRect box = ProjectedBox(view);
        EXPECT_GE(box.left, 0) << when;
        EXPECT_GE(box.top, 0) << when;
        EXPECT_LE(box.right, client.Width()) << when;
        EXPECT_LE(box.bottom, client.Height()) << when;
        // A fit is limited by one side only, so the larger share counts: a box of 720 by 144 in a
        // window of 800 by 600 fills 0.9 of the width and 0.24 of the height, and passes.
        const double fill =
            std::max(double(box.Width()) / client.Width(), double(box.Height()) / client.Height());
        EXPECT_GT(fill, 0.85) << when;
    };
    check(v, "after the first layout");
    QWidget* top = dvui::DvFrameWidget(Frame());
    // Leaves a maximised state first, so that the new size takes hold.
    top->showNormal();
    top->resize(top->width() + 300, top->height() + 100);
    // The condition is never true, so this handles events for the whole time given and lets the
    // resize reach the view.
    at::PumpUntil([] { return false; }, 100);
    check(v, "after the frame grew");
    // A view the user moved keeps what the user chose.
    v->SendCommand(ID_ZOOM_IN);
    // Taken after the zoom: from here on a resize must not fit the model again, so the scale has
    // to stay as it is.
    const double scale = v->gl.view.SCALE;
    top->resize(top->width() - 200, top->height());
    at::PumpUntil([] { return false; }, 100);
    EXPECT_DOUBLE_EQ(v->gl.view.SCALE, scale);
}

TEST_F(Frames, NewChildrenOpenAtAUsableSizeWithTheirViewBesideTheWorkspaceBar) {
    ASSERT_TRUE(Start({Model("a.igs")}));
    auto open = [this](const char* name) { return Open(Model(name)); };
    // While the active child is maximised, the next one opens maximised.
    VcChildFrame* b = open("b.igs");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsZoomed());
    EXPECT_EQ(b->view->GetWindowRect().left, 200);
    // The child behind is laid out while hidden, and its view still sits
    // beside its workspace bar, behind and back in front.
    VcChildFrame* a = Children().at(1);
    // Only the front child is maximised; the state passes to this one when it is activated below.
    EXPECT_FALSE(a->IsZoomed());
    EXPECT_EQ(a->view->GetWindowRect().left, 200);
    a->MDIActivate();
    dvui::DvPumpMessages();
    EXPECT_TRUE(a->IsZoomed());
    EXPECT_EQ(a->view->GetWindowRect().left, 200);
    // After tiling, a new child is a window of its own size, not a title bar.
    Frame()->SendCommand(dvui::ID_WINDOW_TILE_HORZ);
    dvui::DvPumpMessages();
    VcChildFrame* c = open("c.igs");
    ASSERT_TRUE(c);
    // Gives the new window time to get its final size before it is measured.
    at::PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(c->IsZoomed());
    // The sizes are compared with the visible part of the MDI area, so the test does not depend on
    // the screen: in an area of 1000 by 700 the child must be at least 500 by 350.
    const QSize room = dvui::DvMdiArea(Frame())->viewport()->size();
    const QMdiSubWindow* sub = dvui::DvSubWindow(c);
    EXPECT_GE(sub->width(), room.width() / 2);
    EXPECT_GE(sub->height(), room.height() / 2);
    const dvui::DvRect view = c->view->GetWindowRect();
    EXPECT_EQ(view.left, 200);
    EXPECT_GT(view.Width(), 100);
    EXPECT_GT(view.Height(), 100);
}

// The frame is its view's host and answers for the application; the
// frames of one application give their views one set of tool windows.
TEST_F(Frames, TheChildFrameIsItsViewsHost) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "m.igs");
    VcView* w = OpenView("line 0 0 0 10 10 0\n", "n.igs");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(w, nullptr);
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    // The cast makes both sides pointers to the host part of the frame, whose address may differ
    // from that of the frame itself.
    EXPECT_EQ(&v->Host(), static_cast<VcViewHost*>(frame));
    EXPECT_EQ(v->Host().MainWindow(), Frame());
    // The number only has to arrive unchanged at the application's host, which shows that the
    // frame passes the call on.
    v->Host().PrintDone(7);
    EXPECT_EQ(host_.printResult, 7);
    EXPECT_TRUE(v->Host().FileSelectionIsDocument());
    // Both views must give the address of the one set the host owns; two equal copies would not
    // do.
    EXPECT_EQ(&v->ToolWindows(), &host_.toolWindows);
    EXPECT_EQ(&w->ToolWindows(), &host_.toolWindows);
}

TEST_F(Frames, TheScrollBarsPanTheViewAndAContainerIgnoresThem) {
    VcView* v = OpenView("type 9\ngdi\nline -50 -20 0 50 20 0\n", "m.igs");
    ASSERT_TRUE(v);
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_TRUE(frame);
    // The model point under pixel 60, 60 before any scrolling. Where it is drawn afterwards tells
    // how far the picture moved.
    const VcPoint3D under = v->gl.view.DC2GC(60, 60);
    const int pos = frame->hScroll.GetScrollPos();
    // One line is 10 steps of the bar and 10 pixels of the picture, so the point goes from x = 60
    // to 50.
    frame->SendMessage(dvui::WM_HSCROLL, dvui::MakeLParam(dvui::SB_LINEDOWN, 0),
                       reinterpret_cast<dvui::LPARAM>(&frame->hScroll));
    EXPECT_EQ(frame->hScroll.GetScrollPos(), pos + 10);
    EXPECT_NEAR(v->gl.view.GC2DC(const_cast<VcPoint3D&>(under)).x, 60 - 10, 1e-6);
    // Sent to the view itself, not to the frame, and handled just the same. A page is 50 pixels,
    // and paging up moves the point down from y = 60 to 110.
    v->SendMessage(dvui::WM_VSCROLL, dvui::MakeLParam(dvui::SB_PAGEUP, 0),
                   reinterpret_cast<dvui::LPARAM>(&frame->vScroll));
    EXPECT_NEAR(v->gl.view.GC2DC(const_cast<VcPoint3D&>(under)).y, 60 + 50, 1e-6);

    // Seen as a container (linked views side by side), it scrolls nothing.
    const VcWindowControl kept = v->gl.view;
    v->linkedCount = 2;
    frame->SendMessage(dvui::WM_HSCROLL, dvui::MakeLParam(dvui::SB_LINEDOWN, 0),
                       reinterpret_cast<dvui::LPARAM>(&frame->hScroll));
    EXPECT_FALSE(v->gl.view != kept);
    // Put back so the view is an ordinary one again when it is closed.
    v->linkedCount = 0;
    EXPECT_TRUE(frame->hScroll.WindowProc(VD_WM_SCROLLBAR_IGNORED1, 0, 0) == 0);
}

// The frame's file pane answers for the view whether its selection stands
// for a whole document: the root, a document right under it, or nothing.
TEST_F(Frames, TheFileSelectionStandsForADocumentAtTheRootOrRightUnderIt) {
    VcView* v = OpenView("line -50 -30 -10 50 30 10\n", "sel.igs");
    ASSERT_TRUE(v);
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_TRUE(frame);
    QTreeWidget* tree = frame->FileView()->Tree();
    ASSERT_TRUE(tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* doc = root->child(0);
    // Stands for a part of the document, one level below it. The tree item doc owns it, so it is
    // not deleted here.
    auto* entity = new QTreeWidgetItem(doc, QStringList{"entity"});
    EXPECT_TRUE(v->Host().FileSelectionIsDocument()) << "nothing selected";
    // The current item is set directly, in an order that changes the answer from true to false and
    // back.
    tree->setCurrentItem(entity);
    EXPECT_FALSE(v->Host().FileSelectionIsDocument());
    tree->setCurrentItem(doc);
    EXPECT_TRUE(v->Host().FileSelectionIsDocument());
    tree->setCurrentItem(root);
    EXPECT_TRUE(v->Host().FileSelectionIsDocument());
}

// While the application's section window is up the workspace bar stays
// hidden and its toggle does nothing; once it is closed the bar comes back.
TEST_F(Frames, TheWorkspaceBarStaysHiddenWhileTheSectionWindowIsUp) {
    struct Section : VcSectionHost {
        bool IsShown() const override { return shown; }
        void Show(bool on) override { shown = on; }
        VcView* ShownView() const override { return nullptr; }
        void SetShownView(VcView*) override {}
        void Refresh() override {}
        bool shown = true;
    } section;
    VcView* v = OpenView("line -50 -30 -10 50 30 10\n", "solid.igs");
    ASSERT_TRUE(v);
    host_.toolWindows.section = &section;
    // Takes the pointer out again even when an ASSERT leaves the test early. Declared after
    // section, it is destroyed before it, so the host never points to a section that is gone.
    struct Restore {
        VcToolWindows& set;
        ~Restore() { set.section = nullptr; }
    } restore{host_.toolWindows};
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->workspaceShown, 1) << "3D models show the bar";
    v->Host().YieldWorkspaceToSection();
    EXPECT_EQ(frame->workspaceShown, 0);
    VcToolItem* toggle = nullptr;
    ASSERT_EQ(frame->FindToolButton(ID_WORKSPACE_TOGGLE, &toggle, 0), 0);
    // The button is disabled, and the command sent directly is refused as well, since it can also
    // come from elsewhere than the button.
    EXPECT_FALSE(toggle->Button()->IsWindowEnabled());
    frame->SendCommand(ID_WORKSPACE_TOGGLE);
    EXPECT_EQ(frame->workspaceShown, 0) << "the toggle is blocked";

    // Only the flag changes and the frame is not told, so the toggle must ask the section window
    // each time it is used.
    section.shown = false;
    frame->SendCommand(ID_WORKSPACE_TOGGLE);
    EXPECT_EQ(frame->workspaceShown, 1);
}

} // namespace

// A PDF in the program: the frame's page buttons and page box move through
// its pages, and the indicator and buttons follow.
TEST_F(Frames, ThePageButtonsAndPageBoxOfAPdfMoveThroughItsPages) {
    const std::string pdf = (dir_ / "three.pdf").string();
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    ASSERT_TRUE(Start({pdf}));
    VcChildFrame* child = Children().at(0);
    ASSERT_EQ(child->view->model.pageCount, 3u);
    // Looks in the bottom row unless told otherwise. The result code is not used: found starts as
    // null, and the assertion below tests the buttons that are dereferenced first.
    auto item = [child](unsigned command, short list = 0) {
        VcToolItem* found = nullptr;
        child->FindToolButton(command, &found, list);
        return found;
    };
    VcToolItem* next = item(ID_NEXT_PAGE);
    VcToolItem* box = item(ID_PAGE_TEXT);
    ASSERT_TRUE(next && next->Button() && box && box->PageEdit());
    // Brings the indicator and the buttons in line with the first page before they are read.
    child->view->UpdatePageButtons();
    EXPECT_EQ(box->PageEdit()->GetText(), "1/3");
    EXPECT_FALSE(item(ID_PREVIOUS_PAGE)->Window()->IsWindowEnabled());
    // Two clicks go from page 1 over 2 to 3, the last, where the buttons leading further must be
    // disabled and those leading back enabled.
    next->Button()->OnClicked();
    next->Button()->OnClicked();
    EXPECT_EQ(child->view->model.curPage, 3u);
    EXPECT_EQ(box->PageEdit()->GetText(), "3/3");
    EXPECT_FALSE(next->Window()->IsWindowEnabled());
    EXPECT_FALSE(item(ID_LAST_PAGE)->Window()->IsWindowEnabled());
    EXPECT_TRUE(item(ID_FIRST_PAGE)->Window()->IsWindowEnabled());
    // The page box: the page typed, then Enter.
    box->PageEdit()->SetText("2");
    // Enter is what moves the view; setting the text alone is only typing.
    box->PageEdit()->OnKeyDown(dvui::VK_RETURN, 1, 0);
    EXPECT_EQ(child->view->model.curPage, 2u);
    EXPECT_EQ(box->PageEdit()->GetText(), "2/3");
}

// Files added to the frame's view go the frame's load road: the file pane
// lists them, a failure is said and leaves the documents as they were.
TEST_F(Frames, FilesAddedToAViewJoinItThroughTheFramesLoad) {
    const std::string first = Model("first.igs", "line 0 0 0 10 10 10\n");
    ASSERT_TRUE(Start({first}));
    VcChildFrame* child = Children().at(0);
    const std::string second = Model("second.igs", "line 0 0 0 40 -5 0\n");
    // The instruction "result 2" makes this load fail.
    const std::string broken = Model("broken.igs", "result 2\n");
    // Forgets message boxes from before, so that one seen below comes from AddFiles.
    at::Boxes::Seen().clear();
    // The broken file is given first, to show that its failure does not keep the next one from
    // being loaded.
    EXPECT_EQ(child->view->AddFiles({broken, second}, false), 1);
    EXPECT_EQ(child->view->model.files.GetSize(), 2);
    // The second line reaches x = 40 and the first only 10, so the model's box must have grown
    // with the added file.
    EXPECT_EQ(child->view->model.mbox.max.x, 40.0);
    EXPECT_FALSE(at::Boxes::Seen().empty()) << "the broken file was said";
    EXPECT_NE(child->GetTitle().find("second.igs"), std::string::npos) << child->GetTitle();
}
