/*
 * Formats and parses the numbers of the section dialogs, and runs the dialogs that supply a
 * cutting plane or a DXF path. The two plane dialogs fill their fields from their members when
 * they open, and on OK they store the typed values only when every check holds. The angle plane is
 * modeless: it hands its values to the owning section window and then destroys its own window. The
 * normal-and-point and save dialogs are modal: they leave their results in public members and end
 * with IDOK for the caller to read.
 */
#include "VcSectionPlaneDlgs.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

#include <charconv>
#include <cmath>

#include "corvane/VgMessage.h"

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "dvui/DvQt.h"
#include "VcSectionDlg.h"
#include "dravelin_view/VcView.h"

namespace dravelin::detail {

// An infinite value or a NaN is written as zero. The buffer is this large because fixed notation
// of the largest double needs 309 digits before the decimals. With two decimals 1.5 gives "1.50",
// padded to "  1.50"; ReadSectionNumber strips that padding again.
std::string SectionNumber(double value, int decimals) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, std::isfinite(value) ? value : 0.0,
                                 std::chars_format::fixed, decimals);
    std::string out(text, r.ptr);
    if (out.size() < 6)
        out.insert(0, 6 - out.size(), ' ');
    return out;
}

std::string SectionNumber(double value) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, std::isfinite(value) ? value : 0.0);
    return std::string(text, r.ptr);
}

// Leaves *value untouched on failure; both OnOK methods rely on this by putting an out-of-range
// value there first. A comma is taken as the decimal sign and never as a thousands separator, so
// "1,234" reads as 1.234.
bool ReadSectionNumber(const std::string& text, double* value) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    std::string t = text.substr(first, last - first + 1);
    for (char& c : t)
        if (c == ',')
            c = '.';
    double v = 0.0;
    if (!dvp::ParseNumber(t, v))
        return false;
    *value = v;
    return true;
}

// The row belongs to the layout, but the buttons stay members of the calling dialog. A button that
// cannot be created is left out of the row without an error.
void AddOkCancel(dvui::DvDialog* dialog, dvui::DvButton* ok, dvui::DvButton* cancel,
                 QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    if (ok->Create(dialog, "OK", {0, 0, 80, 24}, unsigned(dvp::IDOK)))
        row->addWidget(dvui::DvFrameWidget(ok));
    if (cancel->Create(dialog, "Cancel", {0, 0, 80, 24}, unsigned(dvp::IDCANCEL)))
        row->addWidget(dvui::DvFrameWidget(cancel));
}

} // namespace dravelin::detail

namespace {

using dravelin::detail::AddOkCancel;
using dravelin::detail::ReadSectionNumber;
using dravelin::detail::SectionNumber;

// Both bounds are exclusive, so a value preset to kLimit fails InRange by itself. That is how a
// field that could not be read is reported like one that is too large.
constexpr double kLimit = 1e12;

bool InRange(double v) {
    return v > -kLimit && v < kLimit;
}

// A labelled edit of the form, and OK and Cancel under it.
void AddField(dvui::DvDialog* dialog, dvui::DvEdit& field, unsigned id, const char* label,
              QFormLayout* form) {
    if (field.Create(dialog, dvui::WS_BORDER, {0, 0, 120, 24}, id))
        form->addRow(QString::fromUtf8(label), dvui::DvFrameWidget(&field));
}

} // namespace

// ---- the angle plane ----

VcAnglePlaneDlg::VcAnglePlaneDlg(VcSectionDlg* owner) : owner_(owner) {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
}

bool VcAnglePlaneDlg::Create() {
    if (!CreateModeless(owner_))
        return false;
    // Turned on only after the window exists, so a Create that returns false never gets here.
    SetAutoDelete(true);
    ShowWindow(dvui::SW_SHOW);
    return true;
}

bool VcAnglePlaneDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Angle plane");
    auto* column = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    column->addLayout(form);
    AddField(this, fields[0], 1000, "X", form);
    AddField(this, fields[1], 1001, "Y", form);
    AddField(this, fields[2], 1002, "Z", form);
    AddField(this, fields[3], 1305, "Angle", form);
    AddOkCancel(this, &ok_, &cancel_, column);
    ShowValues();
    return true;
}

void VcAnglePlaneDlg::ShowValues() {
    fields[0].SetText(SectionNumber(x, 5).c_str());
    fields[1].SetText(SectionNumber(y, 5).c_str());
    fields[2].SetText(SectionNumber(z, 5).c_str());
    fields[3].SetText(SectionNumber(angle).c_str());
}

// All four fields are parsed into v before a member changes, so a bad angle cannot leave a new
// point paired with the old angle. Ranges are not checked here.
bool VcAnglePlaneDlg::ReadValues() {
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!ReadSectionNumber(fields[i].GetText(), &v[i]))
            return false;
    x = v[0];
    y = v[1];
    z = v[2];
    angle = v[3];
    return true;
}

void VcAnglePlaneDlg::OnOK() {
    // A field that is no number is out of range.
    double v[4] = {kLimit, kLimit, kLimit, -1.0};
    for (int i = 0; i < 4; ++i)
        ReadSectionNumber(fields[i].GetText(), &v[i]);
    // The angle accepts both ends, 0 and 360, while the coordinates must lie strictly inside the
    // limit. The preset -1.0 makes an unreadable angle fail here.
    const bool ok[4] = {InRange(v[0]), InRange(v[1]), InRange(v[2]), v[3] >= 0.0 && v[3] <= 360.0};
    if (ok[0] && ok[1] && ok[2] && ok[3]) {
        x = v[0];
        y = v[1];
        z = v[2];
        angle = v[3];
        // The plane is applied before Finish, because destroying the window can end the life of
        // this auto-deleting object.
        if (owner_)
            owner_->ApplyAnglePlane(VcPoint3D(x, y, z), angle);
        Finish();
        return;
    }
    const unsigned messages[4] = {62852, 62853, 62854, 62855};
    // One message for each failing field, and the dialog stays open. An empty Y with an angle of
    // 400 shows 62853 and then 62855.
    for (int i = 0; i < 4; ++i)
        if (!ok[i])
            VgMessageBox(messages[i]);
}

void VcAnglePlaneDlg::OnCancel() {
    Finish();
}

// The dialog is modeless, so there is no modal loop to end; OK and Cancel both go by destroying
// the window.
void VcAnglePlaneDlg::Finish() {
    DestroyWindow();
}

void VcAnglePlaneDlg::PostNcDestroy() {
    // The owner drops its pointer before the base class runs, since with auto-delete on the base
    // call may delete this object. Nothing here may touch a member after that call.
    if (owner_)
        owner_->AnglePlaneClosed();
    DvDialog::PostNcDestroy();
}

// ---- the normal and point ----

double VcNormalPointDlg::Rounded(double v) {
    // Zero has no logarithm, so it is returned as it is. Infinity also passes through unchanged,
    // and a NaN becomes 0.
    if (v == 0.0 || !std::isfinite(v))
        return v == v ? v : 0.0;
    // The cast truncates toward zero. 123456.7 has log10 5.09, so e is 1, the mantissa 12345.67
    // goes up to 12346 and the result is 123460. For 0.0123456 log10 is -1.9, which truncates to
    // -1, so e is -5 and 1234.56 becomes 1235, giving 0.01235.
    const int e = int(std::log10(std::fabs(v))) - 4;
    const double scale = std::pow(10.0, e);
    const double m = std::fabs(v) / scale;
    double k = std::trunc(m);
    if (m - k > 0.5)
        k += 1.0;
    return std::copysign(k * scale, v);
}

VcNormalPointDlg::VcNormalPointDlg(VcView* view) {
    // Without a view the normal stays (0, 0, 0), which OnOK refuses until the user types another
    // one.
    if (view)
        for (int i = 0; i < 3; ++i)
            normal[i] = Rounded(view->gl.sectionPlane[i]);
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
}

bool VcNormalPointDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Normal and point");
    auto* column = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    column->addLayout(form);
    const char* labels[6] = {"Normal X", "Normal Y", "Normal Z", "Point X", "Point Y", "Point Z"};
    // The index ties field, label and control number together: 0 to 2 are the normal, 3 to 5 the
    // point. ShowValues, ReadValues and OnOK count on this order.
    for (int i = 0; i < 6; ++i)
        AddField(this, fields[i], unsigned(1000 + i), labels[i], form);
    AddOkCancel(this, &ok_, &cancel_, column);
    ShowValues();
    return true;
}

void VcNormalPointDlg::ShowValues() {
    for (int i = 0; i < 3; ++i) {
        fields[i].SetText(SectionNumber(normal[i]).c_str());
        fields[i + 3].SetText(SectionNumber(point[i]).c_str());
    }
}

bool VcNormalPointDlg::ReadValues() {
    double v[6];
    for (int i = 0; i < 6; ++i)
        if (!ReadSectionNumber(fields[i].GetText(), &v[i]))
            return false;
    for (int i = 0; i < 3; ++i) {
        normal[i] = v[i];
        point[i] = v[i + 3];
    }
    return true;
}

void VcNormalPointDlg::OnOK() {
    double v[6];
    bool ok[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = kLimit;
        ReadSectionNumber(fields[i].GetText(), &v[i]);
        ok[i] = InRange(v[i]);
    }
    // A zero vector has no direction and so defines no plane, although each of its components is
    // in range.
    const bool zero = v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0;
    if (ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && ok[5] && !zero) {
        ReadValues();
        EndDialog(dvp::IDOK);
        return;
    }
    // The point first, then the normal.
    const unsigned pointMessages[3] = {62852, 62853, 62854};
    const unsigned normalMessages[3] = {62856, 62857, 62858};
    for (int i = 0; i < 3; ++i)
        if (!ok[i + 3])
            VgMessageBox(pointMessages[i]);
    for (int i = 0; i < 3; ++i)
        if (!ok[i])
            VgMessageBox(normalMessages[i]);
    // 62858 also stands for a bad Z of the normal, but it cannot show twice: when zero holds, all
    // three components have passed InRange.
    if (zero)
        VgMessageBox(62858);
}

// ---- the save dialog ----

VcSaveAsDXFDlg::VcSaveAsDXFDlg(dvui::DvWnd* parent, bool show2D)
    : show2DOption(show2D ? 1 : 0), parent_(parent) {}

int VcSaveAsDXFDlg::DoModal() {
    return DvDialog::DoModal(parent_);
}

bool VcSaveAsDXFDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Save the section as DXF");
    auto* column = new QVBoxLayout(w);
    auto* chooser = new QFileDialog(w);
    // As a plain widget the chooser sits in this dialog's column instead of opening as a window of
    // its own. That needs Qt's own dialog, since a native one cannot be laid out as a child.
    chooser->setWindowFlags(Qt::Widget);
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilter(QStringLiteral("DXF (*.dxf)"));
    column->addWidget(chooser);
    auto* box = new QCheckBox(QStringLiteral("Save as 2D"), w);
    box->setObjectName(QStringLiteral("1394"));
    box->setChecked(saveAs2D != 0);
    // A hidden box still carries the state, so saveAs2D keeps the value the caller set before
    // DoModal.
    box->setVisible(show2DOption != 0);
    column->addWidget(box);
    QObject::connect(box, &QCheckBox::toggled, [this](bool on) { saveAs2D = on ? 1 : 0; });
    // The path is stored before EndDialog so that it is ready when DoModal returns. Its extension
    // is not checked here.
    QObject::connect(chooser, &QFileDialog::accepted, [this, chooser] {
        const QStringList files = chooser->selectedFiles();
        path = files.isEmpty() ? std::string() : files.first().toStdString();
        EndDialog(dvp::IDOK);
    });
    QObject::connect(chooser, &QFileDialog::rejected, [this] { EndDialog(dvp::IDCANCEL); });
    return true;
}
