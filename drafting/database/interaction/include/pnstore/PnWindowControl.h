#pragma once
#include "PnInteractionLayer.h"
// The camera of the 3D view: eye, target and up direction, the model box,
// the window in pixels and the scale (model units per pixel), with pan,
// zoom, mouse rotation, fit and the standard views. Plain arithmetic: it
// works without a window. Device coordinates are pixels, y downwards.
#include <cstdio>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/pnstore_export.h"

class PnDbModel;

// A device position with fractions.
struct PNSTORE_EXPORT PnGePoint2D {
    double x = 0.0;
    double y = 0.0;
    PnGePoint2D() = default;
    PnGePoint2D(double xx, double yy) : x(xx), y(yy) {}
    PnGePoint2D operator-(const PnGePoint2D& o) const { return {x - o.x, y - o.y}; }
    double DistanceTo(const PnGePoint2D& o) const;
};
inline PnGePoint2D operator*(double s, const PnGePoint2D& p) {
    return {s * p.x, s * p.y};
}

// A box; a new one is empty (minimum above maximum).
struct PNSTORE_EXPORT Pn3DBox {
    static constexpr double kFloatMax = 3.4028234663852886e38;
    PnGePoint m_minPt{kFloatMax, kFloatMax, kFloatMax};
    PnGePoint m_maxPt{-kFloatMax, -kFloatMax, -kFloatMax};

    void AddToMinMax(double x, double y, double z);
    void AddToMinMax(const PnGePoint& p) { AddToMinMax(p.x, p.y, p.z); }
    void AddToMinMax(const Pn3DBox* other);
    void AddToMin(double x, double y, double z);
    void AddToMin(const PnGePoint& p) { AddToMin(p.x, p.y, p.z); }
    void AddToMax(double x, double y, double z);
    void AddToMax(const PnGePoint& p) { AddToMax(p.x, p.y, p.z); }
};

// Turns p by angle radians about the line through a along d (right-handed)
// into out, which may alias p. Turns of at most 5 degrees take the cheap
// first-order matrix made orthonormal again (a true rotation by atan of the
// angle), so that many small drags neither grow nor shrink what they turn.
PNSTORE_EXPORT void GfRotatePointAboutArbitraryAxis(PnGePoint p, PnGePoint a, PnGePoint d,
                                                    double angle, PnGePoint* out);

class PNSTORE_EXPORT PnWindowControl {
public:
    PnWindowControl() = default;

    // Scale s: model units per pixel.
    double Scale() const { return m_viewSize / m_pixelSize; }

    void InitData(PnDbModel* model);
    void SetMinMaxBox(PnDbModel* model);
    void SetVCFromMinMaxBox();
    // 0 when the window has no size (nothing changes).
    short ZoomFit();
    // 0 for a rectangle of no width and height or a window without size
    // (nothing changes).
    short ZoomWindow(int x1, int y1, int x2, int y2);
    void Translate(int dx, int dy);
    void Zoom(int steps);
    void Rotate(int dx, int dy);
    void RotateByTheta(double theta);
    void SetDefaultView(int view);

    // Screen right and screen up.
    void GetUvUnitVec(PnGePoint* u, PnGePoint* v) const;
    int ProjectPointToPlane(PnGePoint p, double nx, double ny, double nz, double d,
                            PnGePoint* out) const;
    void GetDeviceCoordFrom3DPt(PnGePoint p, PnGePoint2D* out) const;
    void VDCToDC(PnGePoint p, double* x, double* y) const;
    // The point on the view plane through the target under a device position.
    void DCToVDC(double x, double y, PnGePoint& p) const;
    // A device position's offset from the model origin's, in model units.
    void DC2VDC(long px, long py, double* x, double* y) const;
    void PrintData(std::FILE* f) const;

    // The default box's until a model box is taken: a frame drawn before
    // then still has a depth range.
    double m_boxDiagonal = 692.8203230275509;
    double m_viewSize = 1.0;
    double m_pixelSize = 1.0;
    double m_fitSize = 0.0;
    int m_width = 500;
    int m_height = 500;
    double m_eyeFactor = 1.5;
    PnGePoint m_eyePt{0.0, 0.0, 100.0};
    PnGePoint m_org{0.0, 0.0, 0.0};
    PnGePoint m_upVec{0.0, 1.0, 0.0};
    Pn3DBox m_minMaxBox{{-200.0, -200.0, -200.0}, {200.0, 200.0, 200.0}};
    PnGePoint m_center{0.0, 0.0, 0.0};

private:
    bool HasWindow() const { return m_width > 0 && m_height > 0; }
};
