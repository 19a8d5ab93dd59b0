#include "curvanta/eval_exports.h"

#include <algorithm>
#include <cfloat>

#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

short sideAt(const VK_ARRAY1D<double>* knots, double t) {
    return t == knots->data[knots->last] ? 2 : 1;
}

} // namespace

int bsp_cvdif(VK_CURVE* cv, double t, int k, VK_POINT* out) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    return VK_NURB_CvDerivs(cv, t, sideAt(cv->knots, t), k, out);
}

int bsp_sfdif(VK_SURFACE* sf, double u, double v, int ku, int kv, VK_POINT** out) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    return VK_NURB_SfDerivs(sf, u, v, sideAt(sf->knotsU, u), sideAt(sf->knotsV, v), 0, ku, kv, out);
}

short TransformCv(VK_CURVE* cv, VK_POINT vector) {
    VK_NURB_TranslateCv(cv, vector.x, vector.y, vector.z);
    return 0;
}

short TransformCv(VK_CURVE* cv, double a[4][4]) {
    // Column-vector form of the row-vector matrix, in storage of our own.
    double rows[4][4];
    double* data[4] = {rows[0], rows[1], rows[2], rows[3]};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            rows[i][j] = a[j][i];
        }
    }
    rmatrix M;
    VK_Util_InitRMat(&M);
    VK_Util_FillRMat(&M, 3, 3, data, VK_RMAT_FULL, 4);
    VK_NURB_TransformCvMat(cv, &M);
    return 0;
}

short GetPtfromNurbCv(VK_CURVE* cv, double t, short side, VK_POINT* out) {
    return VK_NURB_CvPoint(cv, t, side, out);
}

short RotateNurbCurve(VK_CURVE* cv, VK_POINT point, VK_POINT axis, double degrees) {
    return VK_NURB_RotateCv(cv, point, axis, degrees);
}

void SfCheckBoundary(VK_SURFACE* sf, double& tol, double& tolU, double& tolV, int* flags) {
    std::fill(flags, flags + 4, 0);
    if (!surfaceSizesOk(sf)) {
        tol = tolU = tolV = 0.0;
        return;
    }
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const double u0 = U[sf->degreeU];
    const double u1 = U[sf->net->lastRow + 1];
    const double v0 = V[sf->degreeV];
    const double v1 = V[sf->net->lastCol + 1];
    VK_BOX box;
    double diagonal;
    VK_NURB_SfCPtBox(sf, &box);
    VK_Util_BoxDiagonal(&box, &diagonal);
    tol = diagonal * 1e-5;
    tolU = (u1 - u0) * 1e-5;
    tolV = (v1 - v0) * 1e-5;
    const double cu[5] = {u0, u1, u1, u0, u0};
    const double cv[5] = {v0, v0, v1, v1, v0};
    // Start, parameter midpoint and end of each side.
    VK_POINT pts[4][3];
    bool ok[4];
    for (int i = 0; i < 4; ++i) {
        ok[i] = true;
        for (int k = 0; k < 3; ++k) {
            const double f = 0.5 * k;
            const double u = k == 2 ? cu[i + 1] : cu[i] + f * (cu[i + 1] - cu[i]);
            const double v = k == 2 ? cv[i + 1] : cv[i] + f * (cv[i + 1] - cv[i]);
            VK_POINT D;
            VK_POINT* row = &D;
            ok[i] = ok[i] && bsp_sfdif(sf, u, v, 0, 0, &row) == 0;
            pts[i][k] = D;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 2) % 4;
        if (!ok[i]) {
            continue;
        }
        const VK_POINT* S = pts[i];
        if (distance(S[1], S[0]) < tol && distance(S[2], S[1]) < tol) {
            flags[i] = 1;
        } else if (ok[j] && distance(S[0], pts[j][2]) < tol && distance(S[1], pts[j][1]) < tol &&
                   distance(S[2], pts[j][0]) < tol) {
            flags[i] = 3;
        }
    }
}

short bsp_CalcCurvature(VK_CURVE* cv, VcPoint3D& P, VcPoint3D, VcPoint3D, VcPoint3D& K, double& r) {
    if (!curveSizesOk(cv) || cv->degree < 2) {
        return 1;
    }
    double u;
    VK_POINT foot;
    short found;
    if (VK_NURB_ProjectPtCvGlobal(cv, {P.x, P.y, P.z}, -1e-5, 1e-5, 1e-6, nullptr, &u, &foot,
                                  &found, nullptr) != 0 ||
        !found) {
        return 1;
    }
    // A straight piece leaves the foot as the point and the centre.
    double kappa = 0.0;
    VK_POINT point = foot, tangent, centre = foot, binormal;
    const short status = VK_NURB_CvCurvature(cv, u, sideAt(cv->knots, u), &kappa, &point, &tangent,
                                             1, &centre, &binormal);
    P.Set(point.x, point.y, point.z);
    K.Set(centre.x, centre.y, centre.z);
    r = kappa > 0.0 ? 1.0 / kappa : DBL_MAX;
    return kappa < 1e-7 ? 1 : status;
}
