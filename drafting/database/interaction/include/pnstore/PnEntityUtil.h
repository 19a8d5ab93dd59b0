#pragma once
#include "PnInteractionLayer.h"
// Entity utilities of the editing commands: exploding entities into their
// pieces in the current model, choosing the trim end of a curve, the point
// nearest a pick along a curve, the free end of a chained curve, fillet
// centres of two entities, scaling points and grid counts.
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/pnstore_export.h"

class PnDbCurve;
class PnDbEntity;
class PnObList;
class PnPickList;

// Explodes the entity into the current model's work part: it is erased on
// every window and, with remove, taken out of the model and freed. With
// recursive, texts and symbol instances among the pieces are exploded in
// turn (and freed once their own pieces are in the model). 1 when it
// exploded.
PNSTORE_EXPORT short GfExplodeEnt(PnDbEntity* entity, short recursive, short remove);
// The same for every entity of the list, which is emptied at the end.
PNSTORE_EXPORT void GfExplodeEntList(PnObList* entities, short recursive, short remove);
// The same for every picked entity, each erased through its own part and
// matrix; with remove the pick list is emptied.
PNSTORE_EXPORT void GfExplodeEntList(PnPickList* picks, short recursive, short remove);

// 1 for the start end, 2 for the end end of the curve to trim; both points
// become their projections on the curve unless the pick lies on an end. 0
// for an entity that is not a curve.
PNSTORE_EXPORT int GfFindTrimVertex(PnDbEntity* curve, PnGePoint* pick, PnGePoint* other,
                                    double tol);
// The point nearest the pick along the curve; the points are sorted by
// their parameter on it. The pick itself for no points.
PNSTORE_EXPORT PnGePoint GfFindNearPoint(PnDbEntity* curve, int count, PnGePoint* points,
                                         PnGePoint pick);
// 1 and the far end of next when next touches an end of curve; else 0
// (point untouched).
PNSTORE_EXPORT short GfFindNextPoint(const PnDbCurve* curve, const PnDbCurve* next,
                                     PnGePoint& point);
// Fillet centres at the distance of both entities' geometry curves.
PNSTORE_EXPORT int GfBisectDbEntEnt(const PnDbEntity* e1, const PnDbEntity* e2, double distance,
                                    int s1, int s2, int& count, PnGePoint* points);

// 0 for a length of exactly 0, else the whole cells of the length (towards
// zero) plus 1; 0 for a cell of no size.
PNSTORE_EXPORT int GfCalcCompressGridNo(double cell, double length);
