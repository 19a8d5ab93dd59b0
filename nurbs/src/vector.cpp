#include "curvanta/vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curvanta/matrix.h"
#include "point_ops.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Unit vector and length of a, or false when 1 / length fails the guard.
bool unit(const VK_POINT& a, VK_POINT* u, double* len) {
    const double l = length(a);
    if (VK_Util_CheckOverflow(1.0, l, 4)) {
        return false;
    }
    *u = scale(1.0 / l, a);
    if (len) {
        *len = l;
    }
    return true;
}

bool cosine(const VK_POINT& a, const VK_POINT& b, double* c) {
    const double den = length(a) * length(b);
    const double num = vdot(a, b);
    if (VK_Util_CheckOverflow(num, den, 4)) {
        return false;
    }
    *c = num / den;
    return true;
}

void setIdentity(rmatrix* M) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            M->data[i][j] = i == j ? 1.0 : 0.0;
        }
    }
}

short setup4x4(rmatrix* M, vk_mem* pool) {
    if (VK_Util_SetupRMat(M, 3, 3, VK_RMAT_FULL, 4, pool) != 0) {
        return 1;
    }
    setIdentity(M);
    return 0;
}

} // namespace

short VK_Util_SetVec(double x, double y, double z, VK_POINT* out) {
    *out = {x, y, z};
    return 0;
}

short VK_Util_SetReal2(double a, double b, VK_REAL2* out) {
    *out = {a, b};
    return 0;
}

short VK_Util_GetReal2(VK_REAL2 r, double* a, double* b) {
    *a = r.a;
    *b = r.b;
    return 0;
}

short VK_Util_SetReal4(double u0, double u1, double v0, double v1, VK_REAL4* out) {
    *out = {u0, u1, v0, v1};
    return 0;
}

short VK_Util_GetReal4(VK_REAL4 r, double* u0, double* u1, double* v0, double* v1) {
    *u0 = r.u0;
    *u1 = r.u1;
    *v0 = r.v0;
    *v1 = r.v1;
    return 0;
}

short VK_Util_SetBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                     VK_BOX* out) {
    *out = {xmin, ymin, zmin, xmax, ymax, zmax};
    return 0;
}

short VK_Util_SetBoxRange(double xmin, double xmax, double ymin, double ymax, double zmin,
                          double zmax, VK_BOX* out) {
    *out = {xmin, ymin, zmin, xmax, ymax, zmax};
    return 0;
}

short VK_Util_GetBoxRange(const VK_BOX* box, double* xmin, double* xmax, double* ymin, double* ymax,
                          double* zmin, double* zmax) {
    *xmin = box->xmin;
    *xmax = box->xmax;
    *ymin = box->ymin;
    *ymax = box->ymax;
    *zmin = box->zmin;
    *zmax = box->zmax;
    return 0;
}

short VK_Util_SetLine(VK_POINT origin, VK_POINT dir, short bounded, VK_LINE* out) {
    *out = {origin, dir, bounded};
    return 0;
}

short VK_Util_SetLine2Pt(VK_POINT a, VK_POINT b, short bounded, VK_LINE* out) {
    *out = {a, sub(b, a), bounded};
    return 0;
}

short VK_Util_GetLine(const VK_LINE* line, VK_POINT* origin, VK_POINT* dir, short* bounded) {
    *origin = line->origin;
    *dir = line->dir;
    *bounded = line->bounded;
    return 0;
}

short VK_Util_GetLinePts(const VK_LINE* line, VK_POINT* origin, VK_POINT* dir) {
    *origin = line->origin;
    *dir = line->dir;
    return 0;
}

short VK_Util_GetLineDir(const VK_LINE* line, VK_POINT* dir) {
    *dir = line->dir;
    return 0;
}

short VK_Util_AddVec(VK_POINT a, VK_POINT b, VK_POINT* out) {
    *out = add(a, b);
    return 0;
}

short VK_Util_SubVec(VK_POINT a, VK_POINT b, VK_POINT* out) {
    *out = sub(a, b);
    return 0;
}

short VK_Util_VecFromTo(VK_POINT a, VK_POINT b, VK_POINT* out) {
    *out = sub(b, a);
    return 0;
}

short VK_Util_NegVec(VK_POINT a, VK_POINT* out) {
    *out = scale(-1.0, a);
    return 0;
}

short VK_Util_ScaleVec(double s, VK_POINT a, VK_POINT* out) {
    *out = scale(s, a);
    return 0;
}

short VK_Util_ScaleVecPtr(double s, const VK_POINT* a, VK_POINT* out) {
    *out = scale(s, *a);
    return 0;
}

short VK_Util_LinComb2(double s, VK_POINT a, double t, VK_POINT b, VK_POINT* out) {
    *out = add(scale(s, a), scale(t, b));
    return 0;
}

short VK_Util_PtAlongVec(VK_POINT p, double t, VK_POINT d, VK_POINT* out) {
    *out = add(p, scale(t, d));
    return 0;
}

short VK_Util_Dot(VK_POINT a, VK_POINT b, double* out) {
    *out = vdot(a, b);
    return 0;
}

short VK_Util_DotPtr(const VK_POINT* a, const VK_POINT* b, double* out) {
    *out = vdot(*a, *b);
    return 0;
}

short VK_Util_Cross(VK_POINT a, VK_POINT b, VK_POINT* out) {
    *out = vcross(a, b);
    return 0;
}

short VK_Util_CrossPtr(const VK_POINT* a, const VK_POINT* b, VK_POINT* out) {
    *out = vcross(*a, *b);
    return 0;
}

short VK_Util_VecLength(VK_POINT a, double* out) {
    *out = length(a);
    return 0;
}

short VK_Util_VecLengthPtr(const VK_POINT* a, double* out) {
    *out = length(*a);
    return 0;
}

short VK_Util_PerpXY(VK_POINT a, VK_POINT* out) {
    *out = {-a.y, a.x, 0.0};
    return 0;
}

short VK_Util_IsSameDir(VK_POINT a, VK_POINT b) {
    return vdot(a, b) >= 0.0 ? 1 : 0;
}

short VK_Util_UnitVec(VK_POINT a, VK_POINT* unitOut, double* len) {
    return unit(a, unitOut, len) ? 0 : 1;
}

short VK_Util_UnitVecInPlace(VK_POINT* a) {
    return unit(*a, a, nullptr) ? 0 : 1;
}

short VK_Util_AngleVec(VK_POINT a, VK_POINT b, double* degrees) {
    double c;
    if (!cosine(a, b, &c)) {
        return 1;
    }
    *degrees = std::acos(std::clamp(c, -1.0, 1.0)) * kDegPerRad;
    return 0;
}

short VK_Util_AngleVecCcw(VK_POINT a, VK_POINT b, double* degrees) {
    double c;
    if (!cosine(a, b, &c)) {
        return 1;
    }
    // Cut to seven decimals so that nearly parallel vectors give exactly 0.
    const double whole = std::trunc(c);
    c = whole + std::trunc((c - whole) * 1e7) * 1e-7;
    double angle;
    if (c > 1.0 || c == 1.0) {
        angle = 0.0;
    } else if (c < -1.0) {
        angle = 180.0;
    } else {
        angle = std::acos(c) * kDegPerRad;
    }
    if (vdot(b, {-a.y, a.x, 0.0}) < 0.0) {
        angle = 360.0 - angle;
    }
    *degrees = angle;
    return 0;
}

short VK_Util_DistPtPt(VK_POINT a, VK_POINT b, double* out) {
    *out = distance(a, b);
    return 0;
}

short VK_Util_DistPtPtSq(VK_POINT a, VK_POINT b, double* out) {
    const VK_POINT d = sub(a, b);
    *out = vdot(d, d);
    return 0;
}

short VK_Util_DistCPtCPt(VK_CPOINT a, VK_CPOINT b, double* out) {
    *out = distance(toPoint(a), toPoint(b));
    return 0;
}

short VK_Util_DistCPt4D(VK_CPOINT a, VK_CPOINT b, double* out) {
    double s = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    if (hasZ(a.z) && hasZ(b.z)) {
        s += (a.z - b.z) * (a.z - b.z);
    }
    if (hasW(a.w) && hasW(b.w)) {
        s += (a.w - b.w) * (a.w - b.w);
    }
    *out = std::sqrt(s);
    return 0;
}

short VK_Util_SubCPtCPt(VK_CPOINT a, VK_CPOINT b, VK_POINT* out) {
    *out = sub(toPoint(a), toPoint(b));
    return 0;
}

short VK_Util_DistPtSeg(VK_POINT P, VK_POINT A, VK_POINT B, double* out) {
    if (distance(A, B) < VK_POINT_TOL) {
        *out = distance(P, scale(0.5, add(A, B)));
        return 0;
    }
    const VK_POINT u = sub(B, A);
    const bool pastA = vdot(sub(P, A), u) >= 0.0;
    const bool beforeB = vdot(sub(B, P), u) >= 0.0;
    if (pastA && beforeB) {
        const double num = length(vcross(u, sub(P, A)));
        const double den = length(u);
        if (VK_Util_CheckOverflow(num, den, 4)) {
            return 1;
        }
        *out = num / den;
    } else {
        *out = distance(P, pastA ? B : A);
    }
    return 0;
}

short VK_Util_DistPtSegPerp(VK_POINT P, VK_POINT A, VK_POINT B, double* out) {
    if (distance(A, B) < VK_POINT_TOL) {
        *out = distance(P, scale(0.5, add(A, B)));
        return 0;
    }
    const VK_POINT u = sub(B, A);
    if (vdot(sub(P, A), u) >= 0.0 && vdot(sub(B, P), u) >= 0.0) {
        *out = length(vcross(u, sub(P, A))) / std::sqrt(std::max(vdot(u, u), 0.0));
    } else {
        *out = -1.0;
    }
    return 0;
}

short VK_Util_PlaneEval(VK_POINT P, double a, double b, double c, double d, double* out) {
    *out = a * P.x + b * P.y + c * P.z + d;
    return 0;
}

short VK_Util_DistPtPln(VK_POINT planePt, VK_POINT normal, VK_POINT P, double* out) {
    VK_POINT foot;
    if (VK_Util_ProjectPtPln(planePt, normal, P, &foot) != 0) {
        return 1;
    }
    *out = distance(P, foot);
    return 0;
}

short VK_Util_PtPolyLength(const VK_POINT* pts, int last, double* out) {
    double len = 0.0;
    for (int i = 1; i <= last; ++i) {
        len += distance(pts[i - 1], pts[i]);
    }
    *out = len;
    return 0;
}

short VK_Util_CPtPolyLength(const VK_CPOINT* pts, int last, double* out) {
    double len = 0.0;
    for (int i = 1; i <= last; ++i) {
        len += distance(toPoint(pts[i - 1]), toPoint(pts[i]));
    }
    *out = len;
    return 0;
}

short VK_Util_BoxDiagonal(const VK_BOX* box, double* out) {
    *out = distance({box->xmin, box->ymin, box->zmin}, {box->xmax, box->ymax, box->zmax});
    return 0;
}

short VK_Util_LinePlnIntersect(const VK_LINE* line, const VK_LINE* plane, VK_POINT* point,
                               double* t, short* found) {
    VK_POINT e, n;
    double lenD;
    if (!unit(line->dir, &e, &lenD) || !unit(plane->dir, &n, nullptr)) {
        return 1;
    }
    const double den = vdot(e, n);
    if (std::fabs(den) < VK_ZERO_TOL) {
        *found = 0;
        return 0;
    }
    const double num = vdot(sub(plane->origin, line->origin), n);
    if (VK_Util_CheckOverflow(num, den, 4)) {
        return 1;
    }
    const double c = num / den;
    if (VK_Util_CheckOverflow(c, lenD, 4)) {
        return 1;
    }
    *t = c / lenD;
    if (line->bounded == 1 && (*t < 0.0 || *t > 1.0)) {
        *found = 0;
        return 0;
    }
    *point = add(line->origin, scale(c, e));
    *found = 1;
    return 0;
}

short VK_Util_ProjectPtLine(const VK_LINE* line, VK_POINT P, VK_POINT* foot, double* t,
                            short* found) {
    const VK_LINE plane = {P, line->dir, 0};
    return VK_Util_LinePlnIntersect(line, &plane, foot, t, found);
}

short VK_Util_ProjectPtPln(VK_POINT planePt, VK_POINT normal, VK_POINT P, VK_POINT* foot) {
    const VK_LINE line = {P, normal, 0};
    const VK_LINE plane = {planePt, normal, 0};
    double t;
    short found;
    if (VK_Util_LinePlnIntersect(&line, &plane, foot, &t, &found) != 0 || !found) {
        return 1;
    }
    return 0;
}

short VK_Util_IntersectLines(const VK_LINE* l1, const VK_LINE* l2, VK_POINT* point, double* t1,
                             double* t2, short* found) {
    VK_POINT e1, e2;
    double len1, len2;
    if (!unit(l1->dir, &e1, &len1) || !unit(l2->dir, &e2, &len2)) {
        return 1;
    }
    const VK_POINT w = sub(l2->origin, l1->origin);
    const double a = vdot(e1, e1);
    const double b = vdot(e1, e2);
    const double c = vdot(e2, e2);
    const double d = vdot(w, e1);
    const double f = vdot(w, e2);
    const double den = a * c - b * b;
    if (std::fabs(den) < VK_ZERO_TOL) {
        *found = 0;
        return 0;
    }
    const double sNum = d * c - f * b;
    const double rNum = d * b - f * a;
    if (VK_Util_CheckOverflow(sNum, den, 4) || VK_Util_CheckOverflow(rNum, den, 4)) {
        return 1;
    }
    const double s = sNum / den;
    const double r = rNum / den;
    const double p1 = s / len1;
    const double p2 = r / len2;
    if ((l1->bounded == 1 && (p1 < 0.0 || p1 > 1.0)) ||
        (l2->bounded == 1 && (p2 < 0.0 || p2 > 1.0))) {
        *found = 0;
        return 0;
    }
    const VK_POINT q1 = add(l1->origin, scale(s, e1));
    const VK_POINT q2 = add(l2->origin, scale(r, e2));
    *point = add(scale(0.5, q1), scale(0.5, q2));
    *t1 = p1;
    *t2 = p2;
    *found = 1;
    return 0;
}

short VK_Util_SegIntersect2D(double ax, double ay, double bx, double by, double cx, double cy,
                             double dx, double dy, double tol) {
    if (std::min(ax, bx) - tol > std::max(cx, dx) + tol ||
        std::min(cx, dx) - tol > std::max(ax, bx) + tol ||
        std::min(ay, by) - tol > std::max(cy, dy) + tol ||
        std::min(cy, dy) - tol > std::max(ay, by) + tol) {
        return 0;
    }
    const double den = (cx - dx) * (by - ay) - (cy - dy) * (bx - ax);
    if (std::fabs(den) < VK_ZERO_TOL) {
        return 0;
    }
    const double sNum = (cy - dy) * (ax - cx) - (cx - dx) * (ay - cy);
    const double tNum = (bx - ax) * (ay - cy) - (by - ay) * (ax - cx);
    if (den > 0.0) {
        return (-tol <= sNum && sNum <= den + tol && -tol <= tNum && tNum <= den + tol) ? 1 : 0;
    }
    return (den - tol <= sNum && sNum <= tol && den - tol <= tNum && tNum <= tol) ? 1 : 0;
}

short VK_Util_Box2DOverlapArea(VK_REAL4 r1, VK_REAL4 r2, double tol, double* area) {
    const double ox = std::min(r1.u1, r2.u1) - std::max(r1.u0, r2.u0);
    const double oy = std::min(r1.v1, r2.v1) - std::max(r1.v0, r2.v0);
    if (ox < -tol || oy < -tol) {
        *area = -1.0;
    } else if (ox < tol || oy < tol) {
        *area = 0.0;
    } else {
        *area = ox * oy;
    }
    return 0;
}

short VK_Util_PtArrayBox(const VK_ARRAY1D<VK_POINT>* pts, VK_BOX* box) {
    *box = kEmptyBox;
    for (int i = 0; i <= pts->last; ++i) {
        growBox(*box, pts->data[i]);
    }
    return 0;
}

short VK_Util_PtGridBox(const VK_ARRAY2D<VK_POINT>* grid, VK_BOX* box) {
    *box = kEmptyBox;
    for (int i = 0; i <= grid->lastRow; ++i) {
        for (int j = 0; j <= grid->lastCol; ++j) {
            growBox(*box, grid->rows[i][j]);
        }
    }
    return 0;
}

short VK_Util_RotMatrixAxis(VK_POINT P, VK_POINT axis, double degrees, rmatrix* out, vk_mem* pool) {
    VK_POINT d;
    if (!unit(axis, &d, nullptr) || setup4x4(out, pool) != 0) {
        return 1;
    }
    const double rad = degrees / kDegPerRad;
    const double C = std::cos(rad);
    const double S = std::sin(rad);
    const double R[3][3] = {
        {d.x * d.x + C * (1 - d.x * d.x), (1 - C) * d.x * d.y - S * d.z,
         (1 - C) * d.x * d.z + S * d.y},
        {(1 - C) * d.x * d.y + S * d.z, d.y * d.y + C * (1 - d.y * d.y),
         (1 - C) * d.y * d.z - S * d.x},
        {(1 - C) * d.x * d.z - S * d.y, (1 - C) * d.y * d.z + S * d.x,
         d.z * d.z + C * (1 - d.z * d.z)},
    };
    const double p[3] = {P.x, P.y, P.z};
    double** m = out->data;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = R[i][j];
        }
        m[i][3] = p[i] - (R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2]);
    }
    return 0;
}

short VK_Util_FrameToFrameMatrix(VK_POINT O1, VK_POINT X1, VK_POINT Y1, VK_POINT Z1, VK_POINT O2,
                                 VK_POINT X2, VK_POINT Y2, VK_POINT Z2, rmatrix* out,
                                 vk_mem* pool) {
    ScratchPool scratch;
    rmatrix toOrigin, toFrame1, fromFrame2, toO2, step;
    for (rmatrix* M : {&toOrigin, &toFrame1, &fromFrame2, &toO2, &step}) {
        VK_Util_InitRMat(M);
        if (setup4x4(M, scratch) != 0) {
            return 1;
        }
    }
    const VK_POINT axes1[3] = {X1, Y1, Z1};
    const VK_POINT axes2[3] = {X2, Y2, Z2};
    const double o1[3] = {O1.x, O1.y, O1.z};
    const double o2[3] = {O2.x, O2.y, O2.z};
    for (int i = 0; i < 3; ++i) {
        toOrigin.data[i][3] = -o1[i];
        toO2.data[i][3] = o2[i];
        const double r1[3] = {axes1[i].x, axes1[i].y, axes1[i].z};
        const double c2[3] = {axes2[i].x, axes2[i].y, axes2[i].z};
        for (int j = 0; j < 3; ++j) {
            toFrame1.data[i][j] = r1[j];
            fromFrame2.data[j][i] = c2[j];
        }
    }
    if (VK_Util_RMatMult(&toFrame1, &toOrigin, &step, scratch) != 0 ||
        VK_Util_RMatMult(&fromFrame2, &step, &step, scratch) != 0 ||
        VK_Util_RMatMult(&toO2, &step, &step, scratch) != 0 || setup4x4(out, pool) != 0) {
        return 1;
    }
    for (int i = 0; i < 4; ++i) {
        std::copy(step.data[i], step.data[i] + 4, out->data[i]);
    }
    return 0;
}

VK_POINT getvec(double x, double y, double z) {
    return {x, y, z};
}

VK_POINT assvec(double s) {
    return {s, s, s};
}

VK_POINT addvec(VK_POINT a, VK_POINT b) {
    return add(a, b);
}

VK_POINT subvec(VK_POINT a, VK_POINT b) {
    return sub(a, b);
}

VK_POINT mulvec(double s, VK_POINT a) {
    return scale(s, a);
}

VK_POINT divvec(double s, VK_POINT a) {
    if (s == 0.0) {
        return {0.0, 0.0, 0.0};
    }
    return {a.x / s, a.y / s, a.z / s};
}

double dot(VK_POINT a, VK_POINT b) {
    return vdot(a, b);
}

VK_POINT cross(VK_POINT a, VK_POINT b) {
    return vcross(a, b);
}

double magvec(VK_POINT a) {
    return length(a);
}

VK_POINT unitvec(VK_POINT a) {
    const double l = length(a);
    if (l < VK_ZERO_TOL) {
        return {0.0, 0.0, 0.0};
    }
    return scale(1.0 / l, a);
}

VK_POINT normalize(VK_POINT a) {
    VK_POINT u;
    if (!unit(a, &u, nullptr)) {
        return {0.0, 0.0, 0.0};
    }
    return u;
}

double angvec(VK_POINT a, VK_POINT b) {
    double deg;
    return VK_Util_AngleVec(a, b, &deg) == 0 ? deg : 0.0;
}

short IsSameVector(VK_POINT a, VK_POINT b) {
    return VK_Util_IsSameDir(a, b);
}

double dist_ptpt(VK_POINT a, VK_POINT b) {
    return distance(a, b);
}

double dist_ptln(VK_POINT p, VK_POINT a, VK_POINT b, double* t, VK_POINT* foot) {
    const VK_POINT d = sub(b, a);
    const double dd = vdot(d, d);
    *t = dd > 0.0 ? vdot(sub(p, a), d) / dd : 0.0;
    *foot = add(a, scale(*t, d));
    return distance(p, *foot);
}

double dist_ptpln(VK_POINT p, VK_POINT q, VK_POINT n) {
    double d;
    return VK_Util_DistPtPln(q, n, p, &d) == 0 ? d : 0.0;
}

VK_CPOINT getcon(double x, double y, double z, double w) {
    return {w * x, w * y, w * z, w};
}

VK_CPOINT asscon(double s) {
    return {s, s, s, s};
}

VK_CPOINT addcon(VK_CPOINT a, VK_CPOINT b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

VK_CPOINT subcon(VK_CPOINT a, VK_CPOINT b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

VK_CPOINT mulcon(double s, VK_CPOINT a) {
    return {s * a.x, s * a.y, s * a.z, s * a.w};
}

VK_CPOINT divcon(double s, VK_CPOINT a) {
    if (s == 0.0) {
        return {0.0, 0.0, 0.0, 0.0};
    }
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}

VK_CPOINT makecon(VK_POINT p) {
    return {p.x, p.y, p.z, 1.0};
}

VK_POINT makevec(VK_CPOINT q) {
    if (!hasW(q.w)) {
        return {q.x, q.y, q.z};
    }
    return {q.x / q.w, q.y / q.w, hasZ(q.z) ? q.z / q.w : VK_NO_Z};
}

VK_POINT contovec(VK_CPOINT q) {
    return makevec(q);
}

double permutation(int n, int k) {
    double r = 1.0;
    for (int i = 0; i < k; ++i) {
        r *= n - i;
    }
    return r;
}

double combination(int n, int k) {
    if (k < 2) {
        return permutation(n, k);
    }
    return permutation(n, k) / permutation(k, k);
}
