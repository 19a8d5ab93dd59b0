#include "curvanta/surface_grids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "curvanta/knot_ops.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// Tolerance of the joins of composite_patch.
constexpr double kJoinTol = 1e-12;

bool clampedSurface(const VK_SURFACE* sf) {
    return surfaceSizesOk(sf) &&
           clampedKnots(sf->knotsU->data, sf->knotsU->last, sf->degreeU, sf->degreeU) &&
           clampedKnots(sf->knotsV->data, sf->knotsV->last, sf->degreeV, sf->degreeV);
}

// The surface raised by du in u and dv in v into a new heap record.
VK_SURFACE* raised(VK_SURFACE* sf, int du, int dv) {
    VK_SURFACE* out = bsp_sfnew();
    if (!out || VK_NURB_ElevateDegNurbSf(sf, du, 1, out, nullptr, nullptr) != 0 ||
        (dv > 0 && VK_NURB_ElevateDegNurbSf(out, dv, 2, out, nullptr, nullptr) != 0)) {
        bsp_sfdel(out);
        return nullptr;
    }
    return out;
}

// Every patch raised to the largest degrees of the grid, in place of the old
// one; false for a missing or malformed patch or a failed elevation.
bool unifyDegrees(VK_SURFACE*** grid, int rows, int cols) {
    int pu = 0;
    int pv = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (!clampedSurface(grid[i][j])) {
                return false;
            }
            pu = std::max(pu, grid[i][j]->degreeU);
            pv = std::max(pv, grid[i][j]->degreeV);
        }
    }
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            VK_SURFACE* sf = grid[i][j];
            if (sf->degreeU == pu && sf->degreeV == pv) {
                continue;
            }
            VK_SURFACE* up = raised(sf, pu - sf->degreeU, pv - sf->degreeV);
            if (!up) {
                return false;
            }
            bsp_sfdel(sf);
            grid[i][j] = up;
        }
    }
    return true;
}

// A net point in homogeneous form, a plain point with weight 1.
VK_CPOINT weighted(const VK_CPOINT& P) {
    const VK_POINT X = toPoint(P);
    return hasW(P.w) ? VK_CPOINT{P.x, P.y, hasZ(P.z) ? P.z : 0.0, P.w}
                     : VK_CPOINT{X.x, X.y, X.z, 1.0};
}

bool samePoint(const VK_CPOINT& a, const VK_CPOINT& b, double tol) {
    const VK_CPOINT A = weighted(a);
    const VK_CPOINT B = weighted(b);
    return distance(toPoint(A), toPoint(B)) <= tol &&
           std::fabs(A.w - B.w) <= 1e-9 * std::max(std::fabs(A.w), std::fabs(B.w));
}

bool sameKnots(const VK_ARRAY1D<double>* a, const VK_ARRAY1D<double>* b, double tol) {
    if (a->last != b->last) {
        return false;
    }
    for (int k = 0; k <= a->last; ++k) {
        if (!(std::fabs(a->data[k] - b->data[k]) <= tol)) {
            return false;
        }
    }
    return true;
}

// Whether the patches form one grid that can be concatenated: equal sizes
// and knots along every grid row and column, ranges that continue, and
// boundary rows and columns shared by neighbours.
bool isSharedGrid(VK_SURFACE*** grid, int rows, int cols) {
    VK_BOX box = kEmptyBox;
    double knotSize = 1.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const VK_SURFACE* sf = grid[i][j];
            for (int r = 0; r <= sf->net->lastRow; ++r) {
                for (int c = 0; c <= sf->net->lastCol; ++c) {
                    growBox(box, toPoint(sf->net->rows[r][c]));
                }
            }
            for (const VK_ARRAY1D<double>* K : {sf->knotsU, sf->knotsV}) {
                knotSize = std::max({knotSize, std::fabs(K->data[0]), std::fabs(K->data[K->last])});
            }
        }
    }
    const double diagonal =
        distance({box.xmin, box.ymin, box.zmin}, {box.xmax, box.ymax, box.zmax});
    const double ptTol = std::max(VK_POINT_TOL, 1e-9 * diagonal);
    const double knotTol = 1e-9 * knotSize;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const VK_SURFACE* sf = grid[i][j];
            if (!sameKnots(sf->knotsU, grid[i][0]->knotsU, knotTol) ||
                !sameKnots(sf->knotsV, grid[0][j]->knotsV, knotTol)) {
                return false;
            }
            if (i > 0) {
                const VK_SURFACE* prev = grid[i - 1][j];
                const double end = prev->knotsU->data[prev->knotsU->last];
                if (!(std::fabs(sf->knotsU->data[0] - end) <= knotTol)) {
                    return false;
                }
                for (int c = 0; c <= sf->net->lastCol; ++c) {
                    if (!samePoint(sf->net->rows[0][c], prev->net->rows[prev->net->lastRow][c],
                                   ptTol)) {
                        return false;
                    }
                }
            }
            if (j > 0) {
                const VK_SURFACE* prev = grid[i][j - 1];
                const double end = prev->knotsV->data[prev->knotsV->last];
                if (!(std::fabs(sf->knotsV->data[0] - end) <= knotTol)) {
                    return false;
                }
                for (int r = 0; r <= sf->net->lastRow; ++r) {
                    if (!samePoint(sf->net->rows[r][0], prev->net->rows[r][prev->net->lastCol],
                                   ptTol)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// The knots of the patches along one grid direction one after the other:
// the first p + 1 of the first patch, each patch's knots from p + 1 on
// except its last, then the last knot once more.
void concatKnots(const std::vector<const VK_ARRAY1D<double>*>& parts, int p, double* out) {
    int k = 0;
    for (int i = 0; i <= p; ++i) {
        out[k++] = parts[0]->data[i];
    }
    for (const VK_ARRAY1D<double>* K : parts) {
        for (int i = p + 1; i < K->last; ++i) {
            out[k++] = K->data[i];
        }
    }
    out[k] = out[k - 1];
}

// Inner knot runs of a vector, values within tol counting as one.
struct Run {
    double value;
    int mult;
};

std::vector<Run> innerRuns(const VK_ARRAY1D<double>* K, int p, double tol) {
    std::vector<Run> runs;
    for (int i = p + 1; i <= K->last - p - 1; ++i) {
        if (!runs.empty() && std::fabs(K->data[i] - runs.back().value) < tol) {
            ++runs.back().mult;
        } else {
            runs.push_back({K->data[i], 1});
        }
    }
    return runs;
}

int countNear(const std::vector<Run>& runs, double value, double tol) {
    int n = 0;
    for (const Run& r : runs) {
        n += std::fabs(r.value - value) < tol ? r.mult : 0;
    }
    return n;
}

// Both surfaces given the union of their inner knots in one direction.
bool arrangeKnots(VK_SURFACE* S1, VK_SURFACE* S2, short direction) {
    auto knots = [direction](VK_SURFACE* s) { return direction == 1 ? s->knotsU : s->knotsV; };
    auto degree = [direction](VK_SURFACE* s) { return direction == 1 ? s->degreeU : s->degreeV; };
    const VK_ARRAY1D<double>* K1 = knots(S1);
    const VK_ARRAY1D<double>* K2 = knots(S2);
    const double tol = 0.001 / K1->last;
    if (!(std::fabs(K1->data[0] - K2->data[0]) < tol) ||
        !(std::fabs(K1->data[K1->last] - K2->data[K2->last]) < tol)) {
        return false;
    }
    const std::vector<Run> r1 = innerRuns(K1, degree(S1), tol);
    const std::vector<Run> r2 = innerRuns(K2, degree(S2), tol);
    std::vector<Run> all = r1;
    for (const Run& r : r2) {
        auto same = std::find_if(all.begin(), all.end(),
                                 [&](const Run& a) { return std::fabs(a.value - r.value) < tol; });
        if (same == all.end()) {
            all.push_back(r);
        } else {
            same->mult = std::max(same->mult, r.mult);
        }
    }
    for (VK_SURFACE* sf : {S1, S2}) {
        const std::vector<Run>& own = sf == S1 ? r1 : r2;
        for (const Run& u : all) {
            for (int have = countNear(own, u.value, tol); have < u.mult; ++have) {
                if (VK_NURB_InsertKntNurbSf(sf, u.value, 1, direction, sf, nullptr, nullptr) != 0) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The concatenation of a checked grid whose patches have equal degrees.
VK_SURFACE* concatGrid(VK_SURFACE*** grid, int count, int n) {
    const int pu = grid[0][0]->degreeU;
    const int pv = grid[0][0]->degreeV;
    std::vector<int> rowAt(count + 1, 0);
    std::vector<int> colAt(n + 1, 0);
    for (int i = 0; i < count; ++i) {
        rowAt[i + 1] = rowAt[i] + grid[i][0]->net->lastRow;
    }
    for (int j = 0; j < n; ++j) {
        colAt[j + 1] = colAt[j] + grid[0][j]->net->lastCol;
    }
    if (rowAt[count] > 0x3fffffff || colAt[n] > 0x3fffffff) {
        return nullptr;
    }
    VK_SURFACE* sf = bsp_sfnew(rowAt[count] + 1, pu + 1, colAt[n] + 1, pv + 1);
    if (!sf) {
        return nullptr;
    }
    bool rational = false;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < n; ++j) {
            rational = rational || VK_Util_IsRationalSf(grid[i][j]);
        }
    }
    std::vector<const VK_ARRAY1D<double>*> us, vs;
    for (int i = 0; i < count; ++i) {
        us.push_back(grid[i][0]->knotsU);
    }
    for (int j = 0; j < n; ++j) {
        vs.push_back(grid[0][j]->knotsV);
    }
    concatKnots(us, pu, sf->knotsU->data);
    concatKnots(vs, pv, sf->knotsV->data);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < n; ++j) {
            const VK_ARRAY2D<VK_CPOINT>* net = grid[i][j]->net;
            for (int r = 0; r <= net->lastRow; ++r) {
                for (int c = 0; c <= net->lastCol; ++c) {
                    const VK_CPOINT& P = net->rows[r][c];
                    sf->net->rows[rowAt[i] + r][colAt[j] + c] = rational ? weighted(P) : P;
                }
            }
        }
    }
    return sf;
}

} // namespace

short composite_patch(int a, int b, VK_SURFACE*** grid, VK_SURFACE** out) {
    *out = nullptr;
    if (a < 1 || b < 1 || !grid || !unifyDegrees(grid, b, a)) {
        return 1;
    }
    VK_SURFACE* whole = nullptr;
    for (int i = 0; i < b; ++i) {
        VK_SURFACE* row = bsp_sfcopy(grid[i][0]);
        for (int j = 1; row && j < a; ++j) {
            if (VK_NURB_JoinSfAtCommon(row, grid[i][j], 1, kJoinTol, row, nullptr) != 0) {
                bsp_sfdel(row);
                row = nullptr;
            }
        }
        if (row && whole && VK_NURB_JoinSfAtCommon(whole, row, 2, kJoinTol, whole, nullptr) != 0) {
            bsp_sfdel(row);
            row = nullptr;
        }
        if (!row) {
            bsp_sfdel(whole);
            return 1;
        }
        if (whole) {
            bsp_sfdel(row);
        } else {
            whole = row;
        }
    }
    *out = whole;
    return 0;
}

void composite_patch2(int count, int n, VK_SURFACE*** grid, VK_SURFACE** out) {
    *out = nullptr;
    if (count < 1 || n < 1 || !grid || !unifyDegrees(grid, count, n)) {
        return;
    }
    try {
        if (isSharedGrid(grid, count, n)) {
            *out = concatGrid(grid, count, n);
        }
    } catch (const std::bad_alloc&) {
        *out = nullptr;
    }
}

VK_SURFACE** ArrangeSfSameDeg(const VK_SURFACE* S1, const VK_SURFACE* S2) {
    if (!surfaceSizesOk(S1) || !surfaceSizesOk(S2)) {
        return nullptr;
    }
    VK_SURFACE** pair = Alloc1DPtSf(1, nullptr);
    if (!pair) {
        return nullptr;
    }
    pair[0] = bsp_sfcopy(S1);
    pair[1] = pair[0] ? bsp_sfcopy(S2) : nullptr;
    bool ok = pair[1] != nullptr;
    for (short direction = 1; ok && direction <= 2; ++direction) {
        auto degree = [direction](VK_SURFACE* s) {
            return direction == 1 ? s->degreeU : s->degreeV;
        };
        const int d0 = degree(pair[0]);
        const int d1 = degree(pair[1]);
        if (d0 != d1) {
            VK_SURFACE* low = d0 < d1 ? pair[0] : pair[1];
            ok = VK_NURB_ElevateDegNurbSf(low, std::abs(d0 - d1), direction, low, nullptr,
                                          nullptr) == 0;
        }
    }
    if (!ok) {
        bsp_sfdel(pair[0]);
        bsp_sfdel(pair[1]);
        std::free(pair);
        return nullptr;
    }
    return pair;
}

short ArrangeSfSameKnot(VK_SURFACE* S1, VK_SURFACE* S2) {
    if (!surfaceSizesOk(S1) || !surfaceSizesOk(S2)) {
        return 1;
    }
    try {
        return arrangeKnots(S1, S2, 1) && arrangeKnots(S1, S2, 2) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
