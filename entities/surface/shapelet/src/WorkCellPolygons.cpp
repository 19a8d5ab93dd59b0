// Boundary polygons of a cell: the pieces of the face's loops joined along
// the cell outline, counter-clockwise.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WorkTriangulator.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcFacetUtil.h"

namespace {

bool eq(double a, double b) {
    return VcFacetUtil::isEqual(a, b);
}

// The outline's edges in counter-clockwise order.
enum Edge { LEFT = 0, BOTTOM = 1, RIGHT = 2, TOP = 3 };

struct Outline {
    double u0, u1, vT, vB;

    explicit Outline(const WorkCellUV* c) : u0(c->umin), u1(c->umax), vT(c->vmax), vB(c->vmin) {}

    bool on(int e, const WorkPointUV& p) const {
        switch (e) {
        case LEFT:
            return eq(p.u, u0);
        case BOTTOM:
            return eq(p.v, vB);
        case RIGHT:
            return eq(p.u, u1);
        default:
            return eq(p.v, vT);
        }
    }
    double length(int e) const { return e == LEFT || e == RIGHT ? vT - vB : u1 - u0; }
    // From p to the end of edge e, walking counter-clockwise.
    double toEnd(int e, const WorkPointUV& p) const {
        switch (e) {
        case LEFT:
            return p.v - vB;
        case BOTTOM:
            return u1 - p.u;
        case RIGHT:
            return vT - p.v;
        default:
            return p.u - u0;
        }
    }
    // From the start of edge e to p.
    double fromStart(int e, const WorkPointUV& p) const { return length(e) - toEnd(e, p); }
    // b lies ahead of a (or on it) along edge e.
    bool ahead(int e, const WorkPointUV& a, const WorkPointUV& b) const {
        switch (e) {
        case LEFT:
            return b.v <= a.v;
        case BOTTOM:
            return b.u >= a.u;
        case RIGHT:
            return b.v >= a.v;
        default:
            return b.u <= a.u;
        }
    }
    // The corner that ends edge e: BL, BR, TR, TL.
    WorkPointUV corner(int e) const {
        switch (e) {
        case LEFT:
            return {u0, vB};
        case BOTTOM:
            return {u1, vB};
        case RIGHT:
            return {u1, vT};
        default:
            return {u0, vT};
        }
    }
};

} // namespace

bool isSameUV(const WorkPointUV& a, const WorkPointUV& b) {
    return std::fabs(a.u - b.u) < 1e-6 && std::fabs(a.v - b.v) < 1e-6;
}

short WorkTriangulator::walkDistance(const WorkPointUV& a, const WorkPointUV& b, WorkCellUV* cell,
                                     double* distance) {
    if (isSameUV(a, b)) {
        *distance = 0.0;
        return 0;
    }
    const Outline o(cell);
    int e = -1;
    for (int i = 0; i < 4 && e < 0; ++i)
        if (o.on(i, a))
            e = i;
    if (e < 0) {
        const double d = std::hypot(a.u - b.u, a.v - b.v);
        *distance = d < 0.0001 ? d : 10000000.0;
        return 0;
    }
    if (o.on(e, b)) {
        const double along = std::fabs(o.toEnd(e, a) - o.toEnd(e, b));
        if (o.ahead(e, a, b)) {
            *distance = along;
            return 0;
        }
        *distance = 2.0 * (o.length(LEFT) + o.length(BOTTOM)) - along;
        return short(4 * e + 4);
    }
    double d = o.toEnd(e, a);
    for (int k = 1; k <= 3; ++k) {
        const int f = (e + k) % 4;
        if (o.on(f, b)) {
            *distance = d + o.fromStart(f, b);
            return short(4 * e + k);
        }
        d += o.length(f);
    }
    *distance = 1000000.0;
    return 0;
}

void WorkTriangulator::addCorner(WorkPolylineUV* polygon, double u, double v) {
    polygon->points.add(WorkPointUV(u, v));
}

void WorkTriangulator::addCorners(WorkPolylineUV* polygon, short code, WorkCellUV* cell) {
    if (code < 1 || code > 16)
        return;
    const Outline o(cell);
    const int e = (code - 1) / 4;
    const int passed = (code - 1) % 4 + 1;
    for (int k = 0; k < passed; ++k) {
        const WorkPointUV c = o.corner((e + k) % 4);
        addCorner(polygon, c.u, c.v);
    }
}

namespace {

void closePolygon(WorkPolylineUV* polygon) {
    if (polygon->size() > 0 && polygon->last() != polygon->first())
        polygon->add(polygon->first());
}

void addPoints(WorkPolylineUV* polygon, const WorkPolylineUV& piece) {
    for (int i = 0; i < piece.size(); ++i)
        polygon->add(piece[i]);
}

} // namespace

void WorkTriangulator::makeBoundaries(WorkCellUV* cell) {
    const int count = cell->pieces.size();
    if (count == 0)
        return;
    std::vector<WorkPolylineUV*> pieces;
    pieces.reserve(size_t(count));
    for (VcSObjList::Node* n = cell->pieces.head; n; n = n->next)
        pieces.push_back(static_cast<WorkPolylineUV*>(n->element));
    if (count == 1) {
        makeSinglePieceBoundary(cell, pieces[0]);
        return;
    }

    // Each piece continues with the piece whose entry its exit reaches first
    // along the outline.
    const size_t pc = size_t(count);
    std::vector<double> dist(pc * pc);
    std::vector<short> codes(pc * pc);
    for (size_t m = 0; m < pc; ++m)
        for (size_t q = 0; q < pc; ++q)
            codes[m * pc + q] =
                walkDistance(pieces[m]->last(), pieces[q]->first(), cell, &dist[m * pc + q]);
    std::vector<int> next(pc, 0);
    std::vector<short> code(pc, 0);
    std::vector<bool> named(pc, false);
    bool shared = false;
    for (size_t m = 0; m < pc; ++m) {
        double best = 1e8;
        for (size_t q = 0; q < pc; ++q) {
            if (dist[m * pc + q] < best) {
                best = dist[m * pc + q];
                next[m] = int(q);
                code[m] = codes[m * pc + q];
            }
        }
        shared = shared || named[size_t(next[m])];
        named[size_t(next[m])] = true;
    }
    // Where the loops touch, two exits can reach the same entry first; then
    // the links are made one by one, shortest walk first, each entry taken
    // once, so they still form cycles.
    if (shared) {
        std::vector<size_t> order(pc * pc);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t x, size_t y) { return dist[x] < dist[y]; });
        std::vector<bool> linked(pc, false), taken(pc, false);
        for (size_t i : order) {
            const size_t m = i / pc, q = i % pc;
            if (linked[m] || taken[q])
                continue;
            linked[m] = taken[q] = true;
            next[m] = int(q);
            code[m] = codes[i];
        }
    }

    std::vector<bool> used(size_t(count), false);
    for (int s = 0; s < count; ++s) {
        if (used[size_t(s)])
            continue;
        auto* polygon = new WorkPolylineUV;
        int cur = s;
        for (;;) {
            addPoints(polygon, *pieces[size_t(cur)]);
            addCorners(polygon, code[size_t(cur)], cell);
            used[size_t(cur)] = true;
            cur = next[size_t(cur)];
            if (cur == s || used[size_t(cur)])
                break;
        }
        closePolygon(polygon);
        cell->boundaries.add(polygon, false);
    }
    if (hasNodes())
        updateCornerStatus(cell);
}

// A lone two-point piece along an edge of a cell of a surface closed in v:
// either the whole cell is inside (the piece runs counter-clockwise) or the
// face lies across that edge in the neighbour cell.
bool WorkTriangulator::makeEdgeSegmentBoundary(WorkCellUV* cell, WorkPolylineUV* piece) {
    const WorkPointUV p0 = (*piece)[0];
    const WorkPointUV p1 = (*piece)[1];
    const Outline o(cell);
    const WorkPointUV bl = o.corner(LEFT), br = o.corner(BOTTOM), tr = o.corner(RIGHT),
                      tl = o.corner(TOP);
    struct Case {
        int edge;
        bool inside;
        WorkPointUV corners[4];
        short own[4];       // BL, BR, TL, TR when inside
        short neighbour[4]; // BL, BR, TL, TR of the neighbour when not
    };
    const Case cases[4] = {
        {TOP, p1.u < p0.u, {tl, bl, br, tr}, {0, 0, 1, 1}, {1, 1, 0, 0}},
        {LEFT, p1.v < p0.v, {bl, br, tr, tl}, {1, 0, 1, 0}, {0, 1, 0, 1}},
        {BOTTOM, p1.u > p0.u, {br, tr, tl, bl}, {1, 1, 0, 0}, {0, 0, 1, 1}},
        {RIGHT, p1.v > p0.v, {tr, tl, bl, br}, {0, 1, 0, 1}, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        if (!o.on(c.edge, p0) || !o.on(c.edge, p1))
            continue;
        if (c.inside) {
            auto* polygon = new WorkPolylineUV;
            polygon->add(p0);
            polygon->add(p1);
            for (const WorkPointUV& corner : c.corners)
                polygon->add(corner);
            polygon->add(p0);
            cell->boundaries.add(polygon, false);
            if (hasNodes())
                setCornerStatus(cell, c.own[0], c.own[1], c.own[2], c.own[3], nullptr);
            return true;
        }
        if (hasNodes()) {
            int row = -1, col = -1;
            switch (c.edge) {
            case TOP:
                if (cell->rowTop >= 0)
                    row = cell->rowTop % (rows - 1), col = cell->colLeft;
                break;
            case LEFT:
                if (cell->colLeft >= 0)
                    row = cell->rowBottom, col = (cell->colLeft + cols - 2) % (cols - 1);
                break;
            case BOTTOM:
                if (cell->rowBottom >= 0)
                    row = (cell->rowBottom + rows - 2) % (rows - 1), col = cell->colLeft;
                break;
            case RIGHT:
                if (cell->colRight >= 0)
                    row = cell->rowBottom, col = cell->colRight % (cols - 1);
                break;
            }
            if (row >= 0 && col >= 0)
                setCellStatus(row, col, c.neighbour[0], c.neighbour[1], c.neighbour[2],
                              c.neighbour[3]);
            setCornerStatus(cell, 1, 1, 1, 1, nullptr);
        }
        return true;
    }
    return false;
}

void WorkTriangulator::makeSinglePieceBoundary(WorkCellUV* cell, WorkPolylineUV* piece) {
    if (piece->size() == 2 && surface->isVClosed() && makeEdgeSegmentBoundary(cell, piece))
        return;
    auto* polygon = new WorkPolylineUV;
    addPoints(polygon, *piece);
    double d = 0.0;
    const short code = walkDistance(polygon->last(), polygon->first(), cell, &d);
    addCorners(polygon, code, cell);
    closePolygon(polygon);
    cell->boundaries.add(polygon, false);
    if (hasNodes())
        updateCornerStatus(cell);
}
