// Knot-vector operations: span counts, splitting, repetition, merging and
// unions of several vectors.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curvanta/basis.h"
#include "curvanta/records.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Length of the run of exactly equal knots starting at i < end, not reaching
// end; at least 1, so that every walk moves on.
int runLength(const double* U, int i, int end) {
    int j = i + 1;
    while (j < end && U[j] == U[i]) {
        ++j;
    }
    return j - i;
}

void append(VK_ARRAY1D<double>* list, double value, int times) {
    for (int t = 0; t < times; ++t) {
        list->data[++list->last] = value;
    }
}

// Union of knot vectors; with a tolerance, knots within it are one knot and
// are set to their mean in place.
short unionKnots(VK_ARRAY1D<double>* const* K, int c, bool tolerant, double tol,
                 VK_ARRAY1D<double>*** lists, vk_mem* pool) {
    ScratchPool scratch;
    int* idx = Alloc1DInt(c, scratch);
    int* mult = Alloc1DInt(c, scratch);
    int room = 0;
    for (int v = 0; v <= c; ++v) {
        room += K[v]->last;
    }
    VK_ARRAY1D<double>** out = idx && mult ? Alloc1DRealRecSet(room, c, pool) : nullptr;
    if (!out) {
        return 1;
    }
    // Knots within the tolerance are one; equal knots always are, so that a
    // tolerance of zero or below (or not a number) still moves on.
    const double eq = tolerant ? tol : VK_ZERO_TOL;
    auto joins = [eq](double knot, double g) { return knot == g || std::fabs(knot - g) < eq; };
    for (int v = 0; v <= c; ++v) {
        idx[v] = 0;
        out[v]->last = -1;
    }
    auto active = [&](int v) { return idx[v] <= K[v]->last; };
    for (;;) {
        bool more = false;
        for (int v = 0; v <= c; ++v) {
            more = more || idx[v] < K[v]->last;
        }
        if (!more) {
            break;
        }
        double g = std::numeric_limits<double>::infinity();
        for (int v = 0; v <= c; ++v) {
            if (active(v)) {
                g = std::min(g, K[v]->data[idx[v]]);
            } else if (tolerant) {
                return 1; // this vector ended before the others
            }
        }
        int h = 0;
        double sum = 0.0;
        int members = 0;
        for (int v = 0; v <= c; ++v) {
            mult[v] = 0;
            if (!active(v) || !joins(K[v]->data[idx[v]], g)) {
                continue;
            }
            sum += K[v]->data[idx[v]];
            ++members;
            mult[v] = runLength(K[v]->data, idx[v], K[v]->last + 1);
            idx[v] += mult[v];
            h = std::max(h, mult[v]);
        }
        if (members == 0) {
            return 1; // knots that do not compare (not numbers)
        }
        double value = g;
        if (tolerant) {
            value = sum / members;
            for (int v = 0; v <= c; ++v) {
                const double* U = K[v]->data;
                if (mult[v] > 0 && std::fabs(U[idx[v] - 1] - value) < tol) {
                    std::fill(K[v]->data + idx[v] - mult[v], K[v]->data + idx[v], value);
                }
            }
        }
        for (int v = 0; v <= c; ++v) {
            append(out[v], value, h - mult[v]);
        }
    }
    *lists = out;
    return 0;
}

} // namespace

short VK_NURB_CountSpans(const VK_ARRAY1D<double>* knots, int p, int* count) {
    const double* U = knots->data;
    int n = 0;
    for (int i = p; i <= knots->last - p - 1; ++i) {
        n += U[i] != U[i + 1] ? 1 : 0;
    }
    *count = n;
    return 0;
}

short VK_NURB_SplitWidestSpans(VK_ARRAY1D<double>* knots, int s, int k) {
    double* U = knots->data;
    int m = knots->last;
    for (int pass = 0; pass < k; ++pass) {
        int widest = -1;
        double width = 0.0;
        for (int i = s; i <= m - s - 1; ++i) {
            if (U[i + 1] - U[i] > width) {
                width = U[i + 1] - U[i];
                widest = i;
            }
        }
        if (widest < 0) {
            break;
        }
        std::copy_backward(U + widest + 1, U + m + 1, U + m + 2);
        U[widest + 1] = 0.5 * (U[widest] + U[widest + 2]);
        ++m;
    }
    knots->last = m;
    return 0;
}

short VK_NURB_RepeatInteriorKnots(const VK_ARRAY1D<double>* knots, int p, int t,
                                  VK_ARRAY1D<double>* out) {
    const double* U = knots->data;
    const int end = knots->last - p;
    int count = -1;
    for (int i = p + 1; i < end;) {
        const int s = runLength(U, i, end);
        if (t > p - s) {
            return 1;
        }
        for (int r = 0; r < t; ++r) {
            out->data[++count] = U[i];
        }
        i += s;
    }
    out->last = count;
    return 0;
}

short VK_NURB_MergeKnots(VK_ARRAY1D<double>* A, VK_ARRAY1D<double>* B, int p,
                         VK_ARRAY1D<double>* addToA, VK_ARRAY1D<double>* addToB) {
    const int mA = A->last;
    const int mB = B->last;
    const double* a = A->data;
    const double* b = B->data;
    if (std::fabs(a[0] - b[0]) > VK_ZERO_TOL || std::fabs(a[mA] - b[mB]) > VK_ZERO_TOL) {
        if (a[mA] - a[0] <= b[mB] - b[0]) {
            VK_Util_ReparamKnots(A, p, b[0], b[mB]);
        } else {
            VK_Util_ReparamKnots(B, p, a[0], a[mA]);
        }
    }
    addToA->last = -1;
    addToB->last = -1;
    const int endA = mA - p;
    const int endB = mB - p;
    int ia = p + 1;
    int ib = p + 1;
    // An exhausted vector rests on its end knot, above every interior knot of
    // the other.
    const double inf = std::numeric_limits<double>::infinity();
    auto at = [&](const double* U, int i, int end) { return i < end ? U[i] : inf; };
    while (ia < endA || ib < endB) {
        const int before = ia + ib;
        if (ia < endA && ib < endB && std::fabs(a[ia] - b[ib]) < VK_ZERO_TOL) {
            const int sa = runLength(a, ia, endA);
            const int sb = runLength(b, ib, endB);
            if (sb > sa) {
                append(addToA, b[ib], sb - sa);
            } else if (sa > sb) {
                append(addToB, a[ia], sa - sb);
            }
            ia += sa;
            ib += sb;
        }
        if (ia < endA && at(a, ia, endA) < at(b, ib, endB)) {
            const int sa = runLength(a, ia, endA);
            append(addToB, a[ia], sa);
            ia += sa;
        }
        if (ib < endB && at(b, ib, endB) < at(a, ia, endA)) {
            const int sb = runLength(b, ib, endB);
            append(addToA, b[ib], sb);
            ib += sb;
        }
        if (ia + ib == before) {
            break; // knots that do not compare (not numbers)
        }
    }
    return 0;
}

short VK_NURB_UnionKnots(VK_ARRAY1D<double>* const* K, int c, VK_ARRAY1D<double>*** lists,
                         vk_mem* pool) {
    return unionKnots(K, c, false, 0.0, lists, pool);
}

short VK_NURB_UnionKnotsTol(VK_ARRAY1D<double>* const* K, int c, double tol,
                            VK_ARRAY1D<double>*** lists, vk_mem* pool) {
    return unionKnots(K, c, true, tol, lists, pool);
}
