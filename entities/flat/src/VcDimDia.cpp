// The diameter and radius dimension of a circle or an arc.
#include "flatwork/VcDim.h"

#include <cmath>
#include <utility>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Apply;
using flatwork::detail::Finite;

// The centre and the point of a record about a circle moved, the arc's
// angles turned (or, by a mirror, changing ends) and its radius and value
// scaled by a uniform matrix; the kind of the matrix (VgCheckNormalMatrix).
template <typename R> short MoveCircleRecord(double (*m)[3], R& r, VcPoint2D& point) {
    double s = 1.0, phi = 0.0;
    // The callers rely on the kind: 1 is a turn, 2 a mirror, and 0 a matrix with no single scale.
    // Centre and point are mapped in all three cases.
    const short kind = VgCheckNormalMatrix(m, &s, &phi);
    r.center = Apply(m, r.center);
    point = Apply(m, point);
    if (kind == 1) {
        // Wrapping keeps the angles within one turn: a start of 350 turned by 20 becomes 10.
        r.startAngle = VgSpecificAngle(r.startAngle + phi);
        r.endAngle = VgSpecificAngle(r.endAngle + phi);
    } else if (kind == 2) {
        // The old start is kept because the next line overwrites it. A mirror sends an angle to
        // phi minus itself, which reverses the sense, so the ends change places to keep the arc
        // counter-clockwise. With phi 180 an arc from 10 to 50 becomes one from 130 to 170, still
        // 40 degrees long.
        const double start = r.startAngle;
        r.startAngle = VgSpecificAngle(phi - r.endAngle);
        r.endAngle = VgSpecificAngle(phi - start);
    }
    // Under a matrix of kind 0 the radius and value keep their old numbers, as there is no one
    // factor to apply.
    if (kind != 0) {
        r.radius *= s;
        r.value *= s;
    }
    return kind;
}

// Serves both the diameter and the arc-length records, so the two must go on using the same field
// names.
template <typename R> VcString CircleProperty(const R& r) {
    VcString lines;
    VcEntity::AddBuffer(lines, "Value: %lf\r\n", r.value);
    VcEntity::AddBuffer(lines, "Radius: %lf\r\n", r.radius);
    VcEntity::AddBuffer(lines, "Center Point: %lf, %lf\r\n", r.center.x, r.center.y);
    VcEntity::AddBuffer(lines, "Start Angle: %lf\r\n", r.startAngle);
    VcEntity::AddBuffer(lines, "End Angle: %lf\r\n", r.endAngle);
    return lines;
}

// A mirror reverses the dimension arc, which runs counter-clockwise from
// its first end: the arrowheads change ends with it.
void SwapArrowEnds(_ARROW* arrow) {
    // The size is shared by both ends and has nothing to swap.
    if (!arrow)
        return;
    std::swap(arrow->firstKind, arrow->secondKind);
    std::swap(arrow->firstOption, arrow->secondOption);
}

} // namespace

VcDimDia::VcDimDia() = default;

// The kind comes from the caller because this class serves both radius and diameter. It must be
// one of the two, since EnqDimLineArc chooses the line work by it.
VcDimDia::VcDimDia(int kind, _ARROW* arrow, _DTEXT* text, _D_DIAMETER* data)
    : VcDimKind(kind, arrow, text), m_Data(flatwork::detail::OwnRecord(data)) {
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimDia, flatwork::detail::CopyWithAttr, flatwork::detail::FreeWithAttr)

void VcDimDia::SetDDia(const _D_DIAMETER* data) {
    flatwork::detail::SetRecord(m_Data, data);
}

// A radius of zero passes, but a negative one does not. The leader point must also stand apart
// from the centre.
bool VcDimDia::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data || !m_Data->attr)
        return false;
    const _D_DIAMETER& d = *m_Data;
    // The leader needs a direction from the centre.
    return Finite({d.center.x, d.center.y, d.radius, d.startAngle, d.endAngle, d.leaderPoint.x,
                   d.leaderPoint.y}) &&
           d.radius >= 0.0 && !flatwork::detail::Coincide(d.center, d.leaderPoint);
}

// The kind of dimension is passed on, as one routine draws both radius and diameter. Without a
// text it gets a null pointer for the corners.
int VcDimDia::EnqDiameterDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Data->attr)
        return 0;
    const _D_DIAMETER& d = *m_Data;
    G_DiameterDimGeometry(m_DimType, d.attr->arrowsInside, d.arcMode, d.center, d.radius,
                          d.startAngle, d.endAngle, d.leaderPoint, d.attr->textOrientation, m_Arrow,
                          m_DText ? m_DText->corners : nullptr, nLines, nArcs, lines, arcs);
    return 0;
}

short VcDimDia::GetProperty(VcGL* gl, VcString* out) {
    return DeliverKindProperty(gl, out, m_Data ? CircleProperty(*m_Data) : VcString());
}

// The record is moved first, then the base moves text, arrow size and line width. After that the
// text is turned and its value written again from the new radius, and the box is rebuilt last
// because it depends on all of these.
short VcDimDia::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data)
        MoveCircleRecord(m, *m_Data, m_Data->leaderPoint);
    VcDim::Move(m);
    if (m_Data && m_Data->attr) {
        const _D_DIAMETER& d = *m_Data;
        // The text is set after the base has moved it: turning it first
        // would turn it twice.
        if (d.attr->textOrientation == 0) {
            // Orientation 0 keeps the text level whatever the matrix did. Orientation 1 lines it
            // up with the leader, and any other value leaves the angle the base gave it.
            TurnTextTo(0.0);
        } else if (d.attr->textOrientation == 1) {
            double angle;
            VgDimTextAngleFromVec(G_VecSubUnit(d.leaderPoint, d.center), &angle);
            TurnTextTo(angle);
        }
        // The radius has been scaled by now, so a radius of 10 under a doubling matrix shows 20
        // here, or 40 as a diameter, at a scale of 1.
        if (m_DimType == VD_DIM_RADIUS)
            RegenerateValue(d.scale * d.radius, "R");
        else if (m_DimType == VD_DIM_DIAMETER)
            RegenerateValue(2.0 * d.scale * d.radius, "\\");
    }
    SetMBox();
    return 0;
}

// The text is handed over as a copy, so the new dimension can be moved without turning the text of
// this one.
Vc2DEntity* VcDimDia::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(
        new VcDimDia(m_DimType, m_Arrow, G_CopyDimText(m_DText), m_Data), m, attrib);
}

// ---- the arc-length dimension --------------------------------------------------------

namespace {

// The reading angle of the tangent of a circle about centre at p.
double TangentAngle(VcPoint2D centre, VcPoint2D p) {
    // The normal of the line from the centre to p is the tangent there. The arc-length and angular
    // dimensions both use this to set their text along the dimension arc.
    double angle;
    VgDimTextAngleFromVec(G_VecSubNormal(centre, p), &angle);
    return angle;
}

} // namespace

VcDimArc::VcDimArc() = default;

VcDimArc::VcDimArc(_ARROW* arrow, _DTEXT* text, _D_ARC* data)
    : VcDimKind(VD_DIM_ARC_LENGTH, arrow, text), m_Data(flatwork::detail::OwnRecord(data)) {
    // Must stay in this constructor: the line work is chosen with a dynamic_cast, which would fail
    // while the base is still being built.
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimArc, flatwork::detail::CopyWithAttr, flatwork::detail::FreeWithAttr)

void VcDimArc::SetDArc(const _D_ARC* data) {
    flatwork::detail::SetRecord(m_Data, data);
}

// The gap and overshoot of the extension lines are checked along with the points, because they
// enter the geometry in the same way.
bool VcDimArc::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data || !m_Data->attr)
        return false;
    const _D_ARC& d = *m_Data;
    const _D_ARC_ATTR& a = *d.attr;
    return Finite({d.center.x, d.center.y, d.startAngle, d.endAngle, d.radius, d.positionPoint.x,
                   d.positionPoint.y, a.extensionGap, a.extensionOvershoot}) &&
           d.radius >= 0.0;
}

int VcDimArc::EnqArcDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Data->attr)
        return 0;
    const _D_ARC& d = *m_Data;
    G_ArcDimGeometry(d.center, d.startAngle, d.endAngle, d.radius, d.positionPoint, m_Arrow, d.attr,
                     m_DText ? m_DText->corners : nullptr, nLines, nArcs, lines, arcs);
    return 0;
}

short VcDimArc::GetProperty(VcGL* gl, VcString* out) {
    return DeliverKindProperty(gl, out, m_Data ? CircleProperty(*m_Data) : VcString());
}

short VcDimArc::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    // The record is moved in this test, and its result tells whether the arrowheads must change
    // ends. Without a record neither happens.
    if (m_Data && MoveCircleRecord(m, *m_Data, m_Data->positionPoint) == 2)
        SwapArrowEnds(m_Arrow);
    // Comes before TurnTextTo, which turns the text from the angle the base leaves to the tangent
    // at the moved position point.
    VcDim::Move(m);
    if (m_Data) {
        const _D_ARC& d = *m_Data;
        TurnTextTo(TangentAngle(d.center, d.positionPoint));
        // Wrapping the difference handles an arc that passes through zero: from 350 to 80 gives
        // -270, which becomes 90. The second factor is 1/180, so 90 degrees at radius 10 and scale
        // 1 measure 15.708.
        RegenerateValue(VgSpecificAngle(d.endAngle - d.startAngle) * 3.141592653589793 *
                        0.005555555555555556 * d.radius * d.scale);
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcDimArc::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(new VcDimArc(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}

// ---- the angular dimension -------------------------------------------------------------

VcDimAng::VcDimAng() = default;

VcDimAng::VcDimAng(_ARROW* arrow, _DTEXT* text, _D_ANGLE* data)
    : VcDimKind(VD_DIM_ANGULAR, arrow, text), m_Data(flatwork::detail::OwnRecord(data)) {
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimAng, flatwork::detail::CopyWithAttr, flatwork::detail::FreeWithAttr)

void VcDimAng::SetDAng(const _D_ANGLE* data) {
    flatwork::detail::SetRecord(m_Data, data);
}

// Each leg needs two separate points, while the vertex may coincide with any of them. The checks
// on the attributes cover the extension lines.
bool VcDimAng::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data || !m_Data->attr)
        return false;
    const _D_ANGLE& d = *m_Data;
    for (const VcPoint2D& p : {d.vertex, d.startPoints[0], d.startPoints[1], d.endPoints[0],
                               d.endPoints[1], d.positionPoint})
        if (!Finite({p.x, p.y}))
            return false;
    // A leg of no length has no direction.
    for (int i = 0; i < 2; ++i)
        if (flatwork::detail::Coincide(d.startPoints[i], d.endPoints[i]))
            return false;
    return Finite({d.attr->extensionGap, d.attr->extensionOvershoot});
}

int VcDimAng::EnqAngularDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Data->attr)
        return 0;
    const _D_ANGLE& d = *m_Data;
    G_AngularDimGeometry(d.vertex, d.startPoints, d.endPoints, d.positionPoint, m_Arrow, d.attr,
                         m_DText ? m_DText->corners : nullptr, nLines, nArcs, lines, arcs);
    return 0;
}

// The points are numbered from 0, and index i names the same leg in both lists.
short VcDimAng::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_ANGLE& d = *m_Data;
        AddBuffer(lines, "Value: %lf\r\n", d.value);
        AddBuffer(lines, "Center Point: %lf, %lf\r\n", d.vertex.x, d.vertex.y);
        for (int i = 0; i < 2; ++i)
            AddBuffer(lines, "Start Point[#%d]: %lf, %lf\r\n", i, d.startPoints[i].x,
                      d.startPoints[i].y);
        for (int i = 0; i < 2; ++i)
            AddBuffer(lines, "End Point[#%d]: %lf, %lf\r\n", i, d.endPoints[i].x, d.endPoints[i].y);
    }
    return DeliverKindProperty(gl, out, lines);
}

short VcDimAng::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_ANGLE& d = *m_Data;
        d.vertex = Apply(m, d.vertex);
        d.positionPoint = Apply(m, d.positionPoint);
        for (int i = 0; i < 2; ++i) {
            d.startPoints[i] = Apply(m, d.startPoints[i]);
            d.endPoints[i] = Apply(m, d.endPoints[i]);
        }
        // A mirror turns the legs the other way round the vertex, and the
        // dimension arc runs counter-clockwise from the first: the legs
        // change places, or the arc would show the rest of the turn.
        double s, phi;
        // Just the kind is used here. The scale and the turn of the text are left to the base.
        if (VgCheckNormalMatrix(m, &s, &phi) == 2) {
            // Start and end points are swapped together so that each leg keeps its own pair.
            std::swap(d.startPoints[0], d.startPoints[1]);
            std::swap(d.endPoints[0], d.endPoints[1]);
            SwapArrowEnds(m_Arrow);
        }
    }
    VcDim::Move(m);
    if (m_Data) {
        TurnTextTo(TangentAngle(m_Data->vertex, m_Data->positionPoint));
        // A turn, a mirror and a uniform scale leave an angle as it is, so the stored value is
        // written again without a factor.
        RegenerateValue(m_Data->value, "", "^");
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcDimAng::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(new VcDimAng(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}
