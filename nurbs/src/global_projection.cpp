// Nearest point of a whole curve: span boxes and centroids rank and reject
// the spans, the survivors are sampled, and short Newton runs from the
// nearest samples find the foot.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/homogeneous.h"
#include "curvanta/knot_ops.h"
#include "curvanta/projection.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "projection_core.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Newton steps of the start runs.
constexpr int kStartSteps = 5;

// Samples per span w for the degree, the span count and the rationality.
int samplesPerSpan(int p, int spans, bool rational) {
    const int r = rational ? 1 : 0;
    const int third = p / 3;
    if (p == 1) {
        return 1;
    }
    if (spans == 1) {
        return 4 * third + 2 * r + 21;
    }
    if (spans <= 4) {
        return 2 * third + 2 * r + 13;
    }
    if (spans <= 10) {
        return 2 * third + 2 * r + 7;
    }
    if (spans <= 18) {
        return 2 * third + 5;
    }
    return p <= 3 ? 3 : 5;
}

// The span data of the curve into the work record, its arrays from the pool.
bool fillWork(const VK_CURVE* cv, int spans, VK_PROJWORK* work, vk_mem* pool) {
    const int p = cv->degree;
    const int m = cv->knots->last;
    const double* U = cv->knots->data;
    const int w = samplesPerSpan(p, spans, VK_Util_IsRationalCv(cv) == 1);
    double*** boxes = Alloc3DReal(spans - 1, 1, 2, pool);
    double* starts = Alloc1DReal(spans - 1, pool);
    VK_POINT* centroids = Alloc1DPt(spans - 1, pool);
    VK_POINT* samples = Alloc1DPt((w + 1) * spans, pool);
    short* sampled = Alloc1DShort(spans - 1, pool);
    if (!boxes || !starts || !centroids || !samples || !sampled) {
        return false;
    }
    int s = 0;
    for (int j = p; j < m - p && s < spans; ++j) {
        if (!(U[j] < U[j + 1])) {
            continue;
        }
        starts[s] = U[j];
        sampled[s] = 0;
        VK_BOX box = kEmptyBox;
        VK_POINT c = {0.0, 0.0, 0.0};
        for (int i = j - p; i <= j; ++i) {
            VK_POINT q;
            VK_Util_CPtToReals(cv->cpts->data[i], &q.x, &q.y, &q.z);
            growBox(box, q);
            c = add(c, q);
        }
        boxes[s][0][0] = box.xmin;
        boxes[s][0][1] = box.ymin;
        boxes[s][0][2] = box.zmin;
        boxes[s][1][0] = box.xmax;
        boxes[s][1][1] = box.ymax;
        boxes[s][1][2] = box.zmax;
        centroids[s] = scale(1.0 / (p + 1), c);
        ++s;
    }
    if (s != spans) {
        return false;
    }
    work->spanCount = spans;
    work->samplesPerSpan = w;
    work->boxes = boxes;
    work->spanStart = starts;
    work->centroids = centroids;
    work->samples = samples;
    work->sampled = sampled;
    return true;
}

// Whether P lies in the box of span s enlarged by e on every side.
bool inBox(const VK_PROJWORK* work, int s, const VK_POINT& P, double e) {
    const double* lo = work->boxes[s][0];
    const double* hi = work->boxes[s][1];
    return P.x >= lo[0] - e && P.x <= hi[0] + e && P.y >= lo[1] - e && P.y <= hi[1] + e &&
           P.z >= lo[2] - e && P.z <= hi[2] + e;
}

struct Search {
    const VK_CURVE* cv;
    VK_PROJWORK* work;
    double end; // the curve's last parameter

    int w() const { return work->samplesPerSpan; }
    double spanEnd(int s) const { return s + 1 < work->spanCount ? work->spanStart[s + 1] : end; }
    // Parameter of sample k (0..w + 1) of span s.
    double param(int s, int k) const {
        if (k == w() + 1) {
            return spanEnd(s);
        }
        const double a = work->spanStart[s];
        return a + k * (spanEnd(s) - a) / (w() + 1);
    }
    // A degree-1 span is a straight segment: its nearest point to P, which a
    // single sample in its middle would miss.
    bool segmentFoot(int s, const VK_POINT& P, double* param, VK_POINT* foot) const {
        const double* U = cv->knots->data;
        int j;
        if (!findSpan(U, cv->knots->last, 1, work->spanStart[s], 1, &j)) {
            return false;
        }
        VK_POINT A, B;
        double wA = 1.0, wB = 1.0;
        VK_Util_CPtToPtW(cv->cpts->data[j - 1], &A, &wA);
        VK_Util_CPtToPtW(cv->cpts->data[j], &B, &wB);
        const VK_POINT AB = sub(B, A);
        const double len2 = vdot(AB, AB);
        const double f = len2 > 0.0 ? std::clamp(vdot(sub(P, A), AB) / len2, 0.0, 1.0) : 0.0;
        // The fraction f of the segment lies at the parameter fraction r.
        const bool rational = hasW(cv->cpts->data[j].w);
        const double r = rational ? f * wA / (wB * (1.0 - f) + f * wA) : f;
        const double a = work->spanStart[s];
        *param = a + r * (spanEnd(s) - a);
        *foot = add(A, scale(f, AB));
        return std::isfinite(*param);
    }
    bool sample(int s) {
        if (work->sampled[s]) {
            return true;
        }
        const int base = s * (w() + 1);
        const bool leftDone = s > 0 && work->sampled[s - 1];
        const bool rightDone = s + 1 < work->spanCount && work->sampled[s + 1];
        for (int k = 0; k <= w() + 1; ++k) {
            if ((k == 0 && leftDone) || (k == w() + 1 && rightDone)) {
                continue;
            }
            if (VK_NURB_CvPoint(cv, param(s, k), 1, &work->samples[base + k]) != 0) {
                return false;
            }
        }
        work->sampled[s] = 1;
        return true;
    }
};

// The nearest candidate points met so far, nearest first.
struct Nearest {
    double d[3] = {DBL_MAX, DBL_MAX, DBL_MAX}; // squared distances
    double t[3] = {0.0, 0.0, 0.0};
    VK_POINT q[3] = {};
    int count = 0;
    int keep = 2;

    void offer(double dist, double param, const VK_POINT& point) {
        for (int i = 0; i < keep; ++i) {
            if (dist < d[i]) {
                for (int j = keep - 1; j > i; --j) {
                    d[j] = d[j - 1];
                    t[j] = t[j - 1];
                    q[j] = q[j - 1];
                }
                d[i] = dist;
                t[i] = param;
                q[i] = point;
                count = std::min(count + 1, keep);
                return;
            }
        }
    }
};

double squared(const VK_POINT& a, const VK_POINT& b) {
    const VK_POINT d = sub(a, b);
    return vdot(d, d);
}

// Distance from P to the box [lo, hi].
double boxDistance(const double* lo, const double* hi, const VK_POINT& P) {
    const double p[3] = {P.x, P.y, P.z};
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double e = p[c] < lo[c] ? lo[c] - p[c] : p[c] > hi[c] ? p[c] - hi[c] : 0.0;
        d2 += e * e;
    }
    return std::sqrt(d2);
}

// Distance from P to the segment a-b.
double segmentDistance(const VK_POINT& a, const VK_POINT& b, const VK_POINT& P) {
    const VK_POINT ab = sub(b, a);
    const double len2 = vdot(ab, ab);
    const double f = len2 > 0.0 ? std::clamp(vdot(sub(P, a), ab) / len2, 0.0, 1.0) : 0.0;
    return distance(add(a, scale(f, ab)), P);
}

// The nearest point of the curve, searched where the samples may have
// missed it: every span whose control points' box lies nearer than the
// nearest point found is cut in halves as a Bezier piece, and a piece is
// left once no point of it can be nearer (the curve lies in the hull of its
// piece's control points, so the distance to the box, or to the chord less
// the control points' distance from it, bounds the piece's). What is left
// is within delta of the nearest.
class NearerFoot {
public:
    NearerFoot(const VK_POINT& P, double best, double delta) : P_(P), best_(best), delta_(delta) {}

    // False when the curve's weights do not allow the bound.
    bool span(const VK_CURVE* seg, double a, double b) {
        const int p = seg->degree;
        Piece root;
        root.a = a;
        root.b = b;
        for (int i = 0; i <= p; ++i) {
            const VK_CPOINT& c = seg->cpts->data[i];
            const double w = c.w == VK_NO_WEIGHT ? 1.0 : c.w;
            if (!(w > 0.0)) {
                return false;
            }
            root.q[i][0] = c.x;
            root.q[i][1] = c.y;
            root.q[i][2] = c.z == VK_NO_Z ? 0.0 : c.z;
            root.q[i][3] = w;
        }
        stack_.assign(1, root);
        int nodes = 0;
        while (!stack_.empty() && ++nodes < kMaxNodes) {
            Piece piece = stack_.back();
            stack_.pop_back();
            VK_POINT x[VK_MAX_DEGREE + 1];
            double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
            for (int i = 0; i <= p; ++i) {
                const double w = piece.q[i][3];
                x[i] = {piece.q[i][0] / w, piece.q[i][1] / w, piece.q[i][2] / w};
                const double c[3] = {x[i].x, x[i].y, x[i].z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], c[k]);
                    hi[k] = std::max(hi[k], c[k]);
                }
            }
            offer(x[0], piece.a);
            offer(x[p], piece.b);
            double dev = 0.0, extent = 0.0;
            for (int i = 1; i < p; ++i) {
                dev = std::max(dev, segmentDistance(x[0], x[p], x[i]));
            }
            for (int i = 1; i <= p; ++i) {
                extent = std::max(extent, distance(x[i], x[0]));
            }
            const double bound =
                std::max(boxDistance(lo, hi, P_), segmentDistance(x[0], x[p], P_) - dev);
            if (bound >= best_ - delta_ || extent <= delta_) {
                continue;
            }
            // De Casteljau at the middle: the halves, and the curve point
            // between them.
            Piece left, right;
            left.a = piece.a;
            left.b = right.a = 0.5 * (piece.a + piece.b);
            right.b = piece.b;
            double work[VK_MAX_DEGREE + 1][4];
            std::copy(&piece.q[0][0], &piece.q[0][0] + 4 * (p + 1), &work[0][0]);
            for (int level = 0; level <= p; ++level) {
                std::copy(work[0], work[0] + 4, left.q[level]);
                std::copy(work[p - level], work[p - level] + 4, right.q[p - level]);
                for (int i = 0; i < p - level; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        work[i][k] = 0.5 * (work[i][k] + work[i + 1][k]);
                    }
                }
            }
            stack_.push_back(right);
            stack_.push_back(left);
        }
        return true;
    }
    double best() const { return best_; }
    double param() const { return t_; }
    VK_POINT point() const { return foot_; }
    bool improved() const { return improved_; }

private:
    struct Piece {
        double q[VK_MAX_DEGREE + 1][4];
        double a, b;
    };
    static constexpr int kMaxNodes = 20000;

    void offer(const VK_POINT& x, double t) {
        const double d = distance(x, P_);
        if (d < best_) {
            best_ = d;
            t_ = t;
            foot_ = x;
            improved_ = true;
        }
    }

    VK_POINT P_;
    double best_, delta_;
    double t_ = 0.0;
    VK_POINT foot_{};
    bool improved_ = false;
    std::vector<Piece> stack_;
};

} // namespace

short VK_NURB_ProjectPtCvGlobal(const VK_CURVE* cv, VK_POINT P, double x, double eps1, double eps2,
                                VK_PROJWORK* work, double* u, VK_POINT* point, short* found,
                                vk_mem* pool) {
    if (found) {
        *found = 0;
    }
    if (!curveSizesOk(cv) || !u || !point || !found || !finite(P) ||
        !knotsSorted(cv->knots->data, cv->knots->last)) {
        return 1;
    }
    int spans;
    VK_NURB_CountSpans(cv->knots, cv->degree, &spans);
    if (spans < 1) {
        return 1;
    }
    ScratchPool scratch;
    VK_PROJWORK own;
    VK_Util_InitProjWork(&own);
    // Without a pool the caller's record could not be released: work alone.
    VK_PROJWORK* rec = work && pool ? work : &own;
    if (rec->spanCount < 0) {
        if (!fillWork(cv, spans, rec, rec == &own ? scratch : pool)) {
            VK_Util_InitProjWork(rec);
            return 1;
        }
    } else if (rec->spanCount != spans ||
               rec->samplesPerSpan !=
                   samplesPerSpan(cv->degree, spans, VK_Util_IsRationalCv(cv) == 1)) {
        return 1;
    }
    const int m = cv->knots->last;
    Search search{cv, rec, cv->knots->data[m - cv->degree]};
    short* candidate = Alloc1DShort(spans - 1, scratch);
    if (!candidate) {
        return 1;
    }
    for (int s = 0; s < spans; ++s) {
        candidate[s] = x < 0.0 || inBox(rec, s, P, x) ? 1 : 0;
    }
    // The two spans whose centroids lie nearest.
    int s1 = -1, s2 = -1;
    double c1 = DBL_MAX, c2 = DBL_MAX;
    for (int s = 0; s < spans; ++s) {
        const double d = squared(rec->centroids[s], P);
        if (d < c1) {
            s2 = s1;
            c2 = c1;
            s1 = s;
            c1 = d;
        } else if (d < c2) {
            s2 = s;
            c2 = d;
        }
    }
    const int w = rec->samplesPerSpan;
    Nearest near;
    // Samples k = first..last of span s compared with P (and, on a degree-1
    // curve, the span's own foot).
    auto compare = [&](int s, int first, int last) {
        for (int k = first; k <= last; ++k) {
            const int e = s * (w + 1) + k;
            near.offer(squared(rec->samples[e], P), search.param(s, k), rec->samples[e]);
        }
        double t;
        VK_POINT foot;
        if (cv->degree == 1 && search.segmentFoot(s, P, &t, &foot)) {
            near.offer(squared(foot, P), t, foot);
        }
    };
    for (int s : {s1, s2}) {
        if (s < 0) {
            continue;
        }
        if (!search.sample(s)) {
            return 1;
        }
        // A sample the two spans share is compared once.
        const bool afterFirst = s == s2 && s1 >= 0 && s2 == s1 + 1;
        const bool beforeFirst = s == s2 && s1 >= 0 && s2 == s1 - 1;
        compare(s, afterFirst ? 1 : 0, beforeFirst ? w : w + 1);
        candidate[s] = 0;
    }
    near.keep = 3;
    for (int s = 0; s < spans; ++s) {
        if (!candidate[s]) {
            continue;
        }
        if (x < 0.0 && !inBox(rec, s, P, std::sqrt(near.d[0]))) {
            candidate[s] = 0;
            continue;
        }
        if (!search.sample(s)) {
            return 1;
        }
        compare(s, s > 0 && !candidate[s - 1] ? 1 : 0, s == spans - 1 ? w + 1 : w);
    }
    // Short Newton runs from the nearest samples; the nearest result wins.
    double ru[3], rd[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    VK_POINT rp[3];
    short rs[3] = {1, 1, 1};
    const int runs = std::max(near.count, 1);
    for (int i = 0; i < runs; ++i) {
        ru[i] = near.t[i];
        rp[i] = near.q[i];
        rs[i] = projectPtCv(cv, P, near.t[i], eps1, eps2, kStartSteps, &ru[i], &rp[i]);
        rd[i] = squared(rp[i], P);
    }
    int pick = 0;
    if (runs == 3 && rd[2] < rd[0] && rd[2] < rd[1]) {
        pick = 2;
    } else if (runs >= 2 && rd[0] >= rd[1]) {
        pick = 1;
    }
    double fu = ru[pick];
    VK_POINT fp = rp[pick];
    short status = rs[pick];
    if (status != 0) {
        status = VK_NURB_ProjectPtCv(cv, P, ru[pick], eps1, eps2, &fu, &fp);
    }
    // Near corner knots and high curvature the samples can miss the nearest
    // foot: every span that could hold a nearer point is searched, and a
    // nearer one found is polished by Newton.
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int s = 0; s < spans; ++s) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], rec->boxes[s][0][c]);
            hi[c] = std::max(hi[c], rec->boxes[s][1][c]);
        }
    }
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    NearerFoot nearer(P, distance(fp, P), std::max(eps1, 1e-12 * size));
    bool bounded = true;
    for (int s = 0; s < spans && bounded; ++s) {
        if (boxDistance(rec->boxes[s][0], rec->boxes[s][1], P) >= nearer.best()) {
            continue;
        }
        const double a = rec->spanStart[s], b = search.spanEnd(s);
        VK_CURVE* piece = AllocCvStruct(scratch);
        if (!piece || VK_NURB_ExtractCvsegNurbCv(const_cast<VK_CURVE*>(cv), a, b, piece, scratch,
                                                 scratch) != 0) {
            return 1;
        }
        bounded = nearer.span(piece, a, b);
    }
    if (bounded && nearer.improved()) {
        double nu;
        VK_POINT np;
        const short ns = VK_NURB_ProjectPtCv(cv, P, nearer.param(), eps1, eps2, &nu, &np);
        if (distance(np, P) <= nearer.best()) {
            fu = nu;
            fp = np;
            status = ns;
        } else {
            fu = nearer.param();
            fp = nearer.point();
            status = 0;
        }
    }
    *u = fu;
    *point = fp;
    if (x >= 0.0) {
        if (distance(fp, P) <= x) {
            *found = 1;
            status = 0;
        }
    } else {
        *found = 1;
    }
    return status;
}
