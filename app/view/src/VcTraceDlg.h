#pragma once
#include "VcViewPrivate.h"
// The tool-path trace: a worker walks the dots of an NC tool path one after
// the other, with a pause between them, and the dialog puts each dot on the
// view so that the user sees the tool travel.
//
// The dots are worked out on the user-interface thread from the model (after
// the view's draw thread has finished), so the worker never reads the model;
// it only counts through its own copy. It pauses and stops when asked (it
// is never suspended from outside), a stop waits for it to end, and the dots
// are drawn on the user-interface thread, to which the worker posts them.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"

#include "VcTraceWorker.h"

#include "dravelin_view/VcViewToolWindows.h"
#include "VcToolDialog.h"

class QPushButton;
class QSlider;
class VcModel;
class VcWindowControl;

// The dots of a trace of the model's tool-path documents, in order: along
// each polyline segment a dot every 0.002 of the view's box diagonal (one at
// the start of a shorter segment; none at a polyline's last point), along
// each arc a dot every angle step of that length.
std::vector<VcPoint3D> VgTracePath(const VcModel& model, const VcWindowControl& view);

class VcTraceDlg : public VcToolDialog<VcTraceHost> {
public:
    static constexpr unsigned kStart = 3;
    static constexpr unsigned kPause = 4;
    static constexpr unsigned kResume = 1031;
    static constexpr unsigned kSlider = 1030;

    VcTraceDlg();
    ~VcTraceDlg() override;
    // The trace dialog of the view's tool windows.
    static VcTraceDlg* Make(VcView* view);

    // ---- the tool-window host ----
    VcView* ShownView() const override { return view_; }
    // Another view stops the trace of this one.
    void SetShownView(VcView* view) override;
    void SetTitle(const std::string& title) override;
    void Enable(bool enable) override;
    void SuspendWorker() override { Stop(); }

    // ---- the operations ----
    // A new trace from the first dot; a running one is stopped and its dots
    // wiped from the view. Message 61695 when the path has no dots.
    void Start();
    void Pause();
    void Resume();
    void Stop();
    // Slider positions 1 to 69: the pause after each dot is 70 - position.
    void SetSpeed(int position);
    int Delay() const { return delay_.load(); }
    // The dots of the running (or last) trace put on the view so far.
    size_t DotsShown() const { return shown_; }
    size_t DotCount() const { return dots_.size(); }
    const VcTraceWorker* Worker() const { return worker_.get(); }

    bool OnInitDialog() override;
    void OnCancel() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

private:
    void DrawDot(size_t index);

    VcView* view_ = nullptr;
    // The view whose path the dots are of.
    VcView* traced_ = nullptr;
    std::vector<VcPoint3D> dots_;
    std::unique_ptr<VcTraceWorker> worker_;
    // Dots and ends posted by an earlier run carry an older number.
    unsigned run_ = 0;
    size_t shown_ = 0;
    std::atomic<int> delay_{35};
    QSlider* slider_ = nullptr;
};
