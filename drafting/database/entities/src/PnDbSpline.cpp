#include "pnstore/PnDbSpline.h"

#include <cmath>
#include <memory>

#include "PnEntityForms.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbSpline, PnDbCurve, 0)

namespace {

// The kind of every spline built from records.
constexpr int kFileKind = 401;

} // namespace

PnDbSpline::PnDbSpline(PnGeSpline* geometry, const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer)
    : PnDbCurve(owner, colour, ltype, width, scale, layer), m_pSpline(geometry) {
    SetMBox();
}

PnDbSpline::~PnDbSpline() {
    delete m_pSpline;
}

void PnDbSpline::SetSpl(const PnGeSpline& spline) {
    delete m_pSpline;
    m_pSpline = static_cast<PnGeSpline*>(spline.Copy());
    SetMBox();
}

PnDbObject& PnDbSpline::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    const auto* s = dynamic_cast<const PnDbSpline*>(other);
    if (s && s != this) {
        delete m_pSpline;
        m_pSpline = s->m_pSpline ? static_cast<PnGeSpline*>(s->m_pSpline->Copy()) : nullptr;
    }
    return *this;
}

void PnDbSpline::SetMBox() {
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    if (m_pSpline) {
        m_pSpline->GetMBox(lo, hi);
        if (std::abs(Thickness()) > gvGeoTol) {
            const PnGeVector v = Extrusion() * Thickness();
            GfWidenBox(lo, hi, lo + v);
            GfWidenBox(lo, hi, hi + v);
        }
    }
    SetBox(lo, hi);
}

short PnDbSpline::IsOn(const PnGePoint& p, double tol) {
    return m_pSpline && PnDbEntity::IsOn(p, tol) ? m_pSpline->IsOn(p, tol) : 0;
}

PnDbEntity* PnDbSpline::_Xform(const PnGeMatrix& m) {
    if (m_pSpline) {
        PnGeEntity* r = m_pSpline->Xform(m);
        if (r && r != m_pSpline) {
            delete m_pSpline;
            m_pSpline = dynamic_cast<PnGeSpline*>(r);
        }
    }
    SetMBox();
    return nullptr;
}

void PnDbSpline::WriteGeometry(PnArchive& ar, bool withZ) const {
    const short k = m_pSpline ? m_pSpline->Order() : 0;
    const short n = m_pSpline ? m_pSpline->Count() : 0;
    ar << static_cast<std::int16_t>(k) << static_cast<std::int16_t>(n);
    for (int i = 0; i < k + n; ++i)
        ar << m_pSpline->KnotAt(i);
    for (int i = 0; i < n; ++i) {
        const PnGeControl& c = m_pSpline->ControlAt(i);
        ar << c.x << c.y;
        if (withZ)
            ar << c.z;
        ar << c.w;
    }
}

void PnDbSpline::ReadGeometry(PnArchive& ar, bool withZ) {
    std::int16_t k = 0;
    std::int16_t n = 0;
    ar >> k >> n;
    // A curve needs an order of at least 2 and as many controls.
    if (k < 2 || n < k)
        throw PnArchiveException(PnArchiveException::badData, "spline order or count");
    ar.CheckCount(static_cast<std::uint64_t>(k) + n, 8, "spline knots");
    std::unique_ptr<double[]> knots(new double[k + n]);
    for (int i = 0; i < k + n; ++i)
        knots[i] = pnent::ReadFinite(ar, "spline knot");
    for (int i = 1; i < k + n; ++i)
        if (knots[i] < knots[i - 1])
            throw PnArchiveException(PnArchiveException::badData, "spline knots out of order");
    ar.CheckCount(static_cast<std::uint64_t>(n), withZ ? 32 : 24, "spline controls");
    std::unique_ptr<PnGeControl[]> controls(new PnGeControl[n]);
    for (int i = 0; i < n; ++i) {
        PnGeControl& c = controls[i];
        c.x = pnent::ReadFinite(ar, "spline control");
        c.y = pnent::ReadFinite(ar, "spline control");
        c.z = withZ ? pnent::ReadFinite(ar, "spline control") : 0.0;
        c.w = pnent::ReadFinite(ar, "spline weight");
        if (!(c.w > 0.0))
            throw PnArchiveException(PnArchiveException::badData, "spline weight not positive");
    }
    delete m_pSpline;
    m_pSpline = new PnGeSpline(k, n, knots.release(), controls.release(), kFileKind);
    SetMBox();
}

void PnDbSpline::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbSpline::Serialize(PnArchive& ar) {
    PnDbCurve::Serialize(ar);
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbSpline::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    GeometryForm(*filer, true);
    return Pelor::eOk;
}
