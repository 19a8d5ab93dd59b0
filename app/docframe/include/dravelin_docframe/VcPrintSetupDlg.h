#pragma once
// The view's print set-up: a modeless dialog with up to three pages (the
// area and scale, the header and footer with their font, the pen widths)
// that the view keeps and shows again; the print routine reads its area
// and scale. The pen width sets are kept as named files ("<name>.wps") in
// the user's configuration folder, under "penwidths".
#include "VcDocFrameOnly.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"

#include "dvplatform/DvTypes.h"

#include "dvui/DvDialog.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_view/VcPrintInfo.h"
#include "dravelin_docframe/VcOptionDlg.h"

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTabWidget;
class VcHeaderFooter;
class VcView;

// ---- pen width files ----

// The folder of the pen width files (made on demand).
std::string VgPenWidthFolder();
// A name a pen width file may have: not empty, no separator, no control
// character, not "." or "..".
bool VgPenWidthNameAllowed(const std::string& name);
// The names of the pen width files, sorted.
std::vector<std::string> VgPenWidthFiles();
// Reads the widths of the named set; false (widths unchanged) when the file
// cannot be read or does not begin with "PEN WIDTH SETTING". Pens it does
// not name, or names with a width that is not a number from 0 to 100, keep
// their widths.
bool VgReadPenWidthFile(const std::string& name, double widths[256]);
// Writes the set whole or not at all; false when it was not written.
bool VgWritePenWidthFile(const std::string& name, const double widths[256]);

// ---- the pages ----

class VcCoordDlg : public VcDialogPage {
public:
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    void ReadEdits() override;
    // Writes the corners into the six edits ("%.3f").
    void SetPoint(const VcPoint3D& a, const VcPoint3D& b);
    // The radios and edits into the fields.
    void ApplySettings();
    void ShowVisibleArea();
    // A rectangle the view's window tool read since the last look goes
    // into the edits.
    void TakePickedWindow();
    void OnAreaButton(unsigned id);
    void OnScaleButton(unsigned id);

    VcView* view = nullptr;
    VcPoint3D corner1;
    VcPoint3D corner2;
    int32_t areaMode = 0;
    int32_t scaleMode = 0;
    double scale = 1.0;
    int32_t scaleInvalid = 0;
    int32_t changesPending = 0;
    int32_t scaleCheck = 0;
    int seenRectangles = 0;
    VcPoint3D pickedFirst;
    VcPoint3D pickedSecond;
};

class VcHeaderFooterPage : public VcDialogPage {
public:
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    void Load(const VcHeaderFooter* record);
    void Save(VcHeaderFooter* record);
    void Clear();
    void SetOn(bool header, bool on);
    void SetAlign(bool header, int align);
    void InsertCode(int item);
    void ChooseFont();
    // The radios of one group from the value (0, 1, 2; others leave them).
    void ShowAlign(bool header, int align);
    std::string EditText(bool header) const;

    std::string headerText;
    std::string footerText;
    int headerAlign = 0;
    int footerAlign = 0;
    dvp::DvLogFont font{};
    int pointSize = 0;
    dvp::DvColorRef color = 0;
    int changed = 0;
    int headerOn = 0;
    int footerOn = 0;
    int current = 0; // 0 header, 1 footer
    VcView* view = nullptr;
};

class VcPenWidthPage : public VcDialogPage {
public:
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    void Load();
    void Save();
    void ReleaseRows() {}
    // The widths column from the widths.
    void ShowWidths();
    // The widths from the widths column.
    void ReadRows();
    void OnFileChosen(const std::string& name);
    void OnSaveSelected();
    // Asks for a name (VcPenWidthNameDlg) unless one is given.
    void OnSaveNew(const std::string* given = nullptr);
    void OnDelete();
    void OnColumnClicked(int column);
    void EnableFileButtons();
    // A typed width: "" is 0.00, a negative width 0; "%.2f".
    void CellEdited(int row);

    int changed = 0;
    int useWidths = 0;
    std::string fileName;
    std::array<double, 256> widths;
    std::array<short, 256> checks{};
    short numberSort = 0;
    short checkSort = 0;
    QTableWidget* list = nullptr;
    QComboBox* files = nullptr;

    VcPenWidthPage() { widths.fill(1.0); }

private:
    bool filling_ = false;
};

class VcPenWidthNameDlg : public VcDialog {
public:
    int Run(dvui::DvWnd* owner) { return DoModal(owner); }
    void OnOK() override;
    std::string name;

protected:
    bool OnInitDialog() override;
};

class VcPrintSetupDlg : public VcDialog, public VcPrintArea {
public:
    // Builds the pages and the window at once, for the view; `record` is
    // where the application keeps its header and footer record (made on
    // the first apply).
    VcPrintSetupDlg(VcView* view, VcHeaderFooter** record);
    ~VcPrintSetupDlg() override;

    bool IsWindow() const override { return IsCreated(); }
    void LoadSettings(short tab) override;
    void Show() override;

    void OnOK() override;
    void OnCancel() override;
    void OnApply();
    void OnPrint();
    // The scale lies in 0.1 to 10 and is a number; else message 62847.
    bool CheckScale();
    void ApplyAll();

    int activeTab = 0;
    VcCoordDlg coords;
    VcHeaderFooterPage headerFooter;
    VcPenWidthPage pens;
    VcView* view;
    VcHeaderFooter** record;
    bool document = false;
    bool noPenPage = false;
    QTabWidget* tabs = nullptr;

protected:
    bool OnInitDialog() override;

private:
    void TakeCoordinates();
};

// The print set-up window of the view, or null when it cannot be made.
VcPrintArea* VgMakePrintSetup(VcView* view, VcHeaderFooter** record);
