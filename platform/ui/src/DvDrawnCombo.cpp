/*
 * A combo box whose rows and closed field are drawn by its owner object through DrawItem.
 * DvDrawnComboBox keeps the public calls and the notifications, while a QComboBox subclass holds
 * the rows, their data and the choice. A row delegate and the box's paint event both draw through
 * the owner, and an event filter on the open list offers it presses first. Since the Qt widget may
 * outlive the owner, callbacks from Qt check that the two still belong together before using it.
 * Changes made by code run under quiet_, so they send no CBN_SELCHANGE.
 */
#include "dvui/DvDrawnCombo.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

#include <algorithm>
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// The row's data has a role of its own, apart from the text and the roles Qt uses.
constexpr int kDataRole = Qt::UserRole + 1;

// The owner while it still owns the box: the widget may outlive the object
// until Qt deletes it.
DvDrawnComboBox* Live(const QWidget* box, DvDrawnComboBox* owner) {
    return box && DvWndFromWidget(box) == owner ? owner : nullptr;
}

// Draws through the owner on a picture of the rectangle's size, then shows it.
void PaintThroughOwner(QPainter* painter, const QRect& r, DvDrawnComboBox* owner, int row,
                       unsigned state) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    dvp::DvImage image(r.width(), r.height());
    image.Fill(DvGetSysColor(COLOR_WINDOW));
    {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        DvDrawItemStruct item;
        item.dc = dc.get();
        item.rcItem = {0, 0, r.width(), r.height()};
        item.itemState = state;
        item.ctlId = owner->GetDlgCtrlID();
        item.itemId = row;
        owner->DrawItem(item);
    }
    painter->drawImage(r.topLeft(), dvp::DvQImage(image));
}

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QWidget* box, DvDrawnComboBox* owner)
        : QStyledItemDelegate(box), box_(box), owner_(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!Live(box_, owner_))
            return;
        unsigned state = 0;
        if (option.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled))
            state |= ODS_DISABLED;
        PaintThroughOwner(painter, option.rect, owner_, index.row(), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The height is asked from the owner at layout time; 16 stands in once the owner is gone.
        return {option.rect.width(), Live(box_, owner_) ? owner_->GetItemHeight() : 16};
    }

private:
    QWidget* box_;
    DvDrawnComboBox* owner_;
};

class DrawnCombo : public QComboBox {
public:
    DrawnCombo(QWidget* parent, DvDrawnComboBox* owner) : QComboBox(parent), owner_(owner) {}
    int droppedWidth = 0;
    // Set when the owner took a press on the list, so that ListPressFilter also swallows the
    // release that follows.
    bool pressTaken = false;

    void showPopup() override {
        if (!Live(this, owner_))
            return;
        // Sent before the list opens, so the owner can still fill or change the rows.
        owner_->OnNotify(CBN_DROPDOWN);
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        // Only widens the list: a droppedWidth below the popup's own width has no effect. The
        // popup must be shown first, as Qt sets its size then.
        if (droppedWidth > popup->width())
            popup->resize(droppedWidth, popup->height());
    }
    void hidePopup() override {
        // Read before the base call, which hides the list. Closing a list that is not open thus
        // sends no CBN_CLOSEUP.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        // After the choice the closing click makes, as the owner reads it then.
        if (wasOpen && Live(this, owner_))
            QMetaObject::invokeMethod(
                this,
                [box = QPointer<DrawnCombo>(this), owner = owner_] {
                    // The call runs later from the event loop, when the box or its owner may be
                    // gone, so both are checked again.
                    if (box && DvWndFromWidget(box) == owner)
                        owner->OnNotify(CBN_CLOSEUP);
                },
                Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The style draws only the frame and the arrow; the chosen row's content comes from the
        // owner below.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        QRect edit =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        unsigned state = ODS_COMBOBOXEDIT;
        if (!isEnabled())
            state |= ODS_DISABLED;
        // A focused field is also marked selected, so the owner draws it in the same way as a
        // highlighted row.
        if (hasFocus())
            state |= ODS_FOCUS | ODS_SELECTED;
        if (Live(this, owner_))
            PaintThroughOwner(&painter, edit, owner_, currentIndex(), state);
    }

private:
    DvDrawnComboBox* owner_;
};

// Offers presses on the open list's rows to the owner first.
class ListPressFilter : public QObject {
public:
    ListPressFilter(DrawnCombo* box, DvDrawnComboBox* owner)
        : QObject(box), box_(box), owner_(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (!Live(box_, owner_))
            return false;
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            // Cleared on each new press, so a press whose release never arrived cannot swallow a
            // later one.
            box_->pressTaken = false;
            if (m->button() != Qt::LeftButton)
                return false;
            QPoint p = m->position().toPoint();
            QModelIndex index = box_->view()->indexAt(p);
            if (!index.isValid())
                return false;
            QRect r = box_->view()->visualRect(index);
            // The owner gets the point relative to the row: a press at (30, 45) on a row whose
            // rectangle starts at (0, 40) arrives as (30, 5). If it returns true, the list sees
            // neither press nor release, so it stays open and chooses nothing.
            box_->pressTaken =
                owner_->OnListButtonDown(index.row(), {p.x() - r.left(), p.y() - r.top()});
            return box_->pressTaken;
        }
        // The list chooses on the release that follows a press.
        if (e->type() == QEvent::MouseButtonRelease && box_->pressTaken) {
            box_->pressTaken = false;
            return true;
        }
        return false;
    }

private:
    DrawnCombo* box_;
    DvDrawnComboBox* owner_;
};

// Null until Create has attached a box, or once the widget is gone. The methods below test for it
// and then do nothing or return their failure value.
DrawnCombo* Box(const DvDrawnComboBox* c) {
    return dynamic_cast<DrawnCombo*>(DvFrameWidget(c));
}

} // namespace

bool DvDrawnComboBox::Create(DvWnd* parent, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    auto* box = new DrawnCombo(host, this);
    box->setItemDelegate(new RowDelegate(box, this));
    // Qt runs the filter installed last first, so this one sees a press before those the combo box
    // itself put on the viewport.
    box->view()->viewport()->installEventFilter(new ListPressFilter(box, this));
    box->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(box, box, parent, true);
    SetDlgCtrlID(id);
    QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), box,
                     [this, box](int) {
                         // Qt reports changes of the index made by code as well as by the user;
                         // quiet_ holds back the former.
                         if (!quiet_ && DvWndFromWidget(box) == this)
                             OnNotify(CBN_SELCHANGE);
                     });
    // Qt sends activated only for a choice by the user, even if the row is already current.
    // Choosing the same row again therefore gives CBN_SELENDOK without CBN_SELCHANGE.
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this, box](int) {
        if (DvWndFromWidget(box) == this)
            OnNotify(CBN_SELENDOK);
    });
    box->show();
    return true;
}

void DvDrawnComboBox::SetItemHeight(int height) {
    itemHeight_ = std::max(1, height);
    if (DrawnCombo* box = Box(this)) {
        // The view keeps the row sizes it has measured, so it must lay out again to ask the
        // delegate for the new height.
        box->view()->doItemsLayout();
        box->update();
    }
}

int DvDrawnComboBox::AddString(const char* text) {
    return InsertString(-1, text);
}

// index -1 appends, and an index equal to the count does the same. Returns the row's index, or -1
// without a box or for an index out of range. A null text makes an empty row.
int DvDrawnComboBox::InsertString(int index, const char* text) {
    DrawnCombo* box = Box(this);
    if (!box || index < -1 || index > box->count())
        return -1;
    if (index == -1)
        index = box->count();
    // Covers both the choice Qt makes when the first row arrives and its undoing below, so the
    // owner hears of neither.
    quiet_ = true;
    box->insertItem(index, QString::fromUtf8(text ? text : ""));
    box->setItemData(index, QVariant::fromValue<qulonglong>(0), kDataRole);
    // A row put into an empty box is not chosen by it.
    if (box->count() == 1)
        box->setCurrentIndex(-1);
    quiet_ = false;
    return index;
}

// Returns the number of rows left, or -1 on a bad index. Removing the current row can make Qt
// choose a neighbour, which is not reported; read GetCurSel afterwards if it matters.
int DvDrawnComboBox::DeleteString(int index) {
    DrawnCombo* box = Box(this);
    if (!box || index < 0 || index >= box->count())
        return -1;
    quiet_ = true;
    box->removeItem(index);
    quiet_ = false;
    return box->count();
}

void DvDrawnComboBox::ResetContent() {
    if (DrawnCombo* box = Box(this)) {
        quiet_ = true;
        box->clear();
        quiet_ = false;
    }
}

int DvDrawnComboBox::GetCount() const {
    DrawnCombo* box = Box(this);
    return box ? box->count() : 0;
}

std::string DvDrawnComboBox::GetLBText(int index) const {
    DrawnCombo* box = Box(this);
    if (!box || index < 0 || index >= box->count())
        return {};
    return box->itemText(index).toStdString();
}

// Counts UTF-8 bytes, as in the string GetLBText returns, not characters: "é" counts as 2.
int DvDrawnComboBox::GetLBTextLen(int index) const {
    DrawnCombo* box = Box(this);
    if (!box || index < 0 || index >= box->count())
        return -1;
    return static_cast<int>(box->itemText(index).toStdString().size());
}

bool DvDrawnComboBox::SetItemData(int index, std::uintptr_t data) {
    DrawnCombo* box = Box(this);
    if (!box || index < 0 || index >= box->count())
        return false;
    // Stored as a 64-bit number, wide enough for a pointer. The box does not own what it points
    // to.
    box->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return true;
}

std::uintptr_t DvDrawnComboBox::GetItemData(int index) const {
    DrawnCombo* box = Box(this);
    if (!box || index < 0 || index >= box->count())
        return static_cast<std::uintptr_t>(CB_ERR);
    // Data equal to the CB_ERR value returned above cannot be told from a bad index.
    return static_cast<std::uintptr_t>(box->itemData(index, kDataRole).toULongLong());
}

namespace {
// Looks from the row after start to the last one, ignoring case: start -1 begins at row 0, start 2
// at row 3. An empty text finds nothing; as a prefix it would otherwise match the first row looked
// at.
int Find(const DrawnCombo* box, int start, const char* text, bool exact) {
    if (!box || !text || !*text)
        return -1;
    const QString t = QString::fromUtf8(text);
    for (int i = std::max(0, start + 1); i < box->count(); ++i) {
        const QString s = box->itemText(i);
        if (exact ? s.compare(t, Qt::CaseInsensitive) == 0 : s.startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
} // namespace

int DvDrawnComboBox::FindString(int start, const char* text) const {
    return Find(Box(this), start, text, false);
}

int DvDrawnComboBox::FindStringExact(int start, const char* text) const {
    return Find(Box(this), start, text, true);
}

int DvDrawnComboBox::GetCurSel() const {
    DrawnCombo* box = Box(this);
    return box ? box->currentIndex() : -1;
}

// An index out of range clears the choice. The owner is not notified, so a caller that needs the
// effects of CBN_SELCHANGE must bring them about itself.
void DvDrawnComboBox::SetCurSel(int index) {
    if (DrawnCombo* box = Box(this)) {
        quiet_ = true;
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
        quiet_ = false;
        box->update();
    }
}

void DvDrawnComboBox::SetDroppedWidth(int width) {
    droppedWidth_ = std::max(0, width);
    if (DrawnCombo* box = Box(this))
        box->droppedWidth = droppedWidth_;
}

// Goes through the overridden showPopup and hidePopup, so opening or closing by code sends the
// same notifications as the user's click.
void DvDrawnComboBox::ShowDropDown(bool show) {
    if (DrawnCombo* box = Box(this)) {
        if (show)
            box->showPopup();
        else
            box->hidePopup();
    }
}

bool DvDrawnComboBox::GetDroppedState() const {
    DrawnCombo* box = Box(this);
    return box && box->view()->isVisible();
}

// Repaints the rows through DrawItem, for when data the owner draws from has changed but the rows
// have not.
void DvDrawnComboBox::RedrawList() {
    if (DrawnCombo* box = Box(this))
        box->view()->viewport()->update();
}

// Empty while the list is closed. The rectangle is in the list viewport's coordinates, the ones
// presses arrive in before they are made relative to a row.
DvRect DvDrawnComboBox::GetListItemRect(int row) const {
    DrawnCombo* box = Box(this);
    if (!box || !box->view()->isVisible() || row < 0 || row >= box->count())
        return {};
    QRect r = box->view()->visualRect(box->model()->index(row, 0));
    // QRect's right and bottom name the last pixel inside, DvRect's the one after: a row 100 wide
    // at 0 has right() 99 and gives 100.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Draws nothing by default, leaving the plain window colour PaintThroughOwner filled in.
void DvDrawnComboBox::DrawItem(DvDrawItemStruct&) {}

bool DvDrawnComboBox::OnListButtonDown(int, DvPoint) {
    return false;
}

// Without a parent the notification is dropped. The message carries this object's pointer in its
// last parameter, so the receiver must cast it back to DvDrawnComboBox. A class that overrides
// this sees the codes first and must call it to pass them on.
void DvDrawnComboBox::OnNotify(unsigned code) {
    if (DvWnd* owner = GetParent())
        owner->SendMessage(WM_COMMAND,
                           static_cast<WPARAM>(MakeLParam(static_cast<int>(GetDlgCtrlID()),
                                                          static_cast<int>(code))),
                           reinterpret_cast<LPARAM>(this));
}

} // namespace dvui
