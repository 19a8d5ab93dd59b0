#pragma once
// Controls the frames lay out themselves: scroll bars, push buttons, edits
// and tab controls. A scroll bar reports to its parent as WM_HSCROLL or
// WM_VSCROLL (the scroll code in the low word of wParam, the position in the
// high word, the bar in lParam); a button sends its parent WM_COMMAND with
// its control id; a tab control sends WM_NOTIFY (TCN_SELCHANGE) when the
// user picks a tab.
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

class DVUI_EXPORT DvScrollBar : public DvWnd {
public:
    bool Create(DvWnd* parent, bool horizontal, const DvRect& r, unsigned id);
    bool IsHorizontal() const { return horizontal_; }
    void SetScrollRange(int min, int max);
    void GetScrollRange(int* min, int* max) const;
    void SetPageSize(int page);
    int GetPageSize() const;
    // The previous position.
    int SetScrollPos(int pos);
    int GetScrollPos() const;

private:
    bool horizontal_ = true;
};

struct DvDrawItemStruct;
class DvImageList;

class DVUI_EXPORT DvButton : public DvWnd {
public:
    bool Create(DvWnd* parent, const char* text, const DvRect& r, unsigned id);
    void SetToolTip(const char* text);
    std::string GetToolTip() const;
    void SetCheckable(bool on);
    // 0 or 1.
    void SetCheck(int state);
    int GetCheck() const;
    // Clicks the button as the mouse does.
    void Click();
    // True while the mouse holds the button down.
    bool IsPressed() const;

    // An owner-drawn button paints itself through DrawItem.
    void SetOwnerDraw(bool on);
    bool IsOwnerDraw() const;
    virtual void DrawItem(DvDrawItemStruct& item);
    // The click, as the button itself gets it; the base sends the parent
    // WM_COMMAND with the control id.
    virtual void OnClicked();
};

class DVUI_EXPORT DvEdit : public DvWnd {
public:
    // ES_MULTILINE makes a text of many lines that scrolls (WS_VSCROLL and
    // WS_HSCROLL show its scroll bars); ES_READONLY takes no typing.
    bool Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id);
    void SetText(const char* text);
    std::string GetText() const;
    // At most `max` bytes of the text (0 for all).
    std::string GetText(int max) const;
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // Scrolls by that many lines (down for positive).
    void LineScroll(int lines);
    void SetReadOnly(bool on);
    // At most that many characters can be typed (a single-line edit).
    void SetLimitText(int max);
    bool IsMultiLine() const { return multiLine_; }

private:
    bool multiLine_ = false;
};

// A line of text that the user does not edit.
class DVUI_EXPORT DvStatic : public DvWnd {
public:
    bool Create(DvWnd* parent, const char* text, const DvRect& r, unsigned id);
    void SetText(const char* text);
    std::string GetText() const;
};

// A drop-down list. Choosing an entry sends the parent WM_COMMAND with the
// control id and CBN_SELCHANGE in the high word.
inline constexpr unsigned CBN_SELCHANGE = 1;
class DVUI_EXPORT DvComboBox : public DvWnd {
public:
    bool Create(DvWnd* parent, const DvRect& r, unsigned id);
    // The index of the new entry.
    int AddString(const char* text);
    int GetCount() const;
    // -1 when none is chosen.
    int GetCurSel() const;
    // Chooses without notifying.
    void SetCurSel(int index);
    // Chooses as the user does: the parent is told.
    void Choose(int index);

private:
    bool quiet_ = false;
};

class DVUI_EXPORT DvTabCtrl : public DvWnd {
public:
    // TCS_BOTTOM puts the tabs below.
    bool Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id);
    // The index of the new tab; image -1 for none.
    int InsertItem(int index, const char* text, int image = -1);
    int GetItemCount() const;
    std::string GetItemText(int index) const;
    bool SetItemText(int index, const char* text);
    // The tabs after it move up one; false for a wrong index.
    bool DeleteItem(int index);
    int GetCurSel() const;
    // Selects without notifying; the previous selection.
    int SetCurSel(int index);
    // The images of the tabs (not owned).
    void SetImageList(DvImageList* images);
    DvImageList* GetImageList() const { return images_; }

private:
    void Notify(unsigned code);
    DvImageList* images_ = nullptr;
    std::vector<int> imageOf_;
    bool quiet_ = false;
};

} // namespace dvui
