// Carrying a face's trimming loops from 3D into its parameter domain, cut
// where they cross the seams of the closed directions.
#include <algorithm>
#include <cmath>

#include "WorkPointUV.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcFacetUtil.h"

namespace {

bool eq(double a, double b) {
    return VcFacetUtil::isEqual(a, b);
}

bool samePoint(const VcPoint3D& a, const VcPoint3D& b) {
    return eq(a.x, b.x) && eq(a.y, b.y) && eq(a.z, b.z);
}

WorkPolylineUV* newLoop() {
    auto* loop = new WorkPolylineUV;
    loop->keepCollinear = 0;
    return loop;
}

} // namespace

void WorkSurface::setEdge(int count, WorkPolyline3d* input) {
    const double uJump = isUClosed() ? 2.75 : (uMax - uMin) * 0.75;
    const double vJump = isVClosed() ? 2.75 : (vMax - vMin) * 0.75;
    CheckSeamNRotate(count, input);

    // A run of two points or more is kept, also one that only follows a seam.
    auto close = [this](WorkPolylineUV*& loop) {
        if (loop->size() >= 2)
            loops.add(loop, false);
        else
            delete loop;
        loop = nullptr;
    };

    // prev and cur lie on the two sides of the seam of direction k (0 u, 1
    // v); up: cur lies on the side of the maximum. The run is closed on the
    // seam edge it reaches and a new one opened on the other edge, both at
    // the crossing found by measuring across the seam.
    auto crossSeam = [&](WorkPolylineUV*& loop, int k, bool up, const WorkPointUV& prev,
                         const WorkPointUV& cur) {
        const int o = 1 - k;
        const double lo = k == 0 ? uMin : vMin;
        const double hi = k == 0 ? uMax : vMax;
        const WorkPointUV& far = up ? cur : prev;
        const WorkPointUV& near = up ? prev : cur;
        const double w = (hi - far[k]) + near[k];
        double closeAt = prev[o], openAt = cur[o];
        if (!eq(w, 0.0))
            closeAt = openAt = far[o] + (near[o] - far[o]) * (hi - far[k]) / w;
        const double closeSide = up ? lo : hi;
        const double openSide = up ? hi : lo;
        WorkPointUV p;
        if (!eq(prev[k], closeSide)) {
            p[k] = closeSide;
            p[o] = closeAt;
            loop->add(p);
        }
        close(loop);
        loop = newLoop();
        p[k] = openSide;
        p[o] = openAt;
        loop->add(p);
        if (!eq(cur[k], openSide))
            loop->add(cur);
    };

    for (int i = 0; input && i < count; ++i) {
        WorkPolyline3d& line = input[i];
        if (line.size() < 3)
            continue;
        const VcPoint3D* first = line.pointAt(0);
        const VcPoint3D* end = line.pointAt(line.size() - 1);
        if (!samePoint(*first, *end)) {
            auto* closing = new VcPoint3D(*first);
            if (!line.add(closing))
                delete closing;
        } else if (line.size() == 3) {
            // Closed with two distinct points: no area to bound.
            continue;
        }

        WorkPolylineUV* loop = nullptr;
        WorkPointUV prev;
        for (VcSObjList::Node* node = line.head; node; node = node->next) {
            const VcPoint3D* p = WorkPolyline3d::asPoint(node->element);
            double uv[2];
            getEdgeUV(p->x, p->y, p->z, uv);
            // A point the facetter cannot place (a damaged loop) is left out.
            if (!std::isfinite(uv[0]) || !std::isfinite(uv[1]))
                continue;
            const WorkPointUV cur(uv[0], uv[1]);
            if (!loop) {
                loop = newLoop();
                loop->add(cur);
                prev = cur;
                continue;
            }
            if (cur.u - prev.u > uJump)
                crossSeam(loop, 0, true, prev, cur);
            else if (prev.u - cur.u > uJump)
                crossSeam(loop, 0, false, prev, cur);
            else if (cur.v - prev.v > vJump)
                crossSeam(loop, 1, true, prev, cur);
            else if (prev.v - cur.v > vJump)
                crossSeam(loop, 1, false, prev, cur);
            else
                loop->add(cur);
            prev = cur;
        }
        if (loop)
            close(loop);
    }

    for (VcSObjList::Node* node = loops.head; node; node = node->next) {
        const auto* loop = static_cast<WorkPolylineUV*>(node->element);
        for (int k = 0; k < loop->size(); ++k) {
            const WorkPointUV& p = (*loop)[k];
            loopUMax = std::max(loopUMax, p.u);
            loopUMin = std::min(loopUMin, p.u);
            loopVMax = std::max(loopVMax, p.v);
            loopVMin = std::min(loopVMin, p.v);
        }
    }
    loops.startIteration();
}
