// The exports of points, planes, reparametrisation and measures.
#include <algorithm>
#include <cmath>

#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/homogeneous.h"
#include "curvanta/interface_exports.h"
#include "curvanta/knot_ops.h"
#include "curvanta/primitive_builders.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// The feet of the box corners on a x + b y + c z = d (x varying slowest, each
// coordinate from its minimum to its maximum), their mean C and the first
// foot farthest from it, and when asked all eight; false for a zero normal.
bool BoxFeet(double a, double b, double c, double d, const VK_BOX* box, VK_POINT* C, VK_POINT* far,
             VK_POINT* all = nullptr) {
    const VK_POINT n{a, b, c};
    const double nn = vdot(n, n);
    if (!(nn > 0.0) || !std::isfinite(nn)) {
        return false;
    }
    VK_POINT feet[8];
    VK_POINT sum{0.0, 0.0, 0.0};
    int k = 0;
    for (double x : {box->xmin, box->xmax}) {
        for (double y : {box->ymin, box->ymax}) {
            for (double z : {box->zmin, box->zmax}) {
                const VK_POINT P{x, y, z};
                const double t = (d - vdot(n, P)) / nn;
                feet[k] = add(P, scale(t, n));
                sum = add(sum, feet[k]);
                ++k;
            }
        }
    }
    *C = scale(0.125, sum);
    double best = -1.0;
    for (const VK_POINT& F : feet) {
        const double dist = distance(F, *C);
        if (dist > best) {
            best = dist;
            *far = F;
        }
    }
    if (all) {
        std::copy(feet, feet + 8, all);
    }
    return finite(*C) && finite(*far);
}

} // namespace

VcPoint3D MakeClassPt(VK_POINT p) {
    return VcPoint3D(p.x, p.y, p.z);
}

VK_POINT MakeStructPt(VcPoint3D p) {
    return {p.x, p.y, p.z};
}

short GetCptToPt(const VK_CPOINT& cp, VK_POINT& p) {
    p = toPoint(cp);
    return 0;
}

VK_POINT ConvertCptToPt(const VK_CPOINT* cp) {
    if (!hasW(cp->w)) {
        return {cp->x, cp->y, cp->z};
    }
    return {cp->x / cp->w, cp->y / cp->w, hasZ(cp->z) ? cp->z / cp->w : VK_NO_Z};
}

double CalcDistanceCPt(const VK_CPOINT* a, const VK_CPOINT* b) {
    return distance(ConvertCptToPt(a), ConvertCptToPt(b));
}

short GetSPtEPtCv(const VK_CURVE* cv, VK_POINT* start, VK_POINT* end) {
    if (!cv || !cv->cpts || !cv->cpts->data || cv->cpts->last < 0) {
        return 1;
    }
    *start = toPoint(cv->cpts->data[0]);
    *end = toPoint(cv->cpts->data[cv->cpts->last]);
    return 0;
}

short CheckRational(const VK_CURVE* cv) {
    return cv && cv->cpts && cv->cpts->data && cv->cpts->last >= 0 && hasW(cv->cpts->data[0].w) ? 1
                                                                                                : 0;
}

short ConvertNRCv(VK_CURVE* cv) {
    if (cv && cv->cpts && cv->cpts->data) {
        VK_Util_SetCvWeightsOne(cv);
    }
    return 0;
}

short ProjectPtPln(double nx, double ny, double nz, double px, double py, double pz, VK_POINT P,
                   VK_POINT* foot) {
    return VK_Util_ProjectPtPln({px, py, pz}, {nx, ny, nz}, P, foot);
}

short MakePlaneWCptKnot(const VK_POINT* P, const VK_POINT* K, VK_SURFACE** out) {
    *out = bsp_sfnew(2, 2, 2, 2);
    if (!*out) {
        return 1;
    }
    VK_NURB_MakeBilinearSf(P[0], P[1], P[2], P[3], *out, nullptr);
    const double U[4] = {K[0].x, K[0].x, K[1].x, K[1].x};
    const double V[4] = {K[0].y, K[0].y, K[1].y, K[1].y};
    std::copy(U, U + 4, (*out)->knotsU->data);
    std::copy(V, V + 4, (*out)->knotsV->data);
    return 0;
}

short MakeExactPlaneWBox(double a, double b, double c, double d, const VK_BOX* box,
                         VK_SURFACE* sf) {
    VK_POINT C, F, feet[8];
    if (!sf || !box || !BoxFeet(a, b, c, d, box, &C, &F, feet)) {
        return 1;
    }
    VK_POINT Q = sub(F, C);
    VK_POINT W = vcross(scale(1.0 / length({a, b, c}), {a, b, c}), Q);
    // A box seen edge-on down to a point leaves no square to span.
    const double q = length(Q);
    if (!(q > VK_ZERO_TOL * std::max(1.0, length(C)))) {
        return 1;
    }
    // Corners at the farthest foot span a square whose diagonals run along
    // Q and W; the feet of a box that is not square in the plane (and the
    // loop inside it) reach past its sides, and that part of the face
    // would be cut off. The square grows until it holds every foot.
    double reach = q;
    for (const VK_POINT& G : feet) {
        const VK_POINT D = sub(G, C);
        reach = std::max(reach, (std::fabs(vdot(D, Q)) + std::fabs(vdot(D, W))) / q);
    }
    if (reach > q * (1.0 + 1e-12)) {
        Q = scale(reach / q, Q);
        W = scale(reach / q, W);
    }
    return VK_NURB_MakeBilinearSf(add(C, Q), sub(C, W), add(C, W), sub(C, Q), sf, nullptr);
}

short VK_NURB_MakePlaneWBox(double a, double b, double c, double d, const VK_BOX* box,
                            VK_SURFACE* sf, vk_mem* pool) {
    VK_POINT C, F;
    if (!sf || !box || !BoxFeet(a, b, c, d, box, &C, &F)) {
        return 1;
    }
    const VK_POINT n{a, b, c};
    const VK_POINT e1 = scale(1.02, sub(F, C));
    const VK_POINT e2 = vcross(scale(1.0 / length(n), n), e1);
    if (!(length(e1) > VK_ZERO_TOL * std::max(1.0, length(C)))) {
        return 1;
    }
    auto corner = [&](int i, int j) {
        return add(C, add(scale(2 * i - 1, e1), scale(2 * j - 1, e2)));
    };
    return VK_NURB_MakeBilinearSf(corner(0, 0), corner(1, 0), corner(0, 1), corner(1, 1), sf, pool);
}

short MakePlaneWBox(double a, double b, double c, double d, const VK_BOX* box, VK_SURFACE** out,
                    short exact) {
    *out = bsp_sfnew();
    if (!*out) {
        return 1;
    }
    return exact != 0 ? MakeExactPlaneWBox(a, b, c, d, box, *out)
                      : VK_NURB_MakePlaneWBox(a, b, c, d, box, *out, nullptr);
}

short MakeIsoCurve(const VK_SURFACE* sf, double t, short direction, VK_CURVE** out) {
    *out = bsp_cvnew();
    if (!*out) {
        return 1;
    }
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    return VK_NURB_ExtractIsoCvNurbSf(sf, t, direction, *out, nullptr);
}

short SwapUVDir(VK_SURFACE* sf, vk_mem* pool) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    return VK_Util_SwapSfUV(sf, pool);
}

short bsp_sfreparameter(VK_SURFACE* sf, double u0, double u1, double v0, double v1) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    const short su = VK_Util_ReparamKnots(sf->knotsU, sf->degreeU, u0, u1);
    const short sv = VK_Util_ReparamKnots(sf->knotsV, sf->degreeV, v0, v1);
    return su != 0 || sv != 0 ? 1 : 0;
}

void bsp_cvreparameter(VK_CURVE* cv, double t0, double t1) {
    if (curveSizesOk(cv)) {
        VK_Util_ReparamKnots(cv->knots, cv->degree, t0, t1);
    }
}

VK_SURFACE* Convert2RSf(VK_SURFACE* sf) {
    if (!surfaceSizesOk(sf)) {
        return nullptr;
    }
    VK_SURFACE* copy = bsp_sfcopy(sf);
    if (!copy) {
        return nullptr;
    }
    VK_ARRAY2D<VK_CPOINT>* net = copy->net;
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            VK_CPOINT& P = net->rows[i][j];
            const VK_POINT X = toPoint(P);
            P = {X.x, X.y, X.z, 1.0};
        }
    }
    bsp_sfdel(sf);
    return copy;
}

double bsp_EstiPCvLength(const VK_POWERFUNC* pf) {
    if (!pf || !pf->coefs || pf->degree < 1) {
        return 0.0;
    }
    const double h = (pf->t1 - pf->t0) / pf->degree;
    if (!(h > 0.0) || !std::isfinite(h)) {
        return 0.0;
    }
    VK_POINT prev, next;
    VK_Util_EvalPowerCPt(pf->coefs, pf->degree, pf->t0, &prev);
    double sum = 0.0;
    for (int k = 1; k <= pf->degree; ++k) {
        const double t = k == pf->degree ? pf->t1 : pf->t0 + k * h;
        VK_Util_EvalPowerCPt(pf->coefs, pf->degree, t, &next);
        sum += distance(prev, next);
        prev = next;
    }
    return sum;
}

double angle_between_points(VK_POINT P, VK_POINT A, VK_POINT B, VK_POINT, VK_POINT D) {
    const VK_POINT N = vcross(A, B);
    VK_POINT Dp, Pp, V;
    double degrees;
    if (VK_Util_ProjectPtPln({0.0, 0.0, 0.0}, N, D, &Dp) != 0 ||
        VK_Util_ProjectPtPln({0.0, 0.0, 0.0}, N, P, &Pp) != 0 ||
        VK_Util_UnitVec(sub(Dp, Pp), &V, nullptr) != 0 ||
        VK_Util_AngleVecCcw(A, V, &degrees) != 0) {
        return 0.0;
    }
    return degrees * M_PI / 180.0;
}
