// Coons patches blended bilinearly and bicubically from boundary curves, the
// end-derivative adjustment of a curve, the translational sweep and the
// exported makers built on them.
#include <algorithm>
#include <cmath>

#include "curvanta/blended_surfaces.h"
#include "curvanta/conversion.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/primitive_builders.h"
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

// Nearest an inserted end knot may come to the end, as a fraction of the end
// span: a knot much closer leaves the end derivatives to rounding.
constexpr double kNearEnd = 1e-6;

// Derivative vectors grow with the model: beyond unit length they are
// compared relative to their length.
bool within(const VK_POINT& a, const VK_POINT& b, double tol) {
    return distance(a, b) <= tol * std::max({1.0, length(a), length(b)});
}

// out = A + B - C on every control point (all three compatible).
short booleanSum(const VK_SURFACE* A, const VK_SURFACE* B, const VK_SURFACE* C, VK_SURFACE* out,
                 vk_mem* pool) {
    const int n = A->net->lastRow;
    const int m = A->net->lastCol;
    if (B->net->lastRow != n || C->net->lastRow != n || B->net->lastCol != m ||
        C->net->lastCol != m ||
        VK_Util_SetupSf(out, n, m, A->degreeU, A->degreeV, A->knotsU->last, A->knotsV->last,
                        pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            const VK_CPOINT s = linComb2(1.0, A->net->rows[i][j], 1.0, B->net->rows[i][j]);
            out->net->rows[i][j] = linComb2(1.0, s, -1.0, C->net->rows[i][j]);
        }
    }
    std::copy(A->knotsU->data, A->knotsU->data + A->knotsU->last + 1, out->knotsU->data);
    std::copy(A->knotsV->data, A->knotsV->data + A->knotsV->last + 1, out->knotsV->data);
    return 0;
}

// The three surfaces brought to common degrees and knots, then A + B - C.
short compatibleSum(VK_SURFACE* A, VK_SURFACE* B, VK_SURFACE* C, VK_SURFACE* out, vk_mem* scratch,
                    vk_mem* pool) {
    VK_SURFACE* three[3] = {A, B, C};
    if (VK_NURB_MakeSfsCompatible(three, 2, scratch) != 0) {
        return 1;
    }
    return booleanSum(A, B, C, out, pool);
}

// Two curves' control points combined into a row of a net: a + s b.
void combineInto(VK_CPOINT* row, const VK_CURVE* a, double s, const VK_CURVE* b) {
    for (int j = 0; j <= a->cpts->last; ++j) {
        row[j] = linComb2(1.0, a->cpts->data[j], s, b->cpts->data[j]);
    }
}

bool sameRange(VK_CURVE* const* cvs, int count, double a, double b) {
    for (int i = 0; i < count; ++i) {
        if (firstKnot(cvs[i]) != a || lastKnot(cvs[i]) != b) {
            return false;
        }
    }
    return true;
}

short makeCompatible(VK_CURVE** cvs, int last, vk_mem* pool) {
    if (VK_Util_CvsCompatible(cvs, last) == 1) {
        return 0;
    }
    return VK_NURB_MakeCvsCompatible(cvs, last, pool);
}

// A unit vector normal to d.
VK_POINT normalTo(const VK_POINT& d) {
    const VK_POINT e =
        std::fabs(d.x) <= std::fabs(d.y) && std::fabs(d.x) <= std::fabs(d.z)
            ? VK_POINT{1, 0, 0}
            : (std::fabs(d.y) <= std::fabs(d.z) ? VK_POINT{0, 1, 0} : VK_POINT{0, 0, 1});
    VK_POINT n = vcross(d, e);
    VK_Util_UnitVecInPlace(&n);
    return n;
}

} // namespace

short VK_NURB_ASCBLC(VK_CURVE** C, VK_CURVE** D, VK_SURFACE* out, vk_mem* compatPool,
                     vk_mem* resultPool) {
    if (!C || !D || !out) {
        return 1;
    }
    VK_CURVE* cvs[4] = {C[0], C[1], D[0], D[1]};
    for (VK_CURVE* cv : cvs) {
        if (!curveSizesOk(cv)) {
            return 1;
        }
    }
    VK_POINT ends[4][2];
    for (int i = 0; i < 4; ++i) {
        if (!endValue(cvs[i], false, 0, &ends[i][0]) || !endValue(cvs[i], true, 0, &ends[i][1])) {
            return 1;
        }
    }
    // Corners: the means of the curve ends that meet there.
    const VK_POINT K00 = scale(0.5, add(ends[0][0], ends[2][0]));
    const VK_POINT K10 = scale(0.5, add(ends[0][1], ends[3][0]));
    const VK_POINT K01 = scale(0.5, add(ends[1][0], ends[2][1]));
    const VK_POINT K11 = scale(0.5, add(ends[1][1], ends[3][1]));
    bool rational = false;
    for (VK_CURVE* cv : cvs) {
        rational = rational || VK_Util_IsRationalCv(cv);
    }
    double wbar = 1.0;
    if (rational) {
        double sum = 0.0;
        for (VK_CURVE* cv : cvs) {
            if (!VK_Util_IsRationalCv(cv)) {
                VK_Util_SetCvWeightsOne(cv);
            }
            sum += cv->cpts->data[0].w + cv->cpts->data[cv->cpts->last].w;
        }
        wbar = sum / 8.0;
        for (VK_CURVE* cv : cvs) {
            if (VK_NURB_ReparamCvLin(cv, wbar, firstKnot(cv), lastKnot(cv)) != 0) {
                return 1;
            }
        }
    }
    ScratchPool scratch;
    VK_SURFACE* R1 = AllocSfStruct(scratch);
    VK_SURFACE* R2 = AllocSfStruct(scratch);
    VK_SURFACE* B = AllocSfStruct(scratch);
    if (!R1 || !R2 || !B || VK_NURB_MakeRuledSfDir(D[0], D[1], 1, R1, compatPool, scratch) != 0 ||
        VK_NURB_MakeRuledSfDir(C[0], C[1], 2, R2, compatPool, scratch) != 0 ||
        VK_NURB_MakeBilinearSf(K00, K10, K01, K11, B, scratch) != 0) {
        return 1;
    }
    if (rational) {
        for (int i = 0; i <= 1; ++i) {
            for (int j = 0; j <= 1; ++j) {
                VK_CPOINT& P = B->net->rows[i][j];
                P = {wbar * P.x, wbar * P.y, wbar * P.z, wbar};
            }
        }
    }
    return compatibleSum(R1, R2, B, out, scratch, resultPool);
}

short VK_NURB_ASCBBC(VK_CURVE* C0, VK_CURVE* T0, VK_CURVE* C1, VK_CURVE* T1, VK_CURVE* D0,
                     VK_CURVE* S0, VK_CURVE* D1, VK_CURVE* S1, short check, VK_SURFACE* out,
                     vk_mem* compatPool, vk_mem* resultPool) {
    VK_CURVE* Cs[4] = {C0, C1, T0, T1};
    VK_CURVE* Ds[4] = {D0, D1, S0, S1};
    for (VK_CURVE* cv : {C0, T0, C1, T1, D0, S0, D1, S1}) {
        if (!curveSizesOk(cv) || VK_Util_IsRationalCv(cv)) {
            return 1;
        }
    }
    if (!out) {
        return 1;
    }
    const double ua = firstKnot(D0);
    const double ub = lastKnot(D0);
    const double va = firstKnot(C0);
    const double vb = lastKnot(C0);
    if (!sameRange(Ds, 4, ua, ub) || !sameRange(Cs, 4, va, vb) ||
        makeCompatible(Cs, 3, compatPool) != 0 || makeCompatible(Ds, 3, compatPool) != 0) {
        return 1;
    }
    // End values: [curve][start/end] of points, first and second derivatives.
    VK_POINT v[8][2], d[8][2];
    VK_CURVE* all[8] = {C0, T0, C1, T1, D0, S0, D1, S1};
    for (int i = 0; i < 8; ++i) {
        for (int e = 0; e < 2; ++e) {
            if (!endValue(all[i], e == 1, 0, &v[i][e]) || !endValue(all[i], e == 1, 1, &d[i][e])) {
                return 1;
            }
        }
    }
    enum { c0, t0, c1, t1, d0, s0, d1, s1 };
    if (check == 1) {
        const bool corners =
            within(v[t0][0], d[d0][0], VK_POINT_TOL) && within(v[t0][1], d[d1][0], VK_POINT_TOL) &&
            within(v[t1][0], d[d0][1], VK_POINT_TOL) && within(v[t1][1], d[d1][1], VK_POINT_TOL) &&
            within(v[s0][0], d[c0][0], VK_POINT_TOL) && within(v[s0][1], d[c1][0], VK_POINT_TOL) &&
            within(v[s1][0], d[c0][1], VK_POINT_TOL) && within(v[s1][1], d[c1][1], VK_POINT_TOL);
        if (!corners) {
            return 1;
        }
    }
    // Twists: the two derivatives of the derivative curves at each corner.
    const double twistTol = 100.0 * VK_POINT_TOL;
    const VK_POINT pairs[4][2] = {
        {d[t0][0], d[s0][0]}, {d[s0][1], d[t1][0]}, {d[t1][1], d[s1][1]}, {d[s1][0], d[t0][1]}};
    VK_POINT tw[4];
    for (int i = 0; i < 4; ++i) {
        if (check == 1 && !within(pairs[i][0], pairs[i][1], twistTol)) {
            return 1;
        }
        tw[i] = scale(0.5, add(pairs[i][0], pairs[i][1]));
    }
    const VK_POINT t00 = tw[0], t10 = tw[1], t11 = tw[2], t01 = tw[3];
    const double du = ub - ua;
    const double dv = vb - va;
    ScratchPool scratch;
    VK_SURFACE* P = AllocSfStruct(scratch);
    VK_SURFACE* Q = AllocSfStruct(scratch);
    VK_SURFACE* B = AllocSfStruct(scratch);
    const int nc = C0->cpts->last;
    const int nd = D0->cpts->last;
    if (!P || !Q || !B ||
        VK_Util_SetupSf(P, 3, nc, 3, C0->degree, 7, C0->knots->last, scratch) != 0 ||
        VK_Util_SetupSf(Q, nd, 3, D0->degree, 3, D0->knots->last, 7, scratch) != 0 ||
        VK_Util_SetupSf(B, 3, 3, 3, 3, 7, 7, scratch) != 0) {
        return 1;
    }
    const double cubicU[8] = {ua, ua, ua, ua, ub, ub, ub, ub};
    const double cubicV[8] = {va, va, va, va, vb, vb, vb, vb};
    // P: the Hermite loft across the C curves.
    for (int j = 0; j <= nc; ++j) {
        P->net->rows[0][j] = C0->cpts->data[j];
        P->net->rows[3][j] = C1->cpts->data[j];
    }
    combineInto(P->net->rows[1], C0, du / 3.0, T0);
    combineInto(P->net->rows[2], C1, -du / 3.0, T1);
    std::copy(cubicU, cubicU + 8, P->knotsU->data);
    std::copy(C0->knots->data, C0->knots->data + C0->knots->last + 1, P->knotsV->data);
    // Q: the Hermite loft across the D curves.
    for (int i = 0; i <= nd; ++i) {
        VK_CPOINT* row = Q->net->rows[i];
        row[0] = D0->cpts->data[i];
        row[1] = linComb2(1.0, D0->cpts->data[i], dv / 3.0, S0->cpts->data[i]);
        row[2] = linComb2(1.0, D1->cpts->data[i], -dv / 3.0, S1->cpts->data[i]);
        row[3] = D1->cpts->data[i];
    }
    std::copy(D0->knots->data, D0->knots->data + D0->knots->last + 1, Q->knotsU->data);
    std::copy(cubicV, cubicV + 8, Q->knotsV->data);
    // B: the bicubic correction.
    VK_CPOINT** b = B->net->rows;
    for (int k = 0; k <= 3; ++k) {
        b[k][0] = P->net->rows[k][0];
        b[k][3] = P->net->rows[k][nc];
    }
    for (int j = 1; j <= 2; ++j) {
        b[0][j] = Q->net->rows[0][j];
        b[3][j] = Q->net->rows[nd][j];
    }
    const double h = du * dv / 9.0;
    auto corner = [&](const VK_CPOINT& a, const VK_CPOINT& c, const VK_CPOINT& o, double s,
                      const VK_POINT& t) {
        VK_CPOINT r = linComb2(1.0, linComb2(1.0, a, 1.0, c), -1.0, o);
        return linComb2(1.0, r, s * h, VK_CPOINT{t.x, t.y, t.z, VK_NO_WEIGHT});
    };
    b[1][1] = corner(b[1][0], b[0][1], b[0][0], 1.0, t00);
    b[2][1] = corner(b[2][0], b[3][1], b[3][0], -1.0, t10);
    b[1][2] = corner(b[0][2], b[1][3], b[0][3], -1.0, t01);
    b[2][2] = corner(b[2][3], b[3][2], b[3][3], 1.0, t11);
    std::copy(cubicU, cubicU + 8, B->knotsU->data);
    std::copy(cubicV, cubicV + 8, B->knotsV->data);
    return compatibleSum(P, Q, B, out, scratch, resultPool);
}

short VK_NURB_ASCACB(VK_CURVE* R, const double* D0, const double* D1, double theta, VK_CURVE* out,
                     vk_mem* pool) {
    if (!curveSizesOk(R) || VK_Util_IsRationalCv(R) || !D0 || !D1 || !out || std::isnan(theta)) {
        return 1;
    }
    const VK_POINT d0 = {D0[0], D0[1], D0[2]};
    const VK_POINT d1 = {D1[0], D1[1], D1[2]};
    auto candidates = [&](const VK_CURVE* cv, VK_POINT* A0, VK_POINT* A1) {
        const int n = cv->cpts->last;
        const int p = cv->degree;
        const double* U = cv->knots->data;
        const double h0 = (U[p + 1] - U[p]) / p;
        const double h1 = (U[n + 1] - U[n]) / p;
        *A0 = add(toPoint(cv->cpts->data[0]), scale(h0, d0));
        *A1 = sub(toPoint(cv->cpts->data[n]), scale(h1, d1));
    };
    // The angle between the position vectors; 0 when one has no direction.
    auto angle = [](const VK_POINT& a, const VK_POINT& b) {
        double deg;
        return VK_Util_AngleVec(a, b, &deg) == 0 ? deg : 0.0;
    };
    auto apply = [&](VK_CURVE* cv) {
        const int n = cv->cpts->last;
        if (n < 3) {
            return short{1};
        }
        VK_POINT A0, A1;
        candidates(cv, &A0, &A1);
        cv->cpts->data[1] = {A0.x, A0.y, A0.z, VK_NO_WEIGHT};
        cv->cpts->data[n - 1] = {A1.x, A1.y, A1.z, VK_NO_WEIGHT};
        return short{0};
    };
    const int n = R->cpts->last;
    const int p = R->degree;
    if (p < 1) {
        return 1;
    }
    const double* U = R->knots->data;
    VK_POINT A0, A1;
    candidates(R, &A0, &A1);
    const double alpha0 = angle(toPoint(R->cpts->data[1]), A0);
    const double alpha1 = angle(toPoint(R->cpts->data[n - 1]), A1);
    if (alpha0 <= theta && alpha1 <= theta) {
        if (n < 3 || (out != R && VK_Util_CvCopy(R, out, pool) != 0)) {
            return 1;
        }
        return apply(out);
    }
    // A knot near each end that turns too far lets the end points move less.
    const double s = std::sin(theta * M_PI / 180.0);
    double knots[2];
    int count = 0;
    if (alpha0 > theta) {
        VK_POINT T;
        if (!endValue(R, false, 1, &T)) {
            return 1;
        }
        const double k0 =
            U[p] + p * length(toPoint(R->cpts->data[0])) * s / (s * length(T) + distance(d0, T));
        if (!(k0 > U[p] && k0 <= U[p + 1])) {
            return 1;
        }
        knots[count++] = std::max(k0, U[p] + kNearEnd * (U[p + 1] - U[p]));
    }
    if (alpha1 > theta) {
        VK_POINT T;
        if (!endValue(R, true, 1, &T)) {
            return 1;
        }
        const double k1 = U[n + 1] - p * length(toPoint(R->cpts->data[n])) * s /
                                         (s * length(T) + distance(d1, T));
        if (!(k1 >= U[n] && k1 < U[n + 1])) {
            return 1;
        }
        knots[count++] = std::min(k1, U[n + 1] - kNearEnd * (U[n + 1] - U[n]));
    }
    std::sort(knots, knots + count);
    VK_ARRAY1D<double> X = {count - 1, knots};
    // Refined into a copy first, so a failure leaves R as it was.
    ScratchPool scratch;
    VK_CURVE* refined = AllocCvStruct(scratch);
    if (!refined || VK_NURB_RefineNurbCvWKnt(R, &X, refined, scratch, scratch) != 0 ||
        apply(refined) != 0) {
        return 1;
    }
    return VK_Util_CvCopy(refined, out, out == R ? nullptr : pool) == 0 ? 0 : 1;
}

short VK_NURB_ASCTSW(const VK_CURVE* B, const VK_CURVE* A, VK_SURFACE* out, vk_mem* pool) {
    if (!curveSizesOk(A) || !curveSizesOk(B) || !out) {
        return 1;
    }
    const int na = A->cpts->last;
    const int nb = B->cpts->last;
    if (VK_Util_SetupSf(out, na, nb, A->degree, B->degree, A->knots->last, B->knots->last, pool) !=
        0) {
        return 1;
    }
    for (int i = 0; i <= na; ++i) {
        const VK_CPOINT& P = A->cpts->data[i];
        for (int j = 0; j <= nb; ++j) {
            const VK_CPOINT& Q = B->cpts->data[j];
            const VK_POINT sum = add(toPoint(P), toPoint(Q));
            double w = VK_NO_WEIGHT;
            if (hasW(P.w) && hasW(Q.w)) {
                w = P.w * Q.w;
            } else if (hasW(P.w)) {
                w = P.w;
            } else if (hasW(Q.w)) {
                w = Q.w;
            }
            const double f = hasW(w) ? w : 1.0;
            out->net->rows[i][j] = {f * sum.x, f * sum.y, f * sum.z, w};
        }
    }
    std::copy(A->knots->data, A->knots->data + A->knots->last + 1, out->knotsU->data);
    std::copy(B->knots->data, B->knots->data + B->knots->last + 1, out->knotsV->data);
    return 0;
}

VK_SURFACE* bsp_Bilinear_CoonsSurface(VK_CURVE* c1, VK_CURVE* c2, VK_CURVE* c3, VK_CURVE* c4, int) {
    VK_CURVE* C[2] = {c1, c2};
    VK_CURVE* D[2] = {c3, c4};
    VK_SURFACE* sf = AllocSfStruct(nullptr);
    if (sf && VK_NURB_ASCBLC(C, D, sf, nullptr, nullptr) != 0) {
        deleteHeapSurface(sf);
        return nullptr;
    }
    return sf;
}

VK_POINT FindCenterFromBoundaryCV(VK_CURVE** curves, int n) {
    VK_POINT sum = {0.0, 0.0, 0.0};
    int counted = 0;
    for (int i = 0; curves && i < n; ++i) {
        VK_POINT P;
        if (curveSizesOk(curves[i]) &&
            VK_NURB_CvPoint(curves[i], 0.5 * (firstKnot(curves[i]) + lastKnot(curves[i])), 1, &P) ==
                0) {
            sum = add(sum, P);
            ++counted;
        }
    }
    return counted > 0 ? scale(1.0 / counted, sum) : sum;
}

VK_SURFACE** MakeCoonsPatch(VK_CURVE** curves, int n, int) {
    if (!curves || n < 1) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        if (!curveSizesOk(curves[i])) {
            return nullptr;
        }
    }
    const int slots = n == 4 ? 4 : n;
    VK_SURFACE** patches = Alloc1DPtSf(slots - 1, nullptr);
    if (!patches) {
        return nullptr;
    }
    std::fill(patches, patches + slots, nullptr);
    if (n == 4) {
        // The loop runs round; the opposite sides run the other way.
        VK_NURB_ReverseCv(curves[2], curves[2], nullptr);
        VK_NURB_ReverseCv(curves[3], curves[3], nullptr);
        patches[0] = bsp_Bilinear_CoonsSurface(curves[0], curves[2], curves[3], curves[1], 0);
        return patches;
    }
    const VK_POINT O = FindCenterFromBoundaryCV(curves, n);
    ScratchPool scratch;
    VK_CURVE** first = Alloc1DPtCv(n - 1, scratch);
    VK_CURVE** second = Alloc1DPtCv(n - 1, scratch);
    if (!first || !second) {
        return patches;
    }
    bool halves = true;
    for (int b = 0; b < n && halves; ++b) {
        first[b] = AllocCvStruct(scratch);
        second[b] = AllocCvStruct(scratch);
        const double mid = 0.5 * (firstKnot(curves[b]) + lastKnot(curves[b]));
        halves = first[b] && second[b] &&
                 VK_NURB_SplitNurbCv(curves[b], mid, first[b], second[b], scratch) == 0;
    }
    for (int b = 0; b < n && halves; ++b) {
        const int c = (b + 1) % n;
        VK_CURVE* E0 = AllocCvStruct(nullptr);
        VK_CURVE* E1 = AllocCvStruct(nullptr);
        VK_CURVE* E2 = AllocCvStruct(nullptr);
        VK_CURVE* E3 = AllocCvStruct(nullptr);
        VK_SURFACE* bilinear = AllocSfStruct(scratch);
        VK_POINT Mb, Mc;
        const bool made =
            E0 && E1 && E2 && E3 && bilinear && VK_Util_CvCopy(second[b], E0, nullptr) == 0 &&
            VK_Util_CvCopy(first[c], E1, nullptr) == 0 && endValue(second[b], false, 0, &Mb) &&
            endValue(first[c], true, 0, &Mc) && VK_NURB_MakeLineCv(Mc, O, E2, nullptr) == 0 &&
            VK_NURB_MakeLineCv(O, Mb, E3, nullptr) == 0;
        if (made) {
            for (VK_CURVE* e : {E0, E1, E2, E3}) {
                if (!VK_Util_IsRationalCv(e)) {
                    VK_Util_SetCvWeightsOne(e);
                }
            }
            const VK_POINT V = toPoint(E0->cpts->data[E0->cpts->last]);
            if (VK_NURB_MakeBilinearSf(Mb, V, O, Mc, bilinear, scratch) == 0) {
                VK_NURB_ReverseCv(E2, E2, nullptr);
                VK_NURB_ReverseCv(E3, E3, nullptr);
                patches[b] = bsp_Bilinear_CoonsSurface(E0, E2, E3, E1, 0);
                if (!patches[b]) {
                    patches[b] = heapCopy(bilinear);
                }
            }
        }
        for (VK_CURVE* e : {E0, E1, E2, E3}) {
            deleteHeapCurve(e);
        }
    }
    return patches;
}

VK_SURFACE* bsp_makeSweepSurf(VK_CURVE* A, VK_CURVE* B) {
    VK_SURFACE* sf = AllocSfStruct(nullptr);
    if (sf && VK_NURB_ASCTSW(B, A, sf, nullptr) != 0) {
        deleteHeapSurface(sf);
        return nullptr;
    }
    return sf;
}

short MakePipeSf(VK_CURVE* curve, double r, VK_SURFACE** out) {
    if (out) {
        *out = nullptr;
    }
    if (!out || !curveSizesOk(curve) || !(r > 0.0) || curve->cpts->last < 1) {
        return 1;
    }
    // The section lies normal to the path's start direction, about the
    // origin, so that the sweep carries its centre along the path.
    VK_POINT d = sub(toPoint(curve->cpts->data[0]), toPoint(curve->cpts->data[1]));
    if (VK_Util_UnitVecInPlace(&d) != 0) {
        if (!endValue(curve, false, 1, &d) || VK_Util_UnitVecInPlace(&d) != 0) {
            return 1;
        }
    }
    const VK_POINT X = normalTo(d);
    const VK_POINT Y = vcross(d, X);
    VK_CURVE* circle = AllocCvStruct(nullptr);
    if (!circle ||
        VK_NURB_MakeArcDeg2({0.0, 0.0, 0.0}, X, Y, r, 0.0, 360.0, circle, nullptr) != 0) {
        deleteHeapCurve(circle);
        return 1;
    }
    *out = bsp_makeSweepSurf(curve, circle);
    deleteHeapCurve(circle);
    return *out ? 0 : 1;
}
