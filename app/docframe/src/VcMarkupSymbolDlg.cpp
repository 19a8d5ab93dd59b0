/*
 * Runs a file-open dialog with a preview pane and keeps the document loaded for the file last
 * looked at. DoModal builds the dialog, whose signals send each highlighted file to LoadPreview;
 * that call picks a plug-in by file type, draws into picture_ and fills the labels. Accepting
 * passes through Accept, which loads the file again and sets path_, the sign of a real choice.
 * dialog_ and pane_ are set only while DoModal runs, so the helpers test them first. After IDOK
 * the caller takes the document with TakeDocument.
 */
#include "VcMarkupSymbolDlg.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <fstream>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcPageFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcFileOpenDlg.h"

namespace {

// Both the image and the label showing it have this size, so the picture is shown unscaled.
constexpr int kPaneWidth = 200;
constexpr int kPaneHeight = 160;
constexpr unsigned kNoSuchFile = 61658;

// Made on first use, so it can be set at any point of start-up. One hook serves every dialog of
// the program.
VcMarkupSymbolHook& Hook() {
    static VcMarkupSymbolHook hook;
    return hook;
}

// The open dialog whose accepting asks the symbol dialog first.
class SymbolFileDialog : public QFileDialog {
public:
    SymbolFileDialog(QWidget* parent, std::function<bool()> check)
        : QFileDialog(parent, QStringLiteral("Select Symbol File...")), check_(std::move(check)) {}
    // Qt calls this when the user confirms. Leaving out the base call keeps the dialog open, so a
    // refused name can be corrected.
    void accept() override {
        if (check_())
            QFileDialog::accept();
    }

private:
    std::function<bool()> check_;
};

} // namespace

void VgSetMarkupSymbolHook(VcMarkupSymbolHook hook) {
    Hook() = std::move(hook);
}

// The picture exists from the start, so LoadPreview can draw and Picture() can be read with no
// dialog on screen.
VcMarkupSymbolDlg::VcMarkupSymbolDlg(const std::string& filter, dvui::DvWnd* parent)
    : filter_(filter), parent_(parent),
      picture_(std::make_unique<dvp::DvImage>(kPaneWidth, kPaneHeight)) {
    picture_->Fill(0xFFFFFF);
}

// Defined here because the header only forward-declares the picture's and the document's classes,
// and unique_ptr needs them complete to delete them.
VcMarkupSymbolDlg::~VcMarkupSymbolDlg() = default;

// Ownership passes to the caller, so a second call gives null until another file is loaded.
std::unique_ptr<VcFile> VcMarkupSymbolDlg::TakeDocument() {
    return std::move(document_);
}

// Labels are found by their object name, which DoModal sets to the control number. With no dialog
// this does nothing.
void VcMarkupSymbolDlg::SetField(unsigned id, const std::string& text) {
    if (QLabel* field = dialog_ ? dialog_->findChild<QLabel*>(QString::number(id)) : nullptr)
        field->setText(QString::fromStdString(text));
}

std::string VcMarkupSymbolDlg::FieldText(unsigned id) const {
    QLabel* field = dialog_ ? dialog_->findChild<QLabel*>(QString::number(id)) : nullptr;
    return field ? field->text().toStdString() : std::string();
}

// The pixmap is a copy, so every change to picture_ needs another call to reach the screen.
void VcMarkupSymbolDlg::Paint() {
    if (pane_)
        pane_->setPixmap(QPixmap::fromImage(dvp::DvQImage(*picture_)));
}

void VcMarkupSymbolDlg::ClearPreview() {
    document_.reset();
    picture_->Fill(0xFFFFFF);
    Paint();
}

short VcMarkupSymbolDlg::LoadPreview(const std::string& path) {
    // A dialog whose pane isn't built yet can't show anything. With no dialog at all loading goes
    // on, as the headless path needs the document.
    if (!pane_ && dialog_)
        return 1;
    // The old preview goes before any test, so a file that fails one leaves an empty pane and not
    // the picture of the file before.
    ClearPreview();
    for (unsigned id : {kFirstDescription, kSecondDescription, kWidth, kHeight})
        SetField(id, "");
    // Opening the stream tests that the file can be read before a plug-in is given the path.
    if (!VgIsRegularFile(path) || !std::ifstream(path, std::ios::binary))
        return 1;
    VcString p(path.c_str());
    short plugin = 0;
    VgGetFileType(p, &plugin, 0);
    if (plugin != VD_PLUGIN_PENPLOT && plugin != VD_PLUGIN_PICTPORT)
        return 1;
    dvp::DvModule module = vgGVariable.library.GetInstance(plugin, 0);
    if (!module)
        return 6;
    VcFile* doc = nullptr;
    short result = 1;
    if (plugin == VD_PLUGIN_PENPLOT) {
        auto* load = DV_FIND_ENTRY(module, LoadHPGL);
        if (!load)
            return 6;
        VcGL plot;
        result = load(const_cast<char*>(path.c_str()), &doc, &plot);
    } else {
        auto* load = DV_FIND_ENTRY(module, LoadIMAGE);
        if (!load)
            return 6;
        result = load(const_cast<char*>(path.c_str()), &doc, nullptr);
    }
    // Owned before the result is looked at, so a document handed back along with an error is
    // deleted too.
    std::unique_ptr<VcFile> loaded(doc);
    if (result != 0 || !loaded)
        return 1;
    VgDrawPreviewDocument(loaded.get(), picture_.get());
    Paint();
    if (loaded->fileType == VD_DOC_HPGL) {
        SetField(kFirstDescription, "HP-GL File");
        SetField(kSecondDescription, "");
    } else if (auto* pages = dynamic_cast<VcPageFile*>(loaded.get())) {
        // Documents that are neither HP-GL nor page files keep the blank descriptions set above.
        SetField(kFirstDescription, pages->FirstDescription());
        SetField(kSecondDescription, pages->SecondDescription());
    }
    VcMinMax box;
    loaded->GetMBox(&box);
    // A box with max below min has no extent, and its fields stay blank. A box from (2, 3) to
    // (5.5, 7) gives width 3.5 and height 4.
    if (box.max.x >= box.min.x && box.max.y >= box.min.y) {
        SetField(kWidth, vk::Fixed(box.max.x - box.min.x, 2));
        SetField(kHeight, vk::Fixed(box.max.y - box.min.y, 2));
    }
    // Kept only once all has worked. The return value is 1 with or without a preview, so
    // Document() being non-null is what tells a caller that one was loaded.
    document_ = std::move(loaded);
    return 1;
}

bool VcMarkupSymbolDlg::Accept() {
    const QStringList chosen = dialog_ ? dialog_->selectedFiles() : QStringList();
    const std::string path = chosen.isEmpty() ? std::string() : chosen.front().toStdString();
    if (path.empty() || !VgIsRegularFile(path)) {
        VgMessageBox(kNoSuchFile);
        return false;
    }
    // The result isn't looked at: an existing file without a preview is still accepted, with a
    // null document.
    LoadPreview(path);
    path_ = path;
    return true;
}

int VcMarkupSymbolDlg::DoModal() {
    // A path left from an earlier run would otherwise count as this run's choice.
    path_.clear();
    // A set hook leads to the full dialog even when headless.
    const bool driven = static_cast<bool>(Hook());
    if (dvui::DvIsHeadless() && !driven) {
        // No screen to show the preview on: the plain prompt.
        std::string path;
        if (!dvui::DvAskOpenFile(parent_, filter_, "Select Symbol File...", &path))
            return dvp::IDCANCEL;
        if (!VgIsRegularFile(path)) {
            VgMessageBox(kNoSuchFile);
            return dvp::IDCANCEL;
        }
        LoadPreview(path);
        path_ = path;
        return dvp::IDOK;
    }
    SymbolFileDialog dialog(parent_ ? dvui::DvFrameWidget(parent_) : nullptr,
                            [this] { return Accept(); });
    dialog_ = &dialog;
    // The side panel goes into the dialog's own Qt layout, which a native dialog doesn't offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(VgNameFilters(filter_));
    auto* side = new QWidget(&dialog);
    auto* column = new QVBoxLayout(side);
    pane_ = new QLabel(side);
    pane_->setObjectName(QString::number(kPreview));
    pane_->setFixedSize(kPaneWidth, kPaneHeight);
    column->addWidget(pane_);
    auto* fields = new QFormLayout;
    const std::pair<unsigned, const char*> rows[] = {{kFirstDescription, "Description:"},
                                                     {kSecondDescription, ""},
                                                     {kWidth, "Width:"},
                                                     {kHeight, "Height:"}};
    for (const auto& [id, text] : rows) {
        auto* field = new QLabel(side);
        // SetField and FieldText look the label up by this name.
        field->setObjectName(QString::number(id));
        fields->addRow(QString::fromUtf8(text), field);
    }
    column->addLayout(fields);
    column->addStretch();
    // Puts the panel in a new last column over the full height: a grid of 4 rows and 3 columns
    // gets it in column 3, spanning rows 0 to 3.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    // Needs pane_ in place, as it paints the white picture there. It also drops a document left
    // from an earlier run.
    ClearPreview();
    QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& path) {
        if (!path.isEmpty())
            LoadPreview(path.toStdString());
    });
    // Entering a folder leaves no file highlighted, so the preview and fields of the last one go.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, [this](const QString&) {
        ClearPreview();
        for (unsigned id : {kFirstDescription, kSecondDescription, kWidth, kHeight})
            SetField(id, "");
    });
    bool accepted = false;
    if (driven) {
        dialog.show();
        // The hook's answer isn't enough alone: the dialog itself must have been accepted, which
        // means Accept has passed.
        accepted = Hook()(*this) && dialog.result() == QDialog::Accepted;
    } else {
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // The dialog is a local that dies with this call and takes its child labels along, so neither
    // pointer may outlive it.
    dialog_ = nullptr;
    pane_ = nullptr;
    // Highlighting files has already loaded documents, so a cancelled run has to drop the last
    // one.
    if (!accepted) {
        document_.reset();
        path_.clear();
    }
    return accepted && !path_.empty() ? dvp::IDOK : dvp::IDCANCEL;
}
