// The conferencing service: calls between viewers over TLS, the conference
// they make, its members and its data, sharing and file-transfer channels.
#include "NmService.h"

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
#include "NmShare.h"
#include "NmWire.h"

namespace nm {

using detail::Counted;
using detail::Point;
using detail::Ref;

std::string NmOptions::File() const {
    return folder + "/conference.ini";
}

NmOptions NmOptions::Load(const std::string& folderIn) {
    NmOptions o;
    o.folder = folderIn;
    if (o.folder.empty())
        o.folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
            "/dravelin";
    QSettings s(QString::fromStdString(o.File()), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("options"));
    const QString user = qEnvironmentVariable("USER", QStringLiteral("viewer"));
    o.name = s.value(QStringLiteral("name"), user).toString().toStdString();
    bool ok = false;
    const int port = s.value(QStringLiteral("port"), 1503).toString().toInt(&ok);
    if (ok && port >= 0 && port <= 65535)
        o.port = static_cast<std::uint16_t>(port);
    o.listenAddress = s.value(QStringLiteral("listen")).toString().toStdString();
    o.certificate = s.value(QStringLiteral("certificate")).toString().toStdString();
    o.key = s.value(QStringLiteral("key")).toString().toStdString();
    o.authorities = s.value(QStringLiteral("authorities")).toString().toStdString();
    return o;
}

namespace {

QString PeerGroupKey(const std::string& fingerprint) {
    return QStringLiteral("peers/") + QString::fromStdString(fingerprint);
}

} // namespace

bool IsAcceptedPeer(const std::string& folder, const std::string& fingerprint) {
    QSettings s(QString::fromStdString(folder + "/conference.ini"), QSettings::IniFormat);
    return s.contains(PeerGroupKey(fingerprint));
}

namespace {

void RememberPeer(const std::string& folder, const std::string& fingerprint,
                  const std::string& subject) {
    QDir().mkpath(QString::fromStdString(folder));
    QSettings s(QString::fromStdString(folder + "/conference.ini"), QSettings::IniFormat);
    s.setValue(PeerGroupKey(fingerprint), QString::fromStdString(subject));
    s.sync();
}

std::string Fingerprint(const QSslCertificate& c) {
    return c.digest(QCryptographicHash::Sha256).toHex().toStdString();
}

class ManagerImpl;
class ConferenceImpl;
class Link;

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
    MemberImpl(ConferenceImpl* conf, std::uint32_t id, std::string name, std::string addr,
               bool self, Link* link)
        : conf_(conf), id_(id), name_(std::move(name)), addr_(std::move(addr)), self_(self),
          link_(link) {}
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetID(std::uint32_t* id) override { return id ? (*id = id_, S_OK) : E_POINTER; }
    HRESULT GetNmVersion(std::uint32_t* v) override {
        return v ? (*v = wire::kVersion, S_OK) : E_POINTER;
    }
    HRESULT GetAddr(std::string* addr, std::uint32_t* type) override {
        if (!addr || !type)
            return E_POINTER;
        *addr = addr_;
        *type = 0;
        return S_OK;
    }
    HRESULT GetNmchCaps(std::uint32_t* caps) override {
        return caps ? (*caps = NMCH_DATA | NMCH_SHARE | NMCH_FT, S_OK) : E_POINTER;
    }
    HRESULT GetConference(INmConference** out) override;
    HRESULT IsSelf() override { return self_ ? S_OK : S_FALSE; }
    HRESULT IsMCU() override { return S_FALSE; }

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
    ChannelBase(ConferenceImpl* conf, std::uint32_t type, const IID& own, const IID& notify)
        : conf_(conf), type_(type), own_(own),
          plain_(new Point<INmChannelNotify>(IID_INmChannelNotify)), special_(new Point<N>(notify)),
          notifyIid_(notify) {}
    ~ChannelBase() override {
        plain_->Release();
        special_->Release();
    }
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
    HRESULT IsSameAs(INmChannel* other) override {
        return other == static_cast<INmChannel*>(this) ? S_OK : S_FALSE;
    }
    HRESULT IsActive() override;
    HRESULT GetConference(INmConference** out) override;
    HRESULT GetNmch(std::uint32_t* type) override {
        return type ? (*type = type_, S_OK) : E_POINTER;
    }
    HRESULT GetMemberCount(std::uint32_t* count) override;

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
    void Update(std::uint32_t notify, INmFt* ft) {
        special_->Fire([&](INmChannelFtNotify* s) { s->FtUpdate(notify, ft); });
    }
};

class ShareChannel;

// One window that can be shared: the application's top-level windows.
class SharableApp final : public detail::Single<INmSharableApp> {
public:
    SharableApp(ManagerImpl* m, QWidget* w, bool remote, std::string name)
        : mgr_(m), window_(w), remote_(remote), name_(std::move(name)) {}
    HRESULT GetName(std::string* name) override {
        if (!name)
            return E_POINTER;
        *name = window_ ? window_->windowTitle().toStdString() : name_;
        return S_OK;
    }
    HRESULT GetHwnd(QWidget** w) override {
        if (!w)
            return E_POINTER;
        *w = remote_ ? nullptr : window_.data();
        return S_OK;
    }
    HRESULT GetState(std::uint32_t* state) override;
    HRESULT SetState(std::uint32_t state) override;

    ManagerImpl* mgr_;
    QPointer<QWidget> window_;
    bool remote_;
    std::string name_;
};

class AppEnum final : public detail::Single<IEnumNmSharableApp> {
public:
    explicit AppEnum(std::vector<Ref<SharableApp>> apps) : apps_(std::move(apps)) {}
    HRESULT Next(INmSharableApp** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (at_ >= apps_.size())
            return S_FALSE;
        *out = apps_[at_++].get();
        (*out)->AddRef();
        return S_OK;
    }

private:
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
    HRESULT SetState(std::uint32_t state) override {
        state_ = state;
        return S_OK;
    }
    HRESULT EnumSharableApp(IEnumNmSharableApp** out) override;
    void AppState(std::uint32_t state, INmSharableApp* app) {
        special_->Fire([&](INmChannelAppShareNotify* s) { s->StateChanged(state, app); });
    }
    std::uint32_t state_ = 1;
};

// ---- the conference ------------------------------------------------------------

class ConferenceImpl final : public detail::Source<INmConference, INmConferenceNotify> {
public:
    explicit ConferenceImpl(ManagerImpl* m, std::string name)
        : Source(IID_INmConferenceNotify), mgr_(m), name_(std::move(name)) {}
    ~ConferenceImpl() override { Drop(); }
    HRESULT GetName(std::string* name) override { return name ? (*name = name_, S_OK) : E_POINTER; }
    HRESULT GetState(std::uint32_t* s) override { return s ? (*s = state_, S_OK) : E_POINTER; }
    HRESULT GetMemberCount(std::uint32_t* n) override {
        return n ? (*n = static_cast<std::uint32_t>(members_.size()), S_OK) : E_POINTER;
    }
    HRESULT GetChannelCount(std::uint32_t* n) override {
        return n ? (*n = data_ ? 3u : 0u, S_OK) : E_POINTER;
    }
    HRESULT GetTopProvider(INmMember** out) override {
        // The viewer that placed the first call of the conference.
        return Give<INmMember>(top_.get(), out);
    }
    HRESULT Leave() override;

    bool Active() const { return state_ == NM_CONFERENCE_ACTIVE; }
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
    template <class F> void ForChannels(F f) {
        if (data_)
            f(data_.get());
        if (share_)
            f(share_.get());
        if (ft_)
            f(ft_.get());
    }

    ManagerImpl* mgr_;
    std::string name_;
    std::uint32_t state_ = NM_CONFERENCE_IDLE;
    std::vector<Ref<MemberImpl>> members_;
    Ref<MemberImpl> top_;
    Ref<DataChannel> data_;
    Ref<ShareChannel> share_;
    Ref<FtChannel> ft_;
    std::uint32_t nextId_ = 1;
};

HRESULT MemberImpl::GetConference(INmConference** out) {
    return conf_ ? Give<INmConference>(conf_, out) : (out ? (*out = nullptr, E_FAIL) : E_POINTER);
}

template <class I, class N> HRESULT ChannelBase<I, N>::IsActive() {
    return conf_ && conf_->Active() ? S_OK : S_FALSE;
}
template <class I, class N> HRESULT ChannelBase<I, N>::GetConference(INmConference** out) {
    return conf_ ? Give<INmConference>(conf_, out) : (out ? (*out = nullptr, E_FAIL) : E_POINTER);
}
template <class I, class N> HRESULT ChannelBase<I, N>::GetMemberCount(std::uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = conf_ ? static_cast<std::uint32_t>(conf_->members_.size()) : 0u;
    return S_OK;
}

// ---- calls ---------------------------------------------------------------------

class CallImpl final : public detail::Source<INmCall, INmCallNotify> {
public:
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

    bool Ended() const {
        return state_ == NM_CALL_ACCEPTED || state_ == NM_CALL_REJECTED ||
               state_ == NM_CALL_CANCELED || state_ == NM_CALL_INVALID;
    }
    void SetState(std::uint32_t s) {
        if (state_ == s)
            return;
        state_ = s;
        Ref<CallImpl> keep(this);
        point_->Fire([&](INmCallNotify* n) { n->StateChanged(s); });
    }
    void Fail(std::uint32_t error) {
        Ref<CallImpl> keep(this);
        point_->Fire([&](INmCallNotify* n) { n->Failed(error); });
    }

    ManagerImpl* mgr_;
    bool incoming_;
    std::string addr_;
    std::string name_;
    std::string fingerprint_;
    std::uint32_t state_ = NM_CALL_INIT;
    QPointer<Link> link_;
};

// ---- file transfers ------------------------------------------------------------

class FtImpl final : public detail::Single<INmFt> {
public:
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
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;
    std::uint32_t state_ = NM_FT_OFFERED;
    std::unique_ptr<QFile> in_;      // the file sent
    std::unique_ptr<QSaveFile> out_; // the file received, beside its place until whole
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

    ManagerImpl* mgr_;
    QSslSocket* socket_;
    bool outgoing_;
    bool encrypted_ = false;
    bool greeted_ = false; // the peer's hello arrived
    bool inCall_ = false;  // both sides took the call
    bool closed_ = false;
    std::string peerName_;
    std::string peerAddr_;
    std::string fingerprint_;
    QByteArray buffer_;
    QTimer greeting_;
    QTimer stall_;
    Ref<CallImpl> call_;
    Ref<MemberImpl> member_;
    std::map<std::uint32_t, Ref<FtImpl>> transfers_;
    std::unique_ptr<detail::ShareView> watching_; // what the peer shares with us
    Ref<SharableApp> watchedApp_;
};

// ---- the manager ---------------------------------------------------------------

class Listener : public QTcpServer {
public:
    explicit Listener(ManagerImpl* m) : mgr_(m) {}

protected:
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
    ManagerImpl(const NmOptions& o, NmUser* user)
        : Source(IID_INmManagerNotify), options_(o), user_(user), listener_(this) {}
    ~ManagerImpl() override {
        alive_ = false;
        sharing_.reset();
        for (Link* l : std::vector<Link*>(links_))
            delete l;
        for (auto& s : lingering_)
            delete s.data();
        if (conf_) {
            conf_->Drop();
            conf_->mgr_ = nullptr;
        }
        for (auto& c : calls_)
            c->mgr_ = nullptr;
    }
    HRESULT Initialize(std::uint32_t* options, std::uint32_t* caps) override {
        initialized_ = true;
        if (options)
            *options = 0; // no user interface of the service's own
        if (caps)
            *caps = NMCH_DATA | NMCH_SHARE | NMCH_FT;
        return S_OK;
    }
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
    void CallTaken(Link* link);
    ConferenceImpl* Conference();
    void StartSharing(QWidget* window);
    void StopSharing();
    void ShareWith(Link* link);
    bool Sharing(const QWidget* w) const { return sharing_ && sharing_->Window() == w; }
    void Linger(QSslSocket* socket) {
        QPointer<QSslSocket> s(socket);
        lingering_.push_back(s);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
        QTimer::singleShot(5000, socket, [socket] { socket->abort(), socket->deleteLater(); });
        socket->disconnectFromHost();
        lingering_.erase(std::remove(lingering_.begin(), lingering_.end(), nullptr),
                         lingering_.end());
    }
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
    std::vector<Link*> links_;
    std::vector<QPointer<QSslSocket>> lingering_;
    std::vector<Ref<CallImpl>> calls_;
    Ref<ConferenceImpl> conf_;
    std::unique_ptr<detail::ShareSource> sharing_;
    Ref<SharableApp> sharedApp_;
    std::map<std::uint32_t, std::string> properties_;
    std::uint32_t nextFt_ = 1;
};

// ---- the manager's work --------------------------------------------------------

bool ReadPem(const std::string& path, QByteArray* out) {
    QFile f(QString::fromStdString(path));
    if (path.empty() || !f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

bool ManagerImpl::Start(std::string* why) {
    QByteArray pem;
    if (!ReadPem(options_.certificate, &pem)) {
        *why =
            options_.certificate.empty()
                ? "no certificate is set for conferencing (certificate in " + options_.File() + ")"
                : "the certificate " + options_.certificate + " cannot be read";
        return false;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(pem, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *why = "the certificate " + options_.certificate + " holds no PEM certificate";
        return false;
    }
    if (!ReadPem(options_.key, &pem)) {
        *why = options_.key.empty()
                   ? "no private key is set for conferencing (key in " + options_.File() + ")"
                   : "the key " + options_.key + " cannot be read";
        return false;
    }
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *why = "the key " + options_.key + " holds no RSA or EC private key";
        return false;
    }
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_.setLocalCertificateChain(chain);
    tls_.setPrivateKey(key);
    tls_.setProtocol(QSsl::TlsV1_2OrLater);
    tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QList<QSslCertificate> cas;
    if (!options_.authorities.empty()) {
        if (!ReadPem(options_.authorities, &pem)) {
            *why = "the authorities file " + options_.authorities + " cannot be read";
            return false;
        }
        cas = QSslCertificate::fromData(pem, QSsl::Pem);
    }
    // Only the authorities of the options: the system's are for web sites.
    tls_.setCaCertificates(cas);
    const QHostAddress at = options_.listenAddress.empty()
                                ? QHostAddress(QHostAddress::Any)
                                : QHostAddress(QString::fromStdString(options_.listenAddress));
    if (!listener_.listen(at, options_.port)) {
        *why = "port " + std::to_string(options_.port) +
               " cannot be listened on: " + listener_.errorString().toStdString();
        return false;
    }
    return true;
}

void Listener::incomingConnection(qintptr fd) {
    mgr_->Incoming(fd);
}

void ManagerImpl::Incoming(qintptr fd) {
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        return;
    }
    // Connections that have not greeted are few: more are closed at once.
    if (Pending() >= static_cast<size_t>(options_.maxPending)) {
        socket->abort();
        delete socket;
        return;
    }
    socket->setSslConfiguration(tls_);
    auto* link = new Link(this, socket, false);
    links_.push_back(link);
    socket->startServerEncryption();
}

bool SplitAddress(const std::string& text, std::uint16_t defPort, QString* host,
                  std::uint16_t* port) {
    QString a = QString::fromStdString(text).trimmed();
    *port = defPort;
    if (a.isEmpty())
        return false;
    if (a.startsWith(QLatin1Char('['))) {
        const int end = a.indexOf(QLatin1Char(']'));
        if (end < 0)
            return false;
        QString rest = a.mid(end + 1);
        a = a.mid(1, end - 1);
        if (rest.startsWith(QLatin1Char(':'))) {
            bool ok = false;
            const int p = rest.mid(1).toInt(&ok);
            if (!ok || p <= 0 || p > 65535)
                return false;
            *port = static_cast<std::uint16_t>(p);
        }
    } else if (a.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int p = a.section(QLatin1Char(':'), 1).toInt(&ok);
        if (!ok || p <= 0 || p > 65535)
            return false;
        *port = static_cast<std::uint16_t>(p);
        a = a.section(QLatin1Char(':'), 0, 0);
    }
    *host = a;
    return !a.isEmpty();
}

HRESULT ManagerImpl::CreateCall(INmCall** out, std::uint32_t, std::uint32_t,
                                const std::string& address, INmConference*) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!initialized_)
        return NM_E_NOT_INITIALIZED;
    QString host;
    std::uint16_t port = 0;
    if (!SplitAddress(address, 1503, &host, &port))
        return E_INVALIDARG;
    Ref<CallImpl> call(new CallImpl(this, false, address), false);
    calls_.push_back(call);
    point_->Fire([&](INmManagerNotify* n) { n->CallCreated(call.get()); });
    auto* socket = new QSslSocket;
    socket->setSslConfiguration(tls_);
    auto* link = new Link(this, socket, true);
    links_.push_back(link);
    link->call_ = call;
    call->link_ = link;
    call->SetState(NM_CALL_SEARCH);
    // The peer is known by its certificate, not by the name it was reached
    // under: the name is checked against the accepted fingerprint instead.
    socket->connectToHostEncrypted(host, port, host);
    *out = call.get();
    call->AddRef();
    return S_OK;
}

ConferenceImpl* ManagerImpl::Conference() {
    if (!conf_) {
        conf_ = Ref<ConferenceImpl>(new ConferenceImpl(this, options_.name), false);
        point_->Fire([&](INmManagerNotify* n) { n->ConferenceCreated(conf_.get()); });
    }
    return conf_.get();
}

void ManagerImpl::Greeted(Link* link) {
    if (link->outgoing_) {
        link->call_->name_ = link->peerName_;
        link->call_->SetState(NM_CALL_WAIT);
        return;
    }
    // An incoming call rings until the person here takes or refuses it.
    Ref<CallImpl> call(new CallImpl(this, true, link->peerAddr_), false);
    call->name_ = link->peerName_;
    call->fingerprint_ = link->fingerprint_;
    call->link_ = link;
    link->call_ = call;
    calls_.push_back(call);
    point_->Fire([&](INmManagerNotify* n) { n->CallCreated(call.get()); });
    if (link->call_)
        call->SetState(NM_CALL_RING);
}

void ManagerImpl::CallTaken(Link* link) {
    QPointer<Link> alive(link);
    Ref<CallImpl> call = link->call_;
    ConferenceImpl* conf = Conference();
    Ref<ConferenceImpl> keep(conf);
    link->inCall_ = true;
    const bool starting = !conf->Active();
    if (starting) {
        conf->SetState(NM_CONFERENCE_ACTIVE);
        conf->Join(nullptr, options_.name, "", link->outgoing_);
        conf->data_ = Ref<DataChannel>(new DataChannel(conf), false);
        conf->share_ = Ref<ShareChannel>(new ShareChannel(conf), false);
        conf->ft_ = Ref<FtChannel>(new FtChannel(conf), false);
        conf->ForChannels([&](INmChannel* ch) { conf->FireChannel(NM_CHANNEL_ADDED, ch); });
    }
    if (!alive || alive->closed_)
        return;
    link->member_ = Ref<MemberImpl>(
        conf->Join(link, link->peerName_, link->peerAddr_, !link->outgoing_ && starting));
    call->SetState(NM_CALL_ACCEPTED);
    call->point_->Fire([&](INmCallNotify* n) { n->Accepted(conf); });
    if (alive && sharing_)
        ShareWith(link);
}

MemberImpl* ConferenceImpl::Join(Link* link, const std::string& name, const std::string& addr,
                                 bool top) {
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
    Ref<MemberImpl> keep = *it;
    members_.erase(it);
    m->link_ = nullptr;
    ForChannels([&](auto* ch) { ch->FireMember(NM_MEMBER_REMOVED, m); });
    point_->Fire([&](INmConferenceNotify* n) { n->MemberChanged(NM_MEMBER_REMOVED, m); });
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
    SetState(NM_CONFERENCE_IDLE);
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
    SetState(NM_CALL_REJECTED);
    link_->Close(false);
    return S_OK;
}

HRESULT CallImpl::Cancel() {
    if (Ended())
        return E_UNEXPECTED;
    Ref<CallImpl> keep(this);
    SetState(NM_CALL_CANCELED);
    if (link_)
        link_->Close(true);
    return S_OK;
}

HRESULT SysInfo::GetProperty(std::uint32_t id, std::string* value) {
    if (!value)
        return E_POINTER;
    if (!mgr_)
        return E_UNEXPECTED;
    switch (id) {
    case 6:
        *value = mgr_->options_.name;
        return S_OK;
    case 51:
        *value = "Dravelin";
        return S_OK;
    case 100:
        *value = "1";
        return S_OK;
    case 101:
        *value = mgr_->conf_ && mgr_->conf_->Active() ? "1" : "0";
        return S_OK;
    case 200:
        *value = std::to_string(wire::kVersion);
        return S_OK;
    default:
        break;
    }
    auto it = mgr_->properties_.find(id);
    if (it == mgr_->properties_.end())
        return E_INVALIDARG;
    *value = it->second;
    return S_OK;
}

HRESULT SysInfo::SetProperty(std::uint32_t id, const std::string& value) {
    if (!mgr_)
        return E_UNEXPECTED;
    mgr_->properties_[id] = value;
    return S_OK;
}

// ---- channels' work -------------------------------------------------------------

HRESULT DataChannel::SendData(INmMember* to, std::uint32_t size, const unsigned char* data,
                              std::uint32_t) {
    if (!conf_ || !conf_->Active())
        return NM_E_NOT_ACTIVE;
    if (!data && size)
        return E_POINTER;
    if (size > wire::kMaxFrame - 64)
        return E_INVALIDARG;
    Link* only = nullptr;
    if (to) {
        auto* m = static_cast<MemberImpl*>(to);
        auto it = std::find_if(conf_->members_.begin(), conf_->members_.end(),
                               [&](const Ref<MemberImpl>& r) { return r.get() == m; });
        if (it == conf_->members_.end() || m->self_ || !m->link_)
            return E_INVALIDARG;
        only = m->link_;
    }
    Ref<DataChannel> keep(this);
    for (Link* l : std::vector<Link*>(conf_->mgr_->links_)) {
        if (!l->inCall_ || (only && l != only))
            continue;
        wire::Writer w(wire::Kind::Data);
        w.U32(only ? NM_DF_PRIVATE : NM_DF_BROADCAST).Bytes(data, size);
        l->Send(w);
    }
    special_->Fire([&](INmChannelDataNotify* s) { s->DataSent(to, size, data); });
    return S_OK;
}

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
    ft->name_ = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    ft->size_ = static_cast<std::uint64_t>(file->size());
    ft->in_ = std::move(file);
    m->link_->transfers_[ft->id_] = ft;
    wire::Writer w(wire::Kind::FtOffer);
    w.U32(ft->id_).U64(ft->size_).Str(ft->name_);
    m->link_->Send(w);
    *out = ft.get();
    ft->AddRef();
    return S_OK;
}

// A peer's file name is a name, never a path.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20;
    });
}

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

// ---- sharing --------------------------------------------------------------------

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
    if (remote_) {
        *state = NM_SHAPP_SHARED;
        return S_OK;
    }
    if (!window_)
        return E_HANDLE;
    *state = mgr_ && mgr_->Sharing(window_) ? NM_SHAPP_SHARED : NM_SHAPP_NOT_SHARED;
    return S_OK;
}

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
    sharing_.reset();
    for (Link* l : std::vector<Link*>(links_)) {
        if (l->inCall_) {
            wire::Writer w(wire::Kind::ShareOff);
            l->Send(w);
        }
    }
    Ref<SharableApp> app = sharedApp_;
    sharedApp_.Reset();
    if (alive_ && conf_ && conf_->share_)
        conf_->share_->AppState(NM_SHAPP_NOT_SHARED, app.get());
}

// ---- links ----------------------------------------------------------------------

Link::Link(ManagerImpl* m, QSslSocket* socket, bool outgoing)
    : mgr_(m), socket_(socket), outgoing_(outgoing) {
    socket_->setParent(this);
    peerAddr_ = socket_->peerAddress().toString().toStdString();
    greeting_.setSingleShot(true);
    stall_.setSingleShot(true);
    // A peer that does not greet, or stops inside a message, is dropped.
    connect(&greeting_, &QTimer::timeout, this, [this] { Close(false); });
    connect(&stall_, &QTimer::timeout, this, [this] { Close(false); });
    greeting_.start(outgoing ? mgr_->options_.connectMs : mgr_->options_.greetingMs);
    connect(socket_, &QSslSocket::sslErrors, this,
            [this](const QList<QSslError>& e) { CheckErrors(e); });
    connect(socket_, &QSslSocket::encrypted, this, [this] { Encrypted(); });
    connect(socket_, &QSslSocket::readyRead, this, [this] { Read(); });
    connect(socket_, &QSslSocket::bytesWritten, this, [this] { Pump(); });
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] { Pump(); });
    connect(socket_, &QSslSocket::disconnected, this, [this] { Close(false); });
    connect(socket_, &QSslSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { Close(false); });
}

Link::~Link() {
    if (mgr_)
        mgr_->links_.erase(std::remove(mgr_->links_.begin(), mgr_->links_.end(), this),
                           mgr_->links_.end());
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void Link::CheckErrors(const QList<QSslError>& errors) {
    const QSslCertificate peer = socket_->peerCertificate();
    if (peer.isNull())
        return; // no certificate: the handshake fails
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::HostNameMismatch:
            break;
        default:
            return; // expired, revoked, badly signed: never taken
        }
    }
    // An authority of the options vouched for the peer: the name it was
    // reached under is no DNS name of its certificate, and need not be.
    const bool vouched = std::all_of(errors.begin(), errors.end(), [](const QSslError& e) {
        return e.error() == QSslError::HostNameMismatch;
    });
    if (vouched) {
        socket_->ignoreSslErrors(errors);
        return;
    }
    const std::string fp = Fingerprint(peer);
    QPointer<Link> alive(this);
    bool take = IsAcceptedPeer(mgr_->options_.folder, fp);
    if (!take && mgr_->user_) {
        const std::string subject =
            peer.subjectInfo(QSslCertificate::CommonName).join(QStringLiteral(", ")).toStdString();
        take = mgr_->user_->AcceptCertificate(fp, subject);
        if (!alive)
            return;
        if (take)
            RememberPeer(mgr_->options_.folder, fp, subject);
    }
    if (take)
        socket_->ignoreSslErrors(errors);
}

void Link::Encrypted() {
    if (closed_)
        return;
    encrypted_ = true;
    fingerprint_ = Fingerprint(socket_->peerCertificate());
    if (call_)
        call_->fingerprint_ = fingerprint_;
    peerAddr_ = socket_->peerAddress().toString().toStdString();
    wire::Writer w(wire::Kind::Hello);
    w.U16(wire::kVersion).Str(mgr_->options_.name);
    Send(w);
    Read();
}

void Link::Send(wire::Writer& w) {
    if (closed_)
        return;
    const auto& f = w.Frame();
    socket_->write(reinterpret_cast<const char*>(f.data()), static_cast<qint64>(f.size()));
}

void Link::Read() {
    if (closed_ || !encrypted_)
        return;
    QPointer<Link> alive(this);
    buffer_.append(socket_->readAll());
    for (;;) {
        const std::uint32_t limit = greeted_ ? wire::kMaxFrame : wire::kMaxGreetingFrame;
        if (buffer_.size() < 4) {
            break;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(buffer_.constData());
        const std::uint32_t n = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                (std::uint32_t(p[2]) << 8) | p[3];
        if (n == 0 || n > limit) {
            Close(false);
            return;
        }
        if (static_cast<std::uint32_t>(buffer_.size() - 4) < n)
            break;
        const QByteArray frame = buffer_.mid(4, static_cast<qsizetype>(n));
        buffer_.remove(0, static_cast<qsizetype>(n) + 4);
        const auto* f = reinterpret_cast<const unsigned char*>(frame.constData());
        if (!Frame(static_cast<wire::Kind>(f[0]), f + 1, frame.size() - 1)) {
            if (alive)
                Close(false);
            return;
        }
        if (!alive || closed_)
            return;
    }
    if (buffer_.isEmpty())
        stall_.stop();
    else if (!stall_.isActive())
        stall_.start(mgr_->options_.stallMs);
}

void Link::Pump() {
    if (closed_)
        return;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Ref<FtImpl> ft = it->second;
        ++it;
        if (ft->incoming_ || ft->state_ != NM_FT_SENDING)
            continue;
        // What waits to be written stays small, encrypted or not.
        while (!closed_ &&
               socket_->bytesToWrite() + socket_->encryptedBytesToWrite() <
                   2 * qint64(wire::kChunk) &&
               ft->state_ == NM_FT_SENDING) {
            const QByteArray chunk = ft->in_->read(wire::kChunk);
            if (chunk.isEmpty()) {
                if (ft->done_ != ft->size_) {
                    ft->Cancel(); // the file changed under us
                    break;
                }
                const QByteArray sum = ft->hash_.result();
                wire::Writer w(wire::Kind::FtEnd);
                w.U32(ft->id_).Bytes(sum.constData(), static_cast<size_t>(sum.size()));
                Send(w);
                FtEnded(ft.get(), NM_FT_COMPLETE);
                break;
            }
            ft->hash_.addData(chunk);
            ft->done_ += static_cast<std::uint64_t>(chunk.size());
            if (ft->done_ > ft->size_) {
                ft->Cancel();
                break;
            }
            wire::Writer w(wire::Kind::FtChunk);
            w.U32(ft->id_).Bytes(chunk.constData(), static_cast<size_t>(chunk.size()));
            Send(w);
            if (FtChannel* ch = FtOf(mgr_))
                ch->Update(CONFN_FT_PROGRESS, ft.get());
        }
    }
}

bool Link::Frame(wire::Kind kind, const unsigned char* p, size_t n) {
    wire::Reader r(p, n);
    if (!greeted_) {
        // Only the greeting may come first.
        std::uint16_t version = 0;
        if (kind != wire::Kind::Hello || !r.U16(&version) || !r.Str(&peerName_) || !r.AtEnd() ||
            version != wire::kVersion)
            return false;
        greeted_ = true;
        greeting_.stop();
        mgr_->Greeted(this);
        return true;
    }
    switch (kind) {
    case wire::Kind::Accept:
        if (!outgoing_ || inCall_ || !call_ || call_->state_ != NM_CALL_WAIT)
            return false;
        mgr_->CallTaken(this);
        return true;
    case wire::Kind::Reject:
        if (!outgoing_ || inCall_ || !call_)
            return false;
        {
            Ref<CallImpl> call = call_;
            call->SetState(NM_CALL_REJECTED);
        }
        Close(false);
        return true;
    case wire::Kind::Bye:
        Close(false);
        return true;
    default:
        break;
    }
    // The rest belongs to a call both sides took.
    if (!inCall_ || !member_ || !mgr_->conf_)
        return false;
    ConferenceImpl* conf = mgr_->conf_.get();
    switch (kind) {
    case wire::Kind::Data: {
        std::uint32_t flags = 0;
        if (!r.U32(&flags))
            return false;
        size_t size = 0;
        const unsigned char* block = r.Rest(&size);
        flags = (flags & (NM_DF_BROADCAST | NM_DF_PRIVATE)) | NM_DF_SEGMENT_END;
        if (conf->data_) {
            Ref<DataChannel> ch = conf->data_;
            Ref<MemberImpl> from = member_;
            ch->Received(from.get(), block, static_cast<std::uint32_t>(size), flags);
        }
        return true;
    }
    case wire::Kind::FtOffer: {
        std::uint32_t id = 0;
        std::uint64_t size = 0;
        std::string name;
        if (!r.U32(&id) || !r.U64(&size) || !r.Str(&name) || !r.AtEnd())
            return false;
        if (transfers_.count(id) || transfers_.size() >= 64)
            return false;
        Ref<FtImpl> ft(new FtImpl(mgr_, true, id, this, member_.get()), false);
        ft->name_ = name;
        ft->size_ = size;
        if (!SafeFileName(name) || size > mgr_->options_.maxFileBytes || !conf->ft_) {
            wire::Writer w(wire::Kind::FtCancel);
            w.U32(id);
            Send(w);
            return true;
        }
        transfers_[id] = ft;
        Ref<FtChannel> ch = conf->ft_;
        ch->Update(CONFN_FT_OFFERED, ft.get());
        return true;
    }
    case wire::Kind::FtAccept: {
        std::uint32_t id = 0;
        if (!r.U32(&id) || !r.AtEnd())
            return false;
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return true; // cancelled meanwhile
        Ref<FtImpl> ft = it->second;
        if (ft->incoming_ || ft->state_ != NM_FT_OFFERED)
            return false;
        ft->state_ = NM_FT_SENDING;
        if (conf->ft_)
            Ref<FtChannel>(conf->ft_)->Update(CONFN_FT_STARTED, ft.get());
        Pump();
        return true;
    }
    case wire::Kind::FtChunk: {
        std::uint32_t id = 0;
        if (!r.U32(&id))
            return false;
        size_t size = 0;
        const unsigned char* bytes = r.Rest(&size);
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return true;
        Ref<FtImpl> ft = it->second;
        if (!ft->incoming_ || ft->state_ != NM_FT_RECEIVING || size > ft->size_ - ft->done_)
            return false;
        ft->hash_.addData(
            QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)));
        if (ft->out_->write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
            ft->Cancel();
            return true;
        }
        ft->done_ += size;
        if (conf->ft_)
            Ref<FtChannel>(conf->ft_)->Update(CONFN_FT_PROGRESS, ft.get());
        return true;
    }
    case wire::Kind::FtEnd: {
        std::uint32_t id = 0;
        unsigned char sum[32];
        if (!r.U32(&id) || !r.Fixed(sum, sizeof sum) || !r.AtEnd())
            return false;
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return true;
        Ref<FtImpl> ft = it->second;
        if (!ft->incoming_ || ft->state_ != NM_FT_RECEIVING)
            return false;
        const QByteArray mine = ft->hash_.result();
        const bool whole = ft->done_ == ft->size_ &&
                           mine == QByteArray(reinterpret_cast<const char*>(sum), sizeof sum);
        if (whole && ft->out_->commit()) {
            ft->out_.reset();
            FtEnded(ft.get(), NM_FT_COMPLETE);
        } else {
            FtEnded(ft.get(), NM_FT_CANCELED);
        }
        return true;
    }
    case wire::Kind::FtCancel: {
        std::uint32_t id = 0;
        if (!r.U32(&id) || !r.AtEnd())
            return false;
        auto it = transfers_.find(id);
        if (it != transfers_.end())
            FtEnded(Ref<FtImpl>(it->second).get(), NM_FT_CANCELED);
        return true;
    }
    case wire::Kind::ShareOn: {
        std::string name;
        if (!r.Str(&name) || !r.AtEnd())
            return false;
        QPointer<Link> self(this);
        watching_ = std::make_unique<detail::ShareView>([self](const unsigned char* b, size_t k) {
            if (!self)
                return;
            wire::Writer w(wire::Kind::WatchBytes);
            w.Bytes(b, k);
            self->Send(w);
        });
        watchedApp_ = Ref<SharableApp>(new SharableApp(mgr_, nullptr, true, name), false);
        if (conf->share_)
            Ref<ShareChannel>(conf->share_)->AppState(NM_SHAPP_SHARED, watchedApp_.get());
        return true;
    }
    case wire::Kind::ShareOff: {
        watching_.reset();
        Ref<SharableApp> app = watchedApp_;
        watchedApp_.Reset();
        if (app && conf->share_)
            Ref<ShareChannel>(conf->share_)->AppState(NM_SHAPP_NOT_SHARED, app.get());
        return true;
    }
    case wire::Kind::ShareBytes: {
        if (!watching_)
            return true; // what was under way when sharing stopped
        size_t size = 0;
        const unsigned char* b = r.Rest(&size);
        watching_->FromSharer(b, size);
        if (watching_->Broken())
            return false;
        return true;
    }
    case wire::Kind::WatchBytes: {
        if (!mgr_->sharing_)
            return true;
        size_t size = 0;
        const unsigned char* b = r.Rest(&size);
        mgr_->sharing_->FromWatcher(this, b, size);
        return true;
    }
    default:
        return false; // a kind we do not know ends the connection
    }
}

void Link::Close(bool sayBye) {
    if (closed_)
        return;
    if (sayBye && encrypted_) {
        wire::Writer w(wire::Kind::Bye);
        Send(w);
        socket_->flush();
    }
    closed_ = true;
    greeting_.stop();
    stall_.stop();
    socket_->disconnect(this);
    ManagerImpl* mgr = mgr_;
    // What was written still goes out (a refusal, a goodbye); the socket
    // then goes on its own, or after a while when the peer does not answer.
    QSslSocket* socket = socket_;
    socket_ = nullptr;
    socket->setParent(nullptr);
    mgr->Linger(socket);
    Ref<ManagerImpl> keep(mgr);
    if (mgr->sharing_)
        mgr->sharing_->RemoveWatcher(this);
    watching_.reset();
    for (auto& [id, ft] : std::map<std::uint32_t, Ref<FtImpl>>(transfers_))
        FtEnded(ft.get(), NM_FT_CANCELED);
    transfers_.clear();
    if (call_ && !call_->Ended()) {
        Ref<CallImpl> call = call_;
        call->Fail(CONFN_CALL_FAILED);
        call->SetState(NM_CALL_CANCELED);
    }
    if (member_ && mgr->conf_) {
        Ref<MemberImpl> m = member_;
        Ref<ConferenceImpl> conf = mgr->conf_;
        conf->Part(m.get());
    }
    member_.Reset();
    if (call_)
        call_->link_ = nullptr;
    call_.Reset();
    mgr->links_.erase(std::remove(mgr->links_.begin(), mgr->links_.end(), this), mgr->links_.end());
    mgr_ = nullptr;
    deleteLater();
}

} // namespace

HRESULT CreateManager(const NmOptions& options, NmUser* user, INmManager** out, std::string* why) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto* m = new ManagerImpl(options, user);
    std::string reason;
    if (!m->Start(&reason)) {
        m->Release();
        if (why)
            *why = reason;
        return E_FAIL;
    }
    *out = m;
    return S_OK;
}

std::uint16_t ManagerPort(INmManager* manager) {
    return manager ? static_cast<ManagerImpl*>(manager)->listener_.serverPort() : 0;
}

size_t PendingConnections(INmManager* manager) {
    return manager ? static_cast<ManagerImpl*>(manager)->Pending() : 0;
}

bool WatchedPicture(INmChannelAppShare* channel, void* qimage) {
    auto* image = static_cast<QImage*>(qimage);
    *image = QImage();
    auto* ch = static_cast<ShareChannel*>(channel);
    if (!ch || !ch->conf_ || !ch->conf_->mgr_)
        return false;
    for (Link* l : ch->conf_->mgr_->links_) {
        if (l->watching_) {
            *image = l->watching_->Picture();
            return !image->isNull();
        }
    }
    return false;
}

} // namespace nm
