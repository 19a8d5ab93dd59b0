#pragma once
// The reader's geometry routines over the file's numbers: points of the
// entities' kind from file integers, the symbology of a display header as
// entity attributes, and the small vector routines every element converter
// shares. The numbers and tables of the file itself are the file layer's
// (dgnfile/DgnElement.h).
#include <map>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcPoint2D.h"
#include "dgnfile/DgnElement.h"

void VgDgnPoint2D(int x, int y, double scale, VcPoint2D* out);
void VgDgnSymbology(const void* displayHeader, VS_ATTRIB* out);
// The fields of an element as the converters take them: its symbology as
// attributes, a file-integer point pair, a VAX double and a sign-magnitude
// angle, each read within the element.
VS_ATTRIB VgDgnElementAttrib(const cellplan::detail::DgnElement& e);
VcPoint2D VgDgnFilePoint(const cellplan::detail::DgnElement& e, size_t at, double scale);
double VgDgnStoredDouble(const cellplan::detail::DgnElement& e, size_t at, double scale);
double VgDgnStoredAngle(const cellplan::detail::DgnElement& e, size_t at);

short VgDgnSamePoint2D(VcPoint2D a, VcPoint2D b);
short VgDgnSameValue(double a, double b);
short VgDgnSamePoint3D(const double* a, const double* b);
void VgDgnDistance2D(VcPoint2D a, VcPoint2D b, double* out);
void VgDgnLength2D(VcPoint2D v, double* out);
void VgDgnUnit2D(VcPoint2D v, VcPoint2D* out);
void VgDgnRotate2D(const VcPoint2D* v, VcPoint2D* out, double degrees);
void VgDgnOffsetPoint(VcPoint2D* out, VcPoint2D p, VcPoint2D d, double t);
void VgDgnMidPoint(VcPoint2D a, VcPoint2D b, VcPoint2D* out);
// 0 with the intersection; 1 for parallel lines (out untouched: the caller
// picks its own point).
short VgDgnIntersectLines(VcPoint2D d1, VcPoint2D d2, VcPoint2D p1, VcPoint2D p2, VcPoint2D* out);
void VgDgnDirections(const int* four, VcPoint2D* u, VcPoint2D* v);
void VgDgnVectorAngle(VcPoint2D v, double* out);
void VgDgnArcAngles(VcPoint2D u1, VcPoint2D u2, double* start, double* end, double* sweep);
void VgDgnCopyPoint3D(const double* src, double* dst);
void VgDgnGrowBox(double* box, double x0, double y0, double z0, double x1, double y1, double z1);
void VgDgnInflateBox(double* box);
void VgDgnQuatMatrix(const double* q, double* m);
// The file an attachment names, found from the folder of the file that
// attaches it: a name relative to that folder or a full path of this
// machine, else a name written on another system by its last part; empty
// when there is none.
std::string VgDgnResolveReference(const std::string& folder, const std::string& name);
// What the load tells of texts drawn in the fallback TrueType face for want
// of a stroke font: one line, none when every text had its font. The counts
// are by the file's font number.
std::vector<std::string> DgnFallbackFontNote(const std::map<int, int>& textsByFont);
