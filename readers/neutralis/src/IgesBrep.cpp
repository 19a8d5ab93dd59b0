// The boundary representation: manifold solid B-rep object (186), shell
// (514) and face (510), the face trimmed by its loops (508) over the edges of
// edge lists (504).
#include <string>
#include <vector>

#include "corvane/VcGroup.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"

#include "IgesBuilders.h"
#include "IgesKernel.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

// The curve pointers of an edge list (504), read once per load.
const std::vector<int>* EdgeCurves(IgesEntityContext& e, int list) {
    auto& cache = e.reader.edgeCurves;
    if (auto it = cache.find(list); it != cache.end())
        return &it->second;
    VcIgesReader& r = e.reader;
    const VS_IGES_DE& de = r.Sections().GetEntry(list);
    VcIgesParams params;
    if (!de.valid || de.type != 504 || !r.Sections().GetParameters(list, params)) {
        e.Report("its edge list (DE " + std::to_string(2 * list + 1) + ") does not read");
        return nullptr;
    }
    VcIgesParamCursor c(params);
    std::vector<int> curves;
    const int n = c.Count(5);
    for (int k = 0; k < n && c.Ok(); ++k) {
        curves.push_back(c.Pointer());
        c.Skip(4); // the start and end vertices
    }
    if (!c.Ok()) {
        r.Report(list, "its parameters do not read: " + c.Error());
        return nullptr;
    }
    return &cache.emplace(list, std::move(curves)).first->second;
}

// A loop (508): the model curves of its edges, each the way the loop runs,
// and their parameter-space curves.
LoopPtr BuildBrepLoop(IgesEntityContext& e, int pointer) {
    VcIgesReader& r = e.reader;
    const VS_IGES_DE& de = r.Sections().GetEntry(pointer);
    VcIgesParams params;
    if (!de.valid || de.type != 508 || !r.Sections().GetParameters(pointer, params)) {
        e.Report("its loop (DE " + std::to_string(2 * pointer + 1) + ") does not read");
        return nullptr;
    }
    VcIgesParamCursor c(params);
    auto loop = std::make_unique<VcLoop>();
    loop->modelCurves = new VcList;
    loop->paramCurves = new VcList;
    const int n = c.Count(5);
    for (int k = 0; k < n; ++k) {
        const int type = c.Int();
        const int list = c.Pointer();
        const int index = c.Int();
        const int orientation = c.Int();
        const int count = c.Count(2);
        std::vector<int> paramCurves;
        for (int j = 0; j < count; ++j) {
            c.Skip(1); // ISOP
            paramCurves.push_back(c.Pointer());
        }
        if (!c.Ok()) {
            r.Report(pointer, "its parameters do not read: " + c.Error());
            return nullptr;
        }
        if (type != 0 || list < 0)
            continue; // a vertex: no curve
        const std::vector<int>* curves = EdgeCurves(e, list);
        if (!curves || index < 1 || index > static_cast<int>(curves->size())) {
            r.Report(pointer, "its edge " + std::to_string(k + 1) + " names no edge: left out");
            continue;
        }
        IgesBuilt b = r.BuildEntity((*curves)[index - 1], IgesMode::Raw);
        if (auto* curve = std::get_if<CurvePtr>(&b); curve && *curve) {
            VK_CURVE* raw = curve->release();
            if (orientation == 0)
                bsp_cvreverse(&raw);
            std::string why;
            if (EntityPtr p = MakeCurveEntity(CurvePtr(raw), 0, 0, why))
                loop->modelCurves->AddTail(p.release());
        } else if (auto* many = std::get_if<EntityList>(&b)) {
            for (EntityPtr& p : *many)
                loop->modelCurves->AddTail(p.release());
        }
        for (int p : paramCurves) {
            IgesBuilt pb = r.BuildEntity(p, IgesMode::Entity);
            if (auto* one = std::get_if<EntityPtr>(&pb); one && *one)
                loop->paramCurves->AddTail(one->release());
        }
    }
    if (loop->modelCurves->GetSize() == 0) {
        e.Report("its loop (DE " + std::to_string(2 * pointer + 1) + ") has no edge curve");
        return nullptr;
    }
    return loop;
}

} // namespace

IgesBuilt BuildBrepObject(IgesEntityContext& e) {
    const int shell = e.cursor.Pointer();
    if (!e.ParamsOk())
        return {};
    if (shell < 0 || shell == e.index) {
        e.Report("it has no shell");
        return {};
    }
    return e.reader.BuildEntity(shell, IgesMode::Raw);
}

IgesBuilt BuildShell(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int n = c.Count(2);
    std::vector<int> faces;
    std::vector<int> agrees;
    for (int k = 0; k < n; ++k) {
        faces.push_back(c.Pointer());
        agrees.push_back(c.Int());
    }
    if (!e.ParamsOk())
        return {};
    if (n == 0) {
        e.Report("the shell has no faces");
        return {};
    }
    auto group = std::make_unique<VcGroup>();
    for (size_t k = 0; k < faces.size(); ++k) {
        if (faces[k] < 0)
            continue;
        IgesBuilt b = e.reader.BuildEntity(faces[k], IgesMode::Entity);
        auto* p = std::get_if<EntityPtr>(&b);
        if (!p || !*p)
            continue;
        // Flag 0: the face looks against its surface's normal, which its
        // loops run about.
        if (agrees[k] == 0) {
            if (auto* prim = dynamic_cast<VcPrimSf*>(p->get()))
                prim->TurnOver();
            else if (auto* nurbs = dynamic_cast<VcNurbSf*>(p->get()))
                nurbs->TurnOver();
        }
        group->AddTail(p->release());
    }
    if (group->GetNum() == 0) {
        e.Report("none of its faces gives a surface");
        return {};
    }
    return EntityPtr(group.release());
}

IgesBuilt BuildFace(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int surfacePointer = c.Pointer();
    const int n = c.Count(1);
    const int outerFlag = c.Int();
    std::vector<int> loops;
    for (int k = 0; k < n; ++k)
        loops.push_back(c.Pointer());
    if (!e.ParamsOk())
        return {};
    if (surfacePointer < 0) {
        e.Report("it has no surface");
        return {};
    }
    SurfacePtr surface;
    IgesPlane plane;
    bool isPlane = false;
    if (!BaseSurface(e, surfacePointer, surface, plane, isPlane))
        return {};
    // The face is bounded by its loops: the first is the outer one when the
    // flag says so (a plane always needs one).
    LoopPtr outer;
    LoopList inner;
    for (size_t k = 0; k < loops.size(); ++k) {
        LoopPtr loop = loops[k] >= 0 ? BuildBrepLoop(e, loops[k]) : nullptr;
        if (!loop)
            continue;
        if (k == 0 && (outerFlag == 1 || isPlane))
            outer = std::move(loop);
        else
            inner.push_back(std::move(loop));
    }
    return FaceResult(e, std::move(surface), plane, isPlane, std::move(outer), std::move(inner));
}

} // namespace neutralis::detail
