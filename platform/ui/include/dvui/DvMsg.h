#pragma once
// Window messages, show states, key and button codes of the program's windows,
// with the numbers the viewer's code passes around (those of Windows), and the
// small records that travel with them.
#include <cstdint>
#include <functional>
#include <string>

namespace dvui {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct DvPoint {
    int x = 0;
    int y = 0;
};

struct DvRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// lParam of the mouse messages: x in the low word, y in the high word (both
// signed 16-bit, client coordinates).
constexpr LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(lo & 0xFFFF));
}
constexpr int LoWord(std::uintptr_t v) {
    return static_cast<int>(v & 0xFFFF);
}
constexpr int HiWord(std::uintptr_t v) {
    return static_cast<int>((v >> 16) & 0xFFFF);
}
constexpr int SignedLo(std::uintptr_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}
constexpr int SignedHi(std::uintptr_t v) {
    return static_cast<std::int16_t>((v >> 16) & 0xFFFF);
}

// Messages.
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_COPYDATA = 0x004A;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_HSCROLL = 0x0114;
inline constexpr unsigned WM_VSCROLL = 0x0115;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
inline constexpr unsigned WM_MBUTTONDOWN = 0x0207;
inline constexpr unsigned WM_MBUTTONUP = 0x0208;
inline constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
inline constexpr unsigned WM_MOUSEWHEEL = 0x020A;
inline constexpr unsigned WM_DROPFILES = 0x0233;
inline constexpr unsigned WM_USER = 0x0400;

// Messages of controls, bars and the non-client area.
inline constexpr unsigned WM_SETCURSOR = 0x0020; // wParam: the window, lParam low word: hit code
inline constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047; // the bar moved, docked or floated
inline constexpr unsigned WM_NOTIFY = 0x004E;           // wParam: control id, lParam: DvNmHdr*
inline constexpr unsigned WM_NCCALCSIZE = 0x0083;    // lParam: DvRect*, the window in, client out
inline constexpr unsigned WM_NCHITTEST = 0x0084;     // lParam: screen point; answers a hit code
inline constexpr unsigned WM_NCPAINT = 0x0085;       // wParam: dvp::DvDC* of the whole window
inline constexpr unsigned WM_NCLBUTTONDOWN = 0x00A1; // wParam: hit code, lParam: screen point
inline constexpr unsigned WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr unsigned WM_CAPTURECHANGED = 0x0215; // lParam: the window that takes the mouse
inline constexpr unsigned WM_MOUSELEAVE = 0x02A3;
inline constexpr unsigned WM_SETMESSAGESTRING = 0x0362; // wParam: string id, or lParam: the text
inline constexpr unsigned WM_POPMESSAGESTRING = 0x0375; // wParam: string id

// Hit codes of WM_NCHITTEST.
inline constexpr unsigned HTNOWHERE = 0;
inline constexpr unsigned HTCLIENT = 1;
inline constexpr unsigned HTSIZE = 4;

// Cursors of DvWnd::SetCursor.
inline constexpr unsigned IDC_ARROW = 32512;
inline constexpr unsigned IDC_SIZEWE = 32644;
inline constexpr unsigned IDC_SIZENS = 32645;

// Window and control styles the program's code passes on.
inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_BORDER = 0x00800000;
inline constexpr unsigned WS_VSCROLL = 0x00200000;
inline constexpr unsigned WS_HSCROLL = 0x00100000;
inline constexpr unsigned BS_OWNERDRAW = 0x0000000B;
inline constexpr unsigned ES_MULTILINE = 0x0004;
inline constexpr unsigned ES_AUTOVSCROLL = 0x0040;
inline constexpr unsigned ES_AUTOHSCROLL = 0x0080;
inline constexpr unsigned ES_READONLY = 0x0800;
inline constexpr unsigned ES_WANTRETURN = 0x1000;
inline constexpr unsigned TCS_BOTTOM = 0x0002;

// The header of WM_NOTIFY and the notifications the controls send.
class DvWnd;
struct DvNmHdr {
    DvWnd* from = nullptr;
    unsigned idFrom = 0;
    unsigned code = 0;
};
inline constexpr unsigned TCN_SELCHANGE = static_cast<unsigned>(-551);

// The idle text of a frame's message pane.
inline constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;

struct DvSize {
    int cx = 0;
    int cy = 0;
};

// WM_SIZE types.
inline constexpr unsigned SIZE_RESTORED = 0;
inline constexpr unsigned SIZE_MINIMIZED = 1;
inline constexpr unsigned SIZE_MAXIMIZED = 2;

// Show states of ShowWindow and of window placements.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// Key and button flags of the mouse messages (wParam).
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// Scroll codes (low word of wParam of WM_HSCROLL and WM_VSCROLL).
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;
inline constexpr unsigned SB_TOP = 6;
inline constexpr unsigned SB_BOTTOM = 7;
inline constexpr unsigned SB_ENDSCROLL = 8;

// Button notification (high word of wParam of WM_COMMAND).
inline constexpr unsigned BN_CLICKED = 0;

// Virtual key codes of WM_KEYDOWN and WM_KEYUP.
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F1 = 0x70; // VK_F2 ... VK_F12 follow
inline constexpr unsigned VK_ADD = 0x6B;
inline constexpr unsigned VK_SUBTRACT = 0x6D;
// Letters and digits are their capital ASCII codes.

// Command ids of the framework that the program's windows share.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_CLOSE = 57602;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
inline constexpr unsigned ID_FILE_PRINT = 57607;
inline constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
inline constexpr unsigned ID_FILE_MRU_FILE16 = 57631;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;
inline constexpr unsigned ID_WINDOW_ARRANGE = 57649;
inline constexpr unsigned ID_WINDOW_CASCADE = 57650;
inline constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;

// The data of WM_COPYDATA: a code and a block of bytes. Within the process
// lpData points at the sender's block; from another process (DvInstance.h)
// at a copy that lives while the message is handled. From another process
// `reply` is also set: text the receiver adds there goes back to the sender
// with the answer, and `answerLater`: a receiver that answers only when its
// work is done moves the function out (leaving it empty) and calls it once,
// later, with the answer and the reply text; what WM_COPYDATA returns is then
// not sent.
struct DvCopyData {
    std::uintptr_t dwData = 0;
    std::uint32_t cbData = 0;
    const void* lpData = nullptr;
    std::string* reply = nullptr;
    std::function<void(LRESULT, const std::string&)>* answerLater = nullptr;
};

// Placement of a top-level window, as the program stores it: flags
// (WPF_RESTORETOMAXIMIZED), show state, minimised and maximised positions,
// and the rectangle of the normal (restored) state on the screen.
inline constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;
struct DvWindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = SW_SHOWNORMAL;
    DvPoint minPosition{-1, -1};
    DvPoint maxPosition{-1, -1};
    DvRect normalPosition;
};

} // namespace dvui
