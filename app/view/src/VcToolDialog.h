#pragma once
#include "VcViewPrivate.h"
// The modeless tool windows of the view's host (overview, magnifier, trace,
// entity comparison): each is made on first use, hidden, on the host's main
// window; it installs itself in its slot of the host's tool windows,
// deletes itself when its window goes and leaves its slot as it goes, so
// the next command makes a new one.
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "dvui/DvDialog.h"

template <class Host> class VcToolDialog : public dvui::DvDialog, public Host {
public:
    using Slot = Host* VcToolWindows::*;

    bool IsShown() const override { return IsCreated() && IsWindowVisible(); }
    void Show(bool show) override { ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE); }

    // The window of type Dlg for the view, in its slot; null when it cannot
    // be made.
    template <class Dlg> static Dlg* Make(VcView* view, Slot slot) {
        auto* dlg = new Dlg;
        dvui::DvWnd* parent = view ? view->Host().MainWindow() : nullptr;
        if (!dlg->CreateModeless(parent ? parent : view)) {
            delete dlg;
            return nullptr;
        }
        dlg->SetAutoDelete(true);
        if (view) {
            dlg->windows_ = &view->ToolWindows();
            dlg->slot_ = slot;
            dlg->windows_->*slot = dlg;
        }
        return dlg;
    }

protected:
    ~VcToolDialog() override { Uninstall(); }
    // The slot forgets this window.
    void Uninstall() {
        if (windows_ && slot_ && windows_->*slot_ == static_cast<Host*>(this))
            windows_->*slot_ = nullptr;
        windows_ = nullptr;
    }
    // Closed: out of its slot, hidden, and gone.
    void Close() {
        Uninstall();
        Show(false);
        DestroyWindow();
    }

private:
    VcToolWindows* windows_ = nullptr;
    Slot slot_ = nullptr;
};
