// The exports of 4 x 4 matrices and the transforms of surfaces.
#include <cstdlib>
#include <initializer_list>

#include "curvanta/homogeneous.h"
#include "curvanta/interface_exports.h"
#include "curvanta/matrix.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// A full matrix of rows x cols on the heap, zero-filled.
rmatrix* heapMatrix(int rows, int cols) {
    return AllocRMatrix(rows - 1, cols - 1, VK_RMAT_FULL, cols, nullptr);
}

bool isFull4x4(const rmatrix* M) {
    return M && M->data && M->rows >= 3 && M->cols >= 3 && M->kind == VK_RMAT_FULL;
}

VK_POINT unitOrZero(VK_POINT a) {
    return VK_Util_UnitVecInPlace(&a) == 0 ? a : VK_POINT{0.0, 0.0, 0.0};
}

// Row-vector frame matrices: to the frame, the unit axes as columns and
// -O . axis in row 3; back to the world, the axes as rows and O in row 3.
void fillFrame(double** M, VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z, bool toFrame) {
    const VK_POINT axes[3] = {unitOrZero(X), unitOrZero(Y), unitOrZero(Z)};
    for (int k = 0; k < 3; ++k) {
        const double a[3] = {axes[k].x, axes[k].y, axes[k].z};
        for (int r = 0; r < 3; ++r) {
            if (toFrame) {
                M[r][k] = a[r];
            } else {
                M[k][r] = a[r];
            }
        }
        M[k][3] = 0.0;
        M[3][k] = toFrame ? -vdot(O, axes[k]) : (k == 0 ? O.x : (k == 1 ? O.y : O.z));
    }
    M[3][3] = 1.0;
}

rmatrix* frameMatrix(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z, bool toFrame) {
    rmatrix* M = heapMatrix(4, 4);
    if (M) {
        fillFrame(M->data, O, X, Y, Z, toFrame);
    }
    return M;
}

} // namespace

rmatrix* MakeRMatFromReal(double a[4][4]) {
    rmatrix* M = heapMatrix(4, 4);
    if (M) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                M->data[i][j] = a[j][i];
            }
        }
    }
    return M;
}

short VK_NURB_TransformSfMat(VK_SURFACE* sf, const rmatrix* M) {
    if (!surfaceSizesOk(sf) || !isFull4x4(M)) {
        return 1;
    }
    VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            VK_Util_TransformCPt(net->rows[i][j], M, &net->rows[i][j]);
        }
    }
    return 0;
}

short TransformSf(VK_SURFACE* sf, double a[4][4]) {
    rmatrix* M = MakeRMatFromReal(a);
    if (!M) {
        return 1;
    }
    const short status = VK_NURB_TransformSfMat(sf, M);
    rmat_free(M);
    return status;
}

rmatrix* mat_transform_space_xyz(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z) {
    return frameMatrix(O, X, Y, Z, true);
}

rmatrix* mat_transform_space_uvw(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z) {
    return frameMatrix(O, X, Y, Z, false);
}

void mat_transform_space(VK_POINT O, VK_POINT X, VK_POINT Y, VK_POINT Z, rmatrix* toFrame,
                         rmatrix* toWorld) {
    for (rmatrix* M : {toFrame, toWorld}) {
        if (M && !isFull4x4(M) && VK_Util_SetupRMat(M, 3, 3, VK_RMAT_FULL, 4, nullptr) != 0) {
            return;
        }
    }
    if (toFrame) {
        fillFrame(toFrame->data, O, X, Y, Z, true);
    }
    if (toWorld) {
        fillFrame(toWorld->data, O, X, Y, Z, false);
    }
}

void transform_point(const rmatrix* M, int n, VK_POINT* points) {
    if (!isFull4x4(M) || !points) {
        return;
    }
    double** A = M->data;
    for (int i = 0; i < n; ++i) {
        const VK_POINT P = points[i];
        points[i] = {P.x * A[0][0] + P.y * A[1][0] + P.z * A[2][0] + A[3][0],
                     P.x * A[0][1] + P.y * A[1][1] + P.z * A[2][1] + A[3][1],
                     P.x * A[0][2] + P.y * A[1][2] + P.z * A[2][2] + A[3][2]};
    }
}

rmatrix* rmat_alloc(int r, int c) {
    if (r < 1 || c < 1) {
        return nullptr;
    }
    return heapMatrix(r, c);
}

rmatrix rmat_alloc1(int r, int c) {
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (r >= 1 && c >= 1) {
        VK_Util_AllocRMat(&M, r - 1, c - 1, VK_RMAT_FULL, c, nullptr);
    }
    return M;
}

void rmat_free1(rmatrix M) {
    Free2DReal(M.data, nullptr);
    Free1DInt(M.pivot, nullptr);
}

void rmat_free(rmatrix* M) {
    if (M) {
        rmat_free1(*M);
        std::free(M);
    }
}

short VK_NURB_TransMat(double R[3][3], VK_POINT T, rmatrix* M, vk_mem* pool) {
    if (!M || VK_Util_SetupRMat(M, 3, 3, VK_RMAT_FULL, 4, pool) != 0) {
        return 1;
    }
    const double t[3] = {T.x, T.y, T.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            M->data[i][j] = R[i][j];
        }
        M->data[i][3] = t[i];
        M->data[3][i] = 0.0;
    }
    M->data[3][3] = 1.0;
    return 0;
}

short TransMat(double R[3][3], VK_POINT T, rmatrix** out) {
    *out = heapMatrix(4, 4);
    if (!*out) {
        return 1;
    }
    return VK_NURB_TransMat(R, T, *out, nullptr);
}
