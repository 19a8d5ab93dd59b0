// Loops, edge curves and face surfaces of a Granite face, in millimetres
// (every length times the document's scale) and degrees.
#include <cmath>
#include <numbers>

#include "ProEConvert.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/primitives.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"
#include "paramport/VcPROE.h"

using namespace granite;

namespace paramport::detail {

namespace {

// Turns the loops and the surface of one Granite face into entities. BuildLoops calls ConvertEdge
// for the edges and gathers the curves in a FaceLoops, which owns the loops until MakePlaneEntity
// or MakeBsplineEntity passes them to a new entity. Both makers finish their checks before they
// call Hand, so a null result leaves the loops with the FaceLoops, whose destructor deletes them.
// The document supplies the length scale, which must be set before the conversion starts, and
// counts the edges left out.
constexpr double kDegrees = 180.0 / std::numbers::pi;

VK_POINT Scaled(const KPoint& p, double s) {
    return {p.x * s, p.y * s, p.z * s};
}

VK_POINT Unscaled(const KPoint& p) {
    return {p.x, p.y, p.z};
}

struct Frame {
    VK_POINT origin, x, y, z; // origin scaled, axes as unit vectors
};

// Normalize comes before the axes are read, because the arc and ellipse makers get them as unit
// vectors. It changes the kit's own object, hence the non-const reference. Only the origin is a
// length and takes the scale.
Frame FrameOf(KCsys& c, double scale) {
    c.Normalize();
    return {Scaled(c.GetOrigin(), scale), Unscaled(c.GetXAxis()), Unscaled(c.GetYAxis()),
            Unscaled(c.GetZAxis())};
}

// Granite's points are Cartesian with the weights apart; curvanta keeps
// rational points homogeneous (x times w).
VK_CPOINT ControlPoint(const KPoint& p, double scale, const std::vector<double>* weights,
                       std::size_t i) {
    // VK_NO_WEIGHT marks the point as non-rational, so its coordinates stay plain. With a weight,
    // all three are multiplied by it: x = 3, scale 10 and weight 0.5 store 15 with w 0.5.
    if (!weights)
        return {p.x * scale, p.y * scale, p.z * scale, VK_NO_WEIGHT};
    const double w = (*weights)[i];
    return {p.x * scale * w, p.y * scale * w, p.z * scale * w, w};
}

// Copies the kit's curve into a newly allocated curvanta curve that the caller owns. Null means
// inconsistent data or a failed allocation.
VK_CURVE* ConvertBspline(const KBspline& b, double scale) {
    const int d = b.GetDegree();
    const std::vector<double> knots = b.GetParameters();
    const std::vector<KPoint> points = b.GetPoints();
    const std::optional<std::vector<double>> weights = b.GetWeights();
    const std::size_t n = points.size();
    // The arrays are indexed without further checks below, so their sizes must agree here. A curve
    // of degree d needs at least d + 1 points and exactly n + d + 1 knots: degree 3 with 4 points
    // takes 8 knots.
    if (d < 1 || n < std::size_t(d) + 1 || knots.size() != n + std::size_t(d) + 1 ||
        (weights && weights->size() != n))
        return nullptr;
    // The second argument is the order, one more than the degree.
    VK_CURVE* c = bsp_cvnew(int(n), d + 1);
    if (!c)
        return nullptr;
    c->degree = d;
    for (std::size_t i = 0; i < knots.size(); ++i)
        c->knots->data[i] = knots[i];
    for (std::size_t i = 0; i < n; ++i)
        c->cpts->data[i] = ControlPoint(points[i], scale, weights ? &*weights : nullptr, i);
    return c;
}

// Takes the loops into the entity's arguments: slot 0 as the outer loop,
// slots 1 to count - 1 as a new inner array the entity owns.
struct HandedLoops {
    // Owned by whoever receives this struct; nothing here deletes them. Null when slot 0 was
    // empty.
    VcLoop* outer = nullptr;
    VcLoop** inner = nullptr;
    int innerCount = 0;
};

// Each slot is set to null as it is taken, otherwise the destructor of FaceLoops would delete a
// loop the entity already holds. A count of 3 gives the outer loop and an array of 2; a count of 1
// leaves the array null.
HandedLoops Hand(FaceLoops& loops) {
    HandedLoops h;
    if (loops.count >= 1) {
        h.outer = loops.slots[0];
        loops.slots[0] = nullptr;
    }
    if (loops.count >= 2) {
        h.innerCount = loops.count - 1;
        h.inner = new VcLoop*[std::size_t(h.innerCount)];
        for (int i = 1; i < loops.count; ++i) {
            h.inner[i - 1] = loops.slots[std::size_t(i)];
            loops.slots[std::size_t(i)] = nullptr;
        }
    }
    return h;
}

// Gives the user-visible name from the original surface type, since after conversion all of these
// are B-spline surfaces. Types without a case, kForeign among them, get the default name.
const char* BsplineName(int type) {
    switch (type) {
    case kCylinder:
        return "Cylinder";
    case kCone:
        return "Cone Surface";
    case kTorus:
        return "Torus";
    case kSplineSurface:
        return "Spline Surface";
    case kRevolved:
        return "Revolved";
    case kBsplineSurface:
        return "BSpline Surface";
    case kTabulatedCylinder:
        return "Tabulated Surface";
    case kFillet:
        return "Fillet Surface";
    case kRuled:
        return "Ruled Surface";
    case kOffsetCone:
        return "OffsetCone Surface";
    default:
        return "None Surface";
    }
}

} // namespace

// Deleting null does nothing, so slots emptied by Hand need no test.
FaceLoops::~FaceLoops() {
    for (VcLoop* l : slots)
        delete l;
}

// Gives the edge's curve in the direction in which this face runs it, or null when it cannot be
// made. The caller owns the curve.
VK_CURVE* ConvertEdge(const KEdge& edge, int faceId, const VcPROE& doc) {
    const KH<KFace> side0 = edge.GetFace(0);
    // An edge lies between two faces, and the traversal flag differs by side. The face id decides
    // which side is meant; if side 0 is missing or has another id, side 1 is taken.
    const int side = side0 && side0->GetId() == faceId ? 0 : 1;
    const int traversal = edge.GetTraversal(side);
    const KH<KEdgeDef> def = edge.GetEdgeDef();
    const KH<KCurve> curve = def ? def->ConvertToCurve() : nullptr;
    if (!curve)
        return nullptr;
    const double s = doc.lengthScale;
    VK_CURVE* c = nullptr;
    switch (curve->GetCurveType()) {
    case kLine:
        if (auto l = KLine::cast(curve))
            c = bsp_makeline(Scaled(l->GetEnd0(), s), Scaled(l->GetEnd1(), s));
        break;
    case kArc:
        if (auto a = KArc::cast(curve); a && a->GetCsys()) {
            const Frame f = FrameOf(*a->GetCsys(), s);
            const double a0 = a->GetEnd0() * kDegrees, a1 = a->GetEnd1() * kDegrees;
            const double r = a->GetRadius() * s;
            // Equal end angles stand for the full circle; as an arc they would have no extent.
            c = a0 == a1 ? bsp_makecircle(f.origin, f.x, f.y, r)
                         : bsp_makearc(f.origin, f.x, f.y, r, a0, a1);
        }
        break;
    case kEllipse:
        if (auto e = KEllipse::cast(curve); e && e->GetCsys()) {
            const Frame f = FrameOf(*e->GetCsys(), s);
            double a0 = e->GetEnd0() * kDegrees, a1 = e->GetEnd1() * kDegrees;
            // Negative angles are moved up one turn, so -90 becomes 270. Each end is treated by
            // itself, so an ellipse from -90 to 90 is handed on as 270 to 90.
            if (a0 < 0)
                a0 += 360.0;
            if (a1 < 0)
                a1 += 360.0;
            c = bsp_makeEllipse(f.origin, e->GetC0() * s, e->GetC1() * s, a0, a1, f.x, f.y);
        }
        break;
    case kHyperbola:
    case kParabola:
    case kSpline:
    case kComposite:
        // These types have no direct maker here, so the kit converts them first. A null conversion
        // leaves c null.
        if (auto b = curve->ConvertToBspline())
            c = ConvertBspline(*b, s);
        break;
    case kBspline:
        if (auto b = KBspline::cast(curve))
            c = ConvertBspline(*b, s);
        break;
    default:
        break;
    }
    // Reversal comes last so that it applies alike to all curve types. The call takes the address
    // of c, so c must be read again afterwards. If it fails the curve is dropped, because a curve
    // running the wrong way would break the loop's direction.
    if (c && traversal == 1 && bsp_cvreverse(&c) != 0) {
        bsp_cvdel(c);
        c = nullptr;
    }
    return c;
}

// Sorts the active loops of a face into slots. An edge that fails is counted and skipped, while
// its loop is kept with the remaining curves.
FaceLoops BuildLoops(const std::vector<KH<KLoop>>& loops, int faceId, VcPROE& doc) {
    FaceLoops out;
    out.slots.assign(loops.size(), nullptr);
    // Slot 0 stays reserved for the outer loop, whatever position it has in the list.
    std::size_t next = 1;
    int others = 0;
    for (const KH<KLoop>& loop : loops) {
        if (!loop || loop->GetObjState() != kActive)
            continue;
        const KList<KEdge> edges = loop->GetEdgeList();
        if (!edges)
            continue;
        auto* l = new VcLoop;
        l->modelCurves = new VcList;
        for (const KH<KEdge>& e : *edges) {
            VK_CURVE* c = e ? ConvertEdge(*e, faceId, doc) : nullptr;
            if (!c) {
                ++doc.edgesLeftOut;
                continue;
            }
            auto* cv = new VcNurbCv;
            cv->curve = c;
            l->modelCurves->AddTail(cv);
        }
        // Only the first outer loop takes slot 0; a further one is placed among the others.
        if (loop->IsOuter() == 1 && !out.slots[0]) {
            out.slots[0] = l;
        } else if (next < out.slots.size()) {
            out.slots[next++] = l;
            ++others;
        } else {
            // No slot is free, so nothing else would own this loop.
            delete l;
        }
    }
    // The test for empty slots guards the access to slot 0 when the face has no loops. Without an
    // outer loop, two others still give count 3, with slot 0 null.
    const bool any = (!out.slots.empty() && out.slots[0]) || others > 0;
    out.count = any ? 1 + others : 0;
    return out;
}

VcSurface* MakePlaneEntity(const KPlane& plane, FaceLoops& loops, bool reversed,
                           const VcPROE& doc) {
    const KH<KCsys> csys = plane.GetCsys();
    if (!csys)
        return nullptr;
    csys->Normalize();
    const double s = doc.lengthScale;
    auto* record = VcPrimSf::GetVK_PRIMPLANE();
    record->location = Scaled(csys->GetOrigin(), s);
    record->axis = Scaled(csys->GetZAxis(), s);
    record->refDirection = Scaled(csys->GetXAxis(), s);
    // curvanta's sense: 1 when the face agrees with the plane's normal.
    record->sense = reversed ? 0 : 1;
    // From here on the loops belong to the entity, so no early return may follow.
    const HandedLoops h = Hand(loops);
    auto* e = new VcPrimSf(record, VD_PRIM_PLANE, h.outer, h.inner, h.innerCount);
    e->SetEntName(VD_EX_USERNAME, "Plane");
    return e;
}

VcSurface* MakeBsplineEntity(const KSurface& surface, FaceLoops& loops, const VcPROE& doc) {
    const int type = surface.GetSurfaceType();
    KH<KBsplsrf> b;
    // How the conversion is reached depends on the type: a B-spline surface must really be a
    // KBsplsrf, and the types the kit has no class for must be a KGenericSurface. If the object
    // does not match its type number, b stays null and no entity is made.
    if (type == kBsplineSurface) {
        if (auto* direct = dynamic_cast<const KBsplsrf*>(&surface))
            b = direct->ConvertToBsplsrf();
    } else if (type == kFillet || type == kRuled || type == kTabulatedCylinder ||
               type >= kForeign) {
        if (dynamic_cast<const KGenericSurface*>(&surface))
            b = surface.ConvertToBsplsrf();
    } else {
        b = surface.ConvertToBsplsrf();
    }
    if (!b)
        return nullptr;
    const int du = b->GetUDegree(), dv = b->GetVDegree();
    const std::vector<double> ku = b->GetUParameters(), kv = b->GetVParameters();
    const std::vector<KPoint> points = b->GetPoints();
    const std::optional<std::vector<double>> weights = b->GetWeights();
    // The point counts follow from the knots: 8 knots of degree 3 give 4 points. Signed arithmetic
    // lets a knot list that is too short go negative and fail the next test instead of wrapping
    // round.
    const long nu = long(ku.size()) - du - 1, nv = long(kv.size()) - dv - 1;
    if (du < 1 || dv < 1 || nu < du + 1 || nv < dv + 1 || points.size() != std::size_t(nu * nv) ||
        (weights && weights->size() != points.size()))
        return nullptr;
    VK_SURFACE* sf = bsp_sfnew(int(nu), du + 1, int(nv), dv + 1);
    if (!sf)
        return nullptr;
    for (std::size_t i = 0; i < ku.size(); ++i)
        sf->knotsU->data[i] = ku[i];
    for (std::size_t i = 0; i < kv.size(); ++i)
        sf->knotsV->data[i] = kv[i];
    for (long i = 0; i < nu; ++i)
        for (long j = 0; j < nv; ++j) {
            // Points come row by row with u constant, so v runs fastest: with nv = 5, row 2 and
            // column 1 is point 11.
            const std::size_t k = std::size_t(i * nv + j);
            sf->net->rows[i][j] =
                ControlPoint(points[k], doc.lengthScale, weights ? &*weights : nullptr, k);
        }
    const HandedLoops h = Hand(loops);
    auto* e = new VcNurbSf(sf, h.outer, h.inner, h.innerCount);
    e->SetEntName(VD_EX_USERNAME, BsplineName(type));
    return e;
}

} // namespace paramport::detail
