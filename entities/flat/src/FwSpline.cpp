#include "flatwork/FwSpline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "FwSplineEval.h"

namespace {

constexpr int kMax = FW_MAX_SPLINE_ORDER;

double* NewDoubles(int count) {
    return static_cast<double*>(VgMalloc(sizeof(double) * size_t(count > 0 ? count : 1)));
}

double* CopyDoubles(const double* from, int count) {
    double* to = NewDoubles(count);
    std::memcpy(to, from, sizeof(double) * size_t(count));
    return to;
}

double RangeStart(const VS_SPLINE* s) {
    return s->knots[s->order - 1];
}

double RangeEnd(const VS_SPLINE* s) {
    return s->knots[s->count];
}

bool Near(double a, double b) {
    return std::fabs(a - b) < flatwork::detail::kKnotTol;
}

// Where u goes into the knot vector: the span of the spline's scan, the span
// the insertion formulas work on (u inside [T[k], T[k+1]) with k counted
// past the copies of u), and the multiplicity of u.
struct KnotPlace {
    int span;
    int insertSpan;
    int multiplicity;
};

KnotPlace PlaceKnot(const VS_SPLINE* s, double u) {
    const int k = s->order, n = s->count;
    const double* t = s->knots;
    KnotPlace place{n - 1, n - 1, 0};
    for (int i = k - 1; i < n; ++i) {
        if (Near(t[i + 1], u)) {
            int m = 0;
            for (int j = i + 1; j < n + k && Near(t[j], u); ++j)
                ++m;
            place = {i, i + m, m};
            return place;
        }
        if (u < t[i + 1] - flatwork::detail::kKnotTol) {
            // u may still sit on the knot that opens the span (the start of
            // the range): count those copies so they are not exceeded.
            int m = 0;
            for (int j = i; j >= 0 && Near(t[j], u); --j)
                ++m;
            place = {i, i, m};
            return place;
        }
    }
    return place;
}

// Boehm insertion of u, r times, into homogeneous control points.
void InsertInto(const VS_SPLINE* s, double u, int r, const KnotPlace& place, double* q,
                double* knots) {
    const int k = s->order, n = s->count, p = k - 1;
    const double* t = s->knots;
    const double* c = s->ctrlPts;
    const int ks = place.insertSpan, m = place.multiplicity;

    for (int i = 0; i <= place.span; ++i)
        knots[i] = t[i];
    for (int i = 1; i <= r; ++i)
        knots[place.span + i] = u;
    for (int i = place.span + 1; i < n + k; ++i)
        knots[i + r] = t[i];

    for (int i = 0; i <= ks - p; ++i)
        std::memcpy(q + 3 * i, c + 3 * i, sizeof(double) * 3);
    for (int i = ks - m; i < n; ++i)
        std::memcpy(q + 3 * (i + r), c + 3 * i, sizeof(double) * 3);
    double work[kMax][3];
    for (int i = 0; i <= p - m; ++i)
        std::memcpy(work[i], c + 3 * (ks - p + i), sizeof(double) * 3);
    int last = 0;
    for (int j = 1; j <= r; ++j) {
        last = ks - p + j;
        for (int i = 0; i <= p - j - m; ++i) {
            const double a = (u - t[last + i]) / (t[i + ks + 1] - t[last + i]);
            for (int d = 0; d < 3; ++d)
                work[i][d] = a * work[i + 1][d] + (1.0 - a) * work[i][d];
        }
        std::memcpy(q + 3 * last, work[0], sizeof(double) * 3);
        std::memcpy(q + 3 * (ks + r - j - m), work[p - j - m], sizeof(double) * 3);
    }
    for (int i = last + 1; i < ks - m; ++i)
        std::memcpy(q + 3 * i, work[i - last], sizeof(double) * 3);
}

// The polar form (blossom) of the polynomial piece on the non-empty span i
// at the order - 1 arguments, in homogeneous coordinates (de Boor's scheme
// with one argument per level).
void Blossom(const VS_SPLINE* s, int i, const double* args, double* out) {
    const int p = s->order - 1;
    const double* t = s->knots;
    double d[kMax][3];
    for (int r = 0; r <= p; ++r)
        std::memcpy(d[r], s->ctrlPts + 3 * (i - p + r), sizeof(double) * 3);
    for (int l = 1; l <= p; ++l) {
        const double u = args[l - 1];
        for (int r = p; r >= l; --r) {
            const double low = t[i - p + r], high = t[i + 1 + r - l];
            const double a = (u - low) / (high - low);
            for (int c = 0; c < 3; ++c)
                d[r][c] = (1.0 - a) * d[r - 1][c] + a * d[r][c];
        }
    }
    std::memcpy(out, d[p], sizeof(double) * 3);
}

// The span of a valid record whose interval holds u (u inside the range).
int SpanHolding(const VS_SPLINE* s, double u) {
    int low = s->order - 1, high = s->count;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (u < s->knots[mid])
            high = mid;
        else
            low = mid;
    }
    return low;
}

} // namespace

double flatwork::detail::ControlBoxSize(const VS_SPLINE* s) {
    double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;
    for (int i = 0; i < s->count; ++i) {
        const double* q = s->ctrlPts + 3 * i;
        if (q[2] == 0.0)
            continue;
        const double x = q[0] / q[2], y = q[1] / q[2];
        lowX = std::fmin(lowX, x), highX = std::fmax(highX, x);
        lowY = std::fmin(lowY, y), highY = std::fmax(highY, y);
    }
    return highX >= lowX ? std::hypot(highX - lowX, highY - lowY) : 0.0;
}

namespace {

double SpeedAt(const VS_SPLINE* s, double u) {
    VcPoint2D d[2];
    if (!VgBspPoint(s, u, 1, d))
        return 0.0;
    return d[1].GetLength();
}

// Gauss-Legendre rule of five points on [t0, t1].
double GaussLength(const VS_SPLINE* s, double t0, double t1) {
    static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                0.9061798459386640};
    static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};
    const double half = (t1 - t0) / 2.0, mid = (t0 + t1) / 2.0;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += w[i] * SpeedAt(s, mid + half * x[i]);
    return sum * half;
}

// Halves [t0, t1] until the halves agree with the whole within eps, or
// within floor of their sum: what rounding of the parameters leaves. Inside
// one span the speed is smooth except where it vanishes (a cusp), which the
// halving narrows down; budget bounds the work of a curve that never
// settles.
double AdaptiveLength(const VS_SPLINE* s, double t0, double t1, double whole, double eps,
                      double floor, int depth, int& budget) {
    const double mid = (t0 + t1) / 2.0;
    const double left = GaussLength(s, t0, mid), right = GaussLength(s, mid, t1);
    const double both = left + right, change = std::fabs(both - whole);
    if (depth <= 0 || --budget <= 0 || change <= eps || change <= floor * std::fabs(both))
        return both;
    return AdaptiveLength(s, t0, mid, left, eps / 2.0, floor, depth - 1, budget) +
           AdaptiveLength(s, mid, t1, right, eps / 2.0, floor, depth - 1, budget);
}

} // namespace

namespace flatwork::detail {

bool SplineUsable(const VS_SPLINE* s) {
    if (!s || !s->knots || !s->ctrlPts || s->order < 1 || s->order > kMax || s->count < s->order)
        return false;
    const double a = RangeStart(s), b = RangeEnd(s);
    return std::isfinite(a) && std::isfinite(b) && a < b;
}

bool SplineValid(const VS_SPLINE* s) {
    if (!SplineUsable(s))
        return false;
    const int total = s->order + s->count;
    for (int i = 0; i < total; ++i)
        if (!std::isfinite(s->knots[i]) || (i > 0 && s->knots[i] < s->knots[i - 1]))
            return false;
    for (int i = 0; i < 3 * s->count; ++i)
        if (!std::isfinite(s->ctrlPts[i]))
            return false;
    return true;
}

VcPoint2D SplineEnd(const VS_SPLINE* s, bool start) {
    VcPoint2D p[1];
    if (SplineUsable(s) && VgBspPoint(s, start ? RangeStart(s) : RangeEnd(s), 0, p))
        return p[0];
    if (!s || !s->ctrlPts || s->count < 1)
        return VcPoint2D();
    const double* q = s->ctrlPts + (start ? 0 : 3 * (s->count - 1));
    return q[2] != 0.0 ? G_CtrlPointToPoint(q[0], q[1], q[2]) : VcPoint2D();
}

int FindSpan(const VS_SPLINE* s, double u) {
    const int k = s->order, n = s->count;
    const double* t = s->knots;
    if (u >= t[n] - kKnotTol) {
        // Knots repeated at the end leave empty spans there.
        int i = n - 1;
        while (i > k - 1 && !(t[i] < t[n]))
            --i;
        return i;
    }
    return SpanHolding(s, u);
}

void BasisFuns(const double* t, int order, int span, double u, double* n) {
    double left[kMax], right[kMax];
    n[0] = 1.0;
    for (int j = 1; j < order; ++j) {
        left[j] = u - t[span + 1 - j];
        right[j] = t[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denom = right[r + 1] + left[j - r];
            const double temp = denom != 0.0 ? n[r] / denom : 0.0;
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
}

void SpanBezier(const VS_SPLINE* s, int span, double* out) {
    const int p = s->order - 1;
    const double a = s->knots[span], b = s->knots[span + 1];
    double args[kMax];
    for (int j = 0; j <= p; ++j) {
        for (int i = 0; i < p; ++i)
            args[i] = i < p - j ? a : b;
        Blossom(s, span, args, out + 3 * j);
    }
}

VS_SPLINE* ClampedPart(const VS_SPLINE* s, double from, double to) {
    if (!(from < to))
        return nullptr;
    const int k = s->order, p = k - 1;
    int count = s->count;
    std::vector<double> knots(s->knots, s->knots + count + k);
    std::vector<double> points(s->ctrlPts, s->ctrlPts + 3 * count);
    // Boehm insertion of u until it has multiplicity k - 1, with knots equal
    // only when they are equal: the curve at u is then a control point.
    auto insert = [&](double u) {
        int span = p;
        while (span + 1 < count + p && knots[size_t(span + 1)] <= u)
            ++span;
        int multiplicity = 0;
        for (int i = span; i >= 0 && knots[size_t(i)] == u; --i)
            ++multiplicity;
        const int r = p - multiplicity;
        if (r <= 0)
            return;
        std::vector<double> q(size_t(3 * (count + r))), t(size_t(count + r + k));
        const VS_SPLINE before{k, count, knots.data(), points.data()};
        InsertInto(&before, u, r, KnotPlace{span, span, multiplicity}, q.data(), t.data());
        knots.swap(t);
        points.swap(q);
        count += r;
    };
    insert(from);
    insert(to);
    int first = p;
    while (knots[size_t(first + 1)] <= from)
        ++first;
    int last = first + 1;
    while (knots[size_t(last)] < to)
        ++last;
    // Control points first - p .. last - 1 carry the curve on [from, to].
    const int n = last - first + p;
    VS_SPLINE* part = VgNewCurve(k, n);
    std::memcpy(part->ctrlPts, points.data() + 3 * (first - p), sizeof(double) * 3 * size_t(n));
    for (int i = 0; i < k; ++i) {
        part->knots[i] = from;
        part->knots[n + i] = to;
    }
    for (int i = first + 1; i < last; ++i)
        part->knots[k + i - first - 1] = knots[size_t(i)];
    return part;
}

} // namespace flatwork::detail

VS_SPLINE* VgNewCurve(int order, int count) {
    if (order < 1 || count < 1)
        return nullptr;
    auto* s = static_cast<VS_SPLINE*>(VgMalloc(sizeof(VS_SPLINE)));
    s->order = order;
    s->count = count;
    s->knots = NewDoubles(order + count);
    s->ctrlPts = NewDoubles(3 * count);
    return s;
}

void G_FreeCurve(VS_SPLINE* spline) {
    if (!spline)
        return;
    std::free(spline->knots);
    std::free(spline->ctrlPts);
    std::free(spline);
}

VS_SPLINE* G_CopySpline(const VS_SPLINE* spline) {
    if (!spline)
        return nullptr;
    auto* s = static_cast<VS_SPLINE*>(VgMalloc(sizeof(VS_SPLINE)));
    s->order = spline->order;
    s->count = spline->count;
    s->knots = spline->knots ? CopyDoubles(spline->knots, spline->order + spline->count) : nullptr;
    s->ctrlPts = spline->ctrlPts ? CopyDoubles(spline->ctrlPts, 3 * spline->count) : nullptr;
    return s;
}

short VgBspPoint(const VS_SPLINE* s, double u, int m, VcPoint2D* out) {
    if (!flatwork::detail::SplineUsable(s) || m < 0)
        return 0;
    const int k = s->order;
    const double* t = s->knots;
    const double* c = s->ctrlPts;
    if (!std::isfinite(u) || u < RangeStart(s) - flatwork::detail::kKnotTol ||
        u > RangeEnd(s) + flatwork::detail::kKnotTol)
        return 0;
    u = std::fmin(std::fmax(u, RangeStart(s)), RangeEnd(s));
    const int span = flatwork::detail::FindSpan(s, u);
    const int nd = m < k ? m : k - 1;

    // Basis functions and their derivatives (The NURBS Book, A2.3).
    double ndu[kMax][kMax], a[2][kMax], ders[kMax][kMax], left[kMax], right[kMax];
    ndu[0][0] = 1.0;
    for (int j = 1; j < k; ++j) {
        left[j] = u - t[span + 1 - j];
        right[j] = t[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    const int p = k - 1;
    for (int j = 0; j <= p; ++j)
        ders[0][j] = ndu[j][p];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int kk = 1; kk <= nd; ++kk) {
            double d = 0.0;
            const int rk = r - kk, pk = p - kk;
            if (r >= kk) {
                a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = r - 1 <= pk ? kk - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                const double denom = ndu[pk + 1][rk + j];
                a[s2][j] = denom != 0.0 ? (a[s1][j] - a[s1][j - 1]) / denom : 0.0;
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][kk] = ndu[pk + 1][r] != 0.0 ? -a[s1][kk - 1] / ndu[pk + 1][r] : 0.0;
                d += a[s2][kk] * ndu[r][pk];
            }
            ders[kk][r] = d;
            const int tmp = s1;
            s1 = s2;
            s2 = tmp;
        }
    }
    double factor = p;
    for (int kk = 1; kk <= nd; ++kk) {
        for (int j = 0; j <= p; ++j)
            ders[kk][j] *= factor;
        factor *= p - kk;
    }

    // Homogeneous derivatives, then the rational ones.
    double ax[kMax], ay[kMax], w[kMax];
    for (int kk = 0; kk <= nd; ++kk) {
        ax[kk] = ay[kk] = w[kk] = 0.0;
        for (int j = 0; j <= p; ++j) {
            const double* q = c + 3 * (span - p + j);
            ax[kk] += ders[kk][j] * q[0];
            ay[kk] += ders[kk][j] * q[1];
            w[kk] += ders[kk][j] * q[2];
        }
    }
    double binom[kMax][kMax];
    for (int i = 0; i <= nd; ++i) {
        binom[i][0] = binom[i][i] = 1.0;
        for (int j = 1; j < i; ++j)
            binom[i][j] = binom[i - 1][j - 1] + binom[i - 1][j];
    }
    // A weight sum of zero (or a record with non-finite values) has no point
    // here: nothing is written.
    VcPoint2D result[kMax];
    for (int kk = 0; kk <= nd; ++kk) {
        double x = ax[kk], y = ay[kk];
        for (int i = 1; i <= kk; ++i) {
            x -= binom[kk][i] * w[i] * result[kk - i].x;
            y -= binom[kk][i] * w[i] * result[kk - i].y;
        }
        result[kk].Set(x / w[0], y / w[0]);
        if (!std::isfinite(result[kk].x) || !std::isfinite(result[kk].y))
            return 0;
    }
    for (int kk = 0; kk <= nd; ++kk)
        out[kk] = result[kk];
    for (int kk = nd + 1; kk <= m; ++kk)
        out[kk].Set(0.0, 0.0);
    return 1;
}

short G_Reparameterize(VS_SPLINE* s) {
    if (!s || !s->knots || s->order < 1 || s->count < s->order)
        return 0;
    const int k = s->order, n = s->count;
    const double a = s->knots[k - 1], range = s->knots[n] - a;
    if (range < 1e-7)
        return 0;
    for (int i = 0; i < n + k; ++i) {
        if (i < k)
            s->knots[i] = 0.0;
        else if (i >= n)
            s->knots[i] = 1.0;
        else
            s->knots[i] = (s->knots[i] - a) / range;
    }
    return 0;
}

int G_InsertKnot(const VS_SPLINE* s, double u, int r, double** ctrlPts, double** knots,
                 int* count) {
    if (!flatwork::detail::SplineValid(s) || !std::isfinite(u))
        return 0;
    if (u < RangeStart(s) - flatwork::detail::kKnotTol ||
        u > RangeEnd(s) + flatwork::detail::kKnotTol)
        return 0;
    const int k = s->order, n = s->count;
    const KnotPlace place = PlaceKnot(s, u);
    if (r > k - 1 - place.multiplicity)
        r = k - 1 - place.multiplicity;
    if (r <= 0) {
        *ctrlPts = CopyDoubles(s->ctrlPts, 3 * n);
        *knots = CopyDoubles(s->knots, n + k);
        *count = n;
        return -place.span;
    }
    *ctrlPts = NewDoubles(3 * (n + r));
    *knots = NewDoubles(n + k + r);
    InsertInto(s, u, r, place, *ctrlPts, *knots);
    *count = n + r;
    return place.span;
}

int G_InsertKnotInPlace(VS_SPLINE* s, double u, int r) {
    double *q = nullptr, *t = nullptr;
    int count = 0;
    const int result = G_InsertKnot(s, u, r, &q, &t, &count);
    if (result > 0) {
        std::free(s->ctrlPts);
        std::free(s->knots);
        s->ctrlPts = q;
        s->knots = t;
        s->count = count;
    } else {
        std::free(q);
        std::free(t);
    }
    return result;
}

short G_SplitBspline(const VS_SPLINE* s, double u, VS_SPLINE** out) {
    if (!flatwork::detail::SplineValid(s) || !std::isfinite(u))
        return 0;
    // A cut at an end would leave a piece without length.
    if (u <= RangeStart(s) + flatwork::detail::kKnotTol ||
        u >= RangeEnd(s) - flatwork::detail::kKnotTol)
        return 0;
    // Each part is clamped on its own stretch before the reparameterisation,
    // so an unclamped record keeps its shape too.
    VS_SPLINE* first = flatwork::detail::ClampedPart(s, RangeStart(s), u);
    VS_SPLINE* second = flatwork::detail::ClampedPart(s, u, RangeEnd(s));
    G_Reparameterize(first);
    G_Reparameterize(second);
    out[0] = first;
    out[1] = second;
    return 1;
}

VS_SPLINE* G_BezierizeSpline(const VS_SPLINE* s) {
    VS_SPLINE* copy = G_CopySpline(s);
    if (!flatwork::detail::SplineUsable(s))
        return copy;
    const int k = s->order, n = s->count;
    for (int i = k; i < n; ++i)
        G_InsertKnotInPlace(copy, s->knots[i], k - 2);
    return copy;
}

_BEZIER_LIST* G_SplineToBezList(const VS_SPLINE* s) {
    if (!flatwork::detail::SplineValid(s) || s->order < 2)
        return nullptr;
    // One segment per non-empty knot span, straight from the spline: knots of
    // full multiplicity, repeated end knots and unclamped ends need no
    // insertion.
    const int k = s->order, n = s->count;
    _BEZIER_LIST* list = GetHatchLoop();
    for (int i = k - 1; i < n; ++i) {
        if (!(s->knots[i] < s->knots[i + 1]))
            continue;
        _BEZIER_NODE* node = G_NewBezNode(k - 1);
        flatwork::detail::SpanBezier(s, i, node->ctrlPts);
        node->t0 = s->knots[i];
        node->t1 = s->knots[i + 1];
        G_AppendBezNode(list, node);
    }
    return list;
}

_HATCH_LOOP* GetHatchLoop() {
    auto* loop = static_cast<_HATCH_LOOP*>(VgMalloc(sizeof(_HATCH_LOOP)));
    loop->first = nullptr;
    loop->second = nullptr;
    return loop;
}

_BEZIER_NODE* G_NewBezNode(int degree) {
    if (degree < 0)
        degree = 0;
    auto* node = static_cast<_BEZIER_NODE*>(VgMalloc(sizeof(_BEZIER_NODE)));
    node->degree = degree;
    node->ctrlPts = NewDoubles(3 * (degree + 1));
    node->t0 = 0.0;
    node->t1 = 1.0;
    node->next = nullptr;
    return node;
}

void G_FreeBezNode(_BEZIER_NODE* node) {
    if (!node)
        return;
    std::free(node->ctrlPts);
    std::free(node);
}

void G_FreeBezList(_BEZIER_LIST* list) {
    if (!list)
        return;
    auto* node = static_cast<_BEZIER_NODE*>(list->first);
    while (node) {
        _BEZIER_NODE* next = node->next;
        G_FreeBezNode(node);
        node = next;
    }
    std::free(list);
}

void G_AppendBezNode(_BEZIER_LIST* list, _BEZIER_NODE* node) {
    node->next = nullptr;
    auto* last = static_cast<_BEZIER_NODE*>(list->second);
    if (!list->first) {
        list->first = node;
    } else {
        if (!last) {
            last = static_cast<_BEZIER_NODE*>(list->first);
        }
        while (last->next)
            last = last->next;
        last->next = node;
    }
    list->second = node;
}

_BEZIER_NODE* G_FirstBezNode(_BEZIER_LIST* list) {
    list->second = list->first;
    return static_cast<_BEZIER_NODE*>(list->first);
}

_BEZIER_NODE* G_NextBezNode(_BEZIER_LIST* list) {
    auto* cursor = static_cast<_BEZIER_NODE*>(list->second);
    if (!cursor)
        return nullptr;
    list->second = cursor->next;
    return cursor->next;
}

void G_SplitBezNode(const _BEZIER_NODE* node, double x, _BEZIER_NODE** out) {
    const int d = node->degree;
    _BEZIER_NODE* left = G_NewBezNode(d);
    _BEZIER_NODE* right = G_NewBezNode(d);
    double work[(kMax + 1) * 3];
    double* w = d <= kMax ? work : NewDoubles(3 * (d + 1));
    std::memcpy(w, node->ctrlPts, sizeof(double) * 3 * size_t(d + 1));
    for (int level = 0; level <= d; ++level) {
        std::memcpy(left->ctrlPts + 3 * level, w, sizeof(double) * 3);
        std::memcpy(right->ctrlPts + 3 * (d - level), w + 3 * (d - level), sizeof(double) * 3);
        for (int i = 0; i < d - level; ++i)
            for (int c = 0; c < 3; ++c)
                w[3 * i + c] = (1.0 - x) * w[3 * i + c] + x * w[3 * (i + 1) + c];
    }
    if (w != work)
        std::free(w);
    const double mid = (node->t0 + node->t1) / 2.0;
    left->t0 = node->t0;
    left->t1 = mid;
    right->t0 = mid;
    right->t1 = node->t1;
    out[0] = left;
    out[1] = right;
}

double G_SplineLength(const VS_SPLINE* s, double a, double b, double tol) {
    if (!flatwork::detail::SplineValid(s) || !std::isfinite(a) || !std::isfinite(b) ||
        b - a < 0.0001)
        return 0.0;
    a = std::fmax(a, RangeStart(s));
    b = std::fmin(b, RangeEnd(s));
    // The tolerance is a length, never coarser than a millionth of the
    // curve's size, so small drawings measure as well as large ones.
    const double size = flatwork::detail::ControlBoxSize(s);
    if (!(size > 0.0))
        return 0.0;
    if (!(tol > 0.0))
        tol = 1e-6 * size;
    // Below a millionth of a millionth of the size only rounding is left.
    const double eps = std::fmax(std::fmin(tol, 1e-6 * size), 1e-12 * size);
    // Span by span: the speed may jump or kink at a knot, never inside.
    const int k = s->order, n = s->count;
    const double range = b - a;
    double sum = 0.0;
    for (int i = k - 1; i < n; ++i) {
        const double t0 = std::fmax(a, s->knots[i]), t1 = std::fmin(b, s->knots[i + 1]);
        if (!(t0 < t1))
            continue;
        // A parameter is known to its last bit, which on a short span is a
        // noticeable part of it: the speed there is known no better.
        const double noise = 100.0 * std::numeric_limits<double>::epsilon() *
                             std::fmax(std::fabs(s->knots[i]), std::fabs(s->knots[i + 1])) /
                             (s->knots[i + 1] - s->knots[i]);
        int budget = 500;
        sum += AdaptiveLength(s, t0, t1, GaussLength(s, t0, t1), eps * (t1 - t0) / range,
                              std::fmax(1e-12, noise), 50, budget);
    }
    return sum;
}
