#pragma once
// A mouse event handler: one tool of a view (zoom, pan, measure, a markup
// shape...). Its handler table (VcEHDB) makes it, keeps it active and hands
// it the view's mouse input; the tool changes the view through the
// rendering context of the table's model.
//
// Device contexts: a mouse operation gets the view's window device context,
// the picture the window shows. Tools draw their rubber bands and highlights
// straight onto it, inverting, so that drawing a figure twice removes it;
// the table's Refresh wipes everything by copying the view's clean picture
// back. Whatever replaces the window's picture (a finished drawing pass, a
// refresh) sets the active tool's redrawFlag, so that the tool does not
// "erase" a figure that is no longer there.
//
// Mouse operations take the device context, the key flags (dvui MK_...)
// and the device point (client pixels, y downward) and return a 16-bit code:
// 0 when the event did something, 1 when the tool ignored it (a tool may
// give its own meaning). The bases' bodies draw the rubber band that
// rubberKind names from firstPoint to the cursor.
#include "corvane/VcPoint3D.h"

#include "dvui/DvMsg.h"
#include "handlerkit/VcEHTypes.h"
#include "handlerkit/handlerkit_export.h"

namespace dvp {
class DvDC;
}

class VcEHDB;
class VcFile;
class VcGL;
class VcModel;

// Rubber bands of the bases.
inline constexpr short VD_RUBBER_NONE = 0;
inline constexpr short VD_RUBBER_LINE = 2;
inline constexpr short VD_RUBBER_RECT = 3;

class HANDLERKIT_EXPORT VcEH {
public:
    // A tool without a table; the caller sets the fields.
    VcEH();
    // A tool of the table with its type number and rubber band.
    VcEH(VcEHDB* db, short type, short rubberKind);
    virtual ~VcEH();
    VcEH(const VcEH&) = delete;
    VcEH& operator=(const VcEH&) = delete;

    // The rubber band from a to b (model points) in the inverting mode: a
    // line or a rectangle by rubberKind, nothing for other kinds. 0.
    virtual short DrawRubber(dvp::DvDC* dc, VcPoint3D a, VcPoint3D b);
    // The markup view the tool works in (the markup tools); 0.
    virtual short SetMarkupView(void* view);
    // The tool becomes, or stops being, the active one: its rubber band is
    // gone (redrawFlag 1) and the step starts at 1. 0.
    virtual short Activated(dvp::DvDC* dc);
    virtual short Deactivated(dvp::DvDC* dc);
    virtual short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    // Step 1: the point becomes the rubber band's first point. 0.
    virtual short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    // From step 2 on, the rubber band follows the cursor. 0 when it moved.
    virtual short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    // Removes the rubber band and starts again at step 1. 0.
    virtual short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    virtual short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p);
    // The markup tools' operations on their selection; 1 in the base.
    virtual short DeleteEntity();
    virtual short SetMarkupColor();
    virtual short SetMarkupWidth();

    // The rendering context and the model of the table's view (null when
    // the tool has no table or the table no model).
    VcGL* GetGL() const;
    VcModel* GetModel() const;

    // Removes the rubber band from the screen when it is drawn there.
    void EraseRubber(dvp::DvDC* dc);
    // The model point under a device point (on the plane through the view's
    // target); the origin without a context.
    VcPoint3D DeviceToModel(dvui::DvPoint p) const;
    // The device point of a model point, rounded.
    dvui::DvPoint ModelToDevice(VcPoint3D p) const;
    // Shows the cursor (a cursor number of the resource library) through the
    // table.
    void SetCursor(unsigned cursor) const;

    short type = 0;                    // the table's type number of the tool
    short rubberKind = VD_RUBBER_NONE; // the bases' rubber band
    short pickCount = 0;
    short step = 1;         // tool step or drag state
    short markerRadius = 5; // pixels
    // 1 while none of the tool's inverting drawing is on the screen (after
    // construction, activation and every new picture of the view).
    short redrawFlag = 1;
    VcEHDB* db = nullptr;
    VcPoint3D firstPoint; // the rubber band, model space
    VcPoint3D secondPoint;
    VcFile* attachedDoc = nullptr; // borrowed (the markup symbol tool)
};
