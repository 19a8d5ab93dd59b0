/*
 * Builds the measure options dialog and keeps its three lists in step with the view's active facet
 * measure tool. Control runs both ways: a user's choice goes through ApplyKind, FirstPickChanged
 * or SecondPickChanged into the tool, while SyncWithActiveTool reads the tool back into the lists.
 * The row index links the two, since FirstItems and SecondItems give the same rows to the code
 * that fills a list and to the code that looks up a chosen mode. The tool is not stored but
 * fetched through Tool() at each use, so a tool must be activated before its picks are written.
 */
#include "VcMeasureOptionDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VgMessage.h"

#include "dravelin_view/VcView.h"
#include "dvui/DvQt.h"
#include "VcEHMeasure.h"
#include "dravelin_view/VcViewKit.h"

using dravelin::detail::ResourceText;

namespace {

constexpr unsigned kDistance = 62921;
constexpr unsigned kAngle = 62922;
constexpr unsigned kVertex = 62924;
constexpr unsigned kArcCentre = 62925;
constexpr unsigned kEdge = 62926;
constexpr unsigned kFacet = 62927;
constexpr unsigned kTitle = 62928;
// The mode of the blank second row for kinds 2 and 3, which offer no second pick. It is written to
// secondKind like the other modes.
constexpr short kNoPick = 13;

// One row of a pick list: its label and the mode it stands for. The position in the vector is also
// the row index in the combo box.
struct Item {
    unsigned text; // a resource string, or 0 for the fixed text
    // Must be set when text is 0, because Fill then makes the label from it.
    const char* fixed;
    short mode;
};

// The kinds in list order, with their tools.
constexpr short kKindTools[] = {VD_EH_FACET_DISTANCE, VD_EH_FACET_ANGLE, VD_EH_FACET_POINT,
                                VD_EH_FACET_AREA};
// Runs parallel to kKindTools, and the shared index is the kind used throughout. A new kind needs
// an entry in both arrays, a case in FirstItems and SecondItems, and wider bounds in ApplyKind and
// SyncWithActiveTool.
constexpr unsigned kKindTexts[] = {kDistance, kAngle, kVertex, kFacet};

// Row 0 is the default that FillPickCombo applies, so the order matters beyond the display. A kind
// out of range, such as -1 for no selection, gives no rows.
std::vector<Item> FirstItems(int kind) {
    switch (kind) {
    case 0:
        return {{kVertex, nullptr, VD_FACET_VERTEX}, {kArcCentre, nullptr, VD_FACET_SURFACE}};
    case 1:
        return {{kEdge, nullptr, VD_FACET_EDGE}, {kFacet, nullptr, VD_FACET_TRIANGLE}};
    case 2:
        return {{kVertex, nullptr, VD_FACET_VERTEX}};
    case 3:
        return {{kFacet, nullptr, VD_FACET_TRIANGLE}};
    default:
        return {};
    }
}

std::vector<Item> SecondItems(int kind) {
    switch (kind) {
    case 0:
        return {{kVertex, nullptr, VD_FACET_VERTEX},
                {kArcCentre, nullptr, VD_FACET_SURFACE},
                {kEdge, nullptr, VD_FACET_EDGE},
                {kFacet, nullptr, VD_FACET_TRIANGLE}};
    case 1:
        // A plane is held as the axis normal to it, so the XY-Plane row carries VD_FACET_Z_AXIS.
        return {{kEdge, nullptr, VD_FACET_EDGE},
                {kFacet, nullptr, VD_FACET_TRIANGLE},
                {0, "XY-Plane", VD_FACET_Z_AXIS},
                {0, "YZ-Plane", VD_FACET_X_AXIS},
                {0, "ZX-Plane", VD_FACET_Y_AXIS}};
    case 2:
    case 3:
        // One blank row rather than none keeps row 0 valid, so secondKind receives kNoPick instead
        // of keeping an earlier tool setting.
        return {{0, " ", kNoPick}};
    default:
        return {};
    }
}

// Adding to the emptied box makes row 0 current, so a list with rows has a selection even before
// the caller sets one.
void Fill(QComboBox* box, const std::vector<Item>& items) {
    box->clear();
    for (const Item& i : items)
        box->addItem(QString::fromStdString(i.text ? ResourceText(i.text) : i.fixed));
}

// The index of the mode among the items; -1 when it is none of them.
int IndexOf(const std::vector<Item>& items, short mode) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].mode == mode)
            return static_cast<int>(i);
    // Passed on to setCurrentIndex, -1 leaves the box with no selection.
    return -1;
}

} // namespace

VcMeasureOptionDlg* VcMeasureOptionDlg::Make(VcView* view) {
    return VcToolDialog::Make<VcMeasureOptionDlg>(view, &VcToolWindows::measureOptions);
}

bool VcMeasureOptionDlg::OnInitDialog() {
    // A frame that is no QDialog ends the setup before any control exists. The control pointers
    // then stay null, which the methods using them test for.
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setModal(false);
    w->setWindowTitle(QString::fromStdString(ResourceText(kTitle)));
    auto* layout = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    kinds_ = new QComboBox(w);
    first_ = new QComboBox(w);
    second_ = new QComboBox(w);
    form->addRow(QStringLiteral("Measure:"), kinds_);
    form->addRow(QStringLiteral("First pick:"), first_);
    form->addRow(QStringLiteral("Second pick:"), second_);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    apply_ = new QPushButton(QStringLiteral("Apply"), w);
    auto* ok = new QPushButton(QStringLiteral("OK"), w);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), w);
    row->addWidget(apply_);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // QComboBox emits activated for user choices but not for setCurrentIndex. That lets the Select
    // and Fill methods move the lists without activating a tool or writing picks back.
    QObject::connect(kinds_, &QComboBox::activated, [this](int) { ApplyKind(); });
    QObject::connect(first_, &QComboBox::activated, [this](int) { FirstPickChanged(); });
    QObject::connect(second_, &QComboBox::activated, [this](int) { SecondPickChanged(); });
    QObject::connect(apply_, &QPushButton::clicked, [this] { ApplyKind(); });
    QObject::connect(ok, &QPushButton::clicked, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { OnCancel(); });
    FillKindCombo();
    return true;
}

void VcMeasureOptionDlg::SetShownView(VcView* view) {
    view_ = view;
    // Without a view the lists keep their last content. Tool() then gives null, so later pick
    // changes have no effect.
    if (view)
        SyncWithActiveTool(view);
}

void VcMeasureOptionDlg::SetTitle(const std::string& title) {
    // The view's command gives its frame title; the focus path the whole
    // title.
    const std::string head = ResourceText(kTitle);
    // rfind from position 0 tests for a prefix, so a whole title is not wrapped twice. With a head
    // of "M", "part" becomes "M[part]", while "M[part]" stays as it is.
    SetWindowText((title.rfind(head, 0) == 0 ? title : head + "[" + title + "]").c_str());
}

void VcMeasureOptionDlg::Enable(bool enable) {
    if (QWidget* w = dvui::DvFrameWidget(this))
        w->setEnabled(enable);
}

void VcMeasureOptionDlg::Restart() {
    if (!view_)
        return;
    // The order counts: filling puts the kind list on row 0, ApplyKind reads that row to activate
    // the tool, and the sync needs that tool active to select its rows and disable Apply.
    FillKindCombo();
    ApplyKind();
    SyncWithActiveTool(view_);
}

// Null without a view or when the active handler is of another class, so callers need a single
// test. A result that is not null also proves that view_ is set.
VcEHFacetMeasure* VcMeasureOptionDlg::Tool() const {
    return view_ ? dynamic_cast<VcEHFacetMeasure*>(view_->handlers.GetActiveEH()) : nullptr;
}

void VcMeasureOptionDlg::FillKindCombo() {
    if (!kinds_)
        return;
    kinds_->clear();
    for (unsigned text : kKindTexts)
        kinds_->addItem(QString::fromStdString(ResourceText(text)));
    kinds_->setCurrentIndex(0);
}

void VcMeasureOptionDlg::FillPickCombo(int kind, bool apply) {
    if (!first_)
        return;
    // Read before the overwrite below, so that OnCancel has a mode to put back. This happens with
    // or without apply.
    if (view_)
        savedPickMode_ = view_->handlers.facetPickMode;
    const std::vector<Item> items = FirstItems(kind);
    Fill(first_, items);
    // Without apply the tool keeps its own picks, and the caller selects the rows that match them.
    if (!apply || items.empty())
        return;
    if (VcEHFacetMeasure* tool = Tool())
        tool->firstKind = items[0].mode;
    if (view_)
        view_->handlers.facetPickMode = items[0].mode;
    first_->setCurrentIndex(0);
}

// Works like FillPickCombo but writes to the tool alone; facetPickMode keeps the mode of the first
// pick.
void VcMeasureOptionDlg::FillSecondPickCombo(int kind, bool apply) {
    if (!second_)
        return;
    const std::vector<Item> items = SecondItems(kind);
    Fill(second_, items);
    if (apply && !items.empty())
        if (VcEHFacetMeasure* tool = Tool())
            tool->secondKind = items[0].mode;
    second_->setCurrentIndex(0);
}

short VcMeasureOptionDlg::ApplyKind() {
    const int kind = Kind();
    if (!view_ || kind < 0 || kind > 3)
        return 0;
    // The tool must be active before the fills, since they reach it through Tool(). Kind 1
    // activates VD_EH_FACET_ANGLE, then sets firstKind and secondKind to VD_FACET_EDGE, row 0 of
    // each list.
    view_->handlers.ActivateEH(kKindTools[kind], 1, 1, 0);
    FillPickCombo(kind, true);
    FillSecondPickCombo(kind, true);
    return 1;
}

// Rebuilds the rows of the current kind to turn the chosen index into a mode: kind 0 with row 1
// writes VD_FACET_SURFACE to the tool and to the handler table. The range test also stops -1, the
// index of a list with no selection.
void VcMeasureOptionDlg::FirstPickChanged() {
    VcEHFacetMeasure* tool = Tool();
    const std::vector<Item> items = FirstItems(Kind());
    const int s = FirstPick();
    if (!tool || s < 0 || s >= static_cast<int>(items.size()))
        return;
    tool->firstKind = items[s].mode;
    view_->handlers.facetPickMode = items[s].mode;
}

void VcMeasureOptionDlg::SecondPickChanged() {
    VcEHFacetMeasure* tool = Tool();
    const std::vector<Item> items = SecondItems(Kind());
    const int s = SecondPick();
    if (!tool || s < 0 || s >= static_cast<int>(items.size()))
        return;
    tool->secondKind = items[s].mode;
}

void VcMeasureOptionDlg::SyncWithActiveTool(VcView* view) {
    view_ = view;
    VcEHFacetMeasure* tool = Tool();
    int kind = -1;
    // The class alone does not tell the kind, so the active handler type is looked up in
    // kKindTools. A null view gives a null tool, so view is not dereferenced here.
    if (tool)
        for (int k = 0; k < 4; ++k)
            if (view->handlers.GetActiveEHType() == kKindTools[k])
                kind = k;
    if (kind < 0) {
        if (apply_)
            apply_->setEnabled(true);
        return;
    }
    // The lists are filled before rows are selected, because filling clears the old selection. The
    // tool's picks are left as they are.
    SelectKind(kind);
    FillPickCombo(kind, false);
    FillSecondPickCombo(kind, false);
    // Kinds 2 and 3 have one row in each list, so row 0 is taken without comparing modes. For kind
    // 1, a secondKind of VD_FACET_X_AXIS selects row 3.
    const int first = kind >= 2 ? 0 : IndexOf(FirstItems(kind), tool->firstKind);
    const int second = kind >= 2 ? 0 : IndexOf(SecondItems(kind), tool->secondKind);
    SelectFirstPick(first);
    SelectSecondPick(second);
    if (apply_)
        apply_->setEnabled(false);
}

int VcMeasureOptionDlg::Kind() const {
    return kinds_ ? kinds_->currentIndex() : -1;
}

int VcMeasureOptionDlg::FirstPick() const {
    return first_ ? first_->currentIndex() : -1;
}

int VcMeasureOptionDlg::SecondPick() const {
    return second_ ? second_->currentIndex() : -1;
}

void VcMeasureOptionDlg::SelectKind(int index) {
    if (kinds_)
        kinds_->setCurrentIndex(index);
}

void VcMeasureOptionDlg::SelectFirstPick(int index) {
    if (first_)
        first_->setCurrentIndex(index);
}

void VcMeasureOptionDlg::SelectSecondPick(int index) {
    if (second_)
        second_->setCurrentIndex(index);
}

std::vector<std::string> VcMeasureOptionDlg::Items(unsigned list) const {
    // An id other than kKinds and kFirstPick gives the second list. A box not yet created gives an
    // empty result through the loop condition.
    QComboBox* box = list == kKinds ? kinds_ : list == kFirstPick ? first_ : second_;
    std::vector<std::string> out;
    for (int i = 0; box && i < box->count(); ++i)
        out.push_back(box->itemText(i).toStdString());
    return out;
}

bool VcMeasureOptionDlg::ApplyEnabled() const {
    return apply_ && apply_->isEnabled();
}

// Unlike OnCancel, this leaves facetPickMode and measureShown as they stand.
void VcMeasureOptionDlg::OnOK() {
    if (view_)
        view_->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
    Close();
}

void VcMeasureOptionDlg::OnCancel() {
    if (view_) {
        view_->handlers.facetPickMode = savedPickMode_;
        view_->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
        view_->model.measureShown = 0;
    }
    Close();
}

VcMeasureOptionsHost* VgMakeMeasureOptionsWindow(VcView* view) {
    return VcMeasureOptionDlg::Make(view);
}
