#include "redpen/VcMarkupGroup.h"

#include "corvane/VcGL.h"
#include "redpen/VcMarkupPolyLine.h"
#include "MarkupCommand.h"
#include "MarkupLines.h"

using namespace redpen::detail;

VcMarkupGroup::VcMarkupGroup() : VcMarkupEnt(VD_MRK_GROUP) {}

VcMarkupGroup::VcMarkupGroup(VS_ATTRIB attrib, short type) : VcMarkupEnt(type, attrib) {
    SetMBox();
}

VcMarkupGroup::~VcMarkupGroup() {
    unsigned int* pos = members.GetHeadPosition();
    while (pos)
        delete static_cast<VcEntity*>(members.GetNext(pos));
    members.RemoveAll();
}

short VcMarkupGroup::AddEntity(VcEntity* member) {
    if (!member)
        return 1;
    members.AddTail(member);
    VcMinMax box;
    member->GetMBox(&box);
    mbox.AddToMinMax(&box);
    return 0;
}

short VcMarkupGroup::SetMBox() {
    mbox.InitValue();
    unsigned int* pos = members.GetHeadPosition();
    while (pos) {
        VcMinMax box;
        static_cast<VcEntity*>(members.GetNext(pos))->GetMBox(&box);
        mbox.AddToMinMax(&box);
    }
    return 0;
}

short VcMarkupGroup::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

short VcMarkupGroup::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    PenKeep pen(gl);
    unsigned int* pos = members.GetHeadPosition();
    while (pos) {
        auto* member = static_cast<VcEntity*>(members.GetNext(pos));
        member->visible = visible;
        pen.Again();
        member->Draw(gl);
    }
    return 0;
}

short VcMarkupGroup::DrawBox(VcGL* gl) {
    if (!gl)
        return 1;
    PenKeep pen(gl);
    unsigned int* pos = members.GetHeadPosition();
    while (pos) {
        auto* member = static_cast<VcEntity*>(members.GetNext(pos));
        if (member->GetEntType() == VD_MRK_TEXT)
            continue;
        member->visible = visible;
        pen.Again();
        member->Draw(gl);
    }
    return 0;
}

short VcMarkupGroup::Transform(VcTMat& m) {
    unsigned int* pos = members.GetHeadPosition();
    while (pos)
        static_cast<VcEntity*>(members.GetNext(pos))->Transform(m);
    return SetMBox();
}

short VcMarkupGroup::SaveEntity(FILE* f) {
    if (SaveEntityType(f) == 1)
        return 1;
    SaveMarkupDB(f);
    SaveAttrib(f);
    // A plain group (the check markups) would come back empty from its bare
    // header: its members follow as records of their own, which readers that
    // do not know them take as stray lines.
    int written = 0;
    unsigned int* pos = members.GetHeadPosition();
    while (pos)
        written += VgIsMarkupType(static_cast<VcEntity*>(members.GetNext(pos))->GetEntType());
    PutInt(f, "NUM", 0);
    PutInt(f, "MEMBERS", written);
    pos = members.GetHeadPosition();
    while (pos) {
        auto* member = dynamic_cast<VcMarkupEnt*>(static_cast<VcEntity*>(members.GetNext(pos)));
        if (!member || !VgIsMarkupType(member->GetEntType()))
            continue;
        member->SaveEntity(f);
        std::fputs("MEMBER_END\n", f);
    }
    return 1;
}

// ---- complex markup -------------------------------------------------------------

VcMarkupComplex::VcMarkupComplex() = default;

VcMarkupComplex::VcMarkupComplex(VcList* points, VcPoint3D xAxis, VcPoint3D yAxis, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_GROUP) {
    if (!points || points->GetSize() < 2)
        return;
    unsigned int* pos = points->GetHeadPosition();
    while (pos)
        if (auto* p = static_cast<VcPoint3D*>(points->GetNext(pos)))
            keptPoints.AddTail(new VcPoint3D(*p));
    auto* first = static_cast<VcPoint3D*>(points->GetHead());
    pos = points->GetHeadPosition();
    points->GetNext(pos);
    auto* second = static_cast<VcPoint3D*>(points->GetAt(pos));
    const VcPoint3D p0 = first ? *first : VcPoint3D();
    const VcPoint3D p1 = second ? *second : VcPoint3D();
    const double r = p1 || p0;
    AddEntity(
        new VcMarkupCircle(r, 0.0, 6.283185307179586476925286766559, p0, xAxis, yAxis, attrib));
    delete static_cast<VcPoint3D*>(points->RemoveHead());
    const int n = points->GetSize();
    VcPoint3D normal = xAxis ^ yAxis;
    normal.UnitVec();
    if (n > 1) {
        auto* leader = new VcMarkupPolyLine(points, attrib, VD_MRK_LEADER);
        leader->arrowMode = VD_MRK_ARROW_FIRST;
        leader->normal = normal;
        AddEntity(leader);
    }
    if (CommandsOn()) {
        Command c("COMPLEX");
        c.Real(r).Point(p0).Point(xAxis).Point(yAxis).Int(n);
        pos = points->GetHeadPosition();
        while (pos)
            if (auto* p = static_cast<VcPoint3D*>(points->GetNext(pos)))
                c.Point(*p);
        commandText = c.Attrib(attrib).Done();
    }
}

VcMarkupComplex::~VcMarkupComplex() {
    unsigned int* pos = keptPoints.GetHeadPosition();
    while (pos)
        delete static_cast<VcPoint3D*>(keptPoints.GetNext(pos));
    keptPoints.RemoveAll();
}

short VcMarkupComplex::Transform(VcTMat& m) {
    unsigned int* pos = keptPoints.GetHeadPosition();
    while (pos)
        m.TransformPoint(static_cast<VcPoint3D*>(keptPoints.GetNext(pos)));
    return VcMarkupGroup::Transform(m);
}

short VcMarkupComplex::SaveEntity(FILE* f) {
    if (SaveEntityType(f) == 1)
        return 1;
    SaveMarkupDB(f);
    SaveAttrib(f);
    PutInt(f, "NUM", keptPoints.GetSize());
    unsigned int* pos = keptPoints.GetHeadPosition();
    while (pos)
        PutPoint(f, "PNT", *static_cast<VcPoint3D*>(keptPoints.GetNext(pos)));
    return 0;
}
