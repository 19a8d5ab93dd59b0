/*
 * Calls a function with the numbers 0 to count - 1 on its own thread, waiting after each. Pause,
 * Resume and Stop set flags under one mutex and the loop in Run reads them under it, so a change
 * takes effect between two calls. stopped_ is never cleared, so a worker serves one run.
 */
#include "VcTraceWorker.h"

#include <chrono>

VcTraceWorker::VcTraceWorker(size_t count, std::function<void(size_t)> dot,
                             std::function<int()> delay, std::function<void()> finished)
    : count_(count), dot_(std::move(dot)), delay_(std::move(delay)),
      finished_(std::move(finished)) {}

VcTraceWorker::~VcTraceWorker() {
    Stop();
}

void VcTraceWorker::Start() {
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] { Run(); });
}

void VcTraceWorker::Pause() {
    std::lock_guard<std::mutex> hold(lock_);
    paused_ = true;
}

void VcTraceWorker::Resume() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        paused_ = false;
    }
    wake_.notify_all();
}

bool VcTraceWorker::Paused() const {
    std::lock_guard<std::mutex> hold(lock_);
    return paused_;
}

void VcTraceWorker::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopped_ = true;
    }
    wake_.notify_all();
    // Stop may be called from a callback on the worker's own thread, where a join would wait for
    // itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void VcTraceWorker::Run() {
    for (size_t i = 0; i < count_; ++i) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return !paused_ || stopped_; });
            if (stopped_)
                return;
        }
        dot_(i);
        given_.store(i + 1);
        const int ms = delay_ ? delay_() : 0;
        std::unique_lock<std::mutex> hold(lock_);
        // True only when stopped_ is set, so a stop cuts the pause short.
        if (wake_.wait_for(hold, std::chrono::milliseconds(ms > 0 ? ms : 0),
                           [this] { return stopped_; }))
            return;
    }
    if (finished_)
        finished_();
}
