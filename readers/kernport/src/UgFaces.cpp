// Faces into surface entities: analytic faces keep their exact form with
// model-space loops; every other face is asked for as a trimmed B-surface
// with its loops in model and parameter space. Lengths from metres to
// millimetres; rational control points stay homogeneous, as curvanta keeps
// them.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "curvanta/primitives.h"
#include "curvanta/record_exports.h"
#include "kernport/VcUG.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/Vc3DLine.h"
#include "massform/VcLoop.h"

using namespace kernport::detail;

namespace {

constexpr double kMm = 1000.0;
constexpr int kFailed = 1;

VK_POINT Mm(const PK_VECTOR_t& v, double f = kMm) {
    return {v.coord[0] * f, v.coord[1] * f, v.coord[2] * f};
}

// Directions are scaled along with the location unless told otherwise: a unit axis (0, 0, 1)
// becomes (0, 0, 1000). Code that reads these placements must not count on unit length.
VK_AXIS2PLACE Placement(const PK_AXIS2_sf_t& b, bool scaleDirections = true) {
    const double f = scaleDirections ? kMm : 1.0;
    return {Mm(b.location), Mm(b.axis, f), Mm(b.ref_direction, f)};
}

// Distinct knots written as often as their multiplicity; false when the
// count is not the one wanted.
bool ExpandKnots(const std::vector<double>& knots, const std::vector<int>& mult,
                 VK_ARRAY1D<double>* out) {
    // The two lists are read side by side, so they must be equally long.
    if (knots.size() != mult.size())
        return false;
    int k = 0;
    // Knots 0 and 1 with multiplicities 4 and 4 give 0 0 0 0 1 1 1 1, which fills an array whose
    // last index is 7. A multiplicity of 0 or less writes nothing.
    for (std::size_t i = 0; i < knots.size(); ++i)
        for (int m = 0; m < mult[i]; ++m) {
            // Tested before the write, so too many knots end in a refusal and not in a write past
            // the array.
            if (k > out->last)
                return false;
            out->data[k++] = knots[i];
        }
    // Too few knots are refused as well, since the rest of the array would stay unset.
    return k == out->last + 1;
}

// The pattern must hold one %d, which takes the entity's id. Longer names are cut to fit the
// buffer.
void SetName(VcEntity& e, const char* pattern) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, int(e.id));
    e.SetEntName(VD_EX_USERNAME, name);
}

const char* PrimName(int cls) {
    switch (cls) {
    case PK_CLASS_plane:
        return "Plane[%d]";
    case PK_CLASS_cyl:
        return "Cylinder[%d]";
    case PK_CLASS_cone:
        return "Cone[%d]";
    case PK_CLASS_sphere:
        return "Sphere[%d]";
    case PK_CLASS_torus:
        return "Torus[%d]";
    default:
        return "Unknown [%d]";
    }
}

const char* SurfaceName(int cls) {
    switch (cls) {
    case PK_CLASS_bsurf:
        return "Parametric Surface[%d]";
    case PK_CLASS_blendsf:
        return "Blending Surface[%d]";
    case PK_CLASS_offset:
        return "Offset Surface[%d]";
    case PK_CLASS_swept:
        return "Swept Surface[%d]";
    case PK_CLASS_spun:
        return "Swung Surface[%d]";
    case PK_CLASS_foreignsf:
        return "Foreign Surface[%d]";
    default:
        return "Unknown Surface[%d]";
    }
}

// The loops a face is building, deleted unless handed to an entity.
struct FaceLoops {
    // Exists from the start, so the loop builders can count on it. Whoever hands it to an entity
    // must set this pointer to null, or the destructor deletes the entity's loop.
    VcLoop* outer = new VcLoop;
    std::vector<VcLoop*> inner;
    int made = 0;
    // A face without loops asks for a room of -1, which is taken as 0.
    explicit FaceLoops(int room) : inner(std::size_t(std::max(room, 0)), nullptr) {}
    // Slots that were not filled, or were emptied by Take, are null, and deleting null does
    // nothing.
    ~FaceLoops() {
        delete outer;
        for (VcLoop* l : inner)
            delete l;
    }
    // The inner array for the entity: its first `made` loops, taken.
    VcLoop** Take() {
        // With no inner loop the entity gets a null array, to go with its count of 0.
        if (made == 0)
            return nullptr;
        auto** a = new VcLoop*[std::size_t(made)];
        for (int i = 0; i < made; ++i) {
            a[i] = inner[std::size_t(i)];
            // Emptied so that the destructor passes over loops that have moved to the new array.
            inner[std::size_t(i)] = nullptr;
        }
        return a;
    }
};

// Tests that the list exists, not that it holds something: a loop whose list is still empty
// already counts as taken.
bool HasCurves(const VcLoop* l) {
    return l->modelCurves != nullptr;
}

} // namespace

// ---- builders ----

int VcUG::Fill3DLoop(int bcurve, bool sense, VcList* list) {
    // Copies a kit B-curve into a new curve entity in millimetres and appends it. On failure the
    // list is left as it was.
    PK_BCURVE_sf_t b;
    if (int code = kit_->PK_BCURVE_ask(bcurve, b))
        return code;
    const int n = b.n_vertices, dim = b.vertex_dim;
    // Checked before the curve is allocated, because the copy below indexes the flat vertex array
    // by these numbers. Four vertices of dimension 3 must come with exactly 12 values.
    if (n < 1 || b.degree < 1 || (dim < 2 || dim > 4) ||
        b.vertex.size() != std::size_t(n) * std::size_t(dim))
        return kFailed;
    VK_CURVE* c = bsp_cvnew(n, b.degree + 1);
    if (!c)
        return kFailed;
    c->degree = b.degree;
    if (!ExpandKnots(b.knot, b.knot_mult, c->knots)) {
        bsp_cvdel(c);
        return kFailed;
    }
    for (int i = 0; i < n; ++i) {
        const double* v = &b.vertex[std::size_t(i) * std::size_t(dim)];
        VK_CPOINT& p = c->cpts->data[i];
        // A fourth value is a weight and is not scaled. The coordinates already carry the weight,
        // so multiplying them by 1000 scales the real point and leaves the weight valid.
        if (dim == 2)
            p = {v[0] * kMm, v[1] * kMm, VK_NO_Z, VK_NO_WEIGHT};
        else
            p = {v[0] * kMm, v[1] * kMm, v[2] * kMm, dim == 4 ? v[3] : VK_NO_WEIGHT};
    }
    // A fin that runs against its curve gets the curve reversed, so the loop's curves follow the
    // fins.
    if (!sense) {
        if (short r = bsp_cvreverse(&c)) {
            bsp_cvdel(c);
            return r;
        }
    }
    auto* cv = new VcNurbCv;
    cv->curve = c;
    list->AddTail(cv);
    return 0;
}

// The loop must already have its model-space list; Make3DLoopSub sees to that before it calls.
int VcUG::MakeCurveData(int curve, PK_INTERVAL_t interval, bool sense, VcLoop* loop) {
    int cls = 0;
    kit_->PK_ENTITY_ask_class(curve, cls);
    int bcurve = 0;
    int code = kit_->PK_CURVE_make_bcurve(curve, interval, 1, 1, 1e-6, bcurve);
    // The fine tolerance is tried first, and just a complaint about the tolerance leads to one
    // more try, a thousand times looser. Other codes go straight back to the caller.
    if (code == PK_ERROR_bad_tolerance)
        code = kit_->PK_CURVE_make_bcurve(curve, interval, 1, 1, 0.001, bcurve);
    if (code)
        return code;
    return Fill3DLoop(bcurve, sense, loop->modelCurves);
}

int VcUG::Make3DLoopSub(const std::vector<int>& fins, VcLoop* loop) {
    // Lists that exist are kept, so the fins of a second loop sent to the same target are added
    // behind the first. Both lists are made even when there are no fins, which marks the loop as
    // taken.
    if (!loop->modelCurves)
        loop->modelCurves = new VcList;
    if (!loop->paramCurves)
        loop->paramCurves = new VcList;
    for (int fin : fins) {
        int curve = 0;
        PK_INTERVAL_t interval;
        bool sense = true;
        // A failure stops here with the earlier curves still in the loop; the face's FaceLoops
        // deletes the loop when the builder gives up.
        if (int code = kit_->PK_FIN_ask_geometry(fin, 1, curve, interval, sense))
            return code;
        if (int code = MakeCurveData(curve, interval, sense, loop))
            return code;
    }
    return 0;
}

// The analytic faces' counterpart of Make3DLoopSub. It writes to a model-space list that MakeLoop
// has already created and makes no parameter-space list.
int VcUG::MakePrimLoop(const std::vector<int>& fins, VcList* list) {
    for (int fin : fins) {
        int curve = 0, bcurve = 0;
        PK_INTERVAL_t interval;
        bool sense = true;
        // The code is carried from step to step: conversion and copying run when the step before
        // gave 0, and the first other code ends the loop.
        int code = kit_->PK_FIN_ask_geometry(fin, 1, curve, interval, sense);
        if (code == 0) {
            code = kit_->PK_CURVE_make_bcurve(curve, interval, 1, 1, 1e-6, bcurve);
            if (code == PK_ERROR_bad_tolerance)
                code = kit_->PK_CURVE_make_bcurve(curve, interval, 1, 1, 0.001, bcurve);
        }
        if (code == 0)
            code = Fill3DLoop(bcurve, sense, list);
        if (code)
            return code;
    }
    return 0;
}

int VcUG::MakeLoopPoint(const std::vector<int>& vertices, VcList* list) {
    // The limit of two also protects the fixed array below.
    if (vertices.empty() || vertices.size() > 2)
        return kFailed;
    VcPoint3D p[2];
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        int point = 0;
        PK_VECTOR_t v;
        if (int code = kit_->PK_VERTEX_ask_point(vertices[i], point))
            return code;
        if (int code = kit_->PK_POINT_ask(point, v))
            return code;
        p[i] = VcPoint3D(v.coord[0] * kMm, v.coord[1] * kMm, v.coord[2] * kMm);
    }
    // One vertex becomes a line of no length: a point at (0.01, 0, 0.02) gives a line from (10, 0,
    // 20) to the same place. Two vertices give the line between them.
    if (vertices.size() == 1)
        p[1] = p[0];
    list->AddTail(new Vc3DLine(p[0], p[1], VS_ATTRIB{0, 0.0, VD_DEFAULT_ENTCOLOR}));
    return 0;
}

// Like Fill3DLoop, but for a curve in the surface's parameter space, so the values are u and v and
// are not scaled to millimetres.
int VcUG::MakeUVLoopSub(const PK_SPCURVE_sf_t& sp, VcList* list) {
    PK_BCURVE_sf_t b;
    if (int code = kit_->PK_BCURVE_ask(sp.curve, b))
        return code;
    const int n = b.n_vertices, dim = b.vertex_dim;
    if (n < 1 || b.degree < 1 || dim < 2 || dim > 4 ||
        b.vertex.size() != std::size_t(n) * std::size_t(dim))
        return kFailed;
    VK_CURVE* c = bsp_cvnew(n, b.degree + 1);
    if (!c)
        return kFailed;
    c->degree = b.degree;
    if (!ExpandKnots(b.knot, b.knot_mult, c->knots)) {
        bsp_cvdel(c);
        return kFailed;
    }
    for (int i = 0; i < n; ++i) {
        const double* v = &b.vertex[std::size_t(i) * std::size_t(dim)];
        // With three values per vertex the third is the weight, not a z coordinate.
        c->cpts->data[i] = {v[0], v[1], VK_NO_Z, dim == 2 ? VK_NO_WEIGHT : v[2]};
    }
    const VK_CPOINT a = c->cpts->data[0], z = c->cpts->data[n - 1];
    double* k = c->knots->data;
    const int last = c->knots->last;
    // The outermost knots are set equal to their neighbours for curves marked with Bezier ends,
    // and for those whose two end points share u or v. Knots -1 0 0 1 1 2 become 0 0 0 1 1 1.
    if (b.knot_type == PK_knot_type_bezier_ends || a.x == z.x || a.y == z.y) {
        if (last >= 1 && k[0] != k[1])
            k[0] = k[1];
        if (last >= 1 && k[last] != k[last - 1])
            k[last] = k[last - 1];
    }
    auto* cv = new VcNurbCv;
    cv->curve = c;
    list->AddTail(cv);
    return 0;
}

// Deals the trim curves out to the loops that Make3DLoop has made, so it must run after it. Curve,
// loop number and set number belong together by index.
int VcUG::MakeUVLoop(const PK_SURF_trim_data_t& trim, VcLoop* outer, VcLoop** inner, int innerMade,
                     int winding) {
    const std::size_t n = trim.spcurves.size();
    if (trim.trim_loop.size() != n || trim.trim_set.size() != n)
        return kFailed;
    // Number 0 is the outer loop and number k the inner loop at k - 1. With two inner loops made,
    // 2 gives inner[1], while 3 or -1 gives null.
    auto loopOf = [&](int number) -> VcLoop* {
        if (number == 0)
            return outer;
        return number >= 1 && number <= innerMade ? inner[number - 1] : nullptr;
    };
    for (std::size_t i = 0; i < n; ++i) {
        PK_SPCURVE_sf_t sp;
        if (int code = kit_->PK_SPCURVE_ask(trim.spcurves[i], sp))
            return code;
        VcLoop* target = nullptr;
        if (i == 0) {
            // The first curve goes to the outer loop whatever its number says, into a fresh list.
            delete outer->paramCurves;
            outer->paramCurves = new VcList;
            target = outer;
        } else if (winding && outer->paramCurves) {
            // For a winding face the remaining curves join the outer loop too, and their loop and
            // set numbers are not looked at.
            target = outer;
        } else {
            // Only the first trim set is used.
            if (trim.trim_set[i] != trim.trim_set[i - 1])
                return 0;
            target = loopOf(trim.trim_loop[i]);
            if (!target) {
                // Counted per curve: three curves of a loop that was not made add three.
                ++innerLoopsDropped;
                continue;
            }
            // A change of loop number starts the target's list afresh, so the curves of one loop
            // must stand next to each other. With the numbers 0, 1, 0 the outer loop keeps just
            // the last curve.
            if (trim.trim_loop[i] != trim.trim_loop[i - 1]) {
                // The entities are deleted one by one before the list that points to them.
                VgForEach<VcEntity>(target->paramCurves, [](VcEntity* e) { delete e; });
                delete target->paramCurves;
                target->paramCurves = new VcList;
            }
        }
        if (!target->paramCurves)
            target->paramCurves = new VcList;
        if (int code = MakeUVLoopSub(sp, target->paramCurves))
            return code;
    }
    return 0;
}

int VcUG::MakeSurf(int bsurf, VK_SURFACE** out) {
    *out = nullptr;
    // The caller owns the surface handed back on success; on failure the output stays null.
    PK_BSURF_sf_t b;
    if (int code = kit_->PK_BSURF_ask(bsurf, b))
        return code;
    const int nu = b.n_u_vertices, nv = b.n_v_vertices, dim = b.vertex_dim;
    // Unlike a curve, a surface needs three coordinates, with or without a weight. The vertex
    // count is checked here because the copy below relies on it.
    if (nu < 1 || nv < 1 || b.u_degree < 1 || b.v_degree < 1 || (dim != 3 && dim != 4) ||
        b.vertex.size() != std::size_t(nu) * std::size_t(nv) * std::size_t(dim))
        return kFailed;
    // The knot arrays are sized from the vertex counts and the orders, which are the degrees plus
    // one; ExpandKnots then holds the kit's knots to that size.
    VK_SURFACE* s = bsp_sfnew(nu, b.u_degree + 1, nv, b.v_degree + 1);
    if (!s)
        return kFailed;
    if (!ExpandKnots(b.u_knot, b.u_knot_mult, s->knotsU) ||
        !ExpandKnots(b.v_knot, b.v_knot_mult, s->knotsV)) {
        bsp_sfdel(s);
        return kFailed;
    }
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // The v index runs fastest. With 4 vertices in v and dimension 3, the vertex at i = 1,
            // j = 2 starts at (1 * 4 + 2) * 3 = 18.
            const double* v =
                &b.vertex[(std::size_t(i) * std::size_t(nv) + std::size_t(j)) * std::size_t(dim)];
            s->net->rows[i][j] = {v[0] * kMm, v[1] * kMm, v[2] * kMm,
                                  dim == 4 ? v[3] : VK_NO_WEIGHT};
        }
    // Raises the first degree + 1 knots to at least 0 and lowers as many at the end to at most 1.
    // For degree 2, -0.5 -0.2 0 0.5 1 1.2 1.5 becomes 0 0 0 0.5 1 1 1.
    auto clamp = [](VK_ARRAY1D<double>* k, int degree) {
        const int n = k->last + 1;
        for (int i = 0; i < degree + 1 && i < n; ++i) {
            if (k->data[i] < 0)
                k->data[i] = 0;
            if (k->data[n - 1 - i] > 1)
                k->data[n - 1 - i] = 1;
        }
    };
    // Applied per direction and just where the surface is closed; other knots stay as the kit gave
    // them.
    if (b.is_u_closed)
        clamp(s->knotsU, b.u_degree);
    if (b.is_v_closed)
        clamp(s->knotsV, b.v_degree);
    *out = s;
    return 0;
}

namespace {

// A new inner loop, or null (counted) when the face has no room left.
VcLoop* NewInner(std::vector<VcLoop*>& inner, int room, int& made, int& dropped) {
    if (made >= room) {
        ++dropped;
        return nullptr;
    }
    auto* l = new VcLoop;
    l->modelCurves = new VcList;
    // The count is also the next free slot, so the array fills without gaps, as Take needs when it
    // copies the first ones.
    inner[std::size_t(made++)] = l;
    return l;
}

} // namespace

// Sorts the loops of a free-form face by their kit type into the outer loop and inner ones, and
// fills their model-space curves. The array must have as many slots as the room says.
int VcUG::Make3DLoop(const std::vector<int>& loops, VcLoop* outer, VcLoop** innerArray,
                     int innerRoom, int& innerMade) {
    // Works on a copy of the caller's slots, which is written back at the end.
    std::vector<VcLoop*> inner(innerArray, innerArray + std::max(innerRoom, 0));
    int code = 0;
    for (int loop : loops) {
        int type = 0;
        if ((code = kit_->PK_LOOP_ask_type(loop, type)))
            break;
        std::vector<int> items;
        VcLoop* target = nullptr;
        if (type == 5410) {
            if ((code = kit_->PK_LOOP_ask_vertices(loop, items)))
                break;
            // The first vertex loop takes the outer place if that is still free; later ones become
            // inner loops.
            if (!HasCurves(outer)) {
                outer->modelCurves = new VcList;
                target = outer;
            } else {
                target = NewInner(inner, innerRoom, innerMade, innerLoopsDropped);
            }
            if (target && (code = MakeLoopPoint(items, target->modelCurves)))
                break;
            continue;
        }
        // Loops of other types are passed over and are no error.
        if (type < 5412 || type > 5419)
            continue;
        if ((code = kit_->PK_LOOP_ask_fins(loop, items)))
            break;
        if (type == 5412 || type == 5416)
            target = HasCurves(outer) ? nullptr : outer;
        else if (type == 5413 || type == 5415)
            target = NewInner(inner, innerRoom, innerMade, innerLoopsDropped);
        else if (type == 5414)
            target = outer;
        else
            target =
                HasCurves(outer) ? NewInner(inner, innerRoom, innerMade, innerLoopsDropped) : outer;
        // The target is null when the loop found no place; the walk then goes on with the next
        // loop.
        if (target && (code = Make3DLoopSub(items, target)))
            break;
    }
    // Reached after a failure too, which is why the walk breaks and does not return: the caller's
    // FaceLoops can then delete the inner loops made so far.
    std::copy(inner.begin(), inner.end(), innerArray);
    return code;
}

// The analytic faces' version of Make3DLoop, with other rules for the outer place. Of two winding
// loops, such as the rims of a cylinder, the first becomes outer and the second inner, where
// Make3DLoop would join them.
int VcUG::MakeLoop(const std::vector<int>& loops, VcLoop* outer, VcLoop** innerArray, int innerRoom,
                   int& innerMade) {
    std::vector<VcLoop*> inner(innerArray, innerArray + std::max(innerRoom, 0));
    // A face with a single loop has no room for inner ones, so that loop goes to the outer place
    // even if its type says inner.
    const bool single = loops.size() < 2;
    auto newInner = [&]() -> VcLoop* {
        if (single) {
            if (HasCurves(outer))
                return nullptr;
            outer->modelCurves = new VcList;
            return outer;
        }
        return NewInner(inner, innerRoom, innerMade, innerLoopsDropped);
    };
    auto outerIfEmpty = [&]() -> VcLoop* {
        if (HasCurves(outer))
            return nullptr;
        // The list is made as the place is given out, so later loops see the outer loop as taken,
        // even when this one turns out to have no fins.
        outer->modelCurves = new VcList;
        return outer;
    };
    int code = 0;
    for (int loop : loops) {
        int type = 0;
        if ((code = kit_->PK_LOOP_ask_type(loop, type)))
            break;
        std::vector<int> items;
        if (type == 5410) {
            if ((code = kit_->PK_LOOP_ask_vertices(loop, items)))
                break;
            if (VcLoop* target = newInner();
                target && (code = MakeLoopPoint(items, target->modelCurves)))
                break;
            continue;
        }
        if (type < 5412 || type > 5419)
            continue;
        if ((code = kit_->PK_LOOP_ask_fins(loop, items)))
            break;
        VcLoop* target = nullptr;
        switch (type) {
        case 5412:
        case 5416:
            // Null when the outer place is taken, so a further outer loop is skipped.
            target = outerIfEmpty();
            break;
        case 5413:
            target = single ? outerIfEmpty() : newInner();
            break;
        case 5414:
        case 5418:
        case 5419:
            target = HasCurves(outer) ? newInner() : outerIfEmpty();
            break;
        case 5415:
            target = newInner();
            break;
        case 5417:
            target = single ? outerIfEmpty() : newInner();
            break;
        default:
            break;
        }
        if (target && (code = MakePrimLoop(items, target->modelCurves)))
            break;
    }
    // Written back after a failure as well, so that the loops made are deleted with the face's
    // FaceLoops.
    std::copy(inner.begin(), inner.end(), innerArray);
    return code;
}

// ---- faces ----

int VcUG::TransNurbSurf(int face, int surface, VcList* list, int cls) {
    (void)surface;
    std::vector<int> loops;
    if (int code = kit_->PK_FACE_ask_loops(face, loops))
        return code;
    int firstType = 0;
    if (!loops.empty())
        if (int code = kit_->PK_LOOP_ask_type(loops[0], firstType))
            return code;
    int winding = 0;
    int count = int(loops.size());
    if (firstType == 5414) {
        // Such a face returns success without an entity, and the count of faces made does not
        // change.
        if (cls == PK_CLASS_bsurf)
            return 0;
        winding = 1;
        // Room is one less than this count, since one loop is the outer one. Three loops leave
        // room for two inner loops, or for one when the face winds.
        count = int(loops.size()) - 1;
    }
    // Holds the loops through the early returns below, which then need no clean-up of their own.
    FaceLoops f(count - 1);
    std::vector<VcLoop*>& inner = f.inner;
    if (int code = Make3DLoop(loops, f.outer, inner.data(), int(inner.size()), f.made))
        return code;

    PK_FACE_output_surf_trimmed_o_t o;
    o.second_code = winding ? 13908 : 13906;
    int bsurf = 0;
    PK_SURF_trim_data_t trim;
    int code = 0;
    // Up to three tries with changed options. The settings carry over from one try to the next,
    // and the last one replaces the code chosen for the face. A result other than the two codes
    // tested below ends the tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 1)
            o.second_tolerance = 1e-4;
        if (attempt == 2) {
            o.first_flag = 1;
            o.second_code = 13907;
            o.second_tolerance = 0.01;
        }
        // Emptied before each try, so nothing from a failed one mixes with the next.
        trim = {};
        code = kit_->PK_FACE_output_surf_trimmed(face, o, bsurf, trim);
        if (code != PK_ERROR_cant_get_trimmed && code != PK_ERROR_bad_tolerance)
            break;
    }
    if (code)
        return code;
    VK_SURFACE* s = nullptr;
    if ((code = MakeSurf(bsurf, &s)))
        return code;
    // Frees the surface if the parameter loops fail; the entity takes it over further down.
    std::unique_ptr<VK_SURFACE, short (*)(VK_SURFACE*)> held(s, bsp_sfdel);
    // Without trim curves the face is still made, with its model-space loops alone.
    if (!trim.spcurves.empty())
        if ((code = MakeUVLoop(trim, f.outer, inner.data(), f.made, winding)))
            return code;
    // Read before the loops are handed over. From Take until the entity is built, neither the
    // array nor the outer loop has another owner, so no early return may come between.
    const int made = f.made;
    VcLoop** innerArray = f.Take();
    VcLoop* outer = f.outer;
    f.outer = nullptr;
    // The colour comes from members and not from the arguments, so they must be set for this face
    // before the call.
    VcNurbSf* e = colourMissing
                      ? new VcNurbSf(held.release(), outer, innerArray, made)
                      : new VcNurbSf(held.release(), faceColour, 1, outer, innerArray, made);
    SetName(*e, SurfaceName(cls));
    list->AddTail(e);
    ++facesMade;
    return 0;
}

// Shared end of the analytic faces. It takes over the record: the entity gets it on success, and
// it is deleted on failure, so callers must not touch it afterwards.
int VcUG::Prim(int face, VcList* list, unsigned char, int cls, void* record, short kind) {
    std::vector<int> loops;
    // The record comes as a void pointer, so the kind has to name its real type for the right
    // delete. Cylinders and cones share one record type and both fall to the default.
    auto dropRecord = [&] {
        switch (kind) {
        case VD_PRIM_PLANE:
            delete static_cast<VK_PRIMPLANE*>(record);
            break;
        case VD_PRIM_SPHERE:
            delete static_cast<VK_SPHERE*>(record);
            break;
        case VD_PRIM_TORUS:
            delete static_cast<VK_TORUS*>(record);
            break;
        default:
            delete static_cast<VK_CONE*>(record);
            break;
        }
    };
    if (int code = kit_->PK_FACE_ask_loops(face, loops)) {
        dropRecord();
        return code;
    }
    // One loop is the outer one, the others may be inner; a face without loops ends up with no
    // room.
    FaceLoops f(int(loops.size()) - 1);
    if (int code = MakeLoop(loops, f.outer, f.inner.data(), int(f.inner.size()), f.made)) {
        dropRecord();
        return code;
    }
    const int made = f.made;
    VcLoop** inner = f.Take();
    VcLoop* outer = f.outer;
    f.outer = nullptr;
    VcPrimSf* e = colourMissing ? new VcPrimSf(record, kind, outer, inner, made)
                                : new VcPrimSf(record, kind, faceColour, 0, outer, inner, made);
    SetName(*e, PrimName(cls));
    list->AddTail(e);
    ++facesMade;
    return 0;
}

int VcUG::TransPlane(int face, int surface, VcList* list, unsigned char o, int cls) {
    PK_PLANE_sf_t sf;
    if (int code = kit_->PK_PLANE_ask(surface, sf))
        return code;
    auto* r = new VK_PRIMPLANE;
    // Assigns just the placement part of the record; the fields after it are set one by one.
    static_cast<VK_AXIS2PLACE&>(*r) = Placement(sf.basis_set);
    r->sense = o;
    return Prim(face, list, o, cls, r, VD_PRIM_PLANE);
}

int VcUG::TransCylinder(int face, int surface, VcList* list, unsigned char o, int cls) {
    PK_CYL_sf_t sf;
    if (int code = kit_->PK_CYL_ask(surface, sf))
        return code;
    auto* r = new VK_CONE;
    static_cast<VK_AXIS2PLACE&>(*r) = Placement(sf.basis_set);
    // A cylinder is stored as a cone whose half angle is 0; the kind passed to Prim tells the two
    // apart.
    r->semiAngle = 0.0;
    r->radius = sf.radius * kMm;
    r->sense = o;
    return Prim(face, list, o, cls, r, VD_PRIM_CYLINDER);
}

int VcUG::TransCone(int face, int surface, VcList* list, unsigned char o, int cls) {
    PK_CONE_sf_t sf;
    if (int code = kit_->PK_CONE_ask(surface, sf))
        return code;
    auto* r = new VK_CONE;
    static_cast<VK_AXIS2PLACE&>(*r) = Placement(sf.basis_set);
    // The kit gives radians and the record holds degrees: 0.5236 becomes about 30.
    r->semiAngle = sf.semi_angle * 180.0 / 3.141592653589793;
    r->radius = sf.radius * kMm;
    r->sense = o;
    return Prim(face, list, o, cls, r, VD_PRIM_CONE);
}

int VcUG::TransSphere(int face, int surface, VcList* list, unsigned char o, int cls) {
    PK_SPHERE_sf_t sf;
    if (int code = kit_->PK_SPHERE_ask(surface, sf))
        return code;
    auto* r = new VK_SPHERE;
    // A sphere's directions keep their length; just its centre and radius go to millimetres.
    static_cast<VK_AXIS2PLACE&>(*r) = Placement(sf.basis_set, false);
    r->radius = sf.radius * kMm;
    r->sense = o;
    return Prim(face, list, o, cls, r, VD_PRIM_SPHERE);
}

int VcUG::TransTorus(int face, int surface, VcList* list, unsigned char o, int cls) {
    PK_TORUS_sf_t sf;
    if (int code = kit_->PK_TORUS_ask(surface, sf))
        return code;
    auto* r = new VK_TORUS;
    static_cast<VK_AXIS2PLACE&>(*r) = Placement(sf.basis_set);
    // Both radii are lengths and are scaled: 0.05 and 0.01 become 50 and 10.
    r->majorRadius = sf.major_radius * kMm;
    r->minorRadius = sf.minor_radius * kMm;
    r->sense = o;
    return Prim(face, list, o, cls, r, VD_PRIM_TORUS);
}
