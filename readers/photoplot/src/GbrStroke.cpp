/*
 * Draws Gerber strokes and discs as filled outlines, at least about one device pixel wide, instead
 * of as pen lines. A pen becomes a tip, and each Draw turns its geometry and tip into closed rings
 * of points, which go to the view as filled loops. The chord tolerance follows the view's scale,
 * so outlines are computed again at each drawing. Moving an entity must move its tip too, or the
 * swept shape no longer fits the geometry. The box code at the end works from true sizes, without
 * the pixel minimum.
 */
#include "GbrStroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/VcGL.h"
#include "corvane/VgGeom2D.h"

namespace photoplot::detail {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

VcPoint2D Polar(const VcPoint2D& c, double r, double radians) {
    return VcPoint2D(c.x + r * std::cos(radians), c.y + r * std::sin(radians));
}

// Positive degrees turn counter-clockwise: 90 takes (1, 0) to (0, 1). The early return keeps
// unturned corners exact, with no rounding from the sine and cosine.
VcPoint2D Turned(const VcPoint2D& p, double degrees) {
    if (degrees == 0.0)
        return p;
    const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    return VcPoint2D(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Chords of a curve of that sweep (radians) and radius that stay within tol
// of it.
int Steps(double sweep, double radius, double tol) {
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through to the
    // conversion to int.
    if (!(sweep > 0.0) || !std::isfinite(sweep) || !(radius > 0.0) || !std::isfinite(radius))
        return 1;
    // A chord spanning the angle s leaves its arc by r(1 - cos(s/2)); setting that equal to tol
    // gives this step. With radius 10 and tol 0.05 the step is about 0.2 radians, so a full circle
    // takes 32 chords. A radius of tol or less uses quarter turns, because the argument of acos
    // could fall below -1.
    const double step = radius > tol ? 2.0 * std::acos(1.0 - tol / radius) : kPi / 2.0;
    // The clamp comes before the conversion: a vanishing step makes the quotient infinite, and
    // that becomes 4096.
    return int(std::clamp(std::ceil(sweep / step), 1.0, 4096.0));
}

// Points along the arc about c from a0 sweeping by sweep (radians, either
// sense), both ends included.
void ArcPoints(const VcPoint2D& c, double r, double a0, double sweep, double tol,
               std::vector<VcPoint2D>* out) {
    const int n = Steps(std::fabs(sweep), r, tol);
    for (int i = 0; i <= n; ++i)
        out->push_back(Polar(c, r, a0 + sweep * i / n));
}

void CirclePoints(const VcPoint2D& c, double r, double tol, std::vector<VcPoint2D>* out) {
    // At least 8 chords, so that a tiny circle still looks round. The loop stops before n because
    // that point would be the first one again.
    const int n = std::max(8, Steps(2.0 * kPi, r, tol));
    for (int i = 0; i < n; ++i)
        out->push_back(Polar(c, r, 2.0 * kPi * i / n));
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when the points
// lie on one line.
double Cross(const VcPoint2D& o, const VcPoint2D& a, const VcPoint2D& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise (monotone chain).
std::vector<VcPoint2D> Hull(std::vector<VcPoint2D> p) {
    // Both passes of the chain rely on this order, by x and then by y; it also puts equal points
    // side by side.
    std::sort(p.begin(), p.end(), [](const VcPoint2D& a, const VcPoint2D& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    if (p.size() < 3)
        return p;
    std::vector<VcPoint2D> h(2 * p.size());
    size_t k = 0;
    for (const VcPoint2D& q : p) {
        // Popping on zero as well as on right turns drops duplicates and points in the middle of
        // an edge, so only true corners stay.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], q) <= 0.0)
            --k;
        h[k++] = q;
    }
    // The way back builds the upper chain. The bound lower keeps it from popping the last point of
    // the lower chain, where the two join.
    for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        const VcPoint2D& q = p[i - 1];
        while (k >= lower && Cross(h[k - 2], h[k - 1], q) <= 0.0)
            --k;
        h[k++] = q;
    }
    // The upper chain ends on the starting point, which is dropped here. Points all on one line
    // leave two points, so callers test for at least three before filling.
    h.resize(k - 1);
    return h;
}

// The outline of a tip of a size at least pixel about the origin (not for
// bars, whose outline depends on the stroke).
std::vector<VcPoint2D> TipOutline(const GbrTip& tip, double pixel, double tol) {
    const double w = std::max(tip.w, pixel), h = std::max(tip.h, pixel);
    std::vector<VcPoint2D> out;
    switch (tip.shape) {
    case 'R':
        out = {VcPoint2D(-w / 2, -h / 2), VcPoint2D(w / 2, -h / 2), VcPoint2D(w / 2, h / 2),
               VcPoint2D(-w / 2, h / 2)};
        break;
    case 'O':
        // Equal sides make a plain circle, which needs no turning and so returns before the
        // rotation at the end.
        if (std::fabs(w - h) < 1e-9) {
            CirclePoints(VcPoint2D(), w / 2, tol, &out);
            return out;
        }
        if (w > h) {
            // Two half circles, and the straight sides come from joining their ends. For w = 4 and
            // h = 2 they have radius 1 about x = 1 and x = -1, both running counter-clockwise.
            const double s = (w - h) / 2;
            ArcPoints(VcPoint2D(s, 0), h / 2, -kPi / 2, kPi, tol, &out);
            ArcPoints(VcPoint2D(-s, 0), h / 2, kPi / 2, kPi, tol, &out);
        } else {
            const double s = (h - w) / 2;
            ArcPoints(VcPoint2D(0, s), w / 2, 0.0, kPi, tol, &out);
            ArcPoints(VcPoint2D(0, -s), w / 2, kPi, kPi, tol, &out);
        }
        break;
    case 'P':
        // A polygon needs three vertices; with fewer it falls through to the circle of diameter w.
        if (tip.vertices >= 3) {
            for (int i = 0; i < tip.vertices; ++i)
                out.push_back(Polar(VcPoint2D(), w / 2, 2.0 * kPi * i / tip.vertices));
            break;
        }
        [[fallthrough]];
    default:
        CirclePoints(VcPoint2D(), w / 2, tol, &out);
        return out;
    }
    for (VcPoint2D& p : out)
        p = Turned(p, tip.rotation);
    return out;
}

// Any letter not listed counts as round. A 'P' with too few vertices does not, although its
// outline is a circle: its arcs take the chord by chord path.
bool Round(const GbrTip& tip) {
    return tip.shape != 'R' && tip.shape != 'O' && tip.shape != 'P' && tip.shape != 'B';
}

// Model units a device pixel covers; 0 when the view has no scale.
double PixelOf(VcGL* gl) {
    const double k = gl ? gl->view.SCALE / gl->view.INITSCALE : 0.0;
    return k > 0.0 && std::isfinite(k) ? k : 0.0;
}

// The rings as one region (even-odd), in the entity's colour.
short Fill(VcGL* gl, uint32_t colour, std::vector<std::vector<VcPoint2D>>& rings) {
    // The loops only point into the rings, so the rings must stay unchanged until the fill call
    // returns.
    std::vector<VS_POLYLINE> loops;
    for (std::vector<VcPoint2D>& r : rings)
        loops.push_back(VS_POLYLINE{int(r.size()), r.data()});
    gl->SettingPen(0, 0, colour);
    return gl->DrawFilledLoops(loops.data(), int(loops.size()));
}

// A copy of the entity moved by the matrix (with its tip), or null when the
// matrix moves nothing.
template <class Entity> Vc2DEntity* CopyMoved(const Entity& e, double (*m)[3]) {
    // The new object has the entity's own class, so a copy draws the way its source does. The
    // caller owns it and must allow for null.
    auto* copy = new Entity(e);
    if (copy->Move(m) != 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

short FillOne(VcGL* gl, uint32_t colour, std::vector<VcPoint2D> ring) {
    std::vector<std::vector<VcPoint2D>> rings{std::move(ring)};
    return Fill(gl, colour, rings);
}

} // namespace

// Half the tip's extent along x and y after its rotation, for growing boxes. A 4 by 2 rectangle
// turned by 90 degrees gives (1, 2).
VcPoint2D GbrTip::Reach() const {
    switch (shape) {
    case 'R':
    case 'O': {
        const double c = std::fabs(std::cos(rotation * kDeg)),
                     s = std::fabs(std::sin(rotation * kDeg));
        if (shape == 'R')
            return VcPoint2D((c * w + s * h) / 2, (s * w + c * h) / 2);
        // The straight part turned, and the round ends about it.
        const double r = std::min(w, h) / 2, l = std::fabs(w - h) / 2;
        return w >= h ? VcPoint2D(c * l + r, s * l + r) : VcPoint2D(s * l + r, c * l + r);
    }
    case 'P':
        if (vertices >= 3) {
            VcPoint2D reach;
            for (int i = 0; i < vertices; ++i) {
                const VcPoint2D p =
                    Polar(VcPoint2D(), w / 2, (rotation * kDeg) + 2.0 * kPi * i / vertices);
                // The larger side counts for both directions, so for an odd number of vertices the
                // reach can exceed the outline on one side: a triangle with w = 2 and no rotation
                // reaches 1 to the right but only 0.5 to the left.
                reach.x = std::max(reach.x, std::fabs(p.x));
                reach.y = std::max(reach.y, std::fabs(p.y));
            }
            return reach;
        }
        break;
    default:
        break;
    }
    return VcPoint2D(w / 2, w / 2);
}

void GbrTip::Move(double (*m)[3]) {
    double scale = 1.0, angle = 0.0;
    // Kind 0 leaves the tip as it was. Kind 2 is the mirrored case: with an angle of 180, a tip
    // turned by 30 ends at 150.
    const short kind = VgCheckNormalMatrix(m, &scale, &angle);
    if (kind == 0)
        return;
    w *= scale;
    h *= scale;
    // The shapes are symmetric about their own x axis, so a mirror turns
    // them the other way.
    rotation = kind == 2 ? angle - rotation : angle + rotation;
}

// Sizes that are negative, zero or not finite become 0, which drawing raises to a pixel. A
// rectangle or obround without a usable height takes its width, and the pen's rotation is read for
// polygons only.
GbrTip GbrTipOf(const GbrPen& pen) {
    GbrTip tip;
    tip.w = pen.size > 0.0 && std::isfinite(pen.size) ? pen.size : 0.0;
    switch (pen.shape) {
    case 'R':
    case 'O':
        tip.shape = pen.shape;
        tip.h = pen.height > 0.0 && std::isfinite(pen.height) ? pen.height : tip.w;
        break;
    case 'P':
        tip.shape = 'P';
        tip.vertices = pen.vertices;
        tip.rotation = std::isfinite(pen.rotation) ? pen.rotation : 0.0;
        break;
    default:
        break;
    }
    return tip;
}

// A convex tip moved along a straight segment covers the hull of its outlines at both ends. This
// holds because every outline from TipOutline is convex; a concave tip would have its hollows
// filled.
std::vector<VcPoint2D> GbrSweptSegment(const GbrTip& tip, VcPoint2D a, VcPoint2D b, double pixel,
                                       double tol) {
    if (tip.shape == 'B') {
        // A bar ends flat at a and b, with nothing beyond them. Width 2 from (0, 0) to (10, 0)
        // gives the corners (0, -1), (10, -1), (10, 1) and (0, 1). Without length it has no
        // direction, so the ring is empty.
        const double half = std::max(tip.w, pixel) / 2;
        VcPoint2D d = b - a;
        const double length = d.GetLength();
        if (!(length > 0.0))
            return {};
        const VcPoint2D n(-d.y / length * half, d.x / length * half);
        return {a - n, b - n, b + n, a + n};
    }
    // Strokes of one aperture follow one another: its outline is made once.
    thread_local GbrTip lastTip;
    // The starting -1 matches no real pixel size, so the first call on each thread builds the
    // outline. A new tip field that shapes the outline must join the comparison below, or strokes
    // would reuse a stale one.
    thread_local double lastPixel = -1.0, lastTol = -1.0;
    thread_local std::vector<VcPoint2D> outline;
    if (pixel != lastPixel || tol != lastTol || tip.shape != lastTip.shape || tip.w != lastTip.w ||
        tip.h != lastTip.h || tip.vertices != lastTip.vertices ||
        tip.rotation != lastTip.rotation) {
        outline = TipOutline(tip, pixel, tol);
        lastTip = tip;
        lastPixel = pixel;
        lastTol = tol;
    }
    std::vector<VcPoint2D> both;
    both.reserve(2 * outline.size());
    for (const VcPoint2D& p : outline)
        both.push_back(p + a);
    // A stroke without length needs one copy only and comes out as the tip itself.
    if (!(a == b))
        for (const VcPoint2D& p : outline)
            both.push_back(p + b);
    return Hull(std::move(both));
}

// ---- the entities -------------------------------------------------------------

GbrStrokeLine::GbrStrokeLine(VcPoint2D from, VcPoint2D to, const GbrTip& t, VS_ATTRIB a)
    : VcLine(from, to, a), tip(t) {}

short GbrStrokeLine::Draw(VcGL* gl) {
    const double pixel = PixelOf(gl);
    if (!(pixel > 0.0))
        return 1;
    std::vector<VcPoint2D> ring = GbrSweptSegment(tip, start, end, pixel, 0.05 * pixel);
    if (ring.size() >= 3)
        FillOne(gl, attrib.color, std::move(ring));
    return 1;
}

short GbrStrokeLine::Move(double (*m)[3]) {
    // The line moves first and the tip follows only on 0, so a refused move leaves both unchanged
    // here.
    const short moved = VcLine::Move(m);
    if (moved == 0)
        tip.Move(m);
    return moved;
}

Vc2DEntity* GbrStrokeLine::Copy(double (*m)[3]) {
    return CopyMoved(*this, m);
}

GbrStrokeArc::GbrStrokeArc(const GbrArc& a, const GbrTip& t, VS_ATTRIB pen)
    : VcArc(a.full ? VD_ARC_CIRCLE : VD_ARC_ARC, VcPoint2D(a.c.x, a.c.y), a.r,
            a.full ? 0.0 : a.start, a.full ? 360.0 : a.end, pen),
      tip(t) {}

short GbrStrokeArc::Draw(VcGL* gl) {
    const double pixel = PixelOf(gl);
    if (!(pixel > 0.0) || !(arc.radius >= 0.0))
        return 0;
    const double tol = 0.05 * pixel;
    const VcPoint2D c = arc.center;
    const double R = arc.radius;
    const bool full = arc.kind == VD_ARC_CIRCLE;
    const double a0 = full ? 0.0 : arc.startAngle * kDeg;
    double sweep = full ? 2.0 * kPi : (arc.endAngle - arc.startAngle) * kDeg;
    // An end angle at or below the start wraps past 0: from 350 to 10 gives -340 + 360 = 20
    // degrees. Equal angles give a full turn.
    if (sweep <= 0.0)
        sweep += 2.0 * kPi;
    const double a1 = a0 + sweep;
    const VcPoint2D s = Polar(c, R, a0), e = Polar(c, R, a1);
    if (Round(tip)) {
        const double r = std::max(tip.w, pixel) / 2;
        if (full) {
            std::vector<std::vector<VcPoint2D>> rings(1);
            CirclePoints(c, R + r, tol, &rings[0]);
            // The inner circle is the hole under the even-odd rule. When the pen reaches the
            // centre there is no hole, and the outer disc alone is filled.
            if (R - r > 0.0) {
                rings.emplace_back();
                CirclePoints(c, R - r, tol, &rings[1]);
            }
            Fill(gl, attrib.color, rings);
            return 0;
        }
        if (R - r > 0.0) {
            // The band between the two arcs with its round ends: one ring
            // while the ends stay apart, else the band and the two ends
            // each filled, so that where they meet is filled once.
            const bool apart = (s - e).GetLength() >= 2.0 * r;
            std::vector<VcPoint2D> ring;
            ArcPoints(c, R + r, a0, sweep, tol, &ring);
            if (apart)
                ArcPoints(e, r, a1, kPi, tol, &ring);
            // The inner arc runs backwards so that the ring does not cross itself. For R = 10, a
            // pen of 2 and an arc from 0 to 90 degrees, the outer arc ends at (0, 11), the cap
            // leads round to (0, 9), and this arc returns to (9, 0).
            ArcPoints(c, R - r, a1, -sweep, tol, &ring);
            if (apart) {
                ArcPoints(s, r, a0 + kPi, kPi, tol, &ring);
                FillOne(gl, attrib.color, std::move(ring));
                return 0;
            }
            FillOne(gl, attrib.color, std::move(ring));
            for (const VcPoint2D& end : {s, e}) {
                std::vector<VcPoint2D> cap;
                CirclePoints(end, r, tol, &cap);
                FillOne(gl, attrib.color, std::move(cap));
            }
            return 0;
        }
    }
    // Any other tip, or a pen wider than the arc: the swept outline chord
    // by chord, each filled on its own.
    // At most so many chords: a hull of each is filled on its own.
    constexpr int kMostChords = 512;
    // Chords are counted for the outer edge of the stroke, where a given step strays furthest. The
    // cap on n wins over the tolerance.
    const double reach = std::max(tip.Reach().x, tip.Reach().y);
    const int n = std::min(kMostChords, Steps(sweep, R + std::max(reach, pixel), tol));
    VcPoint2D from = s;
    for (int i = 1; i <= n; ++i) {
        // The last chord ends on e itself, so rounding cannot leave it short of the arc's end.
        const VcPoint2D to = i == n ? e : Polar(c, R, a0 + sweep * i / n);
        std::vector<VcPoint2D> ring = GbrSweptSegment(tip, from, to, pixel, tol);
        if (ring.size() >= 3)
            FillOne(gl, attrib.color, std::move(ring));
        from = to;
    }
    return 0;
}

short GbrStrokeArc::Move(double (*m)[3]) {
    const short moved = VcArc::Move(m);
    if (moved == 0)
        tip.Move(m);
    return moved;
}

Vc2DEntity* GbrStrokeArc::Copy(double (*m)[3]) {
    return CopyMoved(*this, m);
}

GbrDisc::GbrDisc(VcPoint2D centre, double radius)
    : VcFillArc(VD_ARC_CIRCLE, centre, radius, 0.0, 360.0) {}

short GbrDisc::Draw(VcGL* gl) {
    const double pixel = PixelOf(gl);
    if (!(pixel > 0.0) || !(arc.radius >= 0.0))
        return 1;
    std::vector<VcPoint2D> ring;
    // A disc smaller than a pixel is drawn one pixel across, so it does not vanish when zoomed
    // out.
    CirclePoints(arc.center, std::max(arc.radius, pixel / 2), 0.05 * pixel, &ring);
    FillOne(gl, attrib.color, std::move(ring));
    return 0;
}

Vc2DEntity* GbrDisc::Copy(double (*m)[3]) {
    return CopyMoved(*this, m);
}

// True means the entity is a stroke of these classes, even if nothing could be added; false sends
// GbrGrowByPen to its own rule of half the pen's width.
bool GbrAddSweptBox(Vc2DEntity* e, VcMinMax* box) {
    const GbrTip* tip = nullptr;
    if (auto* line = dynamic_cast<GbrStrokeLine*>(e)) {
        if (line->tip.shape == 'B') {
            // Pixel 0 keeps the bar's true width. Its corners are added directly, since growing by
            // a reach would extend the box past the flat ends.
            for (const VcPoint2D& p : GbrSweptSegment(line->tip, line->start, line->end, 0.0, 1.0))
                box->AddToMinMax(p.x, p.y, 0.0);
            return true;
        }
        tip = &line->tip;
    } else if (auto* arc = dynamic_cast<GbrStrokeArc*>(e)) {
        tip = &arc->tip;
    } else {
        return false;
    }
    VcMinMax b;
    e->GetMBox(&b);
    const VcPoint2D reach = tip->Reach();
    if (!b.IsFinite() || b.min.x > b.max.x || !std::isfinite(reach.x) || !std::isfinite(reach.y))
        return true;
    // A round pen of width 2 along (0, 0) to (10, 0) has reach 1, so the box runs from (-1, -1) to
    // (11, 1).
    box->AddToMinMax(b.min.x - reach.x, b.min.y - reach.y, 0.0);
    box->AddToMinMax(b.max.x + reach.x, b.max.y + reach.y, 0.0);
    return true;
}

} // namespace photoplot::detail
