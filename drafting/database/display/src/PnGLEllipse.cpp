// Ellipses, filled arcs (dots of dimensions) and filled triangles (arrow
// heads, triangulated fills), and arcs with a drawing width, on every
// output.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "pnstore/PnGLBand.h"
#include "PnGLWalk.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Most points of one flattened curve or hatch.
constexpr long kMaxPoints = 1L << 16;

bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Colour -5 is kept off OpenGL even while it is active, so such figures take the pixel path.
bool GLActive(short colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// Looks at x and y alone; z plays no part in this flat drawing.
bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The ellipse's points at n equal steps of its parametric sweep.
std::vector<PnGePoint> EllipsePoints(const PnGeEllipse& e, long n) {
    // The angles are in degrees, and n must be at least 1 because it divides the sweep. Both ends
    // are included, so n steps give n + 1 points.
    const double f = GfGBSpecificAngle(e.EndAngle() - e.StartAngle());
    std::vector<PnGePoint> pts;
    for (long i = 0; i <= n; ++i)
        pts.push_back(
            e.GetPtFromAngle(e.StartAngle() + f * static_cast<double>(i) / static_cast<double>(n)));
    return pts;
}

// Pixels of a filled polygon (device units) in the colour's brush.
void FillPixels(PnGL& gl, const std::vector<dvp::DvPointF>& pts, short colour) {
    // Fewer than three points enclose no area, so nothing is filled.
    if (!gl.m_pDC || pts.size() < 3)
        return;
    pngl::FillScope scope(gl, colour);
    const int count = static_cast<int>(pts.size());
    gl.m_pDC->FillPolygons(pts.data(), &count, 1);
}

// The chord side of an open arc: points p with side(p) >= 0 belong to the
// segment between the arc and its chord.
struct ChordSide {
    explicit ChordSide(const PnGeArc& arc) {
        full = arc.ArcType() == kPeCircle || arc.Sweep() >= 360.0 - gvGeoTol;
        a = arc.StartPt();
        const PnGePoint b = arc.EndPt();
        d = b - a;
        const PnGePoint m = arc.MidPt();
        // The cross product of the chord with the arc's midpoint fixes which side counts as
        // positive. For the upper half circle from (1,0) to (-1,0), d = (-2,0) and the midpoint
        // (0,1) gives -2, so sign is -1; then (0,0.5) yields 1 and (0,-0.5) yields -1.
        sign = (d.x * (m.y - a.y) - d.y * (m.x - a.x)) >= 0.0 ? 1.0 : -1.0;
    }
    double operator()(double x, double y) const {
        // The value grows in proportion to the distance from the chord, which lets DrawFillArcS
        // find the crossing by linear interpolation.
        return full ? 1.0 : sign * (d.x * (y - a.y) - d.y * (x - a.x));
    }
    bool full = true;
    PnGePoint a;
    PnGeVector d;
    double sign = 1.0;
};

} // namespace

// ---- ellipses --------------------------------------------------------------------

short PnGL::DrawEllipse(const PnGeEllipse& e, short colour, PnDbLinetypeTableRecord*, double width,
                        double scale) {
    if (colour == -10)
        return 0;
    const double f = GfGBSpecificAngle(e.EndAngle() - e.StartAngle());
    // A NaN or infinite value would spoil the step count below, so the ellipse is skipped and
    // still reported as handled.
    if (!std::isfinite(f) || !Finite(e.CenterPt()) || !std::isfinite(e.RadiusX()) ||
        !std::isfinite(e.RadiusY()))
        return 1;
    // One step per started ten degrees or so: a sweep of 95 gives 10 steps and 360 gives 37. The
    // added 1 keeps n from being zero.
    const long n = static_cast<long>(f / 10.0) + 1;
    if (Plotting()) {
        // Chords within the plotter's tolerance of the curve.
        const double r = std::max(std::fabs(e.RadiusX()), std::fabs(e.RadiusY()));
        // Comes from the gap between a chord and its arc, r * (1 - cos(theta / 2)) = 0.0135. For r
        // = 10 theta is about 0.104, so a full turn needs 61 steps. Below a radius of 0.00675 c
        // drops under -1, where acos has no value, and pi / 8 is used.
        const double c = 1.0 - 0.0135 / std::max(r, 1e-12);
        const double theta = std::fabs(c) > 1.0 ? kPi / 8.0 : 2.0 * std::acos(c);
        const double k = std::ceil(f * kPi / 180.0 / theta);
        // A huge radius rounds c to 1 and theta to 0, making k infinite. That is caught before the
        // cast, and the coarse count n then serves as the minimum.
        const long steps = std::clamp(std::isfinite(k) ? static_cast<long>(k) : 1L, 1L, kMaxPoints);
        const std::vector<PnGePoint> pts = EllipsePoints(e, std::max(steps, n));
        for (std::size_t i = 1; i < pts.size(); ++i)
            PLULine(PnGeLine(pts[i - 1], pts[i], kPeSegment), colour, nullptr, width, scale);
        return 1;
    }
    const std::vector<PnGePoint> pts = EllipsePoints(e, n);
    if (GLActive(colour)) {
        SetGLAttrib(colour, nullptr, width, scale);
        pngl::GLShape(GL_LINE_STRIP, pts.data(), pts.size());
        return 1;
    }
    if (!m_pDC)
        return 1;
    dvp::DvPen* old = GetPen(colour, width, dvp::DV_PS_SOLID);
    std::vector<dvp::DvPoint> pending;
    auto px = [&](const PnGePoint& p) {
        long x = 0, y = 0;
        VDCtoDC(p, x, y);
        return dvp::DvPoint{static_cast<int>(x), static_cast<int>(y)};
    };
    // Sends the collected run as one polyline. A run of fewer than two points is dropped, and the
    // list is emptied either way.
    auto flush = [&]() {
        if (pending.size() >= 2)
            m_pDC->Polyline(pending.data(), static_cast<int>(pending.size()));
        pending.clear();
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        PnGePoint a, b;
        // The result bits split the curve into visible runs: 2 means it has just entered the view,
        // so a new run starts; 4 means it leaves, so the run ends.
        const long v = DDAClip(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, a, b);
        if (!(v & 1))
            continue;
        if (v & 2)
            pending.clear();
        // Just the chord's start is stored, because its end is the start of the next chord. The
        // end is added where a run stops, at the border or at the last point.
        pending.push_back(px(a));
        if ((v & 4) || i + 1 == pts.size()) {
            pending.push_back(px(b));
            flush();
        }
    }
    // Puts back the pen that GetPen replaced.
    FreePen(old);
    return 1;
}

short PnGL::DrawEllipse(PnGeEllipse e, const PnGeMatrix& m, short colour,
                        PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return 0;
    width = pngl::MatrixWidth(width, m);
    // Xform may hand back a different entity, so the result is drawn by its own kind through
    // DrawEntity. A returned object other than e is owned and deleted here; e itself lives on the
    // stack and must not be.
    PnGeEntity* moved = e.Xform(m);
    if (!moved || moved == &e)
        return DrawEllipse(e, colour, linetype, width, scale);
    const std::unique_ptr<PnGeEntity> curve(moved);
    return DrawEntity(*curve, colour, linetype, width, scale);
}

// ---- filled arcs -------------------------------------------------------------

void PnGL::DrawFillArc(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                       double width, double scale) {
    if (colour == -10)
        return;
    const PnGeMatrix m = m_matrix;
    double s = 1.0, angle = 0.0;
    const PnGeMatrix::TYPE kind = m.CheckNormal(s, angle);
    if (kind == PnGeMatrix::kNotNormal) {
        DrawFillArc(m, arc, colour, linetype, width, scale);
        return;
    }
    PnGeArc copy = arc;
    copy.SetRadius(arc.Radius() * s);
    if (arc.ArcType() != kPeCircle) {
        // Mirroring reverses the direction of travel, so start and end swap as well: with angle =
        // 180, an arc from 0 to 90 becomes one from 180 - 90 = 90 to 180 - 0 = 180. A rotation
        // just adds the angle to both.
        if (kind == PnGeMatrix::kRotation)
            copy.SetAngles(GfSpecificAngle(arc.StartAngle() + angle),
                           GfSpecificAngle(arc.EndAngle() + angle));
        else
            copy.SetAngles(GfSpecificAngle(angle - arc.EndAngle()),
                           GfSpecificAngle(angle - arc.StartAngle()));
    }
    DrawFillArcS(copy, colour, linetype, width, scale);
}

// While the matrix keeps circles circular, the arc is rebuilt with a new radius, angles and centre
// and filled. Otherwise the points of its outline are transformed one by one.
void PnGL::DrawFillArc(const PnGeMatrix& m, const PnGeArc& arc, short colour,
                       PnDbLinetypeTableRecord* linetype, double width, double scale) {
    if (colour == -10)
        return;
    double s = 1.0, angle = 0.0;
    const PnGeMatrix::TYPE kind = m.CheckNormal(s, angle);
    if (kind != PnGeMatrix::kNotNormal) {
        PnGeArc copy = arc;
        copy.SetRadius(arc.Radius() * s);
        if (arc.ArcType() != kPeCircle) {
            if (kind == PnGeMatrix::kRotation)
                copy.SetAngles(GfSpecificAngle(arc.StartAngle() + angle),
                               GfSpecificAngle(arc.EndAngle() + angle));
            else
                copy.SetAngles(GfSpecificAngle(angle - arc.EndAngle()),
                               GfSpecificAngle(angle - arc.StartAngle()));
        }
        // The centre goes through the whole matrix, which brings in the translation that the scale
        // and angle leave out.
        copy.SetCenterPt(m * arc.CenterPt());
        DrawFillArcS(copy, colour, linetype, width, scale);
        return;
    }
    // A sheared dot: its outline only.
    double start = arc.StartAngle();
    double end = arc.EndAngle();
    // An arc running through 0 degrees gets its end moved up a turn, so the loop can count
    // upwards: 350 to 20 becomes 350 to 380.
    if (end < start)
        end += 360.0;
    std::vector<PnGePoint> pts;
    // A point every 6 degrees, stopping before the end angle: 0 to 360 gives 60 points, the last
    // at 354. DrawLines joins the last point to the first, and the cap of 70 bounds the loop for
    // odd angles.
    for (double a = start; pts.size() < 70; a += 6.0) {
        pts.push_back(arc.GetPtFromAngle(a));
        if (!(a + 6.0 < end))
            break;
    }
    pts.push_back(pts.back());
    DrawLines(static_cast<int>(pts.size()), pts.data(), m, colour, linetype, width, scale);
}

// Expects an arc whose radius and angles are already transformed. Plotting comes first, then
// OpenGL, and pixels are the fallback.
void PnGL::DrawFillArcS(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                        double width, double scale) {
    if (colour == -10)
        return;
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    if (!Finite(c) || !std::isfinite(r))
        return;
    if (Plotting()) {
        if (r < gvMathTol)
            return;
        DrawArc(arc, colour, linetype, width, scale);
        // A zigzag over the rows of the segment (the disc for a circle),
        // only where the view is.
        const ChordSide side(arc);
        const double top = std::min(c.y + r - 0.1, m_clipMax.y);
        // Rows lie 0.1 apart, so the height 2r holds 20r of them.
        const long rows = static_cast<long>(std::floor(20.0 * r));
        // Jumps over rows above the view rather than testing them one by one. With the centre at
        // 0, r = 10 and the view's top at 4.9, about 50 rows are skipped and the first one lies
        // near y = 4.9.
        const double skip = top < c.y + r - 0.1 ? std::floor((c.y + r - 0.1 - top) / 0.1) : 0.0;
        std::vector<PnGePoint> zig;
        long i = static_cast<long>(std::min(skip, static_cast<double>(rows)));
        for (; i < rows && static_cast<long>(zig.size()) < kMaxPoints; ++i) {
            const double y = c.y + r - 0.1 * static_cast<double>(i + 1);
            if (!(y > c.y - r + 0.01) || y < m_clipMin.y)
                break;
            // Half the row's length by Pythagoras. Rounding can push the difference slightly below
            // zero near the rim, hence the max.
            const double h = std::sqrt(std::max(0.0, r * r - (y - c.y) * (y - c.y)));
            double xl = c.x - h, xr = c.x + h;
            if (!side.full) {
                // Cut the row at the chord's line.
                const double dl = side(xl, y), dr = side(xr, y);
                if (dl < 0.0 && dr < 0.0)
                    continue;
                if (dl < 0.0 || dr < 0.0) {
                    // Finds where the side value crosses zero: dl = -1 and dr = 3 give a quarter
                    // of the way from xl. The signs differ here, so the divisor is not zero.
                    const double x = xl + (xr - xl) * dl / (dl - dr);
                    (dl < 0.0 ? xl : xr) = x;
                }
            }
            // Alternating between right and left ends lets one continuous path cover the area,
            // with no jump back for each row.
            zig.emplace_back(i % 2 == 0 ? xr : xl, y, 0.0);
        }
        for (std::size_t k = 1; k < zig.size(); ++k)
            PLULine(PnGeLine(zig[k - 1], zig[k], kPeSegment), colour);
        return;
    }
    if (GLActive(colour)) {
        DrawFillArcByOpenGL(arc, colour, linetype, width, scale);
        return;
    }
    if (!m_pDC || ArcClipRectangle(arc) == 0)
        return;
    // The filled segment of the arc (the disc of a circle) in pixels, to
    // the fraction of a pixel.
    const double rho = std::max(0.5, r * m_screenRatio);
    const dvp::DvPointF cp = pngl::DeviceF(*this, c);
    // Chosen so that rho * (1 - cos(step)) is a quarter of a pixel: a radius of 50 pixels gives
    // about 0.1, or some 63 steps a turn. The lower limit holds huge radii to about 4096 steps.
    const double step = std::max(std::acos(1.0 - 0.25 / std::max(rho, 0.5)), kTwoPi / 4096.0);
    double s = 0.0, e = kTwoPi;
    if (arc.ArcType() != kPeCircle)
        arc.GetThetaes(s, e);
    std::vector<dvp::DvPointF> pts;
    for (long k = 0;; ++k) {
        // Computed from k instead of being added up, so rounding errors do not pile up over the
        // sweep.
        const double a = s + static_cast<double>(k) * step;
        if (!(a < e))
            break;
        pts.push_back({cp.x + rho * std::cos(a), cp.y - rho * std::sin(a)});
    }
    // The end point is added exactly, whatever the step. The polygon then closes along the chord.
    // Sine is subtracted because device y grows downwards.
    pts.push_back({cp.x + rho * std::cos(e), cp.y - rho * std::sin(e)});
    FillPixels(*this, pts, colour);
}

void PnGL::DrawFillArcByOpenGL(const PnGeArc& arc, short colour, PnDbLinetypeTableRecord* linetype,
                               double width, double scale) {
    if (ArcClipRectangle(arc) == 0)
        return;
    SetGLAttrib(colour, linetype, width, scale);
    const PnGePoint c = arc.CenterPt();
    const double r = arc.Radius();
    double five = 0.0;
    DLtoVDL(5, five);
    double a = kPi / 360.0;
    // Starts at half a degree and halves until the rise over one step is no more than five device
    // units in drawing units. The 1e-9 limit ends the loop for extreme radii.
    while (r * (1.0 - std::cos(a)) > five && a > 1e-9)
        a /= 2.0;
    double s = 0.0, e = kTwoPi;
    if (arc.ArcType() != kPeCircle) {
        s = arc.StartAngle() * kPi / 180.0;
        e = arc.EndAngle() * kPi / 180.0;
        if (e < s)
            e += kTwoPi;
    }
    const double f = e - s;
    double step = a;
    // Holds the count between 5 and 50 steps. As a is at most half a degree, a sweep above 25
    // degrees gets 50 steps, full circles included.
    if (f < 5.0 * a)
        step = f / 5.0;
    else if (f > 50.0 * a)
        step = f / 50.0;
    // An arc with no sweep has a zero step, with which the loop below would not advance.
    if (!(step > 0.0))
        return;
    // A disc cut by a chord is convex, as GL_POLYGON requires.
    glBegin(GL_POLYGON);
    for (long k = 0;; ++k) {
        const double phi = s + static_cast<double>(k) * step;
        if (!(phi < e))
            break;
        glVertex2d(c.x + r * std::cos(phi), c.y + r * std::sin(phi));
    }
    glVertex2d(c.x + r * std::cos(e), c.y + r * std::sin(e));
    glEnd();
}

// ---- filled triangles ------------------------------------------------------------

void PnGL::DrawFillTriangle(const PnGeMatrix& m, const PnGePoint& a, const PnGePoint& b,
                            const PnGePoint& c, short colour, PnDbLinetypeTableRecord* linetype,
                            double width, double scale) {
    if (colour == -10)
        return;
    DrawFillTriangleS(m * a, m * b, m * c, colour, linetype, width, scale);
}

void PnGL::DrawFillTriangle(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c,
                            short colour, PnDbLinetypeTableRecord* linetype, double width,
                            double scale) {
    if (colour == -10)
        return;
    DrawFillTriangleS(a, b, c, colour, linetype, width, scale);
}

// The corners must already be in their final drawing coordinates; the matrix overload transforms
// them before calling this.
void PnGL::DrawFillTriangleS(const PnGePoint& a, const PnGePoint& b, const PnGePoint& c,
                             short colour, PnDbLinetypeTableRecord* linetype, double width,
                             double scale) {
    if (colour == -10 || !Finite(a) || !Finite(b) || !Finite(c))
        return;
    // Drawn when a corner is inside the view, or else when the triangle
    // still meets it (one that covers the view has no corner inside).
    if (!ClipRectangle3Pts(m_clipMin, m_clipMax, a, b, c) &&
        pngl::ClipToBox({a, b, c}, m_clipMin, m_clipMax).empty())
        return;
    if (Plotting()) {
        const PnGePoint V[3] = {a, b, c};
        // For the plotter, a and b are taken as the base and c as the tip over its middle, as in
        // an arrow head. The offsets below assume the two long sides are equal.
        const double base = a.DistanceToIn2D(b);
        const PnGePoint mid((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
        const double h = c.DistanceToIn2D(mid);
        // Both lengths are divisors further on, directly or through t, so a flat triangle is
        // dropped first.
        if (h < gvMathTol || base < gvMathTol)
            return;
        const double t = (base / 2.0) / h;
        // t is the tangent of half the tip angle and u that of a quarter of it. k0 is then how far
        // a base corner moves along its side when the sides shift in by 0.1. Base 2 and height 1
        // give t = 1, u = 0.414 and k0 = 0.241.
        const double u = (std::sqrt(t * t + 1.0) - 1.0) / t;
        const double k0 = 0.1 * (1.0 + u) / (1.0 - u);
        const double k[3] = {k0, k0, 0.1 / t};
        const double step = 2.0 * k0;
        PnGeVector D[3], N[3];
        for (int i = 0; i < 3; ++i) {
            D[i] = (V[(i + 1) % 3] - V[i]).Normal();
            // The left-hand normal, which points into the triangle when a, b, c run
            // counterclockwise.
            N[i] = PnGeVector(-D[i].y, D[i].x, 0.0);
        }
        // The first four points are the outline itself, beginning and ending at the tip; the
        // spiral continues from there.
        std::vector<PnGePoint> pts{c, a, b, c};
        double B = base;
        // The spiral runs inward until the base is used up.
        for (long i = 3; B / 2.0 > 0.1 && i < kMaxPoints; ++i) {
            const int j = static_cast<int>(i % 3);
            // Each new corner is the one from a turn earlier, three points back in the finished
            // list, moved along and in from its side.
            pts.push_back(pts[static_cast<std::size_t>(i - 2)] + D[j] * k[j] + N[j] * 0.1);
            // After the tip a turn is complete and the base is shorter by 2 * k0. With base 2 and
            // k0 = 0.241 it shrinks by 0.483 a turn, so four turns leave 0.069 and the loop ends.
            if (j == 2)
                B -= step;
        }
        for (std::size_t i = 1; i < pts.size(); ++i)
            PLULine(PnGeLine(pts[i - 1], pts[i], kPeSegment), colour);
        return;
    }
    if (GLActive(colour)) {
        SetGLAttrib(colour, linetype, width, scale);
        const PnGePoint corners[3] = {a, b, c};
        pngl::GLShape(GL_POLYGON, corners, 3);
        return;
    }
    FillPixels(*this, {pngl::DeviceF(*this, a), pngl::DeviceF(*this, b), pngl::DeviceF(*this, c)},
               colour);
}

// ---- wide arcs -----------------------------------------------------------------

short PnGL::DrawArcByWidth(const PnGeArc& arc, short colour, double width) {
    if (colour == -10)
        return 0;
    long px = 0;
    VDLtoDL(width, px);
    // Widths under five pixels are halved on the painting path alone; OpenGL and plotting keep the
    // full value.
    if (px < 5 && !gvDisplay.m_bGLActive && !Plotting())
        width /= 2.0;
    const PnGeArc copy = arc;
    if (ArcClipRectangle(copy) == 0)
        return 0;
    const PnGePoint S = copy.StartPt(), E = copy.EndPt(), C = copy.CenterPt();
    const PnGePoint M = copy.PointAtParam(0.5);
    // With the width held to the diameter, half of it cannot exceed the radius, so the inner
    // points stop at the centre and do not come out on the other side.
    const double w = std::min(std::fabs(width), 2.0 * copy.Radius());
    auto toward = [&](const PnGePoint& p) {
        const PnGeVector u = C - p;
        const double l = std::hypot(u.x, u.y);
        // A point lying on the centre has no direction; the zero vector avoids dividing by zero
        // and leaves it in place.
        return l > 0.0 ? u / l : PnGeVector(0.0, 0.0, 0.0);
    };
    PnGePoint in[3], out[3];
    const PnGePoint P[3] = {S, E, M};
    for (int i = 0; i < 3; ++i) {
        // Start, end and middle are shifted half the width inwards and outwards, giving three
        // points for each rim. A radius of 10 with width 4 has its rims at 8 and 12.
        in[i] = P[i] + toward(P[i]) * (w / 2.0);
        out[i] = P[i] - toward(P[i]) * (w / 2.0);
    }
    PnGeArc arcs[2];
    short valid[2] = {0, 0};
    valid[0] = arcs[0].Set(in[0], in[1], in[2], kPeArc);
    valid[1] = arcs[1].Set(out[0], out[1], out[2], kPeArc);
    // Where no arc fits the three points, a zero-radius arc at the shifted end point stands in.
    // The valid flags go along to GfDrawWideArcBand, so it can tell such a rim from a real one.
    if (!valid[0])
        arcs[0] = PnGeArc(in[1], 0.0, kPeArc);
    if (!valid[1])
        arcs[1] = PnGeArc(out[1], 0.0, kPeArc);
    if (GLActive(colour)) {
        SetGLAttrib(colour, nullptr, 0.0, 1.0);
        GfDrawWideArcBand(arcs, valid, this, 1, colour);
    } else {
        // The fill scope stays open while the band is drawn, so the call has to remain inside this
        // block.
        pngl::FillScope scope(*this, colour);
        GfDrawWideArcBand(arcs, valid, this, 0, colour);
    }
    return 1;
}
