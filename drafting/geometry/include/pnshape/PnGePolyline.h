#pragma once
#include <cstdint>

#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeCurve.h"

// A chain of straight and circular segments (type code 15). Segment i runs
// from vertex i to vertex i + 1 (the closing segment back to vertex 0 when
// closed); its bulge is tan(sweep / 4), positive counter-clockwise. Without a
// bulge array every segment is straight.
class PNSHAPE_EXPORT PnGePolyline : public PnGeCurve {
public:
    PnGePolyline() = default;
    PnGePolyline(const PnGePolyline& other);
    explicit PnGePolyline(const PnGePolyline* other);
    PnGePolyline(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges, short closed);
    PnGePolyline(PnArrayTemplate<PnGePoint>& pts, short closed);
    // Takes ownership of both arrays (new[]); bulges may be null.
    PnGePolyline(int32_t n, PnGePoint* pts, double* bulges, short closed);
    PnGePolyline& operator=(const PnGePolyline& other);
    ~PnGePolyline() override;

    short Set(const PnGePolyline& other);
    short Set(PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<double>& bulges, short closed);
    // Frees both arrays; the count is kept.
    void FreeData();
    void RemoveAll();
    // Drops consecutive equal vertices (and a closing duplicate of vertex 0).
    void RemoveSameVertex();
    // Zeroes the entries within gvGeoTol of 0; 1 when all are then 0.
    static short IsBulgeZero(PnArrayTemplate<double>& bulges);

    int32_t GetCount() const { return m_nCount; }
    // i in 0 .. count - 1.
    PnGePoint GetVertexAt(int i) const { return m_pVertices[i]; }
    double GetBulgeAt(int i) const { return m_pBulges ? m_pBulges[i] : 0.0; }
    const PnGePoint* Vertices() const { return m_pVertices; }
    const double* Bulges() const { return m_pBulges; }
    short ClosedFlag() const { return m_bClosed; }
    void SetClosedFlag(short closed) { m_bClosed = closed; }
    short IsArcSegment(int i) const;

    short IsKindOf(PeEntityType t) const override;
    PeEntityType EntType() const override;
    short _EntType() const override;
    PnGeEntity* Copy() const override;
    PnGeEntity& operator=(const PnGeEntity& e) override;

    PnGePoint StartPt() const override;
    PnGePoint EndPt() const override;
    short IsClosed(double tol) const override;

private:
    void CopyFrom(const PnGePolyline& other);
    // Takes the arrays, zeroing small bulges and dropping an all-zero array.
    void Adopt(int32_t n, PnGePoint* pts, double* bulges, short closed);

    int32_t m_nCount = 0;
    PnGePoint* m_pVertices = nullptr;
    double* m_pBulges = nullptr;
    short m_bClosed = 0;
};
