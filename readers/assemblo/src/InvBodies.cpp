// Bodies, shells, faces, loops and facets of the Inventor server.
#include <algorithm>
#include <cmath>
#include <memory>

#include "InvConvert.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "knotform/VcNurbCv.h"
#include "massform/VcLoop.h"

namespace assemblo::detail {

namespace {

// The collection's count; false (the walk failed) when it cannot be read.
template <class T> bool CountOf(ICollection<T>& c, int& n, InvWalk& w) {
    // A negative count is treated like a failed call. Zero is valid: the callers' loops from 1 to
    // n then do nothing.
    if (!c.Count(n) || n < 0)
        return w.Fail("the server gives no count of a collection");
    return true;
}

std::unique_ptr<VcGroup> NamedGroup(const char* name) {
    auto g = std::make_unique<VcGroup>();
    g->SetEntName(VD_EX_USERNAME, name);
    return g;
}

// One body: its shells into "Shell" groups of a "Body" group.
std::unique_ptr<VcGroup> ConvertBody(IBody& body, bool facets, bool progress, InvWalk& w) {
    auto bodyGroup = NamedGroup("Body");
    const IH<ICollection<IShell>> shells = body.Shells();
    int n = 0;
    // The comma runs Fail for its record and then returns null, since this function returns a
    // pointer and not a bool.
    if (!shells || !CountOf(*shells, n, w))
        return w.Fail("the server gives no shells of a body"), nullptr;
    for (int k = 1; k <= n; ++k) {
        const IH<IShell> shell = shells->Item(k);
        const IH<ICollection<IFace>> faces = shell ? shell->Faces() : nullptr;
        if (!faces)
            return w.Fail("the server gives no faces of a shell"), nullptr;
        auto shellGroup = NamedGroup("Shell");
        if (!ConvertShellFaces(*faces, *shellGroup, facets, w, progress))
            return nullptr;
        // Ownership passes to the body group only after all faces of the shell converted; on an
        // earlier return the unique_ptr frees the shell group.
        bodyGroup->AddTail(shellGroup.release());
        bodyGroup->SetMBox();
    }
    return bodyGroup;
}

} // namespace

// Each body is added as soon as it is converted, so after a false return doc still holds the
// bodies before the failing one.
bool ConvertPartBodies(ICollection<IBody>& bodies, VcFile& doc, InvWalk& w, bool facets) {
    int n = 0;
    if (!CountOf(bodies, n, w))
        return false;
    for (int i = 1; i <= n; ++i) {
        const IH<IBody> body = bodies.Item(i);
        if (!body)
            return w.Fail("the server gives no body");
        std::unique_ptr<VcGroup> g = ConvertBody(*body, facets, true, w);
        if (!g)
            return false;
        doc.AddEntity(g.release());
    }
    return true;
}

// As for a part, but facets are always requested and no progress is shown, and the bodies go into
// the occurrence's group instead of the document.
bool ConvertOccurrenceBodies(ICollection<IBody>& bodies, VcGroup& group, InvWalk& w) {
    int n = 0;
    if (!CountOf(bodies, n, w))
        return false;
    for (int i = 1; i <= n; ++i) {
        const IH<IBody> body = bodies.Item(i);
        if (!body)
            return w.Fail("the server gives no body");
        std::unique_ptr<VcGroup> g = ConvertBody(*body, true, false, w);
        if (!g)
            return false;
        group.AddTail(g.release());
    }
    return true;
}

// Converts the faces in order into the shell group. A face of an unknown type is counted and
// skipped, while a failed server call ends the walk with false.
bool ConvertShellFaces(ICollection<IFace>& faces, VcGroup& shell, bool facets, InvWalk& w,
                       bool progress) {
    int n = 0;
    if (!CountOf(faces, n, w))
        return false;
    for (int i = 1; i <= n; ++i) {
        const IH<IFace> face = faces.Item(i);
        if (!face)
            return w.Fail("the server gives no face");
        // Raw pointers that this loop body owns until it calls ConvertFace: the exits before that
        // call delete them, and nothing here touches them afterwards.
        std::vector<VcLoop*> loops;
        if (const IH<ICollection<ILoop>> l = face->Loops()) {
            loops = MakeFaceLoops(*l, w);
            // An empty result may also mean a face without loops, so only the walk's flag tells a
            // failure.
            if (w.failed)
                return false;
        }
        int type = 0;
        bool reversed = false;
        if (!face->SurfaceType(type) || !face->IsParamReversed(reversed)) {
            for (VcLoop* l : loops)
                delete l;
            return w.Fail("the server gives no surface type of a face");
        }
        const IH<ISurface> geometry = face->Geometry(type);
        const bool known = type == kPlaneSurface || type == kCylinderSurface ||
                           type == kConeSurface || type == kSphereSurface ||
                           type == kTorusSurface || type == kBSplineSurface;
        // The type is judged before the geometry: an unknown type may come with null geometry and
        // is merely left out, but a known type without geometry ends the load.
        if (!known || !geometry) {
            for (VcLoop* l : loops)
                delete l;
            if (!known) {
                ++w.facesOfOtherTypes;
            } else {
                return w.Fail("the server gives no geometry of a face");
            }
        } else if (!ConvertFace(type, *face, *geometry, loops, reversed, facets, shell, w)) {
            return false;
        }
        // Skipped faces are reported too, so the progress still reaches n of n.
        if (progress && w.gl)
            w.gl->PrintOnProgressDlg(1, i, n, 1, 1);
    }
    return true;
}

// Gives the face's loops with the outer one first, as raw pointers the caller must delete or pass
// on. An empty vector means no loops or a failure, which w.failed tells apart.
std::vector<VcLoop*> MakeFaceLoops(ICollection<ILoop>& loops, InvWalk& w) {
    std::vector<std::unique_ptr<VcLoop>> inner;
    std::unique_ptr<VcLoop> outer;
    int n = 0;
    // Returning through this drops the loops built so far, which their unique_ptrs free.
    auto fail = [&](const char* what) {
        w.Fail(what);
        return std::vector<VcLoop*>{};
    };
    if (!CountOf(loops, n, w))
        return {};
    for (int i = 1; i <= n; ++i) {
        const IH<ILoop> loop = loops.Item(i);
        bool isOuter = false;
        if (!loop || !loop->IsOuter(isOuter))
            return fail("the server gives no loop of a face");
        auto l = std::make_unique<VcLoop>();
        l->modelCurves = new VcList;
        l->paramCurves = new VcList;
        const IH<ICollection<IEdgeUse>> uses = loop->EdgeUses();
        int m = 0;
        if (!uses || !CountOf(*uses, m, w))
            return fail("the server gives no edges of a loop");
        for (int j = 1; j <= m; ++j) {
            const IH<IEdgeUse> use = uses->Item(j);
            bool opposed = false, flag = false;
            const IH<IEdge> edge = use ? use->Edge() : nullptr;
            if (!use || !use->IsOpposedToEdge(opposed) || !edge || !edge->GetFlag(flag))
                return fail("the server gives no edge of a loop");
            IPoint a{}, b{};
            const IH<IVertex> start = edge->StartVertex(), stop = edge->StopVertex();
            int type = 0;
            if (!start || !stop || !start->GetPoint(a) || !stop->GetPoint(b) ||
                !edge->CurveType(type))
                return fail("the server gives no vertices or curve type of an edge");
            // The end points are brought to millimetres before the curve is made: 2.5 with w.mm at
            // 10 becomes 25.
            for (double& c : a)
                c *= w.mm;
            for (double& c : b)
                c *= w.mm;
            // Null is not an error at this point, because a line has no geometry object and is
            // made from its end points.
            const IH<ICurve> geometry = edge->Geometry(type);
            // The curve is reversed only if the use opposes the edge and the edge's flag is false;
            // with the flag true it keeps its direction even when opposed.
            if (VK_CURVE* c = MakeEdgeCurve(type, geometry.get(), a, b, opposed && !flag, w)) {
                auto* cv = new VcNurbCv;
                cv->curve = c;
                l->modelCurves->AddTail(cv);
            } else {
                // A null curve has two meanings: the walk failed and the load ends, or the curve
                // could not be made and is only counted, leaving the loop without it.
                if (w.failed)
                    return {};
                ++w.curvesLeftOut;
            }
        }
        // Only the first loop marked outer takes the front place; later ones join the inner loops.
        // Marks of false, true, true give the order 2, 1, 3.
        if (isOuter && !outer)
            outer = std::move(l);
        else
            inner.push_back(std::move(l));
    }
    std::vector<VcLoop*> out;
    if (outer)
        out.push_back(outer.release());
    for (auto& l : inner)
        out.push_back(l.release());
    return out;
}

// Moves the loop with the longest bounding box diagonal to the front, going by size and not by the
// server's outer mark. An empty list is left alone, as best stays 0.
void ChooseOuterLoop(std::vector<VcLoop*>& loops) {
    std::size_t best = 0;
    double largest = -1;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        loops[i]->SetMBox();
        VcMinMax box;
        loops[i]->GetMBox(&box);
        const VcPoint3D d = box.max - box.min;
        // A minimum above the maximum marks a box with no extent set, which counts as 0 instead of
        // a meaningless length.
        const double diagonal = box.min.x > box.max.x ? 0.0 : d.GetLength();
        // On a tie the later loop wins: diagonals 5, 9, 9 choose index 2. Starting from -1 lets a
        // diagonal of 0 count as well.
        if (diagonal >= largest) {
            largest = diagonal;
            best = i;
        }
    }
    if (best != 0) {
        VcLoop* l = loops[best];
        // Erasing and reinserting, unlike a swap, keeps the others in order: A, B, C with C
        // largest becomes C, A, B.
        loops.erase(loops.begin() + std::ptrdiff_t(best));
        loops.insert(loops.begin(), l);
    }
}

} // namespace assemblo::detail
