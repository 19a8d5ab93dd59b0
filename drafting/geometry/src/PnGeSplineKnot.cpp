#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr double kKnotTol = 1e-5;
}

short PnGeSpline::Boehm(double t, short r, PnGeControl* C, double* K, short& m) const {
    const int k = m_order, n = m_count;
    if (k < 1 || k > kMaxOrder || n < k || !m_pKnots || !m_pControls)
        return 0;
    if (!(t >= m_pKnots[k - 1] - kKnotTol && t <= m_pKnots[n] + kKnotTol))
        return 0;
    int i = k - 1;
    int ins = r;
    // The start of the range already carries the knot as often as it can.
    if (std::fabs(t - m_pKnots[k - 1]) < kKnotTol)
        ins = 0;
    for (;;) {
        if (i > n) {
            i = 0;
            break;
        }
        const int j = i + 1;
        if (j < n + k && std::fabs(m_pKnots[j] - t) < kKnotTol) {
            int e = 1;
            for (int q = j + 1; q < n + k && std::fabs(m_pKnots[q] - m_pKnots[j]) < kKnotTol; ++q)
                ++e;
            if (ins + e > k - 1)
                ins = k - 1 - e;
            break;
        }
        if (j >= n + k || t < m_pKnots[j] - kKnotTol)
            break;
        i = j;
    }
    // The end of the range belongs to the last span.
    if (i > n - 1)
        i = n - 1;
    if (ins < 1 || i < k - 1) {
        for (int q = 0; q < n; ++q)
            C[q] = m_pControls[q];
        for (int q = 0; q < n + k; ++q)
            K[q] = m_pKnots[q];
        m = static_cast<short>(n);
        return static_cast<short>(-i);
    }
    for (int q = 0; q < n; ++q)
        C[q] = m_pControls[q];
    int count = n;
    for (int s = 1; s <= ins; ++s) {
        for (int q = count; q > i; --q)
            C[q] = C[q - 1];
        ++count;
        for (int l = i; l >= i - k + s + 1; --l) {
            const double a = (t - m_pKnots[l]) / (m_pKnots[l + k - s] - m_pKnots[l]);
            C[l] = C[l] * a + C[l - 1] * (1.0 - a);
        }
    }
    for (int q = 0; q <= i; ++q)
        K[q] = m_pKnots[q];
    for (int q = i + 1; q <= i + ins; ++q)
        K[q] = t;
    for (int q = i + ins + 1; q < n + k + ins; ++q)
        K[q] = m_pKnots[q - ins];
    m = static_cast<short>(n + ins);
    return static_cast<short>(i);
}

short PnGeSpline::KnotInsert(double t, short r) {
    if (r < 0 || m_count + r > 32767 - m_order)
        return 0;
    auto* C = new PnGeControl[m_count + r];
    auto* K = new double[m_order + m_count + r];
    short m = 0;
    const short res = Boehm(t, r, C, K, m);
    if (res < 1) {
        delete[] C;
        delete[] K;
        return res;
    }
    Free();
    m_pControls = C;
    m_pKnots = K;
    m_count = m;
    return res;
}

PnGeSpline* PnGeSpline::ConvertSplToBezTypeSpline() const {
    auto* c = static_cast<PnGeSpline*>(Copy());
    const int k = m_order, n = m_count;
    if (n <= k || k < 2)
        return c;
    for (int i = k; i <= n - 1; ++i)
        c->KnotInsert(m_pKnots[i], static_cast<short>(k - 2));
    return c;
}

short PnGeSpline::SplitBspline(double t, PnGeSpline* parts[2]) const {
    const int k = m_order, n = m_count;
    if (k < 1 || k > kMaxOrder || n < k || !m_pKnots)
        return 0;
    // A cut at an end would leave a part of zero length.
    if (std::fabs(t - m_pKnots[k - 1]) < kKnotTol || std::fabs(t - m_pKnots[n]) < kKnotTol)
        return 0;
    std::vector<PnGeControl> C(n + k - 1);
    std::vector<double> K(n + 2 * k - 1);
    short m = 0;
    const short res = Boehm(t, static_cast<short>(k - 1), C.data(), K.data(), m);
    if (res == 0)
        return 0;
    const int f = std::abs(res);
    if (f + 1 < k || m - f < k)
        return 0;
    auto* a = new PnGeSpline(static_cast<short>(k), f + 1, m_kind);
    for (int q = 0; q <= f + k - 1; ++q)
        a->m_pKnots[q] = K[q];
    a->m_pKnots[f + k] = t;
    for (int q = 0; q <= f; ++q)
        a->m_pControls[q] = C[q];
    auto* b = new PnGeSpline(static_cast<short>(k), m - f, m_kind);
    b->m_pKnots[0] = t;
    for (int q = f + 1; q <= m + k - 1; ++q)
        b->m_pKnots[q - f] = K[q];
    for (int q = f; q <= m - 1; ++q)
        b->m_pControls[q - f] = C[q];
    a->Reparameterize();
    b->Reparameterize();
    parts[0] = a;
    parts[1] = b;
    return 1;
}

short PnGeSpline::BiSplitBspline(PnGeSpline* parts[2]) const {
    if (!m_pKnots || m_order < 1)
        return 0;
    return SplitBspline(MiddleKnotValue(), parts);
}

short PnGeSpline::Reparameterize() {
    const int k = m_order, n = m_count;
    if (!m_pKnots || k < 1 || n < k)
        return 0;
    const double t0 = m_pKnots[k - 1], d = m_pKnots[n] - t0;
    if (std::fabs(d) < gvMathTol)
        return 0;
    for (int i = 0; i < k; ++i)
        m_pKnots[i] = 0.0;
    for (int i = k; i <= n - 1; ++i)
        m_pKnots[i] = (m_pKnots[i] - t0) / d;
    for (int i = n; i < n + k; ++i)
        m_pKnots[i] = 1.0;
    return 0;
}

short PnGeSpline::Trim(short side, PnGePoint* p) {
    if (!p || (side != 1 && side != 2))
        return 0;
    double t = 0.0;
    if (!IntPointSpline(*p, gvGeoTol, t))
        return 0;
    if (p->IsEqualTo(StartPt(), 1e-5) || p->IsEqualTo(EndPt(), 1e-5))
        return 0;
    PnGeSpline* parts[2] = {nullptr, nullptr};
    if (!SplitBspline(t, parts))
        return 0;
    std::unique_ptr<PnGeSpline> a(parts[0]), b(parts[1]);
    UpdateCurve(side == 1 ? b.get() : a.get());
    return 1;
}
