#pragma once
// The markup layer dialog: the layers of the model's current markup file,
// added, renamed, deleted, shown and hidden, and the current one chosen.
// Edits wait in two pending lists until Apply or OK write them to the file
// (and save it); Cancel drops them.
#include "VcDocFrameOnly.h"

#include <string>
#include <vector>

#include "dvui/DvDraw.h"

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcListCtrls.h"

class VcMarkupFile;
class VcModel;
class VcView;

class VcMarkupLayerDlg : public VcDialog {
public:
    VcMarkupLayerDlg(VcModel* model, VcView* view) : model(model), view(view) {}

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnAdd();
    void OnRename();
    void OnDelete();
    void OnApply();
    void OnCurrentChanged(int index);

    // No other row has the name (letter case ignored); `except` is a row
    // left out of the compare.
    bool IsNameUnique(const std::string& name, int except = -1) const;
    // Keeps a rename (keep) or a delete of the layer now called oldName.
    void RecordLayerEdit(const std::string& oldName, const std::string& newName, bool keep);
    void ApplyLayerEdits();
    void SnapshotLayers();
    void FreePending();

    // A pending layer as listed: 0 unchanged, 1 renamed, 0xFFFF deleted.
    struct Pending {
        std::string oldName, newName;
        unsigned short state = 0;
        const std::string& Current() const { return state == 1 ? newName : oldName; }
    };

    VcMarkupLayerListCtrl layerList; // 1116
    dvui::DvImageList images;
    VcModel* model;
    int currentSelection = 0;
    short editable = 1;
    VcView* view;
    std::vector<Pending> pending;
    std::vector<std::string> added;

private:
    VcMarkupFile* File() const;
    void AddLayerRow(const std::string& name, const std::string& user);
    void EnableRowButtons();
};
