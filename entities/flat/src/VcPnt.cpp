/*
 * Implements a point entity that is shown as a dot or as a small marker made of line segments.
 * MarkerSegments turns the point type into at most four segments, which Draw sends out one by one
 * and Pick hands to the shared segment picker. Hit testing ignores the marker and uses the
 * position alone. DataSet leaves the box as it was, so SetMBox must follow it; Move and the
 * constructors that take a position do this themselves.
 */
#include "flatwork/VcPnt.h"

#include "flatwork/FwRegion.h"
#include "flatwork/VcLine.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

// The marker's segments with half size h; the number written.
int MarkerSegments(int type, const VcPoint2D& p, double h, VS_LINE* s) {
    // The array s must have room for four segments, the largest number written here. A type
    // without a case writes nothing and gives 0.
    const double x = p.x, y = p.y;
    auto seg = [](double x1, double y1, double x2, double y2) {
        return VS_LINE{VcPoint2D(x1, y1), VcPoint2D(x2, y2), VD_LINE_SEGMENT};
    };
    switch (type) {
    case VD_PNT_PLUS:
        s[0] = seg(x - h, y, x + h, y);
        s[1] = seg(x, y - h, x, y + h);
        return 2;
    case 2:
    case 3:
        // Types 2 and 3 share a diamond. Around (0, 0) with h = 1 its corners are (-1, 0), (0, 1),
        // (1, 0) and (0, -1).
        s[0] = seg(x - h, y, x, y + h);
        s[1] = seg(x - h, y, x, y - h);
        s[2] = seg(x + h, y, x, y + h);
        s[3] = seg(x + h, y, x, y - h);
        return 4;
    case VD_PNT_CROSS:
        s[0] = seg(x - h, y - h, x + h, y + h);
        s[1] = seg(x + h, y - h, x - h, y + h);
        return 2;
    case VD_PNT_SQUARE:
        s[0] = seg(x - h, y - h, x + h, y - h);
        s[1] = seg(x + h, y - h, x + h, y + h);
        s[2] = seg(x + h, y + h, x - h, y + h);
        s[3] = seg(x - h, y + h, x - h, y - h);
        return 4;
    default:
        return 0;
    }
}

} // namespace

VcPnt::VcPnt() : Vc2DEntity(VD_POINT_TYPE) {}

VcPnt::VcPnt(VcPoint2D p) : Vc2DEntity(VD_POINT_TYPE), position(p) {
    SetMBox();
}

VcPnt::VcPnt(VcPoint2D p, int type) : Vc2DEntity(VD_POINT_TYPE), position(p), pointType(type) {
    SetMBox();
}

VcPnt::~VcPnt() = default;

short VcPnt::DataSet(VcPoint2D p, int type, double s) {
    position = p;
    pointType = type;
    size = s;
    return 1;
}

short VcPnt::DataGet(VcPoint2D* p, int* type) const {
    *p = position;
    *type = pointType;
    return 1;
}

short VcPnt::SetMBox() {
    // The margin gives the point a box with some area: x = 5 yields 4.999 to 5.001.
    minPt.Set(position.x - 0.001, position.y - 0.001);
    maxPt.Set(position.x + 0.001, position.y + 0.001);
    return 0;
}

short VcPnt::Draw(VcGL* gl) {
    if (pointType == VD_PNT_DOT) {
        flatwork::detail::DrawPoint(gl, position);
        return 0;
    }
    VS_LINE segments[4];
    const int n =
        MarkerSegments(pointType, position, flatwork::detail::PixelLength(gl, 1) * size, segments);
    for (int i = 0; i < n; ++i)
        flatwork::detail::DrawLine(gl, &segments[i]);
    return 0;
}

short VcPnt::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    // Squares and dots are picked as the point itself.
    VS_LINE segments[4];
    int n = pointType == VD_PNT_SQUARE ? 0 : MarkerSegments(pointType, position, 1.0, segments);
    if (n == 0) {
        // A segment of zero length at the position stands in when there is no marker to test, so
        // PickSegments has one segment in every case.
        segments[0] = VS_LINE{position, position, VD_LINE_SEGMENT};
        n = 1;
    }
    return flatwork::detail::PickSegments(gl, mode, device, segments, n, out);
}

short VcPnt::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                     double* best) {
    if (flags & FW_HIT_REGION) {
        // The end bits are compared under their mask as one value, since testing a single bit
        // could also match another end mode.
        const short in = (flags & FW_HIT_END_MASK) == FW_HIT_END_POINTS
                             ? G_EndPointsInRegion(flags, this, *a, *b, *c)
                             : G_PointInRegion(flags, position, *a, *b, *c);
        return in ? FW_HIT : FW_MISS;
    }
    return flatwork::detail::PointTestDistance((*a - position).GetLength(), tol, best);
}

short VcPnt::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: POINT\r\n");
    AddBuffer(property, "Point Type: %d\r\n", pointType);
    AddBuffer(property, "Point: %lf, %lf\r\n", position.x, position.y);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

short VcPnt::Move(double (*m)[3]) {
    position = flatwork::detail::Apply(m, position);
    // The box is built from the position, so it is renewed after the position has changed.
    SetMBox();
    return 0;
}

Vc2DEntity* VcPnt::Copy(double (*m)[3]) {
    auto* p = new VcPnt(position, pointType);
    p->Move(m);
    p->SetAttrib(attrib);
    return p;
}
