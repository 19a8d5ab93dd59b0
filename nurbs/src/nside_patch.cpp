// The n-sided patch: a loop of boundary curves filled with one bicubically
// blended Coons patch per corner, the patches meeting at a centre point.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curvanta/basis.h"
#include "curvanta/blended_surfaces.h"
#include "curvanta/conversion.h"
#include "curvanta/derivative_curves.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/knot_removal.h"
#include "curvanta/matrix.h"
#include "curvanta/products.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "curve_ends.h"
#include "heap_records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

VK_POINT startOf(const VK_CURVE* cv, int k = 0) {
    VK_POINT P = {0.0, 0.0, 0.0};
    endValue(cv, false, k, &P);
    return P;
}
VK_POINT endOf(const VK_CURVE* cv, int k = 0) {
    VK_POINT P = {0.0, 0.0, 0.0};
    endValue(cv, true, k, &P);
    return P;
}

bool unit(VK_POINT* v) {
    return VK_Util_UnitVecInPlace(v) == 0;
}

// The degree-1 curve from P to Q over [a, b].
VK_CURVE* lineCurve(VK_POINT P, VK_POINT Q, double a, double b, vk_mem* pool) {
    VK_CURVE* cv = AllocCvStruct(pool);
    if (!cv || VK_NURB_MakeLineCv(P, Q, cv, pool) != 0) {
        return nullptr;
    }
    VK_Util_ReparamCvKnots(cv, {a, b});
    return cv;
}

// The degree-1 scalar function from c0 to c1 over [a, b].
VK_NURBFN* rampFn(double c0, double c1, double a, double b, vk_mem* pool) {
    VK_NURBFN* fn = AllocNurbFn(1, 1, 3, pool);
    if (fn) {
        fn->coefs->data[0] = c0;
        fn->coefs->data[1] = c1;
        const double K[4] = {a, a, b, b};
        std::copy(K, K + 4, fn->knots->data);
    }
    return fn;
}

// The curve replaced by itself times the ramp from s0 to s1 over its range.
bool scaleAlong(VK_CURVE** cv, double s0, double s1, vk_mem* pool) {
    VK_NURBFN* f = rampFn(s0, s1, firstKnot(*cv), lastKnot(*cv), pool);
    VK_CURVE* out = AllocCvStruct(pool);
    if (!f || !out || VK_NURB_ProductCvFn(f, *cv, out, pool) != 0) {
        return false;
    }
    VK_Util_FreeCvArrays(*cv, pool);
    *cv = out;
    return true;
}

// a / b for magnitudes, failing on a vanishing b.
bool ratio(double a, double b, double* q) {
    if (VK_Util_CheckOverflow(a, b, 4)) {
        return false;
    }
    *q = a / b;
    return true;
}

// The curve split at its middle: first half, second half reversed.
bool halves(const VK_CURVE* cv, VK_CURVE** first, VK_CURVE** second, vk_mem* pool) {
    *first = AllocCvStruct(pool);
    *second = AllocCvStruct(pool);
    return *first && *second && VK_NURB_SplitNurbCv(cv, midKnot(cv), *first, *second, pool) == 0 &&
           VK_NURB_ReverseCv(*second, *second, pool) == 0;
}

bool raiseTo(VK_CURVE* cv, int d, vk_mem* pool) {
    return cv->degree >= d || VK_NURB_ElevateDegNurbCv(cv, d - cv->degree, cv, pool, pool) == 0;
}

// E split in the frame (T, n) at P: E = alpha T + beta n.
bool splitInFrame(VK_POINT P, VK_POINT T, VK_POINT n, VK_POINT E, double* alpha, double* beta) {
    const VK_POINT PE = add(P, E);
    VK_LINE lt, ln, et, en;
    VK_Util_SetLine(P, T, 0, &lt);
    VK_Util_SetLine(P, n, 0, &ln);
    VK_Util_SetLine(PE, T, 0, &et);
    VK_Util_SetLine(PE, n, 0, &en);
    VK_POINT I, J;
    double t1, t2;
    short found1, found2;
    if (VK_Util_IntersectLines(&lt, &en, &I, &t1, &t2, &found1) != 0 ||
        VK_Util_IntersectLines(&ln, &et, &J, &t1, &t2, &found2) != 0 || !found1 || !found2) {
        return false;
    }
    const VK_POINT a = sub(I, P);
    const VK_POINT b = sub(J, P);
    double lt2;
    if (!ratio(length(a), length(T), &lt2)) {
        return false;
    }
    *alpha = vdot(a, T) < 0.0 ? -lt2 : lt2;
    *beta = vdot(b, n) < 0.0 ? -length(b) : length(b);
    return true;
}

// The curves of one side, corner or group of the loop: the halves of each
// side (F first, G second, reversed), the halves of its cross-boundary
// derivative (XF, XG), the radial cubic from its middle to the centre (R)
// and the cross-boundary derivatives along the radial curves (J, K); M and
// D are the side's middle point and the derivative there.
struct Loop {
    int n = 0;
    std::vector<VK_CURVE*> F, G, XF, XG, R, J, K;
    std::vector<VK_POINT> M, D;
    VK_POINT centre = {0.0, 0.0, 0.0};
    VK_POINT normal = {0.0, 0.0, 0.0};

    explicit Loop(int sides) : n(sides) {
        for (auto* v : {&F, &G, &XF, &XG, &R, &J, &K}) {
            v->assign(n, nullptr);
        }
        M.assign(n, {});
        D.assign(n, {});
    }
    int at(int i) const { return ((i % n) + n) % n; }
};

// The seven curves of group j made compatible in place when they are not.
bool groupCompatible(Loop& L, int j, vk_mem* pool) {
    VK_CURVE* g[7] = {L.G[L.at(j - 1)], L.R[L.at(j)], L.F[L.at(j + 1)], L.XG[L.at(j - 1)],
                      L.J[L.at(j)],     L.K[L.at(j)], L.XF[L.at(j + 1)]};
    if (VK_Util_CvsCompatible(g, 6) == 1) {
        return true;
    }
    return VK_NURB_MakeCvsCompatibleRm(g, 6, 1e-12, pool) == 0;
}

bool GroupsCompatible(Loop& L, vk_mem* pool) {
    for (int j = 0; j < L.n; ++j) {
        if (!groupCompatible(L, j, pool)) {
            return false;
        }
    }
    return true;
}

// Polynomial sides (and derivatives) in 3D that close into a loop; a side
// and its given derivative share their knots afterwards.
bool CheckedLoop(VK_CURVE** Bs, VK_CURVE** X, int n, vk_mem* pairPool) {
    for (int i = 0; i < n; ++i) {
        if (!curveSizesOk(Bs[i]) || VK_Util_IsRationalCv(Bs[i]) ||
            (X && X[i] && (!curveSizesOk(X[i]) || VK_Util_IsRationalCv(X[i])))) {
            return false;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!VK_Util_IsCv3D(Bs[i])) {
            VK_Util_ZeroCvZ(Bs[i]);
        }
        if (X && X[i]) {
            VK_CURVE* pair[2] = {Bs[i], X[i]};
            if (VK_Util_CvsCompatible(pair, 1) != 1 &&
                VK_NURB_MakeCvsCompatibleRm(pair, 1, 1e-12, pairPool) != 0) {
                return false;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        if (distance(endOf(Bs[i]), startOf(Bs[(i + 1) % n])) > VK_POINT_TOL) {
            return false; // the loop is open
        }
    }
    return true;
}

// Each side split at its middle, both halves raised to degree d.
bool SplitSides(Loop& L, VK_CURVE** Bs, int d, vk_mem* scratch) {
    for (int i = 0; i < L.n; ++i) {
        if (!halves(Bs[i], &L.F[i], &L.G[i], scratch) ||
            VK_NURB_CvPoint(Bs[i], midKnot(Bs[i]), 1, &L.M[i]) != 0 ||
            !raiseTo(L.F[i], d, scratch) || !raiseTo(L.G[i], d, scratch)) {
            return false;
        }
    }
    return true;
}

// Cross-boundary derivatives: given, or running from the tangent of the
// side before to that of the side after; split like their sides.
bool CrossDerivatives(Loop& L, VK_CURVE** Bs, VK_CURVE** X, int d, vk_mem* scratch) {
    for (int i = 0; i < L.n; ++i) {
        VK_CURVE* Xi = X ? X[i] : nullptr;
        if (!Xi) {
            const VK_CURVE* B = Bs[i];
            Xi = lineCurve(startOf(L.G[L.at(i - 1)], 1), startOf(L.F[L.at(i + 1)], 1), firstKnot(B),
                           lastKnot(B), scratch);
            if (!Xi || (B->degree >= 2 &&
                        VK_NURB_ElevateDegNurbCv(Xi, B->degree - 1, Xi, scratch, scratch) != 0)) {
                return false;
            }
            const int inner = B->cpts->last - B->degree;
            if (inner > 0) {
                VK_ARRAY1D<double> knots = {inner - 1, B->knots->data + B->degree + 1};
                if (VK_NURB_RefineNurbCvWKnt(Xi, &knots, Xi, scratch, scratch) != 0) {
                    return false;
                }
            }
        }
        if (VK_NURB_CvPoint(Xi, midKnot(Xi), 1, &L.D[i]) != 0 ||
            !halves(Xi, &L.XF[i], &L.XG[i], scratch) || !raiseTo(L.XF[i], d, scratch) ||
            !raiseTo(L.XG[i], d, scratch)) {
            return false;
        }
    }
    return true;
}

// The derivatives turned to point into the region.
void OrientInward(Loop& L) {
    for (int i = 0; i < L.n; ++i) {
        const bool flipF = vdot(startOf(L.G[L.at(i - 1)], 1), startOf(L.XF[i])) < 0.0;
        const bool flipG = vdot(startOf(L.F[L.at(i + 1)], 1), startOf(L.XG[i])) < 0.0;
        if (flipF) {
            VK_NURB_ScaleCvCPts(L.XF[i], -1.0);
        }
        if (flipG) {
            VK_NURB_ScaleCvCPts(L.XG[i], -1.0);
        }
        if (flipF && flipG) {
            L.D[i] = scale(-1.0, L.D[i]);
        }
    }
}

// Each middle derivative a quarter as long as the two neighbouring sides.
bool ScaleMiddleDerivatives(Loop& L, VK_CURVE** Bs) {
    for (int i = 0; i < L.n; ++i) {
        double before, after;
        if (VK_NURB_CvLength(Bs[L.at(i - 1)], firstKnot(Bs[L.at(i - 1)]), lastKnot(Bs[L.at(i - 1)]),
                             0.05, 2, &before) != 0 ||
            VK_NURB_CvLength(Bs[L.at(i + 1)], firstKnot(Bs[L.at(i + 1)]), lastKnot(Bs[L.at(i + 1)]),
                             0.05, 2, &after) != 0 ||
            !unit(&L.D[i])) {
            return false;
        }
        L.D[i] = scale(0.25 * (before + after), L.D[i]);
    }
    return true;
}

// Centre and normal of the region: given (flag 1), else from the middles
// moved along their derivatives.
bool CentreAndNormal(Loop& L, VK_POINT* O, VK_POINT* N, short flag) {
    if (flag == 1) {
        L.centre = *O;
        L.normal = *N;
    } else {
        L.centre = {0.0, 0.0, 0.0};
        for (int i = 0; i < L.n; ++i) {
            L.centre = add(L.centre, add(L.M[i], scale(0.5, L.D[i])));
        }
        L.centre = scale(1.0 / L.n, L.centre);
        L.normal = {0.0, 0.0, 0.0};
        for (int i = 0; i < L.n; ++i) {
            L.normal =
                add(L.normal, vcross(sub(L.M[i], L.centre), sub(L.M[L.at(i + 1)], L.centre)));
        }
        L.normal = scale(1.0 / L.n, L.normal);
    }
    return unit(&L.normal);
}

// Radial cubics from the side middles to the centre.
bool RadialCurves(Loop& L, vk_mem* scratch) {
    for (int i = 0; i < L.n; ++i) {
        VK_POINT Xd = L.D[i];
        VK_POINT e;
        VK_Util_ProjectPtPln(L.centre, L.normal, L.M[i], &e);
        VK_POINT Yd = sub(L.centre, e);
        if (!unit(&Xd) || !unit(&Yd)) {
            return false;
        }
        const VK_POINT S = add(Xd, Yd);
        VK_POINT OM = sub(L.centre, L.M[i]);
        // Solved for alpha / |O - M|, which keeps the coefficients of one
        // size whatever the model's.
        double reach;
        double x1, x2;
        int roots;
        if (VK_Util_UnitVec(OM, &OM, &reach) != 0 ||
            VK_Util_SolveQuadratic(16.0 - vdot(S, S), 12.0 * vdot(S, OM), -36.0, &x1, &x2,
                                   &roots) != 0 ||
            roots != 2) {
            return false;
        }
        const double alpha = x2 * reach;
        const VK_POINT pts[4] = {L.M[i], add(L.M[i], scale(alpha / 3.0, Xd)),
                                 sub(L.centre, scale(alpha / 3.0, Yd)), L.centre};
        L.R[i] = AllocNurbCv(3, 3, 7, scratch);
        if (!L.R[i]) {
            return false;
        }
        for (int j = 0; j < 4; ++j) {
            L.R[i]->cpts->data[j] = {pts[j].x, pts[j].y, pts[j].z, VK_NO_WEIGHT};
        }
        const double bez[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::copy(bez, bez + 8, L.R[i]->knots->data);
    }
    return true;
}

// Cross-boundary derivatives along the radial curves.
bool RadialDerivatives(Loop& L, vk_mem* scratch) {
    for (int i = 0; i < L.n; ++i) {
        VK_POINT Z = vcross(endOf(L.F[i], 1), startOf(L.R[i], 1));
        L.J[i] = AllocCvStruct(scratch);
        L.K[i] = AllocCvStruct(scratch);
        if (!unit(&Z) || !L.J[i] || !L.K[i] ||
            VK_NURB_RadialCrossDerivCv(L.R[i], Z, L.normal, endOf(L.G[i], 1),
                                       endOf(L.R[L.at(i + 1)], 1), L.J[i], scratch) != 0 ||
            VK_NURB_RadialCrossDerivCv(L.R[i], Z, L.normal, endOf(L.F[i], 1),
                                       endOf(L.R[L.at(i - 1)], 1), L.K[i], scratch) != 0) {
            return false;
        }
    }
    return true;
}

// Magnitudes: each derivative curve as long as the boundary tangents it
// must meet at its two ends.
bool MatchMagnitudes(Loop& L, vk_mem* scratch) {
    for (int i = 0; i < L.n; ++i) {
        const int h = L.at(i - 1);
        double a0, a1;
        auto match = [&](VK_CURVE** cv, double want0, double want1) {
            return ratio(want0, length(startOf(*cv)), &a0) &&
                   ratio(want1, length(endOf(*cv)), &a1) && scaleAlong(cv, a0, a1, scratch);
        };
        if (!match(&L.XG[h], length(startOf(L.F[i], 1)), length(startOf(L.R[h], 1))) ||
            !match(&L.XF[i], length(startOf(L.G[h], 1)), length(startOf(L.R[i], 1))) ||
            !match(&L.K[i], length(endOf(L.F[i], 1)), length(endOf(L.R[h], 1))) ||
            !match(&L.J[h], length(endOf(L.G[h], 1)), length(endOf(L.R[i], 1)))) {
            return false;
        }
    }
    return true;
}

// Twists: the derivative curves' own derivatives made to agree at the
// corners, where they do not already.
bool MatchTwists(Loop& L, double theta, vk_mem* scratch) {
    bool okXF = true, okK = true, okJ = true, okXG = true;
    for (int i = 0; i < L.n; ++i) {
        const int h = L.at(i - 1);
        const VK_POINT pairs[4][2] = {{startOf(L.XG[h], 1), startOf(L.XF[i], 1)},
                                      {endOf(L.XF[i], 1), startOf(L.K[i], 1)},
                                      {endOf(L.K[i], 1), endOf(L.J[h], 1)},
                                      {startOf(L.J[h], 1), endOf(L.XG[h], 1)}};
        VK_POINT mean[4];
        bool apart[4];
        for (int c = 0; c < 4; ++c) {
            mean[c] = scale(0.5, add(pairs[c][0], pairs[c][1]));
            apart[c] = distance(pairs[c][0], pairs[c][1]) > VK_POINT_TOL;
        }
        okXG = okXG && !apart[0] && !apart[3];
        okXF = okXF && !apart[0] && !apart[1];
        okK = okK && !apart[1] && !apart[2];
        okJ = okJ && !apart[2] && !apart[3];
        const VK_POINT &tV = mean[0], &tM = mean[1], &tO = mean[2], &tP = mean[3];
        auto adjust = [&](VK_CURVE* cv, const VK_POINT& s, const VK_POINT& e, double th) {
            const double a[3] = {s.x, s.y, s.z};
            const double b[3] = {e.x, e.y, e.z};
            return VK_NURB_ASCACB(cv, a, b, th, cv, scratch) == 0;
        };
        if ((!okXF && !adjust(L.XF[i], tV, tM, theta)) ||
            (!okK && !adjust(L.K[i], tM, tO, 0.5 * theta)) ||
            (!okJ && !adjust(L.J[h], tP, tO, 0.5 * theta)) ||
            (!okXG && !adjust(L.XG[h], tV, tP, theta))) {
            return false;
        }
    }
    return true;
}

// The patches' table and its patches, freed when the build fails.
class PatchTable {
public:
    PatchTable(int n, vk_mem* pool) : n_(n), pool_(pool), out_(Alloc1DPtSf(n - 1, pool)) {
        if (out_) {
            std::fill(out_, out_ + n_, nullptr);
        }
    }
    ~PatchTable() {
        if (!out_) {
            return;
        }
        for (int j = 0; j < n_; ++j) {
            if (out_[j]) {
                VK_Util_FreeSfArrays(out_[j], pool_);
                if (!pool_) {
                    std::free(out_[j]);
                }
            }
        }
        if (!pool_) {
            std::free(out_);
        }
    }
    PatchTable(const PatchTable&) = delete;
    PatchTable& operator=(const PatchTable&) = delete;

    VK_SURFACE** get() const { return out_; }
    VK_SURFACE** release() { return std::exchange(out_, nullptr); }

private:
    int n_;
    vk_mem* pool_;
    VK_SURFACE** out_;
};

// One patch per corner, blended from the curves around it.
bool CornerPatches(Loop& L, VK_SURFACE** out, vk_mem* scratch, vk_mem* resultPool) {
    for (int j = 0; j < L.n; ++j) {
        const int h = L.at(j - 1);
        out[j] = AllocSfStruct(resultPool);
        if (!out[j] || VK_NURB_ASCBBC(L.G[h], L.XG[h], L.R[j], L.K[j], L.F[j], L.XF[j], L.R[h],
                                      L.J[h], 1, out[j], scratch, resultPool) != 0) {
            return false;
        }
    }
    return true;
}

// Seams: neighbouring patches share a radial curve, patch j along v and
// patch j + 1 along u; both get the union of the two knot vectors.
bool MatchSeams(const Loop& L, VK_SURFACE** out, vk_mem* scratch, vk_mem* resultPool) {
    for (int j = 0; j < L.n; ++j) {
        VK_SURFACE* a = out[j];
        VK_SURFACE* b = out[L.at(j + 1)];
        VK_ARRAY1D<double>* pair[2] = {a->knotsV, b->knotsU};
        VK_ARRAY1D<double>** lists;
        if (VK_NURB_UnionKnots(pair, 1, &lists, scratch) != 0 ||
            (lists[0]->last >= 0 &&
             VK_NURB_RefineNurbSfWKnt(a, lists[0], 2, a, resultPool, resultPool) != 0) ||
            (lists[1]->last >= 0 &&
             VK_NURB_RefineNurbSfWKnt(b, lists[1], 1, b, resultPool, resultPool) != 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

short VK_NURB_RadialCrossDerivCv(const VK_CURVE* R, VK_POINT Z, VK_POINT N, VK_POINT E, VK_POINT B,
                                 VK_CURVE* out, vk_mem* pool) {
    if (!curveSizesOk(R) || !out) {
        return 1;
    }
    VK_POINT Ps, Ts, Pe, Te;
    if (!endValue(R, false, 0, &Ps) || !endValue(R, false, 1, &Ts) || !endValue(R, true, 0, &Pe) ||
        !endValue(R, true, 1, &Te)) {
        return 1;
    }
    VK_POINT ns = vcross(Z, Ts);
    VK_POINT ne = vcross(N, Te);
    double as, bs, ae, be;
    if (!unit(&ns) || !unit(&ne) || !splitInFrame(Ps, Ts, ns, E, &as, &bs) ||
        !splitInFrame(Pe, Te, ne, B, &ae, &be)) {
        return 1;
    }
    ScratchPool scratch;
    const double a = firstKnot(R);
    const double b = lastKnot(R);
    VK_NURBFN* alpha = rampFn(as, ae, a, b, scratch);
    VK_NURBFN* beta = rampFn(bs, be, a, b, scratch);
    VK_CURVE* frameN = lineCurve(ns, ne, a, b, scratch);
    VK_CURVE* dR = AllocCvStruct(scratch);
    VK_CURVE* aT = AllocCvStruct(scratch);
    VK_CURVE* bN = AllocCvStruct(scratch);
    VK_CURVE* D = AllocCvStruct(scratch);
    if (!alpha || !beta || !frameN || !dR || !aT || !bN || !D ||
        VK_NURB_MakeDerivCv(R, dR, scratch) != 0 ||
        VK_NURB_ProductCvFn(alpha, dR, aT, scratch) != 0 ||
        VK_NURB_ProductCvFn(beta, frameN, bN, scratch) != 0 ||
        VK_NURB_AddSubCv(aT, bN, 1, D, scratch) != 0) {
        return 1;
    }
    // The ends are the vectors to match exactly.
    VK_CPOINT& first = D->cpts->data[0];
    VK_CPOINT& last = D->cpts->data[D->cpts->last];
    const double w0 = hasW(first.w) ? first.w : 1.0;
    const double w1 = hasW(last.w) ? last.w : 1.0;
    first = {w0 * E.x, w0 * E.y, w0 * E.z, first.w};
    last = {w1 * B.x, w1 * B.y, w1 * B.z, last.w};
    return VK_Util_CvCopy(D, out, pool) == 0 ? 0 : 1;
}

short VK_NURB_NsidePatchCore(VK_CURVE** Bs, VK_CURVE** X, int k, double theta, VK_POINT* O,
                             VK_POINT* N, short flag, VK_SURFACE*** patches, vk_mem* pairPool,
                             vk_mem* resultPool) {
    if (!Bs || k < 2 || !patches || (flag == 1 && (!O || !N))) {
        return 1;
    }
    const int n = k + 1;
    if (!CheckedLoop(Bs, X, n, pairPool)) {
        return 1;
    }
    int d = 3;
    for (int i = 0; i < n; ++i) {
        d = std::max(d, Bs[i]->degree);
    }
    ScratchPool scratch;
    Loop L(n);
    if (!SplitSides(L, Bs, d, scratch) || !CrossDerivatives(L, Bs, X, d, scratch)) {
        return 1;
    }
    OrientInward(L);
    if (!ScaleMiddleDerivatives(L, Bs) || !CentreAndNormal(L, O, N, flag) ||
        !RadialCurves(L, scratch) || !RadialDerivatives(L, scratch) ||
        !GroupsCompatible(L, scratch) || !MatchMagnitudes(L, scratch) ||
        !MatchTwists(L, theta, scratch) || !GroupsCompatible(L, scratch)) {
        return 1;
    }
    PatchTable out(n, resultPool);
    if (!out.get() || !CornerPatches(L, out.get(), scratch, resultPool) ||
        !MatchSeams(L, out.get(), scratch, resultPool)) {
        return 1;
    }
    *patches = out.release();
    if (O) {
        *O = L.centre;
    }
    if (N) {
        *N = L.normal;
    }
    return 0;
}

VK_SURFACE** bsp_nth_CoonsSurface(VK_CURVE** curves, int n, int) {
    if (!curves || n < 3) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        if (!curveSizesOk(curves[i])) {
            return nullptr;
        }
        if (VK_Util_IsRationalCv(curves[i])) {
            for (int j = 0; j <= curves[i]->cpts->last; ++j) {
                VK_CPOINT& P = curves[i]->cpts->data[j];
                const VK_POINT c = toPoint(P);
                P = {c.x, c.y, hasZ(P.z) ? c.z : VK_NO_Z, VK_NO_WEIGHT};
            }
        }
    }
    VK_SURFACE** patches = nullptr;
    if (VK_NURB_NsidePatchCore(curves, nullptr, n - 1, 1e-7, nullptr, nullptr, 0, &patches, nullptr,
                               nullptr) != 0) {
        return nullptr;
    }
    return patches;
}

VK_SURFACE** MakeNsidePatch(VK_CURVE** curves, int n) {
    if (!curves || n < 3) {
        return nullptr;
    }
    ScratchPool scratch;
    VK_CURVE** derivs = Alloc1DPtCv(n - 1, scratch);
    if (!derivs) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        derivs[i] = AllocCvStruct(scratch);
        if (!derivs[i] || !curveSizesOk(curves[i]) ||
            VK_NURB_MakeDerivCv(curves[i], derivs[i], scratch) != 0) {
            return nullptr;
        }
    }
    VK_SURFACE** patches = nullptr;
    if (VK_NURB_NsidePatchCore(curves, derivs, n - 1, 40.0, nullptr, nullptr, 0, &patches, scratch,
                               nullptr) != 0) {
        return nullptr;
    }
    return patches;
}
