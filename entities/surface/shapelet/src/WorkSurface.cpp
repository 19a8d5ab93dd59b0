#include "shapelet/WorkSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "WorkPointUV.h"
#include "WorkTriangulator.h"
#include "corvane/VgMessage.h"
#include "tessaline/VcFacetUtil.h"

namespace {

void trace(int count, const char* format) {
    if (count <= 0)
        return;
    char text[160];
    std::snprintf(text, sizeof text, format, count);
    VgObjTrace(text);
}

} // namespace

WorkSurface::WorkSurface() {
    loops.setAutoDelete(1);
}

WorkSurface::~WorkSurface() {
    delete triangulator;
    loops.removeAllElements();
}

bool WorkSurface::CheckSeamNRotate(int, WorkPolyline3d*) {
    return true;
}

double WorkSurface::CalcRadianFromTol(double radius, double tolerance) {
    if (tolerance < radius)
        return 2.0 * std::acos((radius - tolerance) / radius);
    return 1.5;
}

bool WorkSurface::isOnBoundry(double u, double v) {
    return VcFacetUtil::isEqual(u, uMin) || VcFacetUtil::isEqual(u, uMax) ||
           VcFacetUtil::isEqual(v, vMin) || VcFacetUtil::isEqual(v, vMax);
}

bool WorkSurface::isOnBoundry(WorkPointUV& p) {
    return isOnBoundry(p.u, p.v);
}

void WorkSurface::CheckVibNCorrect(short direction) {
    const int axis = direction == 0 ? 1 : 0;
    for (VcSObjList::Node* node = loops.head; node; node = node->next) {
        auto* loop = static_cast<WorkPolylineUV*>(node->element);
        const int n = loop->size();
        if (n <= 1)
            continue;
        const double ref = (*loop)[0][axis];
        double sum = 0.0;
        for (int i = 1; i < n; ++i)
            sum += std::fabs(ref - (*loop)[i][axis]);
        if (sum / n < 0.01)
            for (int i = 1; i < n; ++i)
                (*loop)[i][axis] = ref;
    }
}

short WorkSurface::triangulate(VcSObjList* out, double tolerance) {
    if (!(tolerance >= kMinTolerance))
        return 1;
    delete triangulator;
    triangulator = new WorkTriangulator(this);
    triangulator->grade = grade;
    triangulator->mesh(tolerance);
    if (triangulator->stopped)
        return 2;
    triangulator->emitTriangles(out);
    trace(traceGaps ? triangulator->unmeshed : 0,
          "Analytic face: %d cell polygon(s) could not be triangulated whole; the mesh has gaps "
          "there.\n");
    trace(triangulator->unplaced,
          "Analytic face: %d triangle(s) fall where the surface has no point; they are left "
          "out.\n");
    return 0;
}

namespace {

// Even-odd count of the cell's boundary polygons around (u, v).
bool InBoundaries(WorkCellUV* cell, double u, double v) {
    bool inside = false;
    for (VcSObjList::Node* n = cell->boundaries.head; n; n = n->next) {
        const auto* polygon = static_cast<WorkPolylineUV*>(n->element);
        const int count = polygon->size();
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const WorkPointUV& a = (*polygon)[i];
            const WorkPointUV& b = (*polygon)[j];
            if ((a.v > v) != (b.v > v) && u < a.u + (v - a.v) * (b.u - a.u) / (b.v - a.v))
                inside = !inside;
        }
    }
    return inside;
}

// x taken into [lo, hi]: round a closed direction, clamped on an open one.
double IntoDomain(double x, double lo, double hi, bool closed) {
    const double span = hi - lo;
    if (closed && span > 0) {
        x = lo + std::fmod(x - lo, span);
        return x < lo ? x + span : x;
    }
    return std::min(std::max(x, lo), hi);
}

} // namespace

bool WorkSurface::Covers(double u, double v) {
    if (!triangulator) {
        // A tolerance beyond every radius gives the widest step there is.
        triangulator = new WorkTriangulator(this);
        triangulator->grade = grade;
        triangulator->mesh(1e300);
    }
    // At a pole every u is the same point.
    if (std::isnan(u))
        u = uMin + (uMax - uMin) * 0.3;
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    constexpr double kOff = 1e-4;
    for (const double du : {kOff, -kOff})
        for (const double dv : {kOff, -kOff}) {
            const double pu = IntoDomain(u + du, uMin, uMax, isUClosed() != 0);
            const double pv =
                IntoDomain(v + dv, vMin, vMax, isVClosed() != 0 && getType() == WORK_TORUS);
            for (VcSObjList::Node* n = triangulator->cells->head; n; n = n->next) {
                auto* cell = static_cast<WorkCellUV*>(n->element);
                if (pu >= cell->umin && pu <= cell->umax && pv >= cell->vmin && pv <= cell->vmax &&
                    InBoundaries(cell, pu, pv))
                    return true;
            }
        }
    return false;
}

int WorkSurface::unmeshedPolygons() const {
    return triangulator ? triangulator->unmeshed : 0;
}
