#include "VgHandOver.h"

#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "corvane/VgDrawThread.h"
#include "corvane/VgMessage.h"

VgPostToUiFuncType VgPostToUiFunc = nullptr;
VgStartThreadFuncType VgStartThreadFunc = VgStartThread;

namespace {

thread_local bool tDrawThread = false;

struct ThreadHandle {
    std::thread thread;
};

void RunTask(void* data) {
    auto* task = static_cast<std::function<void()>*>(data);
    (*task)();
    delete task;
}

} // namespace

bool VgOnDrawThread() {
    return tDrawThread;
}

bool VgStartThread(VgThreadProc proc, void* model, void** handle) {
    if (!handle)
        return false;
    *handle = nullptr;
    auto* h = new (std::nothrow) ThreadHandle;
    if (!h || !proc)
        return false;
    try {
        h->thread = std::thread(proc, model);
    } catch (const std::system_error&) {
        delete h;
        return false;
    }
    *handle = h;
    return true;
}

namespace corvane::detail {

void EnterDrawThread() {
    tDrawThread = true;
}

void CloseThread(void* handle) {
    auto* h = static_cast<ThreadHandle*>(handle);
    if (!h)
        return;
    if (h->thread.joinable()) {
        // A thread cannot wait for itself; its end then frees nothing more.
        if (h->thread.get_id() == std::this_thread::get_id())
            h->thread.detach();
        else
            h->thread.join();
    }
    delete h;
}

bool MustHandOver() {
    return tDrawThread && VgPostToUiFunc;
}

void HandOver(std::function<void()> f) {
    VgPostToUiFuncType post = VgPostToUiFunc;
    if (!post) {
        f();
        return;
    }
    post(RunTask, new std::function<void()>(std::move(f)));
}

int MessageFromDrawThread(const char* text, unsigned type) {
    if (!VgPostToUiFunc) {
        std::fprintf(stderr, "%s\n", text ? text : "");
        return 0;
    }
    HandOver([copy = std::string(text ? text : ""), type] {
        if (VgAfxMessageBoxFunc)
            VgAfxMessageBoxFunc(copy.c_str(), 0, type);
    });
    return 0;
}

} // namespace corvane::detail
