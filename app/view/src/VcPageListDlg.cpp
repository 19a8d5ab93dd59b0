/*
 * Shows the sheets in a modeless list and takes the attached view to the one picked. The list
 * reports clicks through two callbacks: a click off the rows changes nothing, a single click on a
 * row only stores it, and a double click stores it and goes there at once, as OK does with the
 * stored row. Rows count from 0 and pages from 1. The view pointer must be set before the current
 * page can be selected or a sheet shown, and it is dropped before the window is gone.
 */
#include "VcPageListDlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"

// ---- VcPageList ----

int VcPageList::RowAt(dvui::DvPoint p) const {
    dvui::DvRect r;
    for (int row = GetTopIndex(); row < GetItemCount() && GetItemRect(row, &r); ++row) {
        // Rows lie below one another, so once one starts under the point no later row can hold it.
        if (r.top > p.y)
            break;
        if (p.y >= r.top && p.y < r.bottom && p.x >= r.left && p.x < r.right)
            return row;
    }
    return -1;
}

void VcPageList::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    // The base class handles the click first, so the callback runs after the list's own handling.
    DvListCtrl::OnLButtonDown(flags, p);
    if (clicked)
        clicked(RowAt(p));
}

void VcPageList::OnLButtonDblClk(unsigned flags, dvui::DvPoint p) {
    DvListCtrl::OnLButtonDblClk(flags, p);
    if (doubleClicked)
        doubleClicked(RowAt(p));
}

// ---- VcPageListDlg ----

VcPageListDlg* VcPageListDlg::Make(dvui::DvWnd* parent) {
    auto* dlg = new VcPageListDlg;
    if (!dlg->CreateModeless(parent)) {
        // Auto-delete is not yet on here, so a window that could not be made is deleted by hand.
        delete dlg;
        return nullptr;
    }
    dlg->SetAutoDelete(true);
    return dlg;
}

bool VcPageListDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    auto* column = new QVBoxLayout(w);
    if (!list.Create(this, {0, 0, 240, 260}, kList))
        return false;
    QWidget* rows = dvui::DvFrameWidget(&list);
    rows->setMinimumSize(240, 260);
    column->addWidget(rows);
    list.SetExtendedStyle(list.GetExtendedStyle() | dvui::LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, dvui::DvLoadString(62807).c_str(), dvui::LVCFMT_LEFT, 40);
    list.InsertColumn(1, dvui::DvLoadString(62808).c_str(), dvui::LVCFMT_LEFT, 190);
    list.clicked = [this](int row) {
        if (row >= 0)
            chosen = row;
    };
    list.doubleClicked = [this](int row) {
        if (row < 0)
            return;
        chosen = row;
        ShowChosen();
    };
    auto* buttons = new QDialogButtonBox(w);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QObject::connect(ok, &QPushButton::clicked, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { OnCancel(); });
    column->addWidget(buttons);
    return true;
}

short VcPageListDlg::FillPages(int row, const char* name) {
    // A row equal to the count is added at the end; one beyond it is refused. Rows already there
    // keep their numbers when one is inserted before them.
    if (row < 0 || row > list.GetItemCount())
        return 0;
    const int at = list.InsertItem(row, std::to_string(row + 1).c_str());
    if (at < 0)
        return 0;
    list.SetItemText(at, 1, name ? name : "");
    return 1;
}

void VcPageListDlg::SelectCurrentPage() {
    if (!view)
        return;
    const int row = static_cast<int>(view->model.curPage) - 1;
    // Each row is set or cleared, so no earlier selection remains. A current page of 0 gives row
    // -1 and selects nothing.
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetSelected(r, r == row);
    if (row >= 0 && row < list.GetItemCount()) {
        list.SetFocusedItem(row);
        list.EnsureVisible(row);
    }
}

void VcPageListDlg::ShowChosen() {
    if (!view || chosen < 0)
        return;
    view->model.SetPage(static_cast<unsigned>(chosen) + 1);
    view->UpdatePageButtons();
    view->ZoomFitAll();
}

void VcPageListDlg::OnOK() {
    // The list stays open for the next sheet.
    ShowChosen();
}

void VcPageListDlg::Close() {
    // The view is told only if it still holds this list, so another list it may have opened stays.
    // The pointer is cleared before the window goes, which leaves PostNcDestroy nothing to undo.
    if (view && view->sheetList == this)
        view->sheetList = nullptr;
    view = nullptr;
    DestroyWindow();
}

void VcPageListDlg::OnCancel() {
    Close();
}

void VcPageListDlg::OnClose() {
    Close();
}

void VcPageListDlg::PostNcDestroy() {
    // Covers a window destroyed without Close. The base call comes last because the dialog may
    // delete itself there.
    if (view && view->sheetList == this)
        view->sheetList = nullptr;
    view = nullptr;
    DvDialog::PostNcDestroy();
}
