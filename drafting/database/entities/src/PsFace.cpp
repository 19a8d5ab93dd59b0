// Traces, solids and 3D faces: four corners, stored, drawn in both views,
// picked, stretched and snapped.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "pnstore/PnEntityForms.h"
#include "pnstore/PnGLBand.h"
#include "PnSurfGL.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PsFace.h"

namespace {

// With no gp set the answer is false, so DrawFilled then takes the screen path.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

// OpenGL draws the 2D view in this colour (-5 always goes to the device).
bool GLDraws(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// Copies the four corners to out, through the view's matrix when kMatrixOn is set. The input is
// left alone, and a null gl gives plain copies.
void Placed(const PnGL* gl, const PnGePoint* in, PnGePoint* out) {
    const bool matrix = gl && (gl->m_nFlag & PnGL::kMatrixOn);
    for (int i = 0; i < 4; ++i)
        out[i] = matrix ? gl->m_matrix * in[i] : in[i];
}

void Box(const PnGePoint* p, PnGePoint& lo, PnGePoint& hi) {
    lo = hi = p[0];
    for (int i = 1; i < 4; ++i) {
        lo.x = std::min(lo.x, p[i].x);
        lo.y = std::min(lo.y, p[i].y);
        lo.z = std::min(lo.z, p[i].z);
        hi.x = std::max(hi.x, p[i].x);
        hi.y = std::max(hi.y, p[i].y);
        hi.z = std::max(hi.z, p[i].z);
    }
}

// The first corner within tol wins, so of two coinciding corners the lower index is reported. On a
// miss, index and snapped keep what the caller had in them.
short Snap(const PnGePoint* c, const PnGePoint& p, int& index, PnGePoint& snapped, double tol) {
    for (int i = 0; i < 4; ++i) {
        if (c[i].IsEqualTo(p, tol)) {
            snapped = c[i];
            index = i;
            return 1;
        }
    }
    return 0;
}

void ReadCorners(PnArchive& ar, PnGePoint* c, bool withZ) {
    // Reading goes into a copy, so if ReadPoint throws at a later corner, c still holds its four
    // old points and not a mixture.
    PnGePoint in[4] = {c[0], c[1], c[2], c[3]};
    for (PnGePoint& p : in)
        pnent::ReadPoint(ar, p, withZ, "surface corner");
    std::copy(in, in + 4, c);
}

void WriteCorners(PnArchive& ar, const PnGePoint* c, bool withZ) {
    for (int i = 0; i < 4; ++i)
        pnent::WritePoint(ar, c[i], withZ);
}

// The points must run round the outline, since each is joined to the next and, through the % 4,
// the last to the first. PsQuad therefore passes its Outline here and not m_pt. The result is the
// code IsOn gave for the first edge hit, or 0.
short OnEdges(const PnGePoint* ring, const PnGePoint& p, double tol) {
    for (int i = 0; i < 4; ++i) {
        double t = 0.0;
        if (const short r = PnGeLine(ring[i], ring[(i + 1) % 4], kPeSegment).IsOn(p, t, tol))
            return r;
    }
    return 0;
}

} // namespace

// ---- traces and solids ------------------------------------------------------------

PsQuad::PsQuad() = default;

PsQuad::PsQuad(const PsQuad& other) : PsSurf() {
    std::copy(other.m_pt, other.m_pt + 4, m_pt);
}

PsQuad& PsQuad::operator=(const PsQuad& other) {
    std::copy(other.m_pt, other.m_pt + 4, m_pt);
    return *this;
}

void PsQuad::Serialize(PnArchive& ar) {
    if (ar.IsStoring())
        WriteCorners(ar, m_pt, pnent::WithZ());
    else
        ReadCorners(ar, m_pt, pnent::WithZ());
}

// The z is written and read here whatever pnent::WithZ() says; Serialize asks it both ways, so
// there the setting must be the same at reading as it was at writing.
void PsQuad::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring())
        WriteCorners(*filer, m_pt, true);
    else
        ReadCorners(*filer, m_pt, true);
}

// Corners are stored in zigzag order, so the last two change places to walk round the shape.
// Stored (0,0), (1,0), (0,1), (1,1) comes out as (0,0), (1,0), (1,1), (0,1); joined as stored, two
// of the sides would cross.
void PsQuad::Outline(PnGePoint q[4]) const {
    q[0] = m_pt[0];
    q[1] = m_pt[1];
    q[2] = m_pt[3];
    q[3] = m_pt[2];
}

void PsQuad::Placed(const PnGL* gl, PnGePoint out[4]) const {
    ::Placed(gl, m_pt, out);
}

short PsQuad::Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                     double scale, double thickness, const PnGeVector& extrusion) {
    if (!gl)
        return 0;
    gl->SetGLAttrib(colour, ltype, width, scale);
    PnGePoint c[4];
    Placed(gl, c);
    const bool shaded = pnsurf::RenderMode(*gl) == 3;
    // Below the tolerance there is no height to build sides from, so one unlit face is drawn. The
    // test is on the absolute value because a negative thickness is a real one that extrudes the
    // other way.
    if (std::abs(thickness) < gvGeoTol) {
        const PnGePoint face[4] = {c[0], c[1], c[3], c[2]};
        pnsurf::Polygon(face, 4, false);
        return 1;
    }
    // The offset from bottom to top: thickness 5 along (0,0,1) gives (0,0,5), so a corner at z 2
    // has its top at z 7.
    const PnGeVector h = extrusion * thickness;
    const pnsurf::ShadedLighting light(*gl, shaded);
    // Sides along the outline, then bottom and top.
    const int side[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    for (const auto& s : side) {
        const PnGePoint& a = c[s[0]];
        const PnGePoint& b = c[s[1]];
        const PnGePoint face[4] = {a, b, b + h, a + h};
        pnsurf::Polygon(face, 4, shaded);
    }
    // The bottom is walked the opposite way round from the top, so that the two faces look away
    // from each other, as the sides do. Changing one order alone would turn that face's normal
    // inwards.
    const PnGePoint bottom[4] = {c[0], c[2], c[3], c[1]};
    pnsurf::Polygon(bottom, 4, shaded);
    const PnGePoint top[4] = {c[0] + h, c[1] + h, c[3] + h, c[2] + h};
    pnsurf::Polygon(top, 4, shaded);
    return 1;
}

void PsQuad::DrawFilled(PnGL* gl, short colour) const {
    PnGePoint c[4];
    Placed(gl, c);
    const PnGePoint q[4] = {c[0], c[1], c[3], c[2]};
    // Plotting hands the colour straight to the plot call and returns before the screen brush is
    // made. On screen the brush must stay in scope until the quad is drawn.
    if (Plotting()) {
        GfPlotFilledQuad(gl, q, colour);
        return;
    }
    const pngl::FillScope brush(*gl, colour);
    GfDrawFilledQuad(gl, q);
}

void PsQuad::Xform(const PnGeMatrix& m) {
    for (PnGePoint& p : m_pt)
        p = m * p;
}

// Coordinates are the entity's own, without the view matrix. An edge hit is reported first; the
// inside counts only while fill display is on, as an unfilled shape shows nothing there to pick.
short PsQuad::IsOn(const PnGePoint& p, double tol, double, const PnGeVector&) {
    PnGePoint q[4];
    Outline(q);
    if (const short r = OnEdges(q, p, tol))
        return r;
    if (!gvDisplay.m_bFill)
        return 0;
    return GfIsPointInPolygon(p, 4, q);
}

int PsQuad::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& which,
                     unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    which = 0;
    // Bit 0x200 must be set and 0x400 clear; with other modes nothing is picked, and which and
    // *stretch have already been cleared for the caller.
    if (!(mode & 0x200) || (mode & 0x400))
        return 0;
    unsigned short inside[4] = {};
    unsigned short n = 0;
    for (unsigned short i = 0; i < 4; ++i)
        if (GfRectPickPoint(mode, m_pt[i], p1, p2, p3))
            inside[n++] = i;
    if (n == 4) {
        which = 15;
        return 15;
    }
    // A partial pick is worth reporting only if the caller can take the list of corners, so
    // without stretch it counts as none.
    if (n == 0 || !stretch)
        return 0;
    // The list starts with its count: corners 1 and 3 inside give {2, 1, 3}. It is allocated with
    // new[] and passes to the caller; Stretch reads it but does not free it.
    auto* marks = new unsigned short[n + 1u];
    marks[0] = n;
    std::copy(inside, inside + n, marks + 1);
    *stretch = marks;
    which = 16;
    return 16;
}

short PsQuad::Stretch(short which, const PnGeVector& delta, unsigned short* indexes) {
    // The codes are those RectPick returns. 15 moves the whole shape and needs no list; it does
    // not contain bit 0x10, so the two cases cannot be confused.
    if (which == 15) {
        for (PnGePoint& p : m_pt)
            p = p + delta;
        return 1;
    }
    // A partial stretch without its list moves nothing and returns 0. With {2, 1, 3} the loop
    // below moves corners 1 and 3 by delta and leaves 0 and 2 where they are.
    if (!(which & 0x10) || !indexes)
        return 0;
    // The count and the indexes come from RectPick; anything else is skipped.
    for (unsigned short k = 1; k <= indexes[0] && k <= 4; ++k)
        if (indexes[k] < 4)
            m_pt[indexes[k]] = m_pt[indexes[k]] + delta;
    return 1;
}

void PsQuad::GetMBox(PnGePoint& min, PnGePoint& max) {
    Box(m_pt, min, max);
}

short PsQuad::SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) {
    return Snap(m_pt, p, index, snapped, tol);
}

short PsTrace::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                    double scale, long) {
    if (!gl)
        return 0;
    if (GLDraws(colour)) {
        gl->SetGLAttrib(colour, ltype, width, scale);
        PnGePoint c[4];
        Placed(gl, c);
        pnsurf::GLOut& out = pnsurf::Out();
        out.Begin(GL_POLYGON);
        // Outline order over the zigzag storage, as in Outline, so the polygon does not cross
        // itself for an ordinary quad.
        for (int i : {0, 1, 3, 2})
            out.Vertex(c[i], true);
        out.End();
        return 1;
    }
    DrawFilled(gl, colour);
    return 1;
}

short PsSolid::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                    double scale, long) {
    if (!gl)
        return 0;
    if (!GLDraws(colour)) {
        DrawFilled(gl, colour);
        return 1;
    }
    gl->SetGLAttrib(colour, ltype, width, scale);
    PnGePoint c[4];
    Placed(gl, c);
    pnsurf::GLOut& out = pnsurf::Out();
    const PnGeLine a(c[1], c[3], kPeSegment);
    const PnGeLine b(c[2], c[0], kPeSegment);
    PnGePoint x[2];
    int count = 0;
    // The sides 1-3 and 2-0 of the outline may cross, giving a bow tie, which OpenGL cannot fill
    // as one polygon because it needs convex ones. Sides of no length are ruled out before the
    // intersection is looked for, and x[0] is used only when exactly one point was found.
    const bool crossing = c[1].DistanceTo(c[3]) > gvGeoTol && c[2].DistanceTo(c[0]) > gvGeoTol &&
                          (a.IntersectWith(b, count, x) & 3) == 1 && count == 1;
    if (crossing) {
        // The bow tie is drawn as two triangles that meet at the crossing. Corners (0,0), (2,0),
        // (2,2), (0,2) cross at (1,1) and give (0,0), (2,0), (1,1) and (1,1), (2,2), (0,2).
        for (const auto& t : {std::array<PnGePoint, 3>{c[0], c[1], x[0]},
                              std::array<PnGePoint, 3>{x[0], c[2], c[3]}}) {
            out.Begin(GL_POLYGON);
            for (const PnGePoint& p : t)
                out.Vertex(p, true);
            out.End();
        }
        return 1;
    }
    out.Begin(GL_POLYGON);
    for (int i : {0, 1, 3, 2})
        out.Vertex(c[i], true);
    out.End();
    return 1;
}

// ---- 3D faces ---------------------------------------------------------------------

PsFace3D::PsFace3D() = default;

// The edge flags go along with the corners; without them a copy would show different edges from
// its source.
PsFace3D::PsFace3D(const PsFace3D& other) : PsSurf(), m_nEdges(other.m_nEdges) {
    std::copy(other.m_pt, other.m_pt + 4, m_pt);
}

PsFace3D& PsFace3D::operator=(const PsFace3D& other) {
    std::copy(other.m_pt, other.m_pt + 4, m_pt);
    m_nEdges = other.m_nEdges;
    return *this;
}

void PsFace3D::Serialize(PnArchive& ar) {
    const bool withZ = pnent::WithZ();
    // The flags follow the four corners, and reading must keep that order.
    if (ar.IsStoring()) {
        WriteCorners(ar, m_pt, withZ);
        ar << m_nEdges;
        return;
    }
    ReadCorners(ar, m_pt, withZ);
    ar >> m_nEdges;
}

void PsFace3D::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        WriteCorners(*filer, m_pt, true);
        *filer << m_nEdges;
        return;
    }
    ReadCorners(*filer, m_pt, true);
    *filer >> m_nEdges;
}

short PsFace3D::Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                       double scale, double, const PnGeVector&) {
    if (!gl)
        return 0;
    gl->SetGLAttrib(colour, ltype, width, scale);
    PnGePoint c[4];
    ::Placed(gl, m_pt, c);
    const short mode = pnsurf::RenderMode(*gl);
    // Mode 1 draws the outline and leaves out hidden edges; the other modes fill the whole face
    // whatever the edge flags say. Corners are stored in outline order here, unlike PsQuad, so
    // m_pt is used without reordering.
    if (mode == 1) {
        for (int k = 0; k < 4; ++k)
            if (EdgeVisible(k))
                pnsurf::Edge(c[k], c[(k + 1) % 4], false);
        return 1;
    }
    const bool shaded = mode == 3;
    const pnsurf::ShadedLighting light(*gl, shaded);
    pnsurf::Polygon(c, 4, shaded);
    return 1;
}

short PsFace3D::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                     double scale, long) {
    if (!gl)
        return 0;
    PnGePoint c[4];
    ::Placed(gl, m_pt, c);
    if (GLDraws(colour)) {
        gl->SetGLAttrib(colour, ltype, width, scale);
        for (int k = 0; k < 4; ++k)
            if (EdgeVisible(k))
                pnsurf::Edge(c[k], c[(k + 1) % 4], true);
        return 1;
    }
    // The device path draws with a solid pen; line type and width reach only the OpenGL path. What
    // GetPen returned must go back to FreePen after the last edge, so do not return early from
    // between the two.
    dvp::DvPen* old = gl->GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    for (int k = 0; k < 4; ++k)
        if (EdgeVisible(k))
            GfDrawClippedSegment(gl, PnGeLine(c[k], c[(k + 1) % 4], kPeSegment), colour);
    gl->FreePen(old);
    return 1;
}

void PsFace3D::Xform(const PnGeMatrix& m) {
    for (PnGePoint& p : m_pt)
        p = m * p;
}

// Only the four edges can be hit, hidden ones included; the inside is not tested, even with fill
// display on.
short PsFace3D::IsOn(const PnGePoint& p, double tol, double, const PnGeVector&) {
    return OnEdges(m_pt, p, tol);
}

// A window picks nothing here, but which and *stretch are still cleared so that the caller does
// not read old values.
int PsFace3D::RectPick(int, PnGePoint&, PnGePoint&, PnGePoint&, int& which,
                       unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    which = 0;
    return 0;
}

void PsFace3D::GetMBox(PnGePoint& min, PnGePoint& max) {
    Box(m_pt, min, max);
}

short PsFace3D::SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) {
    return Snap(m_pt, p, index, snapped, tol);
}
