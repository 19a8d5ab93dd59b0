#pragma once
#include "PnFontsLayer.h"
// What the fonts ask of the entities when a text is exploded into them:
// line and arc entities made and freed, and a glyph's contours filled (on
// the surface, or as hatch entities in the list). The entities answer: they
// install their link at library load. Without a link, as in the tests of the
// fonts, an exploded text makes no entities and its contours stay unfilled.
#include <cstdint>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeTypes.h"
#include "pnstore/PnGL.h"

class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;

class PnFontEntityLink {
public:
    virtual PnDbEntity* NewLine(std::int16_t colour, PnDbLinetypeTableRecord* linetype,
                                double width, double scale, PnDbLayerTableRecord* layer,
                                const PnGePoint& start, const PnGePoint& end, PeLineType kind) = 0;
    virtual PnDbEntity* NewArc(std::int16_t colour, PnDbLinetypeTableRecord* linetype, double width,
                               double scale, PnDbLayerTableRecord* layer, PeArcType kind,
                               const PnGePoint& centre, double radius, double start,
                               double end) = 0;
    virtual void Delete(PnDbEntity* entity) = 0;
    virtual void FillContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours,
                              short colour, PnDbEntityList* list) = 0;

protected:
    // A link lives as long as the library.
    ~PnFontEntityLink() = default;
};

// The link installed (null: none).
PnFontEntityLink* GfFontEntityLink();
// Installs a link (null: none); the one it replaces comes back.
PnFontEntityLink* GfSetFontEntityLink(PnFontEntityLink* link);
