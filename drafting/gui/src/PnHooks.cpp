/*
 * Lets several hooks handle the messages of one window. PnHookWndMap keeps a chain for each
 * window, linked by next_ with the newest hook first, and HookProc serves as the window procedure
 * while the chain exists. A message runs from hook to hook through WindowProc and ends at the
 * saved procedure. A timer started by InstallSpy helps a hook to post messages when the mouse
 * enters or leaves.
 */
#include "pnframes/PnHooks.h"

#include <vector>

#include "dvui/DvFocus.h"

namespace {

constexpr unsigned kSpyTimer = 1;

struct Current {
    dvui::DvWnd* wnd;
    unsigned msg;
    dvui::WPARAM wParam;
    dvui::LPARAM lParam;
};
// The messages being handled by hook procedures, innermost last.
std::vector<Current> g_current;

dvui::LRESULT HookProc(dvui::DvWnd* wnd, unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    PnHookWndMap& map = PnHookWndMap::GetHookMap();
    PnHookWnd* first = map.Lookup(wnd);
    g_current.push_back({wnd, msg, wParam, lParam});
    dvui::LRESULT r = 0;
    if (!first) {
        r = dvui::DvCallWindowProc({}, wnd, msg, wParam, lParam);
    } else if (msg == dvui::WM_NCDESTROY) {
        // The window goes: every hook lets go before its last message.
        const dvui::DvWndProc saved = first->GetSavedProc();
        // The saved procedure had to be copied first, because unhooking clears saved_ in each
        // hook.
        map.RemoveAll(wnd);
        r = dvui::DvCallWindowProc(saved, wnd, msg, wParam, lParam);
    } else {
        r = first->WindowProc(msg, wParam, lParam);
    }
    g_current.pop_back();
    return r;
}

} // namespace

PnHookWnd::~PnHookWnd() {
    if (IsHooked())
        UnhookWindow();
}

void PnHookWnd::HookWindow(dvui::DvWnd* wnd) {
    RemoveSpy();
    if (IsHooked())
        UnhookWindow();
    if (!wnd || !wnd->IsCreated())
        return;
    PnHookWndMap::GetHookMap().Add(wnd, this);
    wnd_ = wnd;
}

// The order matters: RemoveSpy needs wnd_ to stop the timer, and Remove needs wnd_ and next_ to
// find the hook and close the gap in the chain.
void PnHookWnd::UnhookWindow() {
    RemoveSpy();
    if (wnd_)
        PnHookWndMap::GetHookMap().Remove(this);
    saved_ = {};
    wnd_ = nullptr;
    next_ = nullptr;
}

int PnHookWnd::InstallSpy() {
    if (!wnd_)
        return 0;
    spy_ = wnd_->SetTimer(kSpyTimer, 100);
    return spy_ != 0 ? 1 : 0;
}

void PnHookWnd::RemoveSpy() {
    if (spy_ && wnd_ && wnd_->IsCreated())
        wnd_->KillTimer(spy_);
    spy_ = 0;
    over_ = 0;
}

void PnHookWnd::CheckMousePos() {
    if (!wnd_)
        return;
    const int over = dvui::DvWindowFromCursor() == wnd_ ? 1 : 0;
    // Messages are posted only on a change: from outside, the checks over, over, out give one
    // PN_WM_MOUSE_ENTERED and one PN_WM_MOUSE_LEFT.
    if (over == over_)
        return;
    over_ = over;
    wnd_->PostMessage(over ? PN_WM_MOUSE_ENTERED : PN_WM_MOUSE_LEFT, 0, 0);
}

dvui::LRESULT PnHookWnd::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    // A mouse move reveals entry at once, but moves stop coming when the pointer has left, so the
    // timer has to notice that.
    if ((msg == dvui::WM_TIMER && spy_ != 0 && wParam == spy_) ||
        (msg == dvui::WM_MOUSEMOVE && !over_))
        CheckMousePos();
    if (next_)
        return next_->WindowProc(msg, wParam, lParam);
    return dvui::DvCallWindowProc(saved_, wnd_, msg, wParam, lParam);
}

dvui::LRESULT PnHookWnd::Default() {
    if (g_current.empty())
        return 0;
    // Copied, because a nested message can grow g_current and move its elements.
    const Current c = g_current.back();
    return WindowProc(c.msg, c.wParam, c.lParam);
}

PnHookWndMap& PnHookWndMap::GetHookMap() {
    static PnHookWndMap map;
    return map;
}

// Each hook of a window holds the same saved procedure, so whichever goes last can put it back.
// Hooking A and then B gives the chain B, A; removing A leaves B, and removing B restores the
// procedure.
void PnHookWndMap::Add(dvui::DvWnd* wnd, PnHookWnd* hook) {
    PnHookWnd* previous = Lookup(wnd);
    hook->next_ = previous;
    map_[wnd] = hook;
    if (previous)
        hook->saved_ = previous->saved_;
    else
        hook->saved_ = dvui::DvSetWindowProc(wnd, &HookProc);
}

void PnHookWndMap::Remove(PnHookWnd* hook) {
    dvui::DvWnd* wnd = hook->wnd_;
    auto it = map_.find(wnd);
    if (it == map_.end())
        return;
    if (it->second == hook) {
        if (hook->next_) {
            it->second = hook->next_;
        } else {
            map_.erase(it);
            if (wnd->IsCreated())
                dvui::DvSetWindowProc(wnd, hook->saved_);
        }
        return;
    }
    for (PnHookWnd* h = it->second; h; h = h->next_)
        if (h->next_ == hook) {
            h->next_ = hook->next_;
            return;
        }
}

void PnHookWndMap::RemoveAll(dvui::DvWnd* wnd) {
    // Ends because UnhookWindow takes the first hook out of the map each time.
    while (PnHookWnd* hook = Lookup(wnd))
        hook->UnhookWindow();
}

PnHookWnd* PnHookWndMap::Lookup(dvui::DvWnd* wnd) const {
    auto it = map_.find(wnd);
    return it == map_.end() ? nullptr : it->second;
}
