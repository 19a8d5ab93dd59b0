// Arcs and circles: the visibility test against the clip rectangle, the
// pieces inside the view, drawing in chords of a one-pixel sagitta on the
// painting layer and OpenGL, the dash walk along the arc and the plotter's
// vertex runs.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "PnGLWalk.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Most chord steps one arc draws: a hostile radius cannot hang a redraw.
constexpr double kMaxArcSteps = 1 << 20;

double Rad(double deg) {
    return deg * kPi / 180.0;
}

bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Colour -5 goes to the painting layer even while OpenGL is active; SetGLAttrib would set nothing
// for it.
bool GLActive(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// Refuses NaN and infinite values and a negative radius before they reach the clipping and pixel
// arithmetic. A zero radius passes and ends up as a dot.
bool Finite(const PnGeArc& a) {
    const PnGePoint c = a.CenterPt();
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(a.Radius()) &&
           std::isfinite(a.StartAngle()) && std::isfinite(a.EndAngle()) && a.Radius() >= 0.0;
}

bool SamePixel(const PnDevPoint& a, const PnDevPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// Takes radians, while StartAngle, EndAngle and the angles from ClipArc are in degrees; callers
// convert with Rad first.
PnGePoint OnCircle(const PnGePoint& c, double r, double a) {
    return {c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
}

// A step no finer than the most steps allow over the sweep.
double Bounded(double step, double sweep) {
    // The negated test catches NaN as well as zero and negative steps. The result is positive, so
    // loops that add it make progress: a useless step becomes the whole sweep, or 1 when there is
    // no sweep.
    if (!(step > 0.0) || !std::isfinite(step))
        return sweep > 0.0 ? sweep : 1.0;
    // For a full turn the floor is 6.2832 / 1048576, about 0.000006 radians.
    return std::max(step, sweep / kMaxArcSteps);
}

// The box arcs are cut at: the clip rectangle, or the visible window.
void CutBox(const PnGL& gl, PnGePoint& lo, PnGePoint& hi) {
    const bool window = (gl.m_nOptions & PnGL::kOptClipToWindow) != 0;
    lo = window ? gl.m_vdcMin : gl.m_clipMin;
    hi = window ? gl.m_vdcMax : gl.m_clipMax;
}

// A point on the border counts as outside, so an arc whose box just touches the clip box goes
// through the full cutting in ClipArc.
bool StrictlyIn(const PnGePoint& p, const PnGePoint& lo, const PnGePoint& hi) {
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y;
}

// Draws each visible piece of the arc on its own.
template <class Draw> void ForPieces(const PnGL& gl, PnGeArc& arc, Draw draw) {
    // Ten slots are the most ClipArc fills: the start, up to eight crossings and the end, which
    // makes nine pieces.
    double angles[10];
    short flags[10];
    const int n = gl.ClipArc(arc, angles, flags);
    for (int i = 0; i < n; ++i) {
        if (flags[i] != 1)
            continue;
        // Each piece is a copy with its type set to a plain arc, since a part cut from a full
        // circle is no longer a circle. End angles may be above 360, as ClipArc keeps them
        // ascending.
        PnGeArc piece = arc;
        piece.SetArcType(kPeArc);
        piece.SetStartAngle(angles[i]);
        piece.SetEndAngle(angles[i + 1]);
        draw(piece);
    }
}

} // namespace

// ---- visibility and clipping ------------------------------------------------

long PnGL::ArcClipRectangle(const PnGeArc& arc) const {
    // Answers 0 when nothing can show, 1 when the arc crosses a side of the widened clip box and 2
    // when it counts as inside. In a 3D mode the flat test does not apply, so the arc is taken as
    // visible.
    if (m_n3DMode != 0)
        return 2;
    if (!Finite(arc))
        return 0;
    // The box grows by a tenth of its size on each side, so 0..100 is tested as -10..110 and arcs
    // close to the edge are still drawn.
    const PnGeVector d = m_clipMax - m_clipMin;
    const PnGePoint lo = m_clipMin - d * 0.1;
    const PnGePoint hi = m_clipMax + d * 0.1;
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    // Both quick tests use the full circle. Outside by more than the radius means no part of it
    // can show; inside by more than the radius means no side can be crossed.
    if (c.x < lo.x - r || c.x > hi.x + r || c.y < lo.y - r || c.y > hi.y + r)
        return 0;
    if (lo.x + r < c.x && c.x < hi.x - r && lo.y + r < c.y && c.y < hi.y - r)
        return 2;
    for (long side : {1L, 0L, 3L, 2L}) {
        // A result of 4 means this side settles nothing and the next one is asked. If all four say
        // so, the arc crosses no side.
        const long v = TestArcClip(lo, hi, arc, side);
        if (v != 4)
            return v;
    }
    return FinishArcClip(lo, hi, arc);
}

long PnGL::TestArcClip(const PnGePoint& lo, const PnGePoint& hi, const PnGeArc& arc,
                       long side) const {
    // Sides are numbered 0 left, 1 bottom, 2 right, 3 top. The answer is 1 for a crossing within
    // the side, 0 for an arc lying wholly beyond it and 4 for undecided.
    const double s = Rad(arc.StartAngle());
    const double e = Rad(arc.EndAngle());
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    const bool vertical = side == 0 || side == 2;
    const double line = side == 0 ? lo.x : side == 1 ? lo.y : side == 2 ? hi.x : hi.y;
    const double d = line - (vertical ? c.x : c.y);
    // The circle does not reach the line through this side; this also keeps the square root below
    // real.
    if (r * r - d * d < 0.0)
        return 4;
    // Half the chord the line cuts from the circle; the crossings lie at along + w and along - w.
    // With the centre at the origin, r = 5 and a side at x = 3, d is 3 and w is 4, so the
    // crossings are at y = 4 and y = -4.
    const double w = std::sqrt(r * r - d * d);
    const double along = vertical ? c.y : c.x;
    const double spanLo = vertical ? lo.y : lo.x;
    const double spanHi = vertical ? hi.y : hi.x;
    auto inSpan = [&](double q) { return spanLo < q && q < spanHi; };
    auto onArc = [&](double off) {
        // GfAngleCheck is given the y offset first and the x offset second, so the two arguments
        // change places between vertical and horizontal sides.
        return vertical ? GfAngleCheck(off, d, s, e) != 0 : GfAngleCheck(d, off, s, e) != 0;
    };
    // The arc point at angle a lies strictly beyond the side.
    auto beyond = [&](double a) {
        const double v = vertical ? r * std::cos(a) : r * std::sin(a);
        return side < 2 ? v < d : v > d;
    };
    if (inSpan(along + w)) {
        if (onArc(w))
            return 1;
        if (!inSpan(along - w))
            return 4;
        if (onArc(-w))
            return 1;
        // Both crossings lie within the side but neither is on the arc, so the arc never passes
        // the line and one end tells which side all of it is on.
        return beyond(e) ? 0 : 4;
    }
    if (!inSpan(along - w))
        return 4;
    if (onArc(-w))
        return 1;
    // The other crossing lies off the side and may still be on the arc. Passing through it once
    // puts the ends on different sides of the line, so only both ends beyond prove that the whole
    // arc is outside.
    return beyond(s) && beyond(e) ? 0 : 4;
}

// With no crossing found the arc is all in or all out, so its start point answers for the whole
// curve.
long PnGL::FinishArcClip(const PnGePoint& lo, const PnGePoint& hi, const PnGeArc& arc) {
    return StrictlyIn(OnCircle(arc.CenterPt(), arc.Radius(), Rad(arc.StartAngle())), lo, hi) ? 2
                                                                                             : 0;
}

// Narrows the sweep to the directions in which the box is seen from the centre, so that far-off
// parts are not stepped through. It returns 1 with one range in radians, or 0 when the centre is
// inside the box or a 3D mode is on; starts and ends are then not written.
short PnGL::RangeOptimize(const PnGeArc& arc, double* starts, double* ends, int& count) const {
    if (m_n3DMode != 0)
        return 0;
    PnGePoint lo, hi;
    CutBox(*this, lo, hi);
    count = 1;
    const PnGePoint c = arc.CenterPt();
    PnGePoint P, Q;
    // P and Q are the outermost corners as seen from the centre, ordered so that turning
    // counter-clockwise from P to Q sweeps over the box. For a box of 0..10 both ways and a centre
    // at (-10, 5) they are (0, 0) and (0, 10), seen at about 333.4 and 26.6 degrees.
    if (c.x < lo.x) {
        if (c.y > hi.y) {
            P = PnGePoint(lo.x, lo.y, 0.0);
            Q = PnGePoint(hi.x, hi.y, 0.0);
        } else if (c.y > lo.y) {
            P = PnGePoint(lo.x, lo.y, 0.0);
            Q = PnGePoint(lo.x, hi.y, 0.0);
        } else {
            P = PnGePoint(hi.x, lo.y, 0.0);
            Q = PnGePoint(lo.x, hi.y, 0.0);
        }
    } else if (c.x < hi.x) {
        if (c.y < lo.y) {
            P = PnGePoint(hi.x, lo.y, 0.0);
            Q = PnGePoint(lo.x, lo.y, 0.0);
        } else if (c.y > hi.y) {
            P = PnGePoint(lo.x, hi.y, 0.0);
            Q = PnGePoint(hi.x, hi.y, 0.0);
        } else {
            return 0;
        }
    } else if (c.y < lo.y) {
        P = PnGePoint(hi.x, hi.y, 0.0);
        Q = PnGePoint(lo.x, lo.y, 0.0);
    } else if (c.y > hi.y) {
        P = PnGePoint(lo.x, hi.y, 0.0);
        Q = PnGePoint(hi.x, lo.y, 0.0);
    } else {
        P = PnGePoint(hi.x, hi.y, 0.0);
        Q = PnGePoint(hi.x, lo.y, 0.0);
    }
    auto dir = [&](const PnGePoint& p) {
        double a = std::atan2(p.y - c.y, p.x - c.x);
        return a < 0.0 ? a + kTwoPi : a;
    };
    const double sigma = dir(P);
    const double eps = dir(Q);
    const double sd = arc.StartAngle(), ed = arc.EndAngle();
    const bool onS = gfIsPointOnArcWithAngle(sd, ed, sigma * 180.0 / kPi, gvMathTol) != 0;
    const bool onE = gfIsPointOnArcWithAngle(sd, ed, eps * 180.0 / kPi, gvMathTol) != 0;
    const double s = Rad(sd), e = Rad(ed);
    double from = s, to = e;
    // One limit on the arc trims that end. With both on a partial arc the visible part may be two
    // separate stretches, so only a full turn is cut down to P..Q. With neither on it the arc is
    // kept whole.
    if (onE && !onS) {
        to = eps;
    } else if (onS && !onE) {
        from = sigma;
    } else if (onS && onE && ed - sd >= 359.99999) {
        from = sigma;
        to = eps;
    }
    // A range passing through angle zero must still ascend: 333.4 to 26.6 degrees becomes 333.4 to
    // 386.6.
    if (to <= from)
        to += kTwoPi;
    starts[0] = from;
    ends[0] = to;
    return 1;
}

// Cuts the arc at the sides of the box. It fills angles[0..n] in ascending degrees, sets flags[i]
// to 1 where the piece from angles[i] to angles[i + 1] shows, and returns n, or 0 when nothing
// shows. The arc's type may be changed on the way, so callers hand in a copy.
int PnGL::ClipArc(PnGeArc& arc, double* angles, short* flags) const {
    PnGePoint lo, hi;
    CutBox(*this, lo, hi);
    for (int i = 0; i < 10; ++i)
        flags[i] = 0;
    if (!Finite(arc))
        return 0;
    PnGePoint bmin, bmax;
    arc.GetMBox(bmin, bmax);
    // An arc whose bounding box lies strictly inside needs no cutting and comes back as one
    // visible piece.
    if (StrictlyIn(bmin, lo, hi) && StrictlyIn(bmax, lo, hi)) {
        angles[0] = arc.StartAngle();
        angles[1] = arc.EndAngle();
        flags[0] = 1;
        return 1;
    }
    // The view wholly inside the disc: the curve cannot reach it. All four
    // corners are asked, as two of them do not make the view inside.
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    bool allIn = true;
    for (const PnGePoint& k : {lo, hi, PnGePoint(lo.x, hi.y, 0), PnGePoint(hi.x, lo.y, 0)})
        allIn = allIn && PnGePoint(k.x, k.y, c.z).DistanceToIn2D(c) < r;
    if (allIn)
        return 0;
    const PnGePoint corners[4] = {
        {lo.x, lo.y, c.z}, {hi.x, lo.y, c.z}, {hi.x, hi.y, c.z}, {lo.x, hi.y, c.z}};
    // The entries follow the corner order, side i running from corner i to the next: bottom,
    // right, top, left. Only sides that the arc's bounding box meets are worth intersecting.
    const bool reach[4] = {
        bmin.y <= lo.y && lo.y <= bmax.y && bmax.x >= lo.x && bmin.x <= hi.x,
        bmin.x <= hi.x && hi.x <= bmax.x && bmax.y >= lo.y && bmin.y <= hi.y,
        bmin.y <= hi.y && hi.y <= bmax.y && bmax.x >= lo.x && bmin.x <= hi.x,
        bmin.x <= lo.x && lo.x <= bmax.x && bmax.y >= lo.y && bmin.y <= hi.y,
    };
    std::vector<double> list{arc.StartAngle()};
    for (int side = 0; side < 4; ++side) {
        if (!reach[side])
            continue;
        const PnGeLine edge(corners[side], corners[(side + 1) % 4], kPeSegment);
        int count = 0;
        PnGePoint p0, p1;
        arc.IntersectWith(edge, count, p0, p1, gvGeoTol);
        // Stopping at nine entries leaves one slot for the end angle, so the callers' arrays of
        // ten are never overrun.
        for (int k = 0; k < count && k < 2 && list.size() < 9; ++k) {
            list.push_back(arc.GetAngleFromPt(k == 0 ? p0 : p1));
            arc.SetArcType(kPeArc);
        }
    }
    list.push_back(arc.EndAngle());
    // Angles below the start are lifted by a full turn so that sorting follows the sweep. An arc
    // from 300 to 60 with a crossing at 20 gives 300, 380, 420.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i] < list[0])
            list[i] += 360.0;
    std::sort(list.begin(), list.end());
    const int n = static_cast<int>(list.size()) - 1;
    bool any = false;
    for (int i = 0; i <= n; ++i)
        angles[i] = list[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
        // Between neighbouring crossings the curve stays on one side of the border, so the middle
        // of a piece decides for all of it.
        const PnGePoint m = arc.GetPtFromAngle((angles[i] + angles[i + 1]) / 2.0);
        if (StrictlyIn(m, lo, hi)) {
            flags[i] = 1;
            any = true;
        }
    }
    return any ? n : 0;
}

// ---- drawing -----------------------------------------------------------------

short PnGL::DrawArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                    double width, double scale) {
    // The plotter comes first, then OpenGL when active, then the painting layer. In the plotting
    // case the answer is 1 even if PLUArc found nothing to draw.
    if (Plotting()) {
        PLUArc(arc, colour, linetype, width, scale);
        return 1;
    }
    // Colour -10 draws nothing here, in the matrix overload and in PLUArc.
    if (colour == -10)
        return 0;
    PnGeArc copy = arc;
    if (ArcClipRectangle(copy) == 0)
        return 0;
    const bool dashed = linetype && linetype->Dashes();
    if (GLActive(colour)) {
        SetGLAttrib(colour, linetype, width, scale);
        if (!dashed) {
            DrawArcDDAByOpenGL(copy, colour, linetype, width, scale);
        } else {
            double s = scale;
            GetScale(linetype, s);
            ForPieces(*this, copy,
                      [&](PnGeArc& piece) { DrawArcWithLtypeByOpenGL(piece, linetype, s, 5); });
        }
        return 1;
    }
    if (!m_pDC)
        return 0;
    dvp::DvPen* old = nullptr;
    // The pen is selected under the same condition as FreePen at the end, so no path in between
    // may return early or the old pen would not be restored.
    if (m_bDrawTextByPolyline == 0)
        old = GetPen(linetype, colour, width);
    long rpix = 0;
    VDLtoDL(copy.Radius(), rpix);
    long x = 0, y = 0;
    VDCtoDC(copy.CenterPt(), x, y);
    // Dashes are walked piece by piece except under the DV_R2_NOT raster operation. Line types
    // with elements then always walk; simple dashes skip the walk only in pen mode 1 when neither
    // printing nor using the absolute line type scale.
    const bool walk = dashed && m_pDC->GetROP2() != dvp::DV_R2_NOT &&
                      (linetype->Elements() || !(gp && gp->m_nPenMode == 1) || m_bPrinting ||
                       gvDisplay.m_bAbsLtScale);
    // A radius that rounds to no pixels would collapse to nothing, so a one-step stroke marks the
    // spot.
    if (rpix == 0) {
        m_pDC->MoveTo(static_cast<int>(x - 1), static_cast<int>(y - 1));
        m_pDC->LineTo(static_cast<int>(x), static_cast<int>(y));
    } else if (walk) {
        double s = scale;
        GetScale(linetype, s);
        ForPieces(*this, copy, [&](PnGeArc& piece) { DrawArcWithLtype(piece, linetype, s, 5); });
    } else if ((m_nOptions & kOptSplitArcs) == 0) {
        // A zero from DrawArcDDA means that it declined and drew nothing, so the device's own arc
        // call takes over.
        if (!DrawArcDDA(copy, 5))
            DrawArcSystem(copy);
    } else {
        // Split arcs use chords only when the radius in pixels reaches the shorter device side,
        // such as 1024 on a 1280 by 1024 surface. Smaller pieces go straight to the device arc
        // call.
        const bool large = rpix >= std::min(m_nWidth, std::labs(m_nHeight));
        ForPieces(*this, copy, [&](PnGeArc& piece) {
            if (!large || !DrawArcDDA(piece, 5))
                DrawArcSystem(piece);
        });
    }
    if (m_bDrawTextByPolyline == 0)
        FreePen(old);
    return 1;
}

// Takes the arc by value because Xform may change it in place, and the caller's arc must stay as
// it was.
short PnGL::DrawArc(PnGeArc arc, const PnGeMatrix& m, short colour,
                    PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    if (std::fabs(width) > gvGeoTol) {
        // The width follows the matrix by the root of its determinant: a determinant of 4 doubles
        // it. A result below the tolerance becomes 0.
        width *= std::sqrt(std::fabs(m.Det()));
        if (std::fabs(width) < gvGeoTol)
            width = 0.0;
    }
    PnGeEntity* moved = arc.Xform(m);
    // No new object means that arc itself holds the result. Otherwise the returned entity belongs
    // to this method, which deletes it after drawing.
    if (!moved || moved == &arc)
        return DrawArc(arc, colour, linetype, width, scale);
    // A non-uniform matrix made a new curve.
    const std::unique_ptr<PnGeEntity> curve(moved);
    return DrawEntity(*curve, colour, linetype, width, scale);
}

// Draws through the device's Arc call, which takes the box of the full circle and two points
// giving the ends. A radius under two pixels becomes a dot.
void PnGL::DrawArcSystem(const PnGeArc& arc) {
    if (!m_pDC)
        return;
    long rpix = 0;
    VDLtoDL(arc.Radius(), rpix);
    PnDevPoint S, E, M;
    VDCtoDC(arc.StartPt(), S.x, S.y);
    if (rpix < 2) {
        m_pDC->MoveTo(static_cast<int>(S.x - 1), static_cast<int>(S.y - 1));
        m_pDC->LineTo(static_cast<int>(S.x), static_cast<int>(S.y));
        return;
    }
    VDCtoDC(arc.EndPt(), E.x, E.y);
    VDCtoDC(arc.MidPt(), M.x, M.y);
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    long l = 0, b = 0, rt = 0, t = 0;
    VDCtoDC(PnGePoint(c.x - r, c.y - r, c.z), l, b);
    VDCtoDC(PnGePoint(c.x + r, c.y + r, c.z), rt, t);
    const double span = std::fabs(arc.StartAngle() - arc.EndAngle());
    if (arc.ArcType() == kPeArc && std::labs(S.x - E.x) < 4 && std::labs(S.y - E.y) < 4 &&
        span > gvGeoTol && span < 360.0 - gvGeoTol) {
        if (SamePixel(S, E)) {
            m_pDC->MoveTo(static_cast<int>(S.x - 1), static_cast<int>(S.y - 1));
            m_pDC->LineTo(static_cast<int>(S.x), static_cast<int>(S.y));
        } else {
            m_pDC->MoveTo(static_cast<int>(S.x), static_cast<int>(S.y));
            m_pDC->LineTo(static_cast<int>(E.x), static_cast<int>(E.y));
        }
        return;
    }
    const int L = static_cast<int>(l), T = static_cast<int>(t), R = static_cast<int>(rt),
              B = static_cast<int>(b);
    // When start and end fall on one pixel the two end points no longer describe the curve, so in
    // this printing mode it is sent as two halves that meet at the middle point M.
    if (m_bPrinting && SamePixel(S, E) && gp && gp->m_nPenMode == 0) {
        m_pDC->Arc(L, T, R, B, static_cast<int>(M.x), static_cast<int>(M.y), static_cast<int>(S.x),
                   static_cast<int>(S.y));
        m_pDC->Arc(L, T, R, B, static_cast<int>(E.x), static_cast<int>(E.y), static_cast<int>(M.x),
                   static_cast<int>(M.y));
        return;
    }
    // Counter-clockwise in drawing units runs clockwise on the device.
    m_pDC->Arc(L, T, R, B, static_cast<int>(E.x), static_cast<int>(E.y), static_cast<int>(S.x),
               static_cast<int>(S.y));
}

// Draws the arc as polylines of short chords. It returns 0 when it declines, which sends callers
// to DrawArcSystem, and 1 when drawn or when there is no device, where a fallback would be
// pointless.
short PnGL::DrawArcDDA(const PnGeArc& arc, int) {
    if (!m_pDC)
        return 1;
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    double starts[1] = {0.0}, ends[1] = {0.0};
    int count = 1;
    if (RangeOptimize(arc, starts, ends, count)) {
        if (ends[0] < starts[0] + 1e-10)
            ends[0] += kTwoPi;
    } else {
        arc.GetThetaes(starts[0], ends[0]);
    }
    double t = 0.0;
    DLtoVDL(1, t);
    // t is the length of one pixel in drawing units. The step is the angle over which the circle
    // falls one pixel away from its tangent: for a radius of 100 pixels, acos(0.99) or about
    // 0.1415 radians, some 44 steps per turn. At a pixel or less of radius acos is avoided and ten
    // steps are used.
    double delta = r > t ? std::acos(1.0 - t / r) : (ends[0] - starts[0]) * 0.1;
    auto px = [&](double a) {
        PnDevPoint q;
        VDCtoDC(OnCircle(c, r, a), q.x, q.y);
        return q;
    };
    auto toDv = [](const std::vector<PnDevPoint>& v) {
        std::vector<dvp::DvPoint> out;
        out.reserve(v.size());
        for (const PnDevPoint& p : v)
            out.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
        return out;
    };
    const double s = starts[0], e = ends[0];
    const double sweep = e - s;
    delta = Bounded(delta, sweep);
    long n = 0;
    if (delta > sweep) {
        delta = sweep;
        n = 5;
    } else {
        // The point limit has a few to spare: 44.4 steps give n = 48, so the check in the loop
        // below stops only a run that gets longer than expected.
        n = static_cast<long>(sweep / delta) + 4;
    }
    // An empty, reversed or NaN sweep is declined before any point is computed.
    if (!(sweep > 0.0))
        return 0;
    PnGePoint bmin, bmax;
    arc.GetMBox(bmin, bmax);
    // An arc box wholly inside the clip rectangle needs no chord clipping, so the points go out as
    // one polyline.
    if (m_clipMin.x < bmin.x && m_clipMin.y < bmin.y && bmax.x < m_clipMax.x &&
        bmax.y < m_clipMax.y) {
        std::vector<PnDevPoint> run{px(s)};
        for (long k = 1;; ++k) {
            // Multiplying by k instead of adding up the step keeps rounding errors from growing
            // along the arc.
            const double a = s + static_cast<double>(k) * delta;
            if (!(a < e))
                break;
            const PnDevPoint q = px(a);
            // Neighbouring points on the same pixel are dropped; the exact end point is added
            // after the loop.
            if (!SamePixel(q, run.back()))
                run.push_back(q);
            if (static_cast<long>(run.size()) >= n - 1)
                break;
        }
        run.push_back(px(e));
        const std::vector<dvp::DvPoint> out = toDv(run);
        m_pDC->Polyline(out.data(), static_cast<int>(out.size()));
        return 1;
    }
    if (std::fabs(s) < gvGeoTol && std::fabs(e) < gvGeoTol)
        return 0;
    std::vector<PnDevPoint> pending;
    auto flush = [&]() {
        if (pending.size() >= 2) {
            const std::vector<dvp::DvPoint> out = toDv(pending);
            m_pDC->Polyline(out.data(), static_cast<int>(out.size()));
        }
    };
    PnDevPoint prev = px(s);
    long lastFlags = 0;
    PnDevPoint lastEnd = prev;
    // Clips one chord and adds the visible part to the pending run. As used here, bit 1 of the
    // DDAClip result means something shows, bit 2 that a new run begins at vs, and bit 4 that the
    // chord leaves at ve. Normally only vs is stored, since ve is the start of the next chord; the
    // closing chord has no successor and stores both.
    auto clip = [&](const PnDevPoint& a, const PnDevPoint& b, bool closing) {
        PnDevPoint vs, ve;
        const long f = DDAClip(a.x, a.y, b.x, b.y, vs, ve);
        if (!(f & 1))
            return;
        lastFlags = f;
        lastEnd = ve;
        if (f & 2)
            pending.clear();
        pending.push_back(vs);
        if (closing) {
            pending.push_back(ve);
        } else if (f & 4) {
            pending.push_back(ve);
            flush();
            // The leftover single point is harmless: flush skips runs of fewer than two points,
            // and the next entry clears the list.
            pending.assign(1, ve);
        }
    };
    for (long k = 1;; ++k) {
        const double a = s + static_cast<double>(k) * delta;
        if (!(a - e < gvGeoTol))
            break;
        const PnDevPoint cur = px(a);
        if (!SamePixel(cur, prev))
            clip(prev, cur, false);
        prev = cur;
    }
    const PnDevPoint last = px(e);
    if (!SamePixel(last, prev)) {
        // The end fell on the pixel already reached, so no closing chord runs. If the last chord
        // was visible and did not leave the clip area, its end point is still missing and is added
        // here.
        clip(prev, last, true);
    } else if (!(lastFlags & 4) && lastFlags & 1) {
        pending.push_back(lastEnd);
    }
    flush();
    return 1;
}

void PnGL::DrawArcDDAByOpenGL(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                              double width, double scale) {
    // At 2 the caller has a GL_LINES batch open. It must be ended before a line strip can begin,
    // and it is reopened at the end of this method.
    if (m_bDrawTextByPolyline == 2)
        glEnd();
    else
        SetGLAttrib(colour, linetype, width, scale);
    double t = 0.0;
    DLtoVDL(1, t);
    double s = 0.0, e = 0.0, delta = 0.0;
    arc.GetDrawInfo(t, s, e, delta);
    delta = Bounded(delta, e - s);
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    glBegin(GL_LINE_STRIP);
    for (long k = 0;; ++k) {
        const double a = s + static_cast<double>(k) * delta;
        if (!(a < e))
            break;
        glVertex2d(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    // The last vertex is computed from the end angle itself, so the strip reaches the end even
    // when the step does not divide the sweep.
    glVertex2d(c.x + r * std::cos(e), c.y + r * std::sin(e));
    glEnd();
    if (m_bDrawTextByPolyline == 2)
        glBegin(GL_LINES);
}

// ---- the dash walk along arcs --------------------------------------------

namespace {

// The walk's path along an arc: positions are lengths from the start,
// dashes chains of chords of the step; a gap's decoration turned to the
// clockwise tangent.
pngl::WalkPath ArcPath(const PnGeArc& arc, double step) {
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    double s = 0.0, e = 0.0;
    arc.GetThetaes(s, e);
    pngl::WalkPath path;
    path.length = r * (e - s);
    const double theta0 = s;
    const double delta = Bounded(step, e - s);
    // A length along the arc divided by the radius is an angle in radians; a zero radius stays at
    // the start instead of dividing by zero. The lambdas capture by value, as the path outlives
    // this function's locals.
    auto angle = [=](double pos) { return r > 0.0 ? theta0 + pos / r : theta0; };
    path.at = [=](double pos) { return OnCircle(c, r, angle(pos)); };
    path.chain = [=](double from, double to, pngl::DashSink& sink) {
        const double a0 = angle(from), a1 = angle(to);
        // Emits only the points at whole steps after from. With a step of 0.1, a dash spanning
        // 0.35 radians gives vertices at 0.1, 0.2 and 0.3 past its start; the point at to is not
        // added here.
        const double k = std::floor((a1 - a0) / delta);
        for (long i = 1; i <= static_cast<long>(std::min(k, kMaxArcSteps)); ++i)
            sink.Vertex(OnCircle(c, r, a0 + static_cast<double>(i) * delta));
    };
    path.frame = [=](double pos) {
        const double a = angle(pos);
        // At angle 0 this is (0, -1), pointing down at the rightmost point, which is the clockwise
        // direction.
        return PnGeVector(std::sin(a), -std::cos(a), 0.0);
    };
    path.gapsOnly = true;
    return path;
}

void Pattern(const PnGL& gl, const PnDbLinetypeTableRecord* linetype, double scale, bool plot,
             std::vector<double>& lengths, std::vector<PsComplexLinetype>& elements) {
    // Both lists are cleared first, so a missing or solid line type leaves them empty and not
    // holding an earlier pattern.
    lengths.clear();
    elements.clear();
    if (!linetype || !linetype->Dashes())
        return;
    // Simple dashes on the plotter use the HPGL dash array and leave elements empty; line types
    // with elements take the scaled pattern on every device.
    if (plot && !linetype->Elements()) {
        int count = 0;
        double s = scale;
        gl.SetHPGLDashArray(linetype, s, count, lengths);
        return;
    }
    pngl::ScaledPattern(linetype, scale, lengths, elements);
}

} // namespace

short PnGL::DrawArcWithLtype(const PnGeArc& arc, PnDbLinetypeTableRecord* linetype, double scale,
                             int) {
    if (!m_pDC)
        return 1;
    long rpix = 0;
    VDLtoDL(arc.Radius(), rpix);
    // At two pixels of radius or less dashes could not be told apart, so the arc is drawn solid.
    if (rpix <= 2) {
        DrawArcSystem(arc);
        return 1;
    }
    double t = 0.0, s = 0.0, e = 0.0, step = 0.0;
    DLtoVDL(1, t);
    arc.GetDrawInfo(t, s, e, step);
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    Pattern(*this, linetype, scale, false, lengths, elements);
    const std::unique_ptr<pngl::DashSink> sink = pngl::MakeGdiSink(*this, false);
    // A null element pointer tells the walk that the pattern has plain dashes only. The start and
    // end from GetDrawInfo are not used; ArcPath takes its own range from the arc.
    pngl::DashWalk(*this, ArcPath(arc, step), lengths, elements.empty() ? nullptr : elements.data(),
                   pngl::WalkKind::GdiSimple, *sink);
    return 1;
}

short PnGL::DrawArcWithLtypeByOpenGL(const PnGeArc& arc, PnDbLinetypeTableRecord* linetype,
                                     double scale, int) {
    long rpix = 0;
    VDLtoDL(arc.Radius(), rpix);
    // Below two pixels of radius a single point stands for the whole piece.
    if (rpix < 2) {
        const PnGePoint p = arc.StartPt();
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();
        return 1;
    }
    double t = 0.0, s = 0.0, e = 0.0, step = 0.0;
    DLtoVDL(1, t);
    arc.GetDrawInfo(t, s, e, step);
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    Pattern(*this, linetype, scale, false, lengths, elements);
    const std::unique_ptr<pngl::DashSink> sink = pngl::MakeGLSink(*this);
    pngl::DashWalk(*this, ArcPath(arc, step), lengths, elements.empty() ? nullptr : elements.data(),
                   pngl::WalkKind::OpenGL, *sink);
    return 1;
}

short PnGL::PLUArcWithLtype(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                            double scale, int) {
    double t = 0.0, step = 0.0;
    DLtoVDL(1, t);
    // The chord tolerance is a fortieth of a pixel's length, far finer than the one-pixel measure
    // used by the screen versions.
    arc.Delta(t * 0.025, step);
    std::vector<double> lengths;
    std::vector<PsComplexLinetype> elements;
    Pattern(*this, linetype, scale, true, lengths, elements);
    const std::unique_ptr<pngl::DashSink> sink = pngl::MakePlotSink(*this, colour);
    pngl::DashWalk(*this, ArcPath(arc, step), lengths, elements.empty() ? nullptr : elements.data(),
                   pngl::WalkKind::Plot, *sink);
    return 1;
}

// ---- plotter arcs --------------------------------------------------------------

short PnGL::PLUArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                   double width, double scale) {
    // The width is stored before the early returns, so the settings take it even from an arc that
    // draws nothing.
    gvDisplay.m_dCurEntWidth = width;
    if (colour == -10)
        return 0;
    PnGeArc copy = arc;
    if (ArcClipRectangle(copy) == 0)
        return 0;
    // A solid arc that passes the visibility test is plotted whole; only dashed arcs are cut into
    // visible pieces.
    if (!linetype || !linetype->Dashes()) {
        PLUArc(copy, colour);
    } else {
        ForPieces(*this, copy,
                  [&](PnGeArc& piece) { PLUArcWithLtype(piece, colour, linetype, scale, 5); });
    }
    return 1;
}

short PnGL::PLUArc(const PnGeArc& arc, short colour) {
    PnDisplaySettings& st = gvDisplay;
    // GfSelectPen takes no arguments, so the wanted pen and colour must be in the settings before
    // it is called.
    st.m_nSelPen = st.PenOf(colour);
    st.m_nCurColor = colour;
    const int pen = st.m_nSelPen;
    GfSelectPen();
    const short dialect = st.m_nHPGL;
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    // An arc with hardly any radius becomes a dot at its centre. Dialect 1 lowers and lifts the
    // pen there; dialect 2 moves with the pen up to an absolute position and then draws a zero
    // offset.
    if (!(r > 0.0001) || !Finite(arc)) {
        int x = 0, y = 0;
        GfVDCtoPLU(&c, &x, &y);
        if (dialect == 1) {
            GfPlotInts("\nPA,PU,%d,%d,PD,PU", {x, y});
        } else if (dialect == 2) {
            GfPlotText(";PE<=");
            for (int v : {x, y, 0, 0})
                GfWriteByPE(st.m_pPlotFile, v);
        }
        return 0;
    }
    // The sweep in degrees is brought into one turn: 300 to 60 gives -240 and then 120. Equal
    // angles give 360, a full circle.
    double f = arc.EndAngle() - arc.StartAngle();
    if (f <= 0.0)
        f += 360.0;
    if (f > 360.0)
        f -= 360.0;
    // Chords may stray 0.0135 drawing units from the arc. For r = 10, x is 0.99865 and theta about
    // 0.1039 radians, so a full circle takes 60.45 chords, rounded up to 61. A radius so small
    // that x drops below -1 would make acos fail, so a fixed angle is used.
    const double x = 1.0 - 0.0135 / r;
    const double theta = std::fabs(x) > 1.0 ? kPi / 8.0 : 2.0 * std::acos(x);
    // Rounding up: no chord leaves the tolerance.
    const double steps = std::ceil(Rad(f) / theta - 1e-9);
    const long n = std::max(1L, static_cast<long>(std::min(steps, kMaxArcSteps)));
    // The sweep is divided evenly, so the last chord ends on the arc's end and no short remainder
    // is left.
    const double delta = f / static_cast<double>(n);
    const double start = arc.StartAngle();
    const PnGePoint p0 = OnCircle(c, r, Rad(start));
    const PnGePoint p1 = OnCircle(c, r, Rad(start + delta));
    // The length passed on is the sum of the equal chords, which is the path really drawn, and not
    // the slightly longer true arc.
    const double pattern =
        GfGetPatternL(st.m_patternParam[0], st.m_patternParam[1],
                      p0.DistanceToIn2D(p1) * static_cast<double>(n) * 40.0, nullptr);
    GfPlotLinePattern(pattern, 0);
    st.m_nCurPen = st.m_nSelPen;
    int sx = 0, sy = 0;
    GfVDCtoPLU(&p0, &sx, &sy);
    if (dialect == 1) {
        GfPlotInts("\nPU%d,%d;PD;PA", {sx, sy});
    } else if (dialect == 2) {
        GfPlotText(";PE<=");
        GfWriteByPE(st.m_pPlotFile, sx);
        GfWriteByPE(st.m_pPlotFile, sy);
    }
    int lx = sx, ly = sy;
    for (long i = 1; i <= n; ++i) {
        const PnGePoint p = OnCircle(c, r, Rad(start + static_cast<double>(i) * delta));
        int px = 0, py = 0;
        GfVDCtoPLU(&p, &px, &py);
        if (dialect == 1) {
            // Dialect 1 writes absolute positions, and each 25th point opens a new PA command on
            // its own line so that lines stay short.
            GfPlotInts(i % 25 == 0 ? "\nPA%d,%d" : ",%d,%d", {px, py});
        } else if (dialect == 2) {
            // Dialect 2 writes offsets between positions already rounded to plotter units, so the
            // rounding errors do not add up along the arc.
            GfWriteByPE(st.m_pPlotFile, px - lx);
            GfWriteByPE(st.m_pPlotFile, py - ly);
        }
        lx = px;
        ly = py;
    }
    // The last position is kept per pen for later plotting. PenOf limits the pen number used as
    // index to 0..kPens - 1.
    st.m_lastX[pen] = lx;
    st.m_lastY[pen] = ly;
    st.m_bNewPath = 0;
    return 1;
}
