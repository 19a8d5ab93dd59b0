#pragma once
// The entity tree of the "Workspace" tab: every document of the frame's
// view with its entities under it, filled as items expand. The state image
// of an item (its icon) shows and hides its document or entity; the label
// selects (Ctrl toggles, Shift takes a range) and highlights. In a compare
// frame a document item shows its pane alone and the "Compare" item brings
// both back.
//
// The tree lives on the file pane's tree widget (a child object of it) and
// never owns documents or entities.
#include "VcDocFrameOnly.h"

#include <QtCore/QObject>

#include <string>
#include <vector>

#include "dravelin_view/VcSmallDialogs.h"

class QEvent;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class VcEntity;
class VcFile;
class VcFileView;
class VcString;
class VcView;

// The file name part of a document's path; the whole path when it has none.
std::string VgDocumentFileName(const VcString& path);

// Kinds of the tree's items besides documents and model items.
inline constexpr short VD_ITEM_CONTAINER = 2;
inline constexpr short VD_ITEM_ENTITY = 3;
inline constexpr short VD_ITEM_PART = 5;     // a container of type 42
inline constexpr int VD_ROLE_SHOWN = 0x0104; // 1 while the object is shown

// Commands of the tree's menus.
inline constexpr unsigned ID_TREE_SHOW = 32870;
inline constexpr unsigned ID_TREE_HIDE = 32871;
inline constexpr unsigned ID_TREE_SINGLE_COLOUR = 32858;
inline constexpr unsigned ID_TREE_OWN_COLOURS = 32859;
inline constexpr unsigned ID_TREE_TOGGLE_DOCUMENT = 32862;
inline constexpr unsigned ID_TREE_CLOSE_DOCUMENT = 32863;
inline constexpr unsigned ID_TREE_SHOW_SELECTED = 32988;
inline constexpr unsigned ID_TREE_HIDE_SELECTED = 32989;
inline constexpr unsigned ID_TREE_FIND = 32979;
inline constexpr unsigned ID_TREE_FILE_INFO = 32980;
inline constexpr unsigned ID_TREE_VIEW_COMMAND = 32992;
inline constexpr unsigned ID_TREE_TRANSPARENCY = 32861;
inline constexpr unsigned ID_TREE_PROPERTIES = 32860;
// The selection joins the gathered items, which the transform window takes.
inline constexpr unsigned ID_TREE_TRANSFORM_SELECTED = 32993;

class VcEntityTree : public QObject, public VcTypeFilterOwner {
public:
    // Installs itself on the pane's tree and as the pane's entity tree.
    explicit VcEntityTree(VcFileView* pane);
    // The tree installed on that widget; null when none is.
    static VcEntityTree* Of(QTreeWidget* tree);

    // A document item, first under the parent, with a placeholder when its
    // entities can be listed. 1; 0 without a parent or document.
    short AddFile(VcFile* document, QTreeWidgetItem* parent);
    // A model item, first under the parent, selected. 1.
    short AddModelItem(const char* text, QTreeWidgetItem* parent);
    // The item's entities one level deep (deep: every level). 1; 0 when the
    // item's object lists none.
    short AddChildren(QTreeWidgetItem* item, bool deep);
    void OnExpanding(QTreeWidgetItem* item, bool expand);
    // A left press on the item: on its state image (`onImage`) shows or
    // hides, else selects with the keyboard modifiers (Qt's).
    void OnPress(QTreeWidgetItem* item, bool onImage, int modifiers);
    // The menu of the item at the tree's viewport point.
    void OnContextMenu(const QPoint& at);
    // A command of the tree's menus on the caret item or the selection.
    void OnCommand(unsigned id);

    // The compare frame's marks for the pane state (0 both, 1 the first
    // alone, 2 the second alone); `hidden` is the document of the pane that
    // is not shown.
    void SetCompareMarks(VcFile* hidden, short state);
    // The images follow the documents' and entities' flags.
    void RefreshMarks();
    // Every document shown again: document items 8 or 9 (3 in a compare
    // frame), every item below them 3.
    void ShowAllMarks();
    // Outside compare frames every document listed to its last level, the
    // images following the documents' and entities' flags.
    void UpdateCheckMarks();
    // A measure's picks: every level listed, the picked entities' items
    // marked from their visibility and made current in turn.
    void MarkPickedEntities(VcEntity* entity, VcEntity* member);
    // A pick's entities: the items listed now that hold them become
    // current in turn.
    void SelectPickedEntities(VcEntity* entity, VcEntity* member);
    // Next entity whose upper-cased name contains the text, after the last
    // match; selected and highlighted. False (message 62828) when none is
    // left, and the search starts again.
    bool SearchEntityName(const std::string& text);

    // The first document item whose path is that one, without regard to
    // case; null when none.
    QTreeWidgetItem* FindFileItem(const std::string& path) const;
    // Closes the item's document as the tree's close command does.
    void CloseFileItem(QTreeWidgetItem* item) { CloseDocument(item); }

    // The text of an entity's item: its own name, else its type's default.
    static std::string EntityText(const VcEntity* entity);
    // The item kind of an entity type.
    static short KindOfType(short type);

    // The items selected by clicks, in the order they were chosen.
    const std::vector<QTreeWidgetItem*>& Selection() const { return selection_; }
    // The items the transform commands take, gathered until a plain click.
    const std::vector<QTreeWidgetItem*>& Gathered() const { return gathered_; }
    QTreeWidgetItem* Caret() const { return caret_; }

    // The type filters' documents: the selected documents when several
    // are chosen, else the document of the caret (the root's first when
    // nothing is chosen).
    std::vector<VcFile*> FilteredDocuments() override;
    VcView* FilteredView() override { return View(); }
    // The type filter of the caret's document (2D or 3D by its kind), run
    // on this tree; false when the document has none.
    bool OpenTypeFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VcView* View() const;
    bool InCompareFrame() const;
    // Pane switching in a compare frame for a document item or the model
    // item.
    void SwitchPanes(QTreeWidgetItem* item);
    void ToggleDocument(QTreeWidgetItem* item);
    void SetEntityShown(QTreeWidgetItem* item, bool shown);
    void CloseDocument(QTreeWidgetItem* item);
    // The transform window for the gathered items, else the caret item.
    void Transform(unsigned id);
    void Select(QTreeWidgetItem* item, int modifiers);
    void ClearSelection();
    void StopDrawing(); // before the flags the draw thread reads change
    void Changed();     // the view and the overview draw again
    // The item and those under it leave the selection.
    void Forget(QTreeWidgetItem* going);
    void Collapse(QTreeWidgetItem* item);
    std::vector<QTreeWidgetItem*> VisibleItems() const;
    // Every document and container filled to its last level; the entity
    // items in display order.
    std::vector<QTreeWidgetItem*> FillAll();

    VcFileView* pane_;
    QTreeWidget* tree_;
    QObject* viewport_ = nullptr;
    std::vector<QTreeWidgetItem*> selection_;
    std::vector<QTreeWidgetItem*> gathered_;
    QTreeWidgetItem* anchor_ = nullptr;
    QTreeWidgetItem* caret_ = nullptr;
    int lastExpand_ = 0; // 1 after an expand, 0 after a collapse
    // The search goes on after this entity; null: from the start.
    const VcEntity* lastMatch_ = nullptr;
    bool filling_ = false; // expansion signals of the tree's own changes
};
