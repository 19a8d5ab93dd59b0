// The DWG list dialogs (blocks, layers, paper spaces, named views) on the
// lists of the tests' stand-in for the DWG plug-in, driven through the
// view's commands as a user would.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

#include "dvtestkit/ReaderHarness.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "VcDwgDialogs.h"
#include "dravelin_view/VcView.h"

namespace {

using at::FrameFixture;

constexpr unsigned kZoomFitAll = 32778;

class DwgLists : public FrameFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        served_.reset();
        FrameFixture::TearDown();
    }
    // A drawing (type 8) of a line and the list lines given.
    VcView* Drawing(const std::string& lists, const char* name = "plan.igs") {
        VcView* v = OpenView("type 8\nline 0 0 0 100 100 0\n" + lists, name);
        if (!v || v->model.fileType != VD_DOC_DWG)
            return nullptr;
        // The fixture's plug-in table first; the stand-in comes after it.
        if (!served_)
            served_ = std::make_unique<dvtest::ServedBy>(VD_PLUGIN_ACADPORT, DV_TEST_MODULE_DIR
                                                         "/dravelin_test_acadport.dll");
        return v;
    }
    // A second drawing into the view, read by the tests' reader.
    VcFile* AddDrawing(VcView* v, const std::string& lists, const char* name) {
        const std::string path = Model(name, "type 8\nline 0 0 0 50 50 0\n" + lists);
        dvp::DvModule reader = vgGVariable.library.GetInstance(VD_PLUGIN_NEUTRALIS, 0);
        auto* load = reader ? DV_FIND_ENTRY(reader, LoadIGES) : nullptr;
        // Stays null if the reader fails without reporting it, which is why the pointer is checked
        // in addition to the return code.
        VcFile* doc = nullptr;
        if (!load || load(const_cast<char*>(path.c_str()), &doc, nullptr) != 0 || !doc)
            return nullptr;
        // The view's list holds the record from now on. Taking it out again does not free it, so a
        // test that does so has to delete it.
        v->model.files.AddTail(doc);
        return doc;
    }
    // Reading also empties the log. Tests therefore call it once to throw away what opening the
    // drawing caused, and can then compare the exact text of the next step. The module is looked
    // up afresh each time, since a test may exchange it.
    static std::string Calls() {
        dvp::DvModule m = vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
        auto* calls = reinterpret_cast<void (*)(char*, int)>(dvp::ModuleSymbol(m, "TestDwgCalls"));
        char text[4096] = {};
        if (calls)
            calls(text, sizeof text);
        return text;
    }
    // The number of lists handed out and not yet freed. A plug-in without this entry gives -1, so
    // a missing counter cannot pass for the 0 the tests expect.
    static int Live() {
        dvp::DvModule m = vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
        auto* live = reinterpret_cast<int (*)()>(dvp::ModuleSymbol(m, "TestDwgLive"));
        return live ? live() : -1;
    }
    // -2 stands for a plug-in without the entry and so matches neither 0, off, nor 1, on.
    static int LayerOn(VcFile* doc, const char* name) {
        dvp::DvModule m = vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
        auto* on =
            reinterpret_cast<int (*)(VcFile*, const char*)>(dvp::ModuleSymbol(m, "TestDwgLayerOn"));
        return on ? on(doc, name) : -2;
    }
    // The command with `act` in the user's place; false when no dialog of
    // that kind came.
    template <class D> bool Run(unsigned command, std::function<void(D*)> act) {
        return dd::RunCommand<D>(Frame(), command, std::move(act));
    }
    static std::vector<std::string> Items(QComboBox* combo) {
        std::vector<std::string> out;
        for (int i = 0; combo && i < combo->count(); ++i)
            out.push_back(combo->itemText(i).toStdString());
        return out;
    }
    std::unique_ptr<dvtest::ServedBy> served_;
};

using Strings = std::vector<std::string>;

TEST_F(DwgLists, BlockInsertionsAreSteppedThroughAndEachNameIsListedOnce) {
    // Each line gives a name and two opposite corners. The number after # in the log is the place
    // in this list, counted from 0 over all names: the three insertions of A are 0, 2 and 4, AB is
    // 1 and ONE is 3.
    VcView* v = Drawing("dwgblock A 10 10 0 20 20 0\n"
                        "dwgblock AB 40 40 0 44 44 0\n"
                        "dwgblock a 50 50 0 60 60 0\n"
                        "dwgblock ONE 70 10 0 80 30 0\n"
                        "dwgblock A 80 80 0 90 90 0\n");
    ASSERT_TRUE(v);
    Calls();
    ASSERT_TRUE(Run<VcDwgBlockDlg>(ID_DWG_BLOCKS, [&](VcDwgBlockDlg* d) {
        auto* blocks = dd::Child<QComboBox>(d, VcDwgBlockDlg::kBlocks);
        // A name that begins another one is a block of its own; case does
        // not make a new name. Each new name goes to the top.
        EXPECT_EQ(Items(blocks), (Strings{"ONE", "AB", "A"}));
        EXPECT_EQ(Items(dd::Child<QComboBox>(d, VcDwgListDlg::kDocuments)).size(), 1u);
        auto* next = dd::Child<QAbstractButton>(d, 1);
        EXPECT_FALSE(next->isEnabled()) << "no block chosen yet";
        ASSERT_EQ(blocks->count(), 3);
        // New names go to the top, so A, the first one read, is at the bottom, index 2.
        dd::Choose(blocks, 2);
        // A, a and A: the three insertions in list order, then the first.
        for (const char* insertion : {"A#0", "a#2", "A#4", "A#0"}) {
            dd::Click(next);
            EXPECT_EQ(Calls(), std::string("block plan.igs ") + insertion + " 3\n");
        }
        // The view shows the insertion (10..20) in its middle, a third of
        // the window wide or high: it grew by its size on each side.
        VcPoint3D centre(15, 15, 0), lo(10, 10, 0), hi(20, 20, 0);
        // The last of the four clicks wrapped round to A#0, so the corners (10, 10) and (20, 20)
        // of that insertion are what the camera has to show.
        const VcWindowControl& camera = v->gl.view;
        const VcPoint2D at = v->gl.view.GC2DC(centre);
        EXPECT_NEAR(at.x, camera.WIDTH / 2.0, 3.0);
        EXPECT_NEAR(at.y, camera.HEIGHT / 2.0, 3.0);
        const double side = v->gl.view.GC2DC(hi).x - v->gl.view.GC2DC(lo).x;
        // The block is 10 wide; with its own size added on both sides the view spans 30, which
        // leaves it a third. Being square, it is limited by the shorter side of the window. The 3
        // pixels allow for rounding.
        EXPECT_NEAR(side, std::min(camera.WIDTH, camera.HEIGHT) / 3.0, 3.0);
        // One insertion: shown once, then nothing until another choice.
        dd::Choose(blocks, 0);
        dd::Click(next);
        EXPECT_NE(Calls().find("ONE#3 3"), std::string::npos);
        dd::Click(next);
        EXPECT_EQ(Calls(), "");
        // Choosing the entry that is already current counts as a new choice and starts the
        // stepping again.
        dd::Choose(blocks, 0);
        dd::Click(next);
        EXPECT_NE(Calls().find("ONE#3 3"), std::string::npos);
        dd::Click(dd::Child<QAbstractButton>(d, 2));
    }));
    // Cancel leaves no block shown.
    EXPECT_EQ(Calls(), "block plan.igs - 0\n");
}

TEST_F(DwgLists, ADrawingWithoutBlocksSaysSoInsteadOfADialog) {
    // A layer gives the drawing a list of another kind, so the message is about blocks and not
    // about a drawing that has no lists.
    VcView* v = Drawing("dwglayer 0 1 7\n");
    ASSERT_TRUE(v);
    at::Boxes::Seen().clear();
    EXPECT_FALSE(Run<VcDwgBlockDlg>(ID_DWG_BLOCKS, [](VcDwgBlockDlg*) {}));
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen()[0], dvui::DvLoadString(61670));
}

TEST_F(DwgLists, LayerChangesReachTheDrawingOnApplyAndOkAndStayAfterCancel) {
    VcView* v = Drawing("dwglayer WALLS 1 1\ndwglayer DOORS 0 3\ndwglayer TEXT 1 7\n");
    ASSERT_TRUE(v);
    // The record belongs to the view and not to a dialog, so the pointer can still be used once
    // the dialogs are closed.
    VcFile* doc = static_cast<VcFile*>(v->model.files.GetHead());
    Calls();
    // A click on a row's image switches its layer in the list only.
    ASSERT_TRUE(Run<VcDwgLayerDlg>(ID_DWG_LAYERS, [&](VcDwgLayerDlg* d) {
        ASSERT_EQ(d->layerList.GetItemCount(), 3);
        EXPECT_EQ(d->layerList.GetItemText(1, 0), "DOORS");
        EXPECT_EQ(d->layerList.GetItemImage(0, 1), 1);
        EXPECT_EQ(d->layerList.GetItemImage(1, 1), 0);
        EXPECT_EQ(d->layerList.GetItemText(2, 2), "7");
        dvui::DvRect r;
        d->layerList.GetItemRect(0, &r);
        // 175 is a point in the second column, where the layer's on and off image is.
        d->layerList.OnLButtonDown(0, {175, (r.top + r.bottom) / 2});
        EXPECT_EQ(d->layerList.GetItemImage(0, 1), 0);
        EXPECT_EQ(LayerOn(doc, "WALLS"), 1) << "not before Apply";
        // 1053 is Apply; further down 7 is Invert and 6 All On.
        dd::Click(dd::Child<QAbstractButton>(d, 1053));
        EXPECT_EQ(LayerOn(doc, "WALLS"), 0);
        // Invert and All On reach the drawing at once.
        dd::Click(dd::Child<QAbstractButton>(d, 7));
        // Before Invert the layers are WALLS 0, DOORS 0 and TEXT 1, so all three change, without a
        // further Apply.
        EXPECT_EQ(LayerOn(doc, "WALLS"), 1);
        EXPECT_EQ(LayerOn(doc, "DOORS"), 1);
        EXPECT_EQ(LayerOn(doc, "TEXT"), 0);
        dd::Click(dd::Child<QAbstractButton>(d, 6));
        EXPECT_EQ(LayerOn(doc, "TEXT"), 1);
        // All On has put WALLS back to 1. Switching it off and applying once more leaves a change
        // made by Apply as the last one before Cancel.
        d->layerList.OnLButtonDown(0, {175, (r.top + r.bottom) / 2});
        dd::Click(dd::Child<QAbstractButton>(d, 1053));
        dd::Click(dd::Child<QAbstractButton>(d, 2));
    }));
    EXPECT_EQ(LayerOn(doc, "WALLS"), 0) << "what Apply did stays after Cancel";
    EXPECT_EQ(Live(), 0) << "Cancel frees the lists";
    // OK applies what the list shows.
    ASSERT_TRUE(Run<VcDwgLayerDlg>(ID_DWG_LAYERS, [&](VcDwgLayerDlg* d) {
        dvui::DvRect r;
        d->layerList.GetItemRect(2, &r);
        d->layerList.OnLButtonDown(0, {175, (r.top + r.bottom) / 2});
        dd::Click(dd::Child<QAbstractButton>(d, 1));
    }));
    EXPECT_EQ(LayerOn(doc, "TEXT"), 0);
    EXPECT_EQ(Live(), 0);
    const std::string calls = Calls();
    // WALLS is 0 from the Apply before, DOORS 1 from All On and TEXT 0 from this OK, so the call
    // carries every layer and not just the changed one. The text is searched, not compared,
    // because the log has grown since the start of the test.
    EXPECT_NE(calls.find("layers plan.igs WALLS=0 DOORS=1 TEXT=0"), std::string::npos) << calls;
}

TEST_F(DwgLists, OneDocumentPerRecordNewestFirstAndOnlyThoseWithLists) {
    VcView* v = Drawing("dwglayer A1 1 1\n", "first.igs");
    ASSERT_TRUE(v);
    ASSERT_TRUE(AddDrawing(v, "", "none.igs"));
    ASSERT_TRUE(AddDrawing(v, "dwglayer C1 0 2\ndwglayer C2 1 2\n", "third.igs"));
    ASSERT_TRUE(Run<VcDwgLayerDlg>(ID_DWG_LAYERS, [&](VcDwgLayerDlg* d) {
        QComboBox* docs = dd::Child<QComboBox>(d, VcDwgListDlg::kDocuments);
        // Three drawings are open, but the one without layers gets no entry. Entry 0 is the
        // drawing added last, and its two layers are shown without any choice being made.
        ASSERT_EQ(docs->count(), 2);
        EXPECT_TRUE(docs->itemText(0).endsWith("third.igs"));
        EXPECT_TRUE(docs->itemText(1).endsWith("first.igs"));
        EXPECT_EQ(d->layerList.GetItemCount(), 2);
        dd::Choose(docs, 1);
        ASSERT_EQ(d->layerList.GetItemCount(), 1);
        EXPECT_EQ(d->layerList.GetItemText(0, 0), "A1");
        dd::Click(dd::Child<QAbstractButton>(d, 2));
    }));
    EXPECT_EQ(Live(), 0);
}

TEST_F(DwgLists, APaperSpaceIsChosenFromTheListOnlyWhenThereAreTwo) {
    // One layout: the command switches to paper space without a list.
    {
        VcView* v = Drawing("dwgpaper Layout1\npages 2\n", "one.igs");
        ASSERT_TRUE(v);
        EXPECT_FALSE(Run<VcDwgPaperDlg>(ID_DWG_PAPER_SPACE, [](VcDwgPaperDlg*) {}));
        EXPECT_EQ(Live(), 0) << "the unused list is freed";
        // The first drawing is closed and its messages are run before the second opens, so the
        // next command finds one view to go to.
        v->GetParentFrame()->SendMessage(dvui::WM_CLOSE);
        dvui::DvPumpMessages();
    }
    VcView* v = Drawing("dwgpaper Layout1\ndwgpaper Layout2\npages 3\n", "two.igs");
    ASSERT_TRUE(v);
    Calls();
    ASSERT_TRUE(Run<VcDwgPaperDlg>(ID_DWG_PAPER_SPACE, [&](VcDwgPaperDlg* d) {
        ASSERT_EQ(d->nameList.GetItemCount(), 2);
        // In this list state image 1 is an unmarked row and 2 the marked one; the dialog opens
        // with nothing marked here.
        EXPECT_EQ(d->nameList.GetStateImage(0), 1);
        // Clicks mark the row clicked, and only it.
        for (int row : {0, 1}) {
            dvui::DvRect r;
            d->nameList.GetItemRect(row, &r);
            d->nameList.OnLButtonDown(0, {20, (r.top + r.bottom) / 2});
            EXPECT_EQ(d->nameList.GetStateImage(row), 2);
            // With two rows, 1 - row is the other one: the second click has to take the mark off
            // row 0.
            EXPECT_EQ(d->nameList.GetStateImage(1 - row), 1);
        }
        // The loop ended on row 1, so Layout2 is the one sent. It becomes page 3, because the
        // layouts are counted from page 2 on.
        dd::Click(dd::Child<QAbstractButton>(d, 1));
        EXPECT_EQ(Calls(), "paper two.igs Layout2\n");
        // Page 1 is model space; the eye keeps its place, the target moves.
        EXPECT_EQ(v->model.curPage, 3u);
        const VcWindowControl& camera = v->gl.view;
        // Measured from the eye, so the check does not depend on where the camera stood after
        // opening.
        EXPECT_DOUBLE_EQ(camera.ORG.x, camera.EYE.x + 20.0);
        EXPECT_DOUBLE_EQ(camera.ORG.z, camera.EYE.z + 100.0);
        EXPECT_DOUBLE_EQ(camera.UPVEC.y, 1.0);
        dd::Click(dd::Child<QAbstractButton>(d, 2));
    }));
    EXPECT_EQ(Live(), 0);
}

TEST_F(DwgLists, NamedViewsNeedEveryDrawingToHaveOne) {
    VcView* v = Drawing("dwgview Front\ndwgview Top\n");
    ASSERT_TRUE(v);
    VcFile* second = AddDrawing(v, "", "noviews.igs");
    ASSERT_TRUE(second);
    EXPECT_FALSE(Run<VcDwgViewDlg>(ID_DWG_VIEWS, [](VcDwgViewDlg*) {}));
    // The first drawing does have views, so a list may have been fetched before the second one
    // ruled the dialog out; none may be left over.
    EXPECT_EQ(Live(), 0);
    unsigned int* at = v->model.files.Find(second);
    // Unlinked first and deleted second, so the view's list does not hold a pointer to a freed
    // record. With it gone, each remaining drawing has views and the same command shows the
    // dialog.
    v->model.files.RemoveAt(at);
    delete second;
    Calls();
    // Put on another page first, so that page 1 after OK shows that the named view led back to
    // model space.
    v->model.curPage = 2;
    ASSERT_TRUE(Run<VcDwgViewDlg>(ID_DWG_VIEWS, [&](VcDwgViewDlg* d) {
        ASSERT_EQ(d->nameList.GetItemCount(), 2);
        EXPECT_EQ(d->nameList.GetItemText(1, 0), "Top");
        // OK without a selected row does nothing.
        dd::Click(dd::Child<QAbstractButton>(d, 1));
        EXPECT_EQ(Calls(), "");
        d->nameList.SetSelected(0, true);
        dd::Click(dd::Child<QAbstractButton>(d, 1));
        EXPECT_EQ(Calls(), "view plan.igs Front\n");
        EXPECT_EQ(v->model.curPage, 1u);
        EXPECT_DOUBLE_EQ(v->gl.view.UPVEC.y, 1.0);
        dd::Click(dd::Child<QAbstractButton>(d, 2));
    }));
    EXPECT_EQ(Live(), 0);
}

TEST_F(DwgLists, APlugInWithoutTheListEntriesIsNamedAndNoDialogShows) {
    VcView* v = Drawing("dwglayer A 1 1\ndwgview Front\ndwgblock B 0 0 0 1 1 0\n");
    ASSERT_TRUE(v);
    // Released before the other module goes in, so that bare sits directly on the fixture's table.
    // bare itself ends with the test body, ahead of TearDown.
    served_.reset();
    dvtest::ServedBy bare(VD_PLUGIN_ACADPORT, DV_TEST_MODULE_DIR "/dravelin_test_reader.dll");
    struct Row {
        unsigned command;
        const char* entry;
    };
    for (const Row& r : {Row{ID_DWG_LAYERS, "DWGGetLayerList"}, Row{ID_DWG_VIEWS, "DWGGetViewList"},
                         Row{ID_DWG_BLOCKS, "DWGGetBlockList"}}) {
        SCOPED_TRACE(r.entry);
        at::Boxes::Seen().clear();
        bool shown = false;
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            shown = dynamic_cast<VcDwgListDlg*>(d) != nullptr &&
                    dynamic_cast<VcDwgLayerDlg*>(d) == nullptr;
            return false;
        });
        // Sent directly and not through Run, because this hook just watches: it notes what came
        // and answers false.
        Frame()->SendCommand(r.command);
        dvui::DvPumpMessages();
        dvui::DvSetModalHook(nullptr);
        EXPECT_FALSE(shown);
        // Has to stop the test when no message came, since the next line reads the first one.
        ASSERT_FALSE(at::Boxes::Seen().empty());
        EXPECT_NE(at::Boxes::Seen()[0].find(r.entry), std::string::npos) << at::Boxes::Seen()[0];
    }
}

} // namespace
