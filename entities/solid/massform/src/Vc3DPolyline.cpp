/*
 * Implements an open polyline and a closed polygon, two separate classes that each own a counted
 * array of points. Both fill, copy, free, box, compare and transform that array through the same
 * shared helpers, and refresh the box after a transform. They part ways in drawing, in picking,
 * where the polygon adds its closing edge, and in export, where only the polyline writes records:
 * one line per segment and then a composite curve that lists them.
 */
#include "massform/Vc3DPolyline.h"

#include <cstring>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VgLinePlane.h"
#include "massform/Vc3DLine.h"
#include "MfGeom.h"
#include "massform/MfIges.h"
#include "MfPoints.h"

namespace {

// Items of the composite curve's parameter lines: a line is ended when the
// next item would make it longer than this.
constexpr size_t kCompositeLine = 62;

} // namespace

// ---- Vc3DPolyline -----------------------------------------------------------

Vc3DPolyline::Vc3DPolyline() : Vc3DEntity(VD_3DPOLYLINE_TYPE) {}

Vc3DPolyline::Vc3DPolyline(uint32_t color) : Vc3DEntity(VD_3DPOLYLINE_TYPE) {
    SetColor(color);
}

// Reserves n points but sets no box, so the caller has to fill the points and then call SetMBox.
Vc3DPolyline::Vc3DPolyline(int n, uint32_t color) : Vc3DEntity(VD_3DPOLYLINE_TYPE) {
    SetColor(color);
    massform::detail::AllocPoints(num, points, n);
}

Vc3DPolyline::Vc3DPolyline(VS_3DPOLYLINE p, uint32_t color) : Vc3DEntity(VD_3DPOLYLINE_TYPE) {
    SetColor(color);
    massform::detail::SetPoints(num, points, p.count, p.points);
    SetMBox();
}

Vc3DPolyline::Vc3DPolyline(VS_3DPOLYLINE p, VS_ATTRIB attrib)
    : Vc3DEntity(VD_3DPOLYLINE_TYPE, attrib) {
    massform::detail::SetPoints(num, points, p.count, p.points);
    SetMBox();
}

Vc3DPolyline::Vc3DPolyline(int n, VcPoint3D* p, uint32_t color) : Vc3DEntity(VD_3DPOLYLINE_TYPE) {
    SetColor(color);
    massform::detail::SetPoints(num, points, n, p);
    SetMBox();
}

// The new object gets its own array, since each destructor frees the one it holds.
Vc3DPolyline::Vc3DPolyline(const Vc3DPolyline& other) : Vc3DEntity(other) {
    massform::detail::SetPoints(num, points, other.num, other.points);
}

Vc3DPolyline& Vc3DPolyline::operator=(const Vc3DPolyline& other) {
    // Without this test, self-assignment would hand SetPoints the very array it is replacing.
    if (this != &other) {
        Vc3DEntity::operator=(other);
        massform::detail::SetPoints(num, points, other.num, other.points);
    }
    return *this;
}

Vc3DPolyline::~Vc3DPolyline() {
    massform::detail::FreePoints(num, points);
}

short Vc3DPolyline::SetMBox() {
    massform::detail::BoxPoints(mbox, num, points);
    return 0;
}

// Returns 1 without a view; otherwise the view's own result is passed on. The record borrows the
// points for the length of the call.
short Vc3DPolyline::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    VS_3DPOLYLINE record{num, points};
    return gl->Draw3DPolyline(record);
}

// Unlike the line and ellipse, this ignores both the tolerance and the flag. A null or differently
// typed entity gives 1; otherwise the result is that of ComparePoints.
int32_t Vc3DPolyline::IsSame(VcEntity* other, VcGL*, double, unsigned char) {
    auto* o = dynamic_cast<Vc3DPolyline*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::ComparePoints(num, points, o->num, o->points);
}

short Vc3DPolyline::Transform(VcTMat& m) {
    massform::detail::TransformPoints(m, num, points);
    SetMBox();
    return 0;
}

short Vc3DPolyline::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (!gl || num < 1 || !points)
        return 1;
    return gl->PickPointFromPoly(mode, p, VS_3DPOLYLINE{num, points}, out);
}

short Vc3DPolyline::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Polyline[%d]\r\n", int(GetID()));
    massform::detail::DescribePoints(t, num, points);
    return massform::detail::EmitProperty(gl, text, t);
}

// Writes the segments first, because the composite record has to name them by the numbers their
// writes return. Four points give three lines numbered, say, 1, 3 and 5, and then the parameters
// 102,3,1,3,5;
uint32_t Vc3DPolyline::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                    const char* status, uint32_t) {
    if (num < 2 || !points)
        return 0;
    // Every point is tested before the first write; stopping halfway would leave segments in the
    // files with no composite to own them.
    for (int i = 0; i < num; ++i)
        if (!massform::detail::Finite(points[i]))
            return 0;
    std::vector<uint32_t> members;
    members.reserve(size_t(num - 1));
    // The segments take the polyline's colour and a solid line font.
    const short colour = VgGetEntColor(this);
    const short solid = VgIgesLineFont(0);
    for (int i = 0; i + 1 < num; ++i)
        members.push_back(Vc3DLine::WriteIgesLine(dir, param, dirSeq, paramSeq, points[i],
                                                  points[i + 1], solid, colour,
                                                  massform::kIgesDependentStatus));
    massform::IgesLines lines;
    lines.Pack("102,", kCompositeLine);
    lines.Pack(massform::Int(num - 1) + ",", kCompositeLine);
    // Commas separate the members and the last one takes the semicolon that ends the record. The
    // num test above guarantees at least one member.
    for (size_t i = 0; i < members.size(); ++i)
        lines.Pack(massform::Int(members[i]) + (i + 1 < members.size() ? "," : ";"),
                   kCompositeLine);
    massform::IgesEntry entry = massform::EntryOf(this, 102, "POLYLINE", status);
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

// Sums the distances between neighbours and adds no closing edge: (0,0,0), (3,0,0), (3,4,0) give 3
// + 4 = 7. A null array or fewer than two points gives 0.
unsigned Vc3DPolyline::CalcLength(double, double& length) {
    length = 0.0;
    for (int i = 1; points && i < num; ++i)
        length += points[i] || points[i - 1];
    return 0;
}

// ---- Vc3DPolygon ------------------------------------------------------------

Vc3DPolygon::Vc3DPolygon(uint32_t color) : Vc3DEntity(VD_3DPOLYGON_TYPE) {
    SetColor(color);
}

Vc3DPolygon::Vc3DPolygon(VS_3DPOLYLINE p, uint32_t color) : Vc3DEntity(VD_3DPOLYGON_TYPE) {
    SetColor(color);
    massform::detail::SetPoints(num, points, p.count, p.points);
    SetMBox();
}

// The points are stored as given, with no closing point added; Pick adds one to a copy when it
// needs it.
Vc3DPolygon::Vc3DPolygon(VS_3DPOLYLINE p, VS_ATTRIB attrib)
    : Vc3DEntity(VD_3DPOLYGON_TYPE, attrib) {
    massform::detail::SetPoints(num, points, p.count, p.points);
    SetMBox();
}

Vc3DPolygon::Vc3DPolygon(int n, VcPoint3D* p, uint32_t color) : Vc3DEntity(VD_3DPOLYGON_TYPE) {
    SetColor(color);
    massform::detail::SetPoints(num, points, n, p);
    SetMBox();
}

Vc3DPolygon::Vc3DPolygon(const Vc3DPolygon& other) : Vc3DEntity(other) {
    massform::detail::SetPoints(num, points, other.num, other.points);
}

Vc3DPolygon& Vc3DPolygon::operator=(const Vc3DPolygon& other) {
    // As in the polyline, the array must not be replaced from itself.
    if (this != &other) {
        Vc3DEntity::operator=(other);
        massform::detail::SetPoints(num, points, other.num, other.points);
    }
    return *this;
}

Vc3DPolygon::~Vc3DPolygon() {
    massform::detail::FreePoints(num, points);
}

short Vc3DPolygon::SetMBox() {
    massform::detail::BoxPoints(mbox, num, points);
    return 0;
}

short Vc3DPolygon::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    VS_3DPOLYLINE record{num, points};
    return gl->Draw3DPolygon(record, 0);
}

int32_t Vc3DPolygon::IsSame(VcEntity* other, VcGL*, double, unsigned char) {
    auto* o = dynamic_cast<Vc3DPolygon*>(other);
    if (!o || o->GetEntType() != GetEntType())
        return 1;
    return massform::detail::ComparePoints(num, points, o->num, o->points);
}

short Vc3DPolygon::Transform(VcTMat& m) {
    massform::detail::TransformPoints(m, num, points);
    SetMBox();
    return 0;
}

short Vc3DPolygon::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    // Also protects the copy below, which reads num points from the array.
    if (!gl || num < 1 || !points)
        return 1;
    // The outline is drawn closed, so its closing edge picks as well.
    std::vector<VcPoint3D> closed(points, points + num);
    // With two points the closing edge would only retrace the first one. A triangle becomes four
    // points, the last equal to the first.
    if (num > 2)
        closed.push_back(points[0]);
    // closed is destroyed on return, so its points are valid only during this call.
    return gl->PickPointFromPoly(mode, p, VS_3DPOLYLINE{int(closed.size()), closed.data()}, out);
}

short Vc3DPolygon::GetProperty(VcGL* gl, VcString* text) {
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Polygon\r\n");
    massform::detail::DescribePoints(t, num, points);
    return massform::detail::EmitProperty(gl, text, t);
}

// A polygon writes no record and leaves both sequence numbers as they were; 0 is also what the
// other exports here return when they write nothing.
uint32_t Vc3DPolygon::ExportToIges(FILE*, FILE*, uint32_t&, uint32_t&, const char*, uint32_t) {
    return 0;
}
