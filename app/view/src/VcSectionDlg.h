#pragma once
#include "VcViewPrivate.h"
// The section window: the application's one modeless panel that cuts the
// model of the view it serves by a plane or a fence. It chooses how the
// plane is defined (facing the viewer through the model's centre, by an
// angle in the screen, by a screen line, by three picked points, by a
// normal and a point, or a fence drawn on the screen), moves the plane along
// its normal with a slider (steps of 0.01) or a typed offset, flips the kept
// side, switches between the cut model with its section lines and the lines
// alone, looks along the plane, and writes the section lines to DXF.
//
// The cut itself is the documents' (VcFile::Intersect, Multi_Intersect);
// the plane and the fence are kept in the view's rendering context
// (sectionPlane, sectionPolyDev, sectionPolyModel), the view's flags in its
// section options: 0 a section is shown, 1 the kept side (+1 or -1), 2 the
// display style (1 the cut model, 0 the lines), 3 the section is defined;
// the model's sectionShown says the view has a cut. The view's section tool
// (handler type 11) collects lines, points and fences and then calls Cut.
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dravelin_view/VcScrollBar.h"
#include "dravelin_view/VcViewToolWindows.h"

class VcView;
class VcAnglePlaneDlg;

// Section modes: how the plane or fence is defined.
inline constexpr short VD_SECTION_NONE = 0;
inline constexpr short VD_SECTION_ANGLE = 10;
inline constexpr short VD_SECTION_LINE = 20;
inline constexpr short VD_SECTION_POINTS = 30;
inline constexpr short VD_SECTION_FENCE = 40;

// The view's section tool, as the section window starts it.
class VcSectionTool {
public:
    virtual ~VcSectionTool() = default;
    // Next pick 1, the mode, state 2; in the fence mode no fence point yet.
    virtual void StartSection(short mode) = 0;
};

class VcSectionDlg : public dvui::DvDialog, public VcSectionHost {
public:
    // Commands of the window.
    static constexpr unsigned kCut = 1053;
    static constexpr unsigned kReset = 1005;
    static constexpr unsigned kClose = 1006;
    static constexpr unsigned kFlip = 1017;
    static constexpr unsigned kOffsetField = 1004;
    static constexpr unsigned kSlider = 1030;
    static constexpr unsigned kAnglePlane = 32955;
    static constexpr unsigned kScreenLine = 32949;
    static constexpr unsigned kPickedPoints = 32954;
    static constexpr unsigned kFence = 32953;
    static constexpr unsigned kNormalPoint = 32956;
    static constexpr unsigned kSaveDXF = 32947;
    static constexpr unsigned kSaveSTL = 32946;
    static constexpr unsigned kStyleCut = 32984;
    static constexpr unsigned kStyleLines = 32983;
    static constexpr unsigned kLookAlong = 32985;

    explicit VcSectionDlg(VcView* view);
    // Forgets being the section window of its tool windows.
    ~VcSectionDlg() override;

    // Makes the window for the view (hidden, on the main window when the
    // view has one), installs it as the section window of the view's tool
    // windows and gives it; null when it cannot be made. It deletes itself
    // when its window goes.
    static VcSectionDlg* Make(VcView* view);

    // ---- the tool-window host ----
    bool IsShown() const override;
    void Show(bool show) override;
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
    // InitFromView.
    void Refresh() override;

    // ---- the operations ----
    // Offsets and slider from the view; the default plane when it shows no
    // section.
    void InitFromView();
    // The offset range of the view's plane over the model's box.
    void ComputeRange();
    // Cuts the model by the plane or the fence and shows it; then the
    // default tool.
    void Cut();
    // Every cut document back as it was.
    void Reset();
    void Close();
    // The section tool for the mode; 1 without a view.
    short StartMode();
    void FlipSide();
    // The slider moved.
    void OnSliderScroll();
    // The offset field's text as an offset from the plane's start, then
    // Cut; false when the text is no number.
    bool TypedOffset();
    // The modes of the screen line, the picked points and the fence.
    void StartPlaneMode(short newMode);
    void OnAnglePlane();
    // The angle-plane dialog's values (once checked).
    void ApplyAnglePlane(const VcPoint3D& point, double degrees);
    // The point the section tool picked for the angle plane.
    void SetAnglePlanePoint(const VcPoint3D& point);
    void OnNormalPointPlane();
    void SetDisplayStyle(int style);
    void LookAlongSection();
    // The section lines to DXF: 0 written (or refused with a message), 1
    // cancelled or the extension not a DXF one.
    short SaveSectionAsDXF();
    void OnSaveSTL();
    // The offset field's text.
    std::string OffsetText() const;
    void SetOffsetText(const char* text);

    VcView* view = nullptr;
    VcPoint3D rangeNormal;
    short mode = VD_SECTION_NONE;
    double offsetMin = 1e6;
    double offsetMax = -1e6;
    double baseOffset = 0.0;
    int32_t sliderPos = 0;
    double lastCutOffset = 0.0;
    VcAnglePlaneDlg* anglePlaneDlg = nullptr; // owned while open
    VcSliderCtrl slider;                      // control 1030
    double offset = 0.0;
    dvui::DvEdit offsetField; // control 1004

    // The angle-plane dialog tells the window it is gone.
    void AnglePlaneClosed() { anglePlaneDlg = nullptr; }

protected:
    bool OnInitDialog() override;
    // Enter: the typed offset; the window stays.
    void OnOK() override;
    void OnCancel() override;
    void OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void PostNcDestroy() override;

private:
    void RegisterCommands();
    void AddButton(unsigned id, const char* text, class QLayout* layout);
    // The slider's range and position for the offset range and an offset.
    void SetSlider(double at);
    void ShowRelativeOffset(int32_t hundredths);
    void Redraw();
    void FreeSectionRecords();
    // The fence of the view as a closed outline of the view plane, or false
    // (with the message) when it crosses itself.
    bool FenceOutline(std::vector<VcPoint2D>& outline);
    // Whether the documents hold section lines to write.
    bool HasSectionLines() const;
    int32_t SliderPosition() const;
    void Uninstall();

    dvui::DvButton buttons_[16];
    int buttonCount_ = 0;
    // The set it is installed in; null when none.
    VcToolWindows* windows_ = nullptr;
};
