/*
 * Joins an arrowhead and a shaft, each an entity of its own, into one leader. Each constructor
 * builds the shaft, makes the arrowhead through MakeArrow when it has points to place it, and then
 * merges the boxes of both parts. Drawing, transforming and resampling are passed on to whichever
 * parts exist, and the destructor deletes both. Export reads the shaft back as a list of points,
 * whatever kind of curve it is.
 */
#include "massform/Vc3DLeader.h"

#include <cmath>
#include <vector>

#include "corvane/VcGL.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "MfGeom.h"
#include "massform/MfIges.h"

namespace {

// Indexed by arrow type minus 1, so the order must follow the type numbers used in MakeArrow, and
// the length must match the 1 to 10 test in GetProperty.
const char* const kArrowNames[] = {
    "    Arrow Type: Wedge\r\n",         "    Arrow Type: Triangle\r\n",
    "    Arrow Type: Fill Triangle\r\n", "    Arrow Type: None\r\n",
    "    Arrow Type: Circle\r\n",        "    Arrow Type: Fill Circle\r\n",
    "    Arrow Type: Rectangle\r\n",     "    Arrow Type: Fill Rectangle\r\n",
    "    Arrow Type: Slash\r\n",         "    Arrow Type: Auto Fill Triagle \r\n",
};

// Clamps i to the last point, so a one-point list answers index 1 with point 0. The count must be
// at least 1, or the index becomes -1; callers test that first.
VcPoint3D FirstPoint(const VS_3DPOLYLINE& p, int i) {
    return p.points[i < p.count ? i : p.count - 1];
}

} // namespace

VS_ATTRIB Vc3DLeader::PartAttrib() const {
    return attrib;
}

Vc3DLeader::Vc3DLeader(int type, double h, double w, VS_3DPOLYLINE l, VS_ATTRIB a, VcPoint3D*)
    : Vc3DEntity(VD_3DLEADER_TYPE, a), arrowType(type), arrowHeight(h), arrowWidth(w) {
    // Without points there is nowhere to put an arrowhead, so only the shaft is made.
    if (l.count > 0 && l.points)
        MakeArrow(type, FirstPoint(l, 0), FirstPoint(l, 1), h, w, 0, 0, 0.0, VcPoint3D(), nullptr);
    line = new Vc3DPolyline(l, PartAttrib());
    SetMBox();
}

Vc3DLeader::Vc3DLeader(int type, VS_3DPOLYLINE a, VS_3DPOLYLINE l, VS_ATTRIB at, VcPoint3D* unused)
    : Vc3DEntity(VD_3DLEADER_TYPE, at), arrowType(type) {
    MakeArrow(type, a, unused);
    line = new Vc3DPolyline(l, PartAttrib());
    SetMBox();
}

Vc3DLeader::Vc3DLeader(int type, VS_3DPOLYLINE a, VS_3DARC arc, VS_ATTRIB at, VcPoint3D* unused)
    : Vc3DEntity(VD_3DLEADER_TYPE, at), arrowType(type) {
    MakeArrow(type, a, unused);
    line = new Vc3DArc(arc, PartAttrib(), 1);
    SetMBox();
}

Vc3DLeader::Vc3DLeader(int type, double h, double w, VS_3DPOLYLINE l, int arcFlag, int endFlag,
                       double radius, VcPoint3D centre, VS_ATTRIB a, VcPoint3D* normal)
    : Vc3DEntity(VD_3DLEADER_TYPE, a), arrowType(type), arrowHeight(h), arrowWidth(w) {
    if (l.count > 0 && l.points)
        MakeArrow(type, FirstPoint(l, 0), FirstPoint(l, 1), h, w, arcFlag, endFlag, radius, centre,
                  normal);
    if (arcFlag == 0 || l.count < 1 || !l.points) {
        line = new Vc3DPolyline(l, PartAttrib());
    } else {
        // The same +z default as in MakeArrow, which keeps the arrowhead and the arc in one plane.
        const VcPoint3D n = normal ? *normal : VcPoint3D(0, 0, 1);
        const VcPoint3D p0 = FirstPoint(l, 0), p1 = FirstPoint(l, 1);
        // The arc is always laid out by turning from e0 about n, so a tail flag swaps the ends.
        // With the centre at the origin and n = +z, p0 = (1,0,0) and p1 = (0,1,0) without the tail
        // flag give the same quarter arc as the two points exchanged with it.
        const VcPoint3D e0 = endFlag == VD_LEADER_END_TAIL ? p1 : p0;
        const VcPoint3D e1 = endFlag == VD_LEADER_END_TAIL ? p0 : p1;
        const VcPoint3D x = massform::detail::Unit(e0 - centre);
        const double r = (e0 - centre).GetLength();
        const double to = (e1 - centre).GetLength();
        // The angle between the two radii, from 0 to π. The length tests avoid a division by zero
        // when an end sits on the centre. The arc's radius comes from e0 alone; e1 only fixes the
        // angle.
        const double sweep =
            r > 0.0 && to > 0.0
                ? massform::detail::SafeAcos((e0 - centre) * (e1 - centre) / (to * r))
                : 0.0;
        line = new Vc3DArc(VS_3DARC{r, 0.0, sweep, centre, x, n ^ x}, PartAttrib(), 1);
    }
    SetMBox();
}

Vc3DLeader::~Vc3DLeader() {
    delete arrow;
    delete line;
}

VcPoint3D Vc3DLeader::GetHead2TailDir(double, VcPoint3D, int endFlag, VcPoint3D tip,
                                      VcPoint3D next) const {
    return endFlag == VD_LEADER_END_HEAD ? massform::detail::Unit(tip - next)
                                         : massform::detail::Unit(next - tip);
}

// Builds the arrowhead at t from two unit directions: d along the shaft and e across it in the
// plane normal to n. For t at the origin, q = (10,0,0), h = 2, w = 1 and n = +z, d is (1,0,0) and
// e is (0,1,0), so a type 1 head runs (2,0.5,0), (0,0,0), (2,-0.5,0).
short Vc3DLeader::MakeArrow(int type, VcPoint3D t, VcPoint3D q, double h, double w, int arcFlag,
                            int endFlag, double, VcPoint3D centre, VcPoint3D* normal) {
    const VcPoint3D n = normal ? *normal : VcPoint3D(0, 0, 1);
    VcPoint3D d;
    if (arcFlag == 0) {
        d = massform::detail::Unit(q - t);
    } else {
        // On an arc the chord to the next point would miss the curve's direction, so q is replaced
        // by t turned 5 degrees about the centre. The short chord between them approximates the
        // tangent, and endFlag picks its sense.
        q = t.Rotate(centre, n, -massform::detail::kPi / 36.0);
        d = GetHead2TailDir(0.0, VcPoint3D(), endFlag, t, q);
    }
    VcPoint3D e = n ^ d;
    if (e.GetLength() < 1e-12 && d.GetLength() > 0.0) {
        // A leader along the normal: any direction across it.
        e = VcPoint3D(1, 0, 0) ^ d;
        // The x axis gives nothing when d itself lies along x, so y is used instead.
        if (e.GetLength() < 1e-6)
            e = VcPoint3D(0, 1, 0) ^ d;
    }
    e = massform::detail::Unit(e);
    const VS_ATTRIB a = PartAttrib();
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 10: {
        std::vector<VcPoint3D> p = {t + d * h + e * (w / 2), t, t + d * h - e * (w / 2)};
        // An outline needs its first point repeated to close; the polygon types 3 and 10 are
        // passed the three corners only.
        if (type == 2)
            p.push_back(p[0]);
        // The record only borrows p, which is destroyed at the end of this case, so the new part
        // must keep its own points.
        VS_3DPOLYLINE r{int(p.size()), p.data()};
        if (type == 3 || type == 10)
            arrow = new Vc3DPolygon(r, a);
        else
            arrow = new Vc3DPolyline(r, a);
        break;
    }
    case 5:
    case 6: {
        // h is the diameter here, centred on t; w plays no part.
        arrow = new Vc3DCircle(h / 2, t, d, e, a);
        break;
    }
    case 7:
    case 8: {
        std::vector<VcPoint3D> p = {t + d * (h / 2) + e * (w / 2), t - d * (h / 2) + e * (w / 2),
                                    t - d * (h / 2) - e * (w / 2), t + d * (h / 2) - e * (w / 2)};
        if (type == 7)
            p.push_back(p[0]);
        VS_3DPOLYLINE r{int(p.size()), p.data()};
        if (type == 8)
            arrow = new Vc3DPolygon(r, a);
        else
            arrow = new Vc3DPolyline(r, a);
        break;
    }
    case 9: {
        // A diagonal of the box that types 7 and 8 build around t: with the numbers above, from
        // (1,0.5,0) to (-1,-0.5,0).
        VcPoint3D s = t + d * (h / 2) + e * (w / 2), f = t - d * (h / 2) - e * (w / 2);
        arrow = new Vc3DLine(s, f, a);
        break;
    }
    // Type 4 and unknown types build nothing, which is why the other methods test arrow before
    // using it.
    default:
        break;
    }
    return 0;
}

short Vc3DLeader::MakeArrow(int type, VS_3DPOLYLINE points, VcPoint3D*) {
    if (type == 3)
        arrow = new Vc3DPolygon(points, PartAttrib());
    else
        arrow = new Vc3DPolyline(points, PartAttrib());
    return 0;
}

short Vc3DLeader::SetMBox() {
    mbox.InitValue();
    if (arrow) {
        // Type 10 is a polygon only when built from a direction; one made from given points is a
        // polyline, fails the cast and takes the general branch.
        auto* polygon = arrowType == 10 ? dynamic_cast<Vc3DPolygon*>(arrow) : nullptr;
        if (polygon) {
            for (int i = 0; i < polygon->num && i < 2; ++i)
                mbox.AddToMinMax(polygon->points[i]);
        } else {
            VcMinMax box;
            arrow->SetMBox();
            arrow->GetMBox(&box);
            mbox.AddToMinMax(&box);
        }
    }
    if (line) {
        VcMinMax box;
        line->SetMBox();
        line->GetMBox(&box);
        mbox.AddToMinMax(&box);
    }
    return 0;
}

short Vc3DLeader::Draw(VcGL* gl) {
    if (arrow)
        arrow->Draw(gl);
    if (line)
        line->Draw(gl);
    return 0;
}

short Vc3DLeader::Transform(VcTMat& m) {
    if (arrow)
        arrow->Transform(m);
    if (line)
        line->Transform(m);
    SetMBox();
    return 0;
}

short Vc3DLeader::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: 3D Leader\r\n");
    if (arrowType >= 1 && arrowType <= 10)
        AddBuffer(t, "%s", kArrowNames[arrowType - 1]);
    return massform::detail::EmitProperty(gl, text, t);
}

short Vc3DLeader::MakeAproxPoly(double tolerance) {
    if (arrow)
        arrow->MakeAproxPoly(tolerance);
    if (line)
        line->MakeAproxPoly(tolerance);
    return 0;
}

// Types 1 to 9 keep their number as the form. Type 10 has the same shape as type 3 but goes out as
// form 0.
int Vc3DLeader::IgesForm(int type) {
    return type >= 1 && type <= 9 ? type : 0;
}

// The result borrows the shaft's own array: don't free it or use it after the shaft is changed. A
// curve without a polyline gets one made here, so the call can alter the shaft despite being
// const. If there are still no points, the list is empty.
VS_3DPOLYLINE Vc3DLeader::LinePoints() const {
    if (auto* p = dynamic_cast<Vc3DPolyline*>(line))
        return VS_3DPOLYLINE{p->num, p->points};
    if (auto* c = dynamic_cast<VcCurve*>(line)) {
        if (!c->IsPolyExist())
            c->MakeAproxPoly(massform::detail::kCoarseLod);
        if (c->IsPolyExist())
            return c->poly;
    }
    return VS_3DPOLYLINE{0, nullptr};
}

uint32_t Vc3DLeader::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t) {
    const VS_3DPOLYLINE p = LinePoints();
    if (p.count < 1 || !p.points)
        return 0;
    for (int i = 0; i < p.count; ++i)
        if (!massform::detail::Finite(p.points[i]))
            return 0;
    using massform::Real;
    massform::IgesLines lines;
    // The record is planar: its points lie at the depth of the arrow point.
    lines.Line({"214,", massform::Int(p.count - 1) + ",", Real(arrowHeight) + ",",
                Real(arrowWidth) + ",", Real(p.points[0].z) + ","});
    for (int i = 0; i < p.count; ++i)
        lines.Line(
            {Real(p.points[i].x) + ",", Real(p.points[i].y) + (i + 1 < p.count ? "," : ";")});
    massform::IgesEntry entry = massform::EntryOf(this, 214, "LEADER", status);
    entry.form = IgesForm(arrowType);
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}
