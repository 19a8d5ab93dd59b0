// The conferencing service's manager: its options and the peers accepted,
// listening, calls placed and taken, and what the system tells of itself.
// The parts it holds are in NmParts.h.
#include "NmService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include "NmParts.h"

namespace nm {

std::string NmOptions::File() const {
    return folder + "/conference.ini";
}

// An empty folderIn is resolved before File() is asked for the path, since File() only appends the
// file name to folder. Values come from the options section of the ini file. The time and size
// limits of the struct are not read here and keep their defaults.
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
    // Both ends of the range are taken, and 0 is kept because it lets the system choose. A value
    // such as 70000, -1 or abc fails the test and leaves the 1503 of the struct.
    if (ok && port >= 0 && port <= 65535)
        o.port = static_cast<std::uint16_t>(port);
    o.listenAddress = s.value(QStringLiteral("listen")).toString().toStdString();
    o.certificate = s.value(QStringLiteral("certificate")).toString().toStdString();
    o.key = s.value(QStringLiteral("key")).toString().toStdString();
    o.authorities = s.value(QStringLiteral("authorities")).toString().toStdString();
    return o;
}

namespace {

// The slash makes peers a section of the ini file with one key per fingerprint. IsAcceptedPeer and
// RememberPeer both build their key here, so a change would turn peers already stored into unknown
// ones.
QString PeerGroupKey(const std::string& fingerprint) {
    return QStringLiteral("peers/") + QString::fromStdString(fingerprint);
}

} // namespace

// Only the presence of the key decides; the subject stored under it is not compared.
bool IsAcceptedPeer(const std::string& folder, const std::string& fingerprint) {
    QSettings s(QString::fromStdString(folder + "/conference.ini"), QSettings::IniFormat);
    return s.contains(PeerGroupKey(fingerprint));
}

namespace service {

void RememberPeer(const std::string& folder, const std::string& fingerprint,
                  const std::string& subject) {
    // The settings folder may not exist yet when the first peer is accepted. Accepting the same
    // certificate again overwrites its entry rather than adding one.
    QDir().mkpath(QString::fromStdString(folder));
    QSettings s(QString::fromStdString(folder + "/conference.ini"), QSettings::IniFormat);
    s.setValue(PeerGroupKey(fingerprint), QString::fromStdString(subject));
    s.sync();
}

// The digest covers the whole certificate and gives 64 lowercase hex digits. A renewed certificate
// therefore has another fingerprint and counts as a new peer, even with the same subject.
std::string Fingerprint(const QSslCertificate& c) {
    return c.digest(QCryptographicHash::Sha256).toHex().toStdString();
}

// ---- the manager's work --------------------------------------------------------

bool ReadPem(const std::string& path, QByteArray* out) {
    // Success means only that the file could be opened; whether it holds PEM data shows when Start
    // parses it. On failure *out keeps its old content.
    QFile f(QString::fromStdString(path));
    if (path.empty() || !f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

// Loads certificate, key and authorities in that order and listens last, so no connection can
// arrive before tls_ is complete. Each failure writes its reason and returns false; why is written
// without a check and must not be null.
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
    // QSslKey has to be told the algorithm before it parses, so the same bytes are tried as RSA
    // and then as EC. Only when both come out null is the key refused.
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
    // Qt's default mode asks a client for its certificate but does not insist on one. VerifyPeer
    // makes the listening side demand it too, which a call with certificates on both sides needs.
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

// Overriding this hook hands over the bare descriptor before Qt wraps it in a plain QTcpSocket, so
// that Incoming can give it to a QSslSocket.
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
    // The configuration must be in place before startServerEncryption begins the handshake. No
    // call exists yet for this link: Greeted makes it later.
    socket->setSslConfiguration(tls_);
    auto* link = new Link(this, socket, false);
    links_.push_back(link);
    socket->startServerEncryption();
}

// Splits "host", "host:1600", "[::1]:1600" or "::1" into host and port. *port gets defPort first
// and is replaced only by a port given in the text; *host is written only once the port has
// passed.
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
        // For "[::1]:1600" end is 4, so rest becomes ":1600" and the three characters from index 1
        // give "::1".
        a = a.mid(1, end - 1);
        if (rest.startsWith(QLatin1Char(':'))) {
            bool ok = false;
            const int p = rest.mid(1).toInt(&ok);
            if (!ok || p <= 0 || p > 65535)
                return false;
            *port = static_cast<std::uint16_t>(p);
        }
    } else if (a.count(QLatin1Char(':')) == 1) {
        // Exactly one colon means host and port. Text with more colons and no bracket, such as
        // "::1", is taken whole as an IPv6 address with the default port. Port 0 is refused, as
        // nobody can be called there.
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

// The two numbers and the conference passed in are not used. *out is cleared first, so each later
// failure leaves the caller a null pointer.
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
    // Call and link must know each other before the state changes and the connection starts,
    // because whatever follows from these reaches one through the other.
    link->call_ = call;
    call->link_ = link;
    call->SetState(NM_CALL_SEARCH);
    // The peer is known by its certificate, not by the name it was reached
    // under: the name is checked against the accepted fingerprint instead.
    socket->connectToHostEncrypted(host, port, host);
    *out = call.get();
    // This reference belongs to the caller, apart from the one that calls_ holds.
    call->AddRef();
    return S_OK;
}

// The conference is made on first use and announced once. The pointer returned carries no
// reference of its own, which is why CallTaken wraps it in a Ref.
ConferenceImpl* ManagerImpl::Conference() {
    if (!conf_) {
        conf_ = Ref<ConferenceImpl>(new ConferenceImpl(this, options_.name), false);
        point_->Fire([&](INmManagerNotify* n) { n->ConferenceCreated(conf_.get()); });
    }
    return conf_.get();
}

// For a call placed here the CallImpl already exists and moves from SEARCH to WAIT. For an
// incoming one it is made only now, so sinks never hear of a connection that did not greet.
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
    // The sinks have just run and may have dropped the call; it rings only if the link still holds
    // it.
    if (link->call_)
        call->SetState(NM_CALL_RING);
}

// Brings the peer of an accepted call into the conference. Sinks run at several steps and may end
// the connection meanwhile, so the link is watched through alive while call and conf are held by
// references.
void ManagerImpl::CallTaken(Link* link) {
    QPointer<Link> alive(link);
    Ref<CallImpl> call = link->call_;
    ConferenceImpl* conf = Conference();
    Ref<ConferenceImpl> keep(conf);
    link->inCall_ = true;
    const bool starting = !conf->Active();
    if (starting) {
        conf->SetState(NM_CONFERENCE_ACTIVE);
        // The first call also enters this viewer, with no link. The last argument is true for one
        // side only: here if the call was placed, for the peer below if it came in. Peers joining
        // later get false.
        conf->Join(nullptr, options_.name, "", link->outgoing_);
        conf->data_ = Ref<DataChannel>(new DataChannel(conf), false);
        conf->share_ = Ref<ShareChannel>(new ShareChannel(conf), false);
        conf->ft_ = Ref<FtChannel>(new FtChannel(conf), false);
        // All three channels exist before the first is announced, so a sink told of one finds the
        // others in place.
        conf->ForChannels([&](INmChannel* ch) { conf->FireChannel(NM_CHANNEL_ADDED, ch); });
    }
    if (!alive || alive->closed_)
        return;
    link->member_ = Ref<MemberImpl>(
        conf->Join(link, link->peerName_, link->peerAddr_, !link->outgoing_ && starting));
    call->SetState(NM_CALL_ACCEPTED);
    call->point_->Fire([&](INmCallNotify* n) { n->Accepted(conf); });
    // A peer who joins while sharing is under way has missed its start and is brought in here.
    if (alive && sharing_)
        ShareWith(link);
}

// The ids in the switch are answered from live values before properties_ is searched, so a stored
// value does not override them. An unknown id gives E_INVALIDARG and leaves *value alone.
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
    // conf_ is read directly because Conference() would create a conference and notify the sinks
    // just for being asked.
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

} // namespace service

using service::Link;
using service::ManagerImpl;
using service::ShareChannel;

// Start writes its reason into a local string, so callers may pass a null why. *out stays null
// unless the manager is listening.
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

// The cast holds only for managers that CreateManager made. The port comes from the listener
// rather than the options, so it is the real one when the options say 0.
std::uint16_t ManagerPort(INmManager* manager) {
    return manager ? static_cast<ManagerImpl*>(manager)->listener_.serverPort() : 0;
}

size_t PendingConnections(INmManager* manager) {
    return manager ? static_cast<ManagerImpl*>(manager)->Pending() : 0;
}

// channel must be a ShareChannel and qimage a valid QImage; it is emptied first, so each false
// return leaves a null image. The first link being watched decides, even if its picture has not
// arrived yet.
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
