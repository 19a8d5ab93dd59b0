#pragma once
// A window with scroll bars of its own (WS_HSCROLL, WS_VSCROLL) and room
// round its client area that is not the client's (the non-client area):
// the window asks its procedure for the client rectangle (WM_NCCALCSIZE,
// lParam: the rectangle inside the scroll bars, in window coordinates, which
// the procedure may make smaller), puts the scroll bars beside the client,
// and lets the procedure draw the room (WM_NCPAINT, wParam: a DC on the
// whole window). Window coordinates start at the window's top-left corner.
// A hook on such a window can thus take room for bars of its own without
// the window's help.
#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

inline constexpr unsigned SIF_RANGE = 0x01;
inline constexpr unsigned SIF_PAGE = 0x02;
inline constexpr unsigned SIF_POS = 0x04;
inline constexpr unsigned SIF_TRACKPOS = 0x10;
inline constexpr unsigned SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// nMax is the last position the page may cover (the bar's last position is
// nMax - nPage + 1).
struct DvScrollInfo {
    unsigned fMask = SIF_ALL;
    int nMin = 0;
    int nMax = 0;
    unsigned nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

class DVUI_EXPORT DvScrollWnd : public DvWnd {
public:
    // style: WS_HSCROLL and WS_VSCROLL show the bars.
    bool Create(DvWnd* parent, const DvRect& r, unsigned id, unsigned style);
    // The fields fMask names; moving a bar this way sends no WM_HSCROLL.
    bool SetScrollInfo(int bar, const DvScrollInfo& info);
    bool GetScrollInfo(int bar, DvScrollInfo* info) const;
    int GetScrollPos(int bar) const;
};

// What the functions below ask of any window; for a window without
// scroll bars and non-client room they answer 0, false or nothing.
DVUI_EXPORT unsigned DvGetWindowStyle(const DvWnd* wnd);
DVUI_EXPORT bool DvGetScrollInfo(const DvWnd* wnd, int bar, DvScrollInfo* info);
// The width of a vertical scroll bar (the height of a horizontal one).
DVUI_EXPORT int DvGetScrollBarExtent();
DVUI_EXPORT bool DvHasNonClientArea(const DvWnd* wnd);
// Asks for the client rectangle again and moves the client and the bars
// (SWP_FRAMECHANGED); false for a window without non-client room.
DVUI_EXPORT bool DvFrameChanged(DvWnd* wnd);
// Redraws the non-client room and the client, at once when `now`.
DVUI_EXPORT void DvRedrawFrame(DvWnd* wnd, bool now);
// Repaints that part of the whole window (window coordinates) later.
DVUI_EXPORT void DvInvalidateWindowRect(DvWnd* wnd, const DvRect& r);
// The client rectangle in window coordinates, and the whole window's
// rectangle there ((0, 0, width, height)).
DVUI_EXPORT DvRect DvGetClientInWindow(const DvWnd* wnd);
DVUI_EXPORT DvRect DvGetWholeWindowRect(const DvWnd* wnd);
// The whole window's top-left corner on the screen.
DVUI_EXPORT DvPoint DvGetWindowOrigin(const DvWnd* wnd);

} // namespace dvui
