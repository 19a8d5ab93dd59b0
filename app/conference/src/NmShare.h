#pragma once
// Sharing a window as VNC: the sharer runs a VNC server of the window's
// picture with one client per watcher, the watcher a VNC client; their
// bytes travel inside the call's TLS connection (the service hands them
// over), never on a port of their own.
#include <cstdint>
#include <functional>
#include <memory>

#include <QtGui/QImage>

class QWidget;

namespace nm::detail {

using ShareSend = std::function<void(const unsigned char* data, size_t size)>;

class ShareSource {
public:
    explicit ShareSource(QWidget* window);
    ~ShareSource();
    ShareSource(const ShareSource&) = delete;
    ShareSource& operator=(const ShareSource&) = delete;
    // A watcher joins: what the server writes for it goes to send.
    void AddWatcher(const void* key, ShareSend send);
    void FromWatcher(const void* key, const unsigned char* data, size_t size);
    void RemoveWatcher(const void* key);
    QWidget* Window() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ShareView {
public:
    explicit ShareView(ShareSend send);
    ~ShareView();
    ShareView(const ShareView&) = delete;
    ShareView& operator=(const ShareView&) = delete;
    void FromSharer(const unsigned char* data, size_t size);
    // The picture as far as it has arrived (null before the first update).
    QImage Picture() const;
    // Whether the protocol broke (the watcher then stops).
    bool Broken() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm::detail
