#pragma once
// The fill of one glyph's contours on the current output, shared by the
// text drawings.
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnGL.h"

class PnGL;

namespace pnfonts {

// A contour whose box lies strictly inside another's is a hole of it; each
// outline is filled with its holes in the colour.
// With a list (explode), each outline becomes a hatch entity there instead.
void FillContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours, short colour,
                  PnDbEntityList* list = nullptr);

// A point through a matrix.
inline PnGePoint Through(const PnGeMatrix& m, const PnGePoint& p) {
    return PnGePoint(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2),
                     m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2), p.z);
}

// An entity made from text joins the list, or goes when there is none.
template <class E> void Keep(PnDbEntityList* list, E* entity) {
    if (list)
        list->AddTail(entity);
    else
        delete entity;
}

} // namespace pnfonts
