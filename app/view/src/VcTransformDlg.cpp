/*
 * Moves, turns and scales documents and entities from a modeless window, through 4x4 matrices. The
 * commands share a pattern: end the draw thread, build a matrix, and for each target append it to
 * the object's own matrix and map the geometry by it, then bring boxes and view up to date. Since
 * the own matrix records the steps, OnReset can map the geometry back by its inverse. Products are
 * written with the first step on the left. The window sits in the view's slot for it, and
 * VgOpenTransformDlg uses it again while it is there.
 */
#include "VcTransformDlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <iterator>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcMinMax.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvMsg.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"

namespace dravelin::detail {

namespace {
constexpr double kPi = 3.141592653589793;

void CosSin(double degrees, double* c, double* s) {
    const double a = degrees * kPi / 180.0;
    *c = std::cos(a);
    *s = std::sin(a);
}
} // namespace

VcTMat TransformT(const VcPoint3D& v) {
    VcTMat m;
    m.m[12] = v.x;
    m.m[13] = v.y;
    m.m[14] = v.z;
    return m;
}

VcTMat TransformS(double f) {
    VcTMat m;
    m.m[0] = m.m[5] = m.m[10] = f;
    return m;
}

VcTMat TransformRx(double degrees) {
    double c, s;
    CosSin(degrees, &c, &s);
    VcTMat m;
    m.Set(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
    return m;
}

VcTMat TransformRy(double degrees) {
    double c, s;
    CosSin(degrees, &c, &s);
    VcTMat m;
    m.Set(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
    return m;
}

VcTMat TransformRz(double degrees) {
    double c, s;
    CosSin(degrees, &c, &s);
    VcTMat m;
    m.Set(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return m;
}

// Takes the centre to the origin, applies m there and moves back, so a turn or scale leaves the
// centre where it is. Doubling about (10, 0, 0) takes (12, 0, 0) to (2, 0, 0), then (4, 0, 0),
// then (14, 0, 0).
VcTMat TransformAbout(const VcPoint3D& centre, const VcTMat& m) {
    return TransformT(VcPoint3D(-centre.x, -centre.y, -centre.z)) * m * TransformT(centre);
}

} // namespace dravelin::detail

using namespace dravelin::detail;

namespace {

VcTMat AxisTurn(int axis, double degrees) {
    switch (axis) {
    case 0:
        return TransformRx(degrees);
    case 1:
        return TransformRy(degrees);
    case 2:
        return TransformRz(degrees);
    default:
        return VcTMat();
    }
}

bool IsDocument(const VcTransformTarget& t) {
    return t.kind == VD_TRANSFORM_DOCUMENT;
}

bool IsEntity(const VcTransformTarget& t) {
    return t.kind == VD_TRANSFORM_ENTITY || t.kind == VD_TRANSFORM_SOLID;
}

// The object's own matrix, which records what was applied to it.
VcTMat* OwnMatrix(const VcTransformTarget& t) {
    if (!t.object)
        return nullptr;
    // The object pointer is untyped and kind alone picks the cast, so a wrong kind would read the
    // object as the wrong class.
    if (IsDocument(t))
        return &static_cast<VcFile*>(t.object)->tmat;
    if (IsEntity(t))
        return &static_cast<VcEntity*>(t.object)->EditTMat();
    return nullptr;
}

// The object's geometry mapped by m (its own matrix left alone).
void MapGeometry(const VcTransformTarget& t, VcTMat& m) {
    if (IsDocument(t)) {
        static_cast<VcFile*>(t.object)->Transform(m);
    } else if (IsEntity(t)) {
        auto* e = static_cast<VcEntity*>(t.object);
        e->Transform(m);
        e->SetMBox();
    }
}

// The box of a target; false for a kind that is passed over.
bool TargetBox(const VcTransformTarget& t, VcMinMax* box) {
    if (!t.object)
        return false;
    if (IsDocument(t)) {
        static_cast<VcFile*>(t.object)->GetMBox(box);
        return true;
    }
    if (IsEntity(t)) {
        static_cast<VcEntity*>(t.object)->GetMBox(box);
        return true;
    }
    return false;
}

} // namespace

// ---- the window ----

VcTransformDlg::VcTransformDlg(dvui::DvWnd* parent) : parent_(parent) {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
    OnCommand(kReset, [this] { OnReset(); });
    OnCommand(kEnlarge, [this] { OnEnlarge(); });
    OnCommand(kShrink, [this] { OnShrink(); });
    OnCommand(kMoveValues, [this] { OnMoveValues(); });
    OnCommand(kRotateValues, [this] { OnRotateValues(); });
    OnCommand(kTwoPoint, [this] { OnTwoPoint(); });
}

VcTransformDlg::~VcTransformDlg() {
    Install(nullptr);
}

// Leaves the old slot, if it still holds this window, before it enters the new one; another window
// in that slot stays put. Install(nullptr) empties windows_, so the repeat calls from Finish,
// PostNcDestroy and the destructor do nothing.
void VcTransformDlg::Install(VcToolWindows* windows) {
    if (windows_ && windows_->transform == this)
        windows_->transform = nullptr;
    windows_ = windows;
    if (windows_)
        windows_->transform = this;
}

bool VcTransformDlg::Create() {
    if (!CreateModeless(parent_))
        return false;
    // Set only once the window exists: after a failed creation VgOpenTransformDlg deletes the
    // object itself.
    SetAutoDelete(true);
    return true;
}

bool VcTransformDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Transform");
    auto* column = new QVBoxLayout(w);
    auto button = [this](unsigned id, const char* text, QBoxLayout* row) {
        if (buttonCount_ >= int(std::size(buttons_)))
            return;
        dvui::DvButton& b = buttons_[buttonCount_++];
        if (!b.Create(this, text, {0, 0, 90, 24}, id))
            return;
        QWidget* bw = dvui::DvFrameWidget(&b);
        if (auto* push = qobject_cast<QPushButton*>(bw))
            push->setAutoDefault(false);
        row->addWidget(bw);
    };
    auto axes = [w](const char* title, unsigned firstId, QButtonGroup** group, int* axis,
                    dvui::DvScrollBar* bar, QBoxLayout* into) {
        auto* box = new QGroupBox(QString::fromUtf8(title), w);
        auto* inner = new QVBoxLayout(box);
        auto* radios = new QHBoxLayout;
        inner->addLayout(radios);
        *group = new QButtonGroup(box);
        const char* names[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            auto* r = new QRadioButton(QString::fromUtf8(names[i]), box);
            r->setObjectName(QString::number(firstId + unsigned(i)));
            (*group)->addButton(r, i);
            radios->addWidget(r);
        }
        // idClicked comes only from a user's click, not from setChecked, so code that checks a
        // radio button must set the axis itself, as OnReset does.
        QObject::connect(*group, &QButtonGroup::idClicked, box, [axis](int id) { *axis = id; });
        inner->addWidget(dvui::DvFrameWidget(bar));
        into->addWidget(box);
    };
    // The bars must exist before axes runs, since it puts their widgets into its boxes.
    if (!moveBar.Create(this, true, {0, 0, 240, 20}, kMoveBar) ||
        !rotateBar.Create(this, true, {0, 0, 240, 20}, kRotateBar))
        return false;
    axes("Move", kMoveX, &moveAxes_, &moveAxis, &moveBar, column);
    axes("Rotate", kRotateX, &rotateAxes_, &rotateAxis, &rotateBar, column);
    for (dvui::DvScrollBar* bar : {&moveBar, &rotateBar}) {
        bar->SetScrollRange(-10000, 10000);
        bar->SetScrollPos(0);
    }
    auto* values = new QHBoxLayout;
    column->addLayout(values);
    button(kMoveValues, "Move by values", values);
    button(kRotateValues, "Rotate by values", values);
    button(kTwoPoint, "Two points", values);
    auto* scale = new QHBoxLayout;
    column->addLayout(scale);
    button(kEnlarge, "Enlarge", scale);
    button(kShrink, "Shrink", scale);
    auto* actions = new QHBoxLayout;
    column->addLayout(actions);
    button(unsigned(dvp::IDOK), "Apply", actions);
    button(kReset, "Reset", actions);
    button(unsigned(dvp::IDCANCEL), "Close", actions);
    CheckAxes();
    moveStepSet = 0;
    ShowWindow(dvui::SW_HIDE);
    return true;
}

void VcTransformDlg::CheckAxes() {
    for (QButtonGroup* g : {moveAxes_, rotateAxes_})
        if (g && g->button(0))
            g->button(0)->setChecked(true);
}

bool VcTransformDlg::IsShown() const {
    return IsCreated() && IsWindowVisible();
}

void VcTransformDlg::Show(bool show) {
    ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE);
}

// Without a view the targets go as well, since they are bare pointers that nothing here keeps
// alive.
void VcTransformDlg::SetShownView(VcView* v) {
    if (!v)
        ClearTargets();
    view = v;
}

// There is no check for duplicates: an object listed twice gets each move, turn or scale twice. An
// unknown kind is stored too, but OwnMatrix returns null for it and the commands pass it over. The
// object must outlive its place in the list.
short VcTransformDlg::AddEntity(void* object, short kind) {
    targets.push_back({kind, object});
    return 0;
}

void VcTransformDlg::ClearTargets() {
    targets.clear();
}

void VcTransformDlg::OnHScroll(unsigned code, int, dvui::DvScrollBar* bar) {
    // The steps are worked out at the first scroll and kept until moveStepSet is cleared, so they
    // do not change as the model's box does. A box 200 wide in x gives 20 a click.
    if (view && !moveStepSet) {
        VcMinMax box;
        view->model.GetMBox(&box);
        moveStep[0] = (box.max.x - box.min.x) * 0.1;
        moveStep[1] = (box.max.y - box.min.y) * 0.1;
        moveStep[2] = (box.max.z - box.min.z) * 0.1;
        moveStepSet = 1;
    }
    const bool arrow = code == dvui::SB_LINEUP || code == dvui::SB_LINEDOWN;
    const double sign = code == dvui::SB_LINEUP ? -1.0 : 1.0;
    if (bar == &moveBar) {
        if (arrow && moveAxis >= 0 && moveAxis < 3)
            MoveAlongAxis(sign * moveStep[moveAxis], moveAxis);
    } else if (bar == &rotateBar) {
        if (arrow)
            RotateStep(sign * 10.0, rotateAxis);
    } else {
        return;
    }
    // Only the arrows act: the thumb stays in the middle.
    if (auto* q = qobject_cast<QScrollBar*>(dvui::DvFrameWidget(bar)))
        q->setSliderPosition(0);
}

// ---- the commands ----

bool VcTransformDlg::BeginStep() {
    if (!view)
        return false;
    // Drawing ends before any geometry changes, so the draw thread does not run over points while
    // they are moved.
    view->gl.KillDrawThread();
    ShowEntityBox();
    return true;
}

void VcTransformDlg::ShowEntityBox() {
    if (view && view->gl.severalObjects == 0)
        view->gl.showEntBox = 1;
}

// The box is read after the mapping, so gl.box is the target's new place. The kind is known to be
// a valid one by then, as OwnMatrix has returned a matrix, so TargetBox does fill it. Documents
// skip CalcOffset when padDocuments is false, as in the steps of MoveAlongAxis.
bool VcTransformDlg::ApplyTo(const VcTransformTarget& t, VcTMat& m, bool padDocuments) {
    VcTMat* own = OwnMatrix(t);
    if (!own || !view)
        return false;
    *own = *own * m;
    // Own matrix and geometry must take the same m: if one were left out, the inverse in OnReset
    // would no longer lead back.
    MapGeometry(t, m);
    view->model.SetMBox();
    VcMinMax box;
    TargetBox(t, &box);
    view->gl.box = box;
    if (padDocuments || !IsDocument(t))
        view->gl.CalcOffset();
    view->Invalidate(true);
    return true;
}

void VcTransformDlg::Refit() {
    if (!view)
        return;
    VcMinMax box;
    view->model.GetMBox(&box);
    // The view's box is first set to that of a new VcMinMax, so the fit does not start from the
    // extents before the step.
    const VcMinMax empty;
    view->gl.view.BOXMIN = empty.min;
    view->gl.view.BOXMAX = empty.max;
    view->gl.view.SetVCFromMinMaxBox(&box);
    RefreshOverview();
}

void VcTransformDlg::RefreshOverview() {
    if (!view)
        return;
    if (VcOverviewHost* overview = view->ToolWindows().overview) {
        overview->Invalidate();
        if (VcView* followed = overview->ShownView())
            followed->Invalidate(true);
    }
}

void VcTransformDlg::MoveAlongAxis(double d, int axis) {
    if (!BeginStep())
        return;
    for (const VcTransformTarget& t : targets) {
        if (axis >= 0 && axis < 3) {
            translation[0] = translation[1] = translation[2] = 0.0;
            translation[axis] = d;
        }
        VcTMat m = TransformT(VcPoint3D(translation[0], translation[1], translation[2]));
        ApplyTo(t, m, false);
    }
    Refit();
}

void VcTransformDlg::ApplyTranslation() {
    if (!BeginStep())
        return;
    VcTMat m = TransformT(VcPoint3D(translation[0], translation[1], translation[2]));
    for (const VcTransformTarget& t : targets)
        ApplyTo(t, m);
    Refit();
}

// The targets turn about one shared centre, so they keep their places relative to each other. It
// is the box centre of the first target that has one, and is held while rotateCentreSet is set;
// taken afresh at each press it could drift, as a turned shape's box can have another centre.
void VcTransformDlg::RotateStep(double degrees, int axis) {
    if (!BeginStep())
        return;
    for (const VcTransformTarget& t : targets) {
        VcMinMax box;
        if (!TargetBox(t, &box))
            continue;
        if (!rotateCentreSet) {
            centre = box.GetCenter();
            rotateCentreSet = 1;
        }
        angles[0] = angles[1] = angles[2] = 0.0;
        if (axis >= 0 && axis < 3)
            angles[axis] = degrees;
        VcTMat m = TransformAbout(centre, AxisTurn(axis, degrees));
        ApplyTo(t, m);
    }
    Refit();
}

// Here each target turns or grows in place: the centre is read again for each one, unlike in
// RotateStep. The field ends as the centre of the last target.
void VcTransformDlg::EachAboutOwnCentre(const VcTMat& r) {
    for (const VcTransformTarget& t : targets) {
        VcMinMax box;
        if (!TargetBox(t, &box))
            continue;
        centre = box.GetCenter();
        VcTMat m = TransformAbout(centre, r);
        ApplyTo(t, m);
    }
    Refit();
}

void VcTransformDlg::ApplyRotation() {
    // All three angles, in the order Enter applies them.
    if (BeginStep())
        EachAboutOwnCentre(TransformRz(angles[2]) * TransformRy(angles[1]) *
                           TransformRx(angles[0]));
}

void VcTransformDlg::ApplyScale() {
    if (!BeginStep())
        return;
    if (!targets.empty())
        scaleValue += 1.0;
    EachAboutOwnCentre(TransformS(scaleValue));
}

// Each further press in one direction uses a factor further from 1. From fresh levels, two
// enlargements scale by 1.1 and 1.2, to 1.32 in all, and two shrinks by 1/1.1 and 1/1.2 bring the
// size back; both levels are then 0 and the accumulators start again at 1. A press adds to one
// level what it takes from the other, so the two stay opposite.
void VcTransformDlg::ScaleStep(bool enlarge) {
    int& level = enlarge ? enlargeLevel : shrinkLevel;
    double& accumulator = enlarge ? enlargeAccumulator : shrinkAccumulator;
    if (BeginStep()) {
        // The factor of the press is fixed at the first target.
        double factor = 1.0;
        if (!targets.empty()) {
            // At level 6 the factor stays 1. Six enlargements from the start multiply to about
            // 5.77, and a seventh changes no size.
            if (level < 6) {
                accumulator += 0.1;
                factor = enlarge ? accumulator : 1.0 / accumulator;
            }
            scaleValue = factor;
        }
        EachAboutOwnCentre(TransformS(factor));
    }
    // level refers to one of the two counters changed below, so the test has to come before both
    // changes.
    if (level < 6) {
        enlargeLevel += enlarge ? 1 : -1;
        shrinkLevel += enlarge ? -1 : 1;
    }
    if (enlargeLevel == 0 && shrinkLevel == 0)
        enlargeAccumulator = shrinkAccumulator = 1.0;
}

void VcTransformDlg::OnEnlarge() {
    ScaleStep(true);
}

void VcTransformDlg::OnShrink() {
    ScaleStep(false);
}

// Zero means no such step and adds no factor. These steps are about the origin, not about a
// target's centre, and the translation comes first: a move by 10 in x and a scale of 2 put the
// origin at 20.
void VcTransformDlg::OnOK() {
    VcTMat m;
    if (translation[0] != 0.0 || translation[1] != 0.0 || translation[2] != 0.0)
        m = TransformT(VcPoint3D(translation[0], translation[1], translation[2]));
    if (angles[2] != 0.0)
        m = m * TransformRz(angles[2]);
    if (angles[1] != 0.0)
        m = m * TransformRy(angles[1]);
    if (angles[0] != 0.0)
        m = m * TransformRx(angles[0]);
    // The scale value scales for real (a w of 1/f is lost on the points).
    if (scaleValue != 0.0)
        m = m * TransformS(scaleValue);
    ApplyMatrix(m);
}

void VcTransformDlg::ApplyMatrix(VcTMat m) {
    if (!view)
        return;
    view->gl.KillDrawThread();
    for (const VcTransformTarget& t : targets) {
        VcTMat* own = OwnMatrix(t);
        if (!own)
            continue;
        *own = *own * m;
        MapGeometry(t, m);
        view->model.SetMBox();
        if (IsDocument(t) && view->gl.severalObjects == 0)
            view->gl.showEntBox = 1;
        view->Invalidate(true);
        view->ZoomFitAll();
        if (t.kind == VD_TRANSFORM_ENTITY) {
            view->gl.KillDrawThread();
            view->gl.HighLight(static_cast<VcEntity*>(t.object));
        } else if (t.kind == VD_TRANSFORM_SOLID) {
            Invalidate(true);
        }
    }
    RefreshOverview();
}

void VcTransformDlg::OnReset() {
    translation[0] = translation[1] = translation[2] = 0.0;
    angles[0] = angles[1] = angles[2] = 0.0;
    scaleValue = 0.0;
    enlargeAccumulator = shrinkAccumulator = 1.0;
    moveStepSet = 0;
    rotateCentreSet = 0;
    moveAxis = rotateAxis = 0;
    CheckAxes();
    if (view) {
        view->gl.KillDrawThread();
        for (const VcTransformTarget& t : targets) {
            VcTMat* own = OwnMatrix(t);
            if (!own)
                continue;
            // The inverse is taken before Identify wipes the record. It undoes all that the own
            // matrix holds, not just the last step: after moves by 5 and by 3 it is a move by -8.
            VcTMat inverse = own->Inverse();
            MapGeometry(t, inverse);
            own->Identify();
            view->model.SetMBox();
            VcMinMax box;
            TargetBox(t, &box);
            view->gl.box = box;
            view->gl.CalcOffset();
            view->Invalidate(true);
        }
        Refit();
    }
    enlargeLevel = shrinkLevel = 0;
}

// DestroyWindow comes last, since the window is set to delete its object; the view and the slot
// have to be dealt with before.
void VcTransformDlg::Finish() {
    if (view) {
        view->gl.showEntBox = 0;
        view->Invalidate(true);
    }
    ClearTargets();
    Install(nullptr);
    DestroyWindow();
}

void VcTransformDlg::OnCancel() {
    Finish();
}

void VcTransformDlg::OnClose() {
    Finish();
}

void VcTransformDlg::PostNcDestroy() {
    // The slot is emptied before the base call, after which the object may be gone.
    Install(nullptr);
    DvDialog::PostNcDestroy();
}

// ---- opening ----

VcTransformHost* VgOpenTransformDlg(VcView* view, dvui::DvWnd* parent,
                                    const std::vector<VcTransformChoice>& chosen, bool append) {
    if (!view)
        return nullptr;
    VcToolWindows& windows = view->ToolWindows();
    auto* dlg = dynamic_cast<VcTransformDlg*>(windows.transform);
    if (!dlg) {
        dvui::DvWnd* owner = view->Host().MainWindow();
        dlg = new VcTransformDlg(parent ? parent : owner ? owner : view);
        if (!dlg->Create()) {
            delete dlg;
            return nullptr;
        }
        dlg->Install(&windows);
    }
    dlg->view = view;
    dlg->Show(true);
    if (!append)
        dlg->ClearTargets();
    for (const VcTransformChoice& c : chosen)
        dlg->AddEntity(c.object, c.kind);
    if (!chosen.empty()) {
        VcMinMax box;
        // The box comes from the first chosen object alone, even when there are several; an
        // unknown kind leaves gl.box as it was.
        if (TargetBox({chosen.front().kind, chosen.front().object}, &box)) {
            view->gl.box = box;
            view->gl.CalcOffset();
        }
        const bool one = chosen.size() == 1;
        view->gl.showEntBox = one ? 1 : 0;
        view->gl.severalObjects = one ? 0 : 1;
        view->Invalidate(true);
    }
    return dlg;
}
