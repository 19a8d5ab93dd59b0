#pragma once
#include "PnInteractionLayer.h"
// A working plane of the 3D view: picked points land on it and it gives
// the view's user coordinates. Kinds: 0 the XY plane, 1 YZ, 2 ZX (others
// are taken as 0).
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/pnstore_export.h"

class PNSTORE_EXPORT PnDatumPlane {
public:
    static constexpr double kNormalColor[3] = {0.35, 0.3, 0.86};
    static constexpr double kActiveColor[3] = {0.6, 0.3, 0.86};

    // The XY plane, 200 by 200, in the normal colour.
    PnDatumPlane() : PnDatumPlane(0) {}
    explicit PnDatumPlane(int kind);
    PnDatumPlane(const PnGePoint& origin, const PnGeVector& u, const PnGeVector& v, double width,
                 double height, const PnGePoint& color);
    PnDatumPlane(const PnDatumPlane&) = default;
    PnDatumPlane& operator=(const PnDatumPlane&) = default;
    virtual ~PnDatumPlane() = default;

    void Set(const PnGePoint& origin, const PnGeVector& u, const PnGeVector& v, double width,
             double height, const PnGePoint& color);
    // Only the axes, by kind.
    void SetType(int kind);
    void UCSToWCS(PnGePoint& p) const;
    PnGePoint WCSToUCS(PnGePoint& p) const;
    // Both axes turned about the normal.
    void SetRotAngle(double degrees);
    // 0 and p itself for a line parallel to the plane.
    short GetIntPtWithLine(PnGePoint p, PnGeVector dir, PnGePoint& out) const;
    // Outline and centre lines; nothing for flag 0.
    void Draw(short flag) const;

    PnGePoint Origin() const { return m_origin; }
    // u × v, not made unit.
    PnGeVector Normal() const { return m_uVec ^ m_vVec; }
    PnGeVector Up() const { return m_uVec; }
    void Size(double* width, double* height) const {
        *width = m_width;
        *height = m_height;
    }
    void GetUVVec(PnGeVector& u, PnGeVector& v) const {
        u = m_uVec;
        v = m_vVec;
    }
    void SetUVec(const PnGeVector& u) { m_uVec = u; }
    void SetVVec(const PnGeVector& v) { m_vVec = v; }
    void SetOrigin(const PnGePoint& p) { m_origin = p; }
    void SetSize(double width, double height) {
        m_width = width;
        m_height = height;
    }
    void SetActiveColor() { m_color.Set(kActiveColor[0], kActiveColor[1], kActiveColor[2]); }
    void SetNormalColor() { m_color.Set(kNormalColor[0], kNormalColor[1], kNormalColor[2]); }

    PnGePoint m_origin{0.0, 0.0, 0.0};
    PnGeVector m_uVec{1.0, 0.0, 0.0};
    PnGeVector m_vVec{0.0, 1.0, 0.0};
    double m_width = 200.0;
    double m_height = 200.0;
    PnGePoint m_color{kNormalColor[0], kNormalColor[1], kNormalColor[2]};
};
