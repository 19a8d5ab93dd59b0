// Commands of the program that open the application's dialogs and windows
// on a loaded document: the entity type filters (from the view's menu and
// from the entity tree), the DGN levels, a page scanned through SANE's test
// scanner, and the help's contents page.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcEntityTypes.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcSmallDialogs.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvDialog.h"
#include "AppFixture.h"

namespace {

// The 2D filter's kinds: points, lines, arcs, ellipses, texts, polylines,
// hatches and the kinds without a class of their own.
bool FilteredKind(short type) {
    for (short t : {0, 1, 2, 3, 5, 6, 7, 8, 18, 28, 40})
        if (t == type)
            return true;
    return false;
}

// The entities of the filter's kinds in the documents, groups descended
// into: how many there are, and how many of them are drawn.
struct Kinds {
    int count = 0;
    int shown = 0;
};

void Count(VcEntity& e, Kinds& k) {
    if (e.GetEntType() == VD_GROUP_TYPE) {
        if (VcList* members = e.GetEntList())
            VgForEach<VcEntity>(*members, [&k](VcEntity& m) { Count(m, k); });
        return;
    }
    if (FilteredKind(e.GetEntType())) {
        ++k.count;
        k.shown += e.visible ? 1 : 0;
    }
}

Kinds CountKinds(const VcView* v) {
    Kinds k;
    VgForEach<VcFile>(v->model.files, [&k](VcFile& doc) {
        VgForEach<VcEntity>(doc.entList, [&k](VcEntity& e) { Count(e, k); });
    });
    return k;
}

class HostCommands : public at::AppFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        AppFixture::TearDown();
    }
    // Each modal dialog's title; a type filter gets every box checked (or
    // none) and OK, any other dialog Cancel.
    void Answer(bool checkAll) {
        shown_.clear();
        dvui::DvSetModalHook([this, checkAll](dvui::DvDialog* d) {
            shown_.push_back(dvui::DvFrameWidget(d)->windowTitle().toStdString());
            if (auto* filter = dynamic_cast<VcTypeFilterDlg*>(d)) {
                if (checkAll)
                    for (const VcTypeFilterRow& row : filter->Rows())
                        qobject_cast<QAbstractButton*>(dvui::DvFrameWidget(d->GetDlgItem(row.box)))
                            ->click();
                filter->OnOK();
            } else {
                d->EndDialog(dvp::IDCANCEL);
            }
            return true;
        });
    }
    VcView* OpenDrawing() {
        if (!Start())
            return nullptr;
        return OpenCopy(at::fs::path(DV_DATA_DIR) / "dgn" / "gdal_lines_2d.dgn");
    }
    std::vector<std::string> shown_;
};

TEST_F(HostCommands, FileInformationFiltersTheDrawingFromTheMenuAndFromTheTree) {
    VcView* v = OpenDrawing();
    ASSERT_TRUE(v);
    const Kinds before = CountKinds(v);
    ASSERT_GT(before.count, 0);
    ASSERT_EQ(before.shown, before.count);
    dvui::DvCmdUI ui(ID_FILE_INFORMATION);
    ASSERT_TRUE(v->OnCmdMsg(ui.id, &ui));
    EXPECT_TRUE(ui.enabled);
    Answer(true);
    v->SendCommand(ID_FILE_INFORMATION);
    EXPECT_EQ(shown_, std::vector<std::string>{"2D Entity Filter"});
    EXPECT_EQ(CountKinds(v).shown, 0) << "every checked kind hidden";

    // The entity tree's entry opens the same filter on the tree's document.
    auto* child = dynamic_cast<VcChildFrame*>(v->GetFrame());
    ASSERT_TRUE(child);
    VcFileView* pane = child->FileView();
    VcEntityTree* tree = pane ? VcEntityTree::Of(pane->Tree()) : nullptr;
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->FilteredDocuments(),
              std::vector<VcFile*>{static_cast<VcFile*>(v->model.files.GetHead())});
    Answer(false);
    tree->OnCommand(ID_TREE_FILE_INFO);
    EXPECT_EQ(shown_, std::vector<std::string>{"2D Entity Filter"});
    EXPECT_EQ(CountKinds(v).shown, before.count) << "nothing checked shows them all again";

    // The level dialog of DGN drawings.
    Answer(false);
    v->SendCommand(ID_MODEL_LIST);
    EXPECT_EQ(shown_, std::vector<std::string>{"Level Display"});
}

// A CATIA model's layer filter and the view tabs of a 3D view: enabled, and
// each opens its dialog.
TEST_F(HostCommands, TheLayerFilterAndTheViewTabsOpenOnACatiaModel) {
    VcView* v = OpenView("line -50 -30 -10 50 30 10\n", "part.model");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->model.fileType, VD_DOC_CATIA);
    for (unsigned id : {ID_CATIA_LAYER_FILTER, ID_VIEW_TABS}) {
        SCOPED_TRACE(id);
        dvui::DvCmdUI ui(id);
        ASSERT_TRUE(v->OnCmdMsg(id, &ui));
        EXPECT_TRUE(ui.enabled);
        Answer(false);
        v->SendCommand(id);
        EXPECT_EQ(shown_.size(), 1u);
    }
}

// SANE's test scanner, the only device of a configuration of the test's.
TEST_F(HostCommands, AScannedPageOpensInAViewAsANewPicture) {
    at::Write(dir_ / "sane" / "dll.conf", "test\n");
    setenv("SANE_CONFIG_DIR", (dir_ / "sane").c_str(), 1);
    const std::int32_t kept = vgGVariable.scanUi;
    vgGVariable.scanUi = 1;
    ASSERT_TRUE(Start());
    for (unsigned id : {ID_SCAN_SELECT_SOURCE, ID_SCAN_ACQUIRE}) {
        dvui::DvCmdUI ui(id);
        Frame()->OnCmdMsg(id, &ui);
        EXPECT_TRUE(ui.enabled) << id;
    }
    Frame()->SendCommand(ID_SCAN_SELECT_SOURCE);
    Frame()->SendCommand(ID_SCAN_ACQUIRE);
    vgGVariable.scanUi = kept;
    unsetenv("SANE_CONFIG_DIR");
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    ASSERT_EQ(Children().size(), 1u);
    VcView* v = Children()[0]->view;
    ASSERT_TRUE(v);
    at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
    EXPECT_TRUE(v->model.IsImageFile());
    EXPECT_GT(v->PicturesShown(), 0u) << "the page is drawn";
    const auto* page = static_cast<const VcFile*>(v->model.files.GetHead());
    ASSERT_TRUE(page);
    EXPECT_EQ(at::fs::path(page->path.GetString()).extension(), ".png");
    // A new picture with unsaved changes, saved only under a name.
    EXPECT_EQ(page->changed, 1);
    EXPECT_EQ(page->saveAsNew, 1);
}

// The help's pages lie in the folder "help" beside the program, and the
// command opens the contents page as a page document. The web engine does
// not start inside this test process: with the page plug-in withheld, the
// opening is seen to reach it and to fail with the help's own message.
TEST_F(HostCommands, HelpOpensItsContentsPageBesideTheProgram) {
    ASSERT_TRUE(Start({"--test-plugin=59=nosuch.dll"}));
    const at::fs::path folder = at::fs::path(vgGVariable.appDirectory) / "help";
    const std::string contents = at::Read(folder / "Dravelin.html");
    ASSERT_FALSE(contents.empty()) << folder;
    // Every page the contents page links to is there too.
    int links = 0;
    for (size_t at = contents.find("href=\""); at != std::string::npos;
         at = contents.find("href=\"", at + 1)) {
        const size_t from = at + 6;
        const std::string page = contents.substr(from, contents.find('"', from) - from);
        EXPECT_TRUE(at::fs::exists(folder / page)) << page;
        ++links;
    }
    EXPECT_GE(links, 5);
    Frame()->SendCommand(ID_HELP_CONTENTS);
    ASSERT_EQ(at::Boxes::Seen().size(), 2u);
    EXPECT_NE(at::Boxes::Seen()[0].find("nosuch.dll"), std::string::npos) << at::Boxes::Seen()[0];
    EXPECT_EQ(at::Boxes::Seen()[1], "The help file cannot be shown.");
    EXPECT_TRUE(Children().empty());

    // Without its folder the user is told so.
    at::Boxes::Seen().clear();
    char kept[sizeof vgGVariable.appDirectory];
    std::memcpy(kept, vgGVariable.appDirectory, sizeof kept);
    std::strcpy(vgGVariable.appDirectory, dir_.c_str());
    Frame()->SendCommand(ID_HELP_CONTENTS);
    std::memcpy(vgGVariable.appDirectory, kept, sizeof kept);
    EXPECT_EQ(at::Boxes::Seen(),
              std::vector<std::string>{"The help file Dravelin.html cannot be found."});
}

} // namespace
