// Picks through the documents' indexes: the entities near a pick, and the
// answer of a pick in a flat drawing from the entities' outlines.
#include "corvane/VcPickIndex.h"

#include <algorithm>
#include <cmath>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"

#include "VcEntityIndex.h"

namespace {

// Type codes that may have an outline.
constexpr int kOutlineTypes = 1024;
// Zero before any library registers (constant initialisation).
VgPickOutlineFunc gOutlines[kOutlineTypes] = {};

// The outline registered for a type code; none for a code past the table.
VgPickOutlineFunc OutlineOf(int type) {
    return type >= 0 && type < kOutlineTypes ? gOutlines[type] : nullptr;
}

// The boxes a selection pass may hit lie within this many pixels of its
// rectangle: an entity's drawing may stand a little outside its box (arrow
// wings, rounding).
constexpr double kNearMargin = 2.0;

enum class Touch { Miss, Hit, Edge };

// Whether the segment a-b meets the rectangle (left, top, right, bottom).
bool Meets(VcPoint2D a, VcPoint2D b, double l, double t, double r, double bo) {
    if (l > r || t > bo)
        return false;
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - l, r - a.x, a.y - t, bo - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double s = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, s);
        else
            t1 = std::min(t1, s);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The strip against the rectangle, its edge widened both ways by how far
// the selection pass's single-precision arithmetic may place a point
// (points that near the edge are Edge: only a pass can tell).
Touch Classify(const corvane::detail::DeviceProjection& p, const VcPoint2D* pts, int n,
               const double r[4], double hair) {
    if (n < 2)
        return Touch::Miss;
    auto device = [&](const VcPoint2D& m) {
        return VcPoint2D(p.cx + p.u.x * m.x + p.u.y * m.y, p.cy - (p.v.x * m.x + p.v.y * m.y));
    };
    Touch seen = Touch::Miss;
    VcPoint2D a = device(pts[0]);
    for (int i = 1; i < n; ++i) {
        const VcPoint2D b = device(pts[i]);
        if (Meets(a, b, r[0] + hair, r[1] + hair, r[2] - hair, r[3] - hair))
            return Touch::Hit;
        if (Meets(a, b, r[0] - hair, r[1] - hair, r[2] + hair, r[3] + hair))
            seen = Touch::Edge;
        a = b;
    }
    return seen;
}

} // namespace

void VgSetPickOutline(short type, VgPickOutlineFunc outline) {
    if (type >= 0 && type < kOutlineTypes)
        gOutlines[type] = outline;
}

void VgPickRectangle(const VcGL& gl, VcPoint2D a, VcPoint2D b, double out[4]) {
    double w = std::fabs(a.x - b.x), h = std::fabs(a.y - b.y);
    if (a == b)
        w = h = gl.pickAperture;
    if (!(w > 0.0) || !(h > 0.0)) {
        // The pick matrix is not applied: the pass covers the whole view.
        out[0] = 0.0;
        out[1] = 0.0;
        out[2] = gl.view.WIDTH;
        out[3] = gl.view.HEIGHT;
        return;
    }
    const double cx = 0.5 * (a.x + b.x), cy = 0.5 * (a.y + b.y);
    out[0] = cx - 0.5 * w;
    out[1] = cy - 0.5 * h;
    out[2] = cx + 0.5 * w;
    out[3] = cy + 0.5 * h;
}

namespace corvane::detail {

bool ProjectionOf(VcGL& gl, DeviceProjection* p) {
    if (gl.perspective != 0)
        return false;
    const double k = gl.view.SCALE / gl.view.INITSCALE;
    if (!(k > 0.0) || !std::isfinite(k))
        return false;
    VcPoint3D u, v;
    gl.view.GetUvUnitVec(&u, &v);
    if (!std::isfinite(u.x + u.y + u.z + v.x + v.y + v.z))
        return false;
    p->u = u / k;
    p->v = v / k;
    const VcPoint3D& o = gl.view.ORG;
    p->cx = gl.view.WIDTH / 2.0 - p->u * o;
    p->cy = gl.view.HEIGHT / 2.0 + p->v * o;
    return true;
}

bool NearPick(VcGL* gl, VcFile* doc, std::vector<VcEntity*>& out) {
    DeviceProjection p;
    if (!gl || !doc || gl->pickRegionSet != 1 || !ProjectionOf(*gl, &p))
        return false;
    VcEntityIndex* index = doc->PickIndex();
    if (!index)
        return false;
    const double r[4] = {gl->pickRegion[0] - kNearMargin, gl->pickRegion[1] - kNearMargin,
                         gl->pickRegion[2] + kNearMargin, gl->pickRegion[3] + kNearMargin};
    index->Near(p, r, out);
    return true;
}

} // namespace corvane::detail

bool VgPickByIndex(VcModel& model, VcGL& gl, VcPoint2D a, VcPoint2D b,
                   std::vector<VcPickHit>& hits) {
    hits.clear();
    corvane::detail::DeviceProjection p;
    if (model.Is2DFile() == 0 || !corvane::detail::ProjectionOf(gl, &p))
        return false;
    // Only a view along z keeps every flat entity at one depth.
    const VcPoint3D n = gl.view.EYE - gl.view.ORG;
    const double length = n.GetLength();
    if (!(length > 0.0) || std::fabs(n.x) > 1e-12 * length || std::fabs(n.y) > 1e-12 * length)
        return false;
    double r[4];
    VgPickRectangle(gl, a, b, r);
    const double near[4] = {r[0] - kNearMargin, r[1] - kNearMargin, r[2] + kNearMargin,
                            r[3] + kNearMargin};
    // How far the pass's single-precision transform may move a point, in
    // pixels: a few units in the last place of the coordinates it takes.
    const double k = gl.view.SCALE / gl.view.INITSCALE;
    const double origin = std::fabs(gl.view.ORG.x) + std::fabs(gl.view.ORG.y);
    bool answered = true;
    std::vector<VcEntity*> found;
    VgForEach<VcFile>(&model.files, [&](VcFile* doc) {
        if (!(doc->shown & 1) || doc->transparent != 0)
            return true;
        corvane::detail::VcEntityIndex* index = doc->PickIndex();
        if (!index)
            return true;
        index->Near(p, near, found);
        for (VcEntity* e : found) {
            if (e->visible != 1)
                continue;
            VcMinMax box;
            e->GetMBox(&box);
            if (!box.IsFinite() || !e->IsClipped(&gl))
                continue;
            VgPickOutlineFunc outline = OutlineOf(e->entType);
            const VcPoint2D* points = nullptr;
            VcPoint2D two[2];
            const int count = outline ? outline(e, &points, two) : -1;
            if (count < 0) {
                answered = false;
                return false;
            }
            const double extent = std::max({std::fabs(box.min.x), std::fabs(box.min.y),
                                            std::fabs(box.max.x), std::fabs(box.max.y)});
            const double hair = 1e-6 * (extent + origin) / k + 1e-4;
            if (hair > 0.25) {
                answered = false;
                return false;
            }
            switch (Classify(p, points, count, r, hair)) {
            case Touch::Hit:
                hits.push_back({doc, e, nullptr, 0});
                break;
            case Touch::Edge:
                answered = false;
                return false;
            case Touch::Miss:
                break;
            }
        }
        return true;
    });
    if (!answered)
        hits.clear();
    return answered;
}
