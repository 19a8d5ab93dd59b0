/*
 * Runs the window that cuts the model by a plane or a fence and shows, moves, flips or exports the
 * result. The mode buttons define the plane through a view tool or a dialog; Cut then intersects
 * each file and stores the resulting lists in it. The plane and the option flags live in the view,
 * and the slider and offset field only move the plane along its normal. Reset has to drop an old
 * section before a new mode starts, and drawing is stopped before lists or camera change.
 */
#include "VcSectionDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgDxfWriter.h"
#include "corvane/VgFileType.h"
#include "corvane/VgLinePlane.h"
#include "corvane/VgMessage.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"
#include "dravelin_view/VcCommandStates.h"
#include "VcSectionPlaneDlgs.h"
#include "dravelin_view/VcView.h"
#include "VcWaitCursor.h"

namespace {

// Messages of the window.
constexpr unsigned kNotDefined = 61687;
constexpr unsigned kFenceCrosses = 61688;
constexpr unsigned kNoMeshes = 61689;
constexpr unsigned kPathLength = 62862;
constexpr unsigned kCannotWrite = 62706;

// The view's command that exports the model as STL.
constexpr unsigned kViewSTLExport = 32923;

// A number of hundredths (or any count) that fits an int, truncated as a
// cast truncates; 0 for a value that is not a number.
int32_t ToInt(double v) {
    if (!(v == v))
        return 0;
    // Limits are tested before the cast, as casting a double outside the int range is undefined:
    // 1e12 gives the largest int, -3.7 gives -3.
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

VcPoint3D UnitOr(const VcPoint3D& v, const VcPoint3D& fallback) {
    const double length = v.GetLength();
    // Written as a negated comparison so that a length that is not a number also takes the
    // fallback.
    if (!(length > 1e-12) || !std::isfinite(length))
        return fallback;
    return v / length;
}

} // namespace

VcSectionHost* VgMakeSectionWindow(VcView* view) {
    return VcSectionDlg::Make(view);
}

VcSectionDlg::VcSectionDlg(VcView* v) : view(v) {
    RegisterCommands();
}

VcSectionDlg::~VcSectionDlg() {
    Uninstall();
}

// Clears the view's pointer only if it still points here, then forgets the view's record, so the
// second call from the destructor does nothing.
void VcSectionDlg::Uninstall() {
    if (windows_ && windows_->section == this)
        windows_->section = nullptr;
    windows_ = nullptr;
}

VcSectionDlg* VcSectionDlg::Make(VcView* v) {
    auto* dlg = new VcSectionDlg(v);
    dvui::DvWnd* parent = v ? v->Host().MainWindow() : nullptr;
    if (!dlg->CreateModeless(parent ? parent : v)) {
        delete dlg;
        return nullptr;
    }
    // Set only once the window exists; a dialog whose creation failed is deleted by hand above.
    dlg->SetAutoDelete(true);
    if (v) {
        dlg->windows_ = &v->ToolWindows();
        dlg->windows_->section = dlg;
    }
    return dlg;
}

void VcSectionDlg::PostNcDestroy() {
    // Comes before the base class, which may delete this object when auto-delete is on.
    Uninstall();
    DvDialog::PostNcDestroy();
}

// ---- the window ----

void VcSectionDlg::AddButton(unsigned id, const char* text, QLayout* layout) {
    // The buttons live in a fixed array, and one too many is silently left out. Adding a button to
    // OnInitDialog therefore means checking the size of buttons_.
    if (buttonCount_ >= int(std::size(buttons_)))
        return;
    dvui::DvButton& b = buttons_[buttonCount_++];
    if (!b.Create(this, text, {0, 0, 90, 24}, id))
        return;
    QWidget* w = dvui::DvFrameWidget(&b);
    // Enter belongs to the offset field.
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    layout->addWidget(w);
}

bool VcSectionDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Section");
    auto* column = new QVBoxLayout(w);
    auto* modes = new QHBoxLayout;
    column->addLayout(modes);
    AddButton(kAnglePlane, "Angle plane", modes);
    AddButton(kScreenLine, "Screen line", modes);
    AddButton(kPickedPoints, "Three points", modes);
    AddButton(kFence, "Fence", modes);
    AddButton(kNormalPoint, "Normal and point", modes);
    if (!slider.Create(this, true, {0, 0, 400, 24}, kSlider))
        return false;
    column->addWidget(dvui::DvFrameWidget(&slider));
    auto* offsetRow = new QHBoxLayout;
    column->addLayout(offsetRow);
    offsetRow->addWidget(new QLabel(QStringLiteral("Offset"), w));
    if (!offsetField.Create(this, dvui::WS_BORDER, {0, 0, 100, 24}, kOffsetField))
        return false;
    offsetRow->addWidget(dvui::DvFrameWidget(&offsetField));
    // Enter in the field cuts at the typed offset; the window stays.
    if (auto* edit = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(&offsetField)))
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { TypedOffset(); });
    AddButton(kCut, "Cut", offsetRow);
    AddButton(kFlip, "Flip", offsetRow);
    AddButton(kReset, "Reset", offsetRow);
    auto* actions = new QHBoxLayout;
    column->addLayout(actions);
    AddButton(kStyleCut, "Cut model", actions);
    AddButton(kStyleLines, "Lines only", actions);
    AddButton(kLookAlong, "Look along", actions);
    AddButton(kSaveDXF, "Save DXF", actions);
    AddButton(kSaveSTL, "Save STL", actions);
    AddButton(kClose, "Close", actions);
    // Comes after all the widgets, because it fills the slider and the field and enables buttons.
    // The window then stays hidden until Show is called.
    InitFromView();
    ShowWindow(dvui::SW_HIDE);
    return true;
}

void VcSectionDlg::RegisterCommands() {
    OnCommand(kCut, [this] { Cut(); });
    OnCommand(kReset, [this] { Reset(); });
    OnCommand(kClose, [this] { Close(); });
    OnCommand(kFlip, [this] { FlipSide(); });
    OnCommand(kAnglePlane, [this] { OnAnglePlane(); });
    OnCommand(kScreenLine, [this] { StartPlaneMode(VD_SECTION_LINE); });
    OnCommand(kPickedPoints, [this] { StartPlaneMode(VD_SECTION_POINTS); });
    OnCommand(kFence, [this] { StartPlaneMode(VD_SECTION_FENCE); });
    OnCommand(kNormalPoint, [this] { OnNormalPointPlane(); });
    OnCommand(kSaveDXF, [this] { SaveSectionAsDXF(); });
    OnCommand(kSaveSTL, [this] { OnSaveSTL(); });
    OnCommand(kStyleCut, [this] { SetDisplayStyle(1); });
    OnCommand(kStyleLines, [this] { SetDisplayStyle(2); });
    OnCommand(kLookAlong, [this] { LookAlongSection(); });
}

bool VcSectionDlg::IsShown() const {
    return IsCreated() && IsWindowVisible();
}

void VcSectionDlg::Show(bool show) {
    ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE);
}

void VcSectionDlg::Refresh() {
    InitFromView();
}

void VcSectionDlg::OnOK() {
    // Enter applies the offset instead of ending the dialog as the usual OK would.
    TypedOffset();
}

void VcSectionDlg::OnCancel() {
    Close();
}

void VcSectionDlg::OnHScroll(unsigned, int, dvui::DvScrollBar* bar) {
    // The slider sends its own address with the message although it is no scroll bar, so the
    // pointer is only compared and must not be used as one.
    if (reinterpret_cast<const void*>(bar) == static_cast<const void*>(&slider))
        OnSliderScroll();
}

std::string VcSectionDlg::OffsetText() const {
    return offsetField.GetText();
}

void VcSectionDlg::SetOffsetText(const char* text) {
    offsetField.SetText(text);
}

int32_t VcSectionDlg::SliderPosition() const {
    // While the slider moves its value is not yet set: the position is.
    if (auto* s = qobject_cast<QSlider*>(dvui::DvFrameWidget(&slider)))
        return s->sliderPosition();
    return slider.GetPos();
}

void VcSectionDlg::ShowRelativeOffset(int32_t hundredths) {
    SetOffsetText(dravelin::detail::SectionNumber(hundredths * 0.01, 2).c_str());
}

void VcSectionDlg::SetSlider(double at) {
    // The slider counts hundredths, with one spare step at each end. Offsets from -2.5 to 7.5 give
    // a range of -251 to 751, and a page step of 10, a hundredth of the span.
    slider.SetRange(ToInt(offsetMin * 100 - 1), ToInt(offsetMax * 100 + 1));
    sliderPos = ToInt(at * 100);
    slider.SetPos(sliderPos);
    slider.SetPageSize(ToInt(offsetMax - offsetMin));
}

void VcSectionDlg::Redraw() {
    if (view)
        view->Invalidate();
}

void VcSectionDlg::FreeSectionRecords() {
    if (!view)
        return;
    VcGL& gl = view->gl;
    if (gl.sectionPolyDev) {
        // Points and record are released with delete[] and delete, so whoever fills them must use
        // new[] and new. The pointers are cleared, which makes a repeated call harmless.
        delete[] gl.sectionPolyDev->points;
        delete gl.sectionPolyDev;
        gl.sectionPolyDev = nullptr;
    }
    if (gl.sectionPolyModel) {
        delete[] gl.sectionPolyModel->points;
        delete gl.sectionPolyModel;
        gl.sectionPolyModel = nullptr;
    }
}

// ---- offsets ----

void VcSectionDlg::InitFromView() {
    if (!view)
        return;
    offsetMin = 1e6;
    offsetMax = -1e6;
    baseOffset = 0.0;
    sliderPos = 0;
    double* plane = view->gl.sectionPlane;
    // Zero means that no cut is in place, so the plane may be replaced. With a cut present its
    // plane is kept and only the controls are set again.
    if (view->sectionOption0 == 0) {
        // The plane through the model's centre, facing the viewer.
        VcWindowControl& w = view->gl.view;
        const VcPoint3D n = UnitOr(w.EYE - w.ORG, VcPoint3D(0, 0, 1));
        plane[0] = n.x;
        plane[1] = n.y;
        plane[2] = n.z;
        plane[3] = -(n * w.BOXCENTER);
    }
    ComputeRange();
    SetSlider(plane[3]);
    // Shown offsets are relative to this base, so the field starts at zero wherever the plane
    // lies.
    baseOffset = plane[3];
    SetOffsetText(dravelin::detail::SectionNumber(0.0, 2).c_str());
    offset = sliderPos * 0.01;
    // The three modes that pick in the view depend on the section tool and are off while it waits.
    const bool tool = !VgToolWaits(VD_EH_SECTION);
    for (unsigned id : {kScreenLine, kPickedPoints, kFence})
        if (dvui::DvWnd* b = GetDlgItem(id))
            b->EnableWindow(tool);
    // The view is asked for the state of its own STL command, so this button is enabled exactly
    // when that command is.
    dvui::DvCmdUI ui(kViewSTLExport);
    if (dvui::DvWnd* b = GetDlgItem(kSaveSTL))
        b->EnableWindow(view->OnCmdMsg(kViewSTLExport, &ui) && ui.enabled);
}

void VcSectionDlg::ComputeRange() {
    if (!view)
        return;
    const double* plane = view->gl.sectionPlane;
    // Remembers the normal the range belongs to; Cut compares against it to recognise a new plane.
    rangeNormal = UnitOr(VcPoint3D(plane[0], plane[1], plane[2]), VcPoint3D(0, 0, 0));
    const VcWindowControl& w = view->gl.view;
    // The range spans the box wherever it lies: it starts at the first
    // corner rather than at a fixed million.
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the low or high side per axis: 5 is binary 101, so high x,
        // low y, high z.
        const VcPoint3D q(i & 1 ? w.BOXMAX.x : w.BOXMIN.x, i & 2 ? w.BOXMAX.y : w.BOXMIN.y,
                          i & 4 ? w.BOXMAX.z : w.BOXMIN.z);
        // The offset at which the plane passes through this corner. For normal (1,0,0) and a box
        // from 0 to 10 in x, the offsets run from -10 to 0.
        const double v = -(plane[0] * q.x + plane[1] * q.y + plane[2] * q.z);
        if (!std::isfinite(v))
            continue;
        offsetMin = first ? v : std::min(offsetMin, v);
        offsetMax = first ? v : std::max(offsetMax, v);
        first = false;
    }
}

// ---- the cut ----

bool VcSectionDlg::FenceOutline(std::vector<VcPoint2D>& outline) {
    // Flattens the fence onto the plane facing the viewer, giving the closed 2D outline that
    // Multi_Intersect takes. Points are added from last to first.
    const VS_3DPOLYLINE* fence = view->gl.sectionPolyModel;
    if (!fence || !fence->points || fence->count < 1)
        return false;
    VcWindowControl& w = view->gl.view;
    const VcPoint3D dir = UnitOr(w.EYE - w.ORG, VcPoint3D(0, 0, 1));
    VcPoint3D u, v;
    VgGetUvUnitVecOfPlane(dir.x, dir.y, dir.z, &u, &v);
    for (int i = fence->count - 1; i >= 0; --i)
        outline.push_back(w.GC2UV(fence->points[i], VcPoint3D(0, 0, 0), u, v));
    // The fence is closed: its last point joins its first.
    if (!(outline.front() == outline.back()))
        outline.push_back(outline.front());
    // Three corners and the repeated first point are the least that encloses an area; a fence of
    // two points gives three entries and is refused.
    return outline.size() >= 4;
}

// Checks first that there are meshes and a defined plane or fence, then settles the offset, cuts
// each file and hands the mouse back to the dynamic handler. The failed checks show a message and
// leave before any file is cut.
void VcSectionDlg::Cut() {
    if (!view)
        return;
    VcWaitCursor wait;
    VcModel& model = view->model;
    VcGL& gl = view->gl;
    double* plane = gl.sectionPlane;
    // Put back after MakeMesh, so the cut uses the plane as it was before meshing, whatever that
    // call does to it.
    const double kept[4] = {plane[0], plane[1], plane[2], plane[3]};
    // The meshes are what is cut: without them there is nothing to show.
    if (model.MakeMesh() != 0) {
        VgMessageBox(kNoMeshes);
        return;
    }
    for (int i = 0; i < 4; ++i)
        plane[i] = kept[i];
    std::vector<VcPoint2D> outline;
    const bool fence = mode == VD_SECTION_FENCE;
    // sectionOption3 is zero while a mode has been started but its plane is not yet defined. The
    // outline is built only once that test has passed.
    if (view->sectionOption3 == 0 || (fence && !FenceOutline(outline))) {
        VgMessageBox(kNotDefined);
        Reset();
        model.sectionShown = 0;
        view->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
        return;
    }
    if (fence) {
        // Every pair of its segments, the closing one too.
        const size_t segments = outline.size() - 1;
        // Each pair is tested once: a square fence has four segments and so six pairs.
        for (size_t i = 0; i < segments; ++i)
            for (size_t j = i + 1; j < segments; ++j)
                if (VgX2Lines2D(outline[i], outline[i + 1], outline[j], outline[j + 1]) == 1) {
                    VgMessageBox(kFenceCrosses);
                    Redraw();
                    // The old section is dropped and the same mode started again, which also frees
                    // the crossing fence, so the user can draw a new one.
                    Reset();
                    StartMode();
                    return;
                }
    }
    model.sectionShown = 1;
    const VcPoint3D normal = UnitOr(VcPoint3D(plane[0], plane[1], plane[2]), VcPoint3D(0, 0, 0));
    // With an unchanged normal this is skipped, so the offset from the slider or field and a
    // flipped side survive the cut.
    if (normal != rangeNormal) {
        // A new plane: it starts where it was defined, keeping its negative
        // side.
        baseOffset = offset = plane[3];
        view->sectionOption1 = 1;
        ComputeRange();
    }
    const double s = view->sectionOption1 < 0 ? -1.0 : 1.0;
    // Negating all four numbers keeps the plane and swaps its sides: (0,0,1,-5) and (0,0,-1,5)
    // both describe z = 5.
    double cutPlane[4] = {s * plane[0], s * plane[1], s * plane[2], s * offset};
    // The view keeps the unflipped offset, since the slider and its range work in that sign.
    plane[3] = offset;
    SetSlider(offset);

    // The drawing thread may still be using the lists that are replaced below.
    gl.KillDrawThread();
    VgForEach<VcFile>(model.files, [&](VcFile& doc) {
        doc.DeleteOtherEntList();
        if (fence)
            doc.secondList =
                doc.Multi_Intersect(&gl, VS_POLYLINE{int(outline.size()), outline.data()});
        else
            doc.secondList = doc.Intersect(&gl, cutPlane);
        // Set inside the loop, so a model without files does not count as cut.
        view->sectionOption0 = 1;
        // Mode 1 shows the cut model and 2 only the section lines; 0, set by Reset, is the uncut
        // model.
        doc.listMode = view->sectionOption2 ? 1 : 2;
    });
    // Both offsets are truncated before subtracting, to agree with the slider's steps: base -5 and
    // offset -3.5 give -350 + 500 = 150, shown as 1.5.
    ShowRelativeOffset(ToInt(offset * 100) - ToInt(baseOffset * 100));
    lastCutOffset = offset;
    Redraw();
    view->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
}

// Returns the files to the uncut model. The walk ends at the first file that shows no section, and
// in that case the plane, slider and field are left alone.
void VcSectionDlg::Reset() {
    if (!view)
        return;
    view->gl.KillDrawThread();
    bool changed = false, whole = true;
    VgForEach<VcFile>(view->model.files, [&](VcFile* doc) {
        if (doc->listMode == 0) {
            whole = false;
            return false;
        }
        doc->DeleteOtherEntList();
        doc->listMode = 0;
        // Runs once per reset, as the flag is cleared here. The other two return to the unflipped
        // side and the cut-model style.
        if (view->sectionOption0 == 1) {
            view->sectionOption0 = 0;
            view->sectionOption1 = 1;
            view->sectionOption2 = 1;
        }
        changed = true;
        return true;
    });
    if (changed)
        Redraw();
    if (!whole)
        return;
    view->model.sectionShown = 0;
    InitFromView();
}

short VcSectionDlg::StartMode() {
    if (!view)
        return 1;
    // A fence or line from an earlier attempt must not show up in the new one.
    FreeSectionRecords();
    if (mode == VD_SECTION_ANGLE || mode == VD_SECTION_LINE || mode == VD_SECTION_POINTS ||
        mode == VD_SECTION_FENCE) {
        view->handlers.ActivateEH(VD_EH_SECTION, 1, 1, 0);
        // The cast checks that the section tool really became the active handler before it is
        // started.
        if (auto* tool = dynamic_cast<VcSectionTool*>(view->handlers.GetActiveEH()))
            tool->StartSection(mode);
        // A fence has no offset to slide along.
        slider.EnableWindow(mode != VD_SECTION_FENCE);
    }
    return 0;
}

void VcSectionDlg::FlipSide() {
    if (!view)
        return;
    view->gl.KillDrawThread();
    // A fence cut keeps both sides in two lists, so flipping only swaps them. A plane has to be
    // cut again with the opposite sign.
    if (mode == VD_SECTION_FENCE) {
        VgForEach<VcFile>(view->model.files, [](VcFile& doc) {
            if (doc.listMode == 1)
                std::swap(doc.secondList, doc.reverseList);
        });
        Redraw();
        return;
    }
    view->sectionOption1 = view->sectionOption1 < 0 ? 1 : -1;
    Cut();
}

void VcSectionDlg::OnSliderScroll() {
    const int32_t position = SliderPosition();
    // One drag sends several messages, with release adding two more at the same place, so an
    // unchanged position is ignored.
    if (position == sliderPos)
        return;
    sliderPos = position;
    ShowRelativeOffset(position - ToInt(baseOffset * 100));
    offset = position * 0.01;
    if (mode != VD_SECTION_FENCE && offset != lastCutOffset)
        Cut();
}

bool VcSectionDlg::TypedOffset() {
    double typed = 0.0;
    if (!dravelin::detail::ReadSectionNumber(OffsetText(), &typed))
        return false;
    // The typed number counts from the base: with base -5, typing 1.5 cuts at -3.5. Text that is
    // no number changes nothing and gives false.
    offset = baseOffset + typed;
    Cut();
    return true;
}

// ---- the ways of defining the plane ----

void VcSectionDlg::StartPlaneMode(short newMode) {
    if (!view)
        return;
    // Reset comes before the new mode is stored, and clearing sectionOption3 makes Cut refuse
    // until a plane has been defined.
    Reset();
    mode = newMode;
    view->sectionOption3 = 0;
    StartMode();
}

void VcSectionDlg::OnAnglePlane() {
    // This dialog is modeless, so the button can be pressed again while it is open; only one may
    // exist.
    if (!view || anglePlaneDlg)
        return;
    VcMinMax box;
    view->model.GetMBox(&box);
    Reset();
    auto* dlg = new VcAnglePlaneDlg(this);
    dlg->z = (box.min.z + box.max.z) / 2.0;
    if (!std::isfinite(dlg->z))
        dlg->z = 0.0;
    if (!dlg->Create()) {
        delete dlg;
        return;
    }
    anglePlaneDlg = dlg;
    mode = VD_SECTION_ANGLE;
    // The view's present plane counts as defined at once, so Cut works before the dialog has
    // supplied another.
    view->sectionOption3 = 1;
    view->sectionOption1 = 1;
    StartMode();
}

void VcSectionDlg::ApplyAnglePlane(const VcPoint3D& point, double degrees) {
    if (!view)
        return;
    const double t = -degrees * 3.14159265358979323846 / 180.0;
    VcWindowControl& w = view->gl.view;
    const VcPoint3D first = w.DC2GC(0, 0);
    // The normal runs between two screen points taken back to model space, so it lies parallel to
    // the screen. For 0 degrees the second point is (0,-1000), for 90 it is (-1000,0). The long
    // distance keeps the rounding to whole pixels small.
    const VcPoint3D second = w.DC2GC(int(1000 * std::sin(t)), int(-1000 * std::cos(t)));
    const VcPoint3D n = UnitOr(first - second, VcPoint3D(0, 1, 0));
    view->sectionOption1 = 1;
    view->sectionOption3 = 1;
    double* plane = view->gl.sectionPlane;
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    // Makes the plane pass through the point. The offset is set too, because Cut uses it rather
    // than plane[3] when the normal has not changed.
    plane[3] = offset = -(n * point);
    Cut();
}

void VcSectionDlg::SetAnglePlanePoint(const VcPoint3D& point) {
    if (!anglePlaneDlg)
        return;
    anglePlaneDlg->x = point.x;
    anglePlaneDlg->y = point.y;
    anglePlaneDlg->z = point.z;
    anglePlaneDlg->ShowValues();
}

void VcSectionDlg::OnNormalPointPlane() {
    if (!view)
        return;
    // Done before the dialog opens, so cancelling it leaves the model uncut with no mode chosen.
    Reset();
    mode = VD_SECTION_NONE;
    VcNormalPointDlg dlg(view);
    if (dlg.DoModal(view) != dvp::IDOK)
        return;
    view->sectionOption1 = 1;
    view->sectionOption3 = 1;
    const VcPoint3D n =
        UnitOr(VcPoint3D(dlg.normal[0], dlg.normal[1], dlg.normal[2]), VcPoint3D(0, 0, 1));
    const VcPoint3D at(dlg.point[0], dlg.point[1], dlg.point[2]);
    double* plane = view->gl.sectionPlane;
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = offset = -(n * at);
    Cut();
}

// ---- showing the section ----

void VcSectionDlg::SetDisplayStyle(int style) {
    // Only an existing cut can change style. The lists stay as they are and just the way they are
    // shown changes; sectionOption2 carries the choice over to later cuts.
    if (!view || view->sectionOption0 == 0)
        return;
    view->gl.KillDrawThread();
    VgForEach<VcFile>(view->model.files,
                      [style](VcFile& doc) { doc.listMode = style == 1 ? 1 : 2; });
    view->sectionOption2 = style == 1 ? 1 : 0;
    Redraw();
}

void VcSectionDlg::LookAlongSection() {
    if (!view || view->sectionOption0 == 0)
        return;
    const double* plane = view->gl.sectionPlane;
    VcPoint3D n = UnitOr(VcPoint3D(plane[0], plane[1], plane[2]), VcPoint3D(0, 0, 1));
    const VcPoint3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // For a fence the view turns to a direction perpendicular to the plane's normal: (0,0,1) gives
    // (-1,0,0). When the product vanishes, as for (0,1,0), Z is used.
    if (mode == VD_SECTION_FENCE)
        n = UnitOr(n * X == 0.0 ? n ^ Y : n ^ X, Z);
    view->gl.KillDrawThread();
    VcWindowControl& w = view->gl.view;
    w.ORG = w.BOXCENTER;
    w.EYE = w.ORG + n * (w.EYEFACTOR * w.CLIPDIST);
    // Y is up when the line of sight is at right angles to it, otherwise Z, so that up does not
    // run along the line of sight.
    w.UPVEC = (w.EYE - w.ORG) * Y == 0.0 ? Y : Z;
    Redraw();
}

// ---- exports ----

bool VcSectionDlg::HasSectionLines() const {
    bool found = false;
    // The walk stops at the first file with a line; Get3DLine answers 0 for an entity that is one.
    VgForEach<VcFile>(view->model.files, [&](VcFile& doc) {
        found = doc.intersectList && VgFindIf<VcEntity>(*doc.intersectList, [](VcEntity* e) {
                                         VcPoint3D a, b;
                                         return e && e->Get3DLine(&a, &b) == 0;
                                     }) != nullptr;
        return !found;
    });
    return found;
}

// Returns 1 without a view, after a cancel or for a name of another file type. It returns 0 in the
// other cases, also after a message about the path or a failed write, so 0 does not prove that a
// file exists.
short VcSectionDlg::SaveSectionAsDXF() {
    if (!view)
        return 1;
    VcSaveAsDXFDlg dlg(this, mode != VD_SECTION_FENCE);
    if (dlg.DoModal() != dvp::IDOK)
        return 1;
    std::string path = dlg.path;
    if (path.empty() || path.size() > 255) {
        VgMessageBox(kPathLength);
        return 0;
    }
    VcString typed(path.c_str());
    short plugin = 0;
    const short type = VgGetFileTypeByExt(typed, &plugin, 0);
    if (type == VD_DOC_NO_EXTENSION)
        path += ".dxf";
    else if (type != VD_DOC_DXF)
        return 1;
    // With no line to write the writer says so itself.
    const bool lines = HasSectionLines();
    const short written =
        dlg.saveAs2D ? VgSectionSave2DXF2D(path.data(), &view->model, view->gl.sectionPlane)
                     : VgSectionSave2DXF(path.data(), &view->model);
    if (written != 0 && lines)
        VgMessageBox(kCannotWrite);
    return 0;
}

void VcSectionDlg::OnSaveSTL() {
    if (view)
        view->SendCommand(kViewSTLExport);
}

void VcSectionDlg::Close() {
    FreeSectionRecords();
    Reset();
    if (view) {
        view->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
        // The handler just made active gets its pick count set to 1, so it must be fetched after
        // the switch.
        if (VcEH* tool = view->handlers.GetActiveEH())
            tool->pickCount = 1;
    }
    if (anglePlaneDlg)
        anglePlaneDlg->DestroyWindow();
    // Has to stay last: with auto-delete on, this object may be gone when the call returns.
    DestroyWindow();
}
