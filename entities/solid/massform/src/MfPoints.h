#pragma once
// The point block that polylines and polygons own: a count and a plain
// heap block (malloc and free) of that many points.
#include <cstdint>

#include "corvane/VcMinMax.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"

namespace massform::detail {

// Replaces the block with copies of n points (none for n <= 0 or no
// points given).
void SetPoints(int& num, VcPoint3D*& points, int n, const VcPoint3D* from);
// n points at (0, 0, 0).
void AllocPoints(int& num, VcPoint3D*& points, int n);
void FreePoints(int& num, VcPoint3D*& points);
void BoxPoints(VcMinMax& box, int num, const VcPoint3D* points);
void TransformPoints(VcTMat& m, int num, VcPoint3D* points);
// 8192 for another count, 32768 for a differing point, else 0.
int32_t ComparePoints(int num, const VcPoint3D* points, int otherNum, const VcPoint3D* other);
// "    Number of Points", "    Points" and one line per point.
void DescribePoints(VcString& text, int num, const VcPoint3D* points);

} // namespace massform::detail
