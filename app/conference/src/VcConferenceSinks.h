/*
 * Turns the conferencing service's callbacks into calls on VcConference, with traces on the way. A
 * sink is registered by Connect at its source's connection point; from then on an event is traced
 * as the flags allow and, where the conference acts on it, forwarded to the owner. New calls and
 * conferences enter through the manager's sink, which hands them to HookCall and HookConference.
 * The notification methods return S_OK whatever the owner's call gave.
 */
#pragma once
// The seven notification sinks: each is a VcRefCount, its notification
// interface and a VcNotify, in that order, and hands the events to its
// conference.
#include <string>

#include "VcConference.h"

namespace vc {

// The interface part of a sink: its reference count acts on the VcRefCount
// part; QueryInterface answers IUnknown and the sink's own interface.
template <class I> class VcSink : public VcRefCount, public I, public VcNotify {
public:
    // The reference count starts at 1, which belongs to whoever creates the sink. The text
    // pointers are kept, not copied, so they must outlive the sink; the sinks below pass literals.
    // qiPrefix changes only the name in the trace of a successful query for the sink's own
    // interface.
    VcSink(VcConference* owner, const char* cls, const nm::IID& iid, const char* iface,
           const char* qiPrefix = nullptr)
        : VcRefCount(owner), VcNotify(owner), cls_(cls), iid_(iid), iface_(iface),
          qiPrefix_(qiPrefix ? qiPrefix : cls) {
        if (owner->trace.objects)
            owner->trace.Info("%s created", cls_);
    }
    // Reached through delete this in ReleaseCount, which destroys the whole sink because
    // VcRefCount's destructor is virtual. After this body the VcNotify base drops a connection
    // still open, and the VcRefCount base goes last. All three trace through the owner, so the
    // conference must outlive its sinks.
    ~VcSink() override {
        if (owner->trace.objects)
            owner->trace.Info("%s destroyed", cls_);
    }
    nm::HRESULT QueryInterface(const nm::IID& iid, void** out) override {
        if (!out)
            return nm::E_POINTER;
        const VcTrace& t = owner->trace;
        // The cast to I* below matters: VcRefCount is the first base, so a plain this stored in a
        // void* would hold the wrong address for a caller that expects the interface. IUnknown
        // gets the same pointer, which keeps one identity per object.
        if (iid == nm::IID_IUnknown || iid == iid_) {
            *out = static_cast<I*>(this);
            // This reference belongs to the caller, who must release it.
            AddRef();
            if (t.objects) {
                if (iid == nm::IID_IUnknown)
                    t.Info("%s::QueryInterface(): Returning IUnknown.", cls_);
                else
                    t.Info("%s::QueryInterface(): Returning %s.", qiPrefix_, iface_);
            }
            return nm::S_OK;
        }
        *out = nullptr;
        if (t.objects)
            t.Info("%s::QueryInterface(): Called on unknown interface.", cls_);
        return nm::E_NOINTERFACE;
    }
    nm::ULONG AddRef() override { return AddRefCount(); }
    // At zero the sink deletes itself, so nobody may touch it after giving up the last reference.
    nm::ULONG Release() override { return ReleaseCount(); }
    // Hides the base's three-argument Connect and supplies the interface id and the sink pointer
    // itself, so that the two match.
    nm::HRESULT Connect(nm::IUnknown* source) {
        return VcNotify::Connect(source, iid_, static_cast<I*>(this));
    }
    // The source object as the notification's channel, for the traces.
    unsigned long long SourceAddr() const { return Addr(Source()); }

protected:
    const char* cls_;
    // Used both to answer QueryInterface and to find the connection point, so it must be the id of
    // I.
    nm::IID iid_;
    const char* iface_;
    const char* qiPrefix_;
};

class VcMgrNotify final : public VcSink<nm::INmManagerNotify> {
public:
    explicit VcMgrNotify(VcConference* o)
        : VcSink(o, "VcMgrNotify", nm::IID_INmManagerNotify, "INmManagerNotify") {}
    nm::HRESULT NmUI(std::uint32_t notify) override {
        if (owner->trace.notify)
            owner->trace.Info("VcMgrNotify::NmUI");
        if (owner->trace.general)
            owner->trace.Info("CONFN=%s", GetConfnName(notify).c_str());
        return nm::S_OK;
    }
    nm::HRESULT ConferenceCreated(nm::INmConference* conference) override {
        if (owner->trace.notify)
            owner->trace.Info("VcMgrNotify::ConferenceCreated");
        // Dumped before hooking, so the dump is made whatever HookConference returns.
        owner->DumpConferenceInfo(conference);
        owner->HookConference(conference);
        return nm::S_OK;
    }
    nm::HRESULT CallCreated(nm::INmCall* call) override {
        if (owner->trace.notify)
            owner->trace.Info("VcMgrNotify::CallCreated");
        owner->DumpCallInfo(call);
        owner->HookCall(call);
        return nm::S_OK;
    }
};

// StateChanged does not say which call it is about, so the sink carries the call, and each call
// needs a sink of its own.
class VcCallNotify final : public VcSink<nm::INmCallNotify> {
public:
    VcCallNotify(VcConference* o, nm::INmCall* call)
        : VcSink(o, "VcCallNotify", nm::IID_INmCallNotify, "INmCallNotify"), call_(call) {}
    nm::INmCall* Call() const { return call_; }
    nm::HRESULT NmUI(std::uint32_t notify) override {
        owner->trace.Color(kTraceMagenta, "VcCallNotify::NmUI uNotify=%s",
                           GetConfnName(notify).c_str());
        return nm::S_OK;
    }
    nm::HRESULT StateChanged(std::uint32_t state) override {
        const VcTrace& t = owner->trace;
        // An accepted call is traced with the tag StateChanged3, other states with StateChanged4;
        // both formats take exactly one string.
        if (t.state)
            t.Info(state == nm::NM_CALL_ACCEPTED ? "VcCallNotify::StateChanged3 uState=%s"
                                                 : "VcCallNotify::StateChanged4 uState=%s",
                   GetCallStateName(state).c_str());
        owner->DumpCallInfo(call_);
        if (t.state)
            t.Info("Call direction is %d", static_cast<int>(call_->IsIncoming()));
        // The owner is told last: call_ is borrowed from its call list, so the dump and the
        // direction are read before the conference can change that list.
        owner->CallStateChanged(this, state);
        return nm::S_OK;
    }
    // Only traced. Within this sink the conference learns of a call's course through StateChanged
    // alone.
    nm::HRESULT Failed(std::uint32_t error) override {
        owner->trace.Color(kTraceRed, "VcCallNotify::Failed uError=%08X", error);
        return nm::S_OK;
    }
    // Hooking is left to VcMgrNotify::ConferenceCreated; doing it here as well would offer the
    // same conference to HookConference twice.
    nm::HRESULT Accepted(nm::INmConference* conference) override {
        if (owner->trace.notify)
            owner->trace.Info("VcCallNotify::Accepted");
        owner->DumpConferenceInfo(conference);
        return nm::S_OK;
    }

private:
    nm::INmCall* call_; // held by the conference's call list
};

class VcConfNotify final : public VcSink<nm::INmConferenceNotify> {
public:
    explicit VcConfNotify(VcConference* o)
        : VcSink(o, "VcConfNotify", nm::IID_INmConferenceNotify, "INmConferenceNotify") {}
    nm::HRESULT NmUI(std::uint32_t notify) override {
        owner->trace.Color(kTraceMagenta, "INmConference.NmUI CONFN=%s",
                           GetConfnName(notify).c_str());
        return nm::S_OK;
    }
    nm::HRESULT StateChanged(std::uint32_t state) override {
        if (owner->trace.state)
            owner->trace.Info("INmConference.StateChanged uState=%s",
                              GetConfStateName(state).c_str());
        owner->ConferenceStateChanged(state);
        return nm::S_OK;
    }
    nm::HRESULT MemberChanged(std::uint32_t notify, nm::INmMember* member) override {
        if (owner->trace.notify)
            owner->trace.Info("INmConference.MemberChanged uNotify=%d", static_cast<int>(notify));
        owner->DumpMemberInfo(member);
        // Other codes end with the traces above and leave the member list alone.
        if (notify == nm::NM_MEMBER_ADDED)
            owner->AddMember(member);
        else if (notify == nm::NM_MEMBER_REMOVED)
            owner->RemoveMember(member);
        return nm::S_OK;
    }
    nm::HRESULT ChannelChanged(std::uint32_t notify, nm::INmChannel* channel) override {
        if (owner->trace.notify)
            owner->trace.Info("INmConference.ChannelChanged uNotify=%d", static_cast<int>(notify));
        owner->DumpChannelInfo(channel);
        // Each code leads to one change in the owner's channel tracking; an unknown code leads to
        // none.
        if (notify == nm::NM_CHANNEL_ADDED)
            owner->AddChannel(channel);
        else if (notify == nm::NM_CHANNEL_REMOVED)
            owner->RemoveChannel(channel);
        else if (notify == nm::NM_CHANNEL_UPDATED)
            owner->UpdateChannel(channel);
        return nm::S_OK;
    }
};

class VcChannelNotify final : public VcSink<nm::INmChannelNotify> {
public:
    explicit VcChannelNotify(VcConference* o)
        : VcSink(o, "VcChannelNotify", nm::IID_INmChannelNotify, "INmChannelNotify") {}
    nm::HRESULT NmUI(std::uint32_t notify) override {
        if (owner->trace.notify)
            owner->trace.Info("VcChannelNotify::NmUI uNotify=%08X, pChannel=%08llX", notify,
                              SourceAddr());
        return nm::S_OK;
    }
    nm::HRESULT MemberChanged(std::uint32_t notify, nm::INmMember* member) override {
        if (owner->trace.notify)
            owner->trace.Info(
                "VcChannelNotify::MemberChanged uNotify=%d pMember=%08llX, pChannel=%08llX",
                static_cast<int>(notify), Addr(member), SourceAddr());
        // The code is not passed on, so ChannelMemberChanged cannot tell from its argument what
        // kind of change took place.
        owner->ChannelMemberChanged(member);
        return nm::S_OK;
    }
};

// The notices every special channel's sink traces under its own name.
#define VC_CHANNEL_SINK_NOTICES(Name)                                                              \
    nm::HRESULT NmUI(std::uint32_t notify) override {                                              \
        if (owner->trace.notify)                                                                   \
            owner->trace.Info(Name "::NmUI uNotify=%08X, pChannel=%08llX", notify, SourceAddr());  \
        return nm::S_OK;                                                                           \
    }                                                                                              \
    nm::HRESULT MemberChanged(std::uint32_t notify, nm::INmMember* member) override {              \
        if (owner->trace.notify)                                                                   \
            owner->trace.Info(Name "::MemberChanged uNotify=%d pMember=%08llX, pChannel=%08llX",   \
                              static_cast<int>(notify), Addr(member), SourceAddr());               \
        return nm::S_OK;                                                                           \
    }

class VcDataNotify final : public VcSink<nm::INmChannelDataNotify> {
public:
    explicit VcDataNotify(VcConference* o)
        : VcSink(o, "VcDataNotify", nm::IID_INmChannelDataNotify, "INmChannelDataNotify") {}
    // Supplies NmUI and MemberChanged, which only trace: unlike VcChannelNotify, this sink does
    // not pass member changes to the conference. The name must be a string literal, because the
    // macro joins it to the format text at compile time.
    VC_CHANNEL_SINK_NOTICES("VcDataNotify")
    nm::HRESULT DataSent(nm::INmMember* member, std::uint32_t size,
                         const unsigned char* data) override {
        owner->DataSent(member, size, data);
        return nm::S_OK;
    }
    nm::HRESULT DataReceived(nm::INmMember* member, std::uint32_t size, const unsigned char* data,
                             std::uint32_t flags) override {
        owner->DataReceived(member, size, data, flags);
        return nm::S_OK;
    }
};

class VcAppShareNotify final : public VcSink<nm::INmChannelAppShareNotify> {
public:
    explicit VcAppShareNotify(VcConference* o)
        : VcSink(o, "VcAppShareNotify", nm::IID_INmChannelAppShareNotify,
                 "INmChannelAppShareNotify") {}
    VC_CHANNEL_SINK_NOTICES("VcAppShareNotify")
    nm::HRESULT StateChanged(std::uint32_t state, nm::INmSharableApp* app) override {
        owner->AppShareStateChanged(state, app);
        return nm::S_OK;
    }
};

class VcFileTransferNotify final : public VcSink<nm::INmChannelFtNotify> {
public:
    // The last argument makes a query for the sink's own interface trace as VcChannelFtNotify,
    // while the other traces keep the class name.
    explicit VcFileTransferNotify(VcConference* o)
        : VcSink(o, "VcFileTransferNotify", nm::IID_INmChannelFtNotify, "INmChannelFtNotify",
                 "VcChannelFtNotify") {}
    VC_CHANNEL_SINK_NOTICES("VcFileTransferNotify")
    nm::HRESULT FtUpdate(std::uint32_t notify, nm::INmFt* ft) override {
        owner->FtUpdate(notify, ft);
        return nm::S_OK;
    }
};

#undef VC_CHANNEL_SINK_NOTICES

} // namespace vc
