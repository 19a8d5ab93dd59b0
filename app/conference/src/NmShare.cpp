// The VNC ends of sharing. Each end talks VNC on one side of a socket pair
// in a thread of its own (the libraries block on their sockets); the other
// side of the pair is read and written on the event loop's thread, which
// carries the bytes through the call's connection.
#include "NmShare.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <rfb/rfb.h>
#include <rfb/rfbclient.h>

namespace nm::detail {

namespace {

void Quiet(const char*, ...) {}

// The log hooks are globals of the libraries, shared by sharer and watcher, so they are set once
// for the process however many ends are made.
void SilenceLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        rfbLog = Quiet;
        rfbErr = Quiet;
        rfbClientLog = Quiet;
        rfbClientErr = Quiet;
    });
}

// Our side of a socket pair: what arrives goes to `send`; what we are given
// is written as the socket takes it.
class PairEnd {
public:
    PairEnd(int fd, ShareSend send) : fd_(fd), send_(std::move(send)) {
        // Only this end is made non-blocking: Drain and Flush run on the event loop and must never
        // wait, while the library's end may block in its own thread.
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        read_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        write_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
        // An empty socket is nearly always writable, so this notifier would fire without pause.
        // Flush turns it on only while bytes are left over.
        write_->setEnabled(false);
        QObject::connect(read_.get(), &QSocketNotifier::activated, read_.get(),
                         [this] { Drain(); });
        QObject::connect(write_.get(), &QSocketNotifier::activated, write_.get(),
                         [this] { Flush(); });
    }
    ~PairEnd() { Close(); }
    PairEnd(const PairEnd&) = delete;
    PairEnd& operator=(const PairEnd&) = delete;
    // Bytes are queued behind those still waiting, which keeps their order, and as much as
    // possible goes out at once. After Close the call does nothing.
    void Put(const unsigned char* p, size_t n) {
        if (fd_ < 0)
            return;
        pending_.insert(pending_.end(), p, p + n);
        Flush();
    }
    void Close() {
        // The notifiers go before the descriptor, so none is left watching a number the system may
        // hand out again. With fd_ at -1 a second Close, such as the destructor's, has no effect.
        read_.reset();
        write_.reset();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    void Drain() {
        unsigned char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                send_(buf, static_cast<size_t>(n));
                continue;
            }
            // The notifier keeps firing at end of stream, so it is switched off there. EAGAIN only
            // means that everything has been read, and the next arrival wakes Drain again.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                read_->setEnabled(false); // the library's end closed
            return;
        }
    }
    void Flush() {
        while (!pending_.empty() && fd_ >= 0) {
            const size_t n = std::min<size_t>(pending_.size(), 65536);
            unsigned char buf[65536];
            std::copy(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n), buf);
            // MSG_NOSIGNAL turns a write to a closed end into an error instead of a SIGPIPE that
            // would end the process. Only the w bytes taken leave the queue: of 100000 queued, a
            // first full write of 65536 leaves 34464.
            const ssize_t w = ::send(fd_, buf, n, MSG_NOSIGNAL);
            if (w <= 0)
                break;
            pending_.erase(pending_.begin(), pending_.begin() + w);
        }
        if (write_)
            write_->setEnabled(!pending_.empty());
    }
    int fd_;
    ShareSend send_;
    std::deque<unsigned char> pending_;
    std::unique_ptr<QSocketNotifier> read_;
    std::unique_ptr<QSocketNotifier> write_;
};

// The key of the watcher's record in its VNC client.
int kDataTag = 0;

bool SocketPair(int fds[2]) {
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0;
}

} // namespace

// ---- the sharer ----------------------------------------------------------------

struct ShareSource::Impl {
    QPointer<QWidget> window;
    rfbScreenInfoPtr screen = nullptr;
    int width = 0;
    int height = 0;
    std::thread worker;
    std::atomic<bool> stop{false};
    // Guards pending, dirty and newClients, which the event loop fills and the worker empties. The
    // map ends is touched only on the event loop and needs no lock.
    std::mutex lock;
    // The newest picture and what changed in it, handed to the worker.
    QImage pending;
    QRect dirty;
    std::deque<int> newClients;
    std::map<const void*, std::unique_ptr<PairEnd>> ends;
    QTimer grab;
    QImage last;

    // Runs on the event loop's thread, as widgets may be drawn only there. It compares the new
    // picture with the last one and hands the worker just the span of changed rows.
    void Grab() {
        if (!window)
            return;
        QImage now = window->grab().toImage().convertToFormat(QImage::Format_RGBX8888);
        if (now.size() != QSize(width, height))
            now = now.copy(0, 0, width, height); // the picture keeps its first size
        QRect changed;
        if (last.isNull()) {
            changed = QRect(0, 0, width, height);
        } else {
            for (int y = 0; y < height; ++y) {
                if (std::memcmp(now.constScanLine(y), last.constScanLine(y),
                                static_cast<size_t>(width) * 4) != 0)
                    changed |= QRect(0, y, width, 1);
            }
        }
        if (changed.isEmpty())
            return;
        last = now;
        std::lock_guard<std::mutex> g(lock);
        pending = now;
        // Changes add up until the worker takes them, so a slow worker skips pictures in between
        // but loses no changed row.
        dirty |= changed;
    }

    void Run() {
        while (!stop) {
            {
                std::lock_guard<std::mutex> g(lock);
                while (!newClients.empty()) {
                    // Clients are started here and not in AddWatcher, so that the VNC screen is
                    // used by the worker alone while it runs.
                    rfbNewClient(screen, newClients.front());
                    newClients.pop_front();
                }
                if (!dirty.isEmpty() && !pending.isNull()) {
                    for (int y = dirty.top(); y <= dirty.bottom(); ++y)
                        std::memcpy(screen->frameBuffer + static_cast<size_t>(y) * width * 4,
                                    pending.constScanLine(y), static_cast<size_t>(width) * 4);
                    // QRect::bottom() is the last row itself, while the library wants the row
                    // after it. For rows 10 to 12 three rows are copied and 10 to 13 is passed.
                    rfbMarkRectAsModified(screen, 0, dirty.top(), width, dirty.bottom() + 1);
                    dirty = QRect();
                }
            }
            // Waits at most 20000 microseconds, so a new picture, a new client or stop is noticed
            // within about 20 ms when the sockets are quiet.
            rfbProcessEvents(screen, 20000);
        }
    }
};

ShareSource::ShareSource(QWidget* window) : impl_(std::make_unique<Impl>()) {
    SilenceLibraries();
    impl_->window = window;
    // The size is fixed here for the life of the share, and at least 1 by 1 so that the frame
    // buffer is never empty.
    const QSize size = window->size().expandedTo(QSize(1, 1));
    impl_->width = size.width();
    impl_->height = size.height();
    rfbScreenInfoPtr s = rfbGetScreen(nullptr, nullptr, impl_->width, impl_->height, 8, 3, 4);
    s->frameBuffer =
        static_cast<char*>(calloc(static_cast<size_t>(impl_->width) * impl_->height, 4));
    // No port of its own: the watchers come through the call.
    s->port = 0;
    s->ipv6port = 0;
    s->autoPort = FALSE;
    s->httpPort = 0;
    s->alwaysShared = TRUE;
    s->desktopName = "Dravelin";
    // The watcher sees the window, not a pointer drawn into it.
    s->cursor = nullptr;
    rfbInitServer(s);
    impl_->screen = s;
    // The first picture is taken before the worker starts, so it finds a whole frame waiting
    // instead of showing the zeroed buffer until the timer fires.
    impl_->Grab();
    QObject::connect(&impl_->grab, &QTimer::timeout, &impl_->grab, [this] { impl_->Grab(); });
    impl_->grab.start(100);
    impl_->worker = std::thread([this] { impl_->Run(); });
}

ShareSource::~ShareSource() {
    impl_->grab.stop();
    // Our ends close first: a worker writing to a watcher then fails at once.
    impl_->ends.clear();
    impl_->stop = true;
    // The worker uses the screen until it returns, so it must be joined before the screen is shut
    // down and freed.
    impl_->worker.join();
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        // Descriptors still queued were never given to the library, so nobody else would close
        // them.
        for (int fd : impl_->newClients)
            ::close(fd);
    }
    rfbShutdownServer(impl_->screen, TRUE);
    free(impl_->screen->frameBuffer);
    impl_->screen->frameBuffer = nullptr;
    rfbScreenCleanup(impl_->screen);
}

QWidget* ShareSource::Window() const {
    return impl_->window;
}

// fds[1] stays here under key and fds[0] waits for the worker. A key used again replaces the old
// end, which closes it. If no socket pair can be made, the watcher is not added.
void ShareSource::AddWatcher(const void* key, ShareSend send) {
    int fds[2];
    if (!SocketPair(fds))
        return;
    impl_->ends[key] = std::make_unique<PairEnd>(fds[1], std::move(send));
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->newClients.push_back(fds[0]);
}

void ShareSource::FromWatcher(const void* key, const unsigned char* data, size_t size) {
    auto it = impl_->ends.find(key);
    if (it != impl_->ends.end())
        it->second->Put(data, size);
}

void ShareSource::RemoveWatcher(const void* key) {
    // Destroying the end closes our side of the pair; the library then reads end of stream on its
    // side and drops that client.
    impl_->ends.erase(key);
}

// ---- the watcher ---------------------------------------------------------------

struct ShareView::Impl {
    rfbClient* client = nullptr;
    std::unique_ptr<PairEnd> end;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> broken{false};
    mutable std::mutex lock;
    QImage picture;

    // The library calls this on the worker's thread while it handles a message, and the lock keeps
    // Picture() from copying half an update. For x 10, y 5, w 20, h 3 it copies 80 bytes from byte
    // 40 of rows 5, 6 and 7.
    static void Updated(rfbClient* c, int x, int y, int w, int h) {
        auto* self = static_cast<Impl*>(rfbClientGetClientData(c, &kDataTag));
        if (!self)
            return;
        std::lock_guard<std::mutex> g(self->lock);
        if (self->picture.size() != QSize(c->width, c->height)) {
            self->picture = QImage(c->width, c->height, QImage::Format_RGBX8888);
            self->picture.fill(Qt::black);
            // A new image is black, so the whole frame is copied rather than only the part that
            // was updated.
            x = 0, y = 0, w = c->width, h = c->height;
        }
        for (int row = y; row < y + h && row < c->height; ++row)
            std::memcpy(self->picture.scanLine(row) + static_cast<size_t>(x) * 4,
                        c->frameBuffer + (static_cast<size_t>(row) * c->width + x) * 4,
                        static_cast<size_t>(std::min(w, c->width - x)) * 4);
    }

    // The socket is already connected, so only the VNC handshake and setup are done here, then
    // messages are handled until stop or a failure.
    void Run() {
        bool ok = InitialiseRFBConnection(client);
        if (ok) {
            client->width = client->si.framebufferWidth;
            client->height = client->si.framebufferHeight;
            // The size comes from the other side and is bounded before memory is taken: 16384 by
            // 16384 at 4 bytes a pixel is 1 GiB. The last request is not incremental, so the full
            // picture comes first.
            ok = client->width > 0 && client->height > 0 && client->width <= 16384 &&
                 client->height <= 16384 && client->MallocFrameBuffer(client) &&
                 SetFormatAndEncodings(client) &&
                 SendFramebufferUpdateRequest(client, 0, 0, client->width, client->height, FALSE);
        }
        while (ok && !stop) {
            const int n = WaitForMessage(client, 50000);
            if (n < 0 || (n > 0 && !HandleRFBServerMessage(client)))
                ok = false;
        }
        // A loop that ended because the destructor set stop is no failure; broken is for
        // connections that ended by themselves.
        if (!stop)
            broken = true;
    }
};

ShareView::ShareView(ShareSend send) : impl_(std::make_unique<Impl>()) {
    SilenceLibraries();
    int fds[2];
    if (!SocketPair(fds)) {
        impl_->broken = true;
        return;
    }
    impl_->end = std::make_unique<PairEnd>(fds[1], std::move(send));
    rfbClient* c = rfbGetClient(8, 3, 4);
    c->sock = fds[0];
    c->canHandleNewFBSize = FALSE;
    // Lossless encodings only: the watcher sees the sharer's pixels.
    c->appData.encodingsString = "zlib hextile raw";
    c->appData.enableJPEG = FALSE;
    c->appData.shareDesktop = TRUE;
    c->GotFrameBufferUpdate = &Impl::Updated;
    // Updated gets only the rfbClient and finds its Impl through this entry, so it must be set
    // before the worker starts. The address of kDataTag is the key; its value is not used.
    rfbClientSetClientData(c, &kDataTag, impl_.get());
    impl_->client = c;
    impl_->worker = std::thread([this] { impl_->Run(); });
}

ShareView::~ShareView() {
    impl_->stop = true;
    // stop is set first, so the read that fails when our end closes is not taken for a broken
    // connection. The client is freed only after the join, since the worker uses it.
    if (impl_->end)
        impl_->end->Close(); // the worker's reads end
    if (impl_->worker.joinable())
        impl_->worker.join();
    if (impl_->client) {
        // The picture's memory is the caller's to give back.
        free(impl_->client->frameBuffer);
        impl_->client->frameBuffer = nullptr;
        rfbClientCleanup(impl_->client);
    }
}

void ShareView::FromSharer(const unsigned char* data, size_t size) {
    if (impl_->end)
        impl_->end->Put(data, size);
}

// A deep copy is made under the lock, so the caller's image does not change while the worker draws
// on. It is null until the first update has arrived.
QImage ShareView::Picture() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->picture.copy();
}

bool ShareView::Broken() const {
    return impl_->broken;
}

} // namespace nm::detail
