#pragma once
#include "PnInteractionLayer.h"
// Split lists: a set of curves and, for each, the points where the others
// cross it, so that boundary curves can be cut at their mutual crossings
// before hatch loops are traced.
#include <cstdint>

#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnDbCurve;
class PnDbEntList;
class PnPickList;

struct PNSTORE_EXPORT _NEW_SPLIST_ITEM {
    PnDbCurve* curve = nullptr;
    std::int32_t count = 0;
    // Owned (new[]), in the order found, without near-duplicates.
    PnGePoint* points = nullptr;
};

struct PNSTORE_EXPORT _NEW_SPLIST {
    std::int32_t count = 0;
    _NEW_SPLIST_ITEM* items = nullptr;
    // Set when the curves are copies made for the list: freeing the list
    // frees them.
    short ownsCurves = 0;
};

// The picked curves in pick order (copies with `copy`); null when none is
// a curve.
PNSTORE_EXPORT _NEW_SPLIST* GfMallocNewSplitList(const PnPickList* list, short copy);
// The curves of the list in order; entities that are not curves are left
// out. An empty list gives a split list of 0 items.
PNSTORE_EXPORT _NEW_SPLIST* GfMallocNewSplitList(const PnDbEntList* list);
// Finds the crossing points of every pair of curves; 1.
PNSTORE_EXPORT short GfMakeNewSplitList(_NEW_SPLIST* split);
// Adds a point to item `index` unless it holds one within 10 tolerances.
PNSTORE_EXPORT void GfAddSplitPoint(_NEW_SPLIST* split, int index, const PnGePoint& p);
PNSTORE_EXPORT void GfFreeNewSplitList(_NEW_SPLIST* split);
