// Polygon selection and the containment tests it rests on.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "PnPickDraw.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnPickList.h"

using pnstore::detail::CurGL;
using pnstore::detail::CurModel;
using pnstore::detail::DisplayBracket;
using pnstore::detail::IsPartInstance;

namespace {

// Room for every point one intersection can give.
constexpr int kMeetRoom = 100;
// Lines and all other curves are counted apart, so an outline holds at most 100 of the one and 100
// of the other; what arrives after a count is full is dropped.
constexpr int kOutlineMax = 100;

// Only x and y matter to the tests here. A NaN has to be caught early, because every comparison
// with it is false and it would slip through a box test written as "outside if less or greater".
bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The index wraps, so callers give the polygon without repeating its first point: with n = 4, edge
// 3 runs from points[3] back to points[0].
PnGeLine Edge(int n, const PnGePoint* points, int i) {
    return {points[i], points[(i + 1) % n], kPeSegment};
}

// Measures to the nearest point of the segment, not of its endless line. For a = (0,0), b = (10,0)
// and p = (12,0), t is 1.2, clamped to 1, and the distance is 2 rather than 0. A segment without
// length keeps t = 0 and is judged as the point a.
bool OnSegment(const PnGePoint& a, const PnGePoint& b, const PnGePoint& p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= gvGeoTol;
}

bool Meets(const PnGeLine& edge, const PnGeCurve& curve) {
    int count = 0;
    PnGePoint pts[kMeetRoom];
    edge.IntersectWith(curve, count, pts);
    return count > 0;
}

// The lines and arcs an entity is judged by, owned here.
struct Outline {
    std::vector<std::unique_ptr<PnGeCurve>> curves;
    int lines = 0;
    int arcs = 0;
    // Takes ownership whatever happens: a curve refused because its count is full is freed when
    // owned goes out of scope, so the caller must not touch the pointer again.
    void Add(PnGeCurve* c) {
        std::unique_ptr<PnGeCurve> owned(c);
        if (!owned)
            return;
        const bool line = owned->EntType() == kPeLineEnt;
        int& count = line ? lines : arcs;
        if (count >= kOutlineMax)
            return;
        ++count;
        curves.push_back(std::move(owned));
    }
    void Ring(const PnGePoint* p, int k) {
        for (int i = 0; i < k; ++i)
            Add(new PnGeLine(p[i], p[(i + 1) % k], kPeSegment));
    }
    // Heap geometry handed out by an entity; what is not a curve is freed.
    void Take(PnPtrList& list) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* g = static_cast<PnGeEntity*>(list.GetNext(pos));
            if (auto* c = dynamic_cast<PnGeCurve*>(g))
                Add(c);
            else
                delete g;
        }
        // The entries now belong to the outline or are freed, so the list must not keep pointers
        // to them.
        list.RemoveAll();
    }
};

// The kinds without an outline of their own are judged by their box.
void BoxOutline(PnDbEntity* e, Outline& out) {
    // A part instance has its box set anew first, since the ring below is built from whatever
    // GetMBox answers.
    if (IsPartInstance(e))
        e->SetMBox();
    PnGePoint lo;
    PnGePoint hi;
    e->GetMBox(lo, hi);
    // The negated form turns away a box that is inside out and also one holding NaN, which "lo.x >
    // hi.x" would let through. The outline then stays empty, and OutlineInOut answers 0 for it.
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        return;
    const PnGePoint ring[4] = {lo, PnGePoint(hi.x, lo.y, 0), hi, PnGePoint(lo.x, hi.y, 0)};
    out.Ring(ring, 4);
}

// Fills the outline for the kinds named here and leaves it empty for others, which callers read as
// "not selected". Selected therefore sends only these kinds this way and the rest to OtherInOut.
void OutlineOf(PnDbEntity* e, Outline& out) {
    switch (static_cast<int>(e->EntType())) {
    case 6:
        if (auto* text = dynamic_cast<PnDbText*>(e)) {
            PnGePoint box[4];
            text->Box(box);
            out.Ring(box, 4);
        }
        break;
    case 7:
    case 10: {
        PnPtrList geo;
        e->EnqGeoEntities(geo);
        out.Take(geo);
        break;
    }
    case 11:
        if (auto* fcs = dynamic_cast<PnDbFCS*>(e)) {
            PnGePoint box[4];
            for (int k = 0; k < 4; ++k)
                box[k] = fcs->BoxPt(k);
            out.Ring(box, 4);
        }
        break;
    case 14:
        if (auto* ml = dynamic_cast<PnDbMline*>(e)) {
            PnArrayTemplate<PnGeLine> lines;
            PnArrayTemplate<PnGeArc> arcs;
            ml->EnqMent(lines, arcs);
            // The two arrays end with this case, so the outline gets heap copies that it can own.
            for (int i = 0; i < lines.GetSize(); ++i)
                out.Add(new PnGeLine(lines[i]));
            for (int i = 0; i < arcs.GetSize(); ++i)
                out.Add(new PnGeArc(arcs[i]));
        }
        break;
    default:
        break;
    }
}

// Mode 1 wants the entity wholly inside, so a crossed edge rejects it; in other modes a crossed
// edge is enough to select. Without a crossing the boundary separates nothing, and one point of
// the entity decides for both.
short Judge(int n, const PnGePoint* points, int mode, bool crosses, const PnGePoint& inner) {
    if (crosses)
        return mode == 1 ? 0 : 1;
    return PnPickList::GfPolygonInOut(n, points, inner) == 1 ? 1 : 0;
}

short OutlineInOut(int n, const PnGePoint* points, int mode, const Outline& outline) {
    if (outline.curves.empty())
        return 0;
    bool crosses = false;
    for (int i = 0; i < n && !crosses; ++i) {
        const PnGeLine edge = Edge(n, points, i);
        for (const auto& c : outline.curves)
            if (Meets(edge, *c)) {
                crosses = true;
                break;
            }
    }
    // An outline that surrounds the polygon without touching it has its start point outside, and
    // so is not selected.
    return Judge(n, points, mode, crosses, outline.curves.front()->StartPt());
}

// Kinds the containment tests do not name: a point entity by its point,
// the rest by their box.
short OtherInOut(int n, const PnGePoint* points, int mode, PnDbEntity* e) {
    // A point has no extent to cross an edge, so the mode is not consulted and the low corner of
    // its box stands for it.
    if (static_cast<int>(e->EntType()) == 0) {
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
        return PnPickList::GfPolygonInOut(n, points, lo) == 1 ? 1 : 0;
    }
    Outline box;
    BoxOutline(e, box);
    return OutlineInOut(n, points, mode, box);
}

// Picks the test by kind. Part instances are kept from the curve test and go by their box, as does
// a curve entity that has no geometry to give.
short Selected(int n, const PnGePoint* points, int mode, PnDbEntity* e) {
    const int k = static_cast<int>(e->EntType());
    if (k == 8)
        return PnPickList::PolygonInOut(n, points, mode, static_cast<const PnDbHatch*>(e));
    if (k == 6 || k == 7 || k == 10 || k == 11 || k == 14)
        return PnPickList::GfPolygonInOut(n, points, mode, e);
    if (!IsPartInstance(e))
        if (const auto* curve = dynamic_cast<const PnDbCurve*>(e))
            if (const PnGeCurve* ge = curve->GeCurve())
                return PnPickList::GfPolygonInOut(n, points, mode, ge);
    return OtherInOut(n, points, mode, e);
}

} // namespace

void PnPickList::GfGetMinMax(int n, const PnGePoint* points, PnGePoint& min, PnGePoint& max) {
    // Starts inside out, so with no points it stays that way and GfOverlapTest finds no overlap
    // between it and an ordinary box.
    min = PnGePoint(1e10, 1e10, 0);
    max = PnGePoint(-1e10, -1e10, 0);
    for (int i = 0; points && i < n; ++i) {
        min.x = std::min(min.x, points[i].x);
        min.y = std::min(min.y, points[i].y);
        max.x = std::max(max.x, points[i].x);
        max.y = std::max(max.y, points[i].y);
    }
}

// Boxes that only touch count as overlapping, so an entity lying right on the polygon's border
// still reaches the exact test.
short PnPickList::GfOverlapTest(PnGePoint minA, PnGePoint maxA, PnGePoint minB, PnGePoint maxB) {
    if (minA.x > maxB.x || minA.y > maxB.y || maxA.x < minB.x || maxA.y < minB.y)
        return 0;
    return 1;
}

// Answers 1 for inside or on the boundary and 2 for outside or unusable input. It never answers 0,
// so callers must compare with 1 and not treat the result as a truth value.
int PnPickList::GfPolygonInOut(int n, const PnGePoint* points, PnGePoint p) {
    if (!points || n < 3 || !Finite(p))
        return 2;
    PnGePoint lo;
    PnGePoint hi;
    GfGetMinMax(n, points, lo, hi);
    // The box is widened by the tolerance, or a point lying just off an outer edge would be
    // refused before OnSegment could accept it.
    if (p.x < lo.x - gvGeoTol || p.x > hi.x + gvGeoTol || p.y < lo.y - gvGeoTol ||
        p.y > hi.y + gvGeoTol)
        return 2;
    // Crossings of a ray to the right, each edge counted on its upper-open
    // span, so that a ray through a vertex or along an edge counts right.
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const PnGePoint& a = points[i];
        const PnGePoint& b = points[(i + 1) % n];
        if (OnSegment(a, b, p))
            return 1;
        // With p.y = 5, an edge from y = 0 to 5 is not counted and one from 5 to 10 is, so a ray
        // through their shared vertex crosses once. The test also ensures that b.y - a.y is not
        // zero in the division.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x)
                inside = !inside;
        }
    }
    return inside ? 1 : 2;
}

short PnPickList::IntersectWithPolygon(int n, const PnGePoint* points, const PnGeCurve* curve) {
    if (!points || !curve || n < 2)
        return 0;
    for (int i = 0; i < n; ++i)
        if (Meets(Edge(n, points, i), *curve))
            return 1;
    return 0;
}

short PnPickList::GfPolygonInOut(int n, const PnGePoint* points, int mode, const PnGeCurve* curve) {
    if (!points || !curve || n < 3)
        return 0;
    return Judge(n, points, mode, IntersectWithPolygon(n, points, curve) != 0, curve->StartPt());
}

// The representative point is set before the edges are tested, so it is valid after an answer of 0
// too, for a later inside test. It stays a default point when the entity gives no outline.
short PnPickList::IntersectWithPolygon(int n, const PnGePoint* points, PnDbEntity* entity,
                                       PnGePoint& representative) {
    representative = PnGePoint();
    if (!points || !entity || n < 2)
        return 0;
    Outline outline;
    OutlineOf(entity, outline);
    if (outline.curves.empty())
        return 0;
    representative = outline.curves.front()->StartPt();
    for (int i = 0; i < n; ++i) {
        const PnGeLine edge = Edge(n, points, i);
        for (const auto& c : outline.curves)
            if (Meets(edge, *c))
                return 1;
    }
    return 0;
}

short PnPickList::GfPolygonInOut(int n, const PnGePoint* points, int mode, PnDbEntity* entity) {
    if (!points || !entity || n < 3)
        return 0;
    Outline outline;
    OutlineOf(entity, outline);
    // An entity without an outline (a symbol of nothing) is never selected.
    return OutlineInOut(n, points, mode, outline);
}

short PnPickList::PolygonInOut(int n, const PnGePoint* points, int mode, const PnDbHatch* hatch) {
    const HATCH* h = hatch ? hatch->Hatch() : nullptr;
    const HATCH_LOOP* loop = h ? h->outerLoop : nullptr;
    // An empty loop has to be refused here, since the loop below would find nothing to object to
    // and answer 1.
    if (!loop || loop->edges.empty() || n < 3)
        return 0;
    for (const auto& edge : loop->edges)
        if (!edge->curve || !GfPolygonInOut(n, points, mode, edge->curve))
            return 0;
    return 1;
}

short PnPickList::SelfIntersect(int n, const PnGePoint* points, PnGePoint a, PnGePoint b) {
    if (!points)
        return 0;
    const PnGeLine added(a, b, kPeSegment);
    // The last segment, from points[n-2] to points[n-1], is left out, because a new segment
    // starting at the last point always touches it there. With n = 5 the segments starting at 0, 1
    // and 2 are tested.
    for (int j = 0; j + 2 < n; ++j)
        if (Meets(added, PnGeLine(points[j], points[j + 1], kPeSegment)))
            return 1;
    return 0;
}

void PnPickList::PickEntList(PnDbEntList* list, int n, const PnGePoint* points, int mode) {
    PnDbModel* model = CurModel();
    if (!list || !model || n < 3)
        return;
    PnGePoint lo;
    PnGePoint hi;
    GfGetMinMax(n, points, lo, hi);
    PnGL* gl = CurGL();
    PnDbPart* part = model->CurPart();
    const std::int16_t visit = model->VisitCount();
    const PnGeMatrix m = model->CurMatrix();
    const int add = CurrentPickFlag() & 0x3;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(pos));
        if (!e || e->SkipPickWDI(gl))
            continue;
        if (IsPartInstance(e))
            e->SetMBox();
        PnGePoint bmin;
        PnGePoint bmax;
        e->GetMBox(bmin, bmax);
        // The cheap box test runs first, so the costly intersections are done only for entities
        // near the polygon.
        if (!GfOverlapTest(bmin, bmax, lo, hi) || !Selected(n, points, mode, e))
            continue;
        int changed = 0;
        std::int16_t drawMode = -3;
        if (add == 0) {
            changed = AddPickEntity(e, part, visit, m, 0, nullptr) == 2;
        } else if (add == 1) {
            changed = SubPickEntity(e, part, visit, m, 0, nullptr) == 3;
            drawMode = -9;
        }
        // Flag values 2 and 3 neither add nor remove, and a pick that changed nothing leaves this
        // at 0; neither is redrawn.
        if (!changed)
            continue;
        if (IsPartInstance(e))
            model->DrawPartOnAllWindow(m, static_cast<PnDbPart*>(e), visit, drawMode, gl);
        else
            model->DrawEntityOnAllWindow(m, e, drawMode, gl);
    }
}

// Answers 0 only for a polygon that cannot be used. A 1 does not mean that something was picked:
// it also comes back when there is no current part.
short PnPickList::PolygonPickEntity(int n, const PnGePoint* points, int mode) {
    if (!points || n < 3 || n > kMaxPolygon)
        return 0;
    for (int i = 0; i < n; ++i)
        if (!Finite(points[i]))
            return 0;
    PnDbModel* model = CurModel();
    PnDbPart* part = model ? model->CurPart() : nullptr;
    PnDbPartData* data = part ? part->PartData() : nullptr;
    if (!data)
        return 1;
    // Lives until the return, so the redraws of all the lists fall within one bracket.
    const DisplayBracket bracket(CurGL());
    for (std::int16_t kind : {100, 0, 16, 6, 8, 7, 11, 10, 14, 101, 1000, 13})
        PickEntList(data->EntList(kind), n, points, mode);
    return 1;
}
