// Carrying a face's trimming loops from 3D into its parameter domain, cut
// where they cross the seams of the closed directions.
#include <algorithm>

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

        double uv[2];
        getEdgeUV(first->x, first->y, first->z, uv);
        WorkPointUV prev(uv[0], uv[1]);
        WorkPolylineUV* loop = newLoop();
        loop->add(prev);
        bool skip = true;
        for (VcSObjList::Node* node = line.head; node; node = node->next) {
            if (skip) {
                skip = false;
                continue;
            }
            const VcPoint3D* p = WorkPolyline3d::asPoint(node->element);
            getEdgeUV(p->x, p->y, p->z, uv);
            const WorkPointUV cur(uv[0], uv[1]);
            if (cur.u - prev.u > uJump) {
                // Across the u seam from the uMin side to the uMax side.
                const double w = (uMax - cur.u) + prev.u;
                double closeV = prev.v, openV = cur.v;
                if (!eq(w, 0.0))
                    closeV = openV = cur.v + (prev.v - cur.v) * (uMax - cur.u) / w;
                if (!eq(prev.u, uMin))
                    loop->add(WorkPointUV(uMin, closeV));
                close(loop);
                loop = newLoop();
                loop->add(WorkPointUV(uMax, openV));
                if (!eq(cur.u, uMax))
                    loop->add(cur);
            } else if (prev.u - cur.u > uJump) {
                const double w = (uMax - prev.u) + cur.u;
                double closeV = prev.v, openV = cur.v;
                if (!eq(w, 0.0))
                    closeV = openV = prev.v + (cur.v - prev.v) * (uMax - prev.u) / w;
                if (!eq(prev.u, uMax))
                    loop->add(WorkPointUV(uMax, closeV));
                close(loop);
                loop = newLoop();
                loop->add(WorkPointUV(uMin, openV));
                if (!eq(cur.u, uMin))
                    loop->add(cur);
            } else if (cur.v - prev.v > vJump) {
                const double w = (vMax - cur.v) + prev.v;
                double closeU = prev.u, openU = cur.u;
                if (!eq(w, 0.0))
                    closeU = openU = cur.u + (prev.u - cur.u) * (vMax - cur.v) / w;
                if (!eq(prev.v, vMin))
                    loop->add(WorkPointUV(closeU, vMin));
                close(loop);
                loop = newLoop();
                loop->add(WorkPointUV(openU, vMax));
                if (!eq(cur.v, vMax))
                    loop->add(cur);
            } else if (prev.v - cur.v > vJump) {
                const double w = (vMax - prev.v) + cur.v;
                double closeU = prev.u, openU = cur.u;
                if (!eq(w, 0.0))
                    closeU = openU = prev.u + (cur.u - prev.u) * (vMax - prev.v) / w;
                if (!eq(prev.v, vMax))
                    loop->add(WorkPointUV(closeU, vMax));
                close(loop);
                loop = newLoop();
                loop->add(WorkPointUV(openU, vMin));
                if (!eq(cur.v, vMin))
                    loop->add(cur);
            } else {
                loop->add(cur);
            }
            prev = cur;
        }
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
