/*
 * Fills tree panes with a child frame's files, markup files and saved views, hanging the entries
 * below a root item that is made on the first addition. VcTreePane::OnCreate makes the tree widget
 * and the other methods find it again by its object name, so nothing can be added before it has
 * run. Items carry a kind, a state and the address of their object as data, and that object must
 * live as long as its item is used. In the saved views pane a click restores a view, while a right
 * click travels as a message through WindowProc to the menu, whose choice returns as a command.
 */
#include "VcPanes.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <memory>

#include "corvane/VcFile.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvResource.h"

#include "dvui/DvQt.h"
#include "VcChildFrame.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcView.h"

namespace {

// The length of the whole path is tested, not that of the name, so the name is sure to fit the
// buffer. A path that is too long, or one VgGetFileName fails on, is shown in full.
std::string FileNameOf(const VcString& path) {
    char name[VD_FILENAME_SIZE] = {};
    if (path.GetLength() >= VD_FILENAME_SIZE || VgGetFileName(path.GetString(), name) != 0)
        return path.GetString();
    return name;
}

// The pane's root: the first top-level item, made with the text on the
// pane's first item.
QTreeWidgetItem* PaneRoot(QTreeWidget* tree, int* count, const char* text, bool sorted) {
    if (!tree)
        return nullptr;
    // The count goes up on every call, but text matters only when a root is made. The second test
    // makes a new root when the tree has lost its items. Without a tree the count stays as it was.
    if ((*count)++ == 0 || tree->topLevelItemCount() == 0) {
        auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(text)));
        root->setData(0, VD_ROLE_STATE, 4);
        if (sorted) {
            // Stops at the first item whose text is not smaller, which keeps the top level in
            // order.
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
    // Tree() looks for exactly this name; change both together.
    tree->setObjectName(QStringLiteral("paneTree"));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    return 0;
}

// Nothing to do: the layout made in OnCreate fits the tree to its host.
void VcTreePane::OnSize(unsigned, int, int) {}

// Searches the host's children on each call, so it gives nullptr until OnCreate has made the tree.
// Callers test for that.
QTreeWidget* VcTreePane::Tree() const {
    QWidget* w = dvui::DvClientWidget(this);
    return w ? w->findChild<QTreeWidget*>(QStringLiteral("paneTree")) : nullptr;
}

// Lists the first column of the root's direct children only; deeper items, such as the layers
// below a markup file, are left out.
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

std::string VcTreePane::RootText() const {
    QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() ? tree->topLevelItem(0)->text(0).toStdString()
                                             : std::string();
}

short VcFileView::AddFile(VcFile* document) {
    // The root is made before the document is tested, so a null document gives 0 but may still
    // leave an empty root.
    QTreeWidgetItem* root = PaneRoot(Tree(), &itemCount, "Workspace", false);
    if (!root || !document)
        return 0;
    root->setExpanded(true);
    // When entityTree is set it takes over: it gets the document and the root, and its result is
    // returned in place of the plain item below.
    if (entityTree)
        return entityTree(document, root);
    auto* item =
        new QTreeWidgetItem(QStringList(QString::fromStdString(FileNameOf(document->path))));
    item->setData(0, VD_ROLE_KIND, int(VD_ITEM_DOCUMENT));
    item->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(document)));
    root->addChild(item);
    return 1;
}

// Shares itemCount with AddFile, so whichever runs first names the root. After an AddFile, the
// model items go below "Workspace" and no "MODEL" root appears.
short VcFileView::AddModelItem(const char* name) {
    QTreeWidgetItem* root = PaneRoot(Tree(), &itemCount, "MODEL", true);
    if (!root || !name)
        return 0;
    auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(name)));
    item->setData(0, VD_ROLE_KIND, int(VD_ITEM_MODEL));
    root->addChild(item);
    root->setExpanded(true);
    return 1;
}

// Takes the children off the root before deleting them. The root and itemCount stay, so the next
// AddFile goes on with the same root.
void VcFileView::ClearFiles() {
    QTreeWidget* tree = Tree();
    if (tree && tree->topLevelItemCount())
        qDeleteAll(tree->topLevelItem(0)->takeChildren());
}

short VcMarkupFileView::AddMarkupFile(VcMarkupFile* file, int append) {
    QTreeWidgetItem* root = PaneRoot(Tree(), &addCount, "Markup Space", false);
    if (!root || !file)
        return 1;
    // With append 0 the entries of earlier markup files are deleted first, leaving this file as
    // the only one.
    if (!append)
        qDeleteAll(root->takeChildren());
    std::string name = file->document ? FileNameOf(file->document->path) : std::string("Markup");
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
    // GetNext hands out the layer and moves pos on; a null pos ends the walk, so a file without
    // layers gets an item with no children.
    unsigned int* pos = file->layers.GetHeadPosition();
    while (pos) {
        auto* layer = static_cast<VcMarkupLayer*>(file->layers.GetNext(pos));
        item->addChild(new QTreeWidgetItem(QStringList(QString::fromUtf8(layer->name))));
    }
    root->addChild(item);
    root->setExpanded(true);
    item->setExpanded(true);
    return 1;
}

VcUserDefinedView::VcUserDefinedView() {
    OnCommand(ID_SAVE_CURRENT_VIEW, [this] { OnSaveCurrentView(); });
}

int VcUserDefinedView::OnCreate() {
    if (VcTreePane::OnCreate() == -1)
        return -1;
    QTreeWidget* tree = Tree();
    // Double clicks neither expand nor collapse.
    tree->setExpandsOnDoubleClick(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree is the context object of both connections, so they end when it is destroyed.
    QObject::connect(tree, &QTreeWidget::itemClicked, tree,
                     [this](QTreeWidgetItem* item, int) { OnItemClick(item); });
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree,
                     [this](const QPoint& p) { OnRightClick(p.x(), p.y()); });
    return 0;
}

// Looked up anew on each call through the parent frame; nullptr when that is no VcChildFrame or
// has no view yet.
VcView* VcUserDefinedView::View() const {
    auto* child = dynamic_cast<VcChildFrame*>(GetParentFrame());
    return child ? child->view : nullptr;
}

QTreeWidgetItem* VcUserDefinedView::RootItem() const {
    QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
}

// Only the first call makes the root, which keeps that call's document as its object. Every call
// rebuilds the list below it from the model.
short VcUserDefinedView::AddView(VcFile* document) {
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

// Deletes and remakes all entries, so item pointers taken earlier are dead afterwards, except the
// root's. Because entries hold record addresses, it has to run after the model's list of views
// changes.
void VcUserDefinedView::Refresh() {
    QTreeWidgetItem* root = RootItem();
    if (!root)
        return;
    qDeleteAll(root->takeChildren());
    FillViews(root);
    root->setExpanded(true);
}

short VcUserDefinedView::FillViews(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!item || !view)
        return 0;
    // Only the root of the views has entries to fill in; another kind of item is left alone and
    // still gives 1.
    if (item->data(0, VD_ROLE_KIND).toInt() != VD_ITEM_VIEWS_ROOT)
        return 1;
    unsigned int* pos = view->model.views.GetHeadPosition();
    while (pos) {
        auto* record = static_cast<VS_VIEW_RECORD*>(view->model.views.GetNext(pos));
        if (!record || !record->name[0])
            continue;
        // The length is limited to the array, so a name that fills it without a closing null is
        // still read within bounds.
        const std::string name(record->name, strnlen(record->name, sizeof record->name));
        auto* child = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
        child->setData(0, VD_ROLE_KIND, int(VD_ITEM_SAVED_VIEW));
        child->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(record)));
        child->setData(0, VD_ROLE_STATE, 2);
        item->addChild(child);
    }
    return 1;
}

void VcUserDefinedView::OnItemClick(QTreeWidgetItem* item) {
    VcView* view = View();
    if (!item || !view || item->data(0, VD_ROLE_KIND).toInt() != VD_ITEM_SAVED_VIEW)
        return;
    // One entry at a time has state 3. With three views and a click on the second, all are set to
    // 2 first, giving 2, 3, 2 in the end.
    if (QTreeWidgetItem* parent = item->parent())
        for (int i = 0; i < parent->childCount(); ++i)
            parent->child(i)->setData(0, VD_ROLE_STATE, 2);
    item->setData(0, VD_ROLE_STATE, 3);
    item->setSelected(true);
    VgRestoreSavedView(view, reinterpret_cast<const VS_VIEW_RECORD*>(
                                 item->data(0, VD_ROLE_OBJECT).value<quintptr>()));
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
    // Only the root gets a menu; a right click on a saved view or on empty space does nothing.
    if (!item || item != RootItem())
        return;
    tree->setCurrentItem(item);
    const QPoint screen = tree->viewport()->mapToGlobal(QPoint(x, y));
    // The message carries only the address of this block. WindowProc acts on it only with code 21
    // and an item, and takes x and y as screen positions.
    notify = {item, 21, screen.x(), screen.y()};
    SendMessage(VD_WM_VIEW_TREE, reinterpret_cast<dvui::WPARAM>(&notify), 0);
}

dvui::LRESULT VcUserDefinedView::WindowProc(unsigned msg, dvui::WPARAM wParam,
                                            dvui::LPARAM lParam) {
    if (msg == VD_WM_VIEW_TREE) {
        const auto* block = reinterpret_cast<const VcTreeNotify*>(wParam);
        // The submenu is chosen by the item's shown text, 0 for the root and 1 for others. The
        // text must stay the same as the one AddView gives the root.
        if (block && block->code == 21 && block->item)
            ShowContextMenu(block->x, block->y, VD_VIEW_TREE_MENU,
                            block->item->text(0) == QStringLiteral("Defined View Space") ? 0 : 1);
        return 0;
    }
    return VcTreePane::WindowProc(msg, wParam, lParam);
}

void VcUserDefinedView::ShowContextMenu(int x, int y, unsigned menuId, int sub) {
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    // A position of -1, -1 means none was given; the menu then opens 5 pixels in from the tree's
    // top left corner.
    if (x == -1 && y == -1) {
        const QPoint corner = tree->mapToGlobal(QPoint(5, 5));
        x = corner.x();
        y = corner.y();
    }
    auto* menu = new QMenu(tree);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Counts the level 0 rows to find the wanted submenu. With row levels 0, 1, 1, 0, 1 and sub 1,
    // top is 0 for the first two entries and 1 for the last, so only the last is added. Deeper
    // levels are skipped.
    int top = -1;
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
        // Copied because popup returns at once and the handler runs later, when row no longer
        // exists.
        const unsigned id = row.command;
        QObject::connect(menu->addAction(QString::fromUtf8(row.text)), &QAction::triggered, tree,
                         [this, id] { SendMessage(dvui::WM_COMMAND, id, 0); });
    }
    // An empty menu is never shown and so never closes, which means WA_DeleteOnClose would not
    // free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(QPoint(x, y));
}

void VcUserDefinedView::OnSaveCurrentView() {
    // Without a view, or when no dialog is made, the command does nothing. The dialog is freed
    // once DoModal returns.
    if (VcView* view = View())
        if (std::unique_ptr<VcModalDialog> dialog = VgMakeViewTabDlg(view))
            dialog->DoModal();
}
