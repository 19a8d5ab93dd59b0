/*
 * Keeps an ellipse or elliptical arc in m_ellipse and draws, tests, transforms, journals and files
 * it. Angles are held in degrees and become radians only for the box. The box is derived from
 * m_ellipse, so SetMBox has to follow a change of geometry, as it does in the full constructor,
 * _Xform and ReadGeometry. WriteGeometry and ReadGeometry share one order of values and must be
 * changed together.
 */
#include "pnstore/PnDbEllipse.h"

#include <algorithm>
#include <cmath>

#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbEllipse, PnDbCurve, 0)

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

} // namespace

// The default is a whole circle of radius 1, not an empty shape.
PnDbEllipse::PnDbEllipse() : m_ellipse(PnGePoint(), 0.0, 1.0, 1.0, 0.0, 360.0) {}

PnDbEllipse::PnDbEllipse(const PnDbObject* owner, std::int16_t colour,
                         const PnDbLinetypeTableRecord* ltype, double width, double scale,
                         const PnDbLayerTableRecord* layer, const PnGePoint& centre, double angle,
                         double radiusX, double radiusY, double startAngle, double endAngle)
    : PnDbCurve(owner, colour, ltype, width, scale, layer),
      m_ellipse(centre, angle, radiusX, radiusY, startAngle, endAngle) {
    // Needs m_ellipse complete. During construction the call reaches this class's SetMBox, even
    // when a derived object is being built.
    SetMBox();
}

PnDbObject& PnDbEllipse::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    if (const auto* e = dynamic_cast<const PnDbEllipse*>(other))
        m_ellipse = e->m_ellipse;
    return *this;
}

void PnDbEllipse::SetMBox() {
    // Equal angles (a sweep below a thousandth of a degree) make a whole
    // ellipse; the box keeps the centre's z.
    double sweep = GfSpecificAngle(m_ellipse.EndAngle() - m_ellipse.StartAngle());
    if (std::abs(sweep) < 0.001)
        sweep = 360.0;
    const double phi = m_ellipse.Angle() * kDeg;
    const double a = m_ellipse.RadiusX();
    const double b = m_ellipse.RadiusY();
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    // The two vectors are the half axes turned by phi. With phi = 90 degrees, a = 3 and b = 1 they
    // are (0, 3) and (-1, 0), so a whole ellipse reaches 1 to each side in x and 3 in y.
    GfSweptBox(m_ellipse.CenterPt(), PnGeVector(a * std::cos(phi), a * std::sin(phi), 0.0),
               PnGeVector(-b * std::sin(phi), b * std::cos(phi), 0.0),
               m_ellipse.StartAngle() * kDeg, sweep * kDeg, lo, hi);
    SetBox(lo, hi);
}

short PnDbEllipse::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                                double tol) {
    const short r = PnDbEntity::TwoPointPick(mode, p1, p2, stretch, tol);
    // -999 is turned into a plain miss, so that a caller testing for non-zero does not take it for
    // a hit.
    return r == -999 ? 0 : r;
}

short PnDbEllipse::Draw(PnGL* gl) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    // With kMatrixOn set, the context's matrix goes along to the drawing call; m_ellipse itself is
    // not transformed.
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gl->DrawEllipse(m_ellipse, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
    else
        gl->DrawEllipse(m_ellipse, a.colour, a.ltype, a.width, LineScale());
    return 1;
}

short PnDbEllipse::IsOn(const PnGePoint& p, double tol) {
    return m_ellipse.IsOn(p, tol);
}

PnDbEntity* PnDbEllipse::_Xform(const PnGeMatrix& m) {
    PnGeEntity* result = m_ellipse.Xform(m);
    // Null or m_ellipse itself means that the shape is still an ellipse: the box is refreshed and
    // null tells the caller that no other entity takes its place. Any other result no longer fits
    // m_ellipse, so an entity made for it is returned.
    if (!result || result == &m_ellipse) {
        SetMBox();
        return nullptr;
    }
    return GfSplineEntityFor(this, result);
}

short PnDbEllipse::ChangeData(void* data) {
    // Journalled before the assignment, which overwrites the old values. data must point to a
    // PnGeEllipse, as the cast from void cannot check it; null leaves the geometry alone.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    if (data)
        m_ellipse = *static_cast<const PnGeEllipse*>(data);
    return 0;
}

void PnDbEllipse::GetData(PnGePoint& centre, double& angle, double& radiusX, double& radiusY,
                          double& start, double& end) const {
    centre = m_ellipse.CenterPt();
    angle = m_ellipse.Angle();
    radiusX = m_ellipse.RadiusX();
    radiusY = m_ellipse.RadiusY();
    start = m_ellipse.StartAngle();
    end = m_ellipse.EndAngle();
}

// Copies the six values only. The box is left as it is, so SetMBox is the caller's task.
void PnDbEllipse::SetEllipse(const PnGeEllipse& e) {
    m_ellipse.Set(e.CenterPt(), e.Angle(), e.RadiusX(), e.RadiusY(), e.StartAngle(), e.EndAngle());
}

void PnDbEllipse::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbEllipse::WriteGeometry(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_ellipse.CenterPt(), withZ);
    ar << m_ellipse.Angle() << m_ellipse.RadiusX() << m_ellipse.RadiusY() << m_ellipse.StartAngle()
       << m_ellipse.EndAngle();
}

void PnDbEllipse::ReadGeometry(PnArchive& ar, bool withZ) {
    // Starting from the present centre gives c a z even when the form carries none.
    PnGePoint c = m_ellipse.CenterPt();
    pnent::ReadPoint(ar, c, withZ, "ellipse centre");
    double v[5];
    // The five values come as angle, both radii, start and end, as WriteGeometry puts them.
    // m_ellipse is set only after all have been read.
    for (double& x : v)
        x = pnent::ReadFinite(ar, "ellipse value");
    m_ellipse.Set(c, v[0], v[1], v[2], v[3], v[4]);
    SetMBox();
}

void PnDbEllipse::Serialize(PnArchive& ar) {
    PnDbCurve::Serialize(ar);
    // The base part comes first in both forms. Here the z of the centre depends on WithZ, while
    // the Mdb form always has it.
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbEllipse::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    GeometryForm(*filer, true);
    return Pelor::eOk;
}
