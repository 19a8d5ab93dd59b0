/*
 * Wraps a kernel B-spline curve in PsNurbC, which owns the CURVE and a polyline cached from it for
 * drawing and for boxes. Builders, the reader and the joins obtain a new CURVE and hand it to
 * SetData, which frees the old curve and polyline and resets the kind word to general, so a more
 * exact kind has to be set afterwards. Edits that move control points work on the kernel curve in
 * place and then call Rebuilt(). Queries go to the kernel, and an object without a curve answers
 * with zeros or a 0 result. Two free functions write and read the record and must agree field by
 * field.
 */
#include "pncurves/PsNurbC.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bspobject.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/pncurves.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"

using namespace pncurves;

// The record does not say whether z is present, so it must be read back with the same withZ. With
// n = 4 and k = 4 it holds the two counts, 8 knots, 4 control points of three or four numbers
// each, then the form and the whole-circle word.
void GfWriteBspCurve(PnArchive& ar, const CURVE* cv, bool withZ) {
    ar << static_cast<std::int32_t>(cv->n) << static_cast<std::int32_t>(cv->k);
    for (int i = 0; i < cv->n + cv->k; ++i)
        ar << cv->knot[i];
    for (int i = 0; i < cv->n; ++i) {
        const SsCONTROL& c = cv->control[i];
        ar << c.x << c.y;
        if (withZ)
            ar << c.z;
        ar << c.w;
    }
    ar << static_cast<std::int32_t>(cv->form) << static_cast<std::int16_t>(cv->full_circle);
}

CURVE* GfReadBspCurve(PnArchive& ar, bool withZ) {
    std::int32_t n = 0;
    std::int32_t k = 0;
    ar >> n >> k;
    // Both counts size the allocation and bound the loops below, so they are tested before use.
    // Order 4 with 3 control points is refused, because a curve needs at least as many control
    // points as its order.
    if (k < 1 || k > BSP_MAX_ORDER || n < k)
        throw PnArchiveException(PnArchiveException::badData, "B-spline curve sizes out of range");
    // The sum is formed in 64 bits, as n near the 32-bit limit plus k would overflow an int. The
    // item sizes follow the record: 8 bytes for a knot, 24 for x, y and w, 32 when z is stored
    // too.
    ar.CheckCount(static_cast<std::uint64_t>(n) + static_cast<std::uint64_t>(k), 8, "knots");
    ar.CheckCount(static_cast<std::uint64_t>(n), withZ ? 32 : 24, "control points");
    // The smart pointer holds the curve while it is being filled, so a throw further down does not
    // leak it. The release() at the end makes the caller the owner.
    bspobj::CurvePtr cv(bsp_cvnew(n, k));
    if (!cv)
        throw PnArchiveException(PnArchiveException::badData, "no memory for a B-spline curve");
    for (int i = 0; i < n + k; ++i)
        ar >> cv->knot[i];
    for (int i = 0; i < n; ++i) {
        SsCONTROL& c = cv->control[i];
        ar >> c.x >> c.y;
        // A flat record carries no z, so the point is placed at z = 0 instead of keeping whatever
        // the new curve held.
        c.z = 0.0;
        if (withZ)
            ar >> c.z;
        ar >> c.w;
    }
    std::int32_t form = 0;
    std::int16_t flag = 0;
    ar >> form >> flag;
    cv->form = form;
    cv->full_circle = flag;
    // Valid counts say nothing about the knots and weights just read, so the filled curve must
    // pass the kernel's check before a caller gets it.
    if (!bsp_cvcheck(cv.get()))
        throw PnArchiveException(PnArchiveException::badData, "B-spline curve not usable");
    return cv.release();
}

PsNurbC::~PsNurbC() {
    FreeData();
}

void PsNurbC::FreeData() {
    DeletePoly();
    bsp_cvdel(m_pCurve);
    m_pCurve = nullptr;
}

PsSurf* PsNurbC::Copy() const {
    auto* copy = new PsNurbC();
    if (CURVE* c = m_pCurve ? bsp_cvcopy(m_pCurve) : nullptr) {
        // The kernel's copy drops the whole-circle word, which the record
        // stores: a copied circle would write another record.
        c->full_circle = m_pCurve->full_circle;
        copy->SetData(c);
    }
    // The kind is copied after SetData, which has just reset it to general. An empty source gives
    // an empty copy that still carries the kind.
    copy->m_nType = m_nType;
    return copy;
}

void PsNurbC::Serialize(PnArchive& ar) {
    // Whether z is in the record follows the model setting at the time of the call, so storing and
    // loading have to run under the same setting.
    const bool withZ = GfModel3D() != 0;
    if (ar.IsStoring()) {
        if (!m_pCurve)
            throw PnArchiveException(PnArchiveException::badData, "an empty B-spline curve");
        GfWriteBspCurve(ar, m_pCurve, withZ);
        return;
    }
    // The old curve goes before the new one is read: if the read throws, the object is left empty
    // and general, not holding its former curve.
    FreeData();
    m_nType = kGeneral;
    SetData(GfReadBspCurve(ar, withZ));
}

void PsNurbC::MdbSerialize(PnMdbFiler* filer) {
    Serialize(*filer);
}

void PsNurbC::DeletePoly() {
    // The polyline is released with free, so whatever is put in m_pPoly must come from malloc, as
    // the mesh from the kernel does.
    std::free(m_pPoly);
    m_pPoly = nullptr;
    m_nPoly = 0;
}

void PsNurbC::MakePoly(double tol) {
    if (!m_pCurve)
        return;
    DeletePoly();
    // Written as a negation so that a NaN chord takes the default too, along with zero and
    // negative values. The default is derived from the box of the control points.
    if (!(tol > 0.0))
        tol = bspobj::DefaultChord(minmax_box3d(m_pCurve->n, m_pCurve->control));
    int count = 0;
    SsPOINT* points = nullptr;
    if (bsp_cvmesh_sampling_adaptive(1, nullptr, m_pCurve, tol, &count, &points) && count > 0 &&
        points) {
        // The point array is adopted without a copy and read as plain doubles, three to a point;
        // the loops over the polyline therefore step by 3.
        m_nPoly = count;
        m_pPoly = reinterpret_cast<double*>(points);
        return;
    }
    // A failed or empty mesh leaves the polyline null with a count of 0, so drawing loops run zero
    // times and the next user tries to build it again.
    std::free(points);
}

void PsNurbC::GetMBox(PnGePoint& min, PnGePoint& max) {
    // The box is taken round the polyline, not round the control points, which may lie well off
    // the curve. It is thus as close as the chord of that polyline allows.
    if (!m_pPoly)
        MakePoly(0.0);
    // From the first point: the database's empty box holds z = 0.
    bool started = false;
    for (int i = 0; i < m_nPoly; ++i)
        bspobj::WidenBox(min, max, m_pPoly + 3 * i, started);
    bspobj::FinishBox(min, max, started);
}

void PsNurbC::DrawPoly() {
    if (!m_pPoly)
        MakePoly(0.0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < m_nPoly; ++i)
        glVertex3dv(m_pPoly + 3 * i);
    glEnd();
}

short PsNurbC::Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                      double scale, double, const PnGeVector&) {
    if (!m_pCurve || !gl)
        return 0;
    gl->SetGLAttrib(colour, ltype, width, scale);
    DrawPoly();
    return 1;
}

short PsNurbC::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                    double scale, long) {
    if (!m_pCurve || !gl)
        return 0;
    if (!m_pPoly)
        MakePoly(0.0);
    bspobj::DrawPoints(gl, m_nPoly, m_pPoly, colour, ltype, width, scale);
    return 1;
}

void PsNurbC::Xform(const PnGeMatrix& m) {
    if (!m_pCurve)
        return;
    // The control points change in place and the kind word is not touched. Rebuilt() has to
    // follow, since the cached polyline still shows the old position.
    bspobj::XformControls(m, m_pCurve->n, m_pCurve->control);
    Rebuilt();
}

short PsNurbC::IsOn(const PnGePoint& p, double tol, double, const PnGeVector&) {
    double t = 0.0;
    double dist = 0.0;
    PnGePoint nearest;
    // The 0.001 is the parameter tolerance of the search and tol the distance tolerance. The
    // outputs are not filled without a curve, so dist is compared only after MinDistance has
    // reported success.
    if (!m_pCurve || !MinDistance(p, 0.001, tol, &t, &nearest, &dist))
        return 0;
    return dist <= tol ? 1 : 0;
}

void PsNurbC::SetData(CURVE* curve) {
    // A null curve is ignored and the present one stays, which lets builders pass on a kernel
    // result untested. Otherwise the object becomes the owner. The argument must not be the curve
    // already held, because FreeData runs first and would free it.
    if (!curve)
        return;
    FreeData();
    m_pCurve = curve;
    m_nType = kGeneral;
    Rebuilt();
}

void PsNurbC::SetData(int n, int k, const double* knots, const SsCONTROL* controls) {
    CURVE* cv = bsp_cvnew(n, k);
    if (!cv || !knots || !controls) {
        bsp_cvdel(cv);
        return;
    }
    // Knots and control points are copied into the new curve, so the caller keeps its arrays.
    // There must be n + k knots and n control points.
    bsp_fillknot(cv->knot, n + k, knots);
    bsp_fillcontrol(cv->control, n, controls);
    SetData(cv);
}

PnGePoint PsNurbC::Position(double t) const {
    // The array starts zeroed, so an empty object answers with the origin.
    SsPOINT d[1] = {};
    if (m_pCurve)
        bsp_cvdif(m_pCurve, t, 0, d);
    return bspobj::ToPn(d[0]);
}

PnGePoint PsNurbC::Tangent(double t) const {
    SsPOINT d[2] = {};
    // The kernel writes the point to d[0] and the first derivative to d[1]. The derivative is
    // returned as it is, with no scaling to unit length here.
    if (m_pCurve)
        bsp_cvdif(m_pCurve, t, 1, d);
    return bspobj::ToPn(d[1]);
}

void PsNurbC::Derivative(double t, int n, PnGePoint* out) const {
    if (!m_pCurve || n < 1 || !out)
        return;
    // Here n counts entries, the point included: n = 3 gives the point, the first and the second
    // derivative. Above BSP_MAX_ORDER the count is cut, and the remaining entries of out are not
    // written.
    n = std::min(n, BSP_MAX_ORDER);
    SsPOINT d[BSP_MAX_ORDER + 1] = {};
    bsp_cvdif(m_pCurve, t, n - 1, d);
    for (int i = 0; i < n; ++i)
        out[i] = bspobj::ToPn(d[i]);
}

double PsNurbC::StartParameter() const {
    // The curve is defined from knot[k - 1] to knot[n], not over the whole knot array. For n = 5,
    // k = 4 and knots 0 0 0 0 0.5 1 1 1 1 these are knot[3] = 0 and knot[5] = 1.
    return m_pCurve ? m_pCurve->knot[m_pCurve->k - 1] : 0.0;
}

double PsNurbC::EndParameter() const {
    return m_pCurve ? m_pCurve->knot[m_pCurve->n] : 0.0;
}

void PsNurbC::GetRange(double* start, double* end) const {
    *start = StartParameter();
    *end = EndParameter();
}

PnGePoint PsNurbC::StartPoint() const {
    return Position(StartParameter());
}

PnGePoint PsNurbC::EndPoint() const {
    return Position(EndParameter());
}

double PsNurbC::Length() const {
    return m_pCurve ? bsp_cv_length(m_pCurve, StartParameter(), EndParameter()) : 0.0;
}

void PsNurbC::Curvature(double t, double* first, double* second) const {
    SsPOINT n1;
    SsPOINT n2;
    SsPOINT p;
    if (!m_pCurve || !bsp_cvinq_curvature(m_pCurve, t, first, second, &n1, &n2, &p)) {
        *first = 0.0;
        *second = 0.0;
    }
}

double PsNurbC::Curvature(double t) const {
    double a = 0.0;
    double b = 0.0;
    Curvature(t, &a, &b);
    // The single value is the mean of the two curvatures the kernel reports for t; they may differ
    // where the curve has a break.
    return 0.5 * (a + b);
}

double PsNurbC::ParameterTol() const {
    return (EndParameter() - StartParameter()) * 1e-6;
}

double PsNurbC::SpaceTol() {
    PnGePoint lo;
    PnGePoint hi;
    // GetMBox must run before m_nPoly is read, as it builds a missing polyline. The result is a
    // millionth of the box diagonal: 50 gives 0.00005. With no points, or a diagonal under 1e-12,
    // it is 0.
    GetMBox(lo, hi);
    const double d = m_nPoly > 0 ? lo.DistanceTo(hi) * 1e-6 : 0.0;
    return d < 1e-18 ? 0.0 : d;
}

int PsNurbC::InsertKnot(double t, int multiplicity) {
    if (!m_pCurve)
        return 0;
    // The kernel inserts into the held curve itself. A result of -1 counts as failure and gives 0,
    // any other value gives 1.
    const int r = bsp_boehm(m_pCurve, t, multiplicity);
    Rebuilt();
    return r != -1 ? 1 : 0;
}

void PsNurbC::RaiseOrder() {
    if (!m_pCurve)
        return;
    CURVE* raised = nullptr;
    bsp_ordraise(m_pCurve, &raised);
    if (!raised)
        return;
    // SetData resets the kind, yet raising the order does not change the shape, so the kind is
    // saved and put back.
    const int kind = m_nType;
    SetData(raised);
    m_nType = kind;
}

void PsNurbC::Reparameter(double start, double end) {
    if (!m_pCurve)
        return;
    // Rebuilt() is not needed: the new range changes the knots but not the shape, and the cached
    // polyline holds points without parameters.
    bsp_cvreparameter(m_pCurve, start, end);
}

short PsNurbC::IsLine() const {
    return m_pCurve ? bsp_cvinq_line(m_pCurve) : 0;
}

void PsNurbC::Interpolate(int n, const PnGePoint* points) {
    if (n < 2 || !points)
        return;
    std::vector<SsPOINT> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[i] = bspobj::ToSs(points[i]);
    if (n == 2) {
        SetData(bsp_makeline(p[0], p[1]));
        m_nType = kLine;
        return;
    }
    // Three points get a curve of order 3, since a cubic needs four control points. From four
    // points on the cubic interpolation is used, and the kind stays general.
    CURVE* cv = n == 3 ? bsp_cvinterpol(3, n, p.data()) : bspcv_cubic_interpol(n, p.data());
    SetData(cv);
}

void PsNurbC::PointSet(int n, const PnGePoint* points, double tol) {
    if (n < 2 || !points)
        return;
    std::vector<SsPOINT> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[i] = bspobj::ToSs(points[i]);
    SetData(bsp_cvgen_pointset(n, p.data(), tol));
}

void PsNurbC::GenLine(const PnGePoint& start, const PnGePoint& end) {
    CURVE* cv = bsp_makeline(bspobj::ToSs(start), bspobj::ToSs(end));
    if (!cv)
        return;
    cv->form = BSP_FORM_LINE;
    SetData(cv);
    m_nType = kLine;
}

void PsNurbC::GenCircle(const PnGePoint& centre, const PnGePoint& start, const PnGePoint& normal) {
    CURVE* cv = bsp_makecircle(bspobj::ToSs(centre), bspobj::ToSs(start), bspobj::ToSs(normal));
    if (!cv)
        return;
    SetData(cv);
    m_nType = kCircle;
}

void PsNurbC::GenCirArc(const PnGePoint& centre, const PnGePoint& start, const PnGePoint& end,
                        const PnGePoint& normal) {
    CURVE* cv = bsp_cvgen_cirarc(bspobj::ToSs(centre), bspobj::ToSs(start), bspobj::ToSs(end),
                                 bspobj::ToSs(normal));
    if (!cv)
        return;
    SetData(cv);
    m_nType = kArc;
}

void PsNurbC::GenCirArc3Pts(const PnGePoint& start, const PnGePoint& through, const PnGePoint& end,
                            const PnGePoint& normal) {
    CURVE* cv = bsp_cvgen_cirarc_3pts(bspobj::ToSs(start), bspobj::ToSs(through), bspobj::ToSs(end),
                                      bspobj::ToSs(normal));
    if (!cv)
        return;
    SetData(cv);
    m_nType = kArc;
}

void PsNurbC::GenPolyline(int n, const PnGePoint* points) {
    if (n < 2 || !points)
        return;
    std::vector<SsPOINT> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[i] = bspobj::ToSs(points[i]);
    SetData(bsp_cvgen_polyline(n, p.data()));
}

// The transforms keep the kind word; the polygon follows at the default
// chord (a chord of 4294967295 would leave it a few coarse segments).
void PsNurbC::Transform(const double m[16]) {
    if (!m_pCurve)
        return;
    double M[4][4];
    // The 16 numbers are taken row by row: m[7] becomes M[1][3].
    std::memcpy(M, m, sizeof M);
    transform_control(M, m_pCurve->n, m_pCurve->control);
    Rebuilt();
}

void PsNurbC::Translate(const PnGePoint& d) {
    if (!m_pCurve)
        return;
    translate_control(d.x, d.y, d.z, m_pCurve->n, m_pCurve->control);
    Rebuilt();
}

void PsNurbC::Rotate(const PnGePoint& axisPoint, const PnGePoint& axisDir, double angle) {
    if (!m_pCurve)
        return;
    rotate_control(bspobj::ToSs(axisPoint), bspobj::ToSs(axisDir), angle, m_pCurve->n,
                   m_pCurve->control);
    Rebuilt();
}

void PsNurbC::Scale(const PnGePoint& centre, double sx, double sy, double sz) {
    if (!m_pCurve)
        return;
    scale_control(bspobj::ToSs(centre), sx, sy, sz, m_pCurve->n, m_pCurve->control);
    Rebuilt();
}

void PsNurbC::MoveTo2Pts(const PnGePoint& start, const PnGePoint& end) {
    if (!m_pCurve)
        return;
    bsp_cvto2pt(m_pCurve, bspobj::ToSs(start), bspobj::ToSs(end));
    Rebuilt();
}

void PsNurbC::MoveControl(int index, const PnGePoint& d) {
    if (!m_pCurve || index < 0 || index >= m_pCurve->n)
        return;
    // Passing the address of one control point with a count of 1 moves that point alone. The index
    // starts at 0 and must be below n.
    translate_control(d.x, d.y, d.z, 1, m_pCurve->control + index);
    Rebuilt();
}

void PsNurbC::Reverse() {
    if (!m_pCurve)
        return;
    bsp_cvreverse(m_pCurve);
    Rebuilt();
}

short PsNurbC::Split(double t, PsNurbC** first, PsNurbC** second) const {
    *first = nullptr;
    *second = nullptr;
    CURVE* a = nullptr;
    CURVE* b = nullptr;
    // Unless both halves exist, any half that was made is freed and both outputs stay null. On
    // success the caller owns two new objects with the kind of this one.
    if (!m_pCurve || bsp_cvsplit(m_pCurve, t, &a, &b) != 1 || !a || !b) {
        bsp_cvdel(a);
        bsp_cvdel(b);
        return 0;
    }
    *first = new PsNurbC();
    (*first)->SetData(a);
    (*first)->m_nType = m_nType;
    *second = new PsNurbC();
    (*second)->SetData(b);
    (*second)->m_nType = m_nType;
    return 1;
}

short PsNurbC::Split(int m, double* params, PsNurbC*** out) const {
    *out = nullptr;
    if (!m_pCurve || m < 1 || !params)
        return 0;
    // The sort works on the caller's own array, which comes back in rising order. m parameters
    // give m + 1 pieces, so 2 cuts fill an array of 3.
    std::sort(params, params + m);
    std::vector<CURVE*> pieces(static_cast<std::size_t>(m) + 1, nullptr);
    if (bsp_cvsplit_multi(m_pCurve, m, params, pieces.data()) != 1) {
        for (CURVE* c : pieces)
            bsp_cvdel(c);
        return 0;
    }
    // The array comes from calloc and the objects from new, so the caller must free the array but
    // delete each object.
    auto** objects = static_cast<PsNurbC**>(std::calloc(pieces.size(), sizeof(PsNurbC*)));
    if (!objects) {
        for (CURVE* c : pieces)
            bsp_cvdel(c);
        return 0;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        objects[i] = new PsNurbC();
        objects[i]->SetData(pieces[i]);
        objects[i]->m_nType = m_nType;
    }
    *out = objects;
    return 1;
}

void PsNurbC::Merge(const PsNurbC* a, const PsNurbC* b) {
    if (!a || !b || !a->m_pCurve || !b->m_pCurve)
        return;
    CURVE* joined = bsp_cvcomposite(a->m_pCurve, b->m_pCurve);
    if (!joined)
        return;
    // The kind is worked out before SetData because a or b may be this very object, whose kind
    // SetData resets.
    const int kind = a->m_nType == b->m_nType ? a->m_nType : kGeneral;
    SetData(joined);
    m_nType = kind;
}

void PsNurbC::Merge(int n, PsNurbC* const* curves) {
    if (n < 1 || !curves)
        return;
    std::vector<CURVE*> list;
    for (int i = 0; i < n; ++i) {
        if (!curves[i] || !curves[i]->m_pCurve)
            return;
        // The list borrows the curves, which stay with their objects. One missing curve ends the
        // merge with this object unchanged.
        list.push_back(curves[i]->m_pCurve);
    }
    SetData(bsp_cvgen_merge(n, list.data()));
}

void PsNurbC::MergeWithLines(int n, PsNurbC* const* lines) {
    if (n < 1 || !lines)
        return;
    for (int i = 0; i < n; ++i)
        if (!lines[i] || !lines[i]->m_pCurve || lines[i]->m_pCurve->n < 2)
            return;
    CURVE* cv = bsp_cvnew(n + 1, 2);
    if (!cv)
        return;
    // The first control point of each line and the last one of the final line become the corners.
    // The end of an earlier line is not compared with the next start, so a gap is bridged by a
    // straight piece.
    for (int i = 0; i < n; ++i)
        cv->control[i] = lines[i]->m_pCurve->control[0];
    cv->control[n] = lines[n - 1]->m_pCurve->control[lines[n - 1]->m_pCurve->n - 1];
    cv->knot[0] = 0.0;
    // The end knots are doubled, as order 2 requires for the curve to reach its end points. Three
    // lines give 0 0 1 2 3 3, which is then scaled to the range 0 to 1.
    for (int i = 0; i <= n; ++i)
        cv->knot[i + 1] = i;
    cv->knot[n + 2] = n;
    cv->form = n == 1 ? BSP_FORM_LINE : BSP_FORM_FREE;
    bsp_cvreparameter(cv, 0.0, 1.0);
    SetData(cv);
}

void PsNurbC::MergeWithLinesArcs(int n, PsNurbC* const* segments) {
    if (n < 1 || !segments)
        return;
    std::vector<CURVE*> list;
    for (int i = 0; i < n; ++i) {
        PsNurbC* s = segments[i];
        if (!s || !s->m_pCurve)
            return;
        // The segments passed in are themselves changed: those with two control points are raised
        // in order, and segment i gets the range i to i + 1. The pointer is listed only after
        // RaiseOrder, which may replace the curve and free the old one.
        if (s->m_pCurve->n == 2)
            s->RaiseOrder();
        bsp_cvreparameter(s->m_pCurve, i, i + 1);
        list.push_back(s->m_pCurve);
    }
    CURVE* joined = nullptr;
    composite_segment(n, list.data(), &joined);
    if (!joined)
        return;
    bsp_cvreparameter(joined, 0.0, 1.0);
    SetData(joined);
}

void PsNurbC::Project(const PnGePoint& d, const PnGePoint& q, const PnGePoint& n) {
    if (!m_pCurve ||
        bsp_cvproject(&m_pCurve, bspobj::ToSs(d), bspobj::ToSs(q), bspobj::ToSs(n)) != 1)
        return;
    // Two control points can only form a line, and a line stays one under projection. A circle or
    // arc need not stay circular, so other kinds fall back to general.
    if (m_pCurve->n == 2)
        m_nType = kLine;
    else if (m_nType != kLine)
        m_nType = kGeneral;
    Rebuilt();
}

namespace {

// The points (and the curve parameters, when asked for) of a kernel hit
// list in new malloc'ed arrays; the list is freed.
template <class Hit, class Free>
void TakeHits(Hit* list, int n, Free freeList, int* count, PnGePoint** points, double** params) {
    // The outputs are written only on success, so the caller must clear them beforehand. The
    // arrays then belong to the caller, who releases them with free; the list is freed on both
    // paths.
    auto* pts = n > 0 ? static_cast<PnGePoint*>(std::malloc(sizeof(PnGePoint) * n)) : nullptr;
    auto* ts = pts && params ? static_cast<double*>(std::malloc(sizeof(double) * n)) : nullptr;
    if (!pts || (params && !ts)) {
        std::free(pts);
        std::free(ts);
        freeList(list);
        return;
    }
    int i = 0;
    for (Hit* x = list; x && i < n; x = x->next, ++i) {
        pts[i] = bspobj::ToPn(x->point);
        // The member is chosen at compile time: a hit type with t1 gives t1, another gives t, and
        // neither type needs the member of the other.
        if constexpr (requires { x->t1; }) {
            if (ts)
                ts[i] = x->t1;
        } else if (ts) {
            ts[i] = x->t;
        }
    }
    freeList(list);
    *count = i;
    *points = pts;
    if (params)
        *params = ts;
}

} // namespace

void PsNurbC::Intersect(const PsNurbC* other, int* count, PnGePoint** points,
                        double** params) const {
    *count = 0;
    *points = nullptr;
    if (params)
        *params = nullptr;
    if (!m_pCurve || !other || !other->m_pCurve)
        return;
    int n = 0;
    CVCVXP* list = nullptr;
    // The kernel may leave a list behind even when its result is not used, so it is released here
    // too; the outputs keep the empty values set above.
    if (bsp_int3d_cvcv(m_pCurve, other->m_pCurve, 1e-6, &n, &list) != 1 || n <= 0 || !list) {
        del_cvcvxp(list);
        return;
    }
    TakeHits(list, n, del_cvcvxp, count, points, params);
}

void PsNurbC::Intersect(const PsTrimSurf* surface, int* count, PnGePoint** points,
                        double** params) const {
    *count = 0;
    *points = nullptr;
    if (params)
        *params = nullptr;
    if (!m_pCurve || !surface || !surface->Base())
        return;
    int n = 0;
    CVSFXP* list = nullptr;
    if (bsp_xintcvsf(m_pCurve, surface->Base(), 1e-6, &n, &list) != 1 || n <= 0 || !list) {
        del_cvsfxp(list);
        return;
    }
    TakeHits(list, n, del_cvsfxp, count, points, params);
}

void PsNurbC::GenEllipse(const PnGePoint& centre, double a, double b, const PnGePoint& xaxis,
                         const PnGePoint& yaxis, const PnGePoint& start, const PnGePoint& end) {
    CURVE* c = bsp_cvgen_ellipse(bspobj::ToSs(centre), a, b, bspobj::ToSs(xaxis),
                                 bspobj::ToSs(yaxis), bspobj::ToSs(start), bspobj::ToSs(end));
    if (!c)
        return;
    SetData(c);
    m_nType = kGeneral;
}

short PsNurbC::IsPlanar(PnGePoint& origin, PnGePoint& x, PnGePoint& y, PnGePoint& normal) const {
    if (!m_pCurve)
        return 0;
    SsPOINT o{}, ex{}, ey{}, n{};
    const short r = bsp_cvinq_planar(m_pCurve, &o, &ex, &ey, &n);
    // The outputs are written whatever the kernel answers, so the caller must look at the return
    // value before using the plane. Without a curve they are not touched.
    origin = bspobj::ToPn(o);
    x = bspobj::ToPn(ex);
    y = bspobj::ToPn(ey);
    normal = bspobj::ToPn(n);
    return r;
}

short PsNurbC::MinDistance(const PnGePoint& p, double ptol, double atol, double* t,
                           PnGePoint* nearest, double* dist) const {
    if (!m_pCurve)
        return 0;
    SsPOINT foot{};
    // t and dist are filled by the kernel directly, and nearest is overwritten even when the
    // result reports failure. With no curve none of the three is written.
    const short r = bsp_cvpt_mindistance(m_pCurve, bspobj::ToSs(p), ptol, atol, t, &foot, dist);
    *nearest = bspobj::ToPn(foot);
    return r;
}
