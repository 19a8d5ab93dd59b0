// Averaged knots for interpolation and approximation, and the parameters of a
// grid of points.
#include "curvanta/fit_knots.h"

#include <algorithm>
#include <cmath>

#include "curvanta/vector.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

double mean(const double* t, int from, int count) {
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        s += t[from + i];
    }
    return s / count;
}

double gridDistance(const void* const* rows, short type, int i0, int j0, int i1, int j1) {
    double d;
    if (type == 1) {
        const auto* const* G = reinterpret_cast<const VK_POINT* const*>(rows);
        VK_Util_DistPtPt(G[i0][j0], G[i1][j1], &d);
    } else {
        const auto* const* G = reinterpret_cast<const VK_CPOINT* const*>(rows);
        VK_Util_DistCPt4D(G[i0][j0], G[i1][j1], &d);
    }
    return d;
}

// Parameters along one direction of the grid: count + 1 parameters from
// lines lines + 1 of them; point (k, line) is at(k, line) in grid indexes.
template <class At>
bool lineParams(const void* const* rows, short type, short kind, int count, int lines, At at,
                double* out, double* d) {
    out[0] = 0.0;
    out[count] = 1.0;
    for (int k = 1; k < count; ++k) {
        out[k] = 0.0;
    }
    if (kind == 1) {
        for (int k = 1; k < count; ++k) {
            out[k] = k * (1.0 / count);
        }
        return true;
    }
    int used = 0;
    for (int l = 0; l <= lines; ++l) {
        double S = 0.0;
        for (int k = 1; k <= count; ++k) {
            int i0, j0, i1, j1;
            at(k - 1, l, &i0, &j0);
            at(k, l, &i1, &j1);
            d[k] = gridDistance(rows, type, i0, j0, i1, j1);
            if (kind == 3) {
                d[k] = std::sqrt(d[k]);
            }
            S += d[k];
        }
        if (!(S > VK_POINT_TOL)) {
            continue;
        }
        ++used;
        double c = 0.0;
        for (int k = 1; k < count; ++k) {
            c += d[k];
            out[k] += c / S;
        }
    }
    if (used == 0) {
        return false;
    }
    for (int k = 1; k < count; ++k) {
        out[k] /= used;
    }
    return true;
}

} // namespace

void VK_NURB_AvgKnots(const double* t, int n, int p, VK_ARRAY1D<double>* knots) {
    double* U = knots->data;
    for (int i = 0; i <= p; ++i) {
        U[i] = t[0];
        U[n + 1 + i] = t[n];
    }
    for (int j = 1; j <= n - p; ++j) {
        U[j + p] = mean(t, j, p);
    }
    knots->last = n + p + 1;
}

void VK_NURB_AvgKnotsEndDerivs(const double* t, int n, int p, VK_ARRAY1D<double>* knots) {
    double* U = knots->data;
    for (int i = 0; i <= p; ++i) {
        U[i] = t[0];
        U[n + 3 + i] = t[n];
    }
    for (int j = 0; j <= n - p + 1; ++j) {
        U[j + p + 1] = mean(t, j, p);
    }
    knots->last = n + p + 3;
}

short VK_NURB_ApproxKnots(const double* t, int m, int n, int p, VK_ARRAY1D<double>* knots) {
    if (m < n || n < p || p < 1) {
        return 1;
    }
    ScratchPool scratch;
    double* r = Alloc1DReal(n, scratch);
    if (!r) {
        return 1;
    }
    const double step = (m + 1.0) / (n + 1.0);
    double c = -1.0;
    int start = 0;
    for (int g = 0; g <= n; ++g) {
        c += step;
        const int end = g == n ? m : static_cast<int>(c + 0.5);
        r[g] = mean(t, start, end - start + 1);
        start = end + 1;
    }
    double* U = knots->data;
    for (int i = 0; i <= p; ++i) {
        U[i] = t[0];
        U[n + 1 + i] = t[m];
    }
    for (int j = 1; j <= n - p; ++j) {
        U[p + j] = mean(r, j, p);
    }
    knots->last = n + p + 1;
    return 0;
}

short VK_NURB_CalcGridParams(const void* const* rows, int N, int M, short pointType, short kind,
                             double* u, double* v) {
    if (!rows || N < 1 || M < 1 || kind < 1 || kind > 3 || (pointType != 1 && pointType != 2)) {
        return 1;
    }
    ScratchPool scratch;
    double* d = Alloc1DReal(std::max(N, M), scratch);
    if (!d) {
        return 1;
    }
    auto down = [](int k, int l, int* i, int* j) {
        *i = k;
        *j = l;
    };
    auto across = [](int k, int l, int* i, int* j) {
        *i = l;
        *j = k;
    };
    if (!lineParams(rows, pointType, kind, N, M, down, u, d) ||
        !lineParams(rows, pointType, kind, M, N, across, v, d)) {
        return 1;
    }
    return 0;
}
