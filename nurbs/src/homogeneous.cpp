#include "curvanta/homogeneous.h"

#include <cmath>
#include <utility>

#include "point_ops.h"

using namespace curvanta::detail;

short VK_Util_LinComb4CPt(double s, VK_CPOINT P, double t, VK_CPOINT Q, double u, VK_CPOINT R,
                          double v, VK_CPOINT S, VK_CPOINT* out) {
    const double f[4] = {s, t, u, v};
    const VK_CPOINT pts[4] = {P, Q, R, S};
    *out = sumAllSet(f, pts, 4);
    return 0;
}

short VK_Util_AddLinComb2CPt(VK_CPOINT P, double s, VK_CPOINT Q, double t, VK_CPOINT R,
                             VK_CPOINT* out) {
    const double f[3] = {1.0, s, t};
    const VK_CPOINT pts[3] = {P, Q, R};
    *out = sumAllSet(f, pts, 3);
    return 0;
}

short VK_Util_LinComb2CPt(double s, VK_CPOINT P, double t, VK_CPOINT Q, VK_CPOINT* out) {
    *out = linComb2(s, P, t, Q);
    return 0;
}

short VK_Util_AddCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out) {
    *out = linComb2(1.0, P, 1.0, Q);
    return 0;
}

short VK_Util_SubCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out) {
    *out = linComb2(1.0, P, -1.0, Q);
    return 0;
}

short VK_Util_ScaleCPt(double s, VK_CPOINT P, VK_CPOINT* out) {
    *out = scaleCPt(s, P);
    return 0;
}

short VK_Util_ScaleCPtXYZ(double s, VK_CPOINT P, VK_CPOINT* out) {
    *out = {s * P.x, s * P.y, hasZ(P.z) ? s * P.z : VK_NO_Z, P.w};
    return 0;
}

short VK_Util_AccumCPt(VK_CPOINT* A, double s, VK_CPOINT P) {
    accum(*A, s, P);
    return 0;
}

short VK_Util_CrossCPt(VK_CPOINT P, VK_CPOINT Q, VK_CPOINT* out) {
    const VK_POINT a = {P.x, P.y, hasZ(P.z) ? P.z : 0.0};
    const VK_POINT b = {Q.x, Q.y, hasZ(Q.z) ? Q.z : 0.0};
    const VK_POINT c = vcross(a, b);
    double w = VK_NO_WEIGHT;
    if (hasW(P.w) || hasW(Q.w)) {
        w = (hasW(P.w) ? P.w : 1.0) * (hasW(Q.w) ? Q.w : 1.0);
    }
    *out = {c.x, c.y, c.z, w};
    return 0;
}

short VK_Util_InterpCPtAxes(VK_CPOINT P, VK_POINT c, VK_POINT f, VK_CPOINT* out) {
    const double W = hasW(P.w) ? P.w : 1.0;
    out->x = f.x * P.x + (1.0 - f.x) * W * c.x;
    out->y = f.y * P.y + (1.0 - f.y) * W * c.y;
    out->z = hasZ(P.z) ? f.z * P.z + (1.0 - f.z) * W * c.z : VK_NO_Z;
    out->w = P.w;
    return 0;
}

short VK_Util_TransformCPt(VK_CPOINT P, const rmatrix* M, VK_CPOINT* out) {
    double** m = M->data;
    const bool weighted = hasW(P.w);
    const bool spatial = hasZ(P.z);
    const double x = weighted ? P.x / P.w : P.x;
    const double y = weighted ? P.y / P.w : P.y;
    VK_CPOINT r;
    if (spatial) {
        const double z = weighted ? P.z / P.w : P.z;
        const double h = 1.0 / (m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3]);
        r.x = h * (m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
        r.y = h * (m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
        r.z = h * (m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
    } else {
        const double h = 1.0 / (m[3][0] * x + m[3][1] * y + m[3][3]);
        r.x = h * (m[0][0] * x + m[0][1] * y + m[0][3]);
        r.y = h * (m[1][0] * x + m[1][1] * y + m[1][3]);
        r.z = VK_NO_Z;
    }
    if (weighted) {
        r.x *= P.w;
        r.y *= P.w;
        if (spatial) {
            r.z *= P.w;
        }
    }
    r.w = P.w;
    *out = r;
    return 0;
}

short VK_Util_TranslateCPt(VK_CPOINT P, VK_POINT v, VK_CPOINT* out) {
    const double W = hasW(P.w) ? P.w : 1.0;
    const VK_POINT p = toPoint(P);
    out->x = (p.x + v.x) * W;
    out->y = (p.y + v.y) * W;
    out->z = hasZ(P.z) ? (p.z + v.z) * W : VK_NO_Z;
    out->w = P.w;
    return 0;
}

short VK_Util_CPtToPt(VK_CPOINT P, VK_POINT* out) {
    *out = toPoint(P);
    return 0;
}

short VK_Util_CPtToPtW(VK_CPOINT P, VK_POINT* out, double* w) {
    *out = toPoint(P);
    *w = P.w;
    return 0;
}

short VK_Util_CPtToReals(VK_CPOINT P, double* x, double* y, double* z) {
    const VK_POINT p = toPoint(P);
    *x = p.x;
    *y = p.y;
    *z = p.z;
    return 0;
}

short VK_Util_GetCPtW(VK_CPOINT P, double* w) {
    *w = P.w;
    return 0;
}

short VK_Util_SetCPt(double x, double y, double z, double w, VK_CPOINT* out) {
    *out = {x, y, z, w};
    return 0;
}

short VK_Util_SetCPtNoW(double x, double y, double z, VK_CPOINT* out) {
    *out = {x, y, z, VK_NO_WEIGHT};
    return 0;
}

short VK_Util_SetCPtW(VK_CPOINT* P, double w) {
    P->w = w;
    return 0;
}

short VK_Util_SetCPtZ(VK_CPOINT* P, double z) {
    P->z = z;
    return 0;
}

short VK_Util_SwapCPt(VK_CPOINT* a, VK_CPOINT* b) {
    std::swap(*a, *b);
    return 0;
}

short AssWeight(VK_POINT p, double w, VK_CPOINT* out) {
    if (!hasW(w)) {
        *out = {p.x, p.y, p.z, VK_NO_WEIGHT};
    } else {
        *out = {w * p.x, w * p.y, w * p.z, w};
    }
    return 0;
}

short VK_Util_LinComb4Pt(double s, VK_POINT P, double t, VK_POINT Q, double u, VK_POINT R, double v,
                         VK_POINT S, VK_POINT* out) {
    *out = {s * P.x + t * Q.x + u * R.x + v * S.x, s * P.y + t * Q.y + u * R.y + v * S.y,
            s * P.z + t * Q.z + u * R.z + v * S.z};
    return 0;
}

short VK_Util_AddLinComb2Pt(VK_POINT P, double s, VK_POINT Q, double t, VK_POINT R, VK_POINT* out) {
    *out = {P.x + s * Q.x + t * R.x, P.y + s * Q.y + t * R.y, P.z + s * Q.z + t * R.z};
    return 0;
}

short VK_Util_LinComb2Pt(double s, VK_POINT P, double t, VK_POINT Q, VK_POINT* out) {
    *out = {s * P.x + t * Q.x, s * P.y + t * Q.y, s * P.z + t * Q.z};
    return 0;
}

short VK_Util_AddPt(VK_POINT P, VK_POINT Q, VK_POINT* out) {
    *out = add(P, Q);
    return 0;
}

short VK_Util_SubPt(VK_POINT P, VK_POINT Q, VK_POINT* out) {
    *out = sub(P, Q);
    return 0;
}

short VK_Util_ScalePt(double s, VK_POINT P, VK_POINT* out) {
    *out = scale(s, P);
    return 0;
}

short VK_Util_AccumPt(VK_POINT* A, double s, VK_POINT P) {
    A->x += s * P.x;
    A->y += s * P.y;
    A->z += s * P.z;
    return 0;
}

short VK_Util_DotPt(VK_POINT P, VK_POINT Q, double* out) {
    *out = vdot(P, Q);
    return 0;
}

short VK_Util_PtLength(VK_POINT P, double* out) {
    *out = length(P);
    return 0;
}

short VK_Util_SetPt(double x, double y, double z, VK_POINT* out) {
    *out = {x, y, z};
    return 0;
}

short VK_Util_Get3Reals(VK_POINT P, double* x, double* y, double* z) {
    *x = P.x;
    *y = P.y;
    *z = P.z;
    return 0;
}

short VK_Util_Get4Reals(VK_CPOINT P, double* x, double* y, double* z, double* w) {
    *x = P.x;
    *y = P.y;
    *z = P.z;
    *w = P.w;
    return 0;
}
