// The trimming loops of a NURBS face brought into one form at construction:
// both curve lists, the (u, v) curves NURBS curve entities chained end to
// end, the outer loop counter-clockwise and the inner loops clockwise in the
// parameter plane; and the natural boundary of a face without loops.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "KfSupport.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/trim_loops.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "tessaline/VcFacetList.h"

using knotform::detail::HasArrays;
using knotform::detail::Members;

namespace {

VcNurbCv* NewCurveEntity(VK_CURVE* cv) {
    return new VcNurbCv(cv, 0, 0, 1.0);
}

bool Filled(const VcList* list) {
    return list && !list->IsEmpty();
}

// Heap curves from MakeUVLoop or MakeModelLoop as a new list of entities;
// the array is freed.
VcList* TakeCurves(VK_CURVE** curves, int count) {
    auto* list = new VcList;
    for (int i = 0; i < count; ++i)
        if (curves[i])
            list->AddTail(NewCurveEntity(curves[i]));
    std::free(curves);
    return list;
}

void DeleteList(VcList* list) {
    for (VcEntity* e : Members(list))
        delete e;
    delete list;
}

// Every (u, v) curve made a NURBS curve entity: one of another kind is
// replaced, at its place, by the entity of its NURBS record; one that cannot
// be converted is dropped, so that no curve of the loop is missing from the
// arrays the mesher and the writers are given.
void ConvertParamCurves(VcList* list) {
    unsigned int* pos = list->GetHeadPosition();
    while (pos) {
        unsigned int* at = pos;
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (dynamic_cast<VcNurbCv*>(e))
            continue;
        VK_CURVE* cv = VcNurbSf::ConvertToNurbCv(dynamic_cast<VcCurve*>(e));
        if (cv)
            list->SetAt(at, NewCurveEntity(cv));
        else
            list->RemoveAt(at);
        delete e;
    }
}

// The records of the (u, v) entities in list order.
std::vector<VK_CURVE*> Records(VcList* list) {
    std::vector<VK_CURVE*> out;
    for (VcEntity* e : Members(list))
        if (auto* c = dynamic_cast<VcNurbCv*>(e); c && c->curve)
            out.push_back(c->curve);
    return out;
}

// The records handed back to the entities in list order (chaining may have
// changed which record comes where), their polylines made again.
void GiveBack(VcList* list, const std::vector<VK_CURVE*>& records) {
    size_t k = 0;
    for (VcEntity* e : Members(list))
        if (auto* c = dynamic_cast<VcNurbCv*>(e); c && c->curve && k < records.size()) {
            c->curve = records[k++];
            c->MakeAproxPoly(0.0);
            c->SetMBox();
        }
}

// The direction (0 u, 1 v) in which the surface closes on itself while the
// two sides of the other direction are poles (a sphere), when the (u, v)
// loop runs from one pole to the other: -1 otherwise. Such a loop bounds a
// face on either side alike; only its sense tells which.
int PoleToPole(const std::vector<VK_CURVE*>& records, VK_SURFACE* surface) {
    int flags[4] = {0, 0, 0, 0};
    double tol, tolU, tolV;
    SfCheckBoundary(surface, tol, tolU, tolV, flags);
    const VK_SURFACE& s = *surface;
    const double range[4] = {s.knotsU->data[s.degreeU], s.knotsU->data[s.net->lastRow + 1],
                             s.knotsV->data[s.degreeV], s.knotsV->data[s.net->lastCol + 1]};
    int closed = -1;
    if ((flags[1] == 3 || flags[3] == 3) && flags[0] == 1 && flags[2] == 1)
        closed = 0;
    else if ((flags[0] == 3 || flags[2] == 3) && flags[1] == 1 && flags[3] == 1)
        closed = 1;
    if (closed < 0)
        return -1;
    const int pole = 1 - closed;
    const double lo = range[2 * pole], hi = range[2 * pole + 1], near = 1e-9 * (hi - lo);
    bool low = false, high = false;
    for (const VK_CURVE* cv : records)
        for (int i = 0; cv && cv->cpts && i <= cv->cpts->last; ++i) {
            const VK_CPOINT& p = cv->cpts->data[i];
            const double t = (pole == 0 ? p.x : p.y) / (p.w == VK_NO_WEIGHT ? 1.0 : p.w);
            low = low || t <= lo + near;
            high = high || t >= hi - near;
        }
    return low && high ? closed : -1;
}

// The other side of a loop from pole to pole, on the left of it as it runs:
// the chain nearer the start of the closed direction moved on by a period,
// and the runs along each pole stretched from the chain that stays to the
// one moved (across the seam), so that the loop bounds the face its sense
// gives, not the one it would enclose turned round.
void OtherSide(const std::vector<VK_CURVE*>& records, VK_SURFACE* surface, int closed) {
    const VK_SURFACE& s = *surface;
    const double range[4] = {s.knotsU->data[s.degreeU], s.knotsU->data[s.net->lastRow + 1],
                             s.knotsV->data[s.degreeV], s.knotsV->data[s.net->lastCol + 1]};
    const int pole = 1 - closed;
    const double period = range[2 * closed + 1] - range[2 * closed];
    const double lo = range[2 * pole], hi = range[2 * pole + 1], near = 1e-9 * (hi - lo);
    auto c = [closed](VK_CPOINT& p) -> double& { return closed == 0 ? p.x : p.y; };
    auto q = [pole](const VK_CPOINT& p) { return pole == 0 ? p.x : p.y; };
    auto weight = [](const VK_CPOINT& p) { return p.w == VK_NO_WEIGHT ? 1.0 : p.w; };
    // The extent of the chains off the poles, and of each pole's run.
    double cl = 1e300, ch = -1e300, runLo[2] = {1e300, 1e300}, runHi[2] = {-1e300, -1e300};
    for (VK_CURVE* cv : records)
        for (int i = 0; cv && cv->cpts && i <= cv->cpts->last; ++i) {
            VK_CPOINT& p = cv->cpts->data[i];
            const double t = q(p) / weight(p), value = c(p) / weight(p);
            const int at = t <= lo + near ? 0 : t >= hi - near ? 1 : -1;
            if (at < 0) {
                cl = std::min(cl, value);
                ch = std::max(ch, value);
            } else {
                runLo[at] = std::min(runLo[at], value);
                runHi[at] = std::max(runHi[at], value);
            }
        }
    const double middle = 0.5 * (cl + ch);
    for (VK_CURVE* cv : records)
        for (int i = 0; cv && cv->cpts && i <= cv->cpts->last; ++i) {
            VK_CPOINT& p = cv->cpts->data[i];
            const double w = weight(p), t = q(p) / w, value = c(p) / w;
            const int at = t <= lo + near ? 0 : t >= hi - near ? 1 : -1;
            double moved = value;
            if (at < 0) {
                moved = value < middle ? value + period : value;
            } else if (runHi[at] > runLo[at]) {
                // runLo goes to runLo + period, runHi stays.
                const double a = runLo[at], b = runHi[at];
                moved = b + (value - b) * (a + period - b) / (a - b);
            }
            c(p) = moved * w;
        }
}

// The (u, v) loop chained and turned to the sense wanted (0 counter-
// clockwise, 1 clockwise): when turned, the list runs in reverse chain order
// with every curve reversed. True when it was turned. An outer loop from
// pole to pole with keepSense is not turned: its other side is taken.
bool ChainAndOrient(VcList* list, VK_SURFACE* surface, short isInner, bool keepSense = false) {
    std::vector<VK_CURVE*> records = Records(list);
    const int n = int(records.size());
    if (n == 0)
        return false;
    SortCurveList(n, records.data(), surface);
    GiveBack(list, records);
    VK_POINT eye{0.0, 0.0, 1.0};
    short sense = isInner;
    CheckOrder(n, records.data(), &eye, sense, nullptr);
    if (sense == isInner)
        return false;
    if (keepSense && isInner == 0) {
        if (const int closed = PoleToPole(records, surface); closed >= 0) {
            OtherSide(records, surface, closed);
            GiveBack(list, records);
            return false;
        }
    }
    std::vector<VK_CURVE*> turned(records.rbegin(), records.rend());
    for (VK_CURVE*& cv : turned)
        bsp_cvreverse(&cv);
    GiveBack(list, turned);
    return true;
}

} // namespace

short VcNurbSf::CheckAllLoops(VcLoop* outer, VcLoop** inner, int count) {
    short result = outer ? CheckLoop(outer, 0) : MakeSelfTrimLoop();
    for (int i = 0; inner && i < count; ++i)
        if (inner[i])
            result = CheckLoop(inner[i], 1);
    return result;
}

short VcNurbSf::CheckLoop(VcLoop* loop, short isInner) {
    if (!loop || !HasArrays(surface))
        return 0;
    const short closedU = CheckSurfClosed(surface, 1);
    const short closedV = CheckSurfClosed(surface, 2);
    const bool hasModel = Filled(loop->modelCurves), hasParam = Filled(loop->paramCurves);
    if (hasParam)
        ConvertParamCurves(loop->paramCurves);
    bool madeParam = false;
    if (hasModel && !hasParam) {
        // The (u, v) curves projected from the model-space ones; curves of a
        // kind that cannot be converted are left out.
        std::vector<VK_CURVE*> curves, owned;
        for (VcEntity* e : Members(loop->modelCurves)) {
            if (auto* c = dynamic_cast<VcNurbCv*>(e)) {
                if (c->curve)
                    curves.push_back(c->curve);
            } else if (VK_CURVE* cv = ConvertToNurbCv(dynamic_cast<VcCurve*>(e))) {
                curves.push_back(cv);
                owned.push_back(cv);
            }
        }
        int flags[4] = {0, 0, 0, 0};
        double tol, tolU, tolV;
        SfCheckBoundary(surface, tol, tolU, tolV, flags);
        int nu = 0, nv = 0;
        double *u = nullptr, *v = nullptr;
        VK_POINT* grid = nullptr;
        SfGetPtforUvInq(surface, 10, &nu, &nv, &u, &v, &grid);
        VK_CURVE** uv = nullptr;
        const int n = int(curves.size());
        const short status =
            n > 0 ? MakeUVLoop(n - 1, curves.data(), surface, &uv, flags, nu, nv, u, v, grid) : 1;
        std::free(u);
        std::free(v);
        std::free(grid);
        for (VK_CURVE* cv : owned)
            bsp_cvdel(cv);
        if (status != 0 || !uv)
            return 0;
        DeleteList(loop->paramCurves);
        loop->paramCurves = TakeCurves(uv, n);
        madeParam = true;
    } else if (hasParam && !hasModel) {
        ChainAndOrient(loop->paramCurves, surface, isInner);
        std::vector<VK_CURVE*> records = Records(loop->paramCurves);
        VK_CURVE** xyz = nullptr;
        const int n = int(records.size());
        if (n > 0 && MakeModelLoop(n - 1, records.data(), surface, &xyz) == 0 && xyz) {
            DeleteList(loop->modelCurves);
            loop->modelCurves = TakeCurves(xyz, n);
        }
        return 0;
    } else if (!hasParam) {
        return 0; // neither list: nothing to work from
    }
    // A loop from pole to pole projected from its model-space curves keeps
    // the sense they run in.
    const bool turned = ChainAndOrient(loop->paramCurves, surface, isInner, madeParam);
    // Projected curves follow the model-space ones; on a closed surface the
    // model-space sense is the reader's and stays.
    if (turned && madeParam && !closedU && !closedV)
        knotform::detail::ReverseCurves(loop->modelCurves);
    return 0;
}

short VcNurbSf::MakeSelfTrimLoop() {
    if (!HasArrays(surface))
        return 1;
    delete outerLoop;
    outerLoop = new VcLoop;
    const VK_SURFACE& s = *surface;
    const double ua = s.knotsU->data[s.degreeU], ub = s.knotsU->data[s.net->lastRow + 1];
    const double va = s.knotsV->data[s.degreeV], vb = s.knotsV->data[s.net->lastCol + 1];
    const VK_POINT corner[4] = {
        {ua, va, VK_NO_Z}, {ub, va, VK_NO_Z}, {ub, vb, VK_NO_Z}, {ua, vb, VK_NO_Z}};
    outerLoop->paramCurves = new VcList;
    for (int k = 0; k < 4; ++k)
        if (VK_CURVE* line = bsp_makeline(corner[k], corner[(k + 1) % 4]))
            outerLoop->paramCurves->AddTail(NewCurveEntity(line));
    // The sides of constant v run along u and those of constant u along v;
    // the last two are turned so that the model-space loop follows the
    // (u, v) one curve by curve.
    struct Side {
        double t;
        short direction;
        bool turn;
    };
    const Side sides[4] = {{va, 1, false}, {ub, 2, false}, {vb, 1, true}, {ua, 2, true}};
    outerLoop->modelCurves = new VcList;
    for (const Side& side : sides) {
        VK_CURVE* iso = nullptr;
        if (MakeIsoCurve(surface, side.t, side.direction, &iso) != 0 ||
            (side.turn && bsp_cvreverse(&iso) != 0)) {
            bsp_cvdel(iso);
            continue;
        }
        outerLoop->modelCurves->AddTail(NewCurveEntity(iso));
    }
    wholeSurface_ = true;
    return 0;
}

short VcNurbSf::SetMBox() {
    const short result = VcSurface::SetMBox();
    if (result != 0)
        return result;
    bool meshed = false;
    for (int i = 0; VcFacetList* m = GetMesh(i); ++i) {
        VcMinMax box;
        if (m->GetMBox(&box) == 0 && box.min.x <= box.max.x) {
            mbox.AddToMinMax(&box);
            meshed = true;
        }
    }
    if (meshed || !HasArrays(surface))
        return result;
    if (!wholeSurface_) {
        AddBulge();
        return result;
    }
    // Points along iso-lines across the rectangle, evaluated straight on
    // the surface: every one is the surface's, so the box never outgrows
    // it, and between lines and points so close it falls short by little.
    // No curve is made: a net of many control points would make each one
    // slow to build and to box. Made once.
    if (!isoBoxKnown_) {
        isoBoxKnown_ = true;
        isoBox_.InitValue();
        const VK_SURFACE& s = *surface;
        const double u0 = s.knotsU->data[s.degreeU], u1 = s.knotsU->data[s.net->lastRow + 1];
        const double v0 = s.knotsV->data[s.degreeV], v1 = s.knotsV->data[s.net->lastCol + 1];
        constexpr int kLines = 32, kPoints = 128;
        auto add = [&](double u, double v) {
            VK_POINT p{};
            if (VK_NURB_CalcPtNurbSf(surface, u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, &p) != 0 ||
                !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return;
            isoBox_.AddToMinMax(p.x, p.y, p.z);
        };
        auto at = [](double a, double b, int i, int n) { return i == n ? b : a + (b - a) * i / n; };
        for (int i = 0; i <= kLines; ++i)
            for (int j = 0; j <= kPoints; ++j) {
                add(at(u0, u1, j, kPoints), at(v0, v1, i, kLines));
                add(at(u0, u1, i, kLines), at(v0, v1, j, kPoints));
            }
    }
    mbox.AddToMinMax(&isoBox_);
    return result;
}

namespace {

using Ring = std::vector<std::pair<double, double>>;

// The (u, v) loop as a closed polyline, each curve's knot span sampled.
Ring UvRing(VcLoop* loop) {
    Ring ring;
    for (VcEntity* e : Members(loop ? loop->paramCurves : nullptr)) {
        auto* c = dynamic_cast<VcNurbCv*>(e);
        const VK_CURVE* cv = c ? c->curve : nullptr;
        if (!cv || !cv->knots || !cv->cpts)
            continue;
        const double* U = cv->knots->data;
        const int p = cv->degree, m = cv->knots->last;
        for (int j = p; j < m - p; ++j)
            for (int k = 0; U[j] < U[j + 1] && k < 8; ++k) {
                VK_POINT q;
                if (VK_NURB_CvPoint(cv, U[j] + (U[j + 1] - U[j]) * k / 8, 1, &q) == 0 &&
                    std::isfinite(q.x) && std::isfinite(q.y))
                    ring.emplace_back(q.x, q.y);
            }
    }
    return ring;
}

// Even-odd: whether (u, v) lies inside the rings.
bool Inside(const std::vector<Ring>& rings, double u, double v) {
    bool in = false;
    for (const Ring& r : rings)
        for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
            const auto& [ua, va] = r[i];
            const auto& [ub, vb] = r[j];
            if ((va > v) != (vb > v) && u < ua + (v - va) * (ub - ua) / (vb - va))
                in = !in;
        }
    return in;
}

} // namespace

void VcNurbSf::AddBulge() {
    // Boxes are asked for again and again: the bulge is found once per
    // shape of the face (Transform forgets it).
    if (isoBoxKnown_) {
        mbox.AddToMinMax(&bulge_);
        return;
    }
    isoBoxKnown_ = true;
    bulge_ = mbox;
    if (!(mbox.min.x <= mbox.max.x) || !outerLoop)
        return;
    std::vector<Ring> rings{UvRing(outerLoop)};
    for (int i = 0; innerLoops && i < innerCount; ++i)
        rings.push_back(UvRing(innerLoops[i]));
    if (rings[0].size() < 3)
        return;
    double ua = 1e300, ub = -1e300, va = 1e300, vb = -1e300;
    for (const auto& [u, v] : rings[0]) {
        ua = std::min(ua, u);
        ub = std::max(ub, u);
        va = std::min(va, v);
        vb = std::max(vb, v);
    }
    if (!(ub > ua && vb > va))
        return;
    // Only a loop that lies inside the surface's range, clear of the seams
    // of its closed directions, encloses the (u, v) region it seems to: one
    // that jumps across a seam is drawn by the mesher on a moved window, and
    // its box is its loops'. One that runs on past a seam without a jump (the
    // other side of a loop from pole to pole) encloses its region there, a
    // period on.
    const VK_SURFACE& s = *surface;
    const double range[4] = {s.knotsU->data[s.degreeU], s.knotsU->data[s.net->lastRow + 1],
                             s.knotsV->data[s.degreeV], s.knotsV->data[s.net->lastCol + 1]};
    const bool closed[2] = {CheckSurfClosed(surface, 1) != 0, CheckSurfClosed(surface, 2) != 0};
    for (const Ring& r : rings)
        for (std::size_t i = 0; i < r.size(); ++i)
            for (int d = 0; d < 2; ++d) {
                const double t = d == 0 ? r[i].first : r[i].second;
                const double lo = range[2 * d], hi = range[2 * d + 1];
                if (!closed[d]) {
                    if (t < lo - 1e-9 * (hi - lo) || t > hi + 1e-9 * (hi - lo))
                        return;
                    continue;
                }
                const auto& next = r[(i + 1) % r.size()];
                const double step = (d == 0 ? next.first : next.second) - t;
                const bool inside = t > lo + 1e-6 * (hi - lo) && t < hi - 1e-6 * (hi - lo);
                const double extent = d == 0 ? ub - ua : vb - va;
                if (std::fabs(step) > 0.5 * (hi - lo) || (!inside && !(extent < hi - lo)))
                    return;
            }
    // A closed direction's parameter taken back into the range.
    auto wrap = [&](double t, int d) {
        const double lo = range[2 * d], period = range[2 * d + 1] - lo;
        return closed[d] && period > 0 ? t - period * std::floor((t - lo) / period) : t;
    };
    auto at = [&](double u, double v, VK_POINT& p) {
        u = std::min(wrap(u, 0), range[1]);
        v = std::min(wrap(v, 1), range[3]);
        return VK_NURB_CalcPtNurbSf(surface, u, v, u >= range[1] ? 2 : 1, v >= range[3] ? 2 : 1,
                                    &p) == 0 &&
               std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    auto coord = [](const VK_POINT& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    // The best point of a grid over the loop's (u, v) box along each axis
    // and side, among those inside the face that reach past the loops.
    constexpr int kGrid = 16;
    const double du = (ub - ua) / kGrid, dv = (vb - va) / kGrid;
    struct Best {
        double value = -1e300, u = 0, v = 0;
    } best[3][2];
    const double edge[3][2] = {
        {mbox.min.x, mbox.max.x}, {mbox.min.y, mbox.max.y}, {mbox.min.z, mbox.max.z}};
    const double slack = 1e-9 * (mbox.max - mbox.min).GetLength();
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const double u = ua + du * i, v = va + dv * j;
            VK_POINT p;
            if (!at(u, v, p))
                continue;
            bool beyond = false;
            for (int k = 0; k < 3; ++k)
                beyond =
                    beyond || coord(p, k) < edge[k][0] - slack || coord(p, k) > edge[k][1] + slack;
            if (!beyond || !Inside(rings, u, v))
                continue;
            for (int k = 0; k < 3; ++k)
                for (int side = 0; side < 2; ++side) {
                    const double value = side ? coord(p, k) : -coord(p, k);
                    if (value > best[k][side].value)
                        best[k][side] = {value, u, v};
                }
        }
    double* bound[3][2] = {{&bulge_.min.x, &bulge_.max.x},
                           {&bulge_.min.y, &bulge_.max.y},
                           {&bulge_.min.z, &bulge_.max.z}};
    for (int k = 0; k < 3; ++k)
        for (int side = 0; side < 2; ++side) {
            Best b = best[k][side];
            if (b.value <= (side ? edge[k][1] : -edge[k][0]) + slack)
                continue;
            // Closer about the best point, staying inside the face.
            double su = du, sv = dv;
            for (int round = 0; round < 80 && (su > 1e-12 * (ub - ua) || sv > 1e-12 * (vb - va));
                 ++round) {
                bool moved = false;
                for (int a = -1; a <= 1; ++a)
                    for (int c = -1; c <= 1; ++c) {
                        const double u = std::clamp(b.u + a * su, std::min(range[0], ua),
                                                    std::max(range[1], ub));
                        const double v = std::clamp(b.v + c * sv, std::min(range[2], va),
                                                    std::max(range[3], vb));
                        VK_POINT p;
                        if ((a || c) && at(u, v, p) &&
                            (side ? coord(p, k) : -coord(p, k)) > b.value && Inside(rings, u, v)) {
                            b = {side ? coord(p, k) : -coord(p, k), u, v};
                            moved = true;
                        }
                    }
                if (!moved) {
                    su *= 0.5;
                    sv *= 0.5;
                }
            }
            double& e = *bound[k][side];
            e = side ? std::max(e, b.value) : std::min(e, -b.value);
        }
    mbox.AddToMinMax(&bulge_);
}
