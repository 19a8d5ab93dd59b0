// The dimension types as flatwork dimensions: linear chains, stacks, the
// custom and the parallel diameter dimension; angles alone, chained and
// stacked, with their extension lines; radius and diameter; the centre
// mark, the label line's two texts and the note's leader and text.
#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "VcDGNReader2D.h"
#include "flatwork/FwDimGeom.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcText.h"

using namespace cellplan::detail;

namespace {

// Turns decoded dimension points into placed geometry and hands the finished entities to
// AddDimEntity. The linear converters first fill DgnDimSegment records and the angular ones
// DgnAngleRecord records, and entities are made only once the whole set is placed, so a failed
// placement draws nothing. MakeLinearDim, MakeAngularDim and MakeRadialDim then call
// MakeDimTextRecords before MakeDimText, because the second measures what the first fills in. All
// of them read the shared dim_ state, its record, arrow kinds, scale and g distances, which must
// already describe the current element. A converter returns 1 after naming its reason through
// DimLeftOut.
VcPoint2D Add(VcPoint2D a, VcPoint2D b, double t = 1.0) {
    return VcPoint2D(a.x + t * b.x, a.y + t * b.y);
}

VcPoint2D Sub(VcPoint2D a, VcPoint2D b) {
    return VcPoint2D(a.x - b.x, a.y - b.y);
}

double Dot(VcPoint2D a, VcPoint2D b) {
    return a.x * b.x + a.y * b.y;
}

double Length(VcPoint2D v) {
    return std::hypot(v.x, v.y);
}

// The unit vector from a to b; false for coincident points.
bool UnitFrom(VcPoint2D a, VcPoint2D b, VcPoint2D* out) {
    const VcPoint2D d = Sub(b, a);
    // The negated comparison also rejects a NaN length, which a plain "less than" test would let
    // through to the division by length. On failure out is left untouched, so callers must test
    // the result before using it.
    if (!(Length(d) > 1e-12))
        return false;
    VgDgnUnit2D(d, out);
    return true;
}

double Degrees(VcPoint2D v) {
    double a = 0.0;
    VgDgnVectorAngle(v, &a);
    return a * 180.0 / M_PI;
}

bool Finite(VcPoint2D p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

constexpr const char* kParallel = "whose extension lines run parallel to their dimension line";
constexpr const char* kTooFewPoints = "with too few points for their type";
constexpr const char* kCoincident = "with coincident points where a direction is needed";
constexpr const char* kNoAxes = "whose orientation gives no axes";

} // namespace

// ---- linear ------------------------------------------------------------------------------

VcDimSin* VcDGNReader2D::MakeLinearDim(const DgnDimSegment& s, int pointIndex) {
    // Linear lengths can be negative in a chain measured from its origin, so the text is made from
    // the absolute value while the data record keeps the signed one. The records filled here are
    // read again by MakeDimText, which fixes the order of the two calls.
    _ARROW arrow;
    _D_BUFFER buffer;
    _D_T_VALUE value;
    _D_T_RATIO ratios;
    MakeDimTextRecords(&arrow, &buffer, &value, &ratios, std::fabs(s.length) * dim_.scale,
                       pointIndex);
    const short location = dim_.record.TextLocation() ? 3 : 0;
    _D_SINGLE_ATTR attr{dim_.g[0], dim_.g[1], dim_.g[2], 0.0, location, 1, 1};
    _D_SINGLE data{s.first, s.second, s.text, 0, s.direction, s.length, dim_.scale, &attr};
    _DTEXT* text =
        MakeDimText(s.text, VgGetDimAngle(s.direction, 0), location, buffer, value, ratios);
    return new VcDimSin(&arrow, text, &data, VD_DIM_SINGULAR);
}

namespace {

// The middle of the dimension line, reached from the end the text reads
// from.
VcPoint2D TextPoint(VcPoint2D f, VcPoint2D e, VcPoint2D g) {
    // Either branch lands on the midpoint when g lies along the line: from (0,0) to (10,0) with g
    // (1,0) it steps 5 from f, and from (10,0) to (4,0) with g (-1,0) it steps 3 back from e to
    // (7,0).
    const double l = Length(Sub(e, f));
    return VcDGNReader2D::IsLeftward(g) ? Add(e, g, -l / 2.0) : Add(f, g, l / 2.0);
}

// The dimension line's direction after it was placed from f to e: turned
// round when it runs against the previous one.
VcPoint2D FollowDirection(VcPoint2D f, VcPoint2D e, VcPoint2D previous) {
    VcPoint2D p;
    if (!UnitFrom(f, e, &p))
        return previous;
    // Both vectors are units, so a dot product of 1 means the same way. Every other value is taken
    // as the opposite way, which holds because the caller placed e along the previous direction
    // from f. Reusing the previous vector, not p, keeps rounding from building up along a chain.
    return std::fabs(Dot(p, previous) - 1.0) >= 1e-7 ? VcPoint2D(-previous.x, -previous.y)
                                                     : previous;
}

// Segment 0 of a chain or a stack: along x, its dimension line o[0] out
// along y.
bool FirstSegment(const VcPoint2D* p, const double* o, VcPoint2D x, VcPoint2D y, DgnDimSegment* s) {
    // The line starts at p[0] moved out by the first offset, and its end is where the line through
    // p[1] along y crosses it. A nonzero result means the two directions do not cross, which
    // MakeSegmentDims reports as parallel extension lines.
    s->direction = x;
    s->offsetDirection = y;
    s->lineStart = Add(p[0], y, o[0]);
    return VgDgnIntersectLines(x, y, s->lineStart, p[1], &s->lineEnd) == 0;
}

} // namespace

bool VcDGNReader2D::ChainLinearSegments(const VcPoint2D* p, const double* o, int count, VcPoint2D x,
                                        VcPoint2D y, std::vector<DgnDimSegment>* out) {
    // g[7] is the step between neighbouring dimension lines, used here and in both stacks.
    const double g7 = dim_.g[7];
    // Segment i measures p[i] to p[i + 1] and reads o[i + 1], so both arrays need count + 1
    // entries. MakeLinearDims guarantees that by passing n - 1.
    for (int i = 0; i < count; ++i) {
        DgnDimSegment s;
        s.first = p[i];
        s.second = p[i + 1];
        if (i == 0) {
            if (!FirstSegment(p, o, x, y, &s))
                return false;
        } else {
            // This reference points into the vector being filled. It is last read before the
            // push_back at the end of the pass, which may move the storage, so no use of it may be
            // added after that.
            const DgnDimSegment& prev = out->back();
            VcPoint2D f = prev.lineEnd;
            // After the first segment only the signs of the offsets matter. A change from positive
            // to negative steps the line out by g[7], and a change from zero or negative to
            // positive steps it back in. With offsets 5, 0, 0, 0 the first line stands at 5, the
            // second at 5 + g[7], and the third stays level with the second, because the last
            // branch applies to segment 1 alone.
            if (o[i] > 0.0) {
                if (o[i + 1] < 0.0)
                    f = Add(f, prev.offsetDirection, g7);
            } else if (o[i + 1] > 0.0) {
                f = Add(f, prev.offsetDirection, -g7);
            } else if (i == 1) {
                f = Add(f, prev.offsetDirection, g7);
            }
            s.lineStart = f;
            s.offsetDirection = prev.offsetDirection;
            if (VgDgnIntersectLines(prev.direction, s.offsetDirection, f, p[i + 1], &s.lineEnd) !=
                0)
                return false;
            // The direction is settled only after lineEnd is known, since a point lying behind the
            // previous one turns the segment round. The text position and the running length below
            // both depend on it.
            s.direction = FollowDirection(f, s.lineEnd, prev.direction);
        }
        const double l = Length(Sub(s.lineEnd, s.lineStart));
        s.text = TextPoint(s.lineStart, s.lineEnd, s.direction);
        // Type 3 shows the distance from the first point, so lengths accumulate with a sign. For
        // points at 0, 10 and 4 along x, segment 1 is 6 long and runs backwards, giving 10 - 6 =
        // 4. A point at -5 instead gives 10 - 15 = -5, which MakeLinearDim shows as 5.
        if (dim_.record.type == 3 && i >= 1) {
            const DgnDimSegment& prev = out->back();
            s.length = std::fabs(Dot(s.direction, out->front().direction) - 1.0) < 1e-7
                           ? prev.length + l
                           : prev.length - l;
        } else {
            s.length = l;
        }
        out->push_back(s);
    }
    return true;
}

bool VcDGNReader2D::StackLinearSegments(const VcPoint2D* p, const double* o, int count, VcPoint2D x,
                                        VcPoint2D y, std::vector<DgnDimSegment>* out) {
    for (int i = 0; i < count; ++i) {
        DgnDimSegment s;
        // Every segment measures from p[0], unlike a chain, where each one starts at the point
        // before.
        s.first = p[0];
        s.second = p[i + 1];
        if (i == 0) {
            if (!FirstSegment(p, o, x, y, &s))
                return false;
        } else {
            const DgnDimSegment& prev = out->back();
            s.offsetDirection = prev.offsetDirection;
            // Each line starts one g[7] further out than the last, so with a first offset of 5 and
            // a step of 3 the lines stand at 5, 8 and 11. Offsets after the first are not read
            // here.
            s.lineStart = Add(prev.lineStart, s.offsetDirection, dim_.g[7]);
            if (VgDgnIntersectLines(prev.direction, s.offsetDirection, s.lineStart, p[i + 1],
                                    &s.lineEnd) != 0)
                return false;
            s.direction = FollowDirection(s.lineStart, s.lineEnd, prev.direction);
        }
        s.length = Length(Sub(s.lineStart, s.lineEnd));
        s.text = TextPoint(s.lineStart, s.lineEnd, s.direction);
        out->push_back(s);
    }
    return true;
}

bool VcDGNReader2D::CustomLinearSegment(const VcPoint2D* p, VcPoint2D x, VcPoint2D y,
                                        DgnDimSegment* s) {
    s->first = p[0];
    s->second = p[1];
    s->offsetDirection = y;
    // The dimension line passes through the first point itself, with no offset applied. The second
    // point is carried onto it along y.
    s->lineStart = p[0];
    if (VgDgnIntersectLines(x, y, s->lineStart, p[1], &s->lineEnd) != 0)
        return false;
    // Points that project onto the same spot give no direction. The x axis stands in, so the
    // segment still has a usable text angle and a length of zero or nearly so.
    if (!UnitFrom(s->lineStart, s->lineEnd, &s->direction))
        s->direction = x;
    s->length = Length(Sub(s->lineEnd, s->lineStart));
    s->text = TextPoint(s->lineStart, s->lineEnd, s->direction);
    return true;
}

bool VcDGNReader2D::ParallelDiameterSegment(const VcPoint2D* p, DgnDimSegment* s) {
    VcPoint2D h;
    if (dim_.record.Alignment() == 2) {
        // With alignment 2 the extension lines run straight toward p[2]. Any other alignment snaps
        // them to an axis direction chosen from the angle of p[2] about the centre.
        if (!UnitFrom(p[0], p[2], &h))
            return false;
    } else {
        VcPoint2D u;
        const double a = UnitFrom(p[0], p[2], &u) ? Degrees(u) : 0.0;
        if ((a > 0.0 && a < 45.0) || (a > 315.0 && a < 360.0))
            h = VcPoint2D(1.0, 0.0);
        else if (a > 45.0 && a < 135.0)
            h = VcPoint2D(0.0, 1.0);
        else if (a > 135.0 && a < 225.0)
            h = VcPoint2D(-1.0, 0.0);
        else
            h = VcPoint2D(0.0, -1.0);
    }
    // g runs along the dimension line, a quarter turn from the extension direction h. With the
    // centre at (0,0), p[1] at (3,0) and p[2] at (0,10), h is (0,1), g is (-1,0) and d is 6. The
    // diameter's ends are (3,0) and (-3,0), the text falls at (0,10), and the line runs from
    // (3,10) to (-3,10).
    const VcPoint2D g(-h.y, h.x);
    const double d = 2.0 * Length(Sub(p[1], p[0]));
    s->first = Add(p[0], g, -d / 2.0);
    s->second = Add(p[0], g, d / 2.0);
    // The text point is the centre's own line along h, cut at the height of p[2]. A p[2] lying off
    // to the side therefore sets only how far out the dimension line stands, and the text stays
    // centred on it.
    if (VgDgnIntersectLines(h, g, p[0], p[2], &s->text) != 0)
        return false;
    const double l = Length(Sub(s->text, p[0]));
    s->lineStart = Add(s->first, h, l);
    s->lineEnd = Add(s->second, h, l);
    s->direction = g;
    s->offsetDirection = h;
    s->length = d;
    return true;
}

namespace {

bool Axes(const DgnDimRecord& r, VcPoint2D* x, VcPoint2D* y) {
    // The axes come from the orientation stored in the file, so they are checked before use. A
    // value that is not finite would otherwise spread into every point placed from them.
    VgDgnDirections(r.orientation, x, y);
    return Finite(*x) && Finite(*y);
}

} // namespace

short VcDGNReader2D::MakeSegmentDims(int n, const SegmentPlacer& place, bool pointTexts) {
    // This check must come before place is called, because the placers read p[1] without looking
    // at the count.
    if (n < 2) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    VcPoint2D x, y;
    std::vector<DgnDimSegment> segments;
    if (!Axes(dim_.record, &x, &y)) {
        DimLeftOut(kNoAxes);
        return 1;
    }
    if (!place(x, y, &segments)) {
        DimLeftOut(kParallel);
        return 1;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        // Only the first of a chain measured from its origin marks it.
        if (dim_.record.type == 3 && i == 1)
            SetDimArrowKinds(0, dim_.Terminator());
        // Segment i takes the text stored with its end point, i + 1. An index of 0 makes
        // MakeDimTextRecords search all the points instead, which suits a dimension of one
        // segment.
        AddDimEntity(MakeLinearDim(segments[i], pointTexts ? int(i) + 1 : 0));
    }
    return 0;
}

short VcDGNReader2D::MakeLinearDims(const VcPoint2D* p, const double* o, int n) {
    return MakeSegmentDims(
        n,
        [&](VcPoint2D x, VcPoint2D y, std::vector<DgnDimSegment>* out) {
            // n points make n - 1 segments.
            return ChainLinearSegments(p, o, n - 1, x, y, out);
        },
        true);
}

short VcDGNReader2D::MakeStackedLinearDims(const VcPoint2D* p, const double* o, int n) {
    // With alignment 3 nothing is drawn, and the result is still 0 with no reason recorded. The
    // custom and the parallel diameter dimensions do the same.
    if (dim_.record.Alignment() == 3)
        return 0;
    return MakeSegmentDims(
        n,
        [&](VcPoint2D x, VcPoint2D y, std::vector<DgnDimSegment>* out) {
            return StackLinearSegments(p, o, n - 1, x, y, out);
        },
        true);
}

short VcDGNReader2D::MakeCustomLinearDim(const VcPoint2D* p, const double*, int n) {
    if (dim_.record.Alignment() == 3)
        return 0;
    return MakeSegmentDims(
        n,
        [&](VcPoint2D x, VcPoint2D y, std::vector<DgnDimSegment>* out) {
            // The record is added before it is filled, because CustomLinearSegment writes through
            // the pointer. If it fails, MakeSegmentDims drops the vector without making an entity.
            out->emplace_back();
            return CustomLinearSegment(p, x, y, &out->back());
        },
        false);
}

short VcDGNReader2D::MakeParallelDiameterDim(const VcPoint2D* p, const double*, int n) {
    if (dim_.record.Alignment() == 3)
        return 0;
    // Three points are needed: the centre, a point giving the radius, and one saying where the
    // dimension line stands.
    if (n < 3) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    DgnDimSegment s;
    if (!ParallelDiameterSegment(p, &s)) {
        DimLeftOut(kCoincident);
        return 1;
    }
    AddDimEntity(MakeLinearDim(s, 0));
    return 0;
}

// ---- angular -----------------------------------------------------------------------------

namespace {

// The arc points, angle and text direction of the angle from ray a to ray
// b about v at radius r; false for a ray of no length.
bool AngleGeometry(VcPoint2D v, VcPoint2D a, VcPoint2D b, double r, DgnAngleRecord* out,
                   VcPoint2D* u1, VcPoint2D* u2) {
    // Both rays are checked before anything is written to out, so a failed call leaves the record
    // as it was, though u1 may already be set.
    if (!UnitFrom(v, a, u1) || !UnitFrom(v, b, u2))
        return false;
    double a1 = 0.0, a2 = 0.0, s = 0.0;
    VgDgnArcAngles(*u1, *u2, &a1, &a2, &s);
    out->vertex = v;
    out->arcStart = VcPoint2D(v.x + r * std::cos(a1), v.y + r * std::sin(a1));
    out->arcEnd = VcPoint2D(v.x + r * std::cos(a2), v.y + r * std::sin(a2));
    out->arcMiddle = VcPoint2D(v.x + r * std::cos(a1 + s / 2.0), v.y + r * std::sin(a1 + s / 2.0));
    // u is the bisector and n the direction across it, turned round if the text would read
    // leftward. With a1 = 0 and s = 90 degrees the bisector points to 45, n points to 315 and is
    // kept. Halving the sweep instead of averaging a1 and a2 keeps the middle on the arc when it
    // crosses zero.
    VcPoint2D u(std::cos(a1 + s / 2.0), std::sin(a1 + s / 2.0));
    VcPoint2D n(u.y, -u.x);
    if (VcDGNReader2D::IsLeftward(n))
        n = VcPoint2D(-u.y, u.x);
    out->textAngle = Degrees(n);
    out->angle = s * 180.0 / M_PI;
    return true;
}

// An extension line along a ray from its measured point to the arc: out
// past the arc when the arc lies beyond the point, else in from it.
void RayLine(VcPoint2D point, VcPoint2D arcPoint, VcPoint2D u, double r, VcPoint2D vertex,
             double g1, VcPoint2D* line) {
    // With the point 5 from the vertex, an arc radius of 8 and g1 of 1, the line runs from 5 to 9.
    // With the point at 10 it runs from 7 to 10. In both cases it crosses the arc by g1.
    if (r > Length(Sub(point, vertex))) {
        line[0] = point;
        line[1] = Add(arcPoint, u, g1);
    } else {
        line[0] = Add(arcPoint, u, -g1);
        line[1] = point;
    }
}

} // namespace

VcDimAng* VcDGNReader2D::MakeAngularDim(const DgnAngleRecord& r) {
    _ARROW arrow;
    _D_BUFFER buffer;
    _D_T_VALUE value;
    _D_T_RATIO ratios;
    // The angle is in degrees here, as AngleGeometry leaves it. Index 0 searches all the points
    // for a replacing text, so the angles of a chain or stack do not pick theirs by position.
    MakeDimTextRecords(&arrow, &buffer, &value, &ratios, std::fabs(r.angle) * dim_.scale, 0);
    const short location = dim_.record.TextLocation() ? 3 : 0;
    _D_ANGLE_ATTR attr{dim_.g[0], dim_.g[1], dim_.g[2], 0, location, {0, 0}};
    _D_ANGLE data{
        r.vertex, {r.vertex, r.vertex}, {r.arcStart, r.arcEnd}, r.arcMiddle, r.angle, dim_.scale,
        &attr};
    _DTEXT* text = MakeDimText(r.arcMiddle, r.textAngle, location, buffer, value, ratios);
    return new VcDimAng(&arrow, text, &data);
}

void VcDGNReader2D::AddAngleWithLines(const DgnAngleRecord& r) {
    AddDimEntity(new VcLine(r.firstLine[0], r.firstLine[1]));
    AddDimEntity(new VcLine(r.secondLine[0], r.secondLine[1]));
    AddDimEntity(MakeAngularDim(r));
}

short VcDGNReader2D::MakeAngleDims(const VcPoint2D* p, const double* o, int n) {
    if (n < 3) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    const int type = dim_.record.type;
    DgnAngleRecord r;
    VcPoint2D u1, u2;
    // The arc's radius is the distance of p[1] from the vertex plus the offset stored with p[1]. A
    // negative offset puts the arc inside the measured points.
    const double radius = Length(Sub(p[1], p[0])) + o[1];
    if (!AngleGeometry(p[0], p[1], p[2], radius, &r, &u1, &u2)) {
        DimLeftOut(kCoincident);
        return 1;
    }
    const double g0 = dim_.g[0], g1 = dim_.g[1];
    if (type == 6) {
        // For an arc outside the points, each line leaves a gap of g0 at its point and runs g1
        // past the arc. With p[1] 10 from the vertex, an offset of 5, g0 of 1 and g1 of 2, the arc
        // has radius 15 and the first line runs from 11 to 17.
        if (o[1] > 0.0) {
            r.firstLine[0] = Add(p[1], u1, g0);
            r.firstLine[1] = Add(p[1], u1, g1 + o[1]);
            r.secondLine[0] = Add(p[2], u2, g0);
            r.secondLine[1] = Add(p[2], u2, g1 + o[1]);
        } else {
            const VcPoint2D q1 = Add(p[1], u1, -g0), q2 = Add(p[2], u2, -g0);
            r.firstLine[0] = q1;
            r.firstLine[1] = Add(q1, u1, o[1] - g1);
            r.secondLine[0] = q2;
            r.secondLine[1] = Add(q2, u2, o[1] - g1);
        }
    } else {
        // Types other than 6 draw their lines from the vertex itself. Types 50 and 51 go on to use
        // neither line and add a single one of their own below.
        r.firstLine[0] = r.secondLine[0] = p[0];
        r.firstLine[1] = Add(p[0], u1, radius + g1);
        r.secondLine[1] = Add(p[0], u2, radius + g1);
    }
    if (type == 6 || type == 9) {
        AddAngleWithLines(r);
        return 0;
    }
    AddDimEntity(MakeAngularDim(r));
    const double t = r.textAngle * M_PI / 180.0;
    // The sign of q tells whether the text direction slopes up or down to the right, and so which
    // way the bisector across it leans. Rays at 0 and 90 degrees give a text angle of 315 and q =
    // -0.5: type 50 then joins arcStart to p[1], and type 51 joins arcEnd to p[2]. When q is 0,
    // both types use the start.
    const double q = std::cos(t) * std::sin(t);
    const bool toEnd = type == 50 ? q > 0.0 : q < 0.0;
    if (toEnd)
        AddDimEntity(new VcLine(r.arcEnd, p[2]));
    else
        AddDimEntity(new VcLine(r.arcStart, p[1]));
    return 0;
}

short VcDGNReader2D::MakeAngleChain(const VcPoint2D* p, const double* o, int n) {
    if (n < 3) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    // One radius, taken from p[1], serves the whole chain, so all its arcs lie on a single circle
    // about p[0] even when the other points stand nearer or further.
    const double radius = Length(Sub(p[1], p[0])) + o[1];
    std::vector<DgnAngleRecord> records;
    // Each pair of neighbouring points makes one angle, so n points give n - 2 angles.
    for (int i = 0; i + 2 < n; ++i) {
        DgnAngleRecord r;
        VcPoint2D u1, u2;
        if (!AngleGeometry(p[0], p[i + 1], p[i + 2], radius, &r, &u1, &u2)) {
            DimLeftOut(kCoincident);
            return 1;
        }
        RayLine(p[i + 1], r.arcStart, u1, radius, p[0], dim_.g[1], r.firstLine);
        RayLine(p[i + 2], r.arcEnd, u2, radius, p[0], dim_.g[1], r.secondLine);
        records.push_back(r);
    }
    // Entities are added in a second loop so that a coincident point late in the chain leaves none
    // of its earlier angles behind. The stack does the same.
    for (const DgnAngleRecord& r : records)
        AddAngleWithLines(r);
    return 0;
}

short VcDGNReader2D::MakeAngleStack(const VcPoint2D* p, const double* o, int n) {
    if (n < 3) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    std::vector<DgnAngleRecord> records;
    for (int i = 0; i + 2 < n; ++i) {
        // Every angle starts at the ray through p[1], and each arc lies g[7] further out than the
        // last, which keeps the arcs from overlapping.
        const double radius = Length(Sub(p[1], p[0])) + o[1] + i * dim_.g[7];
        DgnAngleRecord r;
        VcPoint2D u1, u2;
        if (!AngleGeometry(p[0], p[1], p[i + 2], radius, &r, &u1, &u2)) {
            DimLeftOut(kCoincident);
            return 1;
        }
        if (i == 0) {
            RayLine(p[1], r.arcStart, u1, radius, p[0], dim_.g[1], r.firstLine);
        } else {
            const DgnAngleRecord& prev = records.back();
            // The shared first ray keeps its starting point, and its end moves out by the same
            // g[7] as the radius. Where the arc lies beyond p[1], the line therefore still passes
            // each arc by g[1].
            r.firstLine[0] = prev.firstLine[0];
            r.firstLine[1] = Add(prev.firstLine[1], u1, dim_.g[7]);
        }
        RayLine(p[i + 2], r.arcEnd, u2, radius, p[0], dim_.g[1], r.secondLine);
        records.push_back(r);
    }
    for (const DgnAngleRecord& r : records)
        AddAngleWithLines(r);
    return 0;
}

// ---- radius, diameter, centre mark, label line, note -------------------------------------

VcDimDia* VcDGNReader2D::MakeRadialDim(const DgnRadialRecord& r, int kind) {
    _ARROW arrow;
    _D_BUFFER buffer;
    _D_T_VALUE value;
    _D_T_RATIO ratios;
    MakeDimTextRecords(&arrow, &buffer, &value, &ratios, std::fabs(r.value) * dim_.scale, 0);
    // Radial text uses location 1 where the linear and angular dimensions use 3.
    const short location = dim_.record.TextLocation() ? 1 : 0;
    _D_DIAMETER_ATTR attr{dim_.g[2], 1, 1, location};
    _D_DIAMETER data{r.arcMode, r.centre, r.radius,   r.startAngle, r.endAngle,
                     r.leader,  r.value,  dim_.scale, &attr};
    // The text stands along its line: a diameter's across the centre, a
    // radius's halfway out.
    const VcPoint2D at =
        kind == VD_DIM_RADIUS ? Add(r.centre, Sub(r.leader, r.centre), r.radius / 2.0) : r.centre;
    // This record's textAngle is in radians, straight from VgDgnVectorAngle, whereas
    // DgnAngleRecord holds degrees. MakeDimText is given degrees for both.
    _DTEXT* text = MakeDimText(at, r.textAngle * 180.0 / M_PI, location, buffer, value, ratios);
    return new VcDimDia(kind, &arrow, text, &data);
}

namespace {

// The centre, radius and text direction of a radius or diameter, v toward
// point 1 and d the direction its text reads along: null, or why it cannot
// be made.
const char* Radial(const VcPoint2D* p, int n, DgnRadialRecord* r, VcPoint2D* v, VcPoint2D* d) {
    if (n < 2)
        return kTooFewPoints;
    // A p[1] lying on the centre gives no direction and no radius, so it is refused before r is
    // written.
    if (!UnitFrom(p[0], p[1], v))
        return kCoincident;
    *d = VcDGNReader2D::IsLeftward(*v) ? VcPoint2D(-v->x, -v->y) : *v;
    r->centre = p[0];
    r->radius = Length(Sub(p[1], p[0]));
    VgDgnVectorAngle(*d, &r->textAngle);
    return nullptr;
}

} // namespace

short VcDGNReader2D::MakeRadiusDim(const VcPoint2D* p, const double*, int n) {
    DgnRadialRecord r;
    VcPoint2D v, d;
    if (const char* why = Radial(p, n, &r, &v, &d)) {
        DimLeftOut(why);
        return 1;
    }
    r.leader = Add(p[0], v);
    r.value = r.radius;
    AddDimEntity(MakeRadialDim(r, VD_DIM_RADIUS));
    return 0;
}

short VcDGNReader2D::MakeDiameterDim(const VcPoint2D* p, const double* o, int n) {
    DgnRadialRecord r;
    VcPoint2D v, d;
    if (const char* why = Radial(p, n, &r, &v, &d)) {
        DimLeftOut(why);
        return 1;
    }
    // The count is tested first because o[2] exists only with a third point. If that point has an
    // offset, the leader follows the reading direction instead of pointing toward p[1], which
    // differs when p[1] lies to the left.
    const bool offset = n > 2 && std::fabs(o[2]) > 1e-7;
    r.leader = Add(p[0], offset ? d : v);
    r.value = 2.0 * r.radius;
    AddDimEntity(MakeRadialDim(r, VD_DIM_DIAMETER));
    return 0;
}

short VcDGNReader2D::MakeCentreMark(const VcPoint2D* p, int n) {
    if (n < 1) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    const VcPoint2D c = p[0];
    // The arms reach g[8] each way from the centre, so each line is twice that long. They follow
    // the drawing axes whatever the dimension's orientation.
    const double s = dim_.g[8];
    AddDimEntity(new VcLine(VcPoint2D(c.x - s, c.y), VcPoint2D(c.x + s, c.y)));
    AddDimEntity(new VcLine(VcPoint2D(c.x, c.y - s), VcPoint2D(c.x, c.y + s)));
    return 0;
}

short VcDGNReader2D::MakeLabelLine(const VcPoint2D* p, int n) {
    if (n < 2) {
        DimLeftOut(kTooFewPoints);
        return 1;
    }
    const DgnDimPoint& q = dim_.record.points[0];
    DgnElement labelled;
    std::vector<uint8_t> labelledBytes;
    VcPoint2D a, b;
    // The segment number is read from the dimension element's own bytes, and its place depends on
    // the kind of association: 4 bytes in for kind 1, 8 otherwise. AssocOnElement reads kinds 1
    // and 6 from the same places.
    const int v = int16_t(current.Word(q.at + (q.assocKind == 1 ? 4 : 8)));
    // Passing false keeps both ends of a plain line even for a nonzero segment number. With true
    // they would collapse to one point and the length shown would be 0.
    if (FindElementById(q.x, &labelled, labelledBytes) != 0 ||
        !ElementSegment(labelled, v, false, &a, &b)) {
        DimLeftOut("label lines whose labelled element is missing or no line");
        return 1;
    }
    const double length = Length(Sub(b, a));
    VcPoint2D u;
    if (!UnitFrom(p[0], p[1], &u)) {
        DimLeftOut(kCoincident);
        return 1;
    }
    double theta = 0.0;
    VgDgnVectorAngle(u, &theta);
    if (theta > M_PI / 2.0 && theta < 3.0 * M_PI / 2.0)
        u = VcPoint2D(-u.x, -u.y);
    const VcPoint2D nrm(-u.y, u.x);
    const VS_ATTRIB attrib = VgDgnElementAttrib(current);
    // theta is kept as measured, before u was turned round for reading. A line drawn at 180
    // degrees is thus labelled 180 at a scale of 1, while its text stands at 0.
    const double values[2] = {theta * 180.0 / M_PI * dim_.scale, length};
    for (int i = 0; i < 2; ++i) {
        _ARROW arrow;
        _D_BUFFER buffer;
        _D_T_VALUE value;
        _D_T_RATIO ratios;
        MakeDimTextRecords(&arrow, &buffer, &value, &ratios, values[i], 0);
        // The mark must be appended before c_str is taken below, since growing the string can move
        // its characters.
        if (i == 0)
            buffer.value += VD_DIM_DEGREE_MARK;
        // The angle goes below the line and the length above it. With a text height of 4 and g[2]
        // of 1, each insertion point lies 3 from the line.
        const double lift = (i == 0 ? -1.0 : 1.0) * (value.height / 2.0 + dim_.g[2]);
        VS_TEXT t;
        t.text = buffer.value.c_str();
        t.font = "";
        t.startPoint = VcPoint2D(0.0, 0.0);
        t.insertPoint = Add(p[0], nrm, lift);
        t.height = value.height;
        t.widthFactor = value.widthFactor;
        t.angle = Degrees(u);
        t.adjust = 5;
        t.dbcsFont = 0;
        CountMissingStrokeFont(t, dim_.record.font);
        auto* text = new VcText(t, attrib);
        AddDimEntity(text);
    }
    return 0;
}

short VcDGNReader2D::MakeNote(const VcPoint2D* p, const double*, int n) {
    if (n < 2) {
        DimLeftOut("notes of fewer than two points");
        return 1;
    }
    // If several points carry a replacing text, the last one wins.
    std::string replacement;
    for (int i = 0; i < n; ++i) {
        const DgnDimPoint* q = nullptr;
        if (GetDimPointText(i, &q) == 0 && (q->flags & kPointReplaces))
            replacement = q->text;
    }
    _ARROW arrow{dim_.firstArrow, dim_.secondArrow, 0, 0, dim_.g[5]};
    // The leader record holds six points: the note keeps its first six.
    if (n > 6)
        ++notesCut_;
    std::vector<VcPoint2D> points(p, p + std::min(n, 6));
    AddDimEntity(new VcDimLea(&arrow, nullptr, int(points.size()), points.data()));
    if (replacement.empty())
        return 0;
    // The text sits on the segment ending at p[k], the first one for a two-point note and the
    // second for longer ones. k never exceeds 2, so cutting the leader to six points does not
    // affect it.
    const int k = n == 2 ? 1 : 2;
    VcPoint2D u;
    if (!UnitFrom(p[k - 1], p[k], &u))
        return 0;
    VcPoint2D origin;
    // Both branches lay the text over the segment, raised by g[2]. If the segment ends at (100,0)
    // heading right and the text is 30 wide, with g[2] of 2, the text starts at (70,2) and
    // finishes above the end. If it heads left and ends at (0,0), the text starts at (0,2) and
    // runs back along it.
    if (IsLeftward(u)) {
        u = VcPoint2D(-u.x, -u.y);
        origin = Add(p[k], VcPoint2D(-u.y, u.x), dim_.g[2]);
    } else {
        const double w = MeasureText(replacement.c_str(), current.bytes);
        origin = Add(Add(p[k], u, -w), VcPoint2D(-u.y, u.x), dim_.g[2]);
    }
    const double at[2] = {origin.x, origin.y};
    // The text may come back null, in which case the note keeps only its leader. It goes to
    // AddToLevel directly, so the attributes AddDimEntity would set are not applied to it.
    if (VcText* text = MakeDimensionText(replacement.c_str(), &u, at, current.bytes)) {
        text->SetMBox();
        AddToLevel(text, short(current.Level()));
    }
    return 0;
}
