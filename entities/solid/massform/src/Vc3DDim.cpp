#include "massform/Vc3DDim.h"

#include <initializer_list>
#include <utility>

#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DText.h"
#include "MfDim.h"
#include "MfGeom.h"

namespace {

// Position codes of the notes the data constructors make.
constexpr short kNoteMiddle = 5;
constexpr short kNoteBottomCentre = 2;
constexpr short kNoteBottomRight = 3;

short Describe(VcGL* gl, VcString* text, const char* kind) {
    VcString t;
    VcEntity::AddBuffer(t, "\r\n");
    VcEntity::AddBuffer(t, "Entity Type: %s\r\n", kind);
    return massform::detail::EmitProperty(gl, text, t);
}

// The kinds' names in their property text.
constexpr const char* kLinear = "3D Linear Dimension";
constexpr const char* kAngle = "3D Angle Dimension";
constexpr const char* kDia = "3D Diameter Dimension";
constexpr const char* kRad = "3D Radius Dimension";
constexpr const char* kOrdinate = "3D Ordinate Dimension";

VS_ATTRIB LeaderAttrib(short lineType, uint32_t color) {
    return VS_ATTRIB{lineType, 0.0, color};
}

// The diameter's and the radius's members after the note: a leader from
// each tip to its end in the record's plane, then the line from `from` to
// `to`.
template <class Record>
void AddRoundMembers(VcGroup& g, const Record& d, short lineType, short arrowType,
                     std::initializer_list<std::pair<VcPoint3D, VcPoint3D>> leaders, VcPoint3D from,
                     VcPoint3D to) {
    const VS_ATTRIB a = LeaderAttrib(lineType, d.color);
    for (const auto& [tip, end] : leaders)
        g.AddTail(
            massform::detail::MakeStraightLeader(arrowType, d.arrowHeight, tip, end, a, d.normal));
    g.AddTail(new Vc3DLine(from, to, a));
}

} // namespace

Vc3DDimGroup::Vc3DDimGroup(short type, const char* kind, short lineType, uint32_t color)
    : VcGroup(type, lineType, 0.0, color), kind_(kind) {}

short Vc3DDimGroup::GetProperty(VcGL* gl, VcString* text) {
    return Describe(gl, text, kind_);
}

// ---- linear -----------------------------------------------------------------

Vc3DDimLinear::Vc3DDimLinear(uint32_t color, short lineType)
    : Vc3DDimGroup(VD_3DDIMLINEAR_TYPE, kLinear, lineType, color) {}

Vc3DDimLinear::Vc3DDimLinear(const VS_DIM_LIN_3D* d, const VS_DIM_TXT_3D* t, uint32_t color,
                             short lineType, short arrowType)
    : Vc3DDimGroup(VD_3DDIMLINEAR_TYPE, kLinear, lineType, color), Vc3DDimData(d, t) {
    AddTail(massform::detail::MakeDimNote(t, kNoteMiddle));
    if (!d)
        return;
    const VS_ATTRIB a = LeaderAttrib(lineType, d->color);
    const VcPoint3D n = massform::detail::Unit((d->secondPoint - d->firstPoint) ^
                                               (d->firstWitnessEnd - d->firstPoint));
    AddTail(massform::detail::MakeStraightLeader(arrowType, d->arrowHeight, d->firstArrowTip,
                                                 d->dimLinePoint, a, n));
    AddTail(massform::detail::MakeStraightLeader(arrowType, d->arrowHeight, d->secondArrowTip,
                                                 d->dimLinePoint, a, n));
    VcPoint3D p1 = d->firstPoint, w1 = d->firstWitnessEnd;
    VcPoint3D p2 = d->secondPoint, w2 = d->secondWitnessEnd;
    AddTail(new Vc3DLine(p1, w1, d->color));
    AddTail(new Vc3DLine(p2, w2, d->color));
    if (d->extensionKind >= 1 && d->extensionKind <= 4) {
        VcPoint3D tip = d->secondArrowTip, end = d->extensionEnd;
        AddTail(new Vc3DLine(tip, end, d->color));
    }
}

short Vc3DDimLinear::Transform(VcTMat& m) {
    VcGroup::Transform(m);
    SetMBox();
    return 0;
}

// ---- angular ----------------------------------------------------------------

Vc3DDimAngle::Vc3DDimAngle(uint32_t color, short lineType)
    : Vc3DDimGroup(VD_3DDIMANGLE_TYPE, kAngle, lineType, color) {}

Vc3DDimAngle::Vc3DDimAngle(const VS_DIM_ANG_3D* d, const VS_DIM_TXT_3D* t, uint32_t color,
                           short lineType, short arrowType)
    : Vc3DDimGroup(VD_3DDIMANGLE_TYPE, kAngle, lineType, color), Vc3DDimData(d, t) {
    AddTail(massform::detail::MakeDimNote(t, kNoteBottomCentre));
    if (!d)
        return;
    vertex = d->vertex;
    radius = d->radius;
    const VS_ATTRIB a = LeaderAttrib(lineType, d->color);
    VcPoint3D n = massform::detail::Unit((d->secondWitnessEnd - d->secondWitnessStart) ^
                                         (d->firstWitnessEnd - d->firstWitnessStart));
    VcPoint3D reversed = n * -1.0;
    const VcPoint3D tips[2] = {d->firstArrowTip, d->secondArrowTip};
    VcPoint3D* normals[2] = {&n, &reversed};
    for (int i = 0; i < 2; ++i) {
        VcPoint3D points[2] = {tips[i], d->leaderTail};
        auto* leader = new Vc3DLeader(arrowType, d->arrowHeight, d->arrowHeight / 4.0,
                                      VS_3DPOLYLINE{2, points}, 1, VD_LEADER_END_TAIL, d->radius,
                                      d->vertex, a, normals[i]);
        leader->MakeAproxPoly(d->arcTolerance);
        leader->SetMBox();
        AddTail(leader);
    }
    VcPoint3D s1 = d->firstWitnessStart, e1 = d->firstWitnessEnd;
    VcPoint3D s2 = d->secondWitnessStart, e2 = d->secondWitnessEnd;
    AddTail(new Vc3DLine(s1, e1, a));
    AddTail(new Vc3DLine(s2, e2, a));
}

short Vc3DDimAngle::Transform(VcTMat& m) {
    VcGroup::Transform(m);
    m.TransformPoint(&vertex);
    VcPoint3D unit(1.0, 0.0, 0.0);
    m.RotateVector(&unit);
    radius *= unit.GetLength();
    SetMBox();
    return 0;
}

// ---- diameter ---------------------------------------------------------------

Vc3DDimDia::Vc3DDimDia(uint32_t color, short lineType)
    : Vc3DDimGroup(VD_3DDIMDIA_TYPE, kDia, lineType, color) {}

Vc3DDimDia::Vc3DDimDia(const VS_DIM_DIA_3D* d, const VS_DIM_TXT_3D* t, uint32_t color,
                       short lineType, short arrowType)
    : Vc3DDimGroup(VD_3DDIMDIA_TYPE, kDia, lineType, color), Vc3DDimData(d, t) {
    AddTail(massform::detail::MakeDimNote(t, kNoteBottomRight));
    if (d)
        AddRoundMembers(
            *this, *d, lineType, arrowType,
            {{d->firstArrowTip, d->firstLeaderEnd}, {d->secondArrowTip, d->secondLeaderEnd}},
            d->firstArrowTip, d->secondArrowTip);
}

// ---- radius -----------------------------------------------------------------

Vc3DDimRad::Vc3DDimRad(uint32_t color, short lineType)
    : Vc3DDimGroup(VD_3DDIMRAD_TYPE, kRad, lineType, color) {}

Vc3DDimRad::Vc3DDimRad(const VS_DIM_RAD_3D* d, const VS_DIM_TXT_3D* t, uint32_t color,
                       short lineType, short arrowType)
    : Vc3DDimGroup(VD_3DDIMRAD_TYPE, kRad, lineType, color), Vc3DDimData(d, t) {
    AddTail(massform::detail::MakeDimNote(t, kNoteBottomRight));
    if (d)
        AddRoundMembers(*this, *d, lineType, arrowType, {{d->arrowTip, d->leaderEnd}}, d->center,
                        d->arrowTip);
}

// ---- ordinate, point --------------------------------------------------------

Vc3DDimOrdinate::Vc3DDimOrdinate(uint32_t color, short lineType)
    : Vc3DDimGroup(VD_3DDIMORDINATE_TYPE, kOrdinate, lineType, color) {}

Vc3DDimPoint::Vc3DDimPoint(uint32_t color, short lineType)
    : VcGroup(VD_3DDIMPOINT_TYPE, lineType, 0.0, color) {}
Vc3DDimPoint::~Vc3DDimPoint() = default;

// ---- IGES -------------------------------------------------------------------

uint32_t Vc3DDimLinear::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                     const char* status, uint32_t) {
    const massform::detail::DimPointers m =
        massform::detail::WriteDimMembers(*this, dir, param, dirSeq, paramSeq, false);
    massform::IgesLines lines;
    lines.Line({"216,", massform::Int(m.note) + ",", massform::Int(m.leaders[0]) + ",",
                massform::Int(m.leaders[1]) + ",", massform::Int(m.witnesses[0]) + ",",
                massform::Int(m.witnesses[1]) + ";"});
    return massform::detail::WriteDimRecord(*this, 216, "D_LINEAR", status, lines, dir, param,
                                            dirSeq, paramSeq);
}

uint32_t Vc3DDimAngle::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                    const char* status, uint32_t) {
    const massform::detail::DimPointers m =
        massform::detail::WriteDimMembers(*this, dir, param, dirSeq, paramSeq, true);
    massform::IgesLines lines;
    lines.Line({"202,", massform::Int(m.note) + ",", massform::Int(m.witnesses[0]) + ",",
                massform::Int(m.witnesses[1]) + ","});
    lines.Line({massform::Real(vertex.x) + ",", massform::Real(vertex.y) + ",",
                massform::Real(radius) + ",", massform::Int(m.leaders[0]) + ",",
                massform::Int(m.leaders[1]) + ";"});
    return massform::detail::WriteDimRecord(*this, 202, "D_ANGLE", status, lines, dir, param,
                                            dirSeq, paramSeq);
}

uint32_t Vc3DDimDia::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t) {
    const massform::detail::DimPointers m =
        massform::detail::WriteDimMembers(*this, dir, param, dirSeq, paramSeq, false);
    massform::IgesLines lines;
    lines.Line({"206,", massform::Int(m.note) + ",", massform::Int(m.leaders[0]) + ",",
                massform::Int(m.leaders[1]) + ",", massform::Real(0.0) + ",",
                massform::Real(0.0) + ";"});
    return massform::detail::WriteDimRecord(*this, 206, "D_DIA", status, lines, dir, param, dirSeq,
                                            paramSeq);
}

uint32_t Vc3DDimRad::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t) {
    const massform::detail::DimPointers m =
        massform::detail::WriteDimMembers(*this, dir, param, dirSeq, paramSeq, false);
    massform::IgesLines lines;
    lines.Line({"222,", massform::Int(m.note) + ",", massform::Int(m.lastLeader) + ",",
                massform::Real(0.0) + ",", massform::Real(0.0) + ";"});
    return massform::detail::WriteDimRecord(*this, 222, "D_RADIUS", status, lines, dir, param,
                                            dirSeq, paramSeq);
}

uint32_t Vc3DDimOrdinate::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                       const char* status, uint32_t) {
    const massform::detail::DimPointers m =
        massform::detail::WriteDimMembers(*this, dir, param, dirSeq, paramSeq, false);
    massform::IgesLines lines;
    const uint32_t line = m.lastLeader ? m.lastLeader : m.lastWitness;
    lines.Line({"218,", massform::Int(m.note) + ",", massform::Int(line) + ";"});
    return massform::detail::WriteDimRecord(*this, 218, "D_ORD", status, lines, dir, param, dirSeq,
                                            paramSeq);
}
