#pragma once
#include "VcViewPrivate.h"
// The sheet list of SolidWorks drawings: a modeless window with one row per
// sheet (its number and name). A double click, or OK on the row clicked,
// makes that sheet the view's current page and refits the views; the
// window stays open until it is cancelled or closed. A view keeps the one
// list it has open (VcView::sheetList).
#include <functional>

#include "dvui/DvDialog.h"
#include "dvui/DvListCtrl.h"

class VcView;

// The list of sheets: it tells its dialog the row clicked and the row
// double-clicked (-1 off the rows).
class VcPageList : public dvui::DvListCtrl {
public:
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDblClk(unsigned flags, dvui::DvPoint p) override;
    int RowAt(dvui::DvPoint p) const;

    std::function<void(int row)> clicked;
    std::function<void(int row)> doubleClicked;
};

class VcPageListDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kList = 1247;

    // The window is made at once on the parent (none: a window of its
    // own) and shows when the caller shows it. It deletes itself when its
    // window goes.
    static VcPageListDlg* Make(dvui::DvWnd* parent = nullptr);

    // A row at the index: the index + 1, then the name. 1, or 0 when the
    // row cannot be inserted.
    short FillPages(int row, const char* name);
    // Selects the row of the view's current page.
    void SelectCurrentPage();
    // The row chosen: the view goes to its sheet.
    void ShowChosen();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void PostNcDestroy() override;

    int chosen = -1;
    VcView* view = nullptr; // not owned
    VcPageList list;

private:
    VcPageListDlg() = default;
    // The view forgets the list and the window goes.
    void Close();
};
