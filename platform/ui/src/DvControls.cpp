#include "dvui/DvControls.h"

#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include "DvUiPrivate.h"

namespace dvui {

namespace {

unsigned ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

QScrollBar* Bar(const DvScrollBar* bar) {
    return qobject_cast<QScrollBar*>(DvFrameWidget(bar));
}
QToolButton* Button(const DvButton* b) {
    return qobject_cast<QToolButton*>(DvFrameWidget(b));
}

} // namespace

bool DvScrollBar::Create(DvWnd* parent, bool horizontal, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    horizontal_ = horizontal;
    auto* bar = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, host);
    bar->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(bar, bar, parent, false);
    SetDlgCtrlID(id);
    auto notify = [this](unsigned code) {
        QScrollBar* b = Bar(this);
        DvWnd* owner = GetParent();
        if (!b || !owner)
            return;
        WPARAM wp = static_cast<WPARAM>(MakeLParam(static_cast<int>(code), b->sliderPosition()));
        owner->SendMessage(horizontal_ ? WM_HSCROLL : WM_VSCROLL, wp,
                           reinterpret_cast<LPARAM>(this));
    };
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                     [notify](int action) { notify(ScrollCode(action)); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [notify] {
        notify(SB_THUMBPOSITION);
        notify(SB_ENDSCROLL);
    });
    return true;
}

void DvScrollBar::SetScrollRange(int min, int max) {
    if (QScrollBar* b = Bar(this))
        b->setRange(min, max);
}

void DvScrollBar::GetScrollRange(int* min, int* max) const {
    QScrollBar* b = Bar(this);
    if (min)
        *min = b ? b->minimum() : 0;
    if (max)
        *max = b ? b->maximum() : 0;
}

void DvScrollBar::SetPageSize(int page) {
    if (QScrollBar* b = Bar(this))
        b->setPageStep(page);
}

int DvScrollBar::GetPageSize() const {
    QScrollBar* b = Bar(this);
    return b ? b->pageStep() : 0;
}

int DvScrollBar::SetScrollPos(int pos) {
    QScrollBar* b = Bar(this);
    if (!b)
        return 0;
    int old = b->value();
    b->setValue(pos);
    return old;
}

int DvScrollBar::GetScrollPos() const {
    QScrollBar* b = Bar(this);
    return b ? b->value() : 0;
}

bool DvButton::Create(DvWnd* parent, const char* text, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    auto* button = new QToolButton(host);
    button->setText(QString::fromUtf8(text ? text : ""));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(button, button, parent, false);
    SetDlgCtrlID(id);
    QObject::connect(button, &QToolButton::clicked, button, [this] {
        if (DvWnd* owner = GetParent())
            owner->SendMessage(
                WM_COMMAND,
                static_cast<WPARAM>(MakeLParam(static_cast<int>(GetDlgCtrlID()), BN_CLICKED)),
                reinterpret_cast<LPARAM>(this));
    });
    button->show();
    return true;
}

void DvButton::SetToolTip(const char* text) {
    if (QToolButton* b = Button(this))
        b->setToolTip(QString::fromUtf8(text ? text : ""));
}

std::string DvButton::GetToolTip() const {
    QToolButton* b = Button(this);
    return b ? b->toolTip().toStdString() : std::string();
}

void DvButton::SetCheckable(bool on) {
    if (QToolButton* b = Button(this))
        b->setCheckable(on);
}

void DvButton::SetCheck(int state) {
    if (QToolButton* b = Button(this))
        b->setChecked(state != 0);
}

int DvButton::GetCheck() const {
    QToolButton* b = Button(this);
    return b && b->isChecked() ? 1 : 0;
}

void DvButton::Click() {
    if (QToolButton* b = Button(this))
        b->click();
}

} // namespace dvui
