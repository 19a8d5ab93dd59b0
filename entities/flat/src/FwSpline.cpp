#include "flatwork/FwSpline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Distance of p from the line through a in direction d (from a when d is
// too short to give a direction).
double LineDistance(const VcPoint2D& p, const VcPoint2D& a, const VcPoint2D& d) {
    const double length = d.GetLength();
    if (length < 1e-12)
        return (p - a).GetLength();
    return std::fabs(((p - a) ^ d)) / length;
}

double SpeedAt(const VS_SPLINE* s, double u) {
    VcPoint2D d[2];
    if (!VgBspPoint(s, u, 1, d))
        return 0.0;
    return d[1].GetLength();
}

double PieceLength(const VS_SPLINE* s, double t0, double t1) {
    if (t1 - t0 < 1e-7)
        return 0.0;
    static const double x[3] = {0.0, 0.7745966692, -0.7745966692};
    static const double w[3] = {0.88888888889, 0.55555555556, 0.55555555556};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += w[i] * SpeedAt(s, ((t1 - t0) * x[i] + t0 + t1) / 2.0);
    return (t1 - t0) / 2.0 * sum;
}

// End of the next piece from t that stays within tol of its tangent line.
double NextPieceEnd(const VS_SPLINE* s, double t, double tol) {
    const double end = RangeEnd(s), range = end - RangeStart(s);
    double h = range * 0.01;
    VcPoint2D pd[2];
    VgBspPoint(s, t, 1, pd);
    const VcPoint2D p = pd[0], dir = pd[1] * 10.0;
    VcPoint2D q[1];
    for (int guard = 0; guard < 200 && h > range * 1e-12; ++guard) {
        if (!VgBspPoint(s, std::fmin(t + h, end), 0, q))
            break;
        const double distance = LineDistance(q[0], p, dir);
        if (distance < tol)
            break;
        h *= tol / distance;
    }
    if (h <= range * 1e-12)
        h = range * 1e-12;
    double e = t;
    while (e < end) {
        e += h;
        if (!VgBspPoint(s, std::fmin(e, end), 0, q) || LineDistance(q[0], p, dir) >= tol)
            break;
    }
    return std::fmin(e, end);
}

} // namespace

namespace flatwork::detail {

bool SplineUsable(const VS_SPLINE* s) {
    return s && s->knots && s->ctrlPts && s->order >= 1 && s->order <= kMax && s->count >= s->order;
}

int FindSpan(const VS_SPLINE* s, double u) {
    const int k = s->order, n = s->count;
    const double* t = s->knots;
    if (std::fabs(u - t[n]) < kKnotTol)
        return n - 1;
    int i = k - 1;
    while (i < n - 1 && (u >= t[i + 1] || (u <= t[i] && std::fabs(u - t[i]) >= kKnotTol)))
        ++i;
    return i;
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
    if (u < RangeStart(s) - flatwork::detail::kKnotTol ||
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
    for (int kk = 0; kk <= nd; ++kk) {
        double x = ax[kk], y = ay[kk];
        for (int i = 1; i <= kk; ++i) {
            x -= binom[kk][i] * w[i] * out[kk - i].x;
            y -= binom[kk][i] * w[i] * out[kk - i].y;
        }
        out[kk].Set(x / w[0], y / w[0]);
    }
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
    if (!flatwork::detail::SplineUsable(s))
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
    if (!flatwork::detail::SplineUsable(s))
        return 0;
    // A cut at an end would leave a piece without length.
    if (u <= RangeStart(s) + flatwork::detail::kKnotTol ||
        u >= RangeEnd(s) - flatwork::detail::kKnotTol)
        return 0;
    const int k = s->order;
    double *q = nullptr, *t = nullptr;
    int count = 0;
    int span = G_InsertKnot(s, u, k - 1, &q, &t, &count);
    if (span == 0)
        return 0;
    if (span < 0)
        span = -span;

    VS_SPLINE* first = VgNewCurve(k, span + 1);
    std::memcpy(first->ctrlPts, q, sizeof(double) * 3 * size_t(span + 1));
    std::memcpy(first->knots, t, sizeof(double) * size_t(span + k));
    first->knots[span + k] = u;

    VS_SPLINE* second = VgNewCurve(k, count - span);
    std::memcpy(second->ctrlPts, q + 3 * span, sizeof(double) * 3 * size_t(count - span));
    second->knots[0] = u;
    std::memcpy(second->knots + 1, t + span + 1, sizeof(double) * size_t(count + k - 1 - span));

    G_Reparameterize(first);
    G_Reparameterize(second);
    std::free(q);
    std::free(t);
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
    if (!flatwork::detail::SplineUsable(s) || s->order < 2)
        return nullptr;
    VS_SPLINE* b = G_BezierizeSpline(s);
    const int k = b->order, d = k - 1;
    _BEZIER_LIST* list = GetHatchLoop();
    for (int c = 0, j = 0; c < b->count - 1; c += d, ++j) {
        _BEZIER_NODE* node = G_NewBezNode(d);
        std::memcpy(node->ctrlPts, b->ctrlPts + 3 * c, sizeof(double) * 3 * size_t(k));
        node->t0 = b->knots[d + j * d];
        node->t1 = b->knots[d + (j + 1) * d];
        G_AppendBezNode(list, node);
    }
    G_FreeCurve(b);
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
    if (!flatwork::detail::SplineUsable(s) || b - a < 0.0001)
        return 0.0;
    if (!(tol > 0.0))
        tol = 1e-6;
    double t = a, sum = 0.0;
    while (t < b) {
        const double e = NextPieceEnd(s, t, tol);
        if (b < e || e <= t)
            break;
        sum += PieceLength(s, t, e);
        t = e;
    }
    if (t < b)
        sum += PieceLength(s, t, b);
    return sum;
}
