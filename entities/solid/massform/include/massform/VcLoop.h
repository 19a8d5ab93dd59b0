#pragma once
// A trimming loop of a surface: the chain of edge curves in model space and
// the same chain in the surface's parameter space ((u, v) in x and y). Every
// B-rep reader builds its loops this way and hands them to a surface entity,
// which then owns them. The readers fill the lists and the preference
// directly; either list may be missing (null).
//
// Only the model curves are drawn, boxed, moved and picked; the parameter
// curves are written to IGES and compared.
#include <cstdint>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "massform/massform_export.h"

class MASSFORM_EXPORT VcLoop : public Vc3DEntity {
public:
    // Both lists null, preference 0; the entity type stays -1.
    VcLoop();
    // Deletes every curve of both lists and the lists.
    ~VcLoop() override;
    // A loop owns its curves, which cannot be copied as their kinds: no
    // copies.
    VcLoop(const VcLoop&) = delete;
    VcLoop& operator=(const VcLoop&) = delete;

    // The union of the boxes of the visible model curves (each curve's box
    // recomputed first); 0, or 1 without a model-curve list.
    short SetMBox() override;
    // The visible model curves; 0.
    short Draw(VcGL* gl) override;
    short MakeAproxPoly(double lod) override;
    // The loop's id as a selection name, and inside it each visible model
    // curve under its own id: a hit on an edge carries (loop id, curve id,
    // curve id). 0.
    short DrawForPicking(VcGL* gl) override;
    // Every model curve moved and its box recomputed; the parameter curves
    // stay. 0.
    short Transform(VcTMat& m) override;
    // 1 for another type; bit 22 (4194304) when the numbers of model or of
    // parameter curves differ; otherwise the first non-zero answer of the
    // curves' own comparisons, model curves first, pair by pair in list
    // order. A missing list counts as an empty one. 0 when all agree.
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    // 1, no text.
    short GetProperty(VcGL* gl, VcString* text) override;
    // The curve on a parametric surface (142, form 0, label "CVONPSF") over
    // the surface whose directory pointer is surface: the parameter curves
    // first as a composite curve (102, status "00010500"), then the model
    // curves (102, status "00010000"). A list that is missing, empty or
    // whose curves write nothing gives a pointer of 0. The directory
    // pointer of the 142 record.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t surface) override;
    // 0.
    short MakeMesh(VcGL* gl, double tolerance) override;
    // 1: no surface of its own, no centre.
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;
    unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                         double& radius) override;
    // Does nothing; 0.
    short Move() { return 0; }

    // Writes the entities of the list as one composite curve (102, form 0,
    // label "COMCV", line font and colour 0) after the members, each member
    // with the same status; the pointers are packed into lines of at most
    // 62 characters. Members that write nothing are left out. The directory
    // pointer of the record; 0 for a null or empty list, or when no member
    // wrote anything.
    static uint32_t WriteIgesComposite(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                       VcList* curves, const char* status);

    VcList* modelCurves = nullptr; // owned, of curve entities; may be null
    VcList* paramCurves = nullptr; // owned, of curve entities; may be null
    // The preferred representation written to IGES: 0 unspecified, 1 the
    // parameter curves, 2 the model curves, 3 both alike.
    short prefRep = 0;
};
