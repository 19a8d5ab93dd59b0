/*
 * Implements a composite entity: it owns a list of child entities and answers most operations by
 * passing the call to them in list order. Drawing, box computation and the file writers skip
 * children whose visible flag is not 1. The attribute setters push the new values down to the
 * children and raise ownAttrib, which later tells the draw methods to stop setting a pen per
 * child. The writers that return a result stop at the first failing child. The box in mbox is
 * cached, so it is only as fresh as the last SetMBox or added child.
 */
#include "corvane/VcGroup.h"

#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgIgesPack.h"
#include "VcGLBridge.h"
#include "VcPickKinds.h"
#include "VgDeviceInt.h"
#include "VgDvmOut.h"

namespace {

// Groups draw, box and write their shown members only.
bool Shown(const VcEntity* e) {
    // The test is for exactly 1, so a visible value of 2 hides a child just as 0 does.
    return e->visible == 1;
}

// The visible children's writers in turn; the first failure ends the walk
// and is the group's result, so a full disk is never reported as written.
template <class Write> short EachShownChild(const VcList& children, Write write) {
    // Starting at 0 makes a group without visible children a success. If three children would
    // return 0, 5 and 0, the third is not called and the group returns 5.
    short result = 0;
    VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) {
        result = write(e);
        return result == 0;
    });
    return result;
}

} // namespace

VcGroup::VcGroup() : Vc3DEntity(VD_GROUP_TYPE) {}

VcGroup::VcGroup(short type) : Vc3DEntity(type) {}

// The list is still empty here, so SetAttrib only stores the group's own attributes and sets
// ownAttrib to 1.
VcGroup::VcGroup(short type, short lineType, double width, uint32_t color) : Vc3DEntity(type) {
    SetAttrib(lineType, width, color);
}

// The group owns its children: each must come from new and sit in one group only, or it is deleted
// twice. RemoveAll frees just the list's nodes, which is why the elements are deleted first.
VcGroup::~VcGroup() {
    VgForEach<VcEntity>(children, [](VcEntity* e) { delete e; });
    children.RemoveAll();
}

short VcGroup::SetAttrib(VS_ATTRIB& a) {
    VgForEach<VcEntity>(children, [&](VcEntity* e) { e->SetAttrib(a); });
    // The qualified call stores the values in the group itself instead of entering this method
    // again. Children added later do not receive them.
    VcEntity::SetAttrib(a);
    ownAttrib = 1;
    return 0;
}

short VcGroup::SetAttrib(short lineType, double width, uint32_t color) {
    VS_ATTRIB a{lineType, width, color};
    return SetAttrib(a);
}

// Only the colour is stored, but raising ownAttrib also ends the per-child line type and width
// that DrawOrigin would otherwise set.
short VcGroup::SetColor(uint32_t color) {
    VgForEach<VcEntity>(children, [&](VcEntity* e) { e->SetColor(color); });
    attrib.color = color;
    ownAttrib = 1;
    return 0;
}

short VcGroup::SetMBox() {
    // Mode 0 rebuilds the box from the children, mode 1 leaves it in its initial state, and with
    // another value the box stays untouched. A child's box must be recomputed before it is read,
    // because GetMBox on a group merely copies the cached one.
    if (boxMode == 0) {
        mbox.InitValue();
        VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) {
            VcMinMax box;
            e->SetMBox();
            e->GetMBox(&box);
            mbox.AddToMinMax(&box);
        });
    } else if (boxMode == 1) {
        mbox.InitValue();
    }
    return 0;
}

short VcGroup::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short VcGroup::Draw(VcGL* gl) {
    if (corvane::detail::TransparentPass(gl))
        return DrawTransparency(gl);
    return DrawOrigin(gl);
}

short VcGroup::DrawOrigin(VcGL* gl) {
    // The group's pen is set once before the walk. With ownAttrib at 1 it is the only pen set
    // here; otherwise each child's own pen replaces it just before that child draws.
    corvane::detail::SettingPen(gl, attrib.lineType, VgClampToInt(attrib.width, kVgPenWidthLimit),
                                attrib.color);
    VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) {
        if (ownAttrib != 1)
            corvane::detail::SettingPen(gl, e->attrib.lineType,
                                        VgClampToInt(e->attrib.width, kVgPenWidthLimit),
                                        e->attrib.color);
        e->Draw(gl);
    });
    return 0;
}

short VcGroup::DrawTransparency(VcGL* gl) {
    float alpha = corvane::detail::Alpha(gl);
    VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) {
        if (ownAttrib != 1)
            corvane::detail::SettingPen(gl, e->attrib.lineType,
                                        VgClampToInt(e->attrib.width, kVgPenWidthLimit),
                                        e->attrib.color, alpha);
        e->Draw(gl);
    });
    return 0;
}

short VcGroup::DrawForPicking(VcGL* gl) {
    bool transparentPass = corvane::detail::TransparentPass(gl);
    VgForEach<VcEntity>(children, [&](VcEntity* e) {
        // Transparent children are left for the transparent pass. Leaving before the name is
        // pushed keeps pushes and pops paired.
        if (e->transparent && !transparentPass)
            return;
        corvane::detail::LoadPushName(gl, e->id);
        // The entity type decides which drawing routine runs; in both cases the child is drawn
        // while its id is the pushed name.
        if (VgPicksItself(e->entType, false))
            e->DrawForPicking(gl);
        else
            e->Draw(gl);
        corvane::detail::PopName(gl);
    });
    return 0;
}

// nextId is passed by reference through the whole walk, so numbering runs on from one child to the
// next, nested groups included.
short VcGroup::SaveAsSTEP(FILE* f, VcList* list, int& nextId) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsSTEP(f, list, nextId); });
}

short VcGroup::SaveAsRAW(FILE* f) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsRAW(f); });
}

// -1, the children's own mark of a failed 3DS write, as soon as one fails.
int32_t VcGroup::SaveAs3DS(FILE* f, int32_t offset, int& count) {
    // Each child starts at the offset the previous one returned. From 100, a first child returning
    // 340 makes the second start at 340; if that one returns -1, the walk ends and -1 is the
    // result. The walk's own result can be dropped because offset already carries the failure.
    EachShownChild(children, [&](VcEntity* e) {
        offset = e->SaveAs3DS(f, offset, count);
        return short(offset < 0 ? 1 : 0);
    });
    return offset;
}

int32_t VcGroup::SaveAs3DSMat(FILE* f, int32_t offset, int& count) {
    EachShownChild(children, [&](VcEntity* e) {
        offset = e->SaveAs3DSMat(f, offset, count);
        return short(offset < 0 ? 1 : 0);
    });
    return offset;
}

short VcGroup::SaveAsSTL(FILE* f) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsSTL(f); });
}

short VcGroup::SaveAsSTLB(int handle, int& count) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsSTLB(handle, count); });
}

short VcGroup::SaveAsVRML1(FILE* f) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsVRML1(f); });
}

short VcGroup::SaveAsVRML2(FILE* f) {
    return EachShownChild(children, [&](VcEntity* e) { return e->SaveAsVRML2(f); });
}

short VcGroup::ExportToDVM(std::fstream& out) {
    char text[VD_ENTNAME_SIZE];
    GetEntName(text);
    // The children's records lie between SOG and EOG, so a nested group writes a complete pair
    // inside its parent's. Both markers must be written even when no child is visible.
    corvane::detail::PutMarker(out, "SOG");
    corvane::detail::PutFixedText(out, text, 16);
    corvane::detail::PutU32(out, id);
    VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) { e->ExportToDVM(out); });
    corvane::detail::PutMarker(out, "EOG");
    return 0;
}

// The result is 0 for a match and 1 for a difference. Members are compared pairwise in list order,
// so the same members in another order can count as different.
int32_t VcGroup::IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char) {
    if (!other || other->entType != entType)
        return 1;
    if (children.IsEmpty())
        return 0;
    VcList* theirs = other->GetEntList();
    unsigned int* their = theirs ? theirs->GetHeadPosition() : nullptr;
    unsigned int* mine = children.GetHeadPosition();
    while (mine) {
        auto* a = static_cast<VcEntity*>(children.GetNext(mine));
        // The other list is absent or ran out first, so this member has no partner.
        if (!their)
            return 1;
        auto* b = static_cast<VcEntity*>(theirs->GetNext(their));
        if (a->IsSame(b, gl, tol, 0) != 0)
            return 1;
    }
    return 0;
}

VcEntity* VcGroup::GetSubEntity(unsigned wanted) {
    unsigned int* pos = children.GetHeadPosition();
    while (pos) {
        auto* child = static_cast<VcEntity*>(children.GetNext(pos));
        // The search goes depth first: a child's own subtree is asked before the child's id is
        // compared.
        VcEntity* found = child->GetSubEntity(wanted);
        if (found && found->id == wanted)
            return found;
        if (!found && child->id == wanted)
            return child;
    }
    return nullptr;
}

// The cached mbox is not moved along; with boxMode 0, SetMBox must run before GetMBox gives the
// new extent.
short VcGroup::Transform(VcTMat& m) {
    VgForEach<VcEntity>(children, [&](VcEntity* e) { e->Transform(m); });
    return 0;
}

short VcGroup::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    VgForEach<VcEntity>(children, [&](VcEntity* e) { e->Pick(gl, mode, p, out); });
    return 0;
}

short VcGroup::Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) {
    VgForEachWhere<VcEntity>(children, Shown,
                             [&](VcEntity* e) { e->Intersect(gl, plane, results, lines); });
    return 0;
}

short VcGroup::Multi_Intersect(VcGL* gl, VS_POLYLINE poly, VcList* results, VcList* lines) {
    VgForEach<VcEntity>(children,
                        [&](VcEntity* e) { e->Multi_Intersect(gl, poly, results, lines); });
    return 0;
}

uint32_t VcGroup::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                               const char* status, uint32_t reserved) {
    if (!status)
        status = "00000000";
    bool asGroup = vgGVariable.igesWriteGroup == 1;
    const char* memberStatus = asGroup ? "00010000" : "00000000";
    std::vector<uint32_t> members;
    // Members are written first because the group's parameter data lists their directory pointers,
    // known only afterwards. A member that returns 0 wrote no entry and is left out.
    VgForEachWhere<VcEntity>(children, Shown, [&](VcEntity* e) {
        uint32_t pointer = e->ExportToIges(dir, param, dirSeq, paramSeq, memberStatus, reserved);
        if (pointer)
            members.push_back(pointer);
    });
    if (members.empty())
        return 0;
    // Without a group entry this is the next directory number, not a pointer to an entry. An
    // enclosing group reads the same global setting, so it only tests the value against 0.
    if (!asGroup)
        return dirSeq;

    // Parameter data: "402,count," then the member pointers, the last ending
    // in ";", packed into lines of at most 62 characters.
    std::vector<std::string> items;
    // Members 3 and 7 give the items "402,2,", "3," and "7;".
    items.push_back("402," + std::to_string(members.size()) + ",");
    for (size_t i = 0; i < members.size(); ++i)
        items.push_back(std::to_string(members[i]) + (i + 1 < members.size() ? "," : ";"));

    const uint32_t seq = dirSeq;
    const uint32_t firstParam = paramSeq;
    std::fprintf(dir, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", 402, static_cast<int>(firstParam), 0, 0,
                 0, 0, 0, 0, status, static_cast<int>(seq));
    VgIgesParams lines;
    for (const std::string& item : items)
        lines.Pack(item, 62);
    lines.Write(param, seq, paramSeq);
    // Packing has to come before this line, which holds the number of parameter lines. Both
    // directory lines fill exactly 80 columns: 72 of fields, the D and a 7-digit sequence number.
    std::fprintf(dir, "%8d%8d%8d%8d%8d%24s%8dD%7d\n", 402, 0, VgGetEntColor(this),
                 static_cast<int>(lines.Count()), 7, "GROUP", 0, static_cast<int>(seq + 1));
    dirSeq += 2;
    return seq;
}

short VcGroup::MakeMesh(VcGL* gl, double tolerance) {
    const int32_t n = children.GetSize();
    if (gl) {
        corvane::detail::ProgressTitle(gl, "", 1);
        corvane::detail::Progress(gl, 3, 0, n, 1, 1);
    }
    int32_t i = 0;
    // Returning false ends the walk. MakeMesh still returns 0 then, so the result does not tell a
    // full mesh from one broken off.
    VgForEach<VcEntity>(children, [&](VcEntity* e) {
        // The document meshes again coarser once its bound is passed.
        if (corvane::detail::AbortRequested(gl) || corvane::detail::MeshBoundPassed(gl))
            return false;
        if (corvane::detail::MeshableBox(e))
            e->MakeMesh(gl, tolerance);
        if (gl)
            corvane::detail::Progress(gl, 3, i, n, 1, 1);
        // Children without a meshable box are counted too, which keeps the progress in step with
        // n.
        ++i;
        return true;
    });
    return 0;
}

short VcGroup::MakeAproxPoly(double tolerance) {
    VgForEach<VcEntity>(children, [&](VcEntity* e) { e->MakeAproxPoly(tolerance); });
    return 0;
}

unsigned VcGroup::GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                                 VcPoint3D* moment) {
    // The group does not reset the totals, so the caller has to initialise them before the
    // outermost call.
    VgForEach<VcEntity>(
        children, [&](VcEntity* e) { e->GetSurfaceInfo(surfaces, facets, area, volume, moment); });
    return 0;
}

// The child's cached box is taken as it is, so it should be current before the child is added. The
// group's box can only grow here, whatever boxMode says.
void VcGroup::AddChildBox(VcEntity* child) {
    VcMinMax box;
    child->GetMBox(&box);
    mbox.AddToMinMax(&box);
}

// From here on the group deletes the child. A tail child is drawn last, a head child first.
short VcGroup::AddTail(Vc3DEntity* child) {
    if (!child)
        return 1;
    children.AddTail(child);
    AddChildBox(child);
    return 0;
}

short VcGroup::AddHead(Vc3DEntity* child) {
    if (!child)
        return 1;
    children.AddHead(child);
    AddChildBox(child);
    return 0;
}
