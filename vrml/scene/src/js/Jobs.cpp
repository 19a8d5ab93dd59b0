// The engine's job queue: promise reactions and the continuations of async
// functions. A job waits until the outermost activation that queued it has
// returned, then runs within that activation's budget, so what it sets goes
// out with the event that started it. Rejections that nothing handled by
// then are reported like the engine's other errors.
#include <js/CallAndConstruct.h>
#include <js/GCVector.h>
#include <js/GlobalObject.h>
#include <js/Promise.h>

#include <utility>

#include "js/Engine.h"

namespace vrmlscene::jsb {

namespace {

using ObjectVector = JS::GCVector<JSObject*, 0, js::SystemAllocPolicy>;

class Jobs final : public JS::JobQueue {
public:
    explicit Jobs(JSContext* cx) : queue(cx), rejected(cx) {}

    JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }
    bool enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                           JS::HandleObject) override {
        if (queue.append(job))
            return true;
        JS_ReportOutOfMemory(cx);
        return false;
    }
    void runJobs(JSContext* cx) override { RunJobs(cx); }
    bool empty() const override { return queue.empty(); }
    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override {
        auto saved = js::MakeUnique<Saved>(cx, this);
        if (!saved)
            JS_ReportOutOfMemory(cx);
        return saved;
    }

    JS::PersistentRooted<ObjectVector> queue;
    // Promises rejected while no handler was attached, in order.
    JS::PersistentRooted<ObjectVector> rejected;
    bool running = false;

private:
    // The queue set aside while the engine runs code of its own between jobs.
    class Saved : public SavedJobQueue {
    public:
        Saved(JSContext* cx, Jobs* jobs) : jobs_(jobs), queue_(cx) {
            queue_.get() = std::move(jobs->queue.get());
            jobs->queue.get().clear();
        }
        ~Saved() override { jobs_->queue.get() = std::move(queue_.get()); }

    private:
        Jobs* jobs_;
        JS::PersistentRooted<ObjectVector> queue_;
    };
};

Jobs* Queue() {
    return static_cast<Jobs*>(Engine::get().jobs);
}

void TrackRejection(JSContext*, bool, JS::HandleObject promise,
                    JS::PromiseRejectionHandlingState state, void* data) {
    auto* jobs = static_cast<Jobs*>(data);
    if (state == JS::PromiseRejectionHandlingState::Unhandled) {
        if (!jobs->rejected.append(promise))
            return; // out of memory: the rejection goes unreported
    } else {
        jobs->rejected.eraseIfEqual(promise.get());
    }
}

// Rejections still unhandled now that every job has run, each in its own
// script's words; those of scripts that are gone or stopped say nothing.
void ReportRejections(JSContext* cx, Jobs* jobs) {
    JS::Rooted<ObjectVector> pending(cx);
    pending.get() = std::move(jobs->rejected.get());
    jobs->rejected.get().clear();
    JS::RootedObject promise(cx);
    for (JSObject* p : pending) {
        promise = p;
        JSAutoRealm realm(cx, promise);
        if (!ScriptRuns(cx))
            continue;
        VrmlNodeScript* node = NodeOf(cx);
        theVrmlServices->reportError("Script %s: a promise was rejected and nothing handled it\n",
                                     *node->name() ? node->name() : "(unnamed)");
        JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
        JS_SetPendingException(cx, reason, JS::ExceptionStackBehavior::DoNotCapture);
        ReportPending(cx);
    }
}

} // namespace

bool StartJobs(JSContext* cx) {
    auto* jobs = new Jobs(cx);
    Engine::get().jobs = jobs;
    JS::SetJobQueue(cx, jobs);
    JS::SetPromiseRejectionTrackerCallback(cx, TrackRejection, jobs);
    return true;
}

void StopJobs(JSContext* cx) {
    Jobs* jobs = Queue();
    if (!jobs)
        return;
    JS::SetPromiseRejectionTrackerCallback(cx, nullptr, nullptr);
    JS::SetJobQueue(cx, nullptr);
    delete jobs;
    Engine::get().jobs = nullptr;
}

void RunJobs(JSContext* cx) {
    Jobs* jobs = Queue();
    if (!jobs || jobs->running)
        return;
    jobs->running = true;
    JS::RootedObject job(cx);
    JS::RootedValue rv(cx);
    size_t done = 0;
    // Jobs that jobs queue join the end and run in this pass too.
    while (done < jobs->queue.length() && Budget::stopReason().empty()) {
        job = jobs->queue[done++];
        if (!job)
            continue; // dropped while the pass ran
        JSAutoRealm realm(cx, job);
        if (!ScriptRuns(cx))
            continue; // its script is gone or was stopped
        if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &rv))
            ReportPending(cx); // a stop by the budget leaves nothing pending
    }
    jobs->queue.erase(jobs->queue.begin(), jobs->queue.begin() + done);
    jobs->running = false;
    if (Budget::stopReason().empty())
        ReportRejections(cx, jobs);
}

void DropJobs(JSContext* cx, JSObject* global) {
    Jobs* jobs = Queue();
    if (!jobs)
        return;
    auto ofGlobal = [global](JSObject* o) { return o && JS::GetNonCCWObjectGlobal(o) == global; };
    if (jobs->running) {
        for (JSObject*& job : jobs->queue.get())
            if (ofGlobal(job))
                job = nullptr;
    } else {
        jobs->queue.eraseIf(ofGlobal);
    }
    jobs->rejected.eraseIf(ofGlobal);
}

} // namespace vrmlscene::jsb
