// Closed planar outlines of a 3D design file as filled faces: shapes,
// complex shapes (with the holes of their cell) and the lateral surface and
// caps of cones.
#include <cmath>
#include <vector>

#include "DgnGeometry.h"
#include "DgnVector3D.h"
#include "VcDGNReader3D.h"
#include "corvane/VcListWalk.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DPolyline.h"
#include "massform/VcLoop.h"

using namespace cellplan::detail;

namespace {} // namespace

short VcDGNReader3D::MakeShape(short cellFlag) {
    const int n = int16_t(current_.Word(36));
    if (n > kDgn3DMaxVertices) {
        LeaveOut(6, "shapes of more than 101 vertices");
        return 1;
    }
    std::vector<VK_POINT> p;
    if (!VertexPoints(current_, &p)) {
        LeaveOut(6, "damaged elements (counts or points outside the element)");
        return 1;
    }
    std::vector<VK_POINT> kept;
    for (const VK_POINT& q : p)
        if (kept.empty() || !Same(q, kept.back()))
            kept.push_back(q);
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    const short level = short(current_.Level());
    // A hole with no face of its cell before it cuts nothing: its outline.
    if (current_.Word(32) & 0x8000) {
        std::vector<VcPoint3D> v;
        for (const VK_POINT& q : kept)
            v.push_back(VcPoint3D(q.x, q.y, q.z));
        VS_3DPOLYLINE rec{int(v.size()), v.data()};
        AddToLevel(new Vc3DPolyline(rec, a), level);
        return 0;
    }
    auto* outer = new VcList();
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        VcNurbCv* edge = nullptr;
        EdgeComponent(kept[i + 1], kept[i], a.lineType, a.color, &edge);
        if (edge)
            outer->AddTail(edge);
    }
    std::vector<VcList*> inner;
    if (cellFlag)
        ReadHoles(inner);
    if (!AddPlanarFace(outer, inner, a.color, level)) {
        LeaveOut(6, "shapes whose vertices span no plane");
        return 1;
    }
    return 0;
}

void VcDGNReader3D::AddEdges(VcList* into) {
    std::vector<VK_POINT> p;
    if (!VertexPoints(current_, &p))
        return;
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        VcNurbCv* e = nullptr;
        EdgeComponent(p[i], p[i + 1], a.lineType, a.color, &e);
        if (e)
            into->AddTail(e);
    }
}

void VcDGNReader3D::ReadHoles(std::vector<VcList*>& inner) {
    while (PeekHoleComponent() && ReadElement() == 0) {
        int ignored = 0;
        VcNurbCv* cv = nullptr;
        switch (current_.Type()) {
        case 6: {
            auto* l = new VcList();
            AddEdges(l);
            if (l->GetSize() > 0)
                inner.push_back(l);
            else
                delete l;
            break;
        }
        case 14: {
            // A ring of more vertices than a shape holds, as GDAL writes it.
            auto* l = new VcList();
            uint32_t colour = 0;
            if (ReadComplexComponents(l, &colour) > 0)
                LeaveOut(14, "components of complex shapes that are no curves");
            if (l->GetSize() > 0) {
                inner.push_back(l);
            } else {
                std::vector<VcList*> none{l};
                FreeCurveLists(none);
            }
            break;
        }
        case 15:
            EllipseComponent(ignored, &cv);
            break;
        case 27:
            if (current_.Byte(40) & 0x80)
                ClosedBSplineComponent(ignored, &cv);
            else
                BSplineComponent(ignored, &cv), delete cv, cv = nullptr;
            break;
        default:
            break;
        }
        if (cv) {
            auto* l = new VcList();
            l->AddTail(cv);
            inner.push_back(l);
        }
    }
}

int VcDGNReader3D::ReadComplexComponents(VcList* into, uint32_t* colour) {
    int c = current_.Word(38);
    int damaged = 0;
    do {
        if (ReadElement() != 0)
            break;
        --c;
        VcNurbCv* cv = nullptr;
        switch (current_.Type()) {
        case 3:
            LineComponent(c, &cv);
            break;
        case 4:
        case 6:
            AddEdges(into);
            *colour = VgDgnElementAttrib(current_).color;
            break;
        case 11:
            CurveComponent(c, &cv);
            break;
        case 15:
            EllipseComponent(c, &cv);
            break;
        case 16:
            ArcComponent(c, &cv);
            break;
        case 27:
            if (current_.Byte(40) & 0x80)
                ClosedBSplineComponent(c, &cv);
            else
                BSplineComponent(c, &cv);
            break;
        default:
            ++damaged;
            break;
        }
        if (cv)
            into->AddTail(cv);
    } while (c > 0);
    return damaged;
}

short VcDGNReader3D::MakeComplexShape(short cellFlag) {
    const short level = short(current_.Level());
    const bool hole = (current_.Word(32) & 0x8000) != 0;
    auto* outer = new VcList();
    uint32_t colour = VgDgnElementAttrib(current_).color;
    const int damaged = ReadComplexComponents(outer, &colour);
    if (damaged > 0)
        LeaveOut(14, "components of complex shapes that are no curves");
    // A hole with no face of its cell before it cuts nothing: its outline.
    if (hole) {
        VgForEach<VcNurbCv>(outer, [&](VcNurbCv* c) { AddToLevel(c, level); });
        outer->RemoveAll();
        delete outer;
        return 0;
    }
    std::vector<VcList*> inner;
    if (cellFlag)
        ReadHoles(inner);
    if (!AddPlanarFace(outer, inner, colour, level)) {
        LeaveOut(14, "complex shapes whose outline spans no plane");
        return 0;
    }
    return 0;
}

short VcDGNReader3D::MakeCone() {
    if (!current_.Has(38, 80)) {
        LeaveOut(23, "damaged elements (shorter than their fields)");
        return 1;
    }
    VK_POINT x, y, z;
    FrameAt(current_, 38, &x, &y, &z);
    const VK_POINT c1 = PositionAt(current_, 54), c2 = PositionAt(current_, 86);
    const double r1 = LengthAt(current_, 78), r2 = LengthAt(current_, 110);
    if (!std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(c1.x + c1.y + c1.z) ||
        !std::isfinite(c2.x + c2.y + c2.z) || r1 < 0.0 || r2 < 0.0) {
        LeaveOut(23, "cones of values that are no numbers");
        return 1;
    }
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    const short level = short(current_.Level());
    // An end of radius 0 is the apex: the other end's circle with every
    // control point drawn into that centre, weights kept.
    auto circle = [&](VK_POINT c, double r) {
        return std::fabs(r) < 1e-5 ? nullptr : bsp_makecircle(c, x, y, r);
    };
    VK_CURVE* k1 = circle(c1, r1);
    VK_CURVE* k2 = circle(c2, r2);
    auto apex = [](const VK_CURVE* like, VK_POINT c) {
        VK_CURVE* cv = like ? bsp_cvcopy(like) : nullptr;
        if (cv)
            for (int i = 0; i <= cv->cpts->last; ++i) {
                VK_CPOINT& p = cv->cpts->data[i];
                const double w = p.w == VK_NO_WEIGHT ? 1.0 : p.w;
                p.x = c.x * w, p.y = c.y * w, p.z = c.z * w;
            }
        return cv;
    };
    if (!k1)
        k1 = apex(k2, c1);
    if (!k2)
        k2 = apex(k1, c2);
    VK_SURFACE* side = k1 && k2 ? MakeRuledSurf(k1, k2, 0) : nullptr;
    bsp_cvdel(k1);
    bsp_cvdel(k2);
    if (side)
        AddToLevel(new VcNurbSf(side, VcPoint3D(a.color), a.lineType, nullptr, nullptr, 0), level);
    else
        LeaveOut(23, "cones of no radius at either end");
    const VK_POINT centres[2] = {c1, c2};
    const double radii[2] = {r1, r2};
    for (int k = 0; k < 2; ++k) {
        if (!(std::fabs(radii[k]) >= 1e-5))
            continue;
        VK_CURVE* cap = bsp_makecircle(centres[k], y, x, radii[k]);
        if (!cap)
            continue;
        VK_BOX box = minmax_box3d(cap);
        VK_SURFACE* sf = nullptr;
        const VK_POINT& c = centres[k];
        if (MakePlaneWBox(z.x, z.y, z.z, z.x * c.x + z.y * c.y + z.z * c.z, &box, &sf, 1) != 0 ||
            !sf) {
            bsp_cvdel(cap);
            bsp_sfdel(sf);
            LeaveOut(23, "cone caps whose plane could not be made_");
            continue;
        }
        auto* loop = new VcLoop();
        loop->modelCurves = new VcList();
        loop->modelCurves->AddTail(new VcNurbCv(cap, 0, 0, 1.0));
        AddToLevel(new VcNurbSf(sf, VcPoint3D(a.color), 0, loop, nullptr, 0), level);
    }
    return 0;
}
