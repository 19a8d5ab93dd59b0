#pragma once
// The markup symbol file dialog: the system's open dialog with a preview
// (control 1026) and four fields beside it. Each file the user picks is
// loaded through the image plug-in or the HP-GL plug-in and drawn into the
// preview; the fields show its two descriptions (1000, 1003) and its width
// and height (1001, 1002). The document of the file accepted is the
// caller's to take.
#include "VcDocFramePrivate.h"

#include <functional>
#include <memory>
#include <string>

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

class VcMarkupSymbolDlg {
public:
    static constexpr unsigned kPreview = 1026;
    static constexpr unsigned kFirstDescription = 1000;
    static constexpr unsigned kSecondDescription = 1003;
    static constexpr unsigned kWidth = 1001;
    static constexpr unsigned kHeight = 1002;

    VcMarkupSymbolDlg(const std::string& filter, dvui::DvWnd* parent);
    ~VcMarkupSymbolDlg();
    VcMarkupSymbolDlg(const VcMarkupSymbolDlg&) = delete;
    VcMarkupSymbolDlg& operator=(const VcMarkupSymbolDlg&) = delete;

    // IDOK with the file chosen, else IDCANCEL. Headless, unless a test
    // drives the dialog, the system's plain open prompt asks instead.
    int DoModal();
    const std::string& PathName() const { return path_; }

    // 1 when done or when the file has no preview; 6 when the plug-in
    // library or its entry is missing.
    short LoadPreview(const std::string& path);
    // The picture, the document and the fields go.
    void ClearPreview();
    // The loaded document; null when none.
    std::unique_ptr<VcFile> TakeDocument();
    VcFile* Document() const { return document_.get(); }

    // While it runs: the dialog, and a field's text.
    QFileDialog* Dialog() const { return dialog_; }
    std::string FieldText(unsigned id) const;
    const dvp::DvImage& Picture() const { return *picture_; }

private:
    void SetField(unsigned id, const std::string& text);
    void Paint();
    // The name typed or picked exists: it is loaded; else it is refused.
    bool Accept();

    std::string filter_;
    dvui::DvWnd* parent_;
    QFileDialog* dialog_ = nullptr;
    QLabel* pane_ = nullptr;
    std::unique_ptr<dvp::DvImage> picture_;
    std::unique_ptr<VcFile> document_;
    std::string path_;
};

// Tests drive the dialog in the user's place: the hook gets it shown and
// answers true when it accepted it. An empty hook puts the user back.
using VcMarkupSymbolHook = std::function<bool(VcMarkupSymbolDlg& dialog)>;
void VgSetMarkupSymbolHook(VcMarkupSymbolHook hook);
