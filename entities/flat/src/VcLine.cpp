/*
 * Implements a line entity with two end points and a kind that makes it a plain segment or a
 * construction line. The ends, the kind and the box minPt/maxPt are shared state. DataSet and
 * SetLine change the geometry alone, so SetMBox has to follow them, as it does in the constructors
 * that take points and in Move. Drawing, picking and hit testing all read the stored ends, and a
 * callback registered at load time hands those ends to the pick code.
 */
#include "flatwork/VcLine.h"

#include <typeinfo>

#include "corvane/VcPickIndex.h"
#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

// Tests a range, so it relies on the construction kinds having adjacent values; a new kind
// numbered between these two would count as one as well.
bool IsConstruction(short kind) {
    return kind >= VD_LINE_RAY_TO_END && kind <= VD_LINE_INFINITE;
}

// What a pick meets of a line: the segment (construction lines draw nothing).
int LineOutline(VcEntity* e, const VcPoint2D** points, VcPoint2D* two) {
    // The exact type is compared, so an object of a derived class gets -1, which is kept apart
    // from 0, an outline with no points.
    if (typeid(*e) != typeid(VcLine))
        return -1;
    const auto* line = static_cast<const VcLine*>(e);
    if (IsConstruction(line->kind))
        return 0;
    // The ends are copied into the caller's buffer and *points refers to that buffer, so the
    // outline lasts as long as the buffer does.
    two[0] = line->start;
    two[1] = line->end;
    *points = two;
    return 2;
}

// The comma expression makes the registration run during static initialization; the constant
// itself is just true.
[[maybe_unused]] const bool kOutlineSet = (VgSetPickOutline(VD_LINE_TYPE, LineOutline), true);

} // namespace

VcLine::VcLine() : Vc2DEntity(VD_LINE_TYPE) {}

VcLine::VcLine(VcPoint2D s, VcPoint2D e) : Vc2DEntity(VD_LINE_TYPE) {
    DataSet(s, e);
    SetMBox();
}

VcLine::VcLine(VcPoint2D s, VcPoint2D e, short k) : Vc2DEntity(VD_LINE_TYPE) {
    DataSet(s, e);
    // DataSet resets the kind to a segment, so k is stored after it, and before SetMBox, whose
    // result depends on the kind.
    kind = k;
    SetMBox();
}

VcLine::VcLine(VcPoint2D s, VcPoint2D e, VS_ATTRIB a) : Vc2DEntity(VD_LINE_TYPE, a) {
    DataSet(s, e);
    SetMBox();
}

VcLine::~VcLine() = default;

short VcLine::DataSet(VcPoint2D s, VcPoint2D e) {
    start = s;
    end = e;
    kind = VD_LINE_SEGMENT;
    return 1;
}

short VcLine::DataGet(VcPoint2D* s, VcPoint2D* e) const {
    *s = start;
    *e = end;
    return 1;
}

VS_LINE VcLine::GetLine() const {
    return VS_LINE{start, end, kind};
}

void VcLine::SetLine(const VS_LINE& line) {
    start = line.start;
    end = line.end;
    kind = line.kind;
}

short VcLine::SetMBox() {
    minPt.Set(std::fmin(start.x, end.x), std::fmin(start.y, end.y));
    maxPt.Set(std::fmax(start.x, end.x), std::fmax(start.y, end.y));
    // A ray's box shrinks to one stored point: the end for a ray to the end, the start for a ray
    // from the start.
    if (kind == VD_LINE_RAY_TO_END) {
        minPt = maxPt = end;
    } else if (kind == VD_LINE_RAY_FROM_START) {
        minPt = maxPt = start;
    } else if (kind == VD_LINE_INFINITE) {
        // The minimum lies above the maximum, so an infinite line has an inverted box that
        // contains no point.
        minPt.Set(1e30, 1e30);
        maxPt.Set(-1e30, -1e30);
    }
    return 0;
}

short VcLine::Draw(VcGL* gl) {
    if (IsConstruction(kind))
        return 1;
    VS_LINE line = GetLine();
    flatwork::detail::DrawLine(gl, &line);
    return 1;
}

// Returns 0 for a pick and 1 otherwise. A construction line near the cursor still writes its foot
// point to out, although the result is 1.
short VcLine::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    const double tol = flatwork::detail::PixelLength(gl, flatwork::detail::kPickPixels);
    const VcPoint2D q = flatwork::detail::DeviceToModel(gl, *device);
    if (!G_IsPointOnSegment(q, start.x, start.y, end.x, end.y, tol))
        return 1;
    double t;
    const VcPoint2D foot = G_FootPointOnLine(q, start.x, start.y, end.x, end.y, 1e-7, &t);
    if (IsConstruction(kind)) {
        flatwork::detail::SetPicked(out, foot);
        return 1;
    }
    VcPoint2D picked = foot;
    // Mode 2 snaps to the nearer end. On a line from (0, 0) to (10, 0) a foot at (3, 0) is 7 from
    // the end and 3 from the start, so the start is taken; a tie gives the end. Modes 3 and 4 give
    // the middle, (5, 0).
    if (mode == 2)
        picked = (foot - end).GetLength() > (foot - start).GetLength() ? start : end;
    else if (mode == 3 || mode == 4)
        picked = (start + end) / 2.0;
    flatwork::detail::SetPicked(out, picked);
    return 0;
}

short VcLine::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                      double* best) {
    if (flags & FW_HIT_REGION)
        return G_LineInRegion(flags, GetLine(), *a, *b, *c) ? FW_HIT : FW_MISS;
    if (IsConstruction(kind) || !G_IsPointOnSegment(*a, start.x, start.y, end.x, end.y, tol))
        return FW_MISS;
    double t;
    const VcPoint2D foot = G_FootPointOnLine(*a, start.x, start.y, end.x, end.y, 1e-7, &t);
    return flatwork::detail::PointTestDistance((*a - foot).GetLength(), tol, best);
}

short VcLine::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: LINE\r\n");
    AddBuffer(property, "Start Point: %lf, %lf\r\n", start.x, start.y);
    AddBuffer(property, "End Point: %lf, %lf\r\n", end.x, end.y);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

short VcLine::Get3DLine(VcPoint3D* s, VcPoint3D* e) {
    s->Set(start.x, start.y, 0.0);
    e->Set(end.x, end.y, 0.0);
    return 0;
}

uint32_t VcLine::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                              const char* status, uint32_t) {
    using flatwork::detail::IgesNumber;
    flatwork::detail::IgesParams p;
    // Entity 110 takes both ends as x, y, z, with z written as 0. Commas separate the values and
    // the semicolon after the last one closes the record.
    p.Line({"110,", IgesNumber(start.x) + ",", IgesNumber(start.y) + ",", IgesNumber(0.0) + ","});
    p.Line({IgesNumber(end.x) + ",", IgesNumber(end.y) + ",", IgesNumber(0.0) + ";"});
    return flatwork::detail::WriteIges(dir, param, dirSeq, paramSeq, this, {110, "LINE", status},
                                       p);
}

unsigned VcLine::CalcLength(double, double& length) {
    length = (end - start).GetLength();
    return 0;
}

short VcLine::EditForDeleteBox(VS_PNT low, VS_PNT high) {
    const VcPoint2D l(low.x, low.y), h(high.x, high.y);
    // Classes 0 and 1 settle the answer without more work; for the others the crossing test
    // decides.
    switch (G_ClassifySegmentInBox(l, h, start, end)) {
    case 0:
        return 1;
    case 1:
        return 0;
    default:
        return G_SegmentCrossesBox(l, h, start, end);
    }
}

short VcLine::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    // The line width follows the scale found by the matrix check; when that check fails the width
    // stays as it was.
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    start = flatwork::detail::Apply(m, start);
    end = flatwork::detail::Apply(m, end);
    SetMBox();
    return 0;
}

Vc2DEntity* VcLine::Copy(double (*m)[3]) {
    auto* line = new VcLine(start, end);
    line->Move(m);
    // The source's attributes go on after Move, so the width that Move may have scaled is not what
    // the copy ends up with.
    line->SetAttrib(attrib);
    return line;
}
