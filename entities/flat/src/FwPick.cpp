#include "FwPick.h"

#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/VcLine.h"
#include "FwView.h"

namespace flatwork::detail {

void SetPicked(VcPoint3D* out, const VcPoint2D& p) {
    for (int i = 0; i < 3; ++i)
        out[i].Set(p.x, p.y, 0.0);
}

void NearestPick::Offer(const VcPoint2D& foot, const VcPoint3D picked[3], VcPoint3D* out) {
    const double d = (point - foot).GetLength();
    if (!(d < best))
        return;
    best = d;
    for (int j = 0; j < 3; ++j)
        out[j] = picked[j];
    result = 0;
}

void OfferSegments(NearestPick& nearest, VcGL* gl, short mode, VcPoint2D* device,
                   const VS_LINE* segments, int count, VcPoint3D* out) {
    VcLine line;
    VcPoint3D picked[3];
    for (int i = 0; segments && i < count; ++i) {
        line.DataSet(segments[i].start, segments[i].end);
        if (line.Pick(gl, mode, device, picked) != 0)
            continue;
        double t;
        nearest.Offer(G_FootPointOnLine(nearest.point, line.start.x, line.start.y, line.end.x,
                                        line.end.y, 1e-7, &t),
                      picked, out);
    }
}

short PickSegments(VcGL* gl, short mode, VcPoint2D* device, const VS_LINE* segments, int count,
                   VcPoint3D* out) {
    NearestPick nearest{DeviceToModel(gl, *device)};
    OfferSegments(nearest, gl, mode, device, segments, count, out);
    return nearest.result;
}

short PickPolyline(VcGL* gl, short mode, VcPoint2D* device, const VcPoint2D* points, int count,
                   VcPoint3D* out) {
    std::vector<VS_LINE> segments;
    for (int i = 0; i + 1 < count; ++i)
        segments.push_back(VS_LINE{points[i], points[i + 1], VD_LINE_SEGMENT});
    return PickSegments(gl, mode, device, segments.data(), int(segments.size()), out);
}

double SegmentDistance(const VcPoint2D& p, const VcPoint2D& a, const VcPoint2D& b, double tol) {
    if (!G_IsPointOnSegment(p, a.x, a.y, b.x, b.y, tol))
        return 1e300;
    double t;
    return (p - G_FootPointOnLine(p, a.x, a.y, b.x, b.y, 1e-7, &t)).GetLength();
}

short PointTestDistance(double distance, double tol, double* best) {
    if (distance > tol || !best || distance >= *best)
        return 1;
    *best = distance;
    return 0;
}

} // namespace flatwork::detail
