#pragma once
// Models for the draw-thread tests: entities that count, hold a pass at a
// gate, look at the context while they are drawn or raise messages, on a
// context whose device context has no bitmap, so that a pass touches
// nothing but the kernel (the threading tests also run under
// ThreadSanitizer, and neither OpenGL nor painting is built for it).
#include <functional>
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvEvent.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VgDrawThread.h"

namespace kdt {

// Counts its draws into a counter of the test.
class Counted : public VcEntity {
public:
    explicit Counted(int* counter) : VcEntity(150), counter_(counter) {}
    short Draw(VcGL*) override {
        ++*counter_;
        return 0;
    }

private:
    int* counter_;
};

// Runs a function of the test when drawn.
class Action : public VcEntity {
public:
    explicit Action(std::function<void(VcGL*)> f) : VcEntity(150), f_(std::move(f)) {}
    short Draw(VcGL* gl) override {
        f_(gl);
        return 0;
    }

private:
    std::function<void(VcGL*)> f_;
};

// Says that the pass reached it, then holds the pass until someone asks it
// to stop: a pass that can only end through "abort".
class Gate : public VcEntity {
public:
    Gate() : VcEntity(150), reached(dvp::DvCreateEvent(true, false)) {}
    ~Gate() override { dvp::DvCloseEvent(reached); }
    short Draw(VcGL* gl) override {
        dvp::DvSetEvent(reached);
        dvp::DvWaitForEvent(gl->abortEvent, dvp::DV_INFINITE);
        return 0;
    }
    // Whether the pass got here (a guard against a test that hangs).
    bool Reached() { return dvp::DvWaitForEvent(reached, 60000) == dvp::DV_WAIT_OBJECT_0; }
    void Rearm() { dvp::DvResetEvent(reached); }
    dvp::DvEvent reached;
};

class Doc : public VcFile {
public:
    explicit Doc(uint32_t docId, short type = 35) : VcFile(type) { id = docId; }
    template <typename E> E* Add(E* e) {
        AddEntity(e);
        return e;
    }
    void* GetHWnd() override { return window; }
    void* window = nullptr; // the document's own window, when it has one
};

// A model on a context that draws by GDI on a device context without a
// bitmap. The model goes before the context: it closes its draw thread.
class ThreadScene {
public:
    ThreadScene() : dc(dvp::DvDC::CreateMemoryDC()) {
        model.gl = &gl;
        gl.model = &model;
        model.fileType = 35;
        model.dimKind = 1;
        gl.ReSize(200, 150);
        gl.SetHDC(dc.get());
    }
    ~ThreadScene() {
        model.compareMode = 0;
        model.RemoveAllFile();
    }
    Doc* AddDoc(uint32_t docId, uint8_t threaded = 0) {
        auto* d = new Doc(docId);
        d->threadedDraw = threaded;
        model.files.AddTail(d);
        return d;
    }
    bool Done() { return dvp::DvWaitForEvent(gl.doneEvent, 0) == dvp::DV_WAIT_OBJECT_0; }
    bool AbortSet() { return dvp::DvWaitForEvent(gl.abortEvent, 0) == dvp::DV_WAIT_OBJECT_0; }

    std::unique_ptr<dvp::DvDC> dc;
    VcGL gl;
    VcModel model;
};

// Puts the model's thread starter back after a test that replaced it.
class StarterScope {
public:
    explicit StarterScope(VgStartThreadFuncType f) : kept_(VgStartThreadFunc) {
        VgStartThreadFunc = f;
    }
    ~StarterScope() { VgStartThreadFunc = kept_; }
    StarterScope(const StarterScope&) = delete;
    StarterScope& operator=(const StarterScope&) = delete;

private:
    VgStartThreadFuncType kept_;
};

} // namespace kdt
