// The pattern lines of a hatch: every family of parallel lines of the
// pattern is swept over the region, each line cut with the boundary parts
// whose distance range holds it, and the spans inside the outer loop and
// outside the holes kept as segments. A solid hatch (distance 0) is filled
// as one region instead.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcWindowControl.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "FwArcShared.h"
#include "FwCurves.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwSplineEval.h"
#include "FwView.h"

namespace {

struct Element {
    double step; // a multiple of the line distance
    short pen;
};
struct Family {
    double offset; // degrees, added to the hatch angle
    std::vector<Element> elements;
};

const std::vector<Family>& PatternFamilies(short pattern) {
    const double third = 1.0 / 3.0, diagonal = 1.0 / std::sqrt(2.0);
    static const std::vector<std::vector<Family>> table = {
        {{0, {{1, 0}}}},
        {{0, {{third, 0}, {2 * third, 0}}}},
        {{0, {{0.5, 0}, {0.5, 1}}}},
        {{0, {{0.2, 0}, {0.2, 0}, {0.6, 0}}}},
        {{0, {{0.5, 0}, {0.5, 2}}}},
        {{0, {{1, 0}}}, {90, {{1, 0}}}},
        {{0, {{1, 0}}}, {90, {{1, 1}}}},
        {{0, {{1, 1}}}},
        {{0, {{1, 0}}}, {60, {{1, 0}}}, {120, {{1, 0}}}},
        {{0, {{1, 0}}}, {45, {{diagonal, 0}}}, {135, {{diagonal, 0}}}, {90, {{1, 0}}}},
        {{0, {{1, 0}}}, {120, {{1, 0}}}},
        {},
    };
    static const std::vector<Family> none;
    return pattern >= 0 && pattern < short(table.size()) ? table[size_t(pattern)] : none;
}

short LineTypeOfPen(short pen) {
    switch (pen) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

template <class F> void ForEachPart(const _HATCH_LOOP* loop, F f) {
    _HATCH_EDGE* first = HatchLoopEdges(loop);
    if (!first)
        return;
    _HATCH_EDGE* e = first;
    do {
        for (int i = 0; i < e->count; ++i)
            if (e->parts[i])
                f(e->parts[i]);
        e = e->next;
    } while (e && e != first);
}

// The events of a list of loops, sorted.
std::vector<_FAST_VERTEX_LIST_of_HATCH> Events(const std::vector<const _HATCH_LOOP*>& loops,
                                               const VS_LINE& base) {
    std::vector<_FAST_VERTEX_LIST_of_HATCH> events;
    for (const _HATCH_LOOP* loop : loops)
        ForEachPart(loop, [&](Vc2DEntity* part) {
            double lo, hi;
            if (!VcHatch::FindMinMaxDistanceFromLine(part, base, &lo, &hi))
                return;
            events.resize(events.size() + 2);
            VcHatch::MakeFEDGEandFVERTEX(part, lo, hi, &events[events.size() - 2], &events.back());
        });
    if (!events.empty())
        VcHatch::QuickSortFVERTEX(events.data(), 0, int(events.size()) - 1);
    return events;
}

_FAST_VERTEX_LIST_of_HATCH* ToArray(const std::vector<_FAST_VERTEX_LIST_of_HATCH>& v) {
    if (v.empty())
        return nullptr;
    auto* a = new _FAST_VERTEX_LIST_of_HATCH[v.size()];
    std::copy(v.begin(), v.end(), a);
    return a;
}

// The box of the view's window in model coordinates.
void Window(VcGL* gl, VcPoint2D* lo, VcPoint2D* hi) {
    VcPoint2D a(0, 0), b(gl->view.WIDTH, gl->view.HEIGHT);
    const VcPoint3D p = gl->view.DC2GC(a), q = gl->view.DC2GC(b);
    lo->Set(std::fmin(p.x, q.x), std::fmin(p.y, q.y));
    hi->Set(std::fmax(p.x, q.x), std::fmax(p.y, q.y));
}

// The pattern lines the view shows: none for a box of two pixels or less.
_HATCH_DRAW_DATA* ViewData(VcGL* gl, const _HATCH* hatch, const VcPoint2D& boxMin,
                           const VcPoint2D& boxMax) {
    if (!gl || !hatch || !(boxMin.x <= boxMax.x))
        return nullptr;
    const double pixel = flatwork::detail::PixelLength(gl, 1);
    if (!(pixel > 0.0) || (boxMax - boxMin).GetLength() / pixel <= 2.0)
        return nullptr;
    VcPoint2D lo, hi;
    Window(gl, &lo, &hi);
    const short dense = hatch->distance / pixel <= 2.0 ? 1 : 0;
    return VcHatch::MakeDrawHatchData(hatch, dense, pixel, dense, &lo, &hi);
}

// A solid hatch: no lines of its pattern, the whole region filled.
bool Solid(const _HATCH* hatch) {
    return hatch->distance == 0.0 && !PatternFamilies(hatch->pattern).empty();
}

// Points along a curve of the given sweep and radius (its larger one for an
// ellipse) whose chords stay within tol of it: the number of steps.
int Steps(double sweep, double radius, double tol) {
    if (!(sweep > 0.0) || !std::isfinite(sweep) || !std::isfinite(radius))
        return 1;
    // A curve within tol of its centre: a quarter turn a step does.
    const double step =
        radius > tol ? 2.0 * std::acos(1.0 - tol / radius) : flatwork::detail::kPi / 2.0;
    return int(std::clamp(std::ceil(sweep / step), 1.0, 4096.0));
}

// The points of one boundary part, in its own direction.
void PartPoints(Vc2DEntity* part, double tol, std::vector<VcPoint2D>* out) {
    namespace fd = flatwork::detail;
    std::vector<fd::Piece> pieces;
    if (!fd::PiecesOf(part, &pieces)) {
        out->push_back(G_EntityStartPoint(part));
        out->push_back(G_EntityEndPoint(part));
        return;
    }
    for (const fd::Piece& piece : pieces) {
        switch (piece.kind) {
        case fd::Piece::kSegment:
            out->push_back(piece.line.start);
            out->push_back(piece.line.end);
            break;
        case fd::Piece::kArc: {
            const VS_ARC& a = piece.arc;
            const double start = fd::Radians(a.startAngle);
            double sweep = fd::Radians(a.endAngle - a.startAngle);
            if (a.kind == VD_ARC_CIRCLE)
                sweep = 2.0 * fd::kPi;
            else if (sweep < 0.0)
                sweep += 2.0 * fd::kPi;
            const int n = Steps(sweep, a.radius, tol);
            for (int i = 0; i <= n; ++i)
                out->push_back(fd::CirclePoint(a.center, a.radius, start + sweep * i / n));
            break;
        }
        case fd::Piece::kEllipse: {
            const fd::EllipseArc& e = piece.ellipse;
            const double sweep = e.full ? 2.0 * fd::kPi : e.sweep;
            const int n = Steps(std::fabs(sweep), std::fmax(e.a.GetLength(), e.b.GetLength()), tol);
            for (int i = 0; i <= n; ++i)
                out->push_back(fd::EllipsePoint(e, e.start + sweep * i / n));
            break;
        }
        case fd::Piece::kSpline: {
            const VS_SPLINE* r = piece.spline;
            if (!fd::SplineValid(r))
                break;
            double reach = 0.0;
            for (int i = 0; i + 1 < r->count; ++i)
                reach += std::hypot(r->ctrlPts[3 * i + 3] - r->ctrlPts[3 * i],
                                    r->ctrlPts[3 * i + 4] - r->ctrlPts[3 * i + 1]);
            const int n = int(std::clamp(std::ceil(std::sqrt(reach / tol)), 8.0, 4096.0));
            const double t0 = r->knots[r->order - 1], t1 = r->knots[r->count];
            for (int i = 0; i <= n; ++i) {
                VcPoint2D p[1];
                if (VgBspPoint(r, i == n ? t1 : t0 + (t1 - t0) * i / n, 0, p))
                    out->push_back(p[0]);
            }
            break;
        }
        }
    }
}

// The loop as one closed ring: its parts in order, each turned to run on
// from where the one before ends (the first towards the second); a gap is
// closed by a straight chord.
std::vector<VcPoint2D> Ring(const _HATCH_LOOP* loop, double tol) {
    std::vector<std::vector<VcPoint2D>> parts;
    ForEachPart(loop, [&](Vc2DEntity* part) {
        std::vector<VcPoint2D> points;
        PartPoints(part, tol, &points);
        if (!points.empty())
            parts.push_back(std::move(points));
    });
    std::vector<VcPoint2D> ring;
    if (parts.empty())
        return ring;
    auto far = [](const VcPoint2D& p, const std::vector<VcPoint2D>& part) {
        return std::fmin((p - part.front()).GetLength(), (p - part.back()).GetLength());
    };
    if (parts.size() > 1 && far(parts[0].front(), parts[1]) < far(parts[0].back(), parts[1]))
        std::reverse(parts[0].begin(), parts[0].end());
    for (std::vector<VcPoint2D>& part : parts) {
        if (!ring.empty() &&
            (ring.back() - part.back()).GetLength() < (ring.back() - part.front()).GetLength())
            std::reverse(part.begin(), part.end());
        for (const VcPoint2D& p : part)
            if (ring.empty() || !(p == ring.back()))
                ring.push_back(p);
    }
    return ring;
}

// The solid region filled: the outer loop and every inner one by the
// even-odd rule. 1 when nothing is filled.
short FillSolid(VcGL* gl, const _HATCH* hatch, uint32_t colour) {
    const double tol = 0.05 * flatwork::detail::PixelLength(gl, 1);
    if (!(tol > 0.0))
        return 1;
    std::vector<std::vector<VcPoint2D>> rings;
    rings.push_back(Ring(hatch->outer, tol));
    for (const _HATCH_LOOP* l = hatch->inner; l; l = HatchLoopNext(l))
        rings.push_back(Ring(l, tol));
    std::vector<VS_POLYLINE> loops;
    for (std::vector<VcPoint2D>& r : rings)
        loops.push_back(VS_POLYLINE{int(r.size()), r.data()});
    gl->SettingPen(LineTypeOfPen(0), 0, colour);
    return flatwork::detail::DrawFilledLoops(gl, loops.data(), int(loops.size()));
}

} // namespace

_HATCH_DRAW_DATA* VcHatch::_MallocHatchDrawData() {
    auto* d = new _HATCH_DRAW_DATA{0, 50, nullptr, nullptr};
    d->pens = new short[50];
    d->lines = new VS_LINE[50];
    return d;
}

void VcHatch::_AddLineToHatchDrawData(_HATCH_DRAW_DATA* d, short pen, VS_LINE* line) {
    if (d->count == d->capacity) {
        const int capacity = d->capacity + 50;
        auto* pens = new short[size_t(capacity)];
        auto* lines = new VS_LINE[size_t(capacity)];
        std::copy(d->pens, d->pens + d->count, pens);
        std::copy(d->lines, d->lines + d->count, lines);
        delete[] d->pens;
        delete[] d->lines;
        d->pens = pens;
        d->lines = lines;
        d->capacity = capacity;
    }
    d->pens[d->count] = pen;
    d->lines[d->count] = *line;
    ++d->count;
}

void VcHatch::FreeHatchDrawData(_HATCH_DRAW_DATA* d) {
    if (!d)
        return;
    delete[] d->pens;
    delete[] d->lines;
    delete d;
}

short VcHatch::FindMinMaxDistanceFromLine(Vc2DEntity* part, const VS_LINE& base, double* min,
                                          double* max) {
    *min = 1e30;
    *max = -1e30;
    VcPoint2D u = base.end - base.start;
    if (!G_VecNormalize(&u))
        return 0;
    const VcPoint2D n(-u.y, u.x), o = base.start;
    auto take = [&](const VcPoint2D& p) {
        const double d = (p - o) * n;
        *min = std::fmin(*min, d);
        *max = std::fmax(*max, d);
    };
    if (auto* line = dynamic_cast<VcLine*>(part)) {
        take(line->start);
        take(line->end);
    } else if (const VS_ARC* arc = flatwork::detail::ArcRecordOf(part)) {
        const double c = (arc->center - o) * n;
        if (arc->kind == VD_ARC_CIRCLE) {
            *min = c - arc->radius;
            *max = c + arc->radius;
        } else {
            take(G_ArcStartPoint(*arc));
            take(G_ArcEndPoint(*arc));
            for (double side : {1.0, -1.0}) {
                const VcPoint2D extreme = arc->center + n * (side * arc->radius);
                if (G_IsPointOnArc(extreme, *arc, 1e-10))
                    take(extreme);
            }
        }
    } else if (auto* s = dynamic_cast<VcSpline*>(part)) {
        const VS_SPLINE* r = s->spline;
        for (int i = 0; r && i < r->count; ++i) {
            const double* q = r->ctrlPts + 3 * i;
            if (q[2] != 0.0)
                take(G_CtrlPointToPoint(q[0], q[1], q[2]));
        }
    } else if (auto* pl = dynamic_cast<VcPolyline*>(part)) {
        for (int i = 0; i < pl->polyline.count; ++i)
            take(pl->polyline.points[i]);
    } else if (auto* pc = dynamic_cast<VcPolyCurve*>(part)) {
        for (int i = 0; pc->curve && i < pc->curve->count; ++i)
            take(pc->curve->points[i]);
    } else if (auto* el = dynamic_cast<VcEllipse*>(part)) {
        // The ellipse's reach along the normal, where its sweep gets there,
        // and its ends.
        std::vector<flatwork::detail::Piece> pieces;
        flatwork::detail::PiecesOf(el, &pieces);
        const flatwork::detail::EllipseArc& e = pieces[0].ellipse;
        const double an = e.a * n, bn = e.b * n, turn = std::atan2(bn, an);
        for (double t : {turn, turn + flatwork::detail::kPi}) {
            const VcPoint2D p = flatwork::detail::EllipsePoint(e, t);
            if (flatwork::detail::OnEllipseArc(e, p))
                take(p);
        }
        if (!e.full) {
            take(flatwork::detail::EllipsePoint(e, e.start));
            take(flatwork::detail::EllipsePoint(e, e.start + e.sweep));
        }
    }
    return *min <= *max ? 1 : 0;
}

void VcHatch::MakeFEDGEandFVERTEX(Vc2DEntity* part, double min, double max,
                                  _FAST_VERTEX_LIST_of_HATCH* insert,
                                  _FAST_VERTEX_LIST_of_HATCH* remove) {
    auto* edge = new _FAST_EDGE_LIST_of_HATCH{part, nullptr};
    *insert = _FAST_VERTEX_LIST_of_HATCH{min, edge, 1};
    *remove = _FAST_VERTEX_LIST_of_HATCH{max, edge, 0};
}

void VcHatch::MakeFastDrawData(const _HATCH* r, const VS_LINE& base, int* outerCount,
                               _FAST_VERTEX_LIST_of_HATCH** outer, int* innerCount,
                               _FAST_VERTEX_LIST_of_HATCH** inner) {
    std::vector<const _HATCH_LOOP*> outerLoops, innerLoops;
    if (r->outer)
        outerLoops.push_back(r->outer);
    for (const _HATCH_LOOP* l = r->inner; l; l = HatchLoopNext(l))
        innerLoops.push_back(l);
    const auto o = Events(outerLoops, base), i = Events(innerLoops, base);
    *outerCount = int(o.size());
    *innerCount = int(i.size());
    *outer = ToArray(o);
    *inner = ToArray(i);
}

void VcHatch::QuickSortFVERTEX(_FAST_VERTEX_LIST_of_HATCH* v, int first, int last) {
    while (first < last) {
        const double pivot = v[(first + last) / 2].distance;
        int i = first, j = last;
        while (i <= j) {
            while (v[i].distance < pivot)
                ++i;
            while (v[j].distance > pivot)
                --j;
            if (i <= j)
                std::swap(v[i++], v[j--]);
        }
        // The smaller side by recursion, the larger in the loop.
        if (j - first < last - i) {
            QuickSortFVERTEX(v, first, j);
            first = i;
        } else {
            QuickSortFVERTEX(v, i, last);
            last = j;
        }
    }
}

_FAST_INT_LIST_of_HATCH* VcHatch::InsertIntList(_FAST_INT_LIST_of_HATCH* head,
                                                _FAST_EDGE_LIST_of_HATCH* edge) {
    if (!edge->part || edge->node)
        return head;
    auto* node = new _FAST_INT_LIST_of_HATCH{edge, head, nullptr};
    if (head)
        head->prev = node;
    edge->node = node;
    return node;
}

_FAST_INT_LIST_of_HATCH* VcHatch::DeleteIntList(_FAST_INT_LIST_of_HATCH* head,
                                                _FAST_EDGE_LIST_of_HATCH* edge) {
    _FAST_INT_LIST_of_HATCH* node = edge->node;
    edge->part = nullptr;
    if (!node)
        return head;
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    edge->node = nullptr;
    delete node;
    return head;
}

_FAST_INT_LIST_of_HATCH* VcHatch::UpdateIntCandidate(double distance, int count, int* position,
                                                     _FAST_VERTEX_LIST_of_HATCH* events,
                                                     _FAST_INT_LIST_of_HATCH* head) {
    while (*position < count && events[*position].distance < distance) {
        const _FAST_VERTEX_LIST_of_HATCH& e = events[*position];
        head = e.insert ? InsertIntList(head, e.edge) : DeleteIntList(head, e.edge);
        ++*position;
    }
    return head;
}

void VcHatch::SortAboutIpara(std::vector<VcPoint2D>* points, std::vector<double>* params) {
    std::vector<size_t> order(points->size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return (*params)[a] < (*params)[b]; });
    std::vector<VcPoint2D> p;
    std::vector<double> t;
    for (size_t i : order) {
        p.push_back((*points)[i]);
        t.push_back((*params)[i]);
    }
    *points = std::move(p);
    *params = std::move(t);
}

void VcHatch::InsertIP(std::vector<VcPoint2D>* points, std::vector<double>* params, int at,
                       VcPoint2D point, double param) {
    points->insert(points->begin() + at, point);
    params->insert(params->begin() + at, param);
}

void VcHatch::DeleteIP(std::vector<VcPoint2D>* points, std::vector<double>* params, int from,
                       int n) {
    points->erase(points->begin() + from, points->begin() + from + n);
    params->erase(params->begin() + from, params->begin() + from + n);
}

short VcHatch::SubFastIntPoints(_FAST_INT_LIST_of_HATCH* list, const VS_LINE& line,
                                std::vector<VcPoint2D>* points, std::vector<double>* params) {
    points->clear();
    params->clear();
    VcPoint2D u = line.end - line.start;
    G_VecNormalize(&u);
    VcLine hatchLine(line.start, line.end, line.kind);
    std::vector<VcPoint2D> found(8);
    for (_FAST_INT_LIST_of_HATCH* node = list; node; node = node->next) {
        Vc2DEntity* part = node->edge->part;
        if (!part)
            continue;
        int count = 0;
        unsigned word;
        // As many points as the part has: the array grows when it was short.
        while ((word = G_IntEntEnt(part, &hatchLine, &count, found.data(), int(found.size()))) &
               FW_INT_MORE)
            found.resize(found.size() * 4);
        if (word & (2 | 4 | 8))
            return 0;
        for (int i = 0; i < count; ++i) {
            points->push_back(found[size_t(i)]);
            params->push_back((found[size_t(i)] - line.start) * u);
        }
    }
    SortAboutIpara(points, params);
    return 1;
}

short VcHatch::FastIntPoints(_FAST_INT_LIST_of_HATCH* outer, _FAST_INT_LIST_of_HATCH* inner,
                             const VS_LINE& line, std::vector<VcPoint2D>* points,
                             std::vector<double>* params) {
    if (!SubFastIntPoints(outer, line, points, params))
        return 0;
    if (points->empty())
        return 1;
    std::vector<VcPoint2D> holes;
    std::vector<double> holeParams;
    if (!SubFastIntPoints(inner, line, &holes, &holeParams))
        return 0;
    // Each pair of hole crossings cuts the outer spans it covers.
    for (size_t k = 0; k + 1 < holes.size(); k += 2) {
        const double a = holeParams[k], b = holeParams[k + 1];
        int before = 0, upToB = 0;
        for (double t : *params) {
            before += t < a;
            upToB += t <= b;
        }
        int from = -1, n = 0;
        for (size_t i = 0; i < params->size(); ++i)
            if ((*params)[i] > a && (*params)[i] <= b) {
                if (from < 0)
                    from = int(i);
                ++n;
            }
        if (n > 0)
            DeleteIP(points, params, from, n);
        if (before % 2 == 1)
            InsertIP(points, params, before, holes[k], a);
        if (upToB % 2 == 1) {
            int at = 0;
            while (at < int(params->size()) && (*params)[size_t(at)] <= b)
                ++at;
            InsertIP(points, params, at, holes[k + 1], b);
        }
    }
    return 1;
}

void VcHatch::FreeFdata(int outerCount, _FAST_VERTEX_LIST_of_HATCH* outer, int innerCount,
                        _FAST_VERTEX_LIST_of_HATCH* inner) {
    for (auto [count, events] : {std::pair{outerCount, outer}, std::pair{innerCount, inner}}) {
        for (int i = 0; i < count; ++i) {
            if (!events[i].insert)
                continue;
            delete events[i].edge->node;
            delete events[i].edge;
        }
        delete[] events;
    }
}

_HATCH_DRAW_DATA* VcHatch::MakeDrawHatchData(const _HATCH* r, short dense, double spacing,
                                             short clip, VcPoint2D* wmin, VcPoint2D* wmax) {
    if (!r || !r->outer)
        return nullptr;
    VcPoint2D lo, hi;
    if (!GetLoopMinMax(r->outer, &lo, &hi))
        return nullptr;
    const double s = dense ? spacing : r->distance;
    const VcPoint2D o = dense ? lo : r->origin;
    const double baseAngle = dense ? 0.0 : r->angle;
    if (!(s >= 1e-7) || !std::isfinite(s))
        return nullptr;
    if (clip && wmin && wmax) {
        lo.Set(std::fmax(lo.x, wmin->x), std::fmax(lo.y, wmin->y));
        hi.Set(std::fmin(hi.x, wmax->x), std::fmin(hi.y, wmax->y));
    }
    if (lo.x > hi.x || lo.y > hi.y)
        return nullptr;
    _HATCH_DRAW_DATA* data = _MallocHatchDrawData();
    std::vector<VcPoint2D> points;
    std::vector<double> params;
    for (const Family& family : PatternFamilies(r->pattern)) {
        const double theta = flatwork::detail::Radians(baseAngle + family.offset);
        const VcPoint2D u(std::cos(theta), std::sin(theta)), n(-u.y, u.x);
        double dmin = 1e300, dmax = -1e300;
        for (const VcPoint2D& corner : {lo, hi, VcPoint2D(lo.x, hi.y), VcPoint2D(hi.x, lo.y)}) {
            const double d = (corner - o) * n;
            dmin = std::fmin(dmin, d);
            dmax = std::fmax(dmax, d);
        }
        double sum = 0.0;
        for (const Element& e : family.elements)
            sum += e.step;
        const double period = s * sum;
        const double jf = dmin > 0.0 ? std::trunc(dmin / period) : std::trunc(dmin / period) - 1.0;
        const double je = dmax > 0.0 ? std::trunc(dmax / period) + 1.0 : std::trunc(dmax / period);
        const VS_LINE base{o, o + u, VD_LINE_INFINITE};
        int outerCount, innerCount;
        _FAST_VERTEX_LIST_of_HATCH *outerEvents, *innerEvents;
        MakeFastDrawData(r, base, &outerCount, &outerEvents, &innerCount, &innerEvents);
        int outerPos = 0, innerPos = 0;
        _FAST_INT_LIST_of_HATCH *outerActive = nullptr, *innerActive = nullptr;
        double nudge = 0.0;
        bool alternate = true;
        for (double j = jf; j < je; j += 1.0) {
            double offset = 0.0;
            for (const Element& element : family.elements) {
                for (;;) {
                    const double d = j * period + offset + nudge;
                    if (d < dmin || d > dmax)
                        break;
                    outerActive =
                        UpdateIntCandidate(d, outerCount, &outerPos, outerEvents, outerActive);
                    innerActive =
                        UpdateIntCandidate(d, innerCount, &innerPos, innerEvents, innerActive);
                    if (!outerActive)
                        break;
                    const VcPoint2D p = o + n * d;
                    const VS_LINE line{p, p + u, VD_LINE_INFINITE};
                    if (!FastIntPoints(outerActive, innerActive, line, &points, &params)) {
                        // Through a boundary vertex, along or touching the
                        // boundary: tried again a little further on.
                        nudge += 0.01 * s;
                        continue;
                    }
                    const int count = int(points.size()) / 2 * 2;
                    for (int i = 0; i < count; i += 2) {
                        const int a = alternate ? i : int(points.size()) - 1 - i;
                        const int b = alternate ? i + 1 : int(points.size()) - 2 - i;
                        VS_LINE segment{points[size_t(a)], points[size_t(b)], VD_LINE_SEGMENT};
                        _AddLineToHatchDrawData(data, element.pen, &segment);
                    }
                    alternate = !alternate;
                    nudge = 0.0;
                    break;
                }
                offset += s * element.step;
            }
        }
        FreeFdata(outerCount, outerEvents, innerCount, innerEvents);
    }
    if (data->count == 0) {
        FreeHatchDrawData(data);
        return nullptr;
    }
    return data;
}

short VcHatch::Draw(VcGL* gl) {
    if (gl && hatch && hatch->outer && Solid(hatch)) {
        const double pixel = flatwork::detail::PixelLength(gl, 1);
        if (!(minPt.x <= maxPt.x) || !(pixel > 0.0) || (maxPt - minPt).GetLength() / pixel <= 2.0)
            return 1;
        return FillSolid(gl, hatch, attrib.color);
    }
    _HATCH_DRAW_DATA* data = ViewData(gl, hatch, minPt, maxPt);
    if (!data)
        return 1;
    for (int i = 0; i < data->count; ++i) {
        gl->SettingPen(LineTypeOfPen(data->pens[i]), 0, attrib.color);
        gl->DrawLine(&data->lines[i]);
    }
    FreeHatchDrawData(data);
    return 0;
}

short VcHatch::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    _HATCH_DRAW_DATA* data = ViewData(gl, hatch, minPt, maxPt);
    if (!data)
        return 1;
    const short result =
        flatwork::detail::PickSegments(gl, mode, device, data->lines, data->count, out);
    FreeHatchDrawData(data);
    return result;
}
