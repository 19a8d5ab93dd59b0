#pragma once
// Building blocks of the service's objects: reference counting and the
// connection points that keep the sinks of one notification interface.
#include <atomic>
#include <cstdint>
#include <vector>

#include "NmTypes.h"

namespace nm::detail {

// The final overriders of the reference count for objects of one or more
// interfaces.
template <class... Is> class Counted : public Is... {
public:
    Counted() = default;
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    virtual ~Counted() = default;
    ULONG AddRef() override { return ++ref_; }
    ULONG Release() override {
        const ULONG left = --ref_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> ref_{1};
};

// The sinks of one interface I that a source fires to.
template <class I> class Point final : public Counted<IConnectionPoint> {
public:
    explicit Point(const IID& iid) : iid_(iid) {}
    ~Point() override {
        for (auto& s : sinks_)
            s.sink->Release();
    }
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!(iid == IID_IUnknown))
            return E_NOINTERFACE;
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override {
        if (!sink || !cookie)
            return E_POINTER;
        void* p = nullptr;
        if (Failed(sink->QueryInterface(iid_, &p)) || !p)
            return static_cast<HRESULT>(0x80040202); // CONNECT_E_CANNOTCONNECT
        *cookie = next_++;
        sinks_.push_back({*cookie, static_cast<I*>(p)});
        return S_OK;
    }
    HRESULT Unadvise(std::uint32_t cookie) override {
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->cookie == cookie) {
                I* sink = it->sink;
                sinks_.erase(it);
                sink->Release();
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    // Calls f on every sink advised now; one that is unadvised meanwhile is
    // not called any more.
    template <class F> void Fire(F f) {
        std::vector<Sink> now = sinks_;
        for (auto& s : now)
            s.sink->AddRef();
        for (auto& s : now) {
            if (Advised(s.cookie))
                f(s.sink);
        }
        for (auto& s : now)
            s.sink->Release();
    }

private:
    struct Sink {
        std::uint32_t cookie;
        I* sink;
    };
    bool Advised(std::uint32_t cookie) const {
        for (const auto& s : sinks_)
            if (s.cookie == cookie)
                return true;
        return false;
    }
    IID iid_;
    std::vector<Sink> sinks_;
    std::uint32_t next_ = 1;
};

// An object of one interface I: it answers IUnknown as I.
template <class I> class Single : public Counted<I> {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = iid == IID_IUnknown ? static_cast<I*>(this) : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }
};

// A source of the notifications N: it answers IUnknown (as I) and
// IConnectionPointContainer, whose one connection point keeps the sinks.
template <class I, class N> class Source : public Counted<I, IConnectionPointContainer> {
public:
    explicit Source(const IID& notify) : point_(new Point<N>(notify)), notify_(notify) {}
    ~Source() override { point_->Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown)
            *out = static_cast<I*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        if (!*out)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = iid == notify_ ? point_ : nullptr;
        if (!*out)
            return CONNECT_E_NOCONNECTION;
        (*out)->AddRef();
        return S_OK;
    }

    // The service fires its notifications through it.
    Point<N>* point_;
    IID notify_;
};

// A reference that releases itself.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p, bool addRef = true) : p_(p) {
        if (p_ && addRef)
            p_->AddRef();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref& operator=(const Ref& o) {
        Ref(o).Swap(*this);
        return *this;
    }
    ~Ref() {
        if (p_)
            p_->Release();
    }
    void Swap(Ref& o) { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() { Ref().Swap(*this); }

private:
    T* p_ = nullptr;
};

} // namespace nm::detail
