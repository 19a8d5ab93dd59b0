// The 2D output of the surface records (clipped segments and polylines,
// filled quadrilaterals on the device context and the plotter) and their
// OpenGL primitives.
#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "PnSurfGL.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PsFace.h"

namespace pnsurf {

namespace {
// Draws the surface records in two separate ways. The 3D primitives send their calls through the
// output returned by Out, which is this object unless SetOut has put another in its place. The 2D
// functions test a shape's extent against the view's clip box, draw it whole if it lies inside and
// clip it otherwise, on the device context or the plotter.
GLOut gvOpenGL;
// Never null: SetOut turns null into gvOpenGL, so Out can dereference it unchecked.
GLOut* gvOut = &gvOpenGL;
} // namespace

void GLOut::Begin(unsigned mode) {
    glBegin(mode);
}
void GLOut::Normal(const PnGeVector& n) {
    glNormal3d(n.x, n.y, n.z);
}
void GLOut::Vertex(const PnGePoint& p, bool flat) {
    if (flat)
        glVertex2d(p.x, p.y);
    else
        glVertex3d(p.x, p.y, p.z);
}
void GLOut::End() {
    glEnd();
}
void GLOut::Lighting(bool on) {
    if (on)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

// The push has to come before the multiplication, so that PopMatrix brings back the matrix as it
// was.
void GLOut::PushMatrix(const double m[16]) {
    glPushMatrix();
    glMultMatrixd(m);
}
void GLOut::PopMatrix() {
    glPopMatrix();
}

GLOut& Out() {
    return *gvOut;
}

// The recorder is not owned and must outlive its use. Out is asked anew at each call, so a change
// between PushMatrix and PopMatrix would send the two to different outputs.
void SetOut(GLOut* out) {
    gvOut = out ? out : &gvOpenGL;
}

ShadedLighting::ShadedLighting(const PnGL& gl, bool shaded) : m_bShaded(shaded) {
    if (shaded)
        Out().Lighting(!gl.m_bHiddenLine);
}

// Turns lighting off instead of restoring what was there, so the end of an inner shaded scope also
// ends the light of an outer one.
ShadedLighting::~ShadedLighting() {
    if (m_bShaded)
        Out().Lighting(false);
}

// The decision is stored, so the destructor pops exactly when this constructor pushed, even if the
// render mode changes in between.
Lifted::Lifted(const PnGL& gl, double z) : m_bLifted(RenderMode(gl) != 0 && z != 0.0) {
    if (!m_bLifted)
        return;
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Element 14 is the z shift of a column-major matrix: with z = 2.5, the point (1, 1, 0) is
    // drawn at (1, 1, 2.5).
    m[14] = z;
    Out().PushMatrix(m);
}

Lifted::~Lifted() {
    if (m_bLifted)
        Out().PopMatrix();
}

void Polygon(const PnGePoint* c, int n, bool shaded) {
    GLOut& out = Out();
    out.Begin(GL_POLYGON);
    for (int i = 0; i < n; ++i) {
        // The neighbours wrap round the polygon: corner 0 of four uses corners 1 and 3. Adding n
        // before the modulo keeps the index from going negative, and the normal comes before its
        // vertex because OpenGL applies it to the vertices that follow.
        if (shaded)
            out.Normal(GfCornerNormal(c[i], c[(i + 1) % n], c[(i + n - 1) % n]));
        out.Vertex(c[i], false);
    }
    out.End();
}

void Sides(const PnGL& gl, const PnGePoint* pts, std::size_t n, const PnGeVector& v) {
    const bool shaded = RenderMode(gl) == 3;
    const ShadedLighting light(gl, shaded);
    // Three points give two faces; a closed outline has to repeat its first point at the end.
    // Writing i + 1 < n avoids n - 1, which would wrap round for an empty chain.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const PnGePoint c[4] = {pts[i], pts[i + 1], pts[i + 1] + v, pts[i] + v};
        Polygon(c, 4, shaded);
    }
}

void Edge(const PnGePoint& a, const PnGePoint& b, bool flat) {
    GLOut& out = Out();
    out.Begin(GL_LINE_STRIP);
    out.Vertex(a, flat);
    out.Vertex(b, flat);
    out.End();
}

} // namespace pnsurf

// The cross product of the edges to the next and the previous corner: with next along +x and
// previous along +y it points to +z. Reversing the order of the corners therefore turns the normal
// round.
PnGeVector GfCornerNormal(const PnGePoint& a, const PnGePoint& next, const PnGePoint& previous) {
    return (PnGeVector(next - a) ^ PnGeVector(previous - a)).Normal();
}

namespace {

bool Plotting() {
    return gp && gp->m_bPlotting;
}

// A shape that only touches the clip border counts as not inside and takes the clipping path.
bool StrictlyInside(const PnGL& gl, const PnGePoint& lo, const PnGePoint& hi) {
    return lo.x > gl.m_clipMin.x && lo.y > gl.m_clipMin.y && hi.x < gl.m_clipMax.x &&
           hi.y < gl.m_clipMax.y;
}

// Needs at least one point. Only x and y are widened; z stays that of the first point.
void Extent(const PnGePoint* p, int n, PnGePoint& lo, PnGePoint& hi) {
    lo = hi = p[0];
    for (int i = 1; i < n; ++i) {
        lo.x = std::min(lo.x, p[i].x);
        lo.y = std::min(lo.y, p[i].y);
        hi.x = std::max(hi.x, p[i].x);
        hi.y = std::max(hi.y, p[i].y);
    }
}

dvp::DvPoint Device(const PnGL& gl, const PnGePoint& p) {
    long x = 0, y = 0;
    gl.VDCtoDC(p, x, y);
    return {static_cast<int>(x), static_cast<int>(y)};
}

std::vector<std::vector<PnGePoint>> ClippedQuad(const PnGL& gl, const PnGePoint* q) {
    return pngl::ClipAreaToBox({std::vector<PnGePoint>(q, q + 4)}, gl.m_clipMin, gl.m_clipMax);
}

} // namespace

// The colour goes to the plotter only; on the device context the line takes the pen already
// selected there.
void GfDrawClippedSegment(PnGL* gl, const PnGeLine& segment, short colour) {
    if (!gl)
        return;
    PnGeLine clipped;
    if (!gl->ClipRectangle(segment, clipped))
        return;
    if (Plotting())
        gl->PLULine(clipped, colour);
    if (!gl->m_pDC)
        return;
    const dvp::DvPoint a = Device(*gl, clipped.StartPt());
    const dvp::DvPoint b = Device(*gl, clipped.EndPt());
    gl->m_pDC->MoveTo(a.x, a.y);
    gl->m_pDC->LineTo(b.x, b.y);
}

void GfDrawOpenPolyline(PnGL* gl, const PnGePoint* points, int count, short colour) {
    if (!gl || !points || count < 2)
        return;
    PnGePoint lo, hi;
    Extent(points, count, lo, hi);
    // Drawing the whole polyline in one call is possible only if nothing has to be cut; otherwise
    // each segment is clipped by itself below.
    if (StrictlyInside(*gl, lo, hi)) {
        if (Plotting()) {
            gl->PLULines(count, points, colour);
        } else if (gl->m_pDC) {
            std::vector<dvp::DvPoint> d;
            d.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                d.push_back(Device(*gl, points[i]));
            gl->m_pDC->Polyline(d.data(), count);
        }
        return;
    }
    for (int i = 0; i + 1 < count; ++i)
        GfDrawClippedSegment(gl, PnGeLine(points[i], points[i + 1], kPeSegment), colour);
}

void GfDrawFilledQuad(PnGL* gl, const PnGePoint* q) {
    if (!gl || !q || !gl->m_pDC)
        return;
    dvp::DvDC* dc = gl->m_pDC;
    const bool fill = gvDisplay.m_bFill != 0;
    PnGePoint lo, hi;
    Extent(q, 4, lo, hi);
    if (StrictlyInside(*gl, lo, hi)) {
        // A crossing outline (a bow tie) fills its two triangles by the
        // alternate rule as it stands.
        dvp::DvPoint d[5];
        for (int i = 0; i < 4; ++i)
            d[i] = Device(*gl, q[i]);
        // Polygon closes its outline itself and gets four points, while Polyline needs the first
        // corner again as a fifth.
        d[4] = d[0];
        if (fill)
            dc->Polygon(d, 4);
        else
            dc->Polyline(d, 5);
        return;
    }
    if (!fill) {
        // Each edge is clipped as a line of its own, so no outline appears along the clip border
        // where the quadrilateral is cut off.
        for (int i = 0; i < 4; ++i) {
            PnGeLine clipped;
            if (!gl->ClipRectangle(PnGeLine(q[i], q[(i + 1) % 4], kPeSegment), clipped))
                continue;
            const dvp::DvPoint a = Device(*gl, clipped.StartPt());
            const dvp::DvPoint b = Device(*gl, clipped.EndPt());
            dc->MoveTo(a.x, a.y);
            dc->LineTo(b.x, b.y);
        }
        return;
    }
    // Clipping can leave no contour or several; each is filled as its own path, and one with fewer
    // than three points has no area.
    for (const std::vector<PnGePoint>& contour : ClippedQuad(*gl, q)) {
        if (contour.size() < 3)
            continue;
        dc->BeginPath();
        const dvp::DvPoint s = Device(*gl, contour[0]);
        dc->MoveTo(s.x, s.y);
        for (std::size_t i = 1; i < contour.size(); ++i) {
            const dvp::DvPoint p = Device(*gl, contour[i]);
            dc->LineTo(p.x, p.y);
        }
        dc->LineTo(s.x, s.y);
        dc->EndPath();
        dc->FillPath();
    }
}

void GfPlotFilledQuad(PnGL* gl, const PnGePoint* q, short colour) {
    if (!gl || !q)
        return;
    const bool fill = gvDisplay.m_bFill != 0;
    PnGePoint lo, hi;
    Extent(q, 4, lo, hi);
    if (StrictlyInside(*gl, lo, hi)) {
        if (fill) {
            GfPlotFilledPolygon(4, q, colour);
        } else {
            // PLULines draws an open chain, so the first corner is repeated to close the ring.
            const PnGePoint ring[5] = {q[0], q[1], q[2], q[3], q[0]};
            gl->PLULines(5, ring, colour);
        }
        return;
    }
    if (fill) {
        const std::vector<std::vector<PnGePoint>> cut = ClippedQuad(*gl, q);
        if (!cut.empty() && !cut.front().empty())
            GfPlotFilledPolygon(static_cast<int>(cut.front().size()), cut.front().data(), colour);
        return;
    }
    for (int i = 0; i < 4; ++i)
        GfDrawClippedSegment(gl, PnGeLine(q[i], q[(i + 1) % 4], kPeSegment), colour);
}

// Also changes the shared display settings: the colour and pen stay selected after the call.
void GfPlotFilledPolygon(int count, const PnGePoint* points, short colour) {
    if (count < 1 || !points)
        return;
    PnDisplaySettings& s = gvDisplay;
    // GfSelectPen takes no arguments and works from the shared settings, so pen and colour are set
    // before it is called.
    s.m_nSelPen = s.PenOf(colour);
    s.m_nCurColor = colour;
    GfSelectPen();
    pngl::PlotPolygon(std::vector<PnGePoint>(points, points + count));
    // Records the selected pen as the current one once the polygon has been plotted.
    s.m_nCurPen = s.m_nSelPen;
}
