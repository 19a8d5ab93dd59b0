#pragma once
#include "VcViewPrivate.h"
// The worker of the tool-path trace: it counts through the dots of a path
// on a thread of its own, with a pause after each, and hands each index to
// its caller. It pauses and stops when asked, between dots; a stop waits
// until the thread has ended, and no dot is given after it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

class VcTraceWorker {
public:
    // `dot` is called on the worker's thread with the index of each dot, in
    // order, `delay` after each for the pause in milliseconds; `finished`
    // once every dot is out (not after a stop).
    VcTraceWorker(size_t count, std::function<void(size_t)> dot, std::function<int()> delay,
                  std::function<void()> finished);
    // Stops it.
    ~VcTraceWorker();
    VcTraceWorker(const VcTraceWorker&) = delete;
    VcTraceWorker& operator=(const VcTraceWorker&) = delete;

    void Start();
    // The worker waits before its next dot until Resume or Stop.
    void Pause();
    void Resume();
    // The worker ends and is waited for; it gives no dot after this.
    void Stop();
    bool Paused() const;
    // How many dots it has given.
    size_t Given() const { return given_.load(); }

private:
    void Run();

    size_t count_;
    std::function<void(size_t)> dot_;
    std::function<int()> delay_;
    std::function<void()> finished_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool paused_ = false;
    bool stopped_ = false;
    std::atomic<size_t> given_{0};
    std::thread thread_;
};
