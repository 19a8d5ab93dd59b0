#pragma once
// Dialog windows, modal (DoModal) or modeless (CreateModeless). Subclasses
// build their controls in OnInitDialog through Qt (DvQt.h) and end the
// dialog with EndDialog or the default OnOK / OnCancel.
#include <string>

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

private:
    bool modal_ = false;
    int result_ = 0;
};

} // namespace dvui
