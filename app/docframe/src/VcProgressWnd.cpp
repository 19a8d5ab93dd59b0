/*
 * Draws a two-colour progress bar with text, puts two such bars in a tool window, and supplies the
 * callbacks that feed it from a VcGL object. A report enters through a VgReport function, which
 * copies its arguments and hands them to the user-interface loop; there the target is checked to
 * be still alive before it is touched. Progress reports then reach Step, which turns counts into
 * percentages and updates the bars. Window lifetime is tracked in VcLiveWindows, which the window
 * joins on construction and leaves on destruction.
 */
#include "dravelin_docframe/VcProgressWnd.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <utility>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcControlBars.h"
#include "VcLiveWindows.h"

namespace {

QColor ToQColor(dvp::DvColorRef c) {
    return QColor(static_cast<int>(dvp::DvRed(c)), static_cast<int>(dvp::DvGreen(c)),
                  static_cast<int>(dvp::DvBlue(c)));
}

dvp::DvColorRef FromQColor(const QColor& c) {
    return dvp::DvRGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                      static_cast<unsigned>(c.blue()));
}

// The format must take exactly one int. "%d%%" with 42 gives "42%"; text beyond 63 characters is
// cut off by snprintf.
std::string Percent(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// ---- the bar ----

bool VcTextProgressCtrl::Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id) {
    return CreateChild(parent, r, id);
}

int VcTextProgressCtrl::OnCreate() {
    QPalette pal = QGuiApplication::palette();
    barColor = FromQColor(pal.color(QPalette::Highlight));
    backColor = FromQColor(pal.color(QPalette::Base));
    // The text colours are the two ground colours swapped, so text over the filled part appears in
    // the base colour and text over the rest in the highlight colour.
    textOnBackColor = barColor;
    textOnBarColor = backColor;
    if (QWidget* w = dvui::DvClientWidget(this)) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setMinimumHeight(18);
    }
    return 0;
}

// Width in pixels of the filled part. With a range of 0 to 100, pos 25 and a client width of 200,
// it returns 50. An empty or reversed range gives 0, which also avoids a division by zero.
int VcTextProgressCtrl::FilledWidth() const {
    if (maxPos <= minPos)
        return 0;
    double f = static_cast<double>(pos - minPos) / static_cast<double>(maxPos - minPos);
    return static_cast<int>(f * GetClientRect().Width());
}

// Returns the previous position, or -1 without storing anything if the control has not been
// created. A repaint is requested only when the filled width changes: on a 50 pixel bar with range
// 0 to 100, going from 10 to 11 stays at 5 pixels.
int VcTextProgressCtrl::SetPos(int position) {
    if (!IsCreated())
        return -1;
    int old = pos;
    pos = position;
    int width = FilledWidth();
    if (width != lastWidth) {
        lastWidth = width;
        Invalidate();
        UpdateWindow();
    }
    return old;
}

void VcTextProgressCtrl::SetRange(int minimum, int maximum) {
    minPos = minimum;
    maxPos = maximum;
    // No computed width matches -1 while pos lies within the range, so the next SetPos repaints
    // even if the position is the same. Changing the range does not itself repaint.
    lastWidth = -1;
}

void VcTextProgressCtrl::SetText(const char* t) {
    std::string next = t ? t : "";
    if (next == text)
        return;
    text = next;
    Invalidate();
    UpdateWindow();
}

// The size counts the terminator: "Hello" with size 4 yields "Hel" and returns 3. With a null
// buffer or a size of 0 or less, nothing is written.
int VcTextProgressCtrl::GetText(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return 0;
    int n = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

void VcTextProgressCtrl::SetShowText(int flag) {
    if (flag == showText)
        return;
    showText = flag;
    Invalidate();
    UpdateWindow();
}

// Explicit text takes precedence over the computed percentage, which is truncated: position 2 in a
// range of 0 to 3 shows "66%". An empty result tells OnPaint to draw no text.
std::string VcTextProgressCtrl::ShownText() const {
    if (!showText)
        return {};
    if (!text.empty())
        return text;
    int percent =
        maxPos > minPos ? static_cast<int>(100.0 * (pos - minPos) / (maxPos - minPos)) : 0;
    return Percent("%d%%", percent);
}

void VcTextProgressCtrl::OnSize(unsigned type, int cx, int cy) {
    DvWnd::OnSize(type, cx, cy);
    // The cached width belongs to the old size, so it is dropped to make the next SetPos repaint.
    lastWidth = -1;
}

void VcTextProgressCtrl::OnPaint(dvui::DvPaintStruct& ps) {
    if (minPos >= maxPos)
        return;
    QPainter& p = ps.Painter();
    dvui::DvRect r = GetClientRect();
    int filled = FilledWidth();
    // The two rectangles meet at the filled width and together cover the client area. They serve
    // both as fills and as clip regions for the text.
    QRect left(0, 0, filled, r.Height());
    QRect right(filled, 0, r.Width() - filled, r.Height());
    p.fillRect(left, ToQColor(barColor));
    p.fillRect(right, ToQColor(backColor));
    std::string shown = ShownText();
    if (shown.empty())
        return;
    QString t = QString::fromStdString(shown);
    QRect all(0, 0, r.Width(), r.Height());
    // Twice: each part of the text in the colour that reads on its ground.
    p.setClipRect(left);
    // Both passes lay the text out in the same full rectangle, so the glyphs line up where the
    // clip changes, even in the middle of a letter.
    p.setPen(ToQColor(textOnBarColor));
    p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, t);
    p.setClipRect(right);
    p.setPen(ToQColor(textOnBackColor));
    p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, t);
}

// ---- the window ----

// Reports queued from another thread find the window still there.
VcProgressWnd::VcProgressWnd() {
    VcLiveWindows<VcProgressWnd>::Add(this);
}

VcProgressWnd::~VcProgressWnd() {
    // From here on Alive rejects this pointer, so reports still queued for the window are dropped.
    VcLiveWindows<VcProgressWnd>::Remove(this);
}

bool VcProgressWnd::Create(dvui::DvWnd* parent) {
    return CreateModeless(parent);
}

bool VcProgressWnd::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    w->setWindowFlags(Qt::Tool | Qt::WindowTitleHint);
    w->resize(360, 110);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(w));
    if (!currentBar.Create(this, {0, 0, 340, 20}, 1023))
        return false;
    layout->addWidget(dvui::DvFrameWidget(&currentBar));
    layout->addWidget(new QLabel(w));
    if (!totalBar.Create(this, {0, 0, 340, 20}, 1022))
        return false;
    layout->addWidget(dvui::DvFrameWidget(&totalBar));
    currentBar.SetShowText(1);
    totalBar.SetShowText(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), w);
    cancel_->hide();
    // The handler reads stop_ at click time, so OfferCancel can replace the function later without
    // reconnecting.
    QObject::connect(cancel_, &QPushButton::clicked, [this] {
        if (stop_)
            stop_();
    });
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    // The window starts hidden; Step shows it when a mode 1 report arrives below 10 percent.
    ShowWindow(dvui::SW_HIDE);
    return true;
}

// An empty function withdraws the offer and hides the button.
void VcProgressWnd::OfferCancel(std::function<void()> stop) {
    stop_ = std::move(stop);
    if (cancel_)
        cancel_->setVisible(bool(stop_));
}

// The text is used only for kind 0, where "a.dat" becomes "[a.dat] Loading...". An unknown kind
// sets an empty title.
void VcProgressWnd::SetTitle(const VcString& text, int32_t kind) {
    std::string title;
    switch (kind) {
    case 0:
        title = std::string("[") + text.GetString() + "] Loading...";
        break;
    case 1:
        title = "Generating Mesh...";
        break;
    case 2:
        title = "Calculating...";
        break;
    case 3:
        title = "Exporting...";
        break;
    default:
        break;
    }
    SetWindowText(title.c_str());
}

// Here a of b is the progress within the current part, and c of d is the part's number, counted
// from 1. Modes 2 to 4 ignore c and d in their output, yet d must still be positive.
void VcProgressWnd::Step(short mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    // VgReportProgress tests the mode before queueing, but it may change before the queued call
    // runs, so it is looked at again here.
    if (vgGVariable.messageMode == 1) {
        ShowWindow(dvui::SW_HIDE);
        return;
    }
    // The callers pass positive counts; anything else shows nothing.
    if (b <= 0 || d <= 0)
        return;
    double part = static_cast<double>(a) / b;
    double base = c != 1 ? static_cast<double>(c - 1) / d * 100.0 : 0.0;
    int current = static_cast<int>(part * 100.0);
    // Scales progress within the part into that part's share of the whole. With a=50, b=100, c=2,
    // d=4, the share runs from 25 to 50, giving 37.5, truncated to 37.
    int total = static_cast<int>(part * (static_cast<double>(c) / d * 100.0 - base) + base);
    switch (mode) {
    case 1:
        currentBar.SetText(Percent("Current Processing... %d%%", current).c_str());
        currentBar.SetPos(current);
        totalBar.SetText(Percent("Total Processing... %d%%", total).c_str());
        totalBar.SetPos(total);
        if (a == b)
            currentBar.SetPos(100);
        // The last step of the last part ends the whole job, so the window is hidden; finishing an
        // earlier part leaves it as it is.
        if (a == b && c == d) {
            ShowWindow(dvui::SW_HIDE);
            currentBar.SetPos(100);
            totalBar.SetPos(100);
        }
        if (current < 10)
            ShowWindow(dvui::SW_SHOW);
        break;
    case 2:
        totalBar.SetText(Percent("Processing completed %d%%", current).c_str());
        totalBar.SetPos(current);
        break;
    case 3:
        currentBar.SetText(Percent("Processing completed %d%%", current).c_str());
        currentBar.SetPos(current);
        break;
    case 4:
        currentBar.SetText("Wait a Moment!!...");
        currentBar.SetPos(current);
        break;
    default:
        break;
    }
}

// ---- the report functions ----
// They may be called from a drawing thread: the windows are then updated
// from the user-interface loop, and the caller does not wait.

namespace {

// A report queued from another thread finds its window still there.
template <class W> bool Alive(W* wnd) {
    // The registry is asked first because wnd may point to a destroyed window; IsCreated may be
    // called only once the pointer is known to be held.
    return VcLiveWindows<W>::Holds(wnd) && wnd->IsCreated();
}

} // namespace

// The void pointer must have been made from a VcProgressWnd pointer, since static_cast cannot
// check it. The other report functions rely on the same rule for their own types.
void VgReportTitle(void* progress, VcString& text, int32_t kind) {
    auto* wnd = static_cast<VcProgressWnd*>(progress);
    if (!wnd)
        return;
    // The lambda may run after the caller has returned, so it captures a copy and not the caller's
    // reference.
    VcString copy = text;
    dvui::DvRunOnUiThread([wnd, copy, kind] {
        if (Alive(wnd))
            wnd->SetTitle(copy, kind);
    });
}

void VgReportProgress(void* progress, short mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    auto* wnd = static_cast<VcProgressWnd*>(progress);
    if (!wnd || vgGVariable.messageMode != 0)
        return;
    dvui::DvRunOnUiThread([wnd, mode, a, b, c, d] {
        if (Alive(wnd))
            wnd->Step(mode, a, b, c, d);
    });
}

void VgReportStatus(int pane, const char* text, void* status) {
    auto* bar = static_cast<VcStatusBar*>(status);
    if (!bar)
        return;
    // Null text becomes an empty string, and the copy keeps the characters available until the
    // queued call runs.
    std::string copy = text ? text : "";
    dvui::DvRunOnUiThread([bar, pane, copy] {
        if (Alive(bar))
            bar->SetPaneText(pane, copy.c_str());
    });
}

// Only the text is forwarded; the numbers and the two trailing strings are ignored.
void VgReportOutput(void* output, VcString& text, short, int32_t, int32_t, const char*,
                    const char*) {
    auto* bar = static_cast<VcOutputDlg*>(output);
    if (!bar)
        return;
    VcString copy = text;
    dvui::DvRunOnUiThread([bar, copy] {
        if (Alive(bar))
            bar->AddText(copy);
    });
}

// Only the functions are set here; the target windows arrive as void pointers with each call.
void VgConnectReportCallbacks(VcGL& gl) {
    gl.titleCallback = VgReportTitle;
    gl.progressCallback = VgReportProgress;
    gl.outputCallback = VgReportOutput;
    gl.statusCallback = VgReportStatus;
}
