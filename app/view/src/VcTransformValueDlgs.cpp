// The transform window's value dialogs: typed moves, typed turns with a
// scale, and the move by two points picked in the view.
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <cmath>

#include "corvane/VgMessage.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvQt.h"
#include "VcEHPickTools.h"
#include "VcSectionPlaneDlgs.h"
#include "VcTransformDlg.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::ReadSectionNumber;
using dravelin::detail::SectionNumber;

namespace {

// Both ends of the range accepted for a typed move or angle: from -1e12 to 1e12, inclusive.
constexpr double kLimit = 1e12;
constexpr unsigned kOutOfRange = 62941;
constexpr unsigned kScaleOutOfRange = 62940;

// A NaN fails both comparisons, so it is refused like a value out of range.
bool Within(double v, double low, double high) {
    return v >= low && v <= high;
}

} // namespace

// ---- the value dialogs ----

VcValueDlg::VcValueDlg(VcToolWindows* windows, const char* title, int count, const unsigned* ids,
                       const char* const* labels, double* values)
    : windows_(windows), title_(title), count_(count), ids_(ids), labels_(labels), values_(values) {
    // values points into the derived dialog, whose members are not yet constructed while this
    // runs; it is only stored here and first read in OnInitDialog. OnOK is virtual, so the command
    // reaches the derived dialog's checks.
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
}

// Null when there are no tool windows, the slot is empty or it holds another class. Callers then
// skip the applying and still close.
VcTransformDlg* VcValueDlg::OpenTransform() const {
    return windows_ ? dynamic_cast<VcTransformDlg*>(windows_->transform) : nullptr;
}

bool VcValueDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText(title_);
    auto* column = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    column->addLayout(form);
    // ids_, labels_ and values_ run in parallel and must hold count_ entries, at most the four in
    // fields. A field that cannot be made gets no row.
    for (int i = 0; i < count_; ++i)
        if (fields[i].Create(this, dvui::WS_BORDER, {0, 0, 140, 24}, ids_[i])) {
            fields[i].SetText(SectionNumber(values_[i]).c_str());
            form->addRow(QString::fromUtf8(labels_[i]), dvui::DvFrameWidget(&fields[i]));
        }
    dravelin::detail::AddOkCancel(this, &ok_, &cancel_, column);
    return true;
}

// Stops at the first bad field, with the earlier entries of out already written. Callers therefore
// read into a local array and copy it only once every check has passed.
bool VcValueDlg::ReadFields(double* out) const {
    for (int i = 0; i < count_; ++i)
        if (!ReadSectionNumber(fields[i].GetText(), &out[i])) {
            char text[] = "Please enter a number.";
            VgMessageBox(text);
            return false;
        }
    return true;
}

namespace {
const char* const kMoveLabels[3] = {"X", "Y", "Z"};
const char* const kRotateLabels[4] = {"About X", "About Y", "About Z", "Scale"};
} // namespace

// ---- move by values ----

VcMoveValueDlg::VcMoveValueDlg(VcToolWindows* windows)
    : VcValueDlg(windows, "Move", 3, kFields, kMoveLabels, values) {}

void VcMoveValueDlg::OnOK() {
    // A refused entry returns before values or the transform window is touched, and the dialog
    // stays open for a correction.
    double v[3];
    if (!ReadFields(v))
        return;
    for (double x : v)
        if (!Within(x, -kLimit, kLimit)) {
            VgMessageBox(kOutOfRange);
            return;
        }
    for (int i = 0; i < 3; ++i)
        values[i] = v[i];
    if (VcTransformDlg* t = OpenTransform()) {
        for (int i = 0; i < 3; ++i)
            t->translation[i] = values[i];
        // ApplyTranslation takes no arguments: it works from the window's translation, so all
        // three must be set first.
        t->ApplyTranslation();
    }
    EndDialog(dvp::IDOK);
}

// ---- rotate by values ----

VcRotateValueDlg::VcRotateValueDlg(VcToolWindows* windows)
    : VcValueDlg(windows, "Rotate", 4, kFields, kRotateLabels, values) {}

void VcRotateValueDlg::OnOK() {
    double v[4];
    if (!ReadFields(v))
        return;
    // The angles are checked before the scale, so if both are wrong only the angle message
    // appears. Angles are not reduced to one turn: 450 goes through as 450.
    for (int i = 0; i < 3; ++i)
        if (!Within(v[i], -kLimit, kLimit)) {
            VgMessageBox(kOutOfRange);
            return;
        }
    if (!Within(v[3], 0.0, 1.0)) {
        VgMessageBox(kScaleOutOfRange);
        return;
    }
    for (int i = 0; i < 4; ++i)
        values[i] = v[i];
    if (VcTransformDlg* t = OpenTransform()) {
        for (int i = 0; i < 3; ++i)
            t->angles[i] = values[i];
        // Stored even when 0, so that a scale from an earlier use does not stay behind in the
        // transform window for its Enter command.
        t->scaleValue = values[3];
        t->ApplyRotation();
        // A scale value of 0 stands for a factor of 1, so there is nothing to scale.
        if (values[3] != 0.0)
            t->ApplyScale();
    }
    EndDialog(dvp::IDOK);
}

// ---- the transform window's value buttons ----

void VcTransformDlg::OnMoveValues() {
    // A new dialog each time, so its fields start at 0 and not at the last values. It applies them
    // itself through the tool windows, so the result of DoModal is not needed.
    VcMoveValueDlg dialog(windows_);
    dialog.DoModal();
}

void VcTransformDlg::OnRotateValues() {
    VcRotateValueDlg dialog(windows_);
    dialog.DoModal();
}

void VcTransformDlg::OnTwoPoint() {
    // The slot in the tool windows is how an open dialog is found again; without it there could
    // not be one per host.
    if (!windows_)
        return;
    auto* two = dynamic_cast<VcTwoPointMoveDlg*>(windows_->twoPointMove);
    if (!two) {
        // Not a child of this window: closing it leaves the two-point
        // dialog up.
        two = new VcTwoPointMoveDlg(parent_);
        // Create fails only before it turns auto-delete on, so the object is still ours to delete
        // here. After success it must not be deleted by hand.
        if (!two->Create(windows_)) {
            delete two;
            return;
        }
        // Only a new dialog gets this window's view and zeroed texts; one already made keeps its
        // points and is just shown.
        two->view = view;
        two->SetFieldTexts("0.0");
    }
    two->Show(true);
}

// ---- move by two points ----

VcTwoPointMoveDlg::VcTwoPointMoveDlg(dvui::DvWnd* parent) : parent_(parent) {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
    OnCommand(kFirst, [this] { PickPoint(1); });
    OnCommand(kSecond, [this] {
        PickPoint(2);
        ShowDistance();
    });
    // The distance is refreshed first, so the text agrees with the offset about to be applied.
    OnCommand(kApply, [this] {
        ShowDistance();
        Apply();
    });
}

// Covers an object deleted without its window being destroyed; PostNcDestroy has otherwise cleared
// windows_ already. The slot is emptied only while it still names this dialog, never when another
// has taken it.
VcTwoPointMoveDlg::~VcTwoPointMoveDlg() {
    if (windows_ && windows_->twoPointMove == this)
        windows_->twoPointMove = nullptr;
}

bool VcTwoPointMoveDlg::Create(VcToolWindows* windows) {
    if (!CreateModeless(parent_))
        return false;
    SetAutoDelete(true);
    windows_ = windows;
    if (windows_)
        windows_->twoPointMove = this;
    return true;
}

bool VcTwoPointMoveDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Move by two points");
    auto* grid = new QGridLayout(w);
    // The order fixes the indexes used elsewhere: statics_[0] is the distance, 1 to 3 the first
    // point, 4 to 6 the second. SetPickedPoint and ShowDistance depend on it.
    const unsigned ids[7] = {kDistance,     kFirstFields,      kFirstFields + 1, kFirstFields + 2,
                             kSecondFields, kSecondFields + 1, kSecondFields + 2};
    for (int i = 0; i < 7; ++i)
        statics_[i].Create(this, "0.0", {0, 0, 110, 20}, ids[i]);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        grid->addWidget(new QLabel(QString::fromUtf8(axes[i]), w), 0, i + 1);
    grid->addWidget(new QLabel(QStringLiteral("First point"), w), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Second point"), w), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Distance"), w), 3, 0);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(dvui::DvFrameWidget(&statics_[1 + i]), 1, i + 1);
        grid->addWidget(dvui::DvFrameWidget(&statics_[4 + i]), 2, i + 1);
    }
    grid->addWidget(dvui::DvFrameWidget(&statics_[0]), 3, 1);
    const struct {
        unsigned id;
        const char* text;
    } buttons[5] = {{kFirst, "Pick first"},
                    {kSecond, "Pick second"},
                    {kApply, "Apply"},
                    {unsigned(dvp::IDOK), "OK"},
                    {unsigned(dvp::IDCANCEL), "Cancel"}};
    auto* row = new QHBoxLayout;
    grid->addLayout(row, 4, 0, 1, 4);
    for (int i = 0; i < 5; ++i)
        if (buttons_[i].Create(this, buttons[i].text, {0, 0, 90, 24}, buttons[i].id))
            row->addWidget(dvui::DvFrameWidget(&buttons_[i]));
    ShowWindow(dvui::SW_HIDE);
    return true;
}

bool VcTwoPointMoveDlg::IsShown() const {
    return IsCreated() && IsWindowVisible();
}

void VcTwoPointMoveDlg::Show(bool show) {
    ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE);
}

// Changes the texts only; firstPoint and secondPoint keep their values.
void VcTwoPointMoveDlg::SetFieldTexts(const char* text) {
    for (dvui::DvStatic& s : statics_)
        s.SetText(text);
}

// An unknown id, or a field that was not created, gives an empty string.
std::string VcTwoPointMoveDlg::FieldText(unsigned id) const {
    for (const dvui::DvStatic& s : statics_)
        if (s.IsCreated() && s.GetDlgCtrlID() == id)
            return s.GetText();
    return {};
}

void VcTwoPointMoveDlg::SetPickedPoint(short state, const VcPoint3D& p) {
    // States other than 1 and 2 are ignored, leaving both points as they were.
    if (state != 1 && state != 2)
        return;
    (state == 1 ? firstPoint : secondPoint) = p;
    dvui::DvStatic* fields = &statics_[state == 1 ? 1 : 4];
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
        fields[i].SetText(SectionNumber(v[i], 6).c_str());
}

void VcTwoPointMoveDlg::PickPoint(short state) {
    if (!view)
        return;
    // The tool is looked up after activation because the flags belong on the one now active. The
    // cast skips them if some other handler is active. step takes the same 1 or 2 as
    // SetPickedPoint.
    view->handlers.ActivateEH(VD_EH_SECTION_POINT, 1, 1, 0);
    if (auto* tool = dynamic_cast<VcEHSectionPoint*>(view->handlers.GetActiveEH())) {
        tool->forTwoPointMove = true;
        tool->step = state;
    }
}

void VcTwoPointMoveDlg::ShowDistance() {
    // Straight-line length: from (1, 2, 3) to (4, 6, 3) the difference is (3, 4, 0) and the
    // distance 5.
    const VcPoint3D d = secondPoint - firstPoint;
    statics_[0].SetText(SectionNumber(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 6).c_str());
}

void VcTwoPointMoveDlg::Apply() {
    // Second minus first, so what lies at the first point lands on the second: (1, 2, 3) and (4,
    // 6, 3) give (3, 4, 0). The stored points are used, not the formatted texts.
    offset[0] = secondPoint.x - firstPoint.x;
    offset[1] = secondPoint.y - firstPoint.y;
    offset[2] = secondPoint.z - firstPoint.z;
    if (view)
        view->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
    // With no transform window the offset is still computed and the view still changes tool, but
    // nothing moves.
    auto* t = windows_ ? dynamic_cast<VcTransformDlg*>(windows_->transform) : nullptr;
    if (t) {
        for (int i = 0; i < 3; ++i)
            t->translation[i] = offset[i];
        t->ApplyTranslation();
    }
}

void VcTwoPointMoveDlg::OnOK() {
    // The base class is not called, so the dialog stays up for another pair of points.
    Apply();
}

void VcTwoPointMoveDlg::OnCancel() {
    DestroyWindow();
}

void VcTwoPointMoveDlg::PostNcDestroy() {
    // Done before the base call, which comes last because auto-delete may end the object there.
    if (windows_ && windows_->twoPointMove == this)
        windows_->twoPointMove = nullptr;
    windows_ = nullptr;
    DvDialog::PostNcDestroy();
}
