// Point markers of constant screen size in five styles and the DXF point
// display modes, on OpenGL and the painting layer (the plotter's are with
// the plot output).
#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "dvpaint/DvPaint.h"
#include "pnshape/PnGePointEnt.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// The marker's strokes in drawing units, shared by both outputs.
struct Marker {
    // Coordinates stay in drawing units until VDCtoDC turns them into device pixels for the
    // painting layer; OpenGL takes them as they are.
    PnGL& gl;
    // Fixed once for the whole marker. When it is false the methods use gl.m_pDC without a test,
    // so the caller must have checked that pointer first.
    bool opengl;
    // Reaches the output only through Vertex in 3D mode; the painting layer converts its points
    // with a z of zero.
    double z = 0.0;

    // Opens and closes its own glBegin pair, so it must not be called while another one is open.
    void Line(double x1, double y1, double x2, double y2) const {
        if (opengl) {
            glBegin(GL_LINES);
            Vertex(x1, y1);
            Vertex(x2, y2);
            glEnd();
            return;
        }
        long a = 0, b = 0, c = 0, d = 0;
        gl.VDCtoDC(PnGePoint(x1, y1, 0.0), a, b);
        gl.VDCtoDC(PnGePoint(x2, y2, 0.0), c, d);
        gl.m_pDC->MoveTo(static_cast<int>(a), static_cast<int>(b));
        gl.m_pDC->LineTo(static_cast<int>(c), static_cast<int>(d));
    }
    // Arms of half-length s along the axes, and along the diagonals.
    void Plus(double x, double y, double s) const {
        Line(x - s, y, x + s, y);
        Line(x, y - s, x, y + s);
    }
    void Cross(double x, double y, double s) const {
        Line(x - s, y - s, x + s, y + s);
        Line(x - s, y + s, x + s, y - s);
    }
    // Corners below, left, above and right of the centre, closed.
    void Diamond(double x, double y, double s) const {
        // The fifth point repeats the first, because neither a line strip nor Polyline closes the
        // figure itself.
        const double px[5] = {x, x - s, x, x + s, x};
        const double py[5] = {y - s, y, y + s, y, y - s};
        if (opengl) {
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i < 5; ++i)
                Vertex(px[i], py[i]);
            glEnd();
            return;
        }
        dvp::DvPoint pts[5];
        for (int i = 0; i < 5; ++i) {
            long dx = 0, dy = 0;
            gl.VDCtoDC(PnGePoint(px[i], py[i], 0.0), dx, dy);
            pts[i] = {static_cast<int>(dx), static_cast<int>(dy)};
        }
        gl.m_pDC->Polyline(pts, 5);
    }
    void Vertex(double x, double y) const {
        if (gl.m_n3DMode)
            glVertex3d(x, y, z);
        else
            glVertex2d(x, y);
    }
    void Dot(double x, double y) const {
        if (opengl) {
            glBegin(GL_POINTS);
            Vertex(x, y);
            glEnd();
            return;
        }
        long px = 0, py = 0;
        gl.VDCtoDC(PnGePoint(x, y, 0.0), px, py);
        // The dot is a stroke of one pixel step along the diagonal: a point at pixel (100, 50) is
        // drawn from (99, 49) to (100, 50).
        gl.m_pDC->MoveTo(static_cast<int>(px - 1), static_cast<int>(py - 1));
        gl.m_pDC->LineTo(static_cast<int>(px), static_cast<int>(py));
    }
    // A circle of 25 chords on OpenGL, an ellipse arc on the painting layer.
    void Circle(double x, double y, double r) const {
        if (opengl) {
            glBegin(GL_LINE_STRIP);
            // The loop includes 25, so 26 vertices go out in steps of 14.4 degrees and the last
            // falls on the first, closing the strip.
            for (int i = 0; i <= 25; ++i) {
                const double a = 2.0 * std::numbers::pi * i / 25.0;
                Vertex(x + r * std::cos(a), y + r * std::sin(a));
            }
            glEnd();
            return;
        }
        long l = 0, t = 0, rr = 0, b = 0;
        gl.VDCtoDC(PnGePoint(x - r, y + r, 0.0), l, t);
        gl.VDCtoDC(PnGePoint(x + r, y - r, 0.0), rr, b);
        gl.m_pDC->Arc(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr),
                      static_cast<int>(b), static_cast<int>(l), static_cast<int>(t),
                      static_cast<int>(l), static_cast<int>(t));
    }
};

} // namespace

short PnGL::DrawPoint(const PnGePoint& p, short colour, PnDbLinetypeTableRecord* linetype,
                      double width, double scale) {
    // A plain point is a position of type 0 and so appears as the plus marker.
    return DrawPosition(PnGePosition(p, 0), colour, linetype, width, scale);
}

short PnGL::DrawPosition(const PnGePosition& pos, short colour, PnDbLinetypeTableRecord* linetype,
                         double width, double scale) {
    const PnGePoint p = pos.Point();
    const PePointType style = pos.Type();
    // Plotting is decided before clipping and before any marker is built. It returns 1 even for
    // colour -10, where nothing is sent.
    if (gp && gp->m_bPlotting) {
        if (colour != -10)
            PLUPoint(p, static_cast<short>(style), colour);
        return 1;
    }
    // Only the centre is tested: when ClipPoint rejects it the whole marker is dropped, arms
    // included.
    if (colour == -10 || !ClipPoint(p))
        return 0;
    // Colour -5 forces the painting layer even while OpenGL is active. DrawPositionAcadType
    // repeats this test, and the two must agree because the pen is selected only here.
    const bool opengl = gvDisplay.m_bGLActive && colour != -5;
    if (!opengl && !m_pDC)
        return 0;
    dvp::DvPen* old = nullptr;
    if (opengl)
        SetGLAttrib(colour, linetype, width, scale);
    else
        old = GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    // Five pixels whatever the zoom.
    double s = 0.0;
    DLtoVDL(5, s);
    const Marker m{*this, opengl, p.z};
    switch (style) {
    case 0:
        m.Plus(p.x, p.y, s);
        break;
    case 1:
        m.Dot(p.x, p.y);
        break;
    case 2:
        m.Circle(p.x, p.y, s);
        break;
    case 3:
        m.Diamond(p.x, p.y, s);
        break;
    case 4:
        m.Cross(p.x, p.y, s);
        break;
    case 5:
        // The pen selected above stays in use during this call, since the callee selects none of
        // its own.
        DrawPositionAcadType(pos, colour, linetype, width, scale);
        break;
    default:
        break;
    }
    // No case returns early, so what GetPen handed out is given back on each path that took it.
    if (!opengl)
        FreePen(old);
    return 1;
}

short PnGL::DrawPositionAcadType(const PnGePosition& pos, short colour,
                                 PnDbLinetypeTableRecord* linetype, double width, double scale) {
    // Neither clips nor selects a pen; DrawPosition does both before it calls.
    if (pos.Type() != 5)
        return 0;
    const bool opengl = gvDisplay.m_bGLActive && colour != -5;
    if (!opengl && !m_pDC)
        return 0;
    if (opengl)
        SetGLAttrib(colour, linetype, width, scale);
    const PnGePoint p = pos.Point();
    const double h = GfPointAcadSize(*this);
    const double m = h / 2.0;
    const short mode = GfPointAcadMode();
    const Marker mk{*this, opengl, p.z};
    // Cross measures s along each axis, so the factor makes its arms as long as those of the plus:
    // h = 10 gives r = 7.07 and an arm of 10.
    const double r = h * std::sqrt(0.5);
    // The low three bits choose the figure, while 32 and 64 add a circle and a square around it.
    // Mode 98 is 64 + 32 + 2: a plus with both.
    switch (mode & 7) {
    case 0:
        mk.Dot(p.x, p.y);
        break;
    case 2:
        // The arms take the full h while the circle's radius is m, so with h = 10 the plus reaches
        // 10 from the centre and sticks out of a circle of radius 5.
        mk.Plus(p.x, p.y, h);
        break;
    case 3:
        mk.Cross(p.x, p.y, r);
        break;
    case 4:
        mk.Line(p.x, p.y, p.x, p.y + m);
        break;
    default:
        break;
    }
    if (mode & 32)
        mk.Circle(p.x, p.y, m);
    if (mode & 64) {
        mk.Line(p.x + m, p.y + m, p.x - m, p.y + m);
        mk.Line(p.x - m, p.y + m, p.x - m, p.y - m);
        mk.Line(p.x - m, p.y - m, p.x + m, p.y - m);
        mk.Line(p.x + m, p.y - m, p.x + m, p.y + m);
    }
    return 1;
}
