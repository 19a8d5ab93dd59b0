#include "flatwork/VcHatch.h"

#include <cmath>
#include <cstdlib>

#include "corvane/VcMinMax.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "FwCurves.h"
#include "FwMath.h"
#include "FwSplineEval.h"
#include "FwView.h"

namespace {

constexpr int kSplineParts = 47;

// The loops of a record, outer first.
template <class F> void ForEachLoop(const _HATCH* r, F f) {
    const _HATCH_LOOP* first = r->outer ? r->outer : r->inner;
    for (const _HATCH_LOOP* loop = first; loop; loop = HatchLoopNext(loop))
        f(loop);
}

template <class F> void ForEachEdge(const _HATCH_LOOP* loop, F f);

// Every edge of every loop that has an entity.
template <class F> void ForEachBoundary(const _HATCH* r, F f) {
    ForEachLoop(r, [&](const _HATCH_LOOP* loop) {
        ForEachEdge(loop, [&](_HATCH_EDGE* e) {
            if (e->entity)
                f(e);
        });
    });
}

template <class F> void ForEachEdge(const _HATCH_LOOP* loop, F f) {
    _HATCH_EDGE* first = HatchLoopEdges(loop);
    if (!first)
        return;
    _HATCH_EDGE* e = first;
    do {
        _HATCH_EDGE* next = e->next;
        f(e);
        e = next;
    } while (e && e != first);
}

void FreeParts(_HATCH_EDGE* edge) {
    for (int i = 0; i < edge->count; ++i)
        if (edge->parts[i] != edge->entity)
            delete edge->parts[i];
    delete[] edge->parts;
    edge->parts = nullptr;
    edge->count = 0;
}

bool Same(const VcPoint2D& a, const VcPoint2D& b) {
    return flatwork::detail::Coincide(a, b, 1e-7);
}

} // namespace

_HATCH* NewHatch(VcPoint2D origin, double angle, double distance, short pattern) {
    auto* r = new _HATCH{};
    r->angle = angle;
    r->distance = distance;
    r->pattern = pattern;
    r->origin = origin;
    r->spareValue = 0;
    return r;
}

void AddEntityToHatchEdge(_HATCH_LOOP* loop, Vc2DEntity* entity, short flag) {
    if (!loop)
        return;
    _HATCH_EDGE* edge = VcHatch::GetHatchEdge();
    edge->flag = flag;
    edge->entity = entity;
    VcHatch::MakeHacthConvEdge(edge);
    auto* first = HatchLoopEdges(loop);
    if (!first) {
        edge->next = edge->prev = edge;
        loop->first = edge;
        return;
    }
    // At the end: before the first edge.
    edge->next = first;
    edge->prev = first->prev;
    first->prev->next = edge;
    first->prev = edge;
}

void AddLoopAt(_HATCH* r, short where, _HATCH_LOOP* loop) {
    if (!r || !loop)
        return;
    if (where == 1) {
        r->outer = loop;
        loop->second = r->inner;
    } else if (where == 0) {
        loop->second = r->inner;
        r->inner = loop;
        if (r->outer)
            r->outer->second = loop;
    }
}

VcHatch::VcHatch() : Vc2DEntity(VD_HATCH_TYPE) {}

VcHatch::VcHatch(_HATCH* record) : Vc2DEntity(VD_HATCH_TYPE), hatch(record) {
    SetMBox();
}

VcHatch::VcHatch(const VcHatch& other) : Vc2DEntity(other), hatch(CopyHatch(other.hatch)) {}

VcHatch& VcHatch::operator=(const VcHatch& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    _HATCH* copy = CopyHatch(other.hatch);
    if (hatch) {
        ReturnAllLoopOf(hatch);
        FreeHatch(hatch);
    }
    hatch = copy;
    return *this;
}

VcHatch::~VcHatch() {
    if (!hatch)
        return;
    ReturnAllLoopOf(hatch);
    FreeHatch(hatch);
}

_HATCH* VcHatch::MallocHentData() {
    return NewHatch(VcPoint2D(0.0, 0.0), 45.0, 1.0, 0);
}

_HATCH_EDGE* VcHatch::GetHatchEdge() {
    return new _HATCH_EDGE{0, nullptr, 0, nullptr, nullptr, nullptr};
}

void VcHatch::MakeHacthConvEdge(_HATCH_EDGE* edge) {
    FreeParts(edge);
    Vc2DEntity* e = edge->entity;
    if (!e)
        return;
    std::vector<Vc2DEntity*> parts;
    if (auto* s = dynamic_cast<VcSpline*>(e)) {
        const VS_SPLINE* r = s->spline;
        if (flatwork::detail::SplineValid(r)) {
            const double t0 = r->knots[r->order - 1], t1 = r->knots[r->count];
            std::vector<VcPoint2D> points;
            for (int i = 0; i <= kSplineParts; ++i) {
                VcPoint2D p[1];
                const double t = i == kSplineParts ? t1 : t0 + i * (t1 - t0) / kSplineParts;
                if (VgBspPoint(r, t, 0, p))
                    points.push_back(p[0]);
            }
            for (size_t i = 0; i + 1 < points.size(); ++i)
                parts.push_back(new VcLine(points[i], points[i + 1]));
        }
    } else if (auto* pl = dynamic_cast<VcPolyline*>(e)) {
        for (int i = 0; i + 1 < pl->polyline.count; ++i)
            parts.push_back(new VcLine(pl->polyline.points[i], pl->polyline.points[i + 1]));
    } else if (auto* pc = dynamic_cast<VcPolyCurve*>(e)) {
        for (int i = 0; i < pc->SegmentCount(); ++i) {
            VS_LINE line;
            VS_ARC arc;
            if (pc->Segment(i, &line, &arc) == 1) {
                auto* a = new VcArc();
                a->arc = arc;
                a->SetMBox();
                parts.push_back(a);
            } else {
                parts.push_back(new VcLine(line.start, line.end));
            }
        }
    } else {
        parts.push_back(e);
    }
    edge->count = int(parts.size());
    edge->parts = parts.empty() ? nullptr : new Vc2DEntity*[parts.size()];
    for (size_t i = 0; i < parts.size(); ++i)
        edge->parts[i] = parts[i];
}

short VcHatch::GetLoopMinMax(const _HATCH_LOOP* loop, VcPoint2D* min, VcPoint2D* max) {
    min->Set(1e30, 1e30);
    max->Set(-1e30, -1e30);
    if (!loop || !HatchLoopEdges(loop))
        return 0;
    ForEachEdge(loop, [&](_HATCH_EDGE* e) {
        if (!e->entity)
            return;
        VcMinMax box;
        e->entity->GetMBox(&box);
        min->Set(std::fmin(min->x, box.min.x), std::fmin(min->y, box.min.y));
        max->Set(std::fmax(max->x, box.max.x), std::fmax(max->y, box.max.y));
    });
    return 1;
}

void VcHatch::FreeHatch(_HATCH* record) {
    delete record;
}

void VcHatch::ReturnAllLoopOf(_HATCH* r) {
    if (!r)
        return;
    for (_HATCH_LOOP* loop = r->inner; loop;) {
        _HATCH_LOOP* next = HatchLoopNext(loop);
        FreeHatchLoop(loop);
        loop = next;
    }
    if (r->outer)
        FreeHatchLoop(r->outer);
    r->outer = r->inner = nullptr;
}

short VcHatch::ReturnLoopOf(_HATCH* r, _HATCH_LOOP* loop) {
    if (!r || !loop)
        return 0;
    if (loop == r->outer) {
        r->outer = nullptr;
        FreeHatchLoop(loop);
        return 1;
    }
    if (loop == r->inner) {
        r->inner = HatchLoopNext(loop);
        if (r->outer)
            r->outer->second = r->inner;
        FreeHatchLoop(loop);
        return 1;
    }
    for (_HATCH_LOOP* l = r->inner; l && HatchLoopNext(l); l = HatchLoopNext(l)) {
        if (HatchLoopNext(l) == loop) {
            l->second = loop->second;
            FreeHatchLoop(loop);
            return 1;
        }
    }
    return 0;
}

void VcHatch::FreeHatchLoop(_HATCH_LOOP* loop) {
    if (!loop)
        return;
    ForEachEdge(loop, [](_HATCH_EDGE* e) { FreeHatchEdge(e); });
    std::free(loop);
}

void VcHatch::FreeHatchEdge(_HATCH_EDGE* edge) {
    if (!edge)
        return;
    FreeParts(edge);
    delete edge->entity;
    delete edge;
}

_HATCH* VcHatch::CopyHatch(const _HATCH* r) {
    if (!r)
        return nullptr;
    _HATCH* copy = NewHatch(r->origin, r->angle, r->distance, r->pattern);
    copy->spare[0] = r->spare[0];
    copy->spare[1] = r->spare[1];
    copy->spareValue = r->spareValue;
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto copyLoop = [&](const _HATCH_LOOP* loop) {
        _HATCH_LOOP* c = GetHatchLoop();
        ForEachEdge(loop, [&](_HATCH_EDGE* e) {
            if (Vc2DEntity* entity = e->entity ? e->entity->Copy(identity) : nullptr)
                AddEntityToHatchEdge(c, entity, e->flag);
        });
        return c;
    };
    if (r->outer)
        AddLoopAt(copy, 1, copyLoop(r->outer));
    for (const _HATCH_LOOP* loop = r->inner; loop; loop = HatchLoopNext(loop))
        AddLoopAt(copy, 0, copyLoop(loop));
    return copy;
}

short VcHatch::LoopContain1(const _HATCH_LOOP* loop, VcPoint2D p) {
    _HATCH_EDGE* first = loop ? HatchLoopEdges(loop) : nullptr;
    if (!first || !first->entity)
        return 0;
    const double tol = 1e-7;
    // The first edge runs towards the second.
    short direction = 1;
    {
        const VcPoint2D end = G_EntityEndPoint(first->entity);
        Vc2DEntity* second = first->next ? first->next->entity : nullptr;
        if (second && !Same(end, G_EntityStartPoint(second)) &&
            !Same(end, G_EntityEndPoint(second)))
            direction = -1;
    }
    VcPoint2D from =
        direction == 1 ? G_EntityStartPoint(first->entity) : G_EntityEndPoint(first->entity);
    int sum = 0;
    _HATCH_EDGE* e = first;
    do {
        Vc2DEntity* entity = e->entity;
        if (entity) {
            const VcPoint2D s = G_EntityStartPoint(entity), f = G_EntityEndPoint(entity);
            if (e != first)
                direction = Same(s, from) ? 1 : -1;
            const VcPoint2D to = direction == 1 ? f : s;
            sum += flatwork::detail::LoopEntityCrossing(entity, direction, from, to, p, tol);
            from = to;
        }
        e = e->next;
    } while (e && e != first);
    return sum != 0 ? 1 : 0;
}

short VcHatch::CheckPointONHent(VcPoint2D* p, double tol) {
    if (!hatch || !hatch->outer)
        return 0;
    if (p->x < minPt.x - tol || p->x > maxPt.x + tol || p->y < minPt.y - tol ||
        p->y > maxPt.y + tol)
        return 0;
    if (!LoopContain1(hatch->outer, *p))
        return 0;
    for (const _HATCH_LOOP* loop = hatch->inner; loop; loop = HatchLoopNext(loop))
        if (LoopContain1(loop, *p))
            return 0;
    return 1;
}

short VcHatch::RectPickHent(short flags, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c) {
    const short mode = short((flags >> 4) & 3);
    if (mode == 1 || mode == 2)
        return 0;
    return minPt.x > a->x && maxPt.x < b->x && minPt.y > a->y && maxPt.y < c->y ? 1 : 0;
}

short VcHatch::SetMBox() {
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    if (!hatch || !hatch->outer)
        return 0;
    ForEachLoop(hatch, [&](const _HATCH_LOOP* loop) {
        VcPoint2D lo, hi;
        if (!GetLoopMinMax(loop, &lo, &hi))
            return;
        minPt.Set(std::fmin(minPt.x, lo.x), std::fmin(minPt.y, lo.y));
        maxPt.Set(std::fmax(maxPt.x, hi.x), std::fmax(maxPt.y, hi.y));
    });
    return 0;
}

short VcHatch::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c, double*) {
    if (flags & (4 | 8))
        return RectPickHent(flags, a, b, c) == 1 ? 0 : 1;
    return CheckPointONHent(a, tol) == 1 ? 0 : 1;
}

short VcHatch::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: Hatch\r\n");
    if (hatch) {
        AddBuffer(property, "Angle : %lf\r\n", hatch->angle);
        AddBuffer(property, "Distance : %lf\r\n", hatch->distance);
        AddBuffer(property, "Pattern Type : %d\r\n", int(hatch->pattern));
        AddBuffer(property, "Center Point : %lf, %lf\r\n", hatch->origin.x, hatch->origin.y);
    }
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcHatch::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                               const char* status, uint32_t reserved) {
    uint32_t last = 0;
    if (!hatch)
        return 0;
    ForEachBoundary(hatch, [&](_HATCH_EDGE* e) {
        const uint32_t d = e->entity->ExportToIges(dir, param, dirSeq, paramSeq, status, reserved);
        if (d != 0)
            last = d;
    });
    return last;
}

short VcHatch::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    if (!hatch)
        return 0;
    ForEachBoundary(hatch, [&](_HATCH_EDGE* e) {
        // An arc or an ellipse moves only as a similarity; in its place its
        // moved copy (a spline) bounds the region.
        if (e->entity->Move(m) != 0) {
            if (Vc2DEntity* moved = e->entity->Copy(m)) {
                FreeParts(e);
                delete e->entity;
                e->entity = moved;
            }
        }
        MakeHacthConvEdge(e);
    });
    SetMBox();
    return 0;
}

Vc2DEntity* VcHatch::Copy(double (*m)[3]) {
    auto* copy = new VcHatch(CopyHatch(hatch));
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
