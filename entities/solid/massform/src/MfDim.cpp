#include "MfDim.h"

#include <cstring>

#include "massform/Vc3DArc.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DText.h"
#include "MfConic.h"
#include "MfGeom.h"

namespace massform::detail {

Vc3DText* MakeDimNote(const VS_DIM_TXT_3D* note, short pos) {
    if (!note)
        return nullptr;
    char text[sizeof note->text];
    std::memcpy(text, note->text, sizeof text);
    text[sizeof text - 1] = '\0';
    VcPoint3D u = note->uAxis, v = note->vAxis;
    return new Vc3DText(text, pos, note->origin, note->height, note->widthFactor, note->slant,
                        note->rotation, double(note->gap), &u, &v, note->color, 0, -1, 0);
}

Vc3DLeader* MakeStraightLeader(short arrowType, double h, VcPoint3D tip, VcPoint3D tail,
                               VS_ATTRIB attrib, VcPoint3D normal) {
    VcPoint3D points[2] = {tip, tail};
    return new Vc3DLeader(arrowType, h, h / 4.0, VS_3DPOLYLINE{2, points}, 0, 0, 0.0, VcPoint3D(),
                          attrib, &normal);
}

namespace {

// A witness line S to F with its gap: three points from X = S - (F - S) / 2
// in the plane through X parallel to the model's xy plane.
uint32_t WriteWitnessLine(Vc3DLine& line, FILE* dir, FILE* param, uint32_t& dirSeq,
                          uint32_t& paramSeq, const char* status) {
    const VcPoint3D s = line.startPt, f = line.endPt;
    if (!Finite(s) || !Finite(f))
        return 0;
    const VcPoint3D x = s * 1.5 - f * 0.5;
    VcTMat toPlane;
    const uint32_t matrix = WriteFrameMatrix(dir, param, dirSeq, paramSeq, x, VcPoint3D(1, 0, 0),
                                             VcPoint3D(0, 1, 0), &toPlane);
    const VcPoint3D px = x * toPlane, ps = s * toPlane, pf = f * toPlane;
    IgesLines lines;
    lines.Line({"106,", "1,", "3,", Real(px.z) + ","});
    lines.Line({Real(px.x) + ",", Real(px.y) + ","});
    lines.Line({Real(ps.x) + ",", Real(ps.y) + ","});
    lines.Line({Real(pf.x) + ",", Real(pf.y) + ";"});
    IgesEntry entry = EntryOf(&line, 106, "WITLINE", status);
    entry.matrix = matrix;
    entry.form = 40;
    return WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

// An arc leader written as the one segment between its arc's ends.
uint32_t WriteAngularLeader(Vc3DLeader& leader, Vc3DArc& arc, int endFlag, FILE* dir, FILE* param,
                            uint32_t& dirSeq, uint32_t& paramSeq, const char* status) {
    const VcPoint3D normal = Unit(arc.xAxis ^ arc.yAxis);
    const VcPoint3D first = arc.center + arc.xAxis * arc.radius;
    const VcPoint3D p = first.Rotate(arc.center, normal, arc.startAngle);
    const VcPoint3D q = first.Rotate(arc.center, normal, arc.endAngle);
    VcTMat toPlane;
    const uint32_t matrix = WriteFrameMatrix(dir, param, dirSeq, paramSeq, p, VcPoint3D(1, 0, 0),
                                             VcPoint3D(0, 1, 0), &toPlane);
    const VcPoint3D head = (endFlag == VD_LEADER_END_TAIL ? p : q) * toPlane;
    const VcPoint3D tail = (endFlag == VD_LEADER_END_TAIL ? q : p) * toPlane;
    IgesLines lines;
    lines.Line({"214,", "1,", Real(leader.arrowHeight) + ",", Real(leader.arrowWidth) + ",",
                Real(0.0) + ","});
    lines.Line({Real(head.x) + ",", Real(head.y) + ","});
    lines.Line({Real(tail.x) + ",", Real(tail.y) + ";"});
    IgesEntry entry = EntryOf(&leader, 214, "LEADER", status);
    entry.matrix = matrix;
    entry.form = Vc3DLeader::IgesForm(leader.arrowType);
    return WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

} // namespace

uint32_t WriteWitnessGroup(VcGroup& group, FILE* dir, FILE* param, uint32_t& dirSeq,
                           uint32_t& paramSeq, const char* status) {
    uint32_t last = 0;
    unsigned int* pos = group.children.GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(group.children.GetNext(pos));
        if (e->GetEntType() != VD_3DLINE_TYPE)
            continue;
        auto* line = dynamic_cast<Vc3DLine*>(e);
        if (const uint32_t p =
                line ? WriteWitnessLine(*line, dir, param, dirSeq, paramSeq, status) : 0)
            last = p;
    }
    return last;
}

DimPointers WriteDimMembers(VcGroup& dim, FILE* dir, FILE* param, uint32_t& dirSeq,
                            uint32_t& paramSeq, bool angular) {
    DimPointers d;
    bool firstLeader = true;
    unsigned int* pos = dim.children.GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(dim.children.GetNext(pos));
        switch (e->GetEntType()) {
        case VD_3DDIMTEXT_TYPE: {
            const uint32_t p =
                e->ExportToIges(dir, param, dirSeq, paramSeq, kIgesDependentStatus, 0);
            if (p)
                d.note = p;
            break;
        }
        case VD_3DLEADER_TYPE: {
            auto* leader = dynamic_cast<Vc3DLeader*>(e);
            auto* arc = leader && angular ? dynamic_cast<Vc3DArc*>(leader->line) : nullptr;
            uint32_t p = 0;
            if (arc) {
                const int flag = firstLeader ? VD_LEADER_END_TAIL : VD_LEADER_END_HEAD;
                if (Finite(arc->center) && Finite(arc->xAxis) && Finite(arc->yAxis) &&
                    Finite({arc->radius, arc->startAngle, arc->endAngle}))
                    p = WriteAngularLeader(*leader, *arc, flag, dir, param, dirSeq, paramSeq,
                                           kIgesAnnotationStatus);
            } else {
                p = e->ExportToIges(dir, param, dirSeq, paramSeq, kIgesAnnotationStatus, 0);
            }
            firstLeader = false;
            if (!p)
                break;
            d.lastLeader = p;
            if (d.leaderCount < 2)
                d.leaders[d.leaderCount++] = p;
            break;
        }
        case VD_WITNESS_GROUP_TYPE: {
            auto* group = dynamic_cast<VcGroup*>(e);
            const uint32_t p = group ? WriteWitnessGroup(*group, dir, param, dirSeq, paramSeq,
                                                         kIgesAnnotationStatus)
                                     : 0;
            if (!p)
                break;
            d.lastWitness = p;
            if (d.witnessCount < 2)
                d.witnesses[d.witnessCount++] = p;
            break;
        }
        default:
            break;
        }
    }
    return d;
}

uint32_t WriteDimRecord(VcGroup& dim, int type, const char* label, const char* status,
                        const IgesLines& lines, FILE* dir, FILE* param, uint32_t& dirSeq,
                        uint32_t& paramSeq) {
    IgesEntry entry = EntryOf(&dim, type, label, status);
    return WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

} // namespace massform::detail
