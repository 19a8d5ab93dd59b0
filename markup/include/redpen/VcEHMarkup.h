#pragma once
// The markup creation tools: mouse event handlers that the view's handler
// table gets from CreateMarkupEH (ids 30 to 46) and that turn clicks into
// markup entities on the current layer of the view's current markup file.
//
// The base VcEHMarkup keeps the picked points (model coordinates, on the
// view's work plane or snapped to the geometry under the cursor), applies
// the Shift (horizontal) and Ctrl (vertical) constraints from the second
// point on, draws the inverting rubber band of the shape being made, and
// hands every finished markup over: standard attributes, the view record of
// its view, its markup command (sent to the host view while the settings'
// markup-command flag is set), the layer, the undo list and, unless the
// settings keep the tool going, a select tool with the new markup selected.
//
// Mouse handlers take the view window's device context, the key flags (MK_
// values of dvui) and the device point, and return 0 when the event did
// something, 1 when the tool ignored it. Without a rendering context every
// handler returns 1 and changes nothing.
#include <string>

#include "corvane/VcList.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"

#include "handlerkit/VcEHPick.h"
#include "handlerkit/VcEHTypes.h"
#include "redpen/redpen_export.h"

class VcEntity;
class VcMarkupFile;
class VcMarkupLayer;
class VcMarkupTextDlg;
class VcMarkupHyperLinkDlg;
struct VS_ATTRIB;

// Rubber kinds of the markup tools.
inline constexpr short VD_MRK_RUBBER_NONE = 0;
inline constexpr short VD_MRK_RUBBER_POLYLINE = 2;
inline constexpr short VD_MRK_RUBBER_RECT = 3;
inline constexpr short VD_MRK_RUBBER_CIRCLE = 4;
inline constexpr short VD_MRK_RUBBER_TEXT = 8;
inline constexpr short VD_MRK_RUBBER_COMPLEX = 9;
inline constexpr short VD_MRK_RUBBER_DIM_LIN = 10;
inline constexpr short VD_MRK_RUBBER_DIM_DIA = 11;
inline constexpr short VD_MRK_RUBBER_DIM_RAD = 12;
inline constexpr short VD_MRK_RUBBER_DIM_ANG = 13;
inline constexpr short VD_MRK_RUBBER_HYPERLINK = 14;
inline constexpr short VD_MRK_RUBBER_SYMBOL = 15;

// The markup command code of WM_COPYDATA: the data is the command's text
// bytes (no terminator), which the host copies while it handles the
// message.
inline constexpr unsigned VD_MRK_COPYDATA = 1060;
// The command of the view that shows the text dialog and then makes the
// text tool active (posted by the complex tool).
inline constexpr unsigned VD_MRK_TEXT_COMMAND = 32827;

// The layer name a command carries when the sender has no current layer.
inline constexpr const char* VD_MRK_NO_LAYER = "Defalut";

class REDPEN_EXPORT VcEHMarkup : public VcEHPick {
public:
    // A tool of the table; the rubber kind follows the tool id.
    VcEHMarkup(VcEHDB* db, int id);
    // No table, handler id 6.
    VcEHMarkup();
    ~VcEHMarkup() override;

    short SetMarkupView(void* view) override;
    // Both erase a rubber band that is on the screen.
    short Activated(dvp::DvDC* dc) override;
    short Deactivated(dvp::DvDC* dc) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Step 1 starts a new point list; then AddPickPoint.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // The rubber band follows the constrained cursor (at step 1 only the
    // text, hyperlink and symbol boxes do).
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    // The handler base's band between two points is not the markup tools'.
    short DrawRubber(dvp::DvDC* dc, VcPoint3D a, VcPoint3D b) override;
    // The rubber band of the pending shape in the inverting mode: the old
    // figure (previous rubber point) unless the band is off the screen or
    // erase is set, then the new one (current rubber point).
    virtual short DrawRubber(dvp::DvDC* dc, short erase);

    void RemoveAllPnt();
    // A point into the list: snapped to the geometry under the cursor while
    // the snap flag is set, else on the work plane. 0 when appended; 1 without
    // a rendering context; otherwise non-zero with the list unchanged.
    short AddPickPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    // The constraints on *p from the second point on, then the rubber points.
    void SetRubberPoint(unsigned flags, dvui::DvPoint* p);
    // The picked points as the rubber band draws them, in the caller's pen.
    void DrawPointList(VcGL* gl, dvp::DvDC* dc);
    // Hands a finished markup to the current layer of the current markup
    // file (both made when missing), draws it, records it for undo and, with
    // switchToSelect and the settings' recursive flag 0, makes a select tool
    // with it selected the active tool (this tool is then deleted). 0 when
    // added and drawn, else 1. A markup that cannot be added (no model) is
    // deleted.
    unsigned AddMarkupEntity(VcEntity* entity, short switchToSelect);

    // For the dimension tools: where the lines a1-a2 and b1-b2 meet (0), or 1
    // when they are parallel or skew.
    short IntLineLine(VcPoint3D* a1, VcPoint3D* a2, VcPoint3D* b1, VcPoint3D* b2, VcPoint3D* out);
    // A red square around the point, the earlier ones wiped first with
    // refresh. 1 when the point is the one marked last (step 1).
    short HighLightDimNavigate(dvp::DvDC* dc, VcPoint3D* p, short refresh);
    // A point of the dimension tools: snapped, or on the work plane (the
    // linear tool's third point, the angular tool's points after the first).
    short AddPickDimLinearPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    short AddPickDimAngularPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);

    // The dialogs the text, hyperlink and select tools read; one of each for
    // the whole library, kept from one use to the next.
    static VcMarkupTextDlg& TextDlg();
    static VcMarkupHyperLinkDlg& HyperDlg();

    // ---- shared by the tools ----
    // Line type 0 and the settings' markup width and colour.
    static VS_ATTRIB StandardAttrib();
    // The view record of the current view for a new markup.
    void AttachView(VcEntity* entity);
    // The name of the current layer of the current markup file, or
    // VD_MRK_NO_LAYER.
    std::string CommandLayerName();
    // The command to the table's view window (nothing while commands are
    // off or without a window).
    void SendCommand(const std::string& text);
    // The screen axes of the current view: n towards the viewer, x to the
    // right, y up.
    void ViewAxes(VcPoint3D* x, VcPoint3D* y, VcPoint3D* n);
    // The device point of a model point, unrounded.
    VcPoint2D Device(const VcPoint3D& p) const;
    // The last point of the list; the origin when it is empty.
    VcPoint3D LastPoint() const;
    VcPoint3D FirstPoint() const;

    VcList points; // of VcPoint3D*, owned
    VcPoint3D rubberPoint;
    VcPoint3D prevRubberPoint;
    void* markupView = nullptr;
    short snapFlag = 1;
    short snapHighlight = 1;

protected:
    // A dimension point: snapped through the table's point snap (the pick
    // record then names the entity), or on the work plane.
    short AddDimPoint(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p, bool snapped);
    // Set by AddMarkupEntity when it deleted this tool: the handler returns at
    // once. Only the handler that called it may read it, through the result.
    bool replaced_ = false;
};

// The shape tools (the rubber band of each follows the base's).
class REDPEN_EXPORT VcEHMarkupLine : public VcEHMarkup {
public:
    VcEHMarkupLine(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupCircle : public VcEHMarkup {
public:
    VcEHMarkupCircle(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupRect : public VcEHMarkup {
public:
    VcEHMarkupRect(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupLeader : public VcEHMarkup {
public:
    VcEHMarkupLeader(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Finishes the leader with the points clicked so far.
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupComplex : public VcEHMarkup {
public:
    VcEHMarkupComplex(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Finishes the circle and its leader, then asks the view for the text.
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupCloud : public VcEHMarkup {
public:
    VcEHMarkupCloud(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupFreeHand : public VcEHMarkup {
public:
    VcEHMarkupFreeHand(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // The stroke as a markup, announced; null for an empty list.
    VcEntity* MakeFreeHand(dvp::DvDC* dc);
};

// The placing tools: the text of the text dialog, the picture or plot the
// host attached to the table, the link of the hyperlink dialog.
class REDPEN_EXPORT VcEHMarkupText : public VcEHMarkup {
public:
    VcEHMarkupText(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupSymbol : public VcEHMarkup {
public:
    VcEHMarkupSymbol(VcEHDB* db, int id, int flag);
    // First click places (Shift: at scale 1, done), second sizes.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // The symbol from the point list; null without an attached document or
    // rendering context, or for a sizing click that gives no width.
    VcEntity* CreateSymbol(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p, short sized);
};

class REDPEN_EXPORT VcEHMarkupHyperLink : public VcEHMarkup {
public:
    VcEHMarkupHyperLink(VcEHDB* db, int id, int flag);
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};
