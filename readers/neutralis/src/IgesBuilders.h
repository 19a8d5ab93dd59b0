#pragma once
// The builders of the IGES entity types, one per type, and the attribute
// mappings they share. Each reads its entity's parameters through the
// context's cursor and gives what its mode asks (IgesBuilt.h), or nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VcMinMax.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"

#include "IgesBuilt.h"
#include "igesfile/VcIgesParams.h"

namespace neutralis::detail {

struct IgesEntityContext;

// The builder of an entity type; null when the type has none.
using IgesBuilder = IgesBuilt (*)(IgesEntityContext& e);
IgesBuilder FindBuilder(int type);

// Directory pointers to the members a compound entity of this type builds
// (read from its parameters), for finding which entries are members.
void MemberPointers(int type, int form, const VcIgesParams& params, std::vector<int>& out);
// Whether an associativity instance (402) of this form is a group.
bool IsGroupForm(int form);
// Whether entities of this type point to members at all.
bool HasMemberPointers(int type);

// Curves.
IgesBuilt BuildCircularArc(IgesEntityContext& e);    // 100
IgesBuilt BuildCompositeCurve(IgesEntityContext& e); // 102
IgesBuilt BuildConicArc(IgesEntityContext& e);       // 104
IgesBuilt BuildCopiousData(IgesEntityContext& e);    // 106
IgesBuilt BuildLine(IgesEntityContext& e);           // 110
IgesBuilt BuildSplineCurve(IgesEntityContext& e);    // 112
IgesBuilt BuildPoint(IgesEntityContext& e);          // 116
IgesBuilt BuildRationalCurve(IgesEntityContext& e);  // 126
// Surfaces.
IgesBuilt BuildPlane(IgesEntityContext& e);             // 108
IgesBuilt BuildSplineSurface(IgesEntityContext& e);     // 114
IgesBuilt BuildRuledSurface(IgesEntityContext& e);      // 118
IgesBuilt BuildRevolvedSurface(IgesEntityContext& e);   // 120
IgesBuilt BuildTabulatedCylinder(IgesEntityContext& e); // 122
IgesBuilt BuildDirection(IgesEntityContext& e);         // 123 (nothing: read by its users)
IgesBuilt BuildRationalSurface(IgesEntityContext& e);   // 128
IgesBuilt BuildPlaneSurface(IgesEntityContext& e);      // 190
// Trimming.
IgesBuilt BuildBoundary(IgesEntityContext& e);       // 141
IgesBuilt BuildCurveOnSurface(IgesEntityContext& e); // 142
IgesBuilt BuildBoundedSurface(IgesEntityContext& e); // 143
IgesBuilt BuildTrimmedSurface(IgesEntityContext& e); // 144
// Solids, B-rep and finite elements.
IgesBuilt BuildNode(IgesEntityContext& e);          // 134 (nothing: read by the elements)
IgesBuilt BuildFiniteElement(IgesEntityContext& e); // 136
IgesBuilt BuildBlock(IgesEntityContext& e);         // 150
IgesBuilt BuildCylinder(IgesEntityContext& e);      // 154
IgesBuilt BuildSphere(IgesEntityContext& e);        // 158
IgesBuilt BuildTorus(IgesEntityContext& e);         // 160
IgesBuilt BuildExtrusion(IgesEntityContext& e);     // 164
IgesBuilt BuildBrepObject(IgesEntityContext& e);    // 186
IgesBuilt BuildFace(IgesEntityContext& e);          // 510
IgesBuilt BuildShell(IgesEntityContext& e);         // 514
// Annotation.
IgesBuilt BuildAngularDim(IgesEntityContext& e);  // 202
IgesBuilt BuildDiameterDim(IgesEntityContext& e); // 206
IgesBuilt BuildLabel(IgesEntityContext& e);       // 210
IgesBuilt BuildNote(IgesEntityContext& e);        // 212
IgesBuilt BuildLeader(IgesEntityContext& e);      // 214
IgesBuilt BuildLinearDim(IgesEntityContext& e);   // 216
IgesBuilt BuildOrdinateDim(IgesEntityContext& e); // 218
IgesBuilt BuildNothing(IgesEntityContext& e);     // 220, 230
IgesBuilt BuildRadiusDim(IgesEntityContext& e);   // 222
IgesBuilt BuildSymbol(IgesEntityContext& e);      // 228
// Structure.
IgesBuilt BuildSubfigure(IgesEntityContext& e);     // 308
IgesBuilt BuildAssociativity(IgesEntityContext& e); // 402
IgesBuilt BuildInstance(IgesEntityContext& e);      // 408

// A curve record as the context's mode asks: moved by the entity's matrix
// (when transform), then the record itself (raw) or its curve entity.
// Nothing, with a message ending in why, for no curve.
IgesBuilt CurveResult(IgesEntityContext& e, CurvePtr curve, bool transform, const std::string& why);
// The same for a surface record, always moved by the matrix.
IgesBuilt SurfaceResult(IgesEntityContext& e, SurfacePtr surface, const std::string& why);

// The base surface of a face, built raw: a surface record, or an analytic
// plane record (isPlane), which an unbounded plane always gives. False, with
// a message, when it gives neither.
bool BaseSurface(IgesEntityContext& e, int pointer, SurfacePtr& surface, IgesPlane& plane,
                 bool& isPlane, const VcMinMax* box = nullptr);
// A plane record moved by a matrix: its point moved, its directions turned;
// false when the matrix flattens a direction.
bool MovePlaneBy(IgesPlane& plane, const VcTMat& m);
// The face of a base surface bounded by its loops, in the entity's colour and
// line type: an analytic plane face on a plane record (which needs an outer
// loop), otherwise the trimmed surface entity.
IgesBuilt FaceResult(IgesEntityContext& e, SurfacePtr surface, const IgesPlane& plane, bool isPlane,
                     LoopPtr outer, LoopList inner);

// Font 2001 text: trailing groups of "0000" cut, hexadecimal digit pairs
// decoded to bytes, then widened (VgIgesWidenText).
void VgIgesDecodeText(int fontCode, std::string& text);
// Two-byte characters from their 7-bit form to the 8-bit one ("#" marks a
// single-byte character).
void VgIgesWidenText(std::string& text);

// A colour value as red, green and blue from 0 to 1.
VcPoint3D IgesRgb(uint32_t color);
// IGES colour number to a colour value (red in the low byte): 1 black,
// 2 red, 3 green, 4 blue, 5 yellow, 6 magenta, 7 cyan; anything else white.
uint32_t VgIgesColor(int color);
// IGES line font pattern to the viewer's line type: 2 dashed 1, 3 phantom
// 4, 4 centerline 3, 5 dotted 2; anything else solid 0.
short VgIgesLineType(int lineFont);
// Normalises the normal in place and gives the reference direction of a
// plane about it (the world y axis projected into the plane, or the z axis
// when the normal lies along y); -1, nothing written, when the normal has
// no direction.
short VgIgesPlaneRefDir(double normal[3], double refDir[3]);

// The matrix as the row-vector array the NURBS kernel takes.
inline double (*Rows(VcTMat& m))[4] {
    return reinterpret_cast<double(*)[4]>(m.m);
}

} // namespace neutralis::detail
