// Triangles of the cell polygons, evaluated on the surface and packed into
// one triangle set.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "WorkEarClipper.h"
#include "WorkTriangulator.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcMeshBuilder.h"
#include "tessaline/VcTriSet.h"

namespace {

double turn(const WorkPointUV& a, const WorkPointUV& b, const WorkPointUV& c) {
    return WorkEarClipper::area2(a.u, a.v, b.u, b.v, c.u, c.v);
}

// Clipping stops once more than this many passes in all cut no ear.
constexpr int kStallLimit = 3;

void clipUntilStalled(WorkEarClipper& clipper) {
    long previous = -1;
    int stalls = 0;
    while (clipper.n > 3) {
        clipper.classifyVertices();
        clipper.clipOneEar();
        if (long(clipper.ntri) == previous) {
            if (++stalls > kStallLimit)
                break;
        }
        previous = long(clipper.ntri);
    }
}

// A vertex of the rest polygon where it runs straight on or doubles back on
// itself: cutting it off loses no area. -1 when there is none.
int flatVertex(const WorkEarClipper& c) {
    for (int i = 0; i + 1 < int(c.n); ++i) {
        const int p = c.prevOf(i), q = c.nextOf(i);
        const double a = WorkEarClipper::area2(c.u[p], c.v[p], c.u[i], c.v[i], c.u[q], c.v[q]);
        const double l1 = std::hypot(c.u[i] - c.u[p], c.v[i] - c.v[p]);
        const double l2 = std::hypot(c.u[q] - c.u[i], c.v[q] - c.v[i]);
        if (std::fabs(a) <= 1e-9 * l1 * l2)
            return i;
    }
    return -1;
}

// Takes out the tips of spikes, where the loop runs along a line and back
// (a loop that follows a cell edge to a corner and returns): they bound no
// area, and the clipper cannot cut them. The loop stays closed.
void removeSpikes(std::vector<WorkPointUV>& loop) {
    if (loop.size() < 2)
        return;
    std::vector<WorkPointUV> v(loop.begin(), loop.end() - 1);
    bool changed = true;
    while (changed && v.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
            const WorkPointUV& a = v[(i + v.size() - 1) % v.size()];
            const WorkPointUV& b = v[i];
            const WorkPointUV& c = v[(i + 1) % v.size()];
            const double d1u = b.u - a.u, d1v = b.v - a.v, d2u = c.u - b.u, d2v = c.v - b.v;
            const double cross = d1u * d2v - d1v * d2u;
            const double dot = d1u * d2u + d1v * d2v;
            if (std::fabs(cross) > 1e-12 * std::hypot(d1u, d1v) * std::hypot(d2u, d2v) || dot >= 0)
                continue;
            v.erase(v.begin() + long(i));
            // Back to the very point the spike left from: one of the two goes.
            if (v.size() >= 2 && isSameUV(v[(i + v.size() - 1) % v.size()], v[i % v.size()]))
                v.erase(v.begin() + long(i % v.size()));
            changed = true;
        }
    }
    loop.assign(v.begin(), v.end());
    if (!loop.empty())
        loop.push_back(loop.front());
}

// Signed area of a closed loop, positive counter-clockwise.
double loopArea(const std::vector<WorkPointUV>& loop) {
    double a = 0.0;
    for (size_t i = 0; i + 1 < loop.size(); ++i)
        a += loop[i].u * loop[i + 1].v - loop[i + 1].u * loop[i].v;
    return a / 2.0;
}

double restArea(const WorkEarClipper& c) {
    double area = 0.0;
    for (uint32_t i = 0; i + 1 < c.n; ++i)
        area += WorkEarClipper::area2(0.0, 0.0, c.u[i], c.v[i], c.u[i + 1], c.v[i + 1]) / 2.0;
    return std::fabs(area);
}

} // namespace

WorkTriangle::WorkTriangle(const WorkPointUV& a, const WorkPointUV& b, const WorkPointUV& c,
                           WorkSurface* surface)
    : corners{a, b, c} {
    if (!surface)
        return;
    for (int k = 0; k < 3; ++k)
        surface->getEdgeXYZ(corners[k].u, corners[k].v, positions[k]);
    for (int k = 0; k < 3; ++k)
        surface->getVertexNormal(corners[k].u, corners[k].v, normals[k]);
}

WorkTriangle::~WorkTriangle() = default;

namespace {

size_t SlotOf(std::uint64_t u, std::uint64_t v, size_t mask) {
    const std::uint64_t h = u * 0x9e3779b97f4a7c15ull ^ (v + 0x7f4a7c15ull) * 0xc2b2ae3d27d4eb4full;
    return size_t(h ^ (h >> 31)) & mask;
}

} // namespace

void WorkTriangulator::Evaluate(double u, double v, double* position, double* normal) {
    std::uint64_t ku, kv;
    std::memcpy(&ku, &u, sizeof ku);
    std::memcpy(&kv, &v, sizeof kv);
    if (2 * (evaluated_.size() + 1) > evaluatedSlots_.size()) {
        evaluatedSlots_.assign(std::max<size_t>(64, 4 * evaluated_.size()), 0);
        const size_t mask = evaluatedSlots_.size() - 1;
        for (size_t i = 0; i < evaluated_.size(); ++i) {
            size_t at = SlotOf(evaluated_[i].u, evaluated_[i].v, mask);
            while (evaluatedSlots_[at] != 0)
                at = (at + 1) & mask;
            evaluatedSlots_[at] = std::uint32_t(i + 1);
        }
    }
    const size_t mask = evaluatedSlots_.size() - 1;
    size_t at = SlotOf(ku, kv, mask);
    for (; evaluatedSlots_[at] != 0; at = (at + 1) & mask) {
        const Evaluated& e = evaluated_[evaluatedSlots_[at] - 1];
        if (e.u == ku && e.v == kv) {
            std::memcpy(position, e.position, sizeof e.position);
            std::memcpy(normal, e.normal, sizeof e.normal);
            return;
        }
    }
    Evaluated e{ku, kv, {}, {}};
    surface->getEdgeXYZ(u, v, e.position);
    surface->getVertexNormal(u, v, e.normal);
    std::memcpy(position, e.position, sizeof e.position);
    std::memcpy(normal, e.normal, sizeof e.normal);
    evaluated_.push_back(e);
    evaluatedSlots_[at] = std::uint32_t(evaluated_.size());
}

void WorkTriangulator::addTriangle(WorkCellUV* cell, VcSObjList* out, const WorkPointUV& a,
                                   const WorkPointUV& b, const WorkPointUV& c) {
    auto* t = new WorkTriangle(a, b, c, nullptr);
    if (surface)
        for (int k = 0; k < 3; ++k)
            Evaluate(t->corners[k].u, t->corners[k].v, t->positions[k], t->normals[k]);
    cell->auxiliary.add(t, false);
    out->add(t, false);
}

void WorkTriangulator::triangulatePolygon(WorkCellUV* cell, WorkPolylineUV* polygon,
                                          VcSObjList* out) {
    const WorkPolylineUV& p = *polygon;
    const int n = p.size();
    if (n <= 1)
        return;
    // Triangles and quadrilaterals are cut by fixed patterns, as long as the
    // pattern's triangles turn the polygon's way; a concave quadrilateral goes
    // through the clipper.
    if (n == 4 && turn(p[0], p[1], p[2]) > 0) {
        addTriangle(cell, out, p[0], p[1], p[2]);
        return;
    }
    if (n == 5 && turn(p[0], p[1], p[2]) > 0 && turn(p[2], p[3], p[4]) > 0) {
        addTriangle(cell, out, p[0], p[1], p[2]);
        addTriangle(cell, out, p[2], p[3], p[4]);
        return;
    }

    std::vector<WorkPointUV> list;
    list.reserve(size_t(n) + 1);
    list.push_back(p[0]);
    for (int i = 1; i <= n - 2; ++i)
        if (!isSameUV(p[i], p[i - 1]))
            list.push_back(p[i]);
    if (!isSameUV(p[n - 1], p[0])) {
        list.push_back(p[n - 1]);
        list.push_back(p[0]);
    } else {
        list.push_back(p[n - 1]);
    }
    clipLoop(cell, list, out);
}

void WorkTriangulator::clipLoop(WorkCellUV* cell, std::vector<WorkPointUV> loop, VcSObjList* out) {
    removeSpikes(loop);
    const size_t count = loop.size();
    if (count == 4) {
        addTriangle(cell, out, loop[0], loop[1], loop[2]);
        return;
    }
    if (count < 5)
        return;
    // Where a hole touches the outer loop the polygon passes one point
    // twice. The clipper takes simple polygons only: cut the polygon there
    // into two loops that each turn counter-clockwise.
    for (size_t i = 0; i + 2 < count; ++i) {
        for (size_t j = i + 1; j + 1 < count; ++j) {
            if (!isSameUV(loop[i], loop[j]))
                continue;
            std::vector<WorkPointUV> inner(loop.begin() + long(i), loop.begin() + long(j) + 1);
            std::vector<WorkPointUV> outer(loop.begin(), loop.begin() + long(i) + 1);
            outer.insert(outer.end(), loop.begin() + long(j) + 1, loop.end());
            if (loopArea(inner) > 0 && loopArea(outer) > 0) {
                clipLoop(cell, inner, out);
                clipLoop(cell, outer, out);
                return;
            }
        }
    }

    std::vector<double> u(count + 1), v(count + 1);
    for (size_t i = 0; i < count; ++i) {
        u[i] = loop[i].u;
        v[i] = loop[i].v;
    }
    WorkEarClipper clipper;
    clipper.init(u.data(), v.data(), unsigned(count));
    clipUntilStalled(clipper);
    // The clipper stalls where the rest runs straight or doubles back (a
    // collinear vertex counts as reflex and never becomes an ear): cut such
    // vertices off and go on. What still stalls is reported, never left as a
    // silent hole.
    while (clipper.n > 3) {
        const int flat = flatVertex(clipper);
        if (flat < 0)
            break;
        clipper.removeVertex(flat);
        clipUntilStalled(clipper);
    }
    if (clipper.n > 3) {
        const double cellArea = (cell->umax - cell->umin) * (cell->vmax - cell->vmin);
        if (restArea(clipper) > 1e-12 * std::fabs(cellArea))
            ++unmeshed;
    }
    for (const WorkEarTriangle& t : clipper.triangles)
        addTriangle(cell, out, WorkPointUV(t.u[2], t.v[2]), WorkPointUV(t.u[1], t.v[1]),
                    WorkPointUV(t.u[0], t.v[0]));
}

void WorkTriangulator::emitTriangles(VcSObjList* out) {
    VcSObjList triangles;
    evaluated_.clear();
    evaluatedSlots_.clear();
    for (VcSObjList::Node* n = cells->head; n; n = n->next) {
        auto* cell = static_cast<WorkCellUV*>(n->element);
        if (cell->boundaries.size() == 0)
            continue;
        for (VcSObjList::Node* b = cell->boundaries.head; b; b = b->next)
            triangulatePolygon(cell, static_cast<WorkPolylineUV*>(b->element), &triangles);
        cell->boundaries.removeAllElements();
    }
    VcTriSet* tris = makeTriSet(&triangles);
    // The cells' lists named the triangles makeTriSet has deleted.
    for (VcSObjList::Node* n = cells->head; n; n = n->next)
        static_cast<WorkCellUV*>(n->element)->auxiliary.removeAllElements();
    out->add(tris, false);
    triangles.removeAllElements();
    std::vector<Evaluated>().swap(evaluated_);
    std::vector<std::uint32_t>().swap(evaluatedSlots_);
}

namespace {

// A surface of a damaged record (a radius or a placement that is not a
// number) gives corners that are not points.
bool placed(const WorkTriangle& t) {
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(t.positions[c][i]) || !std::isfinite(t.normals[c][i]))
                return false;
    return true;
}

} // namespace

VcTriSet* WorkTriangulator::makeTriSet(VcSObjList* triangles) {
    unsigned kept = 0;
    for (VcSObjList::Node* n = triangles->head; n; n = n->next)
        kept += placed(*static_cast<WorkTriangle*>(n->element)) ? 1 : 0;
    unplaced += int32_t(unsigned(triangles->size()) - kept);
    // The corners merged by their cells as the set's own adders merge them,
    // through a table rather than the set's search tree: a face's mesh is
    // made at every draw that needs it.
    VcMeshBuilder built;
    built.Reserve(kept / 2 + 3, kept);
    for (VcSObjList::Node* n = triangles->head; n; n = n->next) {
        auto* t = static_cast<WorkTriangle*>(n->element);
        if (placed(*t)) {
            VcPoint3D p[3], normal[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = VcPoint3D(t->positions[c][0], t->positions[c][1], t->positions[c][2]);
                normal[c] = VcPoint3D(t->normals[c][0], t->normals[c][1], t->normals[c][2]);
            }
            built.AddExact(p, normal);
        }
        delete t;
        n->element = nullptr;
    }
    auto* tris = new VcTriSet();
    built.MoveInto(*tris);
    return tris;
}
