#pragma once
#include "VcControlPrivate.h"
// The control's explorer form: the program's explorer pane with the current
// folder above its tree, each with a label, laid out by the form itself.
#include "dravelin_docframe/VcExplorerPane.h"
#include "dravelin_control/dravelin_control_export.h"

class QLabel;
class QLineEdit;

// Exported whole: tests reach its members and its type.
class DRAVELIN_CONTROL_EXPORT VcExplorer1 : public VcExplorerView {
public:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    QLineEdit* folderEdit = nullptr;  // control 1017
    QLabel* folderLabel = nullptr;    // control 1022
    QLabel* treeLabel = nullptr;      // control 1026
    QTreeWidget* folderCtl = nullptr; // control 1018, the folder tree
};
