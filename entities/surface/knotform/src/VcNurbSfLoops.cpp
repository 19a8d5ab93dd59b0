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

// The (u, v) loop chained and turned to the sense wanted (0 counter-
// clockwise, 1 clockwise): when turned, the list runs in reverse chain order
// with every curve reversed. True when it was turned.
bool ChainAndOrient(VcList* list, VK_SURFACE* surface, short isInner) {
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
    const bool turned = ChainAndOrient(loop->paramCurves, surface, isInner);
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
    // that runs along or across a seam is drawn by the mesher on a moved
    // window, and its box is its loops'.
    const VK_SURFACE& s = *surface;
    const double range[4] = {s.knotsU->data[s.degreeU], s.knotsU->data[s.net->lastRow + 1],
                             s.knotsV->data[s.degreeV], s.knotsV->data[s.net->lastCol + 1]};
    const bool closed[2] = {CheckSurfClosed(surface, 1) != 0, CheckSurfClosed(surface, 2) != 0};
    for (const Ring& r : rings)
        for (const auto& [u, v] : r)
            for (int d = 0; d < 2; ++d) {
                const double t = d == 0 ? u : v, lo = range[2 * d], hi = range[2 * d + 1];
                const double eps = (closed[d] ? 1e-6 : -1e-9) * (hi - lo);
                if (t < lo + eps || t > hi - eps)
                    return;
            }
    auto at = [&](double u, double v, VK_POINT& p) {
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
                        const double u = std::clamp(b.u + a * su, range[0], range[1]);
                        const double v = std::clamp(b.v + c * sv, range[2], range[3]);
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
