// Face geometry into analytic and NURBS surface entities, edge geometry
// into NURBS curves, and the face's facets as its mesh. Lengths times the
// server's unit in millimetres.
#include <cmath>
#include <memory>

#include "InvConvert.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPoint3D.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/primitives.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace assemblo::detail {

namespace {

// Turns one served face into a surface entity in its shell, and one served edge into a curve. For
// a face, the geometry is read and checked first, then the loops are split into outer and inner,
// then the entity gets its facets and name and joins the shell. The InvWalk passed through gives
// the unit and collects counts and the first failure. Positions and radii are scaled to
// millimetres here, directions are not; the end points given to MakeEdgeCurve must be in
// millimetres already.
constexpr double kDegrees = 180.0 / 3.141592653589793;

// Positions pass the unit as f; directions leave it at 1, so that unit vectors keep their length.
VK_POINT P(const IPoint& p, double f = 1.0) {
    return {p[0] * f, p[1] * f, p[2] * f};
}

// Right-handed: x cross y gives z. The order of the arguments decides the sign of the frames built
// below.
IPoint Cross(const IPoint& a, const IPoint& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Compared without a root, so a limit of 1e-24 on it stands for a length of 1e-12.
double Squared(const IPoint& v) {
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// The loops for the entity: outer first (the largest when there are two or
// more), then a new array of the others.
struct EntityLoops {
    VcLoop* outer = nullptr;
    // Stays null for a face with no loop or one loop; three loops give an outer one and an array
    // of two.
    VcLoop** inner = nullptr;
    int count = 0;
};

// Empties the caller's vector, so that the loops have one holder from here on and cannot be
// deleted twice. Run it after the last check that can still fail.
EntityLoops Arrange(std::vector<VcLoop*>& loops) {
    EntityLoops e;
    if (loops.size() >= 2)
        ChooseOuterLoop(loops);
    if (!loops.empty())
        e.outer = loops[0];
    if (loops.size() >= 2) {
        e.count = int(loops.size()) - 1;
        e.inner = new VcLoop*[loops.size() - 1];
        for (std::size_t i = 1; i < loops.size(); ++i)
            e.inner[i - 1] = loops[i];
    }
    loops.clear();
    return e;
}

// The face's stored facets as the entity's mesh: false when the face has
// none (the view then meshes it).
bool MakeFaceFacets(IFace& face, VcSurface& entity, int offset, InvWalk& w) {
    const IH<IFacets> facets = face.Facets();
    std::vector<double> tolerances;
    // Of the tolerances the server has stored facets for, the first is used; no new facets are
    // asked for.
    if (!facets || !facets->GetExistingFacetTolerances(tolerances) || tolerances.empty())
        return false;
    int vertexCount = 0, facetCount = 0;
    std::vector<double> vertices, normals;
    std::vector<int> indices;
    // The arrays must cover the counts before anything is indexed: 4 vertices need 12 coordinates
    // and 12 normal components, 2 triangles need 6 indices. Longer arrays are accepted.
    if (!facets->GetExistingFacets(tolerances[0], vertexCount, vertices, normals, facetCount,
                                   indices) ||
        vertexCount < 0 || facetCount <= 0 || vertices.size() < 3 * std::size_t(vertexCount) ||
        normals.size() < 3 * std::size_t(vertexCount) ||
        indices.size() < 3 * std::size_t(facetCount))
        return false;
    // Every index is tested before the mesh is allocated, so one bad index rejects the whole set
    // instead of leaving half a mesh. With 4 vertices and offset 0, index 7 is refused.
    for (int i = 0; i < 3 * facetCount; ++i)
        if (indices[std::size_t(i)] + offset < 0 || indices[std::size_t(i)] + offset >= vertexCount)
            return false;
    auto* mesh = new VcFacetList;
    VcTriSet* set = mesh->AddFirmTriSet(facetCount);
    if (!set) {
        delete mesh;
        return false;
    }
    for (int t = 0; t < facetCount; ++t) {
        VcPoint3D p[3], n[3];
        for (int k = 0; k < 3; ++k) {
            // The same shifted index picks both position and normal, three numbers per vertex:
            // index 2 starts at element 6.
            const std::size_t v = std::size_t(indices[std::size_t(3 * t + k)] + offset);
            p[k] = VcPoint3D(vertices[3 * v] * w.mm, vertices[3 * v + 1] * w.mm,
                             vertices[3 * v + 2] * w.mm);
            // Normals are directions and are not scaled by the unit.
            n[k] = VcPoint3D(normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]);
        }
        int index = t;
        set->FirmTriAdd(index, p, n);
    }
    // The server's vertex normals stay.
    short mode = 2;
    mesh->ReOrder(set, mode);
    mesh->SetMBox();
    // Up to here the mesh belongs to this function, which is why the failed set above deletes it
    // by hand.
    entity.SetMesh(mesh);
    return true;
}

// The common end of all face types. A face without usable facets is still added and just counted,
// and the count later makes the entry hand the meshing to the view. When facets are not wanted,
// nothing is counted.
void Finish(VcSurface* e, const char* name, IFace& face, bool facets, VcGroup& shell, InvWalk& w) {
    if (facets && !MakeFaceFacets(face, *e, 0, w))
        ++w.facesWithoutFacets;
    e->SetEntName(VD_EX_USERNAME, name);
    shell.children.AddTail(e);
    shell.SetMBox();
    ++w.facesMade;
}

} // namespace

// Vectors shorter than 1e-12 stay as they are, which avoids a division by zero, and so do those
// already of unit length within rounding. {0, 0, 2} has the square 4 and becomes {0, 0, 1}.
void NormalizeVector(IPoint& v) {
    const double s = Squared(v);
    if (s >= 1e-24 && std::fabs(s - 1.0) >= 1e-12) {
        const double l = std::sqrt(s);
        for (double& c : v)
            c /= l;
    }
}

// Expects a unit n, because the limits are absolute. The result is the part of the y axis square
// to n: n = {0, 0, 1} gives x = {-1, 0, 0} and ref = {0, 1, 0}.
int MakeReferenceFrame(const IPoint& n, IPoint& ref, IPoint& x) {
    x = Cross(n, {0, 1, 0});
    // With n along y the first product vanishes, so z steps in: n = {0, 1, 0} gives x = {1, 0, 0}
    // and ref = {0, 0, 1}.
    if (Squared(x) < 1e-12)
        x = Cross(n, {0, 0, 1});
    // A unit n cannot be parallel to both axes, so what is still zero here comes from an n without
    // length.
    if (Squared(x) < 1e-24) {
        ref = {0, 0, 0};
        return 1;
    }
    NormalizeVector(x);
    ref = Cross(x, n);
    NormalizeVector(ref);
    return 0;
}

// The vector of loops is empty on return, whether they went into the entity or were deleted. A
// type outside the six handled here ends as a failure of the walk, so the caller has to sort out
// other types first.
bool ConvertFace(int type, IFace& face, ISurface& geometry, std::vector<VcLoop*>& loops,
                 bool reversed, bool facets, VcGroup& shell, InvWalk& w) {
    auto dropLoops = [&] {
        for (VcLoop* l : loops)
            delete l;
        loops.clear();
    };
    const double mm = w.mm;
    // Planes do not use this value; their sense is set the other way round below, 1 for a face
    // that is not reversed.
    const short sense = reversed ? 1 : 0;
    IPoint ref{}, x{};
    if (type == kBSplineSurface) {
        auto* b = dynamic_cast<IBSplineSurface*>(&geometry);
        int ou = 0, ov = 0, nu = 0, nv = 0;
        std::vector<double> poles, ku, kv;
        if (!b || !b->GetBSplineInfo(ou, ov, nu, nv) || !b->GetBSplineData(poles, ku, kv)) {
            dropLoops();
            return w.Fail("the server gives no B-spline surface of a face");
        }
        // Each direction needs at least as many poles as its order and exactly poles plus order
        // knots. A 2 by 2 net of order 2 has 4 knots each way and 12 pole coordinates. The copies
        // below rely on these sizes.
        if (ou < 2 || ov < 2 || nu < ou || nv < ov || ku.size() != std::size_t(nu + ou) ||
            kv.size() != std::size_t(nv + ov) ||
            poles.size() != 3 * std::size_t(nu) * std::size_t(nv)) {
            dropLoops();
            return w.Fail("the server's B-spline surface does not fit its counts");
        }
        VK_SURFACE* s = bsp_sfnew(nu, ou, nv, ov);
        for (std::size_t i = 0; i < ku.size(); ++i)
            s->knotsU->data[i] = ku[i];
        for (std::size_t i = 0; i < kv.size(); ++i)
            s->knotsV->data[i] = kv[i];
        // The served poles run along u first, so pole (i, j) starts at 3 * (j * nu + i): with nu =
        // 2, pole (0, 1) starts at element 6.
        std::size_t k = 0;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i, k += 3)
                s->net->rows[i][j] = {poles[k] * mm, poles[k + 1] * mm, poles[k + 2] * mm,
                                      VK_NO_WEIGHT};
        const EntityLoops l = Arrange(loops);
        Finish(new VcNurbSf(s, l.outer, l.inner, l.count), "BSpline Surface", face, facets, shell,
               w);
        return true;
    }

    // The record is untyped, so kind must be set together with it; it tells the entity which
    // structure lies behind the pointer.
    void* record = nullptr;
    short kind = 0;
    const char* name = "";
    bool ok = false;
    if (type == kPlaneSurface) {
        IPoint root{}, normal{};
        if (auto* g = dynamic_cast<IPlane*>(&geometry); g && g->GetPlaneData(root, normal)) {
            // Unit length first, as the reference frame below depends on it.
            NormalizeVector(normal);
            MakeReferenceFrame(normal, ref, x);
            auto* r = VcPrimSf::GetVK_PRIMPLANE();
            r->location = P(root, mm);
            r->axis = P(normal);
            r->refDirection = P(ref);
            r->sense = reversed ? 0 : 1;
            record = r, kind = VD_PRIM_PLANE, name = "Plane Surface", ok = true;
        }
    } else if (type == kCylinderSurface) {
        IPoint base{}, axis{};
        double radius = 0;
        if (auto* g = dynamic_cast<ICylinder*>(&geometry);
            g && g->GetCylinderData(base, axis, radius)) {
            NormalizeVector(axis);
            MakeReferenceFrame(axis, ref, x);
            // A cylinder is stored as a cone with half-angle 0.
            auto* r = VcPrimSf::GetVK_CONE();
            *r = VK_CONE{{P(base, mm), P(axis), P(ref)}, 0.0, radius * mm, sense};
            record = r, kind = VD_PRIM_CYLINDER, name = "Cylinder Surface", ok = true;
        }
    } else if (type == kConeSurface) {
        IPoint base{}, axis{};
        double radius = 0, half = 0;
        bool flag = true;
        if (auto* g = dynamic_cast<ICone*>(&geometry);
            g && g->GetConeData(base, axis, radius, half, flag)) {
            // A false flag means that the axis runs the other way, so {0, 0, 1} becomes {0, 0,
            // -1}.
            if (!flag)
                axis = {-axis[0], -axis[1], -axis[2]};
            NormalizeVector(axis);
            MakeReferenceFrame(axis, ref, x);
            // Served in radians, stored in degrees: 0.5 becomes about 28.65. A negative angle is
            // kept as it is and counted for the trace.
            const double degrees = half * kDegrees;
            if (degrees < 0)
                ++w.negativeCones;
            auto* r = VcPrimSf::GetVK_CONE();
            *r = VK_CONE{{P(base, mm), P(axis), P(ref)}, degrees, radius * mm, sense};
            record = r, kind = VD_PRIM_CONE, name = "Cone Surface", ok = true;
        }
    } else if (type == kSphereSurface) {
        IPoint centre{};
        double radius = 0;
        if (auto* g = dynamic_cast<ISphere*>(&geometry); g && g->GetSphereData(centre, radius)) {
            // The server gives a sphere no axis, so a fixed frame is used, z as axis and x as
            // reference.
            auto* r = new VK_SPHERE{{P(centre, mm), {0, 0, 1}, {1, 0, 0}}, radius * mm, sense};
            record = r, kind = VD_PRIM_SPHERE, name = "Sphere Surface", ok = true;
        }
    } else if (type == kTorusSurface) {
        IPoint centre{}, axis{};
        double major = 0, minor = 0;
        if (auto* g = dynamic_cast<ITorus*>(&geometry);
            g && g->GetTorusData(centre, axis, major, minor)) {
            NormalizeVector(axis);
            MakeReferenceFrame(axis, ref, x);
            auto* r = new VK_TORUS{{P(centre, mm), P(axis), P(ref)}, major * mm, minor * mm, sense};
            record = r, kind = VD_PRIM_TORUS, name = "Torus Surface", ok = true;
        }
    }
    // Reached with ok unset by a type not handled above, by geometry of another class than the
    // type promises, and by a failed read.
    if (!ok) {
        dropLoops();
        return w.Fail("the server gives no geometry of a face");
    }
    const EntityLoops l = Arrange(loops);
    Finish(new VcPrimSf(record, kind, l.outer, l.inner, l.count), name, face, facets, shell, w);
    return true;
}

// Null has two meanings, told apart by w.failed: set, the server call failed and the walk must
// end; not set, the edge has no usable curve and can be left out.
VK_CURVE* MakeEdgeCurve(int type, ICurve* geometry, const IPoint& start, const IPoint& stop,
                        bool reverse, InvWalk& w) {
    const double mm = w.mm;
    VK_CURVE* c = nullptr;
    // Equal end points mean a full circle, others an arc from start to stop. The size follows from
    // the distance between centre and start, so the centre must be in millimetres by now.
    auto circleOrArc = [&](const IPoint& centre, const IPoint& normal) {
        const VcPoint3D a(start[0], start[1], start[2]), b(stop[0], stop[1], stop[2]);
        return a == b ? bsp_makecircle(P(centre), P(start), P(normal))
                      : bsp_makearc(P(centre), P(start), P(stop), P(normal));
    };
    switch (type) {
    // Needs the two end points alone, so geometry may be null for a line.
    case kLineCurve:
        c = bsp_makeline(P(start), P(stop));
        break;
    case kCircleCurve: {
        IPoint centre{}, normal{};
        double radius = 0;
        auto* g = dynamic_cast<ICircle*>(geometry);
        if (!g || !g->GetCircleData(centre, normal, radius))
            return w.Fail("the server gives no circle of an edge"), nullptr;
        for (double& v : centre)
            v *= mm;
        c = circleOrArc(centre, normal);
        break;
    }
    case kEllipseCurve: {
        IPoint centre{}, major{}, normal{};
        double ratio = 0;
        auto* g = dynamic_cast<IEllipse*>(geometry);
        if (!g || !g->GetEllipseData(centre, major, ratio, normal))
            return w.Fail("the server gives no ellipse of an edge"), nullptr;
        for (double& v : centre)
            v *= mm;
        // With equal axes the ellipse is a circle and is built as one: centre at the origin, from
        // {2, 0, 0} to {0, 2, 0}, gives a quarter arc.
        if (ratio == 1.0) {
            c = circleOrArc(centre, normal);
            break;
        }
        // The length of the major vector is the half axis. With length 2, ratio 0.5 and a unit of
        // 10 mm, the half axes are 20 and 10. A zero vector leaves the curve null without a
        // failure, ahead of the division below.
        const double a = std::sqrt(Squared(major)) * mm;
        if (a <= 0)
            break;
        IPoint u = {major[0] / std::sqrt(Squared(major)), major[1] / std::sqrt(Squared(major)),
                    major[2] / std::sqrt(Squared(major))};
        // Normal cross major gives the direction of the minor axis: z cross x is y.
        const IPoint v = Cross(normal, u);
        c = bsp_makeEllipse2(P(centre), a, ratio * a, P(start), P(stop), P(u), P(v));
        break;
    }
    case kBSplineCurve: {
        auto* g = dynamic_cast<IBSplineCurve*>(geometry);
        int order = 0, count = 0;
        std::vector<double> poles, knots;
        if (!g || !g->GetBSplineInfo(order, count) || !g->GetBSplineData(poles, knots))
            return w.Fail("the server gives no B-spline of an edge"), nullptr;
        // Counts that do not fit drop this one edge and not the whole load. Order 4 with 4 poles
        // needs 8 knots and 12 coordinates.
        if (order < 2 || count < order || knots.size() != std::size_t(count + order) ||
            poles.size() != 3 * std::size_t(count))
            return nullptr;
        c = bsp_cvnew(count, order);
        for (std::size_t i = 0; i < knots.size(); ++i)
            c->knots->data[i] = knots[i];
        for (int i = 0; i < count; ++i)
            c->cpts->data[i] = {poles[3 * std::size_t(i)] * mm, poles[3 * std::size_t(i) + 1] * mm,
                                poles[3 * std::size_t(i) + 2] * mm, VK_NO_WEIGHT};
        break;
    }
    default:
        return nullptr;
    }
    // The curve is built in the edge's own direction and then turned. One that cannot be turned is
    // deleted, since it would run against its loop.
    if (c && reverse && bsp_cvreverse(&c) != 0) {
        bsp_cvdel(c);
        c = nullptr;
    }
    return c;
}

} // namespace assemblo::detail
