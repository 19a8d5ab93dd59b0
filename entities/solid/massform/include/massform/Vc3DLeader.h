#pragma once
// The 3D leader (type 319): a leader line (a polyline, or for angular
// dimensions a circular arc) with an arrowhead at its first point. Both
// parts are ordinary 3D entities owned by the leader, which hands drawing,
// boxing and the approximating polylines to them.
//
// Arrow types: 1 wedge (open V), 2 triangle outline, 3 filled triangle,
// 4 none, 5 circle, 6 filled circle (drawn as 5), 7 rectangle outline,
// 8 filled rectangle, 9 slash, 10 the automatic filled triangle; any other
// type has no arrowhead.
#include "corvane/VsRecords3D.h"
#include "massform/VcCurve.h"

// End flags of the arc leaders: which end of the arc the arrowhead takes.
inline constexpr int VD_LEADER_END_HEAD = 0x900;
inline constexpr int VD_LEADER_END_TAIL = 0x901;

class MASSFORM_EXPORT Vc3DLeader : public Vc3DEntity {
public:
    // Arrow of height h (along the leader) and width w (across) at the
    // first point of a polyline leader. The last argument is not used.
    Vc3DLeader(int type, double h, double w, VS_3DPOLYLINE line, VS_ATTRIB attrib,
               VcPoint3D* unused);
    // The arrowhead from ready points (a polygon for type 3, else a
    // polyline) on a polyline leader; height and width 0.
    Vc3DLeader(int type, VS_3DPOLYLINE arrow, VS_3DPOLYLINE line, VS_ATTRIB attrib,
               VcPoint3D* unused);
    // The same on an arc leader.
    Vc3DLeader(int type, VS_3DPOLYLINE arrow, VS_3DARC arc, VS_ATTRIB attrib, VcPoint3D* unused);
    // The general form: with arcFlag 0 a polyline leader, otherwise an arc
    // about centre from the first to the second point (their order by
    // endFlag, the shorter way round normal). The arrow lies in the plane
    // square to normal ((0, 0, 1) when null). The radius is not used.
    Vc3DLeader(int type, double h, double w, VS_3DPOLYLINE line, int arcFlag, int endFlag,
               double radius, VcPoint3D centre, VS_ATTRIB attrib, VcPoint3D* normal);
    // Deletes both parts.
    ~Vc3DLeader() override;
    Vc3DLeader(const Vc3DLeader&) = delete;
    Vc3DLeader& operator=(const Vc3DLeader&) = delete;

    // The boxes of both parts (of type 10, the first two arrow points); 0.
    short SetMBox() override;
    // The arrowhead, then the line; 0.
    short Draw(VcGL* gl) override;
    // Both parts, then the box; 0.
    short Transform(VcTMat& m) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // A leader record (214; form the arrow type 1 to 9, else 0) over the
    // points of the line's polyline, x and y in the plane z of the arrow
    // point. Nothing (0) without a line point.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // To both parts; 0.
    short MakeAproxPoly(double tolerance) override;

    // The IGES form number of an arrow type.
    static int IgesForm(int type);
    // The points the IGES record writes: the line's polyline (for an arc,
    // its approximating polyline); count 0 without.
    VS_3DPOLYLINE LinePoints() const;

    int arrowType = 0;
    double arrowHeight = 0.0;
    double arrowWidth = 0.0;
    Vc3DEntity* arrow = nullptr; // owned
    Vc3DEntity* line = nullptr;  // owned

private:
    short MakeArrow(int type, VcPoint3D tip, VcPoint3D next, double h, double w, int arcFlag,
                    int endFlag, double radius, VcPoint3D centre, VcPoint3D* normal);
    short MakeArrow(int type, VS_3DPOLYLINE points, VcPoint3D* unused);
    VcPoint3D GetHead2TailDir(double unused, VcPoint3D unusedPoint, int endFlag, VcPoint3D tip,
                              VcPoint3D next) const;
    VS_ATTRIB PartAttrib() const;
};
