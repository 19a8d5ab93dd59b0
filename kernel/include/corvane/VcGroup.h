#pragma once
// The group entity: owns child entities and hands each operation on to them
// in list order. "Visible children" are those whose visible flag is 1.
#include "corvane/VcEntityTypes.h"
#include "corvane/VcEntity.h"
#include "corvane/corvane_export.h"

class CORVANE_EXPORT VcGroup : public Vc3DEntity {
public:
    VcGroup();
    explicit VcGroup(short type);
    // The group's attributes apply to all children (own attributes 1).
    VcGroup(short type, short lineType, double width, uint32_t color);
    // Deletes every child, then empties the list.
    ~VcGroup() override;
    VcGroup(const VcGroup&) = delete;
    VcGroup& operator=(const VcGroup&) = delete;

    // To every child, then to the group, whose own attributes become 1.
    short SetAttrib(VS_ATTRIB& attrib) override;
    short SetAttrib(short lineType, double width, uint32_t color) override;
    short SetColor(uint32_t color) override;
    // Box mode 0: the union of the visible children's boxes, each recomputed
    // first; box mode 1: the empty box; any other mode: unchanged. 0.
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // DrawTransparency in the context's transparent pass, else DrawOrigin.
    short Draw(VcGL* gl) override;
    // The visible children with the context's alpha; no pen for the group.
    short DrawTransparency(VcGL* gl) override;
    // The children that are not transparent (every child in the transparent
    // pass), each under its own identifier on the name stack.
    short DrawForPicking(VcGL* gl) override;
    // The writers hand on to the visible children in turn; the first
    // child's failure ends the walk and is the result (-1 for 3DS).
    short SaveAsSTEP(FILE* f, VcList* list, int& nextId) override;
    short SaveAsRAW(FILE* f) override;
    // The offset threads through the visible children.
    int32_t SaveAs3DS(FILE* f, int32_t offset, int& count) override;
    int32_t SaveAs3DSMat(FILE* f, int32_t offset, int& count) override;
    short SaveAsSTL(FILE* f) override;
    short SaveAsSTLB(int handle, int& count) override;
    short SaveAsVRML1(FILE* f) override;
    short SaveAsVRML2(FILE* f) override;
    // "SOG", the name in 16 bytes, the identifier, the visible children's
    // records, "EOG"; 0.
    short ExportToDVM(std::fstream& out) override;
    // 1 for another type; 0 for a group without children; else the children
    // compared pairwise (flag 0): 0 when every pair matches and the lists
    // end together, else 1.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // The child, or member of a child, with that identifier; null when none.
    VcEntity* GetSubEntity(unsigned id) override;
    short Transform(VcTMat& m) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) override;
    short Multi_Intersect(VcGL* gl, VS_POLYLINE poly, VcList* results, VcList* lines) override;
    // The visible children first; with [IGES_WRITE_GROUP] 1 an associativity
    // entity 402 form 7 over the members follows and its directory sequence
    // number is the result. 0 when no child wrote anything.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    short MakeMesh(VcGL* gl, double tolerance) override;
    short MakeAproxPoly(double tolerance) override;
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;
    VcList* GetEntList() override { return &children; }

    // A null child is ignored; the child's box joins the group's box. 0, or
    // 1 for a null child.
    short AddTail(Vc3DEntity* child);
    short AddHead(Vc3DEntity* child);
    int GetNum() const { return children.GetSize(); }
    // The group's pen, then each visible child with its own pen (unless the
    // group's attributes apply to all).
    short DrawOrigin(VcGL* gl);

    VcList children;     // of VcEntity*, owned
    short ownAttrib = 0; // 1 = the group's attributes apply to all children
    short boxMode = 0;   // see SetMBox

private:
    void AddChildBox(VcEntity* child);
};
