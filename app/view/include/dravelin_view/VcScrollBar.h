#pragma once
// Two thin controls of the program: the child frame's scroll bars and the
// slider of the section and trace windows.
#include "dvui/DvControls.h"

// A scroll bar with the standard behaviour; it takes and ignores the
// private messages 48404 and 48405.
class VcScrollBar : public dvui::DvScrollBar {
public:
    VcScrollBar();
    ~VcScrollBar() override;

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
};

// A slider (track bar). Its moves reach the parent as WM_HSCROLL or
// WM_VSCROLL, the code in the low word of wParam (SB_LINEUP ... as a scroll
// bar's, SB_THUMBTRACK while dragging, SB_THUMBPOSITION and SB_ENDSCROLL at
// the release), the position in the high word, and the slider itself (not
// a scroll bar) in lParam.
class VcSliderCtrl : public dvui::DvWnd {
public:
    VcSliderCtrl();
    ~VcSliderCtrl() override;

    bool Create(dvui::DvWnd* parent, bool horizontal, const dvui::DvRect& r, unsigned id);
    void SetRange(int min, int max);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetPageSize(int size);
    void SetLineSize(int size);
    void SetTicFreq(int frequency);

private:
    bool horizontal_ = true;
};

// Private messages the scroll bar ignores.
inline constexpr unsigned VD_WM_SCROLLBAR_IGNORED1 = 48404;
inline constexpr unsigned VD_WM_SCROLLBAR_IGNORED2 = 48405;
