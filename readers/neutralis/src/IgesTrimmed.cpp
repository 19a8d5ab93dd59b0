// Trimming: boundary (141), curve on a parametric surface (142), bounded
// surface (143) and trimmed surface (144). Boundaries and curves on surfaces
// become loops; bounded and trimmed surfaces own their base surface and
// loops.
#include <cmath>
#include <string>
#include <vector>

#include "curvanta/eval_exports.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "massform/VcCurve.h"

#include "IgesBuilders.h"
#include "IgesKernel.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

// The curves of one pointer as a list: the members of a composite curve, or
// the one curve entity; null when it gives none (an entity that is no curve
// gives none).
VcList* CurveList(IgesEntityContext& e, int pointer) {
    if (pointer < 0)
        return nullptr;
    const bool composite = e.reader.Sections().GetEntry(pointer).type == 102;
    IgesBuilt b = e.reader.BuildEntity(pointer, composite ? IgesMode::Raw : IgesMode::Entity);
    auto* list = new VcList;
    auto keep = [&](EntityPtr& p) {
        if (dynamic_cast<VcCurve*>(p.get()))
            list->AddTail(p.release());
    };
    if (auto* many = std::get_if<EntityList>(&b)) {
        for (EntityPtr& p : *many)
            keep(p);
    } else if (auto* one = std::get_if<EntityPtr>(&b); one && *one) {
        keep(*one);
    } else if (auto* curve = std::get_if<CurvePtr>(&b); curve && *curve) {
        std::string why;
        if (EntityPtr p = MakeCurveEntity(std::move(*curve), 0, 0, why))
            list->AddTail(p.release());
    }
    if (list->GetSize() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

// A curve of a boundary: built raw, reversed when asked, as a curve entity
// in the boundary's attributes; appended to the list (a composite curve
// appends its members).
void AppendCurve(IgesEntityContext& e, int pointer, bool reverse, VcList* list) {
    if (pointer < 0)
        return;
    IgesBuilt b = e.reader.BuildEntity(pointer, IgesMode::Raw);
    if (auto* curve = std::get_if<CurvePtr>(&b); curve && *curve) {
        VK_CURVE* raw = curve->release();
        if (reverse)
            bsp_cvreverse(&raw);
        std::string why;
        EntityPtr p = MakeCurveEntity(CurvePtr(raw), VgIgesLineType(e.de.lineFont),
                                      VgIgesColor(e.de.color), why);
        if (p && list)
            list->AddTail(p.release());
    } else if (auto* many = std::get_if<EntityList>(&b)) {
        for (EntityPtr& p : *many)
            if (list)
                list->AddTail(p.release());
    }
}

// A member loop built in mode 0, or null (with hasBuilder telling whether its
// type has a builder at all).
LoopPtr BuildLoop(IgesEntityContext& e, int pointer, bool* hasBuilder = nullptr) {
    if (hasBuilder)
        *hasBuilder = false;
    if (pointer < 0)
        return nullptr;
    IgesBuilt b = e.reader.BuildEntity(pointer, IgesMode::Raw, nullptr, hasBuilder);
    auto* one = std::get_if<EntityPtr>(&b);
    if (!one || !*one)
        return nullptr;
    if (auto* loop = dynamic_cast<VcLoop*>(one->get())) {
        one->release();
        return LoopPtr(loop);
    }
    e.Report("its boundary (DE " + std::to_string(2 * pointer + 1) + ") is no boundary");
    return nullptr;
}

bool Unit(double v[3]) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(n >= 1e-12) || !std::isfinite(n))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= n;
    return true;
}

} // namespace

bool MovePlaneBy(IgesPlane& plane, const VcTMat& m) {
    m.TransformPoint(plane.location[0], plane.location[1], plane.location[2]);
    m.RotateVector(plane.normal[0], plane.normal[1], plane.normal[2]);
    m.RotateVector(plane.refDir[0], plane.refDir[1], plane.refDir[2]);
    return Unit(plane.normal) && Unit(plane.refDir);
}

// The base surface of a trimmed or bounded surface, raw: a surface record or
// an analytic plane record. False when it gives neither.
bool BaseSurface(IgesEntityContext& e, int pointer, SurfacePtr& surface, IgesPlane& plane,
                 bool& isPlane, const VcMinMax* box) {
    isPlane = false;
    if (pointer < 0) {
        e.Report("it has no base surface");
        return false;
    }
    bool built = false;
    IgesBuilt b = e.reader.BuildEntity(pointer, IgesMode::Raw, box, &built);
    if (auto* s = std::get_if<SurfacePtr>(&b); s && *s) {
        surface = std::move(*s);
        return true;
    }
    if (auto* p = std::get_if<IgesPlane>(&b)) {
        plane = *p;
        isPlane = true;
        return true;
    }
    if (!built) {
        // Say which kind, so that the user knows what the face stands on.
        e.Report("its base surface (DE " + std::to_string(2 * pointer + 1) + ") is of type " +
                 std::to_string(e.reader.Sections().GetEntry(pointer).type) +
                 ", which this reader does not read: the face is left out");
        return false;
    }
    const bool skipped = !e.reader.Sections().GetEntry(pointer).valid;
    e.Report("its base surface (DE " + std::to_string(2 * pointer + 1) + ") gives no surface" +
             (skipped ? " (its entry was skipped)" : "") + ": the face is left out");
    return false;
}

// The face of a base surface and its loops, in the entity's attributes:
// an analytic plane face on a plane record, otherwise the trimmed NURBS
// surface entity.
IgesBuilt FaceResult(IgesEntityContext& e, SurfacePtr surface, const IgesPlane& plane, bool isPlane,
                     LoopPtr outer, LoopList inner) {
    const VcPoint3D colour = IgesRgb(VgIgesColor(e.de.color));
    const short lineType = VgIgesLineType(e.de.lineFont);
    if (isPlane) {
        if (!outer) {
            e.Report("a plane face without an outer boundary is not shown");
            return {};
        }
        return MakePlaneEntity(plane, std::move(outer), std::move(inner), colour, lineType);
    }
    std::string why;
    EntityPtr entity = MakeSurfaceEntity(std::move(surface), colour, lineType, std::move(outer),
                                         std::move(inner), why);
    if (!entity) {
        e.Report("no surface entity could be made: " + why);
        return {};
    }
    return entity;
}

VcPoint3D IgesRgb(uint32_t c) {
    return VcPoint3D((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

IgesBuilt BuildBoundary(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int type = c.Int();
    c.Skip(2); // PREF, SPTR
    const int n = c.Count(3);
    if (!e.ParamsOk())
        return {};
    auto loop = std::make_unique<VcLoop>();
    loop->modelCurves = new VcList;
    if (type == 1)
        loop->paramCurves = new VcList;
    for (int k = 0; k < n; ++k) {
        const int curve = c.Pointer();
        const int sense = c.Int();
        const int count = c.Count(1);
        if (!e.ParamsOk())
            return {};
        AppendCurve(e, curve, sense == 2, loop->modelCurves);
        for (int j = 0; j < count; ++j) {
            const int p = c.Pointer();
            if (!e.ParamsOk())
                return {};
            if (loop->paramCurves)
                AppendCurve(e, p, false, loop->paramCurves);
        }
    }
    if (e.hasMatrix)
        loop->Transform(e.matrix);
    return EntityPtr(loop.release());
}

IgesBuilt BuildCurveOnSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    c.Skip(2); // CRTN, SPTR
    const int param = c.Pointer();
    const int model = c.Pointer();
    if (!e.ParamsOk())
        return {};
    if (param < 0 && model < 0) {
        e.Report("it names no curve: it gives no loop");
        return {};
    }
    // What each pointer gives; one that names no curve is said, by the type
    // it names.
    auto curves = [&](int pointer, const char* which) -> VcList* {
        if (pointer < 0)
            return nullptr;
        VcList* list = CurveList(e, pointer);
        if (!list)
            e.Report("its " + std::string(which) + " curve (DE " + std::to_string(2 * pointer + 1) +
                     ", type " + std::to_string(e.reader.Sections().GetEntry(pointer).type) +
                     ") gives no curve");
        return list;
    };
    auto loop = std::make_unique<VcLoop>();
    loop->paramCurves = curves(param, "parameter-space");
    loop->modelCurves = curves(model, "model-space");
    if (!loop->paramCurves && !loop->modelCurves) {
        e.Report("it gives no loop");
        return {};
    }
    // The parameter curves stay where they are: the loop moves its model
    // curves only.
    if (e.hasMatrix)
        loop->Transform(e.matrix);
    return EntityPtr(loop.release());
}

IgesBuilt BuildBoundedSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    c.Skip(1); // TYPE
    const int base = c.Pointer();
    const int n = c.Count(1);
    std::vector<int> boundaries;
    for (int k = 0; k < n; ++k)
        boundaries.push_back(c.Pointer());
    if (!e.ParamsOk())
        return {};
    SurfacePtr surface;
    IgesPlane plane;
    bool isPlane = false;
    if (!BaseSurface(e, base, surface, plane, isPlane))
        return {};
    LoopPtr outer;
    LoopList inner;
    for (size_t k = 0; k < boundaries.size(); ++k) {
        LoopPtr loop = BuildLoop(e, boundaries[k]);
        if (!loop) {
            e.Report("its boundary " + std::to_string(k + 1) + " gives no loop: left out");
            return {};
        }
        if (k == 0)
            outer = std::move(loop);
        else
            inner.push_back(std::move(loop));
    }
    IgesBuilt b =
        FaceResult(e, std::move(surface), plane, isPlane, std::move(outer), std::move(inner));
    if (auto* p = std::get_if<EntityPtr>(&b); p && *p && e.hasMatrix)
        (*p)->Transform(e.matrix);
    return b;
}

IgesBuilt BuildTrimmedSurface(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int base = c.Pointer();
    c.Skip(1); // N1
    const int n2 = c.Count(1);
    const int outerPointer = c.Pointer();
    std::vector<int> inners;
    for (int k = 0; k < n2; ++k)
        inners.push_back(c.Pointer());
    if (!e.ParamsOk())
        return {};
    // An unbounded plane is cut to the box of the outer boundary.
    LoopPtr outer = BuildLoop(e, outerPointer);
    VcMinMax box;
    if (outer) {
        outer->SetMBox();
        outer->GetMBox(&box);
    }
    SurfacePtr surface;
    IgesPlane plane;
    bool isPlane = false;
    if (!BaseSurface(e, base, surface, plane, isPlane, outer && box.IsFinite() ? &box : nullptr))
        return {};
    LoopList inner;
    if (outer) {
        for (size_t k = 0; k < inners.size(); ++k) {
            if (LoopPtr loop = BuildLoop(e, inners[k]))
                inner.push_back(std::move(loop));
            else if (inners[k] >= 0)
                e.Report("its inner boundary " + std::to_string(k + 1) +
                         " gives no loop: the hole is left out");
        }
    } else if (outerPointer >= 0) {
        e.Report("its outer boundary gives no loop: the surface is shown untrimmed");
    }
    if (e.hasMatrix) {
        if (surface)
            TransformSf(surface.get(), Rows(e.matrix));
        if (isPlane && !MovePlaneBy(plane, e.matrix)) {
            e.Report("its matrix flattens its plane");
            return {};
        }
        if (outer)
            outer->Transform(e.matrix);
        for (LoopPtr& l : inner)
            l->Transform(e.matrix);
    }
    return FaceResult(e, std::move(surface), plane, isPlane, std::move(outer), std::move(inner));
}

} // namespace neutralis::detail
