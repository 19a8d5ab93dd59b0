#pragma once
// What the arc, the circle and the ellipse share: points of their frame,
// picking, the transform of the frame and the plane matrix of their IGES
// records.
#include <cstdint>
#include <cstdio>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcTMat.h"

class VcCurve;
class VcGL;

namespace massform::detail {

// centre + X rx cos a + Y ry sin a.
VcPoint3D ConicPoint(const VcPoint3D& centre, const VcPoint3D& x, const VcPoint3D& y, double rx,
                     double ry, double a);

// Unit axes: x made unit ((1, 0, 0) when it has no length), y made unit
// and square to x (a perpendicular of x when it has no length or runs
// along x).
void UnitFrame(VcPoint3D& x, VcPoint3D& y);

// Picks of the conic curves: mode 1 to 3 on the polyline (the view's
// answer), mode 4 the centre into out[0] (0); other modes 1.
short PickConic(VcCurve& curve, VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out,
                const VcPoint3D& centre);

// The transform of a conic curve: the centre moved and the axes turned by
// m (kept unit and square), the radius along x (and, when given, the one
// along y) scaled by the length its axis took, then the coarse polyline
// and the box.
void TransformConic(VcCurve& curve, VcTMat& m, VcPoint3D& centre, VcPoint3D& x, VcPoint3D& y,
                    double& rx, double* ry);

// Writes the matrix from the frame (origin centre, axes x, y) to the model
// as entity 124 and gives its directory pointer; toFrame receives the
// matrix into the frame.
uint32_t WriteFrameMatrix(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const VcPoint3D& origin, const VcPoint3D& x, const VcPoint3D& y,
                          VcTMat* toFrame);

} // namespace massform::detail
