#pragma once
#include "VcViewPrivate.h"
// The small dialogs of the section window: the angle plane (a point and an
// angle in the screen, modeless), the normal and point plane (modal) and the
// save dialog of the section's DXF file, with its 2D choice.
//
// Numbers in their fields read and show the same whatever the locale: a
// point or a comma separates the decimals.
#include <string>

#include "corvane/VcPoint3D.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dravelin_view/VcViewKit.h"

class VcSectionDlg;
class QBoxLayout;
class VcView;

namespace dravelin::detail {

// The value with `decimals` decimals, "%6.*f" of the C locale (at least six
// characters, padded on the left).
std::string SectionNumber(double value, int decimals);
// The shortest text that reads back as the value.
std::string SectionNumber(double value);
// The field's text as a number: blanks around it, a point or a comma for
// the decimals; false for anything else.
bool ReadSectionNumber(const std::string& text, double* value);

} // namespace dravelin::detail

// The angle-plane dialog (template 249), a modeless child of the section
// window: the plane through a point, at an angle in the screen.
class VcAnglePlaneDlg : public dvui::DvDialog {
public:
    explicit VcAnglePlaneDlg(VcSectionDlg* owner);
    // Makes it (shown) with its fields; false when it cannot be made.
    bool Create();
    // The fields shown with "%6.5lf".
    void ShowValues();
    // Reads the fields; false (and no change) when one is no number.
    bool ReadValues();

    double x = 0.0;     // control 1000
    double y = 0.0;     // control 1001
    double z = 0.0;     // control 1002
    double angle = 0.0; // control 1305, degrees
    dvui::DvEdit fields[4];

    // The values checked (messages 62852 to 62855); when they hold, the
    // plane is applied and the dialog goes.
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void PostNcDestroy() override;

private:
    void Finish();
    VcSectionDlg* owner_;
    dvui::DvButton ok_, cancel_;
};

// The normal-and-point dialog (template 2003), modal on the view.
class VcNormalPointDlg : public dvui::DvDialog {
public:
    // The normal fields start as the view's plane normal rounded (Rounded),
    // the point fields at 0.01.
    explicit VcNormalPointDlg(VcView* view);
    // Five significant digits as the dialog rounds them: the exponent
    // (int) log10 |v| - 4, the mantissa truncated and raised by one when
    // the dropped part passes 0.5; 0 stays 0.
    static double Rounded(double v);
    void ShowValues();
    bool ReadValues();

    double normal[3] = {0, 0, 0};         // controls 1000 to 1002
    double point[3] = {0.01, 0.01, 0.01}; // controls 1003 to 1005
    dvui::DvEdit fields[6];

    // Checked (messages 62852 to 62854 for the point, 62856 to 62858 for
    // the normal, 62858 for a normal of (0, 0, 0)); OK when they hold.
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    dvui::DvButton ok_, cancel_;
};

// The save dialog of the section's DXF file (template 352): a file chooser
// for ".dxf" that asks before it overwrites, and the "2D" box (control 1394)
// where the caller shows it.
class VcSaveAsDXFDlg : public dvui::DvDialog {
public:
    VcSaveAsDXFDlg(dvui::DvWnd* parent, bool show2DOption);
    // IDOK with the chosen path, IDCANCEL otherwise (also where nobody can
    // answer).
    int DoModal();

    std::string path;       // the chosen path
    short saveAs2D = 0;     // toggled by the box
    short show2DOption = 0; // the box is shown

protected:
    bool OnInitDialog() override;

private:
    dvui::DvWnd* parent_;
};
