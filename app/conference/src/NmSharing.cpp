// Sharing: the windows that can be shared, and one shared with the peers.
#include "NmParts.h"

namespace nm::service {

// Takes a snapshot of the visible top-level windows, so a window opened afterwards is missing from
// the enumerator. Menus are left out because an open popup menu is a visible top-level window too.
HRESULT ShareChannel::EnumSharableApp(IEnumNmSharableApp** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!conf_ || !conf_->mgr_)
        return NM_E_NOT_ACTIVE;
    std::vector<Ref<SharableApp>> apps;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            apps.emplace_back(new SharableApp(conf_->mgr_, w, false, std::string()), false);
    }
    *out = new AppEnum(std::move(apps));
    return S_OK;
}

HRESULT SharableApp::GetState(std::uint32_t* state) {
    if (!state)
        return E_POINTER;
    // A remote entry reports shared without asking mgr_ or window_.
    if (remote_) {
        *state = NM_SHAPP_SHARED;
        return S_OK;
    }
    if (!window_)
        return E_HANDLE;
    *state = mgr_ && mgr_->Sharing(window_) ? NM_SHAPP_SHARED : NM_SHAPP_NOT_SHARED;
    return S_OK;
}

// Any value other than NM_SHAPP_SHARED means stop, and it stops only if this entry's window is the
// one being shared.
HRESULT SharableApp::SetState(std::uint32_t state) {
    if (remote_ || !mgr_)
        return E_UNEXPECTED;
    if (!window_)
        return E_HANDLE;
    if (state == NM_SHAPP_SHARED)
        mgr_->StartSharing(window_);
    else if (mgr_->Sharing(window_))
        mgr_->StopSharing();
    return S_OK;
}

// One window is shared at a time. Sharing the same window again changes nothing, and another
// window first ends the current share. sharing_ must be set before ShareWith, which reads the
// window's title from it.
void ManagerImpl::StartSharing(QWidget* window) {
    if (Sharing(window))
        return;
    StopSharing();
    sharing_ = std::make_unique<detail::ShareSource>(window);
    sharedApp_ = Ref<SharableApp>(new SharableApp(this, window, false, std::string()), false);
    for (Link* l : std::vector<Link*>(links_))
        if (l->inCall_)
            ShareWith(l);
    if (conf_ && conf_->share_)
        conf_->share_->AppState(NM_SHAPP_SHARED, sharedApp_.get());
}

// ShareOn is sent before the watcher is added, so the title precedes the first ShareBytes. The
// QPointer turns null once the link is destroyed, and later output is then dropped.
void ManagerImpl::ShareWith(Link* link) {
    wire::Writer w(wire::Kind::ShareOn);
    w.Str(sharing_->Window()->windowTitle().toStdString());
    link->Send(w);
    QPointer<Link> l(link);
    sharing_->AddWatcher(link, [l](const unsigned char* p, size_t n) {
        if (!l)
            return;
        wire::Writer b(wire::Kind::ShareBytes);
        b.Bytes(p, n);
        l->Send(b);
    });
}

void ManagerImpl::StopSharing() {
    if (!sharing_)
        return;
    // Destroying the source before the loop keeps ShareBytes from following ShareOff.
    sharing_.reset();
    for (Link* l : std::vector<Link*>(links_)) {
        if (l->inCall_) {
            wire::Writer w(wire::Kind::ShareOff);
            l->Send(w);
        }
    }
    // The local reference keeps the app valid for the notice after sharedApp_ is cleared.
    Ref<SharableApp> app = sharedApp_;
    sharedApp_.Reset();
    if (alive_ && conf_ && conf_->share_)
        conf_->share_->AppState(NM_SHAPP_NOT_SHARED, app.get());
}

} // namespace nm::service
