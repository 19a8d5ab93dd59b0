/*
 * Lists the blocks, layers, paper spaces and named views of the open DWG documents and passes the
 * user's choice to the DWG plug-in. A Fill method has to run before the dialog opens: it asks the
 * plug-in for each document's list and chains one record per document. OnInitDialog builds the
 * widgets from that chain and ends with Begin, which shows the first record; choosing another
 * document moves current and calls ShowRecord again. The plug-in's delete entry takes a list back
 * before its record is freed.
 */
#include "VcDwgDialogs.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcView.h"

// The layer list control reads the plug-in's records at these offsets.
static_assert(offsetof(VS_DWG_LAYER, on) == VD_LAYER_VISIBLE_OFFSET);
static_assert(offsetof(VS_DWG_LAYER, next) == VD_LAYER_NEXT_OFFSET);

// The row that carries the mark, or -1 for none; being static, it outlives the dialog object.
int VcDwgPaperDlg::marked = -1;
int VcDwgViewDlg::marked = -1;

namespace {

constexpr unsigned kZoomFitAll = 32778;

dvp::DvModule Acadport() {
    return vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
}

// The plug-in lacks the entry: the user hears which, and what stays undone.
void SayMissing(const char* entry, const char* what) {
    VcString name = vgGVariable.library.GetInstanceName(VD_PLUGIN_ACADPORT);
    std::string text = std::string("The DWG plug-in library [") +
                       (name.GetString() ? name.GetString() : "") + "] has no entry " + entry +
                       ": the " + what + " cannot be listed.";
    VgMessageBox(text.data());
}

// The DWG documents of the list, in its order.
std::vector<VcFile*> DwgDocuments(VcList& documents) {
    std::vector<VcFile*> out;
    VgForEach<VcFile>(documents, [&](VcFile* doc) {
        if (doc->fileType == VD_DOC_DWG)
            out.push_back(doc);
    });
    return out;
}

// A name field of the plug-in's, read no further than its size.
std::string Field(const char* name, size_t size) {
    // A name that fills its array has no terminator, so callers pass the sizeof of the array
    // itself.
    return std::string(name, strnlen(name, size));
}

// Case is ignored, and the length test keeps "DOOR" from matching "DOOR1".
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

QPushButton* Button(QWidget* parent, QLayout* layout, unsigned id, const char* text) {
    QPushButton* b = vk::Button(parent, id, text);
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

} // namespace

// ---- VcClickList ----

void VcClickList::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    // The base class handles the press first, so that the callback sees the selection it leaves.
    DvListCtrl::OnLButtonDown(flags, p);
    if (clicked)
        clicked();
}

// ---- VcDwgListDlg ----

VcDwgListDlg::~VcDwgListDlg() {
    FreeRecords();
}

// The index is that of the document combo, which MakeDocuments fills from the same chain. Push
// adds at the head, so after documents A, B and C index 0 is C and index 2 is A. A negative index
// or one past the end gives null.
VcDwgDocLists* VcDwgListDlg::Record(int index) const {
    VcDwgDocLists* r = chain;
    for (int i = 0; r && i < index; ++i)
        r = r->next;
    return index >= 0 ? r : nullptr;
}

int VcDwgListDlg::RecordCount() const {
    int n = 0;
    for (VcDwgDocLists* r = chain; r; r = r->next)
        ++n;
    return n;
}

// Returns null when memory runs out, with the chain unchanged. The new record has no list until
// the plug-in supplies one, and its malloc pairs with the free in Pop.
VcDwgDocLists* VcDwgListDlg::Push(VcFile* document) {
    auto* r = static_cast<VcDwgDocLists*>(std::malloc(sizeof(VcDwgDocLists)));
    if (!r)
        return nullptr;
    r->document = document;
    r->list = nullptr;
    r->next = chain;
    chain = r;
    return r;
}

// Frees the head record but not its list. A caller that holds a list must give it back first,
// because the pointer to it goes with the record.
void VcDwgListDlg::Pop() {
    VcDwgDocLists* r = chain;
    if (!r)
        return;
    chain = r->next;
    if (current == r)
        current = nullptr;
    std::free(r);
}

// A second call finds an empty chain and does nothing. The delete entry works on the record, so it
// has to run before Pop frees that record.
void VcDwgListDlg::FreeRecords() {
    dvp::DvModule module = chain ? Acadport() : nullptr;
    VdDwgDeleteListFn* erase = module ? FindDelete(module) : nullptr;
    while (chain) {
        if (erase && chain->list)
            erase(chain);
        Pop();
    }
    current = nullptr;
}

QComboBox* VcDwgListDlg::MakeDocuments(QWidget* parent) {
    QComboBox* documents = vk::Combo(parent, kDocuments);
    for (VcDwgDocLists* r = chain; r; r = r->next)
        documents->addItem(QString::fromUtf8(r->document->path.GetString()));
    documents->setCurrentIndex(0);
    // The activated signal comes from the user's choices only, not from setCurrentIndex, so it is
    // Begin that shows the first record.
    QObject::connect(documents, qOverload<int>(&QComboBox::activated),
                     [this](int index) { OnDocument(index); });
    return documents;
}

void VcDwgListDlg::OnDocument(int index) {
    // The block dialog lists afresh on every choice, even of the same
    // document.
    if (index == selection && !RebuildsAlways())
        return;
    VcDwgDocLists* r = Record(index);
    if (!r)
        return;
    selection = index;
    current = r;
    ShowRecord();
}

// Belongs at the end of OnInitDialog: buttons 1 and 2 must exist to be connected, and ShowRecord
// fills controls that must be in place. Selection 0 matches the entry MakeDocuments selects.
void VcDwgListDlg::Begin() {
    vk::OnClick(this, 1, [this] { OnOK(); });
    vk::OnClick(this, 2, [this] { OnCancel(); });
    selection = 0;
    current = chain;
    ShowRecord();
}

// ---- VcDwgBlockDlg ----

bool VcDwgBlockDlg::FillBlockList(VcList& documents) {
    dvp::DvModule module = Acadport();
    auto* blocks = module ? DV_FIND_ENTRY(module, DWGGetBlockList) : nullptr;
    if (!blocks) {
        if (module)
            SayMissing("DWGGetBlockList", "blocks");
        return false;
    }
    // One document with blocks is enough for true; a document without any loses its record, so the
    // combo does not offer it. This entry hands its list back through a pointer, while the layer,
    // paper and view entries are given the record.
    bool made = false;
    for (VcFile* doc : DwgDocuments(documents)) {
        VcDwgDocLists* r = Push(doc);
        if (!r)
            break;
        VS_DWG_BLOCK* list = nullptr;
        if (blocks(doc, &list) >= 1 && list) {
            r->list = list;
            made = true;
        } else {
            Pop();
        }
    }
    current = chain;
    return made;
}

bool VcDwgBlockDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Blocks"));
    auto* column = new QVBoxLayout(w);
    column->addWidget(MakeDocuments(w));
    QComboBox* blocks = vk::Combo(w, kBlocks);
    column->addWidget(blocks);
    QObject::connect(blocks, qOverload<int>(&QComboBox::activated),
                     [this](int) { OnBlockChosen(); });
    auto* row = new QHBoxLayout;
    Button(w, row, 1, "Next")->setEnabled(false);
    Button(w, row, 2, "Cancel");
    column->addLayout(row);
    Begin();
    return true;
}

// A change of document drops the chosen block, so Next stays off until OnBlockChosen turns it on.
void VcDwgBlockDlg::ShowRecord() {
    FillBlocks();
    if (QPushButton* ok = vk::Item<QPushButton>(this, 1))
        ok->setEnabled(false);
}

void VcDwgBlockDlg::FillBlocks() {
    QComboBox* combo = vk::Item<QComboBox>(this, kBlocks);
    if (!combo)
        return;
    combo->clear();
    if (!current)
        return;
    // One entry per name (blocks are listed once per insertion), each new
    // name at the top.
    for (auto* b = static_cast<VS_DWG_BLOCK*>(current->list); b; b = b->next) {
        // "Door" followed by "DOOR" makes one entry, in the first spelling.
        const std::string name = Field(b->name, sizeof b->name);
        bool listed = false;
        for (int i = 0; i < combo->count() && !listed; ++i)
            listed = SameName(combo->itemText(i).toStdString(), name);
        if (!listed)
            combo->insertItem(0, QString::fromUtf8(name.c_str()));
    }
    combo->setCurrentIndex(-1);
}

void VcDwgBlockDlg::OnBlockChosen() {
    QComboBox* combo = vk::Item<QComboBox>(this, kBlocks);
    if (!combo || combo->currentIndex() < 0)
        return;
    if (QPushButton* ok = vk::Item<QPushButton>(this, 1))
        ok->setEnabled(true);
    occurrence = 0;
}

// Each press moves on to the next insertion of the chosen name, in the order of the plug-in's
// list. OnBlockChosen sets occurrence back to 0, so a new choice starts at the first.
void VcDwgBlockDlg::OnOK() {
    QComboBox* combo = vk::Item<QComboBox>(this, kBlocks);
    if (!combo || !current)
        return;
    const std::string name = combo->currentText().toStdString();
    std::vector<VS_DWG_BLOCK*> matches;
    for (auto* b = static_cast<VS_DWG_BLOCK*>(current->list); b; b = b->next)
        if (SameName(Field(b->name, sizeof b->name), name))
            matches.push_back(b);
    const int n = static_cast<int>(matches.size());
    if (n == 0)
        return;
    if (n == 1) {
        // A single insertion is shown once.
        if (occurrence != 0)
            return;
        occurrence = 1;
    } else {
        // With three insertions occurrence runs 1, 2, 3 and then 1 again, as 3 % 3 + 1 is 1. It
        // counts from 1, hence the - 1 when matches is indexed.
        occurrence = occurrence % n + 1;
    }
    VS_DWG_BLOCK* block = matches[static_cast<size_t>(occurrence - 1)];
    dvp::DvModule module = Acadport();
    if (auto* show = module ? DV_FIND_ENTRY(module, DWGSetCurBlock) : nullptr)
        show(current->document, block, 3);
    ZoomTo(*block);
}

// Projects the block's minimum and maximum corners to device coordinates and widens the window by
// their distance on each side. With x from 100 to 140, dx is 40 and the window runs from 60 to
// 180, three times as wide. The differences keep their sign, so the window also grows outward when
// b.y is the smaller: 200 and 170 become 230 and 140.
void VcDwgBlockDlg::ZoomTo(const VS_DWG_BLOCK& block) {
    if (!view)
        return;
    VcPoint3D lo(block.min[0], block.min[1], block.min[2]);
    VcPoint3D hi(block.max[0], block.max[1], block.max[2]);
    VcPoint2D a = view->gl.view.GC2DC(lo);
    VcPoint2D b = view->gl.view.GC2DC(hi);
    const double dx = b.x - a.x, dy = b.y - a.y;
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
    view->gl.ZoomWindow(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                        static_cast<int>(b.y), 1);
}

void VcDwgBlockDlg::OnCancel() {
    dvp::DvModule module = chain ? Acadport() : nullptr;
    // The plug-in is told for each document that no block is current, which must happen while the
    // records still name the documents.
    if (auto* show = module ? DV_FIND_ENTRY(module, DWGSetCurBlock) : nullptr)
        for (VcDwgDocLists* r = chain; r; r = r->next)
            show(r->document, nullptr, 0);
    FreeRecords();
    EndDialog(dvp::IDCANCEL);
}

// ---- VcDwgLayerDlg ----

bool VcDwgLayerDlg::FillLayerList(VcList& documents) {
    dvp::DvModule module = Acadport();
    auto* layers = module ? DV_FIND_ENTRY(module, DWGGetLayerList) : nullptr;
    if (!layers) {
        if (module)
            SayMissing("DWGGetLayerList", "layers");
        return false;
    }
    auto* erase = DV_FIND_ENTRY(module, DeleteLayerList);
    bool made = false;
    for (VcFile* doc : DwgDocuments(documents)) {
        VcDwgDocLists* r = Push(doc);
        if (!r)
            break;
        if (layers(doc, r) >= 1) {
            made = true;
        } else {
            // The record may hold a list even when the count is below 1; it goes back before Pop
            // drops the pointer.
            if (r->list && erase)
                erase(r);
            Pop();
        }
    }
    current = chain;
    return made;
}

bool VcDwgLayerDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Layers"));
    auto* column = new QVBoxLayout(w);
    column->addWidget(MakeDocuments(w));
    if (!vk::PlaceList(this, column, &layerList, 360, 300, kList))
        return false;
    // The on/off picture sits in column 1, and a list control draws pictures beyond column 0 only
    // with this style.
    layerList.SetExtendedStyle(layerList.GetExtendedStyle() | dvui::LVS_EX_SUBITEMIMAGES);
    VgMakeCheckImages(&images);
    layerList.SetImageList(&images, dvui::LVSIL_SMALL);
    layerList.InsertColumn(0, dvui::DvLoadString(62801).c_str(), dvui::LVCFMT_CENTER, 150);
    layerList.InsertColumn(1, dvui::DvLoadString(62802).c_str(), dvui::LVCFMT_CENTER, 50);
    layerList.InsertColumn(2, dvui::DvLoadString(62803).c_str(), dvui::LVCFMT_CENTER, 150);
    auto* row = new QHBoxLayout;
    Button(w, row, 6, "All On");
    Button(w, row, 7, "Invert");
    Button(w, row, 1053, "Apply");
    Button(w, row, 1, "OK");
    Button(w, row, 2, "Cancel");
    column->addLayout(row);
    vk::OnClick(this, 1053, [this] {
        SetLayers();
        if (view)
            view->Invalidate();
    });
    // Invert and All On hand the change to the plug-in at once, but only Apply and OK also
    // invalidate the view.
    vk::OnClick(this, 7, [this] {
        layerList.InvertColumn();
        SetLayers();
    });
    vk::OnClick(this, 6, [this] {
        layerList.CheckColumn();
        SetLayers();
    });
    Begin();
    return true;
}

// The control lets go of the old records before the rows are rebuilt and gets the new chain only
// when they are complete, so that rows and records stand in the same order.
void VcDwgLayerDlg::ShowRecord() {
    layerList.DeleteAllItems();
    layerList.SetLayerList(nullptr);
    if (!current)
        return;
    for (auto* l = static_cast<VS_DWG_LAYER*>(current->list); l; l = l->next) {
        const int row =
            layerList.InsertItem(layerList.GetItemCount(), Field(l->name, sizeof l->name).c_str());
        if (row < 0)
            break;
        layerList.SetItemImage(row, 1, l->on ? 1 : 0);
        layerList.SetItemText(row, 2, Field(l->text, sizeof l->text).c_str());
    }
    layerList.SetLayerList(current->list);
}

// Sends the layers of the document now shown and of no other.
void VcDwgLayerDlg::SetLayers() {
    dvp::DvModule module = current ? Acadport() : nullptr;
    if (auto* set = module ? DV_FIND_ENTRY(module, DWGSetLayerList) : nullptr)
        set(current->document, current);
}

void VcDwgLayerDlg::OnOK() {
    // SetLayers needs current, and the control must drop its pointer to the list before
    // FreeRecords gives that list back, so these three steps keep their order.
    SetLayers();
    layerList.SetLayerList(nullptr);
    FreeRecords();
    if (view)
        view->Invalidate();
    EndDialog(dvp::IDOK);
}

void VcDwgLayerDlg::OnCancel() {
    // What Apply gave the drawing stays.
    layerList.SetLayerList(nullptr);
    FreeRecords();
    EndDialog(dvp::IDCANCEL);
}

// ---- VcDwgNameDlg ----

bool VcDwgNameDlg::OnInitDialog() {
    // Serves both the paper spaces and the named views; Title, Heading and Marked supply what
    // differs.
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QString::fromUtf8(Title()));
    auto* column = new QVBoxLayout(w);
    column->addWidget(MakeDocuments(w));
    if (!vk::PlaceList(this, column, &nameList, 220, 240, kList))
        return false;
    VgMakeCheckImages(&images);
    nameList.SetImageList(&images, dvui::LVSIL_STATE);
    nameList.InsertColumn(0, Heading(), dvui::LVCFMT_CENTER, 200);
    nameList.clicked = [this] { OnListClicked(); };
    auto* row = new QHBoxLayout;
    Button(w, row, 1, "OK");
    Button(w, row, 2, "Cancel");
    column->addLayout(row);
    Begin();
    return true;
}

void VcDwgNameDlg::ShowRecord() {
    nameList.DeleteAllItems();
    if (!current)
        return;
    for (auto* n = static_cast<VS_DWG_NAME*>(current->list); n; n = n->next) {
        const int row =
            nameList.InsertItem(nameList.GetItemCount(), Field(n->name, sizeof n->name).c_str());
        if (row < 0)
            break;
        nameList.SetStateImage(row, 1);
    }
}

// State picture 1 is a plain row and 2 the marked one. The old row loses its mark before the
// selected row gets it, so if several rows are selected the last keeps it; if none is, the mark
// stays where it was. marked is a reference, so the new row is remembered beyond this call.
void VcDwgNameDlg::OnListClicked() {
    int& marked = Marked();
    for (int row = 0; row < nameList.GetItemCount(); ++row) {
        if (!nameList.IsSelected(row))
            continue;
        if (marked != -1)
            nameList.SetStateImage(marked, 1);
        nameList.SetStateImage(row, 2);
        marked = row;
    }
    nameList.RedrawItems(0, nameList.GetItemCount() - 1);
}

void VcDwgNameDlg::OnCancel() {
    FreeRecords();
    EndDialog(dvp::IDCANCEL);
}

namespace {

// The first selected row and its text (at most 255 characters); -1 when
// none is selected.
int FirstSelected(const dvui::DvListCtrl& list, std::string* text) {
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.IsSelected(row)) {
            *text = list.GetItemText(row, 0).substr(0, 255);
            return row;
        }
    return -1;
}

// The camera looks from its eye by the offset the plug-in gave.
void TakeCamera(VcView* view, const double* a, const double* b) {
    VcWindowControl& camera = view->gl.view;
    // The eye stays put and the target moves: with EYE at (0, 0, 10) and a holding (0, 0, 1), ORG
    // becomes (0, 0, 9).
    camera.ORG = camera.EYE - VcPoint3D(a[0], a[1], a[2]);
    camera.UPVEC = VcPoint3D(b[0], b[1], b[2]);
}

} // namespace

// The tests run from left to right: without a selected row, a record and an entry the plug-in is
// not called, and a result of 0 from it counts as failure. Both OnOK methods use view unchecked,
// relying on a row of 0 or more to mean that it is set. As view is tested last, the plug-in may
// already have made the change when -1 comes back.
int VcDwgNameDlg::SetChosen(VdDwgSetNamedFn* set, double* a, double* b) {
    std::string name;
    const int row = FirstSelected(nameList, &name);
    if (row < 0 || !current || !set || set(current->document, name.c_str(), a, b) == 0 || !view)
        return -1;
    return row;
}

// ---- VcDwgPaperDlg ----

int VcDwgPaperDlg::FillPaperList(VcList& documents, VcGL* context) {
    gl = context;
    dvp::DvModule module = Acadport();
    auto* papers = module ? DV_FIND_ENTRY(module, DWGGetPaperList) : nullptr;
    if (!papers) {
        if (module)
            SayMissing("DWGGetPaperList", "paper spaces");
        return 0;
    }
    auto* erase = DV_FIND_ENTRY(module, DeletePaperList);
    int total = 0;
    for (VcFile* doc : DwgDocuments(documents)) {
        VcDwgDocLists* r = Push(doc);
        if (!r)
            break;
        const short count = papers(doc, r);
        // Counts of 0, 3 and 0 drop the first document, keep the other two and return 3. A
        // negative count adds nothing.
        total += count > 0 ? count : 0;
        // Once one document has papers, later ones are kept even without.
        if (total < 1) {
            if (r->list && erase)
                erase(r);
            Pop();
        }
    }
    current = chain;
    return total;
}

// Row 0 becomes page 2 and row 1 page 3. The dialog stays open with its records, so another paper
// space can be picked; OnCancel frees them.
void VcDwgPaperDlg::OnOK() {
    dvp::DvModule module = Acadport();
    double a[3] = {}, b[3] = {};
    const int row = SetChosen(module ? DV_FIND_ENTRY(module, DWGSetPaper) : nullptr, a, b);
    if (row < 0)
        return;
    // Page 1 is model space.
    view->model.curPage = static_cast<unsigned>(row) + 2;
    TakeCamera(view, a, b);
    // Posted rather than called, so the fit is handled after this method has set the page and the
    // camera.
    view->PostMessage(dvui::WM_COMMAND, kZoomFitAll, 0);
}

// ---- VcDwgViewDlg ----

bool VcDwgViewDlg::FillViewList(VcList& documents) {
    dvp::DvModule module = Acadport();
    auto* views = module ? DV_FIND_ENTRY(module, DWGGetViewList) : nullptr;
    if (!views) {
        if (module)
            SayMissing("DWGGetViewList", "named views");
        return false;
    }
    auto* erase = DV_FIND_ENTRY(module, DeleteViewList);
    bool any = false;
    for (VcFile* doc : DwgDocuments(documents)) {
        VcDwgDocLists* r = Push(doc);
        if (!r)
            return false;
        // One document without named views makes the whole call return false, whereas the block
        // and layer lists just leave such a document out. Records of earlier documents stay
        // chained until FreeRecords.
        if (views(doc, r) < 1) {
            if (r->list && erase)
                erase(r);
            Pop();
            return false;
        }
        any = true;
    }
    current = chain;
    return any;
}

void VcDwgViewDlg::OnOK() {
    dvp::DvModule module = Acadport();
    double a[3] = {}, b[3] = {};
    if (SetChosen(module ? DV_FIND_ENTRY(module, DWGSetView) : nullptr, a, b) < 0)
        return;
    view->model.curPage = 1;
    TakeCamera(view, a, b);
    view->gl.ZoomFit(1);
}
