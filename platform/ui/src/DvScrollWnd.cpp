#include "dvui/DvScrollWnd.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>

#include "DvUiPrivate.h"

namespace dvui {

namespace {

// The whole window: the client, the scroll bars beside it and the room the
// window's procedure keeps round it.
class DvNcFrame : public QWidget {
public:
    DvNcFrame(QWidget* parent, unsigned style) : QWidget(parent), style_(style) {
        client = new QWidget(this);
        client->setMouseTracking(true);
        for (int bar : {SB_HORZ, SB_VERT}) {
            auto* b = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
            bars[bar] = b;
            b->setVisible(style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL));
            QObject::connect(b, &QScrollBar::actionTriggered, b,
                             [this, bar](int action) { code_[bar] = Code(action); });
            QObject::connect(b, &QScrollBar::valueChanged, b, [this, bar](int value) {
                if (quiet_)
                    return;
                DvWnd* wnd = DvWndFromWidget(this);
                if (!wnd)
                    return;
                const unsigned code = code_[bar];
                code_[bar] = SB_THUMBPOSITION;
                wnd->SendMessage(bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                                 static_cast<WPARAM>(MakeLParam(static_cast<int>(code), value)), 0);
            });
        }
    }

    unsigned Style() const { return style_; }
    QWidget* client = nullptr;
    QScrollBar* bars[2] = {nullptr, nullptr};

    static int Extent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    void Relayout() {
        DvRect r{0, 0, width(), height()};
        if (style_ & WS_VSCROLL)
            r.right -= Extent();
        if (style_ & WS_HSCROLL)
            r.bottom -= Extent();
        if (DvWnd* wnd = DvWndFromWidget(this))
            wnd->SendMessage(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
        r.right = std::max(r.left, r.right);
        r.bottom = std::max(r.top, r.bottom);
        client->setGeometry(r.left, r.top, r.Width(), r.Height());
        bars[SB_VERT]->setGeometry(r.right, r.top, Extent(), r.Height());
        bars[SB_HORZ]->setGeometry(r.left, r.bottom, r.Width(), Extent());
        update();
    }

    // Moving a bar from the program tells nobody.
    template <typename F> void Quietly(F f) {
        quiet_ = true;
        f();
        quiet_ = false;
    }

protected:
    void resizeEvent(QResizeEvent*) override { Relayout(); }
    void paintEvent(QPaintEvent*) override {
        DvWnd* wnd = DvWndFromWidget(this);
        if (!wnd)
            return;
        DvPaintOwnerDrawn(this, [wnd](dvp::DvDC* dc, const DvRect&) {
            wnd->SendMessage(WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
        });
    }

private:
    static unsigned Code(int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        default:
            return SB_THUMBPOSITION;
        }
    }

    unsigned style_;
    bool quiet_ = false;
    unsigned code_[2] = {SB_THUMBPOSITION, SB_THUMBPOSITION};
};

DvNcFrame* FrameOf(const DvWnd* wnd) {
    return dynamic_cast<DvNcFrame*>(DvFrameWidget(wnd));
}

QScrollBar* BarOf(const DvWnd* wnd, int bar) {
    DvNcFrame* f = FrameOf(wnd);
    return f && (bar == SB_HORZ || bar == SB_VERT) ? f->bars[bar] : nullptr;
}

} // namespace

bool DvScrollWnd::Create(DvWnd* parent, const DvRect& r, unsigned id, unsigned style) {
    if (IsCreated())
        return false;
    QWidget* host = parent ? DvClientWidget(parent) : nullptr;
    if (parent && !host)
        return false;
    auto* frame = new DvNcFrame(host, style);
    frame->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    impl()->Attach(frame, frame->client, parent, true);
    SetDlgCtrlID(id);
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return false;
    }
    frame->Relayout();
    frame->show();
    return true;
}

bool DvScrollWnd::SetScrollInfo(int bar, const DvScrollInfo& info) {
    QScrollBar* b = BarOf(this, bar);
    if (!b)
        return false;
    FrameOf(this)->Quietly([&] {
        int page = b->pageStep();
        if (info.fMask & SIF_PAGE) {
            page = static_cast<int>(info.nPage);
            b->setPageStep(std::max(1, page));
        }
        if (info.fMask & SIF_RANGE)
            b->setRange(info.nMin, std::max(info.nMin, info.nMax - std::max(0, page - 1)));
        if (info.fMask & SIF_POS)
            b->setValue(info.nPos);
    });
    return true;
}

bool DvScrollWnd::GetScrollInfo(int bar, DvScrollInfo* info) const {
    return DvGetScrollInfo(this, bar, info);
}

int DvScrollWnd::GetScrollPos(int bar) const {
    DvScrollInfo info;
    return DvGetScrollInfo(this, bar, &info) ? info.nPos : 0;
}

unsigned DvGetWindowStyle(const DvWnd* wnd) {
    DvNcFrame* f = FrameOf(wnd);
    return f ? f->Style() : 0;
}

bool DvGetScrollInfo(const DvWnd* wnd, int bar, DvScrollInfo* info) {
    QScrollBar* b = BarOf(wnd, bar);
    if (!b || !info)
        return false;
    info->nMin = b->minimum();
    info->nPage = static_cast<unsigned>(b->pageStep());
    info->nMax = b->maximum() + b->pageStep() - 1;
    info->nPos = b->value();
    info->nTrackPos = b->sliderPosition();
    return true;
}

int DvGetScrollBarExtent() {
    return DvNcFrame::Extent();
}

bool DvHasNonClientArea(const DvWnd* wnd) {
    return FrameOf(wnd) != nullptr;
}

bool DvFrameChanged(DvWnd* wnd) {
    DvNcFrame* f = FrameOf(wnd);
    if (!f)
        return false;
    f->Relayout();
    return true;
}

void DvRedrawFrame(DvWnd* wnd, bool now) {
    QWidget* f = FrameOf(wnd);
    if (!f)
        f = DvFrameWidget(wnd);
    if (!f)
        return;
    if (now)
        f->repaint();
    else
        f->update();
    if (QWidget* c = DvClientWidget(wnd); c && c != f)
        c->update();
}

void DvInvalidateWindowRect(DvWnd* wnd, const DvRect& r) {
    if (QWidget* f = DvFrameWidget(wnd); f && r.Width() > 0 && r.Height() > 0)
        f->update(r.left, r.top, r.Width(), r.Height());
}

DvRect DvGetClientInWindow(const DvWnd* wnd) {
    QWidget* c = DvClientWidget(wnd);
    QWidget* f = DvFrameWidget(wnd);
    if (!c || !f)
        return {};
    const QPoint tl = c->mapTo(f, QPoint(0, 0));
    return {tl.x(), tl.y(), tl.x() + c->width(), tl.y() + c->height()};
}

DvRect DvGetWholeWindowRect(const DvWnd* wnd) {
    QWidget* f = DvFrameWidget(wnd);
    return f ? DvRect{0, 0, f->width(), f->height()} : DvRect{};
}

DvPoint DvGetWindowOrigin(const DvWnd* wnd) {
    QWidget* f = DvFrameWidget(wnd);
    if (!f)
        return {};
    const QPoint p = f->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

} // namespace dvui
