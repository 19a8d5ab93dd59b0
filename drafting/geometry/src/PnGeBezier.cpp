#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeSpline.h"

#include <algorithm>
#include <vector>

namespace {

// Process-wide state of the polyline approximation, shared by all curves.
PnGePoint gSamples[PnGeBezier::kMaxApproxPts];
int32_t gSampleTaken[PnGeBezier::kMaxApproxPts];
double gApproxTol = 0.0;

} // namespace

PnGeBezier::PnGeBezier(int degree) : m_degree(static_cast<short>(degree)) {
    if (m_degree < 0) {
        m_degree = -1;
        return;
    }
    m_pControls = new PnGeControl[m_degree + 1];
}

PnGeBezier::PnGeBezier(const PnGeBezier& other) : PnGeCurve(other), m_degree(other.m_degree) {
    if (m_degree >= 0) {
        m_pControls = new PnGeControl[m_degree + 1];
        std::copy(other.m_pControls, other.m_pControls + m_degree + 1, m_pControls);
    }
}

PnGeBezier& PnGeBezier::operator=(const PnGeBezier& other) {
    if (this == &other)
        return *this;
    PnGeControl* controls = nullptr;
    if (other.m_degree >= 0) {
        controls = new PnGeControl[other.m_degree + 1];
        std::copy(other.m_pControls, other.m_pControls + other.m_degree + 1, controls);
    }
    delete[] m_pControls;
    m_pControls = controls;
    m_degree = other.m_degree;
    return *this;
}

PnGeBezier::~PnGeBezier() {
    delete[] m_pControls;
}

PeEntityType PnGeBezier::EntType() const {
    return kPeBezierEnt;
}

short PnGeBezier::_EntType() const {
    return kPeBezierEnt;
}

PnGeEntity* PnGeBezier::Copy() const {
    return new PnGeBezier(*this);
}

PnGeEntity* PnGeBezier::Xform(const PnGeMatrix& m) {
    for (int i = 0; i < ControlCount(); ++i)
        m_pControls[i].Xform(m);
    return this;
}

PnGePoint PnGeBezier::StartPt() const {
    return m_degree < 0 ? PnGePoint::kOrigin : m_pControls[0].GetPt();
}

PnGePoint PnGeBezier::EndPt() const {
    return m_degree < 0 ? PnGePoint::kOrigin : m_pControls[m_degree].GetPt();
}

short PnGeBezier::De_Casteljau(double t, PnGeControl* table) const {
    const int d = m_degree;
    if (d < 0)
        return 1;
    for (int j = 0; j <= d; ++j)
        table[j] = m_pControls[j];
    int prev = 0;
    for (int i = 1; i <= d; ++i) {
        const int row = i * (2 * d + 3 - i) / 2;
        for (int j = 0; j <= d - i; ++j) {
            const PnGeControl& a = table[prev + j];
            const PnGeControl& b = table[prev + j + 1];
            PnGeControl& c = table[row + j];
            c.x = (1.0 - t) * a.x + t * b.x;
            c.y = (1.0 - t) * a.y + t * b.y;
            c.w = (1.0 - t) * a.w + t * b.w;
        }
        prev = row;
    }
    return 1;
}

short PnGeBezier::BezPoint(double t, PnGePoint& out) const {
    const int d = m_degree;
    if (d < 0) {
        out = PnGePoint::kOrigin;
        return 0;
    }
    std::vector<PnGeControl> table((d + 1) * (d + 2) / 2);
    De_Casteljau(t, table.data());
    out = table[d * (d + 3) / 2].GetPt();
    return 1;
}

void PnGeBezier::GetConvexHullBox(PnGePoint& lo, PnGePoint& hi) const {
    if (m_degree < 0)
        return;
    lo = hi = m_pControls[0].GetPt();
    for (int i = 1; i <= m_degree; ++i) {
        const PnGePoint p = m_pControls[i].GetPt();
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
}

void PnGeBezier::GetDrawBezPoint(int a, int b) const {
    const int c = (a + b) / 2;
    if (c <= a || c >= b)
        return;
    const PnGePoint mid = (gSamples[a] + gSamples[b]) * 0.5;
    BezPoint(c * 0.025, gSamples[c]);
    gSampleTaken[c] = 1;
    if (mid.DistanceTo(gSamples[c]) >= gApproxTol) {
        GetDrawBezPoint(a, c);
        GetDrawBezPoint(c, b);
    }
}

void PnGeBezier::GetApproximatePts(double tol, int& n, PnGePoint* out) const {
    n = 0;
    if (m_degree < 0)
        return;
    double polygon = 0.0;
    for (int i = 1; i <= m_degree; ++i)
        polygon += m_pControls[i - 1].GetPt().DistanceTo(m_pControls[i].GetPt());
    if (polygon < tol) {
        out[0] = StartPt();
        out[1] = EndPt();
        n = 2;
        return;
    }
    std::fill(std::begin(gSampleTaken), std::end(gSampleTaken), 0);
    gApproxTol = tol;
    const int last = kMaxApproxPts - 1;
    gSamples[0] = StartPt();
    gSamples[last] = EndPt();
    gSampleTaken[0] = gSampleTaken[last] = 1;
    GetDrawBezPoint(0, last);
    for (int i = 0; i < kMaxApproxPts; ++i)
        if (gSampleTaken[i])
            out[n++] = gSamples[i];
}

PnGeSpline* PnGeBezier::BezierToSpline() const {
    auto* s = new PnGeSpline();
    s->SetFromBezier(this);
    return s;
}
