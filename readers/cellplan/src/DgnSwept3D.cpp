// Surfaces and solids of projection and revolution of a 3D design file: a
// header, two boundaries and the rule elements between them, made into
// ruled and revolved NURBS faces, with planar caps for the solids.
#include <cmath>
#include <vector>

#include "DgnGeometry.h"
#include "DgnVector3D.h"
#include "VcDGNReader3D.h"
#include "curvanta/eval_exports.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/surface_transforms.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

using namespace cellplan::detail;

namespace {

VS_ATTRIB AttribOf(const VcEntity* e) {
    VS_ATTRIB a{0, 0.0, 0};
    e->GetAttrib(&a);
    return a;
}

VcList* ListOf(const std::vector<VcNurbCv*>& curves) {
    auto* l = new VcList();
    for (VcNurbCv* c : curves)
        l->AddTail(c);
    return l;
}

void GrowBox(double* box, const VcNurbCv* c) {
    const VK_BOX b = minmax_box3d(c->curve);
    VgDgnGrowBox(box, b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax);
}

} // namespace

std::vector<VcDGNReader3D::BoundaryPiece> VcDGNReader3D::ReadBoundary(int& remaining, int count) {
    std::vector<BoundaryPiece> pieces;
    const int start = remaining;
    while (start - remaining < count && remaining > 0) {
        if (ReadElement() != 0)
            break;
        --remaining;
        BoundaryPiece p;
        p.type = current_.Type();
        p.hole = (current_.Word(32) & 0x8000) != 0;
        p.attrib = VgDgnElementAttrib(current_);
        p.raw36 = current_.Raw32(36);
        p.raw40 = current_.Raw32(40);
        switch (p.type) {
        case 3:
            LineComponent(remaining, &p.curve);
            break;
        case 4:
            LineStringComponent(remaining, &p.curve);
            break;
        case 6:
            VertexPoints(current_, &p.vertices);
            ShapeComponent(remaining, &p.curve);
            break;
        case 11:
            CurveComponent(remaining, &p.curve);
            break;
        case 15:
            EllipseComponent(remaining, &p.curve);
            break;
        case 16:
            ArcComponent(remaining, &p.curve);
            break;
        case 27:
            if (current_.Byte(40) & 0x80)
                ClosedBSplineComponent(remaining, &p.curve);
            else
                BSplineComponent(remaining, &p.curve);
            break;
        default:
            break;
        }
        pieces.push_back(std::move(p));
    }
    return pieces;
}

void VcDGNReader3D::DropPieces(std::vector<BoundaryPiece>& pieces) {
    for (BoundaryPiece& p : pieces)
        delete p.curve;
    pieces.clear();
}

short VcDGNReader3D::MakeSurface() {
    int remaining = current_.Word(38);
    const int type = int8_t(current_.Byte(40));
    const int boundary = int8_t(current_.Byte(41)) + 1;
    if (!current_.Has(36, 6) || boundary < 1) {
        LeaveOut(18, "damaged elements (shorter than their fields)");
        return 0;
    }
    switch (type) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
        return MakeProjectionSurface(remaining, boundary);
    case 8:
        return MakeRevolutionSurface(remaining, boundary);
    default:
        LeaveOut(18, "surfaces of kinds this reader does not draw (their components are drawn)");
        return 0;
    }
}

short VcDGNReader3D::MakeSolid() {
    int remaining = current_.Word(38);
    const int type = int8_t(current_.Byte(40));
    const int boundary = int8_t(current_.Byte(41)) + 1;
    if (!current_.Has(36, 6) || boundary < 1) {
        LeaveOut(19, "damaged elements (shorter than their fields)");
        return 0;
    }
    switch (type) {
    case 0:
    case 5:
        return MakeProjectionSolid(remaining, boundary);
    case 8:
        return MakeRevolutionSolid(remaining, boundary);
    default:
        LeaveOut(19, "solids of kinds this reader does not draw (their components are drawn)");
        return 0;
    }
}

short VcDGNReader3D::MakeProjectionSurface(int& remaining, int boundaryCount) {
    std::vector<BoundaryPiece> first = ReadBoundary(remaining, boundaryCount);
    std::vector<BoundaryPiece> second = ReadBoundary(remaining, boundaryCount);
    // The rule lines only join the two: they are passed over.
    while (remaining > 0 && PeekElementType() == 3 && ReadElement() == 0)
        --remaining;
    std::vector<VcNurbCv*> a, b;
    for (BoundaryPiece& p : first)
        if (p.curve)
            a.push_back(p.curve);
    for (BoundaryPiece& p : second)
        if (p.curve)
            b.push_back(p.curve);
    const short level = short(current_.Level());
    int failed = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        VK_SURFACE* sf = MakeRuledSurf(a[i]->curve, b[i]->curve, 0);
        if (!sf) {
            ++failed;
            continue;
        }
        AddToLevel(new VcNurbSf(sf, VcPoint3D(AttribOf(a[i]).color), AttribOf(a[i]).lineType,
                                nullptr, nullptr, 0),
                   level);
    }
    if (failed > 0 || a.size() != b.size() || a.empty())
        LeaveOut(18, "surfaces of projection whose boundaries do not pair (sides left out)");
    DropPieces(first);
    DropPieces(second);
    return 0;
}

double VcDGNReader3D::ReadRuleArcs(int& remaining, int boundaryCount, int firstType, bool absolute,
                                   VK_POINT* axisOrigin, VK_POINT* axis,
                                   std::vector<VK_POINT>* capPoints, int* rules) {
    // The second boundary is passed over; with an arc first its first
    // element's angles mark where a further section starts.
    int32_t mark36 = 0, mark40 = 0;
    for (int k = 0; k < boundaryCount && remaining > 0; ++k) {
        if (ReadElement() != 0)
            return 0.0;
        --remaining;
        if (k == 0) {
            mark36 = current_.Raw32(36);
            mark40 = current_.Raw32(40);
        }
    }
    auto arcStart = [&](bool centreWhenSmall) -> bool {
        if (!capPoints || capPoints->size() >= 3 || current_.Type() != 16 || !current_.Has(36, 64))
            return false;
        if (centreWhenSmall && LengthAt(current_, 44) < 0.005 && LengthAt(current_, 52) < 0.005) {
            capPoints->push_back(PositionAt(current_, 76));
            return true;
        }
        int ignored = 0;
        VcNurbCv* arc = nullptr;
        ArcComponent(ignored, &arc);
        VK_POINT p{};
        if (arc && GetPtfromNurbCv(arc->curve, arc->curve->knots->data[0], 1, &p) == 0)
            capPoints->push_back(p);
        delete arc;
        return true;
    };
    // The element before the first rule arc, then the rule arc itself.
    if (remaining <= 0 || ReadElement() != 0)
        return 0.0;
    --remaining;
    arcStart(true);
    if (remaining <= 0 || ReadElement() != 0 || current_.Type() != 16)
        return 0.0;
    --remaining;
    VK_POINT x, y, z;
    FrameAt(current_, 60, &x, &y, &z);
    *axisOrigin = PositionAt(current_, 76);
    *axis = z;
    auto sweep = [&]() {
        const double w = VgDgnStoredAngle(current_, 40);
        return absolute ? std::fabs(w) : w;
    };
    double total = sweep();
    *rules = 1;
    while (remaining > 0 && ReadElement() == 0) {
        --remaining;
        const bool section = firstType != 16
                                 ? current_.Type() == firstType
                                 : current_.Type() == 16 && current_.Raw32(36) == mark36 &&
                                       current_.Raw32(40) == mark40;
        if (!section) {
            arcStart(false);
            continue;
        }
        for (int k = 0; k < boundaryCount && remaining > 0 && ReadElement() == 0; ++k)
            --remaining;
        if (remaining > 0 && ReadElement() == 0) {
            --remaining;
            if (current_.Type() == 16) {
                total += sweep();
                ++*rules;
            }
        }
    }
    return total;
}

short VcDGNReader3D::MakeRevolutionSurface(int& remaining, int boundaryCount) {
    std::vector<BoundaryPiece> first = ReadBoundary(remaining, boundaryCount);
    const int firstType = first.empty() ? -1 : first[0].type;
    VK_POINT o{}, z{};
    int rules = 0;
    const double total =
        ReadRuleArcs(remaining, boundaryCount, firstType, false, &o, &z, nullptr, &rules);
    const short level = short(current_.Level());
    if (rules == 0 || !(std::fabs(total) >= 1e-7)) {
        LeaveOut(18, "surfaces of revolution without a rule arc or of no angle");
        DropPieces(first);
        return 0;
    }
    const double a0 = total >= 1e-7 ? 0.0 : total * M_PI / 180.0;
    const double a1 = total >= 1e-7 ? total * M_PI / 180.0 : 0.0;
    int failed = 0;
    for (BoundaryPiece& p : first) {
        if (!p.curve)
            continue;
        VK_SURFACE* sf = nullptr;
        if (MakeRevolvSf(o, Add(o, z), p.curve->curve, a0, a1, &sf) != 0 || !sf) {
            bsp_sfdel(sf);
            ++failed;
            continue;
        }
        AddToLevel(new VcNurbSf(sf, VcPoint3D(AttribOf(p.curve).color), AttribOf(p.curve).lineType,
                                nullptr, nullptr, 0),
                   level);
    }
    if (failed > 0)
        LeaveOut(18, "sides of surfaces of revolution the kernel could not build");
    DropPieces(first);
    return 0;
}

VcNurbSf* VcDGNReader3D::CapFace(VK_POINT p0, VK_POINT p1, VK_POINT p2, double* box,
                                 std::vector<VcNurbCv*>& outer,
                                 std::vector<std::vector<VcNurbCv*>>& holes, uint32_t colour,
                                 VK_SURFACE** copy) {
    VgDgnInflateBox(box);
    const VK_POINT n = Cross(Unit(Sub(p1, p0)), Unit(Sub(p2, p0)));
    VK_BOX vb{box[0], box[1], box[2], box[3], box[4], box[5]};
    VK_SURFACE* sf = nullptr;
    if (outer.empty() || MakePlaneWBox(n.x, n.y, n.z, Dot(n, p0), &vb, &sf, 1) != 0 || !sf) {
        bsp_sfdel(sf);
        for (VcNurbCv* c : outer)
            delete c;
        for (auto& h : holes)
            for (VcNurbCv* c : h)
                delete c;
        outer.clear();
        holes.clear();
        return nullptr;
    }
    if (copy)
        *copy = bsp_sfcopy(sf);
    auto* loop = new VcLoop();
    loop->modelCurves = ListOf(outer);
    outer.clear();
    const int count = int(holes.size());
    VcLoop** inner = count > 0 ? new VcLoop*[size_t(count)] : nullptr;
    for (int i = 0; i < count; ++i) {
        inner[i] = new VcLoop();
        inner[i]->modelCurves = ListOf(holes[size_t(i)]);
    }
    holes.clear();
    return new VcNurbSf(sf, VcPoint3D(colour), 0, loop, inner, count);
}

short VcDGNReader3D::MakeProjectionSolid(int& remaining, int boundaryCount) {
    struct Sorted {
        std::vector<VcNurbCv*> outline;
        std::vector<std::vector<VcNurbCv*>> holes;
        // The walls of the holes take copies: the loops own theirs.
        std::vector<VK_CURVE*> walls;
    } side[2];
    double box[6] = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int k = 0; k < 2; ++k) {
        std::vector<BoundaryPiece> pieces = ReadBoundary(remaining, boundaryCount);
        for (BoundaryPiece& p : pieces) {
            const bool alwaysOutline = p.type == 3 || p.type == 4 || p.type == 11 || p.type == 16;
            std::vector<VcNurbCv*> made;
            if (p.type == 6) {
                for (size_t i = 0; i + 1 < p.vertices.size(); ++i) {
                    VcNurbCv* e = nullptr;
                    EdgeComponent(p.vertices[i], p.vertices[i + 1], p.attrib.lineType,
                                  p.attrib.color, &e);
                    if (e)
                        made.push_back(e);
                }
                delete p.curve;
            } else if (p.curve) {
                made.push_back(p.curve);
            }
            p.curve = nullptr;
            if (made.empty())
                continue;
            if (k == 0)
                for (VcNurbCv* c : made)
                    GrowBox(box, c);
            if (!p.hole || alwaysOutline) {
                side[k].outline.insert(side[k].outline.end(), made.begin(), made.end());
            } else {
                for (VcNurbCv* c : made)
                    side[k].walls.push_back(bsp_cvcopy(c->curve));
                side[k].holes.push_back(made);
            }
        }
    }
    // The rule lines: the projection vector, and three points of the cap.
    VK_POINT p0{}, q1{}, q2{}, v{};
    int found = 0;
    while (remaining > 0 && PeekElementType() == 3 && ReadElement() == 0) {
        --remaining;
        const VK_POINT s = PointAt(current_, 36), e = PointAt(current_, 48);
        if (found == 0) {
            p0 = s;
            v = Sub(e, s);
            found = 1;
        } else if (found == 1 && !Same(s, p0)) {
            q1 = s;
            found = 2;
        } else if (found == 2 && !Same(s, p0) && !Same(s, q1)) {
            const VK_POINT d1 = Unit(Sub(q1, p0)), d2 = Unit(Sub(s, p0));
            if (!VgDgnCoincident3D(&d1, &d2)) {
                q2 = s;
                found = 3;
            }
        }
    }
    const short level = short(current_.Level());
    auto freeAll = [&]() {
        for (Sorted& s : side) {
            for (VcNurbCv* c : s.outline)
                delete c;
            for (auto& h : s.holes)
                for (VcNurbCv* c : h)
                    delete c;
            for (VK_CURVE* c : s.walls)
                bsp_cvdel(c);
        }
    };
    if (side[0].outline.empty() || found == 0) {
        LeaveOut(19, found == 0 ? "solids of projection without rule lines"
                                : "solids of projection without an outline");
        freeAll();
        return 1;
    }
    // Rule lines that give no plane: the plane of the outline itself.
    if (found < 3) {
        std::vector<VK_CURVE*> curves;
        for (VcNurbCv* c : side[0].outline)
            curves.push_back(c->curve);
        VK_POINT* pts[3] = {&p0, &q1, &q2};
        if (VgDgnPlanePoints(curves.data(), int(curves.size()), pts) != 0) {
            LeaveOut(19, "solids of projection whose outline spans no plane");
            freeAll();
            return 1;
        }
    }
    const uint32_t colour = AttribOf(side[0].outline[0]).color;
    const short lineType = AttribOf(side[0].outline[0]).lineType;
    auto ruled = [&](const VK_CURVE* a, const VK_CURVE* b) {
        if (VK_SURFACE* sf = MakeRuledSurf(a, b, 0))
            AddToLevel(new VcNurbSf(sf, VcPoint3D(colour), lineType, nullptr, nullptr, 0), level);
    };
    for (size_t i = 0; i < std::min(side[0].outline.size(), side[1].outline.size()); ++i)
        ruled(side[0].outline[i]->curve, side[1].outline[i]->curve);
    for (size_t i = 0; i < std::min(side[0].walls.size(), side[1].walls.size()); ++i)
        ruled(side[0].walls[i], side[1].walls[i]);
    for (Sorted& s : side) {
        for (VK_CURVE* c : s.walls)
            bsp_cvdel(c);
        s.walls.clear();
    }
    VK_SURFACE* moved = nullptr;
    if (VcNurbSf* cap = CapFace(p0, q1, q2, box, side[0].outline, side[0].holes, colour, &moved)) {
        AddToLevel(cap, level);
        TranslateNurbSf(moved, v);
        auto* loop = new VcLoop();
        loop->modelCurves = ListOf(side[1].outline);
        side[1].outline.clear();
        const int count = int(side[1].holes.size());
        VcLoop** inner = count > 0 ? new VcLoop*[size_t(count)] : nullptr;
        for (int i = 0; i < count; ++i) {
            inner[i] = new VcLoop();
            inner[i]->modelCurves = ListOf(side[1].holes[size_t(i)]);
        }
        side[1].holes.clear();
        if (moved && loop->modelCurves->GetSize() > 0) {
            AddToLevel(new VcNurbSf(moved, VcPoint3D(colour), 0, loop, inner, count), level);
        } else {
            bsp_sfdel(moved);
            delete loop;
            for (int i = 0; i < count; ++i)
                delete inner[i];
            delete[] inner;
            LeaveOut(19, "second caps of solids of projection without an outline");
        }
    } else {
        LeaveOut(19, "caps of solids of projection whose plane could not be made");
    }
    freeAll();
    return 0;
}

short VcDGNReader3D::MakeRevolutionSolid(int& remaining, int boundaryCount) {
    std::vector<BoundaryPiece> pieces = ReadBoundary(remaining, boundaryCount);
    const int firstType = pieces.empty() ? -1 : pieces[0].type;
    std::vector<VcNurbCv*> front, back;
    std::vector<VK_POINT> capPoints;
    double box[6] = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (BoundaryPiece& p : pieces) {
        if (p.type == 6) {
            if (&p == &pieces[0])
                for (size_t i = 0; i < p.vertices.size() && i < 3; ++i)
                    capPoints.push_back(p.vertices[i]);
            for (size_t i = 0; i + 1 < p.vertices.size(); ++i) {
                VcNurbCv* e = nullptr;
                EdgeComponent(p.vertices[i], p.vertices[i + 1], p.attrib.lineType, p.attrib.color,
                              &e);
                if (e)
                    back.push_back(e);
            }
            delete p.curve;
        } else if (p.curve) {
            (p.type == 15 || p.type == 16 || p.type == 27 ? front : back).push_back(p.curve);
        }
        p.curve = nullptr;
    }
    std::vector<VcNurbCv*> curves = front;
    curves.insert(curves.end(), back.begin(), back.end());
    for (VcNurbCv* c : curves)
        GrowBox(box, c);
    VK_POINT o{}, z{};
    int rules = 0;
    const double total = ReadRuleArcs(remaining, boundaryCount, firstType, true, &o, &z,
                                      capPoints.size() >= 3 ? nullptr : &capPoints, &rules);
    const short level = short(current_.Level());
    if (curves.empty() || rules == 0) {
        LeaveOut(19, "solids of revolution without a profile or a rule arc");
        for (VcNurbCv* c : curves)
            delete c;
        return 0;
    }
    const double angle = total * M_PI / 180.0;
    uint32_t colour = AttribOf(curves.back()).color;
    short lineType = AttribOf(curves.back()).lineType;
    const bool sides = total > 4.9999999999999996e-6;
    int failed = 0;
    if (sides)
        for (VcNurbCv* c : curves) {
            VK_SURFACE* sf = nullptr;
            if (MakeRevolvSf(o, Add(o, z), c->curve, 0.0, angle, &sf) != 0 || !sf) {
                bsp_sfdel(sf);
                ++failed;
                continue;
            }
            colour = AttribOf(c).color;
            lineType = AttribOf(c).lineType;
            AddToLevel(
                new VcNurbSf(sf, VcPoint3D(colour), AttribOf(c).lineType, nullptr, nullptr, 0),
                level);
        }
    if (failed > 0)
        LeaveOut(19, "sides of solids of revolution the kernel could not build");
    (void)lineType;
    if (!(std::fabs(angle - 2.0 * M_PI) >= 1e-5)) {
        // A full turn is closed: no caps.
        for (VcNurbCv* c : curves)
            delete c;
        return 0;
    }
    // Cap points the rule arcs do not give come from the profile itself.
    VK_POINT p[3] = {};
    const bool fromFile =
        capPoints.size() >= 3 && !VgDgnCollinear(&capPoints[0], &capPoints[1], &capPoints[2]);
    if (fromFile) {
        p[0] = capPoints[0], p[1] = capPoints[1], p[2] = capPoints[2];
    } else {
        std::vector<VK_CURVE*> records;
        for (VcNurbCv* c : curves)
            records.push_back(c->curve);
        VK_POINT* pts[3] = {&p[0], &p[1], &p[2]};
        if (VgDgnPlanePoints(records.data(), int(records.size()), pts) != 0) {
            LeaveOut(19, "caps of solids of revolution whose profile spans no plane");
            for (VcNurbCv* c : curves)
                delete c;
            return 0;
        }
    }
    // The second cap's outline: each profile curve turned through the angle.
    std::vector<VcNurbCv*> turned;
    if (sides)
        for (VcNurbCv* c : curves)
            if (VK_CURVE* r = bsp_cvcopy(c->curve)) {
                RotateNurbCurve(r, o, z, total);
                turned.push_back(new VcNurbCv(r, lineType, colour, 0.0));
            }
    std::vector<std::vector<VcNurbCv*>> none;
    VK_SURFACE* rotated = nullptr;
    VcNurbSf* cap =
        CapFace(p[0], p[1], p[2], box, curves, none, colour, sides ? &rotated : nullptr);
    if (!cap) {
        LeaveOut(19, "caps of solids of revolution whose plane could not be made");
        for (VcNurbCv* c : turned)
            delete c;
        return 0;
    }
    AddToLevel(cap, level);
    if (rotated && !turned.empty()) {
        RotateNurbSurf(rotated, o, z, total);
        auto* loop = new VcLoop();
        loop->modelCurves = ListOf(turned);
        AddToLevel(new VcNurbSf(rotated, VcPoint3D(colour), 0, loop, nullptr, 0), level);
    } else {
        bsp_sfdel(rotated);
        for (VcNurbCv* c : turned)
            delete c;
    }
    return 0;
}
