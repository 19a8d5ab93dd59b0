#pragma once
// A list control in report view: rows of cells under a header of columns,
// full-row selection (Ctrl adds or removes a row, Shift takes a run), a
// state image (the check box) and an item image per cell. Every row is
// painted through DrawItem: the base draws the cells' texts, an owner-drawn
// list overrides it.
#include <memory>
#include <string>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

struct DvDrawItemStruct;
class DvImageList;

// Column formats.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
// Image lists of SetImageList.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;
// Extended styles (kept; the list always selects whole rows).
inline constexpr unsigned LVS_EX_SUBITEMIMAGES = 0x0002;
inline constexpr unsigned LVS_EX_FULLROWSELECT = 0x0020;

class DVUI_EXPORT DvListCtrl : public DvWnd {
public:
    DvListCtrl();
    ~DvListCtrl() override;

    bool Create(DvWnd* parent, const DvRect& r, unsigned id);

    // The index of the new column.
    int InsertColumn(int column, const char* heading, int format, int width);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    int GetColumnFormat(int column) const;

    // The index of the new row (its other cells empty, no images).
    int InsertItem(int row, const char* text, int image = -1);
    int GetItemCount() const;
    bool DeleteAllItems();
    bool SetItemText(int row, int column, const char* text);
    std::string GetItemText(int row, int column) const;
    // The check image of the row's state image list; -1 for none.
    int GetStateImage(int row) const;
    bool SetStateImage(int row, int image);
    // The image of a cell (column 0: the item's image); -1 for none.
    int GetItemImage(int row, int column) const;
    bool SetItemImage(int row, int column, int image);

    bool IsSelected(int row) const;
    bool SetSelected(int row, bool on);
    int GetSelectedCount() const;
    int GetFocusedItem() const;
    void SetFocusedItem(int row);

    // The first row shown and how many rows fit (whole rows).
    int GetTopIndex() const;
    int GetCountPerPage() const;
    bool EnsureVisible(int row);
    // The row's rectangle across every column, client coordinates; false
    // when there is no such row.
    bool GetItemRect(int row, DvRect* r) const;
    int RowHeight() const;
    int HeaderHeight() const;

    void SetImageList(DvImageList* images, int kind); // not owned
    DvImageList* GetImageList(int kind) const;
    unsigned GetExtendedStyle() const { return extendedStyle_; }
    void SetExtendedStyle(unsigned style) { extendedStyle_ = style; }

    // Repaints the rows from first to last.
    void RedrawItems(int first, int last);

    // Paints one row; the base draws the state image, the item image and
    // the texts of the cells, highlighted when selected.
    virtual void DrawItem(DvDrawItemStruct& item);

    // The list's standard clicks: selection and focus.
    void OnLButtonDown(unsigned flags, DvPoint p) override;
    bool OnMouseWheel(unsigned flags, int delta, DvPoint p) override;
    void OnPaint(DvPaintStruct& ps) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnVScroll(unsigned code, int pos, DvScrollBar* bar) override;

    struct Data;

private:
    void UpdateScrollBar();
    std::unique_ptr<Data> data_;
    unsigned extendedStyle_ = 0;
};

} // namespace dvui
