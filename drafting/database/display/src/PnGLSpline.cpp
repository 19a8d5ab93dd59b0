// Splines: cut at the view in parameter space, flattened adaptively to
// three pixels on the painting layer, in fixed steps on OpenGL and the
// plotter, and dash-walked along their flattened polyline.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "PnGLWalk.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// Most window crossings kept of one spline.
constexpr std::size_t kMaxCrossings = 4096;
// Most points one flattened span holds.
constexpr std::size_t kMaxSpanPoints = 1U << 16;

// A null gp counts as not plotting, so drawing then falls through to OpenGL or the painting layer.
bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Colour -5 stays on the painting layer even while OpenGL is active.
bool GLActive(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

PnGePoint Eval(const PnGeSpline& s, double t) {
    PnGePoint p;
    s.BspPoint(t, 0, &p);
    return p;
}

// The curve is defined between knots Order-1 and Count: with order 4 and 7 controls that is knots
// 3 and 7. Both are indexed unchecked, so callers test Valid first.
void Domain(const PnGeSpline& s, double& t0, double& t1) {
    t0 = s.KnotAt(s.Order() - 1);
    t1 = s.KnotAt(s.Count());
}

// Count at or above Order makes the two knot indexes of Domain differ, since Order-1 is then below
// Count.
bool Valid(const PnGeSpline& s) {
    return s.Order() >= 2 && s.Count() >= s.Order() && s.Knots() && s.Controls();
}

// The fixed sampling of a dashed or plotted interval: N spans, N from the
// control points, doubled for a closed curve.
std::vector<PnGePoint> Sampled(const PnGeSpline& s, double t0, double t1) {
    // 50 control points give 50 spans, 51 give 102.
    long n = s.Count() <= 50 ? 50 : 2L * s.Count();
    // Closed is judged on the ends of this interval, not of the whole spline, so a closed curve
    // cut by the window is sampled like an open one.
    if (Eval(s, t0).DistanceToIn2D(Eval(s, t1)) < 0.00001)
        n *= 2;
    std::vector<PnGePoint> pts{Eval(s, t0)};
    const double step = (t1 - t0) / static_cast<double>(n);
    for (long k = 1; k < n; ++k)
        pts.push_back(Eval(s, t0 + static_cast<double>(k) * step));
    // The end is evaluated at t1 itself, so rounding in the steps cannot move it. With n spans
    // there are n + 1 points, at least 51, and the path below can count on a first segment.
    pts.push_back(Eval(s, t1));
    return pts;
}

// The walk along a polyline: positions are lengths, pieces pass through
// every vertex between their ends.
pngl::WalkPath PolylinePath(const std::vector<PnGePoint>& pts, std::vector<double>& cum) {
    // cum[i] is the length from the start to vertex i. It never decreases, which the binary
    // searches below depend on: (0,0), (3,4), (3,10) give 0, 5, 11.
    cum.assign(pts.size(), 0.0);
    for (std::size_t i = 1; i < pts.size(); ++i)
        cum[i] = cum[i - 1] + pts[i - 1].DistanceToIn2D(pts[i]);
    pngl::WalkPath path;
    path.length = cum.back();
    auto segment = [&cum](double pos) {
        const auto it = std::upper_bound(cum.begin(), cum.end(), pos);
        std::size_t i = it == cum.begin() ? 0 : static_cast<std::size_t>(it - cum.begin()) - 1;
        // The last vertex starts no segment, so the index stops at size - 2. With lengths 0, 5,
        // 11, position 5 gives segment 1, and position 11 finds index 2 and is held at 1. This
        // needs at least two points.
        return std::min(i, cum.size() - 2);
    };
    // The functions hold pts and cum by reference, so both must outlive the returned path.
    // SplineWalk keeps them as locals until its walk is done.
    path.at = [&pts, &cum, segment](double pos) {
        const std::size_t i = segment(pos);
        const double len = cum[i + 1] - cum[i];
        // Repeated points make a segment of no length; its start is returned instead of dividing
        // by zero.
        if (len <= 0.0)
            return pts[i];
        // With lengths 0, 5, 11, position 8 lies in segment 1 at f = 3 / 6, halfway between its
        // vertices. The clamp keeps positions beyond either end of the path on its end points.
        const double f = std::clamp((pos - cum[i]) / len, 0.0, 1.0);
        return pts[i] + (pts[i + 1] - pts[i]) * f;
    };
    path.chain = [&pts, &cum](double from, double to, pngl::DashSink& sink) {
        // Vertices within gvGeoTol of either end are left out, because the piece's own ends stand
        // there and would otherwise be doubled.
        auto it = std::upper_bound(cum.begin(), cum.end(), from + gvGeoTol);
        for (; it != cum.end() && *it < to - gvGeoTol; ++it)
            sink.Vertex(pts[static_cast<std::size_t>(it - cum.begin())]);
    };
    path.frame = [&pts, &cum, segment](double pos) {
        const std::size_t i = segment(pos);
        const PnGeVector d = pts[i + 1] - pts[i];
        const double l = std::hypot(d.x, d.y);
        // A segment without length has no direction, so the x axis stands in and the division by
        // zero is avoided.
        return l > 0.0 ? d / l : PnGeVector(1.0, 0.0, 0.0);
    };
    return path;
}

} // namespace

namespace {

// Calls draw(t0, t1) for every visible interval of the spline.
template <class Draw> void ForVisible(const PnGL& gl, const PnGeSpline& s, Draw draw) {
    std::vector<double> params;
    std::vector<short> flags;
    // n intervals come with n + 1 parameters, so params[i + 1] exists for each flag. An invalid
    // spline gives n = 0 and draw is not called.
    const int n = gl.ClipSpline(s, params, flags);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        if (flags[i])
            draw(params[i], params[i + 1]);
}

} // namespace

// Splits the domain at the window's edges and flags each interval 1 for visible or 0 for hidden.
// Returns the number of intervals; params holds one more entry than flags. An invalid spline
// returns 0 with both lists empty.
int PnGL::ClipSpline(const PnGeSpline& s, std::vector<double>& params,
                     std::vector<short>& flags) const {
    params.clear();
    flags.clear();
    if (!Valid(s))
        return 0;
    const bool window = (m_nOptions & kOptClipToWindow) != 0;
    const PnGePoint lo = window ? m_vdcMin : m_clipMin;
    const PnGePoint hi = window ? m_vdcMax : m_clipMax;
    // The comparison is strict, so a box that touches the border takes the full route through the
    // edge intersections.
    auto inside = [&](const PnGePoint& a, const PnGePoint& b) {
        return lo.x < a.x && lo.y < a.y && b.x < hi.x && b.y < hi.y;
    };
    double t0 = 0.0, t1 = 0.0;
    Domain(s, t0, t1);
    PnGePoint bmin, bmax;
    s.GetConvexHullBox(bmin, bmax);
    bool whole = inside(bmin, bmax);
    if (!whole) {
        // The second box is asked for only when the first one fails. It overwrites bmin and bmax,
        // and the reach tests below work on it.
        s.GetMBox(bmin, bmax);
        whole = inside(bmin, bmax);
    }
    if (whole) {
        params = {t0, t1};
        flags = {1};
        return 1;
    }
    // Corners run counter-clockwise from the lower left, so edge e from c[e] to the next corner is
    // bottom, right, top, left. The reach flags keep the same order.
    const PnGePoint c[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    // An edge is intersected only if the box straddles the edge's line and overlaps its extent.
    // For a window from 0 to 10 and a box with y from 2 to 8, the bottom and top edges are
    // skipped. With no edge reached, the domain stays one interval and its middle decides.
    const bool reach[4] = {
        bmin.y <= lo.y && lo.y <= bmax.y && bmax.x >= lo.x && bmin.x <= hi.x,
        bmin.x <= hi.x && hi.x <= bmax.x && bmax.y >= lo.y && bmin.y <= hi.y,
        bmin.y <= hi.y && hi.y <= bmax.y && bmax.x >= lo.x && bmin.x <= hi.x,
        bmin.x <= lo.x && lo.x <= bmax.x && bmax.y >= lo.y && bmin.y <= hi.y,
    };
    std::vector<double> all{t0};
    for (int e = 0; e < 4; ++e) {
        if (!reach[e])
            continue;
        PnArrayTemplate<PnGeSplineHit> hits;
        s.IntSplineLine(PnGeLine(c[e], c[(e + 1) % 4], kPeSegment), hits);
        for (int i = 0; i < hits.GetCount() && all.size() < kMaxCrossings; ++i)
            all.push_back(hits[i].t);
    }
    // Added after the capped loop, so the end of the domain is present however many crossings were
    // found.
    all.push_back(t1);
    // Crossings were collected edge by edge, so they are not yet in the order of the parameter.
    std::sort(all.begin(), all.end());
    params.push_back(all.front());
    // A curve through a corner meets two edges at one parameter. Merging such neighbours avoids
    // intervals of almost no length.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (std::fabs(all[i] - params.back()) >= gvGeoTol)
            params.push_back(all[i]);
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
        // Between neighbouring crossings the curve stays on one side of the border, so its middle
        // speaks for the whole interval. An interval whose middle lies on the border counts as
        // hidden.
        const PnGePoint m = Eval(s, (params[i] + params[i + 1]) / 2.0);
        flags.push_back(lo.x < m.x && m.x < hi.x && lo.y < m.y && m.y < hi.y ? 1 : 0);
    }
    return static_cast<int>(flags.size());
}

short PnGL::DrawSpline(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale) {
    if (colour == -10)
        return 0;
    if (!Valid(s))
        return 1;
    // Plotting is tested first and so takes precedence over OpenGL and the painting layer.
    if (Plotting()) {
        PLUSpline(s, colour, linetype, width, scale);
        return 1;
    }
    const bool dashed = linetype && linetype->Dashes();
    std::vector<double> params;
    std::vector<short> flags;
    if (GLActive(colour)) {
        SetGLAttrib(colour, linetype, width, scale);
        if (!dashed)
            return DrawSplineByOpenGL(s, colour, nullptr, width, scale);
        double sc = scale;
        GetScale(linetype, sc);
        ForVisible(*this, s,
                   [&](double a, double b) { DrawSplineWithLtypeByOpenGL(s, a, b, linetype, sc); });
        return 1;
    }
    if (!m_pDC)
        return 1;
    dvp::DvPen* old = m_bDrawTextByPolyline ? nullptr : GetPen(linetype, colour, width);
    // Here the pen itself makes the dashes: a simple line type, pen mode 1, no printing and no
    // absolute scale. The curve is then flattened as if solid, because walking the dashes too
    // would break it up twice.
    const bool penDashes = dashed && !linetype->Elements() && gp && gp->m_nPenMode == 1 &&
                           !m_bPrinting && !gvDisplay.m_bAbsLtScale;
    double sc = scale;
    if (dashed && !penDashes)
        GetScale(linetype, sc);
    ForVisible(*this, s, [&](double a, double b) {
        if (!dashed || penDashes)
            DrawSplineWithNoLtype(s, a, b);
        else
            DrawSplineWithLtype(s, a, b, linetype, sc);
    });
    // Same condition as for GetPen above: a pen is released only where one was selected.
    if (!m_bDrawTextByPolyline)
        FreePen(old);
    return 1;
}

// The spline is taken by value because Xform changes it; the caller's curve stays as it was. The
// width goes through the matrix as well.
short PnGL::DrawSpline(PnGeSpline s, const PnGeMatrix& m, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    width = pngl::MatrixWidth(width, m);
    s.Xform(m);
    return DrawSpline(s, colour, linetype, width, scale);
}

short PnGL::DrawSplineWithNoLtype(const PnGeSpline& s, double t0, double t1) {
    if (!m_pDC || !Valid(s))
        return 1;
    double tol = 0.0;
    // Three pixels as a drawing length: a window 1200 units wide on 600 pixels gives 6 units.
    DLtoVDL(3, tol);
    struct Node {
        PnGePoint p;
        double t;
    };
    std::vector<dvp::DvPoint> out;
    auto emit = [&](const PnGePoint& p) {
        long x = 0, y = 0;
        VDCtoDC(p, x, y);
        const dvp::DvPoint q{static_cast<int>(x), static_cast<int>(y)};
        // Consecutive points on the same pixel collapse into one, so fine halving does not swell
        // the polyline.
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    };
    // Starting with a span per control point keeps the middle test meaningful: a long S-shaped
    // piece could cross its chord right at the middle and pass for straight.
    const int spans = std::max<int>(1, s.Count());
    const double dt = (t1 - t0) / spans;
    emit(Eval(s, t0));
    for (int k = 0; k < spans; ++k) {
        const double a = t0 + dt * k, b = k + 1 == spans ? t1 : t0 + dt * (k + 1);
        // Halving where the middle strays from the chord by the tolerance,
        // depth first from the start, without recursion.
        std::vector<Node> stack{{Eval(s, b), b}};
        Node A{Eval(s, a), a};
        std::size_t made = 0;
        while (!stack.empty()) {
            const Node B = stack.back();
            // Halving stops at a parameter gap of 0.0001 or past kMaxSpanPoints halvings. From
            // then on each pass pops an end, so the loop finishes even at a tolerance of 0.
            if (A.t > B.t - 0.0001 || made > kMaxSpanPoints) {
                emit(B.p);
                A = B;
                stack.pop_back();
                continue;
            }
            const double tm = (A.t + B.t) / 2.0;
            const Node M{Eval(s, tm), tm};
            const PnGeVector chord = B.p - A.p;
            const double l = std::hypot(chord.x, chord.y);
            const PnGeVector w = M.p - A.p;
            // Distance of the middle from the chord, by cross product over chord length: A (0,0),
            // B (10,0), M (5,4) give 40 / 10 = 4. When both ends coincide there is no chord line,
            // and the distance from A is used.
            const double d =
                l > 0.0 ? std::fabs(chord.x * w.y - chord.y * w.x) / l : std::hypot(w.x, w.y);
            if (d >= tol) {
                stack.push_back(M);
                ++made;
            } else {
                emit(M.p);
                emit(B.p);
                A = B;
                stack.pop_back();
            }
        }
    }
    // The whole interval fell on one pixel; a second point one pixel away gives the polyline two
    // points.
    if (out.size() == 1)
        out.push_back({out[0].x + 1, out[0].y + 1});
    m_pDC->Polyline(out.data(), static_cast<int>(out.size()));
    return 1;
}

short PnGL::DrawSplineByOpenGL(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                               double width, double scale) {
    // In this mode a GL_LINES block is already open. It is closed because glBegin may not be
    // nested, and reopened at the end for the caller; the attributes stay as they are.
    if (m_bDrawTextByPolyline == 2)
        glEnd();
    else
        SetGLAttrib(colour, linetype, width, scale);
    ForVisible(*this, s, [&](double t0, double t1) {
        // One fortieth of the interval: 40 stepped vertices and the exact end make 41.
        const double step = (t1 - t0) * 0.025;
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < 40; ++k) {
            const PnGePoint p = Eval(s, t0 + step * k);
            glVertex2d(p.x, p.y);
        }
        const PnGePoint e = Eval(s, t1);
        glVertex2d(e.x, e.y);
        glEnd();
    });
    if (m_bDrawTextByPolyline == 2)
        glBegin(GL_LINES);
    return 1;
}

namespace {

// The dashed walk of an interval on one output.
short SplineWalk(PnGL& gl, const PnGeSpline& s, double t0, double t1,
                 PnDbLinetypeTableRecord* linetype, double scale, pngl::WalkKind kind,
                 pngl::DashSink& sink, bool plot) {
    const std::vector<PnGePoint> pts = Sampled(s, t0, t1);
    std::vector<double> cum;
    const pngl::WalkPath path = PolylinePath(pts, cum);
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    // On the plotter a simple line type takes its lengths from SetHPGLDashArray; other cases use
    // the scaled pattern. The line type is read here unchecked, so callers must pass one.
    if (plot && !linetype->Elements()) {
        int count = 0;
        double sc = scale;
        gl.SetHPGLDashArray(linetype, sc, count, lengths);
    } else {
        pngl::ScaledPattern(linetype, scale, lengths, elements);
    }
    if (kind == pngl::WalkKind::GdiSimple && !elements.empty())
        kind = pngl::WalkKind::GdiComplex;
    pngl::DashWalk(gl, path, lengths, elements.empty() ? nullptr : elements.data(), kind, sink);
    return 1;
}

} // namespace

short PnGL::DrawSplineWithLtype(const PnGeSpline& s, double t0, double t1,
                                PnDbLinetypeTableRecord* linetype, double scale) {
    // An interval without length or a line type without dashes draws nothing and returns 0.
    if (std::fabs(t1 - t0) < gvMathTol || !linetype || !linetype->Dashes())
        return 0;
    if (!m_pDC)
        return 1;
    const std::unique_ptr<pngl::DashSink> sink =
        pngl::MakeGdiSink(*this, linetype->Elements() != nullptr);
    return SplineWalk(*this, s, t0, t1, linetype, scale, pngl::WalkKind::GdiSimple, *sink, false);
}

short PnGL::DrawSplineWithLtypeByOpenGL(const PnGeSpline& s, double t0, double t1,
                                        PnDbLinetypeTableRecord* linetype, double scale) {
    // Unlike on the other two outputs, an interval without length still leaves a point here.
    if (std::fabs(t1 - t0) < gvMathTol) {
        const PnGePoint p = Eval(s, t0);
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();
        return 0;
    }
    if (!linetype || !linetype->Dashes())
        return 0;
    const std::unique_ptr<pngl::DashSink> sink = pngl::MakeGLSink(*this);
    return SplineWalk(*this, s, t0, t1, linetype, scale, pngl::WalkKind::OpenGL, *sink, false);
}

// ---- the plotter ----------------------------------------------------------------

short PnGL::PLUSpline(const PnGeSpline& s, short colour, PnDbLinetypeTableRecord* linetype,
                      double width, double scale) {
    // Set before any stroke, because GfPlotLinePattern reads it when it decides on the pen's width
    // command.
    gvDisplay.m_dCurEntWidth = width;
    ForVisible(*this, s, [&](double a, double b) {
        if (linetype && linetype->Dashes())
            PLUSplineWithLtype(s, a, b, colour, linetype, scale);
        else
            PLUSpline(s, a, b, colour);
    });
    return 1;
}

short PnGL::PLUSpline(const PnGeSpline& s, double t0, double t1, short colour) {
    std::vector<PnGePoint> pts{Eval(s, t0)};
    // 100 equal spans, 101 points, whatever the number of control points.
    const double step = (t1 - t0) * 0.01;
    for (int k = 1; k < 100; ++k)
        pts.push_back(Eval(s, t0 + step * k));
    pts.push_back(Eval(s, t1));
    PLULines(static_cast<int>(pts.size()), pts.data(), colour);
    return 1;
}

short PnGL::PLUSplineWithLtype(const PnGeSpline& s, double t0, double t1, short colour,
                               PnDbLinetypeTableRecord* linetype, double scale) {
    if (std::fabs(t1 - t0) < gvMathTol)
        return 0;
    const std::unique_ptr<pngl::DashSink> sink = pngl::MakePlotSink(*this, colour);
    return SplineWalk(*this, s, t0, t1, linetype, scale, pngl::WalkKind::Plot, *sink, true);
}
