#pragma once
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace pnshape::detail {

// Plane helpers of the circle constructions.
inline bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
inline double Dot2(const PnGeVector& a, const PnGeVector& b) {
    return a.x * b.x + a.y * b.y;
}
inline double Dist2(const PnGePoint& a, const PnGePoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The constraint solvers judge degenerate cases with fixed thresholds made
// for drawings of about a unit. A drawing is solved on a copy scaled about a
// reference point to a unit size, and the circle is scaled back, so that
// millimetre and kilometre drawings behave alike.
class ArcFrame {
public:
    explicit ArcFrame(const PnGePoint& origin) : m_o(origin) {}

    void Grow(const PnGePoint& p) { m_size = std::max(m_size, m_o.DistanceToIn2D(p)); }
    void Grow(const PnGeEntity& e) {
        if (e.EntType() == kPeLineEnt) {
            const auto& l = static_cast<const PnGeLine&>(e);
            Grow(l.StartPt());
            Grow(l.EndPt());
        } else if (e.EntType() == kPeArcEnt) {
            const auto& a = static_cast<const PnGeArc&>(e);
            m_size = std::max(m_size, m_o.DistanceToIn2D(a.CenterPt()) + std::fabs(a.Radius()));
        }
    }
    // Fixes the factor once everything has been seen.
    void Fix() { m_k = m_size > 0.0 && std::isfinite(m_size) ? 1.0 / m_size : 1.0; }
    double Factor() const { return m_k; }

    PnGePoint In(const PnGePoint& p) const { return m_o + (p - m_o) * m_k; }
    double In(double d) const { return d * m_k; }
    // A scaled copy; entities other than lines and arcs are copied as they are.
    std::unique_ptr<PnGeEntity> In(const PnGeEntity& e) const {
        std::unique_ptr<PnGeEntity> c;
        if (e.EntType() == kPeLineEnt)
            c = std::make_unique<PnGeLine>(static_cast<const PnGeLine&>(e));
        else if (e.EntType() == kPeArcEnt)
            c = std::make_unique<PnGeArc>(static_cast<const PnGeArc&>(e));
        else
            return std::make_unique<PnGeEntity>(e);
        if (m_k != 1.0) {
            if (e.EntType() == kPeLineEnt) {
                auto* l = static_cast<PnGeLine*>(c.get());
                l->Set(In(l->StartPt()), In(l->EndPt()), l->LineType());
            } else {
                auto* a = static_cast<PnGeArc*>(c.get());
                a->SetCenterPt(In(a->CenterPt()));
                a->SetRadius(a->Radius() * m_k);
            }
        }
        return c;
    }
    void Out(PnGeArc& a) const {
        if (m_k == 1.0)
            return;
        a.SetCenterPt(m_o + (a.CenterPt() - m_o) / m_k);
        a.SetRadius(a.Radius() / m_k);
    }

private:
    PnGePoint m_o;
    double m_size = 0.0;
    double m_k = 1.0;
};

} // namespace pnshape::detail
