// The data channel and file transfers: data sent to members, files offered,
// accepted, ended and cancelled.
#include "NmParts.h"

namespace nm::service {

HRESULT DataChannel::SendData(INmMember* to, std::uint32_t size, const unsigned char* data,
                              std::uint32_t) {
    if (!conf_ || !conf_->Active())
        return NM_E_NOT_ACTIVE;
    if (!data && size)
        return E_POINTER;
    // Leaves room for the kind byte and the four flag bytes inside one frame. With kMaxFrame at
    // 4194304 the largest block is 4194240 bytes.
    if (size > wire::kMaxFrame - 64)
        return E_INVALIDARG;
    Link* only = nullptr;
    if (to) {
        auto* m = static_cast<MemberImpl*>(to);
        // The pointer is looked up in the member list before anything is read through it, so one
        // that is not a current member gives E_INVALIDARG.
        auto it = std::find_if(conf_->members_.begin(), conf_->members_.end(),
                               [&](const Ref<MemberImpl>& r) { return r.get() == m; });
        if (it == conf_->members_.end() || m->self_ || !m->link_)
            return E_INVALIDARG;
        only = m->link_;
    }
    // Keeps the channel alive if a send or a sink drops the last outside reference.
    Ref<DataChannel> keep(this);
    for (Link* l : std::vector<Link*>(conf_->mgr_->links_)) {
        if (!l->inCall_ || (only && l != only))
            continue;
        wire::Writer w(wire::Kind::Data);
        w.U32(only ? NM_DF_PRIVATE : NM_DF_BROADCAST).Bytes(data, size);
        l->Send(w);
    }
    // Fires once per call, however many links the block went to.
    special_->Fire([&](INmChannelDataNotify* s) { s->DataSent(to, size, data); });
    return S_OK;
}

// Makes the offer only. The opened file waits in in_, and no content is sent from here.
HRESULT FtChannel::SendFile(INmFt** out, INmMember* to, const std::string& path) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!conf_ || !conf_->Active())
        return NM_E_NOT_ACTIVE;
    auto* m = static_cast<MemberImpl*>(to);
    auto it = std::find_if(conf_->members_.begin(), conf_->members_.end(),
                           [&](const Ref<MemberImpl>& r) { return r.get() == m; });
    if (!m || it == conf_->members_.end() || m->self_ || !m->link_)
        return E_INVALIDARG;
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly))
        return E_ACCESSDENIED;
    ManagerImpl* mgr = conf_->mgr_;
    Ref<FtImpl> ft(new FtImpl(mgr, false, mgr->nextFt_++, m->link_, m), false);
    // The peer is told the last path component, not the folder it lies in.
    ft->name_ = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    ft->size_ = static_cast<std::uint64_t>(file->size());
    ft->in_ = std::move(file);
    // Registered before the offer goes out, so that an answer carrying this id finds its transfer.
    m->link_->transfers_[ft->id_] = ft;
    wire::Writer w(wire::Kind::FtOffer);
    w.U32(ft->id_).U64(ft->size_).Str(ft->name_);
    m->link_->Send(w);
    *out = ft.get();
    // This reference belongs to the caller, who must release it.
    ft->AddRef();
    return S_OK;
}

// Checks that a name is a single path component of at most 255 bytes. The cast matters where char
// is signed: a UTF-8 byte such as 0xC3 would be negative there and count as a control character.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20;
    });
}

// Works once per incoming offer, since the state then leaves NM_FT_OFFERED. QSaveFile writes to a
// temporary file, and without the direct-write fallback the open fails rather than touching the
// target itself.
HRESULT FtImpl::Accept(const std::string& path) {
    if (!incoming_ || state_ != NM_FT_OFFERED || !link_ || path.empty())
        return E_UNEXPECTED;
    auto out = std::make_unique<QSaveFile>(QString::fromStdString(path));
    out->setDirectWriteFallback(false);
    if (!out->open(QIODevice::WriteOnly))
        return E_ACCESSDENIED;
    out_ = std::move(out);
    state_ = NM_FT_RECEIVING;
    wire::Writer w(wire::Kind::FtAccept);
    w.U32(id_);
    link_->Send(w);
    return S_OK;
}

FtChannel* FtOf(ManagerImpl* m) {
    return m && m->conf_ && m->conf_->ft_ ? m->conf_->ft_.get() : nullptr;
}

// The held reference is needed because erasing the transfer from its link may drop the last one.
// The state is set first, so listeners told at the end already see it.
void FtEnded(FtImpl* ft, std::uint32_t state) {
    Ref<FtImpl> keep(ft);
    ft->state_ = state;
    if (ft->out_)
        ft->out_->cancelWriting(), ft->out_.reset(); // a received file not whole goes
    ft->in_.reset();
    if (Link* l = ft->link_)
        l->transfers_.erase(ft->id_);
    if (FtChannel* ch = FtOf(ft->mgr_))
        ch->Update(state == NM_FT_COMPLETE ? CONFN_FT_COMPLETE : CONFN_FT_CANCELED, ft);
}

// Ends an offer or a running transfer in either direction, telling the peer first if a link
// remains. A finished transfer gives E_UNEXPECTED.
HRESULT FtImpl::Cancel() {
    if (state_ == NM_FT_COMPLETE || state_ == NM_FT_CANCELED)
        return E_UNEXPECTED;
    if (link_) {
        wire::Writer w(wire::Kind::FtCancel);
        w.U32(id_);
        link_->Send(w);
    }
    FtEnded(this, NM_FT_CANCELED);
    return S_OK;
}

} // namespace nm::service
