/*
 * Fills the tree panes beside a view: files and models, saved views, and markup files with their
 * layers and entities. VcTreePane makes the tree widget, and the derived panes put items under its
 * first top-level item. Items carry their meaning in data roles: a kind, the address of the object
 * they stand for, a state number and, in the markup pane, an expanded flag. The trees do not own
 * those objects, so they have to be refreshed when the model changes. Markup items are filled on
 * expansion, and clicks on them act on the layers and are relayed through VgRelayToPeers.
 */
#include "dravelin_docframe/VcPanes.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <vector>
#include <memory>

#include "corvane/VcFile.h"
#include "corvane/VcEntity.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvResource.h"

#include "dvui/DvQt.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

std::string FileNameOf(const VcString& path) {
    char name[VD_FILENAME_SIZE] = {};
    // The length test keeps the name within the buffer, terminator included. A path that is too
    // long, or one the helper reports an error for, is returned whole.
    if (path.GetLength() >= VD_FILENAME_SIZE || VgGetFileName(path.GetString(), name) != 0)
        return path.GetString();
    return name;
}

// The pane's root: the first top-level item, made with the text on the
// pane's first item.
QTreeWidgetItem* PaneRoot(QTreeWidget* tree, int* count, const char* text, bool sorted) {
    if (!tree)
        return nullptr;
    // The counter goes up on every call, as the left side is evaluated first. The second test
    // makes a new root when the tree has been emptied in the meantime.
    if ((*count)++ == 0 || tree->topLevelItemCount() == 0) {
        auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(text)));
        root->setData(0, VD_ROLE_STATE, 4);
        if (sorted) {
            // Finds the first top-level item whose text is not less than the new one and inserts
            // before it, which keeps sorted roots in order.
            int at = 0;
            while (at < tree->topLevelItemCount() &&
                   tree->topLevelItem(at)->text(0).compare(root->text(0)) < 0)
                ++at;
            tree->insertTopLevelItem(at, root);
        } else {
            tree->addTopLevelItem(root);
        }
    }
    return tree->topLevelItem(0);
}

} // namespace

int VcTreePane::OnCreate() {
    QWidget* host = dvui::DvClientWidget(this);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new QTreeWidget(host);
    // Tree() finds the widget by this name, so the two must match.
    tree->setObjectName(QStringLiteral("paneTree"));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    return 0;
}

// Nothing to do: the layout made in OnCreate resizes the tree with its host.
void VcTreePane::OnSize(unsigned, int, int) {}

QTreeWidget* VcTreePane::Tree() const {
    QWidget* w = dvui::DvClientWidget(this);
    return w ? w->findChild<QTreeWidget*>(QStringLiteral("paneTree")) : nullptr;
}

std::vector<std::string> VcTreePane::RootItems() const {
    std::vector<std::string> out;
    QTreeWidget* tree = Tree();
    if (!tree || tree->topLevelItemCount() == 0)
        return out;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        out.push_back(root->child(i)->text(0).toStdString());
    return out;
}

// Looked up anew for each use, since the active view can change. Null without a frame, or when the
// active view is of another class, so callers must test it.
VcView* VcTreePane::View() const {
    dvui::DvFrameWnd* frame = GetParentFrame();
    return frame ? dynamic_cast<VcView*>(frame->GetActiveView()) : nullptr;
}

QTreeWidgetItem* VcTreePane::RootItem() const {
    QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
}

std::string VcTreePane::RootText() const {
    QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() ? tree->topLevelItem(0)->text(0).toStdString()
                                             : std::string();
}

short VcFileView::AddFile(VcFile* document) {
    QTreeWidgetItem* root = PaneRoot(Tree(), &itemCount, "Workspace", false);
    if (!root || !document)
        return 0;
    root->setExpanded(true);
    // When entityTree is set it takes over completely: it builds the items below the root and its
    // result is returned.
    if (entityTree)
        return entityTree(document, root);
    auto* item =
        new QTreeWidgetItem(QStringList(QString::fromStdString(FileNameOf(document->path))));
    item->setData(0, VD_ROLE_KIND, int(VD_ITEM_DOCUMENT));
    // The address is stored as a plain number; the item neither owns the document nor notices when
    // it goes away.
    item->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(document)));
    root->addChild(item);
    return 1;
}

short VcFileView::AddModelItem(const char* name) {
    // Shares itemCount with AddFile, so whichever is called first decides the text of the root.
    QTreeWidgetItem* root = PaneRoot(Tree(), &itemCount, "MODEL", true);
    if (!root || !name)
        return 0;
    auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(name)));
    item->setData(0, VD_ROLE_KIND, int(VD_ITEM_MODEL));
    root->addChild(item);
    root->setExpanded(true);
    return 1;
}

void VcFileView::ClearFiles() {
    QTreeWidget* tree = Tree();
    // takeChildren detaches the items without deleting them, hence qDeleteAll. The root stays for
    // the next file.
    if (tree && tree->topLevelItemCount())
        qDeleteAll(tree->topLevelItem(0)->takeChildren());
}

VcUserDefinedView::VcUserDefinedView() {
    OnCommand(ID_SAVE_CURRENT_VIEW, [this] { OnSaveCurrentView(); });
}

int VcUserDefinedView::OnCreate() {
    // -1 means the tree was not made, and the rest of this method depends on it.
    if (VcTreePane::OnCreate() == -1)
        return -1;
    QTreeWidget* tree = Tree();
    // Double clicks neither expand nor collapse.
    tree->setExpandsOnDoubleClick(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QTreeWidget::itemClicked, tree,
                     [this](QTreeWidgetItem* item, int) { OnItemClick(item); });
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree,
                     [this](const QPoint& p) { OnRightClick(p.x(), p.y()); });
    return 0;
}

short VcUserDefinedView::AddView(VcFile* document) {
    // The root is made on the first call alone; later calls just rebuild the list under it.
    if (viewCount++ == 0) {
        if (QTreeWidget* tree = Tree()) {
            auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("Defined View Space")));
            root->setData(0, VD_ROLE_KIND, int(VD_ITEM_VIEWS_ROOT));
            root->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(document)));
            root->setData(0, VD_ROLE_STATE, 4);
            tree->addTopLevelItem(root);
        }
    }
    Refresh();
    return 1;
}

// Rebuilds the children from the model. Pointers to the old items are dead afterwards, so do not
// hold one across this call.
void VcUserDefinedView::Refresh() {
    QTreeWidgetItem* root = RootItem();
    if (!root)
        return;
    qDeleteAll(root->takeChildren());
    FillViews(root);
    root->setExpanded(true);
}

// Appends and does not clear, which is why Refresh empties the root first. Returns 0 without an
// item or a view, and 1 without adding anything for an item that is not the views root.
short VcUserDefinedView::FillViews(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!item || !view)
        return 0;
    if (item->data(0, VD_ROLE_KIND).toInt() != VD_ITEM_VIEWS_ROOT)
        return 1;
    VgForEach<VS_VIEW_RECORD>(view->model.views, [item](VS_VIEW_RECORD& record) {
        if (!record.name[0])
            return;
        // The name field may be filled to its last byte without a terminator, so the length is
        // bounded by the field size.
        const std::string name(record.name, strnlen(record.name, sizeof record.name));
        auto* child = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
        child->setData(0, VD_ROLE_KIND, int(VD_ITEM_SAVED_VIEW));
        // The address of the record inside the model's list. OnItemClick turns it back into a
        // pointer, so the tree must be refreshed when records are removed.
        child->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(&record)));
        child->setData(0, VD_ROLE_STATE, 2);
        item->addChild(child);
    });
    return 1;
}

// Sends a line of text to the view's own window as copy data, and does nothing unless
// collaboration is on. SendMessage returns after the message is handled, so the pointer into line
// stays valid long enough. cbData leaves out the terminating zero.
void VgRelayToPeers(VcView* view, const std::string& line) {
    if (!view || !vgGVariable.collaboration || !view->IsCreated())
        return;
    dvui::DvCopyData data;
    data.dwData = 1060;
    data.cbData = static_cast<std::uint32_t>(line.size());
    data.lpData = line.data();
    view->SendMessage(dvui::WM_COPYDATA, 0, reinterpret_cast<dvui::LPARAM>(&data));
}

void VcUserDefinedView::OnItemClick(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!item || !view || item->data(0, VD_ROLE_KIND).toInt() != VD_ITEM_SAVED_VIEW)
        return;
    // State 3 marks the view last chosen; its siblings go back to 2 first, so that one item at
    // most carries the mark.
    if (QTreeWidgetItem* parent = item->parent())
        for (int i = 0; i < parent->childCount(); ++i)
            parent->child(i)->setData(0, VD_ROLE_STATE, 2);
    item->setData(0, VD_ROLE_STATE, 3);
    item->setSelected(true);
    VgRestoreSavedView(view, reinterpret_cast<const VS_VIEW_RECORD*>(
                                 item->data(0, VD_ROLE_OBJECT).value<quintptr>()));
    // The sender completes the line with the view's parameters.
    VgRelayToPeers(view, "SetView");
}

void VcUserDefinedView::OnRightClick(int x, int y) {
    VcView* view = View();
    QTreeWidget* tree = Tree();
    if (!view || !tree)
        return;
    // Saved views belong to 3D models and to DWG drawings' model space.
    if (!view->model.Is3DFile() &&
        !(view->model.fileType == VD_DOC_DWG && view->model.curPage == 1))
        return;
    QTreeWidgetItem* item = tree->itemAt(x, y);
    // The menu is offered on the root item alone, though the position may lie on a saved view.
    if (!item || item != RootItem())
        return;
    tree->setCurrentItem(item);
    const QPoint screen = tree->viewport()->mapToGlobal(QPoint(x, y));
    // notify is a member, and the message carries its address to WindowProc. The coordinates are
    // already screen coordinates, as the menu needs them.
    notify = {item, 21, screen.x(), screen.y()};
    SendMessage(VD_WM_VIEW_TREE, reinterpret_cast<dvui::WPARAM>(&notify), 0);
}

// Takes the request from OnRightClick and picks the submenu by the item's text: 0 for the root, 1
// for others. The literal has to match the root text given in AddView.
dvui::LRESULT VcUserDefinedView::WindowProc(unsigned msg, dvui::WPARAM wParam,
                                            dvui::LPARAM lParam) {
    if (msg == VD_WM_VIEW_TREE) {
        const auto* block = reinterpret_cast<const VcTreeNotify*>(wParam);
        if (block && block->code == 21 && block->item)
            ShowContextMenu(block->x, block->y, VD_VIEW_TREE_MENU,
                            block->item->text(0) == QStringLiteral("Defined View Space") ? 0 : 1);
        return 0;
    }
    return VcTreePane::WindowProc(msg, wParam, lParam);
}

// Builds a popup from one top-level entry of a menu resource, chosen by sub. If x and y are both
// -1 the menu opens near the tree's upper left corner.
void VcUserDefinedView::ShowContextMenu(int x, int y, unsigned menuId, int sub) {
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    if (x == -1 && y == -1) {
        const QPoint corner = tree->mapToGlobal(QPoint(5, 5));
        x = corner.x();
        y = corner.y();
    }
    auto* menu = new QMenu(tree);
    // popup() returns at once, so the menu cannot live on the stack; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    int top = -1;
    // The resource is a flat list of rows with a level. Each level 0 row starts a new top-level
    // entry and raises top, so with sub = 1 the rows after the second such row are used. Rows
    // deeper than level 1 are passed over.
    for (const dvp::MenuResource& row : dvp::LoadMenu(dvui::DvGetResourceModule(), menuId)) {
        if (row.level == 0) {
            ++top;
            continue;
        }
        if (top != sub || row.level != 1)
            continue;
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        const unsigned id = row.command;
        // The choice comes back to the pane as a WM_COMMAND, where handlers such as the one
        // registered in the constructor pick it up.
        QObject::connect(menu->addAction(QString::fromUtf8(row.text)), &QAction::triggered, tree,
                         [this, id] { SendMessage(dvui::WM_COMMAND, id, 0); });
    }
    // An empty menu is never shown and so never closes, which means it has to be deleted by hand.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(QPoint(x, y));
}

void VcUserDefinedView::OnSaveCurrentView() {
    if (VcView* view = View())
        if (std::unique_ptr<VcModalDialog> dialog = VgMakeViewTabDlg(view))
            dialog->DoModal();
}

// ---- the markup pane ----

namespace {

// Right clicks and double clicks do nothing in the markup tree; a left
// click beside the items goes to the pane.
class SwallowClicks : public QObject {
public:
    // The tree is the parent, so the filter is destroyed with it; eventFilter also gets the tree
    // back through parent().
    SwallowClicks(QTreeWidget* tree, VcMarkupFileView* pane) : QObject(tree), pane_(pane) {}
    // Returning true stops an event before the tree sees it. It is installed on the viewport, so
    // mouse positions are already what itemAt expects. A left press beside the items informs the
    // pane and still goes on to the tree.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::RightButton)
            return true;
        if (e->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            if (auto* tree = qobject_cast<QTreeWidget*>(parent());
                tree && !tree->itemAt(mouse->position().toPoint()))
                pane_->OnOtherPress(nullptr);
        return false;
    }

private:
    VcMarkupFileView* pane_;
};

// The type is taken on trust, so test KindOf before choosing T. An item without an object, such as
// a placeholder, gives null.
template <class T> T* ObjectOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<T*>(item->data(0, VD_ROLE_OBJECT).value<quintptr>()) : nullptr;
}

// 0 stands for no item, a placeholder or the pane's root, as none of these has a kind. Many loops
// and checks below use !KindOf to leave them out.
short KindOf(const QTreeWidgetItem* item) {
    return item ? static_cast<short>(item->data(0, VD_ROLE_KIND).toInt()) : 0;
}

QTreeWidgetItem* Item(const QString& text, short kind, const void* object) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, VD_ROLE_KIND, int(kind));
    item->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(object)));
    item->setData(0, VD_ROLE_EXPANDED, 0);
    return item;
}

// An empty child makes Qt draw the expand arrow before the real children exist. OnExpanding
// deletes it and fills in the real ones.
void AddPlaceholder(QTreeWidgetItem* item) {
    item->addChild(new QTreeWidgetItem(QStringList(QString())));
}

int State(const QTreeWidgetItem* item) {
    return item->data(0, VD_ROLE_STATE).toInt();
}

void SetState(QTreeWidgetItem* item, int state) {
    item->setData(0, VD_ROLE_STATE, state);
}

bool AnyShown(const VcMarkupLayer* layer) {
    bool any = false;
    VgForEach<VcEntity>(layer->entList, [&](VcEntity* e) { any = any || e->visible != 0; });
    return any;
}

} // namespace

int VcMarkupFileView::OnCreate() {
    if (VcTreePane::OnCreate() == -1)
        return -1;
    QTreeWidget* tree = Tree();
    tree->setExpandsOnDoubleClick(false);
    tree->viewport()->installEventFilter(new SwallowClicks(tree, this));
    // These signals also fire for expansions made in code, so Follow and Refresh block the tree's
    // signals when they expand or collapse items themselves.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     [this](QTreeWidgetItem* item) { OnExpanding(item, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                     [this](QTreeWidgetItem* item) { OnExpanding(item, false); });
    QObject::connect(tree, &QTreeWidget::itemPressed, tree,
                     [this](QTreeWidgetItem* item, int) { OnItemPress(item); });
    return 0;
}

short VcMarkupFileView::AddMarkupFile(VcMarkupFile* file, int append) {
    QTreeWidgetItem* root = PaneRoot(Tree(), &addCount, "Markup Space", false);
    if (!root)
        return 0;
    root->setExpanded(true);
    return InsertMarkupFile(file, root, static_cast<short>(append));
}

const char* VcMarkupFileView::EntityText(short type) {
    static const char* const texts[] = {"LINE",    "CIRCLE",  "LEADER", "RECT",    "TEXT",
                                        "SYMBOL",  "HYPER",   "CLOUD",  "COMPLEX", "DIM_LIN",
                                        "DIM_DIA", "DIM_RAD", "DIM_ANG"};
    // The table covers types 601 to 613 without gaps: 605 reads texts[4], "TEXT". A type outside
    // that range gets the general word.
    return type >= 601 && type <= 613 ? texts[type - 601] : "ENTITY";
}

short VcMarkupFileView::DeleteChildren(QTreeWidgetItem* item) {
    if (item)
        qDeleteAll(item->takeChildren());
    return 1;
}

short VcMarkupFileView::InsertMarkupFile(VcMarkupFile* file, QTreeWidgetItem* root, short append) {
    VcView* view = View();
    if (!file || !view || !root)
        return 0;
    // Without append the root is emptied first, so the new file replaces those listed.
    if (!append)
        DeleteChildren(root);
    const std::string name =
        file->document ? FileNameOf(file->document->path) : std::string("Markup");
    QTreeWidgetItem* item = Item(QString::fromStdString(name), VD_ITEM_MARKUP_FILE, file);
    // File items use four states: 6 and 8 collapsed, 7 and 9 expanded, the higher of each pair
    // while markup mode is on.
    SetState(item, view->gl.markupMode ? 8 : 6);
    // Inserted at the front, so the file added last is listed first.
    root->insertChild(0, item);
    if (!file->layers.IsEmpty())
        AddPlaceholder(item);
    Tree()->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return 1;
}

// Adds one level below an item: layers under a file, visible entities under a layer. It appends,
// so callers delete the old children first. The result 1 also covers a file without layers.
short VcMarkupFileView::FillMarkupItems(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!item || !view || !ObjectOf<void>(item))
        return 0;
    const bool markupMode = view->gl.markupMode != 0;
    if (KindOf(item) == VD_ITEM_MARKUP_FILE) {
        auto* file = ObjectOf<VcMarkupFile>(item);
        if (file->layers.IsEmpty()) {
            SetState(item, 8);
            return 1;
        }
        VgForEach<VcMarkupLayer>(file->layers, [&](VcMarkupLayer* layer) {
            QTreeWidgetItem* child =
                Item(QString::fromUtf8(layer->name), VD_ITEM_MARKUP_LAYER, layer);
            // A layer shows state 3 only when markup mode is on and the layer is visible;
            // otherwise it shows 2.
            SetState(child, markupMode && layer->visible ? 3 : 2);
            item->addChild(child);
            // A layer without a visible entity gets no arrow, since expanding it would show
            // nothing.
            if (AnyShown(layer))
                AddPlaceholder(child);
        });
    } else if (KindOf(item) == VD_ITEM_MARKUP_LAYER) {
        VgForEach<VcEntity>(ObjectOf<VcMarkupLayer>(item)->entList, [&](VcEntity* e) {
            if (e->visible)
                item->addChild(
                    Item(QString::fromUtf8(EntityText(e->GetEntType())), VD_ITEM_MARKUP_ENTITY, e));
        });
    }
    return 1;
}

// Children are rebuilt at each expansion, so the level shown matches the model at that moment.
// VD_ROLE_EXPANDED records the outcome for Follow and Refresh. The root has no kind and is left
// alone.
void VcMarkupFileView::OnExpanding(QTreeWidgetItem* item, bool expand) {
    VcView* view = View();
    if (!item || !view || !KindOf(item))
        return;
    const bool markupMode = view->gl.markupMode != 0;
    const bool fileItem = KindOf(item) == VD_ITEM_MARKUP_FILE && view->linkedCount == 0;
    if (expand) {
        DeleteChildren(item);
        if (FillMarkupItems(item))
            item->setData(0, VD_ROLE_EXPANDED, 1);
        if (fileItem)
            SetState(item, markupMode ? 9 : 7);
    } else {
        item->setData(0, VD_ROLE_EXPANDED, 0);
        if (fileItem)
            SetState(item, markupMode ? 8 : 6);
    }
}

namespace {

// The objects an item's children should stand for.
std::vector<quintptr> ChildObjects(const QTreeWidgetItem* item) {
    // Must choose the same objects in the same order as FillMarkupItems. If the two differ, Follow
    // sees a change every time and rebuilds, which collapses the levels below.
    std::vector<quintptr> out;
    if (KindOf(item) == VD_ITEM_MARKUP_FILE) {
        VgForEach<VcMarkupLayer>(ObjectOf<VcMarkupFile>(item)->layers,
                                 [&](VcMarkupLayer* l) { out.push_back(quintptr(l)); });
    } else if (KindOf(item) == VD_ITEM_MARKUP_LAYER) {
        VgForEach<VcEntity>(ObjectOf<VcMarkupLayer>(item)->entList, [&](VcEntity* e) {
            if (e->visible)
                out.push_back(quintptr(e));
        });
    }
    return out;
}

std::vector<quintptr> ListedObjects(const QTreeWidgetItem* item) {
    std::vector<quintptr> out;
    for (int i = 0; i < item->childCount(); ++i)
        out.push_back(item->child(i)->data(0, VD_ROLE_OBJECT).value<quintptr>());
    return out;
}

} // namespace

// Brings expanded items in line with the model and leaves those that still match untouched, so
// their expansion survives. Collapsed items are skipped, because expanding fills them anew.
void VcMarkupFileView::Follow(QTreeWidgetItem* item) {
    if (!item || !ObjectOf<void>(item) || !item->data(0, VD_ROLE_EXPANDED).toInt())
        return;
    if (ChildObjects(item) != ListedObjects(item)) {
        // setExpanded would otherwise emit itemExpanded, and OnExpanding would delete and fill the
        // children a second time.
        QSignalBlocker quiet(Tree());
        DeleteChildren(item);
        FillMarkupItems(item);
        item->setExpanded(true);
        return;
    }
    // Reached only when the listed objects match the model's list. The addresses in the children
    // are therefore current before the recursion follows them.
    for (int i = 0; i < item->childCount(); ++i)
        Follow(item->child(i));
}

void VcMarkupFileView::Refresh() {
    VcView* view = View();
    QTreeWidgetItem* root = RootItem();
    if (!view || !root)
        return;
    VgOverviewViewChanged(view);
    const bool markupMode = view->gl.markupMode != 0;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* file = root->child(i);
        if (!KindOf(file))
            break;
        const bool expanded = file->data(0, VD_ROLE_EXPANDED).toInt() != 0;
        if (!markupMode && expanded) {
            QSignalBlocker quiet(Tree());
            file->setExpanded(false);
            // Set by hand, because the blocked signal means OnExpanding does not run for this
            // collapse.
            file->setData(0, VD_ROLE_EXPANDED, 0);
        }
        SetState(file, !markupMode ? 6 : expanded ? 9 : 8);
        for (int j = 0; j < file->childCount(); ++j) {
            QTreeWidgetItem* layer = file->child(j);
            // A file that has not been expanded holds just its placeholder, which has no object to
            // read.
            if (!KindOf(layer))
                break;
            SetState(layer, markupMode && ObjectOf<VcMarkupLayer>(layer)->visible ? 3 : 2);
            if (layer->childCount() == 0)
                AddPlaceholder(layer);
        }
    }
}

// A press on the root loads markup, one on a file refreshes the pane and one on a layer switches
// its visibility. Files and layers also send a line through VgRelayToPeers.
void VcMarkupFileView::OnItemPress(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!view || !item)
        return;
    if (item == RootItem()) {
        OnOtherPress(item);
        return;
    }
    if (!KindOf(item))
        return;
    const bool markupMode = view->gl.markupMode != 0;
    if (KindOf(item) == VD_ITEM_MARKUP_FILE) {
        const short type = view->model.fileType;
        if (VdTypeIn(type, {VD_DOC_HTML, VD_DOC_WATERMARK, VD_DOC_MEDIA}) ||
            !ObjectOf<VcMarkupFile>(item))
            return;
        const short flag = view->gl.markupMode;
        if (flag == 0 || flag == 1) {
            Refresh();
            view->Invalidate(true);
        }
        VgRelayToPeers(view, "UPDATE_MARKUP_FILE_TREE " +
                                 std::to_string(flag == 0 || flag == 1 ? flag : 2) + " ");
    } else if (KindOf(item) == VD_ITEM_MARKUP_LAYER) {
        auto* layer = ObjectOf<VcMarkupLayer>(item);
        if (!layer)
            return;
        // Tells the receiver whether markup mode was on. Outside it the press leaves
        // layer->visible alone and 0 is sent.
        int sent = 1;
        if (!markupMode) {
            SetState(item, 3);
            Refresh();
            sent = 0;
        } else if (State(item) >= 3) {
            SetState(item, 2);
            layer->visible = 0;
        } else {
            SetState(item, 3);
            layer->visible = 1;
            auto* file = ObjectOf<VcMarkupFile>(item->parent());
            VcMarkupDB* db = view->model.markup;
            // A layer just shown becomes the current one, but only within the markup file the
            // database is working on.
            if (file && db && file == db->GetCurMarkupFile())
                file->curLayer = layer;
        }
        view->Invalidate(true);
        // Hiding a layer named A in markup mode sends "UPDATE_MARKUP_LAYER_TREE [A] 1 0 ": the
        // mode flag first, then the new visibility.
        VgRelayToPeers(view, "UPDATE_MARKUP_LAYER_TREE [" + std::string(layer->name) + "] " +
                                 std::to_string(sent) + " " + std::to_string(layer->visible) + " ");
    }
    VgOverviewViewChanged(view);
}

// Loads the markup of the view's documents on demand and does nothing once there is a current
// markup file.
void VcMarkupFileView::OnOtherPress(QTreeWidgetItem* at) {
    VcView* view = View();
    VcMarkupDB* db = view ? view->model.markup : nullptr;
    if (!db || db->GetCurMarkupFile())
        return;
    bool first = true;
    VgForEach<VcFile>(view->model.files, [&](VcFile* doc) {
        // The tests run left to right: a document that already has markup is not loaded again, and
        // one whose load fails or yields nothing is passed over.
        if (doc->markupFile || db->LoadMarkupFile(doc, &view->gl) != 0 || !doc->markupFile)
            return;
        // The first file loaded clears the old list and later ones are appended. first changes
        // only after a success, so skipped documents do not count.
        AddMarkupFile(doc->markupFile, first ? 0 : 1);
        first = false;
    });
    if (at)
        at->setExpanded(true);
}

int VcClassView::OnCreate() {
    if (VcTreePane::OnCreate() == -1)
        return -1;
    QTreeWidget* tree = Tree();
    auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("Model")));
    tree->addTopLevelItem(root);
    // The items are fixed, Class 0 to Class 9, and carry no kind or object.
    for (int i = 0; i < 10; ++i)
        root->addChild(new QTreeWidgetItem(QStringList(QStringLiteral("Class %1").arg(i))));
    tree->setCurrentItem(root);
    root->setExpanded(true);
    return 0;
}
