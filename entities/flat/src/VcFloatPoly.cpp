/*
 * Handles polylines and polygons stored in float: a polyline is one array of points, a polygon a
 * linked list of loops with points and arcs of their own. Both classes own this storage, duplicate
 * it when copied and release it with std::free. In a polyline the pen of a point says whether the
 * segment ending there shows; EditForDeleteBox clears it, and picking and IGES export pass over
 * such segments. Both kinds of pick collect segments for PickSegments, and the polygon is exported
 * through temporary polylines and arcs.
 */
#include "flatwork/VcFloatPoly.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcMinMax.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

using Segment = std::pair<VcPoint2D, VcPoint2D>;

// Geometry is worked out in double; float is used for storage only.
VcPoint2D At(const VS_FLOAT_PNT& p) {
    return VcPoint2D(p.x, p.y);
}

// Fewer than two points make no segment and give null. Callers set their count to 0 in that case,
// so count and points always agree. The test also keeps a negative count from turning into a huge
// size_t.
VS_FLOAT_PNT* CopyPoints(const VS_FLOAT_PNT* points, int32_t count) {
    if (!points || count < 2)
        return nullptr;
    auto* copy = static_cast<VS_FLOAT_PNT*>(VgMalloc(sizeof(VS_FLOAT_PNT) * size_t(count)));
    std::memcpy(copy, points, sizeof(VS_FLOAT_PNT) * size_t(count));
    return copy;
}

// The segment nearest the picked point within 10 pixels: out[1] and out[2]
// its ends, out[0] the mode's point.
short PickSegments(VcGL* gl, short mode, VcPoint2D* device, const std::vector<Segment>& segments,
                   VcPoint3D* out) {
    const double tol = flatwork::detail::PixelLength(gl, flatwork::detail::kPickPixels);
    const VcPoint2D q = flatwork::detail::DeviceToModel(gl, *device);
    double best = 1e30;
    // Points into segments, which therefore must not change before the ends are read below.
    const Segment* chosen = nullptr;
    VcPoint2D foot;
    for (const Segment& s : segments) {
        const double d = flatwork::detail::SegmentDistance(q, s.first, s.second, tol);
        // The reach is not tested here but left to SegmentDistance, which is given tol. Of
        // segments equally near, the first one stays chosen.
        if (d < best) {
            best = d;
            chosen = &s;
            double t;
            foot = G_FootPointOnLine(q, s.first.x, s.first.y, s.second.x, s.second.y, 1e-7, &t);
        }
    }
    // With nothing chosen, out is not written.
    if (!chosen)
        return 1;
    const VcPoint2D &a = chosen->first, &b = chosen->second;
    // Mode 2 takes the end nearer to the foot, modes 3 and 4 the midpoint, and other modes the
    // foot itself. On a segment from (0, 0) to (10, 0) with the foot at x = 3, mode 2 compares 7
    // with 3 and takes the first end.
    VcPoint2D picked = foot;
    if (mode == 2)
        picked = (foot - b).GetLength() > (foot - a).GetLength() ? a : b;
    else if (mode == 3 || mode == 4)
        picked = (a + b) / 2.0;
    out[0].Set(picked.x, picked.y, 0.0);
    out[1].Set(a.x, a.y, 0.0);
    out[2].Set(b.x, b.y, 0.0);
    return 0;
}

// fmin and fmax pass over a NaN, so a damaged coordinate does not spoil the box.
void Grow(VcPoint2D& lo, VcPoint2D& hi, float x, float y) {
    lo.Set(std::fmin(lo.x, double(x)), std::fmin(lo.y, double(y)));
    hi.Set(std::fmax(hi.x, double(x)), std::fmax(hi.y, double(y)));
}

} // namespace

VcFloatPolyLine::VcFloatPolyLine() : Vc2DEntity(VD_FLOATPOLYLINE_TYPE) {}

VcFloatPolyLine::VcFloatPolyLine(VS_LINEKED_FLOAT_PNT* list) : Vc2DEntity(VD_FLOATPOLYLINE_TYPE) {
    int32_t n = 0;
    // The list is walked twice, first for the size of the array and then to fill it. It is only
    // read and stays with the caller.
    for (VS_LINEKED_FLOAT_PNT* p = list; p; p = p->next)
        ++n;
    if (n < 2)
        return;
    points = static_cast<VS_FLOAT_PNT*>(VgMalloc(sizeof(VS_FLOAT_PNT) * size_t(n)));
    count = n;
    int32_t i = 0;
    // Pen 1 makes every segment of the new polyline visible.
    for (VS_LINEKED_FLOAT_PNT* p = list; p; p = p->next, ++i)
        points[i] = VS_FLOAT_PNT{p->x, p->y, 1};
    SetMBox();
}

// The count repeats the test made in CopyPoints, so that refused points come with a count of 0.
VcFloatPolyLine::VcFloatPolyLine(VS_FLOAT_PNT* pts, int32_t n)
    : Vc2DEntity(VD_FLOATPOLYLINE_TYPE), count(pts && n >= 2 ? n : 0), points(CopyPoints(pts, n)) {
    if (points)
        SetMBox();
}

VcFloatPolyLine::VcFloatPolyLine(const VcFloatPolyLine& other)
    : Vc2DEntity(other), count(other.points ? other.count : 0),
      points(CopyPoints(other.points, other.count)) {}

VcFloatPolyLine& VcFloatPolyLine::operator=(const VcFloatPolyLine& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    // The copy is made before the old array goes, and the count follows the copy, not the source.
    VS_FLOAT_PNT* copy = CopyPoints(other.points, other.count);
    std::free(points);
    points = copy;
    count = copy ? other.count : 0;
    return *this;
}

VcFloatPolyLine::~VcFloatPolyLine() {
    std::free(points);
}

short VcFloatPolyLine::SetMBox() {
    // Without points the box stays inside out, with its low corner above its high one.
    VcPoint2D lo(1e30, 1e30), hi(-1e30, -1e30);
    for (int32_t i = 0; i < count; ++i)
        Grow(lo, hi, points[i].x, points[i].y);
    minPt = lo;
    maxPt = hi;
    return 0;
}

short VcFloatPolyLine::Draw(VcGL* gl) {
    if (gl && points && CoarseMinMaxTest(gl))
        gl->DrawFloatPolyline(points, count);
    return 0;
}

short VcFloatPolyLine::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    std::vector<Segment> segments;
    // Segment i ends at point i, so the pen of point 0 is never looked at. Pens 1, 1, 0, 1 leave
    // the segments 0-1 and 2-3.
    for (int32_t i = 1; i < count; ++i)
        if (points[i].pen == 1)
            segments.push_back({At(points[i - 1]), At(points[i])});
    return PickSegments(gl, mode, device, segments, out);
}

uint32_t VcFloatPolyLine::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                       const char* status, uint32_t) {
    // A composite curve must run on without a gap: each visible run is one,
    // of a line per segment. No drawn segment, no record.
    uint32_t last = 0;
    std::vector<uint32_t> members;
    // The loop goes one step past the last point so that a run reaching the end is written too; i
    // < count is tested first, so points[count] is not read. With pens 1, 1, 1, 0, 1 the first two
    // segments form one composite and the last forms another, and the number of that second one is
    // returned.
    for (int32_t i = 1; i <= count; ++i) {
        if (i < count && points[i].pen == 1) {
            // The line exists only for this call; its number is kept for the composite, which has
            // to be written after its members.
            VcLine line(At(points[i - 1]), At(points[i]), attrib);
            members.push_back(line.ExportToIges(dir, param, dirSeq, paramSeq, nullptr, 0));
            continue;
        }
        if (!members.empty())
            last = flatwork::detail::WriteIgesComposite(dir, param, dirSeq, paramSeq, this, members,
                                                        status);
        members.clear();
    }
    return last;
}

unsigned VcFloatPolyLine::CalcLength(double, double& length) {
    length = 0.0;
    for (int32_t i = 1; i < count; ++i)
        length += (At(points[i]) - At(points[i - 1])).GetLength();
    return 0;
}

short VcFloatPolyLine::EditForDeleteBox(VS_PNT low, VS_PNT high) {
    if (count < 2)
        return 1;
    const VcPoint2D l(low.x, low.y), h(high.x, high.y);
    for (int32_t i = 1; i < count; ++i) {
        const VcPoint2D a = At(points[i - 1]), b = At(points[i]);
        // Class 0 hides the segment and class 1 leaves it; for other classes the crossing test
        // decides. Clearing the pen keeps the point in the array, so the segments on either side
        // still have their ends.
        switch (G_ClassifySegmentInBox(l, h, a, b)) {
        case 0:
            points[i].pen = 0;
            break;
        case 1:
            break;
        default:
            if (G_SegmentCrossesBox(l, h, a, b))
                points[i].pen = 0;
            break;
        }
    }
    return 1;
}

short VcFloatPolyLine::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    for (int32_t i = 0; i < count; ++i) {
        // The matrix is applied in double and the result rounded to float, so rounding can build
        // up over many moves. Points alone stay valid under any finite matrix, and no similarity
        // is asked for.
        const VcPoint2D p = flatwork::detail::Apply(m, At(points[i]));
        points[i].x = float(p.x);
        points[i].y = float(p.y);
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcFloatPolyLine::Copy(double (*m)[3]) {
    // A polyline without a segment has no copy; the caller gets null.
    if (count < 2)
        return nullptr;
    // The constructor copies whole point records, so hidden segments stay hidden in the copy.
    auto* copy = new VcFloatPolyLine(points, count);
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}

short VcFloatPolyLine::SaveEntity(FILE* file) {
    if (!file)
        return 1;
    // The text is put together first and then written in one call: the type name, the colour, the
    // count, and a line for each point with its pen. Coordinates are kept to four decimals, so
    // 1.23456 is saved as 1.2346.
    VcString text;
    AddBuffer(text, "FLOATPOLYLINE\n");
    AddBuffer(text, "%d\n", int(attrib.color));
    AddBuffer(text, "%d\n", int(count));
    for (int32_t i = 0; i < count; ++i)
        AddBuffer(text, "%10.4f,%10.4f,%d\n", double(points[i].x), double(points[i].y),
                  int(points[i].pen));
    std::fputs(text.GetString() ? text.GetString() : "", file);
    return 0;
}

void G_FreeFloatPolygon(VS_FLOAT_POLYGON* loops) {
    while (loops) {
        // The link is read before the node is freed, here and in both inner lists. A null list is
        // accepted and does nothing.
        VS_FLOAT_POLYGON* next = loops->next;
        for (VS_LINEKED_FLOAT_PNT* p = loops->points; p;) {
            VS_LINEKED_FLOAT_PNT* n = p->next;
            std::free(p);
            p = n;
        }
        for (VS_LINEKED_FLOAT_ARC* a = loops->arcs; a;) {
            VS_LINEKED_FLOAT_ARC* n = a->next;
            std::free(a);
            a = n;
        }
        std::free(loops);
        loops = next;
    }
}

VS_FLOAT_POLYGON* G_CopyFloatPolygon(const VS_FLOAT_POLYGON* loops) {
    VS_FLOAT_POLYGON* first = nullptr;
    // tail is the address of the link to fill next, so the first loop needs no special case and
    // the order is kept. The point and arc lists below are built in the same way.
    VS_FLOAT_POLYGON** tail = &first;
    for (const VS_FLOAT_POLYGON* l = loops; l; l = l->next) {
        auto* copy = static_cast<VS_FLOAT_POLYGON*>(VgMalloc(sizeof(VS_FLOAT_POLYGON)));
        // The links are cleared before anything is attached, so a loop without points or arcs ends
        // in null and not in whatever the new memory held.
        copy->points = nullptr;
        copy->arcs = nullptr;
        copy->next = nullptr;
        VS_LINEKED_FLOAT_PNT** pt = &copy->points;
        for (const VS_LINEKED_FLOAT_PNT* p = l->points; p; p = p->next) {
            *pt = static_cast<VS_LINEKED_FLOAT_PNT*>(VgMalloc(sizeof(VS_LINEKED_FLOAT_PNT)));
            **pt = VS_LINEKED_FLOAT_PNT{p->x, p->y, nullptr};
            pt = &(*pt)->next;
        }
        VS_LINEKED_FLOAT_ARC** at = &copy->arcs;
        // Assigning the whole arc also brings the source's next link, which is cut at once;
        // otherwise the copy would run on into the source's nodes and they would be freed twice.
        for (const VS_LINEKED_FLOAT_ARC* a = l->arcs; a; a = a->next) {
            *at = static_cast<VS_LINEKED_FLOAT_ARC*>(VgMalloc(sizeof(VS_LINEKED_FLOAT_ARC)));
            **at = *a;
            (*at)->next = nullptr;
            at = &(*at)->next;
        }
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

VcFloatPolyGon::VcFloatPolyGon() : Vc2DEntity(VD_FLOATPOLYGON_TYPE) {}

// The list is taken over and not copied: the destructor frees it, so the caller must neither free
// it nor hand it to another polygon.
VcFloatPolyGon::VcFloatPolyGon(VS_FLOAT_POLYGON* list, short k)
    : Vc2DEntity(VD_FLOATPOLYGON_TYPE), loops(list), kind(k) {
    SetMBox();
}

VcFloatPolyGon::VcFloatPolyGon(const VcFloatPolyGon& other)
    : Vc2DEntity(other), loops(G_CopyFloatPolygon(other.loops)), kind(other.kind) {}

VcFloatPolyGon& VcFloatPolyGon::operator=(const VcFloatPolyGon& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    // The loops are copied in full before the old ones are freed; sharing them would have two
    // destructors free the same nodes.
    VS_FLOAT_POLYGON* copy = G_CopyFloatPolygon(other.loops);
    G_FreeFloatPolygon(loops);
    loops = copy;
    kind = other.kind;
    return *this;
}

VcFloatPolyGon::~VcFloatPolyGon() {
    G_FreeFloatPolygon(loops);
}

short VcFloatPolyGon::SetMBox() {
    VcPoint2D lo(1e30, 1e30), hi(-1e30, -1e30);
    for (VS_FLOAT_POLYGON* l = loops; l; l = l->next)
        for (VS_LINEKED_FLOAT_PNT* p = l->points; p; p = p->next)
            Grow(lo, hi, p->x, p->y);
    minPt = lo;
    maxPt = hi;
    return 0;
}

short VcFloatPolyGon::Draw(VcGL* gl) {
    if (gl && loops && CoarseMinMaxTest(gl))
        gl->DrawFloatPolygon(loops, 1);
    return 0;
}

short VcFloatPolyGon::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    if (!loops)
        return 1;
    std::vector<Segment> segments;
    // Only neighbouring points are joined. No closing segment is added, so the last side of a loop
    // can be picked only if its list repeats the first point.
    for (VS_FLOAT_POLYGON* l = loops; l; l = l->next)
        for (VS_LINEKED_FLOAT_PNT* p = l->points; p && p->next; p = p->next)
            segments.push_back({VcPoint2D(p->x, p->y), VcPoint2D(p->next->x, p->next->y)});
    return PickSegments(gl, mode, device, segments, out);
}

short VcFloatPolyGon::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcFloatPolyGon::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                      const char* status, uint32_t) {
    for (VS_FLOAT_POLYGON* l = loops; l; l = l->next) {
        if (l->points) {
            // The polyline takes its own copy of the points and drops it at the end of the block.
            // A loop with a single point writes nothing, as it has no segment.
            VcFloatPolyLine line(l->points);
            line.SetAttrib(attrib);
            line.ExportToIges(dir, param, dirSeq, paramSeq, status, 0);
        }
        for (VS_LINEKED_FLOAT_ARC* a = l->arcs; a; a = a->next) {
            VcArc arc(VD_ARC_ARC, VcPoint2D(a->centerX, a->centerY), a->radius, a->startAngle,
                      a->endAngle, attrib);
            arc.ExportToIges(dir, param, dirSeq, paramSeq, status, 0);
        }
    }
    return 0;
}

short VcFloatPolyGon::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    const short similarity = VgCheckNormalMatrix(m, &scale, &angle);
    // Points follow any finite matrix. Under one that is no similarity the arcs keep their old
    // values, since the image of a circle would then not be a circle.
    for (VS_FLOAT_POLYGON* l = loops; l; l = l->next) {
        for (VS_LINEKED_FLOAT_PNT* p = l->points; p; p = p->next) {
            const VcPoint2D q = flatwork::detail::Apply(m, VcPoint2D(p->x, p->y));
            p->x = float(q.x);
            p->y = float(q.y);
        }
        // The arcs of a region move with it where they stay arcs.
        if (!similarity)
            continue;
        for (VS_LINEKED_FLOAT_ARC* a = l->arcs; a; a = a->next) {
            const VcPoint2D c = flatwork::detail::Apply(m, VcPoint2D(a->centerX, a->centerY));
            // Both angles are saved first, as the fields are overwritten below while the old sweep
            // is still needed.
            const double s = a->startAngle, e = a->endAngle;
            a->centerX = float(c.x);
            a->centerY = float(c.y);
            a->radius = float(a->radius * scale);
            // The start back in [0, 360), the sweep kept.
            const double start = VgSpecificAngle(similarity == 1 ? s + angle : angle - e);
            a->startAngle = float(start >= 360.0 ? start - 360.0 : start);
            // The end is built on the start as rounded to float and may exceed 360; folding it
            // separately could lose the sweep.
            a->endAngle = float(double(a->startAngle) + (e - s));
        }
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcFloatPolyGon::Copy(double (*m)[3]) {
    // The constructor takes over the list it is given, so it gets a fresh copy and never this
    // object's own loops.
    auto* copy = new VcFloatPolyGon(G_CopyFloatPolygon(loops), kind);
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
