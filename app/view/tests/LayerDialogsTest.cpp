// The layer filter and draft list dialogs on documents that carry those
// tables, driven through their lists and buttons.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include "corvane/VcEntity.h"
#include "corvane/VcListWalk.h"
#include "corvane/VsLayerTables.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvDialog.h"

#include "ViewFixture.h"
#include "dravelin_view/VcLayerDialogs.h"

namespace {

// Gives documents a filter table or a draft table by hand, opens the dialog on their view and
// works its lists and buttons from a modal hook. The effect is read from the entities' visible
// field, where hiding adds a bit and leaves the others: a filter turns 1 into 9, a draft turns 1
// into 5. The tables must be attached before the dialog is made, as its lists are filled from
// them. Later runs in a test build on the state that the earlier ones left in the document.
class LayerDialogsTest : public at::ViewFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        ViewFixture::TearDown();
    }
    // The document's entities in file order.
    static std::vector<VcEntity*> Entities(VcFile* doc) {
        std::vector<VcEntity*> out;
        VgForEach<VcEntity>(doc->entList, [&](VcEntity* e) { out.push_back(e); });
        return out;
    }
    static std::vector<int> Visible(VcFile* doc) {
        std::vector<int> out;
        for (VcEntity* e : Entities(doc))
            out.push_back(e->visible);
        return out;
    }
    static QListWidget* List(dvui::DvDialog* d, unsigned id) {
        return dvui::DvFrameWidget(d)->findChild<QListWidget*>(QString::number(id));
    }
    static void Click(QListWidget* list, int row) {
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list. The row must exist and be scrolled into view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static void Press(dvui::DvDialog* d, unsigned id) {
        // The number must belong to a button of this dialog, as the result of the cast is used
        // unchecked.
        qobject_cast<QAbstractButton*>(dvui::DvFrameWidget(d->GetDlgItem(id)))->click();
    }
    static VS_LAYER_FILTER Filter(const char* name, std::initializer_list<int> hidden) {
        VS_LAYER_FILTER f;
        std::snprintf(f.name, sizeof f.name, "%s", name);
        // One bit for each layer, the highest bit of a byte first, and a set bit hides. Layer 3 is
        // 0x10 in byte 0; layer 44 is 0x08 in byte 5, since 44 = 5 * 8 + 4. The layer must lie
        // within the mask, as nothing here checks it.
        for (int layer : hidden)
            f.mask[layer / 8] |= uint8_t(0x80 >> (layer % 8));
        return f;
    }
};

TEST_F(LayerDialogsTest, AFilterHidesItsLayersAndListsTheOthers) {
    VcView* v = OpenView("line 0 0 0 1 1 0\nline 0 0 0 2 2 0\nline 0 0 0 3 3 0\nline 0 0 0 4 4 0\n",
                         "layers.igs");
    ASSERT_NE(v, nullptr);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    const short layers[] = {0, 3, 200, 300};
    std::vector<VcEntity*> entities = Entities(doc);
    for (size_t i = 0; i < entities.size(); ++i)
        entities[i]->layer = layers[i];
    auto table = std::make_unique<VcLayerFilterTable>();
    VS_LAYER_FILTER all = Filter("All", {});
    // With every bit set this filter hides all layers, so its list of visible layers is empty.
    std::fill(std::begin(all.mask), std::end(all.mask), uint8_t(0xFF));
    table->filters = {all, Filter("No 3", {3}), Filter("Low 44", {44})};
    table->current = 1;
    // The document takes over the table; afterwards it is reached through VgLayerFilters.
    VgAttachLayerFilters(doc, std::move(table));

    std::vector<int> layersListed;
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        QListWidget* filters = List(d, 1234);
        QListWidget* visible = List(d, 1274);
        EXPECT_EQ(filters->count(), 3);
        // 0x0102 lies in the range Qt leaves to programs, from Qt::UserRole at 0x0100, so this is
        // the dialog's own mark on the row, not its text.
        EXPECT_EQ(filters->item(1)->data(0x0102).toInt(), 4) << "the current filter";
        layersListed.push_back(visible->count());
        Click(filters, 0);
        layersListed.push_back(visible->count());
        // This button applies the selected filter at once and leaves the dialog open, so the
        // entities can be checked before another filter is picked.
        Press(d, 1053);
        EXPECT_EQ(Visible(doc), (std::vector<int>{9, 9, 9, 9})) << "every layer hidden";
        Click(filters, 2);
        EXPECT_EQ(filters->item(0)->data(0x0102).toInt(), 3);
        layersListed.push_back(visible->count());
        // The list leaves out the hidden layer 44. Rows 0 to 43 are the layers of the same number,
        // and row 44 moves on to layer 45.
        EXPECT_EQ(visible->item(44)->text().toStdString(), "layer 45");
        Press(d, unsigned(dvp::IDOK));
        return true;
    });
    ASSERT_EQ(VgMakeLayerFilterDlg(v)->DoModal(), dvp::IDOK);
    // The mask covers 256 layers: hiding one leaves 255 rows, hiding all leaves none.
    EXPECT_EQ(layersListed, (std::vector<int>{255, 0, 255}));
    // Layer 300 counts by its low eight bits: 44.
    EXPECT_EQ(Visible(doc), (std::vector<int>{1, 1, 1, 9}));
    // OK applied the row clicked last and made it current; the first three entities, hidden by the
    // earlier filter, came back.
    EXPECT_EQ(VgLayerFilters(doc)->current, 2);

    // The same filter again changes nothing; a model without tables lists
    // no document.
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        Press(d, unsigned(dvp::IDOK));
        return true;
    });
    ASSERT_EQ(VgMakeLayerFilterDlg(v)->DoModal(), dvp::IDOK);
    EXPECT_EQ(Visible(doc), (std::vector<int>{1, 1, 1, 9}));
    VcView* plain = OpenView("line 0 0 0 1 1 0\n", "plain.igs");
    ASSERT_NE(plain, nullptr);
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        EXPECT_EQ(dvui::DvFrameWidget(d)->findChild<QComboBox*>()->count(), 0);
        EXPECT_EQ(List(d, 1234)->count(), 0);
        Press(d, unsigned(dvp::IDCANCEL));
        return true;
    });
    EXPECT_EQ(VgMakeDraftListDlg(plain)->DoModal(), dvp::IDCANCEL);
}

TEST_F(LayerDialogsTest, ADraftShowsOnlyItsLevelsInsideTheirFrames) {
    VcView* v = OpenView("line 10 10 0 20 20 0\nline 0 0 0 100 50 0\nline 50 50 0 150 60 0\n"
                         "line 10 10 0 20 20 0\n",
                         "draft.igs");
    ASSERT_NE(v, nullptr);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    std::vector<VcEntity*> entities = Entities(doc);
    const short layers[] = {1, 1, 1, 2};
    for (size_t i = 0; i < entities.size(); ++i)
        entities[i]->layer = layers[i];
    entities[0]->visible = 0x11; // bits the draft keeps
    auto table = std::make_unique<VcDraftTable>();
    VS_DRAFT plan;
    plan.name = "Plan";
    plan.levels = {1};
    plan.frames = {{0.0, 0.0, 100.0, 100.0}};
    table->drafts = {plan};
    // No draft is in force at the start, as the only one has index 0.
    table->current = -1;
    VgAttachDrafts(doc, std::move(table));
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        QListWidget* drafts = List(d, 1234);
        EXPECT_EQ(drafts->count(), 1);
        EXPECT_EQ(drafts->item(0)->text().toStdString(), "Plan");
        Click(drafts, 0);
        Press(d, unsigned(dvp::IDOK));
        return true;
    });
    ASSERT_EQ(VgMakeDraftListDlg(v)->DoModal(), dvp::IDOK);
    // Inside; on the border; partly outside; another level.
    EXPECT_EQ(Visible(doc), (std::vector<int>{0x11, 1, 5, 5}));
}

} // namespace
