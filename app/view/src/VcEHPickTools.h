#pragma once
#include "VcViewPrivate.h"
// The tools that act on what the user picks: hiding a picked entity,
// reading the corners of a rectangle, and the section tools that define a
// section plane or fence on the screen for the section window.
#include <cstdint>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

#include "handlerkit/VcEHPick.h"
#include "handlerkit/VcEHTypes.h"
#include "VcSectionDlg.h"

// The code of the view's in-process hand-over of a collaboration command.
inline constexpr unsigned VD_COPYDATA_COMMAND = 1060;

// The command that tells peers to hide an entity ("PickHide HIDE ...") or,
// with kind 1, a file ("HideFile ..."); numbers with 20 significant digits.
std::string VgPickHideCommand(int kind, double id, const char* path);

// Pick and hide (8): the picked entity is no longer drawn.
class VcEHPickHide : public VcEHPick {
public:
    explicit VcEHPickHide(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

// The corners of a rectangle (10): two clicks, then each click starts the
// next rectangle. The corners are kept in the tool (model coordinates).
class VcEHCoordinate : public VcEH {
public:
    explicit VcEHCoordinate(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    VcPoint3D corners[2];
    int rectangles = 0; // how many were read
};

// The section tool (11), started by the section window in one of its
// modes: a point (10), a screen line (20), three picked points (30) or a
// fence (40).
class VcEHSection : public VcEHPick, public VcSectionTool {
public:
    explicit VcEHSection(VcEHDB* db);
    void StartSection(short mode) override;
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    short subMode = VD_SECTION_LINE;
    int32_t count = 0;
    int thirdX = 0;
    int thirdY = 0;
    VcPoint3D points[3];
    std::vector<VcPoint2D> fenceDev;
    std::vector<VcPoint3D> fenceModel;

private:
    void Click(dvp::DvDC* dc, dvui::DvPoint p);
    void ApplyPlane(const VcPoint3D& n, const VcPoint3D& at);
    void EndFence();
    VcSectionDlg* Window() const;
};

// The section window's two points (47); started by the two-point move
// dialog, its picks go to that dialog instead.
class VcEHSectionPoint : public VcEHPick {
public:
    explicit VcEHSectionPoint(VcEHDB* db);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    int32_t count = 0;
    VcPoint3D point;
    VcPoint3D picked[2];
    bool forTwoPointMove = false;
};
