/*
 * Two controls that report scrolling to their owner. The scroll bar swallows two messages and
 * leaves the rest to its base class. The slider wraps a Qt slider and turns its signals into the
 * horizontal or vertical scroll messages that a window expects, with the action code, the position
 * and its own address.
 */
#include "dravelin_view/VcScrollBar.h"

#include <QtWidgets/QSlider>

#include "dvui/DvQt.h"

VcScrollBar::VcScrollBar() = default;

VcScrollBar::~VcScrollBar() = default;

dvui::LRESULT VcScrollBar::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == VD_WM_SCROLLBAR_IGNORED1 || msg == VD_WM_SCROLLBAR_IGNORED2)
        return 0;
    return DvScrollBar::WindowProc(msg, wParam, lParam);
}

namespace {

QSlider* Slider(const VcSliderCtrl* s) {
    // Null until Create has attached a Qt slider; the setters then do nothing and the getters
    // answer 0.
    return qobject_cast<QSlider*>(dvui::DvFrameWidget(s));
}

unsigned SliderCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return dvui::SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return dvui::SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return dvui::SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return dvui::SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return dvui::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return dvui::SB_BOTTOM;
    default:
        // Dragging arrives here, as does an action without a code of its own.
        return dvui::SB_THUMBTRACK;
    }
}

} // namespace

VcSliderCtrl::VcSliderCtrl() = default;

VcSliderCtrl::~VcSliderCtrl() = default;

bool VcSliderCtrl::Create(dvui::DvWnd* parent, bool horizontal, const dvui::DvRect& r,
                          unsigned id) {
    QWidget* host = dvui::DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    horizontal_ = horizontal;
    auto* slider = new QSlider(horizontal ? Qt::Horizontal : Qt::Vertical, host);
    slider->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (!dvui::DvAttachWidget(this, slider)) {
        // Without the attachment nobody would manage the slider, yet it would stay as a child of
        // the host.
        delete slider;
        return false;
    }
    SetDlgCtrlID(id);
    auto notify = [this](unsigned code) {
        QSlider* s = Slider(this);
        dvui::DvWnd* owner = GetParent();
        if (!s || !owner)
            return;
        // The slider position is sent because Qt emits actionTriggered before the value follows
        // it.
        auto wp = static_cast<dvui::WPARAM>(
            dvui::MakeLParam(static_cast<int>(code), s->sliderPosition()));
        owner->SendMessage(horizontal_ ? dvui::WM_HSCROLL : dvui::WM_VSCROLL, wp,
                           reinterpret_cast<dvui::LPARAM>(this));
    };
    // The slider is the context of both connections, so they end with the widget. The lambdas hold
    // this object's address, so it must not move or go before the slider does.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider,
                     [notify](int action) { notify(SliderCode(action)); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [notify] {
        // The final position goes out before the end of scrolling, so an owner that finishes its
        // work at the end already knows it.
        notify(dvui::SB_THUMBPOSITION);
        notify(dvui::SB_ENDSCROLL);
    });
    return true;
}

void VcSliderCtrl::SetRange(int min, int max) {
    if (QSlider* s = Slider(this))
        s->setRange(min, max);
}

int VcSliderCtrl::GetRangeMin() const {
    QSlider* s = Slider(this);
    return s ? s->minimum() : 0;
}

int VcSliderCtrl::GetRangeMax() const {
    QSlider* s = Slider(this);
    return s ? s->maximum() : 0;
}

void VcSliderCtrl::SetPos(int pos) {
    if (QSlider* s = Slider(this))
        s->setValue(pos);
}

int VcSliderCtrl::GetPos() const {
    QSlider* s = Slider(this);
    return s ? s->value() : 0;
}

void VcSliderCtrl::SetPageSize(int size) {
    if (QSlider* s = Slider(this))
        s->setPageStep(size);
}

void VcSliderCtrl::SetLineSize(int size) {
    if (QSlider* s = Slider(this))
        s->setSingleStep(size);
}

void VcSliderCtrl::SetTicFreq(int frequency) {
    if (QSlider* s = Slider(this)) {
        s->setTickInterval(frequency);
        // A frequency of zero or less takes the tick marks away.
        s->setTickPosition(frequency > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    }
}
