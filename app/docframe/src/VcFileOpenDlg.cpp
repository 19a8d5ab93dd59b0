/*
 * Runs the file-open dialog with a preview pane at its side. A change of selection, or ticking the
 * preview box, hands one regular file to the preview object. That asks for the file's type, reads
 * a stored picture or loads a whole document, draws it into an off-screen picture and copies this
 * to the label. The two check box settings are process globals, so they carry over from one dialog
 * to the next. In headless runs a hook can take the user's place; without one the dialog cancels
 * at once.
 */
#include "dravelin_docframe/VcFileOpenDlg.h"

#include "dvui/DvDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"

#include "VgPreview.h"

// 0 or 1, written by the check box handlers below. The preview starts switched off, "Open in new
// window" switched on, and a later dialog starts from what the last one left.
short vgPreviewSetting = 0;
short vgOpenOptionSetting = 1;

namespace {

constexpr int kPaneWidth = 240;
constexpr int kPaneHeight = 200;

// The test's hook lives in the window layer, once in the process: this
// layer is linked into the control's library as well.
dvui::DvDialogObjectHook& Hook() {
    // A reference to the slot, not a copy: VgSetFileOpenHook assigns through it and DoModal calls
    // through it.
    return dvui::DvFileOpenDialogHookSlot();
}

} // namespace

// False for a folder and also for a path that cannot be examined, such as an empty one. stat
// follows links, so a link to a file counts as a file.
bool VgIsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Draws a borrowed document into the image by way of a throwaway view and model. These point at
// each other and live on the stack, so nothing of them may be kept after the return.
void VgDrawPreviewDocument(VcFile* doc, dvp::DvImage* image) {
    VcGL gl;
    VcModel model;
    model.gl = &gl;
    gl.model = &model;
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image));
    model.files.AddTail(doc);
    model.fileType = doc->fileType;
    model.dimKind = VgGetDimByFileType(doc);
    gl.ReSize(image->Width(), image->Height());
    gl.displayType = 2;
    gl.outputKind = 3; // an image: white ground, the pass runs in line
    gl.showAxes = 0;
    gl.SetHDC(dc.get());
    // The model's box has to be set first, because the view is fitted to it in the next line.
    model.SetMBox();
    gl.view.SetVCFromMinMaxBox(&model.mbox);
    gl.ZoomFit(0);
    model.Draw(0);
    // The drawing context was declared last and so dies first; detaching it keeps the view from
    // holding a pointer to a dead context.
    gl.SetHDC(nullptr);
    // The preview keeps the document.
    model.files.RemoveAll();
}

// Turns "name|patterns|name|patterns||" into Qt's form. "Drawing|*.dwg;*.dxf||" splits into four
// parts: the first pair gives "Drawing (*.dwg *.dxf)", the second has an empty name and is
// skipped. A last part without a partner is ignored.
QStringList VgNameFilters(const std::string& filter) {
    QStringList out;
    const QStringList parts = QString::fromStdString(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            continue;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i] + " (" + patterns + ")";
    }
    // With no usable pair the dialog still gets one filter, which shows every file.
    if (out.isEmpty())
        out << QStringLiteral("All Files (*)");
    return out;
}

void VgSetFileOpenHook(VcFileOpenHook hook) {
    // An empty hook clears the slot instead of being wrapped: the wrapper itself would count as
    // set, and DoModal would take the dialog for a driven one.
    if (!hook) {
        Hook() = nullptr;
        return;
    }
    // The slot passes an untyped pointer. The cast back holds because DoModal passes its own
    // `this`.
    Hook() = [hook = std::move(hook)](void* dialog) {
        return hook(*static_cast<VcFileOpenDlg*>(dialog));
    };
}

// ---- VcDwgPreview ----

VcDwgPreview::VcDwgPreview() : picture_(std::make_unique<dvp::DvImage>(kPaneWidth, kPaneHeight)) {
    picture_->Fill(0xFFFFFF);
}

VcDwgPreview::~VcDwgPreview() = default;

// Makes the label on the first call and returns the same one afterwards, so the call that creates
// it has to bring the parent. The final Paint shows whatever the picture already holds.
QLabel* VcDwgPreview::Pane(QWidget* parent) {
    if (!pane_) {
        pane_ = new QLabel(parent);
        pane_->setObjectName(QStringLiteral("1026"));
        pane_->setFixedSize(kPaneWidth, kPaneHeight);
        // The label belongs to its Qt parent and goes with the dialog. Resetting the pointer lets
        // the next dialog make a new label, and lets Paint do nothing in between.
        QObject::connect(pane_, &QObject::destroyed, [this] { pane_ = nullptr; });
        Paint();
    }
    return pane_;
}

void VcDwgPreview::Paint() {
    if (pane_)
        pane_->setPixmap(QPixmap::fromImage(dvp::DvQImage(*picture_)));
}

// Frees the loaded bitmap or document but leaves the pixels alone; Erase is what whitens the pane.
void VcDwgPreview::Clear() {
    bitmap.reset();
    document.reset();
    documentMode = 0;
}

void VcDwgPreview::Erase() {
    picture_->Fill(0xFFFFFF);
    Paint();
}

// Returns 0 when the file gives nothing to show, with damage_ filled if its picture is broken. A 1
// can still come without a bitmap or document, which ShowFile turns into "No Preview...".
short VcDwgPreview::LoadPreview(const std::string& path) {
    damage_.clear();
    VcString p(path.c_str());
    short plugin = 0;
    if (VgGetFileType(p, &plugin, 0) == VD_DOC_UNREADABLE)
        return 0;
    VcPreviewResult result;
    auto picture = std::make_unique<VcPreviewBitmap>();
    std::string bytes;
    switch (plugin) {
    case VD_PLUGIN_PICTPORT: {
        documentMode = 1;
        dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
        auto* load = module ? DV_FIND_ENTRY(module, LoadIMAGE) : nullptr;
        VcFile* doc = nullptr;
        // The loader may hand out a document and still report an error, so that document is
        // deleted here. Deleting null is harmless.
        if (!load || load(const_cast<char*>(path.c_str()), &doc, nullptr) != 0 || !doc) {
            delete doc;
            return 0;
        }
        document.reset(doc);
        return 1;
    }
    case VD_PLUGIN_SWIFTPART:
        if (!VgReadCompoundStream(path, "Preview", &bytes))
            return 0;
        result = VgPictureFromPreviewStream(bytes, picture.get());
        break;
    case VD_PLUGIN_TARNELPORT:
        if (!VgReadCompoundStream(path, "Contents", &bytes))
            return 0;
        result = VgPictureFromContentsStream(bytes, picture.get());
        if (result.kind == VdPreview::None)
            return 0;
        break;
    case VD_PLUGIN_ACADPORT:
        if (!VgReadFileHead(path, &bytes))
            return 0;
        result = VgPictureFromDwg(bytes, picture.get());
        if (result.kind == VdPreview::None)
            return 0;
        break;
    // For the remaining file kinds no preview is read, yet the load counts as done.
    default:
        return 1;
    }
    if (result.kind == VdPreview::Damaged) {
        damage_ = result.why;
        return 0;
    }
    if (result.kind == VdPreview::Picture)
        bitmap = std::move(picture);
    return 1;
}

short VcDwgPreview::ShowFile(const std::string& path) {
    Clear();
    if (!LoadPreview(path)) {
        // A damaged picture says so in the pane, not in a box per file.
        if (!damage_.empty()) {
            picture_->Fill(0xFFFFFF);
            std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(picture_.get()));
            const std::string text = "Damaged preview: " + damage_;
            dc->DrawText(text.c_str(), -1, 4, 4, kPaneWidth - 4, kPaneHeight - 4,
                         dvp::DV_DT_CENTER);
            dc.reset();
            Paint();
        }
        return 0;
    }
    picture_->Fill(0xFFFFFF);
    short shown = 1;
    {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(picture_.get()));
        if (documentMode && document) {
            documentMode = 0;
            // The drawing routine makes a context of its own on the same picture, so this one is
            // released first.
            dc.reset();
            VgDrawPreviewDocument(document.get(), picture_.get());
        } else if (!bitmap || bitmap->IsEmpty()) {
            dc->DrawText("No Preview...", -1, 0, 0, kPaneWidth, kPaneHeight,
                         dvp::DV_DT_CENTER | dvp::DV_DT_VCENTER | dvp::DV_DT_SINGLELINE);
            shown = 0;
        } else {
            // Smaller than the pane: unscaled and centred; else fitted,
            // keeping its aspect, inside a margin of 10 pixels.
            const dvp::DvImage* image = bitmap->GetImage();
            const int rw = kPaneWidth - 20, rh = kPaneHeight - 20;
            const int w = image->Width(), h = image->Height();
            // The pane of 240 by 200 leaves 220 by 180 inside the margin. An image of 100 by 50
            // goes unscaled to x = 10 + 120 / 2 = 70 and y = 10 + 130 / 2 = 75.
            if (w < rw && h < rh) {
                dc->DrawImage(10 + (rw - w) / 2, 10 + (rh - h) / 2, image);
            } else if (double(w) / rw < double(h) / rh) {
                // The height is the tighter side here. For 300 by 600 the width becomes 300 * 180
                // / 600 = 90. The lower bound of 1 keeps a very thin image from being rounded to
                // no width.
                const int sw = std::max(1, w * rh / h);
                dc->StretchImage(10 + (rw - sw) / 2, 10, sw, rh, image, 0, 0, w, h);
            } else {
                // The width is the tighter side: 440 by 180 becomes 220 by 90, placed at y = 55.
                const int sh = std::max(1, h * rw / w);
                dc->StretchImage(10, 10 + (rh - sh) / 2, rw, sh, image, 0, 0, w, h);
            }
        }
    }
    Paint();
    return shown;
}

// ---- VcFileOpenDlg ----

VcFileOpenDlg::VcFileOpenDlg(const std::string& filter, short optionFlag, dvui::DvWnd* parent,
                             const std::string& title)
    : filter_(filter), optionFlag_(optionFlag), parent_(parent), title_(title) {}

VcFileOpenDlg::~VcFileOpenDlg() = default;

void VcFileOpenDlg::CurrentChanged(const std::string& path) {
    // One existing file: a folder, ".." or several files leave the pane.
    if (!dialog_ || dialog_->selectedFiles().size() > 1 || !VgIsRegularFile(path))
        return;
    if (vgPreviewSetting)
        preview.ShowFile(path);
}

// Switching on shows the file already selected, without waiting for the next change of selection.
// Switching off frees the data and whitens the picture, so an old image does not reappear later.
void VcFileOpenDlg::PreviewToggled(bool on) {
    vgPreviewSetting = on ? 1 : 0;
    if (on) {
        const QStringList chosen = dialog_ ? dialog_->selectedFiles() : QStringList();
        if (chosen.size() == 1 && VgIsRegularFile(chosen.front().toStdString()))
            preview.ShowFile(chosen.front().toStdString());
    } else {
        preview.Clear();
        preview.Erase();
    }
    preview.Pane()->setVisible(on);
}

int VcFileOpenDlg::DoModal() {
    const bool driven = static_cast<bool>(Hook());
    if (dvui::DvIsHeadless() && !driven)
        return dvp::IDCANCEL;
    QFileDialog dialog(parent_ ? dvui::DvFrameWidget(parent_) : nullptr,
                       QString::fromStdString(title_));
    dialog_ = &dialog;
    // Qt's own dialog is needed: the preview column is put into its grid layout, which a native
    // dialog does not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(VgNameFilters(filter_));
    // filterIndex_ counts from 1. A value outside the list leaves Qt's own choice.
    if (filterIndex_ >= 1 && filterIndex_ <= dialog.nameFilters().size())
        dialog.selectNameFilter(dialog.nameFilters().at(filterIndex_ - 1));
    auto* side = new QWidget(&dialog);
    auto* column = new QVBoxLayout(side);
    auto* show = new QCheckBox(QStringLiteral("Preview"), side);
    show->setObjectName(QStringLiteral("1024"));
    show->setChecked(vgPreviewSetting == 1);
    auto* option = new QCheckBox(QStringLiteral("Open in new window"), side);
    option->setObjectName(QStringLiteral("1025"));
    option->setChecked(vgOpenOptionSetting == 1);
    option->setVisible(optionFlag_ == 1);
    column->addWidget(preview.Pane(side));
    column->addWidget(show);
    column->addWidget(option);
    column->addStretch();
    preview.Pane()->setVisible(vgPreviewSetting == 1);
    // A new column to the right of the existing ones, spanning all rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(show, &QCheckBox::toggled, [this](bool on) { PreviewToggled(on); });
    QObject::connect(option, &QCheckBox::toggled,
                     [](bool on) { vgOpenOptionSetting = on ? 1 : 0; });
    QObject::connect(&dialog, &QFileDialog::currentChanged,
                     [this](const QString& path) { CurrentChanged(path.toStdString()); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered,
                     [this](const QString&) { preview.Clear(); });
    bool accepted = false;
    if (driven) {
        dialog.show();
        // The hook runs while the dialog is shown but not in a modal loop; its answer stands for
        // the Open button.
        accepted = Hook()(this);
    } else {
        accepted = dialog.exec() == QDialog::Accepted;
    }
    files_.clear();
    if (accepted)
        for (const QString& f : dialog.selectedFiles())
            files_.push_back(f.toStdString());
    // indexOf gives -1 for an unknown filter, which becomes 0, meaning no choice.
    filterIndex_ = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    // The dialog is a local object, so the pointer is dropped before it dies; CurrentChanged and
    // PreviewToggled test it.
    dialog_ = nullptr;
    preview.Clear();
    return accepted && !files_.empty() ? dvp::IDOK : dvp::IDCANCEL;
}
