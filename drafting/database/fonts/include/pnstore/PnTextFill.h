#pragma once
#include "PnFontsLayer.h"
// The fill of one glyph's contours on the current output, shared by the
// text drawings.
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnFontEntityLink.h"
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
inline void Keep(PnDbEntityList* list, PnDbEntity* entity) {
    if (list)
        list->AddTail(entity);
    else if (PnFontEntityLink* link = GfFontEntityLink())
        link->Delete(entity);
}

// A line or an arc entity in the colour (from exploded text), through the
// entities; null without them.
inline PnDbEntity* NewLine(short colour, const PnGePoint& a, const PnGePoint& b, PeLineType kind,
                           PnDbLinetypeTableRecord* linetype = nullptr, double width = 0.0,
                           double scale = 1.0, PnDbLayerTableRecord* layer = nullptr) {
    PnFontEntityLink* link = GfFontEntityLink();
    return link ? link->NewLine(colour, linetype, width, scale, layer, a, b, kind) : nullptr;
}
inline PnDbEntity* NewArc(short colour, PeArcType kind, const PnGePoint& centre, double radius,
                          double start, double end, PnDbLinetypeTableRecord* linetype = nullptr,
                          double width = 0.0, double scale = 1.0,
                          PnDbLayerTableRecord* layer = nullptr) {
    PnFontEntityLink* link = GfFontEntityLink();
    return link ? link->NewArc(colour, linetype, width, scale, layer, kind, centre, radius, start,
                               end)
                : nullptr;
}

} // namespace pnfonts
