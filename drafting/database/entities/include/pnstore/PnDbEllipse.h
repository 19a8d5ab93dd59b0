#pragma once
#include "PnEntitiesLayer.h"
// The ellipse and elliptic arc entity (record code 5). Its start and end
// angles are parameters in its own axes: the point at a is centre +
// rotation(axis angle) of (rx cos a, ry sin a). It has no thickness drawing
// and no elevation, and is not trimmed, split, stretched or snapped.
#include "pnshape/PnGeEllipse.h"
#include "pnstore/PnDbCurve.h"

class PNSTORE_EXPORT PnDbEllipse : public PnDbCurve {
    PN_DECLARE_SERIAL(PnDbEllipse)
public:
    // A unit circle at the origin, no layer.
    PnDbEllipse();
    PnDbEllipse(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                double width, double scale, const PnDbLayerTableRecord* layer,
                const PnGePoint& centre, double angle, double radiusX, double radiusY,
                double startAngle, double endAngle);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // The exact extent of the arc in x and y.
    void SetMBox() override;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short Draw(PnGL* gl) override;
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    PeEntityType EntType() const override { return kPeEllipseEnt; }
    short _EntType() const override { return 5; }
    short _Stretch(short, const PnGeVector&, unsigned short*) override { return 0; }
    // In place for a shape-keeping matrix; otherwise a spline entity that
    // replaces the ellipse.
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: centre (z in a 3D model) and the five values.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    using PnDbCurve::GetDeriv;
    short GetDeriv(int, double, PnGeVector&) const override { return 0; }
    short _Trim(short, PnGePoint*) override { return 0; }
    const PnGeCurve* GeCurve() const override { return &m_ellipse; }
    // Journals op 2, then takes the PnGeEllipse given; 0.
    short ChangeData(void* data) override;

    PnGeEllipse Ellipse() const { return m_ellipse; }
    void GetData(PnGePoint& centre, double& angle, double& radiusX, double& radiusY, double& start,
                 double& end) const;
    // One value each; no journal, no box.
    void SetCenterPt(const PnGePoint& p) { m_ellipse.SetCenterPt(p); }
    void SetAngle(double a) { m_ellipse.SetMajorAxisAng(a); }
    void SetRadiusX(double r) { m_ellipse.SetMajorRadius(r); }
    void SetRadiusY(double r) { m_ellipse.SetMinorRadius(r); }
    void SetStartAngle(double a) { m_ellipse.SetStartAngle(a); }
    void SetEndAngle(double a) { m_ellipse.SetEndAngle(a); }
    void SetEllipse(const PnGeEllipse& e);

private:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

    PnGeEllipse m_ellipse;
};
