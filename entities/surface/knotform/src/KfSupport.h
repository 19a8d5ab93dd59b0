#pragma once
// Helpers the entities of knotform share: walking entity lists, the affine
// matrix form of a transform, the output of a property text, comparing
// stored control-point values.
#include <cmath>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "curvanta/types.h"

class VcLoop;

namespace knotform::detail {

// The non-null members of a list, in order; none for a null list.
inline std::vector<VcEntity*> Members(const VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        if (auto* e = static_cast<VcEntity*>(list->GetNext(pos)))
            out.push_back(e);
    return out;
}

// A surface record with its net and both knot vectors.
inline bool HasArrays(const VK_SURFACE* sf) {
    return sf && sf->net && sf->net->rows && sf->knotsU && sf->knotsU->data && sf->knotsV &&
           sf->knotsV->data && sf->net->lastRow >= 0 && sf->net->lastCol >= 0 &&
           sf->knotsU->last >= 0 && sf->knotsV->last >= 0;
}

inline bool Near(double a, double b, double tol) {
    return std::fabs(a - b) <= tol;
}

inline bool Near(const VK_CPOINT& a, const VK_CPOINT& b, double tol) {
    return Near(a.x, b.x, tol) && Near(a.y, b.y, tol) && Near(a.z, b.z, tol) && Near(a.w, b.w, tol);
}

// The matrix in the row-vector array form of curvanta's transforms, with
// the last column of an affine map: the points move as VcTMat::TransformPoint
// moves them, whatever the matrix holds in its last column.
inline void AffineArray(const VcTMat& t, double a[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = c == 3 ? (r == 3 ? 1.0 : 0.0) : t.m[4 * r + c];
}

// The matrix moves without changing shape or size (a turn, a mirror, a
// shift): its 3 by 3 part is orthonormal.
inline bool IsMotion(const VcTMat& t) {
    const double* m = t.m;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            const double d =
                m[4 * i] * m[4 * j] + m[4 * i + 1] * m[4 * j + 1] + m[4 * i + 2] * m[4 * j + 2];
            if (!(std::fabs(d - (i == j ? 1.0 : 0.0)) <= 1e-12))
                return false;
        }
    return true;
}

// The determinant of the matrix's 3 by 3 part: negative for a mirroring.
inline double Determinant3(const VcTMat& t) {
    const double* m = t.m;
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// A property text appended to the caller's string, or sent to the view's
// output window when there is none.
inline void Emit(VcGL* gl, VcString* out, VcString& text) {
    if (out)
        *out += text;
    else if (gl)
        gl->PrintOnOutPutWnd(text, 0, 0, 0, nullptr, nullptr);
}

// The model curve with the identifier, outer loop first, then the inner
// loops in order; null when none has it.
VcEntity* FindModelCurve(VcLoop* outer, VcLoop** inner, int innerCount, unsigned id);

// The curves of the list in reverse order, each turned to run the other
// way (the same point set); curves of a kind that cannot be turned stay as
// they are.
void ReverseCurves(VcList* list);
// Both lists of the loop reversed: the face then lies on the other side of
// its loops.
void ReverseLoop(VcLoop* loop);

} // namespace knotform::detail
