#include "dvui/DvTreeCtrl.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include "DvUiPrivate.h"

namespace dvui {

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QTreeWidget* Tree(const DvTreeCtrl* t) {
    return qobject_cast<QTreeWidget*>(DvFrameWidget(t));
}
QTreeWidgetItem* Q(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
HTREEITEM H(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}

void ShowImage(QTreeWidgetItem* item, const DvImageList* images) {
    const int image = item->data(0, kImageRole).toInt();
    item->setIcon(0, images && image >= 0 && image < images->GetImageCount()
                         ? QIcon(DvImageListPixmap(*images, image))
                         : QIcon());
}

// Keys reach the tree itself, not its viewport (the window's client).
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, DvTreeCtrl* owner) : QObject(parent), owner_(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const unsigned vk = DvVirtualKey(static_cast<QKeyEvent*>(e)->key());
        return vk != 0 && owner_->OnItemKeyDown(vk);
    }

private:
    DvTreeCtrl* owner_;
};

} // namespace

DvTreeCtrl::~DvTreeCtrl() {
    if (IsCreated())
        DestroyWindow();
}

bool DvTreeCtrl::Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id) {
    QWidget* host = DvClientWidget(parent);
    if (IsCreated() || !host)
        return false;
    style_ = style;
    auto* tree = new QTreeWidget(host);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setGeometry(r.left, r.top, r.Width(), r.Height());
    impl()->Attach(tree, tree->viewport(), parent, true);
    tree->installEventFilter(new KeyFilter(tree, this));
    SetDlgCtrlID(id);
    tree->show();
    return SendMessage(WM_CREATE) != -1 || (DestroyWindow(), false);
}

HTREEITEM DvTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                 HTREEITEM after, unsigned state) {
    QTreeWidget* tree = Tree(this);
    if (!tree || (parent && !ItemExists(parent)))
        return nullptr;
    auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(text ? text : "")));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    QTreeWidgetItem* owner = parent ? Q(parent) : tree->invisibleRootItem();
    int at = owner->childCount();
    if (after && owner->indexOfChild(Q(after)) >= 0)
        at = owner->indexOfChild(Q(after)) + 1;
    owner->insertChild(at, item);
    ShowImage(item, images_);
    if (state & TVIS_EXPANDED)
        item->setExpanded(true);
    return H(item);
}

bool DvTreeCtrl::ItemExists(HTREEITEM item) const {
    QTreeWidget* tree = Tree(this);
    if (!tree || !item)
        return false;
    // Handles are checked against the tree, never followed blindly.
    std::vector<QTreeWidgetItem*> stack = {tree->invisibleRootItem()};
    while (!stack.empty()) {
        QTreeWidgetItem* i = stack.back();
        stack.pop_back();
        for (int c = 0; c < i->childCount(); ++c) {
            if (i->child(c) == Q(item))
                return true;
            stack.push_back(i->child(c));
        }
    }
    return false;
}

void DvTreeCtrl::Forget(HTREEITEM item) {
    QTreeWidgetItem* q = Q(item);
    for (int c = 0; c < q->childCount(); ++c)
        Forget(H(q->child(c)));
    OnDeleteItem(item);
}

bool DvTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!ItemExists(item))
        return false;
    Forget(item);
    delete Q(item);
    return true;
}

void DvTreeCtrl::DeleteAllItems() {
    QTreeWidget* tree = Tree(this);
    if (!tree)
        return;
    while (tree->topLevelItemCount() > 0)
        DeleteItem(H(tree->topLevelItem(0)));
}

std::string DvTreeCtrl::GetItemText(HTREEITEM item) const {
    return ItemExists(item) ? Q(item)->text(0).toStdString() : std::string();
}

bool DvTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (!ItemExists(item))
        return false;
    image = Q(item)->data(0, kImageRole).toInt();
    selectedImage = Q(item)->data(0, kSelectedImageRole).toInt();
    return true;
}

bool DvTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    if (!ItemExists(item))
        return false;
    Q(item)->setData(0, kImageRole, image);
    Q(item)->setData(0, kSelectedImageRole, selectedImage);
    ShowImage(Q(item), images_);
    return true;
}

HTREEITEM DvTreeCtrl::GetParentItem(HTREEITEM item) const {
    return ItemExists(item) ? H(Q(item)->parent()) : nullptr;
}

HTREEITEM DvTreeCtrl::GetChildItem(HTREEITEM item) const {
    QTreeWidget* tree = Tree(this);
    if (!tree)
        return nullptr;
    QTreeWidgetItem* owner =
        item ? (ItemExists(item) ? Q(item) : nullptr) : tree->invisibleRootItem();
    return owner && owner->childCount() > 0 ? H(owner->child(0)) : nullptr;
}

namespace {
HTREEITEM Sibling(QTreeWidget* tree, QTreeWidgetItem* item, int step) {
    QTreeWidgetItem* owner = item->parent() ? item->parent() : tree->invisibleRootItem();
    const int at = owner->indexOfChild(item) + step;
    return at >= 0 && at < owner->childCount() ? H(owner->child(at)) : nullptr;
}
} // namespace

HTREEITEM DvTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return ItemExists(item) ? Sibling(Tree(this), Q(item), 1) : nullptr;
}

HTREEITEM DvTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    return ItemExists(item) ? Sibling(Tree(this), Q(item), -1) : nullptr;
}

bool DvTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* tree = Tree(this);
    if (!tree || (item && !ItemExists(item)))
        return false;
    tree->setCurrentItem(Q(item));
    return true;
}

HTREEITEM DvTreeCtrl::GetSelectedItem() const {
    QTreeWidget* tree = Tree(this);
    return tree ? H(tree->currentItem()) : nullptr;
}

HTREEITEM DvTreeCtrl::HitTest(DvPoint p, unsigned* flags) const {
    QTreeWidget* tree = Tree(this);
    if (flags)
        *flags = TVHT_NOWHERE;
    if (!tree)
        return nullptr;
    QTreeWidgetItem* item = tree->itemAt(p.x, p.y);
    if (!item)
        return nullptr;
    const QRect row = tree->visualItemRect(item);
    const int icon = tree->iconSize().width() > 0 ? tree->iconSize().width() : 16;
    const bool hasIcon = !item->icon(0).isNull();
    // The icon comes first in the row, the label after it.
    const int iconLeft = row.left() + 2;
    if (flags)
        *flags = hasIcon && p.x >= iconLeft && p.x < iconLeft + icon ? TVHT_ONITEMICON
                                                                     : TVHT_ONITEMLABEL;
    if (p.x < row.left())
        *flags = TVHT_NOWHERE;
    return H(item);
}

DvRect DvTreeCtrl::GetItemRect(HTREEITEM item, bool textOnly) const {
    QTreeWidget* tree = Tree(this);
    if (!tree || !ItemExists(item))
        return {};
    QRect r = tree->visualItemRect(Q(item));
    if (textOnly && !Q(item)->icon(0).isNull())
        r.setLeft(r.left() + 2 + (tree->iconSize().width() > 0 ? tree->iconSize().width() : 16) +
                  4);
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void DvTreeCtrl::SetImageList(DvImageList* images) {
    images_ = images;
    QTreeWidget* tree = Tree(this);
    if (!tree)
        return;
    std::vector<QTreeWidgetItem*> stack = {tree->invisibleRootItem()};
    while (!stack.empty()) {
        QTreeWidgetItem* i = stack.back();
        stack.pop_back();
        for (int c = 0; c < i->childCount(); ++c) {
            ShowImage(i->child(c), images_);
            stack.push_back(i->child(c));
        }
    }
}

void DvTreeCtrl::OnDeleteItem(HTREEITEM) {}

bool DvTreeCtrl::OnItemKeyDown(unsigned) {
    return false;
}

} // namespace dvui
