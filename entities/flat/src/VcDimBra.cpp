// The big radius and the chamfer dimension: a value with its mark placed at
// a point of the drawing, reached by a jogged or a straight leader.
#include "flatwork/VcDim.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwGeom2D.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Apply;
using flatwork::detail::DimDot;
using flatwork::detail::DimLength;
using flatwork::detail::Finite;
using flatwork::detail::Str;

// The new copy is made before the old buffer goes. The old one is released with std::free, so
// owned must be null or come from the malloc family, and the record holds the new buffer
// afterwards.
void Replace(char*& owned, const std::string& text) {
    char* fresh = G_DupString(text.c_str());
    std::free(owned);
    owned = fresh;
}

// What the measuring gets for the tolerance column: in limits mode the text
// record holds the limit texts, and the measure makes limits itself from the
// deviations.
void ToleranceTexts(const _DTEXT& t, std::string* upper, std::string* lower) {
    // The stored limit texts are left unread in limits mode, since they are what WriteLimits put
    // there on an earlier update. Outside that mode the stored texts are the deviations and pass
    // through as they stand.
    if (VgDimTolMode(t.layout) == VD_TOL_LIMITS) {
        *upper = flatwork::detail::FixedText(t.upperTolValue, 17);
        *lower = flatwork::detail::FixedText(t.lowerTolValue, 17);
    } else {
        *upper = Str(t.upperTol);
        *lower = Str(t.lowerTol);
    }
}

// Unless the text is fixed: the value with its mark in front, and in limits
// mode the limits as the value plus each deviation (the deviations are in
// the units the value is shown in).
void WriteValue(_DTEXT& t, double shown, char mark) {
    // A fixed text stays as it is, but both updates still measure and place it after this call.
    if (t.textFixed)
        return;
    std::string text;
    VgSprintf(text, t.decimals, shown);
    G_InsertChar(text, mark, 1);
    Replace(t.mainText, text);
}

// All the bits of the mask must be set, so a layout with just some of them keeps its tolerance
// texts. A value of 25 with deviations of 0.1 and -0.2 gives limits of 25.1 and 24.8.
void WriteLimits(_DTEXT& t, double shown) {
    if (t.textFixed || (t.layout & VD_DTEXT_TOL_MASK) != VD_DTEXT_TOL_MASK)
        return;
    std::string upper, lower;
    VgSprintf(upper, t.decimals, shown + t.upperTolValue);
    VgSprintf(lower, t.decimals, shown + t.lowerTolValue);
    Replace(t.upperTol, upper);
    Replace(t.lowerTol, lower);
}

// Must run after the corners are placed, because the text origin is taken from the first of them.
void TakeWidths(_DTEXT& t, const _D_T_VALUE& parts) {
    t.mainWidth = parts.mainWidth;
    t.prefixWidth = parts.prefixWidth;
    t.suffixWidth = parts.suffixWidth;
    t.toleranceWidth = parts.toleranceWidth;
    t.origin = t.corners[0];
}

// Locations 2 and 3 keep the text block's present centre.
bool KeepsCentre(short location) {
    return location == 2 || location == 3;
}

// Corners 0 and 2 are opposite, so half their sum is the centre: (0, 0) and (10, 4) give (5, 2).
// This reads the block as the last layout left it, so the updates must call it before they
// overwrite the corners.
VcPoint2D Anchor(const _DTEXT& t, short location, VcPoint2D point) {
    return KeepsCentre(location) ? (t.corners[0] + t.corners[2]) * 0.5 : point;
}

} // namespace

// ---- the big radius ------------------------------------------------------------------

VcDimBra::VcDimBra() = default;

VcDimBra::VcDimBra(_ARROW* arrow, _DTEXT* text, _D_BIG_RADIUS* data)
    : VcDimKind(VD_DIM_BIG_RADIUS, arrow, text), m_Data(flatwork::detail::OwnRecord(data)) {
    // The box is built here and not in a base constructor, because EnqDimLineArc finds the kind
    // with a dynamic_cast, and that succeeds once construction has reached this class. The data
    // record must be in place by then too.
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimBra, flatwork::detail::CopyWithAttr, flatwork::detail::FreeWithAttr)

void VcDimBra::SetDBra(const _D_BIG_RADIUS* data) {
    flatwork::detail::SetRecord(m_Data, data);
}

// LineWork asks this before it builds anything, so a record that does not pass yields an empty
// list. Unlike the chamfer, this kind cannot be drawn without a text.
bool VcDimBra::IsDrawable() const {
    // The jog is placed by the text block.
    if (!VcDim::IsDrawable() || !m_DText || !m_Data || !m_Data->attr)
        return false;
    const _D_BIG_RADIUS& d = *m_Data;
    return Finite({d.centre.x, d.centre.y, d.radius, d.direction.x, d.direction.y, d.startPoint.x,
                   d.startPoint.y, d.textPoint.x, d.textPoint.y});
}

// The leader leaves the start point parallel to the direction, slants back to the line through the
// centre and follows that to the arc. With the centre at (0, 0), direction (1, 0), start (10, 5),
// near side of the text at x = 30 and radius 100, p is (10, 0) and m is 20. The path is then (10,
// 5), (24, 5), (18, 0), (100, 0).
int VcDimBra::EnqBigRadius(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Arrow || !m_DText)
        return 0;
    const _D_BIG_RADIUS& d = *m_Data;
    const VcPoint2D c = d.centre, s = d.startPoint;
    VcPoint2D dir = d.direction;
    G_VecNormalize(&dir);
    const double k = DimDot(dir, s - c);
    // The start point must lie ahead of the centre along the direction. Writing the test as a
    // negated >= also turns away a k that is not a number.
    if (!(k >= 1e-7))
        return 0;
    const VcPoint2D p = c + dir * k;
    VcPoint2D nearFoot, farFoot;
    // A result of 0 means that the line through the centre runs through the text block. The feet
    // are used in the other case as well, to place the jog and to see how far the text reaches.
    const bool crossed = G_DimTextBoxOnLine(c, dir, m_DText->corners, &nearFoot, &farFoot) == 0;
    const double m = DimDot(dir, nearFoot - p);
    const VcPoint2D s3 = s + dir * (0.7 * m), p2 = p + dir * (0.4 * m);
    const VcPoint2D a = c + dir * d.radius;
    const double far = DimLength(c - farFoot);
    // Text beside the line needs no gap and may reach as far as the arc. Text on the line must
    // also leave one and a half arrow sizes for the arrowhead: with radius 100 and size 4 its far
    // side may lie at most 94 from the centre.
    if (!crossed && far <= d.radius) {
        G_DimAddLine(s, s3, nLines, lines);
        G_DimAddLine(s3, p2, nLines, lines);
        G_DimAddLine(p2, a, nLines, lines);
    } else if (crossed && d.radius - 1.5 * m_Arrow->size >= far) {
        // Broken for the text.
        G_DimAddLine(s, s3, nLines, lines);
        G_DimAddLine(s3, p2, nLines, lines);
        G_DimAddLine(p2, nearFoot, nLines, lines);
        G_DimAddLine(farFoot, a, nLines, lines);
    } else {
        // With no room for the text, neither leader nor arrowhead is added. The result is 0 here
        // as on success, so the counts tell whether there is line work.
        return 0;
    }
    G_DimArrowHead(c, a, m_Arrow->firstKind, m_Arrow->size, m_Arrow->firstOption, nLines, nArcs,
                   lines, arcs);
    return 0;
}

// The order matters: the value is written first because the measure reads it, the corners follow
// from the measured box, and the widths and origin come last. The bounding box is rebuilt even
// when a record is absent.
void VcDimBra::UpdateOfBigRadius() {
    if (m_DText && m_Data && m_Data->attr) {
        _DTEXT& t = *m_DText;
        const _D_BIG_RADIUS& d = *m_Data;
        const double shown = d.scale * d.radius;
        WriteValue(t, shown, VD_DIM_RADIUS_MARK);
        std::string upper, lower;
        ToleranceTexts(t, &upper, &lower);
        _D_T_VALUE parts{};
        VcPoint2D rel[4];
        VgFindBoxPts(d.direction, t.layout, VD_DIM_BIG_RADIUS, t.mainText, upper.c_str(),
                     lower.c_str(), t.prefix, t.suffix, t.widthFactor, t.height, d.attr->location,
                     d.attr->gap, &t.ratios, &t.boxWidth, &t.boxHeight, rel, &parts);
        // Taken before the loop below, which overwrites the corners that Anchor may read.
        const VcPoint2D anchor = Anchor(t, d.attr->location, d.textPoint);
        for (int i = 0; i < 4; ++i)
            t.corners[i] = anchor + rel[i];
        WriteLimits(t, shown);
        TakeWidths(t, parts);
    }
    SetMBox();
}

short VcDimBra::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        const _D_BIG_RADIUS& d = *m_Data;
        AddBuffer(lines, "Direction: %lf, %lf\r\n", d.direction.x, d.direction.y);
        AddBuffer(lines, "Center Point: %lf, %lf\r\n", d.centre.x, d.centre.y);
        AddBuffer(lines, "Start Point: %lf, %lf\r\n", d.startPoint.x, d.startPoint.y);
        AddBuffer(lines, "Radius: %lf\r\n", d.radius);
    }
    return DeliverKindProperty(gl, out, lines);
}

// A matrix with a value that is not finite is refused with 1 before anything changes.
short VcDimBra::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_BIG_RADIUS& d = *m_Data;
        d.centre = Apply(m, d.centre);
        d.startPoint = Apply(m, d.startPoint);
        d.textPoint = Apply(m, d.textPoint);
        const VcPoint2D v = d.direction;
        // A direction takes the turning part of the matrix without its shift. A quarter turn sends
        // (1, 0) to (0, 1) wherever the dimension is moved to.
        d.direction.Set(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
        // Kept unit: the line work measures along it.
        G_VecNormalize(&d.direction);
        double s, phi;
        // A result of 0 means the matrix has no single scale, and the radius then stays as it was.
        // The value factor d.scale is not touched, so a radius of 100 doubled to 200 also doubles
        // the value shown.
        if (VgCheckNormalMatrix(m, &s, &phi) != 0) {
            d.radius *= s;
            d.reserved *= s;
        }
        if (m_DText)
            VgDimTextAngleFromVec(d.direction, &m_DText->angle);
    }
    // Runs after the record has moved, as the value and the text corners are worked out again from
    // the new radius, direction and text point.
    UpdateOfBigRadius();
    return 0;
}

Vc2DEntity* VcDimBra::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(new VcDimBra(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}

// ---- the chamfer ---------------------------------------------------------------------

VcDimChm::VcDimChm() = default;

VcDimChm::VcDimChm(_ARROW* arrow, _DTEXT* text, _D_CHAMF* data)
    : VcDimKind(VD_DIM_CHAMFER, arrow, text), m_Data(flatwork::detail::OwnRecord(data)) {
    SetMBox();
}

FW_DIM_KIND_COPIES(VcDimChm, flatwork::detail::CopyWithAttr, flatwork::detail::FreeWithAttr)

void VcDimChm::SetDChm(const _D_CHAMF* data) {
    flatwork::detail::SetRecord(m_Data, data);
}

bool VcDimChm::IsDrawable() const {
    if (!VcDim::IsDrawable() || !m_Data || !m_Data->attr)
        return false;
    const _D_CHAMF& d = *m_Data;
    return Finite({d.edge.start.x, d.edge.start.y, d.edge.end.x, d.edge.end.y, d.cursorPoint.x,
                   d.cursorPoint.y});
}

// The leader runs from the middle of the chamfer edge. Alignment 0 bends at the cursor point into
// a horizontal shoulder towards the text, while alignment 1 goes straight through the cursor point
// to the text. Without a text both end at the cursor point.
int VcDimChm::EnqChamferDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!m_Data || !m_Data->attr || !m_Arrow)
        return 0;
    const _D_CHAMF& d = *m_Data;
    const VcPoint2D mid = (d.edge.start + d.edge.end) * 0.5, c = d.cursorPoint;
    const VcPoint2D* corners = m_DText ? m_DText->corners : nullptr;
    VcPoint2D leaderEnd = c;
    VcPoint2D nearFoot, farFoot;
    if (d.attr->alignment == 0) {
        // A cursor straight above or below the middle counts as right. UpdateOfChamfer picks the
        // side of the text by the same rule, and the two must agree or the shoulder would run away
        // from its text.
        const VcPoint2D h(c.x >= mid.x ? 1.0 : -1.0, 0.0);
        if (corners) {
            const bool crossed = G_DimTextBoxOnLine(c, h, corners, &nearFoot, &farFoot) == 0;
            // A shoulder that meets the block stops at its near side. One that passes above or
            // below runs on to the far side, along the whole text.
            G_DimAddLine(c, crossed ? nearFoot : farFoot, nLines, lines);
        }
    } else if (d.attr->alignment == 1 && corners) {
        const VcPoint2D u = G_VecSubUnit(c, mid);
        const bool crossed = G_DimTextBoxOnLine(c, u, corners, &nearFoot, &farFoot) == 0;
        leaderEnd = crossed ? nearFoot : farFoot;
    }
    // Any other alignment: the leader ends at the cursor point.
    G_DimAddLine(mid, leaderEnd, nLines, lines);
    G_DimArrowHead(leaderEnd, mid, m_Arrow->firstKind, m_Arrow->size, m_Arrow->firstOption, nLines,
                   nArcs, lines, arcs);
    return 0;
}

void VcDimChm::UpdateOfChamfer() {
    if (m_DText && m_Data && m_Data->attr) {
        _DTEXT& t = *m_DText;
        const _D_CHAMF& d = *m_Data;
        const short alignment = d.attr->alignment;
        const VcPoint2D mid = (d.edge.start + d.edge.end) * 0.5, c = d.cursorPoint;
        // The leg of a 45 degree chamfer.
        const double shown = DimLength(d.edge.end - d.edge.start) / 1.4142135623730951 * d.scale;
        WriteValue(t, shown, 'C');
        std::string upper, lower;
        ToleranceTexts(t, &upper, &lower);
        _D_T_VALUE parts{};
        VgFindComplexTextBoxWH(t.layout, t.mainText, upper.c_str(), lower.c_str(), t.prefix,
                               t.suffix, t.widthFactor, t.height, &t.boxWidth, &t.boxHeight,
                               &t.ratios, &parts);
        // The angle must be settled before the corner offsets are computed from it. Alignment 1
        // takes it from the normal of the edge, and any other value keeps the angle the text has.
        if (alignment == 0)
            t.angle = 0.0;
        else if (alignment == 1)
            VgDimTextAngleFromVec(G_VecSubNormal(d.edge.end, d.edge.start), &t.angle);
        VcPoint2D rel[4];
        VgFindTextBoxPoints(t.angle, t.boxWidth, t.boxHeight, rel, d.attr->location, d.attr->gap);
        const VcPoint2D anchor = Anchor(t, d.attr->location, c);
        // A block that keeps its centre is not shifted, or it would creep sideways with each
        // update.
        if (!KeepsCentre(d.attr->location) && alignment == 0) {
            // Beside the shoulder, on the side the cursor lies.
            const double shift = (t.boxWidth / 2.0 + 1.5 * t.boxHeight) * (c.x < mid.x ? -1 : 1);
            // The shift is half the width plus one and a half heights: a block 20 wide and 4 high
            // moves by 16, to the left when the cursor is left of the middle.
            for (VcPoint2D& p : rel)
                p.x += shift;
        }
        for (int i = 0; i < 4; ++i)
            t.corners[i] = anchor + rel[i];
        WriteLimits(t, shown);
        TakeWidths(t, parts);
    }
    SetMBox();
}

short VcDimChm::GetProperty(VcGL* gl, VcString* out) {
    VcString lines;
    if (m_Data) {
        AddBuffer(lines, "Cursor Point: %lf, %lf\r\n", m_Data->cursorPoint.x,
                  m_Data->cursorPoint.y);
        // This is the stored distance, which Move scales. The value in the text comes from the
        // edge instead.
        AddBuffer(lines, "Distance: %lf\r\n", m_Data->distance);
    }
    return DeliverKindProperty(gl, out, lines);
}

short VcDimChm::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    if (m_Data) {
        _D_CHAMF& d = *m_Data;
        d.edge.start = Apply(m, d.edge.start);
        d.edge.end = Apply(m, d.edge.end);
        d.cursorPoint = Apply(m, d.cursorPoint);
        double s, phi;
        if (VgCheckNormalMatrix(m, &s, &phi) != 0)
            d.distance *= s;
    }
    // The value needs no scaling of its own, since it is measured again on the moved edge.
    UpdateOfChamfer();
    return 0;
}

Vc2DEntity* VcDimChm::Copy(double (*m)[3]) {
    return flatwork::detail::Placed(new VcDimChm(m_Arrow, G_CopyDimText(m_DText), m_Data), m,
                                    attrib);
}
