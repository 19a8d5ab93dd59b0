/*
 * Runs four small dialogs: a size factor, a search for an entity by name, a read-only display of a
 * name, and a filter that sets entity visibility by type. The first three share EditColumn for
 * their layout, and the number parsing and the OK/Cancel row come from the section dialogs. The
 * size dialog keeps its result in itself, while the search and the filter act on an object given
 * to their constructors, which may be null. The search stays open after OK so that it can be
 * repeated; the size and filter dialogs end once their OK is accepted.
 */
#include "dravelin_view/VcSmallDialogs.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <charconv>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "dvui/DvQt.h"
#include "VcSectionPlaneDlgs.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::AddOkCancel;

namespace {

// A labelled edit at the top of the dialog's column.
QVBoxLayout* EditColumn(dvui::DvDialog* dialog, const char* title, const char* label,
                        dvui::DvEdit* edit, unsigned id) {
    // Null means there is no client widget to lay out, and the callers then fail their
    // OnInitDialog. If just the edit cannot be created, the column is still returned, without that
    // row.
    QWidget* w = dvui::DvClientWidget(dialog);
    if (!w)
        return nullptr;
    dialog->SetWindowText(title);
    auto* column = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    column->addLayout(form);
    if (edit->Create(dialog, dvui::WS_BORDER, {0, 0, 220, 24}, id))
        form->addRow(QString::fromUtf8(label), dvui::DvFrameWidget(edit));
    return column;
}

} // namespace

// ---- size ----

VcSizeDlg::VcSizeDlg() {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
}

bool VcSizeDlg::OnInitDialog() {
    QVBoxLayout* column = EditColumn(this, "Size", "Factor", &edit_, kFactorEdit);
    if (!column)
        return false;
    char text[400];
    // The field shows two decimals, and OK reads the field back. A factor of 1.256 is shown as
    // 1.26 and becomes 1.26 when confirmed unchanged.
    const auto r = std::to_chars(text, text + sizeof text, factor_, std::chars_format::fixed, 2);
    edit_.SetText(std::string(text, r.ptr).c_str());
    AddOkCancel(this, &ok_, &cancel_, column);
    return true;
}

void VcSizeDlg::OnOK() {
    // A comma for the decimals reads as a point, as in the other dialogs.
    std::string text = edit_.GetText(64);
    // Replaced here although ReadSectionNumber does the same, because that function changes its
    // own copy and VgCheckDigit must see the point too.
    for (char& c : text)
        if (c == ',')
            c = '.';
    double v = 0.0;
    // The range test is written negated so that a NaN fails as well. "2,5" is accepted as 2.5;
    // "0,5" is refused, and factor_ then keeps its former value while the dialog stays open.
    invalid = VgCheckDigit(text.c_str()) != 0 || !dravelin::detail::ReadSectionNumber(text, &v) ||
              !(v >= 1.0 && v <= 10.0);
    if (invalid) {
        VgMessageBox(62851);
        return;
    }
    factor_ = v;
    EndDialog(dvp::IDOK);
}

// ---- find an entity ----

VcFindEntityDlg::VcFindEntityDlg(VcEntitySearch* tree) : tree_(tree) {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
    // mode and the tree's searchOption say the same thing and must change together: 101 with 1 for
    // a partial match, 100 with 0 otherwise.
    OnCommand(kPartialBox, [this] {
        const bool on = partial_.GetCheck() == 1;
        mode = on ? 101 : 100;
        if (tree_)
            tree_->searchOption = on ? 1 : 0;
    });
}

bool VcFindEntityDlg::OnInitDialog() {
    QVBoxLayout* column = EditColumn(this, "Find Entity", "Name", &edit_, kNameEdit);
    if (!column)
        return false;
    edit_.SetText(name.c_str());
    if (partial_.Create(this, "Match part of the name", {0, 0, 220, 24}, kPartialBox)) {
        partial_.SetCheckable(true);
        column->addWidget(dvui::DvFrameWidget(&partial_));
    }
    // Each opening starts with partial matching on, whatever the last search used.
    if (tree_)
        tree_->searchOption = 1;
    partial_.SetCheck(1);
    mode = 101;
    if (tree_ && tree_->firstLock == 1)
        partial_.EnableWindow(false);
    // Tested after firstLock so that it wins when both are set. firstLock freezes the box with
    // partial matching on; secondLock freezes it and switches to mode 100.
    if (tree_ && tree_->secondLock == 1) {
        partial_.EnableWindow(false);
        mode = 100;
        tree_->searchOption = 0;
    }
    AddOkCancel(this, &ok_, &cancel_, column);
    return true;
}

void VcFindEntityDlg::OnOK() {
    name = edit_.GetText();
    if (name.empty()) {
        VgMessageBox(62829);
        return;
    }
    // 252 chars are accepted and 253 refused. name already holds the refused text at this point.
    if (name.size() > 252) {
        VgMessageBox(62861);
        return;
    }
    // The dialog stays: the next Find goes on from this hit.
    if (tree_)
        tree_->SearchEntityName(name, tree_->found == 1);
}

void VcFindEntityDlg::OnCancel() {
    if (tree_) {
        // Clearing found makes the next search start afresh instead of going on from the last hit.
        // secondLock is dropped too, while firstLock is left as it was.
        tree_->found = 0;
        tree_->secondLock = 0;
    }
    EndDialog(dvp::IDCANCEL);
}

// ---- an entity's name ----

VcEntityNameDlg::VcEntityNameDlg(const std::string& entityName) : name(entityName) {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
}

bool VcEntityNameDlg::OnInitDialog() {
    QVBoxLayout* column = EditColumn(this, "Entity Name", "Name", &edit_, kNameEdit);
    if (!column)
        return false;
    edit_.SetText(name.c_str());
    // The name is for reading only: nothing is copied back from the edit.
    edit_.SetReadOnly(true);
    if (ok_.Create(this, "OK", {0, 0, 80, 24}, unsigned(dvp::IDOK)))
        column->addWidget(dvui::DvFrameWidget(&ok_));
    return true;
}

// ---- type filters ----

namespace {

// Each row gives the entity types, how many of them count, the check box's control number and the
// slot in the owner's typeFilter. Slots need not follow the row order: the last row uses 12.
// k2DNames is indexed by row, so a row added or moved here needs the same change there.
const VcTypeFilterRow k2DRows[] = {
    {{0}, 1, 1344, 0},  {{1}, 1, 1347, 1},  {{2}, 1, 1345, 2}, {{3}, 1, 1318, 3},
    {{28}, 1, 1314, 4}, {{5}, 1, 1319, 5},  {{6}, 1, 1315, 6}, {{18, 40}, 2, 1321, 7},
    {{7}, 1, 1323, 8},  {{8}, 1, 1346, 12},
};
const char* const k2DNames[] = {"Points",   "Lines", "Arcs",      "Circles",    "Splines",
                                "Ellipses", "Texts", "Polylines", "Dimensions", "Hatches"};

// Control numbers are reused between the two tables: 1323 is "Dimensions" in 2D and "Curves" in
// 3D. This works because a dialog loads just one table.
const VcTypeFilterRow k3DRows[] = {
    {{310}, 1, 1312, 0},
    {{311}, 1, 1316, 1},
    {{312}, 1, 1317, 2},
    {{314}, 1, 1313, 3},
    {{331, 334}, 2, 1323, 4},
    {{313}, 1, 1318, 5},
    {{318}, 1, 1343, 6},
    {{315, 316}, 2, 1324, 7},
    {{319, 350, 351, 352, 353, 354, 355, 356}, 8, 1321, 8},
    {{332, 335}, 2, 1315, 9},
    {{336}, 1, 1328, 10},
    {{333}, 1, 1314, 11},
};
const char* const k3DNames[] = {"Points",     "Lines",    "Arcs",   "Circles",
                                "Curves",     "Ellipses", "Texts",  "Polylines",
                                "Dimensions", "Surfaces", "Meshes", "Solids"};

} // namespace

VcTypeFilterDlg::VcTypeFilterDlg(VcTypeFilterOwner* owner, bool threeD)
    : owner_(owner), threeD_(threeD) {
    if (threeD)
        rows_.assign(std::begin(k3DRows), std::end(k3DRows));
    else
        rows_.assign(std::begin(k2DRows), std::end(k2DRows));
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
    // The rows must be in place first, as their control numbers are registered here. The index is
    // captured by value and picks the same entry in rows_, boxes_ and checks.
    for (size_t i = 0; i < rows_.size(); ++i)
        OnCommand(rows_[i].box, [this, i] { checks[i] = boxes_[i].GetCheck(); });
}

bool VcTypeFilterDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText(threeD_ ? "3D Entity Filter" : "2D Entity Filter");
    auto* column = new QVBoxLayout(w);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    const char* const* names = threeD_ ? k3DNames : k2DNames;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (boxes_[i].Create(this, names[i], {0, 0, 120, 24}, rows_[i].box)) {
            boxes_[i].SetCheckable(true);
            grid->addWidget(dvui::DvFrameWidget(&boxes_[i]), int(i / 2), int(i % 2));
        }
    AddOkCancel(this, &ok_, &cancel_, column);
    return true;
}

// Groups, and in 3D also entities of VD_CATIA_SOLID_TYPE, are not matched themselves; their
// members are filtered recursively and their own visible flag stays. Other entities take the first
// row that lists their type, and a type in no row leaves the entity unchanged.
void VcTypeFilterDlg::Filter(VcEntity* entity) {
    if (!entity)
        return;
    const short type = entity->GetEntType();
    if (type == VD_GROUP_TYPE || (threeD_ && type == VD_CATIA_SOLID_TYPE)) {
        if (VcList* members = entity->GetEntList())
            VgForEach<VcEntity>(*members, [this](VcEntity* e) { Filter(e); });
        return;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        const VcTypeFilterRow& row = rows_[i];
        for (int k = 0; k < row.typeCount; ++k)
            if (row.types[k] == type) {
                // The owner's slot is written when an entity of that row is met, so a type absent
                // from the documents leaves its slot as it was.
                if (owner_)
                    owner_->typeFilter[row.slot] = static_cast<short>(checks[i]);
                // A checked box hides: checks[i] of 1 sets visible to 0.
                entity->visible = checks[i] ? 0 : 1;
                return;
            }
    }
}

void VcTypeFilterDlg::OnOK() {
    // Read before the walk, because Filter looks at checks and not at the boxes. A box that was
    // never created keeps its stored state.
    for (size_t i = 0; i < rows_.size(); ++i)
        checks[i] = boxes_[i].IsCreated() ? boxes_[i].GetCheck() : checks[i];
    if (owner_) {
        for (VcFile* doc : owner_->FilteredDocuments())
            if (doc)
                VgForEach<VcEntity>(doc->entList, [this](VcEntity* e) { Filter(e); });
        // Redrawn after all documents are done, so one repaint request covers the whole change.
        if (VcView* view = owner_->FilteredView())
            view->Invalidate(true);
    }
    EndDialog(dvp::IDOK);
}
