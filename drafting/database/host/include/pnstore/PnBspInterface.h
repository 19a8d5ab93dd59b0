#pragma once
#include "PnHostLayer.h"
// The B-spline library's interface object, as the drafting database calls
// it: the library is loaded at run time (PnSystem::LoadBspInf) and its
// export GfGetBspInterface makes one of these. Fifteen operations, in this
// order; none uses the object's own state. Point rows come back as a count
// and an array from new[] that the caller frees with delete[].
#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class Pn3DGL;
class PnDbSurf;
class PnGeCurve;
class PsPolyMesh;
class PsSurf;
struct PnDevPoint;

class PNSTORE_EXPORT PnBspInterface {
public:
    virtual void SamplePoint(const PnGePoint& p, double tol, int& count, PnGePoint*& points) = 0;
    virtual void SampleCurve(PnGeCurve* curve, double tol, int& count, PnGePoint*& points) = 0;
    // The region inside loop 0 and outside the others; null on failure.
    virtual void TriangulateLoops(int loops, int* counts, PnGePoint** points,
                                  PsPolyMesh*& mesh) = 0;
    virtual PsSurf* NewTrimSurf() = 0;
    virtual PsSurf* NewNurbC() = 0;
    virtual void TriangulatePoints(int count, const PnGePoint* points, PsPolyMesh*& mesh) = 0;
    // The rest take a surface entity whose record is a trimmed surface.
    virtual int ControlPointCount(PnDbSurf* surf) = 0;
    virtual PnGePoint* GetControlPoint(PnDbSurf* surf, int index, PnGePoint* p, double* weight) = 0;
    virtual void GetSurfaceSizes(PnDbSurf* surf, int* uOrder, int* vOrder, int* uCount,
                                 int* vCount) = 0;
    virtual void ShowControl(PnDbSurf* surf, Pn3DGL* view) = 0;
    virtual int PickControl(PnDbSurf* surf, Pn3DGL* view, const PnDevPoint& at, int* index) = 0;
    virtual void MoveControl(PnDbSurf* surf, int index, PnGePoint& offset) = 0;
    virtual void DrawTemp(PnDbSurf* surf, Pn3DGL* view) = 0;
    virtual void MakePoly(PnDbSurf* surf, double tol) = 0;
    virtual void FreeData(PnDbSurf* surf) = 0;
    virtual ~PnBspInterface();
};

// The library's export that makes the object (the caller deletes it).
using PnGetBspInterfaceFunc = PnBspInterface* (*)();
