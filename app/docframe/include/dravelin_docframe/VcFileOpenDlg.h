#pragma once
// The program's file-open dialog: the system's open dialog with a preview
// pane beside it, a check box that shows or hides the pane and a second
// check box the caller may ask for. Whenever one file is the dialog's
// current file, the pane shows its picture: raster images drawn through
// the image plug-in, the preview bitmap of a compound file, the picture of
// a drafting model's contents or of a DWG file's image block; any other
// file shows "No Preview...".
#include "VcDocFrameOnly.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravelin_view/VcPreviewBitmap.h"

#include <QtCore/QStringList>

class QCheckBox;
class QFileDialog;
class QLabel;
class QWidget;
class VcFile;

namespace dvp {
class DvImage;
}
namespace dvui {
class DvWnd;
}

// The program-wide settings of the dialog: the preview shown (0 at start)
// and the second check box (1 at start).
extern short vgPreviewSetting;
extern short vgOpenOptionSetting;

// The preview pane (control 1026): each picture is painted once into the
// pane's own image.
class VcDwgPreview {
public:
    VcDwgPreview();
    ~VcDwgPreview();
    VcDwgPreview(const VcDwgPreview&) = delete;
    VcDwgPreview& operator=(const VcDwgPreview&) = delete;

    // 1 when a picture was painted; 0 when loading failed (the pane keeps
    // what it showed, or says the picture is damaged) or only "No
    // Preview..." could be painted.
    short ShowFile(const std::string& path);
    // 1 when loaded or when the file's kind has no preview; 0 on failure.
    short LoadPreview(const std::string& path);
    void Clear();
    void Erase();

    // The pane; made on first use with the parent given.
    QLabel* Pane(QWidget* parent = nullptr);
    const dvp::DvImage& Picture() const { return *picture_; }
    // Why the last file's picture could not be read; empty when it could.
    const std::string& Damage() const { return damage_; }

    std::unique_ptr<VcPreviewBitmap> bitmap;
    std::unique_ptr<VcFile> document;
    short documentMode = 0;

private:
    void Paint();
    QLabel* pane_ = nullptr;
    std::unique_ptr<dvp::DvImage> picture_;
    std::string damage_;
};

class VcFileOpenDlg {
public:
    // The filter is a list of "text|patterns|" pairs; with optionFlag 1 the
    // second check box is shown.
    VcFileOpenDlg(const std::string& filter, short optionFlag, dvui::DvWnd* parent,
                  const std::string& title = "Open");
    ~VcFileOpenDlg();

    // IDOK with the chosen files, else IDCANCEL (always headless, unless a
    // test drives the dialog).
    int DoModal();
    const std::vector<std::string>& Files() const { return files_; }
    // The name filter chosen, from 1.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }

    // The dialog while it runs, and its preview pane.
    QFileDialog* Dialog() const { return dialog_; }
    VcDwgPreview preview;

private:
    void CurrentChanged(const std::string& path);
    void PreviewToggled(bool on);
    std::string filter_;
    short optionFlag_;
    dvui::DvWnd* parent_;
    std::string title_;
    QFileDialog* dialog_ = nullptr;
    std::vector<std::string> files_;
    int filterIndex_ = 0;
};

// The document drawn by a context of its own into the picture, fitted, on
// white (the picture keeps its size).
void VgDrawPreviewDocument(VcFile* doc, dvp::DvImage* image);
// True when the path names a regular file (a folder or a device is none).
bool VgIsRegularFile(const std::string& path);
// Qt's name filters from "text|patterns|" pairs.
QStringList VgNameFilters(const std::string& filter);

// Tests drive the dialog in the user's place: the hook gets it shown and
// answers true when it accepted it. An empty hook puts the user back.
using VcFileOpenHook = std::function<bool(VcFileOpenDlg& dialog)>;
void VgSetFileOpenHook(VcFileOpenHook hook);
