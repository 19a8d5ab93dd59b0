/*
 * Lets the user choose two documents and opens them side by side in one main view. VgCompareOffer
 * turns an open view into an entry for the dialog's two boxes, and each box also takes a path
 * typed or browsed. OnOK passes both texts through VgCheckCompareChoice and stores texts and views
 * for the caller when the pair is allowed. VgOpenCompareFiles then gathers both documents in the
 * main view's empty model, first before second, and hands over to VgOpenCompareInView, which
 * relies on that order.
 */
#include "dravelin_view/VcCompareDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <filesystem>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"

#include "dravelin_view/VcCompareView.h"
#include "dravelin_view/VcView.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcViewKit.h"

using dravelin::detail::FirstDocument;

const char* const VD_COMPARE_FILTER =
    "All Drawings (*.*)|*.*|"
    "AutoCAD (*.dwg;*.dxf;*.dxb;*.dwf)|*.dwg;*.dxf;*.dxb;*.dwf|"
    "IGES (*.igs;*.iges)|*.igs;*.iges|"
    "STEP (*.stp;*.step)|*.stp;*.step|"
    "STL (*.stl)|*.stl|"
    "HPGL (*.*gl*;*.hp*;*.plt;*.prn;*.plf)| *.*gl*;*.hp*;*.plt;*.prn;*.plf|"
    "Gerber (*.gb,*.gbr)|*.gb;*.gbr|"
    "I-DEAS (*.asc;*.dwg)|*.asc;*.dwg|"
    "MicroStation (*.dgn)|*.dgn||";

namespace {

// Message numbers that VgCheckCompareChoice returns and OnOK shows. Zero is kept for an allowed
// pair, so a new number must not be zero.
constexpr unsigned kBothEmpty = 62899;
constexpr unsigned kFirstEmpty = 61692;
constexpr unsigned kSecondEmpty = 61693;
constexpr unsigned kSamePath = 62704;
constexpr unsigned kNotCompared = 61663;
constexpr unsigned kKindsDiffer = 61694;

// What a path is, as far as a compare cares: its file type, the plugin that reads it and whether
// it is 2D, 3D or facets.
struct Kind {
    short type = 0;
    short plugin = 0;
    short kind = 0;
};

Kind KindOfPath(const std::string& path) {
    Kind k;
    VcString p(path.c_str());
    k.type = VgGetFileType(p, &k.plugin, 0);
    // A design file says itself whether it is 2D or 3D.
    k.kind = k.type == VD_DOC_DGN ? VgGetDgnDimType(p) : VgGetDimByFileType(k.type);
    return k;
}

// The kinds that can be compared; KindOfPath may yield others, and those are refused.
bool Compared(short kind) {
    return kind == VD_KIND_2D || kind == VD_KIND_3D || kind == VD_KIND_FACET;
}

// The document of `from` moves to the head or the tail of `to`'s model,
// with its markup file.
void MoveDocument(VcView* from, VcView* to, bool head) {
    // Just the head document moves. A source view with an empty model leaves both views as they
    // were.
    VcFile* doc = FirstDocument(from->model);
    if (!doc)
        return;
    // The source's drawing thread is stopped before its list changes, since it draws from that
    // list.
    from->gl.KillDrawThread();
    if (unsigned int* pos = from->model.files.Find(doc))
        from->model.files.RemoveAt(pos);
    if (head)
        to->model.files.AddHead(doc);
    else
        to->model.files.AddTail(doc);
    // The document has moved by now; the markup file follows if there is one and both models have
    // a markup database.
    VcMarkupFile* file = doc->markupFile;
    VcMarkupDB* source = from->model.markup;
    if (!file || !source || !to->model.markup)
        return;
    if (unsigned int* pos = source->files.Find(file))
        source->files.RemoveAt(pos);
    // The source must not keep a current markup file that now belongs to the other model, so its
    // new head takes over.
    if (source->curFile == file)
        source->curFile = static_cast<VcMarkupFile*>(source->files.GetHead());
    to->model.markup->AddTail(file);
}

// Gives the pane caption. A path that ends in a separator has no file name part, and then the
// whole text is used.
std::string NameOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

} // namespace

// Returns 0 when nothing was opened, otherwise the result of VgOpenCompareInView. The main view
// must start empty, because the compare takes the documents at positions 0 and 1 of its list.
short VgOpenCompareFiles(VcView* main, const VcCompareEntry& first, const VcCompareEntry& second) {
    if (!main || !main->model.files.IsEmpty())
        return 0;
    // Files from disk first: until they are all read no view gives anything.
    for (const VcCompareEntry* e : {&first, &second}) {
        if (e->view)
            continue;
        const VcString path(e->text.c_str());
        const short result = main->Host().LoadIntoView(path);
        main->Host().AddToRecentFiles(path);
        // A failed load empties the main view again. No open view has given up its document yet,
        // so there is nothing to hand back.
        if (result != 0) {
            main->gl.KillDrawThread();
            main->model.RemoveAllFile();
            return 0;
        }
    }
    // The first document goes to the head because the second may already have been loaded from
    // disk. With first from a view and second from disk the list goes from {second} to {first,
    // second}.
    if (first.view) {
        main->model.fileType = first.view->model.fileType;
        main->model.dimKind = first.view->model.dimKind;
        MoveDocument(first.view, main, true);
    }
    if (second.view)
        MoveDocument(second.view, main, false);
    // The box is computed anew after the moves, as the loads could not count documents that came
    // from views.
    main->model.SetMBox();
    return VgOpenCompareInView(main, NameOf(first.text), NameOf(second.text));
}

// Fills the entry and returns true if the view can take part. It must hold exactly one document,
// since a move takes the head document and would leave others behind. The entry is untouched on
// refusal.
bool VgCompareOffer(VcView* view, VcCompareEntry* entry) {
    if (!view || !entry || view->model.files.GetSize() != 1)
        return false;
    VcFile* doc = FirstDocument(view->model);
    const char* path = doc ? doc->path.GetString() : nullptr;
    if (!path || !*path)
        return false;
    const Kind k = KindOfPath(path);
    if (!Compared(k.kind) || k.type == VD_DOC_MDL || k.type == VD_DOC_MDW || k.type == VD_DOC_HTML)
        return false;
    entry->view = view;
    entry->text = path;
    // For this type the entry shows the name from GetFileName instead of the path.
    if (doc->fileType == VD_DOC_UG) {
        char name[VD_FILENAME_SIZE] = {};
        doc->GetFileName(name);
        entry->text = name;
    }
    return true;
}

// Returns 0 for an allowed pair, else the message to show. The empty texts are sorted out first,
// so KindOfPath gets two real texts. Equal paths are found by plain text comparison.
unsigned VgCheckCompareChoice(const std::string& first, const std::string& second) {
    if (first.empty() && second.empty())
        return kBothEmpty;
    if (first.empty())
        return kFirstEmpty;
    if (second.empty())
        return kSecondEmpty;
    if (first == second)
        return kSamePath;
    const Kind a = KindOfPath(first), b = KindOfPath(second);
    if (!Compared(a.kind) || !Compared(b.kind) || a.plugin == VD_PLUGIN_TARNELPORT ||
        b.plugin == VD_PLUGIN_TARNELPORT)
        return kNotCompared;
    // Both kinds must be the same, not just comparable: a 2D drawing against a 3D model gives
    // 61694, and so does a 3D model against facets.
    if (a.kind != b.kind)
        return kKindsDiffer;
    return 0;
}

bool VcCompareDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Compare"));
    w->setMinimumWidth(350);
    auto* grid = new QGridLayout(w);
    const char* labels[2] = {"First document:", "Second document:"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QComboBox(w);
        box->setEditable(true);
        box->setObjectName(QString::number(i == 0 ? kFirstBox : kSecondBox));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The entries go in by the order of offered_, so a box index below offered_.size() is also
        // an index into offered_. ViewOf depends on this.
        for (const VcCompareEntry& e : offered_)
            box->addItem(QString::fromStdString(e.text));
        // A combo box selects its first item when it is filled; both boxes are to start blank with
        // nothing chosen.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        boxes_[i] = box;
        auto* browse = new QPushButton(QStringLiteral("Browse..."), w);
        // The row number is captured by value, as the loop variable is gone when the button is
        // clicked.
        QObject::connect(browse, &QPushButton::clicked, [this, i] { Browse(i); });
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), w), i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(browse, i, 2);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, [this] { OnCancel(); });
    grid->addWidget(buttons, 2, 0, 1, 3);
    return true;
}

void VcCompareDlg::SetFields(const std::string& first, const std::string& second) {
    if (boxes_[0])
        boxes_[0]->setEditText(QString::fromStdString(first));
    if (boxes_[1])
        boxes_[1]->setEditText(QString::fromStdString(second));
}

void VcCompareDlg::Select(int box, int index) {
    if (box >= 0 && box < 2 && boxes_[box])
        boxes_[box]->setCurrentIndex(index);
}

void VcCompareDlg::Browse(int box) {
    if (box < 0 || box > 1 || !boxes_[box])
        return;
    std::string path;
    if (!dvui::DvAskOpenFile(this, VD_COMPARE_FILTER, "Open", &path) || path.empty())
        return;
    QComboBox* b = boxes_[box];
    const QString text = QString::fromStdString(path);
    // If the chosen file is already listed, that entry is selected, and ViewOf can then give the
    // open view instead of a second load from disk.
    int found = b->findText(text, Qt::MatchStartsWith | Qt::MatchCaseSensitive);
    if (found < 0) {
        // A new path lands behind the offered entries, so its index is outside offered_ and ViewOf
        // treats it as a disk file.
        b->addItem(text);
        found = b->count() - 1;
    }
    b->setCurrentIndex(found);
}

// Returns null for a file that must be read from disk. With two offered entries, index 2 is a
// browsed path and index -1 is typed text; both give null.
VcView* VcCompareDlg::ViewOf(QComboBox* box) const {
    const int i = box ? box->currentIndex() : -1;
    if (i < 0 || i >= static_cast<int>(offered_.size()))
        return nullptr;
    // An edited text is a file on disk, whatever entry was chosen before.
    return box->currentText().toStdString() == offered_[i].text ? offered_[i].view : nullptr;
}

void VcCompareDlg::OnOK() {
    // The boxes hold paths of at most 255 characters.
    auto text = [](QComboBox* box) {
        return box ? box->currentText().left(255).toStdString() : std::string();
    };
    const std::string first = text(boxes_[0]), second = text(boxes_[1]);
    // A refused pair leaves the dialog open with the texts as they are, and the result fields keep
    // their old values.
    if (const unsigned message = VgCheckCompareChoice(first, second)) {
        VgMessageBox(message);
        return;
    }
    firstPath = first;
    secondPath = second;
    // The views are read from the boxes before EndDialog, while the widgets still exist.
    firstView = ViewOf(boxes_[0]);
    secondView = ViewOf(boxes_[1]);
    EndDialog(dvp::IDOK);
}
