#pragma once
// Markup made of member markups that it owns and draws, bounds and moves
// through: the plain group (609), the complex markup (a circle with a
// leader, 609), the four markup dimensions (610 to 613) and the two facet
// measurement callouts (614, 615). Each but the plain group keeps the points
// it was built from, which its record stores and which transform with it;
// members are built once, in the constructor, and are never saved.
#include <cstdio>

#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "redpen/VcMarkupEnt.h"

class REDPEN_EXPORT VcMarkupGroup : public VcMarkupEnt {
public:
    VcMarkupGroup();
    VcMarkupGroup(VS_ATTRIB attrib, short type);
    // Deletes the members.
    ~VcMarkupGroup() override;

    // Appends a member (owned from then on) and grows the box; 1 for null.
    short AddEntity(VcEntity* member);
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // Every member with the group's display byte.
    short Draw(VcGL* gl) override;
    // The same without the texts.
    short DrawBox(VcGL* gl) override;
    short Transform(VcTMat& m) override;
    VcList* GetEntList() override { return &members; }
    // The header alone ("3D_COMPLEX", view, attributes); 1.
    short SaveEntity(FILE* f) override;

    VcList members; // of VcEntity*, owned

protected:
    // Every member with the group's display byte and pen; the texts only
    // when asked.
    short DrawMembers(VcGL* gl, bool texts);
};

class REDPEN_EXPORT VcMarkupComplex : public VcMarkupGroup {
public:
    VcMarkupComplex();
    // A circle about the first point through the second, in the plane of
    // the axes, and a leader through the points after the first (when there
    // are two or more). The first point is removed from the caller's list
    // and deleted. Fewer than two points: an empty group.
    VcMarkupComplex(VcList* points, VcPoint3D xAxis, VcPoint3D yAxis, VS_ATTRIB attrib);
    ~VcMarkupComplex() override;

    short Transform(VcTMat& m) override;
    // "3D_COMPLEX" with every point given, the centre first.
    short SaveEntity(FILE* f) override;

    VcList keptPoints; // of VcPoint3D*, owned
    VcString commandText;
};

struct VS_MARKUP_DIM_LIN_3D {
    VcPoint3D CP;   // text position, the middle of the dimension line
    VcPoint3D SP;   // first measured point
    VcPoint3D EP;   // second measured point
    VcPoint3D SXP;  // far end of the first extension line
    VcPoint3D EXP;  // far end of the second extension line
    VcPoint3D SLP;  // dimension line start
    VcPoint3D ELP;  // dimension line end
    short TYPE = 0; // 1 to 4: SP is projected and ENDPT the picked point
    VcPoint3D ENDPT;
};

struct VS_MARKUP_DIM_DIA_3D {
    VcPoint3D CP;   // centre
    VcPoint3D SP;   // where the dimension meets the circle
    VcPoint3D SXP;  // leader end outside; SP when there is none
    VcPoint3D NZ;   // plane normal of the arrowheads
    short TYPE = 0; // 0 full circle (diameter), else an arc (radius)
};

struct VS_MARKUP_DIM_RAD_3D {
    VcPoint3D CP;  // centre (of curvature)
    VcPoint3D SLP; // where the dimension meets the arc
    VcPoint3D SXP; // leader end beyond SLP; SLP when there is none
    VcPoint3D NZ;
};

struct VS_MARKUP_DIM_ANG_3D {
    VcPoint3D CP;       // vertex
    VcPoint3D SP, EP;   // first extension line; equal when none
    VcPoint3D SLP, ELP; // second extension line; equal when none
    VcPoint3D SXP;      // arc start, on the first ray
    VcPoint3D EXP;      // arc end, on the second ray
    double R = 0.0;     // arc radius
};

// The dimension texts: a length with three decimals, "Ø" (the bytes A8 AA
// of the Korean code page) or "R" before the diameter or radius, the angle
// in degrees with one decimal.
class REDPEN_EXPORT VcMarkupDimLin : public VcMarkupGroup {
public:
    VcMarkupDimLin();
    // Extension lines, the dimension line with both arrowheads, with TYPE 1
    // to 4 the line from SP to ENDPT, the length |ELP - SLP| as the text.
    VcMarkupDimLin(VS_MARKUP_DIM_LIN_3D* record, VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VS_MARKUP_DIM_LIN_3D record;
    VcString commandText;
};

class REDPEN_EXPORT VcMarkupDimDia : public VcMarkupGroup {
public:
    VcMarkupDimDia();
    VcMarkupDimDia(VS_MARKUP_DIM_DIA_3D* record, VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VS_MARKUP_DIM_DIA_3D record;
    VcString commandText;
};

class REDPEN_EXPORT VcMarkupDimRad : public VcMarkupGroup {
public:
    VcMarkupDimRad();
    VcMarkupDimRad(VS_MARKUP_DIM_RAD_3D* record, VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VS_MARKUP_DIM_RAD_3D record;
    VcString commandText;
};

class REDPEN_EXPORT VcMarkupDimAng : public VcMarkupGroup {
public:
    VcMarkupDimAng();
    // A 36-point arc from the first ray to the second with both arrowheads,
    // the extension lines that are not degenerate, the angle as the text.
    VcMarkupDimAng(VS_MARKUP_DIM_ANG_3D* record, VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VS_MARKUP_DIM_ANG_3D record;
    VcString commandText;
};

// A leader to the annotated point SP with its coordinates as a label at EP.
class REDPEN_EXPORT VcMarkupDimFctVtx : public VcMarkupGroup {
public:
    VcMarkupDimFctVtx();
    VcMarkupDimFctVtx(VcPoint3D SP, VcPoint3D EP, VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VcPoint3D SP;
    VcPoint3D EP;
};

// The arc through SP and EP about CP, its radius, and the centre's
// coordinates at the label point (which is not kept).
class REDPEN_EXPORT VcMarkupDimFctArc : public VcMarkupGroup {
public:
    VcMarkupDimFctArc();
    VcMarkupDimFctArc(VcPoint3D SP, VcPoint3D EP, VcPoint3D CP, VcPoint3D labelPoint,
                      VS_ATTRIB attrib);
    short Transform(VcTMat& m) override;
    short SaveEntity(FILE* f) override;
    VcPoint3D SP;
    VcPoint3D EP;
    VcPoint3D CP;

private:
    VcPoint3D labelPoint_;
};
