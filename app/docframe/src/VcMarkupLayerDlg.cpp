/*
 * Edits the layers of the current markup file in a list and writes them back on Apply or OK. The
 * rows are the working copy of the values; beside them, pending holds an entry for each layer
 * taken from the file, with its old name and what became of it, and added holds the names of new
 * layers. Add, rename and delete change rows and records together. ApplyLayerEdits then plays the
 * records into the file, tells the peers and saves. The combo box of the current layer follows the
 * rows, index for index.
 */
#include "dravelin_docframe/VcMarkupLayerDlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "VcNamePairDlg.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcView.h"

namespace {

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::to_string(t.tm_year + 1900) + "." + std::to_string(t.tm_mon + 1) + "." +
           std::to_string(t.tm_mday);
}

// A markup file that lies read-only on disk keeps its layers as they are.
bool IsEditable(VcMarkupFile* file) {
    // Answers yes when there is no document, no path or no file on disk. A file with mode 0444 is
    // refused by its bits; one with mode 0644 that belongs to another user is refused by access.
    VcString path;
    if (!file->document || VgGetMarkupPath(file->document, &path) != 0 || !path.GetString())
        return true;
    struct stat st {};
    if (stat(path.GetString(), &st) != 0)
        return true;
    // Write bits off count even for a user who could write all the same.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.GetString(), W_OK) == 0;
}

QComboBox* CurrentCombo(const dvui::DvWnd* dlg) {
    return vk::Item<QComboBox>(dlg, 1118);
}

} // namespace

VcMarkupFile* VcMarkupLayerDlg::File() const {
    return model && model->markup ? model->markup->GetCurMarkupFile() : nullptr;
}

bool VcMarkupLayerDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Markup Layers"));
    auto* layout = new QVBoxLayout(w);
    if (!vk::PlaceList(this, layout, &layerList, 400, 200, 1116))
        return false;
    VgMakeCheckImages(&images);
    layerList.SetImageList(&images, dvui::LVSIL_SMALL);
    layerList.AddExtendedStyle(dvui::LVS_EX_SUBITEMIMAGES);
    // This order fixes the column numbers used in the dialog and its list: 0 name, 1 visibility, 2
    // user, 3 colour with its flag, 4 date.
    const std::pair<unsigned, int> columns[] = {
        {62809, 90}, {62802, 40}, {62826, 90}, {62803, 80}, {62827, 83}};
    for (int c = 0; c < 5; ++c)
        layerList.InsertColumn(c, dvui::DvLoadString(columns[c].first).c_str(), dvui::LVCFMT_CENTER,
                               columns[c].second);
    auto* current = new QHBoxLayout;
    QComboBox* combo = vk::Combo(w, 1118);
    current->addWidget(combo);
    layout->addLayout(current);
    auto* buttons = new QHBoxLayout;
    const std::pair<unsigned, const char*> actions[] = {
        {3, "Add..."}, {4, "Rename..."}, {5, "Delete"}, {6, "Show All"}, {7, "Invert"}};
    for (const auto& [id, text] : actions)
        buttons->addWidget(vk::Button(w, id, text));
    layout->addLayout(buttons);
    layout->addWidget(vk::OkCancel(w, true));
    vk::OnClick(this, 3, [this] { OnAdd(); });
    vk::OnClick(this, 4, [this] { OnRename(); });
    vk::OnClick(this, 5, [this] { OnDelete(); });
    vk::OnClick(this, 6, [this] { layerList.ShowAll(); });
    vk::OnClick(this, 7, [this] {
        for (int r = 0; r < layerList.GetItemCount(); ++r)
            layerList.SetItemImage(r, 1, layerList.GetItemImage(r, 1) == 3 ? 2 : 3);
        layerList.RedrawItems(0, layerList.GetItemCount() - 1);
    });
    vk::OnClick(this, 1053, [this] { OnApply(); });
    // Qt emits activated when the user picks an entry, not on setCurrentIndex, so the calls made
    // in this class do not come back through OnCurrentChanged.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated),
                     [this](int index) { OnCurrentChanged(index); });

    VcMarkupFile* file = File();
    if (!file)
        return true;
    editable = IsEditable(file) ? 1 : 0;
    VgForEach<VcMarkupLayer>(file->layers, [&](VcMarkupLayer* layer) {
        const int row = layerList.InsertItem(layerList.GetItemCount(), layer->name);
        layerList.SetItemImage(row, 1, layer->visible == 1 ? 3 : 2);
        layerList.SetItemText(row, 2, layer->user);
        layerList.SetItemText(row, 3, std::to_string(layer->color).c_str());
        layerList.SetItemImage(row, 3, layer->colorByLayer == 1 ? 1 : 0);
        layerList.SetItemText(row, 4, layer->date);
        // A layer goes in at its row number, so combo index and list row are the same; rename and
        // delete rely on that.
        combo->insertItem(row, QString::fromUtf8(layer->name));
    });
    // Qt makes the first entry added to an empty combo box current. This clears it, so that
    // without a match below no layer counts as chosen and ApplyLayerEdits sets none.
    combo->setCurrentIndex(-1);
    if (VcMarkupLayer* layer = file->GetCurLayer()) {
        const QString name = QString::fromUtf8(layer->name);
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
                combo->setCurrentIndex(i);
                currentSelection = i;
                break;
            }
    }
    SnapshotLayers();
    if (!editable)
        for (unsigned id : {3u, 4u, 5u})
            if (QPushButton* b = vk::Item<QPushButton>(this, id))
                b->setEnabled(false);
    combo->setEnabled(editable != 0);
    // Rename and delete follow the selection of the list.
    auto* timer = new QTimer(w);
    // Looks at the selection every 50 milliseconds. The timer is a child of the dialog's widget
    // and is destroyed with it.
    QObject::connect(timer, &QTimer::timeout, [this] { EnableRowButtons(); });
    timer->start(50);
    EnableRowButtons();
    return true;
}

void VcMarkupLayerDlg::EnableRowButtons() {
    const bool on = editable && layerList.GetSelectedCount() > 0;
    for (unsigned id : {4u, 5u})
        if (QPushButton* b = vk::Item<QPushButton>(this, id))
            b->setEnabled(on);
}

bool VcMarkupLayerDlg::IsNameUnique(const std::string& name, int except) const {
    // Letter case is ignored, so Wall is refused beside WALL. The row given in except is left out,
    // which lets a renamed row be compared with the others alone.
    for (int r = 0; r < layerList.GetItemCount(); ++r)
        if (r != except && strcasecmp(layerList.GetItemText(r, 0).c_str(), name.c_str()) == 0)
            return false;
    return true;
}

void VcMarkupLayerDlg::AddLayerRow(const std::string& name, const std::string& user) {
    const int row = layerList.InsertItem(layerList.GetItemCount(), name.c_str());
    layerList.SetItemImage(row, 1, 3);
    layerList.SetItemText(row, 2, user.c_str());
    // The colour follows the row number through 256 table entries: row 3 takes entry 4, and row
    // 255 wraps to entry 0.
    const dvp::DvColorRef colour = vgGVariable.colorTable[(row + 1) % 256];
    layerList.SetItemText(row, 3, std::to_string(colour).c_str());
    layerList.SetItemImage(row, 3, 1);
    layerList.SetItemText(row, 4, Today().c_str());
    if (QComboBox* combo = CurrentCombo(this))
        combo->addItem(QString::fromStdString(name));
}

void VcMarkupLayerDlg::OnAdd() {
    VcNamePairDlg ask(this, "", "");
    for (;;) {
        // Asks again until the name is neither empty nor taken. Leaving by anything but OK changes
        // nothing, as the row and the added entry are made after the loop.
        if (ask.Run() != dvp::IDOK)
            return;
        if (!ask.first.empty() && IsNameUnique(ask.first))
            break;
        VgMessageBox(62703u);
    }
    added.push_back(ask.first);
    AddLayerRow(ask.first, ask.second);
}

namespace {
int SelectedOrFirst(const dvui::DvListCtrl& list) {
    // With several rows selected the topmost counts; with none the first row does, and an empty
    // list gives -1.
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (list.IsSelected(r))
            return r;
    return list.GetItemCount() > 0 ? 0 : -1;
}
} // namespace

void VcMarkupLayerDlg::OnRename() {
    const int row = SelectedOrFirst(layerList);
    if (row < 0)
        return;
    const std::string old = layerList.GetItemText(row, 0);
    VcNamePairDlg ask(this, old, layerList.GetItemText(row, 2), 1);
    for (;;) {
        if (ask.Run() != dvp::IDOK)
            return;
        // Letter case alone may change; another row's name may not be taken.
        if (!ask.first.empty() && (ask.first == old || IsNameUnique(ask.first, row)))
            break;
        VgMessageBox(62703u);
    }
    // The records are searched by the name the layer had until now, so they need the old name as
    // well as the new one.
    RecordLayerEdit(old, ask.first, true);
    layerList.SetItemText(row, 0, ask.first.c_str());
    layerList.SetItemText(row, 2, ask.second.c_str());
    layerList.RedrawItems(row, row);
    if (QComboBox* combo = CurrentCombo(this)) {
        combo->setItemText(row, QString::fromStdString(ask.first));
        if (row == currentSelection)
            combo->setCurrentIndex(row);
    }
}

void VcMarkupLayerDlg::OnDelete() {
    const int row = SelectedOrFirst(layerList);
    if (row < 0)
        return;
    // The name has to be read before the rows are rebuilt, since row numbers shift after that.
    RecordLayerEdit(layerList.GetItemText(row, 0), {}, false);
    // The list has no row removal: its rows are laid out again without it.
    struct Row {
        std::string text[5];
        int image[5];
    };
    std::vector<Row> rows;
    for (int r = 0; r < layerList.GetItemCount(); ++r) {
        if (r == row)
            continue;
        Row kept;
        for (int c = 0; c < 5; ++c) {
            kept.text[c] = layerList.GetItemText(r, c);
            kept.image[c] = layerList.GetItemImage(r, c);
        }
        rows.push_back(kept);
    }
    layerList.DeleteAllItems();
    for (const Row& kept : rows) {
        const int r = layerList.InsertItem(layerList.GetItemCount(), kept.text[0].c_str());
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                layerList.SetItemText(r, c, kept.text[c].c_str());
            if (kept.image[c] >= 0)
                layerList.SetItemImage(r, c, kept.image[c]);
        }
    }
    if (QComboBox* combo = CurrentCombo(this)) {
        combo->removeItem(row);
        // Keeps currentSelection on the same layer: with 3 current, deleting row 1 makes it 2, and
        // deleting row 4 leaves it. Deleting the current layer itself moves the choice to the
        // first one, or the combo to -1 when no layer is left.
        if (row == currentSelection) {
            currentSelection = 0;
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        } else if (row < currentSelection) {
            --currentSelection;
        }
    }
}

void VcMarkupLayerDlg::RecordLayerEdit(const std::string& oldName, const std::string& newName,
                                       bool keep) {
    // A layer from the file keeps its entry under the name the file still knows: renaming A to B
    // and then to C leaves oldName A and newName C, and a delete after that still removes A.
    // Entries marked 0xFFFF are passed over, so a name that was deleted and added again is found
    // in added. A new layer is renamed or erased there, and the file never hears of an erased one.
    for (Pending& p : pending)
        if (p.state != 0xFFFF && p.Current() == oldName) {
            if (keep) {
                p.newName = newName;
                p.state = 1;
            } else {
                p.state = 0xFFFF;
            }
            return;
        }
    for (auto it = added.begin(); it != added.end(); ++it)
        if (*it == oldName) {
            if (keep)
                *it = newName;
            else
                added.erase(it);
            return;
        }
}

void VcMarkupLayerDlg::OnCurrentChanged(int index) {
    QComboBox* combo = CurrentCombo(this);
    if (!editable) {
        VgMessageBox(61691u);
        // Puts the old choice back, as the combo has already moved to the picked entry.
        if (combo)
            combo->setCurrentIndex(currentSelection);
        return;
    }
    currentSelection = index;
}

void VcMarkupLayerDlg::SnapshotLayers() {
    pending.clear();
    for (int r = 0; r < layerList.GetItemCount(); ++r)
        pending.push_back({layerList.GetItemText(r, 0), {}, 0});
}

void VcMarkupLayerDlg::FreePending() {
    pending.clear();
    added.clear();
}

void VcMarkupLayerDlg::ApplyLayerEdits() {
    VcMarkupFile* file = File();
    if (!file)
        return;
    char user[VD_MARKUP_TEXT_SIZE] = {}, date[VD_MARKUP_TEXT_SIZE] = {};
    dvp::DvColorRef colour = 0;
    short visible = 1, flag = 0;
    // Peers sharing the view get each change as it is made here.
    auto values = [&] {
        // Reads the captured variables at the time of the call, so GetLayerRow has to fill them
        // first.
        return std::string(date) + " " + std::to_string(static_cast<std::uint32_t>(colour)) + " " +
               std::to_string(visible) + " " + std::to_string(flag) + " ";
    };
    // Layers from the file come before added ones, so a layer deleted and added again under its
    // old name is removed before the new one goes in.
    for (const Pending& p : pending) {
        if (p.state == 0xFFFF) {
            file->DeleteLayerByName(p.oldName.c_str());
            VgRelayToPeers(view, "DELETE_MARKUP_LAYER [" + p.oldName + "] ");
            continue;
        }
        // Layers in state 0 are written as well, because changes of colour, flag and visibility
        // are held in the rows alone. GetLayerRow leaves the previous layer's values in place when
        // it finds no row, so an entry that gets here needs one.
        layerList.GetLayerRow(p.Current().c_str(), user, date, &colour, &visible, &flag);
        file->SetPropertyLayer(p.oldName.c_str(), p.Current().c_str(), user, date, colour, visible,
                               flag);
        VgRelayToPeers(view, "MODIFY_MARKUP_LAYER [" + p.oldName + "] [" + p.Current() + "] [" +
                                 user + "] " + values());
    }
    for (const std::string& name : added) {
        layerList.GetLayerRow(name.c_str(), user, date, &colour, &visible, &flag);
        file->AddPropertyLayer(name.c_str(), user, date, colour, visible, flag);
        VgRelayToPeers(view, "ADD_MARKUP_LAYER [" + name + "] [" + user + "] " + values());
    }
    QComboBox* combo = CurrentCombo(this);
    // Comes after the additions, since the chosen layer may be a new one.
    if (combo && combo->currentIndex() >= 0)
        file->SetCurrentLayerByName(combo->currentText().toStdString().c_str());
    FreePending();
    file->changed = 1;
    // What was applied is on disk at once, not only marked as changed.
    file->SaveMarkupFile();
}

void VcMarkupLayerDlg::OnApply() {
    ApplyLayerEdits();
    // The records were emptied by the apply; a fresh snapshot makes the names now in the list the
    // old names for the next one.
    SnapshotLayers();
    if (view)
        view->Invalidate();
}

void VcMarkupLayerDlg::OnOK() {
    ApplyLayerEdits();
    if (view)
        view->Invalidate();
    EndDialog(dvp::IDOK);
}

void VcMarkupLayerDlg::OnCancel() {
    // Drops the edits made since the last Apply; what Apply wrote went into the file and stays.
    FreePending();
    EndDialog(dvp::IDCANCEL);
}
