// The layer filter and draft list dialogs: one entry of each listed
// document's table is chosen, and applying it hides the entities the entry
// leaves out.
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMinMax.h"
#include "corvane/VsLayerTables.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "VcSectionPlaneDlgs.h"
#include "dravelin_view/VcLayerDialogs.h"
#include "dravelin_view/VcView.h"

namespace {

// Control ids: the first two become object names of list widgets, the other two also select the
// command handlers.
constexpr unsigned kEntries = 1234;
constexpr unsigned kLayers = 1274;
constexpr unsigned kDocuments = 1235;
constexpr unsigned kApply = 1053;
constexpr int kStateRole = 0x0102; // the row's state image: 4 chosen, 3 not

// What the two dialogs share: the documents with a table, each with its
// chosen entry, in a combo box; the entries of the shown document in list
// 1234, the chosen one marked.
class VcLayerListDlg : public dvui::DvDialog, public VcModalDialog {
public:
    // The view is not owned and must outlive the dialog. The title and column texts are kept as
    // pointers, so they must last as long too; the derived classes pass literals.
    VcLayerListDlg(VcView* view, const char* title, const char* column)
        : view_(view), title_(title), column_(column) {
        OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
        OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
        OnCommand(kApply, [this] { Apply(); });
        OnCommand(kDocuments, [this] {
            const int at = documents_.GetCurSel();
            // Choosing the document already shown does nothing, and -1 means that the box has no
            // selection.
            if (at >= 0 && at != selection_) {
                selection_ = at;
                FillEntries();
            }
        });
    }
    // The main window is the preferred parent, with the view itself as the fallback.
    int DoModal() override {
        dvui::DvWnd* parent = view_ ? view_->Host().MainWindow() : nullptr;
        return DvDialog::DoModal(parent ? parent : view_);
    }
    void OnOK() override {
        // Apply works from choices_, so it has to run before the list is cleared.
        Apply();
        choices_.clear();
        EndDialog(dvp::IDOK);
    }
    void OnCancel() override {
        choices_.clear();
        EndDialog(dvp::IDCANCEL);
    }
    // Puts the pending choices into the documents' tables. The Apply button leaves the dialog
    // open, so this may run several times before it closes.
    virtual void Apply() = 0;

protected:
    // A pending choice. Clicking changes chosen alone; the document's own table keeps its current
    // entry until Apply, so Cancel drops whatever was not applied. The document is not owned.
    struct Choice {
        VcFile* document;
        int chosen;
    };
    // CurrentOf and EntryNames use the table without a null check, so they may be called only for
    // a document that passed HasTable. OnInitDialog ensures this by leaving the others out of
    // choices_.
    virtual bool HasTable(const VcFile* doc) const = 0;
    virtual int CurrentOf(const VcFile* doc) const = 0;
    virtual std::vector<std::string> EntryNames(const VcFile* doc) const = 0;
    // Runs after the list is filled and after each click, for a dialog that shows details of the
    // chosen entry.
    virtual void EntryChosen() {}
    virtual void AddLists(QVBoxLayout*) {}

    bool OnInitDialog() override {
        QWidget* w = dvui::DvClientWidget(this);
        if (!w)
            return false;
        SetWindowText(title_);
        auto* column = new QVBoxLayout(w);
        if (documents_.Create(this, {0, 0, 300, 24}, kDocuments))
            column->addWidget(dvui::DvFrameWidget(&documents_));
        entries_ = new QListWidget(w);
        entries_->setObjectName(QString::number(kEntries));
        column->addWidget(new QLabel(QString::fromUtf8(column_), w));
        column->addWidget(entries_);
        QObject::connect(entries_, &QListWidget::itemClicked, entries_,
                         [this](QListWidgetItem* item) { Click(entries_->row(item)); });
        // Must come before FillEntries, because EntryChosen of the filter dialog writes to the
        // list created here.
        AddLists(column);
        if (apply_.Create(this, "Apply", {0, 0, 80, 24}, kApply))
            column->addWidget(dvui::DvFrameWidget(&apply_));
        dravelin::detail::AddOkCancel(this, &ok_, &cancel_, column);
        if (view_)
            VgForEach<VcFile>(view_->model.files, [this](VcFile* doc) {
                if (!HasTable(doc))
                    return;
                // The box and choices_ grow together, so a position in the box is also the index
                // of the document's choice. A document without a path gets an empty line to keep
                // the two in step.
                documents_.AddString(doc->path.GetString() ? doc->path.GetString() : "");
                choices_.push_back({doc, CurrentOf(doc)});
            });
        documents_.SetCurSel(selection_);
        if (!choices_.empty())
            FillEntries();
        return true;
    }

    // The choice of the document selected in the box, or null when no document has a table. The
    // pointer goes into choices_ and must not be kept once that is cleared.
    Choice* Shown() {
        return selection_ >= 0 && selection_ < int(choices_.size()) ? &choices_[selection_]
                                                                    : nullptr;
    }
    void FillEntries() {
        entries_->clear();
        Choice* c = Shown();
        if (!c)
            return;
        const std::vector<std::string> names = EntryNames(c->document);
        for (size_t i = 0; i < names.size(); ++i) {
            // Constructing the item with the list as parent appends it, and the list then owns it.
            auto* row = new QListWidgetItem(QString::fromStdString(names[i]), entries_);
            row->setData(kStateRole, int(i) == c->chosen ? 4 : 3);
        }
        EntryChosen();
    }
    void Click(int row) {
        Choice* c = Shown();
        if (!c || row < 0)
            return;
        // The old mark goes first, so that a click on the row already chosen leaves it marked.
        // item() returns null when the stored index fits no row.
        if (QListWidgetItem* old = entries_->item(c->chosen))
            old->setData(kStateRole, 3);
        entries_->item(row)->setData(kStateRole, 4);
        entries_->setCurrentRow(row);
        c->chosen = row;
        EntryChosen();
    }

    VcView* view_;
    std::vector<Choice> choices_;
    int selection_ = 0;
    QListWidget* entries_ = nullptr;

private:
    const char* title_;
    const char* column_;
    dvui::DvComboBox documents_;
    dvui::DvButton apply_, ok_, cancel_;
};

class VcLayerFilterDlg : public VcLayerListDlg {
public:
    explicit VcLayerFilterDlg(VcView* view)
        : VcLayerListDlg(view, "Layer Filter", "Available Filters") {}

    void Apply() override {
        for (Choice& c : choices_) {
            // The table is looked up again and the index checked against it. Entries that already
            // are current are skipped, so OK straight after Apply does not go through the entities
            // again.
            VcLayerFilterTable* table = VgLayerFilters(c.document);
            if (!table || c.chosen == table->current || c.chosen < 0 ||
                c.chosen >= int(table->filters.size()))
                continue;
            table->current = c.chosen;
            const VS_LAYER_FILTER& filter = table->filters[size_t(c.chosen)];
            VgForEach<VcEntity>(c.document->entList, [&](VcEntity* e) {
                // The remainder keeps the low three bits, and 8 marks an entity whose layer the
                // filter hides. A value of 5 becomes 13 when hidden, and 13 goes back to 5 when
                // shown.
                e->visible =
                    static_cast<uint8_t>(e->visible % 8 + (filter.Hides(e->layer) ? 8 : 0));
            });
        }
        // Redraws even when no choice has changed.
        if (view_)
            view_->Invalidate(true);
    }

protected:
    bool HasTable(const VcFile* doc) const override { return VgLayerFilters(doc) != nullptr; }
    int CurrentOf(const VcFile* doc) const override { return VgLayerFilters(doc)->current; }
    std::vector<std::string> EntryNames(const VcFile* doc) const override {
        std::vector<std::string> out;
        for (const VS_LAYER_FILTER& f : VgLayerFilters(doc)->filters)
            out.emplace_back(f.name, strnlen(f.name, sizeof f.name));
        return out;
    }
    void AddLists(QVBoxLayout* column) override {
        QWidget* w = dvui::DvClientWidget(this);
        layers_ = new QListWidget(w);
        layers_->setObjectName(QString::number(kLayers));
        column->addWidget(new QLabel(QStringLiteral("Visible Layers"), w));
        column->addWidget(layers_);
    }
    // The layers the chosen filter shows.
    void EntryChosen() override {
        // Cleared before the checks, so a missing table or an index outside it leaves the list
        // empty and not with the layers of the previous entry.
        layers_->clear();
        Choice* c = Shown();
        const VcLayerFilterTable* table = c ? VgLayerFilters(c->document) : nullptr;
        if (!table || c->chosen < 0 || c->chosen >= int(table->filters.size()))
            return;
        const VS_LAYER_FILTER& filter = table->filters[size_t(c->chosen)];
        // Asks the filter about each layer number from 0 to 255, whether or not an entity uses it.
        for (int layer = 0; layer < 256; ++layer)
            if (!filter.Hides(layer))
                layers_->addItem(QStringLiteral("layer %1").arg(layer));
    }

private:
    QListWidget* layers_ = nullptr;
};

// The entity belongs to the draft: its layer is one of the draft's levels
// and its box lies within that level's frame (its border included).
bool InsideDraft(VcEntity* e, const VS_DRAFT& draft) {
    if (draft.levels.empty())
        return false;
    // Levels and frames are matched by position: the frame at index p belongs to the level at
    // index p. A level without a frame holds nothing.
    const auto at = std::find(draft.levels.begin(), draft.levels.end(), int32_t(e->layer));
    if (at == draft.levels.end())
        return false;
    const size_t p = size_t(at - draft.levels.begin());
    if (p >= draft.frames.size())
        return false;
    const VS_DRAFT_FRAME& f = draft.frames[p];
    VcMinMax box;
    e->GetMBox(&box);
    // The corners may come in either order, so min and max sort them first. In a frame from 0 to
    // 10 a box from 0 to 10 is inside, one from 0 to 10.5 is not. z plays no part.
    return std::min(box.min.x, box.max.x) >= f.x1 && std::max(box.min.x, box.max.x) <= f.x2 &&
           std::min(box.min.y, box.max.y) >= f.y1 && std::max(box.min.y, box.max.y) <= f.y2;
}

class VcDraftListDlg : public VcLayerListDlg {
public:
    explicit VcDraftListDlg(VcView* view) : VcLayerListDlg(view, "Draft List", "Draft List") {}

    void Apply() override {
        // Records whether a document really got another draft, so that an Apply without changes
        // leaves the user's zoom alone.
        bool changed = false;
        for (Choice& c : choices_) {
            VcDraftTable* table = VgDrafts(c.document);
            if (!table || c.chosen == table->current || c.chosen < 0 ||
                c.chosen >= int(table->drafts.size()))
                continue;
            table->current = c.chosen;
            changed = true;
            const VS_DRAFT& draft = table->drafts[size_t(c.chosen)];
            VgForEach<VcEntity>(c.document->entList, [&](VcEntity* e) {
                // Keeps bits 0x01 and 0x10 and sets 4 for an entity outside the draft. The 8 of
                // the layer filter is cleared: 0x09 becomes 0x05 outside and 0x01 inside.
                e->visible =
                    static_cast<uint8_t>((e->visible & 0x11) + (InsideDraft(e, draft) ? 0 : 4));
            });
        }
        if (changed && view_) {
            // Another draft changes which entities are on show, so the box is marked as out of
            // date before the view is fitted to it.
            view_->gl.boxDirty = 1;
            view_->ZoomFitAll();
        }
    }

protected:
    bool HasTable(const VcFile* doc) const override { return VgDrafts(doc) != nullptr; }
    int CurrentOf(const VcFile* doc) const override { return VgDrafts(doc)->current; }
    std::vector<std::string> EntryNames(const VcFile* doc) const override {
        std::vector<std::string> out;
        for (const VS_DRAFT& d : VgDrafts(doc)->drafts)
            out.push_back(d.name);
        return out;
    }
};

} // namespace

// The caller owns the dialog and runs it through DoModal. With a null view it opens without
// documents.
std::unique_ptr<VcModalDialog> VgMakeLayerFilterDlg(VcView* view) {
    return std::make_unique<VcLayerFilterDlg>(view);
}

std::unique_ptr<VcModalDialog> VgMakeDraftListDlg(VcView* view) {
    return std::make_unique<VcDraftListDlg>(view);
}
