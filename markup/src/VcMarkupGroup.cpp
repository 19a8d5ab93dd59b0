/*
 * Keeps a list of member entities and treats them as one markup that is drawn, moved, boxed and
 * saved together. The group owns its members and deletes them, and its box is the union of theirs,
 * grown by AddEntity and rebuilt after a transform. VcMarkupComplex makes a circle and a leader
 * from a list of points and keeps its own copies of those points for saving.
 */
#include "redpen/VcMarkupGroup.h"

#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "redpen/VcMarkupPolyLine.h"
#include "MarkupCommand.h"
#include "MarkupLines.h"

using namespace redpen::detail;

VcMarkupGroup::VcMarkupGroup() : VcMarkupEnt(VD_MRK_GROUP) {}

VcMarkupGroup::VcMarkupGroup(VS_ATTRIB attrib, short type) : VcMarkupEnt(type, attrib) {
    // There are no members yet, so this just puts the box in its start state, from which AddEntity
    // grows it.
    SetMBox();
}

VcMarkupGroup::~VcMarkupGroup() {
    VgForEach<VcEntity>(members, [](VcEntity* member) { delete member; });
    members.RemoveAll();
}

short VcMarkupGroup::AddEntity(VcEntity* member) {
    if (!member)
        return 1;
    // From here the group's destructor deletes the member, so it must come from new and belong to
    // no other group.
    members.AddTail(member);
    VcMinMax box;
    member->GetMBox(&box);
    mbox.AddToMinMax(&box);
    return 0;
}

short VcMarkupGroup::SetMBox() {
    // Starts afresh because growing cannot shrink: a member at x 0 to 10 moved by 100 would leave
    // 0 to 110 instead of 100 to 110.
    mbox.InitValue();
    VgForEach<VcEntity>(members, [&](VcEntity* member) {
        VcMinMax box;
        member->GetMBox(&box);
        mbox.AddToMinMax(&box);
    });
    return 0;
}

short VcMarkupGroup::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

short VcMarkupGroup::DrawMembers(VcGL* gl, bool texts) {
    if (!gl)
        return 1;
    PenKeep pen(gl);
    VgForEach<VcEntity>(members, [&](VcEntity* member) {
        if (!texts && member->GetEntType() == VD_MRK_TEXT)
            return;
        member->visible = visible;
        // An earlier member may have changed the pen, so each one starts from the pen the group
        // was given.
        pen.Again();
        member->Draw(gl);
    });
    return 0;
}

short VcMarkupGroup::Draw(VcGL* gl) {
    return DrawMembers(gl, true);
}

short VcMarkupGroup::DrawBox(VcGL* gl) {
    return DrawMembers(gl, false);
}

short VcMarkupGroup::Transform(VcTMat& m) {
    VgForEach<VcEntity>(members, [&](VcEntity* member) { member->Transform(m); });
    return SetMBox();
}

short VcMarkupGroup::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    // A plain group (the check markups) would come back empty from its bare
    // header: its members follow as records of their own, which readers that
    // do not know them take as stray lines.
    std::vector<VcMarkupEnt*> written;
    // Collected first because the count is written ahead of the records; members that are not
    // markups are left out of both.
    VgForEach<VcEntity>(members, [&](VcEntity* member) {
        auto* markup = dynamic_cast<VcMarkupEnt*>(member);
        if (markup && VgIsMarkupType(markup->GetEntType()))
            written.push_back(markup);
    });
    PutInt(f, "NUM", 0);
    PutInt(f, "MEMBERS", static_cast<long long>(written.size()));
    for (VcMarkupEnt* member : written) {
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
    // Has to run before RemoveHead below, so that the copies include the centre point.
    VgForEach<VcPoint3D>(*points, [&](VcPoint3D* p) {
        if (p)
            keptPoints.AddTail(new VcPoint3D(*p));
    });
    auto* first = static_cast<VcPoint3D*>(points->GetHead());
    unsigned int* pos = points->GetHeadPosition();
    points->GetNext(pos);
    auto* second = static_cast<VcPoint3D*>(points->GetAt(pos));
    const VcPoint3D p0 = first ? *first : VcPoint3D();
    const VcPoint3D p1 = second ? *second : VcPoint3D();
    const double r = p1 || p0;
    AddEntity(
        new VcMarkupCircle(r, 0.0, 6.283185307179586476925286766559, p0, xAxis, yAxis, attrib));
    // Takes the centre out of the caller's list and deletes it, so the points must come from new.
    // The leader then starts on the circle: four points give a circle and a leader through the
    // last three, while two give the circle alone.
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
        VgForEach<VcPoint3D>(*points, [&](VcPoint3D* p) {
            if (p)
                c.Point(*p);
        });
        commandText = c.Attrib(attrib).Done();
    }
}

VcMarkupComplex::~VcMarkupComplex() {
    VgForEach<VcPoint3D>(keptPoints, [](VcPoint3D* p) { delete p; });
    keptPoints.RemoveAll();
}

short VcMarkupComplex::Transform(VcTMat& m) {
    VgForEach<VcPoint3D>(keptPoints, [&](VcPoint3D* p) { m.TransformPoint(p); });
    return VcMarkupGroup::Transform(m);
}

short VcMarkupComplex::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    PutInt(f, "NUM", keptPoints.GetSize());
    VgForEach<VcPoint3D>(keptPoints, [&](VcPoint3D* p) { PutPoint(f, "PNT", *p); });
    return 0;
}
