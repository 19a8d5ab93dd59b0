/*
 * Implements a curve through a list of points, in which each segment is straight or an arc given
 * by a bulge. The data sit in a heap record that the entity owns, frees on replacement and copies
 * in full for another entity. Segment is the centre of the code: it turns an index into a line or
 * an arc, and the box, drawing, picking and hit testing branch on its result. Drawing and picking
 * include the closing segment of a closed curve, while the box and the hit test loop over the open
 * part. DataSet does not renew the box.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "FwArcShared.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

VS_POLYCURVE* G_NewPolyCurve(int closed, int count, const VcPoint2D* points, const double* bulges) {
    // Without a point there is no record: the result is null, which the entity methods treat as an
    // empty curve.
    if (count < 1 || !points)
        return nullptr;
    auto* r = static_cast<VS_POLYCURVE*>(VgMalloc(sizeof(VS_POLYCURVE)));
    r->closed = closed;
    r->count = count;
    r->points = static_cast<VcPoint2D*>(VgMalloc(sizeof(VcPoint2D) * size_t(count)));
    std::copy(points, points + count, r->points);
    r->bulges = nullptr;
    // Bulges belong to the count - 1 open segments, so the caller's array needs that many values.
    // A single point has none, and the pointer stays null.
    if (bulges && count > 1) {
        r->bulges = static_cast<double*>(VgMalloc(sizeof(double) * size_t(count - 1)));
        std::memcpy(r->bulges, bulges, sizeof(double) * size_t(count - 1));
    }
    return r;
}

void G_FreePolyCurve(VS_POLYCURVE* r) {
    if (!r)
        return;
    // The record and both arrays are separate blocks and are released with free, so a record
    // handed to the entity must not come from new. The arrays go first, as their pointers are in
    // the record.
    std::free(r->bulges);
    std::free(r->points);
    std::free(r);
}

VcPolyCurve::VcPolyCurve() : Vc2DEntity(VD_POLYCURVE_TYPE) {}

// The entity takes over the record: the caller must not free it or give it to a second entity.
VcPolyCurve::VcPolyCurve(VS_POLYCURVE* record) : Vc2DEntity(VD_POLYCURVE_TYPE), curve(record) {
    SetMBox();
}

VcPolyCurve::VcPolyCurve(const VcPolyCurve& other) : Vc2DEntity(other) {
    if (other.curve)
        curve = G_NewPolyCurve(other.curve->closed, other.curve->count, other.curve->points,
                               other.curve->bulges);
}

VcPolyCurve& VcPolyCurve::operator=(const VcPolyCurve& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    // The new record is complete before DataSet frees the old one, and DataSet then owns it.
    DataSet(other.curve ? G_NewPolyCurve(other.curve->closed, other.curve->count,
                                         other.curve->points, other.curve->bulges)
                        : nullptr);
    return *this;
}

VcPolyCurve::~VcPolyCurve() {
    G_FreePolyCurve(curve);
}

short VcPolyCurve::DataSet(VS_POLYCURVE* record) {
    // Setting the record that is already held must not free it, or the pointer stored next would
    // dangle.
    if (record != curve)
        G_FreePolyCurve(curve);
    curve = record;
    return 1;
}

double VcPolyCurve::Bulge(int i) const {
    // The closing segment has index count - 1 and falls outside the range, so its bulge is 0 and
    // it is straight.
    if (!curve || !curve->bulges || i < 0 || i >= curve->count - 1)
        return 0.0;
    return curve->bulges[i];
}

// Four points give 3 segments when open and 4 when closed; fewer than two points give none.
int VcPolyCurve::SegmentCount() const {
    if (!curve || curve->count < 2)
        return 0;
    return curve->count - 1 + (curve->closed ? 1 : 0);
}

// Returns 1 with arc filled, 0 with line filled, or -1 with neither for an index out of range.
// Callers must read just the one that the result names.
short VcPolyCurve::Segment(int i, VS_LINE* line, VS_ARC* arc) const {
    if (i < 0 || i >= SegmentCount())
        return -1;
    // The modulo leads the last segment back to the first point: with 4 points, segment 3 runs
    // from point 3 to point 0.
    const VcPoint2D p = curve->points[i], q = curve->points[(i + 1) % curve->count];
    const double bulge = Bulge(i);
    if (std::fabs(bulge) >= 1e-7) {
        VS_ARC a{0.0, 0.0, 360.0, VcPoint2D(), VD_ARC_ARC};
        if (flatwork::detail::ArcThrough(p, q, flatwork::detail::BulgeMiddle(p, q, bulge), &a)) {
            // The end angle is kept from falling below the start, so an arc from 300 to 60 degrees
            // is passed on as 300 to 420.
            if (a.endAngle < a.startAngle)
                a.endAngle += 360.0;
            *arc = a;
            return 1;
        }
    }
    *line = VS_LINE{p, q, VD_LINE_SEGMENT};
    return 0;
}

short VcPolyCurve::SetMBox() {
    minPt.Set(1e10, 1e10);
    maxPt.Set(-1e10, -1e10);
    if (!curve || curve->count < 2)
        return 1;
    auto grow = [this](const VcPoint2D& lo, const VcPoint2D& hi) {
        minPt.Set(std::fmin(minPt.x, lo.x), std::fmin(minPt.y, lo.y));
        maxPt.Set(std::fmax(maxPt.x, hi.x), std::fmax(maxPt.y, hi.y));
    };
    // The closing segment can be left out: it is straight and joins two points that already end
    // other segments.
    for (int i = 0; i < curve->count - 1; ++i) {
        VS_LINE line;
        VS_ARC arc;
        if (Segment(i, &line, &arc) == 1) {
            VcPoint2D lo, hi;
            flatwork::detail::ArcBox(arc, lo, hi);
            grow(lo, hi);
        } else {
            grow(
                VcPoint2D(std::fmin(line.start.x, line.end.x), std::fmin(line.start.y, line.end.y)),
                VcPoint2D(std::fmax(line.start.x, line.end.x),
                          std::fmax(line.start.y, line.end.y)));
        }
    }
    return 0;
}

short VcPolyCurve::Draw(VcGL* gl) {
    for (int i = 0; i < SegmentCount(); ++i) {
        VS_LINE line;
        VS_ARC arc;
        if (Segment(i, &line, &arc) == 1)
            flatwork::detail::ArcDraw(gl, arc, 0);
        else
            flatwork::detail::DrawLine(gl, &line);
    }
    return 0;
}

short VcPolyCurve::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    const int n = SegmentCount();
    if (n == 0)
        return 1;
    const VcPoint2D q = flatwork::detail::DeviceToModel(gl, *device);
    double best = 1e30;
    short result = 1;
    for (int i = 0; i < n; ++i) {
        VS_LINE line;
        VS_ARC arc;
        VcPoint3D picked[3];
        // A segment that is not picked keeps 1e300, which can't beat the starting best of 1e30, so
        // its picked points are not copied.
        double d = 1e300, t;
        if (Segment(i, &line, &arc) == 1) {
            // Segments compete by the distance from the cursor to their foot point, because the
            // picked point may have been moved by the mode, for example to an end.
            if (flatwork::detail::ArcPick(gl, mode, device, arc, picked) == 0)
                d = (q - G_FootPointOnArc(q, arc, 1e-7, &t)).GetLength();
        } else if (flatwork::detail::PickSegments(gl, mode, device, &line, 1, picked) == 0) {
            d = (q -
                 G_FootPointOnLine(q, line.start.x, line.start.y, line.end.x, line.end.y, 1e-7, &t))
                    .GetLength();
        }
        if (d < best) {
            best = d;
            // Three points are copied, so out must have room for three. On equal distances the
            // earlier segment stays.
            std::copy(picked, picked + 3, out);
            result = 0;
        }
    }
    return result;
}

short VcPolyCurve::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                           double* best) {
    // The closing segment takes no part, as it takes none in the box.
    const int n = curve && curve->count >= 2 ? curve->count - 1 : 0;
    if (n == 0)
        return FW_MISS;
    if (flags & FW_HIT_REGION) {
        // A window needs every segment to pass, so the first failure decides; in the other modes
        // one passing segment is enough. If 2 of 3 segments pass, a window misses and the others
        // hit.
        const bool window = G_RegionMode(flags) == FW_REGION_WINDOW;
        for (int i = 0; i < n; ++i) {
            VS_LINE line;
            VS_ARC arc;
            const bool in = Segment(i, &line, &arc) == 1 ? G_ArcInRegion(flags, arc, *a, *b, *c)
                                                         : G_LineInRegion(flags, line, *a, *b, *c);
            if (window && !in)
                return FW_MISS;
            if (!window && in)
                return FW_HIT;
        }
        return window ? FW_HIT : FW_MISS;
    }
    double nearest = 1e300;
    for (int i = 0; i < n; ++i) {
        VS_LINE line;
        VS_ARC arc;
        double d;
        if (Segment(i, &line, &arc) == 1)
            d = G_IsPointOnArc(*a, arc, tol) ? flatwork::detail::ArcDistance(arc, *a) : 1e300;
        else
            d = flatwork::detail::SegmentDistance(*a, line.start, line.end, tol);
        nearest = std::fmin(nearest, d);
    }
    return flatwork::detail::PointTestDistance(nearest, tol, best);
}

short VcPolyCurve::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: POLYLINE\r\n");
    for (int i = 0; curve && i < curve->count; ++i) {
        const VcPoint2D& p = curve->points[i];
        // A bulge is listed with the point where its segment ends: point 2 shows the bulge of
        // segment 1, and point 0 has none.
        const double bulge = i > 0 ? Bulge(i - 1) : 0.0;
        if (std::fabs(bulge) < 1e-7)
            AddBuffer(property, "[P%dth]:%lf, %lf\r\n", i, p.x, p.y);
        else
            AddBuffer(property, "[P%dth]:%lf, %lf (Bulge : %lf)\r\n", i, p.x, p.y, bulge);
    }
    return flatwork::detail::DeliverProperty(gl, text, property);
}

short VcPolyCurve::Move(double (*m)[3]) {
    if (!curve || curve->count < 2)
        return 0;
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    for (int i = 0; i < curve->count; ++i)
        curve->points[i] = flatwork::detail::Apply(m, curve->points[i]);
    // A mirror turns every arc the other way round.
    if (m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0.0 && curve->bulges)
        for (int i = 0; i < curve->count - 1; ++i)
            curve->bulges[i] = -curve->bulges[i];
    SetMBox();
    return 0;
}

Vc2DEntity* VcPolyCurve::Copy(double (*m)[3]) {
    // A curve of fewer than two points is not copied, so callers must be ready for null.
    if (!curve || curve->count < 2)
        return nullptr;
    auto* copy =
        new VcPolyCurve(G_NewPolyCurve(curve->closed, curve->count, curve->points, curve->bulges));
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
