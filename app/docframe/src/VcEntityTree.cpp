/*
 * Fills the document pane's tree with documents and their entities, and turns clicks and menu
 * commands on its rows into changes of what the views draw. Each real row carries a kind, an
 * object pointer, a shown flag and a state number in its data roles; rows below a document are
 * read from the model when first expanded. The event filter hands presses to OnPress and menus to
 * OnContextMenu, which settle the selection before anything acts on it. Visibility changes follow
 * one order: stop drawing, write the flags, invalidate, then tell the peers. The selection,
 * anchor, caret and gathered items are raw pointers that Forget drops when rows are removed, and
 * filling_ keeps the expand handler quiet while code opens rows itself.
 */
#include "dravelin_docframe/VcEntityTree.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvResource.h"

#include "dvui/DvDialog.h"
#include "dvui/DvDraw.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcCompareView.h"
#include "dravelin_view/VcSmallDialogs.h"
#include "dravelin_view/VcTransform.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "dravelin_docframe/VcPanes.h"

namespace {

// Menu resource numbers. OnContextMenu picks one by the kind of the row and by whether more than
// one row is selected.
constexpr unsigned kDocumentMenu = 154;
constexpr unsigned kEntityMenu = 158;
constexpr unsigned kSelectionMenu = 364;
// This number and the next go to VgMessageBox, while the two after them are loaded as strings and
// built into other text.
constexpr unsigned kNothingFound = 62828;
constexpr unsigned kMarkupsShown = 62937;
constexpr unsigned kSaveMarkup = 62716;
constexpr unsigned kShowDocument = 61650;

bool In(short type, std::initializer_list<short> set) {
    return std::find(set.begin(), set.end(), type) != set.end();
}

// Documents whose entities are not listed (pictures, pages, office files).
bool Unlisted(short type, bool model2D) {
    // Both the document's first row and its later filling ask this, so a type listed here gets
    // neither an expand box nor children. CATIA files count only while the view's model is 2D.
    return VdTypeIn(type,
                    {VD_DOC_RASTER, VD_DOC_GERBER, VD_DOC_HWP, VD_DOC_HPGL, VD_DOC_MDL, VD_DOC_MDW,
                     VD_DOC_DWF, VD_DOC_SOLIDWORKS_DRAWING, VD_DOC_MDR, VD_DOC_DWG, VD_DOC_DXF,
                     VD_DOC_PAGES, VD_DOC_DGN_2D, VD_DOC_MEDIA, VD_DOC_WATERMARK,
                     VD_DOC_IDEAS_ASCII, VD_DOC_IDEAS_DRAWING, VD_DOC_HTML, VD_DOC_CGM}) ||
           (type == VD_DOC_CATIA && model2D);
}

// Documents that cannot be shown and hidden.
bool NoVisibility(short type) {
    // ToggleDocument refuses these types, and the context menu drops the entries that depend on
    // showing them.
    return VdTypeIn(
        type, {VD_DOC_HWP, VD_DOC_WATERMARK, VD_DOC_PAGES, VD_DOC_RASTER, VD_DOC_HTML, VD_DOC_QWL});
}

// The find dialog searches through the tree's own name search.
class TreeSearch : public VcEntitySearch {
public:
    explicit TreeSearch(VcEntityTree* tree) : tree_(tree) {}
    // The flag is ignored because the tree remembers its own last hit in lastMatch_ and goes on
    // from there.
    void SearchEntityName(const std::string& name, bool /*fromLastHit*/) override {
        found = tree_->SearchEntityName(name) ? 1 : 0;
    }

private:
    VcEntityTree* tree_;
};

// A role that was not set reads as 0, so a null item and a placeholder both give kind 0, which
// matches no branch that needs an object.
short KindOf(const QTreeWidgetItem* item) {
    return item ? static_cast<short>(item->data(0, VD_ROLE_KIND).toInt()) : 0;
}

// The stored number is cast without any check of its type, so look at KindOf before choosing T.
// Model rows store a null object, and the row does not own what it points to.
template <class T> T* ObjectOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<T*>(item->data(0, VD_ROLE_OBJECT).value<quintptr>()) : nullptr;
}

// These are the three kinds whose object is a VcEntity.
bool IsEntityKind(short kind) {
    return kind == VD_ITEM_CONTAINER || kind == VD_ITEM_ENTITY || kind == VD_ITEM_PART;
}

// The state images: boxes for entities, sheets for documents and models.
QIcon StateIcon(int state) {
    // Icons are drawn once per state and kept. States 2 and 3 are a white and a green box for
    // hidden and shown; 6 to 9 are sheets, blue from 8 on, with a line inside when expanded. So 7
    // is a grey sheet with a line (hidden, expanded) and 8 a plain blue one (shown, collapsed).
    static std::map<int, QIcon> icons;
    auto found = icons.find(state);
    if (found != icons.end())
        return found->second;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    if (state == 2 || state == 3) {
        p.setBrush(state == 3 ? QColor(0, 128, 0) : QColor(Qt::white));
        p.drawRect(2, 2, 11, 11);
    } else {
        const bool shown = state == 8 || state == 9;
        p.setBrush(shown ? QColor(0, 0, 192) : QColor(160, 160, 160));
        p.drawRect(3, 1, 9, 13);
        if (state == 7 || state == 9)
            p.drawLine(5, 5, 10, 5);
    }
    // Painting has to end before the pixmap is copied into an icon.
    p.end();
    return icons[state] = QIcon(pixmap);
}

int State(const QTreeWidgetItem* item) {
    return item->data(0, VD_ROLE_STATE).toInt();
}

// Number and icon change together here, since later code derives the next state from the stored
// number rather than from the picture.
void SetState(QTreeWidgetItem* item, int state) {
    item->setData(0, VD_ROLE_STATE, state);
    item->setIcon(0, StateIcon(state));
}

// The new row belongs to nobody until the caller inserts it, and it has no state yet, so callers
// follow with SetState.
QTreeWidgetItem* NewItem(const QString& text, short kind, const void* object, int shown) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, VD_ROLE_KIND, int(kind));
    item->setData(0, VD_ROLE_OBJECT, QVariant::fromValue(quintptr(object)));
    item->setData(0, VD_ROLE_SHOWN, shown);
    return item;
}

// The kind is tested as well as the text because an entity without a name also has an empty row,
// and that one must not be deleted as a placeholder.
bool IsPlaceholder(const QTreeWidgetItem* item) {
    return item && KindOf(item) == 0 && item->text(0).isEmpty();
}

// One empty child is enough for Qt to draw the expand box, so a container can be opened before its
// members have been read.
void AddPlaceholder(QTreeWidgetItem* item) {
    item->addChild(new QTreeWidgetItem(QStringList(QString())));
}

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string VgDocumentFileName(const VcString& path) {
    // A path that would not fit the buffer with its terminator, or one VgGetFileName rejects, is
    // used whole instead of being cut.
    char name[VD_FILENAME_SIZE] = {};
    if (path.GetLength() >= VD_FILENAME_SIZE || VgGetFileName(path.GetString(), name) != 0)
        return path.GetString();
    return name;
}

// The tree is the parent of this object, so both go together, and the object name set below is
// what Of searches for.
VcEntityTree::VcEntityTree(VcFileView* pane) : QObject(pane->Tree()), pane_(pane) {
    tree_ = pane->Tree();
    setObjectName(QStringLiteral("entityTree"));
    tree_->setSelectionMode(QAbstractItemView::MultiSelection);
    tree_->setExpandsOnDoubleClick(true);
    tree_->setIconSize(QSize(16, 16)); // the state images
    // Kept as a pointer so that the event filter can compare against it without asking the tree,
    // which may be half destroyed by then.
    viewport_ = tree_->viewport();
    viewport_->installEventFilter(this);
    // Items that go take their place in the selection with them.
    QObject::connect(tree_->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                     [this](const QModelIndex& parent, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             Forget(tree_->itemFromIndex(tree_->model()->index(row, 0, parent)));
                     });
    QObject::connect(tree_, &QTreeWidget::itemExpanded, this,
                     [this](QTreeWidgetItem* item) { OnExpanding(item, true); });
    QObject::connect(tree_, &QTreeWidget::itemCollapsed, this,
                     [this](QTreeWidgetItem* item) { OnExpanding(item, false); });
    // The pane adds documents through this hook, so files it opens get rows of this tree's making.
    pane->entityTree = [this](VcFile* document, QTreeWidgetItem* root) {
        return AddFile(document, root);
    };
}

namespace {

// The document item above an item; null when there is none.
QTreeWidgetItem* DocumentItemOf(QTreeWidgetItem* item) {
    // The search starts at the item itself, so a document row returns itself.
    for (QTreeWidgetItem* up = item; up; up = up->parent())
        if (KindOf(up) == VD_ITEM_DOCUMENT)
            return up;
    return nullptr;
}

// The peers hide what the tree hid: an entity by its identifier with its
// display byte, in the file named by the item above it.
void RelayEntity(VcView* v, QTreeWidgetItem* item, const VcEntity* e) {
    QTreeWidgetItem* docItem = DocumentItemOf(item);
    auto* doc = docItem ? ObjectOf<VcFile>(docItem) : nullptr;
    if (!doc || !vgGVariable.collaboration)
        return;
    // The word HIDE stays the same in both directions and the number after the identifier carries
    // the state: entity 17 hidden in a.prt gives "PickHide HIDE 17 0 [a.prt] ", and showing it
    // again sends 1.
    VgRelayToPeers(v, "PickHide HIDE " + std::to_string(e->GetID()) + " " +
                          std::to_string(e->visible) + " [" + VgDocumentFileName(doc->path) + "] ");
}

// Commands that would change the model here alone while peers share it.
bool LocalOnly(unsigned id, bool documentMenu, bool many) {
    if (!vgGVariable.collaboration)
        return false;
    // The conditional covers the whole expression after it: with several rows selected the
    // transform alone is barred, with one row it is the other two commands.
    if (documentMenu)
        return many ? id == ID_TREE_TRANSFORM_SELECTED : id == 32945 || id == ID_TREE_FIND;
    constexpr unsigned kLocal[] = {ID_TREE_SINGLE_COLOUR,
                                   ID_TREE_OWN_COLOURS,
                                   ID_TREE_TRANSPARENCY,
                                   ID_TREE_CLOSE_DOCUMENT,
                                   32974,
                                   ID_TREE_FIND,
                                   ID_TREE_FILE_INFO,
                                   ID_TREE_VIEW_COMMAND};
    return std::find(std::begin(kLocal), std::end(kLocal), id) != std::end(kLocal) ||
           (many && id == ID_TREE_TRANSFORM_SELECTED);
}

} // namespace

VcEntityTree* VcEntityTree::Of(QTreeWidget* tree) {
    return tree ? tree->findChild<VcEntityTree*>(QStringLiteral("entityTree"),
                                                 Qt::FindDirectChildrenOnly)
                : nullptr;
}

VcView* VcEntityTree::View() const {
    return pane_->View();
}

// With several rows selected, the chosen document rows are returned in tree order, not in click
// order, and selected entities add nothing, so the result can be empty. Otherwise there is at most
// one document, found from the caret or from the root when there is no caret.
std::vector<VcFile*> VcEntityTree::FilteredDocuments() {
    std::vector<VcFile*> documents;
    QTreeWidgetItem* root = tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr;
    if (!root)
        return documents;
    if (selection_.size() > 1) {
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            if (std::find(selection_.begin(), selection_.end(), item) != selection_.end())
                if (auto* doc = KindOf(item) == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(item) : nullptr)
                    documents.push_back(doc);
        }
        return documents;
    }
    QTreeWidgetItem* item = caret_ ? caret_ : root;
    QTreeWidgetItem* docItem = DocumentItemOf(item);
    // The root and a model row have no document above them, so the first child is tried instead.
    if (!docItem && item->childCount() > 0)
        docItem = DocumentItemOf(item->child(0));
    if (auto* doc = docItem ? ObjectOf<VcFile>(docItem) : nullptr)
        documents.push_back(doc);
    return documents;
}

bool VcEntityTree::OpenTypeFilter() {
    VcView* v = View();
    // No view and a resource of 0 both mean there is no dialog to open. Any resource other than
    // the 3D one leads to the 2D filter.
    const unsigned resource = v ? v->InformationDialogResource() : 0;
    if (!resource)
        return false;
    if (resource == VD_DLG_FILE_INFO_3D) {
        VcTypeFilter3DDlg dialog(this);
        dialog.DoModal(v);
    } else {
        VcTypeFilter2DDlg dialog(this);
        dialog.DoModal(v);
    }
    return true;
}

QTreeWidgetItem* VcEntityTree::FindFileItem(const std::string& path) const {
    // The walk sees rows under expanded parents, so a document below a collapsed root is not
    // found. Whole paths are compared, without regard to case.
    for (QTreeWidgetItem* at : VisibleItems())
        if (auto* doc = KindOf(at) == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(at) : nullptr)
            if (doc->path.GetString() && strcasecmp(doc->path.GetString(), path.c_str()) == 0)
                return at;
    return nullptr;
}

bool VcEntityTree::InCompareFrame() const {
    VcView* v = View();
    // The first linked view alone decides; when that pointer is null the cast gives null and the
    // answer is false.
    return v && v->linkedCount != 0 && dynamic_cast<VcCompareView*>(v->linkedViews[0]);
}

std::string VcEntityTree::EntityText(const VcEntity* entity) {
    char name[VD_ENTNAME_SIZE] = {};
    if (!entity || entity->GetEntName(name) != 0)
        return {};
    return name;
}

short VcEntityTree::KindOfType(short type) {
    // Groups and the CATIA types listed hold members and become containers. Types named neither
    // here nor in the next test become plain entities, which get no expand box.
    if (In(type, {VD_GROUP_TYPE, VD_WITNESS_GROUP_TYPE, VD_CATIA_SOLID_TYPE, VD_CATIA_SKIN_TYPE,
                  VD_CATIA_CCV_TYPE, VD_CATIA_LITE_FACE_TYPE, VD_CATIA_MOCKUP_SOLID_TYPE}))
        return VD_ITEM_CONTAINER;
    return type == VD_PART_TYPE ? VD_ITEM_PART : VD_ITEM_ENTITY;
}

short VcEntityTree::AddFile(VcFile* document, QTreeWidgetItem* parent) {
    if (!document || !parent)
        return 0;
    VcView* v = View();
    const bool model2D = v && v->model.Is2DFile();
    QTreeWidgetItem* item = NewItem(QString::fromStdString(VgDocumentFileName(document->path)),
                                    VD_ITEM_DOCUMENT, document, 1);
    // With linked views the document starts as an unmarked box, otherwise as a shown, collapsed
    // sheet.
    SetState(item, v && v->linkedCount != 0 ? 2 : 8);
    if (!Unlisted(document->fileType, model2D))
        AddPlaceholder(item);
    // Row 0 puts the newest document on top. The parent has to be open before the scroll, or the
    // new row would have no place to scroll to.
    parent->insertChild(0, item);
    parent->setExpanded(true);
    tree_->scrollToItem(item);
    return 1;
}

short VcEntityTree::AddModelItem(const char* text, QTreeWidgetItem* parent) {
    if (!text || !parent)
        return 0;
    QTreeWidgetItem* item = NewItem(QString::fromUtf8(text), VD_ITEM_MODEL, nullptr, 1);
    SetState(item, 9);
    parent->insertChild(0, item);
    parent->setExpanded(true);
    // Qt's selected flag and selection_ are separate records, so both are reset and set side by
    // side to make the new row the sole selection.
    ClearSelection();
    item->setSelected(true);
    selection_.push_back(item);
    caret_ = anchor_ = item;
    return 1;
}

// Reads the members of a document, container or part into rows, in list order. Nothing is checked
// for duplicates, so call it on an item without children; MarkShown later pairs row n with member
// n and relies on that order. With deep set it descends at once instead of leaving placeholders.
// Returns 0 when there is no list or the type is not listed.
short VcEntityTree::AddChildren(QTreeWidgetItem* item, bool deep) {
    VcView* v = View();
    const short kind = KindOf(item);
    VcList* list = nullptr;
    short type = 0;
    if (kind == VD_ITEM_DOCUMENT) {
        auto* doc = ObjectOf<VcFile>(item);
        type = doc ? doc->fileType : 0;
        list = doc ? doc->entList : nullptr;
    } else if (kind == VD_ITEM_CONTAINER || kind == VD_ITEM_PART) {
        auto* e = ObjectOf<VcEntity>(item);
        type = e ? e->GetEntType() : 0;
        list = e ? e->GetEntList() : nullptr;
    }
    if (!list || Unlisted(type, v && v->model.Is2DFile()))
        return 0;
    filling_ = true;
    VgForEach<VcEntity>(list, [&](VcEntity& e) {
        const short childKind = KindOfType(e.GetEntType());
        QTreeWidgetItem* child =
            NewItem(QString::fromStdString(EntityText(&e)), childKind, &e, e.visible ? 1 : 0);
        SetState(child, e.visible ? 3 : 2);
        item->addChild(child);
        // A container gets its placeholder without a look at its list, so an empty one shows an
        // expand box until it is first opened.
        if (childKind == VD_ITEM_CONTAINER || childKind == VD_ITEM_PART) {
            if (deep)
                AddChildren(child, true);
            else
                AddPlaceholder(child);
        }
    });
    filling_ = false;
    return 1;
}

void VcEntityTree::OnExpanding(QTreeWidgetItem* item, bool expand) {
    // Rows opened by code while filling_ is set are ignored, and so is the root, which has no
    // state to turn over.
    if (!item || filling_ || !item->parent())
        return;
    const short kind = KindOf(item);
    const bool compare = InCompareFrame();
    if (compare && (kind == VD_ITEM_MODEL ||
                    (kind == VD_ITEM_DOCUMENT && (ObjectOf<VcFile>(item)->shown & 1))))
        SwitchPanes(item);
    if (expand) {
        // The placeholder goes first, so that the child count below tells an unread item from one
        // that was filled earlier. Rows already read are kept and reused.
        if (item->childCount() && IsPlaceholder(item->child(0)))
            delete item->takeChild(0);
        if (item->childCount() == 0)
            AddChildren(item, false);
        // Adding 1 moves a sheet to its expanded picture and keeps its visibility: 8 becomes 9, 6
        // becomes 7. Collapsing takes the 1 off again.
        if (!compare && kind == VD_ITEM_DOCUMENT && (State(item) == 8 || State(item) == 6))
            SetState(item, State(item) + 1);
        // Remembered for ToggleDocument and the Show command, which add it to the base state.
        lastExpand_ = 1;
    } else {
        // An item that turned out to have no rows gets its expand box back, so opening it again
        // asks the model again.
        if (item->childCount() == 0)
            AddPlaceholder(item);
        if (!compare && kind == VD_ITEM_DOCUMENT && (State(item) == 9 || State(item) == 7))
            SetState(item, State(item) - 1);
        lastExpand_ = 0;
    }
}

bool VcEntityTree::eventFilter(QObject* watched, QEvent* event) {
    // The viewport also sends events while the tree is being destroyed.
    const QEvent::Type type = event->type();
    if ((type != QEvent::ContextMenu && type != QEvent::MouseButtonPress) || watched != viewport_)
        return false;
    if (type == QEvent::ContextMenu) {
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Left presses on a row are swallowed, because Select keeps the selection itself and Qt's own
    // handling would change it a second time. A press on empty space is swallowed too and leaves
    // the selection as it was.
    const QPoint at = mouse->position().toPoint();
    QTreeWidgetItem* item = tree_->itemAt(at);
    if (!item)
        return true;
    if (!item->parent())
        return true; // the root does nothing
    // The row's rectangle leaves out the indentation, so a press beside it is passed on and Qt
    // opens or closes the branch.
    const QRect rect = tree_->visualItemRect(item);
    if (!rect.contains(at))
        return false; // the expand box
    // The image zone is the icon plus a 4 pixel margin: for a row starting at x = 40 with 16 pixel
    // icons, x from 40 to 59 toggles visibility and anything further right just selects.
    const bool onImage = at.x() < rect.left() + tree_->iconSize().width() + 4;
    OnPress(item, onImage, int(mouse->modifiers()));
    return true;
}

void VcEntityTree::OnPress(QTreeWidgetItem* item, bool onImage, int modifiers) {
    if (!item || !item->parent() || IsPlaceholder(item))
        return;
    tree_->setFocus();
    // A plain click ends the collection of items for a transform; with Shift or Ctrl it carries on
    // over several rounds.
    if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
        gathered_.clear();
    Select(item, modifiers);
    const short kind = KindOf(item);
    if (InCompareFrame() && (kind == VD_ITEM_DOCUMENT || kind == VD_ITEM_MODEL)) {
        SwitchPanes(item);
        if (kind == VD_ITEM_MODEL)
            SetState(item, 9);
    }
    if (!onImage)
        return;
    // The state before the click decides the direction for entities: 2 is hidden and asks for
    // shown, 3 is shown and asks for hidden.
    if (kind == VD_ITEM_DOCUMENT)
        ToggleDocument(item);
    else if (IsEntityKind(kind))
        SetEntityShown(item, State(item) < 3);
}

void VcEntityTree::ToggleDocument(QTreeWidgetItem* item) {
    auto* doc = ObjectOf<VcFile>(item);
    VcView* v = View();
    if (!doc || !v || NoVisibility(doc->fileType))
        return;
    StopDrawing();
    // A compare shows both documents, so a click there can switch one on but not off, and nothing
    // is sent to the peers.
    if (InCompareFrame()) {
        doc->shown |= 1;
        item->setData(0, VD_ROLE_SHOWN, 1);
        Changed();
        return;
    }
    // Bit 0 of shown is the visibility. Hiding gives base 6 and showing base 8, so with
    // lastExpand_ at 1 a shown sheet goes from 9 to 7.
    const bool hide = (doc->shown & 1) != 0;
    SetState(item, (hide ? 6 : 8) + lastExpand_);
    doc->shown = hide ? 0 : 1;
    item->setData(0, VD_ROLE_SHOWN, hide ? 0 : 1);
    VcMarkupDB* db = v->model.markup;
    // Hiding a document hides its markup as well. If that markup was the current one, the first
    // file still shown takes over; when none is shown, the current one stays.
    if (hide && doc->markupFile) {
        doc->markupFile->shown = 0;
        if (db && db->GetCurMarkupFile() == doc->markupFile && db->files.GetSize() > 1) {
            if (auto* f = VgFindIf<VcMarkupFile>(db->files,
                                                 [](VcMarkupFile* m) { return m && m->shown; }))
                db->SetCurMarkupFile(f);
        }
    }
    Changed();
    // The number is the new state: hiding a.prt sends "HideFile 0 [a.prt] ".
    VgRelayToPeers(v, "HideFile " + std::to_string(doc->shown & 1) + " [" +
                          VgDocumentFileName(doc->path) + "] ");
}

namespace {

// A container is drawn through its members: they follow it, and so do
// their items where they are listed.
void MarkShown(QTreeWidgetItem* item, VcEntity* e, bool shown,
               std::vector<std::pair<QTreeWidgetItem*, VcEntity*>>* changed = nullptr) {
    // This has to come before the write, as it compares with the old value. An entity that already
    // has the wanted state is not recorded, so peers hear of real changes only.
    if (changed && (e->visible != 0) != shown)
        changed->push_back({item, e});
    e->visible = shown ? 1 : 0;
    // The row may be null, or a placeholder standing where the first member would be. Comparing
    // the object keeps the mark off such rows while the entity itself still changes.
    if (item && ObjectOf<VcEntity>(item) == e) {
        item->setData(0, VD_ROLE_SHOWN, shown ? 1 : 0);
        SetState(item, shown ? 3 : 2);
    }
    if (VcEntityTree::KindOfType(e->GetEntType()) == VD_ITEM_ENTITY)
        return;
    VcList* members = e->GetEntList();
    int at = 0;
    VgForEach<VcEntity>(members, [&](VcEntity& m) {
        // Row and member are paired by position. Past the listed rows the child is null, and the
        // recursion goes on through the model alone.
        QTreeWidgetItem* child = item && at < item->childCount() ? item->child(at) : nullptr;
        ++at;
        MarkShown(child, &m, shown, changed);
    });
}

} // namespace

void VcEntityTree::SetEntityShown(QTreeWidgetItem* item, bool shown) {
    auto* e = ObjectOf<VcEntity>(item);
    if (!e)
        return;
    StopDrawing();
    std::vector<std::pair<QTreeWidgetItem*, VcEntity*>> changed;
    MarkShown(item, e, shown, &changed);
    Changed();
    // Members that have no row are relayed with the clicked item in its place, which is enough to
    // find the document they belong to.
    for (const auto& [at, entity] : changed)
        RelayEntity(View(), at ? at : item, entity);
}

void VcEntityTree::Changed() {
    VcView* v = View();
    if (!v)
        return;
    v->Invalidate();
    // At most the first three linked views are visited, whatever linkedCount says; StopDrawing has
    // the same limit.
    for (int i = 0; i < v->linkedCount && i < 3; ++i)
        if (v->linkedViews[i])
            v->linkedViews[i]->Invalidate();
    VgOverviewViewChanged(v);
}

void VcEntityTree::Forget(QTreeWidgetItem* going) {
    if (!going)
        return;
    // Qt announces the removal of the top row alone, not of the rows below it, so an item counts
    // as going when any of its ancestors is. The test must run before the removal, while the
    // parent links still hold.
    auto within = [going](QTreeWidgetItem* item) {
        for (QTreeWidgetItem* up = item; up; up = up->parent())
            if (up == going)
                return true;
        return false;
    };
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), within),
                     selection_.end());
    gathered_.erase(std::remove_if(gathered_.begin(), gathered_.end(), within), gathered_.end());
    // Caret and anchor become null instead of pointing at a deleted row, so their users have to
    // expect null. lastMatch_ is an entity, not a row, and is not handled here.
    for (QTreeWidgetItem** kept : {&anchor_, &caret_})
        if (*kept && within(*kept))
            *kept = nullptr;
}

void VcEntityTree::StopDrawing() {
    VcView* v = View();
    if (!v)
        return;
    // The draw thread reads the flags that change now.
    v->gl.KillDrawThread();
    for (int i = 0; i < v->linkedCount && i < 3; ++i)
        if (v->linkedViews[i])
            v->linkedViews[i]->gl.KillDrawThread();
}

void VcEntityTree::ClearSelection() {
    // Caret and anchor stay as they are, so callers that want them moved set them afterwards.
    for (QTreeWidgetItem* s : selection_)
        s->setSelected(false);
    selection_.clear();
}

std::vector<QTreeWidgetItem*> VcEntityTree::VisibleItems() const {
    std::vector<QTreeWidgetItem*> out;
    // itemBelow skips collapsed branches but not rows scrolled out of sight, so this is the open
    // part of the tree from top to bottom.
    for (QTreeWidgetItem* at = tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr; at;
         at = tree_->itemBelow(at))
        out.push_back(at);
    return out;
}

void VcEntityTree::Select(QTreeWidgetItem* item, int modifiers) {
    VcView* v = View();
    // Shift selects the rows from the anchor to the item and drops the earlier selection. If
    // either of the two lies in a collapsed branch there is no range, and the click goes on as a
    // Ctrl or plain one.
    if (modifiers & Qt::ShiftModifier && anchor_) {
        const std::vector<QTreeWidgetItem*> shown = VisibleItems();
        auto a = std::find(shown.begin(), shown.end(), anchor_);
        auto b = std::find(shown.begin(), shown.end(), item);
        if (a != shown.end() && b != shown.end()) {
            // The range may run upwards: with the anchor on row 5 and a click on row 2, rows 2 to
            // 5 are selected, both ends included. The anchor stays on 5, so the next Shift click
            // measures from the same place.
            if (a > b)
                std::swap(a, b);
            ClearSelection();
            for (auto at = a; at <= b; ++at) {
                (*at)->setSelected(true);
                selection_.push_back(*at);
                if (v && IsEntityKind(KindOf(*at)))
                    v->gl.HighLight(ObjectOf<VcEntity>(*at));
            }
            caret_ = item;
            return;
        }
    }
    if (modifiers & Qt::ControlModifier) {
        // Ctrl flips one row and leaves the anchor alone; the view's highlight is not touched.
        auto found = std::find(selection_.begin(), selection_.end(), item);
        if (found != selection_.end()) {
            selection_.erase(found);
            item->setSelected(false);
        } else {
            selection_.push_back(item);
            item->setSelected(true);
        }
        caret_ = item;
        return;
    }
    ClearSelection();
    item->setSelected(true);
    selection_.push_back(item);
    caret_ = anchor_ = item;
    if (v && IsEntityKind(KindOf(item)))
        v->gl.HighLight(ObjectOf<VcEntity>(item));
}

void VcEntityTree::SwitchPanes(QTreeWidgetItem* item) {
    VcView* v = View();
    if (!v || !InCompareFrame())
        return;
    if (KindOf(item) == VD_ITEM_DOCUMENT) {
        auto* doc = ObjectOf<VcFile>(item);
        int index = 0;
        // A document that heads neither of the two views leaves index at 0 and so counts as the
        // first.
        for (int i = 0; i < 2; ++i)
            if (v->linkedViews[i] && v->linkedViews[i]->model.files.GetHead() == doc)
                index = i;
        // linkedLayout is the pane number plus one, with 0 for the split view. A document in the
        // second view wants 2, and nothing is done when that is already the layout.
        if (v->linkedLayout != index + 1)
            index == 0 ? v->ShowFirstLinkedView() : v->ShowSecondLinkedView();
        return;
    }
    // From here on the model row was chosen, which asks for the split view. It is refused with a
    // message while markup mode is on.
    if (v->gl.markupMode) {
        VgMessageBox(kMarkupsShown);
        return;
    }
    const short type = v->handlers.GetActiveEHType();
    // An active measuring handler is replaced before the split: by the dynamic one for 3D and
    // facet models, by panning for HWP, by the zoom window for the rest.
    if (VgIsEntityMeasureEH(type))
        v->handlers.ActivateEH(
            v->model.Is3DFile() || v->model.IsFacetFile()
                ? VD_EH_DYNAMIC
                : (v->model.fileType == VD_DOC_HWP ? VD_EH_PAN : VD_EH_ZOOMWINDOW),
            0, 1, 0);
    v->comparePane = v->linkedViews[0];
    if (v->linkedLayout != 0)
        v->ShowLinkedViewsSplit();
}

void VcEntityTree::Collapse(QTreeWidgetItem* item) {
    // Closing the row would otherwise reach OnExpanding, which would switch panes or change marks
    // on its own.
    filling_ = true;
    item->setExpanded(false);
    // Taking the children out announces their removal, so Forget has cleared pointers to them
    // before they are deleted.
    qDeleteAll(item->takeChildren());
    auto* doc = ObjectOf<VcFile>(item);
    if (doc &&
        !VdTypeIn(doc->fileType, {VD_DOC_RASTER, VD_DOC_HPGL, VD_DOC_GERBER, VD_DOC_DWG, VD_DOC_MDL,
                                  VD_DOC_DGN_2D, VD_DOC_ISO_NC, VD_DOC_DXF, VD_DOC_IDEAS_ASCII,
                                  VD_DOC_IDEAS_DRAWING, VD_DOC_DWF, VD_DOC_CGM}))
        AddPlaceholder(item);
    filling_ = false;
}

void VcEntityTree::SetCompareMarks(VcFile* hidden, short state) {
    QTreeWidgetItem* root = pane_->RootItem();
    if (!root || !InCompareFrame())
        return;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        const bool hasObject = ObjectOf<void>(item) != nullptr;
        // State 0 resets the lot: the model row to a shown sheet, documents collapsed and
        // unmarked. Any other value marks the documents whose row says shown, except the hidden
        // one, which is collapsed and unmarked; rows that say not shown keep their mark.
        if (state == 0) {
            if (KindOf(item) == VD_ITEM_MODEL) {
                SetState(item, 8);
            } else {
                Collapse(item);
                SetState(item, 2);
            }
        } else if (!hasObject) {
            SetState(item, 8);
        } else if (item->data(0, VD_ROLE_SHOWN).toInt()) {
            if (ObjectOf<VcFile>(item) == hidden) {
                Collapse(item);
                SetState(item, 2);
            } else {
                SetState(item, 3);
            }
        }
    }
    tree_->viewport()->update();
}

void VcEntityTree::RefreshMarks() {
    QTreeWidgetItem* root = pane_->RootItem();
    VcView* v = View();
    if (!root || !v)
        return;
    const bool compare = InCompareFrame();
    // Copies the entities' flags into the rows that exist and reads no new ones. Placeholders have
    // kind 0 and are passed over.
    std::function<void(QTreeWidgetItem*)> entities = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* c = parent->child(i);
            if (auto* e = IsEntityKind(KindOf(c)) ? ObjectOf<VcEntity>(c) : nullptr) {
                SetState(c, e->visible ? 3 : 2);
                c->setData(0, VD_ROLE_SHOWN, e->visible ? 1 : 0);
                entities(c);
            }
        }
    };
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        auto* doc = KindOf(item) == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(item) : nullptr;
        if (!doc)
            continue;
        // The row's real expansion is used here: shown and open gives 8 + 1 = 9, hidden and closed
        // gives 6. In a compare the document marks belong to SetCompareMarks and are left alone.
        if (!compare)
            SetState(item, ((doc->shown & 1) ? 8 : 6) + (item->isExpanded() ? 1 : 0));
        item->setData(0, VD_ROLE_SHOWN, doc->shown & 1);
        entities(item);
    }
}

// Reads every listable level of the tree into rows and returns the entity rows in display order,
// parents before their members. On a large model this builds a row for each entity, which is why
// expanding loads one level at a time instead.
std::vector<QTreeWidgetItem*> VcEntityTree::FillAll() {
    std::vector<QTreeWidgetItem*> order;
    QTreeWidgetItem* root = pane_->RootItem();
    if (!root)
        return order;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const short kind = KindOf(item);
        if (kind == VD_ITEM_DOCUMENT || kind == VD_ITEM_CONTAINER || kind == VD_ITEM_PART) {
            if (item->childCount() && IsPlaceholder(item->child(0)))
                delete item->takeChild(0);
            if (item->childCount() == 0)
                AddChildren(item, true);
        }
        if (IsEntityKind(kind))
            order.push_back(item);
        // The count is taken after filling, so rows just added are walked as well, and containers
        // that still held a placeholder are filled in their turn.
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    walk(root);
    return order;
}

void VcEntityTree::ShowAllMarks() {
    QTreeWidgetItem* root = pane_->RootItem();
    if (!root)
        return;
    const bool compare = InCompareFrame();
    // Entity rows are marked as shown without reading or writing the entities' own flags. A later
    // RefreshMarks puts back whatever those flags say.
    std::function<void(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* c = parent->child(i);
            if (IsPlaceholder(c))
                continue;
            SetState(c, 3);
            c->setData(0, VD_ROLE_SHOWN, 1);
            below(c);
        }
    };
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        auto* doc = KindOf(item) == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(item) : nullptr;
        // The walk ends at the first item without a document (the compare
        // frame's model item comes first).
        if (!doc)
            break;
        // For documents the flag in the model is set too, not the mark alone.
        doc->shown |= 1;
        item->setData(0, VD_ROLE_SHOWN, 1);
        SetState(item, compare ? 3 : (item->isExpanded() ? 9 : 8));
        below(item);
    }
    tree_->viewport()->update();
}

void VcEntityTree::UpdateCheckMarks() {
    if (InCompareFrame())
        return;
    FillAll();
    QTreeWidgetItem* root = pane_->RootItem();
    for (int i = 0; root && i < root->childCount(); ++i) {
        // The rows are opened silently, and before RefreshMarks, which takes the expanded form of
        // the state from isExpanded.
        filling_ = true;
        root->child(i)->setExpanded(true);
        filling_ = false;
    }
    RefreshMarks();
    tree_->viewport()->update();
}

void VcEntityTree::MarkPickedEntities(VcEntity* entity, VcEntity* member) {
    if (!entity && !member)
        return;
    for (QTreeWidgetItem* item : FillAll()) {
        // Either argument may be null; a null one matches nothing because e is not null here. When
        // both are found, the caret ends on the later one in display order.
        auto* e = ObjectOf<VcEntity>(item);
        if (!e || (e != entity && e != member))
            continue;
        SetState(item, e->visible ? 3 : 2);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
            // Parents are opened without the handler, so the current row can be seen and neither
            // panes nor states change on the way.
            filling_ = true;
            up->setExpanded(true);
            filling_ = false;
        }
        caret_ = item;
        tree_->setCurrentItem(item);
    }
}

void VcEntityTree::SelectPickedEntities(VcEntity* entity, VcEntity* member) {
    if (!entity && !member)
        return;
    // Unlike MarkPickedEntities this reads nothing new: an entity in a branch that is closed or
    // not yet read is not found, and the caret stays where it was.
    for (QTreeWidgetItem* item = tree_->topLevelItem(0); item; item = tree_->itemBelow(item)) {
        auto* e = IsEntityKind(KindOf(item)) ? ObjectOf<VcEntity>(item) : nullptr;
        if (!e || (e != entity && e != member))
            continue;
        caret_ = item;
        tree_->setCurrentItem(item);
    }
}

// Each call finds the next row whose text contains the words, without regard to case. With two
// hits, the first two calls select them in turn, the third reports that nothing was found, and the
// fourth starts again at the first. Empty text returns false without a message.
bool VcEntityTree::SearchEntityName(const std::string& text) {
    const std::string wanted = Upper(text);
    QTreeWidgetItem* root = pane_->RootItem();
    if (!root || wanted.empty())
        return false;
    // Every document filled to its last level, then walked in display order.
    const std::vector<QTreeWidgetItem*> order = FillAll();
    bool after = lastMatch_ == nullptr;
    for (QTreeWidgetItem* item : order) {
        const auto* e = ObjectOf<VcEntity>(item);
        // Rows up to and including the last hit are skipped. If that entity is no longer listed,
        // the search runs out, reports nothing found and starts from the top next time.
        if (!after) {
            after = e == lastMatch_;
            continue;
        }
        if (Upper(item->text(0).toStdString()).find(wanted) == std::string::npos)
            continue;
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
            filling_ = true;
            up->setExpanded(true);
            filling_ = false;
        }
        Select(item, 0);
        tree_->scrollToItem(item);
        lastMatch_ = e;
        return true;
    }
    lastMatch_ = nullptr;
    VgMessageBox(kNothingFound);
    return false;
}

void VcEntityTree::OnContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = tree_->itemAt(at);
    if (!item || !item->parent() || IsPlaceholder(item))
        return;
    // A selection of several rows survives a right click, even one on a row outside it; just the
    // caret moves. With one row or none, the row under the pointer becomes the selection.
    const bool many = selection_.size() > 1;
    if (!many)
        Select(item, 0);
    caret_ = item;
    const short kind = KindOf(item);
    const bool compare = InCompareFrame();
    if (compare && (kind == VD_ITEM_DOCUMENT || kind == VD_ITEM_MODEL))
        SwitchPanes(item);
    VcView* v = View();
    unsigned menuId = 0;
    // Model rows have no menu, and neither have documents in a compare while several rows are
    // selected.
    if (IsEntityKind(kind))
        menuId = many ? kSelectionMenu : kEntityMenu;
    else if (kind == VD_ITEM_DOCUMENT && !(many && compare))
        menuId = many ? kSelectionMenu : kDocumentMenu;
    if (!menuId || !v)
        return;
    auto* doc = kind == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(item) : nullptr;
    auto* entity = IsEntityKind(kind) ? ObjectOf<VcEntity>(item) : nullptr;
    const short t = doc ? doc->fileType : 0;
    const bool model2D = v->model.Is2DFile() != 0;
    const bool d3 = !model2D && (v->model.Is3DFile() || v->model.IsFacetFile() || t == 4);
    const bool shown = doc && (doc->shown & 1);
    auto* menu = new QMenu(tree_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* into = menu;
    int top = -1;
    for (const dvp::MenuResource& row : dvp::LoadMenu(dvui::DvGetResourceModule(), menuId)) {
        // Level 0 rows are the headings of the resource. The entries under the first heading are
        // taken, and the loop ends at the second.
        if (row.level == 0) {
            ++top;
            continue;
        }
        if (top != 0)
            break;
        if (!row.text) {
            if (row.level == 1)
                menu->addSeparator();
            continue;
        }
        if (row.level == 1 && row.command == 0) {
            // The colour submenu: not for documents that have no colours.
            const bool colours =
                doc && !NoVisibility(t) && t != 49 && t != 29 && t != 6 && !(d3 && !shown);
            // A null target means the submenu is left out, and its deeper rows are then skipped by
            // the test below.
            into = colours ? menu->addMenu(QString::fromUtf8(row.text)) : nullptr;
            continue;
        }
        QMenu* target = row.level == 1 ? menu : into;
        if (!target)
            continue;
        const unsigned id = row.command;
        QString text = QString::fromUtf8(row.text);
        if (doc) {
            if (id == ID_TREE_TOGGLE_DOCUMENT) {
                if (NoVisibility(t) || compare)
                    continue;
                if (!shown) {
                    VcString other;
                    if (other.LoadStringA(kShowDocument))
                        text = QString::fromUtf8(other.GetString());
                }
            }
            if (id == ID_TREE_FIND && !d3)
                continue;
            if (id == ID_TREE_TRANSPARENCY) {
                const bool shaded = !model2D && v->gl.renderMode == 3;
                const bool counted = !many && !model2D &&
                                     !VdTypeIn(t, {VD_DOC_SOLIDWORKS_DRAWING, VD_DOC_HPGL,
                                                   VD_DOC_DWG, VD_DOC_DXF, VD_DOC_MDL, VD_DOC_HWP});
                // Transparency is offered for a single 3D document that is shown, in shaded
                // rendering, and of a type that is neither a drawing nor a page.
                if (!shaded || !d3 || NoVisibility(t) || !shown || !counted)
                    continue;
            }
            if (id == ID_TRANSFORM_ADD && (!d3 || NoVisibility(t) || !shown))
                continue;
            if (id == ID_TREE_FILE_INFO &&
                VdTypeIn(t, {VD_DOC_RASTER, VD_DOC_HWP, VD_DOC_HPGL, VD_DOC_MDL, VD_DOC_MDW,
                             VD_DOC_DWG, VD_DOC_DXF, VD_DOC_PAGES, VD_DOC_MEDIA, VD_DOC_WATERMARK,
                             VD_DOC_HTML, VD_DOC_QWL}))
                continue;
            if (id == ID_TREE_VIEW_COMMAND &&
                VdTypeIn(t, {VD_DOC_RASTER, VD_DOC_HWP, VD_DOC_MDW, VD_DOC_PAGES, VD_DOC_MEDIA,
                             VD_DOC_WATERMARK, VD_DOC_HTML, VD_DOC_QWL}))
                continue;
        }
        if (entity && id == ID_TRANSFORM_CHOSEN && !entity->visible)
            continue;
        QAction* action = target->addAction(text);
        // What cannot be used while sharing stays in the menu but greyed, whereas entries that
        // make no sense for the type are left out above.
        if (LocalOnly(id, kind == VD_ITEM_DOCUMENT, many))
            action->setEnabled(false);
        // Greyed as well while the view's transparency window is open.
        if (id == ID_TREE_TRANSPARENCY && v->Host().ToolWindows().transparency)
            action->setEnabled(false);
        // This entry and the own colours entry read the same flag in opposite senses, so exactly
        // one of the two is ticked.
        if (doc && id == ID_TREE_SINGLE_COLOUR)
            action->setCheckable(true), action->setChecked(doc->colorOverride != 0);
        if (doc && id == ID_TREE_OWN_COLOURS)
            action->setCheckable(true), action->setChecked(doc->colorOverride == 0);
        // Show is ticked for a visible entity and Hide for a hidden one: with visible at 1 the
        // test gives true for Show and false for Hide.
        if (entity && (id == ID_TREE_SHOW || id == ID_TREE_HIDE))
            action->setCheckable(true),
                action->setChecked((id == ID_TREE_SHOW) == (entity->visible != 0));
        // The id is copied into the handler because the menu outlives this call; OnCommand then
        // works on the caret and selection of that moment.
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    if (menu->isEmpty()) {
        // The menu deletes itself on closing, which does not happen for one that was not opened,
        // so an empty one is deleted by hand.
        delete menu;
        return;
    }
    menu->popup(tree_->viewport()->mapToGlobal(at));
}

void VcEntityTree::OnCommand(unsigned id) {
    QTreeWidgetItem* item = caret_;
    VcView* v = View();
    if (!v)
        return;
    const short kind = KindOf(item);
    auto* doc = kind == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(item) : nullptr;
    // The selection at any depth, in the order chosen; the caret alone
    // when nothing is selected.
    std::vector<QTreeWidgetItem*> chosen = selection_;
    // Without a caret this stays empty too, and the commands for the selection then change
    // nothing.
    if (chosen.empty() && item)
        chosen.push_back(item);
    switch (id) {
    case ID_TREE_SHOW:
    case ID_TREE_HIDE:
        // Parts are left out: a part row has no document of its own, so it falls through the
        // branches below and nothing happens.
        if (IsEntityKind(kind) && kind != VD_ITEM_PART) {
            SetEntityShown(item, id == ID_TREE_SHOW);
        } else if (doc && vgGVariable.collaboration) {
            // Shared, Show only brings the file back here and Hide leaves it.
            if (id == ID_TREE_SHOW && !(doc->shown & 1)) {
                StopDrawing();
                doc->shown = 1;
                item->setData(0, VD_ROLE_SHOWN, 1);
                SetState(item, 8 + lastExpand_);
                Changed();
            }
        } else if (doc && ((doc->shown & 1) != 0) != (id == ID_TREE_SHOW)) {
            ToggleDocument(item);
        }
        break;
    case ID_TREE_SHOW_SELECTED:
    case ID_TREE_HIDE_SELECTED: {
        const bool show = id == ID_TREE_SHOW_SELECTED;
        StopDrawing();
        std::vector<std::pair<QTreeWidgetItem*, VcEntity*>> changed;
        for (QTreeWidgetItem* s : chosen) {
            const short k = KindOf(s);
            if (IsEntityKind(k)) {
                const size_t before = changed.size();
                // A member chosen together with its container is reached twice, but the second
                // time it already has the wanted state, so it is recorded and relayed once.
                MarkShown(s, ObjectOf<VcEntity>(s), show, &changed);
                // Members without a row of their own take the chosen one, since RelayEntity climbs
                // from the row to find the document.
                for (size_t i = before; i < changed.size(); ++i)
                    if (!changed[i].first)
                        changed[i].first = s;
            } else if (auto* d = k == VD_ITEM_DOCUMENT ? ObjectOf<VcFile>(s) : nullptr) {
                d->shown = show ? 1 : 0;
                s->setData(0, VD_ROLE_SHOWN, show ? 1 : 0);
                SetState(s, InCompareFrame() ? (show ? 3 : 2)
                                             : (show ? 8 : 6) + (s->isExpanded() ? 1 : 0));
            }
        }
        Changed();
        for (const auto& [at, entity] : changed)
            RelayEntity(v, at, entity);
        break;
    }
    case ID_TREE_TOGGLE_DOCUMENT:
        if (doc)
            ToggleDocument(item);
        break;
    case ID_TREE_SINGLE_COLOUR: {
        dvp::DvColorRef colour = doc ? doc->overrideColor : 0;
        // The dialog starts from the document's last colour, and cancelling it leaves the document
        // and the drawing as they are.
        if (doc && dvui::DvChooseColor(pane_, colour, false, &colour)) {
            StopDrawing();
            doc->overrideColor = colour;
            doc->colorOverride = 1;
            Changed();
        }
        break;
    }
    case ID_TREE_OWN_COLOURS:
        if (doc) {
            StopDrawing();
            // The flag alone is cleared; overrideColor keeps its value and is offered again the
            // next time a colour is chosen.
            doc->colorOverride = 0;
            Changed();
        }
        break;
    case ID_TREE_CLOSE_DOCUMENT:
        if (doc)
            CloseDocument(item);
        break;
    case ID_TREE_FILE_INFO:
        OpenTypeFilter();
        break;
    case ID_TREE_VIEW_COMMAND:
        v->SendMessage(dvui::WM_COMMAND, id, 0);
        break;
    case ID_TREE_FIND: {
        TreeSearch search(this);
        VcFindEntityDlg dialog(&search);
        dialog.DoModal();
        // Forgetting the hit makes the next find dialog start at the top of the tree.
        lastMatch_ = nullptr;
        break;
    }
    case ID_TREE_TRANSPARENCY:
        if (doc)
            VgOpenTransparencyDlg(v, doc);
        break;
    case ID_TREE_PROPERTIES:
        if (doc) {
            const VcString text = doc->GetFileProperty();
            VcEntityNameDlg dialog(text.GetString() ? text.GetString() : "");
            dialog.DoModal();
        }
        break;
    case ID_TRANSFORM_CHOSEN:
    case ID_TRANSFORM_ADD:
    case ID_TREE_TRANSFORM_SELECTED:
        Transform(id);
        break;
    default:
        break;
    }
}

void VcEntityTree::Transform(unsigned id) {
    VcView* v = View();
    // The selection is added to what was gathered before, without duplicates, so items from
    // several rounds of clicking can be moved together.
    if (id == ID_TREE_TRANSFORM_SELECTED)
        for (QTreeWidgetItem* s : selection_)
            if (std::find(gathered_.begin(), gathered_.end(), s) == gathered_.end())
                gathered_.push_back(s);
    std::vector<VcTransformChoice> chosen;
    auto choose = [&chosen](QTreeWidgetItem* item) {
        const short k = KindOf(item);
        if (k == VD_ITEM_DOCUMENT)
            chosen.push_back({ObjectOf<VcFile>(item), VD_TRANSFORM_DOCUMENT});
        else if (IsEntityKind(k))
            chosen.push_back({ObjectOf<VcEntity>(item), VD_TRANSFORM_ENTITY});
    };
    // Gathered items go before the caret for each of the transform commands; the caret counts when
    // nothing was gathered.
    if (!gathered_.empty())
        std::for_each(gathered_.begin(), gathered_.end(), choose);
    else if (caret_)
        choose(caret_);
    if (!v || chosen.empty())
        return;
    // Adding keeps the window with the view; a fresh choice makes it the
    // tree's.
    dvui::DvWnd* parent = id == ID_TRANSFORM_ADD ? static_cast<dvui::DvWnd*>(v) : pane_;
    VgOpenTransformDlg(v, parent, chosen, id == ID_TRANSFORM_ADD);
}

// Closes one document with its markup, or the whole frame when it is the last one or part of a
// compare. The order matters: the markup leaves its database before it is deleted, the document
// leaves the view's list before it is deleted, and the row goes last.
void VcEntityTree::CloseDocument(QTreeWidgetItem* item) {
    VcView* v = View();
    auto* doc = ObjectOf<VcFile>(item);
    if (!v || !doc)
        return;
    dvui::DvFrameWnd* frame = pane_->GetParentFrame();
    // The panes of a compare list both documents: the compare goes whole.
    if (InCompareFrame() || v->model.files.GetSize() == 1) {
        if (v->model.files.Find(doc) && frame) {
            // Posted rather than sent, so this call returns to the menu before the frame, and the
            // tree with it, is destroyed.
            frame->PostMessage(dvui::WM_CLOSE);
            return;
        }
    }
    unsigned int* at = v->model.files.Find(doc);
    // The view does not hold this document, so just the row is removed and the document object is
    // left alone.
    if (!at) {
        selection_.erase(std::remove(selection_.begin(), selection_.end(), item), selection_.end());
        if (caret_ == item || anchor_ == item)
            caret_ = anchor_ = nullptr;
        delete item;
        return;
    }
    if (VcMarkupFile* file = doc->markupFile) {
        // Unsaved markup is asked about once; answering no drops the changes, because the file is
        // deleted below either way.
        if (file->changed) {
            std::string question = "[" + VgDocumentFileName(doc->path) + "] ";
            VcString rest;
            if (rest.LoadStringA(kSaveMarkup))
                question += rest.GetString();
            if (dvui::DvMessageBox(question.c_str(), dvp::MB_YESNO, "Dravelin") == dvp::IDYES) {
                file->SaveMarkupFile();
                file->changed = 0;
            }
        }
        if (VcMarkupDB* db = v->model.markup) {
            // The database holds plain pointers, in its list and as the current file, and both
            // must let go of this one before it is freed. The first remaining file becomes
            // current.
            if (unsigned int* pos = db->files.Find(file))
                db->files.RemoveAt(pos);
            if (db->GetCurMarkupFile() == file)
                db->curFile = static_cast<VcMarkupFile*>(db->files.GetHead());
        }
        doc->markupFile = nullptr;
        delete file;
    }
    // The draw thread may be reading the document, so it has to end before the document is taken
    // out and freed.
    v->gl.KillDrawThread();
    v->model.files.RemoveAt(at);
    delete doc;
    // The whole selection goes, not just the closed document's rows. lastMatch_ may point to an
    // entity of this document and would be left dangling.
    selection_.clear();
    caret_ = anchor_ = nullptr;
    lastMatch_ = nullptr;
    // Deleting the row makes Forget drop the gathered items below it.
    delete item;
    // The view and its host are updated last, when neither the list nor the tree names the
    // document any more.
    v->model.SetMBox();
    v->Invalidate();
    v->Host().MarkupChanged();
    v->Host().DocumentsChanged();
}
