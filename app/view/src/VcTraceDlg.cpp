/*
 * Turns the model's NC tool paths into a list of points and draws them on the view one at a time.
 * Start builds the list and gives a worker thread only its length; the worker posts each index
 * back as a message, and WindowProc hands it to DrawDot on the window's own thread. Each message
 * carries the number of its run, and a new or stopped trace raises that number, so whatever an
 * ended trace left in the queue is passed over. Stop joins the worker, which the destructor and
 * OnCancel depend on before the window goes.
 */
#include "VcTraceDlg.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <cmath>

#include "corvane/VcListWalk.h"
#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcWindowControl.h"
#include "corvane/VgMessage.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DPolyline.h"

#include "dravelin_view/VcView.h"
#include "dvpaint/DvPaint.h"
#include "dvui/DvQt.h"

namespace {

constexpr unsigned kDotMessage = dvui::WM_USER + 1401;
constexpr unsigned kEndMessage = dvui::WM_USER + 1402;
constexpr unsigned kNoMoreDots = 61695;
constexpr short kPolyline = VD_3DPOLYLINE_TYPE;
constexpr short kArc = VD_3DARC_TYPE;
constexpr uint32_t kDotColour = 0x00FFFF; // yellow
// A path of more dots than this is traced in steps of the same count.
constexpr size_t kMostDots = 2000000;

// Dots go from the start of each segment towards its end, and the end is left to the next segment.
// With length 10 and step 2.5, k is 4 and t runs 0, 0.25, 0.5, 0.75, which gives dots at 0, 2.5, 5
// and 7.5.
void PolylineDots(const Vc3DPolyline& line, double step, std::vector<VcPoint3D>& out) {
    const VcPoint3D* p = line.GetPoly();
    for (int i = 1; p && i < line.GetNum(); ++i) {
        VcPoint3D d = p[i] - p[i - 1];
        const double length = d.GetLength();
        const double k = length / step;
        // Written as a negation so that a NaN lands here too. Past this test the length is above
        // the step, so it is not 0 when it divides below.
        if (!(k > 1.0)) {
            out.push_back(p[i - 1]);
            continue;
        }
        const VcPoint3D u = d * (1.0 / length);
        for (double t = 0.0; t < 1.0 && out.size() < kMostDots; t += 1.0 / k)
            out.push_back(p[i - 1] + u * (length * t));
    }
}

// The angle step is atan(step / radius): step 1 on radius 1 gives 0.785 radians, so an arc from 0
// to 1.6 gets dots at 0, 0.785 and 1.571. Kind 0 is walked from endAngle down to startAngle, the
// others upwards. The loop tests after the push, so even an arc with its angles reversed gives one
// dot.
void ArcDots(const Vc3DArc& arc, double step, std::vector<VcPoint3D>& out) {
    const double angleStep = std::fabs(std::atan(step / arc.radius));
    if (!(angleStep > 0.0) || !std::isfinite(angleStep))
        return;
    auto at = [&](double a) {
        return arc.center + arc.xAxis * (arc.radius * std::cos(a)) +
               arc.yAxis * (arc.radius * std::sin(a));
    };
    double a = arc.kind == 0 ? arc.endAngle : arc.startAngle;
    do {
        out.push_back(at(a));
        a += arc.kind == 0 ? -angleStep : angleStep;
    } while ((arc.kind == 0 ? a >= arc.startAngle : a <= arc.endAngle) && out.size() < kMostDots);
}

} // namespace

std::vector<VcPoint3D> VgTracePath(const VcModel& model, const VcWindowControl& view) {
    std::vector<VcPoint3D> dots;
    VcPoint3D diagonal = view.BOXMAX - view.BOXMIN;
    const double step = 0.002 * diagonal.GetLength();
    // A diagonal of 500 makes the step 1. A box with no extent makes it 0, which cannot space any
    // dots, so the list comes back empty and Start shows its message.
    if (!(step > 0.0) || !std::isfinite(step))
        return dots;
    VgForEach<VcFile>(model.files, [&](VcFile& doc) {
        if (doc.fileType != VD_DOC_ISO_NC)
            return;
        VgForEach<VcEntity>(doc.entList, [&](VcEntity& e) {
            if (e.entType == kPolyline) {
                if (const auto* line = dynamic_cast<const Vc3DPolyline*>(&e))
                    PolylineDots(*line, step, dots);
            } else if (e.entType == kArc) {
                if (const auto* arc = dynamic_cast<const Vc3DArc*>(&e))
                    ArcDots(*arc, step, dots);
            }
        });
    });
    return dots;
}

// ---- the dialog ----------------------------------------------------------------

VcTraceDlg::VcTraceDlg() {
    OnCommand(kStart, [this] { Start(); });
    OnCommand(kPause, [this] { Pause(); });
    OnCommand(kResume, [this] { Resume(); });
}

VcTraceDlg::~VcTraceDlg() {
    // The worker ends before anything it posts to goes.
    Stop();
}

VcTraceDlg* VcTraceDlg::Make(VcView* view) {
    return VcToolDialog::Make<VcTraceDlg>(view, &VcToolWindows::trace);
}

bool VcTraceDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setModal(false);
    auto* layout = new QVBoxLayout(w);
    slider_ = new QSlider(Qt::Horizontal, w);
    slider_->setRange(1, 69);
    slider_->setSingleStep(1);
    slider_->setValue(35);
    QObject::connect(slider_, &QSlider::valueChanged, [this](int v) { SetSpeed(v); });
    layout->addWidget(slider_);
    auto* row = new QHBoxLayout;
    const std::pair<const char*, unsigned> buttons[] = {
        {"Start", kStart}, {"Pause", kPause}, {"Resume", kResume}};
    for (const auto& [text, id] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(text), w);
        // A structured binding cannot be captured directly before C++20, hence id = id.
        QObject::connect(b, &QPushButton::clicked, [this, id = id] { SendCommand(id); });
        row->addWidget(b);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), w);
    QObject::connect(close, &QPushButton::clicked, [this] { OnCancel(); });
    row->addWidget(close);
    layout->addLayout(row);
    SetSpeed(35);
    return true;
}

void VcTraceDlg::SetShownView(VcView* view) {
    if (view != traced_)
        Stop();
    view_ = view;
}

void VcTraceDlg::SetTitle(const std::string& title) {
    SetWindowText(title.c_str());
}

void VcTraceDlg::Enable(bool enable) {
    if (QWidget* w = dvui::DvFrameWidget(this))
        w->setEnabled(enable);
}

// The worker thread reads delay_ after each dot, so it is atomic and a new speed counts from the
// next pause. Position 69 waits 1, position 1 waits 69, and 100 is first clamped to 69. setValue
// raises valueChanged and comes back here once, finds the slider already at the value and ends.
void VcTraceDlg::SetSpeed(int position) {
    position = position < 1 ? 1 : position > 69 ? 69 : position;
    delay_.store(70 - position);
    if (slider_ && slider_->value() != position)
        slider_->setValue(position);
}

void VcTraceDlg::Start() {
    // Read before Stop, which empties worker_.
    const bool running = worker_ != nullptr;
    Stop();
    // The dots of the last trace go.
    if (running && traced_)
        traced_->Invalidate();
    if (!view_)
        return;
    view_->gl.WaitUntilDrawThread();
    dots_ = VgTracePath(view_->model, view_->gl.view);
    traced_ = view_;
    shown_ = 0;
    const unsigned run = ++run_;
    if (dots_.empty()) {
        VgMessageBox(kNoMoreDots);
        return;
    }
    worker_ = std::make_unique<VcTraceWorker>(
        dots_.size(),
        [this, run](size_t i) { PostMessage(kDotMessage, run, static_cast<dvui::LPARAM>(i)); },
        [this] { return delay_.load(); }, [this, run] { PostMessage(kEndMessage, run, 0); });
    worker_->Start();
}

void VcTraceDlg::Pause() {
    if (worker_)
        worker_->Pause();
}

void VcTraceDlg::Resume() {
    if (worker_)
        worker_->Resume();
}

void VcTraceDlg::Stop() {
    if (!worker_)
        return;
    worker_->Stop();
    worker_.reset();
    // What the stopped worker posted is not drawn.
    ++run_;
}

void VcTraceDlg::DrawDot(size_t index) {
    if (!traced_ || index >= dots_.size())
        return;
    dvp::DvDC* dc = traced_->GetWindowDC();
    if (!dc)
        return;
    int x = 0, y = 0;
    VcPoint3D p = dots_[index];
    traced_->gl.view.GC2DC(p, &x, &y);
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(kDotColour);
    dc->FillRect(x - 2, y - 2, x + 3, y + 3, brush);
    dvp::DvDeleteObject(brush);
    traced_->ReleaseWindowDC(dc);
    ++shown_;
}

dvui::LRESULT VcTraceDlg::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == kDotMessage || msg == kEndMessage) {
        if (static_cast<unsigned>(wParam) != run_)
            return 0;
        if (msg == kDotMessage) {
            DrawDot(static_cast<size_t>(lParam));
        } else {
            // The dots of a run are posted before its end, so they have been handled by now. The
            // reset joins the thread, which has nothing left to do but leave Run.
            worker_.reset();
            VgMessageBox(kNoMoreDots);
        }
        return 0;
    }
    return VcToolDialog::WindowProc(msg, wParam, lParam);
}

// Close comes last, since Make set the window to delete its object: no member may be touched after
// it.
void VcTraceDlg::OnCancel() {
    Stop();
    if (view_)
        view_->model.traceShown = 0;
    Close();
}

VcTraceHost* VgMakeTraceWindow(VcView* view) {
    return VcTraceDlg::Make(view);
}
