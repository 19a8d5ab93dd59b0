#pragma once
// A drop-down list whose rows and edit part its owner draws (an owner-drawn
// combo box with fixed row height): each row keeps a text and a value of the
// owner's; the parent hears of the user's doings as WM_COMMAND with the
// control id and the notification code in the high word.
#include <cstdint>
#include <string>

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

inline constexpr unsigned CBN_DROPDOWN = 7;
inline constexpr unsigned CBN_CLOSEUP = 8;
inline constexpr unsigned CBN_SELENDOK = 9;
// itemState bit: the edit part, not a row of the list.
inline constexpr unsigned ODS_COMBOBOXEDIT = 0x1000;
inline constexpr int CB_ERR = -1;

class DVUI_EXPORT DvDrawnComboBox : public DvWnd {
public:
    bool Create(DvWnd* parent, const DvRect& r, unsigned id);
    void SetItemHeight(int height);
    int GetItemHeight() const { return itemHeight_; }

    // The index of the new row, -1 when the window does not exist.
    int AddString(const char* text);
    // At `index` (-1 appends).
    int InsertString(int index, const char* text);
    // The rows left, -1 for a row that does not exist.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    // Empty (respectively -1) for a row that does not exist.
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    bool SetItemData(int index, std::uintptr_t data);
    // CB_ERR (as a value) for a row that does not exist.
    std::uintptr_t GetItemData(int index) const;
    // The first row after `start` (-1: from the top) whose text begins with
    // (respectively equals) the text, ignoring case; -1 for none or for an
    // empty text. The search does not wrap around.
    int FindString(int start, const char* text) const;
    int FindStringExact(int start, const char* text) const;

    int GetCurSel() const;
    // Chooses without notifying; -1 empties the edit part.
    void SetCurSel(int index);

    // The open list is at least this wide (0: the box's own width).
    void SetDroppedWidth(int width);
    int GetDroppedWidth() const { return droppedWidth_; }
    void ShowDropDown(bool show);
    bool GetDroppedState() const;
    // Repaints the open list.
    void RedrawList();
    // The row's rectangle in the open list's client coordinates; empty when
    // the list is closed or the row is not in it.
    DvRect GetListItemRect(int row) const;

    // Draws a row or the edit part (ODS_COMBOBOXEDIT; itemId -1 when no row
    // is chosen) on a picture the box then shows.
    virtual void DrawItem(DvDrawItemStruct& item);
    // A press of the left button on a row of the open list, `inRow` from the
    // row's top left; true takes it: the row is not chosen and the list
    // stays open.
    virtual bool OnListButtonDown(int row, DvPoint inRow);
    // A notification of the box; the base sends it to the parent.
    virtual void OnNotify(unsigned code);

private:
    int itemHeight_ = 16;
    int droppedWidth_ = 0;
    bool quiet_ = false;
};

} // namespace dvui
