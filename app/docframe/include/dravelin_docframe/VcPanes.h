#pragma once
// The panes of the workspace tabs, in the small form the bars need: the
// file pane of the child frame's "Workspace" tab, the markup and
// user-defined view panes, and the main frame's file explorer and FTP
// panes. Each is a tree in a window.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dravelin_docframe/VcFtp.h" // the main frame's "FTP" tab

class VcFile;
class VcMarkupFile;
class VcView;
class QTreeWidget;
class QTreeWidgetItem;

// While the control shares its view with peers (the collaboration flag of
// vgGVariable), a pane's change of what is shown goes to the view as a
// command line, which the control hands to the peers; else nothing.
void VgRelayToPeers(VcView* view, const std::string& line);

// A window holding one tree that fills it.
class VcTreePane : public dvui::DvWnd {
public:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    QTreeWidget* Tree() const;
    // The texts under the tree's first root, in order.
    std::vector<std::string> RootItems() const;
    std::string RootText() const;
    // The view of the pane's frame; null when none.
    VcView* View() const;
    // The first top-level item; null while there is none.
    QTreeWidgetItem* RootItem() const;
};

// The "Workspace" tab: the view's documents under the root "Workspace"
// (or "MODEL" when a model item came first), made with the first item.
class VcFileView : public VcTreePane {
public:
    // The document's entry under the root: the entity tree's, when one is
    // installed, else an entry of the document alone. 1.
    short AddFile(VcFile* document);
    // A named model item (compare views). 1.
    short AddModelItem(const char* name);
    // The entries of the documents (not the entities under them).
    void ClearFiles();
    std::vector<std::string> Files() const { return RootItems(); }

    // The tree that lists a document with its entities under the root;
    // its result is AddFile's.
    std::function<short(VcFile* document, QTreeWidgetItem* root)> entityTree;
    int itemCount = 0; // items added by either call
};

// Kinds of the workspace trees' items and the roles that keep them.
inline constexpr short VD_ITEM_DOCUMENT = 1;
inline constexpr short VD_ITEM_MODEL = 4;
inline constexpr short VD_ITEM_VIEWS_ROOT = 15;
inline constexpr short VD_ITEM_SAVED_VIEW = 16;
inline constexpr int VD_ROLE_KIND = 0x0100;   // Qt::UserRole
inline constexpr int VD_ROLE_OBJECT = 0x0101; // the object, not owned
inline constexpr int VD_ROLE_STATE = 0x0102;  // the state image's number
// The pane's message from its tree (WM_USER + 310): wParam points to the
// block, lParam is not read.
inline constexpr unsigned VD_WM_VIEW_TREE = 0x0400 + 310;
inline constexpr unsigned VD_VIEW_TREE_MENU = 386;
inline constexpr unsigned ID_SAVE_CURRENT_VIEW = 33014;

// What a workspace tree tells its pane.
struct VcTreeNotify {
    QTreeWidgetItem* item = nullptr;
    int32_t code = 0; // 21: a right click
    int32_t x = 0;    // screen coordinates
    int32_t y = 0;
};

// The "View" tab: the model's saved views under "Defined View Space". A
// click on one shows its camera in the view; the root's context menu
// saves the current camera under a new name.
class VcUserDefinedView : public VcTreePane {
public:
    VcUserDefinedView();
    int OnCreate() override;
    // The root on the first call (its object the document); every call
    // counts and lists the saved views again. 1.
    short AddView(VcFile* document);
    // The root's children made again from the view's model.
    void Refresh();
    // The saved views under a root item: 1, 0 without a view or for
    // another kind of item. Views without a name are left out.
    short FillViews(QTreeWidgetItem* item);
    // As the tree's mouse gives them (points in the tree's viewport).
    void OnItemClick(QTreeWidgetItem* item);
    void OnRightClick(int x, int y);
    // Pops sub-menu `sub` of the menu resource up at the screen point.
    void ShowContextMenu(int x, int y, unsigned menu, int sub);
    void OnSaveCurrentView();

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    int viewCount = 0;
    VcTreeNotify notify;
};

inline constexpr short VD_ITEM_MARKUP_FILE = 11;
inline constexpr short VD_ITEM_MARKUP_LAYER = 12;
inline constexpr short VD_ITEM_MARKUP_ENTITY = 13;
inline constexpr int VD_ROLE_EXPANDED = 0x0103; // 1 while expanded and filled

// The "Markup" tab: the markup files of the view's model under "Markup
// Space", their layers under each file and the layers' entities under each
// layer, filled when an item expands. A click on a layer shows or hides it
// (in markup mode) and makes it the current layer of its file.
class VcMarkupFileView : public VcTreePane {
public:
    int OnCreate() override;
    // The root on the first call; the file's item under it, earlier files
    // kept only when `append` is set. The tree's result.
    short AddMarkupFile(VcMarkupFile* file, int append);

    // ---- the tree ----
    // The file as the root's first child, with a placeholder when it has
    // layers: 1; 0 for a null file or without a view.
    short InsertMarkupFile(VcMarkupFile* file, QTreeWidgetItem* root, short append);
    // A file item's layers or a layer item's shown entities: 1; 0 when the
    // item stands for nothing or there is no view.
    short FillMarkupItems(QTreeWidgetItem* item);
    short DeleteChildren(QTreeWidgetItem* item);
    // The state images follow the view's markup mode.
    void Refresh();
    // An expanded item whose layers or shown entities changed is filled
    // again (its expanded layers too); one that still matches is left as
    // it is.
    void Follow(QTreeWidgetItem* item);
    void OnExpanding(QTreeWidgetItem* item, bool expand);
    // A left click on an item (placeholders do nothing; the root is as
    // the empty space).
    void OnItemPress(QTreeWidgetItem* item);
    // A left click on the root or beside the items: while the model has no
    // current markup file, its documents' markup files are loaded and
    // listed, and the item at the click (if any) expands.
    void OnOtherPress(QTreeWidgetItem* at);
    // The text of a markup entity's item by its type; "ENTITY" for one the
    // table does not name.
    static const char* EntityText(short type);

    int addCount = 0;
};

// The class outline: "Model" with "Class 0" to "Class 9" under it.
class VcClassView : public VcTreePane {
public:
    int OnCreate() override;
};
