#include "shapelet/WorkSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

struct Segment {
    WorkPointUV a, b;
};

// Where the way from p to q first meets the segment: its share t of the way
// (0 < t <= 1) and the share s along the segment; false when it does not.
bool Meets(const WorkPointUV& p, const WorkPointUV& q, const Segment& g, double& t, double& s) {
    const double ru = q.u - p.u, rv = q.v - p.v;
    const double du = g.b.u - g.a.u, dv = g.b.v - g.a.v;
    const double den = ru * dv - rv * du;
    if (den == 0.0)
        return false;
    const double wu = g.a.u - p.u, wv = g.a.v - p.v;
    t = (wu * dv - wv * du) / den;
    s = (wu * rv - wv * ru) / den;
    return t > 0.0 && t <= 1.0 + 1e-12 && s >= 0.0 && s <= 1.0;
}

} // namespace

bool WorkSurface::Covers(double u, double v) {
    // The loops' pieces that are curves of the surface: a piece along a
    // pole or through an apex is one point of it and bounds nothing.
    std::vector<Segment> pieces;
    for (VcSObjList::Node* n = loops.head; n; n = n->next) {
        const auto& loop = *static_cast<const WorkPolylineUV*>(n->element);
        for (int i = 0; i + 1 < loop.size(); ++i) {
            const WorkPointUV &a = loop[i], &b = loop[i + 1];
            if (a == b)
                continue;
            // Its ends and its middle: a piece once round a closed
            // direction ends where it starts.
            double pa[3], pm[3], pb[3];
            getEdgeXYZ(a.u, a.v, pa);
            getEdgeXYZ(0.5 * (a.u + b.u), 0.5 * (a.v + b.v), pm);
            getEdgeXYZ(b.u, b.v, pb);
            const double size =
                1e-12 * std::max({std::fabs(pm[0]), std::fabs(pm[1]), std::fabs(pm[2]), 1.0});
            if (std::hypot(pa[0] - pm[0], pa[1] - pm[1], pa[2] - pm[2]) > size ||
                std::hypot(pb[0] - pm[0], pb[1] - pm[1], pb[2] - pm[2]) > size)
                pieces.push_back({a, b});
        }
    }
    if (pieces.empty())
        return false;
    // The point inside the domain: at a pole every u is the same point, and
    // the domain's edges are the seams.
    const double inset = 1e-9 * std::max(uMax - uMin, vMax - vMin);
    if (!std::isfinite(u))
        u = uMin + (uMax - uMin) * 0.3;
    if (!std::isfinite(v))
        return false;
    const WorkPointUV p(std::clamp(u, uMin + inset, uMax - inset),
                        std::clamp(v, vMin + inset, vMax - inset));
    // The way from the point to the middle of a piece crosses no seam: the
    // first piece it meets holds the face on its left, so the point is the
    // face's when it comes to that piece from the left. The nearest middles
    // are tried first; a way that meets a corner of the loops, or two pieces
    // at once, or runs along one, tells nothing and the next is tried.
    std::vector<std::pair<double, size_t>> targets;
    targets.reserve(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        const double mu = 0.5 * (pieces[k].a.u + pieces[k].b.u) - p.u;
        const double mv = 0.5 * (pieces[k].a.v + pieces[k].b.v) - p.v;
        targets.emplace_back(mu * mu + mv * mv, k);
    }
    std::sort(targets.begin(), targets.end());
    int votes[2] = {0, 0};
    for (const auto& [distance, k] : targets) {
        const Segment& goal = pieces[k];
        const WorkPointUV q(0.5 * (goal.a.u + goal.b.u), 0.5 * (goal.a.v + goal.b.v));
        double first = 2.0, second = 2.0;
        const Segment* hit = nullptr;
        bool clear = true;
        for (const Segment& g : pieces) {
            double t = 0, s = 0;
            if (!Meets(p, q, g, t, s))
                continue;
            if (t < first) {
                second = first;
                first = t;
                hit = &g;
                clear = s > 1e-9 && s < 1.0 - 1e-9;
            } else {
                second = std::min(second, t);
            }
        }
        if (!hit)
            continue;
        const double ru = q.u - p.u, rv = q.v - p.v;
        const double du = hit->b.u - hit->a.u, dv = hit->b.v - hit->a.v;
        const double cross = ru * dv - rv * du;
        const double scale = std::hypot(ru, rv) * std::hypot(du, dv);
        const bool left = cross > 0.0;
        if (clear && second - first > 1e-9 && std::fabs(cross) > 1e-9 * scale)
            return left;
        ++votes[left ? 1 : 0];
        if (votes[0] + votes[1] >= 16)
            break;
    }
    return votes[1] > votes[0];
}

int WorkSurface::unmeshedPolygons() const {
    return triangulator ? triangulator->unmeshed : 0;
}
