#pragma once
// Analytic face entities as a reader builds them: the record of a Shape and
// loops of exact edge curves (lines, circular arcs, elliptic arcs) along its
// constant-parameter lines; and the entity's mesh read back.
#include <cmath>
#include <memory>
#include <vector>

#include "AnalyticFaceTable.h"
#include "corvane/VcGL.h"
#include "knotform/VcPrimSf.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace pt {

inline constexpr uint32_t kRed = 0x0000FF;

inline VS_ATTRIB Pen(uint32_t colour = kRed) {
    return {0, 0.0, colour};
}

// The radius of the circle of constant t around the axis (signed: a
// degenerate torus's inner part lies beyond the axis) and its height.
inline void Parallel(const Shape& s, double t, double& rho, double& h) {
    switch (s.kind) {
    case kSphere:
        rho = s.radius * std::cos(t);
        h = s.radius * std::sin(t);
        return;
    case kTorus:
    case kDegenTorus:
        rho = s.radius + s.minor * std::cos(t);
        h = s.minor * std::sin(t);
        return;
    default:
        rho = s.radius + t * s.tanAngle();
        h = t;
        return;
    }
}

// The arc of the circle centre + rho (e1 cos a + e2 sin a) from angle a0 to
// a1 (either way round), or null when it has no length.
inline VcEntity* CircleArc(VcPoint3D centre, VcPoint3D e1, VcPoint3D e2, double rho, double a0,
                           double a1) {
    const double sweep = std::fabs(a1 - a0), sign = a1 >= a0 ? 1 : -1;
    if (std::fabs(rho) < 1e-12 || sweep < 1e-12)
        return nullptr;
    const double flip = rho < 0 ? -1 : 1;
    const VcPoint3D x = (e1 * std::cos(a0) + e2 * std::sin(a0)) * flip;
    const VcPoint3D y = (e2 * std::cos(a0) - e1 * std::sin(a0)) * (sign * flip);
    return new Vc3DArc(std::fabs(rho), 0.0, sweep, centre, x, y, Pen(), 1);
}

// The edge curve of the shape along the (s, t) segment, which keeps s or t
// constant; null for a segment that stays at one point.
inline VcEntity* EdgeCurve(const Shape& s, const Segment& g) {
    const double s0 = g[0], t0 = g[1], s1 = g[2], t1 = g[3];
    VcPoint3D a = s.world(s0, t0), b = s.world(s1, t1);
    const bool alongS = t0 == t1;
    if (s.kind == kPlane ||
        (!alongS && s.kind != kSphere && s.kind != kTorus && s.kind != kDegenTorus)) {
        if ((a - b).GetLength() < 1e-12)
            return nullptr;
        return new Vc3DLine(a, b, Pen());
    }
    const VcPoint3D X = s.X(), Y = s.Y(), Z = s.Z(), O = s.O();
    if (alongS) {
        double rho, h;
        Parallel(s, t0, rho, h);
        const VcPoint3D centre = O + Z * h;
        if (s.kind == kEllipCylinder || s.kind == kEllipCone) {
            if (std::fabs(rho) < 1e-12)
                return nullptr;
            // Parametric angles run about X x Y; the other way is about
            // X x -Y with the angles negated. An end angle of 0 would mean
            // the whole ellipse.
            const double sign = s1 >= s0 ? 1 : -1;
            double start = sign * s0, end = sign * s1;
            if (end == 0) {
                start += 2 * M_PI;
                end += 2 * M_PI;
            }
            return new Vc3DEllipse(rho, s.ratio * rho, start, end, centre, X, Y * sign, Pen());
        }
        return CircleArc(centre, X, Y, rho, s0, s1);
    }
    // A meridian of a sphere or a tube circle of a torus.
    const VcPoint3D d = X * std::cos(s0) + Y * std::sin(s0);
    if (s.kind == kSphere)
        return CircleArc(O, d, Z, s.radius, t0, t1);
    return CircleArc(O + d * s.radius, d, Z, s.minor, t0, t1);
}

inline VcLoop* CurveLoop(const Shape& s, const std::vector<Segment>& path) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    for (const Segment& g : path)
        if (VcEntity* e = EdgeCurve(s, g))
            loop->modelCurves->AddTail(e);
    return loop;
}

// The face of the table as the entity, bounded by edge curves.
inline std::unique_ptr<VcPrimSf> Entity(const Face& f) {
    const auto paths = LoopPaths(f);
    const int inner = int(paths.size()) - 1;
    VcLoop** holes = inner > 0 ? new VcLoop*[size_t(inner)] : nullptr;
    for (int i = 0; i < inner; ++i)
        holes[i] = CurveLoop(f.shape, paths[size_t(i) + 1]);
    return std::make_unique<VcPrimSf>(NewRecord(f.shape), short(f.shape.kind),
                                      CurveLoop(f.shape, paths[0]), holes, inner);
}

// A view whose drawing tolerance is tol.
struct View {
    explicit View(double tol) {
        gl.view.SCALE = tol;
        gl.view.INITSCALE = 1.0;
    }
    VcGL gl;
};

inline std::vector<VcTriSet*> Sets(VcFacetList* list) {
    std::vector<VcTriSet*> out;
    unsigned int* pos = list ? list->triSets.GetHeadPosition() : nullptr;
    while (pos)
        out.push_back(static_cast<VcTriSet*>(list->triSets.GetNext(pos)));
    return out;
}

// The triangles of every set of the mesh, with their vertex normals.
inline std::vector<MeshTriangle> MeshOf(VcFacetList* list) {
    std::vector<MeshTriangle> out;
    for (VcTriSet* set : Sets(list))
        for (unsigned i = 0; i < set->triangleCount; ++i) {
            MeshTriangle t;
            for (int k = 0; k < 3; ++k) {
                const VcVertexRef v = set->vertices[set->triangles[i].vertexIndex[k]];
                t.p[k] = v.position;
                t.n[k] = v.normal;
            }
            out.push_back(t);
        }
    return out;
}

inline Face FaceNamed(const std::string& what) {
    for (const Face& f : Faces())
        if (what == f.what)
            return f;
    ADD_FAILURE() << "no face " << what;
    return Faces()[0];
}

inline VK_BOX BoxOf(const VcMinMax& m) {
    return {m.min.x, m.min.y, m.min.z, m.max.x, m.max.y, m.max.z};
}

} // namespace pt
