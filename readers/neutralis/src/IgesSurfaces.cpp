// The surface entities: plane (108), parametric spline surface (114), ruled
// surface (118), surface of revolution (120), tabulated cylinder (122),
// direction (123), rational B-spline surface (128) and plane surface (190).
#include <cmath>
#include <vector>

#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "massform/VcCurve.h"

#include "IgesBuilders.h"
#include "IgesKernel.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

// The lowest byte becomes the first component, so 0x0000FF gives (1, 0, 0) and 0xFF0000 gives (0,
// 0, 1); bits above the lowest 24 are ignored.
VcPoint3D Colour(uint32_t c) {
    return VcPoint3D((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

double Length(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Scales v to unit length in place. On failure v is left as it was, so callers may still fall back
// on another direction. The test is written in the negative so that a NaN length is refused along
// with a tiny one.
bool Normalise(double v[3]) {
    const double len = Length(v);
    if (!(len >= 1e-12) || !std::isfinite(len))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= len;
    return true;
}

// The way the polylines of the curves, taken in order as one closed loop,
// turn about the normal: 1 counter-clockwise, -1 clockwise, 0 for no area.
int Turn(const EntityList& curves, const double normal[3]) {
    std::vector<VcPoint3D> points;
    for (const EntityPtr& e : curves) {
        auto* c = dynamic_cast<VcCurve*>(e.get());
        // A curve that has no polyline yet gets one at its own tolerance; if it still has none it
        // adds no points to the loop.
        if (c && !c->IsPolyExist())
            c->MakeAproxPoly(c->tolerance);
        if (c && c->IsPolyExist())
            points.insert(points.end(), c->poly.points, c->poly.points + c->poly.count);
    }
    // Newell's sum: twice the loop's area vector.
    double area[3] = {0, 0, 0};
    // The modulo closes the loop from the last point to the first, and the doubled points where
    // two curves meet add nothing. For the unit square (0,0), (1,0), (1,1), (0,1) in z = 0 the
    // third sum is 0 + 0 + 2 + 0 = 2, twice its area; walked the other way it is -2.
    for (size_t k = 0; k < points.size(); ++k) {
        const VcPoint3D& a = points[k];
        const VcPoint3D& b = points[(k + 1) % points.size()];
        area[0] += (a.y - b.y) * (a.z + b.z);
        area[1] += (a.z - b.z) * (a.x + b.x);
        area[2] += (a.x - b.x) * (a.y + b.y);
    }
    const double along = area[0] * normal[0] + area[1] * normal[1] + area[2] * normal[2];
    // The limit grows with the loop's area and the normal's length, so neither the drawing's units
    // nor an unnormalised normal changes the answer. Having no points, or a loop seen edge-on,
    // ends in 0 here.
    const double size = Length(area) * Length(normal);
    if (!(std::fabs(along) > 1e-12 * size) || !std::isfinite(along))
        return 0;
    return along > 0 ? 1 : -1;
}

} // namespace

// Common last step of the builders that make a surface record: a null surface is reported with the
// reason given, otherwise the surface is moved by the entity's matrix and, unless Raw was asked
// for, wrapped as an entity with colour and line type.
IgesBuilt SurfaceResult(IgesEntityContext& e, SurfacePtr surface, const std::string& why) {
    if (!surface) {
        e.Report("no surface could be made" + (why.empty() ? std::string() : ": " + why));
        return {};
    }
    // The move comes before the mode is looked at, so a Raw caller such as a trimmed surface gets
    // its base already in place and must not apply this matrix again.
    if (e.hasMatrix)
        TransformSf(surface.get(), Rows(e.matrix));
    if (e.mode == IgesMode::Raw)
        return surface;
    std::string reason;
    EntityPtr entity = MakeSurfaceEntity(std::move(surface), Colour(VgIgesColor(e.de.color)),
                                         VgIgesLineType(e.de.lineFont), reason);
    if (!entity) {
        e.Report("no surface entity could be made: " + reason);
        return {};
    }
    return entity;
}

// Reads the plane ax + by + cz = d with an optional bounding curve and a symbol location. Form 0
// gives an analytic plane record for a parent to trim; forms 1 and -1 give a patch over the
// curve's box in Raw mode, and otherwise a plane face bounded by the curve itself.
IgesBuilt BuildPlane(IgesEntityContext& e) {
    auto& c = e.cursor;
    // Each declarator is finished before the next begins, so the values are read in file order. As
    // arguments of one function call they would have no fixed order.
    const double a = c.Real(), b = c.Real(), cc = c.Real(), d = c.Real();
    const int boundary = c.Pointer();
    const double x = c.Real(), y = c.Real(), z = c.Real();
    if (!e.ParamsOk())
        return {};
    const double normal[3] = {a, b, cc};
    if (!(Length(normal) >= 1e-12) || !std::isfinite(Length(normal)) || !std::isfinite(d)) {
        e.Report("its plane has no normal");
        return {};
    }
    const int form = e.de.form;
    if (form == 0) {
        // Unbounded: the base of a face that another builder trims. It is
        // handed on as the analytic plane, not as a NURBS patch over the
        // face's box: the plane has no parameters of its own, so the (u, v)
        // curves a writer gives for it follow that writer's convention, and
        // read on a patch they shear the face. Its model-space loops trim
        // it.
        if (e.mode != IgesMode::Raw) {
            e.Report("an unbounded plane is not shown");
            return {};
        }
        IgesPlane plane;
        const double nn = a * a + b * b + cc * cc;
        // Moves the given location along the normal onto the plane. Dividing by the squared length
        // allows for a normal that is not of unit length: for normal (0, 0, 2), d = 6 and location
        // (1, 1, 5), off is (10 - 6) / 4 = 1 and z becomes 5 - 1 * 2 = 3, where 2z = 6 holds.
        const double off = (a * x + b * y + cc * z - d) / nn;
        plane.location[0] = x - off * a;
        plane.location[1] = y - off * b;
        plane.location[2] = z - off * cc;
        plane.normal[0] = a, plane.normal[1] = b, plane.normal[2] = cc;
        Normalise(plane.normal);
        if (VgIgesPlaneRefDir(plane.normal, plane.refDir) != 0) {
            e.Report("its normal gives no reference direction");
            return {};
        }
        plane.flag = 1;
        // The record is moved as a whole: the location is transformed, the two directions only
        // turn, and both are brought back to unit length. False means that one of them collapsed.
        if (e.hasMatrix && !MovePlaneBy(plane, e.matrix)) {
            e.Report("its matrix flattens it");
            return {};
        }
        return plane;
    }
    if (form != 1 && form != -1) {
        e.Report("a plane of form " + std::to_string(form) + " is not read");
        return {};
    }
    // The boundary: the member entities of a composite curve, or any one
    // curve.
    if (boundary < 0) {
        e.Report("its bounding curve is missing");
        return {};
    }
    EntityList curves;
    // Raw mode gives a composite curve as a list of entities and a single curve as a bare record.
    // The record is wrapped below, so that both cases go on as one list.
    IgesBuilt built = e.reader.BuildEntity(boundary, IgesMode::Raw);
    if (auto* list = std::get_if<EntityList>(&built)) {
        curves = std::move(*list);
    } else if (auto* curve = std::get_if<CurvePtr>(&built); curve && *curve) {
        std::string why;
        EntityPtr entity = MakeCurveEntity(std::move(*curve), 0, 0, why);
        if (entity)
            curves.push_back(std::move(entity));
    }
    if (curves.empty()) {
        e.Report("its bounding curve (DE " + std::to_string(2 * boundary + 1) + ") gives no curve");
        return {};
    }
    VcMinMax box;
    for (EntityPtr& p : curves) {
        VcMinMax one;
        // The box has to be computed before it is fetched.
        p->SetMBox();
        p->GetMBox(&one);
        box.AddToMinMax(&one);
    }
    if (!box.IsFinite() || box.min.x > box.max.x) {
        e.Report("its bounding curve has no extent");
        return {};
    }
    const VK_BOX vk{box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    VK_SURFACE* sf = nullptr;
    const short status = MakePlaneWBox(a, b, cc, d, &vk, &sf, 1);
    // The owner takes the pointer before the status is tested, so whatever the call handed back is
    // freed on the error path too. The other builders here do the same.
    SurfacePtr surface(sf);
    if (status != 0 || !surface) {
        e.Report("no plane could be made over its bounding curve");
        return {};
    }
    if (e.mode == IgesMode::Raw)
        return SurfaceResult(e, std::move(surface), {});
    // An entity is made from the analytic plane and the curves, so the patch has served only as a
    // check that a plane can be made over this box.
    surface.reset();

    IgesPlane plane;
    // The display symbol's location need not lie on the plane: its foot does.
    const double nn = a * a + b * b + cc * cc;
    const double off = (a * x + b * y + cc * z - d) / nn;
    plane.location[0] = x - off * a;
    plane.location[1] = y - off * b;
    plane.location[2] = z - off * cc;
    plane.normal[0] = a, plane.normal[1] = b, plane.normal[2] = cc;
    Normalise(plane.normal);
    VK_POINT lo{}, hi{};
    // The box's diagonal, projected onto the plane, becomes the reference direction, which
    // therefore lies in the plane. A box from (0, 0, 0) to (3, 4, 0) on z = 0 gives (0.6, 0.8, 0).
    ProjectPtPln(a, b, cc, plane.location[0], plane.location[1], plane.location[2],
                 {box.min.x, box.min.y, box.min.z}, &lo);
    ProjectPtPln(a, b, cc, plane.location[0], plane.location[1], plane.location[2],
                 {box.max.x, box.max.y, box.max.z}, &hi);
    double ref[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    // When the diagonal runs along the normal both corners project to the same point and there is
    // no direction left; the one derived from the normal stands in.
    if (!Normalise(ref)) {
        double n[3] = {plane.normal[0], plane.normal[1], plane.normal[2]};
        VgIgesPlaneRefDir(n, ref);
    }
    for (int k = 0; k < 3; ++k)
        plane.refDir[k] = ref[k];
    // The face runs counter-clockwise about its normal along its boundary
    // (a positive plane holds what its curve encloses; a hole, form -1, the
    // rest of the plane): the sense of the face follows from the way the
    // curve turns about (A, B, C).
    const int turn = Turn(curves, normal);
    const short inside = turn >= 0 ? 1 : 0;
    // For form 1 a counter-clockwise curve gives 1 and a clockwise one 0; for form -1 it is the
    // other way round. A curve with no measurable turn counts as counter-clockwise.
    plane.flag = form == -1 ? short(1 - inside) : inside;
    std::string why;
    EntityPtr entity = MakePlaneEntity(plane, std::move(curves), Colour(VgIgesColor(e.de.color)),
                                       VgIgesLineType(e.de.lineFont), why);
    if (!entity) {
        e.Report("no plane entity could be made: " + why);
        return {};
    }
    // Everything above was worked out in the entity's own space, so plane and curves are moved
    // together, once, at the end.
    if (e.hasMatrix)
        entity->Transform(e.matrix);
    return entity;
}

IgesBuilt BuildSplineSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    c.Skip(2); // CTYPE, PTYPE
    const int m = c.Int();
    const int n = c.Int();
    if (!e.ParamsOk())
        return {};
    // Breakpoints, then per u segment N patches and one dropped group.
    const int64_t need = (int64_t(m) + 1) + (int64_t(n) + 1) + int64_t(m) * (int64_t(n) + 1) * 48;
    // Checked before the arrays are sized, so a damaged count cannot ask for storage the
    // parameters could never fill. M = 2 and N = 3 need 3 + 4 + 2 * 4 * 48 = 391 values.
    if (m < 1 || n < 1 || need > static_cast<int64_t>(c.Remaining())) {
        e.Report("its segment counts (M " + std::to_string(m) + ", N " + std::to_string(n) +
                 ") do not fit its parameters");
        return {};
    }
    std::vector<double> tu(m + 1), tv(n + 1);
    for (double& t : tu)
        t = c.Real();
    for (double& t : tv)
        t = c.Real();
    // Each patch has 48 coefficients, sixteen for each of x, y and z, stored patch after patch
    // with v running fastest.
    std::vector<double> values(static_cast<size_t>(m) * n * 48);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < 48; ++k)
                values[(static_cast<size_t>(i) * n + j) * 48 + k] = c.Real();
        // Steps over the extra group that closes each u row; without it every later row would be
        // read 48 values too early.
        c.Skip(48);
    }
    if (!e.ParamsOk())
        return {};
    // Two levels of pointers into the flat array, so that rows[i][j] is the patch of segment i in
    // u and j in v. They stay valid only while values and patches are not resized.
    std::vector<const double*> patches(static_cast<size_t>(m) * n);
    std::vector<const double* const*> rows(m);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            patches[static_cast<size_t>(i) * n + j] =
                &values[(static_cast<size_t>(i) * n + j) * 48];
        rows[i] = &patches[static_cast<size_t>(i) * n];
    }
    std::string why;
    SurfacePtr surface = MakeSplineSurface(m, n, tu.data(), tv.data(), rows.data(), why);
    return SurfaceResult(e, std::move(surface), why);
}

IgesBuilt BuildRuledSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int first = c.Pointer();
    const int second = c.Pointer();
    const int dirflg = c.Int();
    if (!e.ParamsOk())
        return {};
    CurvePtr a = e.MemberCurve(first, "first rail");
    if (!a)
        return {};
    CurvePtr b = e.MemberCurve(second, "second rail");
    if (!b)
        return {};
    // Direction flag 1: the first end of one rail joins the last of the other.
    if (dirflg == 1) {
        // The call takes the pointer by address and may replace it, so the owner lets go first and
        // takes back whatever comes out. On failure the curve has no owner and is deleted by hand.
        VK_CURVE* r = b.release();
        if (bsp_cvreverse(&r) != 0) {
            bsp_cvdel(r);
            e.Report("its second rail cannot be reversed");
            return {};
        }
        b.reset(r);
    }
    VK_SURFACE* sf = nullptr;
    const short status = MakeRuledSf(a.get(), b.get(), 0, &sf);
    SurfacePtr surface(sf);
    // A failed status passes null on, which makes SurfaceResult report the given reason; the
    // reason is ignored when there is a surface.
    return SurfaceResult(e, status == 0 ? std::move(surface) : nullptr, "the rails do not rule");
}

IgesBuilt BuildRevolvedSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int axisPtr = c.Pointer();
    const int curvePtr = c.Pointer();
    const double sa = c.Real(), ta = c.Real();
    if (!e.ParamsOk())
        return {};
    CurvePtr axis = e.MemberCurve(axisPtr, "axis");
    if (!axis)
        return {};
    CurvePtr curve = e.MemberCurve(curvePtr, "generatrix");
    if (!curve)
        return {};
    VK_POINT p1{}, p2{};
    // Only the two end points of the axis curve are used, passed on in the curve's own order.
    if (GetSPtEPtCv(axis.get(), &p1, &p2) != 0) {
        e.Report("its axis has no end points");
        return {};
    }
    VK_SURFACE* sf = nullptr;
    const short status = MakeRevolvSf(p1, p2, curve.get(), sa, ta, &sf);
    SurfacePtr surface(sf);
    return SurfaceResult(e, status == 0 ? std::move(surface) : nullptr,
                         "the generatrix does not revolve about the axis");
}

IgesBuilt BuildTabulatedCylinder(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int directrixPtr = c.Pointer();
    // Values in braces are evaluated from left to right, so x, y and z are read in file order.
    const VK_POINT end{c.Real(), c.Real(), c.Real()};
    if (!e.ParamsOk())
        return {};
    CurvePtr directrix = e.MemberCurve(directrixPtr, "directrix");
    if (!directrix)
        return {};
    VK_POINT p0{}, p1{};
    if (GetSPtEPtCv(directrix.get(), &p0, &p1) != 0) {
        e.Report("its directrix has no start point");
        return {};
    }
    // The generatrix runs from the directrix's start point to the point read above. A start of (1,
    // 0, 0) and an end of (1, 0, 5) give the direction (0, 0, 1) and the length 5, which is taken
    // before the vector is made a unit one.
    double dir[3] = {end.x - p0.x, end.y - p0.y, end.z - p0.z};
    const double length = Length(dir);
    if (!Normalise(dir)) {
        e.Report("its generatrix has no length");
        return {};
    }
    VK_SURFACE* sf = nullptr;
    const short status = MakeExtrudSf(directrix.get(), {dir[0], dir[1], dir[2]}, length, &sf);
    SurfacePtr surface(sf);
    return SurfaceResult(e, status == 0 ? std::move(surface) : nullptr,
                         "the directrix does not extrude");
}

IgesBuilt BuildDirection(IgesEntityContext&) {
    return {}; // read by the entities that use it (ReadDirection)
}

IgesBuilt BuildRationalSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int k1 = c.Int(), k2 = c.Int(), m1 = c.Int(), m2 = c.Int();
    c.Skip(3); // PROP1 to PROP3
    const bool periodicU = c.Int() == 1, periodicV = c.Int() == 1;
    if (!e.ParamsOk())
        return {};
    // K is the highest pole index and M the degree, so there are K + 1 poles and K + M + 2 knots:
    // K1 = 3 with M1 = 3 gives 4 poles and 8 knots in u.
    const int64_t ku = int64_t(k1) + m1 + 2, kv = int64_t(k2) + m2 + 2;
    const int64_t nu = int64_t(k1) + 1, nv = int64_t(k2) + 1;
    const int64_t left = static_cast<int64_t>(c.Remaining());
    // The order matters: the sign tests make nv at least 1 before the division, and the division
    // bounds nu * nv before it is multiplied out. A pole takes four values, its weight and three
    // coordinates, and the last four are the parameter ranges. A bicubic patch of 4 by 4 poles
    // needs 8 + 8 + 64 + 4 = 84.
    if (k1 < 0 || k2 < 0 || m1 < 0 || m2 < 0 || nu > left || nv > left || nu > left / nv ||
        ku + kv + 4 * nu * nv + 4 > left) {
        e.Report("its counts (K1 " + std::to_string(k1) + ", K2 " + std::to_string(k2) + ", M1 " +
                 std::to_string(m1) + ", M2 " + std::to_string(m2) + ") do not fit its parameters");
        return {};
    }
    std::vector<double> tu(ku), tv(kv), w(nu * nv);
    std::vector<VK_POINT> p(nu * nv);
    for (double& t : tu)
        t = c.Real();
    for (double& t : tv)
        t = c.Real();
    // The file runs i (along u) fastest; the arrays are held per i.
    for (int64_t j = 0; j < nv; ++j)
        for (int64_t i = 0; i < nu; ++i)
            w[i * nv + j] = c.Real();
    // The poles follow in the same order as the weights: with nu = 2 and nv = 3 the second one in
    // the file, i = 1 and j = 0, lands in slot 3.
    for (int64_t j = 0; j < nv; ++j)
        for (int64_t i = 0; i < nu; ++i)
            p[i * nv + j] = {c.Real(), c.Real(), c.Real()};
    double ru[2] = {c.Real(), c.Real()};
    double rv[2] = {c.Real(), c.Real()};
    if (!e.ParamsOk())
        return {};
    std::vector<const double*> wRows(nu);
    std::vector<const VK_POINT*> pRows(nu);
    for (int64_t i = 0; i < nu; ++i) {
        // Row pointers into the flat arrays, which must not be resized from here on.
        wRows[i] = &w[i * nv];
        pRows[i] = &p[i * nv];
    }
    std::string why;
    SurfacePtr surface = MakeRationalSurface(k1, k2, m1, m2, tu.data(), tv.data(), wRows.data(),
                                             pRows.data(), ru, rv, why);
    // A periodic surface may give a whole period that starts inside its
    // knots and runs past them: the same surface as its knots' own period.
    if (!surface && ((periodicU && WholePeriod(tu.data(), k1 + m1 + 1, m1, ru)) ||
                     (periodicV && WholePeriod(tv.data(), k2 + m2 + 1, m2, rv))))
        surface = MakeRationalSurface(k1, k2, m1, m2, tu.data(), tv.data(), wRows.data(),
                                      pRows.data(), ru, rv, why);
    // A reason left by a first attempt does no harm when the second one worked, because it is read
    // only for a null surface.
    return SurfaceResult(e, std::move(surface), why);
}

IgesBuilt BuildPlaneSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int pointPtr = c.Pointer();
    const int normalPtr = c.Pointer();
    // Only form 1 carries a reference direction; for other forms it is derived from the normal
    // further down.
    const int refPtr = e.de.form == 1 ? c.Pointer() : -1;
    if (!e.ParamsOk())
        return {};
    CurvePtr point = e.MemberCurve(pointPtr, "location");
    if (!point)
        return {};
    IgesPlane plane;
    VK_POINT at{}, unused{};
    // The location comes as a curve record, of which only the start point counts.
    GetSPtEPtCv(point.get(), &at, &unused);
    plane.location[0] = at.x, plane.location[1] = at.y, plane.location[2] = at.z;
    if (normalPtr < 0 || !e.reader.ReadDirection(normalPtr, plane.normal) ||
        !Normalise(plane.normal)) {
        e.Report("its normal does not read");
        return {};
    }
    if (e.de.form == 1) {
        if (refPtr < 0 || !e.reader.ReadDirection(refPtr, plane.refDir) ||
            !Normalise(plane.refDir)) {
            e.Report("its reference direction does not read");
            return {};
        }
    } else if (VgIgesPlaneRefDir(plane.normal, plane.refDir) != 0) {
        e.Report("its normal gives no reference direction");
        return {};
    }
    plane.flag = 1;
    if (e.hasMatrix && !MovePlaneBy(plane, e.matrix)) {
        e.Report("its matrix flattens it");
        return {};
    }
    // The record is returned whatever the mode. BuildTopLevel makes no entity of it, so such a
    // plane shows only through a surface that trims it.
    return plane;
}

} // namespace neutralis::detail
