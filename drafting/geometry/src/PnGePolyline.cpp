#include "pnshape/PnGePolyline.h"

#include <cmath>

PnGePolyline::PnGePolyline(const PnGePolyline& other) : PnGeCurve(other) {
    CopyFrom(other);
}

PnGePolyline::PnGePolyline(const PnGePolyline* other) {
    if (other)
        CopyFrom(*other);
}

PnGePolyline::PnGePolyline(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges,
                           short closed) {
    Set(pts, bulges, closed);
}

PnGePolyline::PnGePolyline(PnArrayTemplate<PnGePoint>& pts, short closed) {
    PnArrayTemplate<double> none;
    Set(pts, none, closed);
}

PnGePolyline::PnGePolyline(int32_t n, PnGePoint* pts, double* bulges, short closed) {
    Adopt(n, pts, bulges, closed);
}

PnGePolyline& PnGePolyline::operator=(const PnGePolyline& other) {
    if (this != &other) {
        FreeData();
        CopyFrom(other);
    }
    return *this;
}

PnGePolyline::~PnGePolyline() {
    FreeData();
}

void PnGePolyline::CopyFrom(const PnGePolyline& other) {
    m_nCount = other.m_nCount;
    m_bClosed = other.m_bClosed;
    if (m_nCount > 0) {
        m_pVertices = new PnGePoint[m_nCount];
        for (int32_t i = 0; i < m_nCount; ++i)
            m_pVertices[i] = other.m_pVertices[i];
        if (other.m_pBulges) {
            m_pBulges = new double[m_nCount];
            for (int32_t i = 0; i < m_nCount; ++i)
                m_pBulges[i] = other.m_pBulges[i];
        }
    }
    RemoveSameVertex();
}

void PnGePolyline::Adopt(int32_t n, PnGePoint* pts, double* bulges, short closed) {
    m_nCount = n < 0 ? 0 : n;
    m_pVertices = pts;
    m_pBulges = bulges;
    m_bClosed = closed;
    if (m_pBulges) {
        bool allZero = true;
        for (int32_t i = 0; i < m_nCount; ++i) {
            if (std::fabs(m_pBulges[i]) <= gvGeoTol)
                m_pBulges[i] = 0.0;
            else
                allZero = false;
        }
        if (allZero) {
            delete[] m_pBulges;
            m_pBulges = nullptr;
        }
    }
    RemoveSameVertex();
}

short PnGePolyline::Set(const PnGePolyline& other) {
    *this = other;
    return 1;
}

short PnGePolyline::Set(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges,
                        short closed) {
    FreeData();
    const int32_t n = pts.GetSize();
    PnGePoint* v = n > 0 ? new PnGePoint[n] : nullptr;
    for (int32_t i = 0; i < n; ++i)
        v[i] = pts[i];
    double* b = nullptr;
    if (!IsBulgeZero(bulges) && n > 0) {
        b = new double[n];
        for (int32_t i = 0; i < n; ++i)
            b[i] = i < bulges.GetSize() ? bulges[i] : 0.0;
    }
    Adopt(n, v, b, closed);
    return 1;
}

void PnGePolyline::FreeData() {
    delete[] m_pVertices;
    delete[] m_pBulges;
    m_pVertices = nullptr;
    m_pBulges = nullptr;
}

void PnGePolyline::RemoveAll() {
    FreeData();
    m_nCount = 0;
}

void PnGePolyline::RemoveSameVertex() {
    if (m_nCount < 2)
        return;
    int32_t duplicates = 0;
    int32_t last = 0;
    for (int32_t i = 1; i < m_nCount; ++i) {
        if (m_pVertices[i] != m_pVertices[last])
            last = i;
        else
            ++duplicates;
    }
    if (duplicates == 0)
        return;
    int32_t n = m_nCount - duplicates;
    auto* v = new PnGePoint[n];
    double* b = m_pBulges ? new double[n] : nullptr;
    int32_t k = 0;
    v[0] = m_pVertices[0];
    if (b)
        b[0] = m_pBulges[0];
    for (int32_t i = 1; i < m_nCount; ++i) {
        if (m_pVertices[i] != v[k]) {
            ++k;
            v[k] = m_pVertices[i];
            if (b)
                b[k] = m_pBulges[i];
        } else if (b && std::fabs(m_pBulges[i]) > gvGeoTol) {
            // The segment now leaving the kept vertex is the duplicate's.
            b[k] = m_pBulges[i];
        }
    }
    if (m_bClosed && n > 1 && v[0] == v[n - 1])
        --n;
    FreeData();
    m_pVertices = v;
    m_pBulges = b;
    m_nCount = n;
}

short PnGePolyline::IsBulgeZero(PnArrayTemplate<double>& bulges) {
    short allZero = 1;
    for (int i = 0; i < bulges.GetSize(); ++i) {
        if (std::fabs(bulges[i]) <= gvGeoTol)
            bulges[i] = 0.0;
        else
            allZero = 0;
    }
    return allZero;
}

short PnGePolyline::IsArcSegment(int i) const {
    return m_pBulges && i >= 0 && i < m_nCount && std::fabs(m_pBulges[i]) > gvGeoTol;
}

short PnGePolyline::IsKindOf(PeEntityType t) const {
    return t == kPePolylineEnt;
}

PeEntityType PnGePolyline::EntType() const {
    return kPePolylineEnt;
}

short PnGePolyline::_EntType() const {
    return kPePolylineEnt;
}

PnGeEntity* PnGePolyline::Copy() const {
    return new PnGePolyline(*this);
}

PnGeEntity& PnGePolyline::operator=(const PnGeEntity& e) {
    if (e.EntType() == kPePolylineEnt)
        *this = static_cast<const PnGePolyline&>(e);
    return *this;
}

PnGePoint PnGePolyline::StartPt() const {
    return m_nCount > 0 ? m_pVertices[0] : PnGePoint::kOrigin;
}

PnGePoint PnGePolyline::EndPt() const {
    if (m_nCount <= 0)
        return PnGePoint::kOrigin;
    return m_bClosed ? m_pVertices[0] : m_pVertices[m_nCount - 1];
}

short PnGePolyline::IsClosed(double) const {
    return m_bClosed;
}
