#pragma once
// Windows that stand over the program's windows without taking part in
// their layout (palettes that pop up next to a button), the nested loop a
// popup runs while it waits for a pick, the screen's work area and tool tips
// over parts of a window.
#include <functional>
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

// A popup has no caption, is not activated when it shows and stays above
// its owner; a tool window has a small caption with the title and stays
// above its owner too. Made hidden, with an empty rectangle; MoveWindow
// places it in screen coordinates. False when the object has a window.
enum class DvPopupKind { Popup, ToolWindow };
DVUI_EXPORT bool DvCreatePopup(DvWnd* wnd, DvWnd* owner, DvPopupKind kind, const char* title,
                               unsigned id);

// The part of the screen windows may use, in screen coordinates.
DVUI_EXPORT DvRect DvGetWorkArea();

// Runs the user-interface thread's events until done() answers true; done
// is asked after every batch. While it runs, keys typed anywhere in the
// program go to `target` when one is given (WM_KEYDOWN, WM_KEYUP: a popup
// that holds the mouse has no keyboard focus of its own), and so do the
// mouse messages over the program's other windows, in the target's client
// coordinates, as a mouse capture sends them. The keys' flags (the high
// word of lParam) carry DV_KF_SHIFT while Shift is held.
inline constexpr unsigned DV_KF_SHIFT = 0x0001;
DVUI_EXPORT void DvRunModalLoop(const std::function<bool()>& done, DvWnd* target = nullptr);

// Where the mouse cursor is, screen coordinates.
DVUI_EXPORT DvPoint DvGetCursorPos();

// The window object at the screen point (the nearest one round the widget
// there), null when none of the program's windows is there.
DVUI_EXPORT DvWnd* DvWindowFromPoint(DvPoint screen);

// Texts shown when the mouse rests on parts of a window's client area;
// replaces the window's earlier ones (an empty list removes them).
struct DvToolTipArea {
    DvRect rect;
    std::string text;
};
DVUI_EXPORT void DvSetToolTips(DvWnd* wnd, const std::vector<DvToolTipArea>& areas);
DVUI_EXPORT std::vector<DvToolTipArea> DvGetToolTips(const DvWnd* wnd);

} // namespace dvui
