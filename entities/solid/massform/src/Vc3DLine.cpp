/*
 * Keeps a straight segment as two end points plus a two-point polyline that mirrors them. The
 * constructors that take points and Transform rebuild that polyline and then the box, so any new
 * code that moves an end must do the same. Export goes through WriteIgesLine, which works on bare
 * points and so also serves callers that have no line object.
 */
#include "massform/Vc3DLine.h"

#include "MfGeom.h"
#include "massform/MfIges.h"

Vc3DLine::Vc3DLine() : VcCurve(VD_3DLINE_TYPE) {}

Vc3DLine::Vc3DLine(VcPoint3D& start, VcPoint3D& end, uint32_t color)
    : VcCurve(VD_3DLINE_TYPE), startPt(start), endPt(end) {
    SetColor(color);
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
}

Vc3DLine::Vc3DLine(VcPoint3D& start, VcPoint3D& end, VS_ATTRIB attrib)
    : VcCurve(VD_3DLINE_TYPE, attrib), startPt(start), endPt(end) {
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
}

Vc3DLine::~Vc3DLine() = default;

// The ends are compared in order and without a tolerance, so the same segment stored in reverse
// differs at both ends. The 1 for a null or other type of entity is distinct from both bits.
int32_t Vc3DLine::IsSame(VcEntity* other, VcGL*, double, unsigned char flag) {
    auto* o = dynamic_cast<Vc3DLine*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::DifferenceWord(
        {{startPt != o->startPt, 2048}, {endPt != o->endPt, 4096}}, flag);
}

short Vc3DLine::Transform(VcTMat& m) {
    m.TransformPoint(&startPt);
    m.TransformPoint(&endPt);
    MakeAproxPoly(massform::detail::kCoarseLod);
    SetMBox();
    return 0;
}

short Vc3DLine::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Line\r\n");
    AddBuffer(t, "    Start Point: (%.3f, %.3f, %.3f)\r\n", startPt.x, startPt.y, startPt.z);
    AddBuffer(t, "    End Point: (%.3f, %.3f, %.3f)\r\n", endPt.x, endPt.y, endPt.z);
    return massform::detail::EmitProperty(gl, text, t);
}

// Either pointer may be null when the caller wants just one end.
short Vc3DLine::Get3DLine(VcPoint3D* start, VcPoint3D* end) {
    if (start)
        *start = startPt;
    if (end)
        *end = endPt;
    return 0;
}

// Makes no check of the coordinates; callers must reject non-finite points before calling.
uint32_t Vc3DLine::WriteIgesLine(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                 const VcPoint3D& start, const VcPoint3D& end, short lineFont,
                                 short colour, const char* status) {
    massform::IgesEntry entry;
    entry.type = 110;
    entry.lineFont = lineFont;
    entry.colour = colour;
    entry.status = status;
    entry.label = "LINE";
    massform::IgesLines lines;
    lines.Line({"110,", massform::Real(start.x) + ",", massform::Real(start.y) + ",",
                massform::Real(start.z) + ","});
    lines.Line(
        {massform::Real(end.x) + ",", massform::Real(end.y) + ",", massform::Real(end.z) + ";"});
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

uint32_t Vc3DLine::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    if (!massform::detail::Finite(startPt) || !massform::detail::Finite(endPt))
        return 0;
    return WriteIgesLine(dir, param, dirSeq, paramSeq, startPt, endPt, VgGetEntType(this),
                         VgGetEntColor(this), status);
}

// The tolerance is ignored because two points describe a segment exactly.
short Vc3DLine::MakeAproxPoly(double) {
    AllocPoly(2);
    poly.points[0] = startPt;
    poly.points[1] = endPt;
    return 0;
}

unsigned Vc3DLine::CalcLength(double, double& length) {
    // || is the point class's own operator and gives the distance between the two points, not a
    // logical value.
    length = endPt || startPt;
    return 0;
}

// t is not clamped: from (0,0,0) to (10,0,0), 0.3 gives (3,0,0) and 1.5 gives (15,0,0), beyond the
// end.
short Vc3DLine::GetAtPt(double t, double& x, double& y, double& z) {
    const VcPoint3D p = startPt + (endPt - startPt) * t;
    x = p.x;
    y = p.y;
    z = p.z;
    return 0;
}
