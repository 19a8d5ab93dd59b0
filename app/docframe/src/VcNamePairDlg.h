#pragma once
// Two short texts asked together: a markup layer's name and user, a
// symbol's two descriptive texts. Each is at most 50 characters.
#include "VcDocFramePrivate.h"

#include <string>

#include "dravelin_docframe/VcDialogKit.h"

inline constexpr size_t VD_NAME_PAIR_MAX = 50;

class VcNamePairDlg : public VcDialog {
public:
    VcNamePairDlg(dvui::DvWnd* parent, const std::string& first, const std::string& second,
                  short titleFlag = 0)
        : first(first), second(second), titleFlag(titleFlag), parent_(parent) {}
    int Run() { return DoModal(parent_); }

    bool OnInitDialog() override;
    // A text over the bound is refused with its message and the edits show
    // what they showed before; the dialog stays.
    void OnOK() override;
    void OnCancel() override;

    std::string first;  // edit 1117
    std::string second; // edit 1088
    short titleFlag;    // 1: the rename title

private:
    void Refill();
    dvui::DvWnd* parent_;
};
