/*
 * Implements a polyline whose points lie either directly behind the object in one block, when made
 * by New, or in an array of their own. The bits in held_ record where the points are and which
 * rarely used extras, the arrow and the selected segment, have entries in side tables keyed by the
 * object. FreePoints, KeepArrow and KeepSelected keep those bits in step with the storage, so
 * changes should go through them. DataSet replaces the points without renewing the box, so SetMBox
 * has to follow. A successful point hit test also changes state: it stores the segment it found.
 */
#include "flatwork/VcPolyline.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include <typeinfo>

#include "corvane/VcEntityPool.h"
#include "corvane/VcPickIndex.h"
#include "corvane/VcSideTable.h"

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcLine.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

// A design file holds millions of these: a line string of four points takes
// one block of 152 bytes.
static_assert(sizeof(VcPolyline) <= 88);

namespace {

// The result comes from new[] and belongs to the caller. No points or a count below 1 give null,
// so callers must set their count to 0 with it.
VcPoint2D* CopyPoints(int count, const VcPoint2D* points) {
    if (count < 1 || !points)
        return nullptr;
    auto* copy = new VcPoint2D[size_t(count)];
    std::copy(points, points + count, copy);
    return copy;
}

// What a pick meets of a polyline: its open strip (a filled one is hit
// inside as well, which a selection pass tells).
int PolylineOutline(VcEntity* e, const VcPoint2D** points, VcPoint2D*) {
    if (typeid(*e) != typeid(VcPolyline))
        return -1;
    // A filled polyline answers -1, like a foreign type, because an open strip would not cover its
    // inside.
    const auto* p = static_cast<const VcPolyline*>(e);
    if (p->fillOption == 1)
        return -1;
    *points = p->polyline.points;
    // The outline is borrowed, not copied: it is valid until the polyline's points are replaced or
    // freed.
    return p->polyline.points ? p->polyline.count : 0;
}

[[maybe_unused]] const bool kOutlineSet =
    (VgSetPickOutline(VD_POLYLINE_TYPE, PolylineOutline), true);

// The arrow of the few polylines that have one.
struct Arrow {
    // These defaults must agree with the values in the arrow getters, KeepArrow and the
    // destructor, since a polyline without an entry reports those.
    int flag = 0;
    double size = 5.0;
};

VcSideTable<Arrow>& Arrows() {
    // Never destroyed: polylines may outlive the statics of this library.
    static auto* table = new VcSideTable<Arrow>;
    return *table;
}

VcSideTable<VS_LINE>& SelectedSegments() {
    // Never destroyed: polylines may outlive the statics of this library.
    static auto* table = new VcSideTable<VS_LINE>;
    return *table;
}

} // namespace

VcPolyline::VcPolyline() : Vc2DEntity(VD_POLYLINE_TYPE) {}

VcPolyline::VcPolyline(int count, VcPoint2D* points, short fill) : Vc2DEntity(VD_POLYLINE_TYPE) {
    DataSet(count, points);
    SetMBox();
    fillOption = fill;
}

// The object must stand in a block with room for count points behind it, which New provides; count
// and points have been checked there.
VcPolyline::VcPolyline(InBlock, int count, const VcPoint2D* points, short fill)
    : Vc2DEntity(VD_POLYLINE_TYPE), fillOption(fill) {
    std::copy(points, points + count, BlockPoints());
    polyline = {count, BlockPoints()};
    held_ = kPointsInBlock;
    SetMBox();
}

VcPolyline* VcPolyline::New(int count, const VcPoint2D* points, short fill, VcEntityPool* pool) {
    if (count < 1 || !points)
        return pool ? new (*pool) VcPolyline(0, nullptr, fill) : new VcPolyline(0, nullptr, fill);
    // The object takes at most 88 bytes and a point 16, so four points need no more than 88 + 64 =
    // 152.
    const size_t size = sizeof(VcPolyline) + size_t(count) * sizeof(VcPoint2D);
    void* block = pool ? pool->Allocate(size) : VcEntity::operator new(size);
    try {
        // The global placement form builds the object in the block already obtained and passes by
        // the operator new of the class.
        return ::new (block) VcPolyline(InBlock{}, count, points, fill);
    } catch (...) {
        // A throwing constructor leaves the block without an object, so it is returned here, by
        // the same operator for pool and heap blocks.
        VcEntity::operator delete(block);
        throw;
    }
}

VcPolyline::VcPolyline(const VcPolyline& other) : Vc2DEntity(other), fillOption(other.fillOption) {
    KeepArrow(other.GetArrowFlag(), other.GetArrowSize());
    // The held_ bits are not taken from the other object: the copy has its own array even when the
    // source keeps its points in its block.
    polyline.points = CopyPoints(other.polyline.count, other.polyline.points);
    polyline.count = polyline.points ? other.polyline.count : 0;
    const VS_LINE line = other.GetSelectLine();
    KeepSelected(other.held_ & kSelectedHeld ? &line : nullptr);
}

VcPolyline& VcPolyline::operator=(const VcPolyline& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    DataSet(other.polyline.count, other.polyline.points);
    const VS_LINE line = other.GetSelectLine();
    KeepSelected(other.held_ & kSelectedHeld ? &line : nullptr);
    KeepArrow(other.GetArrowFlag(), other.GetArrowSize());
    fillOption = other.fillOption;
    return *this;
}

VcPolyline::~VcPolyline() {
    // Side entries are found by the object's address, so they have to go before that address can
    // be used again.
    KeepSelected(nullptr);
    KeepArrow(0, 5.0);
    FreePoints();
}

VS_LINE VcPolyline::GetSelectLine() const {
    // The bit is tested first, which spares a table lookup for a polyline with no entry.
    const VS_LINE* line = held_ & kSelectedHeld ? SelectedSegments().Find(this) : nullptr;
    return line ? *line : VS_LINE{{}, {}, 151};
}

// The side entry set to line, or dropped for null.
void VcPolyline::KeepSelected(const VS_LINE* line) {
    if (line) {
        SelectedSegments().Get(this) = *line;
        held_ |= kSelectedHeld;
    } else if (held_ & kSelectedHeld) {
        SelectedSegments().Take(this);
        held_ &= uint8_t(~kSelectedHeld);
    }
}

int VcPolyline::GetArrowFlag() const {
    const Arrow* a = held_ & kArrowHeld ? Arrows().Find(this) : nullptr;
    return a ? a->flag : 0;
}

double VcPolyline::GetArrowSize() const {
    const Arrow* a = held_ & kArrowHeld ? Arrows().Find(this) : nullptr;
    return a ? a->size : 5.0;
}

void VcPolyline::SetArrowFlag(int flag) {
    KeepArrow(flag, GetArrowSize());
}

void VcPolyline::SetArrowSize(double size) {
    KeepArrow(GetArrowFlag(), size);
}

// The side entry holds the arrow, or goes while it is the first one.
void VcPolyline::KeepArrow(int flag, double size) {
    // An entry exists only while the flag or the size differs from 0 and 5.0. Size 8 with flag 0
    // creates one, and setting the size back to 5 drops it.
    if (flag != 0 || size != 5.0) {
        Arrows().Get(this) = Arrow{flag, size};
        held_ |= kArrowHeld;
    } else if (held_ & kArrowHeld) {
        Arrows().Take(this);
        held_ &= uint8_t(~kArrowHeld);
    }
}

void VcPolyline::FreePoints() {
    // Points inside the block are part of the object's own memory and must not go to delete[]. The
    // pointer is left as it was, so a caller that lives on must set it next, as DataSet does.
    if (!(held_ & kPointsInBlock) || polyline.points != BlockPoints())
        delete[] polyline.points;
    held_ &= uint8_t(~kPointsInBlock);
}

short VcPolyline::DataSet(int count, VcPoint2D* points) {
    // The copy is made before the old points are freed, so the polyline's own array may be passed
    // in.
    VcPoint2D* copy = CopyPoints(count, points);
    FreePoints();
    polyline.points = copy;
    polyline.count = copy ? count : 0;
    return 1;
}

// Pass null points to learn the count first; the array given afterwards must have room for that
// many.
short VcPolyline::DataGet(int* count, VcPoint2D* points) const {
    *count = polyline.count;
    if (points && polyline.points)
        std::copy(polyline.points, polyline.points + polyline.count, points);
    return 1;
}

void VcPolyline::ArrowGet(VS_LINE line, VS_LINE* wings) const {
    const VcPoint2D u = G_VecSubUnit(line.end, line.start);
    // The normal is u turned by a right angle. With u = (1, 0), start (0, 0) and size 5 the wings
    // end at (5, -1) and (5, 1), and the tip is at the start of the line.
    const VcPoint2D n(u.y, -u.x);
    const double s = GetArrowSize();
    wings->start = line.start + u * s + n * (0.2 * s);
    wings->end = line.start + u * s - n * (0.2 * s);
}

short VcPolyline::SetMBox() {
    // Without points the box stays inverted, with its minimum above its maximum.
    minPt.Set(1e10, 1e10);
    maxPt.Set(-1e10, -1e10);
    for (int i = 0; i < polyline.count; ++i) {
        const VcPoint2D& p = polyline.points[i];
        minPt.Set(std::fmin(minPt.x, p.x), std::fmin(minPt.y, p.y));
        maxPt.Set(std::fmax(maxPt.x, p.x), std::fmax(maxPt.y, p.y));
    }
    return 0;
}

short VcPolyline::Draw(VcGL* gl) {
    flatwork::detail::DrawPolyline(gl, &polyline, fillOption);
    return 0;
}

short VcPolyline::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    return flatwork::detail::PickPolyline(gl, mode, device, polyline.points, polyline.count, out);
}

short VcPolyline::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D*, VcPoint2D*,
                          double* best) {
    if (flags & FW_HIT_REGION)
        return FW_MISS;
    // The search starts from the caller's best, so a segment that is no nearer than an earlier
    // find counts as a miss and does not replace the kept segment.
    double nearest = best ? *best : 1e30;
    int found = -1;
    for (int i = 0; i + 1 < polyline.count; ++i) {
        const VcPoint2D &p = polyline.points[i], &q = polyline.points[i + 1];
        const double d = flatwork::detail::SegmentDistance(*a, p, q, tol);
        if (d <= tol && d < nearest) {
            nearest = d;
            found = i;
        }
    }
    if (found < 0 || flatwork::detail::PointTestDistance(nearest, tol, best) != FW_HIT)
        return FW_MISS;
    const VS_LINE line{polyline.points[found], polyline.points[found + 1], 151};
    // The segment is stored for GetSelectLine; a miss returns before this and leaves an earlier
    // one in place.
    KeepSelected(&line);
    return FW_HIT;
}

short VcPolyline::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: POLYLINE\r\n");
    if (GetArrowFlag())
        AddBuffer(property, "Arrow Size: %lf\r\n", GetArrowSize());
    for (int i = 0; i < polyline.count; ++i)
        AddBuffer(property, "[P%dth]:%lf, %lf\r\n", i, polyline.points[i].x, polyline.points[i].y);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcPolyline::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t) {
    // A polyline without a segment has no curve to write.
    if (polyline.count < 2)
        return 0;
    std::vector<uint32_t> members;
    for (int i = 0; i + 1 < polyline.count; ++i) {
        VcLine line(polyline.points[i], polyline.points[i + 1], attrib);
        // Each segment is written as a line of its own before the composite, which needs the
        // numbers returned here to refer to its members.
        members.push_back(line.ExportToIges(dir, param, dirSeq, paramSeq, nullptr, 0));
    }
    return flatwork::detail::WriteIgesComposite(dir, param, dirSeq, paramSeq, this, members,
                                                status);
}

unsigned VcPolyline::CalcLength(double, double& length) {
    length = 0.0;
    // Points (0, 0), (3, 0) and (3, 4) give 3 + 4 = 7; fewer than two points give 0.
    for (int i = 0; i + 1 < polyline.count; ++i)
        length += (polyline.points[i + 1] - polyline.points[i]).GetLength();
    return 0;
}

short VcPolyline::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    for (int i = 0; i < polyline.count; ++i)
        polyline.points[i] = flatwork::detail::Apply(m, polyline.points[i]);
    SetMBox();
    return 0;
}

Vc2DEntity* VcPolyline::Copy(double (*m)[3]) {
    // The fill option goes with the copy: a filled outline placed by a
    // symbol is drawn filled there too.
    auto* copy = new VcPolyline(polyline.count, polyline.points, fillOption);
    // The arrow lives in the side table and is not part of the constructor's arguments, so it is
    // carried over separately. The selected segment stays with the source.
    copy->SetArrowFlag(GetArrowFlag());
    copy->SetArrowSize(GetArrowSize());
    copy->Move(m);
    // Set after Move, so the source's width replaces the one that Move may have scaled.
    copy->SetAttrib(attrib);
    return copy;
}
