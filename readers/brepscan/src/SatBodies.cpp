// Bodies, shells and faces into groups; the trimming loops of a face.
#include "SatTranslate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "tessaline/VcSurface.h"
#include "corvane/VcTMat.h"
#include "corvane/VgGVariable.h"
#include "corvane/VcListWalk.h"
#include "curvanta/eval_exports.h"
#include "curvanta/record_exports.h"
#include "massform/VcLoop.h"

#include "knotform/VcNurbCv.h"

namespace brepscan::detail {

// The header's own unit wins over the setting, and the setting over the default. With no unit in
// the header, a setting of 25.4 gives 25.4, while 0, a negative number, infinity or NaN gives
// 1000.
double SatLengthScale(const SatHeader& header, double acisScale) {
    if (header.UnitGiven())
        return header.unitsMm;
    if (std::isfinite(acisScale) && acisScale > 0)
        return acisScale;
    return 1000.0;
}

namespace {

// A number as the messages write it, whatever the locale.
std::string Number(double v) {
    // The shortest form of a double needs at most 24 characters, so the buffer suffices. to_chars
    // writes no terminating zero, hence the string built from the pointer range.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Empty when the header's unit is used, which tells the caller that there is nothing to report.
std::string SatScaleNote(const SatHeader& header, double acisScale) {
    if (header.UnitGiven())
        return {};
    auto text = [](double v) { return Number(v); };
    // Must stay the same test as in SatLengthScale, or the note would name the wrong source for
    // the factor.
    const bool setting = std::isfinite(acisScale) && acisScale > 0;
    const std::string applied =
        "lengths are multiplied by " + text(SatLengthScale(header, acisScale)) +
        (setting ? ", the ACIS scale setting" : ", the ACIS scale's default");
    if (!header.hasUnits)
        return "the header states no units: " + applied;
    return "the header's units (" + text(header.unitsMm) + ") are no length: " + applied;
}

// Frees just the loops not yet handed over; HandOver empties the vector.
SatLoops::~SatLoops() {
    for (VcLoop* l : loops)
        delete l;
}

// Passes ownership of the loops and of the new[] array to the caller. The first loop becomes the
// outer one, so ChooseOuterLoop has to run before this if the order matters. Three loops give an
// inner array of two; one loop leaves inner null with count 0.
void SatLoops::HandOver(VcLoop*& outer, VcLoop**& inner, int& innerCount) {
    outer = nullptr;
    inner = nullptr;
    innerCount = 0;
    if (loops.empty())
        return;
    outer = loops.front();
    if (loops.size() > 1) {
        innerCount = static_cast<int>(loops.size() - 1);
        inner = new VcLoop*[loops.size() - 1];
        std::copy(loops.begin() + 1, loops.end(), inner);
    }
    // Drops the pointers without deleting them; left in place, they would be freed a second time
    // by the destructor.
    loops.clear();
}

namespace {

constexpr double kPi = 3.141592653589793;

// A loop member: a NURBS curve entity holding the edge's curve, with its
// polyline sampled so the loop has a box before any view has drawn it. The
// facetting step of the settings sets the chord height; a host that has not
// loaded them gets the settings' default step.
void Sample(VcNurbCv* member) {
    // Treats the curve as a full circle of the same length, with radius length / 2 pi, and takes
    // the height of the arc over a chord spanning one step. For length 100 and the default step of
    // 20 degrees: 15.9 * (1 - cos 10) is about 0.24.
    const double length = bsp_CvCptLength(member->curve);
    const double step = vgGVariable.angularStep > 0 ? vgGVariable.angularStep : kPi / 9.0;
    double tol = length / (2.0 * kPi) * (1.0 - std::cos(step / 2.0));
    // Written as a negation so that NaN is caught too; a curve of length 0 also gets 0.001 instead
    // of a zero tolerance.
    if (!(tol >= 1e-6))
        tol = 0.001;
    // The old polyline goes first, because ReverseLoops samples a member again after its curve has
    // changed.
    member->FreePoly();
    member->MakeAproxPoly(tol);
}

VcNurbCv* MemberCurve(VK_CURVE* c) {
    auto* member = new VcNurbCv();
    member->curve = c;
    Sample(member);
    return member;
}

} // namespace

void SatTranslator::Note(const std::string& text) {
    m_.Messages().Add(text);
}

VK_POINT SatTranslator::Scaled(const SatVec3& p) const {
    return {p.x * scale_, p.y * scale_, p.z * scale_};
}

// Makes one group per shell, not per body. The number in the name runs on across bodies and is
// used up even by a shell that is left out: if the first shell gives nothing, the next group is
// still Body[2].
VdReadResult SatTranslator::Translate(VcFile& doc) {
    int groups = 0;
    int number = 0;
    for (const SatBody& body : m_.Bodies()) {
        const std::uint32_t colour = m_.BodyColour(body);
        VcTMat placement;
        bool place = false;
        if (body.transform != -1) {
            const SatTransform* t = m_.Get<SatTransform>(body.transform);
            if (!t) {
                Note("body record " + std::to_string(body.number) + ": record " +
                     std::to_string(body.transform) + " is no transform; the body is not moved");
            } else if (!(std::isfinite(t->scale) && t->scale != 0.0)) {
                Note("body record " + std::to_string(body.number) + ": its transform record " +
                     std::to_string(t->number) + " has the scale 0; the body is not moved");
            } else {
                const auto& r = t->rotation;
                // The faces are already in scaled lengths, so the translation needs the same
                // factor: 10 with scale_ 25.4 and a transform scale of 1 moves the body by 254.
                // The test for 0 above keeps the division defined.
                const double s = scale_ / t->scale;
                placement.Set(r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0,
                              t->translation[0] * s, t->translation[1] * s, t->translation[2] * s,
                              1);
                place = true;
            }
        }
        for (const SatLump* lump : m_.LumpsOf(body))
            for (const SatShell* shell : m_.ShellsOf(*lump)) {
                auto group = std::make_unique<VcGroup>();
                const std::string name = "Body[" + std::to_string(++number) + "]";
                group->SetEntName(VD_EX_USERNAME, name.c_str());
                group->SetColor(colour);
                if (shell->face != -1)
                    FaceWalk(*shell, group.get());
                // Counted after FaceWalk, which may add a face and take it out again. The group is
                // still owned here, so leaving the shell out frees it.
                if (group->GetNum() == 0) {
                    Note("shell record " + std::to_string(shell->number) + " (" + name +
                         "): no face of it gives a surface; it is left out");
                    continue;
                }
                // Again, so the members take the colour.
                group->SetColor(colour);
                if (place)
                    group->Transform(placement);
                // Boxed after the placement, so that the box encloses the moved faces.
                group->SetMBox();
                doc.AddEntity(group.release());
                ++groups;
            }
    }
    return groups > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
}

void SatTranslator::FaceWalk(const SatShell& shell, VcGroup* group) {
    for (const SatFace* face : m_.FacesOf(shell)) {
        // A conversion can succeed without adding an entity; the count before it keeps the checks
        // below from judging the previous face instead.
        const int before = group->GetNum();
        if (!ConvertFace(*face, group)) {
            ++facesLeftOut_;
            continue;
        }
        // A face whose lengths pass what can be drawn (units of a huge
        // scale) has no box and shows nothing: left out, and said.
        auto* made =
            group->GetNum() > before ? static_cast<VcEntity*>(group->children.GetTail()) : nullptr;
        VcMinMax box;
        if (made) {
            made->SetMBox();
            made->GetMBox(&box);
        }
        // (A face without loops, boxed by nothing, is kept as it was made.)
        const auto* surface = dynamic_cast<const VcSurface*>(made);
        // An inverted box counts as empty if it is so along one axis. The outer loop is required
        // because a face without one has no trimming curves to be boxed by.
        const bool empty =
            (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) && surface &&
            surface->outerLoop;
        if (made && (empty || !box.IsFinite() || !box.IsWithinLimit())) {
            // Taken off the list before it is deleted, so the group keeps no pointer to it.
            delete static_cast<VcEntity*>(group->children.RemoveTail());
            Note("face record " + std::to_string(face->number) +
                 ": its geometry is not finite or lies beyond " + Number(VD_COORDINATE_LIMIT) +
                 " (lengths multiplied by " + Number(scale_) + "); the face is left out");
            ++facesLeftOut_;
            continue;
        }
        ++facesMade_;
    }
}

// The kind is asked first, so each dereferenced Get requests the type that the record has. False
// means that nothing was made; FaceWalk does the counting, so a converter must not count the face
// itself.
bool SatTranslator::ConvertFace(const SatFace& face, VcGroup* group) {
    const std::string where = "face record " + std::to_string(face.number);
    const int s = face.surface;
    switch (m_.KindOf(s)) {
    case SatKind::Plane:
        return PlaneFace(face, *m_.Get<SatPlane>(s), group);
    case SatKind::Cone:
        return ConeFace(face, *m_.Get<SatCone>(s), group);
    case SatKind::Sphere:
        return SphereFace(face, *m_.Get<SatSphere>(s), group);
    case SatKind::Torus:
        return TorusFace(face, *m_.Get<SatTorus>(s), group);
    case SatKind::SplineSurface:
        return SplineFace(face, *m_.Get<SatSplineSurface>(s), group, 0);
    case SatKind::None:
        Note(where +
             (s == -1 ? ": the face has no surface"
                      : ": its surface, record " + std::to_string(s) + ", is missing") +
             "; the face is left out");
        return false;
    default:
        Note(where + ": its surface, record " + std::to_string(s) + ", is a " +
             std::string(KindName(m_.KindOf(s))) + "; the face is left out");
        return false;
    }
}

// Gives one VcLoop for each loop of the face, even if none of its edges yields a curve, so loops
// without members can occur later on.
void SatTranslator::BuildLoops(const SatFace& face, SatLoops& out) {
    for (const SatLoop* loop : m_.LoopsOf(face)) {
        auto* l = new VcLoop();
        l->modelCurves = new VcList();
        // Stored before the edges are read, so that out frees the loop if a later step throws.
        out.loops.push_back(l);
        for (const SatCoedge* coedge : m_.CoedgesOf(*loop)) {
            // A coedge without an edge is skipped silently, unlike a reference to a record of the
            // wrong kind, which is reported.
            if (coedge->edge == -1)
                continue;
            const SatEdge* edge = m_.Get<SatEdge>(coedge->edge);
            if (!edge) {
                Note("coedge record " + std::to_string(coedge->number) + ": record " +
                     std::to_string(coedge->edge) + " is no edge; it is left out of its loop");
                continue;
            }
            if (VK_CURVE* c = EdgeCurve(*edge, coedge->sense))
                l->modelCurves->AddTail(static_cast<VcEntity*>(MemberCurve(c)));
        }
    }
}

// Turns each loop round by reversing both the order of its members and each curve: A to B, B to C
// becomes C to B, B to A. With only one of the two done, the ends would no longer meet.
void SatTranslator::ReverseLoops(SatLoops& loops) {
    for (VcLoop* loop : loops.loops) {
        if (!loop || !loop->modelCurves)
            continue;
        std::vector<VcEntity*> members;
        // The members are copied out first because the list is emptied and refilled; this relies
        // on RemoveAll leaving the entities alive.
        VgForEach<VcEntity>(loop->modelCurves, [&](VcEntity* e) { members.push_back(e); });
        loop->modelCurves->RemoveAll();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (auto* c = dynamic_cast<VcNurbCv*>(*it); c && c->curve) {
                // Takes the address of the pointer, so it may put another curve in its place; the
                // polyline must then be sampled anew to run the same way as the curve.
                bsp_cvreverse(&c->curve);
                Sample(c);
            }
            loop->modelCurves->AddTail(*it);
        }
    }
}

// Moves the loop with the longest box diagonal to the front, where HandOver takes the outer loop
// from. The boxes depend on the polylines that Sample made.
void SatTranslator::ChooseOuterLoop(SatLoops& loops) {
    std::vector<VcLoop*>& v = loops.loops;
    if (v.size() < 2)
        return;
    std::size_t best = 0;
    double largest = -1.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i]->SetMBox();
        const VcMinMax& b = v[i]->mbox;
        // An empty loop has an empty box, which measures nothing.
        double diagonal = -1.0;
        if (b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z)
            diagonal = (b.max - b.min).GetLength();
        // On a tie the later loop wins: diagonals 5, 9, 9 choose index 2. If all boxes are empty,
        // each measures -1 and the last loop is chosen.
        if (diagonal >= largest) {
            largest = diagonal;
            best = i;
        }
    }
    // Rotates instead of swapping, so the other loops keep their order: with best 2, loops 0 1 2 3
    // become 2 0 1 3.
    std::rotate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(best),
                v.begin() + static_cast<std::ptrdiff_t>(best) + 1);
}

} // namespace brepscan::detail
