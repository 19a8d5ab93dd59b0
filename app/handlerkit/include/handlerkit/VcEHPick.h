#pragma once
// The picking tool base: entities and model points under the cursor, and
// the markers that show them. Picks run an OpenGL selection pass over the
// model on the calling thread; a drawing pass of the view that runs at that
// moment is stopped first and started again afterwards, so a pick never
// waits for a slow picture.
#include <cstdint>

#include "corvane/VcPoint3D.h"

#include "handlerkit/VcEH.h"
#include "handlerkit/handlerkit_export.h"

class VcEntity;

// One pick: the names of the nearest selection record, its document, its
// entity and the member of a container entity that was hit (or null).
struct HANDLERKIT_EXPORT VcPickEntity {
    uint32_t fileId = 0;
    uint32_t entityId = 0;
    VcFile* file = nullptr;
    VcEntity* entity = nullptr;
    VcEntity* subEntity = nullptr;
};

class HANDLERKIT_EXPORT VcEHPick : public VcEH {
public:
    VcEHPick(VcEHDB* db, int type, int rubberKind);
    // A throw-away picker of the table (type 0, no rubber band).
    explicit VcEHPick(VcEHDB* db);
    ~VcEHPick() override;

    // Forget the hover marker.
    short Activated(dvp::DvDC* dc) override;
    short Deactivated(dvp::DvDC* dc) override;
    // The base's first point. The hover pick stays in pickPoints (while
    // hoverFound is set) for the derived tool's click to reuse.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // With hoverPick set, picks a point under the cursor and marks it; then
    // the base's rubber band.
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    // The entity at a point (a == b, within the context's pick aperture) or
    // inside the rectangle a-b: the pick record (owned by the picker, valid
    // until its next pick), null when nothing is there. Among the hits of a
    // 2D drawing the entity nearest to the point wins, in 3D the nearest in
    // depth.
    VcPickEntity* SelectPickEntity(dvp::DvDC* dc, dvui::DvPoint a, dvui::DvPoint b);
    // A model point of the entity under the point into out[0] (out holds
    // three points; some modes fill all three), by the entity's Pick mode
    // (1 the point under the cursor). 0 when found, 1 otherwise.
    short SelectPickPoint(dvp::DvDC* dc, dvui::DvPoint p, VcPoint3D out[3], short mode);
    // The entity drawn in the highlight pen on dc. 0; 1 when it cannot be
    // drawn now (no context, or a drawing pass runs).
    short HighLight(dvp::DvDC* dc, VcEntity* entity);
    // Square markers at `count` model points; with `refresh` the tools'
    // earlier drawing is wiped first, with `remember` the first marker's
    // device position becomes the hover position. 0.
    short HighLightPoint(dvp::DvDC* dc, VcPoint3D* points, int count, short refresh,
                         short remember);
    // A square marker of `size` pixels (markerRadius when 0) around p,
    // inverting.
    short DrawVertex(dvp::DvDC* dc, dvui::DvPoint& p, short size);
    // A filled square marker in a colour given as red, green, blue in 0..1.
    short DrawVertexwithColor(dvp::DvDC* dc, dvui::DvPoint& p, VcPoint3D rgb);

    int hoverX = -1; // device position of the last hover marker
    int hoverY = -1;
    short hoverPick = 0;  // 1: mouse moves pick under the cursor
    short hoverFound = 0; // 1 while pickPoints hold the hover pick
    VcPoint3D pickPoints[3];
    VcPickEntity* pickEntity = nullptr; // owned: the last pick
    short highlighted = 0;              // 1 while a highlight is on the screen
    short snapMode = 0;                 // the dimension tools' snap mode
};
