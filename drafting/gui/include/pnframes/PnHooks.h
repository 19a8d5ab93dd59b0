#pragma once
// Hooks on windows that belong to somebody else: a hook sees every message
// of the window it hooks before the window does and passes each on. Several
// hooks on one window form a chain, newest first; the map knows the newest
// hook of every hooked window. A hook's spy tells the window when the mouse
// comes over it (WM_APP + 1) and when it leaves (WM_APP + 2).
#include <unordered_map>

#include "dvui/DvWnd.h"
#include "pnframes/pnframes_export.h"

inline constexpr unsigned PN_WM_MOUSE_ENTERED = 0x8001;
inline constexpr unsigned PN_WM_MOUSE_LEFT = 0x8002;

class PNFRAMES_EXPORT PnHookWnd {
public:
    PnHookWnd() = default;
    virtual ~PnHookWnd();
    PnHookWnd(const PnHookWnd&) = delete;
    PnHookWnd& operator=(const PnHookWnd&) = delete;

    void HookWindow(dvui::DvWnd* wnd);
    void UnhookWindow();
    bool IsHooked() const { return wnd_ != nullptr; }
    dvui::DvWnd* GetHookedWnd() const { return wnd_; }

    // A timer (id 1, 100 ms) on the hooked window checks where the mouse is;
    // 0 when not hooked.
    int InstallSpy();
    void RemoveSpy();
    bool IsSpyInstalled() const { return spy_ != 0; }
    bool IsMouseOver() const { return over_ != 0; }
    void CheckMousePos();

    // Derived hooks handle what they need and call this to pass it on.
    virtual dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam);
    // The message being handled, passed on.
    dvui::LRESULT Default();
    // The procedure the window had before its first hook.
    const dvui::DvWndProc& GetSavedProc() const { return saved_; }

private:
    friend class PnHookWndMap;
    dvui::DvWnd* wnd_ = nullptr;
    dvui::DvWndProc saved_;
    PnHookWnd* next_ = nullptr;
    unsigned spy_ = 0;
    int over_ = 0;
};

class PNFRAMES_EXPORT PnHookWndMap {
public:
    static PnHookWndMap& GetHookMap();
    void Add(dvui::DvWnd* wnd, PnHookWnd* hook);
    void Remove(PnHookWnd* hook);
    void RemoveAll(dvui::DvWnd* wnd);
    PnHookWnd* Lookup(dvui::DvWnd* wnd) const;
    bool IsEmpty() const { return map_.empty(); }

private:
    std::unordered_map<dvui::DvWnd*, PnHookWnd*> map_;
};
