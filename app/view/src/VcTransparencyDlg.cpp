/*
 * Opens a slider window on a view and turns its position, 0 to 100, into an opacity of 0 to 1 for
 * the whole model or one document. VgOpenTransparencyDlg reuses the window in the view's tool
 * windows or makes one, then sets view, mode and starting position before showing it. Slider
 * messages go through OnHScroll to SliderMoved, which writes the value and redraws. Closing ends
 * the model's transparent drawing but leaves the opacities as set.
 */
#include "VcTransparencyDlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <cmath>

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"

#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"

namespace {

// A value of 0 to 1 as the slider's position. Rounded: 0.7f is just below
// 0.7, and truncating would move the slider each time it is shown.
int32_t PositionOf(float value) {
    // NaN and infinity count as opaque, since lround has no usable result for them.
    if (!std::isfinite(value))
        return 100;
    const long p = std::lround(double(value) * 100.0);
    return static_cast<int32_t>(p < 0 ? 0 : p > 100 ? 100 : p);
}

void SetDocumentValue(VcFile* doc, float value) {
    doc->opacity = value;
    // Position 99 gives 0.99 and marks the document transparent; position 100 gives 1 and does
    // not.
    doc->transparent = value <= 0.999f ? 1 : 0;
}

} // namespace

VcTransparencyHost* VgMakeTransparencyWindow(VcView* view) {
    return VcTransparencyDlg::Make(view);
}

VcTransparencyHost* VgOpenTransparencyDlg(VcView* view, VcFile* document) {
    if (!view)
        return nullptr;
    VcTransparencyHost* window = view->ToolWindows().transparency;
    if (!window)
        window = VgMakeTransparencyWindow(view);
    if (!window)
        return nullptr;
    // The view and the flag go in first: UpdateSlider reads the model's value only in whole-model
    // mode and with a view set.
    window->SetShownView(view);
    if (document) {
        window->SetShownFlag(0);
        window->SetDocument(document);
    } else {
        window->SetShownFlag(1);
        window->UpdateSlider();
    }
    window->Show(true);
    return window;
}

VcTransparencyDlg::VcTransparencyDlg() {
    OnCommand(kClose, [this] { CloseWindow(); });
}

VcTransparencyDlg* VcTransparencyDlg::Make(VcView* v) {
    VcTransparencyDlg* dlg = VcToolDialog::Make<VcTransparencyDlg>(v, &VcToolWindows::transparency);
    if (dlg)
        dlg->view = v;
    return dlg;
}

bool VcTransparencyDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Transparency");
    auto* column = new QVBoxLayout(w);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Clear"), w));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("Opaque"), w));
    column->addLayout(ends);
    if (!slider.Create(this, true, {0, 0, 260, 24}, kSlider))
        return false;
    // Range before position: position starts at 100, which a range not yet set might not hold.
    slider.SetRange(0, 100);
    slider.SetTicFreq(1);
    slider.SetPageSize(2);
    slider.SetLineSize(4);
    slider.SetPos(position);
    column->addWidget(dvui::DvFrameWidget(&slider));
    if (close_.Create(this, "Close", {0, 0, 90, 24}, kClose))
        column->addWidget(dvui::DvFrameWidget(&close_), 0, Qt::AlignRight);
    ShowWindow(dvui::SW_HIDE);
    return true;
}

void VcTransparencyDlg::SetShownView(VcView* v) {
    view = v;
    if (!v)
        document = nullptr;
}

void VcTransparencyDlg::UpdateSlider() {
    if (mode == 1 && view)
        position = PositionOf(view->model.transparency);
    slider.SetPos(position);
}

void VcTransparencyDlg::SetDocument(VcFile* doc) {
    document = doc;
    // A null document leaves the slider where it was.
    if (doc)
        position = PositionOf(doc->opacity);
    slider.SetPos(position);
}

void VcTransparencyDlg::OnHScroll(unsigned, int, dvui::DvScrollBar* bar) {
    // The slider arrives under the scroll bar type, so the pointer is compared by address only and
    // must not be used as a DvScrollBar.
    if (reinterpret_cast<const void*>(bar) != static_cast<const void*>(&slider))
        return;
    // While the slider moves its value is not yet set: the position is.
    auto* s = qobject_cast<QSlider*>(dvui::DvFrameWidget(&slider));
    SliderMoved(s ? s->sliderPosition() : slider.GetPos());
}

void VcTransparencyDlg::SliderMoved(int at) {
    position = at < 0 ? 0 : at > 100 ? 100 : at;
    if (!view)
        return;
    VcModel& model = view->model;
    // Only turned on here; moving back to 100 leaves it on until CloseWindow.
    if (position < 99)
        model.transparentDrawing = 1;
    const float value = float(position) * 0.01f;
    if (mode == 1) {
        model.transparency = value;
        // Whole-model mode overwrites each document's own opacity, including one set earlier in
        // document mode.
        VgForEach<VcFile>(model.files, [&](VcFile* doc) { SetDocumentValue(doc, value); });
    } else if (document && model.files.Find(document)) {
        // The document may have left the model since it was chosen.
        SetDocumentValue(document, value);
    }
    view->Invalidate();
}

void VcTransparencyDlg::CloseWindow() {
    VcView* target = view;
    // With linked views the flag is cleared on one of them: layout 1 to 3 picks that entry, so 2
    // takes linkedViews[1]. Otherwise the compare pane is used, then the first linked view, and
    // failing those the window's own view.
    if (target && target->linkedCount > 0) {
        const int shown = target->linkedLayout;
        VcView* active = shown >= 1 && shown <= 3 ? target->linkedViews[shown - 1] : nullptr;
        if (!active)
            active = target->comparePane ? target->comparePane : target->linkedViews[0];
        if (active)
            target = active;
    }
    if (target)
        target->model.transparentDrawing = 0;
    Close();
}
