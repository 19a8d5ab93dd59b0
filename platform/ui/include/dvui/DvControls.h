#pragma once
// Controls the frames lay out themselves: scroll bars and push buttons.
// A scroll bar reports to its parent as WM_HSCROLL or WM_VSCROLL (the scroll
// code in the low word of wParam, the position in the high word, the bar in
// lParam); a button sends its parent WM_COMMAND with its control id.
#include <string>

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

class DVUI_EXPORT DvButton : public DvWnd {
public:
    bool Create(DvWnd* parent, const char* text, const DvRect& r, unsigned id);
    void SetToolTip(const char* text);
    std::string GetToolTip() const;
    void SetCheckable(bool on);
    // 0 or 1.
    void SetCheck(int state);
    int GetCheck() const;
    // Sends the command as a click does.
    void Click();
};

} // namespace dvui
