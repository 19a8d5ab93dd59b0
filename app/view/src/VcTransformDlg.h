#pragma once
#include "VcViewPrivate.h"
// The transform window (one per host, kept in its tool windows): moves,
// turns and scales its target documents and entities of one view by fixed
// steps (two scroll bars' arrows, Enlarge and Shrink), by typed values (the
// move and rotate value dialogs, the two-point move dialog) or all at once
// with the values last used (Enter), and undoes everything with Reset.
//
// Matrices act on row vectors, (x, y, z, 1) * M, so A * B applies A first.
// Each target keeps in its own matrix the product of what was applied;
// Reset applies that matrix's inverse and makes it the identity again.
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dravelin_view/VcTransform.h"
#include "dravelin_view/VcViewToolWindows.h"

class VcView;
class VcMinMax;
class QButtonGroup;

struct VcTransformTarget {
    short kind = 0;         // VD_TRANSFORM_DOCUMENT, _ENTITY or _SOLID; others are passed over
    void* object = nullptr; // not owned
};

// The building blocks of the transforms (angles in degrees).
namespace dravelin::detail {
VcTMat TransformT(const VcPoint3D& v);
VcTMat TransformS(double f);
VcTMat TransformRx(double degrees);
VcTMat TransformRy(double degrees);
VcTMat TransformRz(double degrees);
// T(-centre) * m * T(centre).
VcTMat TransformAbout(const VcPoint3D& centre, const VcTMat& m);
} // namespace dravelin::detail

class VcTransformDlg : public dvui::DvDialog, public VcTransformHost {
public:
    static constexpr unsigned kReset = 3;
    static constexpr unsigned kMoveValues = 1224;
    static constexpr unsigned kRotateValues = 1225;
    static constexpr unsigned kTwoPoint = 1226;
    static constexpr unsigned kRotateX = 1229; // to 1231
    static constexpr unsigned kEnlarge = 1233;
    static constexpr unsigned kShrink = 1234;
    static constexpr unsigned kMoveBar = 1238;
    static constexpr unsigned kMoveX = 1239; // to 1241
    static constexpr unsigned kRotateBar = 1242;

    explicit VcTransformDlg(dvui::DvWnd* parent);
    ~VcTransformDlg() override;
    // The modeless window (hidden); false when it could not be made.
    bool Create();
    // Appends a target; 0.
    short AddEntity(void* object, short kind);
    void ClearTargets();
    // Keeps the tool-window slot it is installed in, cleared when it goes.
    void Install(VcToolWindows* windows);

    // ---- VcToolWindowHost ----
    bool IsShown() const override;
    void Show(bool show) override;
    VcView* ShownView() const override { return view; }
    // A dropped window (null) forgets its targets: they belong to the
    // view's model.
    void SetShownView(VcView* v) override;

    // ---- the commands ----
    void MoveAlongAxis(double d, int axis);
    void ApplyTranslation();
    void RotateStep(double degrees, int axis);
    // All three angles, about each target's own centre.
    void ApplyRotation();
    void ApplyScale();
    void OnEnlarge();
    void OnShrink();
    // Enter: every value at once, about the model origin.
    void OnOK() override;
    void ApplyMatrix(VcTMat m);
    void OnReset();
    void OnCancel() override;
    void OnClose() override;
    void OnMoveValues();
    void OnRotateValues();
    void OnTwoPoint();

    VcView* view = nullptr; // not owned
    std::vector<VcTransformTarget> targets;
    short rotateCentreSet = 0;
    unsigned char moveStepSet = 0;
    double translation[3] = {0.0, 0.0, 0.0};
    double angles[3] = {0.0, 0.0, 0.0};
    double scaleValue = 0.0;
    double shrinkAccumulator = 1.0;
    double enlargeAccumulator = 1.0;
    int moveAxis = 0;
    int rotateAxis = 0;
    int enlargeLevel = 0;
    int shrinkLevel = 0;
    double moveStep[3] = {0.0, 0.0, 0.0};
    VcPoint3D centre;
    dvui::DvScrollBar moveBar, rotateBar;

protected:
    bool OnInitDialog() override;
    void OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void PostNcDestroy() override;

private:
    // m applied to one target with the box and window steps; false when
    // the kind is passed over.
    bool ApplyTo(const VcTransformTarget& t, VcTMat& m, bool padDocuments = true);
    void ShowEntityBox();
    // The view's pass stopped and the entity box shown before a step;
    // false without a view.
    bool BeginStep();
    // Each target turned or scaled by r about the centre of its own box,
    // then the refit.
    void EachAboutOwnCentre(const VcTMat& r);
    void ScaleStep(bool enlarge);
    void Refit();
    void RefreshOverview();
    void CheckAxes();
    void Finish();
    dvui::DvWnd* parent_;
    VcToolWindows* windows_ = nullptr;
    QButtonGroup* moveAxes_ = nullptr;
    QButtonGroup* rotateAxes_ = nullptr;
    dvui::DvButton buttons_[8];
    int buttonCount_ = 0;
};

// What the two value dialogs share: up to four number fields with OK and
// Cancel, constructed without a parent; they act on the host's transform
// window when one is open.
class VcValueDlg : public dvui::DvDialog {
public:
    dvui::DvEdit fields[4];

protected:
    VcValueDlg(VcToolWindows* windows, const char* title, int count, const unsigned* ids,
               const char* const* labels, double* values);
    bool OnInitDialog() override;
    // The fields read as numbers; false after the data-exchange message
    // when one is not a number.
    bool ReadFields(double* out) const;
    VcTransformDlg* OpenTransform() const;

private:
    VcToolWindows* windows_;
    const char* title_;
    int count_;
    const unsigned* ids_;
    const char* const* labels_;
    double* values_;
    dvui::DvButton ok_, cancel_;
};

// The move value dialog (template 305): three translations.
class VcMoveValueDlg : public VcValueDlg {
public:
    static constexpr unsigned kFields[3] = {1220, 1221, 1222};
    explicit VcMoveValueDlg(VcToolWindows* windows);
    // Checked (62941 out of range); the transform window's translation
    // then takes them and applies them.
    void OnOK() override;

    double values[3] = {0.0, 0.0, 0.0};
};

// The rotate value dialog (template 306): three angles and a scale value
// from 0 to 1 (a factor of 1 to 2).
class VcRotateValueDlg : public VcValueDlg {
public:
    static constexpr unsigned kFields[4] = {1223, 1088, 1089, 1090};
    explicit VcRotateValueDlg(VcToolWindows* windows);
    // Checked (62941 for an angle, 62940 for the scale value); the
    // transform window then turns, and scales when the value is not 0.
    void OnOK() override;

    double values[4] = {0.0, 0.0, 0.0, 0.0};
};

// The two-point move dialog (template 358, modeless, one per host): two
// points picked in the view give the transform window its translation.
class VcTwoPointMoveDlg : public dvui::DvDialog, public VcTwoPointHost {
public:
    static constexpr unsigned kApply = 1282;
    static constexpr unsigned kFirst = 1283;
    static constexpr unsigned kDistance = 1284;
    static constexpr unsigned kSecond = 1285;
    static constexpr unsigned kFirstFields = 1287;  // to 1289
    static constexpr unsigned kSecondFields = 1290; // to 1292

    explicit VcTwoPointMoveDlg(dvui::DvWnd* parent);
    ~VcTwoPointMoveDlg() override;
    bool Create(VcToolWindows* windows);

    bool IsShown() const override;
    void Show(bool show) override;
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
    void SetPickedPoint(short state, const VcPoint3D& p) override;

    // The view's point-pick tool for the first (1) or second (2) point.
    void PickPoint(short state);
    void ShowDistance();
    // The offset to the transform window, which applies it; the view back
    // at its navigation tool.
    void Apply();
    void OnOK() override;
    void OnCancel() override;
    // The seven value fields' texts.
    void SetFieldTexts(const char* text);
    std::string FieldText(unsigned id) const;

    VcView* view = nullptr; // not owned
    VcPoint3D firstPoint, secondPoint;
    double offset[3] = {0.0, 0.0, 0.0};

protected:
    bool OnInitDialog() override;
    void PostNcDestroy() override;

private:
    dvui::DvWnd* parent_;
    VcToolWindows* windows_ = nullptr;
    dvui::DvStatic statics_[7];
    dvui::DvButton buttons_[5];
};
