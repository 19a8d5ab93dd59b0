// The trimming-loop gap check: a curve end of a trimmed surface's loop that
// meets no other curve of its loop, in the parameter plane or in model
// space, is an open end.
#include <cmath>
#include <vector>

#include "aerofold/VcCATIA.h"
#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "curvanta/types.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

namespace {

constexpr uint32_t kOpenColour = 0x00FFFF;
constexpr uint32_t kClosedColour = 0xFF0000;

// Stays unknown for a list entry that is not a spline curve with control points. Unknown ends
// match nothing and are not reported as open.
struct Ends {
    bool known = false;
    VcPoint3D start, end;
};

// Control points with a weight hold coordinates multiplied by it, so (2, 4, 6) with weight 2 is
// the point (1, 2, 3). A point marked as having no weight, or with weight 0, is taken as it
// stands, which also avoids a division by zero.
VcPoint3D Cartesian(const VK_CPOINT& p) {
    if (p.w == VK_NO_WEIGHT || p.w == 0)
        return VcPoint3D(p.x, p.y, p.z);
    return VcPoint3D(p.x / p.w, p.y / p.w, p.z / p.w);
}

// Adds an entry for each entity, even one whose ends are unknown, because LoopCheck pairs the
// parameter and model curves by position. The first and last control points serve as the curve's
// ends.
std::vector<Ends> CurveEnds(const VcList* list) {
    std::vector<Ends> out;
    VgForEach<VcEntity>(list, [&](VcEntity* e) {
        Ends ends;
        auto* c = dynamic_cast<VcNurbCv*>(e);
        if (c && c->curve && c->curve->cpts && c->curve->cpts->last >= 0) {
            ends.known = true;
            ends.start = Cartesian(c->curve->cpts->data[0]);
            ends.end = Cartesian(c->curve->cpts->data[c->curve->cpts->last]);
        }
        out.push_back(ends);
    });
    return out;
}

bool Meet(const VcPoint3D& a, const VcPoint3D& b, double t) {
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

// 1 when the loop has an open end; its model-space points go to points.
short LoopCheck(const VcLoop* loop, double tparam, double tmodel, VcList& points) {
    if (!loop)
        return 0;
    const std::vector<Ends> param = CurveEnds(loop->paramCurves);
    const std::vector<Ends> model = CurveEnds(loop->modelCurves);
    // The two lists are walked in step, as far as the shorter goes.
    const std::size_t n = std::min(param.size(), model.size());
    // With fewer than two pairs there is no other curve to compare with, so a loop made of one
    // closed curve is not reported.
    if (n < 2)
        return 0;
    short open = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (int which = 0; which < 2; ++which) {
            const VcPoint3D& p = which == 0 ? param[i].start : param[i].end;
            const VcPoint3D& m = which == 0 ? model[i].start : model[i].end;
            bool closed = false;
            for (std::size_t j = 0; j < n && !closed; ++j) {
                if (j == i)
                    continue;
                // Meeting in one of the two spaces is enough. The ends are compared with both ends
                // of the other curves, so neither the order nor the direction of the curves in the
                // loop matters.
                closed = (param[i].known && param[j].known &&
                          (Meet(p, param[j].start, tparam) || Meet(p, param[j].end, tparam))) ||
                         (model[i].known && model[j].known &&
                          (Meet(m, model[j].start, tmodel) || Meet(m, model[j].end, tmodel)));
            }
            if (closed || !model[i].known)
                continue;
            // The list holds heap copies, because the ends compared here vanish with this call.
            points.AddTail(new VcPoint3D(m));
            open = 1;
        }
    }
    return open;
}

// Returns the number of loops with an open end, not the number of ends: a surface whose outer loop
// and one hole are open gives 2, however many points were collected. Groups add up the results of
// their children, at any depth. Surfaces are recoloured by their result as a side effect.
short EntityCheck(VcEntity* e, double tparam, double tmodel, VcList& points) {
    const short type = e->GetEntType();
    if (auto* sf = dynamic_cast<VcNurbSf*>(e); sf && type == VD_SURFACE_TYPE) {
        short total = LoopCheck(sf->outerLoop, tparam, tmodel, points);
        for (int i = 0; sf->innerLoops && i < sf->innerCount; ++i)
            total =
                static_cast<short>(total + LoopCheck(sf->innerLoops[i], tparam, tmodel, points));
        sf->SetColor(total > 0 ? kOpenColour : kClosedColour);
        return total;
    }
    if (type >= VD_CATIA_SOLID_TYPE && type <= VD_CATIA_DITTO_TYPE) {
        short total = 0;
        if (auto* g = dynamic_cast<VcGroup*>(e))
            VgForEach<VcEntity>(g->children, [&](VcEntity* c) {
                total = static_cast<short>(total + EntityCheck(c, tparam, tmodel, points));
            });
        return total;
    }
    return 0;
}

} // namespace

// Replaces the result of the previous run. Parameter-plane ends are compared with tparam and
// model-space ends with tmodel.
short VcCATIA::CatCheckCurveList(double tparam, double tmodel) {
    auto* points = new VcList;
    if (checkList) {
        // The points are deleted one by one before the list that refers to them.
        VgForEach<VcPoint3D>(checkList, [](VcPoint3D* p) { delete p; });
        delete checkList;
        checkList = nullptr;
    }
    short total = 0;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        total = static_cast<short>(total + EntityCheck(e, tparam, tmodel, *points));
    });
    // checkList is null when no open end was found, so a reader of it must test for that.
    if (points->IsEmpty())
        delete points;
    else
        checkList = points;
    return total;
}
