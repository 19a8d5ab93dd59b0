#pragma once
// Dialog windows, modal (DoModal) or modeless (CreateModeless). Subclasses
// build their controls in OnInitDialog through Qt (DvQt.h) and end the
// dialog with EndDialog or the default OnOK / OnCancel.
#include <functional>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvTypes.h"

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

class DVUI_EXPORT DvDialog : public DvWnd {
public:
    DvDialog();
    ~DvDialog() override;

    // Shows the dialog until EndDialog; its result (IDOK, IDCANCEL, ...).
    // Headless the dialog is not shown and answers IDCANCEL.
    int DoModal(DvWnd* parent = nullptr);
    // Makes the dialog without showing it; false when OnInitDialog failed.
    bool CreateModeless(DvWnd* parent = nullptr);
    void EndDialog(int result);

    // Called once the window exists and before it shows; false ends
    // DoModal with IDCANCEL.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The close button cancels.
    void OnClose() override;

    bool IsModal() const { return modal_; }

private:
    bool modal_ = false;
    int result_ = 0;
};

// Tests see modal dialogs instead of the user: the hook gets each dialog
// once OnInitDialog is done and answers true when it ended the dialog
// (EndDialog), false to leave it to the user (who is absent headless: the
// dialog is cancelled). An empty hook puts the user back.
using DvModalHook = std::function<bool(DvDialog* dialog)>;
DVUI_EXPORT void DvSetModalHook(DvModalHook hook);

// The system's colour dialog, opened on `initial` (fully, with the custom
// colours, when fullOpen); true with the colour when one was chosen.
// Headless without a hook it answers false.
DVUI_EXPORT bool DvChooseColor(DvWnd* parent, dvp::DvColorRef initial, bool fullOpen,
                               dvp::DvColorRef* chosen);
using DvChooseColorHook = std::function<bool(dvp::DvColorRef initial, dvp::DvColorRef* chosen)>;
DVUI_EXPORT void DvSetChooseColorHook(DvChooseColorHook hook);

// The system's font dialog on the screen's fonts, opened on *font; true
// with the chosen font and its point size when one was chosen. Headless
// without a hook it answers false.
DVUI_EXPORT bool DvChooseFont(DvWnd* parent, dvp::DvLogFont* font, int* pointSize);
using DvChooseFontHook = std::function<bool(dvp::DvLogFont* font, int* pointSize)>;
DVUI_EXPORT void DvSetChooseFontHook(DvChooseFontHook hook);

// The open file dialog: existing files of the filter's kinds (a filter list
// of "text|patterns|" pairs, patterns separated by ';'). True with the
// first chosen file; false when cancelled, and headless without a hook.
DVUI_EXPORT bool DvAskOpenFile(DvWnd* parent, const std::string& filter, const std::string& title,
                               std::string* path);
using DvOpenFileHook = std::function<bool(const std::string& filter, std::string* path)>;
DVUI_EXPORT void DvSetOpenFileHook(DvOpenFileHook hook);

// The slots through which tests answer the save and open-files dialogs of
// the layers above in the user's place. They live here, once in the
// process, because those layers are linked into more than one library.
using DvSaveFileHook =
    std::function<bool(const std::string& filter, std::string* path, int* filterIndex)>;
DVUI_EXPORT DvSaveFileHook& DvSaveFileHookSlot();
using DvOpenFilesHook =
    std::function<bool(const std::string& filter, std::vector<std::string>* paths, bool* separate)>;
DVUI_EXPORT DvOpenFilesHook& DvOpenFilesHookSlot();
// The same for a dialog object of those layers, handed over as it is.
using DvDialogObjectHook = std::function<bool(void* dialog)>;
DVUI_EXPORT DvDialogObjectHook& DvFileOpenDialogHookSlot();

// A number the user typed in a dialog: in the user's locale (its decimal
// separator, no grouping), or written with a decimal point; blanks around
// it allowed. False when the text is no finite number. Files and protocols
// keep reading with dvp::ParseNumber.
DVUI_EXPORT bool DvParseUserNumber(const std::string& text, double& value);

} // namespace dvui
