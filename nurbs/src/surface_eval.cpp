// Surface points, partial derivatives and boxes.
#include <algorithm>
#include <cstdlib>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

constexpr int kMaxSfOrder = 5;
// Parameters a little outside the knot range are accepted for plain surfaces.
constexpr double kSfSlack = 1e-7;

// Derivative coefficients coef[k][l][i][j] of the (p + 1) x (q + 1) control
// points at one (u, v), in one block: the caller's, or a heap block of its
// own.
class Coefficients {
public:
    Coefficients(int du, int dv, int p, int q)
        : dv_(dv), p_(p), q_(q), owned_(true),
          data_(static_cast<double*>(
              std::malloc(sizeof(double) * (du + 1) * (dv + 1) * (p + 1) * (q + 1)))) {}
    Coefficients(int dv, int p, int q, double* data)
        : dv_(dv), p_(p), q_(q), owned_(false), data_(data) {}
    ~Coefficients() {
        if (owned_) {
            std::free(data_);
        }
    }
    Coefficients(const Coefficients&) = delete;
    Coefficients& operator=(const Coefficients&) = delete;

    bool valid() const { return data_ != nullptr; }
    double& operator()(int k, int l, int i, int j) {
        return data_[((k * (dv_ + 1) + l) * (p_ + 1) + i) * (q_ + 1) + j];
    }

private:
    int dv_, p_, q_;
    bool owned_;
    double* data_;
};

// Last l of row k in the layout.
int rowEnd(bool triangular, int du, int dv, int k) {
    return triangular ? du - k : dv;
}

struct SfBasis {
    int su, sv;
    DerTable Nu, Nv;
};

bool sfBasis(const VK_SURFACE* sf, double u, double v, short sideU, short sideV, int du, int dv,
             SfBasis* b) {
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const int mU = sf->knotsU->last;
    const int mV = sf->knotsV->last;
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    if (!findSpan(U, mU, p, u, sideU, &b->su) || !findSpan(V, mV, q, v, sideV, &b->sv)) {
        return false;
    }
    // Parameters within the slack are taken to the nearest end of the range.
    const double uc = clampToActive(U, mU, p, u);
    const double vc = clampToActive(V, mV, q, v);
    dersBasisFuns(U, p, uc, b->su, du, b->Nu);
    dersBasisFuns(V, q, vc, b->sv, dv, b->Nv);
    return true;
}

bool inRange(const VK_ARRAY1D<double>* knots, double t, double slack) {
    return t >= knots->data[0] - slack && t <= knots->data[knots->last] + slack;
}

bool plainCoefs(const VK_SURFACE* sf, double u, double v, short sideU, short sideV, int du, int dv,
                Coefficients& coef, int* su, int* sv) {
    SfBasis b;
    if (!inRange(sf->knotsU, u, kSfSlack) || !inRange(sf->knotsV, v, kSfSlack) ||
        !sfBasis(sf, u, v, sideU, sideV, du, dv, &b)) {
        return false;
    }
    for (int k = 0; k <= du; ++k) {
        for (int l = 0; l <= dv; ++l) {
            for (int i = 0; i <= sf->degreeU; ++i) {
                for (int j = 0; j <= sf->degreeV; ++j) {
                    coef(k, l, i, j) = b.Nu[k][i] * b.Nv[l][j];
                }
            }
        }
    }
    *su = b.su;
    *sv = b.sv;
    return true;
}

bool rationalCoefs(const VK_SURFACE* sf, double u, double v, short sideU, short sideV, int du,
                   int dv, bool triangular, Coefficients& coef, int* su, int* sv) {
    SfBasis b;
    if (!inRange(sf->knotsU, u, 0.0) || !inRange(sf->knotsV, v, 0.0) ||
        !sfBasis(sf, u, v, sideU, sideV, du, dv, &b)) {
        return false;
    }
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    VK_CPOINT** net = sf->net->rows;
    double W[kMaxSfOrder + 1][kMaxSfOrder + 1];
    for (int k = 0; k <= du; ++k) {
        for (int l = 0; l <= dv; ++l) {
            double w = 0.0;
            for (int i = 0; i <= p; ++i) {
                for (int j = 0; j <= q; ++j) {
                    w += b.Nu[k][i] * b.Nv[l][j] * net[b.su - p + i][b.sv - q + j].w;
                }
            }
            W[k][l] = w;
        }
    }
    if (W[0][0] == 0.0) {
        return false;
    }
    DerTable C;
    binomials(std::max(du, dv), C);
    for (int i = 0; i <= p; ++i) {
        for (int j = 0; j <= q; ++j) {
            const double wij = net[b.su - p + i][b.sv - q + j].w;
            double R[kMaxSfOrder + 1][kMaxSfOrder + 1];
            for (int k = 0; k <= du; ++k) {
                for (int l = 0; l <= rowEnd(triangular, du, dv, k); ++l) {
                    double r = b.Nu[k][i] * b.Nv[l][j] * wij;
                    for (int s = 1; s <= l; ++s) {
                        r -= C[l][s] * W[0][s] * R[k][l - s];
                    }
                    for (int a = 1; a <= k; ++a) {
                        double inner = W[a][0] * R[k - a][l];
                        for (int s = 1; s <= l; ++s) {
                            inner += C[l][s] * W[a][s] * R[k - a][l - s];
                        }
                        r -= C[k][a] * inner;
                    }
                    R[k][l] = r / W[0][0];
                    coef(k, l, i, j) = R[k][l];
                }
            }
        }
    }
    *su = b.su;
    *sv = b.sv;
    return true;
}

bool coefArgsOk(const VK_SURFACE* sf, int du, int dv, const double* coef) {
    return coef && du >= 0 && dv >= 0 && du <= kMaxSfOrder && dv <= kMaxSfOrder &&
           surfaceSizesOk(sf);
}

} // namespace

short VK_NURB_SfBasisDerivs(const VK_SURFACE* sf, double u, double v, short sideU, short sideV,
                            int du, int dv, double* coef, int* su, int* sv) {
    if (!coefArgsOk(sf, du, dv, coef)) {
        return 1;
    }
    Coefficients c(dv, sf->degreeU, sf->degreeV, coef);
    return plainCoefs(sf, u, v, sideU, sideV, du, dv, c, su, sv) ? 0 : 1;
}

short VK_NURB_RatSfBasisDerivs(const VK_SURFACE* sf, double u, double v, short sideU, short sideV,
                               short layout, int du, int dv, double* coef, int* su, int* sv) {
    if (!coefArgsOk(sf, du, dv, coef)) {
        return 1;
    }
    Coefficients c(dv, sf->degreeU, sf->degreeV, coef);
    const bool triangular = layout == 1 && du == dv;
    return rationalCoefs(sf, u, v, sideU, sideV, du, dv, triangular, c, su, sv) ? 0 : 1;
}

short VK_NURB_GetSfWeightRange(const VK_SURFACE* sf, double* minWeight, double* maxWeight,
                               double* minDist, double* maxDist) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    const bool rational = VK_Util_IsRationalSf(sf);
    double wlo = VK_NO_WEIGHT;
    double whi = VK_NO_WEIGHT;
    double dlo = 0.0;
    double dhi = 0.0;
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            const VK_CPOINT& P = net->rows[i][j];
            const double d = length(toPoint(P));
            const bool first = i == 0 && j == 0;
            dlo = first ? d : std::min(dlo, d);
            dhi = first ? d : std::max(dhi, d);
            if (rational) {
                wlo = first ? P.w : std::min(wlo, P.w);
                whi = first ? P.w : std::max(whi, P.w);
            }
        }
    }
    *minWeight = wlo;
    *maxWeight = whi;
    *minDist = dlo;
    *maxDist = dhi;
    return 0;
}

short VK_NURB_SfCPtBox(const VK_SURFACE* sf, VK_BOX* box) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_BOX b = kEmptyBox;
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            growBox(b, toPoint(net->rows[i][j]));
        }
    }
    *box = b;
    return 0;
}

short VK_NURB_SfDerivs(const VK_SURFACE* sf, double u, double v, short sideU, short sideV,
                       short layout, int du, int dv, VK_POINT** SKL) {
    if (du < 0 || dv < 0 || du > kMaxSfOrder || dv > kMaxSfOrder) {
        return 1;
    }
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    const bool triangular = layout == 1 && du == dv;
    Coefficients coef(du, dv, p, q);
    if (!coef.valid()) {
        return 1;
    }
    int su, sv;
    const bool ok = VK_Util_IsRationalSf(sf)
                        ? rationalCoefs(sf, u, v, sideU, sideV, du, dv, triangular, coef, &su, &sv)
                        : plainCoefs(sf, u, v, sideU, sideV, du, dv, coef, &su, &sv);
    if (!ok) {
        return 1;
    }
    VK_POINT D[kMaxSfOrder + 1][kMaxSfOrder + 1] = {};
    VK_CPOINT** net = sf->net->rows;
    for (int i = 0; i <= p; ++i) {
        for (int j = 0; j <= q; ++j) {
            const VK_POINT P = toPoint(net[su - p + i][sv - q + j]);
            for (int k = 0; k <= du; ++k) {
                for (int l = 0; l <= rowEnd(triangular, du, dv, k); ++l) {
                    D[k][l] = add(D[k][l], scale(coef(k, l, i, j), P));
                }
            }
        }
    }
    for (int k = 0; k <= du; ++k) {
        for (int l = 0; l <= rowEnd(triangular, du, dv, k); ++l) {
            if (!finite(D[k][l])) {
                return 1;
            }
        }
    }
    for (int k = 0; k <= du; ++k) {
        std::copy(D[k], D[k] + rowEnd(triangular, du, dv, k) + 1, SKL[k]);
    }
    return 0;
}

short VK_NURB_CalcPtNurbSf(const VK_SURFACE* sf, double u, double v, short sideU, short sideV,
                           VK_POINT* out) {
    if (!surfaceSizesOk(sf)) {
        return 1;
    }
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    double Nu[kTable];
    double Nv[kTable];
    int su, sv;
    if (VK_NURB_BasisFuns(sf->knotsU, p, u, sideU, Nu, &su) != 0 ||
        VK_NURB_BasisFuns(sf->knotsV, q, v, sideV, Nv, &sv) != 0) {
        return 1;
    }
    VK_CPOINT** net = sf->net->rows;
    VK_CPOINT s = kZeroCPt;
    for (int i = 0; i <= p; ++i) {
        const VK_CPOINT* row = net[su - p + i] + sv - q;
        VK_CPOINT a = kZeroCPt;
        for (int j = 0; j <= q; ++j) {
            accum(a, Nv[j], row[j]);
        }
        accum(s, Nu[i], a);
    }
    const VK_POINT P = toPoint(s);
    if (s.w == 0.0 || !finite(P)) {
        return 1;
    }
    *out = P;
    return 0;
}

short VK_NURB_TrimCvModelPt(const VK_SURFACE* sf, const VK_CURVE* uvCurve, double t,
                            VK_POINT* out) {
    VK_POINT uv;
    if (VK_NURB_CvPoint(uvCurve, t, 1, &uv) != 0) {
        return 1;
    }
    VK_Util_ClampToSfRange(sf, &uv.x, &uv.y);
    return VK_NURB_CalcPtNurbSf(sf, uv.x, uv.y, 1, 1, out);
}

short VK_NURB_MatchSfParamRange(VK_SURFACE* sf, double u0, double u1, double v0, double v1) {
    double a0, a1, b0, b1;
    VK_Util_GetSfParamRange(sf, &a0, &a1, &b0, &b1);
    const bool uDiffers = a0 != u0 || a1 != u1;
    const bool vDiffers = b0 != v0 || b1 != v1;
    if (!uDiffers && !vDiffers) {
        return 0;
    }
    const short mode = uDiffers && vDiffers ? 3 : (uDiffers ? 1 : 2);
    return VK_Util_ReparamSfKnots(sf, {u0, u1, v0, v1}, mode);
}
