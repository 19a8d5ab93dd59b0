#include "curvanta/flatness.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"

using namespace curvanta::detail;

namespace {

double dist3(const VK_POINT& a, const VK_POINT& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

VK_POINT cross3(const VK_POINT& a, const VK_POINT& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot3(const VK_POINT& a, const VK_POINT& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VK_POINT sub3(const VK_POINT& a, const VK_POINT& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A row or column of the net as a curve of its own, for the straightness
// test of a net that has collapsed into one curve.
bool lineIsStraight(const VK_SURFACE* sf, bool alongV, double tol) {
    VK_CPOINT** net = sf->net->rows;
    const int last = alongV ? sf->net->lastCol : sf->net->lastRow;
    std::vector<VK_CPOINT> pts(last + 1);
    for (int k = 0; k <= last; ++k) {
        pts[k] = alongV ? net[0][k] : net[k][0];
    }
    VK_ARRAY1D<VK_CPOINT> rec{last, pts.data()};
    VK_CURVE cv{};
    cv.cpts = &rec;
    cv.degree = alongV ? sf->degreeV : sf->degreeU;
    cv.knots = alongV ? sf->knotsV : sf->knotsU;
    return VK_Util_IsCvStraight(&cv, tol) != 0;
}

// Mean normal of the four corner normals, oriented by the longest; false
// when it has no length.
bool meanNormal(const VK_POINT N[4], VK_POINT* mean) {
    int ref = 0;
    double best = dot3(N[0], N[0]);
    for (int k = 1; k < 4; ++k) {
        const double len = dot3(N[k], N[k]);
        if (len > best) {
            best = len;
            ref = k;
        }
    }
    VK_POINT m{0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        const double s = dot3(N[k], N[ref]) < 0.0 ? -0.25 : 0.25;
        m.x += s * N[k].x;
        m.y += s * N[k].y;
        m.z += s * N[k].z;
    }
    VK_POINT unit;
    double length;
    if (VK_Util_UnitVec(m, &unit, &length) != 0) {
        return false;
    }
    *mean = unit;
    return true;
}

short checkPoles(const VK_SURFACE* sf, double tol, short* accept, short* direction) {
    VK_CPOINT** net = sf->net->rows;
    const int R = sf->net->lastRow;
    const int K = sf->net->lastCol;
    auto P = [&](int i, int j) { return toPoint(net[i][j]); };

    if (VK_Util_IsSfClosed(sf, 1)) {
        for (int j = 0; j <= K; ++j) {
            for (int i = 1; i <= R; ++i) {
                if (dist3(P(i, j), P(i - 1, j)) > VK_POINT_TOL) {
                    *accept = 0;
                    *direction = 2;
                    return 0;
                }
            }
        }
        // Every row is the same curve in v: flat when that curve is straight.
        if (lineIsStraight(sf, true, tol)) {
            *accept = 1;
        } else {
            *accept = 0;
            *direction = 1;
        }
        return 0;
    }
    if (VK_Util_IsSfClosed(sf, 2)) {
        for (int i = 0; i <= R; ++i) {
            for (int j = 1; j <= K; ++j) {
                if (dist3(P(i, j), P(i, j - 1)) > VK_POINT_TOL) {
                    *accept = 0;
                    *direction = 1;
                    return 0;
                }
            }
        }
        if (lineIsStraight(sf, false, tol)) {
            *accept = 1;
        } else {
            *accept = 0;
            *direction = 2;
        }
        return 0;
    }

    const VK_POINT P00 = P(0, 0), P10 = P(R, 0), P01 = P(0, K), P11 = P(R, K);
    *accept = 1;
    std::vector<double> dist(static_cast<size_t>(R + 1) * (K + 1));
    if ((VK_Util_IsSfEdgeCollapsed(sf, 1) && VK_Util_IsSfEdgeCollapsed(sf, 2)) ||
        (VK_Util_IsSfEdgeCollapsed(sf, 3) && VK_Util_IsSfEdgeCollapsed(sf, 4))) {
        const double H = dist3(P10, P00), F = dist3(P11, P01);
        const double G = dist3(P01, P00), E = dist3(P11, P10);
        *accept = 0;
        if (H < VK_POINT_TOL && F < VK_POINT_TOL && G < VK_POINT_TOL && E < VK_POINT_TOL) {
            if (VK_Util_IsSfCollapsed(sf)) {
                *accept = 1;
            } else {
                *direction = 1;
            }
        } else if (H < VK_POINT_TOL && F < VK_POINT_TOL) {
            *direction = 1;
        } else if (G < VK_POINT_TOL && E < VK_POINT_TOL) {
            *direction = 2;
        }
        return 0;
    }

    VK_POINT N[4] = {cross3(sub3(P10, P00), sub3(P01, P00)), cross3(sub3(P10, P00), sub3(P11, P10)),
                     cross3(sub3(P11, P01), sub3(P01, P00)),
                     cross3(sub3(P11, P01), sub3(P11, P10))};
    VK_POINT n;
    if (!meanNormal(N, &n)) {
        double u0, u1, v0, v1;
        VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
        const double us[2] = {u0 + 0.01 * (u1 - u0), u1 - 0.01 * (u1 - u0)};
        const double vs[2] = {v0 + 0.01 * (v1 - v0), v1 - 0.01 * (v1 - v0)};
        for (int k = 0; k < 4; ++k) {
            VK_POINT pt, du, dv, nk;
            if (VK_NURB_SfPtNorm(sf, us[k & 1], vs[k >> 1], 1, 1, &pt, &du, &dv, &nk) != 0) {
                return 1;
            }
            N[k] = nk;
        }
        if (!meanNormal(N, &n)) {
            *accept = 1;
            return 1;
        }
    }

    const VK_POINT C{0.25 * (P00.x + P10.x + P01.x + P11.x), 0.25 * (P00.y + P10.y + P01.y + P11.y),
                     0.25 * (P00.z + P10.z + P01.z + P11.z)};
    const double d = -dot3(n, C);
    bool planar = true;
    for (int i = 0; i <= R; ++i) {
        for (int j = 0; j <= K; ++j) {
            const double e = std::fabs(dot3(n, P(i, j)) + d);
            dist[static_cast<size_t>(i) * (K + 1) + j] = e;
            planar = planar && e <= tol;
        }
    }
    if (!planar) {
        double columns = 0.0, rows = 0.0;
        for (int j = 0; j <= K; ++j) {
            double lo = dist[j], hi = dist[j];
            for (int i = 1; i <= R; ++i) {
                lo = std::min(lo, dist[static_cast<size_t>(i) * (K + 1) + j]);
                hi = std::max(hi, dist[static_cast<size_t>(i) * (K + 1) + j]);
            }
            columns += hi - lo;
        }
        for (int i = 0; i <= R; ++i) {
            const double* row = &dist[static_cast<size_t>(i) * (K + 1)];
            const auto [lo, hi] = std::minmax_element(row, row + K + 1);
            rows += *hi - *lo;
        }
        *accept = 0;
        *direction = columns / (K + 1) > rows / (R + 1) ? 2 : 1;
        return 0;
    }

    double devU = 0.0, devV = 0.0, e;
    for (int i = 1; i < R; ++i) {
        if (VK_Util_DistPtSeg(P(i, 0), P00, P10, &e) != 0) {
            return 1;
        }
        devU = std::max(devU, e);
        if (VK_Util_DistPtSeg(P(i, K), P01, P11, &e) != 0) {
            return 1;
        }
        devU = std::max(devU, e);
    }
    for (int j = 1; j < K; ++j) {
        if (VK_Util_DistPtSeg(P(0, j), P00, P01, &e) != 0) {
            return 1;
        }
        devV = std::max(devV, e);
        if (VK_Util_DistPtSeg(P(R, j), P10, P11, &e) != 0) {
            return 1;
        }
        devV = std::max(devV, e);
    }
    if (devU > tol || devV > tol) {
        *accept = 0;
        *direction = devU > devV ? 2 : 1;
    }
    return 0;
}

} // namespace

short VK_NURB_SfPtNorm(const VK_SURFACE* sf, double u, double v, short sideU, short sideV,
                       VK_POINT* point, VK_POINT* du, VK_POINT* dv, VK_POINT* normal) {
    VK_POINT rows[2][2];
    VK_POINT* ptrs[2] = {rows[0], rows[1]};
    if (VK_NURB_SfDerivs(sf, u, v, sideU, sideV, 0, 1, 1, ptrs) != 0) {
        return 1;
    }
    // Each output as far as the computation gets: the point, the unit
    // partials, then the unit normal.
    *point = rows[0][0];
    VK_POINT su, sv, n;
    double lu, lv, ln;
    if (VK_Util_UnitVec(rows[1][0], &su, &lu) != 0 || lu <= 1e-10) {
        return 1;
    }
    *du = su;
    if (VK_Util_UnitVec(rows[0][1], &sv, &lv) != 0 || lv <= 1e-10) {
        return 1;
    }
    *dv = sv;
    if (VK_Util_UnitVec(cross3(su, sv), &n, &ln) != 0 || ln <= 1e-12) {
        return 1;
    }
    *normal = n;
    return 0;
}

short VK_NURB_CheckSfPoles(const VK_SURFACE* sf, double tol, short* accept, short* direction) {
    if (!sf || !sf->net || !sf->net->rows || sf->net->lastRow < 0 || sf->net->lastCol < 0) {
        return 1;
    }
    try {
        return checkPoles(sf, tol, accept, direction);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
