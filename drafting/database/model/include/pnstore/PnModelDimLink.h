#pragma once
#include "PnModelLayer.h"
// What the model asks of its dimensions: whether an entity is one, the
// dimension style and text style it follows, its arrows, the two points a
// linear kind measures, and its own copy of a style's records made anew; a
// text style replaced in a dimension, a dimension style replaced in a part's
// dimensions, and a model's dimensions drawn by an arrow symbol erased.
// The dimensions answer: they install their link at library load. Without a
// link, as in the tests of the model, no entity is a dimension.
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDimRecords.h"

class PnDbDimStyleTableRecord;
class PnDbEntity;
class PnDbModel;
class PnDbPartData;
class PnDbSymbolTableRecord;
class PnDbSymDefTableRecord;
class PnDbTextStyleTableRecord;

class PnModelDimLink {
public:
    virtual bool IsDimension(const PnDbEntity* entity) = 0;
    // The dimension's record of the type (7 dimension style, 6 text style);
    // null for other types and other entities.
    virtual PnDbSymbolTableRecord* StyleOf(const PnDbEntity* entity, short recordType) = 0;
    virtual bool Arrow(const PnDbEntity* entity, _ARROW& out) = 0;
    virtual void SetArrow(PnDbEntity* entity, const _ARROW& arrow) = 0;
    // A linear kind's measured points (false for other kinds).
    virtual bool MeasuredPoints(const PnDbEntity* entity, PnGePoint& start, PnGePoint& end) = 0;
    // A dimension of the style with a copy of its records takes them anew.
    virtual void RenewOwnRecords(PnDbEntity* entity, const PnDbDimStyleTableRecord* style) = 0;
    virtual void ReplaceTextStyle(PnDbEntity* entity, const PnDbTextStyleTableRecord* from,
                                  PnDbTextStyleTableRecord* to) = 0;
    virtual void MergeDimStyle(PnDbPartData* data, const PnDbDimStyleTableRecord* from,
                               PnDbDimStyleTableRecord* to, short toLocal) = 0;
    virtual void DrawDimWithErase(PnDbModel* model, const PnDbSymDefTableRecord* arrow) = 0;
    // A dimension of one of the kinds 201 to 215 takes a new draw scale
    // (other entities stay as they are).
    virtual void UpdateWithDrawScale(PnDbEntity* entity, double ratio) = 0;

protected:
    // A link lives as long as the library.
    ~PnModelDimLink() = default;
};

// The link installed (null: none).
PnModelDimLink* GfModelDimLink();
// Installs a link (null: none); the one it replaces comes back.
PnModelDimLink* GfSetModelDimLink(PnModelDimLink* link);
