/*
 * Builds a list of curves, gathers on each item the points where the curves cross one another, and
 * frees it all again. One of the two GfMallocNewSplitList overloads makes the list,
 * GfMakeNewSplitList intersects the curves and hands each point to GfAddSplitPoint, and
 * GfFreeNewSplitList releases it. The ownsCurves flag, fixed at creation, decides whether that
 * release deletes the curves too.
 */
#include "pnstore/PnSplitList.h"

#include <algorithm>
#include <new>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnPickList.h"

namespace {

_NEW_SPLIST* MakeList(const std::vector<PnDbCurve*>& curves, short owns) {
    auto* split = new (std::nothrow) _NEW_SPLIST;
    if (!split)
        return nullptr;
    split->ownsCurves = owns;
    split->count = static_cast<std::int32_t>(curves.size());
    if (!curves.empty()) {
        split->items = new (std::nothrow) _NEW_SPLIST_ITEM[curves.size()];
        if (!split->items) {
            delete split;
            return nullptr;
        }
        for (std::size_t i = 0; i < curves.size(); ++i)
            split->items[i].curve = curves[i];
    }
    return split;
}

} // namespace

// An empty pick list gives null, but a pick list holding entities without a curve among them gives
// a list with zero items.
_NEW_SPLIST* GfMallocNewSplitList(const PnPickList* list, short copy) {
    if (!list || list->GetCountGeoType() == 0)
        return nullptr;
    std::vector<PnDbCurve*> curves;
    for (POSITION p = list->Records().GetHeadPosition(); p;) {
        const PsPickEnt* pick = list->Records().GetNext(p);
        auto* curve = dynamic_cast<PnDbCurve*>(pick->m_pEntity);
        if (!curve)
            continue;
        if (copy) {
            auto* dup = dynamic_cast<PnDbCurve*>(curve->_Copy());
            if (!dup)
                continue;
            dup->SetPickEnt(nullptr);
            curve = dup;
        }
        curves.push_back(curve);
    }
    _NEW_SPLIST* split = MakeList(curves, copy ? 1 : 0);
    // MakeList leaves the curves alone when it fails, so the copies made above are deleted here;
    // borrowed curves must stay.
    if (!split && copy)
        for (PnDbCurve* c : curves)
            delete c;
    return split;
}

_NEW_SPLIST* GfMallocNewSplitList(const PnDbEntList* list) {
    if (!list)
        return nullptr;
    std::vector<PnDbCurve*> curves;
    for (POSITION p = list->GetHeadPosition(); p;)
        if (auto* curve = dynamic_cast<PnDbCurve*>(list->GetNext(p)))
            curves.push_back(curve);
    return MakeList(curves, 0);
}

// Points within ten tolerances of a stored one are dropped as duplicates. The rest are kept in the
// order found, not sorted along the curve.
void GfAddSplitPoint(_NEW_SPLIST* split, int index, const PnGePoint& p) {
    if (!split || index < 0 || index >= split->count)
        return;
    _NEW_SPLIST_ITEM& item = split->items[index];
    for (int k = 0; k < item.count; ++k)
        if (item.points[k].IsEqualTo(p, 10.0 * gvGeoTol))
            return;
    auto* grown = new PnGePoint[static_cast<std::size_t>(item.count) + 1];
    for (int k = 0; k < item.count; ++k)
        grown[k] = item.points[k];
    grown[item.count] = p;
    delete[] item.points;
    item.points = grown;
    ++item.count;
}

// Pairs are visited once, with j above i: three curves give (0,1), (0,2) and (1,2). No curve is
// tested against itself.
short GfMakeNewSplitList(_NEW_SPLIST* split) {
    if (!split)
        return 1;
    constexpr int kRoom = 100;
    PnGePoint pts[kRoom];
    for (int i = 0; i < split->count; ++i) {
        PnDbCurve* a = split->items[i].curve;
        for (int j = i + 1; j < split->count; ++j) {
            PnDbCurve* b = split->items[j].curve;
            if (!a || !b)
                continue;
            int n = 0;
            a->IntersectWith(b, n, pts, gvGeoTol, 0);
            n = std::min(n, kRoom);
            for (int k = 0; k < n; ++k) {
                // A crossing at a curve's own end does not split it, so a T junction adds a point
                // to the through curve only.
                if (!a->SameOfEnd(&pts[k], gvGeoTol))
                    GfAddSplitPoint(split, i, pts[k]);
                if (!b->SameOfEnd(&pts[k], gvGeoTol))
                    GfAddSplitPoint(split, j, pts[k]);
            }
        }
    }
    return 1;
}

void GfFreeNewSplitList(_NEW_SPLIST* split) {
    if (!split)
        return;
    for (int i = 0; i < split->count; ++i) {
        delete[] split->items[i].points;
        if (split->ownsCurves)
            delete split->items[i].curve;
    }
    delete[] split->items;
    delete split;
}
