// Arc length of a curve between two parameters: closed forms for lines and
// arcs, and adaptive Gauss-Legendre quadrature of the speed on each Bezier
// piece otherwise.
#include <algorithm>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/conversion.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/records.h"
#include "knot_runs.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Eight-point Gauss-Legendre on [0, 1]: exact for polynomials up to degree
// 15, so a cubic piece's speed is integrated to rounding in one or two
// halvings.
constexpr int kNodes = 8;
constexpr double kX[kNodes] = {0.019855071751231884, 0.10166676129318664, 0.2372337950418355,
                               0.40828267875217511,  0.59171732124782495, 0.7627662049581645,
                               0.89833323870681336,  0.98014492824876809};
constexpr double kW[kNodes] = {0.050614268145188129, 0.11119051722668724, 0.15685332293894363,
                               0.181341891689181,    0.181341891689181,   0.15685332293894363,
                               0.11119051722668724,  0.050614268145188129};
// Halvings of one piece before its estimate is taken as it stands.
constexpr int kMaxDepth = 40;

// The speed |C'(s)| of one Bezier piece at s in [0, 1], by de Casteljau on
// its (homogeneous) points: the last two points of the scheme give the
// derivative.
class Piece {
public:
    Piece(const VK_CPOINT* P, int p) : p_(p) {
        rational_ = false;
        for (int i = 0; i <= p; ++i) {
            // A point without weight is its own homogeneous form with weight
            // 1; one without z lies at z 0.
            rational_ = rational_ || P[i].w != VK_NO_WEIGHT;
            pts_[i][0] = P[i].x;
            pts_[i][1] = P[i].y;
            pts_[i][2] = P[i].z == VK_NO_Z ? 0.0 : P[i].z;
            pts_[i][3] = P[i].w == VK_NO_WEIGHT ? 1.0 : P[i].w;
        }
    }
    double speed(double s) const {
        double b[VK_MAX_DEGREE + 1][4];
        std::copy(&pts_[0][0], &pts_[0][0] + 4 * (p_ + 1), &b[0][0]);
        const double t = 1.0 - s;
        for (int level = p_; level > 1; --level) {
            for (int i = 0; i < level; ++i) {
                for (int c = 0; c < 4; ++c) {
                    b[i][c] = t * b[i][c] + s * b[i + 1][c];
                }
            }
        }
        double A[4], D[4];
        for (int c = 0; c < 4; ++c) {
            D[c] = p_ * (b[1][c] - b[0][c]);
            A[c] = t * b[0][c] + s * b[1][c];
        }
        if (!rational_) {
            return std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
        }
        // (A' w - A w') / w^2 for the Cartesian derivative.
        const double w = A[3], w2 = w * w;
        const double x = (D[0] * w - A[0] * D[3]) / w2, y = (D[1] * w - A[1] * D[3]) / w2,
                     z = (D[2] * w - A[2] * D[3]) / w2;
        return std::sqrt(x * x + y * y + z * z);
    }
    double gauss(double a, double b) const {
        double sum = 0.0;
        for (int k = 0; k < kNodes; ++k) {
            sum += kW[k] * speed(a + (b - a) * kX[k]);
        }
        return sum * (b - a);
    }
    // The integral over [a, b], whose estimate is `whole`, within tol.
    double integrate(double a, double b, double whole, double tol, int depth) const {
        const double m = 0.5 * (a + b);
        const double left = gauss(a, m), right = gauss(m, b);
        const double both = left + right;
        if (std::fabs(both - whole) <= tol || depth >= kMaxDepth || !(m > a && m < b)) {
            return both;
        }
        return integrate(a, m, left, 0.5 * tol, depth + 1) +
               integrate(m, b, right, 0.5 * tol, depth + 1);
    }

private:
    int p_;
    bool rational_;
    double pts_[VK_MAX_DEGREE + 1][4];
};

} // namespace

short VK_NURB_CvLength(const VK_CURVE* cv, double t0, double t1, double tol, short mode,
                       double* length) {
    if (!curveSizesOk(cv) || !length || cv->degree < 1 || std::isnan(t0) || std::isnan(t1)) {
        return 1;
    }
    if (std::fabs(t1 - t0) < 1e-12) {
        *length = 0.0;
        return 0;
    }
    ScratchPool scratch;
    VK_CURVE* segment = AllocCvStruct(scratch);
    // Extracted into another record, so the source is only read.
    if (!segment || VK_NURB_ExtractCvsegNurbCv(const_cast<VK_CURVE*>(cv), std::min(t0, t1),
                                               std::max(t0, t1), segment, scratch, scratch) != 0) {
        return 1;
    }
    double d;
    VK_NURB_CvBoxDiagonal(segment, &d);
    VK_POINT A, B, startDir, normal;
    double radius, sweep;
    short kind;
    if (VK_NURB_CheckLineOrArc(segment, 1e-9 * d, &A, &B, &startDir, &normal, &radius, &sweep,
                               &kind) != 0) {
        return 1;
    }
    if (kind == VK_SHAPE_LINE) {
        *length = std::sqrt(B.x * B.x + B.y * B.y + B.z * B.z);
        return 0;
    }
    if (kind == VK_SHAPE_ARC) {
        *length = sweep * M_PI / 180.0 * radius;
        return 0;
    }
    if (mode != 1 && mode != 2) {
        return 1;
    }
    // A tolerance of nothing (or not a number) cannot be met: refused, not
    // taken for a length of 0.
    const double asked = mode == 1 ? tol : tol * d;
    if (!std::isfinite(asked) || !(asked > 0.0)) {
        return 1;
    }
    int spans;
    VK_NURB_CountSpans(segment->knots, segment->degree, &spans);
    const double segTol = asked / std::max(spans, 1);
    // Every interior knot raised to multiplicity p cuts the segment into its
    // Bezier segments.
    const int p = segment->degree;
    const double* U = segment->knots->data;
    const int m = segment->knots->last;
    VK_ARRAY1D<double>* X = AllocRealArr(std::max(spans * p, 1), scratch);
    if (!X) {
        return 1;
    }
    X->last = -1;
    forEachRun(U, p + 1, m - p - 1, [&](int i, int j) {
        for (int r = j - i + 1; r < p; ++r) {
            X->data[++X->last] = U[i];
        }
    });
    if (X->last >= 0 && VK_NURB_RefineNurbCvWKnt(segment, X, segment, scratch, scratch) != 0) {
        return 1;
    }
    // The span beginning at knot j has the Bezier points j - p..j.
    double sum = 0.0;
    const double* V = segment->knots->data;
    for (int j = p; j < segment->knots->last - p; ++j) {
        if (!(V[j] < V[j + 1])) {
            continue;
        }
        const Piece piece(segment->cpts->data + j - p, p);
        const double seg = piece.integrate(0.0, 1.0, piece.gauss(0.0, 1.0), segTol, 0);
        if (!std::isfinite(seg)) {
            *length = sum;
            return 1;
        }
        sum += seg;
    }
    *length = sum;
    return 0;
}
