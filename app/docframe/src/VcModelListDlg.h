#pragma once
// The level display dialog of DGN views: one of the model's design file
// documents and one of its saved views are picked, the levels in use are
// listed with a check each, and Apply shows the checked levels' entities,
// hides the others and takes the view's camera. The dialog works on its
// own copy of the level states, so the documents' stored states never
// change (the entities' visible flags do, with every apply).
#include "VcDocFramePrivate.h"

#include <vector>

#include "corvane/VcLevelViews.h"

#include "dvui/DvDraw.h"

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcListCtrls.h"

class VcFile;
class VcList;
class VcView;

class VcModelListDlg : public VcDialog {
public:
    explicit VcModelListDlg(VcView* view) : view(view) {}

    // One record per design file document of the list, the first made
    // becoming the last; true when there is one. A missing reader entry is
    // said.
    bool SetModels(VcList& documents);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void FillViews();
    void FillLevels();
    // The rows' checks into the record's states of the chosen view and into
    // the visible flags of each level's entities.
    void ReadChecks();
    void Apply();
    void ApplyView();
    // The chosen view's states as the document stores them, into the
    // record and the entities.
    void ResetView();
    void OnDocumentChanged(int index);
    void OnViewChanged(int index);

    struct Record {
        VcFile* document = nullptr;
        VcLevelViews views;
        short states[VD_LEVEL_VIEWS][VD_LEVELS] = {};
    };

    // The view of the n-th view there is; -1 when there is none.
    int ViewIndex(int selection) const;

    VcView* view;
    dvui::DvImageList images;
    std::vector<Record> records;
    Record* current = nullptr;
    int documentSelection = 0;
    int viewSelection = 0;
    VcCheckListCtrl levelList; // 1005

private:
    void SetLevelFlags(int level, short shown);
};
