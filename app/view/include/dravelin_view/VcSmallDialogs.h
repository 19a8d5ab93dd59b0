#pragma once
// Small dialogs of the view's and the entity tree's commands: a factor
// from 1 to 10, finding an entity by name, an entity's name, and the two
// entity type filters (drawings and models) that hide or show every entity
// of the checked kinds.
#include <string>
#include <vector>

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"

class VcFile;
class VcEntity;
class VcView;

// The size dialog (template 164): one factor from 1.0 to 10.0.
class VcSizeDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kFactorEdit = 1033;
    VcSizeDlg();
    void SetFactor(double f) { factor_ = f; }
    double GetFactor() const { return factor_; }
    // Not a number, or outside 1 to 10: message 62851 and the dialog
    // stays.
    void OnOK() override;
    short invalid = 0;

protected:
    bool OnInitDialog() override;

private:
    double factor_ = 1.0;
    dvui::DvEdit edit_;
    dvui::DvButton ok_, cancel_;
};

// What the find dialog needs of the entity tree it searches.
class VcEntitySearch {
public:
    virtual ~VcEntitySearch() = default;
    // The next entity of that name from the last hit (fromLastHit) or from
    // the current item; the tree shows it and sets `found`.
    virtual void SearchEntityName(const std::string& name, bool fromLastHit) = 0;

    short searchOption = 0; // 1: the name matches in part
    short firstLock = 0;    // 1: the option cannot be changed
    short secondLock = 0;   // 1: the option cannot be changed and is off
    short found = 0;        // 1 after a hit
};

// The find dialog (template 353): a name, searched again from the last
// hit at each Find while the dialog stays open.
class VcFindEntityDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kNameEdit = 1269;
    static constexpr unsigned kPartialBox = 1267;
    explicit VcFindEntityDlg(VcEntitySearch* tree);
    // Empty: 62829; over 252 characters: 62861; else the tree searches.
    void OnOK() override;
    void OnCancel() override;

    std::string name;
    short mode = 101; // 101 in part, 100 whole names

protected:
    bool OnInitDialog() override;

private:
    VcEntitySearch* tree_;
    dvui::DvEdit edit_;
    dvui::DvButton partial_, ok_, cancel_;
};

// The entity name dialog (template 312): shows the name.
class VcEntityNameDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kNameEdit = 1246;
    explicit VcEntityNameDlg(const std::string& entityName);
    std::string name;

protected:
    bool OnInitDialog() override;

private:
    dvui::DvEdit edit_;
    dvui::DvButton ok_;
};

// The tree a type filter works on: which documents it filters, and its
// table of the rows' last check states (slots 0 to 12).
class VcTypeFilterOwner {
public:
    virtual ~VcTypeFilterOwner() = default;
    virtual std::vector<VcFile*> FilteredDocuments() = 0;
    // The view repainted after the filter.
    virtual VcView* FilteredView() = 0;
    short typeFilter[13] = {};
};

// One row of a type filter: its types, its check box and its owner slot.
struct VcTypeFilterRow {
    short types[8];
    int typeCount;
    unsigned box;
    int slot;
};

// The type filter of drawings (template 376, ten rows) and of models
// (template 378, twelve rows): a checked box hides the entities of its
// row's types, an unchecked one shows them; groups are descended into.
class VcTypeFilterDlg : public dvui::DvDialog {
public:
    VcTypeFilterDlg(VcTypeFilterOwner* owner, bool threeD);
    // The rows of the dialog.
    const std::vector<VcTypeFilterRow>& Rows() const { return rows_; }
    void OnOK() override;
    // The entity (a group's members) hidden or shown by the checks.
    void Filter(VcEntity* entity);

    int checks[12] = {};

protected:
    bool OnInitDialog() override;

private:
    VcTypeFilterOwner* owner_;
    bool threeD_;
    std::vector<VcTypeFilterRow> rows_;
    dvui::DvButton boxes_[12];
    dvui::DvButton ok_, cancel_;
};

class VcTypeFilter2DDlg : public VcTypeFilterDlg {
public:
    explicit VcTypeFilter2DDlg(VcTypeFilterOwner* owner) : VcTypeFilterDlg(owner, false) {}
};

class VcTypeFilter3DDlg : public VcTypeFilterDlg {
public:
    explicit VcTypeFilter3DDlg(VcTypeFilterOwner* owner) : VcTypeFilterDlg(owner, true) {}
};
