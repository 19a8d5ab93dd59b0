/*
 * Stores an elliptical arc as centre, rotation, two semi-axes and two parametric angles in
 * degrees, and draws, tests, measures, moves and exports it. PointAt turns a parametric angle into
 * a model point and Sweep tells how far the curve runs on from its start; the box, the drawn
 * chords and the distance test are built on these two. DataSet changes the values but not the box,
 * so SetMBox has to follow it, as in the constructor. Move accepts similarity matrices, and where
 * it refuses, Copy turns to a spline.
 */
#include "flatwork/VcEllipse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcSpline.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

// Gauss-Legendre nodes and weights of order 5 on [-1, 1].
constexpr double kNode[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                             0.9061798459386640};
// Each weight belongs to the node of the same index. Together they add up to 2, the length of [-1,
// 1].
constexpr double kWeight[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

// The nodes are mapped from [-1, 1] onto [a, b] and the sum is scaled by half the width. For f = 1
// on [0, 4] the weights sum to 2, and 2 * 4 / 2 gives 4.
template <class F> double Gauss5(const F& f, double a, double b) {
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kWeight[i] * f((b - a) / 2.0 * kNode[i] + (a + b) / 2.0);
    return sum * (b - a) / 2.0;
}

// Adaptive halving until the halves agree with the whole.
template <class F> double Integrate(const F& f, double a, double b, double whole, int depth) {
    // whole is the Gauss5 value the caller already has for [a, b]. Each half is passed down with
    // its own value, so no interval is evaluated twice.
    const double m = (a + b) / 2.0, left = Gauss5(f, a, m), right = Gauss5(f, m, b);
    // The tolerance is relative to the result. With <= an integral of exactly 0 stops at once, and
    // depth bounds the halving where rounding keeps the two sides apart.
    if (depth <= 0 || std::fabs(left + right - whole) <= 1e-13 * std::fabs(left + right))
        return left + right;
    return Integrate(f, a, m, left, depth - 1) + Integrate(f, m, b, right, depth - 1);
}

} // namespace

VcEllipse::VcEllipse() : Vc2DEntity(VD_ELLIPSE_TYPE) {}

VcEllipse::VcEllipse(VcPoint2D centre, double rotation, double major, double minor, double start,
                     double end)
    : Vc2DEntity(VD_ELLIPSE_TYPE) {
    // If DataSet refuses the values the ellipse keeps its initial fields, and the box is then
    // taken from those.
    DataSet(centre, rotation, major, minor, start, end);
    SetMBox();
}

VcEllipse::~VcEllipse() = default;

short VcEllipse::DataSet(VcPoint2D centre, double rotation, double major, double minor,
                         double start, double end) {
    // One value that is not finite refuses the whole set: the old ellipse stays and the result is
    // 0.
    if (!flatwork::detail::Finite({centre.x, centre.y, rotation, major, minor, start, end}))
        return 0;
    ellipse = VS_ELLIPSE{rotation, major, minor, start, end, centre};
    return 1;
}

short VcEllipse::DataGet(VcPoint2D* centre, double* rotation, double* major, double* minor,
                         double* start, double* end) const {
    *centre = ellipse.center;
    *rotation = ellipse.rotation;
    *major = ellipse.major;
    *minor = ellipse.minor;
    *start = ellipse.startAngle;
    *end = ellipse.endAngle;
    return 1;
}

// Callers step forward from startAngle by this many degrees, and HitTest takes 360 or more as the
// closed ellipse.
double VcEllipse::Sweep() const {
    return G_GBSpecificAngle(ellipse.endAngle - ellipse.startAngle);
}

// t is the parametric angle, not the polar one. With semi-axes 4 and 2 and no rotation, t = 45
// gives an offset of (2.83, 1.41), which is seen from the centre at about 26.6 degrees.
VcPoint2D VcEllipse::PointAt(double t) const {
    const double r = flatwork::detail::Radians(t);
    const VcPoint2D offset = u * (ellipse.major * std::cos(r)) + v * (ellipse.minor * std::sin(r));
    return ellipse.center + G_RotVec(ellipse.rotation, offset);
}

short VcEllipse::SetMBox() {
    // The box starts inside out, so the first point sets both corners.
    minPt.Set(1e10, 1e10);
    maxPt.Set(-1e10, -1e10);
    auto grow = [this](const VcPoint2D& p) {
        minPt.Set(std::fmin(minPt.x, p.x), std::fmin(minPt.y, p.y));
        maxPt.Set(std::fmax(maxPt.x, p.x), std::fmax(maxPt.y, p.y));
    };
    const double sweep = Sweep(), start = ellipse.startAngle;
    // A sweep of absurd angles (a damaged file) still samples within a turn.
    const int m = 2 + int(std::clamp(std::isfinite(sweep) ? sweep : 0.0, 0.0, 360.0) * 0.05);
    // m is at least 2, so the division by m - 1 holds even for a sweep of 0, and the last sample
    // falls on the end of the curve. A full turn gives 2 + 18 = 20 samples.
    for (int i = 0; i < m; ++i)
        grow(PointAt(start + i * sweep / (m - 1)));
    // The extremes in x and y where the sweep reaches them, so the box holds
    // the whole curve.
    const VcPoint2D a = G_RotVec(ellipse.rotation, u * ellipse.major);
    const VcPoint2D b = G_RotVec(ellipse.rotation, v * ellipse.minor);
    // In x the curve runs as a.x cos t + b.x sin t, which is extreme where tan t = b.x / a.x, and
    // again half a turn later; y goes the same way. With semi-axes 4 and 2 unrotated, x has its
    // extremes at 0 and 180 and y at 90 and 270.
    for (double t : {std::atan2(b.x, a.x), std::atan2(b.y, a.y)}) {
        // An extreme counts only if it lies within the sweep, measured forward from the start.
        // With start 350 and sweep 40, the angle 0 is 10 degrees on and is taken; 180 is 190 on
        // and is left out.
        for (double extreme : {flatwork::detail::Degrees(t), flatwork::detail::Degrees(t) + 180.0})
            if (VgSpecificAngle(extreme - start) <= sweep)
                grow(PointAt(extreme));
    }
    return 0;
}

namespace {

std::vector<VcPoint2D> DrawPoints(const VcEllipse& e) {
    const double sweep = e.Sweep();
    // One chord for each full 10 degrees and one more, so n is never 0 as a divisor: a sweep of 95
    // gives 10 chords and 11 points.
    const int n = 1 + int(sweep * 0.1);
    std::vector<VcPoint2D> points;
    for (int i = 0; i <= n; ++i)
        points.push_back(e.PointAt(e.ellipse.startAngle + i * sweep / n));
    return points;
}

} // namespace

short VcEllipse::Draw(VcGL* gl) {
    std::vector<VcPoint2D> points = DrawPoints(*this);
    VS_POLYLINE polyline{int(points.size()), points.data()};
    flatwork::detail::DrawPolyline(gl, &polyline, 0);
    return 0;
}

short VcEllipse::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    // Picking uses the chords that Draw shows, so the pick follows the picture and not the exact
    // curve.
    const std::vector<VcPoint2D> points = DrawPoints(*this);
    return flatwork::detail::PickPolyline(gl, mode, device, points.data(), int(points.size()), out);
}

short VcEllipse::HitTest(short flags, double tol, VcPoint2D* pa, VcPoint2D* pb, VcPoint2D* pc,
                         double* best) {
    const double a = ellipse.major, b = ellipse.minor, sweep = Sweep();
    if (flags & FW_HIT_REGION) {
        // The mapping to the unit circle below divides by both axes, so an ellipse with a
        // vanishing one is dealt with here.
        if (std::fabs(a) < 1e-12 || std::fabs(b) < 1e-12) {
            // Without area the ellipse is its chords.
            const std::vector<VcPoint2D> points = DrawPoints(*this);
            const bool window = G_RegionMode(flags) == FW_REGION_WINDOW;
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const bool in = G_LineInRegion(flags, VS_LINE{points[i], points[i + 1], 151}, *pa,
                                               *pb, *pc) != 0;
                // A window needs every chord inside and fails at the first that is not; the other
                // modes are content with the first chord that is in. Reaching the end of the loop
                // means the opposite answer.
                if (in != window)
                    return window ? FW_MISS : FW_HIT;
            }
            return window ? FW_HIT : FW_MISS;
        }
        // An affine map takes the ellipse onto the unit circle, with the
        // parametric angles as its polar angles; region tests keep their
        // answers under it.
        auto toUnit = [&](const VcPoint2D& p) {
            // The centre is taken off, the rotation undone and each axis divided out. With
            // semi-axes 4 and 2 unrotated, the point 2 above the centre lands on (0, 1).
            const VcPoint2D q = G_RotVec(-ellipse.rotation, p - ellipse.center);
            return VcPoint2D((q * u) / a, (q * v) / b);
        };
        const bool full = sweep >= 360.0;
        // The end is the start plus the sweep and is not folded back, so it stays above the start:
        // 300 with a sweep of 120 ends at 420.
        const double start = full ? 0.0 : VgSpecificAngle(ellipse.startAngle);
        const VS_ARC unit{1.0, start, start + sweep, VcPoint2D(0.0, 0.0), short(full ? 3 : 2)};
        return G_ArcInRegion(flags, unit, toUnit(*pa), toUnit(*pb), toUnit(*pc)) ? FW_HIT : FW_MISS;
    }
    // The box, widened by tol, turns far points away before the costly search, so it has to match
    // the ellipse at this time.
    if (pa->x < minPt.x - tol || pa->x > maxPt.x + tol || pa->y < minPt.y - tol ||
        pa->y > maxPt.y + tol)
        return FW_MISS;
    auto curve = [this](double t, VcPoint2D* p) {
        *p = PointAt(t);
        return true;
    };
    // The search runs from start to start + sweep without wrapping at 360; PointAt is periodic, so
    // angles beyond a turn still give the right points.
    const double start = ellipse.startAngle;
    const flatwork::detail::Nearest n =
        flatwork::detail::NearestOnCurve(curve, start, start + sweep, 180, *pa);
    return flatwork::detail::PointTestDistance(n.distance, tol, best);
}

short VcEllipse::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: Ellipse\r\n");
    AddBuffer(property, "    Center Point: (%.3f, %.3f)\r\n", ellipse.center.x, ellipse.center.y);
    AddBuffer(property, "    Rotate Angle: %.3f\r\n", ellipse.rotation);
    AddBuffer(property, "    Major Axis: %.3f\r\n", ellipse.major);
    AddBuffer(property, "    Minor Axis: %.3f\r\n", ellipse.minor);
    AddBuffer(property, "    Start Angle: %.3f\r\n", ellipse.startAngle);
    AddBuffer(property, "    End Angle: %.3f\r\n", ellipse.endAngle);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcEllipse::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                 const char* status, uint32_t) {
    using flatwork::detail::IgesNumber;
    // The conic is written in standard position, centred on the origin with
    // its major axis along x (form 1, ellipse), and placed by a 124 matrix:
    // coefficients of an ellipse far from the origin would lose the digits
    // that place it, and readers take the x axis for the major one. With the
    // minor semi-axis the longer, the frame turns by a quarter: the point
    // R(rot) (a cos t, b sin t) is R(rot + 90) (b sin t, -a cos t).
    const double a = ellipse.major, b = ellipse.minor;
    // Sizes are compared without sign, and equal axes are not swapped.
    const bool swapped = std::fabs(b) > std::fabs(a);
    const double rotation = ellipse.rotation + (swapped ? 90.0 : 0.0);
    const double big = swapped ? b : a, small = swapped ? a : b;
    // Gives a point in the frame that the matrix places. With a = 2 and b = 5 the axes are swapped
    // and the angle 0 gives (0, -2); the extra quarter turn takes it to (2, 0), where the curve
    // starts.
    auto local = [&](double degrees) {
        const double t = flatwork::detail::Radians(degrees);
        return swapped ? VcPoint2D(b * std::sin(t), -a * std::cos(t))
                       : VcPoint2D(a * std::cos(t), b * std::sin(t));
    };
    const VcPoint2D s = local(ellipse.startAngle), e = local(ellipse.endAngle);
    // The matrix is written before the conic because the conic's entry refers to it by the number
    // returned here; 0 means none is needed.
    uint32_t matrix = 0;
    const double turn = VgSpecificAngle(rotation);
    // An angle within rounding of 0 or of 360 counts as no turn. A rotation of 270 with swapped
    // axes, for instance, comes to 360.
    const bool turned = std::fabs(turn) > 1e-12 && std::fabs(turn - 360.0) > 1e-12;
    if (turned || ellipse.center.x != 0.0 || ellipse.center.y != 0.0)
        matrix = flatwork::detail::WriteIgesPlacement(dir, param, dirSeq, paramSeq,
                                                      turned ? rotation : 0.0, ellipse.center);
    // The equation x²/big² + y²/small² = 1 multiplied by both squares, as A x² + C y² + F = 0. For
    // 5 and 2 this is 4, 25 and -100, and the point (5, 0) gives 100 - 100 = 0.
    const double A = small * small, C = big * big, F = -big * big * small * small;
    flatwork::detail::IgesParams p;
    // The coefficients go out in the order A to F; B, D and E are 0 because the conic is centred
    // with its axes along x and y. Then come the plane's z and the start and end points.
    p.Line({"104,", IgesNumber(A) + ",", IgesNumber(0.0) + ","});
    p.Line({IgesNumber(C) + ",", IgesNumber(0.0) + ",", IgesNumber(0.0) + ","});
    p.Line({IgesNumber(F) + ",", IgesNumber(0.0) + ",", IgesNumber(s.x) + ","});
    p.Line({IgesNumber(s.y) + ",", IgesNumber(e.x) + ",", IgesNumber(e.y) + ";"});
    flatwork::detail::IgesEntry entry{104, "ELLIPSE", status};
    entry.matrix = matrix;
    entry.form = 1;
    return flatwork::detail::WriteIges(dir, param, dirSeq, paramSeq, this, entry, p);
}

unsigned VcEllipse::CalcLength(double, double& length) {
    const double a = ellipse.major, b = ellipse.minor;
    // The length of the derivative by t, which needs t in radians. Centre and rotation do not
    // enter, as neither changes a length.
    auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
    const double t0 = flatwork::detail::Radians(ellipse.startAngle),
                 t1 = t0 + flatwork::detail::Radians(Sweep());
    // Short pieces first, each halved until its halves agree.
    const int pieces = 4 * (1 + int(Sweep() / 90.0));
    length = 0.0;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = t0 + (t1 - t0) * i / pieces, a1 = t0 + (t1 - t0) * (i + 1) / pieces;
        length += Integrate(speed, a0, a1, Gauss5(speed, a0, a1), 30);
    }
    return 0;
}

short VcEllipse::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    const short kind = VgCheckNormalMatrix(m, &scale, &angle);
    // A matrix that is no similarity leaves the ellipse's own values alone and only carries the
    // box corners along. Copy takes the 1 as its sign to go over to a spline.
    if (kind == 0) {
        const VcPoint2D p = flatwork::detail::Apply(m, minPt),
                        q = flatwork::detail::Apply(m, maxPt);
        minPt.Set(std::fmin(p.x, q.x), std::fmin(p.y, q.y));
        maxPt.Set(std::fmax(p.x, q.x), std::fmax(p.y, q.y));
        return 1;
    }
    attrib.width *= scale;
    ellipse.major *= scale;
    ellipse.minor *= scale;
    ellipse.center = flatwork::detail::Apply(m, ellipse.center);
    if (kind == 1) {
        ellipse.rotation = VgSpecificAngle(ellipse.rotation + angle);
    } else {
        // A mirror turns the axis to angle - rotation and runs the curve the
        // other way: the parametric angles change sign and swap.
        ellipse.rotation = VgSpecificAngle(angle - ellipse.rotation);
        // Start 30 and end 90 become 270 and 330, so the sweep of 60 is kept. The new start waits
        // in a local because the new end still needs the old startAngle.
        const double start = VgSpecificAngle(-ellipse.endAngle);
        ellipse.endAngle = VgSpecificAngle(-ellipse.startAngle);
        ellipse.startAngle = start;
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcEllipse::Copy(double (*m)[3]) {
    const VS_ELLIPSE& e = ellipse;
    auto* copy = new VcEllipse(e.center, e.rotation, e.major, e.minor, e.startAngle, e.endAngle);
    if (copy->Move(m) == 0) {
        copy->SetAttrib(attrib);
        return copy;
    }
    delete copy;
    // The spline is made from the ellipse in its present place and is moved afterwards. If the
    // conversion gives nothing, Copy returns null, and callers have to expect that.
    VS_SPLINE* record = G_ConvElpsToSpline(ellipse);
    if (!record)
        return nullptr;
    auto* spline = new VcSpline(record);
    spline->SetAttrib(attrib);
    spline->Move(m);
    return spline;
}

short VcEllipse::Trim(short, VcPoint2D*) {
    return 0;
}
