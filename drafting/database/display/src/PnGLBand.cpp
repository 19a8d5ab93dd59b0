// Wide bands: the ring of a wide arc and the mitred outline of a run of
// straight wide segments, filled quad by quad; the polygon output of the
// painting layer, OpenGL and the plot that fills share.
#include "pnstore/PnGLBand.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "clipper.hpp"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// With no global gp object the answer is no, so the fills take the painting branch.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Clipper works in integers: the box maps to a billion units a side.
struct IntFrame {
    // The longer side of the box sets one scale for both axes, so shapes keep their proportions. A
    // box from (0,0) to (250,100) gets scale 4e6 and its far corner becomes (1000000000,
    // 400000000). An empty or non-finite box falls back to scale 1 instead of dividing by zero.
    IntFrame(const PnGePoint& lo, const PnGePoint& hi) : origin(lo) {
        const double size = std::max(hi.x - lo.x, hi.y - lo.y);
        scale = size > 0.0 && std::isfinite(size) ? 1e9 / size : 1.0;
    }
    // The clamp at 4e18 keeps the cast within 64 bits and below Clipper's own coordinate limit of
    // about 4.6e18, so points far outside the box can still be clipped. NaN fails the test q > 0
    // and ends at the negative limit. The cast drops the fraction, an error of less than one
    // integer unit.
    ClipperLib::IntPoint To(const PnGePoint& p) const {
        auto one = [&](double v) {
            const double q = v * scale;
            if (!std::isfinite(q))
                return static_cast<ClipperLib::cInt>(q > 0 ? 4e18 : -4e18);
            return static_cast<ClipperLib::cInt>(std::clamp(q, -4e18, 4e18));
        };
        return {one(p.x - origin.x), one(p.y - origin.y)};
    }
    // Undoes To() up to its rounding. Z does not survive the trip: points that come back from
    // Clipper lie at z = 0.
    PnGePoint From(const ClipperLib::IntPoint& q) const {
        return {static_cast<double>(q.X) / scale + origin.x,
                static_cast<double>(q.Y) / scale + origin.y, 0.0};
    }
    ClipperLib::Path Box(const PnGePoint& lo, const PnGePoint& hi) const {
        return {To(lo), To(PnGePoint(hi.x, lo.y, 0.0)), To(hi), To(PnGePoint(lo.x, hi.y, 0.0))};
    }
    PnGePoint origin;
    double scale = 1.0;
};

// The plot pen of a colour selected for a fill.
void SelectFillPen(short colour) {
    PnDisplaySettings& s = gvDisplay;
    s.m_nSelPen = s.PenOf(colour);
    s.m_nCurColor = colour;
    GfSelectPen();
}

} // namespace

namespace pngl {

// Holds the pen and solid brush of a colour in the device context for as long as the scope lives.
// Without a device context nothing is selected, and the destructor then has nothing to undo.
FillScope::FillScope(PnGL& gl, short colour) : m_gl(gl) {
    if (!gl.m_pDC)
        return;
    m_oldPen = gl.GetPen(colour, 0.0, dvp::DV_PS_SOLID);
    m_brush = dvp::DvCreateSolidBrush(gl.NdxToColor(colour) & 0xFFFFFFu);
    m_oldBrush = gl.m_pDC->SelectBrush(m_brush);
}

FillScope::~FillScope() {
    if (!m_gl.m_pDC || !m_brush)
        return;
    // The previous brush goes back in first, so that the scope's own brush is no longer selected
    // when it is deleted.
    m_gl.m_pDC->SelectBrush(m_oldBrush);
    m_gl.FreePen(m_oldPen);
    dvp::DvDeleteObject(m_brush);
}

// Gives the first ring of the clipped area, or an empty vector when nothing is left inside the
// box. ClipAreaToBox returns all the rings.
std::vector<PnGePoint> ClipToBox(const std::vector<PnGePoint>& polygon, const PnGePoint& lo,
                                 const PnGePoint& hi) {
    const std::vector<std::vector<PnGePoint>> all = ClipAreaToBox({polygon}, lo, hi);
    return all.empty() ? std::vector<PnGePoint>{} : all.front();
}

// Intersects the area bounded by all the rings with the box. The even-odd rule makes a ring lying
// inside another one a hole, whatever direction either runs in. Holes come back as rings of their
// own in the same flat list, and no ring repeats its first point at the end.
std::vector<std::vector<PnGePoint>> ClipAreaToBox(const std::vector<std::vector<PnGePoint>>& rings,
                                                  const PnGePoint& lo, const PnGePoint& hi) {
    const IntFrame f(lo, hi);
    ClipperLib::Paths subject;
    for (const auto& ring : rings) {
        ClipperLib::Path path;
        for (const PnGePoint& p : ring)
            path.push_back(f.To(p));
        // A ring of fewer than three points encloses no area and is left out. If no ring remains,
        // the result is empty and Clipper is not called.
        if (path.size() >= 3)
            subject.push_back(std::move(path));
    }
    std::vector<std::vector<PnGePoint>> out;
    if (subject.empty())
        return out;
    ClipperLib::Clipper c;
    c.AddPaths(subject, ClipperLib::ptSubject, true);
    c.AddPath(f.Box(lo, hi), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    c.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    for (const ClipperLib::Path& path : result) {
        std::vector<PnGePoint> ring;
        for (const ClipperLib::IntPoint& q : path)
            ring.push_back(f.From(q));
        out.push_back(std::move(ring));
    }
    return out;
}

// Writes one filled polygon in HP-GL: move to the first vertex with the pen up, PM0 to open the
// polygon, a pen-down move to each further vertex, PM2 to close it, then FP to fill and EP to draw
// the edge. Other values of m_nHPGL write nothing. The pen must have been selected before, because
// PlotWidthRestore() records its state under m_nSelPen.
void PlotPolygon(const std::vector<PnGePoint>& v) {
    PnDisplaySettings& s = gvDisplay;
    if (v.empty() || (s.m_nHPGL != 1 && s.m_nHPGL != 2))
        return;
    int x = 0, y = 0;
    GfVDCtoPLU(&v[0], &x, &y);
    // The terminator first: an open encoded run would read the letters as
    // numbers.
    GfPlotInts(";LT;PW0.0;PA,PU,%d,%d", {x, y});
    GfPlotText("\nPM0");
    for (std::size_t i = 1; i < v.size(); ++i) {
        GfVDCtoPLU(&v[i], &x, &y);
        GfPlotInts("\nPD%d,%d", {x, y});
    }
    GfPlotText("\nPM2FPEP");
    PlotWidthRestore();
}

// Sends the pen width again after a fill has set it to 0 and the line type to solid, and records
// both for the selected pen so that the stored state matches the plotter.
void PlotWidthRestore() {
    PnDisplaySettings& s = gvDisplay;
    const short c = s.m_nCurColor;
    // In mode 1 the width comes from the pen table; in mode 2 only when the entity has no width of
    // its own. With mode 2, colour 7 and entity width 0.5 the result is 0.5; with entity width 0
    // it is m_penWidth[7]. A colour outside 0 to 259 has no table entry and takes the entity
    // width.
    const bool table =
        s.m_nPrintPenMode == 1 || (s.m_nPrintPenMode == 2 && s.m_dCurEntWidth == 0.0);
    const double w = table && c >= 0 && c < 260 ? s.m_penWidth[c] : s.m_dCurEntWidth;
    GfPlotText("LT;PW");
    GfPlotFixed(w, 4);
    s.m_lastWidth[s.m_nSelPen] = w;
    // LT without parameters: the pen draws solid again.
    s.m_lastLineType[s.m_nSelPen] = 0;
    s.m_bNewPath = 1;
}

// Splits a ring that crosses or overlaps itself into simple rings by the non-zero winding rule. A
// part the ring runs round twice in the same direction stays filled, whereas the even-odd rule of
// ClipAreaToBox would make it a hole. Fewer than three points, or any non-finite x or y, gives an
// empty result.
std::vector<std::vector<PnGePoint>> WindingRings(const std::vector<PnGePoint>& ring) {
    std::vector<std::vector<PnGePoint>> out;
    if (ring.size() < 3)
        return out;
    PnGePoint lo = ring[0], hi = ring[0];
    for (const PnGePoint& p : ring) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return out;
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    const IntFrame f(lo, hi);
    ClipperLib::Path path;
    for (const PnGePoint& p : ring)
        path.push_back(f.To(p));
    ClipperLib::Paths result;
    ClipperLib::SimplifyPolygon(path, result, ClipperLib::pftNonZero);
    for (const ClipperLib::Path& r : result) {
        std::vector<PnGePoint> pts;
        for (const ClipperLib::IntPoint& q : r)
            pts.push_back(f.From(q));
        out.push_back(std::move(pts));
    }
    return out;
}

// Sends one polygon to the plot or, when not plotting, to the device context. The colour is used
// only by the plot; the device context draws with the pen and brush already selected in it, so the
// caller must set those up first, for example with a FillScope.
void WritePolygon(PnGL& gl, const std::vector<PnGePoint>& v, short colour) {
    if (v.empty())
        return;
    PnDisplaySettings& s = gvDisplay;
    if (Plotting()) {
        SelectFillPen(colour);
        if (s.m_bFill) {
            PlotPolygon(v);
        } else {
            // PLULines draws an open line, so the first point is repeated to close the outline.
            std::vector<PnGePoint> ring = v;
            ring.push_back(v.front());
            gl.PLULines(static_cast<int>(ring.size()), ring.data(), colour);
        }
        s.m_nCurPen = s.m_nSelPen;
        return;
    }
    dvp::DvDC* dc = gl.m_pDC;
    if (!dc)
        return;
    dc->BeginPath();
    long x0 = 0, y0 = 0;
    gl.VDCtoDC(v[0], x0, y0);
    dc->MoveTo(static_cast<int>(x0), static_cast<int>(y0));
    for (std::size_t i = 1; i < v.size(); ++i) {
        long x = 0, y = 0;
        gl.VDCtoDC(v[i], x, y);
        dc->LineTo(static_cast<int>(x), static_cast<int>(y));
    }
    dc->LineTo(static_cast<int>(x0), static_cast<int>(y0));
    dc->EndPath();
    if (s.m_bFill)
        dc->StrokeAndFillPath();
    else
        dc->StrokePath();
}

} // namespace pngl

// Plots an open polyline in one stroke, fitting the line pattern to its whole length. The pen and
// the current colour are selected even when there are no points to draw.
void PnGL::PLULines(int count, const PnGePoint* points, short colour) {
    PnDisplaySettings& s = gvDisplay;
    s.m_nSelPen = s.PenOf(colour);
    s.m_nCurColor = colour;
    const int pen = s.m_nSelPen;
    GfSelectPen();
    if (count < 1 || !points)
        return;
    // The pattern is chosen from the length of the full run, not per segment, so it has to be
    // summed and converted to plotter units before the first point is written.
    double L = 0.0;
    for (int i = 1; i < count; ++i)
        L += points[i - 1].DistanceToIn2D(points[i]);
    const PnGePoint len(L, 0.0, 0.0);
    int lx = 0, ly = 0;
    GfVDCtoPLU(&len, &lx, &ly);
    GfPlotLinePattern(GfGetPatternL(s.m_patternParam[0], s.m_patternParam[1], lx, nullptr), 0);
    s.m_nCurPen = s.m_nSelPen;
    int px = 0, py = 0;
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        GfVDCtoPLU(&points[i], &x, &y);
        if (s.m_nHPGL == 1) {
            // Plain HP-GL lists absolute coordinates after a single PA, moving to the first point
            // with the pen up and lowering it there.
            GfPlotInts(i == 0 ? "\nPA,PU,%d,%d,PD" : ",%d,%d", {x, y});
        } else if (s.m_nHPGL == 2) {
            // The encoded form gives the first point as absolute, with the pen up, and each later
            // one as the difference from its predecessor. Points (100,200) and (130,190) are
            // written as 100, 200, 30, -10. The run is left without a terminator, which is why
            // PlotPolygon starts with a semicolon.
            if (i == 0) {
                GfPlotText(";PE<=");
                GfWriteByPE(s.m_pPlotFile, x);
                GfWriteByPE(s.m_pPlotFile, y);
            } else {
                GfWriteByPE(s.m_pPlotFile, x - px);
                GfWriteByPE(s.m_pPlotFile, y - py);
            }
        }
        px = x;
        py = y;
    }
    // The end point is kept for the pen and the path is marked as begun; PlotWidthRestore() sets
    // that mark back.
    s.m_lastX[pen] = px;
    s.m_lastY[pen] = py;
    s.m_bNewPath = 0;
}

// ---- wide arcs -----------------------------------------------------------------

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Most chords of one side of a band.
constexpr long kMaxBandSteps = 1L << 16;

// A null matrix means that the point is already in place.
PnGePoint Moved(const PnGePoint& p, const PnGeMatrix* m) {
    return m ? *m * p : p;
}

// A point on the border counts as outside, so a shape that touches the view goes through the
// clipper.
bool StrictlyIn(const PnGePoint& p, const PnGePoint& lo, const PnGePoint& hi) {
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y;
}

// The box of the arc's box moved by the matrix strictly inside the view.
bool MovedBoxInside(const PnGeArc& arc, const PnGeMatrix& m, const PnGL& gl) {
    PnGePoint a, b;
    arc.GetMBox(a, b);
    // All four corners are needed, because under a rotation any of them can become the outermost
    // one.
    for (const PnGePoint& k : {a, b, PnGePoint(a.x, b.y, 0), PnGePoint(b.x, a.y, 0)})
        if (!StrictlyIn(m * k, gl.m_clipMin, gl.m_clipMax))
            return false;
    return true;
}

// Expects one side of the band forwards followed by the other side backwards, so that point k
// faces point q - 1 - k. With eight points, four a side, the first quad is 0, 1, 6, 7 and the next
// 1, 2, 5, 6. The last pass, k = 3, has no area and serves to draw the edge from 3 to 4 across the
// far end.
void GLQuads(const std::vector<PnGePoint>& ring) {
    const std::size_t q = ring.size();
    if (q < 2)
        return;
    for (std::size_t k = 0; k + 1 <= q / 2 && k + 1 < q; ++k) {
        const PnGePoint& a = ring[k];
        const PnGePoint& b = ring[k + 1];
        const PnGePoint& c = ring[q - 2 - k];
        const PnGePoint& d = ring[q - 1 - k];
        glBegin(GL_LINE_STRIP);
        glVertex2d(a.x, a.y);
        glVertex2d(b.x, b.y);
        glEnd();
        glBegin(GL_POLYGON);
        glVertex2d(a.x, a.y);
        glVertex2d(b.x, b.y);
        glVertex2d(c.x, c.y);
        glVertex2d(d.x, d.y);
        glEnd();
    }
}

// Builds the band between two arcs as a single ring and sends it to OpenGL in mode 1, otherwise to
// the plot or the device context. A side whose valid entry is 0 shrinks to the centre of its arc,
// which turns the band into a sector. With a matrix, points are computed on the unmoved arcs and
// moved one by one.
void ArcBand(const PnGeArc* arcs, const short* valid, const PnGeMatrix* m, PnGL* gl, short mode,
             short colour) {
    if (!gl || !arcs || !valid)
        return;
    bool clipped = true;
    if (m) {
        long vis[2] = {1, 1};
        bool bothArcs = true;
        for (int i = 0; i < 2; ++i) {
            PnGeArc copy = arcs[i];
            PnGeEntity* moved = copy.Xform(*m);
            // Xform may hand back a different entity instead of changing the copy. That entity
            // belongs to this function and is deleted, and the early exit is given up because the
            // visibility of that side was not tested.
            if (moved && moved != &copy) {
                bothArcs = false;
                delete moved;
            } else {
                vis[i] = gl->ArcClipRectangle(copy);
            }
        }
        // The band is dropped only when both arcs are reported as not visible; one visible side is
        // enough to go on.
        if (bothArcs && vis[0] == 0 && vis[1] == 0)
            return;
        clipped = !(MovedBoxInside(arcs[0], *m, *gl) && MovedBoxInside(arcs[1], *m, *gl));
    } else {
        const long a = gl->ArcClipRectangle(arcs[0]);
        const long b = gl->ArcClipRectangle(arcs[1]);
        if (a == 0 && b == 0)
            return;
        clipped = !(a == 2 && b == 2);
    }
    double t = 0.0;
    gl->DLtoVDL(1, t);
    // A matrix that enlarges makes the step tolerance smaller, so the moved arc stays as smooth as
    // an unmoved one: a determinant of 9 divides t by 3. The lower bound keeps a singular matrix
    // from dividing by zero.
    if (m)
        t /= std::max(std::sqrt(std::fabs(m->Det())), 0.00001);
    // Both sides take the same number of equal steps, so that the quads
    // of OpenGL pair points across the band.
    double s[2] = {0, 0}, e[2] = {0, 0};
    long n = 1;
    for (int i = 0; i < 2; ++i) {
        if (!valid[i])
            continue;
        double step = 0.0;
        arcs[i].GetDrawInfo(t, s[i], e[i], step);
        const double sweep = e[i] - s[i];
        // A sweep of 3.0 with a step of 0.4 needs 7.5 steps, rounded up to 8, and the side that
        // needs more decides for both. A step of 0 counts as one chord. The cap is applied before
        // the cast, so a tiny step cannot overflow the integer.
        const double k = step > 0.0 ? std::ceil(sweep / step) : 1.0;
        if (std::isfinite(k))
            n = std::max(n, static_cast<long>(std::min(k, static_cast<double>(kMaxBandSteps))));
    }
    std::vector<PnGePoint> ring;
    // Appends n + 1 points of one side. Each angle is computed from k / n rather than by adding
    // steps, so rounding errors do not build up along the arc.
    auto side = [&](int i, bool forwards) {
        if (!valid[i]) {
            ring.push_back(Moved(arcs[i].CenterPt(), m));
            return;
        }
        const PnGePoint c = arcs[i].CenterPt();
        const double r = arcs[i].Radius();
        for (long k = 0; k <= n; ++k) {
            const double f = static_cast<double>(forwards ? k : n - k) / static_cast<double>(n);
            const double a = s[i] + (e[i] - s[i]) * f;
            ring.push_back(Moved(PnGePoint(c.x + r * std::cos(a), c.y + r * std::sin(a), 0), m));
        }
    };
    // Side 0 forwards and side 1 backwards make one continuous outline, which is also the order
    // GLQuads relies on.
    side(0, true);
    side(1, false);
    if (Plotting())
        ring.push_back(ring.front());
    if (mode == 1) {
        GLQuads(ring);
        return;
    }
    if (clipped) {
        const std::vector<PnGePoint> cut = pngl::ClipToBox(ring, gl->m_clipMin, gl->m_clipMax);
        if (!cut.empty())
            pngl::WritePolygon(*gl, cut, colour);
        return;
    }
    if (Plotting()) {
        SelectFillPen(colour);
        pngl::PlotPolygon(ring);
        gvDisplay.m_nCurPen = gvDisplay.m_nSelPen;
        return;
    }
    pngl::WritePolygon(*gl, ring, colour);
}

} // namespace

void GfDrawWideArcBand(const PnGeArc* arcs, const short* valid, PnGL* gl, short mode,
                       short colour) {
    ArcBand(arcs, valid, nullptr, gl, mode, colour);
}

void GfDrawWideArcBand(const PnGeArc* arcs, const PnGeMatrix& m, const short* valid, PnGL* gl,
                       short mode, short colour) {
    ArcBand(arcs, valid, &m, gl, mode, colour);
}

// ---- wide straight runs -------------------------------------------------------

namespace {

// A mitre reaching farther than this many half widths from its vertex is
// cut off (bevelled): sharp corners make no spikes.
constexpr double kMitreLimit = 4.0;

// One edge of a segment, shifted sideways by half the width at each end; also used for the radial
// line at an arc.
struct Offset {
    PnGePoint s, e;
};

// Tells past which ends of a line a meeting point may lie. Both means bounded at both ends, not
// open at both; Endless has no bounds.
enum class Reach { Both, BeyondStart, BeyondEnd, Endless };

// The meeting point of two lines, each bounded as its reach says.
std::optional<PnGePoint> Meet(const Offset& a, Reach ra, const Offset& b, Reach rb) {
    const PnGeVector da = a.e - a.s, db = b.e - b.s;
    // The cross product of the directions is near zero for parallel lines, which have no usable
    // meeting point. The limit grows with the two lengths, so long lines are judged by their
    // angle.
    const double den = da.x * db.y - da.y * db.x;
    if (std::fabs(den) < gvMathTol * std::max(1.0, da.Length() * db.Length()))
        return std::nullopt;
    const PnGeVector w = b.s - a.s;
    // ta and tb are positions along each line, 0 at its start and 1 at its end. For a from (0,0)
    // to (10,0) and b from (12,-5) to (12,5), ta is 1.2 and tb 0.5. The point (12,0) is accepted
    // if a may reach beyond its end and refused if it is bounded there.
    const double ta = (w.x * db.y - w.y * db.x) / den;
    const double tb = (w.x * da.y - w.y * da.x) / den;
    auto ok = [](double t, Reach r) {
        const double eps = 1e-12;
        switch (r) {
        case Reach::Both:
            return t >= -eps && t <= 1.0 + eps;
        case Reach::BeyondStart:
            return t <= 1.0 + eps;
        case Reach::BeyondEnd:
            return t >= -eps;
        case Reach::Endless:
            return true;
        }
        return true;
    };
    if (!ok(ta, ra) || !ok(tb, rb))
        return std::nullopt;
    return a.s + da * ta;
}

// The unit vector to the left of d: (1,0) gives (0,1). A zero-length segment gives the zero
// vector, so both its edges fall on its own points.
PnGeVector UnitPerp(const PnGeVector& d) {
    const double l = std::hypot(d.x, d.y);
    return l > 0.0 ? PnGeVector(-d.y / l, d.x / l, 0.0) : PnGeVector(0.0, 0.0, 0.0);
}

// A missing table or a width below the tolerance reads as exactly 0, which lets Run() compare
// widths with 0.0 directly.
double Width(const double* w, int i) {
    return w && std::fabs(w[i]) >= gvGeoTol ? w[i] : 0.0;
}

// Draws one quad of a straight run. In mode 1 OpenGL receives it unclipped, with its first edge
// also drawn as a line. Otherwise a quad wholly beyond one side of the view is skipped, one
// strictly inside is written as it is, and only the rest pay for clipping.
void WriteQuad(PnGL& gl, const PnGePoint (&q)[4], short mode, short colour) {
    if (mode == 1) {
        glBegin(GL_LINE_STRIP);
        glVertex2d(q[0].x, q[0].y);
        glVertex2d(q[1].x, q[1].y);
        glEnd();
        pngl::GLShape(GL_POLYGON, q, 4);
        return;
    }
    const PnGePoint& lo = gl.m_clipMin;
    const PnGePoint& hi = gl.m_clipMax;
    double x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    bool inside = true;
    for (const PnGePoint& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
        inside = inside && StrictlyIn(p, lo, hi);
    }
    if (x1 < lo.x || y1 < lo.y || x0 > hi.x || y0 > hi.y)
        return;
    const std::vector<PnGePoint> poly(std::begin(q), std::end(q));
    if (inside) {
        pngl::WritePolygon(gl, poly, colour);
        return;
    }
    const std::vector<PnGePoint> cut = pngl::ClipToBox(poly, lo, hi);
    if (!cut.empty())
        pngl::WritePolygon(gl, cut, colour);
}

// Draws the straight segments that start at *index and moves *index on to where the run stopped.
// It first finds the run's end, then offsets each segment to both sides, adjusts the ends at
// neighbouring arcs or at the closing vertex, joins the edges and writes quads. If the segment at
// *index is an arc, nothing is drawn and *index stays unchanged. s is the number of segments, and
// *index must lie in 0 to s - 1.
void Run(const PnGePolyline& pl, const PnGeMatrix* m, int s, const double* sw, const double* ew,
         int* index, PnGL* gl, short mode, short colour) {
    const int n = pl.GetCount();
    if (!gl || !index || n < 2 || s < 1 || *index < 0 || *index >= s)
        return;
    const double* bulges = pl.Bulges();
    // Indices wrap at the vertex count, so the segment after the last vertex of a closed polyline
    // is its first one.
    auto isArc = [&](int i) { return bulges && std::fabs(bulges[i % n]) >= gvGeoTol; };
    auto v = [&](int i) { return pl.GetVertexAt(i % n); };
    const int k = *index;
    int e = k;
    // A run goes on only across joints that have width on both sides; an arc or a joint of zero
    // width ends it.
    while (e < s) {
        if (isArc(e) || Width(ew, e) == 0.0 || Width(sw, (e + 1) % n) == 0.0)
            break;
        ++e;
    }
    if (e == s)
        e = s - 1;
    // At least one segment is tried, even when the first joint already ends the run, so a segment
    // tapering to a point is still drawn.
    if (e == k)
        e = k + 1;
    std::vector<Offset> left, right;
    std::vector<int> segs;
    // Start and end widths may differ, which gives a tapered piece. A segment from (0,0) to (10,0)
    // with widths 2 and 4 has the left edge (0,1) to (10,2) and the right edge (0,-1) to (10,-2).
    auto append = [&](int i) {
        const PnGePoint S = v(i), E = v(i + 1);
        const PnGeVector p = UnitPerp(E - S);
        const double a = Width(sw, i) / 2.0, b = Width(ew, i) / 2.0;
        left.push_back({S + p * a, E + p * b});
        right.push_back({S - p * a, E - p * b});
        segs.push_back(i);
    };
    int idx = k;
    while (idx < e) {
        if (isArc(idx))
            break;
        append(idx);
        ++idx;
    }
    // The search is held at s - 1, so the last segment is added here. With four wide straight
    // segments from index 0, the loop takes 0 to 2, this line takes 3, and *index is returned as
    // 3.
    if (idx == s - 1 && !isArc(s - 1) && (Width(sw, s - 1) != 0.0 || Width(ew, s - 1) != 0.0))
        append(s - 1);
    *index = idx;
    if (left.empty())
        return;
    // Cut at a wide arc before the run: on the arc's radial line.
    if (k > 0 && isArc(k - 1) && Width(ew, k - 1) != 0.0) {
        PnGePoint a = v(k - 1), b = v(k);
        PnGeArc arc;
        if (arc.Set(a, b, bulges[k - 1], kPeArc)) {
            const PnGeVector u = (arc.CenterPt() - b).Normalize();
            const double h = Width(ew, k - 1) / 2.0;
            const Offset radial{b + u * h, b - u * h};
            const auto l = Meet(left.front(), Reach::BeyondStart, radial, Reach::Endless);
            const auto r = Meet(right.front(), Reach::BeyondStart, radial, Reach::Endless);
            // Both edges must reach the radial line. If either fails, both keep their square ends,
            // so the two sides stay matched.
            if (l && r) {
                left.front().s = *l;
                right.front().s = *r;
            }
        }
    }
    const int j = idx;
    // The same cut at an arc that follows the run, now moving the far ends of the last pair of
    // edges.
    if (j > 0 && isArc(j % n) && Width(sw, j % n) != 0.0) {
        PnGePoint a = v(j), b = v(j + 1);
        PnGeArc arc;
        if (arc.Set(a, b, bulges[j % n], kPeArc)) {
            const PnGeVector u = (arc.CenterPt() - a).Normalize();
            const double h = Width(sw, j % n) / 2.0;
            const Offset radial{a + u * h, a - u * h};
            const auto l = Meet(left.back(), Reach::BeyondEnd, radial, Reach::Endless);
            const auto r = Meet(right.back(), Reach::BeyondEnd, radial, Reach::Endless);
            if (l && r) {
                left.back().e = *l;
                right.back().e = *r;
            }
        }
    }
    // A closed run joins its last segment to its first.
    if (n > 2 && k == 0 && v(segs.back() + 1) == v(0) && left.size() > 1) {
        // The first edge is extended backwards and the last one forwards. Their meeting point
        // becomes an end of both, so the first and last quads share one line across the band.
        const auto l = Meet(left.front(), Reach::BeyondStart, left.back(), Reach::BeyondEnd);
        const auto r = Meet(right.front(), Reach::BeyondStart, right.back(), Reach::BeyondEnd);
        if (l && r) {
            left.front().s = left.back().e = *l;
            right.front().s = right.back().e = *r;
        }
    }
    std::vector<PnGePoint> L, R;
    if (left.size() == 1) {
        L = {left[0].s, left[0].e};
        R = {right[0].s, right[0].e};
    } else {
        L.push_back(left[0].s);
        R.push_back(right[0].s);
        for (std::size_t t = 0; t + 1 < left.size(); ++t) {
            const PnGePoint vertex = v(segs[t] + 1);
            // The wider of the two widths at the vertex sets the scale of the mitre limit: at
            // width 1 a corner farther than 2 from the vertex is bevelled.
            const double half = std::max(Width(ew, segs[t]), Width(sw, segs[t + 1] % n)) / 2.0;
            const PnGeVector b = left[t + 1].e - left[t + 1].s;
            const PnGeVector c = right[t + 1].e - right[t + 1].s;
            const PnGeVector a = left[t].e - right[t].e;
            const double dot = a.x * b.x + a.y * b.y;
            const double cross = b.x * c.y - b.y * c.x;
            // Each side: its join points (one for a mitre, two for a step
            // or a bevel).
            auto join = [&](const std::vector<Offset>& side) {
                std::vector<PnGePoint> out;
                const auto q = Meet(side[t], Reach::BeyondEnd, side[t + 1], Reach::BeyondStart);
                if (q) {
                    // A step is a next segment of constant width that runs straight on from a
                    // different width. Take a left edge (0,1) to (10,2) followed by (10,1) to
                    // (20,1): the lines meet back at (0,1), which would spoil the taper. Keeping
                    // both (10,2) and (10,1) gives a square shoulder.
                    const bool step = std::fabs(cross) < gvGeoTol && std::fabs(dot) < gvGeoTol &&
                                      side[t].e != side[t + 1].s;
                    const bool spike = q->DistanceToIn2D(vertex) > kMitreLimit * half;
                    if (step || spike)
                        out = {side[t].e, side[t + 1].s};
                    else
                        out = {*q};
                } else {
                    // Collinear segments of equal width have parallel edges and no meeting point;
                    // the end of this edge is then also the start of the next.
                    out = {side[t].e};
                }
                return out;
            };
            std::vector<PnGePoint> jl = join(left), jr = join(right);
            // Both sides keep step with each other, so that every quad
            // pairs points across the band.
            while (jl.size() < jr.size())
                jl.push_back(jl.back());
            // If one side has a single mitre point M and the other two bevel points, M is
            // repeated. The quad between them then collapses to the triangle that fills the bevel.
            while (jr.size() < jl.size())
                jr.push_back(jr.back());
            L.insert(L.end(), jl.begin(), jl.end());
            R.insert(R.end(), jr.begin(), jr.end());
        }
        L.push_back(left.back().e);
        R.push_back(right.back().e);
    }
    while (L.size() < R.size())
        L.push_back(L.back());
    while (R.size() < L.size())
        R.push_back(R.back());
    // N points a side give N - 1 quads. Going along the left side and back along the right keeps
    // each outline from crossing itself. The matrix is applied only here, so widths and mitres are
    // worked out in the polyline's own coordinates.
    for (std::size_t q = 0; q + 1 < L.size(); ++q) {
        const PnGePoint quad[4] = {Moved(L[q], m), Moved(L[q + 1], m), Moved(R[q + 1], m),
                                   Moved(R[q], m)};
        WriteQuad(*gl, quad, mode, colour);
    }
}

} // namespace

void GfDrawWidePolylineRun(const PnGePolyline& polyline, int segments, const double* startWidths,
                           const double* endWidths, int* index, PnGL* gl, short mode,
                           short colour) {
    Run(polyline, nullptr, segments, startWidths, endWidths, index, gl, mode, colour);
}

void GfDrawWidePolylineRun(const PnGePolyline& polyline, const PnGeMatrix& m, int segments,
                           const double* startWidths, const double* endWidths, int* index, PnGL* gl,
                           short mode, short colour) {
    Run(polyline, &m, segments, startWidths, endWidths, index, gl, mode, colour);
}
