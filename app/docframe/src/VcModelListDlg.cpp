/*
 * Lists the levels of saved views in design files and shows or hides their entities in the model
 * view. SetModels must run before the dialog opens: it builds the records that the combos index,
 * and current points into that vector. FillLevels carries a record's states to the list's checks,
 * ReadChecks carries the checks back to the states and the entities' visible flags, and Apply sets
 * the camera and redraws. Since rows store no level index, both walks must skip unused levels in
 * the same way. Closing clears the records.
 */
#include "VcModelListDlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <string>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcView.h"

namespace {

QComboBox* Combo(const dvui::DvWnd* dlg, unsigned id) {
    return vk::Item<QComboBox>(dlg, id);
}

} // namespace

bool VcModelListDlg::SetModels(VcList& documents) {
    records.clear();
    // It pointed into the vector just cleared.
    current = nullptr;
    std::vector<VcFile*> designs;
    VgForEach<VcFile>(documents, [&](VcFile* doc) {
        if (doc->fileType == VD_DOC_DGN_2D || doc->fileType == VD_DOC_DGN_3D)
            designs.push_back(doc);
    });
    // Leaves before the plug-in library is asked for, so a model without design files raises no
    // message.
    if (designs.empty())
        return false;
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_CELLPLAN, 0);
    auto* levelViews = module ? DV_FIND_ENTRY(module, DGNGetLevelViews) : nullptr;
    if (!levelViews) {
        VcString name = vgGVariable.library.GetInstanceName(VD_PLUGIN_CELLPLAN);
        std::string text = std::string("The DGN plug-in library [") +
                           (name.GetString() ? name.GetString() : "") +
                           "] has no entry DGNGetLevelViews: the levels cannot be listed.";
        VgMessageBox(text.data());
        return false;
    }
    // Pushed at the head, as the chain of records is.
    for (VcFile* doc : designs) {
        Record r;
        r.document = doc;
        // A document whose views can't be read is left out, and the others are still listed.
        if (levelViews(doc, &r.views) != 0)
            continue;
        // The working copy, reduced to 0 or 1. r.views keeps what the document stores, which
        // ResetView goes back to.
        for (int v = 0; v < VD_LEVEL_VIEWS; ++v)
            for (int l = 0; l < VD_LEVELS; ++l)
                r.states[v][l] = r.views.levelOn[v][l] ? 1 : 0;
        // Inserting in front reverses the order: documents A, B, C become records C, B, A, and C
        // is the one first shown.
        records.insert(records.begin(), r);
    }
    // Set only after the loop, because each insertion moves the records or reallocates the vector.
    current = records.empty() ? nullptr : &records.front();
    return current != nullptr;
}

bool VcModelListDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Level Display"));
    auto* layout = new QVBoxLayout(w);
    auto* combos = new QHBoxLayout;
    QComboBox* documents = vk::Combo(w, 1296);
    QComboBox* views = vk::Combo(w, 1007);
    combos->addWidget(documents, 3);
    combos->addWidget(views, 1);
    layout->addLayout(combos);
    if (!vk::PlaceList(this, layout, &levelList, 220, 300, 1005))
        return false;
    VgMakeCheckImages(&images);
    levelList.SetImageList(&images, dvui::LVSIL_STATE);
    levelList.InsertColumn(0, dvui::DvLoadString(62890).c_str(), dvui::LVCFMT_CENTER, 50);
    levelList.InsertColumn(1, dvui::DvLoadString(62891).c_str(), dvui::LVCFMT_CENTER, 150);
    auto* buttons = new QHBoxLayout;
    const std::pair<unsigned, const char*> actions[] = {
        {1000, "Check All"}, {1001, "Clear All"}, {7, "Invert"}, {1311, "Reset View"},
        {1053, "Apply"},     {1051, "OK"},        {2, "Cancel"}};
    for (const auto& [id, text] : actions)
        buttons->addWidget(vk::Button(w, id, text));
    layout->addLayout(buttons);
    // The order matters: the checks change first, ReadChecks takes them into states and flags, and
    // Apply redraws from the flags.
    vk::OnClick(this, 1000, [this] {
        levelList.CheckAll();
        ReadChecks();
        Apply();
    });
    vk::OnClick(this, 1001, [this] {
        levelList.UncheckAll();
        ReadChecks();
        Apply();
    });
    // Changes the checks alone. States, flags and view follow when Apply or OK reads them.
    vk::OnClick(this, 7, [this] { levelList.InvertChecks(); });
    // Runs the other way from the check buttons: the states are restored first and the rows are
    // then rebuilt from them.
    vk::OnClick(this, 1311, [this] {
        ResetView();
        FillLevels();
        Apply();
    });
    vk::OnClick(this, 1053, [this] {
        ReadChecks();
        Apply();
    });
    vk::OnClick(this, 1051, [this] { OnOK(); });
    vk::OnClick(this, 2, [this] { OnCancel(); });
    // activated fires for the user's choices only, so filling the combos or setting their index in
    // code doesn't run these handlers.
    QObject::connect(documents, qOverload<int>(&QComboBox::activated),
                     [this](int index) { OnDocumentChanged(index); });
    QObject::connect(views, qOverload<int>(&QComboBox::activated),
                     [this](int index) { OnViewChanged(index); });

    // Items go in record order, so a combo index is also an index into records.
    for (const Record& r : records)
        documents->addItem(QString::fromUtf8(r.document->path.GetString()));
    if (current) {
        documents->setCurrentIndex(documentSelection);
        FillViews();
        views->setCurrentIndex(viewSelection);
        FillLevels();
    }
    // Brings the entities and the camera in line with the first view as the dialog opens, before
    // anything is clicked.
    ReadChecks();
    Apply();
    return true;
}

// Counts the present views only, as the combo lists no others. With views 0, 2 and 5 present,
// selection 1 passes 0, skips 1 and returns 2.
int VcModelListDlg::ViewIndex(int selection) const {
    if (!current)
        return -1;
    int n = 0;
    for (int v = 0; v < VD_LEVEL_VIEWS; ++v)
        if (current->views.viewPresent[v] && n++ == selection)
            return v;
    return -1;
}

// Must list the views in the same order and by the same test as ViewIndex, or a selection would
// lead to another view.
void VcModelListDlg::FillViews() {
    QComboBox* views = Combo(this, 1007);
    if (!views || !current)
        return;
    views->clear();
    for (int v = 0; v < VD_LEVEL_VIEWS; ++v)
        if (current->views.viewPresent[v])
            views->addItem(QString::fromUtf8(current->views.viewName[v]));
}

void VcModelListDlg::FillLevels() {
    levelList.DeleteAllItems();
    const int v = ViewIndex(viewSelection);
    if (!current || v < 0)
        return;
    for (int l = 0; l < VD_LEVELS; ++l) {
        if (!current->views.levelUsed[l])
            continue;
        // Levels are numbered from 1 on screen and from 0 in the arrays: index 4 is shown as "5".
        const int row =
            levelList.InsertItem(levelList.GetItemCount(), std::to_string(l + 1).c_str());
        levelList.SetStateImage(row, current->states[v][l] ? 1 : 0);
        levelList.SetItemText(row, 1, current->views.levelName[l]);
    }
}

// Uses current untested, so callers check it first. A level without an entity list is passed over.
void VcModelListDlg::SetLevelFlags(int level, short shown) {
    if (VcList* entities = current->views.levelEntities[level])
        VgForEach<VcEntity>(*entities, [shown](VcEntity* e) { e->visible = shown ? 1 : 0; });
}

void VcModelListDlg::ReadChecks() {
    const int v = ViewIndex(viewSelection);
    if (!current || v < 0)
        return;
    int row = 0;
    // Matches rows to levels by counting the used ones: with levels 0 and 4 in use, row 0 is level
    // 0 and row 1 is level 4. The row count also bounds the loop, so it never asks for a row that
    // isn't there.
    for (int l = 0; l < VD_LEVELS && row < levelList.GetItemCount(); ++l) {
        if (!current->views.levelUsed[l])
            continue;
        current->states[v][l] = levelList.GetStateImage(row++) == 1 ? 1 : 0;
        SetLevelFlags(l, current->states[v][l]);
    }
}

void VcModelListDlg::ResetView() {
    const int v = ViewIndex(viewSelection);
    if (!current || v < 0)
        return;
    // Covers unused levels too, unlike ReadChecks, which reaches only those with a row.
    for (int l = 0; l < VD_LEVELS; ++l) {
        current->states[v][l] = current->views.levelOn[v][l] ? 1 : 0;
        SetLevelFlags(l, current->states[v][l]);
    }
}

void VcModelListDlg::ApplyView() {
    // A negative index also covers a null current, so the record can be read below without a test
    // of its own.
    const int v = ViewIndex(viewSelection);
    if (!view || v < 0)
        return;
    VcWindowControl& camera = view->gl.view;
    camera.ORG = VcPoint3D(0.0, 0.0, 0.0);
    camera.EYE = current->views.eye[v];
    camera.UPVEC = current->views.up[v];
    camera.SetVCFromMinMaxBox(&view->model.mbox);
    view->ZoomFitAll();
}

void VcModelListDlg::Apply() {
    if (!view)
        return;
    ApplyView();
    view->model.SetMBox();
    view->Invalidate();
}

void VcModelListDlg::OnDocumentChanged(int index) {
    // Choosing the same document again does nothing, so its chosen view and the camera stay as
    // they are.
    if (index == documentSelection || index < 0 || index >= static_cast<int>(records.size()))
        return;
    documentSelection = index;
    // Stays valid while the dialog is open, as records isn't changed again until it closes.
    current = &records[static_cast<size_t>(index)];
    FillViews();
    // The old selection counted the other document's views. It's reset before FillLevels, which
    // finds its view through it.
    viewSelection = 0;
    if (QComboBox* views = Combo(this, 1007))
        views->setCurrentIndex(0);
    FillLevels();
    Apply();
}

void VcModelListDlg::OnViewChanged(int index) {
    if (index == viewSelection || index < 0)
        return;
    // Set first, as all three calls below find their view through it.
    viewSelection = index;
    FillLevels();
    // The rows were just filled from this view's states, so reading them back changes no state but
    // gives the entities this view's flags.
    ReadChecks();
    Apply();
}

void VcModelListDlg::OnOK() {
    ReadChecks();
    Apply();
    // After closing, SetModels has to run again before the dialog can list anything.
    records.clear();
    current = nullptr;
    EndDialog(dvp::IDOK);
}

// Leaves the checks unread. What earlier clicks applied to the entities and the camera isn't put
// back.
void VcModelListDlg::OnCancel() {
    records.clear();
    current = nullptr;
    EndDialog(dvp::IDCANCEL);
}
