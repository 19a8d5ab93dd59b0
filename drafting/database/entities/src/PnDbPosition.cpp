/*
 * Implements a point entity whose whole geometry is one position value, a point plus a style
 * number. The marker has a fixed pixel size, so picking first converts that size through the
 * current surface and then tests the lines or circle the style stands for, while the stored box
 * covers the bare point only. Code that moves the point calls SetMBox afterwards to keep that box
 * true. Records hold the point followed by the style, and undo either goes through the shared
 * geometry path or swaps the style alone.
 */
#include "pnstore/PnDbPosition.h"

#include <GL/gl.h>

#include <limits>

#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbPosition, PnDbEntity, 0)

double GfMarkerSize() {
    // Zero is also the answer when there is no current surface; RectPick takes a size of 0 as "no
    // marker to test" and falls back to the base pick for styles below 5.
    double s = 0.0;
    if (PnGL* gl = GfCurrentGL())
        gl->DLtoVDL(PnDbPosition::kMarkerPixels, s);
    return s;
}

PnDbPosition::PnDbPosition() : m_position(PnGePoint(), 0) {}

PnDbPosition::PnDbPosition(const PnDbObject* owner, std::int16_t colour,
                           const PnDbLinetypeTableRecord* ltype, double width, double scale,
                           const PnDbLayerTableRecord* layer, const PnGePoint& point,
                           PePointType style)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_position(point, style) {
    SetMBox();
}

PnDbObject& PnDbPosition::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    if (const auto* p = dynamic_cast<const PnDbPosition*>(other))
        m_position = p->m_position;
    return *this;
}

void PnDbPosition::SetMBox() {
    // Both corners are the same point. The marker's extent changes with the zoom, so it cannot be
    // part of a stored box.
    SetBox(m_position.Point(), m_position.Point());
}

int PnDbPosition::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                           unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    const PePointType style = m_position.Type();
    const double s = GfMarkerSize();
    if (style == 1 || (s <= 0.0 && style < 5))
        return PnDbEntity::RectPick(mode, p1, p2, p3, count, nullptr);
    const PnGePoint c = m_position.Point();
    // The circle gets its own counter, so the caller's count is not touched by this pick.
    if (style == 2) {
        PnGeArc circle(c, s, kPeCircle);
        int n = 0;
        return circle.RectPick(mode, p1, p2, p3, n, nullptr) ? 1 : 0;
    }
    if (style > 4 || style < 0)
        return 0;
    // Eight ends make room for four segments, which only style 3 needs; styles 0 and 4 fill four
    // ends. n counts ends rather than segments, so the loop below steps by two.
    PnGePoint ends[8];
    int n = 0;
    const auto add = [&](double x1, double y1, double x2, double y2) {
        ends[n++] = PnGePoint(c.x + x1, c.y + y1, c.z);
        ends[n++] = PnGePoint(c.x + x2, c.y + y2, c.z);
    };
    if (style == 0) {
        add(0, -s, 0, s);
        add(-s, 0, s, 0);
    } else if (style == 3) {
        // A diamond through the four axis points. With c = (10, 10) and s = 2 the sides run (10,
        // 8) to (8, 10) to (10, 12) to (12, 10) and back to (10, 8).
        add(0, -s, -s, 0);
        add(-s, 0, 0, s);
        add(0, s, s, 0);
        add(s, 0, 0, -s);
    } else {
        add(-s, -s, s, s);
        add(-s, s, s, -s);
    }
    for (int i = 0; i < n; i += 2)
        if (PnGeLine(ends[i], ends[i + 1], kPeSegment)._RectPickLine(mode, p1, p2, p3))
            return 1;
    return 0;
}

int PnDbPosition::IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts, double tol,
                                short flag) const {
    count = 0;
    const auto* point = dynamic_cast<const PnDbPosition*>(other);
    // Any other kind of entity is asked with the roles swapped. Its class has to handle a point
    // itself: handing the call back here would recurse without end.
    if (!point)
        return other ? other->IntersectWith(this, count, pts, tol, flag) : 0;
    if (!m_position.Point().IsEqualTo(point->m_position.Point(), tol))
        return 0;
    pts[0] = m_position.Point();
    count = 1;
    return 1;
}

int PnDbPosition::IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts,
                                PnArrayTemplate<double>& params,
                                PnArrayTemplate<double>& otherParams, double tol,
                                short flag) const {
    const auto* point = dynamic_cast<const PnDbPosition*>(other);
    if (!point) {
        count = 0;
        // The two parameter lists swap along with the entities, so each list still belongs to the
        // entity the caller meant it for.
        return other ? other->IntersectWith(this, count, pts, otherParams, params, tol, flag) : 0;
    }
    if (!m_position.Point().IsEqualTo(point->m_position.Point(), tol))
        return 0;
    pts[count++] = m_position.Point();
    // A point has no length to measure along, so its parameter is 0 on both sides.
    params.Add(0.0);
    otherParams.Add(0.0);
    return 1;
}

short PnDbPosition::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                                 double tol) {
    stretch = 0;
    const PnGePoint p = m_position.Point();
    short taken = 0;
    // With bit 0x20, p1 and p2 are the ends of a segment the point must lie on within tol.
    // Otherwise they are a window, p1 at the lower left and p2 at the upper right, with strict
    // limits: for (0, 0) to (10, 10) the point (10, 5) is not taken.
    if ((mode & 0x20) == 0x20)
        taken = PnGeLine(p1, p2, kPeSegment).IsOn(p, tol) ? 1 : 0;
    else
        taken = p1.x < p.x && p.x < p2.x && p1.y < p.y && p.y < p2.y ? 1 : 0;
    if (taken && (mode & 0x600))
        stretch = 15;
    return taken;
}

short PnDbPosition::CheckPointOnVtx(const PnGePoint& p, double tol) {
    return p.IsEqualTo(m_position.Point(), tol) ? 1 : 0;
}

short PnDbPosition::IsOn(const PnGePoint& p, double tol) {
    return CheckPointOnVtx(p, tol);
}

short PnDbPosition::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    DrawAttrib a;
    return PrepareDraw(gl, a) ? DrawMarker(gl, a) : 0;
}

// The 3D view draws the marker at the point's z; no view test, and the
// flat view's clip rectangle does not apply (the camera clips).
short PnDbPosition::Draw3D(PnGL* gl) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a, false))
        return 0;
    // The clip corners belong to the shared surface, so they are copied here and put back after
    // the marker is drawn. The early return above comes before any change to them.
    const PnGePoint lo = gl->m_clipMin, hi = gl->m_clipMax;
    constexpr double kAll = std::numeric_limits<double>::max();
    gl->m_clipMin.Set(-kAll, -kAll, 0.0);
    gl->m_clipMax.Set(kAll, kAll, 0.0);
    const short drawn = DrawMarker(gl, a);
    gl->m_clipMin = lo;
    gl->m_clipMax = hi;
    return drawn;
}

// Shared by all points. When it is nonzero DrawMarker assumes an open glBegin(GL_POINTS) run, so
// it may only be set while such a run exists.
short PnDbPosition::m_bGLInit = 0;

// The surface draws the marker on each output (OpenGL, painting layer,
// plotter) and scales the width through the matrix.
short PnDbPosition::DrawMarker(PnGL* gl, const DrawAttrib& a) const {
    const bool run = m_bGLInit && GfGLDraws(a.colour) && !(gp && gp->m_bPlotting);
    // A style 1 point becomes a single vertex in the open run, which is left open for the next
    // point. The vertex bypasses DrawPosition, so the matrix has to be applied to the point and
    // the width here.
    if (run && m_position.Type() == 1) {
        const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
        const PnGePoint p = matrix ? gl->m_matrix * m_position.Point() : m_position.Point();
        // The flat surface's attributes include a line width, which OpenGL
        // refuses inside a run: the run is broken for them there.
        const bool flat = !gl->m_n3DMode;
        if (flat)
            glEnd();
        gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                        LineScale());
        if (flat) {
            glBegin(GL_POINTS);
            glVertex2d(p.x, p.y);
        } else {
            glVertex3d(p.x, p.y, p.z);
        }
        return 1;
    }
    // glBegin calls cannot be nested, so the run is closed while DrawPosition does its own drawing
    // and reopened afterwards for the caller.
    if (run)
        glEnd();
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gl->DrawPosition(m_position, gl->m_matrix, a.colour, a.ltype, a.width, LineScale());
    else
        gl->DrawPosition(m_position, a.colour, a.ltype, a.width, LineScale());
    if (run)
        glBegin(GL_POINTS);
    return 1;
}

short PnDbPosition::Osnap(PnGeMatrix, PnGePoint* pts, int mode, double aperture, double& dist,
                          int& kind) {
    if (!pts || !(mode & 0x41))
        return 0;
    const double d = pts->DistanceTo(m_position.Point());
    // dist carries the best distance so far, so a candidate must beat it as well as the aperture.
    // With aperture 5 and dist 3, a point at 2 wins and lowers dist to 2, while one at exactly 3
    // loses.
    if (!(d < aperture && d < dist))
        return 0;
    *pts = m_position.Point();
    dist = d;
    kind = 7;
    return 1;
}

short PnDbPosition::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    // There is only one vertex, so the stretch mask is ignored and the whole point moves.
    m_position.TranslateBy(delta);
    SetMBox();
    return 1;
}

PnDbEntity* PnDbPosition::_Xform(const PnGeMatrix& m) {
    m_position.Xform(m);
    SetMBox();
    // Null means the entity was changed in place and no replacement has to be put in its stead.
    return nullptr;
}

void PnDbPosition::EnqGeoEntities(PnPtrList& out) {
    // The list receives a separate heap copy to which the entity keeps no pointer, so whoever
    // takes the list must free it.
    out.AddTail(new PnGePosition(m_position));
}

void PnDbPosition::WriteGeometry(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_position.Point(), withZ);
    ar << static_cast<std::int16_t>(m_position.Type());
}

void PnDbPosition::ReadGeometry(PnArchive& ar, bool withZ) {
    // Starts from the present point, so a coordinate that ReadPoint leaves alone keeps its old
    // value.
    PnGePoint p = m_position.Point();
    pnent::ReadPoint(ar, p, withZ, "point");
    std::int16_t style = 0;
    ar >> style;
    m_position.Set(p, style);
    SetMBox();
}

void PnDbPosition::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op == PnUndo::kEntGeometry || op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        GeometryUndo(op, ar, extra);
        return;
    }
    // Any other op of the point: its style alone.
    std::int16_t style = static_cast<std::int16_t>(m_position.Type());
    if (ar.IsStoring()) {
        ar << style;
        return;
    }
    // Has to run before SetType, while the entity still holds the style about to be replaced. The
    // box needs no update, as the style plays no part in it.
    Journal(op, this, nullptr);
    ar >> style;
    m_position.SetType(style);
}

void PnDbPosition::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    GeometryForm(ar, pnent::WithZ());
}

Pelor::ErrorStatus PnDbPosition::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    // Unlike Serialize, which asks WithZ(), this form always carries z.
    GeometryForm(*filer, true);
    return Pelor::eOk;
}
