#include "shapelet/WorkSurface.h"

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
    trace(triangulator->unmeshed,
          "Analytic face: %d cell polygon(s) could not be triangulated whole; the mesh has gaps "
          "there.\n");
    trace(triangulator->unplaced,
          "Analytic face: %d triangle(s) fall where the surface has no point; they are left "
          "out.\n");
    return 0;
}

int WorkSurface::unmeshedPolygons() const {
    return triangulator ? triangulator->unmeshed : 0;
}
