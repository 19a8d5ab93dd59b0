#pragma once
#include "PnEntitiesLayer.h"
// What the entities ask of the model they lie in: whether a part instance is
// shown; what the symbol instance drawing a definition's members lends them;
// a new member's place in the current part and an entity taking another's
// place in its part's drawing order; of the current model, its limits, extents and drawing scale
// (for printing), and the next number of an OLE item; of a model, the host document that shows it.
// The model layer answers: it installs its link at library load. Without a link, as in the tests of
// the entities, there is no model: a part instance is not shown and nothing else is answered.
#include <cstdint>

#include "pnshape/PnGePoint.h"
#include "pnstore/PsAttrib.h"

class PnDbEntity;
class PnDbObject;
class PnDbModel;
class PnHostDocument;

class PnEntityModelLink {
public:
    // Whether a part instance (kind 13) is shown.
    virtual bool PartShown(const PnDbEntity* part) = 0;
    // What the symbol instance being drawn lends the members of the symbol
    // definition that owns them (false: the owner is none, or no instance
    // draws it).
    virtual bool LentAttrib(const PnDbObject* owner, PsAttrib& out) = 0;
    // The entity joins the current part's data (nothing without one).
    virtual void AddToCurrentPart(PnDbEntity* entity) = 0;
    // In its part data's drawing order, the entity takes the place of the
    // one it replaces (nothing when its owner is no part data).
    virtual void TakeOrderPlace(PnDbEntity* entity, const PnDbEntity* replaced) = 0;
    // Of the current model (false: none): its limits and extents; its
    // drawing scale (1 without a current model); the number for the next OLE
    // item (the fallback without a current model).
    virtual bool Limits(PnGePoint& min, PnGePoint& max) = 0;
    virtual bool Extents(PnGePoint& min, PnGePoint& max) = 0;
    virtual double DrawScale() = 0;
    virtual std::int32_t NextOleItemId(std::int32_t fallback) = 0;
    virtual PnHostDocument* Document(const PnDbModel* model) = 0;

protected:
    // A link lives as long as the library.
    ~PnEntityModelLink() = default;
};

// The link installed (null: none).
PnEntityModelLink* GfEntityModelLink();
// Installs a link (null: none); the one it replaces comes back.
PnEntityModelLink* GfSetEntityModelLink(PnEntityModelLink* link);
