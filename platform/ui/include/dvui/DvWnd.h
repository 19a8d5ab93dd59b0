#pragma once
// The window object of the program's user interface, shaped after the
// framework the viewer was written for: a C++ object that owns one window
// (a Qt widget behind the scenes), receives messages through WindowProc and
// its On... handlers, routes commands by id, and posts or sends messages to
// itself and to other windows.
//
// Messages come from Qt's events (size, paint, mouse, keys, focus, close,
// timers, dropped files) or from PostMessage/SendMessage. A handler that
// wants the window's standard behaviour calls the base class's handler (or
// Default()), as derived windows do with their bases.
//
// Life cycle: a Create... function makes the window and sends OnCreate;
// DestroyWindow (or the default OnClose) sends OnDestroy to the window and
// then to its child windows, and finally PostNcDestroy, which deletes the
// object itself when it was made with SetAutoDelete(true) (frames and
// views are); the object's destructor destroys a window that still exists.
// Every call is made on the user-interface thread except PostMessage, which
// any thread may call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dvui/DvMsg.h"
#include "dvui/dvui_export.h"

namespace dvui {

class DvCommandTable;

class DvScrollBar;
struct DvPaintStruct; // DvQt.h: the painter of one WM_PAINT

// The state of one command that an update handler sets (enabled, checked,
// text), read by the menu or button that shows the command.
class DVUI_EXPORT DvCmdUI {
public:
    explicit DvCmdUI(unsigned id) : id(id) {}
    void Enable(bool on = true) { enabled = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int state = 1) { check = state; }
    // Checked as one choice of a group: menus show the radio mark.
    void SetRadio(bool on = true) {
        check = on ? 1 : 0;
        radio = true;
    }
    void SetText(const char* text);

    unsigned id;
    bool enabled = true;
    int check = 0;
    bool radio = false;
    bool textSet = false;
    std::string text;
};

class DVUI_EXPORT DvWnd {
public:
    DvWnd();
    virtual ~DvWnd();
    DvWnd(const DvWnd&) = delete;
    DvWnd& operator=(const DvWnd&) = delete;

    // A plain child window of parent (or a top-level window without one)
    // with the client rectangle r and the control id; visible unless
    // `visible` is false. False when OnCreate answered -1 (the window is then
    // gone again).
    bool CreateChild(DvWnd* parent, const DvRect& r, unsigned id, bool visible = true);
    // True while the window exists.
    bool IsCreated() const;

    unsigned GetDlgCtrlID() const;
    void SetDlgCtrlID(unsigned id);
    DvWnd* GetParent() const;
    // The nearest enclosing frame window (not this window itself); null
    // when there is none.
    class DvFrameWnd* GetParentFrame() const;
    // The child window of this window with that control id, or null.
    DvWnd* GetDlgItem(unsigned id) const;
    // The child windows that are window objects, in creation order.
    std::vector<DvWnd*> GetChildren() const;

    void ShowWindow(int showCmd);
    bool IsWindowVisible() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    void DestroyWindow();
    // Frames and views delete themselves after their window is gone.
    void SetAutoDelete(bool on);

    void SetWindowText(const char* text);
    std::string GetWindowText() const;
    // Client rectangle: (0, 0, width, height).
    DvRect GetClientRect() const;
    // The window's rectangle in its parent's client coordinates (screen
    // coordinates for a top-level window).
    DvRect GetWindowRect() const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    // The window paints no background of its own: what lies under it shows
    // through (an overlay that only takes the mouse).
    void SetTransparentBackground(bool on);
    // Virtual: a view may keep its own picture and redraw only on request.
    virtual void Invalidate(bool erase = true);
    void UpdateWindow();
    void EnableWindow(bool on);
    bool IsWindowEnabled() const;
    void SetFocus();
    void BringWindowToTop();
    void ClientToScreen(DvPoint* p) const;
    void ScreenToClient(DvPoint* p) const;

    // Queued: the message reaches WindowProc from the user-interface loop.
    // Any thread may post; false when the window does not exist.
    bool PostMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // WindowProc at once (from another thread: on the user-interface thread,
    // waiting for it). 0 when the window does not exist.
    LRESULT SendMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message to every descendant window object, parents first.
    void SendMessageToDescendants(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // WM_COMMAND with the id, as a menu entry sends it.
    void SendCommand(unsigned id) { SendMessage(WM_COMMAND, id, 0); }

    // WM_TIMER with the id every `ms` milliseconds; a running timer of the
    // same id starts again. The id, or 0 when the window does not exist.
    unsigned SetTimer(unsigned id, unsigned ms);
    bool KillTimer(unsigned id);

    // Local files dropped on the window arrive as WM_DROPFILES.
    void DragAcceptFiles(bool accept = true);

    // Every mouse message goes to this window until ReleaseCapture; the
    // window that loses the mouse gets WM_CAPTURECHANGED.
    void SetCapture();
    static void ReleaseCapture();
    static DvWnd* GetCapture();
    // The cursor over the window's client area (IDC_ARROW, IDC_SIZEWE, ...).
    void SetCursor(unsigned cursor);

    // The message handler: gives the message to the On... handler of its
    // kind; WM_COMMAND goes to OnCmdMsg, unknown messages to Default().
    virtual LRESULT WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam);
    // The window's standard handling of the Qt event being handled; 0 for a
    // message that did not come from Qt.
    LRESULT Default();

    // Runs the command (ui null) or its update handler (ui given); true when
    // this window or one it routes to handles the id.
    virtual bool OnCmdMsg(unsigned id, DvCmdUI* ui);

    // Handlers. The base bodies do the window's standard handling.
    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void PostNcDestroy();
    virtual void OnClose();
    virtual void OnSize(unsigned type, int cx, int cy);
    virtual void OnPaint(DvPaintStruct& ps);
    virtual void OnTimer(unsigned id);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnLButtonDown(unsigned flags, DvPoint p);
    virtual void OnLButtonUp(unsigned flags, DvPoint p);
    virtual void OnLButtonDblClk(unsigned flags, DvPoint p);
    virtual void OnRButtonDown(unsigned flags, DvPoint p);
    virtual void OnRButtonUp(unsigned flags, DvPoint p);
    virtual void OnMButtonDown(unsigned flags, DvPoint p);
    virtual void OnMButtonUp(unsigned flags, DvPoint p);
    virtual void OnMouseMove(unsigned flags, DvPoint p);
    // delta: 120 per notch, positive away from the user; p in screen
    // coordinates. True when handled.
    virtual bool OnMouseWheel(unsigned flags, int delta, DvPoint p);
    virtual void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
    // One character typed (UTF-8).
    virtual void OnChar(const char* text, unsigned repeat);
    virtual void OnHScroll(unsigned code, int pos, DvScrollBar* bar);
    virtual void OnVScroll(unsigned code, int pos, DvScrollBar* bar);
    // True when the data was taken.
    virtual bool OnCopyData(const DvCopyData& data);
    virtual void OnDropFiles(const std::vector<std::string>& files);

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    // Handler tables of OnCmdMsg: the command, its update handler, and
    // handlers for a range of ids (first to last, inclusive).
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnUpdate(unsigned id, std::function<void(DvCmdUI&)> handler);
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);
    // Why the command has no menu or bar entry (DvCommandTable::NoEntry).
    void NoEntry(unsigned id, const char* why);
    // This window's own table only.
    bool HandleOwnCommand(unsigned id, DvCmdUI* ui);

public:
    // This window's own table.
    const DvCommandTable& CommandTable() const;

private:
    std::unique_ptr<Impl> impl_;
};

// A window procedure set in front of a window object's WindowProc from
// outside (subclassing): it sees each message first and passes on what it
// does not take with DvCallWindowProc and the procedure it replaced.
using DvWndProc = std::function<LRESULT(DvWnd* wnd, unsigned msg, WPARAM wParam, LPARAM lParam)>;
// The window's last message, after its children went; sent only while a
// procedure is set.
inline constexpr unsigned WM_NCDESTROY = 0x0082;
// Sets the procedure and gives the one it replaces (empty: the object's own
// WindowProc); an empty one puts the object's own back.
DVUI_EXPORT DvWndProc DvSetWindowProc(DvWnd* wnd, DvWndProc proc);
// The procedure with the message, or the object's WindowProc when empty.
DVUI_EXPORT LRESULT DvCallWindowProc(const DvWndProc& proc, DvWnd* wnd, unsigned msg, WPARAM wParam,
                                     LPARAM lParam);

// A message number of its own for the name, the same for every call with
// that name in the process (0xC000 and above).
DVUI_EXPORT unsigned DvRegisterWindowMessage(const char* name);

// The command tables of OnCmdMsg, for objects that route commands without
// a window (the application object).
class DVUI_EXPORT DvCommandTable {
public:
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnUpdate(unsigned id, std::function<void(DvCmdUI&)> handler);
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);
    bool Handle(unsigned id, DvCmdUI* ui) const;
    // Why the command has no entry in a menu, a tool bar or a context menu
    // (a key, another window or a script sends it), for one that has none.
    void NoEntry(unsigned id, const char* why);
    // The commands handled: each (first, last), a single one as (id, id).
    std::vector<std::pair<unsigned, unsigned>> Commands() const;
    // The reason NoEntry gave; null when none was given.
    const char* WhyNoEntry(unsigned id) const;

private:
    std::vector<std::pair<unsigned, const char*>> noEntry_;
    struct Range {
        unsigned first;
        unsigned last;
        std::function<void(unsigned)> handler;
    };
    std::vector<std::pair<unsigned, std::function<void()>>> commands_;
    std::vector<std::pair<unsigned, std::function<void(DvCmdUI&)>>> updates_;
    std::vector<Range> ranges_;
};

} // namespace dvui
