/*
 * Finds the closed boundary round a point among a set of curves. Build copies the curves, cuts
 * them where they cross and joins the pieces into a graph whose vertices list their edges in
 * counter-clockwise order. A search then sends a ray from the point to the nearest live edge,
 * walks the face it meets, sorts the loop by whether it contains the point, and retires edges that
 * no longer matter. It ends when no live edge is left or hit, and then revives them all, so one
 * build serves many points. The graph owns its curves, while loops get copies.
 */
#include "pnstore/PnHatchBoundary.h"
#include "pnstore/PnSplitList.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnPickList.h"

PnHatchMake gvHatchUtil;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The engine compares points in the plane while a search runs; its switch
// is put back as it was.
class PlaneMode {
public:
    // Since the destructor puts the switch back, early returns such as Build's with no curves
    // restore it too.
    PlaneMode() : m_was(PnGePoint::m_b3DMode) { PnGePoint::m_b3DMode = 0; }
    ~PlaneMode() { PnGePoint::m_b3DMode = m_was; }
    PlaneMode(const PlaneMode&) = delete;
    PlaneMode& operator=(const PlaneMode&) = delete;

private:
    short m_was;
};

// Room for the crossings of a curve: its vertices or control points.
int Room(const PnGeCurve& c) {
    if (c.EntType() == kPePolylineEnt)
        return static_cast<const PnGePolyline&>(c).GetCount();
    if (c.EntType() == kPeSplineEnt)
        return static_cast<const PnGeSpline&>(c).Count();
    return 0;
}

struct Box {
    PnGePoint lo, hi;
    explicit Box(const PnGeCurve& c) { c.GetMBox(lo, hi); }
    Box(const PnGePoint& a, const PnGePoint& b)
        : lo(std::min(a.x, b.x), std::min(a.y, b.y), 0.0),
          hi(std::max(a.x, b.x), std::max(a.y, b.y), 0.0) {}
    // Boxes that only touch, or miss by up to tol, also count as meeting, so curves that just meet
    // at a point are not skipped.
    bool Meets(const Box& o, double tol) const {
        return lo.x <= o.hi.x + tol && o.lo.x <= hi.x + tol && lo.y <= o.hi.y + tol &&
               o.lo.y <= hi.y + tol;
    }
};

std::vector<PnGePoint> Crossings(const PnGeCurve& a, const PnGeCurve& b) {
    // IntersectWith is given no buffer size, so the room has to be there beforehand: a polyline of
    // 50 vertices against a line gets 400 points.
    std::vector<PnGePoint> buf(static_cast<std::size_t>(200 + 4 * (Room(a) + Room(b))));
    int n = 0;
    a.IntersectWith(b, n, buf.data());
    buf.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(buf.size()))));
    return buf;
}

// Positive when b points to the left of a, negative to the right; the side tests and the vertex
// order rely on this sign.
double Cross(const PnGeVector& a, const PnGeVector& b) {
    return a.x * b.y - a.y * b.x;
}

// A vector without length gives the zero vector, which callers test for.
PnGeVector Unit(PnGeVector v) {
    const double l = std::hypot(v.x, v.y);
    return l > 0.0 ? PnGeVector(v.x / l, v.y / l, 0.0) : PnGeVector();
}

// Direction and signed curvature leaving a curve's start (fromEnd false) or
// its end, from the curve's own answers for lines and arcs and from points
// near the end for the others (ellipses answer neither).
bool Leaving(const PnGeCurve& c, bool fromEnd, PnGeVector& dir, double& k) {
    const PeEntityType kind = c.EntType();
    if (kind == kPeLineEnt || kind == kPeArcEnt) {
        PnGeVector t;
        if (!(fromEnd ? c.GetEndTangent(t) : c.GetStartTangent(t)))
            return false;
        if (!(fromEnd ? c.GetEndCurvature(k) : c.GetStartCurvature(k)))
            return false;
        dir = Unit(fromEnd ? PnGeVector(-t.x, -t.y, 0.0) : t);
        // Walked backwards, a bend to the left becomes a bend to the right, so curvature changes
        // sign along with the tangent.
        if (fromEnd)
            k = -k;
        return dir.x != 0.0 || dir.y != 0.0;
    }
    // There are no points beyond the end, so one-sided differences over three points are used. For
    // the end, s counts back from 1, so the results already point away from it and need no sign
    // change.
    constexpr double kStep = 1e-4;
    const auto at = [&](double s) { return c.PointAtParam(fromEnd ? 1.0 - s : s); };
    const PnGePoint p0 = at(0.0), p1 = at(kStep), p2 = at(2 * kStep);
    const PnGeVector d1((-3 * p0.x + 4 * p1.x - p2.x) / (2 * kStep),
                        (-3 * p0.y + 4 * p1.y - p2.y) / (2 * kStep), 0.0);
    const PnGeVector d2((p0.x - 2 * p1.x + p2.x) / (kStep * kStep),
                        (p0.y - 2 * p1.y + p2.y) / (kStep * kStep), 0.0);
    const double speed = std::hypot(d1.x, d1.y);
    if (!(speed > 0.0) || !std::isfinite(speed))
        return false;
    dir = Unit(d1);
    // Dividing by the cube of the speed makes the curvature independent of how fast the parameter
    // runs.
    k = Cross(d1, d2) / (speed * speed * speed);
    return std::isfinite(k);
}

// The curve's direction at a point of it.
PnGeVector DerivAt(const PnGeCurve& c, const PnGePoint& p) {
    PnGeVector v;
    const PeEntityType kind = c.EntType();
    if ((kind == kPeLineEnt || kind == kPeArcEnt) && c.GetDeriv(1, p, v))
        return v;
    double t = 0.0;
    if (c.ParamAtPoint(p, t, 1e-6) != 1)
        c.PrjPointOnCurve(p, t, 1e-6);
    t = std::clamp(t, 0.0, 1.0);
    // The step is cut short at the ends of the range. The result is not of unit length; only its
    // direction counts.
    const double a = std::max(0.0, t - 1e-5), b = std::min(1.0, t + 1e-5);
    return c.PointAtParam(b) - c.PointAtParam(a);
}

double AngleOf(const PnGeVector& d) {
    // Brought into 0 to 2 pi so directions can be sorted: straight down gives 3/2 pi, not minus
    // half pi.
    double a = std::atan2(d.y, d.x);
    if (a < 0.0)
        a += 2.0 * kPi;
    return a;
}

bool IsClosedEllipse(const PnGeCurve* c) {
    return c && c->EntType() == kPeEllipseEnt &&
           static_cast<const PnGeEllipse*>(c)->Sweep() >= 360.0 - 1e-9;
}

// A whole ellipse opened at the parameter (it then runs once round from
// there); the engine's cut does not open one.
void OpenEllipseAt(PnGeCurve* c, double t) {
    auto* e = static_cast<PnGeEllipse*>(c);
    // The parameter is a fraction of the sweep: for a start of 0 and t of 0.25 the ellipse then
    // runs from 90 to 450 degrees.
    const double a = e->StartAngle() + t * e->Sweep();
    e->Set(e->CenterPt(), e->MajorAxisAng(), e->RadiusX(), e->RadiusY(), a, a + 360.0);
}

// The second half of a closed curve cut at its middle (the curve keeps the
// first half); null when it cannot be cut.
PnGeCurve* SplitHalf(PnGeCurve* c) {
    if (IsClosedEllipse(c)) {
        auto* e = static_cast<PnGeEllipse*>(c);
        // With a start at 30 degrees the curve keeps 30 to 210 and the new half gets 210 to 390.
        const double a = e->StartAngle(), m = a + 180.0;
        auto* second = new PnGeEllipse(e->CenterPt(), e->MajorAxisAng(), e->RadiusX(), e->RadiusY(),
                                       m, a + 360.0);
        e->Set(e->CenterPt(), e->MajorAxisAng(), e->RadiusX(), e->RadiusY(), a, m);
        return second;
    }
    const PnGePoint mid = c->MidPt();
    PnGeCurve* second = c->Split(&mid);
    // Split can hand back the curve itself, which is no second piece; returning it would give one
    // curve two owners.
    return second == c ? nullptr : second;
}

// A curve cut at the points on it, in order along it: the curve itself
// first, then the new pieces.
std::vector<PnGeCurve*> SplitAt(PnGeCurve* c, const std::vector<PnGePoint>& pts) {
    std::vector<std::pair<double, PnGePoint>> on;
    for (const PnGePoint& p : pts) {
        double t = 0.0;
        if (c->IsOn(p, t, 1e-6))
            on.emplace_back(t, p);
    }
    // The cuts must go in rising order, because after each one the work goes on with the later
    // piece, on which an earlier point no longer lies.
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PnGeCurve*> out{c};
    PnGeCurve* cur = c;
    if (!on.empty() && IsClosedEllipse(c)) {
        const double t0 = on.front().first;
        // Once opened, the ellipse starts at its first crossing, so that point is skipped below
        // and only the others cut it.
        OpenEllipseAt(c, t0);
        for (auto& [t, p] : on)
            t = t - t0;
    }
    for (const auto& [t, p] : on) {
        (void)t;
        // A cut at the piece's own start would leave an empty piece; this also passes over
        // repeated crossings. A full circle has no real end there and still has to be opened.
        if (cur->StartPt().IsEqualTo(p, gvGeoTol) && !GfIsFullCircle(cur))
            continue;
        PnGeCurve* piece = cur->Split(&p);
        if (piece && piece != cur)
            out.push_back(piece);
        if (piece)
            cur = piece;
    }
    return out;
}

// A spline's end control points that miss a crossing by a hair are put on
// it, so the spline's ends meet the vertex (weights kept): the first end
// against the first crossing then the last, the other end the same.
void SnapSplineEnds(PnGeCurve* c, const std::vector<PnGePoint>& at) {
    if (c->EntType() != kPeSplineEnt || at.empty())
        return;
    auto* s = static_cast<PnGeSpline*>(c);
    const int n = s->Count();
    if (n < 2)
        return;
    for (int i : {0, n - 1}) {
        const PnGeControl& k = s->ControlAt(i);
        if (!(std::fabs(k.w) > 0.0))
            continue;
        // Control points are stored multiplied by their weight: x 6 with weight 2 stands for 3.
        // That is why a zero weight is skipped above.
        const PnGePoint p(k.x / k.w, k.y / k.w, k.z / k.w);
        for (const PnGePoint* q : {&at.front(), at.size() >= 2 ? &at.back() : nullptr})
            if (q && p.IsEqualTo(*q, 1e-4)) {
                s->SetControlAt(i, PnGeControl(*q, k.w));
                break;
            }
    }
}

// Plain curves and the points where the others cross each of them (the
// search's own form of a split list: it also takes curves without
// entities).
struct CurveCrossings {
    // Borrowed from the caller; Build cuts a copy of it.
    const PnGeCurve* curve = nullptr;
    std::vector<PnGePoint> points;
};

// The geometry of the split list's curves, in order.
std::vector<const PnGeCurve*> CurvesOf(_NEW_SPLIST* split) {
    std::vector<const PnGeCurve*> curves;
    for (int i = 0; split && i < split->count; ++i)
        if (const PnDbCurve* c = split->items[i].curve; c && c->GeCurve())
            curves.push_back(c->GeCurve());
    return curves;
}

} // namespace

namespace {

void FindCrossings(std::vector<CurveCrossings>& es) {
    std::vector<Box> boxes;
    boxes.reserve(es.size());
    for (const auto& e : es)
        boxes.emplace_back(*e.curve);
    const auto add = [](CurveCrossings& e, const PnGePoint& p) {
        // A crossing at a curve's own end needs no cut there. In a T-shaped meeting only the curve
        // that is passed through gets the point.
        if (!e.curve->StartPt().IsEqualTo(p, gvGeoTol) && !e.curve->EndPt().IsEqualTo(p, gvGeoTol))
            e.points.push_back(p);
    };
    // Each pair is tested once and its points go to both curves; a curve is not tested against
    // itself.
    for (std::size_t i = 0; i < es.size(); ++i)
        for (std::size_t j = i + 1; j < es.size(); ++j) {
            if (!boxes[i].Meets(boxes[j], 1e-6))
                continue;
            for (const PnGePoint& p : Crossings(*es[i].curve, *es[j].curve)) {
                add(es[i], p);
                add(es[j], p);
            }
        }
}

} // namespace

// ---- the searcher ------------------------------------------------------------

_SUB_EDGE::~_SUB_EDGE() {
    // The edge owns its curve, so a piece handed to an edge must not be deleted separately.
    delete curve;
}

PnHatchMake::~PnHatchMake() {
    FreeAllHatchData();
    FreeAreaFaceAll();
}

void PnHatchMake::MakeHatchData(const PnPickList* picks, int whole) {
    FreeAllHatchData();
    _NEW_SPLIST* split = GfMallocNewSplitList(picks, 0);
    // The pick is handled from its last entity.
    Build(CurvesOf(split), whole != 0, true);
    // Freed only now, because Build reads the curves through this list; afterwards the graph has
    // its own copies.
    GfFreeNewSplitList(split);
}

void PnHatchMake::MakeHatchData(const PnDbEntList* entities, int whole) {
    FreeAllHatchData();
    _NEW_SPLIST* split = GfMallocNewSplitList(entities);
    Build(CurvesOf(split), whole != 0, false);
    GfFreeNewSplitList(split);
}

void PnHatchMake::MakeHatchData(const std::vector<const PnGeCurve*>& curves, int whole) {
    FreeAllHatchData();
    Build(curves, whole != 0, false);
}

void PnHatchMake::Build(const std::vector<const PnGeCurve*>& given, bool whole, bool reversed) {
    PlaneMode plane;
    std::vector<const PnGeCurve*> curves;
    for (const PnGeCurve* c : given)
        if (c)
            curves.push_back(c);
    if (curves.empty())
        return;
    // Edge ids are drawn from this count, so each build numbers its edges from zero.
    m_aliveCount = 0;
    // New edges go to the head of the list, so the order of the curves decides which edge the ray
    // is aimed at first.
    if (reversed)
        std::reverse(curves.begin(), curves.end());
    // Whole curves are entered as they are, without cuts at crossings, so they link up only where
    // their ends meet.
    if (whole) {
        for (const PnGeCurve* c : curves) {
            auto* copy = static_cast<PnGeCurve*>(c->Copy());
            MakeSubEdges(1, &copy);
        }
        return;
    }
    std::vector<CurveCrossings> list;
    bool polylines = false;
    for (const PnGeCurve* c : curves) {
        list.push_back({c, {}});
        polylines = polylines || c->EntType() == kPePolylineEnt;
    }
    FindCrossings(list);
    for (const auto& e : list) {
        auto* c = static_cast<PnGeCurve*>(e.curve->Copy());
        // Done before the cutting, since the snap accepts a miss of 1e-4 while SplitAt takes only
        // points within 1e-6 of the curve.
        SnapSplineEnds(c, e.points);
        std::vector<PnGeCurve*> pieces = SplitAt(c, e.points);
        if (!polylines) {
            MakeSubEdges(static_cast<int>(pieces.size()), pieces.data());
            continue;
        }
        for (PnGeCurve* piece : pieces) {
            if (piece->EntType() != kPePolylineEnt) {
                MakeSubEdges(1, &piece);
                continue;
            }
            // A polyline piece is replaced by its parts, which become edges of their own, and so
            // it is deleted here.
            PnArrayTemplate<void*> parts;
            static_cast<const PnGePolyline*>(piece)->Explode(parts);
            delete piece;
            for (int i = 0; i < parts.GetCount(); ++i) {
                auto* part = static_cast<PnGeCurve*>(parts[i]);
                MakeSubEdges(1, &part);
            }
        }
    }
}

// Takes over the given curves: each ends up in an edge or is deleted. Returns the last edge made,
// or null if there is none or a duplicate came after it.
_SUB_EDGE* PnHatchMake::MakeSubEdges(int n, PnGeCurve** curves) {
    _SUB_EDGE* last = nullptr;
    for (int i = 0; i < n; ++i) {
        PnGeCurve* c = curves[i];
        if (!c)
            continue;
        PnGePoint S = c->StartPt(), E = c->EndPt();
        PnGeCurve* second = nullptr;
        if (S.IsEqualTo(E, gvGeoTol) && !GfIsFullCircle(c)) {
            // A closed curve of no real length is a point and bounds nothing.
            if (!(c->Length() > 1e-6)) {
                delete c;
                continue;
            }
            // A closed curve is walked as two halves between two vertices.
            second = SplitHalf(c);
            // The curve now holds only its first half, so its end has moved to the middle.
            E = c->EndPt();
        }
        _SUB_EDGE* e = GetSubEdge(c);
        if (!e) {
            delete c;
            delete second;
            continue;
        }
        last = e;
        _SUB_VERTEX* sv = SearchSubVertex(S, 1e-6);
        _SUB_VERTEX* ev = SearchSubVertex(E, 1e-6);
        // A very short piece can find one vertex for both its ends. The finer search gives it a
        // chance of two, so that it does not become a loop at a single vertex.
        if (!(S == E) && sv && sv == ev) {
            sv = SearchSubVertex(S, 1e-7);
            ev = SearchSubVertex(E, 1e-7);
        }
        e->startVertex = sv;
        e->endVertex = GfIsFullCircle(c) ? sv : ev;
        // Tested before new vertices are made, so a rejected edge leaves no stray vertex behind.
        // With an end that has no vertex yet there can be no duplicate.
        if (IsThereSameEdge(e)) {
            FreeSubEdge(e);
            delete second;
            last = nullptr;
            continue;
        }
        if (!sv)
            sv = MakeSubVertex(S, 1);
        e->startVertex = sv;
        AddSubEdgeToVertex(sv, e, 0);
        // A full circle has a single vertex and is entered there once, not once for each end.
        if (GfIsFullCircle(c)) {
            e->endVertex = sv;
            continue;
        }
        if (!ev)
            ev = MakeSubVertex(E, 1);
        e->endVertex = ev;
        AddSubEdgeToVertex(ev, e, 1);
        if (!second)
            continue;
        _SUB_EDGE* e2 = GetSubEdge(second);
        if (!e2) {
            delete second;
            continue;
        }
        // The second half runs from the middle back to the start, so it takes the first half's
        // vertices in reverse.
        e2->startVertex = e->endVertex;
        e2->endVertex = e->startVertex;
        if (IsThereSameEdge(e2)) {
            FreeSubEdge(e2);
            continue;
        }
        AddSubEdgeToVertex(e2->startVertex, e2, 0);
        AddSubEdgeToVertex(e2->endVertex, e2, 1);
        last = e2;
    }
    return last;
}

_SUB_EDGE* PnHatchMake::GetSubEdge(PnGeCurve* c) {
    PnGeVector st, et;
    double sk = 0.0, ek = 0.0;
    // On failure the curve is not taken over; the caller still has to delete it.
    if (!Leaving(*c, false, st, sk) || !Leaving(*c, true, et, ek))
        return nullptr;
    auto* e = new _SUB_EDGE;
    e->id = m_aliveCount++;
    e->curve = c;
    e->midPoint = c->MidPt();
    e->startTangent = st;
    e->endTangent = et;
    e->startCurvature = sk;
    e->endCurvature = ek;
    e->next = m_subEdges;
    m_subEdges = e;
    ++m_edgeCount;
    return e;
}

_SUB_VERTEX* PnHatchMake::SearchSubVertex(const PnGePoint& p, double tol) const {
    for (_SUB_VERTEX* v = m_subVertices; v; v = v->next)
        if (v->live && v->point.IsEqualTo(p, tol))
            return v;
    return nullptr;
}

_SUB_VERTEX* PnHatchMake::MakeSubVertex(const PnGePoint& p, short live) {
    auto* v = new _SUB_VERTEX;
    v->live = live;
    v->point = p;
    v->next = m_subVertices;
    m_subVertices = v;
    return v;
}

void PnHatchMake::FreeSubEdge(_SUB_EDGE* e) {
    // Taking the count back lets the next edge reuse the id. This keeps ids distinct because
    // MakeSubEdges frees only the edge it has just made.
    --m_aliveCount;
    --m_edgeCount;
    for (_SUB_EDGE** link = &m_subEdges; *link; link = &(*link)->next)
        if (*link == e) {
            *link = e->next;
            break;
        }
    delete e;
}

// Keeps the edges of a vertex sorted counter-clockwise by the direction in which they leave it,
// which is what the walk turns by. With edges at 0, 90 and 180 degrees, one at 45 goes in at index
// 1.
int PnHatchMake::AddSubEdgeToVertex(_SUB_VERTEX* v, _SUB_EDGE* e, short atEnd) {
    const auto dirOf = [&](const _SUB_EDGE* f, bool end) {
        return end ? f->endTangent : f->startTangent;
    };
    const auto curvOf = [&](const _SUB_EDGE* f, bool end) {
        return end ? f->endCurvature : f->startCurvature;
    };
    // Which end of f is at v (a closed edge leaves from its start).
    const auto endAt = [&](const _SUB_EDGE* f) { return f->startVertex != v; };
    const PnGeVector d = dirOf(e, atEnd != 0);
    const double a = AngleOf(d), k = curvOf(e, atEnd != 0);
    int at = static_cast<int>(v->edges.size());
    for (std::size_t i = 0; i < v->edges.size(); ++i) {
        const _SUB_EDGE* f = v->edges[i];
        const PnGeVector fd = dirOf(f, endAt(f));
        // The cross product is also near zero for opposite directions, so the dot product has to
        // rule those out. Among tangent edges the one with the smaller curvature comes first: a
        // straight line goes before an arc that bends to the left.
        const bool tangent = std::fabs(Cross(d, fd)) < 1e-6 && d.DotProduct(fd) > 0.0;
        const double fa = AngleOf(fd);
        // Counter-clockwise by direction; tangent directions by curvature.
        if (tangent ? k < curvOf(f, endAt(f)) : a < fa) {
            at = static_cast<int>(i);
            break;
        }
    }
    InsertEdgeAt(at, e, v);
    return 1;
}

void PnHatchMake::InsertEdgeAt(int n, _SUB_EDGE* e, _SUB_VERTEX* v) {
    v->edges.insert(v->edges.begin() + n, e);
}

// Gives the next edge counter-clockwise, and after the last the first again. An edge alone at its
// vertex is its own successor, so a walk turns round at a dead end.
_SUB_EDGE* PnHatchMake::NextEdgeOf(_SUB_EDGE* e, _SUB_VERTEX* v) {
    const auto it = std::find(v->edges.begin(), v->edges.end(), e);
    if (it == v->edges.end())
        return e;
    const auto i = static_cast<std::size_t>(it - v->edges.begin());
    return v->edges[(i + 1) % v->edges.size()];
}

_SUB_VERTEX* PnHatchMake::OtherVertexOf(_SUB_VERTEX* v, _SUB_EDGE* e) {
    return v == e->startVertex ? e->endVertex : e->startVertex;
}

_SUB_EDGE* PnHatchMake::IsThereSameEdge(_SUB_EDGE* e) const {
    _SUB_VERTEX* sv = e->startVertex;
    _SUB_VERTEX* ev = e->endVertex;
    if (!sv || !ev)
        return nullptr;
    for (_SUB_EDGE* f : sv->edges) {
        if (f == e || (f->startVertex != ev && f->endVertex != ev) ||
            f->curve->EntType() != e->curve->EntType())
            continue;
        // Two straight edges between the same two vertices coincide, whichever way they run.
        if (f->curve->EntType() == kPeLineEnt)
            return f;
        if (f->curve->EntType() != kPeArcEnt)
            continue;
        // The two halves of a circle share centre and both vertices but start at different ones,
        // so both are kept.
        const bool sameCentre = f->curve->CenterPt().IsEqualTo(e->curve->CenterPt(), gvGeoTol);
        if (sameCentre && (GfIsFullCircle(e->curve) || f->startVertex == sv))
            return f;
    }
    return nullptr;
}

void PnHatchMake::MakeRay(PnGeLine* ray) const {
    PnGePoint lo(1e38, 1e38, 0.0), hi(-1e38, -1e38, 0.0);
    const _SUB_EDGE* first = nullptr;
    for (const _SUB_EDGE* e = m_subEdges; e; e = e->next) {
        if (!e->alive)
            continue;
        if (!first)
            first = e;
        const Box b(*e->curve);
        lo.Set(std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y), 0.0);
        hi.Set(std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y), 0.0);
    }
    const PnGePoint& s = m_refPoint;
    // With the point included, the box stays finite even when no edge is alive; the ray then has
    // length 0.
    lo.Set(std::min(lo.x, s.x), std::min(lo.y, s.y), 0.0);
    hi.Set(std::max(hi.x, s.x), std::max(hi.y, s.y), 0.0);
    // The diagonal is at least as long as the way to any point in the box, so the ray reaches the
    // edge it aims at: a box of 3 by 4 gives 5.
    const double L = std::hypot(hi.x - lo.x, hi.y - lo.y);
    // Used when the point lies on the middle of that edge, or when no edge is alive, as there is
    // then no direction to aim in.
    PnGeVector d(1.0, 0.0, 0.0);
    if (first) {
        const PnGeVector to = Unit(first->curve->PointAtParam(0.5) - s);
        if (to.x != 0.0 || to.y != 0.0)
            d = to;
    }
    *ray = PnGeLine(s, PnGePoint(s.x + d.x * L, s.y + d.y * L, s.z), kPeSegment);
}

_SUB_EDGE* PnHatchMake::FindOnLoopEdge(PnGePoint* hit) const {
    PnGeLine ray;
    MakeRay(&ray);
    const Box rayBox(ray.StartPt(), ray.EndPt());
    double best = 1e38;
    _SUB_EDGE* found = nullptr;
    for (_SUB_EDGE* e = m_subEdges; e; e = e->next) {
        if (!e->alive || !Box(*e->curve).Meets(rayBox, 1e-6))
            continue;
        for (const PnGePoint& p : Crossings(*e->curve, ray)) {
            const double d = p.DistanceToIn2D(m_refPoint);
            // At equal distance the edge earlier in the list wins. Without a crossing the hit
            // point is left unset.
            if (d < best) {
                best = d;
                found = e;
                *hit = p;
            }
        }
    }
    return found;
}

_SUB_EDGE* PnHatchMake::FindLinkEdge(_SUB_EDGE* e, const PnGePoint& hit, _SUB_VERTEX** v) const {
    const PnGeVector t = DerivAt(*e->curve, hit);
    // The side of the edge decides which end the walk comes to, so that the face stays on its
    // right. For an edge running upwards with the point on its left, this is the start: the edge
    // is walked downwards.
    const PnGeVector toRef = m_refPoint - hit;
    *v = Cross(t, toRef) >= 0.0 ? e->startVertex : e->endVertex;
    return NextEdgeOf(e, *v);
}

void PnHatchMake::AddHatchEdge(HATCH_LOOP* loop, _SUB_EDGE* e, short direction) {
    // The loop gets a copy of the curve and so outlives the graph, but the subEdge pointer is good
    // only until the graph is freed.
    HATCH_EDGE* he =
        loop->AddEntityToHatchEdge(static_cast<PnGeCurve*>(e->curve->Copy()), direction);
    he->id = static_cast<std::uint32_t>(e->id);
    he->subEdge = e;
    // A walk can pass one edge on both sides; it must be taken off the count only once.
    if (e->alive) {
        e->alive = 0;
        --m_aliveCount;
    }
}

// Leaves alive only the edges that lie on the asked side of the loop. The middle of an edge can
// speak for all of it because edges were cut where they cross.
void PnHatchMake::FindAliveEdge(short inside, HATCH_LOOP* loop) {
    double tol = gvGeoTol;
    PnGePoint lo, hi;
    // The ring is approximated more coarsely for large loops: one 500 across gets 0.05, unless the
    // general tolerance is larger.
    if (loop->GetLoopMinMax(&lo, &hi))
        tol = std::max(tol, 1e-4 * std::max(hi.x - lo.x, hi.y - lo.y));
    const std::vector<PnGePoint> ring = loop->Ring(tol);
    for (_SUB_EDGE* e = m_subEdges; e; e = e->next) {
        if (!e->alive)
            continue;
        // Points outside the loop's box cannot be inside the loop, which saves the dearer ring
        // test.
        const bool outOfBox = e->midPoint.x < lo.x || e->midPoint.x > hi.x ||
                              e->midPoint.y < lo.y || e->midPoint.y > hi.y;
        const short in = outOfBox ? 0 : GfRingContains(ring, e->midPoint);
        if (in != inside) {
            e->alive = 0;
            --m_aliveCount;
        }
    }
}

// Counts the edges afresh from the list, which makes the graph ready for a search from another
// point.
void PnHatchMake::ReturnAlive() {
    m_aliveCount = 0;
    for (_SUB_EDGE* e = m_subEdges; e; e = e->next) {
        e->alive = 1;
        ++m_aliveCount;
    }
}

// Walks one face, starting at the edge nearest the point. Null with walked true means the ray hit
// nothing and the search is over; null with walked false means this walk failed and the caller may
// try again with the edges left.
HATCH_LOOP* PnHatchMake::TraceLoop(bool* walked) {
    *walked = true;
    PnGePoint hit;
    _SUB_EDGE* h = FindOnLoopEdge(&hit);
    if (!h)
        return nullptr;
    // Every walk retires the edge the ray hit, so the search moves on
    // whatever the walk does.
    struct Retire {
        PnHatchMake& self;
        _SUB_EDGE* hit;
        ~Retire() {
            if (hit->alive) {
                hit->alive = 0;
                --self.m_aliveCount;
            }
        }
    } retire{*this, h};
    auto loop = std::make_unique<HATCH_LOOP>();
    _SUB_VERTEX* v = nullptr;
    _SUB_EDGE* e = FindLinkEdge(h, hit, &v);
    // A ray through a vertex: the face is the sector round the vertex that
    // the ray comes from, between the edge before its direction back to the
    // point and the one after it; the edge's own side would be ambiguous.
    for (_SUB_VERTEX* at : {h->startVertex, h->endVertex}) {
        if (!at || !at->point.IsEqualTo(hit, 1e-7) || at->edges.empty())
            continue;
        const double back = AngleOf(m_refPoint - hit);
        _SUB_EDGE* before = nullptr;
        double best = -1.0;
        // For edges at 10, 100 and 250 degrees and a way back at 120, the turns are 110, 20 and
        // 230. The edge at 100 is taken as the one before, and the walk goes on with the one at
        // 250.
        for (_SUB_EDGE* f : at->edges) {
            const double a = AngleOf(f->startVertex == at ? f->startTangent : f->endTangent);
            // How far counter-clockwise the way back lies from this edge.
            double turn = back - a;
            if (turn < 0.0)
                turn += 2.0 * kPi;
            if (!before || turn < best) {
                before = f;
                best = turn;
            }
        }
        h = before;
        v = at;
        e = NextEdgeOf(h, v);
        break;
    }
    _SUB_VERTEX* w = OtherVertexOf(v, h);
    AddHatchEdge(loop.get(), h, v == h->endVertex ? 1 : -1);
    // A face passes each side of an edge once at most: a walk longer than
    // that does not come back (the vertex order is inconsistent).
    const long long bound = 2LL * m_edgeCount + 2;
    long long steps = 0;
    // The walk is closed only when it is about to take the first edge again from the same end.
    // Comparing the edge alone would stop too soon in a face that has both sides of that edge.
    while (e != h || v != w) {
        if (++steps > bound || !e) {
            *walked = false;
            ++m_abandoned;
            return nullptr;
        }
        v = OtherVertexOf(v, e);
        AddHatchEdge(loop.get(), e, v == e->endVertex ? 1 : -1);
        e = NextEdgeOf(e, v);
    }
    loop->PackingLoop();
    if (loop->edges.empty()) {
        *walked = false;
        return nullptr;
    }
    return loop.release();
}

// Collects the loops round the point: one that contains it becomes the outer loop and only edges
// inside it stay in play; for any other loop the edges inside it are dropped.
void PnHatchMake::Trace(HATCH& hatch) {
    while (m_aliveCount > 0) {
        bool walked = true;
        HATCH_LOOP* loop = TraceLoop(&walked);
        if (!loop) {
            // Nothing was hit, so another try would give the same answer. After a failed walk at
            // least the hit edge has been retired, so going on does end.
            if (walked)
                break;
            continue;
        }
        if (loop->LoopContain1(m_refPoint)) {
            // A nearer boundary around the point replaces one found before.
            if (hatch.outerLoop)
                hatch.ReturnLoopOf(hatch.outerLoop);
            hatch.AddLoopAt(1, loop);
            FindAliveEdge(1, loop);
        } else {
            hatch.AddLoopAt(0, loop);
            FindAliveEdge(0, loop);
        }
    }
    ReturnAlive();
}

HATCH* PnHatchMake::HatchMain(double angle, double scale, PnDbHatchPatternTableRecord* pattern,
                              const PnGePoint& point) {
    PlaneMode plane;
    m_refPoint = point;
    auto hatch = std::make_unique<HATCH>(angle, scale, pattern, 0, 1, 0, 1);
    Trace(*hatch);
    // The loops collected so far go with the hatch when nothing encloses the point. Otherwise the
    // caller owns the result.
    if (!hatch->outerLoop)
        return nullptr;
    PnGePoint lo, hi;
    hatch->GetMBox(lo, hi);
    return hatch.release();
}

AREA_FACE* PnHatchMake::AreaMain(double angle, double scale, PnDbHatchPatternTableRecord* pattern,
                                 const PnGePoint& point, double factor) {
    HATCH* h = HatchMain(angle, scale, pattern, point);
    if (!h)
        return nullptr;
    auto* face = new AREA_FACE(factor, h);
    // The face belongs to this list and lives until FreeAreaFaceAll; the caller only borrows it.
    // The face in turn owns its hatch.
    m_faces.AddTail(face);
    return face;
}

// Stops at the first loop that contains the point and gives its outline as polylines; inner loops
// are not looked for. Loops that do not contain it are freed on the spot. The result is 0 when
// none is found.
int PnHatchMake::_MakeLoopFromPick(const PnGePoint& point, PnGePolyline** out) {
    PlaneMode plane;
    m_refPoint = point;
    int found = 0;
    while (m_aliveCount > 0) {
        bool walked = true;
        std::unique_ptr<HATCH_LOOP> loop(TraceLoop(&walked));
        if (!loop) {
            if (walked)
                break;
            continue;
        }
        if (loop->LoopContain1(m_refPoint)) {
            FindAliveEdge(1, loop.get());
            found = loop->MakePolyLine(out);
            break;
        }
        FindAliveEdge(0, loop.get());
    }
    ReturnAlive();
    return found;
}

int PnHatchMake::MakeLoopFromPick(const PnPickList* picks, const PnGePoint& point,
                                  PnGePolyline** out) {
    // This replaces a graph built earlier, and none is left afterwards, so a later search needs a
    // new build.
    MakeHatchData(picks, 0);
    const int r = _MakeLoopFromPick(point, out);
    FreeAllHatchData();
    return r;
}

// Faces made earlier stay usable, since their loops hold copies of the curves.
void PnHatchMake::FreeAllHatchData() {
    for (_SUB_EDGE* e = m_subEdges; e;) {
        _SUB_EDGE* n = e->next;
        delete e;
        e = n;
    }
    for (_SUB_VERTEX* v = m_subVertices; v;) {
        _SUB_VERTEX* n = v->next;
        delete v;
        v = n;
    }
    m_subEdges = nullptr;
    m_subVertices = nullptr;
    m_edgeCount = 0;
    m_abandoned = 0;
}

void PnHatchMake::FreeAreaFaceAll() {
    // The position moves on before the face is deleted, and the list is emptied afterwards so that
    // it keeps no dead pointers.
    for (POSITION pos = m_faces.GetHeadPosition(); pos;)
        delete static_cast<AREA_FACE*>(m_faces.GetNext(pos));
    m_faces.RemoveAll();
}
