// Whether a cell without pieces lies inside the face, read from the boundary
// polygons of the nearest cell with pieces along its row or column: no loop
// passes between the two, so the cell is inside exactly when the region just
// past the shared line is.
#include <cmath>
#include <vector>

#include "WorkTriangulator.h"
#include "shapelet/WorkSurface.h"

namespace {

// A point of the parameter domain seen along one axis: a is the coordinate
// the probe walks along, b the one it keeps.
struct Axis {
    bool alongU;
    double a(const WorkPointUV& p) const { return alongU ? p.u : p.v; }
    double b(const WorkPointUV& p) const { return alongU ? p.v : p.u; }
    double low(const WorkCellUV* c) const { return alongU ? c->umin : c->vmin; }
    double high(const WorkCellUV* c) const { return alongU ? c->umax : c->vmax; }
    double lowB(const WorkCellUV* c) const { return alongU ? c->vmin : c->umin; }
    double highB(const WorkCellUV* c) const { return alongU ? c->vmax : c->umax; }
};

template <class F> void forEachEdge(VcSObjList& lines, F f) {
    for (VcSObjList::Node* n = lines.head; n; n = n->next) {
        const auto& p = *static_cast<WorkPolylineUV*>(n->element);
        for (int i = 0; i + 1 < p.size(); ++i)
            f(p[i], p[i + 1]);
    }
}

// Even-odd test of the point (a, b) against the cell's boundary polygons.
bool insidePolygons(WorkCellUV* cell, const Axis& x, double a, double b) {
    bool in = false;
    forEachEdge(cell->boundaries, [&](const WorkPointUV& p, const WorkPointUV& q) {
        if ((x.b(p) > b) != (x.b(q) > b)) {
            const double at = x.a(p) + (b - x.b(p)) * (x.a(q) - x.a(p)) / (x.b(q) - x.b(p));
            if (a < at)
                in = !in;
        }
    });
    return in;
}

} // namespace

short WorkTriangulator::probeCell(WorkCellUV* cell, const std::vector<WorkCellUV*>& pieced) {
    // Off the middle, so the probe line rarely meets a vertex or a split.
    const double pu = cell->umin + 0.5137 * (cell->umax - cell->umin);
    const double pv = cell->vmin + 0.4763 * (cell->vmax - cell->vmin);
    for (int dir = 0; dir < 4; ++dir) {
        const Axis x{dir < 2};
        const bool forward = dir % 2 == 0;
        // The v edges of a sphere's domain are its poles, which no probe
        // crosses to the other edge.
        const bool closed = x.alongU ? surface->isUClosed() != 0
                                     : surface->isVClosed() && surface->getType() != WORK_SPHERE;
        const double keep = x.alongU ? pv : pu;
        const double tol = 1e-9 * (x.high(cell) - x.low(cell));
        // The nearest cell with pieces on the probe line, ahead of the cell;
        // across the seam of a closed direction when there is none before it.
        WorkCellUV* hit = nullptr;
        WorkCellUV* wrapped = nullptr;
        for (WorkCellUV* c : pieced) {
            if (!(x.lowB(c) < keep && keep < x.highB(c)))
                continue;
            if (forward) {
                if (x.low(c) >= x.high(cell) - tol) {
                    if (!hit || x.low(c) < x.low(hit))
                        hit = c;
                } else if (!wrapped || x.low(c) < x.low(wrapped)) {
                    wrapped = c;
                }
            } else {
                if (x.high(c) <= x.low(cell) + tol) {
                    if (!hit || x.high(c) > x.high(hit))
                        hit = c;
                } else if (!wrapped || x.high(c) > x.high(wrapped)) {
                    wrapped = c;
                }
            }
        }
        if (!hit && closed)
            hit = wrapped;
        if (!hit || hit == cell)
            continue;
        // A loop that runs along the shared line is kept as a piece by the
        // cell on the face's side only: the cell without pieces is outside.
        const double entry = forward ? x.low(hit) : x.high(hit);
        const double width = x.high(hit) - x.low(hit);
        bool alongLine = false;
        forEachEdge(hit->pieces, [&](const WorkPointUV& p, const WorkPointUV& q) {
            if (std::fabs(x.a(p) - entry) <= 1e-9 * width &&
                std::fabs(x.a(q) - entry) <= 1e-9 * width && (x.b(p) - keep) * (x.b(q) - keep) < 0)
                alongLine = true;
        });
        if (alongLine)
            return NODE_OUTSIDE;
        // Otherwise step into the cell from the side the probe enters by, up
        // to the first polygon edge met or half way across, and test there.
        double nearest = forward ? x.high(hit) : x.low(hit);
        forEachEdge(hit->boundaries, [&](const WorkPointUV& p, const WorkPointUV& q) {
            if ((x.b(p) > keep) == (x.b(q) > keep))
                return;
            const double at = x.a(p) + (keep - x.b(p)) * (x.a(q) - x.a(p)) / (x.b(q) - x.b(p));
            const double ahead = forward ? at - entry : entry - at;
            if (ahead > 1e-9 * width && ahead < std::fabs(nearest - entry))
                nearest = at;
        });
        const double probe = 0.5 * (entry + nearest);
        return insidePolygons(hit, x, probe, keep) ? NODE_INSIDE : NODE_OUTSIDE;
    }
    return NODE_UNKNOWN;
}
