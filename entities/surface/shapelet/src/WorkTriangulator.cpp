#include "WorkTriangulator.h"

#include <algorithm>
#include <cmath>

#include "shapelet/WorkSurface.h"
#include "tessaline/VcFacetUtil.h"

namespace {

constexpr double kTwoOverPi = 0.6366197723675814;

// Cell size in parameter units and cell count of a closed direction facetted
// at the given angular step: count * size = 4.
struct GridStep {
    double size;
    int count;
};

// A closed direction is cut into no more cells than this: a tolerance far
// below the surface's size would make the grid outgrow memory.
constexpr int kMaxCells = 4096;

// The coarsest step of the tables that is not coarser than angle, so that
// the chords stay within the tolerance the angle was made for. Below the
// finest step of the tables, the turn is cut into as many equal cells as
// the angle asks (a multiple of four, so quarter turns stay cell lines):
// the finest step of the tables alone would leave a fine tolerance unmet.
GridStep gridStep(double angle) {
    if (std::isfinite(angle) && angle > 0.0 && angle < VcFacetUtil::conicDegreeStep[0]) {
        const double turn = 4.0 / kTwoOverPi; // 2 pi
        const int count = int(std::min(std::ceil(turn / angle / 4.0) * 4.0, double(kMaxCells)));
        return {4.0 / count, count};
    }
    int i = 16;
    while (i > 0 && !(VcFacetUtil::conicDegreeStep[i] <= angle))
        --i;
    return {VcFacetUtil::conicDegreeStep[i] * kTwoOverPi, VcFacetUtil::conicPolygonNumber[i]};
}

// Whether a piece of a loop runs along an inner line of the grid of cell
// size `size` in the direction `axis` (0 a line of constant u, 1 of
// constant v): cells on both sides of the line then hold it on their
// outline only, and cannot tell their inside from their outside (a cap's
// rim on a row line filled the row above it). The domain's edges are no
// such lines.
// A point this near a line, as a share of the cell, counts as on it: a loop
// through a pole whose coordinates a file rounds comes up to it with its u
// drifting by that rounding over the distance left.
constexpr double kOnLine = 1e-5;

bool RunsAlongGridLine(const VcSObjList& loops, int axis, double size) {
    auto line = [&](const WorkPointUV& p, double& k) {
        const double c = axis == 0 ? p.u : p.v;
        k = std::round(c / size);
        return k > 0 && k * size < 4.0 - 1e-9 && std::fabs(c - k * size) <= kOnLine * size;
    };
    for (const VcSObjList::Node* n = loops.head; n; n = n->next) {
        const auto& loop = *static_cast<const WorkPolylineUV*>(n->element);
        for (int i = 0; i + 1 < loop.size(); ++i) {
            double a = 0, b = 0;
            if (line(loop[i], a) && line(loop[i + 1], b) && a == b)
                return true;
        }
    }
    return false;
}

// The step, or a finer one of equal cells (a multiple of four), whose grid
// lines no loop runs along.
GridStep ClearStep(GridStep s, const VcSObjList& loops, int axis) {
    for (int tries = 0; tries < 8 && RunsAlongGridLine(loops, axis, s.size); ++tries) {
        const int count = s.count + 4;
        s = {4.0 / count, count};
    }
    return s;
}

// Loop points that lie on an inner line of the grid but for a trace of
// rounding are put on it: a run along a line that ClearStep could not clear
// (a quarter turn is always a line) is then exactly on it, which the cells'
// reading of their corners takes for what it is.
void SnapToGridLines(VcSObjList& loops, int axis, GridStep s) {
    for (VcSObjList::Node* n = loops.head; n; n = n->next) {
        auto& loop = *static_cast<WorkPolylineUV*>(n->element);
        for (int i = 0; i < loop.size(); ++i) {
            double& c = axis == 0 ? loop[i].u : loop[i].v;
            const double k = std::round(c / s.size);
            if (k > 0 && k < s.count && std::fabs(c - k * s.size) <= kOnLine * s.size)
                c = k * s.size;
        }
    }
}

// Where a hole from lo to hi is cut: just off the middle, so the cut rarely
// meets a vertex; a hole too narrow for the offset is cut in its middle.
double cutThrough(double lo, double hi) {
    const double c = (lo + hi) * 0.5 + 1e-5;
    return c < hi ? c : (lo + hi) * 0.5;
}

} // namespace

WorkCellList::~WorkCellList() = default;

WorkTriangulator::WorkTriangulator(WorkSurface* s) : cells(new WorkCellList), surface(s) {}

WorkTriangulator::~WorkTriangulator() {
    surface = nullptr;
    delete cells;
}

bool WorkTriangulator::bothClosed() const {
    return surface->isUClosed() && surface->isVClosed();
}

bool WorkTriangulator::StopRequested() const {
    return surface->stopCheck && surface->stopCheck();
}

void WorkTriangulator::mesh(double tolerance) {
    const bool closed = bothClosed();
    surface->SetPrimSurfTol(tolerance);
    buildGrid();
    splitHoles();
    for (VcSObjList::Node* n = cells->head; n && !stopped; n = n->next) {
        makeBoundaries(static_cast<WorkCellUV*>(n->element));
        stopped = StopRequested();
    }
    if (closed && !stopped)
        fillInnerCells();
    status.clear();
    status.shrink_to_fit();
}

void WorkTriangulator::buildGrid() {
    const bool nodes = bothClosed();
    auto addCell = [&](double u0, double u1, double vTop, double vBottom, int row, int col) {
        auto* cell = new WorkCellUV(u0, u1, vTop, vBottom);
        if (nodes) {
            cell->rowBottom = row;
            cell->rowTop = row + 1;
            cell->colLeft = col;
            cell->colRight = col + 1;
        }
        cells->add(cell, false);
    };
    // Rows of cells of height sV (nV rows) and columns of width sU; a torus
    // face narrower than one column has that column split in two.
    auto addRows = [&](GridStep su, GridStep sv, bool narrow) {
        int rowCells = 0;
        for (int j = 0; j < sv.count; ++j) {
            const double vb = j * sv.size;
            const double vt = (j + 1) * sv.size;
            int col = 0;
            for (int k = 0; k < su.count; ++k) {
                const double u0 = k * su.size;
                const double u1 = (k + 1) * su.size;
                if (narrow && surface->loopUMin >= u0 && surface->loopUMax <= u1) {
                    const double mid = (surface->loopUMin + surface->loopUMax) * 0.5;
                    addCell(u0, mid, vt, vb, j, col++);
                    addCell(mid, u1, vt, vb, j, col++);
                } else {
                    addCell(u0, u1, vt, vb, j, col++);
                }
            }
            rowCells = col;
        }
        if (nodes) {
            rows = sv.count + 1;
            cols = rowCells + 1;
            status.assign(size_t(rows) * size_t(cols), NODE_UNKNOWN);
        }
    };

    switch (surface->getType()) {
    case WORK_PLANE:
        addCell(surface->uMin, surface->uMax, surface->vMax, surface->vMin, 0, 0);
        if (nodes) {
            rows = cols = 2;
            status.assign(4, NODE_UNKNOWN);
        }
        break;
    case WORK_CYLINDER:
    case WORK_CONE: {
        const GridStep s = gridStep(surface->stepAngle);
        for (int k = 0; k < s.count; ++k)
            addCell(k * s.size, (k + 1) * s.size, surface->vMax, surface->vMin, 0, k);
        if (nodes) {
            rows = 2;
            cols = s.count + 1;
            status.assign(size_t(rows) * size_t(cols), NODE_UNKNOWN);
        }
        break;
    }
    case WORK_TORUS: {
        const GridStep su = ClearStep(gridStep(surface->stepAngle), surface->loops, 0);
        const GridStep sv = ClearStep(gridStep(surface->getVStepAngle()), surface->loops, 1);
        SnapToGridLines(surface->loops, 0, su);
        SnapToGridLines(surface->loops, 1, sv);
        // A face without loops has no extent to be narrow in.
        const double extent = surface->loopUMax - surface->loopUMin;
        addRows(su, sv, extent >= 0 && extent < su.size);
        break;
    }
    case WORK_SPHERE: {
        const GridStep s = gridStep(surface->stepAngle);
        const GridStep su = ClearStep(s, surface->loops, 0), sv = ClearStep(s, surface->loops, 1);
        SnapToGridLines(surface->loops, 0, su);
        SnapToGridLines(surface->loops, 1, sv);
        addRows(su, sv, false);
        break;
    }
    }
}

namespace {

// A cut at c divides [lo, hi] and leaves both parts of the cell [c0, c1]
// wider than the thinnest cell the engine splits.
bool CutDivides(double c, double lo, double hi, double c0, double c1) {
    return c > lo && c < hi && c - c0 >= 1e-7 && c1 - c >= 1e-7;
}

} // namespace

void WorkTriangulator::splitHoles() {
    // A cut through a hole opens it for good, so there are never more useful
    // cuts than the loops have points; a loop that passes one stretch twice
    // (a repeated edge) would otherwise be cut forever.
    size_t budget = 16;
    for (VcSObjList::Node* n = surface->loops.head; n; n = n->next)
        budget += size_t(static_cast<WorkPolylineUV*>(n->element)->size());
    for (VcSObjList::Node* n = cells->head; n; n = n->next) {
        auto* cell = static_cast<WorkCellUV*>(n->element);
        for (;;) {
            if (StopRequested()) {
                stopped = true;
                return;
            }
            cell->clipLoops(&surface->loops);
            if (std::fabs(cell->umin - cell->umax) < 1e-7 ||
                std::fabs(cell->vmax - cell->vmin) < 1e-7)
                break;
            WorkPolylineUV* hole = nullptr;
            for (VcSObjList::Node* p = cell->pieces.head; p; p = p->next) {
                auto* piece = static_cast<WorkPolylineUV*>(p->element);
                if (piece->isClosedLoop() && piece->calcOrientation() == 0) {
                    hole = piece;
                    break;
                }
            }
            if (!hole)
                break;
            hole->calcBox();
            const double uc = cutThrough(hole->umin, hole->umax);
            const double vc = cutThrough(hole->vmin, hole->vmax);
            const bool byU = CutDivides(uc, hole->umin, hole->umax, cell->umin, cell->umax);
            const bool byV = CutDivides(vc, hole->vmin, hole->vmax, cell->vmin, cell->vmax);
            // A hole no cut divides, or one past the budget, stays closed in
            // its cell: the cell's polygon is reported as not meshed whole.
            if ((!byU && !byV) || budget == 0) {
                ++unmeshed;
                break;
            }
            --budget;
            const bool wide = (cell->umax - cell->umin) / (cell->vmax - cell->vmin) > 1;
            WorkCellUV* part;
            if (byU && (wide || !byV)) {
                cell->pieces.removeAllElements();
                part = new WorkCellUV(uc, cell->umax, cell->vmax, cell->vmin);
                cell->umax = uc;
                part->colRight = cell->colRight;
                part->rowTop = cell->rowTop;
                part->rowBottom = cell->rowBottom;
                part->colLeft = -1;
                cell->colRight = -1;
            } else {
                cell->pieces.removeAllElements();
                part = new WorkCellUV(cell->umin, cell->umax, vc, cell->vmin);
                cell->vmin = vc;
                part->rowBottom = cell->rowBottom;
                part->colLeft = cell->colLeft;
                part->colRight = cell->colRight;
                part->rowTop = -1;
                cell->rowBottom = -1;
            }
            cells->add(part, false);
        }
    }
}
