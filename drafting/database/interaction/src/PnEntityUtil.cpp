/*
 * Works on drawing entities through the current model and through their curve geometry. The
 * explode functions all end in one recursive routine, which draws and adds the pieces to the work
 * part but leaves the exploded entity alive; the caller frees it afterwards if asked to. The curve
 * functions get at the geometry by a dynamic cast, and when the entity is no curve they answer 0
 * or hand back the given point. They compare positions by parameter along the curve, so their
 * notion of near follows the curve and not the straight distance.
 */
#include "pnstore/PnEntityUtil.h"

#include <cmath>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnPickList.h"

namespace {

constexpr int kTextEnt = 6;
constexpr int kSymbolInstanceEnt = 10;

int Kind(const PnDbEntity* e) {
    return static_cast<int>(e->EntType());
}

// Explodes the entity into the work part; its pieces are drawn and added,
// texts and symbol instances among them exploded again with recursive.
// true when it exploded.
bool ExplodeInto(PnDbModel* model, PnDbEntity* entity, PnDbPart* erasePart,
                 const PnGeMatrix& eraseMatrix, short recursive) {
    PnDbPart* work = model->CurPart();
    PnObList pieces(10);
    if (!entity->Explode(pieces, work ? work->PartData() : nullptr))
        return false;
    // The exploded entity is drawn with the part and matrix it was shown under, which for a picked
    // entity can differ from the work part and current matrix that its pieces get.
    model->MDrawEntityOnAllWindow(erasePart, eraseMatrix, entity, -8);
    for (POSITION p = pieces.GetHeadPosition(); p;) {
        auto* piece = dynamic_cast<PnDbEntity*>(pieces.GetNext(p));
        if (!piece)
            continue;
        const int kind = Kind(piece);
        // A nested piece lives in the work part, so the recursion passes that part and the current
        // matrix. If its own explode fails, it falls through and is added whole.
        if (recursive && (kind == kTextEnt || kind == kSymbolInstanceEnt) &&
            ExplodeInto(model, piece, work, model->CurMatrix(), recursive)) {
            // Its own pieces are in the model now: the piece itself goes.
            delete piece;
            continue;
        }
        model->MDrawEntityOnAllWindow(work, model->CurMatrix(), piece, -9);
        model->AddEntity(piece, work);
    }
    return true;
}

PnDbModel* CurrentModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

const PnDbCurve* AsCurve(const PnDbEntity* e) {
    return dynamic_cast<const PnDbCurve*>(e);
}

} // namespace

short GfExplodeEnt(PnDbEntity* entity, short recursive, short remove) {
    PnDbModel* model = CurrentModel();
    if (!entity || !model)
        return 0;
    if (!ExplodeInto(model, entity, model->CurPart(), model->CurMatrix(), recursive))
        return 0;
    // Freed only after a successful explode, so an entity that cannot be exploded stays in the
    // model.
    if (remove)
        model->SubFreeEntity(entity, nullptr);
    return 1;
}

void GfExplodeEntList(PnObList* entities, short recursive, short remove) {
    PnDbModel* model = CurrentModel();
    if (!entities)
        return;
    if (model)
        for (POSITION p = entities->GetHeadPosition(); p;) {
            // GetNext moves the position on before the entity can be freed.
            auto* e = dynamic_cast<PnDbEntity*>(entities->GetNext(p));
            if (e && ExplodeInto(model, e, model->CurPart(), model->CurMatrix(), recursive) &&
                remove)
                model->SubFreeEntity(e, nullptr);
        }
    // The list is emptied even when there is no model or nothing exploded, because with remove its
    // entries may point at freed entities.
    entities->RemoveAll();
}

void GfExplodeEntList(PnPickList* picks, short recursive, short remove) {
    PnDbModel* model = CurrentModel();
    if (!picks || !model)
        return;
    // Holds what the explode needs from a record, so that the pick list can be cleared before the
    // entities are handled.
    struct Picked {
        PnDbEntity* entity;
        PnDbPart* part;
        PnGeMatrix matrix;
    };
    std::vector<Picked> picked;
    const PnListTemplate<PsPickEnt*>& records = picks->Records();
    for (POSITION p = records.GetHeadPosition(); p;) {
        const PsPickEnt* r = records.GetNext(p);
        if (r && r->m_pEntity)
            picked.push_back({r->m_pEntity, r->m_pPart, r->m_matrix});
    }
    // The records point at the entities: they go before any entity does.
    if (remove)
        picks->ClearPickList(0, -9);
    for (const Picked& r : picked)
        if (ExplodeInto(model, r.entity, r.part, r.matrix, recursive) && remove)
            model->SubFreeEntity(r.entity, r.part);
}

// Tells which end of the curve the pick belongs to: 1 for the start, 2 for the end, 0 without a
// curve. Both points are replaced by their projections, except when the pick already lies on an
// end.
int GfFindTrimVertex(PnDbEntity* entity, PnGePoint* pick, PnGePoint* other, double tol) {
    const PnDbCurve* curve = AsCurve(entity);
    if (!curve || !pick || !other)
        return 0;
    if (pick->IsEqualTo(curve->StartPt(), gvGeoTol))
        return 1;
    if (pick->IsEqualTo(curve->EndPt(), gvGeoTol))
        return 2;
    // t1 belongs to the other point and t2 to the pick; the results below depend on which comes
    // first along the curve.
    double t1 = 0.0, t2 = 0.0;
    *other = curve->PrjPointOnCurve(*other, t1, gvGeoTol);
    *pick = curve->PrjPointOnCurve(*pick, t2, tol);
    if (const auto* line = dynamic_cast<const PnDbLine*>(entity)) {
        switch (line->Type()) {
        // Here a point at or beyond parameter 1 settles the end at once. Otherwise the pick's side
        // decides: t1 0.4 with t2 0.7 gives 2, with t2 0.1 gives 1.
        case kPeEndBoundedRay:
            if (t1 >= 1.0)
                return 2;
            return t2 >= t1 ? 2 : 1;
        case kPeStartBoundedRay:
            if (t1 <= 0.0)
                return 1;
            return t2 > t1 ? 2 : 1;
        case kPeInfiniteLine:
            return t2 > t1 ? 2 : 1;
        default:
            break;
        }
    }
    double a = 0.0, b = 1.0;
    // Splines run over their knots and not from 0 to 1: with order 4 and 6 control points the
    // range is knot 3 to knot 6.
    if (const auto* spline = dynamic_cast<const PnDbSpline*>(entity); spline && spline->Spline()) {
        const PnGeSpline& s = *spline->Spline();
        a = s.KnotAt(s.Order() - 1);
        b = s.KnotAt(s.Count());
    }
    // Strictly inside the range the other point divides the curve. Outside it the pick's half
    // decides: for 0 to 1, t1 1.2 and t2 0.3 give 1.
    if (a < t1 && t1 < b)
        return t2 >= t1 ? 2 : 1;
    return t2 > (a + b) / 2.0 ? 2 : 1;
}

// Picks the given point next to the pick along the curve. The caller's array is reordered on the
// way.
PnGePoint GfFindNearPoint(PnDbEntity* entity, int count, PnGePoint* points, PnGePoint pick) {
    const PnDbCurve* curve = AsCurve(entity);
    if (!curve || count < 1 || !points)
        return pick;
    double tp = 0.0;
    const PnGePoint projected = curve->PrjPointOnCurve(pick, tp, gvMathTol);
    std::vector<double> t(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        curve->PrjPointOnCurve(points[i], t[static_cast<std::size_t>(i)], gvMathTol);
    GfSortPtByPara(points, t.data(), count);
    // Needs t rising and still matched to the points. Between points at 0.25 and 0.75, a pick at
    // 0.5 or more takes the later one.
    for (int i = 0; i + 1 < count; ++i)
        if (t[i] <= tp && tp < t[i + 1])
            return tp >= (t[i] + t[i + 1]) / 2.0 ? points[i + 1] : points[i];
    switch (Kind(entity)) {
    case kPeLineEnt:
    case kPeSplineEnt:
    case kPePolylineEnt:
        return tp >= t[0] ? points[count - 1] : points[0];
    // Outside the sorted points an arc is treated as if it ran on round the circle, so the gap
    // from the last point back to the first is split at its middle.
    case kPeArcEnt: {
        const auto* arc = dynamic_cast<const PnGeArc*>(curve->GeCurve());
        if (!arc)
            return projected;
        const double s = GfSpecificAngle(arc->StartAngle());
        double e = GfSpecificAngle(arc->EndAngle());
        // Equal angles mean a full circle; the added turn also keeps the division below away from
        // zero.
        if (e < s + 0.001)
            e += 360.0;
        // One full turn in parameter units.
        const double turn = 360.0 / (e - s);
        if (tp < t[0])
            tp += turn;
        // For an arc from 0 to 90 degrees, turn is 4. With points at 0.25 and 0.75 the gap's
        // middle is 2.5; a pick at 0.0625 becomes 4.0625 and takes the first point.
        return (t[0] + turn + t[count - 1]) / 2.0 >= tp ? points[count - 1] : points[0];
    }
    default:
        return projected;
    }
}

short GfFindNextPoint(const PnDbCurve* curve, const PnDbCurve* next, PnGePoint& point) {
    if (!curve || !next)
        return 0;
    const PnGePoint s = curve->StartPt(), e = curve->EndPt();
    const PnGePoint ns = next->StartPt(), ne = next->EndPt();
    // The end of the next curve is tested first, so when both its ends touch, its start is
    // returned. Without contact the point is left as it was.
    if (ne.IsEqualTo(s, gvMathTol) || ne.IsEqualTo(e, gvMathTol)) {
        point = ns;
        return 1;
    }
    if (ns.IsEqualTo(s, gvMathTol) || ns.IsEqualTo(e, gvMathTol)) {
        point = ne;
        return 1;
    }
    return 0;
}

int GfBisectDbEntEnt(const PnDbEntity* e1, const PnDbEntity* e2, double distance, int s1, int s2,
                     int& count, PnGePoint* points) {
    const PnDbCurve* c1 = AsCurve(e1);
    const PnDbCurve* c2 = AsCurve(e2);
    const PnGeCurve* g1 = c1 ? c1->GeCurve() : nullptr;
    const PnGeCurve* g2 = c2 ? c2->GeCurve() : nullptr;
    if (!g1 || !g2) {
        // The count is zeroed so the caller reads no points from an unfilled array.
        count = 0;
        return 0;
    }
    return GfBisectEntEnt(*g1, *g2, distance, s1, s2, count, points);
}

int GfCalcCompressGridNo(double cell, double length) {
    if (length == 0.0)
        return 0;
    const double n = std::trunc(length / cell);
    // A zero cell gives an infinite or undefined quotient and ends here; the limit keeps the cast
    // and the added 1 within int. A length of 35 with cell 10 gives 4.
    if (!std::isfinite(n) || std::fabs(n) > 2e9)
        return 0;
    return static_cast<int>(n) + 1;
}
