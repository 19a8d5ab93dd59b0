/*
 * Builds the trimming loops of a face and passes them, with the face's surface and sense, to the
 * surface dispatch. StepFaceToEntity drives this: StepBoundsToLoops chooses a builder for each
 * bound by the kind of its loop, and a bound of FALSE orientation is reversed once its loop is
 * built. Repair and reversal take the curve records out of the loop, work on the plain array and
 * put the records back. Counts, notes and the loopsByRole flag are shared through StepLoad. The
 * loop array belongs to the face conversion, which frees it on each path.
 */
#include "StepFaces.h"

#include <algorithm>
#include <set>
#include <utility>

#include "corvane/VcGroup.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "massform/VcLoop.h"

#include "StepDispatch.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"
#include "StepPoints.h"

#if __has_include("curvanta/trim_loops.h")
#include "curvanta/trim_loops.h"
#else
// TEMPORARY until the loop kit lands.
static short MakeCorrectionLoop(short, VK_CURVE**, short*) {
    return 0;
}
// Reversing a loop needs both steps: A to B, B to C becomes C to B, B to A. Turning the order
// alone would leave the curves' ends not meeting.
static short MakeReverseLoop(short count, VK_CURVE** curves) {
    std::reverse(curves, curves + count);
    for (short i = 0; i < count; ++i)
        bsp_cvreverse(&curves[i]);
    return 0;
}
#endif

namespace partcourier::detail {

namespace {

// The loop kit counts curves in a short.
constexpr std::size_t kMaxLoopCurves = 0x7fff;

VK_CURVE* Line(const VcPoint3D& a, const VcPoint3D& b) {
    return bsp_makeline(MakeStructPt(a), MakeStructPt(b));
}

// The Cartesian end points of a record (a weighted point divided by its
// weight); false for a record without points.
bool Ends(const VK_CURVE* curve, VcPoint3D& start, VcPoint3D& end) {
    // The outputs are written only after the record gave both points, so on false the caller's
    // points are unchanged.
    VK_POINT s{};
    VK_POINT e{};
    if (!curve || GetSPtEPtCv(curve, &s, &e) != 0)
        return false;
    start = MakeClassPt(s);
    end = MakeClassPt(e);
    return true;
}

// The records back in new holders, in order.
void Refill(VcLoop* loop, const std::vector<VK_CURVE*>& curves) {
    for (VK_CURVE* c : curves)
        AppendCurve(loop, c);
}

} // namespace

bool StepLoopsByRole(const p21::Instance* face) {
    const p21::List bounds = face ? face->GetList("bounds") : p21::List();
    if (bounds.Count() == 1)
        return true;
    for (std::uint32_t i = 0; i < bounds.Count(); ++i) {
        const p21::Instance* bound = bounds.GetRef(i);
        if (bound && bound->IsA(p21::type::face_outer_bound))
            return true;
    }
    return false;
}

short StepFaceToEntity(StepLoad& load, const p21::Instance* face, VcGroup* group) {
    // A face turned away here is not counted in facesRead, so the reported "x of y faces" covers
    // just the faces that were tried.
    if (!face || face->IsMarked() || !face->IsA(p21::type::face_surface))
        return 1;
    ++load.facesRead;
    const p21::Instance* surface = face->GetRef("face_geometry");
    // Only an explicit FALSE reverses; any other value of the flag is taken as the same sense.
    const short reversed = face->GetLogical("same_sense") == p21::Logical::False ? 1 : 0;
    // The count is held to 1048576, which keeps the cast to int in range and bounds the array
    // allocated for a damaged file.
    const int n =
        static_cast<int>(std::min<std::uint32_t>(face->GetList("bounds").Count(), 1u << 20));
    const auto slot = static_cast<std::uint32_t>(face->Id());
    VcLoop** loops = StepBoundsToLoops(load, face, n, slot);
    // The loops are already built at this point, so they have to be freed before the face is given
    // up.
    if (!surface) {
        DeleteLoops(loops, n);
        ++load.facesMissing;
        load.Note(face, "the face has no surface; it is left out");
        return 1;
    }
    // The mark pass has marked this surface as the basis of a face. The mark is lifted for this
    // one conversion and set again afterwards, so the pass still finds the surface marked when it
    // comes to the surface itself.
    surface->Unmark();
    // The dispatch reads this flag from the load, so it is set just around the call; left on, it
    // would also apply to surfaces that are converted without a face.
    load.loopsByRole = StepLoopsByRole(face);
    // When the bounds gave no array, the count passed is 0 whatever n was, so the two arguments
    // agree.
    const short result = StepSurfaceToEntity(load, surface, group, loops, reversed, loops ? n : 0);
    load.loopsByRole = false;
    surface->Mark();
    // Loops the surface entity did not take go with the array.
    DeleteLoops(loops, n);
    if (result != 0) {
        ++load.facesMissing;
        load.Note(face, "the face gives no surface entity (its surface is " +
                            std::string(surface->TypeName()) + ")");
    }
    return result;
}

VcLoop** StepBoundsToLoops(StepLoad& load, const p21::Instance* face, int n,
                           std::uint32_t faceSlot) {
    if (!face || n < 1)
        return nullptr;
    const p21::List bounds = face->GetList("bounds");
    // The outer bound goes first, wherever the face lists it.
    std::vector<std::uint32_t> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    for (int i = 0; i < n; ++i) {
        const p21::Instance* bound = bounds.GetRef(static_cast<std::uint32_t>(i));
        if (bound && bound->IsA(p21::type::face_outer_bound)) {
            // Moves the outer bound to the front and keeps the others in order: with the outer
            // bound at index 2 of 4, 0 1 2 3 becomes 2 0 1 3. The entries remain positions in the
            // file's list, so a note names the bound by its place there.
            std::rotate(order.begin(), order.begin() + i, order.begin() + i + 1);
            break;
        }
    }
    // The trailing parentheses set each entry to null. A bound whose loop is not read simply stays
    // null, and DeleteLoops can be given an array that is only partly filled.
    auto** loops = new VcLoop*[n]();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t listed = order[static_cast<std::size_t>(i)];
        const p21::Instance* bound = bounds.GetRef(listed);
        const p21::Instance* loop =
            bound && bound->IsA(p21::type::face_bound) ? bound->GetRef("bound") : nullptr;
        if (!loop) {
            load.Note(face, "bound " + std::to_string(listed + 1) +
                                " cannot be read; the face is converted without loops");
            DeleteLoops(loops, n);
            return nullptr;
        }
        if (loop->IsA(p21::type::vertex_loop))
            loops[i] = StepVertexLoop(load, bound);
        else if (loop->IsA(p21::type::edge_loop))
            loops[i] = StepEdgeLoop(load, bound, faceSlot);
        else if (loop->IsA(p21::type::poly_loop))
            loops[i] = StepPolyLoop(load, bound, faceSlot);
        else
            load.Note(loop, "this kind of loop is not read; the bound is left out");
        // This turns the finished loop as a whole. The directions of single edges were already
        // applied while an edge loop was built.
        if (loops[i] && bound->GetLogical("orientation") == p21::Logical::False)
            StepReverseLoop(loops[i]);
    }
    return loops;
}

VcLoop* StepEdgeLoop(StepLoad& load, const p21::Instance* bound, std::uint32_t faceSlot) {
    const p21::Instance* edgeLoop = bound ? bound->GetRef("bound") : nullptr;
    if (!edgeLoop || !edgeLoop->IsA(p21::type::edge_loop))
        return nullptr;
    const p21::List edges = edgeLoop->GetList("edge_list");
    // Null is returned for a missing or empty edge list. If edges are listed but each is left out,
    // the result is an empty loop instead.
    if (edges.Empty())
        return nullptr;
    VcLoop* loop = NewStepLoop();
    // Each edge curve the loop has passed, and in which direction: a seam is
    // passed once each way, but a loop passing one edge twice the same way
    // encloses nothing more and sends the face mesher cutting without end.
    std::set<std::pair<const p21::Instance*, bool>> passed;
    for (std::uint32_t i = 0; i < edges.Count(); ++i) {
        const p21::Instance* oriented = edges.GetRef(i);
        if (!oriented || !oriented->IsA(p21::type::oriented_edge)) {
            load.Note(edgeLoop, "edge " + std::to_string(i + 1) +
                                    " is no oriented edge; it is left out of the loop");
            continue;
        }
        const p21::Instance* edge = oriented->GetRef("edge_element");
        if (!edge || !edge->IsA(p21::type::edge_curve)) {
            load.Note(oriented, "the edge is no edge curve; it is left out of the loop");
            continue;
        }
        const short senseReversed = edge->GetLogical("same_sense") == p21::Logical::False ? 1 : 0;
        const short orientationReversed =
            oriented->GetLogical("orientation") == p21::Logical::False ? 1 : 0;
        // The key is the edge and its direction in this loop. A seam used once as TRUE and once as
        // FALSE makes two keys and both stay; a second TRUE is refused. The edge's own same_sense
        // is not needed, being the same at each passing.
        const std::pair<const p21::Instance*, bool> way{edge, orientationReversed != 0};
        if (!passed.insert(way).second) {
            load.Note(edgeLoop, "edge " + std::to_string(i + 1) +
                                    " passes an edge the loop has passed the same way; it is "
                                    "left out of the loop");
            continue;
        }
        VK_CURVE* curve = StepCurveToNurbs(load, edge, edge->GetRef("edge_geometry"), senseReversed,
                                           orientationReversed, faceSlot);
        if (!curve) {
            load.Note(edge, "the edge's curve gives no curve; it is left out of the loop");
            continue;
        }
        AppendCurve(loop, curve);
    }
    // Loops whose curves already meet skip the repair and keep the order and direction the file
    // gave them.
    if (StepLoopHasGaps(loop))
        StepCorrectLoop(loop);
    return loop;
}

VcLoop* StepPolyLoop(StepLoad& load, const p21::Instance* bound, std::uint32_t) {
    const p21::Instance* polyLoop = bound ? bound->GetRef("bound") : nullptr;
    if (!polyLoop || !polyLoop->IsA(p21::type::poly_loop))
        return nullptr;
    const p21::List polygon = polyLoop->GetList("polygon");
    std::vector<VcPoint3D> points;
    points.reserve(polygon.Count());
    for (std::uint32_t i = 0; i < polygon.Count(); ++i)
        points.push_back(StepTruncate7(StepCartesianPoint(load, polygon.GetRef(i))));
    if (points.empty())
        return nullptr;
    VcLoop* loop = NewStepLoop();
    const std::size_t m = points.size();
    // The index wraps, so the last point joins the first: four points give 0-1, 1-2, 2-3 and 3-0.
    // Neighbouring lines use the same stored point, so the corners meet without a repair. A single
    // point gives one line of no length.
    for (std::size_t k = 0; k < m; ++k)
        AppendCurve(loop, Line(points[k], points[(k + 1) % m]));
    return loop;
}

VcLoop* StepVertexLoop(StepLoad& load, const p21::Instance* bound) {
    const p21::Instance* vertexLoop = bound ? bound->GetRef("bound") : nullptr;
    const p21::Instance* vertex = vertexLoop ? vertexLoop->GetRef("loop_vertex") : nullptr;
    const VcPoint3D p = StepVertexPoint(load, vertex);
    VcLoop* loop = NewStepLoop();
    // A line from the point to itself makes the vertex a curve of no length, so this bound has a
    // loop with one curve like other bounds, not an empty one.
    AppendCurve(loop, Line(p, p));
    return loop;
}

VcLoop* StepBoundaryCurveLoop(StepLoad& load, const p21::Instance* boundary, short kind) {
    if (kind != 0 && kind != 1)
        return NewStepLoop();
    const p21::TypeId type =
        kind == 1 ? p21::type::outer_boundary_curve : p21::type::boundary_curve;
    if (!boundary || !boundary->IsA(type))
        return nullptr;
    const p21::List segments = boundary->GetList("segments");
    VcLoop* loop = NewStepLoop();
    for (std::uint32_t i = 0; i < segments.Count(); ++i) {
        const p21::Instance* segment = segments.GetRef(i);
        if (!segment) {
            load.Note(boundary, "segment " + std::to_string(i + 1) + " is missing");
            // The loop is still owned here, so it is deleted before giving up. A missing segment
            // ends the whole boundary, while a segment that merely gives no curve is noted and
            // passed over.
            delete loop;
            return nullptr;
        }
        if (VK_CURVE* curve = StepCurveToNurbs(load, nullptr, segment, 0, 0, 0))
            AppendCurve(loop, curve);
        else
            load.Note(segment, "the segment gives no curve; it is left out of the boundary");
    }
    return loop;
}

// An empty loop has no gaps. A curve whose end points cannot be read counts as a gap, which sends
// the loop to the repair.
short StepLoopHasGaps(const VcLoop* loop) {
    const std::vector<VK_CURVE*> curves = LoopCurves(loop);
    const std::size_t count = curves.size();
    if (count == 0)
        return 0;
    VcPoint3D first;
    VcPoint3D previousEnd;
    if (!Ends(curves[0], first, previousEnd))
        return 1;
    for (std::size_t k = 1; k < count; ++k) {
        VcPoint3D start;
        VcPoint3D end;
        if (!Ends(curves[k], start, end))
            return 1;
        // A curve of no length (at an apex or a pole) may stand anywhere.
        if (previousEnd != start && start != end)
            return 1;
        previousEnd = end;
    }
    if (count >= 2 && previousEnd != first)
        return 1;
    return 0;
}

short StepCorrectLoop(VcLoop* loop) {
    // The records leave the loop here and are in this array alone until Refill, so no path may
    // return in between.
    std::vector<VK_CURVE*> curves = TakeCurves(loop);
    // The kit's count is a short, so at most 32767 curves can be passed. A longer loop gets its
    // curves back uncorrected, and the result is 1 all the same.
    if (!curves.empty() && curves.size() <= kMaxLoopCurves)
        MakeCorrectionLoop(static_cast<short>(curves.size()), curves.data(), nullptr);
    Refill(loop, curves);
    return 1;
}

void StepReverseLoop(VcLoop* loop) {
    std::vector<VK_CURVE*> curves = TakeCurves(loop);
    if (curves.size() <= kMaxLoopCurves) {
        if (!curves.empty())
            MakeReverseLoop(static_cast<short>(curves.size()), curves.data());
    } else {
        // Past the count the kit takes: the same reversal here.
        std::reverse(curves.begin(), curves.end());
        // bsp_cvreverse takes the address of the pointer, so the loop variable is a reference: a
        // pointer it changes reaches the array and then Refill.
        for (VK_CURVE*& c : curves)
            bsp_cvreverse(&c);
    }
    Refill(loop, curves);
}

} // namespace partcourier::detail
