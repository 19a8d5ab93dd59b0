#include "dvui/DvInstance.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "dvplatform/DvBytes.h"
#include "dvplatform/DvPaths.h"

#include "dvui/DvQt.h"
#include "dvui/DvWnd.h"

namespace dvui {

namespace {

constexpr char kMagic[4] = {'D', 'V', 'C', 'D'};
constexpr int kHeader = 12;
// A hand-over carries a few paths and options; more is not ours.
constexpr std::uint32_t kMaxData = 1u << 20;
// A request that does not arrive whole in this time is dropped.
constexpr int kStallMs = 10000;
// A sender waits for an instance that has taken the name to listen for as
// long as that instance lives; one that has not listened after this long
// hangs, and the sender goes on without it.
constexpr int kHolderMs = 120000;

void PutU32(QByteArray& out, std::uint32_t v) {
    dvp::AppendLE(out, v);
}

std::uint32_t GetU32(const char* p) {
    return dvp::LoadLE<std::uint32_t>(p);
}

// True when the process at the other end of the socket runs as this user.
bool SameUser(qintptr fd) {
    if (fd < 0)
        return false;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

// A folder that is ours alone: a real directory owned by this user that no
// one else may enter.
bool PrivateFolder(const char* dir) {
    struct stat st {};
    return dir && dir[0] == '/' && lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// True while an instance holds the lock of the socket at `path`.
bool LockHeld(const std::string& path) {
    int fd = open((path + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    close(fd);
    return held;
}

// The lock this process took with DvTakeInstanceLock, until a server that
// listens under its name takes it over.
std::mutex gHeldMutex;
std::string gHeldPath;
int gHeldLock = -1;

// Takes the lock at `lockPath` without waiting; its descriptor, or -1 when
// another process holds it.
int TakeLock(const std::string& lockPath) {
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// The socket this process listens on, for the ends where no destructor runs
// (a signal, exit()): removed there with calls that are safe in a signal
// handler.
char gSocket[sizeof(sockaddr_un{}.sun_path) + 1];
std::atomic<bool> gListening{false};

} // namespace

bool DvTakeInstanceLock(const char* name) {
    const std::string path = DvInstanceSocketPath(name);
    if (path.empty())
        return false;
    const std::string lockPath = path + ".lock";
    std::lock_guard<std::mutex> guard(gHeldMutex);
    if (gHeldLock >= 0 && gHeldPath == lockPath)
        return true;
    const int fd = TakeLock(lockPath);
    if (fd < 0)
        return false;
    if (gHeldLock >= 0)
        close(gHeldLock);
    gHeldLock = fd;
    gHeldPath = lockPath;
    return true;
}

void DvRemoveInstanceSocket() {
    if (gListening.exchange(false))
        unlink(gSocket);
}

namespace {

void EndOnSignal(int signal) {
    DvRemoveInstanceSocket();
    raise(signal); // the default action, restored as the handler began
}

} // namespace

void DvRemoveInstanceSocketOnSignals() {
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = EndOnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

std::string DvInstanceSocketPath(const char* name) {
    std::string n = name && *name ? name : "instance";
    // A socket's address holds a path of at most this many bytes.
    constexpr std::size_t kMaxPath = sizeof(sockaddr_un{}.sun_path) - 1;
    auto fits = [&](const std::string& folder) {
        return !folder.empty() && folder.size() + n.size() + 5 <= kMaxPath;
    };
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (PrivateFolder(runtime) && fits(std::string(runtime) + "/"))
        return std::string(runtime) + "/" + n + ".sock";
    std::string temp = dvp::TempDirectory();
    if (fits(temp))
        return temp + n + ".sock";
    // Folders too deep for an address: the system's own temporary folder,
    // in a folder that is ours alone.
    const std::string shallow = "/tmp/dravelin-" + std::to_string(getuid());
    if (mkdir(shallow.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return PrivateFolder(shallow.c_str()) && fits(shallow + "/") ? shallow + "/" + n + ".sock"
                                                                 : std::string();
}

namespace {

// Writes the answer and the reply text and hangs up; a sender that has
// gone gets nothing.
void Answer(const QPointer<QLocalSocket>& peer, LRESULT answer, std::string text) {
    if (!peer)
        return;
    if (text.size() > kMaxData)
        text.resize(kMaxData);
    QByteArray reply;
    PutU32(reply, static_cast<std::uint32_t>(answer));
    PutU32(reply, static_cast<std::uint32_t>(text.size()));
    reply.append(text.data(), static_cast<qsizetype>(text.size()));
    peer->write(reply);
    peer->flush();
    peer->disconnectFromServer();
}

} // namespace

// Requests are only collected in the socket's handlers: the window takes
// them later, from the event loop, one at a time. Handling a request may
// run a loop of its own (a message box), in which a sender that gives up
// would otherwise have its socket deleted under the handler that reads it.
struct DvInstanceServer::Impl {
    struct Request {
        QPointer<QLocalSocket> peer;
        std::uint32_t code = 0;
        QByteArray bytes;
    };

    DvWnd* target = nullptr;
    QLocalServer* server = nullptr;
    // Held with flock for the life of the server: two starts at the same
    // moment would otherwise both find no one listening, and the later
    // would take the earlier's socket away.
    int lock = -1;
    std::deque<Request> pending;
    bool delivering = false;
    // Cleared when the server goes, for a delivery still on the stack.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    void Accept() {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            if (!SameUser(peer->socketDescriptor())) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            auto* buffer = new QByteArray;
            QObject::connect(peer, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            auto* stall = new QTimer(peer);
            stall->setSingleShot(true);
            QObject::connect(stall, &QTimer::timeout, peer, [peer] { peer->abort(); });
            stall->start(kStallMs);
            QObject::connect(peer, &QLocalSocket::readyRead, peer,
                             [this, peer, buffer, stall] { Read(peer, *buffer, stall); });
        }
    }

    void Read(QLocalSocket* peer, QByteArray& buffer, QTimer* stall) {
        buffer.append(peer->readAll());
        if (buffer.size() < kHeader)
            return;
        std::uint32_t size = GetU32(buffer.constData() + 8);
        if (std::memcmp(buffer.constData(), kMagic, 4) != 0 || size > kMaxData) {
            peer->abort();
            return;
        }
        if (buffer.size() < kHeader + static_cast<qsizetype>(size))
            return;
        // The request is whole: it waits for its turn, however long that is.
        stall->stop();
        pending.push_back({peer, GetU32(buffer.constData() + 4), buffer.mid(kHeader, size)});
        buffer.clear();
        QTimer::singleShot(0, server, [this] { Deliver(); });
    }

    void Deliver() {
        if (delivering)
            return; // the delivery under way takes this one after its own
        delivering = true;
        const std::shared_ptr<bool> living = alive;
        while (*living && !pending.empty()) {
            Request r = std::move(pending.front());
            pending.pop_front();
            if (!r.peer)
                continue; // the sender has gone
            if (!target || !target->IsCreated()) {
                Answer(r.peer, 0, {});
                continue;
            }
            if (QWidget* top = DvFrameWidget(target)) {
                if (top->isMinimized())
                    top->showNormal();
                top->raise();
                top->activateWindow();
            }
            std::string replyText;
            std::function<void(LRESULT, const std::string&)> later =
                [peer = r.peer](LRESULT answer, const std::string& text) {
                    Answer(peer, answer, text);
                };
            DvCopyData data;
            data.dwData = r.code;
            data.cbData = static_cast<std::uint32_t>(r.bytes.size());
            data.lpData = r.bytes.constData();
            data.reply = &replyText;
            data.answerLater = &later;
            const LRESULT answer =
                target->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
            if (!*living)
                return;
            if (later)
                later(answer, replyText);
        }
        delivering = false;
    }
};

DvInstanceServer::DvInstanceServer(DvWnd* target) : impl_(new Impl) {
    impl_->target = target;
}

DvInstanceServer::~DvInstanceServer() {
    *impl_->alive = false;
    if (impl_->server)
        gListening = false; // the server removes its socket itself
    delete impl_->server;
    if (impl_->lock >= 0)
        close(impl_->lock);
    delete impl_;
}

bool DvInstanceServer::Listen(const char* name) {
    std::string path = DvInstanceSocketPath(name);
    if (path.empty() || impl_->server)
        return false;
    int lock = -1;
    {
        // The lock this process took at its start is the server's now.
        std::lock_guard<std::mutex> guard(gHeldMutex);
        if (gHeldLock >= 0 && gHeldPath == path + ".lock") {
            lock = gHeldLock;
            gHeldLock = -1;
            gHeldPath.clear();
        }
    }
    if (lock < 0)
        lock = TakeLock(path + ".lock");
    if (lock < 0)
        return false; // another instance holds the name
    QString qpath = QString::fromStdString(path);
    // An instance that took no lock may still listen there.
    {
        QLocalSocket probe;
        probe.connectToServer(qpath);
        if (probe.waitForConnected(500)) {
            probe.abort();
            close(lock);
            return false; // a live instance answers there
        }
    }
    // A socket file of an ended instance stays behind: replace it.
    QLocalServer::removeServer(qpath);
    impl_->server = new QLocalServer;
    impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!impl_->server->listen(qpath)) {
        delete impl_->server;
        impl_->server = nullptr;
        close(lock);
        return false;
    }
    impl_->lock = lock;
    QObject::connect(impl_->server, &QLocalServer::newConnection, impl_->server,
                     [this] { impl_->Accept(); });
    if (path.size() < sizeof gSocket) {
        std::memcpy(gSocket, path.c_str(), path.size() + 1);
        gListening = true;
        static const bool atExit = std::atexit([] { DvRemoveInstanceSocket(); }) == 0;
        (void)atExit;
    }
    return true;
}

DvHandOver DvSendToRunningInstance(const char* name, const DvCopyData& data, int timeoutMs,
                                   LRESULT* answer, std::string* reply) {
    if (answer)
        *answer = 0;
    if (reply)
        reply->clear();
    std::string path = DvInstanceSocketPath(name);
    if (path.empty() || data.cbData > kMaxData)
        return DvHandOver::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    // An instance that holds the lock but does not listen yet is starting:
    // it is waited for until it listens or ends (its lock goes with it).
    QElapsedTimer starting;
    starting.start();
    while (!socket.waitForConnected(2000)) {
        if (!LockHeld(path))
            return DvHandOver::NoInstance;
        if (starting.elapsed() > kHolderMs)
            return DvHandOver::NotListening;
        usleep(20000);
        socket.connectToServer(QString::fromStdString(path));
    }
    if (!SameUser(socket.socketDescriptor())) {
        socket.abort();
        return DvHandOver::Refused;
    }
    QByteArray out(kMagic, 4);
    PutU32(out, static_cast<std::uint32_t>(data.dwData));
    PutU32(out, data.cbData);
    if (data.cbData)
        out.append(static_cast<const char*>(data.lpData), static_cast<qsizetype>(data.cbData));
    socket.write(out);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(5000)) {
            socket.abort();
            return DvHandOver::Refused;
        }
    // The answer, then the reply text; the time counts from the request.
    QByteArray in;
    QElapsedTimer clock;
    clock.start();
    auto complete = [&in] {
        return in.size() >= 8 &&
               in.size() >=
                   8 + static_cast<qsizetype>(std::min(GetU32(in.constData() + 4), kMaxData));
    };
    while (!complete()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left)))
            break;
        in.append(socket.readAll());
    }
    socket.abort();
    if (!complete())
        return DvHandOver::Unanswered;
    if (answer)
        *answer = static_cast<LRESULT>(GetU32(in.constData()));
    if (reply)
        reply->assign(in.constData() + 8, std::min(GetU32(in.constData() + 4), kMaxData));
    return DvHandOver::Delivered;
}

} // namespace dvui
