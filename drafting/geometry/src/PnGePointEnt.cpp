#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeMatrix.h"

PnGePointEnt::~PnGePointEnt() = default;

PnGeEntity* PnGePointEnt::Copy() const {
    return new PnGePointEnt(*this);
}

PnGePoint PnGePointEnt::Point() const {
    return PnGePoint::kOrigin;
}

PnGePointEnt::operator PnGePoint() const {
    return PnGePoint::kOrigin;
}

// --- PnGePosition ------------------------------------------------------------

PnGePosition::~PnGePosition() = default;

short PnGePosition::IsKindOf(PeEntityType t) const {
    return t == kPePositionEnt;
}

PeEntityType PnGePosition::EntType() const {
    return kPePositionEnt;
}

short PnGePosition::_EntType() const {
    return kPePositionEnt;
}

PnGeEntity* PnGePosition::Copy() const {
    return new PnGePosition(*this);
}

PnGeEntity& PnGePosition::operator=(const PnGeEntity& e) {
    if (e.EntType() == kPePositionEnt)
        *this = static_cast<const PnGePosition&>(e);
    return *this;
}

short PnGePosition::operator==(const PnGeEntity& e) const {
    if (e.EntType() != kPePositionEnt)
        return 0;
    const auto& o = static_cast<const PnGePosition&>(e);
    return m_point == o.m_point && m_type == o.m_type;
}

short PnGePosition::operator!=(const PnGeEntity& e) const {
    if (e.EntType() != kPePositionEnt)
        return 1;
    return operator==(e) ? 0 : 1;
}

short PnGePosition::IsEqualTo(const PnGeEntity& e, double tol) const {
    if (e.EntType() != kPePositionEnt)
        return 0;
    const auto& o = static_cast<const PnGePosition&>(e);
    return m_point.IsEqualTo(o.m_point, tol) && m_type == o.m_type;
}

PnGeEntity* PnGePosition::Xform(const PnGeMatrix& m) {
    m_point.Xform(m);
    return this;
}

PnGeEntity& PnGePosition::TranslateBy(const PnGeVector& v) {
    m_point += v;
    return *this;
}

PnGeEntity& PnGePosition::RotateBy(double angle, const PnGePoint& centre) {
    m_point.RotateBy(angle, centre);
    return *this;
}

PnGeEntity& PnGePosition::MirrorBy(const PnGeLine& line) {
    m_point.Mirror(line);
    return *this;
}

PnGeEntity& PnGePosition::MirrorBy(const PnGePoint& centre) {
    m_point.Mirror(centre);
    return *this;
}

PnGeEntity& PnGePosition::ScaleBy(double factor, const PnGePoint& centre) {
    m_point.ScaleBy(factor, centre);
    return *this;
}

// --- PnGePointOnCurve --------------------------------------------------------

PnGePointOnCurve::PnGePointOnCurve(const PnGeCurve* curve, double param)
    : m_pCurve(curve), m_param(param) {
    Recompute();
}

PnGePointOnCurve::~PnGePointOnCurve() = default;

// A real copy; the curve stays shared (it is never owned).
PnGeEntity* PnGePointOnCurve::Copy() const {
    return new PnGePointOnCurve(*this);
}

void PnGePointOnCurve::Recompute() {
    if (m_pCurve)
        m_point = m_pCurve->PointAtParam(m_param);
}

PnGePointOnCurve& PnGePointOnCurve::SetCurve(const PnGeCurve* curve) {
    m_pCurve = curve;
    Recompute();
    return *this;
}

PnGePointOnCurve& PnGePointOnCurve::SetParameter(double param) {
    m_param = param;
    Recompute();
    return *this;
}

PnGePoint PnGePointOnCurve::Point(double param) {
    SetParameter(param);
    return m_point;
}

PnGePoint PnGePointOnCurve::Point(const PnGeCurve* curve, double param) {
    m_pCurve = curve;
    return Point(param);
}

PnGeVector PnGePointOnCurve::GetDeriv(int) const {
    return PnGeVector::kIdentity;
}

PnGeVector PnGePointOnCurve::GetDeriv(int, double) const {
    return PnGeVector::kIdentity;
}

PnGeVector PnGePointOnCurve::GetDeriv(int, const PnGeCurve&, double) const {
    return PnGeVector::kIdentity;
}

short PnGePointOnCurve::GetCurvature(double&) const {
    return 0;
}

short PnGePointOnCurve::GetCurvature(double, double&) const {
    return 0;
}
