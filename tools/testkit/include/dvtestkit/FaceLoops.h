#pragma once
// How far the (u, v) trimming loops that NURBS face entities hand to the
// mesher reach outside their surfaces' parameter ranges. A reader that
// gives a loop on another period than its surface's leaves the mesher to
// move it, or to refuse a face that it cannot move. Header only: the test
// that includes it links knotform.
#include <algorithm>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"

namespace dvtest {

struct LoopReach {
    int faces = 0; // NURBS face entities met
    int loops = 0; // their loops with (u, v) curves
    // The largest distance of a loop point outside its surface's range, as
    // a share of the range in that direction, and where it was met.
    double worst = 0.0;
    std::string where;
};

namespace detail {

// The points of the loop's (u, v) curves, eight per span.
template <typename Visit> void LoopPoints(const VcLoop* loop, Visit&& visit) {
    unsigned int* pos = loop->paramCurves->GetHeadPosition();
    while (pos) {
        const auto* e = static_cast<VcEntity*>(loop->paramCurves->GetNext(pos));
        const auto* n = dynamic_cast<const VcNurbCv*>(e);
        const VK_CURVE* cv = n ? n->curve : nullptr;
        if (!cv || !cv->knots)
            continue;
        const double* U = cv->knots->data;
        const int p = cv->degree, m = cv->knots->last;
        for (int j = p; j < m - p; ++j)
            for (int k = 0; U[j] < U[j + 1] && k <= 8; ++k) {
                VK_POINT P;
                if (VK_NURB_CvPoint(cv, U[j] + (U[j + 1] - U[j]) * k / 8, k == 8 ? 2 : 1, &P) == 0)
                    visit(P);
            }
    }
}

// closed: per direction, whether the surface closes there. A loop that runs
// across such a seam, within one period, has no period that takes it into
// the range: the mesher moves the surface's seam instead, and the loop
// reaches nothing in that direction.
inline void ReachOfLoop(const VcLoop* loop, const double range[4], const bool closed[2],
                        const std::string& name, LoopReach& r) {
    if (!loop || !loop->paramCurves)
        return;
    ++r.loops;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    LoopPoints(loop, [&](const VK_POINT& P) {
        lo[0] = std::min(lo[0], P.x);
        hi[0] = std::max(hi[0], P.x);
        lo[1] = std::min(lo[1], P.y);
        hi[1] = std::max(hi[1], P.y);
    });
    bool acrossSeam[2];
    for (int d = 0; d < 2; ++d) {
        const double a = range[2 * d], b = range[2 * d + 1];
        acrossSeam[d] = closed[d] && hi[d] - lo[d] <= (b - a) * (1 + 1e-6) &&
                        ((lo[d] < a && hi[d] > a) || (lo[d] < b && hi[d] > b));
    }
    LoopPoints(loop, [&](const VK_POINT& P) {
        const double du =
            acrossSeam[0] ? 0.0 : std::max(range[0] - P.x, P.x - range[1]) / (range[1] - range[0]);
        const double dv =
            acrossSeam[1] ? 0.0 : std::max(range[2] - P.y, P.y - range[3]) / (range[3] - range[2]);
        if (std::max(du, dv) > r.worst) {
            r.worst = std::max(du, dv);
            r.where = name + (du > dv ? " in u" : " in v");
        }
    });
}

inline void ReachOfList(VcList* list, LoopReach& r) {
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* face = dynamic_cast<VcNurbSf*>(e); face && face->surface) {
            double range[4];
            VK_Util_GetSfParamRange(face->surface, &range[0], &range[1], &range[2], &range[3]);
            const bool closed[2] = {VK_Util_IsSfClosed(face->surface, 1) != 0,
                                    VK_Util_IsSfClosed(face->surface, 2) != 0};
            const std::string name = "face " + std::to_string(r.faces++);
            ReachOfLoop(face->outerLoop, range, closed, name, r);
            for (int i = 0; i < face->innerCount; ++i)
                ReachOfLoop(face->innerLoops[i], range, closed, name, r);
        } else if (e) {
            ReachOfList(e->GetEntList(), r);
        }
    }
}

} // namespace detail

// Every NURBS face of the document, groups walked.
inline LoopReach LoopReachOutsideRange(VcFile* doc) {
    LoopReach r;
    if (doc)
        detail::ReachOfList(doc->entList, r);
    return r;
}

} // namespace dvtest
