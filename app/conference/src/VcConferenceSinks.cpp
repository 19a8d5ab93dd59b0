/*
 * Counts references for the notification sinks and ties each sink to an event source's connection
 * point. Connect finds the container, then the point, then advises; Disconnect undoes these steps
 * in reverse, and the destructor runs it for a sink still connected. A nonzero cookie marks a live
 * connection.
 */
#include "VcConferenceSinks.h"

namespace vc {

VcRefCount::VcRefCount(VcConference* o) : owner(o) {
    if (owner->trace.objects)
        owner->trace.Info("VcRefCount: [%08llX] Created object", Addr(this));
}

VcRefCount::~VcRefCount() {
    if (owner->trace.objects)
        owner->trace.Info("VcRefCount: [%08llX] Destroying object with m_cRef=%d", Addr(this),
                          static_cast<int>(m_cRef));
}

nm::ULONG VcRefCount::AddRefCount() {
    return static_cast<nm::ULONG>(++m_cRef);
}

nm::ULONG VcRefCount::ReleaseCount() {
    // The new count is kept in a local because the object is gone after delete this. m_cRef starts
    // at 1 for the creator, whose own release can thus be the last.
    const std::int32_t left = --m_cRef;
    if (left == 0) {
        delete this;
        return 0;
    }
    return static_cast<nm::ULONG>(left);
}

nm::HRESULT VcNotify::Connect(nm::IUnknown* source, const nm::IID& iid, nm::IUnknown* sink) {
    void* p = nullptr;
    nm::HRESULT hr = source->QueryInterface(nm::IID_IConnectionPointContainer, &p);
    if (nm::Failed(hr)) {
        cookie_ = 0;
        return hr;
    }
    container_ = static_cast<nm::IConnectionPointContainer*>(p);
    hr = container_->FindConnectionPoint(iid, &point_);
    if (nm::Failed(hr)) {
        cookie_ = 0;
        return hr;
    }
    hr = point_->Advise(sink, &cookie_);
    if (nm::Failed(hr)) {
        cookie_ = 0;
        return hr;
    }
    if (owner_->trace.objects)
        owner_->trace.Info("Connected for obj=%08llX", Addr(this));
    // A borrowed pointer without a reference of its own, set only once advised.
    source_ = source;
    return nm::S_OK;
}

nm::HRESULT VcNotify::Disconnect() {
    // Cookie 0 makes a second call, or one after a failed Connect, do nothing.
    if (cookie_ == 0)
        return nm::S_OK;
    if (owner_->trace.objects)
        owner_->trace.Info("Disconnecting for obj=%08llX", Addr(this));
    point_->Unadvise(cookie_);
    cookie_ = 0;
    point_->Release();
    point_ = nullptr;
    container_->Release();
    container_ = nullptr;
    source_ = nullptr;
    return nm::S_OK;
}

VcNotify::~VcNotify() {
    Disconnect();
    // A failed connection gives back what it took.
    if (point_)
        point_->Release();
    if (container_)
        container_->Release();
    if (owner_->trace.objects)
        owner_->trace.Info("VcNotify: Destroying obj=%08llX", Addr(this));
}

} // namespace vc
