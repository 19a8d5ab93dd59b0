/*
 * Keeps one arc or circle in the object coordinates of its extrusion and draws, boxes, edits,
 * splits and stores it. Draw sends 3D views to Draw3D, a tilted arc with an elevation to
 * DrawThickArc, and the rest through a plane matrix to DrawPiece; where these work in chords,
 * ArcPoints supplies them. Geometry setters that take a journal argument call JournalGeometry
 * before they touch the arc, so that order must stay. The file forms share one pair of
 * WriteGeometry and ReadGeometry, which must agree on the order and width of their fields.
 */
#include "pnstore/PnDbArc.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "PnSurfGL.h"

PN_IMPLEMENT_SERIAL(PnDbArc, PnDbCurve, 0)

namespace {

// The arc answers its angles in degrees, while the box code works in radians: a sweep of 90
// becomes 1.5708.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The kinds an arc may have. Numbers from outside pass this test before they are cast to
// PeArcType.
bool IsArcKind(int kind) {
    return kind == kPeArc || kind == kPeCircle || kind == kPeArcOther;
}

// The points of an arc from its start to its end angle in steps that keep
// the chords within tol (the end angle last).
std::vector<PnGePoint> ArcPoints(const PnGeArc& arc, double tol) {
    double s = 0.0, e = 0.0, step = 0.0;
    arc.GetDrawInfo(tol, s, e, step);
    std::vector<PnGePoint> pts;
    // Written as a negation so that a step that is not a number is refused too. The list is then
    // empty, and callers must cope with that.
    if (!(step > 0.0) || !std::isfinite(s) || !std::isfinite(e))
        return pts;
    // A bound against absurd steps: at most 2^16 chords.
    step = std::fmax(step, (e - s) / 65536.0);
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    // The loop stops a tolerance short of the end, so rounding cannot give the end point twice.
    // From 0 to 1.0 in steps of 0.4 it yields 0, 0.4 and 0.8; the line after it adds 1.0 exactly.
    for (double a = s; a < e - gvGeoTol; a += step)
        pts.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z);
    pts.emplace_back(c.x + r * std::cos(e), c.y + r * std::sin(e), c.z);
    return pts;
}

// The extrusion's coordinate matrix applied to an object point.
PnGePoint ToWorld(const double m[3][3], const PnGePoint& p) {
    PnGePoint out;
    GfXform3DPt(m, p, out);
    return out;
}

} // namespace

// The caller gives up the spline: an object of another class is deleted here and null returned.
// The new entity takes owner, colour, linetype, width, scale and layer from the entity it stands
// in for.
PnDbEntity* GfSplineEntityFor(const PnDbEntity* from, PnGeEntity* spline) {
    auto* geo = dynamic_cast<PnGeSpline*>(spline);
    if (!geo) {
        delete spline;
        return nullptr;
    }
    return new PnDbSpline(geo, from->Owner(), from->Color(), from->LineType(), from->LineWidth(),
                          from->LineScale(), from->Layer());
}

PnDbArc::PnDbArc() : m_arc(PnGePoint(), 1.0, 0.0, 360.0, kPeCircle) {}

PnDbArc::PnDbArc(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, PeArcType kind,
                 const PnGePoint& centre, double radius, double startAngle, double endAngle)
    : PnDbCurve(owner, colour, ltype, width, scale, layer),
      m_arc(centre, radius, startAngle, endAngle, kind) {
    SetMBox();
}

// Another kind of entity hands over only what the base class copies; the arc then stays as it is.
PnDbObject& PnDbArc::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    if (const auto* a = dynamic_cast<const PnDbArc*>(other))
        m_arc = a->m_arc;
    return *this;
}

void PnDbArc::SetMBox() {
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    const PnGePoint c = m_arc.CenterPt();
    const double r = m_arc.Radius();
    // A circle covers the whole turn whatever angles it holds.
    const double t0 = IsCircle() ? 0.0 : m_arc.StartAngle() * kDeg;
    const double sweep = IsCircle() ? 360.0 * kDeg : m_arc.Sweep() * kDeg;
    const double t = Thickness();
    const bool thick = std::abs(t) > gvGeoTol;
    if (!Tilted()) {
        GfSweptBox(c, PnGeVector(r, 0, 0), PnGeVector(0, r, 0), t0, sweep, lo, hi);
        if (thick) {
            const PnGeVector v = Extrusion() * t;
            GfWidenBox(lo, hi, lo + v);
            GfWidenBox(lo, hi, hi + v);
        }
        SetBox(lo, hi);
        return;
    }
    // In the drawing the arc is M c + r (M x cos + M y sin), its band the
    // same moved along the extrusion.
    double m[3][3];
    Extrusion().GetUcsMat(m);
    const PnGePoint wc = ToWorld(m, c);
    const PnGePoint ux = ToWorld(m, PnGePoint(r, 0, 0));
    const PnGePoint uy = ToWorld(m, PnGePoint(0, r, 0));
    const PnGeVector u(ux.x, ux.y, ux.z), v(uy.x, uy.y, uy.z);
    GfSweptBox(wc, u, v, t0, sweep, lo, hi);
    if (thick) {
        // The thickness runs along the object z axis. The second sweep widens the same box, so it
        // ends up holding both edges of the band.
        const PnGePoint top = ToWorld(m, PnGePoint(0, 0, t));
        GfSweptBox(wc + PnGeVector(top.x, top.y, top.z), u, v, t0, sweep, lo, hi);
    }
    SetBox(lo, hi);
}

// Draws one edge in the matrix now set on gl. Draw calls it a second time with a shifted matrix
// for the far edge of a band, so it must leave gl's matrix and flag alone.
void PnDbArc::DrawPiece(PnGL* gl, const PnGeArc& arc, const DrawAttrib& a) {
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    double scale = 0.0;
    double angle = 0.0;
    // Only the verdict counts here; the scale and angle it also fills in are not used.
    const bool keepsShape =
        !matrix || gl->m_matrix.CheckNormal(scale, angle) != PnGeMatrix::kNotNormal;
    if (!keepsShape) {
        // A plane seen at a slant (or edge on) turns the arc into another
        // curve: chords within a pixel, through the matrix.
        PnArrayTemplate<PnGePoint> run;
        for (const PnGePoint& p : ArcPoints(arc, gl->ThresHold(1)))
            run.Add(p);
        gl->DrawLines(run, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
        return;
    }
    // A linetype, or a colour that GfGLDraws declines, goes to gl's own arc routine; the code
    // below makes plain GL strokes only.
    if (!GfGLDraws(a.colour) || a.ltype) {
        if (matrix)
            gl->DrawArc(arc, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
        else
            gl->DrawArc(arc, a.colour, a.ltype, a.width, LineScale());
        return;
    }
    const double width = matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width;
    gl->SetGLAttrib(a.colour, a.ltype, width, LineScale());
    // The points are mapped here one by one, since the matrix is not loaded into GL.
    const auto mapped = [&](const PnGePoint& p) { return matrix ? gl->m_matrix * p : p; };
    if (width > 0.001) {
        // A band between the radii r - w/2 and r + w/2, one quad a step.
        glLineWidth(1.0f);
        PnGeArc inner(arc), outer(arc);
        inner.SetRadius(arc.Radius() - width / 2);
        outer.SetRadius(arc.Radius() + width / 2);
        const std::vector<PnGePoint> in = ArcPoints(inner, gl->ThresHold(1));
        const std::vector<PnGePoint> out = ArcPoints(outer, gl->ThresHold(1));
        for (std::size_t i = 0; i + 1 < in.size() && i + 1 < out.size(); ++i) {
            glBegin(GL_POLYGON);
            // The corners go round the quad, inner, outer, outer, inner; taking both inner ones
            // first would cross its sides.
            for (const PnGePoint& p : {in[i], out[i], out[i + 1], in[i + 1]}) {
                const PnGePoint q = mapped(p);
                glVertex2d(q.x, q.y);
            }
            glEnd();
        }
        return;
    }
    glBegin(GL_LINE_STRIP);
    for (const PnGePoint& p : ArcPoints(arc, gl->ThresHold(1))) {
        const PnGePoint q = mapped(p);
        glVertex2d(q.x, q.y);
    }
    glEnd();
}

short PnDbArc::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    // The plane matrix below has no translation and carries only x and y, so it would lose the
    // shift that an elevation causes in a tilted plane. Such arcs are computed point by point
    // instead.
    if (Tilted() && std::abs(m_arc.CenterPt().z) > gvGeoTol) {
        DrawThickArc(gl, a.colour);
        return 1;
    }
    // The matrix and flag are changed for the drawing and put back at the end; a return added in
    // between would have to restore them as well.
    const std::int16_t flag = gl->m_nFlag;
    const PnGeMatrix saved = gl->m_matrix;
    const PnGeMatrix outer = (flag & PnGL::kMatrixOn) ? saved : PnGeMatrix();
    PnGeMatrix plane;
    if (Tilted()) {
        // The plane's x and y axes seen in the drawing.
        double m[3][3];
        Extrusion().GetUcsMat(m);
        const PnGePoint ux = ToWorld(m, PnGePoint(1, 0, 0));
        const PnGePoint uy = ToWorld(m, PnGePoint(0, 1, 0));
        // If the plane's y axis lands at (0, 0.5, 0.866) and its x axis stays, a circle of radius
        // 10 comes out 10 by 5 in half axes. DrawPiece then finds that the shape is not kept and
        // draws chords.
        plane = PnGeMatrix(ux.x, uy.x, 0.0, ux.y, uy.y, 0.0);
        gl->m_matrix = outer * plane;
        gl->m_nFlag = static_cast<std::int16_t>(flag | PnGL::kMatrixOn);
    }
    DrawPiece(gl, m_arc, a);
    if (Banded()) {
        // The band's far edge: the same arc moved along the extrusion in the
        // drawing, joined to the near one at both ends.
        const PnGeVector e = Extrusion() * Thickness();
        const PnGeMatrix near = gl->m_matrix;
        // Read from the right: the arc is laid into the drawing, moved by the band's x and y, and
        // only then put through the matrix that was active before.
        const PnGeMatrix top = outer * PnGeMatrix::Translation(PnGeVector(e.x, e.y, 0.0)) * plane;
        gl->m_matrix = top;
        DrawPiece(gl, m_arc, a);
        for (const PnGePoint& p : {m_arc.StartPt(), m_arc.EndPt()})
            gl->DrawLine(PnGeLine(near * p, top * p, kPeSegment), a.colour, nullptr, 0.0, 1.0);
    }
    gl->m_matrix = saved;
    gl->m_nFlag = flag;
    return 1;
}

void PnDbArc::DrawThickArc(PnGL* gl, std::int16_t colour) {
    double m[3][3];
    Extrusion().GetUcsMat(m);
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    std::vector<PnGePoint> bottom = ArcPoints(m_arc, gl->ThresHold(1));
    std::vector<PnGePoint> top;
    for (PnGePoint& p : bottom) {
        // The top point is taken from p while p is still in object coordinates; the next line
        // overwrites it.
        PnGePoint q = ToWorld(m, PnGePoint(p.x, p.y, p.z + Thickness()));
        p = ToWorld(m, p);
        if (matrix) {
            p = gl->m_matrix * p;
            q = gl->m_matrix * q;
        }
        top.push_back(q);
    }
    // Without points there is no front element for the last line to use.
    if (bottom.empty())
        return;
    for (std::size_t i = 0; i + 1 < bottom.size(); ++i) {
        gl->DrawLine(PnGeLine(bottom[i], bottom[i + 1], kPeSegment), colour, nullptr, 0.0, 1.0);
        gl->DrawLine(PnGeLine(top[i], top[i + 1], kPeSegment), colour, nullptr, 0.0, 1.0);
    }
    gl->DrawLine(PnGeLine(bottom.front(), top.front(), kPeSegment), colour, nullptr, 0.0, 1.0);
}

short PnDbArc::Draw3D(PnGL* gl) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const bool named = gp && gp->m_bGLSelectName;
    if (named)
        glPushName(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(this)));
    if (Tilted()) {
        double m[16];
        Extrusion().GetUcsMat(m);
        // From here GL does the tilting, so the points below stay in object coordinates, and gl's
        // own matrix is applied to them before the tilt.
        glPushMatrix();
        glMultMatrixd(m);
    }
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                    LineScale());
    std::vector<PnGePoint> pts = ArcPoints(m_arc, gl->ThresHold(1));
    if (matrix)
        for (PnGePoint& p : pts)
            p = gl->m_matrix * p;
    if (std::abs(Thickness()) < gvGeoTol) {
        glBegin(GL_LINE_STRIP);
        for (const PnGePoint& p : pts)
            glVertex3d(p.x, p.y, p.z);
        glEnd();
    } else {
        // Inside the tilted GL matrix the extrusion is the z axis itself. Untilted, nothing turns
        // the vector, so the extrusion is used directly.
        const PnGeVector v = Tilted() ? PnGeVector(0, 0, Thickness()) : Extrusion() * Thickness();
        pnsurf::Sides(*gl, pts.data(), pts.size(), v);
    }
    // Pops under the same conditions as the pushes and in reverse order, to keep both GL stacks
    // level.
    if (Tilted())
        glPopMatrix();
    if (named)
        glPopName();
    return 1;
}

short PnDbArc::IsOn(const PnGePoint& p, double tol) {
    return PnDbEntity::IsOn(p, tol) && m_arc.IsOn(p, tol) ? 1 : 0;
}

short PnDbArc::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                     int& kind) {
    return m_arc.Osnap(m, pts, mode, aperture, dist, kind);
}

short PnDbArc::NearVertexSnap(PnGePoint& p, double tol) const {
    return IsCircle() ? 0 : PnDbCurve::NearVertexSnap(p, tol);
}

short PnDbArc::_Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    // With both low bits set the base class handles the stretch: 7 goes there, 5 goes to the arc.
    if ((which & 3) == 3)
        return PnDbEntity::_Stretch(which, delta, marks);
    if (!m_arc.Stretch(which, delta, marks))
        return 0;
    SetMBox();
    return 1;
}

PnDbEntity* PnDbArc::_Xform(const PnGeMatrix& m) {
    PnGeEntity* result = m_arc.Xform(m);
    // Null or the arc itself means there is no separate result, so only the box is renewed. Any
    // other object goes to GfSplineEntityFor, which wraps or deletes it.
    if (!result || result == &m_arc) {
        SetMBox();
        return nullptr;
    }
    return GfSplineEntityFor(this, result);
}

void PnDbArc::SetElevation(double z, short relative) {
    PnGePoint c = m_arc.CenterPt();
    // With the centre at z 2, a value of 3 gives 5 when relative and 3 when not.
    c.z = relative ? c.z + z : z;
    m_arc.SetCenterPt(c);
    SetMBox();
}

void PnDbArc::EnqGeoEntities(PnPtrList& out) {
    // The list gets a copy on the heap, so changes to it do not reach this entity.
    out.AddTail(new PnGeArc(m_arc));
}

void PnDbArc::SetFileCode(std::int16_t code) {
    // An unknown code is ignored and the kind kept.
    if (IsArcKind(code))
        m_arc.SetArcType(static_cast<PeArcType>(code));
}

short PnDbArc::_Trim(short mode, PnGePoint* points) {
    return m_arc.Trim(mode, points) ? 1 : 0;
}

PnDbCurve* PnDbArc::_Split(short mode, PnGePoint* at) {
    if (!at)
        return nullptr;
    if (IsCircle()) {
        // Opened at the point: it runs once round from there.
        m_arc.Trim(2, at);
        m_arc.Trim(1, at);
        SetMBox();
        // One cut leaves a circle in one piece, so the entity returns itself and no second curve
        // is made.
        return this;
    }
    // A cut at an end divides nothing: a negative answer returns this entity, a positive one null.
    const short end = SameOfEnd(at, gvGeoTol);
    if (end)
        return end < 0 ? this : nullptr;
    return SplitOff(mode, at);
}

short PnDbArc::ChangeData(void* data) {
    // Journalled before the change, so that the record is made from the old geometry.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    return data ? m_arc.Set(*static_cast<const PnGeArc*>(data)) : 0;
}

void PnDbArc::GetData(PeArcType& kind, PnGePoint& centre, double& radius, double& start,
                      double& end) const {
    kind = m_arc.ArcType();
    centre = m_arc.CenterPt();
    radius = m_arc.Radius();
    start = m_arc.StartAngle();
    end = m_arc.EndAngle();
}

short PnDbArc::SetArcType(PeArcType kind, short journal) {
    JournalGeometry(journal);
    return m_arc.SetArcType(kind);
}

short PnDbArc::SetCenterPt(const PnGePoint& p, short journal) {
    JournalGeometry(journal);
    return m_arc.SetCenterPt(p);
}

short PnDbArc::SetRadius(double r, short journal) {
    JournalGeometry(journal);
    return m_arc.SetRadius(r);
}

short PnDbArc::SetStartAngle(double a, short journal) {
    JournalGeometry(journal);
    return m_arc.SetStartAngle(a);
}

short PnDbArc::SetEndAngle(double a, short journal) {
    JournalGeometry(journal);
    return m_arc.SetEndAngle(a);
}

short PnDbArc::SetArc(const PnGeArc& arc, short journal) {
    JournalGeometry(journal);
    return m_arc.Set(arc);
}

void PnDbArc::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbArc::WriteGeometry(PnArchive& ar, bool withZ) const {
    // This form fixes the kind at 32 bits; MdbSerialize asks for 16 through the longer one.
    WriteGeometry(ar, withZ, true);
}

void PnDbArc::ReadGeometry(PnArchive& ar, bool withZ) {
    ReadGeometry(ar, withZ, true);
}

// Kind, centre, radius, start and end angle, in that order. The kind takes four bytes or two, so a
// reader using the other width would misread everything after it.
void PnDbArc::WriteGeometry(PnArchive& ar, bool withZ, bool wideKind) const {
    if (wideKind)
        ar << static_cast<std::int32_t>(m_arc.ArcType());
    else
        ar << static_cast<std::int16_t>(m_arc.ArcType());
    pnent::WritePoint(ar, m_arc.CenterPt(), withZ);
    ar << m_arc.Radius() << m_arc.StartAngle() << m_arc.EndAngle();
}

void PnDbArc::ReadGeometry(PnArchive& ar, bool withZ, bool wideKind) {
    std::int32_t kind = 0;
    if (wideKind) {
        ar >> kind;
    } else {
        std::int16_t k = 0;
        ar >> k;
        kind = k;
    }
    // Checked before the cast, so a damaged record cannot put an unknown kind into the arc.
    if (!IsArcKind(kind))
        throw PnArchiveException(PnArchiveException::badData, "arc kind out of range");
    PnGePoint c = m_arc.CenterPt();
    pnent::ReadPoint(ar, c, withZ, "arc centre");
    // Read in separate statements because the order in which call arguments are evaluated is not
    // fixed.
    const double r = pnent::ReadFinite(ar, "arc radius");
    const double s = pnent::ReadFinite(ar, "arc angle");
    const double e = pnent::ReadFinite(ar, "arc angle");
    // The arc is replaced only once every value has been read, so an exception on the way leaves
    // it and its box unchanged.
    m_arc = PnGeArc(c, r, s, e, static_cast<PeArcType>(kind));
    SetMBox();
}

void PnDbArc::Serialize(PnArchive& ar) {
    // The base part comes first in the stream, for reading and writing alike.
    PnDbCurve::Serialize(ar);
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbArc::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    // This form always carries z, whatever pnent::WithZ says for the archive form.
    if (filer->IsStoring())
        WriteGeometry(*filer, true, false);
    else
        ReadGeometry(*filer, true, false);
    return Pelor::eOk;
}
