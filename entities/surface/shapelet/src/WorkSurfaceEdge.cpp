// Carrying a face's trimming loops from 3D into its parameter domain, cut
// where they cross the seams of the closed directions.
#include <algorithm>
#include <cmath>
#include <vector>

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

// Runs of a loop that follow the seam of closed direction k (0 u, 1 v) lie
// on the edge of the domain that the loop's direction puts them on: the face
// lies left of its loops, so a run going up the u seam is the face's right
// side (uMax) and one going down its left side (uMin); along the v seam,
// rightwards is the bottom (vMin) and leftwards the top (vMax). A point of
// the seam alone is left where the facetter put it.
void placeSeamRuns(std::vector<WorkPointUV>& points, int k, double lo, double hi,
                   bool closedAlong) {
    const int o = 1 - k, n = int(points.size());
    auto onSeam = [&](const WorkPointUV& p) {
        return !std::isnan(p[k]) && (p[k] - lo <= 1e-6 || hi - p[k] <= 1e-6);
    };
    int start = 0;
    while (start < n && onSeam(points[size_t(start)]))
        ++start;
    if (start == n)
        return;
    std::vector<int> run;
    auto place = [&] {
        double along = 0.0;
        for (size_t j = 1; j < run.size(); ++j) {
            double d = points[size_t(run[j])][o] - points[size_t(run[j - 1])][o];
            if (closedAlong && std::fabs(d) > 2.0)
                d -= std::copysign(4.0, d);
            along += d;
        }
        if (std::fabs(along) > 1e-9) {
            const bool up = along > 0;
            const double at = k == 0 ? (up ? hi : lo) : (up ? lo : hi);
            for (int i : run)
                points[size_t(i)][k] = at;
        }
        run.clear();
    };
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        if (onSeam(points[size_t(i)]))
            run.push_back(i);
        else
            place();
    }
    place();
}

// The (u, v) of the loop's points as they come, a pole between two of them
// where the chord between stands for a curve over it (its u not a number).
// A point the facetter cannot place (a damaged loop) is left out.
std::vector<WorkPointUV> MappedPoints(WorkSurface& surface, WorkPolyline3d& line) {
    std::vector<WorkPointUV> points;
    const VcPoint3D* prev = nullptr;
    for (VcSObjList::Node* node = line.head; node; node = node->next) {
        const VcPoint3D* p = WorkPolyline3d::asPoint(node->element);
        double uv[2];
        VcPoint3D over;
        if (prev && surface.SingularOnChord(*prev, *p, over)) {
            surface.getEdgeUV(over.x, over.y, over.z, uv);
            points.emplace_back(uv[0], uv[1]);
        }
        prev = p;
        surface.getEdgeUV(p->x, p->y, p->z, uv);
        if (std::isfinite(uv[1]) && !std::isinf(uv[0]))
            points.emplace_back(uv[0], uv[1]);
    }
    return points;
}

// The (u, v) of a closed loop's points, closed again.
std::vector<WorkPointUV> MapLoop(WorkSurface& surface, WorkPolyline3d& line) {
    // The closed loop without its closing point.
    std::vector<WorkPointUV> points = MappedPoints(surface, line);
    if (!points.empty())
        points.pop_back();
    if (surface.isUClosed())
        placeSeamRuns(points, 0, surface.uMin, surface.uMax, surface.isVClosed() != 0);
    // The v edges of a sphere are its poles; a torus's v closes on 0 and 4.
    if (surface.isVClosed() && surface.getType() == WORK_TORUS && surface.vMin == 0.0 &&
        surface.vMax == 4.0)
        placeSeamRuns(points, 1, surface.vMin, surface.vMax, surface.isUClosed() != 0);
    const int n = int(points.size());
    std::vector<WorkPointUV> out;
    for (int i = 0; i < n; ++i) {
        if (!std::isnan(points[size_t(i)].u)) {
            out.push_back(points[size_t(i)]);
            continue;
        }
        // A point where the surface shrinks to a point (a pole, an apex) has
        // no u: the loop reaches it at the u it comes from and leaves it at
        // the u it goes on with, along the edge of the domain it lies on.
        const double v = points[size_t(i)].v;
        for (int step : {-1, 1})
            for (int k = 1; k < n; ++k) {
                const WorkPointUV& q = points[size_t(((i + step * k) % n + n) % n)];
                if (!std::isnan(q.u)) {
                    out.emplace_back(q.u, v);
                    break;
                }
            }
    }
    if (!out.empty())
        out.push_back(out.front());
    return out;
}

// Twice the signed area the loop's (u, v) encloses, each closed direction
// unwound along the loop (so a loop across a seam is whole); 0 for one that
// winds round a closed direction, has fewer than 3 points with a u, or has
// no side the (u, v) can tell. At a pole or an apex the loop goes on along
// the domain's edge from the u it comes with to the u it leaves with, as
// the surface's own parametrisation has them: one that passes straight
// over a sphere's pole (half a turn on) could go either way round there,
// and one through both poles bounds two lunes alike: such a loop keeps the
// sense its edges give it.
double WindingArea(WorkSurface& surface, WorkPolyline3d& line, bool uPeriodic, bool vPeriodic) {
    const double uPeriod = surface.uMax - surface.uMin, vPeriod = surface.vMax - surface.vMin;
    auto unwind = [](double d, bool periodic, double period) {
        if (periodic && period > 0.0)
            d -= period * std::round(d / period);
        return d;
    };
    struct Mapped {
        WorkPointUV uv;
        bool singular;
    };
    std::vector<Mapped> points;
    for (const WorkPointUV& p : MappedPoints(surface, line))
        if (std::isfinite(p.v) && !std::isinf(p.u))
            points.push_back({p, std::isnan(p.u)});
    const auto first =
        std::find_if(points.begin(), points.end(), [](const Mapped& m) { return !m.singular; });
    if (first == points.end())
        return 0.0;
    std::rotate(points.begin(), first, points.end());
    const size_t n = points.size();
    size_t regular = 0;
    double singularV = std::nan("");
    for (const Mapped& m : points) {
        if (!m.singular) {
            ++regular;
        } else if (std::isnan(singularV)) {
            singularV = m.uv.v;
        } else if (std::fabs(m.uv.v - singularV) > 1e-6) {
            return 0.0; // both ends of the domain: a sphere's two poles
        }
    }
    if (regular < 3)
        return 0.0;
    constexpr double kStraightOver = 0.1; // of a quarter turn
    // A sphere is smooth at its poles: a curve goes straight over one half a
    // turn on. An apex is a corner of its own, which a loop turns at.
    const bool smoothPoles = surface.getType() == WORK_SPHERE;
    double u = points[0].uv.u, v = points[0].uv.v, area = 0.0, du = 0.0, dv = 0.0;
    auto step = [&](double su, double sv) {
        area += u * sv - v * su;
        u += su;
        v += sv;
        du += su;
        dv += sv;
    };
    size_t prev = 0;
    for (size_t i = 1; i <= n; ++i) {
        const Mapped& cur = points[i % n];
        if (cur.singular)
            continue;
        const WorkPointUV& a = points[prev].uv;
        if (prev + 1 < i) {
            // Up to the pole, along it, and down again.
            const double su = cur.uv.u - a.u;
            if (uPeriodic && smoothPoles &&
                std::fabs(std::fabs(su) - 0.5 * uPeriod) < kStraightOver)
                return 0.0;
            step(0.0, singularV - a.v);
            step(su, 0.0);
            step(0.0, cur.uv.v - singularV);
        } else {
            step(unwind(cur.uv.u - a.u, uPeriodic, uPeriod),
                 unwind(cur.uv.v - a.v, vPeriodic, vPeriod));
        }
        prev = i % n;
    }
    if ((uPeriodic && std::fabs(du) > 0.5 * uPeriod) ||
        (vPeriodic && std::fabs(dv) > 0.5 * vPeriod))
        return 0.0;
    return area;
}

void reverse(WorkPolyline3d& line) {
    std::vector<VcObject*> points;
    for (VcSObjList::Node* node = line.head; node; node = node->next)
        points.push_back(node->element);
    size_t i = points.size();
    for (VcSObjList::Node* node = line.head; node; node = node->next)
        node->element = points[--i];
}

} // namespace

void WorkSurface::OrientLoops(int count, WorkPolyline3d* input) {
    const bool uPeriodic = isUClosed() != 0;
    // The same closed directions as the seams setEdge cuts at.
    const bool vPeriodic =
        isVClosed() != 0 && getType() == WORK_TORUS && vMin == 0.0 && vMax == 4.0;
    for (int i = 0; input && i < count; ++i) {
        const double area = WindingArea(*this, input[i], uPeriodic, vPeriodic);
        if (i == 0 ? area < 0.0 : area > 0.0)
            reverse(input[i]);
    }
}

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
        for (const WorkPointUV& cur : MapLoop(*this, line)) {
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
