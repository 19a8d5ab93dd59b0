#pragma once
// The small routines the I-DEAS drawing readers share: placing points by a
// 2 by 3 matrix, mirrors, measured lengths, the dimension and arrow tables,
// and the attribute codes of the files.
//
// A matrix is six doubles in rows, (m0 m1 m2; m3 m4 m5): a point (x, y) of
// weight w goes to (m0 x + m1 y + m2 w, m3 x + m4 y + m5 w).
#include <cstdint>

#include "corvane/VcEntity.h"
#include "corvane/VcPoint2D.h"

namespace ravelport::detail {

VcPoint2D IdeasTransformPoint(const double m[6], VcPoint2D p, double w);
// The reflection about the line through p1 and p2: 1. Two points closer
// than 1e-7 make no line: the identity and 0.
int IdeasMirrorMatrix(VcPoint2D p1, VcPoint2D p2, double out[6]);
// |(p2 - p1) . direction| into out: 0 when that is 0 or 1e12 (within
// 1e-7), else 1.
int IdeasProjectedLength(VcPoint2D p1, VcPoint2D p2, VcPoint2D direction, double* out);
// out = value; a positive value sets bit 0 (IdeasSetFlag0) or bit 1
// (IdeasSetFlag1) of the flag set, whose other bits stay.
void IdeasSetFlag0(int value, int32_t* flags, int* out);
void IdeasSetFlag1(int value, int32_t* flags, int* out);
// The dimension kind (201 linear, 206 radius, 207 diameter, 208 angular,
// 211 label, 215 leader) and the linear orientation of an I-DEAS dimension
// type; another type sets nothing. 1.
int IdeasDimensionKind(int type, short* kind, int* orientation);
// The arrowhead kinds and options of an arrow code: out[0], out[1] the
// kinds, out[2], out[3] the options.
void IdeasTextPosition(int code, short out[4]);
// The angle of the line through the two points in degrees, -90 to 90
// (90 for a vertical line). 1.
int IdeasLineAngle(VcPoint2D p1, VcPoint2D p2, double* out);
// 1 when |a - b| < 1e-7, else 0.
int IdeasNearlyEqual(double a, double b);

// The attribute record the next entity takes: the colour code as a colour,
// and with a style the style code as width and line type (codes 7, 8, 15,
// 16 and those outside 1 to 22 keep the width and line type as they are);
// without, width and line type 0.
struct IdeasAttributes {
    VS_ATTRIB attrib{0, 0.0, 0xFFFFFF};
    void Set(bool withStyle, int colour, int style);
};

} // namespace ravelport::detail
