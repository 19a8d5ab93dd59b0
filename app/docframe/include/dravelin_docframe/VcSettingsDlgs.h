#pragma once
// The settings dialogs of the application's commands: the HP-GL pen colours
// and widths, the SHX font folders and substitutions, and the Gerber
// aperture table with its aperture files. Each works on a copy of what it
// shows; OK writes it into the settings block and saves the settings file,
// Cancel leaves both as they were.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QtWidgets/QTableWidget>

#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcPickers.h"

class QLineEdit;

class VcColorSettingDlg : public VcDialog {
public:
    int Run(dvui::DvWnd* parent = nullptr) { return DoModal(parent); }
    // A pen's width edit loses the focus: 0 to 10, else message 62841 and 0.
    void CheckWidth(int pen);
    void OnDefaults();
    void SetUseWidths(bool on);
    void OnOK() override;

    static unsigned PickerId(int pen) { return pen == 0 ? 1160 : 1124 + 2 * (pen - 1); }
    static unsigned EditId(int pen) { return pen == 0 ? 1161 : 1125 + 2 * (pen - 1); }

    VcColorPicker pickers[17];
    dvp::DvColorRef colors[17] = {};
    double widths[17] = {};
    short useWidths = 0;

protected:
    bool OnInitDialog() override;
};

// The substitution list: font names upper-cased, the use flag as a mark,
// the substitute's file name upper-cased; each row keeps a copy of its
// chain record.
class VcFontListCtrl : public QTableWidget {
public:
    explicit VcFontListCtrl(QWidget* parent);
    int currentRowIndex = -1;
};

class VcShxSubstituteDlg : public VcDialog {
public:
    VcShxSubstituteDlg(dvui::DvWnd* owner, const std::string& substitute)
        : substitute(substitute), owner_(owner) {}
    int Run() { return DoModal(owner_); }
    void OnBrowse();
    void OnOK() override;

    std::string substitute;

protected:
    bool OnInitDialog() override;

private:
    dvui::DvWnd* owner_;
};

class VcShxFontDlg : public VcDialog {
public:
    ~VcShxFontDlg() override;
    int Run(dvui::DvWnd* parent = nullptr) { return DoModal(parent); }
    // A click on a row's cell: column 1 flips the use flag, column 2 asks
    // for a substitute.
    void OnCellClicked(int row, int column);
    void OnColumnClicked(int column);
    void OnOK() override;

    // The row's record copy; null for no row.
    VS_FONT_SUBST* RowRecord(int row) const;

    std::string fontFolder;
    std::string xrefFolder;
    std::string defaultFont;
    int sortToggle = 0;
    VcFontListCtrl* list = nullptr;

protected:
    bool OnInitDialog() override;

private:
    void FillRow(int row);
    std::vector<VS_FONT_SUBST*> copies_; // owned
};

// What reading an aperture file made: the apertures in file order and what
// it left out.
struct VcApertureImport {
    std::vector<VS_GBR_APER> apertures;
    int badCodes = 0;     // a D code outside 10 to 999
    int firstBadCode = 0; // the first of them
    int unreadable = 0;   // lines without a number, a D code and two sizes
    int overlong = 0;     // lines of more than 149 characters
    bool opened = false;
};
// Reads the file; comment lines begin with "!".
VcApertureImport VgReadApertureFile(const std::string& path);

class VcApertureDlg : public VcDialog {
public:
    int Run(dvui::DvWnd* parent = nullptr) { return DoModal(parent); }

    void OnAdd();
    void OnSetRow();
    void OnRemoveRow();
    // The import button: the open dialog, then ImportFile.
    void OnImport();
    // Adds the file's apertures to the rows: a D code already listed gets
    // the file's sizes. False when the file was refused.
    bool ImportFile(const std::string& path);
    void InchToMm();
    void MmToInch();
    void OnOK() override;

    // Creates or updates the row of the D code, or deletes it (message 62946
    // when there is none).
    void UpdateRow(int code, double inch, double mm, bool remove);
    int RowOf(int code) const;
    int RowCount() const;
    // The row's D code and sizes as the list shows them.
    bool RowValues(int row, int* code, double* inch, double* mm) const;
    // Five significant digits.
    static double Round5(double v);

    int code = 0;
    double inch = 0.0;
    double mm = 0.0;
    int integers = 0;
    int decimals = 0;
    QTableWidget* list = nullptr;

protected:
    bool OnInitDialog() override;

private:
    // False after a message when a size is no number.
    bool ReadControls();
    void ShowFields();
};
