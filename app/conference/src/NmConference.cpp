// The conference and its calls: members joining and parting, the conference
// dropped or left, calls accepted, rejected and cancelled.
#include "NmParts.h"

namespace nm::service {

HRESULT MemberImpl::GetConference(INmConference** out) {
    return conf_ ? Give<INmConference>(conf_, out) : (out ? (*out = nullptr, E_FAIL) : E_POINTER);
}

MemberImpl* ConferenceImpl::Join(Link* link, const std::string& name, const std::string& addr,
                                 bool top) {
    // The object is born with a count of one, which the Ref takes over instead of adding its own.
    // A null link marks our own member.
    Ref<MemberImpl> m(new MemberImpl(this, nextId_++, name, addr, link == nullptr, link), false);
    members_.push_back(m);
    if (top)
        top_ = m;
    point_->Fire([&](INmConferenceNotify* n) { n->MemberChanged(NM_MEMBER_ADDED, m.get()); });
    ForChannels([&](auto* ch) { ch->FireMember(NM_MEMBER_ADDED, m.get()); });
    return m.get();
}

void ConferenceImpl::Part(MemberImpl* m) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const Ref<MemberImpl>& r) { return r.get() == m; });
    if (it == members_.end())
        return;
    // The erase may drop the last reference, so keep holds the member through the calls below.
    // Erasing first lets a sink that asks for the count get the reduced one.
    Ref<MemberImpl> keep = *it;
    members_.erase(it);
    m->link_ = nullptr;
    ForChannels([&](auto* ch) { ch->FireMember(NM_MEMBER_REMOVED, m); });
    point_->Fire([&](INmConferenceNotify* n) { n->MemberChanged(NM_MEMBER_REMOVED, m); });
    // With ourselves, A and B present, the parting of A stops here; the parting of B leaves only
    // us, and the conference is dropped.
    const bool othersLeft = std::any_of(members_.begin(), members_.end(),
                                        [](const Ref<MemberImpl>& r) { return !r->self_; });
    if (!othersLeft)
        Drop();
}

void ConferenceImpl::Drop() {
    if (state_ == NM_CONFERENCE_IDLE && !data_ && members_.empty())
        return;
    Ref<ConferenceImpl> keep(this);
    if (mgr_)
        mgr_->StopSharing();
    // Sinks hear of the idle state while members and channels can still be read.
    SetState(NM_CONFERENCE_IDLE);
    // A channel held elsewhere lives on; without its conference it reports itself inactive and
    // with no members.
    ForChannels([&](auto* ch) { ch->conf_ = nullptr; });
    data_.Reset();
    share_.Reset();
    ft_.Reset();
    for (auto& m : members_)
        m->conf_ = nullptr, m->link_ = nullptr;
    members_.clear();
    top_.Reset();
}

HRESULT ConferenceImpl::Leave() {
    if (!Active() || !mgr_)
        return NM_E_NOT_ACTIVE;
    Ref<ConferenceImpl> keep(this);
    // Close takes the link out of links_, so the loop needs a copy. Links still ringing stay open.
    for (Link* l : std::vector<Link*>(mgr_->links_))
        if (l->inCall_)
            l->Close(true);
    Drop();
    return S_OK;
}

HRESULT CallImpl::GetConference(INmConference** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (state_ != NM_CALL_ACCEPTED || !mgr_ || !mgr_->conf_)
        return S_FALSE;
    return Give<INmConference>(mgr_->conf_.get(), out);
}

HRESULT CallImpl::Accept() {
    if (!incoming_ || state_ != NM_CALL_RING || !link_ || !mgr_)
        return E_UNEXPECTED;
    wire::Writer w(wire::Kind::Accept);
    link_->Send(w);
    mgr_->CallTaken(link_);
    return S_OK;
}

HRESULT CallImpl::Reject() {
    if (!incoming_ || state_ != NM_CALL_RING || !link_)
        return E_UNEXPECTED;
    wire::Writer w(wire::Kind::Reject);
    link_->Send(w);
    Ref<CallImpl> keep(this);
    // The state is set before Close, which would report an undecided call as failed.
    SetState(NM_CALL_REJECTED);
    link_->Close(false);
    return S_OK;
}

HRESULT CallImpl::Cancel() {
    // An accepted call counts as ended too, so Cancel refuses it.
    if (Ended())
        return E_UNEXPECTED;
    Ref<CallImpl> keep(this);
    SetState(NM_CALL_CANCELED);
    if (link_)
        link_->Close(true);
    return S_OK;
}

} // namespace nm::service
