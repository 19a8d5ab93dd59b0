#pragma once
#include "VcControlPrivate.h"
// The control's own dialogs: its About box and its property page.
#include "dravelin_docframe/VcDialogKit.h"

// Dialog 1: the control's name and version.
class VcControlAboutDlg : public VcDialog {
public:
    bool OnInitDialog() override;
};

// Dialog 200, the page "General" a host shows for the control's
// properties; it holds no controls of its own.
class DravelinXPropPage : public VcDialog {
public:
    bool OnInitDialog() override;
};
