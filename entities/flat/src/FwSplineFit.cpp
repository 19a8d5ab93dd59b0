#include "flatwork/FwSplineFit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "FwMath.h"
#include "FwSplineEval.h"

namespace {

double& At(_MATRIX& m, int i, int j) {
    return m.values[i * m.cols + j];
}

void SetWeighted(double* q, const VcPoint2D& p, double w) {
    q[0] = p.x * w;
    q[1] = p.y * w;
    q[2] = w;
}

// Signed double area of the triangle a, b, c.
double Area2(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& c) {
    return flatwork::detail::Cross(b - a, c - a);
}

} // namespace

_MATRIX* G_NewMatrix(int rows, int cols) {
    auto* m = static_cast<_MATRIX*>(VgMalloc(sizeof(_MATRIX)));
    m->rows = rows;
    m->cols = cols;
    const int count = rows > 0 && cols > 0 ? rows * cols : 1;
    m->values = static_cast<double*>(VgMalloc(sizeof(double) * size_t(count)));
    return m;
}

void FreeMatrix(_MATRIX* m) {
    if (!m)
        return;
    std::free(m->values);
    std::free(m);
}

void MulMatPoints(const _MATRIX* m, const VcPoint2D* in, VcPoint2D* out) {
    for (int i = 0; i < m->cols; ++i) {
        double x = 0.0, y = 0.0;
        for (int j = 0; j < m->rows; ++j) {
            const double v = m->values[i * m->cols + j];
            x += v * in[j].x;
            y += v * in[j].y;
        }
        out[i].Set(x, y);
    }
}

short PointGauss(_MATRIX m, VcPoint2D* x, const VcPoint2D* b) {
    if (m.rows != m.cols || m.rows < 2)
        return -1;
    const int n = m.rows;
    std::vector<double> values(m.values, m.values + size_t(n) * size_t(n));
    _MATRIX a{n, n, values.data()};
    std::vector<double> scale(size_t(n), 0.0);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::fmax(big, std::fabs(At(a, i, j)));
        if (big < 1e-5)
            return 1;
        scale[size_t(i)] = 1.0 / big;
    }
    // Crout-style elimination with scaled partial pivoting; the multipliers
    // stay in the lower part.
    for (int i = 0; i < n; ++i) {
        int pivot = i;
        double best = 0.0;
        for (int r = i; r < n; ++r) {
            const double ratio = std::fabs(At(a, r, i)) * scale[size_t(r)];
            if (ratio > best) {
                best = ratio;
                pivot = r;
            }
        }
        if (best == 0.0)
            return 1;
        if (pivot != i) {
            for (int j = 0; j < n; ++j)
                std::swap(At(a, i, j), At(a, pivot, j));
            std::swap(scale[size_t(i)], scale[size_t(pivot)]);
        }
        order[size_t(i)] = pivot;
        for (int r = i + 1; r < n; ++r) {
            const double f = At(a, r, i) / At(a, i, i);
            At(a, r, i) = f;
            for (int j = i + 1; j < n; ++j)
                At(a, r, j) -= f * At(a, i, j);
        }
    }
    std::vector<VcPoint2D> y(b, b + n);
    for (int i = 0; i < n; ++i)
        if (order[size_t(i)] != i)
            std::swap(y[size_t(i)], y[size_t(order[size_t(i)])]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            y[size_t(i)] = y[size_t(i)] - y[size_t(j)] * At(a, i, j);
    for (int i = n - 1; i >= 0; --i) {
        VcPoint2D v = y[size_t(i)];
        for (int j = i + 1; j < n; ++j)
            v = v - x[j] * At(a, i, j);
        x[i] = v / At(a, i, i);
    }
    return 0;
}

VS_SPLINE* G_MakeSPSpline(VcPoint2D* p, int n, int k) {
    if (n < k || n < 3 || k < 3 || k > FW_MAX_SPLINE_ORDER)
        return nullptr;
    for (int i = 2; i < n - 1; ++i) {
        if (flatwork::detail::Coincide(p[i], p[i - 1])) {
            std::memmove(p + i, p + i + 1, sizeof(VcPoint2D) * size_t(n - i - 1));
            --n;
        }
    }
    if (n < k || n < 3)
        return nullptr;
    for (int i = 2; i < n - 1; ++i)
        if (flatwork::detail::Coincide(p[i], p[i - 1]))
            return nullptr;
    VS_SPLINE* s = VgNewCurve(k, n);

    std::vector<double> param(size_t(n - 2), 0.0);
    double total = 0.0;
    for (int j = 1; j <= n - 3; ++j)
        total += (p[j + 1] - p[j]).GetLength();
    for (int j = 1; j <= n - 3; ++j)
        param[size_t(j)] = param[size_t(j - 1)] + (p[j + 1] - p[j]).GetLength() / total;
    double* t = s->knots;
    for (int i = 0; i < k; ++i) {
        t[i] = 0.0;
        t[n + i] = 1.0;
    }
    for (int i = 1; i <= n - k; ++i)
        t[k - 1 + i] = param[size_t(i)];

    _MATRIX* m = G_NewMatrix(n, n);
    std::fill(m->values, m->values + n * n, 0.0);
    const double dv = t[k + 1] - t[k - 1], dm = t[n] - t[n - 2];
    const double v = dv != 0.0 ? (t[k] - t[k - 1]) / dv : 0.0;
    const double w = dm != 0.0 ? (t[n] - t[n - 1]) / dm : 0.0;
    At(*m, 0, 0) = 1.0;
    At(*m, 0, 1) = -(1.0 + v);
    At(*m, 0, 2) = v;
    At(*m, n - 1, n - 3) = w;
    At(*m, n - 1, n - 2) = -(w + 1.0);
    At(*m, n - 1, n - 1) = 1.0;
    double basis[FW_MAX_SPLINE_ORDER];
    for (int r = 1; r <= n - 2; ++r) {
        const double u = param[size_t(r - 1)];
        const int span = flatwork::detail::FindSpan(s, u);
        flatwork::detail::BasisFuns(t, k, span, u, basis);
        for (int j = 0; j < k; ++j)
            At(*m, r, span - k + 1 + j) = basis[j];
    }

    std::vector<VcPoint2D> solution(static_cast<size_t>(n));
    if (PointGauss(*m, solution.data(), p) != 0) {
        FreeMatrix(m);
        G_FreeCurve(s);
        return nullptr;
    }
    for (int i = 0; i < n; ++i)
        SetWeighted(s->ctrlPts + 3 * i, solution[size_t(i)], 1.0);
    MulMatPoints(m, solution.data(), p);
    FreeMatrix(m);
    return s;
}

VS_SPLINE* G_ConvArcToSpline(const VS_ARC& arc) {
    if (!flatwork::detail::Finite({arc.center.x, arc.center.y, arc.radius}) ||
        (arc.kind != 3 && !flatwork::detail::Finite({arc.startAngle, arc.endAngle})))
        return nullptr;
    int pieces;
    double s, e;
    if (arc.kind == 3) {
        pieces = 3;
        s = 0.0;
        e = 360.0;
    } else {
        s = VgSpecificAngle(arc.startAngle);
        e = VgSpecificAngle(arc.endAngle);
        if (s >= e)
            e += 360.0;
        pieces = 1 + int((e - s) / 120.1);
    }
    VS_SPLINE* spline = VgNewCurve(3, 2 * pieces + 1);
    double* t = spline->knots;
    double* q = spline->ctrlPts;
    VS_ARC circle = arc;
    t[0] = 0.0;
    for (int j = 0; j <= pieces; ++j) {
        const double f = double(j) / pieces;
        t[1 + 2 * j] = t[2 + 2 * j] = f;
        SetWeighted(q + 6 * j,
                    VgArcThetaToPoint(&circle, flatwork::detail::Radians(s + (e - s) * f)), 1.0);
    }
    t[2 * pieces + 3] = 1.0;
    const double r = arc.radius;
    for (int j = 0; j < pieces; ++j) {
        const VcPoint2D a = G_CtrlPointToPoint(q[6 * j], q[6 * j + 1], q[6 * j + 2]);
        const VcPoint2D b = G_CtrlPointToPoint(q[6 * j + 6], q[6 * j + 7], q[6 * j + 8]);
        const VcPoint2D d = (a + b) / 2.0 - arc.center;
        const double length = d.GetLength();
        if (length < 1e-12 || r < 1e-12) {
            // A circle without size: every control point is its centre.
            SetWeighted(q + 6 * j + 3, a, 1.0);
            continue;
        }
        SetWeighted(q + 6 * j + 3, arc.center + d * (r * r / (length * length)), length / r);
    }
    return spline;
}

VS_SPLINE* G_ConvElpsToSpline(const VS_ELLIPSE& e) {
    if (!flatwork::detail::Finite({e.rotation, e.major, e.minor, e.center.x, e.center.y}))
        return nullptr;
    VS_ARC unit{1.0, e.startAngle, e.endAngle, VcPoint2D(0.0, 0.0), 2};
    VS_SPLINE* s = G_ConvArcToSpline(unit);
    if (!s)
        return nullptr;
    const double c = std::cos(flatwork::detail::Radians(e.rotation)),
                 sn = std::sin(flatwork::detail::Radians(e.rotation));
    for (int i = 0; i < s->count; ++i) {
        double* q = s->ctrlPts + 3 * i;
        const double w = q[2], x = q[0] / w, y = q[1] / w;
        const VcPoint2D p(e.major * c * x - e.minor * sn * y + e.center.x,
                          e.major * sn * x + e.minor * c * y + e.center.y);
        SetWeighted(q, p, w);
    }
    return s;
}

_BEZIER_LIST* G_EllipseToBezList(const VS_ELLIPSE& e) {
    if (!flatwork::detail::Finite(
            {e.rotation, e.major, e.minor, e.startAngle, e.endAngle, e.center.x, e.center.y}))
        return nullptr;
    const double turn = 2.0 * flatwork::detail::kPi;
    const double s = flatwork::detail::Radians(VgSpecificAngle(e.startAngle));
    double end = flatwork::detail::Radians(VgSpecificAngle(e.endAngle));
    if (end < s + 0.001)
        end += turn;
    std::vector<double> breaks{s};
    for (int j = 1; s + j * turn / 3.0 < end - flatwork::detail::kPi / 6.0; ++j)
        breaks.push_back(s + j * turn / 3.0);
    breaks.push_back(end);

    const double a = e.major, b = e.minor;
    const double c = std::cos(flatwork::detail::Radians(e.rotation)),
                 sn = std::sin(flatwork::detail::Radians(e.rotation));
    auto place = [&](const VcPoint2D& local) {
        return VcPoint2D(c * local.x - sn * local.y + e.center.x,
                         sn * local.x + c * local.y + e.center.y);
    };
    _BEZIER_LIST* list = GetHatchLoop();
    for (size_t j = 0; j + 1 < breaks.size(); ++j) {
        const double a0 = breaks[j], a1 = breaks[j + 1];
        const VcPoint2D q0(a * std::cos(a0), b * std::sin(a0)),
            q1(a * std::cos(a1), b * std::sin(a1));
        const VcPoint2D d0(-a * std::sin(a0), b * std::cos(a0)),
            d1(-a * std::sin(a1), b * std::cos(a1));
        const VcPoint2D p0 = G_EllipsePointAtParam(e, a0), p2 = G_EllipsePointAtParam(e, a1);
        const VcPoint2D pm = G_EllipsePointAtParam(e, (a0 + a1) / 2.0);
        // An ellipse without width has no tangent triangle: its pieces are
        // straight.
        VcPoint2D p1 = (p0 + p2) / 2.0;
        double w = 1.0;
        const double denom = flatwork::detail::Cross(d0, d1);
        if (std::fabs(denom) > 1e-300) {
            p1 = place(q0 + d0 * (flatwork::detail::Cross(q1 - q0, d1) / denom));
            const double area = Area2(p0, p1, p2);
            if (std::fabs(area) > 1e-300) {
                const double t0 = Area2(pm, p1, p2) / area, t1 = Area2(p0, pm, p2) / area,
                             t2 = Area2(p0, p1, pm) / area;
                w = t1 / (2.0 * std::sqrt(std::fabs(t0 * t2)));
            }
        }

        _BEZIER_NODE* node = G_NewBezNode(2);
        SetWeighted(node->ctrlPts, p0, 1.0);
        SetWeighted(node->ctrlPts + 3, p1, w);
        SetWeighted(node->ctrlPts + 6, p2, 1.0);
        node->t0 = (a0 - s) / (end - s);
        node->t1 = (a1 - s) / (end - s);
        G_AppendBezNode(list, node);
    }
    return list;
}

VS_SPLINE* VgBezListToSpline(_BEZIER_LIST* list) {
    _BEZIER_NODE* first = G_FirstBezNode(list);
    if (!first)
        return nullptr;
    const int d = first->degree;
    int count = 1;
    for (_BEZIER_NODE* node = first; node; node = node->next)
        count += d;
    VS_SPLINE* s = VgNewCurve(d + 1, count);
    double* t = s->knots;
    double* q = s->ctrlPts;
    std::memcpy(q, first->ctrlPts, sizeof(double) * 3);
    int kt = 0, kq = 1;
    for (int i = 0; i <= d; ++i)
        t[kt++] = first->t0;
    for (_BEZIER_NODE* node = first; node; node = node->next) {
        std::memcpy(q + 3 * kq, node->ctrlPts + 3, sizeof(double) * 3 * size_t(d));
        kq += d;
        for (int i = 0; i < d; ++i)
            t[kt++] = node->t1;
    }
    t[kt] = t[kt - 1];
    list->second = list->first;
    return s;
}
