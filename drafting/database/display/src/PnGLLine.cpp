// Lines: the choice of output, the centred dash walk of line types (the
// painting layer, OpenGL, the plotter) and hatch lines anchored to their
// phase.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "PnGLWalk.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

PnLinetypeTextLayout gfLinetypeTextLayout = nullptr;

namespace {

// A null gp counts as not plotting, so the drawing calls below work before the system object
// exists.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Colour -5 stays with the painting layer even while OpenGL is on. Outside printing, GetPen
// selects no pen for it, so the line is drawn with whatever pen the device already holds.
bool GLActive(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// Kinds with at least one open end. DrawLine refuses them while plotting or printing; on the
// screen they go through ClipRectangle like other lines.
bool Unbounded(PeLineType kind) {
    return kind == kPeEndBoundedRay || kind == kPeStartBoundedRay || kind == kPeInfiniteLine;
}

bool SamePixel(const PnDevPoint& a, const PnDevPoint& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// ---- pieces of each output -------------------------------------------------

namespace pngl {

DashSink::~DashSink() = default;

// The painting layer: pixel positions, one-pixel dots.
class GdiSink : public DashSink {
public:
    // With complex set, the dash pieces restore the pen position themselves, because drawing an
    // element may have moved it. Without it they rely on the position the previous piece left
    // behind.
    GdiSink(PnGL& gl, bool complex) : m_gl(gl), m_complex(complex) {}
    void Begin(const PnGePoint& s) override {
        // m_prevPt is not set here. DashWalk sends a First or FirstDot piece before any dash that
        // carries an element, and that piece fills it in. A new walk that decorates its very first
        // piece would have to set it as well.
        m_prev = Px(s);
        Dc()->MoveTo(static_cast<int>(m_prev.x), static_cast<int>(m_prev.y));
    }
    void Piece(PieceKind kind, const PnGePoint& p, const PsComplexLinetype* e) override {
        const PnDevPoint q = Px(p);
        dvp::DvDC* dc = Dc();
        const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
        switch (kind) {
        // No one-pixel case here: DrawLineWithLtype and DrawHatchLine call OnePixel before they
        // start a walk.
        case PieceKind::Solid:
            dc->LineTo(x, y);
            break;
        case PieceKind::Dash:
            // The element of a dash is placed at the start of the dash, that of a gap at the end
            // of the gap.
            if (e)
                Decorate(*e, m_prevPt);
            if (m_complex) {
                dc->MoveTo(static_cast<int>(m_prev.x), static_cast<int>(m_prev.y));
                // In a complex pattern a dash that begins and ends on the same pixel draws
                // nothing.
                if (!SamePixel(q, m_prev))
                    dc->LineTo(x, y);
            } else {
                // A dash within one pixel would give LineTo no distance to cover, so it starts one
                // pixel up and to the left. A dash at (10, 10) is drawn from (9, 9) to (10, 10).
                if (SamePixel(q, m_prev))
                    dc->MoveTo(x - 1, y - 1);
                dc->LineTo(x, y);
            }
            break;
        case PieceKind::Gap:
            dc->MoveTo(x, y);
            if (e)
                Decorate(*e, p);
            // Drawing the element may have moved the pen; the next dash must start at the end of
            // the gap.
            dc->MoveTo(x, y);
            break;
        case PieceKind::Dot:
            dc->MoveTo(x - 1, y - 1);
            dc->LineTo(x, y);
            break;
        case PieceKind::First:
            if (SamePixel(q, m_prev))
                dc->MoveTo(x - 1, y - 1);
            dc->LineTo(x, y);
            break;
        case PieceKind::FirstDot:
            dc->MoveTo(x - 1, y - 1);
            dc->LineTo(x, y);
            dc->MoveTo(x, y);
            break;
        case PieceKind::EndDash:
            if (SamePixel(q, m_prev)) {
                dc->MoveTo(x - 1, y - 1);
                dc->LineTo(x, y);
            } else {
                dc->LineTo(x, y);
            }
            break;
        case PieceKind::EndDot:
            dc->MoveTo(x - 1, y - 1);
            dc->LineTo(x, y);
            break;
        }
        // Both forms of the previous point move on together: the pixel for joining strokes, the
        // unrounded point for placing elements.
        m_prev = q;
        m_prevPt = p;
    }
    void End() override {}
    void SetDirection(const PnGeVector& d) override { m_dir = d; }
    void Vertex(const PnGePoint& p) override {
        const PnDevPoint q = Px(p);
        const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
        if (SamePixel(q, m_prev))
            Dc()->MoveTo(x - 1, y - 1);
        Dc()->LineTo(x, y);
        m_prev = q;
        m_prevPt = p;
    }

private:
    PnDevPoint Px(const PnGePoint& p) const {
        PnDevPoint q;
        m_gl.VDCtoDC(p, q.x, q.y);
        return q;
    }
    dvp::DvDC* Dc() const { return m_gl.m_pDC; }
    void Decorate(const PsComplexLinetype& e, const PnGePoint& at) {
        GfDrawLinetypeElement(m_gl, e, m_dir, at);
    }

    PnGL& m_gl;
    bool m_complex;
    PnDevPoint m_prev;
    PnGePoint m_prevPt;
    PnGeVector m_dir;
};

// OpenGL: line strips broken at gaps and dots; the dots drawn after.
class GLSink : public DashSink {
public:
    // A strip is open at all times between Begin and End. Whatever cannot go into a strip, such as
    // an element or a dot, has to close it first and open a new one at the point where the line
    // goes on.
    explicit GLSink(PnGL& gl) : m_gl(gl) {}
    void Begin(const PnGePoint& s) override {
        glBegin(GL_LINE_STRIP);
        glVertex2d(s.x, s.y);
        m_prev = s;
    }
    void Piece(PieceKind kind, const PnGePoint& p, const PsComplexLinetype* e) override {
        switch (kind) {
        case PieceKind::Dash:
            if (e) {
                // The element may use glBegin itself, and OpenGL does not allow nested glBegin
                // calls. The strip is therefore closed, the element drawn at the start of the
                // dash, and a new strip opened from that same point.
                glEnd();
                GfDrawLinetypeElement(m_gl, *e, m_dir, m_prev);
                glBegin(GL_LINE_STRIP);
                glVertex2d(m_prev.x, m_prev.y);
            }
            glVertex2d(p.x, p.y);
            break;
        case PieceKind::Gap:
            glEnd();
            if (e)
                GfDrawLinetypeElement(m_gl, *e, m_dir, p);
            // The new strip starts where the gap ends, so nothing joins the two sides. If no dash
            // follows, the strip has a single vertex and OpenGL draws nothing for it.
            glBegin(GL_LINE_STRIP);
            glVertex2d(p.x, p.y);
            break;
        case PieceKind::Dot:
        case PieceKind::FirstDot:
        case PieceKind::EndDot:
            glEnd();
            // Dots wait until End, where they go out in one GL_POINTS block; here the strip is
            // just broken at the dot.
            m_dots.push_back(p);
            glBegin(GL_LINE_STRIP);
            glVertex2d(p.x, p.y);
            break;
        default:
            glVertex2d(p.x, p.y);
            break;
        }
        m_prev = p;
    }
    void End() override {
        glEnd();
        if (!m_dots.empty()) {
            glBegin(GL_POINTS);
            for (const PnGePoint& p : m_dots)
                glVertex2d(p.x, p.y);
            glEnd();
        }
        // Emptied so that a second walk through the same sink does not repeat these dots.
        m_dots.clear();
    }
    void SetDirection(const PnGeVector& d) override { m_dir = d; }
    void Vertex(const PnGePoint& p) override {
        glVertex2d(p.x, p.y);
        m_prev = p;
    }

private:
    PnGL& m_gl;
    PnGePoint m_prev;
    PnGeVector m_dir;
    // Every dot of the line is kept (growable): none is dropped.
    std::vector<PnGePoint> m_dots;
};

// The plotter: each dash one joined stroke, dots as points.
class PlotSink : public DashSink {
public:
    // There is no current pen position to keep. Each stroke is sent as its own segment from
    // m_prev, so a gap draws nothing and just moves m_prev on.
    PlotSink(PnGL& gl, short colour) : m_gl(gl), m_colour(colour) {}
    void Begin(const PnGePoint& s) override { m_prev = s; }
    void Piece(PieceKind kind, const PnGePoint& p, const PsComplexLinetype* e) override {
        switch (kind) {
        case PieceKind::Gap:
            if (e)
                GfDrawLinetypeElement(m_gl, *e, m_dir, p);
            break;
        case PieceKind::Dot:
        case PieceKind::FirstDot:
        case PieceKind::EndDot:
            m_gl.PLUPoint(p, 1, m_colour);
            break;
        // Solid, First, Dash and EndDash all end up as a stroke from the previous point.
        default:
            if (kind == PieceKind::Dash && e)
                GfDrawLinetypeElement(m_gl, *e, m_dir, m_prev);
            m_gl.PLULine(PnGeLine(m_prev, p, kPeSegment), m_colour);
            break;
        }
        m_prev = p;
    }
    void End() override {}
    void SetDirection(const PnGeVector& d) override { m_dir = d; }
    void Vertex(const PnGePoint& p) override {
        m_gl.PLULine(PnGeLine(m_prev, p, kPeSegment), m_colour);
        m_prev = p;
    }

private:
    PnGL& m_gl;
    short m_colour;
    PnGePoint m_prev;
    PnGeVector m_dir;
};

std::unique_ptr<DashSink> MakeGdiSink(PnGL& gl, bool complex) {
    return std::make_unique<GdiSink>(gl, complex);
}
std::unique_ptr<DashSink> MakeGLSink(PnGL& gl) {
    return std::make_unique<GLSink>(gl);
}
std::unique_ptr<DashSink> MakePlotSink(PnGL& gl, short colour) {
    return std::make_unique<PlotSink>(gl, colour);
}

// ---- the walks ---------------------------------------------------------

void DashWalk(PnGL& gl, const PnGeLine& line, const std::vector<double>& p,
              const PsComplexLinetype* elements, WalkKind kind, DashSink& sink) {
    // Turns a straight line into a path of positions from 0 to L and hands it to the walk below. A
    // line of no length gets the direction (1, 0, 0), which avoids a division by zero.
    const PnGePoint S = line.StartPt();
    const PnGePoint E = line.EndPt();
    const double L = S.DistanceToIn2D(E);
    const PnGeVector d = L > 0.0 ? (E - S) / L : PnGeVector(1.0, 0.0, 0.0);
    sink.SetDirection(d);
    WalkPath path;
    path.length = L;
    // From L on, the end point itself is returned, so the last piece closes exactly on it without
    // rounding. The function refers to locals of this call and must not be kept after it.
    path.at = [&](double pos) { return pos >= L ? E : S + d * pos; };
    DashWalk(gl, path, p, elements, kind, sink);
}

void DashWalk(PnGL& gl, const WalkPath& path, const std::vector<double>& p,
              const PsComplexLinetype* elements, WalkKind kind, DashSink& sink) {
    // Lays the pattern out from both ends so that the line begins and ends alike. It finds the
    // first stop F and the limit W of the repeating part, sends the opening piece, repeats the
    // pattern up to W and, where endDash is set, closes with a piece as long as the opening one.
    // Positive lengths are dashes, negative ones gaps, zeros dots.
    const int n = static_cast<int>(p.size());
    double T = 0.0;
    for (double v : p)
        T += std::fabs(v);
    const double L = path.length;
    // An empty or one-element pattern, a line shorter than one period and sums that are not finite
    // all draw solid. This also keeps the divisions by T below from meeting a zero.
    bool solid = n < 2 || L < T || T < gvGeoTol || !std::isfinite(T) || !std::isfinite(L);
    if (!solid && kind != WalkKind::Plot) {
        // With no more than one pixel per element the pattern cannot be told apart: four elements
        // in a period of 4 pixels draw solid. The plotter does not take this test.
        long px = 0;
        gl.VDLtoDL(T, px);
        solid = px <= n;
    }
    if (!solid && kind == WalkKind::GdiSimple)
        solid = T * 10000.0 <= L;
    // A walk of more pieces than a picture can show draws solid.
    if (!solid)
        solid = (L / T + 2.0) * n > static_cast<double>(PnGL::kMaxDashPieces);
    const auto& at = path.at;
    auto chain = [&](double from, double to) {
        // Called before the piece's own end point is sent, so that whatever the path adds between
        // the two positions reaches the sink in order. A straight line has no chain.
        if (path.chain)
            path.chain(from, to, sink);
    };
    sink.Begin(at(0.0));
    if (solid) {
        chain(0.0, L);
        sink.Piece(PieceKind::Solid, at(L), nullptr);
        sink.End();
        return;
    }
    // The first element is measured by its length: a leading gap must not
    // make the first stop run backwards.
    const double p0 = std::fabs(p[0]);
    // k whole periods fit, and rem is what is left to share between the two ends. For the pattern
    // 4, -2 and L = 20, T is 6, k is 3 and rem is 2; then a is 4 and s is 1.
    const double k = std::trunc(L / T);
    const double rem = L - k * T;
    const double a = rem < p0 ? p0 : T + p0;
    const double s = (a - rem) / 2.0;
    double F = 0.0, W = L;
    int r = 0;
    bool endDash = false;
    if (s < p0 && p0 - s >= p0 / 2.0) {
        // At least half of the first element remains, so the line starts with a shortened one and
        // the walk itself runs to L. With the numbers above F is 3: gap to 5, dash to 9, gap to
        // 11, dash to 15, gap to 17, and a last dash cut off at 20, again 3 long.
        F = p0 - s;
    } else if (s < p0) {
        // Less than half would remain, so both ends are lengthened instead. For 4, -2 and L = 23,
        // rem is 5 and s is 2.5, which gives F = 4.5 and W = 18.5: the repeating part ends with a
        // gap at 18.5 and the end dash is 4.5 long as well.
        F = p0 + (rem - p0) / 2.0;
        W = L - F;
        endDash = true;
    } else {
        // Here the rest is shared with one more first element. For 2, -6 and L = 20, rem is 4 and
        // s is 3, so F is 3 and W is 17. The walk goes on with the gap to 9, a dash to 11 and a
        // gap to 17, and the end dash covers the last 3.
        F = (rem + p0) / 2.0;
        W = L - F;
        endDash = true;
        if (kind != WalkKind::GdiComplex) {
            // Looks for the element in which the running length reaches F; the walk resumes with
            // that element. In the example above 2 is below 3 and 8 is not, so j is 1 and r is 0.
            // The complex painting walk keeps r at 0 and resumes with element 1.
            int j = 0;
            double run = 0.0;
            for (j = 0; j < n; ++j) {
                run += std::fabs(p[j]);
                if (run >= F)
                    break;
            }
            r = j - 1;
        }
    }
    // The painting layer takes a first element below gvGeoTol as a dot; OpenGL and the plotter ask
    // for an exact zero. The answer also decides the kind of the closing piece.
    const bool dot0 = kind == WalkKind::GdiSimple || kind == WalkKind::GdiComplex
                          ? std::fabs(p[0]) < gvGeoTol
                          : p[0] == 0.0;
    if (!dot0)
        chain(0.0, F);
    sink.Piece(dot0 ? PieceKind::FirstDot : PieceKind::First, at(F), nullptr);
    long i = r + 1;
    double pos = F;
    while (pos < W) {
        const int idx = static_cast<int>(i % n);
        const double len = p[idx];
        const double from = pos;
        // Cut off at W, so the last piece may be shorter than its element. A dot leaves pos
        // unchanged; T was found to be no smaller than gvGeoTol, so other elements of the period
        // carry the walk forward.
        pos = std::fmin(pos + std::fabs(len), W);
        const PsComplexLinetype* e = elements && len != 0.0 ? &elements[idx] : nullptr;
        if (len > 0.0) {
            chain(from, pos);
            // With gapsOnly set the dashes lose their elements and just the gaps are decorated.
            sink.Piece(PieceKind::Dash, at(pos), path.gapsOnly ? nullptr : e);
        } else if (len < 0.0) {
            // The sinks draw a gap's element at the end of the gap, so the direction is taken at
            // that position.
            if (e && path.frame)
                sink.SetDirection(path.frame(pos));
            sink.Piece(PieceKind::Gap, at(pos), e);
        } else {
            sink.Piece(PieceKind::Dot, at(pos), nullptr);
        }
        ++i;
    }
    if (endDash) {
        if (!dot0)
            chain(pos, L);
        // Without endDash the loop has already reached L and nothing more is needed.
        sink.Piece(dot0 ? PieceKind::EndDot : PieceKind::EndDash, at(L), nullptr);
    }
    sink.End();
}

void HatchWalk(const PnGeLine& line, short count, const double* pattern, double offset,
               bool plotter, DashSink& sink) {
    // Unlike DashWalk this does not centre the pattern: offset says how far into it the line
    // starts, so neighbouring hatch lines can keep their dashes in step. A line shorter than one
    // period is therefore still broken up.
    const PnGePoint S = line.StartPt();
    const PnGePoint E = line.EndPt();
    double T = 0.0;
    bool anyGap = false;
    for (int i = 0; i < count; ++i) {
        T += std::fabs(pattern[i]);
        anyGap = anyGap || pattern[i] < 0.0;
    }
    const double L = S.DistanceToIn2D(E);
    const PnGeVector d = L > 0.0 ? (E - S) / L : PnGeVector(1.0, 0.0, 0.0);
    sink.Begin(S);
    // A count of 0 comes from callers without a pattern; the loop above then never touches the
    // null pointer. Off the plotter, a pattern with no gap also draws solid.
    bool solid = count < 2 || T < gvGeoTol || !std::isfinite(T) || !std::isfinite(L) ||
                 !std::isfinite(offset) || (!plotter && !anyGap);
    if (!solid)
        solid = (L / T + 2.0) * count > static_cast<double>(PnGL::kMaxDashPieces);
    if (solid) {
        sink.Piece(PieceKind::Solid, E, nullptr);
        sink.End();
        return;
    }
    // Brings offset into one period. For 4, -2 with T = 6, an offset of 8 gives phase 2 and an
    // offset of -1 gives phase 5. An offset of -6 gives 6 rather than 0, which starts with an
    // empty gap and so draws the same.
    double phase = 0.0;
    if (offset > 0.0)
        phase = offset - std::trunc(offset / T) * T;
    else if (offset < 0.0)
        phase = T - (std::fabs(offset) - std::trunc(std::fabs(offset) / T) * T);
    int i = 0;
    double run = 0.0;
    // Finds the element the line starts in. Phase 2 falls in the dash, whose remaining 2 units are
    // drawn first; phase 5 falls in the gap, which has 1 unit left.
    for (i = 0; i < count; ++i) {
        run += std::fabs(pattern[i]);
        if (run >= phase)
            break;
    }
    // Rounding can leave the sum just short of phase; the last element is then used, which keeps
    // the index in range.
    if (i == count)
        i = count - 1;
    // The plotter treats lengths below gvGeoTol as dots, the other outputs just an exact zero.
    auto kindOf = [&](double len) {
        if (plotter)
            return std::fabs(len) < gvGeoTol ? PieceKind::Dot
                   : len > 0.0               ? PieceKind::Dash
                                             : PieceKind::Gap;
        return len > 0.0 ? PieceKind::Dash : len < 0.0 ? PieceKind::Gap : PieceKind::Dot;
    };
    double pos = std::fmin(run - phase, L);
    sink.Piece(kindOf(pattern[i]), S + d * pos, nullptr);
    long k = i;
    while (pos < L) {
        ++k;
        const double len = pattern[k % count];
        pos = std::fmin(pos + std::fabs(len), L);
        sink.Piece(kindOf(len), S + d * pos, nullptr);
    }
    sink.End();
}

} // namespace pngl

// ---- line drawing ----------------------------------------------------------

void PnGL::GdiSegment(const PnGePoint& a, const PnGePoint& b) {
    // A segment whose ends share a pixel is drawn as a one-pixel diagonal step, as the sinks do
    // for short dashes.
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    VDCtoDC(a, x1, y1);
    VDCtoDC(b, x2, y2);
    if (x1 != x2 || y1 != y2) {
        m_pDC->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
        m_pDC->LineTo(static_cast<int>(x2), static_cast<int>(y2));
    } else {
        m_pDC->MoveTo(static_cast<int>(x1 - 1), static_cast<int>(y1 - 1));
        m_pDC->LineTo(static_cast<int>(x1), static_cast<int>(y1));
    }
}

namespace pngl {

void ScaledPattern(const PnDbLinetypeTableRecord* lt, double scale, std::vector<double>& lengths,
                   std::vector<PsComplexLinetype>& elements) {
    // The record must have either an element list or dashes. With a list, both vectors are filled
    // index for index; without one, elements stays empty, and callers use that to tell a simple
    // pattern from a complex one.
    lengths.clear();
    elements.clear();
    if (const PnComplexList* list = lt->Elements()) {
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            // A copy is scaled, so the record in the table keeps its own lengths.
            PsComplexLinetype e = *list->GetNext(pos);
            e.length *= scale;
            e.scale *= scale;
            e.xOffset *= scale;
            e.yOffset *= scale;
            lengths.push_back(e.length);
            elements.push_back(e);
        }
        return;
    }
    const PnArrayTemplate<double>& dashes = *lt->Dashes();
    for (int i = 0; i < dashes.GetCount(); ++i)
        lengths.push_back(dashes[i] * scale);
}

} // namespace pngl

short PnGL::DrawLine(const PnGeLine& line, short colour, PnDbLinetypeTableRecord* linetype,
                     double width, double scale) {
    // Draws on the first output that applies, in the order text vertices, plotter, OpenGL,
    // painting layer. Returns 0 when nothing is drawn, as for colour -10 or a line outside the
    // clip rectangle.
    if (colour == -10)
        return 0;
    // Only vertices are sent, unclipped and without colour: the caller must have a glBegin block
    // open.
    if (m_bDrawTextByPolyline == 2) {
        glVertex2d(line.StartPt().x, line.StartPt().y);
        glVertex2d(line.EndPt().x, line.EndPt().y);
        return 1;
    }
    if (Plotting()) {
        if (Unbounded(line.LineType()))
            return 0;
        // The line goes over unclipped because PLULine clips it itself.
        PLULine(line, colour, linetype, width, scale);
        return 1;
    }
    if (m_bPrinting && Unbounded(line.LineType()))
        return 0;
    PnGeLine clipped;
    if (!ClipRectangle(line, clipped))
        return 0;
    if (GLActive(colour)) {
        SetGLAttrib(colour, linetype, width, scale);
        if (linetype && linetype->Dashes()) {
            DrawLineWithLtypeByOpenGL(clipped, linetype, scale);
        } else {
            glBegin(GL_LINES);
            glVertex2d(clipped.StartPt().x, clipped.StartPt().y);
            glVertex2d(clipped.EndPt().x, clipped.EndPt().y);
            glEnd();
        }
        return 1;
    }
    if (!m_pDC)
        return 0;
    if (m_bDrawTextByPolyline == 1) {
        // Gathers text strokes into one polyline of pixels. A segment that does not start on the
        // last pixel first sends the gathered points to DrawTextPoly. The final run is still in
        // m_txtPtArr on return, so it has to be drawn by whoever ends the text.
        PnDevPoint a, b;
        VDCtoDC(clipped.StartPt(), a.x, a.y);
        VDCtoDC(clipped.EndPt(), b.x, b.y);
        if (m_txtPtArr.empty() || !SamePixel(m_txtPtArr.back(), a)) {
            if (!m_txtPtArr.empty())
                DrawTextPoly();
            m_txtPtArr.push_back(a);
        }
        if (!SamePixel(m_txtPtArr.back(), b))
            m_txtPtArr.push_back(b);
        return 1;
    }
    dvp::DvPen* old = GetPen(linetype, colour, width);
    // Must agree with the tests in GetPen: where that selects a dashed pen, the line goes out as
    // one segment and the pen breaks it up. Walking the dashes with such a pen would break them
    // twice, while a solid pen without the walk would lose the line type. With DV_R2_NOT both
    // leave the line solid.
    const bool walk = linetype && linetype->Dashes() && m_pDC->GetROP2() != dvp::DV_R2_NOT &&
                      (linetype->Elements() || !(gp && gp->m_nPenMode == 1) || m_bPrinting ||
                       gvDisplay.m_bAbsLtScale);
    if (walk) {
        double s = scale;
        GetScale(linetype, s);
        std::vector<double> lengths;
        std::vector<PsComplexLinetype> elements;
        pngl::ScaledPattern(linetype, s, lengths, elements);
        if (!elements.empty())
            DrawLineWithLtype(clipped, static_cast<short>(elements.size()), elements.data(),
                              linetype->Align());
        else
            DrawLineWithLtype(clipped, static_cast<short>(lengths.size()), lengths.data(),
                              linetype->Align());
    } else {
        GdiSegment(clipped.StartPt(), clipped.EndPt());
    }
    // A null from GetPen is passed on as well; FreePen then does nothing.
    FreePen(old);
    return 1;
}

short PnGL::DrawLines(const PnArrayTemplate<PnGePoint>& points, short colour,
                      PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    // Results of the single segments are ignored: 1 comes back even for fewer than two points or
    // when all segments are clipped away.
    PnGeLine line;
    for (int i = 1; i < points.GetCount(); ++i) {
        line.Set(points[i - 1], points[i], kPeSegment);
        DrawLine(line, colour, linetype, width, scale);
    }
    return 1;
}

short PnGL::PLULine(const PnGeLine& line, short colour, PnDbLinetypeTableRecord* linetype,
                    double width, double scale) {
    // Set ahead of the early returns, so it changes even when nothing is drawn.
    gvDisplay.m_dCurEntWidth = width;
    if (colour == -10)
        return 0;
    PnGeLine clipped;
    if (!ClipRectangle(line, clipped))
        return 0;
    if (!linetype || !linetype->Dashes()) {
        PLULine(clipped, colour);
        return 1;
    }
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    if (linetype->Elements()) {
        pngl::ScaledPattern(linetype, scale, lengths, elements);
    } else {
        int count = 0;
        double s = scale;
        SetHPGLDashArray(linetype, s, count, lengths);
    }
    pngl::PlotSink sink(*this, colour);
    // A null element pointer marks a simple pattern. The plot walk skips the pixel tests, since
    // paper does not depend on the screen's resolution.
    pngl::DashWalk(*this, clipped, lengths, elements.empty() ? nullptr : elements.data(),
                   pngl::WalkKind::Plot, sink);
    return 1;
}

namespace {

// The whole line on one pixel: one pixel set.
bool OnePixel(PnGL& gl, const PnGeLine& line) {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gl.VDCtoDC(line.StartPt(), x1, y1);
    gl.VDCtoDC(line.EndPt(), x2, y2);
    if (x1 != x2 || y1 != y2)
        return false;
    gl.m_pDC->MoveTo(static_cast<int>(x1 - 1), static_cast<int>(y1 - 1));
    gl.m_pDC->LineTo(static_cast<int>(x1), static_cast<int>(y1));
    return true;
}

} // namespace

short PnGL::DrawLineWithLtype(const PnGeLine& line, short count, const double* pattern, char) {
    // The device is tested first because OnePixel already draws through it. A null pattern or a
    // count below 1 draws nothing and returns 0.
    if (count < 1 || !pattern || !m_pDC)
        return 0;
    if (OnePixel(*this, line))
        return 1;
    pngl::GdiSink sink(*this, false);
    pngl::DashWalk(*this, line, std::vector<double>(pattern, pattern + count), nullptr,
                   pngl::WalkKind::GdiSimple, sink);
    return 1;
}

short PnGL::DrawLineWithLtype(const PnGeLine& line, short count, const PsComplexLinetype* elements,
                              char) {
    if (count < 1 || !elements || !m_pDC)
        return 0;
    if (OnePixel(*this, line))
        return 1;
    // DashWalk takes the lengths on their own; they keep the order of elements so that one index
    // serves both.
    std::vector<double> lengths;
    for (int i = 0; i < count; ++i)
        lengths.push_back(elements[i].length);
    pngl::GdiSink sink(*this, true);
    pngl::DashWalk(*this, line, lengths, elements, pngl::WalkKind::GdiComplex, sink);
    return 1;
}

short PnGL::DrawLineWithLtypeByOpenGL(const PnGeLine& line, PnDbLinetypeTableRecord* linetype,
                                      double scale) {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    VDCtoDC(line.StartPt(), x1, y1);
    VDCtoDC(line.EndPt(), x2, y2);
    // A line within one pixel goes out as a point, so that a very short line still leaves a mark.
    if (x1 == x2 && y1 == y2) {
        glBegin(GL_POINTS);
        glVertex2d(line.StartPt().x, line.StartPt().y);
        glEnd();
        return 1;
    }
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    // Without dashes the vectors stay empty, and DashWalk draws the line solid.
    if (linetype && linetype->Dashes()) {
        double s = scale;
        GetScale(linetype, s);
        pngl::ScaledPattern(linetype, s, lengths, elements);
    }
    pngl::GLSink sink(*this);
    pngl::DashWalk(*this, line, lengths, elements.empty() ? nullptr : elements.data(),
                   pngl::WalkKind::OpenGL, sink);
    return 1;
}

// ---- hatch lines -----------------------------------------------------------

short PnGL::DrawHatchLine(const PnGeLine& line, short colour, short count, const double* pattern,
                          double offset) {
    // The same order of outputs as in DrawLine, but without clipping: the line is used as it
    // comes. In each branch a null pattern becomes a count of 0, which HatchWalk draws solid.
    if (Plotting())
        return PLUHatchLine(line, colour, count, pattern, offset);
    if (GLActive(colour))
        return DrawHatchLineByOpenGL(line, colour, count, pattern, offset);
    if (!m_pDC)
        return 1;
    if (OnePixel(*this, line))
        return 1;
    pngl::GdiSink sink(*this, false);
    pngl::HatchWalk(line, pattern ? count : 0, pattern, offset, false, sink);
    return 1;
}

short PnGL::PLUHatchLine(const PnGeLine& line, short colour, short count, const double* pattern,
                         double offset) {
    pngl::PlotSink sink(*this, colour);
    pngl::HatchWalk(line, pattern ? count : 0, pattern, offset, true, sink);
    return 1;
}

short PnGL::DrawHatchLineByOpenGL(const PnGeLine& line, short, short count, const double* pattern,
                                  double offset) {
    pngl::GLSink sink(*this);
    pngl::HatchWalk(line, pattern ? count : 0, pattern, offset, false, sink);
    return 1;
}
