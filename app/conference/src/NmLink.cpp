// One connection to another viewer: its TLS checks, the greeting, the
// frames it reads and sends, and its end.
#include "NmParts.h"

namespace nm::service {

Link::Link(ManagerImpl* m, QSslSocket* socket, bool outgoing)
    : mgr_(m), socket_(socket), outgoing_(outgoing) {
    // As a child of the link the socket is deleted with it, until Close hands it over to Linger.
    socket_->setParent(this);
    peerAddr_ = socket_->peerAddress().toString().toStdString();
    greeting_.setSingleShot(true);
    stall_.setSingleShot(true);
    // A peer that does not greet, or stops inside a message, is dropped.
    connect(&greeting_, &QTimer::timeout, this, [this] { Close(false); });
    connect(&stall_, &QTimer::timeout, this, [this] { Close(false); });
    // For an outgoing link this one timer covers connecting, the TLS handshake and the peer's
    // hello together; Frame stops it when the hello is taken.
    greeting_.start(outgoing ? mgr_->options_.connectMs : mgr_->options_.greetingMs);
    connect(socket_, &QSslSocket::sslErrors, this,
            [this](const QList<QSslError>& e) { CheckErrors(e); });
    connect(socket_, &QSslSocket::encrypted, this, [this] { Encrypted(); });
    connect(socket_, &QSslSocket::readyRead, this, [this] { Read(); });
    // Both write signals drive Pump, because it weighs the plain and the encrypted queue together.
    // A transfer that paused on full queues goes on from here.
    connect(socket_, &QSslSocket::bytesWritten, this, [this] { Pump(); });
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, [this] { Pump(); });
    connect(socket_, &QSslSocket::disconnected, this, [this] { Close(false); });
    connect(socket_, &QSslSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { Close(false); });
}

Link::~Link() {
    // After Close mgr_ and socket_ are null and nothing is left to do here. This path serves a
    // link deleted directly, as the manager's destructor does.
    if (mgr_)
        mgr_->links_.erase(std::remove(mgr_->links_.begin(), mgr_->links_.end(), this),
                           mgr_->links_.end());
    if (socket_) {
        // The signals are cut first, since abort can emit disconnected, which would call Close on
        // an object half destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

void Link::CheckErrors(const QList<QSslError>& errors) {
    const QSslCertificate peer = socket_->peerCertificate();
    if (peer.isNull())
        return; // no certificate: the handshake fails
    // One error outside this list is enough to return without ignoring anything, and the handshake
    // then fails. The listed ones say that the issuer is unknown or the name differs, which an
    // accepted fingerprint can settle.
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
    // A lone HostNameMismatch ends here without a question. SelfSignedCertificate together with
    // HostNameMismatch does not, and goes on to the fingerprint.
    if (vouched) {
        socket_->ignoreSslErrors(errors);
        return;
    }
    const std::string fp = Fingerprint(peer);
    // The link may be destroyed while AcceptCertificate runs; alive then turns null and no member
    // is touched again.
    QPointer<Link> alive(this);
    // A fingerprint accepted earlier raises no question. Without a user object to ask, an unknown
    // one is refused.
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
    // Qt wants the errors ignored before this slot returns; otherwise it gives up the connection.
    // Passing the list limits the exception to these very errors.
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
    // An outgoing socket had no peer address yet when the link was built, so it is read again
    // here.
    peerAddr_ = socket_->peerAddress().toString().toStdString();
    wire::Writer w(wire::Kind::Hello);
    w.U16(wire::kVersion).Str(mgr_->options_.name);
    Send(w);
    // Read does nothing before encrypted_ is set, so bytes that came in early are picked up now.
    Read();
}

void Link::Send(wire::Writer& w) {
    // After Close socket_ is null; late senders, such as the callback of a ShareView, end here
    // quietly.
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
        // The limit is worked out on each pass, because the hello may be followed in the same
        // buffer by frames that the larger limit applies to.
        const std::uint32_t limit = greeted_ ? wire::kMaxFrame : wire::kMaxGreetingFrame;
        if (buffer_.size() < 4) {
            break;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(buffer_.constData());
        // The length is big-endian and counts the kind byte and the payload but not itself. The
        // bytes 00 00 01 02 give 258: one kind byte, 257 of payload, and 262 bytes leave the
        // buffer.
        const std::uint32_t n = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                (std::uint32_t(p[2]) << 8) | p[3];
        // Zero would leave no kind byte to read at f[0]. An oversized length is refused before its
        // payload is waited for, which bounds what buffer_ gathers for one frame.
        if (n == 0 || n > limit) {
            Close(false);
            return;
        }
        if (static_cast<std::uint32_t>(buffer_.size() - 4) < n)
            break;
        // The frame is copied out and removed before it is handled, so its bytes stay valid and
        // are not seen twice if the handler comes back into Read.
        const QByteArray frame = buffer_.mid(4, static_cast<qsizetype>(n));
        buffer_.remove(0, static_cast<qsizetype>(n) + 4);
        const auto* f = reinterpret_cast<const unsigned char*>(frame.constData());
        if (!Frame(static_cast<wire::Kind>(f[0]), f + 1, frame.size() - 1)) {
            if (alive)
                Close(false);
            return;
        }
        // A frame can be handled well and still end the link, as Bye does.
        if (!alive || closed_)
            return;
    }
    // The timer runs while an unfinished frame is left over. Further bytes do not restart it, so a
    // trickle cannot hold a frame open.
    if (buffer_.isEmpty())
        stall_.stop();
    else if (!stall_.isActive())
        stall_.start(mgr_->options_.stallMs);
}

void Link::Pump() {
    if (closed_)
        return;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        // ft keeps the transfer alive and the iterator moves on first, so the current entry may be
        // erased during the work below.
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
                // An empty read means the end of the file or a read error. With size_ 100 and
                // done_ 90 the promised bytes are missing, and the transfer is cancelled instead
                // of ended.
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
            // The file grew after it was offered. The surplus chunk is not sent, as the receiver
            // would close the whole connection over it.
            if (ft->done_ > ft->size_) {
                ft->Cancel();
                break;
            }
            wire::Writer w(wire::Kind::FtChunk);
            w.U32(ft->id_).Bytes(chunk.constData(), static_cast<size_t>(chunk.size()));
            Send(w);
            // A sink may cancel the transfer or close the link in this call; the loop condition
            // looks at both again before the next read.
            if (FtChannel* ch = FtOf(mgr_))
                ch->Update(CONFN_FT_PROGRESS, ft.get());
        }
    }
}

// Handles one frame, p and n being the payload after the kind byte. False means the peer broke the
// protocol and makes Read close the link; true also covers frames that are merely out of date.
// Frames are admitted in three stages: the hello, then the answer to a call or a goodbye, then
// what belongs to a call in progress.
bool Link::Frame(wire::Kind kind, const unsigned char* p, size_t n) {
    wire::Reader r(p, n);
    if (!greeted_) {
        // Only the greeting may come first.
        std::uint16_t version = 0;
        // The version has to match exactly, and bytes left over after the name spoil the greeting.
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
        // An answer makes sense only on the calling side, while the call still waits; a second
        // Accept fails on inCall_.
        if (!outgoing_ || inCall_ || !call_ || call_->state_ != NM_CALL_WAIT)
            return false;
        mgr_->CallTaken(this);
        return true;
    case wire::Kind::Reject:
        if (!outgoing_ || inCall_ || !call_)
            return false;
        {
            // The state is set before Close, so Close sees an ended call and does not report a
            // failure as well.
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
        // From the peer's flags only the broadcast and private bits are kept. The segment end is
        // always set, because each frame is delivered as one whole block.
        flags = (flags & (NM_DF_BROADCAST | NM_DF_PRIVATE)) | NM_DF_SEGMENT_END;
        if (conf->data_) {
            // A sink may leave the conference in this call, which resets data_ and member_; the
            // two references keep channel and sender alive until it returns.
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
        // Transfers of both directions share this map. An id in use, or an offer when 64 are
        // already open, closes the connection.
        if (transfers_.count(id) || transfers_.size() >= 64)
            return false;
        Ref<FtImpl> ft(new FtImpl(mgr_, true, id, this, member_.get()), false);
        ft->name_ = name;
        ft->size_ = size;
        // An offer we cannot take is answered with a cancel and the connection stays. It was not
        // entered in transfers_, and no sink hears of it.
        if (!SafeFileName(name) || size > mgr_->options_.maxFileBytes || !conf->ft_) {
            wire::Writer w(wire::Kind::FtCancel);
            w.U32(id);
            Send(w);
            return true;
        }
        // Entered before the sinks are told, so that the offer can already be found by its id when
        // one of them reacts at once.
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
        // Pump passes over transfers that are not in the sending state, so this comes before it.
        // Its first round starts here, as no write signal may be due.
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
        // This check keeps done_ at or below size_, so the subtraction cannot wrap. With size_
        // 1000 and done_ 900 a chunk of 100 is taken, while one of 101 closes the connection.
        if (!ft->incoming_ || ft->state_ != NM_FT_RECEIVING || size > ft->size_ - ft->done_)
            return false;
        ft->hash_.addData(
            QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)));
        // A failed write, such as on a full disk, is our own trouble: the transfer is cancelled
        // and the connection kept.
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
        // Both the count and the SHA-256 over the bytes in order have to agree with the sender.
        const bool whole = ft->done_ == ft->size_ &&
                           mine == QByteArray(reinterpret_cast<const char*>(sum), sizeof sum);
        // commit moves the file to its final name, and it is reached only when the content is
        // whole. A commit that fails counts as a cancelled transfer.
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
        // The temporary Ref lives to the end of the call, even if the map entry goes meanwhile. An
        // unknown id is no error, as our side may have ended the transfer already.
        if (it != transfers_.end())
            FtEnded(Ref<FtImpl>(it->second).get(), NM_FT_CANCELED);
        return true;
    }
    case wire::Kind::ShareOn: {
        std::string name;
        if (!r.Str(&name) || !r.AtEnd())
            return false;
        QPointer<Link> self(this);
        // A second ShareOn replaces the view and the app of the first. The callback holds the link
        // weakly, so it does nothing once the link is destroyed.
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
        // The app is moved out before the sinks are told. If nothing was shared it is null, and
        // nobody is told.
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
        // Bytes a watcher sent before it learned that sharing had stopped are dropped.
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

// Ends the link once, whoever asks: the peer, a timer, the socket or our own side. The goodbye
// goes out first, as Send refuses after closed_ is set; then the socket is given away, and
// transfers, call and member are wound up in that order.
void Link::Close(bool sayBye) {
    if (closed_)
        return;
    if (sayBye && encrypted_) {
        wire::Writer w(wire::Kind::Bye);
        Send(w);
        socket_->flush();
    }
    // Set before anything that reaches sinks, so that a call back into Close, Send or Read returns
    // at once.
    closed_ = true;
    greeting_.stop();
    stall_.stop();
    socket_->disconnect(this);
    ManagerImpl* mgr = mgr_;
    // What was written still goes out (a refusal, a goodbye); the socket
    // then goes on its own, or after a while when the peer does not answer.
    QSslSocket* socket = socket_;
    socket_ = nullptr;
    // Without this the socket would be deleted with the link, and unsent bytes with it.
    socket->setParent(nullptr);
    mgr->Linger(socket);
    // A sink told below may release the manager; keep holds it until links_ has been tidied.
    Ref<ManagerImpl> keep(mgr);
    if (mgr->sharing_)
        mgr->sharing_->RemoveWatcher(this);
    watching_.reset();
    // The loop runs over a copy, which keeps the transfers alive and its iterators valid if
    // FtEnded changes the map.
    for (auto& [id, ft] : std::map<std::uint32_t, Ref<FtImpl>>(transfers_))
        FtEnded(ft.get(), NM_FT_CANCELED);
    transfers_.clear();
    // Only a call nobody has decided yet is reported as failed; Reject and Cancel set its state
    // before they come here.
    if (call_ && !call_->Ended()) {
        Ref<CallImpl> call = call_;
        call->Fail(CONFN_CALL_FAILED);
        call->SetState(NM_CALL_CANCELED);
    }
    if (member_ && mgr->conf_) {
        Ref<MemberImpl> m = member_;
        // Part drops the conference when no other member is left, so it is held here as well.
        Ref<ConferenceImpl> conf = mgr->conf_;
        conf->Part(m.get());
    }
    member_.Reset();
    if (call_)
        call_->link_ = nullptr;
    call_.Reset();
    mgr->links_.erase(std::remove(mgr->links_.begin(), mgr->links_.end(), this), mgr->links_.end());
    mgr_ = nullptr;
    // Close is often called from the link's own slots or from within Read, which still look at the
    // object afterwards; deletion waits for the event loop.
    deleteLater();
}

} // namespace nm::service
