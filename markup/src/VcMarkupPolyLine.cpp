/*
 * Keeps, draws, picks and saves markup outlines: an owned array of model-space vertices with
 * optional arrowheads, and a circle or arc that uses the same array for its polygon. The bounding
 * box is stored, so a change of vertices has to be followed by SetMBox before GetMBox hands it
 * out. For the circle the centre, radius, axes and angles are the source and the vertices are
 * derived from them, so MakeAproxPoly has to run between such a change and SetMBox. Picking and
 * grips compare and draw in device pixels, converted from model points on each call.
 */
#include "redpen/VcMarkupPolyLine.h"

#include <algorithm>
#include <cmath>

#include "dvpaint/DvPaint.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "MarkupLines.h"

using namespace redpen::detail;

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

bool Printing(const VcGL* gl) {
    return gl->outputKind == 2 || gl->outputKind == 3;
}

} // namespace

VcMarkupPolyLine::VcMarkupPolyLine() : VcMarkupEnt(VD_MRK_LINE) {}

VcMarkupPolyLine::VcMarkupPolyLine(short type) : VcMarkupEnt(type) {}

VcMarkupPolyLine::VcMarkupPolyLine(VcPoint3D* a, VcPoint3D* b, VS_ATTRIB attrib, short type)
    : VcMarkupEnt(type, attrib) {
    // A null end is replaced by a default point, so this constructor gives exactly two vertices.
    VcPoint3D two[2] = {a ? *a : VcPoint3D(), b ? *b : VcPoint3D()};
    SetVertices(two, 2);
    SetMBox();
}

VcMarkupPolyLine::VcMarkupPolyLine(VcList* list, VS_ATTRIB attrib, short type)
    : VcMarkupEnt(type, attrib) {
    if (list && list->GetSize() > 0) {
        // The points are copied and null entries skipped, so the caller's list is left alone. If
        // nothing remains, SetVertices leaves the polyline empty.
        std::vector<VcPoint3D> copy;
        VgForEach<VcPoint3D>(*list, [&](VcPoint3D* p) {
            if (p)
                copy.push_back(*p);
        });
        SetVertices(copy.data(), static_cast<int>(copy.size()));
    }
    SetMBox();
}

VcMarkupPolyLine::VcMarkupPolyLine(VS_3DPOLYLINE* polyline, VS_ATTRIB attrib, short type)
    : VcMarkupEnt(type, attrib) {
    if (polyline && polyline->count > 0 && polyline->points)
        SetVertices(polyline->points, polyline->count);
    SetMBox();
}

VcMarkupPolyLine::~VcMarkupPolyLine() {
    delete[] points;
}

// Replaces the owned array with a copy. The old array is freed before the copy is made, so the
// argument must not point into this object's own points. A count below 1 or a null pointer leaves
// count 0 and points null.
void VcMarkupPolyLine::SetVertices(const VcPoint3D* vertices, int n) {
    delete[] points;
    points = nullptr;
    count = 0;
    if (n < 1 || !vertices)
        return;
    points = new VcPoint3D[n];
    std::copy(vertices, vertices + n, points);
    count = n;
}

short VcMarkupPolyLine::SetMBox() {
    mbox.InitValue();
    for (int i = 0; i < count; ++i)
        mbox.AddToMinMax(points[i]);
    return 0;
}

short VcMarkupPolyLine::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

// Builds a filled triangle with its point at tip. d runs from the tip back along the line and b
// lies across it, perpendicular to normal. a and c, 12 tolerances back and 1.5 to either side,
// only give the directions of the two edges, about 7 degrees off the line. The edge length is set
// separately: at a tolerance of 0.5 it is 12 units, or 120 for output kinds 2 and 3.
void VcMarkupPolyLine::DrawArrow(VcGL* gl, const VcPoint3D& tip, const VcPoint3D& from) {
    VcPoint3D d = from - tip;
    d.UnitVec();
    VcPoint3D b = normal ^ d;
    b.UnitVec();
    const double t = gl->GetCurWinDrawTol();
    VcPoint3D a = tip + d * (12.0 * t) + b * (1.5 * t);
    VcPoint3D c = tip + d * (12.0 * t) - b * (1.5 * t);
    const double side = (Printing(gl) ? 240.0 : 24.0) * t;
    VcPoint3D ua = a - tip;
    ua.UnitVec();
    VcPoint3D uc = c - tip;
    uc.UnitVec();
    VcPoint3D head[4] = {tip + ua * side, tip, tip + uc * side, tip + ua * side};
    VS_3DPOLYLINE polygon{4, head};
    gl->Draw3DPolygon(polygon, 1);
}

short VcMarkupPolyLine::Draw(VcGL* gl) {
    if (!gl || count < 1)
        return 1;
    // An arrowhead takes its direction from the neighbouring vertex, so a single point gets none.
    if (count >= 2 && (arrowMode == VD_MRK_ARROW_FIRST || arrowMode == VD_MRK_ARROW_BOTH))
        DrawArrow(gl, points[0], points[1]);
    if (count >= 2 && (arrowMode == VD_MRK_ARROW_LAST || arrowMode == VD_MRK_ARROW_BOTH))
        DrawArrow(gl, points[count - 1], points[count - 2]);
    VS_3DPOLYLINE line = AsPolyline();
    gl->Draw3DPolyline(line);
    HighLightPoint(gl);
    return 0;
}

short VcMarkupPolyLine::Transform(VcTMat& m) {
    for (int i = 0; i < count; ++i)
        m.TransformPoint(&points[i]);
    return SetMBox();
}

// Returns 0 for a hit and 1 otherwise. Only vertices are tested, not the segments between them,
// and the lowest matching index goes to grip. Without a hit, grip is left untouched.
short VcMarkupPolyLine::GetSelectStatus(VcGL* gl, VcPoint3D* point, int* grip) {
    if (!gl || !point || count < 1)
        return 1;
    // Changes the work plane on gl and leaves it that way after the call.
    gl->SetParallWorkPlaneByPoint(points[0]);
    const VcPoint2D at = ToDevice(gl, *point);
    for (int i = 0; i < count; ++i) {
        if (WithinPick(at, ToDevice(gl, points[i]))) {
            if (grip)
                *grip = i;
            return 0;
        }
    }
    return 1;
}

short VcMarkupPolyLine::HighLightPoint(VcGL* gl) {
    if (!gl || !IsSelected() || count < 1)
        return 0;
    std::vector<VcPoint2D> grips;
    // A line with arrows at both ends shows grips at its two ends only, even when it has inner
    // vertices.
    if (arrowMode == VD_MRK_ARROW_BOTH) {
        grips.push_back(ToDevice(gl, points[0]));
        if (count > 1)
            grips.push_back(ToDevice(gl, points[count - 1]));
    } else {
        for (int i = 0; i < count; ++i)
            grips.push_back(ToDevice(gl, points[i]));
        // Inverted grips: a closed outline must not erase its first grip.
        const bool inverting = gl->model && gl->model->IsDocFile() == 1;
        if (inverting && grips.size() > 1) {
            // Compared as whole pixels, since ends that differ slightly in model space can still
            // land on one grip: 39.8 and 40.2 both round to 40.
            const VcPoint2D first = grips.front(), last = grips.back();
            if (std::lround(first.x) == std::lround(last.x) &&
                std::lround(first.y) == std::lround(last.y))
                grips.pop_back();
        }
    }
    DrawGrips(gl, grips.data(), static_cast<int>(grips.size()), VD_MRK_GRIP_YELLOW);
    return 0;
}

short VcMarkupPolyLine::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    // A plain line's record has two points and no count. A missing vertex is written as a default
    // point, and vertices after the second are not written.
    if (entType == VD_MRK_LINE) {
        for (int i = 0; i < 2; ++i)
            PutPoint(f, "PNT", i < count ? points[i] : VcPoint3D());
        return 0;
    }
    PutInt(f, "NUM", count);
    PutInt(f, "TYPE", arrowMode);
    for (int i = 0; i < count; ++i)
        PutPoint(f, "PNT", points[i]);
    // Rectangles share the leader's record; this line, which readers that do
    // not know it skip, keeps them rectangles.
    if (entType == VD_MRK_RECT)
        PutInt(f, "ENTTYPE", VD_MRK_RECT);
    return 0;
}

// ---- circle ------------------------------------------------------------------

VcMarkupCircle::VcMarkupCircle() : VcMarkupPolyLine(VD_MRK_CIRCLE) {}

VcMarkupCircle::VcMarkupCircle(double r, double start, double end, VcPoint3D c, VcPoint3D x,
                               VcPoint3D y, VS_ATTRIB attrib)
    : VcMarkupPolyLine(VD_MRK_CIRCLE) {
    VcEntity::SetAttrib(attrib);
    // Both angles are brought into the range from 0 to one full turn before they are compared.
    start = SpecifyTheta(start);
    end = SpecifyTheta(end);
    // An arc that passes angle zero gets a negative start so that the sweep stays positive: 270 to
    // 90 degrees becomes -90 to 90, a sweep of 180.
    if (end < start)
        start -= kTwoPi;
    radius = r;
    startAngle = start;
    endAngle = end;
    centre = c;
    xAxis = x;
    yAxis = y;
    // The axes are made unit length so that the radius alone sets the size.
    xAxis.UnitVec();
    yAxis.UnitVec();
    MakeAproxPoly(VD_MRK_CIRCLE_TOLERANCE);
    SetMBox();
}

// Folds an angle into 0 to 2 pi. Exactly 2 pi stays as it is instead of becoming 0, otherwise a
// full circle from 0 to 2 pi would lose its sweep. 3 pi gives pi, -pi/2 gives 3 pi/2, and an
// infinite or NaN angle gives 0.
double VcMarkupCircle::SpecifyTheta(double a) {
    if (!std::isfinite(a))
        return 0.0;
    const double k = std::trunc(a / kTwoPi);
    if (a > kTwoPi)
        return a - k * kTwoPi;
    if (a >= 0.0)
        return a;
    return a + (1.0 - k) * kTwoPi;
}

VcPoint3D VcMarkupCircle::At(double angle) const {
    return centre + xAxis * (radius * std::cos(angle)) + yAxis * (radius * std::sin(angle));
}

short VcMarkupCircle::MakeAproxPoly(double tolerance) {
    delete[] points;
    points = nullptr;
    count = 0;
    double step = kTwoPi / 36.0;
    // A radius that is not positive, or is smaller than the tolerance, keeps the default step of
    // ten degrees.
    if (!(tolerance > radius) && radius > 0.0)
        step = std::acos(std::clamp(1.0 - tolerance / radius, -1.0, 1.0));
    // Written as "not greater" so that a NaN step is replaced as well as a tiny one.
    if (!(step > 1e-6))
        step = kTwoPi / 36.0;
    const double sweep = endAngle - startAngle;
    const double steps = std::isfinite(sweep) ? sweep / step : 0.0;
    // A polygon of more vertices than a screen could show is no better.
    int n = static_cast<int>(std::clamp(steps, 0.0, 100000.0)) + 1;
    // The minimum of 12 keeps small arcs round and also keeps n - 1 below from being zero.
    n = std::max(n, 12);
    points = new VcPoint3D[n];
    count = n;
    // Dividing by n - 1 puts the first and last vertices on the start and end angles, so a full
    // circle ends where it began.
    for (int i = 0; i < n; ++i)
        points[i] = At(startAngle + i * sweep / (n - 1));
    return 0;
}

short VcMarkupCircle::Transform(VcTMat& m) {
    m.TransformPoint(&centre);
    radius *= m.m[0];
    // The vertices are rebuilt from the new centre and radius instead of being transformed
    // themselves.
    MakeAproxPoly(VD_MRK_CIRCLE_TOLERANCE);
    return SetMBox();
}

short VcMarkupCircle::GetSelectStatus(VcGL* gl, VcPoint3D* point, int*) {
    if (!gl || !point)
        return 1;
    gl->SetParallWorkPlaneByPoint(centre);
    const VcPoint2D at = ToDevice(gl, *point);
    // The centre is tested first and counts as no hit, so on a very small circle it wins over the
    // quarter points around it. The grip index is not reported.
    if (WithinPick(at, ToDevice(gl, centre)))
        return 1;
    for (int q = 0; q < 4; ++q)
        if (WithinPick(at, ToDevice(gl, At(q * kTwoPi / 4.0))))
            return 0;
    return 1;
}

short VcMarkupCircle::HighLightPoint(VcGL* gl) {
    if (!gl || !IsSelected())
        return 0;
    dvp::DvDC* dc = gl->GetHDC();
    if (!dc)
        return 0;
    // The four quarter points and the centre are drawn as grips, for an arc as well, whatever its
    // angles.
    VcPoint3D grips[5] = {At(0.0), At(kTwoPi / 4.0), At(kTwoPi / 2.0), At(3.0 * kTwoPi / 4.0),
                          centre};
    // The inverting mode lasts until the end of this method, which sets COPYPEN whatever mode was
    // active before.
    if (gl->model && gl->model->IsDocFile() == 1)
        dc->SetROP2(dvp::DV_R2_NOT);
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, VD_MRK_GRIP_YELLOW);
    dvp::DvPen* previous = dc->SelectPen(pen);
    for (VcPoint3D& g : grips) {
        const VcPoint2D d = ToDevice(gl, g);
        // Points that are not finite or lie far outside the device are skipped, because the
        // conversion to int needs a value in range.
        if (!std::isfinite(d.x) || !std::isfinite(d.y) || std::fabs(d.x) > 1e7 ||
            std::fabs(d.y) > 1e7)
            continue;
        const int x = static_cast<int>(std::lround(d.x)), y = static_cast<int>(std::lround(d.y));
        dc->Rectangle(x - 2, y - 2, x + 2, y + 2);
    }
    // The earlier pen is selected again before the new one is deleted, so the device context is
    // not left holding a deleted pen.
    dc->SelectPen(previous);
    dvp::DvDeleteObject(pen);
    dc->SetROP2(dvp::DV_R2_COPYPEN);
    return 0;
}

short VcMarkupCircle::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    PutPoint(f, "CP", centre);
    PutPoint(f, "NX", xAxis);
    PutPoint(f, "NY", yAxis);
    PutReal(f, "R", radius);
    // The record holds a full circle; an arc keeps its angles on two lines
    // that readers which do not know them skip.
    if (std::fabs(startAngle) > 1e-12 || std::fabs(endAngle - kTwoPi) > 1e-12) {
        PutReal(f, "SA", startAngle);
        PutReal(f, "EA", endAngle);
    }
    return 0;
}
