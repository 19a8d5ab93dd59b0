/*
 * Ties the reference-counted objects the program sees to the sockets, timers and files beneath
 * them. A Link cuts incoming bytes into frames; those about the call go to the manager and the
 * call, the others to the conference's channels, which fire them to the advised sinks. Ownership
 * runs downwards through Ref, from the manager to its conference and calls and from the conference
 * to its members and channels, while the pointers back up are plain and are set to null when the
 * owner goes. A Link passes through encryption, greeting and call in that order until Close winds
 * it up.
 */
#pragma once
// The parts of the conferencing service and how they hold each other: the
// manager, its calls and links, the conference with its members, and the
// data, sharing and file-transfer channels. NmService.cpp holds the manager's
// work, NmConference.cpp the conference and its calls, NmTransfers.cpp the
// data channel and file transfers, NmSharing.cpp sharing, NmLink.cpp one
// connection to another viewer.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "NmObjects.h"
#include "NmService.h"
#include "NmShare.h"
#include "NmWire.h"

namespace nm::service {

using detail::Counted;
using detail::Point;
using detail::Ref;

// The peer's certificate, taken as accepted from now on.
void RememberPeer(const std::string& folder, const std::string& fingerprint,
                  const std::string& subject);
// The lookup of accepted peers and RememberPeer both work with this string, so its form has to
// stay the same for remembered peers to be found again.
std::string Fingerprint(const QSslCertificate& c);

class ManagerImpl;
class ConferenceImpl;
class Link;

// Hands out a pointer with a reference of its own, which the caller releases. A null p is no
// failure: out becomes null and the answer is S_FALSE, as for the top provider after the
// conference was dropped.
template <class T> HRESULT Give(T* p, T** out) {
    if (!out)
        return E_POINTER;
    *out = p;
    if (p)
        p->AddRef();
    return p ? S_OK : S_FALSE;
}

// ---- members -------------------------------------------------------------------

class MemberImpl final : public detail::Single<INmMember> {
public:
    // Neither the conference nor the link is counted here; whoever ends one of them has to clear
    // the pointer.
    MemberImpl(ConferenceImpl* conf, std::uint32_t id, std::string name, std::string addr,
               bool self, Link* link)
        : conf_(conf), id_(id), name_(std::move(name)), addr_(std::move(addr)), self_(self),
          link_(link) {}
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetID(std::uint32_t* id) override { return id ? (*id = id_, S_OK) : E_POINTER; }
    HRESULT GetNmVersion(std::uint32_t* v) override {
        return v ? (*v = wire::kVersion, S_OK) : E_POINTER;
    }
    // Both places are required; with one missing nothing is written.
    HRESULT GetAddr(std::string* addr, std::uint32_t* type) override {
        if (!addr || !type)
            return E_POINTER;
        *addr = addr_;
        *type = 0;
        return S_OK;
    }
    // The answer is the same for every member and does not come from the peer.
    HRESULT GetNmchCaps(std::uint32_t* caps) override {
        return caps ? (*caps = NMCH_DATA | NMCH_SHARE | NMCH_FT, S_OK) : E_POINTER;
    }
    HRESULT GetConference(INmConference** out) override;
    // S_FALSE is a success code too, so callers have to compare with S_OK rather than test for
    // failure.
    HRESULT IsSelf() override { return self_ ? S_OK : S_FALSE; }
    HRESULT IsMCU() override { return S_FALSE; }

    // Drop sets it to null for the members still in the conference, after which GetConference
    // answers E_FAIL.
    ConferenceImpl* conf_;
    std::uint32_t id_;
    std::string name_;
    std::string addr_;
    bool self_;
    Link* link_; // null for our own member, and once the link is gone
};

// ---- channels ------------------------------------------------------------------

// What every channel has: its type, its conference and the plain channel
// notifications; I is the channel's own interface, N its notification.
template <class I, class N> class ChannelBase : public Counted<I, IConnectionPointContainer> {
public:
    // Each channel has two connection points: one for the plain notifications all channels share,
    // one for those of its own kind.
    ChannelBase(ConferenceImpl* conf, std::uint32_t type, const IID& own, const IID& notify)
        : conf_(conf), type_(type), own_(own),
          plain_(new Point<INmChannelNotify>(IID_INmChannelNotify)), special_(new Point<N>(notify)),
          notifyIid_(notify) {}
    // Gives up the channel's own reference to each point; a point that someone else still holds
    // lives on.
    ~ChannelBase() override {
        plain_->Release();
        special_->Release();
    }
    // Both answers are pointers to different bases of one object, so the casts matter: a void
    // pointer taken from this would not suit either interface for certain.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == own_)
            *out = static_cast<I*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        if (!*out)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }
    // The point is returned with a reference added, for the caller to release. Other notification
    // interfaces get CONNECT_E_NOCONNECTION and a null pointer.
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_INmChannelNotify)
            *out = plain_;
        else if (iid == notifyIid_)
            *out = special_;
        if (!*out)
            return CONNECT_E_NOCONNECTION;
        (*out)->AddRef();
        return S_OK;
    }
    // Compares identity after a cast to the common base. A null pointer gives S_FALSE.
    HRESULT IsSameAs(INmChannel* other) override {
        return other == static_cast<INmChannel*>(this) ? S_OK : S_FALSE;
    }
    HRESULT IsActive() override;
    HRESULT GetConference(INmConference** out) override;
    HRESULT GetNmch(std::uint32_t* type) override {
        return type ? (*type = type_, S_OK) : E_POINTER;
    }
    HRESULT GetMemberCount(std::uint32_t* count) override;

    // A sink advised at both points hears of the change twice, first through the plain one.
    void FireMember(std::uint32_t notify, INmMember* m) {
        plain_->Fire([&](INmChannelNotify* s) { s->MemberChanged(notify, m); });
        special_->Fire([&](N* s) { s->MemberChanged(notify, m); });
    }

    ConferenceImpl* conf_; // null once the conference dropped the channel
    std::uint32_t type_;
    IID own_;
    Point<INmChannelNotify>* plain_;
    Point<N>* special_;
    IID notifyIid_;
};

class DataChannel final : public ChannelBase<INmChannelData, INmChannelDataNotify> {
public:
    explicit DataChannel(ConferenceImpl* c)
        : ChannelBase(c, NMCH_DATA, IID_INmChannelData, IID_INmChannelDataNotify) {}
    HRESULT SendData(INmMember* to, std::uint32_t size, const unsigned char* data,
                     std::uint32_t flags) override;
    // The block lies in the frame that Link::Read is working on, so a sink that needs it later has
    // to copy it. Size and data change places on the way to the sink.
    void Received(INmMember* from, const unsigned char* data, std::uint32_t size,
                  std::uint32_t flags) {
        special_->Fire([&](INmChannelDataNotify* s) { s->DataReceived(from, size, data, flags); });
    }
};

class FtImpl;

class FtChannel final : public ChannelBase<INmChannelFt, INmChannelFtNotify> {
public:
    explicit FtChannel(ConferenceImpl* c)
        : ChannelBase(c, NMCH_FT, IID_INmChannelFt, IID_INmChannelFtNotify) {}
    HRESULT SendFile(INmFt** out, INmMember* to, const std::string& path) override;
    // Sent only to the sinks of the file-transfer interface; the plain ones hear nothing of
    // transfers.
    void Update(std::uint32_t notify, INmFt* ft) {
        special_->Fire([&](INmChannelFtNotify* s) { s->FtUpdate(notify, ft); });
    }
};

class ShareChannel;

// One window that can be shared: the application's top-level windows.
class SharableApp final : public detail::Single<INmSharableApp> {
public:
    // A local app has a window. One the peer shares comes with a null window, remote set and the
    // name from its ShareOn frame.
    SharableApp(ManagerImpl* m, QWidget* w, bool remote, std::string name)
        : mgr_(m), window_(w), remote_(remote), name_(std::move(name)) {}
    // While the window exists its present title is given, so the name can change between calls;
    // afterwards, and for a remote app, it is the stored one.
    HRESULT GetName(std::string* name) override {
        if (!name)
            return E_POINTER;
        *name = window_ ? window_->windowTitle().toStdString() : name_;
        return S_OK;
    }
    // Success does not promise a window: the result is null for a remote app and once the local
    // widget has been destroyed.
    HRESULT GetHwnd(QWidget** w) override {
        if (!w)
            return E_POINTER;
        *w = remote_ ? nullptr : window_.data();
        return S_OK;
    }
    HRESULT GetState(std::uint32_t* state) override;
    HRESULT SetState(std::uint32_t state) override;

    ManagerImpl* mgr_;
    // Turns null by itself when the widget is deleted, as the app may outlive it.
    QPointer<QWidget> window_;
    bool remote_;
    std::string name_;
};

class AppEnum final : public detail::Single<IEnumNmSharableApp> {
public:
    // Takes the list as it stands; windows opened later do not appear in it, and the references
    // keep the listed apps alive.
    explicit AppEnum(std::vector<Ref<SharableApp>> apps) : apps_(std::move(apps)) {}
    HRESULT Next(INmSharableApp** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // With two apps, two calls answer S_OK and each one after that S_FALSE with a null
        // pointer. There is no way back to the start.
        if (at_ >= apps_.size())
            return S_FALSE;
        *out = apps_[at_++].get();
        (*out)->AddRef();
        return S_OK;
    }

private:
    // Each app handed out gets a further reference, so it may be kept after the enumerator is
    // gone.
    std::vector<Ref<SharableApp>> apps_;
    size_t at_ = 0;
};

class ShareChannel final : public ChannelBase<INmChannelAppShare, INmChannelAppShareNotify> {
public:
    explicit ShareChannel(ConferenceImpl* c)
        : ChannelBase(c, NMCH_SHARE, IID_INmChannelAppShare, IID_INmChannelAppShareNotify) {}
    HRESULT GetState(std::uint32_t* state) override {
        return state ? (*state = state_, S_OK) : E_POINTER;
    }
    // Merely stores the value; no sink is told and sharing neither starts nor stops.
    HRESULT SetState(std::uint32_t state) override {
        state_ = state;
        return S_OK;
    }
    HRESULT EnumSharableApp(IEnumNmSharableApp** out) override;
    // Tells the sinks about one app, whether ours or the peer's. It leaves the channel's own
    // state_ alone.
    void AppState(std::uint32_t state, INmSharableApp* app) {
        special_->Fire([&](INmChannelAppShareNotify* s) { s->StateChanged(state, app); });
    }
    std::uint32_t state_ = 1;
};

// ---- the conference ------------------------------------------------------------

class ConferenceImpl final : public detail::Source<INmConference, INmConferenceNotify> {
public:
    // A new conference is idle and has neither members nor channels.
    explicit ConferenceImpl(ManagerImpl* m, std::string name)
        : Source(IID_INmConferenceNotify), mgr_(m), name_(std::move(name)) {}
    ~ConferenceImpl() override { Drop(); }
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetState(std::uint32_t* s) override { return s ? (*s = state_, S_OK) : E_POINTER; }
    HRESULT GetMemberCount(std::uint32_t* n) override {
        return n ? (*n = static_cast<std::uint32_t>(members_.size()), S_OK) : E_POINTER;
    }
    // The data channel stands for all three here, so the answer is 3 or 0. Whoever creates or
    // drops the channels has to treat them together.
    HRESULT GetChannelCount(std::uint32_t* n) override {
        return n ? (*n = data_ ? 3u : 0u, S_OK) : E_POINTER;
    }
    HRESULT GetTopProvider(INmMember** out) override {
        // The viewer that placed the first call of the conference.
        return Give<INmMember>(top_.get(), out);
    }
    HRESULT Leave() override;

    bool Active() const { return state_ == NM_CONFERENCE_ACTIVE; }
    // Setting the same state again tells nobody. The new value is stored before the sinks are
    // called, so one that asks back sees it.
    void SetState(std::uint32_t s) {
        if (state_ == s)
            return;
        state_ = s;
        point_->Fire([&](INmConferenceNotify* n) { n->StateChanged(s); });
    }
    // A member joins: ours first when the conference starts.
    MemberImpl* Join(Link* link, const std::string& name, const std::string& addr, bool top);
    void Part(MemberImpl* m);
    // Channels and members go; the conference goes idle.
    void Drop();
    void FireChannel(std::uint32_t notify, INmChannel* ch) {
        point_->Fire([&](INmConferenceNotify* n) { n->ChannelChanged(notify, ch); });
    }
    // Calls f on the channels that exist, in a fixed order. They have different types, so f has to
    // be generic, such as a lambda taking auto*.
    template <class F> void ForChannels(F f) {
        if (data_)
            f(data_.get());
        if (share_)
            f(share_.get());
        if (ft_)
            f(ft_.get());
    }

    // Null once the manager is gone, while the conference may still be held elsewhere; Leave and
    // Drop test it for that reason.
    ManagerImpl* mgr_;
    std::string name_;
    std::uint32_t state_ = NM_CONFERENCE_IDLE;
    // Holds our own member as well, so the member count includes us: a conference with one other
    // viewer counts 2.
    std::vector<Ref<MemberImpl>> members_;
    // A reference of its own: it stays until Drop, even when that member has parted before.
    Ref<MemberImpl> top_;
    Ref<DataChannel> data_;
    Ref<ShareChannel> share_;
    Ref<FtChannel> ft_;
    // Counts up from 1 and is not set back by Drop, so a member who parts and joins again gets a
    // new id.
    std::uint32_t nextId_ = 1;
};

// These three stand here because they look into ConferenceImpl, which is not complete where the
// template is declared.
template <class I, class N> HRESULT ChannelBase<I, N>::IsActive() {
    return conf_ && conf_->Active() ? S_OK : S_FALSE;
}
template <class I, class N> HRESULT ChannelBase<I, N>::GetConference(INmConference** out) {
    return conf_ ? Give<INmConference>(conf_, out) : (out ? (*out = nullptr, E_FAIL) : E_POINTER);
}
// A channel already dropped answers 0 with S_OK, not an error.
template <class I, class N> HRESULT ChannelBase<I, N>::GetMemberCount(std::uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = conf_ ? static_cast<std::uint32_t>(conf_->members_.size()) : 0u;
    return S_OK;
}

// ---- calls ---------------------------------------------------------------------

class CallImpl final : public detail::Source<INmCall, INmCallNotify> {
public:
    // The call starts without link, name or fingerprint; these are filled in from outside as the
    // connection comes about.
    CallImpl(ManagerImpl* m, bool incoming, std::string addr)
        : Source(IID_INmCallNotify), mgr_(m), incoming_(incoming), addr_(std::move(addr)) {}
    HRESULT IsIncoming() override { return incoming_ ? S_OK : S_FALSE; }
    HRESULT GetState(std::uint32_t* s) override { return s ? (*s = state_, S_OK) : E_POINTER; }
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetAddr(std::string* addr, std::uint32_t* type) override {
        if (!addr || !type)
            return E_POINTER;
        *addr = addr_;
        *type = 0;
        return S_OK;
    }
    HRESULT GetConference(INmConference** out) override;
    HRESULT GetPeerFingerprint(std::string* hex) override {
        return hex ? (*hex = fingerprint_, S_OK) : E_POINTER;
    }
    HRESULT Accept() override;
    HRESULT Reject() override;
    HRESULT Cancel() override;

    // True as soon as the call is decided, and being accepted is one of the decisions. Close
    // relies on this to stay silent about a call that went through, and Cancel to refuse one.
    bool Ended() const {
        return state_ == NM_CALL_ACCEPTED || state_ == NM_CALL_REJECTED ||
               state_ == NM_CALL_CANCELED || state_ == NM_CALL_INVALID;
    }
    // A sink may release the last outside reference in its callback; keep lets the loop over the
    // sinks finish first.
    void SetState(std::uint32_t s) {
        if (state_ == s)
            return;
        state_ = s;
        Ref<CallImpl> keep(this);
        point_->Fire([&](INmCallNotify* n) { n->StateChanged(s); });
    }
    // Reports the error but leaves state_ as it is; Link::Close sets the cancelled state right
    // after it.
    void Fail(std::uint32_t error) {
        Ref<CallImpl> keep(this);
        point_->Fire([&](INmCallNotify* n) { n->Failed(error); });
    }

    // Cleared by the manager's destructor for the calls it still lists, since a call may be held
    // for longer; Accept then answers E_UNEXPECTED.
    ManagerImpl* mgr_;
    bool incoming_;
    std::string addr_;
    std::string name_;
    // Empty until the link is encrypted, as the peer's certificate is not known before.
    std::string fingerprint_;
    std::uint32_t state_ = NM_CALL_INIT;
    // Weak, because the link holds the call by a Ref. Close clears it by hand too, as the link
    // itself is deleted only later.
    QPointer<Link> link_;
};

// ---- file transfers ------------------------------------------------------------

class FtImpl final : public detail::Single<INmFt> {
public:
    // The link is held weakly and the member by a Ref, so GetConnection still works after the
    // member has parted.
    FtImpl(ManagerImpl* m, bool incoming, std::uint32_t id, Link* link, MemberImpl* member)
        : mgr_(m), incoming_(incoming), id_(id), link_(link), member_(member) {}
    HRESULT IsIncoming() override { return incoming_ ? S_OK : S_FALSE; }
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetSize(std::uint64_t* size) override {
        return size ? (*size = size_, S_OK) : E_POINTER;
    }
    HRESULT GetBytesTransferred(std::uint64_t* b) override {
        return b ? (*b = done_, S_OK) : E_POINTER;
    }
    HRESULT GetConnection(INmMember** out) override { return Give<INmMember>(member_.get(), out); }
    HRESULT GetState(std::uint32_t* s) override { return s ? (*s = state_, S_OK) : E_POINTER; }
    HRESULT Accept(const std::string& path) override;
    HRESULT Cancel() override;

    ManagerImpl* mgr_;
    bool incoming_;
    std::uint32_t id_;
    QPointer<Link> link_;
    Ref<MemberImpl> member_;
    std::string name_;
    // For an incoming file this is what the peer announced, checked against maxFileBytes before
    // the offer is shown.
    std::uint64_t size_ = 0;
    // Chunks are counted here on both sides. When receiving it cannot pass size_; when sending,
    // passing it shows that the file grew, and cancels the transfer.
    std::uint64_t done_ = 0;
    // An outgoing transfer moves on to sending when the peer's FtAccept arrives. Chunks are taken
    // only in the receiving state, so data sent before we accept closes the connection.
    std::uint32_t state_ = NM_FT_OFFERED;
    std::unique_ptr<QFile> in_;      // the file sent
    std::unique_ptr<QSaveFile> out_; // the file received, beside its place until whole
    // Fed with each chunk in order on both sides. The sender's result travels in FtEnd, where the
    // receiver compares it with its own.
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// ---- one connection to another viewer --------------------------------------------

class Link : public QObject {
public:
    Link(ManagerImpl* m, QSslSocket* socket, bool outgoing);
    ~Link() override;

    void Send(wire::Writer& w);
    void Close(bool sayBye);
    void Read();
    bool Frame(wire::Kind kind, const unsigned char* p, size_t n);
    void Pump();
    void CheckErrors(const QList<QSslError>& errors);
    void Encrypted();

    // Null after Close, which may be some time before the link is deleted.
    ManagerImpl* mgr_;
    // Null after Close too, when Linger has taken over the socket; closed_ has to be tested before
    // it is used.
    QSslSocket* socket_;
    bool outgoing_;
    // These flags are set in the order they stand in and are not taken back. Read waits for the
    // first, Frame for the next two.
    bool encrypted_ = false;
    bool greeted_ = false; // the peer's hello arrived
    bool inCall_ = false;  // both sides took the call
    bool closed_ = false;
    std::string peerName_;
    std::string peerAddr_;
    std::string fingerprint_;
    // Starts at a frame boundary whenever Read looks at it: the length, then what has arrived of
    // the frame.
    QByteArray buffer_;
    QTimer greeting_;
    QTimer stall_;
    // Set while the call and the link belong together. Close lets go of it, which ends the pairing
    // from both sides.
    Ref<CallImpl> call_;
    Ref<MemberImpl> member_;
    // Offers from either side, by the id their sender chose; incoming_ in each entry tells the
    // direction.
    std::map<std::uint32_t, Ref<FtImpl>> transfers_;
    std::unique_ptr<detail::ShareView> watching_; // what the peer shares with us
    Ref<SharableApp> watchedApp_;
};

// ---- the manager ---------------------------------------------------------------

class Listener : public QTcpServer {
public:
    explicit Listener(ManagerImpl* m) : mgr_(m) {}

protected:
    // Overridden to get the bare descriptor, as QTcpServer would make a plain QTcpSocket of it and
    // the link needs a QSslSocket.
    void incomingConnection(qintptr fd) override;

private:
    ManagerImpl* mgr_;
};

class SysInfo final : public detail::Single<INmSysInfo> {
public:
    explicit SysInfo(ManagerImpl* m) : mgr_(m) {}
    HRESULT IsInstalled() override { return S_OK; }
    HRESULT GetProperty(std::uint32_t id, std::string* value) override;
    HRESULT SetProperty(std::uint32_t id, const std::string& value) override;
    HRESULT GetNmchCaps(std::uint32_t* caps) override {
        return caps ? (*caps = NMCH_DATA | NMCH_SHARE | NMCH_FT, S_OK) : E_POINTER;
    }
    HRESULT GetLaunchInfo(INmConference** c, INmMember** m) override {
        if (!c || !m)
            return E_POINTER;
        *c = nullptr;
        *m = nullptr;
        return S_FALSE; // the program is never launched by a conference
    }

    ManagerImpl* mgr_;
};

class ManagerImpl final : public detail::Source<INmManager, INmManagerNotify> {
public:
    // Only stores what it is given; nothing listens until Start is called.
    ManagerImpl(const NmOptions& o, NmUser* user)
        : Source(IID_INmManagerNotify), options_(o), user_(user), listener_(this) {}
    ~ManagerImpl() override {
        alive_ = false;
        sharing_.reset();
        // Each destructor takes its link out of links_, so the loop needs a copy. Deleting skips
        // Close: no goodbye is sent and no call is reported as failed.
        for (Link* l : std::vector<Link*>(links_))
            delete l;
        // A socket that has already gone left a null pointer, and deleting null does nothing.
        for (auto& s : lingering_)
            delete s.data();
        if (conf_) {
            // Drop still uses mgr_ to stop sharing, so the pointer is cleared only afterwards.
            conf_->Drop();
            conf_->mgr_ = nullptr;
        }
        for (auto& c : calls_)
            c->mgr_ = nullptr;
    }
    // Either pointer may be null when the caller does not want that answer.
    HRESULT Initialize(std::uint32_t* options, std::uint32_t* caps) override {
        initialized_ = true;
        if (options)
            *options = 0; // no user interface of the service's own
        if (caps)
            *caps = NMCH_DATA | NMCH_SHARE | NMCH_FT;
        return S_OK;
    }
    // The new object's first reference passes straight to the caller, so no AddRef follows.
    HRESULT GetSysInfo(INmSysInfo** out) override {
        if (!out)
            return E_POINTER;
        *out = new SysInfo(this);
        return S_OK;
    }
    HRESULT CreateCall(INmCall** out, std::uint32_t callType, std::uint32_t addrType,
                       const std::string& address, INmConference* conference) override;

    bool Start(std::string* why);
    QSslConfiguration Tls() const { return tls_; }
    void Incoming(qintptr fd);
    // Where a call's link stands now.
    void LinkGone(Link* link);
    void Greeted(Link* link);
    // Reached on both ends of a call: from CallImpl::Accept where it was taken, and from the
    // Accept frame where it was placed.
    void CallTaken(Link* link);
    ConferenceImpl* Conference();
    void StartSharing(QWidget* window);
    void StopSharing();
    void ShareWith(Link* link);
    bool Sharing(const QWidget* w) const { return sharing_ && sharing_->Window() == w; }
    // Takes over a socket whose link has closed and deletes it when it disconnects or fails, or
    // after 5000 ms at the latest, so that the last frames can still go out.
    void Linger(QSslSocket* socket) {
        QPointer<QSslSocket> s(socket);
        lingering_.push_back(s);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the call falls away if the socket is deleted
        // earlier.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(), socket->deleteLater(); });
        // Comes after the connects because it may disconnect at once, and the signal would be
        // missed. Bytes still waiting are written before the connection ends.
        socket->disconnectFromHost();
        // Entries of sockets deleted since the last call have turned null and are cleared out
        // here.
        lingering_.erase(std::remove(lingering_.begin(), lingering_.end(), nullptr),
                         lingering_.end());
    }
    // Counts the connections that have not greeted yet: of three links with one greeted, 2.
    size_t Pending() const {
        return static_cast<size_t>(
            std::count_if(links_.begin(), links_.end(), [](Link* l) { return !l->greeted_; }));
    }

    NmOptions options_;
    NmUser* user_;
    Listener listener_;
    QSslConfiguration tls_;
    bool initialized_ = false;
    bool alive_ = true;
    // Plain pointers: a link takes itself out in Close or in its destructor. Loops that may close
    // links therefore run over a copy.
    std::vector<Link*> links_;
    std::vector<QPointer<QSslSocket>> lingering_;
    std::vector<Ref<CallImpl>> calls_;
    Ref<ConferenceImpl> conf_;
    std::unique_ptr<detail::ShareSource> sharing_;
    Ref<SharableApp> sharedApp_;
    std::map<std::uint32_t, std::string> properties_;
    std::uint32_t nextFt_ = 1;
};

// A peer's file name is a name, never a path.
bool SafeFileName(const std::string& name);
// May give null, so callers test the result before they fire through it.
FtChannel* FtOf(ManagerImpl* m);
// The common end of a transfer, for success and for cancelling, on the sending and the receiving
// side. Callers hold a reference to ft meanwhile.
void FtEnded(FtImpl* ft, std::uint32_t state);

} // namespace nm::service
