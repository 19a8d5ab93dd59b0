/*
 * Stores, draws, picks and edits one B-spline curve held as a drawing entity. The entity owns its
 * PnGeSpline through a raw pointer: replacing the curve frees the old one, and the methods here
 * allow for having no curve. Box-changing edits such as a transform or a new elevation end in
 * SetMBox, which derives the bounding box from the curve and the thickness. Reading and writing of
 * geometry meet in GfReadSplineBody and GfWriteSplineBody, whose field order must stay the same.
 * Both draw paths choose between the drawing context's own spline call and points sampled over the
 * curve's valid knot range.
 */
#include "pnstore/PnDbSpline.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "pnstore/PnEntityForms.h"
#include "PnSurfGL.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbSpline, PnDbCurve, 0)

namespace {

// The kind of every spline built from records.
constexpr int kFileKind = 401;

} // namespace

// Takes ownership of geometry, which the destructor deletes, so it must come from new and belong
// to nobody else. Null is accepted and gives the empty box.
PnDbSpline::PnDbSpline(PnGeSpline* geometry, const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer)
    : PnDbCurve(owner, colour, ltype, width, scale, layer), m_pSpline(geometry) {
    SetMBox();
}

PnDbSpline::~PnDbSpline() {
    delete m_pSpline;
}

// The entity keeps a copy and the caller keeps its spline. The held curve is freed before the copy
// is made, so the argument must not be a reference to that same curve.
void PnDbSpline::SetSpl(const PnGeSpline& spline) {
    delete m_pSpline;
    m_pSpline = static_cast<PnGeSpline*>(spline.Copy());
    SetMBox();
}

PnDbObject& PnDbSpline::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    const auto* s = dynamic_cast<const PnDbSpline*>(other);
    // Copying from itself must stop here, since the delete below would free the very curve that is
    // about to be copied.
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
        // A thickness within gvGeoTol, of either sign, counts as flat and leaves the curve's own
        // box as it is.
        if (std::abs(Thickness()) > gvGeoTol) {
            const PnGeVector v = Extrusion() * Thickness();
            GfWidenBox(lo, hi, lo + v);
            GfWidenBox(lo, hi, hi + v);
        }
    }
    SetBox(lo, hi);
}

// The conditional binds more loosely than &&, so the curve is asked only if it exists and the
// entity's own test has passed.
short PnDbSpline::IsOn(const PnGePoint& p, double tol) {
    return m_pSpline && PnDbEntity::IsOn(p, tol) ? m_pSpline->IsOn(p, tol) : 0;
}

PnDbEntity* PnDbSpline::_Xform(const PnGeMatrix& m) {
    if (m_pSpline) {
        PnGeEntity* r = m_pSpline->Xform(m);
        // Xform may answer with the held curve itself or with another object. The held one is
        // freed only in the second case, and a null answer leaves it in place.
        if (r && r != m_pSpline) {
            delete m_pSpline;
            m_pSpline = dynamic_cast<PnGeSpline*>(r);
        }
    }
    SetMBox();
    return nullptr;
}

// Layout: order k, count n, k + n knots, then n controls as x, y, z if asked for, and weight. A
// cubic with 7 controls, order 4, thus has 11 knots. Without a spline two zeros are written and
// neither loop runs, so the null pointer is not followed.
void GfWriteSplineBody(PnArchive& ar, const PnGeSpline* spline, bool withZ) {
    const short k = spline ? spline->Order() : 0;
    const short n = spline ? spline->Count() : 0;
    ar << static_cast<std::int16_t>(k) << static_cast<std::int16_t>(n);
    for (int i = 0; i < k + n; ++i)
        ar << spline->KnotAt(i);
    for (int i = 0; i < n; ++i) {
        const PnGeControl& c = spline->ControlAt(i);
        ar << c.x << c.y;
        // Nothing in the body tells whether z is present, so the reader must be called with the
        // same withZ.
        if (withZ)
            ar << c.z;
        ar << c.w;
    }
}

// Returns a new spline that the caller owns, or throws. The checks run as the data comes in, and
// the two unique_ptr arrays are freed by themselves if a later field is refused.
PnGeSpline* GfReadSplineBody(PnArchive& ar, bool withZ) {
    std::int16_t k = 0;
    std::int16_t n = 0;
    ar >> k >> n;
    // A curve needs an order of at least 2 and as many controls.
    if (k < 2 || k > PnGeSpline::kMaxOrder || n < k)
        throw PnArchiveException(PnArchiveException::badData, "spline order or count");
    // The sum is formed in 64 bits and put to the archive before the array is allocated. Each knot
    // takes 8 bytes.
    ar.CheckCount(static_cast<std::uint64_t>(k) + n, 8, "spline knots");
    std::unique_ptr<double[]> knots(new double[k + n]);
    for (int i = 0; i < k + n; ++i)
        knots[i] = pnent::ReadFinite(ar, "spline knot");
    // Equal neighbours are allowed, as repeated knots are normal in a B-spline; only a falling
    // value is refused.
    for (int i = 1; i < k + n; ++i)
        if (knots[i] < knots[i - 1])
            throw PnArchiveException(PnArchiveException::badData, "spline knots out of order");
    // The curve's parameter runs from knot k - 1 to knot n. For k = n = 4 and knots 0 0 0 0 1 1 1
    // 1 that is knots[3] = 0 to knots[4] = 1, which passes. An empty range would leave nothing to
    // sample.
    if (!(knots[n] > knots[k - 1]))
        throw PnArchiveException(PnArchiveException::badData, "spline knot range empty");
    // A control takes four doubles with z, 32 bytes, and three without, 24 bytes.
    ar.CheckCount(static_cast<std::uint64_t>(n), withZ ? 32 : 24, "spline controls");
    std::unique_ptr<PnGeControl[]> controls(new PnGeControl[n]);
    for (int i = 0; i < n; ++i) {
        PnGeControl& c = controls[i];
        c.x = pnent::ReadFinite(ar, "spline control");
        c.y = pnent::ReadFinite(ar, "spline control");
        c.z = withZ ? pnent::ReadFinite(ar, "spline control") : 0.0;
        c.w = pnent::ReadFinite(ar, "spline weight");
        // A rational curve point is divided by a sum of weights, so zero and negative weights are
        // refused.
        if (!(c.w > 0.0))
            throw PnArchiveException(PnArchiveException::badData, "spline weight not positive");
    }
    // Ownership of both arrays passes to the spline, hence release() and not get().
    return new PnGeSpline(k, n, knots.release(), controls.release(), kFileKind);
}

void PnDbSpline::WriteGeometry(PnArchive& ar, bool withZ) const {
    GfWriteSplineBody(ar, m_pSpline, withZ);
}

void PnDbSpline::ReadGeometry(PnArchive& ar, bool withZ) {
    // The new curve is read completely before the old one is freed, so an exception from the
    // reader leaves the entity with its former geometry.
    PnGeSpline* read = GfReadSplineBody(ar, withZ);
    delete m_pSpline;
    m_pSpline = read;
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
    // The MDB record asks for z whatever the model, whereas Serialize above lets pnent::WithZ()
    // decide.
    GeometryForm(*filer, true);
    return Pelor::eOk;
}

// ---- geometry services --------------------------------------------------

short PnDbSpline::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                               double tol) {
    return pnent::Decided(PnDbCurve::TwoPointPick(mode, p1, p2, stretch, tol));
}

short PnDbSpline::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                        int& kind) {
    if (!m_pSpline || !pts || pnent::OutsideBox(*this, pts[0], aperture))
        return 0;
    return m_pSpline->Osnap(m, pts, mode, aperture, dist, kind);
}

short PnDbSpline::_Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    // The general entity stretch has the first say. The curve handles the call only if that
    // returned 0, and if both decline the box is left alone.
    if (!PnDbCurve::_Stretch(which, delta, marks)) {
        if (!m_pSpline || !m_pSpline->Stretch(which, delta, nullptr))
            return 0;
    }
    SetMBox();
    return 1;
}

void PnDbSpline::SetElevation(double z, short relative) {
    if (!m_pSpline)
        return;
    for (int i = 0; i < m_pSpline->Count(); ++i) {
        PnGeControl c = m_pSpline->ControlAt(i);
        PnGePoint p = c.GetPt();
        // With z = 5, a control at height 2 goes to 7 if relative and to 5 if not. The weight is
        // passed back unchanged below, so the move does not alter it.
        p.z = relative ? p.z + z : z;
        c.Set(p, c.w);
        m_pSpline->SetControlAt(i, c);
    }
    SetMBox();
}

void PnDbSpline::EnqGeoEntities(PnPtrList& out) {
    // The list receives a copy, so what its user does to the curve does not touch this entity.
    if (m_pSpline)
        out.AddTail(m_pSpline->Copy());
}

short PnDbSpline::GetPointAtParam(double param, PnGePoint& p) const {
    if (!m_pSpline)
        return 0;
    p = m_pSpline->PointAtParam(param);
    return 1;
}

short PnDbSpline::GetParamAtPoint(const PnGePoint& p, double& param, double tol) const {
    return m_pSpline ? m_pSpline->ParamAtPoint(p, param, tol) : 0;
}

short PnDbSpline::GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol, short) const {
    if (!m_pSpline)
        return 0;
    // on serves as input and output: it goes in as the point to project and is handed to the curve
    // to be changed. The parameter t is not passed on.
    on = p;
    double t = 0.0;
    return m_pSpline->IntPointSpline(on, tol, t);
}

short PnDbSpline::_Trim(short mode, PnGePoint* points) {
    return m_pSpline ? m_pSpline->Trim(mode, points) : 0;
}

PnDbCurve* PnDbSpline::_Split(short mode, PnGePoint* at) {
    if (!at || !m_pSpline)
        return nullptr;
    // The ends by their points: the parameters need not run from 0 to 1.
    const double tol = 1e4 * gvGeoTol;
    // A split at an end cuts nothing: the start answers with this entity, the end with null. On a
    // closed curve, where both ends meet, the start test comes first and decides.
    if (at->IsEqualTo(m_pSpline->StartPt(), tol))
        return this;
    if (at->IsEqualTo(m_pSpline->EndPt(), tol))
        return nullptr;
    return SplitOff(mode, at);
}

short PnDbSpline::ChangeData(void* data) {
    // The journal entry comes before the replacement, while the entity still holds the old curve.
    // The data pointer must be a PnGeSpline; it is copied, and null changes nothing.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    if (data) {
        delete m_pSpline;
        m_pSpline = static_cast<PnGeSpline*>(static_cast<const PnGeSpline*>(data)->Copy());
    }
    return 1;
}

void PnDbSpline::GetData(PnGePoint& start, PnGePoint& end) const {
    if (!m_pSpline)
        return;
    start = m_pSpline->StartPt();
    end = m_pSpline->EndPt();
}

// One thousandth of the larger plan extent: a curve 200 wide and 50 high is converted to arcs
// within 0.2.
double PnDbSpline::CalConvTol() const {
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    return 0.001 * std::max(hi.x - lo.x, hi.y - lo.y);
}

void PnDbSpline::FinishConvert(int count, const PnGeArc* pieces, PnObList& out,
                               const PnDbObject* owner) const {
    for (int i = 0; i < count; ++i) {
        const PnGeArc& a = pieces[i];
        // A piece with no positive radius is a straight line in disguise: its centre is the start
        // point, and its start and end angles hold the x and y of the end point. Angles 30 and 40
        // then mean an end at (30, 40, 0).
        if (a.Radius() > 0)
            out.AddTail(new PnDbArc(owner, Color(), LineType(), LineWidth(), LineScale(), Layer(),
                                    a.ArcType(), a.CenterPt(), a.Radius(), a.StartAngle(),
                                    a.EndAngle()));
        else
            out.AddTail(new PnDbLine(owner, Color(), LineType(), LineWidth(), LineScale(), Layer(),
                                     a.CenterPt(), PnGePoint(a.StartAngle(), a.EndAngle(), 0.0),
                                     kPeSegment));
    }
}

// Either both outputs are set or both stay null. On failure a half that was already made is freed
// here.
void PnDbSpline::BiSplitBSpline(PnDbSpline** out) const {
    out[0] = out[1] = nullptr;
    PnGeSpline* halves[2] = {nullptr, nullptr};
    if (!m_pSpline || !m_pSpline->BiSplitBspline(halves)) {
        delete halves[0];
        delete halves[1];
        return;
    }
    for (int i = 0; i < 2; ++i) {
        auto* s = static_cast<PnDbSpline*>(_Copy());
        // The copy brings this entity's attributes but also a full curve of its own, which must go
        // before the half takes its place.
        delete s->m_pSpline;
        s->m_pSpline = halves[i];
        s->SetMBox();
        out[i] = s;
    }
}

// Turns the curve into arcs and lines with this entity's attributes. Up to two controls give one
// line, and a single control gives a line of no length. Otherwise arcs are tried first, and if
// that conversion fails a chain of short lines follows the curve.
short PnDbSpline::Explode(PnObList& out, const PnDbObject* owner) {
    if (!m_pSpline)
        return 0;
    const int n = m_pSpline->Count();
    const int k = m_pSpline->Order();
    const auto line = [&](const PnGePoint& a, const PnGePoint& b) {
        out.AddTail(new PnDbLine(owner, Color(), LineType(), LineWidth(), LineScale(), Layer(), a,
                                 b, kPeSegment));
    };
    if (n <= 2) {
        line(m_pSpline->ControlAt(0).GetPt(), m_pSpline->ControlAt(n > 1 ? 1 : 0).GetPt());
        return 1;
    }
    SPL_EXP_DATA data;
    // The capacity must equal the length of the array allocated on the next line.
    data.capacity = 100;
    data.arcs = new PnGeArc[100];
    // m_numCall is static and so shared by every spline. It is set before the conversion and put
    // back to 0 at the end, which both branches reach.
    PnGeSpline::m_numCall = 100000;
    int count = 0;
    if (m_pSpline->ConvSplToArc(&count, &data, CalConvTol())) {
        FinishConvert(count, data.arcs, out, owner);
    } else {
        // At least 20 lines, or one per control if there are more: 30 controls give 30 lines.
        const int m = std::max(20, n);
        const double a = m_pSpline->KnotAt(k - 1);
        const double b = m_pSpline->KnotAt(n);
        PnGePoint prev;
        m_pSpline->BspPoint(a, 0, &prev);
        for (int i = 1; i <= m; ++i) {
            PnGePoint p;
            // The last point takes b itself, as the rounded formula could land just beside the end
            // of the knot range.
            m_pSpline->BspPoint(i == m ? b : a + (b - a) * i / m, 0, &p);
            line(prev, p);
            prev = p;
        }
    }
    delete[] data.arcs;
    PnGeSpline::m_numCall = 0;
    return 1;
}

// ---- drawing ------------------------------------------------------------

int PnDbSpline::SampleCount(bool closedDoubles) const {
    const int n = m_pSpline->Count();
    int m = n > 50 ? 2 * n : 50;
    if (closedDoubles) {
        PnGePoint a, b;
        m_pSpline->BspPoint(m_pSpline->KnotAt(m_pSpline->Order() - 1), 0, &a);
        m_pSpline->BspPoint(m_pSpline->KnotAt(n), 0, &b);
        if (a.IsEqualTo(b, 1e-5))
            m *= 2;
    }
    return m;
}

void PnDbSpline::Samples(int m, PnArrayTemplate<PnGePoint>& out) const {
    const double a = m_pSpline->KnotAt(m_pSpline->Order() - 1);
    const double b = m_pSpline->KnotAt(m_pSpline->Count());
    // Both ends are included, so m intervals yield m + 1 points.
    for (int i = 0; i <= m; ++i) {
        PnGePoint p;
        m_pSpline->BspPoint(i == m ? b : a + (b - a) * i / m, 0, &p);
        out.Add(p);
    }
}

short PnDbSpline::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    DrawAttrib a;
    if (!m_pSpline || !PrepareDraw(gl, a))
        return 0;
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    // A line type, or a colour that GfGLDraws declines, goes through DrawSpline. Only the plain
    // case sends its vertices to OpenGL from here.
    if (!GfGLDraws(a.colour) || a.ltype) {
        if (matrix)
            gl->DrawSpline(*m_pSpline, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
        else
            gl->DrawSpline(*m_pSpline, a.colour, a.ltype, a.width, LineScale());
        return 1;
    }
    gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                    LineScale());
    PnArrayTemplate<PnGePoint> pts;
    Samples(SampleCount(true), pts);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < pts.GetSize(); ++i) {
        // The vertices go out directly, so the context's matrix must be applied by hand.
        const PnGePoint p = matrix ? gl->m_matrix * pts[i] : pts[i];
        glVertex2d(p.x, p.y);
    }
    glEnd();
    return 1;
}

short PnDbSpline::Draw3D(PnGL* gl) {
    DrawAttrib a;
    if (!m_pSpline || !PrepareDraw(gl, a))
        return 0;
    // The object needs a name: a temporary would be destroyed at the end of this line, before
    // anything is drawn.
    const pnent::GLSelectName name(this);
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                    LineScale());
    const bool thick = std::abs(Thickness()) >= gvGeoTol;
    // The line type matters for flat curves only; a thick one is drawn as faces below.
    if (!thick && a.ltype) {
        if (matrix)
            gl->DrawSpline(*m_pSpline, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
        else
            gl->DrawSpline(*m_pSpline, a.colour, a.ltype, a.width, LineScale());
    } else {
        PnArrayTemplate<PnGePoint> pts;
        Samples(SampleCount(!thick), pts);
        // The matrix flag is part of the loop condition, so without a matrix the points stay as
        // sampled.
        for (int i = 0; i < pts.GetSize() && matrix; ++i)
            pts[i] = gl->m_matrix * pts[i];
        if (thick) {
            // Side faces between the curve and its copy along the extrusion,
            // lit in the shaded mode.
            pnsurf::Sides(*gl, pts.GetData(), static_cast<std::size_t>(pts.GetSize()),
                          Extrusion() * Thickness());
        } else {
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i < pts.GetSize(); ++i)
                glVertex3d(pts[i].x, pts[i].y, pts[i].z);
            glEnd();
        }
    }
    return 1;
}
