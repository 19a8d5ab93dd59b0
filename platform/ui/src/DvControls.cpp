/*
 * Wraps Qt widgets behind control classes that speak in Win32-style styles, codes and messages.
 * Create builds the Qt widget under the parent's client widget and attaches it to the wrapper;
 * later calls find that widget again through DvFrameWidget and fall back to a neutral result when
 * the cast yields null. User actions on scroll bars, buttons, combo boxes and tab bars travel from
 * a Qt signal through a lambda to the owner's SendMessage, with the wrapper or a header naming it
 * as the LPARAM. Combo boxes and tabs raise quiet_ while code changes them, so the owner isn't
 * told of those changes.
 */
#include "dvui/DvControls.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include "dvui/DvDraw.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// Translates a Qt slider action into the SB_ code an owner expects. Whatever isn't a step, a page
// or a jump to an end, a handle drag above all, is reported as SB_THUMBTRACK.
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

// qobject_cast gives null for a null widget or one of another class, so callers test the result
// before using it. The similar helpers for the other controls rely on the same rule.
QScrollBar* Bar(const DvScrollBar* bar) {
    return qobject_cast<QScrollBar*>(DvFrameWidget(bar));
}
// A tool button whose owner may draw it.
class ButtonWidget : public QToolButton {
public:
    explicit ButtonWidget(QWidget* parent) : QToolButton(parent) {}
    bool ownerDraw = false;

protected:
    // Qt's own painting is used unless owner drawing is on and the widget still maps to a
    // DvButton; otherwise the wrapper's DrawItem paints the whole button.
    void paintEvent(QPaintEvent* e) override {
        auto* owner = dynamic_cast<DvButton*>(DvWndFromWidget(this));
        if (!ownerDraw || !owner) {
            QToolButton::paintEvent(e);
            return;
        }
        // The bits are combined, not exclusive: a button that is held down and has the focus
        // yields ODS_SELECTED | ODS_FOCUS.
        unsigned state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (!isEnabled())
            state |= ODS_DISABLED;
        if (hasFocus())
            state |= ODS_FOCUS;
        DvPaintOwnerDrawn(this, [owner, state](dvp::DvDC* dc, const DvRect& r) {
            DvDrawItemStruct item;
            item.dc = dc;
            item.rcItem = r;
            item.itemState = state;
            item.ctlId = owner->GetDlgCtrlID();
            owner->DrawItem(item);
        });
    }
};

QToolButton* Button(const DvButton* b) {
    return qobject_cast<QToolButton*>(DvFrameWidget(b));
}

} // namespace

// Returns false and changes nothing if this wrapper already has a widget or the parent has no
// client widget. Each Create below opens with the same test, so a wrapper can't be given a second
// widget while it is created.
bool DvScrollBar::Create(DvWnd* parent, bool horizontal, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    // Stored because the notify lambda needs it later to choose between WM_HSCROLL and WM_VSCROLL.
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
        // sliderPosition is read rather than value because Qt emits actionTriggered after moving
        // the slider position but before updating the value. With the value at 10 and a single
        // step of 1, a step down sends 11, while GetScrollPos still returns 10 inside the owner's
        // handler.
        WPARAM wp = static_cast<WPARAM>(MakeLParam(static_cast<int>(code), b->sliderPosition()));
        owner->SendMessage(horizontal_ ? WM_HSCROLL : WM_VSCROLL, wp,
                           reinterpret_cast<LPARAM>(this));
    };
    // notify is captured by copy since it is a local of Create and the connection outlives the
    // call. Passing bar as the context object ends the connection when the widget is destroyed.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                     [notify](int action) { notify(ScrollCode(action)); });
    // Letting go of the handle sends the final position first and the end mark second. Dragging to
    // 40 thus gives SB_THUMBTRACK messages, then SB_THUMBPOSITION with 40, then SB_ENDSCROLL.
    // Clicks on the arrows or the trough don't release a handle, so they send only their step
    // code.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [notify] {
        notify(SB_THUMBPOSITION);
        notify(SB_ENDSCROLL);
    });
    return true;
}

// Qt pulls the current position into the new range if it falls outside. The owner gets no message
// for this, because only actions and handle releases are connected.
void DvScrollBar::SetScrollRange(int min, int max) {
    if (QScrollBar* b = Bar(this))
        b->setRange(min, max);
}

// Either pointer may be null when the caller wants just one bound. Without a widget the requested
// bounds are set to 0.
void DvScrollBar::GetScrollRange(int* min, int* max) const {
    QScrollBar* b = Bar(this);
    if (min)
        *min = b ? b->minimum() : 0;
    if (max)
        *max = b ? b->maximum() : 0;
}

// The page sets the page step and the handle's length but takes nothing off the range: with a
// range of 0 to 100 and a page of 10, the last position is still 100.
void DvScrollBar::SetPageSize(int page) {
    if (QScrollBar* b = Bar(this))
        b->setPageStep(page);
}

int DvScrollBar::GetPageSize() const {
    QScrollBar* b = Bar(this);
    return b ? b->pageStep() : 0;
}

// Returns the position from before the call. Qt clamps the new one to the range, so GetScrollPos
// may differ from pos afterwards. setValue doesn't emit actionTriggered, hence an owner may call
// this from its scroll handler without causing another message.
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
    auto* button = new ButtonWidget(host);
    button->setText(QString::fromUtf8(text ? text : ""));
    button->setAutoRaise(false);
    // Without a focus policy, a click leaves the keyboard focus where it was, for instance in an
    // edit field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMouseTracking(true);
    button->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(button, button, parent, true);
    SetDlgCtrlID(id);
    QObject::connect(button, &QToolButton::clicked, button, [this, button] {
        // Confirms that the widget still belongs to this wrapper before calling into it.
        if (DvWndFromWidget(button) == this)
            OnClicked();
    });
    button->show();
    return true;
}

// Reports the click to the parent as WM_COMMAND, built from the control id and BN_CLICKED. The
// LPARAM holds the DvButton pointer, not a native window handle. Without a parent the click goes
// nowhere.
void DvButton::OnClicked() {
    if (DvWnd* owner = GetParent())
        owner->SendMessage(WM_COMMAND,
                           static_cast<WPARAM>(MakeLParam(static_cast<int>(GetDlgCtrlID()), BN_CLICKED)),
                           reinterpret_cast<LPARAM>(this));
}

bool DvButton::IsPressed() const {
    QToolButton* b = Button(this);
    return b && b->isDown();
}

void DvButton::SetOwnerDraw(bool on) {
    // ButtonWidget has no Q_OBJECT macro, so dynamic_cast is what tells it apart from a plain
    // QToolButton.
    if (auto* b = dynamic_cast<ButtonWidget*>(Button(this))) {
        b->ownerDraw = on;
        // Schedules a repaint so that the new drawing mode shows at once rather than at the next
        // unrelated paint.
        b->update();
    }
}

bool DvButton::IsOwnerDraw() const {
    auto* b = dynamic_cast<ButtonWidget*>(Button(this));
    return b && b->ownerDraw;
}

// Draws nothing by default. A button switched to owner drawing needs a class that overrides this
// to give it a face.
void DvButton::DrawItem(DvDrawItemStruct&) {}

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

// Qt ignores setChecked on a button that isn't checkable, so SetCheckable(true) has to come first.
// Any nonzero state counts as checked. The call doesn't emit clicked, so the owner gets no
// WM_COMMAND.
void DvButton::SetCheck(int state) {
    if (QToolButton* b = Button(this))
        b->setChecked(state != 0);
}

int DvButton::GetCheck() const {
    QToolButton* b = Button(this);
    return b && b->isChecked() ? 1 : 0;
}

// Takes the same route as a user's click, through the clicked signal to OnClicked, and toggles a
// checkable button. Qt does nothing here if the button is disabled.
void DvButton::Click() {
    if (QToolButton* b = Button(this))
        b->click();
}

// ---- DvEdit ----

namespace {
// An edit control holds either this widget or the QLineEdit found by Single, so at most one of the
// two helpers returns non-null. Methods below pick their branch by that result, not by multiLine_.
QPlainTextEdit* Multi(const DvEdit* e) {
    return qobject_cast<QPlainTextEdit*>(DvFrameWidget(e));
}
QLineEdit* Single(const DvEdit* e) {
    return qobject_cast<QLineEdit*>(DvFrameWidget(e));
}
} // namespace

// The ES_MULTILINE bit picks the widget class, which stays fixed from then on. The scroll bar and
// wrapping styles matter only to the multi-line form, WS_BORDER only to the single-line one.
bool DvEdit::Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    multiLine_ = (style & ES_MULTILINE) != 0;
    QWidget* w = nullptr;
    if (multiLine_) {
        auto* edit = new QPlainTextEdit(host);
        edit->setReadOnly(style & ES_READONLY);
        // Either horizontal style turns wrapping off. ES_MULTILINE | WS_VSCROLL, for example,
        // wraps at the widget's width with a permanent vertical bar and no horizontal one; adding
        // ES_AUTOHSCROLL stops the wrapping but still shows no horizontal bar.
        edit->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                       : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
        w = edit;
    } else {
        auto* edit = new QLineEdit(host);
        edit->setReadOnly(style & ES_READONLY);
        edit->setFrame(style & WS_BORDER);
        w = edit;
    }
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(w, w, parent, true);
    SetDlgCtrlID(id);
    w->show();
    return true;
}

void DvEdit::SetText(const char* text) {
    QString t = QString::fromUtf8(text ? text : "");
    if (QPlainTextEdit* m = Multi(this))
        m->setPlainText(t);
    else if (QLineEdit* l = Single(this))
        l->setText(t);
}

std::string DvEdit::GetText() const {
    return GetText(0);
}

// A max of 0 or less means no limit. The limit counts bytes of the UTF-8 result, not characters,
// so an accented letter that takes two bytes uses up two of them.
std::string DvEdit::GetText(int max) const {
    std::string t;
    if (QPlainTextEdit* m = Multi(this))
        t = m->toPlainText().toStdString();
    else if (QLineEdit* l = Single(this))
        t = l->text().toStdString();
    if (max > 0 && t.size() > static_cast<size_t>(max))
        t.resize(static_cast<size_t>(max));
    return t;
}

// Counts text blocks, that is, lines ended by a break, so a long line wrapped on screen still
// counts once. An empty multi-line document has one block and gives 1, just as a created
// single-line field does.
int DvEdit::GetLineCount() const {
    if (QPlainTextEdit* m = Multi(this))
        return m->document()->blockCount();
    return IsCreated() ? 1 : 0;
}

// QPlainTextEdit scrolls vertically in lines, not pixels, so the bar's value serves directly as a
// zero-based line number.
int DvEdit::GetFirstVisibleLine() const {
    QPlainTextEdit* m = Multi(this);
    return m ? m->verticalScrollBar()->value() : 0;
}

void DvEdit::LineScroll(int lines) {
    if (QPlainTextEdit* m = Multi(this)) {
        QScrollBar* bar = m->verticalScrollBar();
        bar->setValue(bar->value() + lines);
    }
}

void DvEdit::SetReadOnly(bool on) {
    if (QPlainTextEdit* m = Multi(this))
        m->setReadOnly(on);
    else if (QLineEdit* l = Single(this))
        l->setReadOnly(on);
}

// Applies to the single-line field only. Zero or a negative max brings back 32767, QLineEdit's
// default length, and Qt cuts text already longer than the new limit.
void DvEdit::SetLimitText(int max) {
    if (QLineEdit* l = Single(this))
        l->setMaxLength(max > 0 ? max : 32767);
}

// ---- DvStatic ----

bool DvStatic::Create(DvWnd* parent, const char* text, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    auto* label = new QLabel(QString::fromUtf8(text ? text : ""), host);
    label->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(label, label, parent, false);
    SetDlgCtrlID(id);
    label->show();
    return true;
}

void DvStatic::SetText(const char* text) {
    if (auto* l = qobject_cast<QLabel*>(DvFrameWidget(this)))
        l->setText(QString::fromUtf8(text ? text : ""));
}

std::string DvStatic::GetText() const {
    auto* l = qobject_cast<QLabel*>(DvFrameWidget(this));
    return l ? l->text().toStdString() : std::string();
}

// ---- DvComboBox ----

namespace {
QComboBox* Combo(const DvComboBox* c) {
    return qobject_cast<QComboBox*>(DvFrameWidget(c));
}
} // namespace

bool DvComboBox::Create(DvWnd* parent, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    auto* box = new QComboBox(host);
    box->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(box, box, parent, true);
    SetDlgCtrlID(id);
    QObject::connect(
        box, QOverload<int>::of(&QComboBox::currentIndexChanged), box, [this, box](int) {
            // Changes made by AddString and SetCurSel stop here. Qt emits this signal only when
            // the index really changes, so picking the current entry again sends nothing.
            if (quiet_ || DvWndFromWidget(box) != this)
                return;
            if (DvWnd* owner = GetParent())
                owner->SendMessage(WM_COMMAND,
                                   static_cast<WPARAM>(
                                       MakeLParam(static_cast<int>(GetDlgCtrlID()), CBN_SELCHANGE)),
                                   reinterpret_cast<LPARAM>(this));
        });
    box->show();
    return true;
}

int DvComboBox::AddString(const char* text) {
    QComboBox* box = Combo(this);
    if (!box)
        return -1;
    // Adding the first entry to an empty box makes Qt select it, moving the index from -1 to 0.
    // Without the flag the owner would receive CBN_SELCHANGE for a choice nobody made.
    quiet_ = true;
    box->addItem(QString::fromUtf8(text ? text : ""));
    quiet_ = false;
    return box->count() - 1;
}

int DvComboBox::GetCount() const {
    QComboBox* box = Combo(this);
    return box ? box->count() : 0;
}

int DvComboBox::GetCurSel() const {
    QComboBox* box = Combo(this);
    return box ? box->currentIndex() : -1;
}

// Selects without telling the owner; an index of -1 clears the selection.
void DvComboBox::SetCurSel(int index) {
    if (QComboBox* box = Combo(this)) {
        quiet_ = true;
        box->setCurrentIndex(index);
        quiet_ = false;
    }
}

// Unlike SetCurSel, leaves quiet_ alone, so a changed index reaches the owner as CBN_SELCHANGE,
// just like a user's pick.
void DvComboBox::Choose(int index) {
    if (QComboBox* box = Combo(this))
        box->setCurrentIndex(index);
}

// ---- DvTabCtrl ----

namespace {
QTabBar* Tabs(const DvTabCtrl* t) {
    return qobject_cast<QTabBar*>(DvFrameWidget(t));
}
} // namespace

bool DvTabCtrl::Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    auto* tabs = new QTabBar(host);
    tabs->setShape((style & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    // Tabs keep the width of their own text and icon instead of stretching to fill the bar.
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    tabs->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(tabs, tabs, parent, false);
    SetDlgCtrlID(id);
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this, tabs](int) {
        // The mapping is tested before quiet_ because quiet_ is read through this.
        if (DvWndFromWidget(tabs) == this && !quiet_)
            Notify(TCN_SELCHANGE);
    });
    tabs->show();
    return true;
}

void DvTabCtrl::Notify(unsigned code) {
    DvWnd* owner = GetParent();
    if (!owner)
        return;
    // The header lives on the stack, so a handler must copy what it needs and not keep the pointer
    // after it returns.
    DvNmHdr header;
    header.from = this;
    header.idFrom = GetDlgCtrlID();
    header.code = code;
    owner->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header));
}

// Returns the index the tab was given, or -1 without a widget. The image number is kept even if no
// image list is set yet, so that SetImageList can supply the icon later; a negative number means
// no icon.
int DvTabCtrl::InsertItem(int index, const char* text, int image) {
    QTabBar* tabs = Tabs(this);
    if (!tabs)
        return -1;
    // The first tab inserted becomes current at once, which would otherwise send TCN_SELCHANGE.
    quiet_ = true;
    // Out-of-range positions are moved to the nearest end: with three tabs, 99 appends at 3 and -1
    // inserts at 0.
    index = std::clamp(index, 0, tabs->count());
    int at = tabs->insertTab(index, QString::fromUtf8(text ? text : ""));
    // imageOf_ runs parallel to the tabs, entry i belonging to tab i, so it must grow and shrink
    // at the same position as the bar. Making the tabs movable by the user would break this match.
    imageOf_.insert(imageOf_.begin() + at, image);
    if (images_ && image >= 0)
        tabs->setTabIcon(at, QIcon(DvImageListPixmap(*images_, image)));
    quiet_ = false;
    return at;
}

int DvTabCtrl::GetItemCount() const {
    QTabBar* tabs = Tabs(this);
    return tabs ? tabs->count() : 0;
}

std::string DvTabCtrl::GetItemText(int index) const {
    QTabBar* tabs = Tabs(this);
    return tabs ? tabs->tabText(index).toStdString() : std::string();
}

bool DvTabCtrl::SetItemText(int index, const char* text) {
    QTabBar* tabs = Tabs(this);
    if (!tabs || index < 0 || index >= tabs->count())
        return false;
    tabs->setTabText(index, QString::fromUtf8(text ? text : ""));
    return true;
}

bool DvTabCtrl::DeleteItem(int index) {
    QTabBar* tabs = Tabs(this);
    if (!tabs || index < 0 || index >= tabs->count())
        return false;
    // Removing the current tab makes Qt select another. That change is not announced, so the
    // caller has to read GetCurSel if it depends on the selection.
    quiet_ = true;
    tabs->removeTab(index);
    if (index < static_cast<int>(imageOf_.size()))
        imageOf_.erase(imageOf_.begin() + index);
    quiet_ = false;
    return true;
}

int DvTabCtrl::GetCurSel() const {
    QTabBar* tabs = Tabs(this);
    return tabs ? tabs->currentIndex() : -1;
}

// Returns the previous index, which is -1 if the bar had no tabs. QTabBar ignores an index outside
// its range, so the selection then stays as it was.
int DvTabCtrl::SetCurSel(int index) {
    QTabBar* tabs = Tabs(this);
    if (!tabs)
        return -1;
    int old = tabs->currentIndex();
    quiet_ = true;
    tabs->setCurrentIndex(index);
    quiet_ = false;
    return old;
}

void DvTabCtrl::SetImageList(DvImageList* images) {
    // Only the pointer is kept, so the list must outlive its use here, since InsertItem reads it
    // for later tabs. It is stored even before Create, and tabs inserted afterwards pick it up.
    images_ = images;
    QTabBar* tabs = Tabs(this);
    if (!tabs)
        return;
    // Rebuilds the icon of each existing tab from its remembered image number. A null list clears
    // the icons but keeps the numbers, so setting a list again restores them.
    for (int i = 0; i < tabs->count() && i < static_cast<int>(imageOf_.size()); ++i)
        tabs->setTabIcon(i, images && imageOf_[static_cast<size_t>(i)] >= 0
                                ? QIcon(DvImageListPixmap(*images, imageOf_[static_cast<size_t>(i)]))
                                : QIcon());
}

} // namespace dvui
