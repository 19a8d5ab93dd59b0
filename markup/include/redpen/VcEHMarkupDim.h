#pragma once
// The markup dimension tools: linear (41), radius (42), diameter (43) and
// angular (44). Each collects its picks, shows an inverting preview while
// the mouse moves and makes the markup dimension from the picks and the
// view. In free mode the picks are work-plane points (the first ones snap to
// the geometry under the cursor); in snap mode (the table's point snap is
// chosen) they snap through the table's snap and a red square shows the
// point found while the mouse moves. A right click starts over.
//
// The tools never leave step 1 without what the later steps need: a circle
// or arc (diameter, radius), a line (angular); a first click that finds none
// says so and stays at step 1.
#include "corvane/VcPoint3D.h"

#include "redpen/VcEHMarkup.h"

class VcEntity;

class REDPEN_EXPORT VcEHMarkupDimLin : public VcEHMarkup {
public:
    VcEHMarkupDimLin(VcEHDB* db, int id, int flag);
    VcEHMarkupDimLin();
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short DrawRubber(dvp::DvDC* dc, short erase) override;
    // The dimension of the three points; null with fewer.
    VcEntity* CreateDimLin(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p);

    short orientation = 0; // of the preview on the screen: 0 aligned, 1 horizontal, 2 vertical
    unsigned shownKeys = 0;
    unsigned currentKeys = 0;
};

class REDPEN_EXPORT VcEHMarkupDimAng : public VcEHMarkup {
public:
    VcEHMarkupDimAng(VcEHDB* db, int id, int flag);
    VcEHMarkupDimAng();
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short DrawRubber(dvp::DvDC* dc, short erase) override;
    // The dimension of the two lines at the third point; null unless at step
    // 3 with both lines.
    VcEntity* CreateDimAng(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p);
    // The extension line from the segment a-b to the arc end q about the
    // vertex w, when q lies beyond the segment: 0 with s and e.
    short GetSubLine(VcPoint3D& w, VcPoint3D& a, VcPoint3D& b, VcPoint3D& q, VcPoint3D* s,
                     VcPoint3D* e);

    VcEntity* firstLine = nullptr; // not owned
    VcEntity* secondLine = nullptr;
};

class REDPEN_EXPORT VcEHMarkupDimDia : public VcEHMarkup {
public:
    VcEHMarkupDimDia(VcEHDB* db, int id, int flag);
    VcEHMarkupDimDia();
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short DrawRubber(dvp::DvDC* dc, short erase) override;
    VcEntity* CreateDimDia(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p);

    VcEntity* picked = nullptr; // the circle or arc; not owned
};

class REDPEN_EXPORT VcEHMarkupDimRad : public VcEHMarkup {
public:
    VcEHMarkupDimRad(VcEHDB* db, int id, int flag);
    VcEHMarkupDimRad();
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short DrawRubber(dvp::DvDC* dc, short erase) override;
    VcEntity* CreateDimRad(dvp::DvDC* dc, unsigned keys, dvui::DvPoint p);

    VcEntity* picked = nullptr; // the circle, arc or curve; not owned
    short curveMode = 0;        // 1 while the picked entity is a curve
    VcPoint3D curvatureCentre;
    VcPoint3D curvePoint;
};
