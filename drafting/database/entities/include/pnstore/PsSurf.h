#pragma once
#include "PnEntitiesLayer.h"
// The geometry record a surface entity carries: one kind of 3D geometry
// that copies, stores, draws, transforms, picks and snaps itself. The
// B-spline records (kinds 21 and 22) live in the B-spline library and come
// through its interface object; the entity only sees this base.
#include <cstdint>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbLinetypeTableRecord;
class PnGL;
class PnMdbFiler;

// Kind codes of the records (EntType).
inline constexpr short kPsTrace = 17;
inline constexpr short kPsSolid = 18;
inline constexpr short kPsFace3D = 19;
inline constexpr short kPsPolyMesh = 20;
inline constexpr short kPsTrimSurf = 21;
inline constexpr short kPsNurbC = 22;

// The slots in their order; every record kind implements all of them.
class PNSTORE_EXPORT PsSurf {
public:
    PsSurf() = default;
    PsSurf(const PsSurf&) = delete;
    PsSurf& operator=(const PsSurf&) = delete;

    virtual PsSurf* Copy() const = 0;
    // Reads or writes by the archive's mode; a damaged record throws
    // PnArchiveException and leaves the record empty.
    virtual void Serialize(PnArchive& ar) = 0;
    virtual void MdbSerialize(PnMdbFiler* filer) = 0;
    virtual short EntType() const = 0;
    virtual short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                         double scale, double thickness, const PnGeVector& extrusion) = 0;
    virtual short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                       double scale, long entity) = 0;
    virtual void Xform(const PnGeMatrix& m) = 0;
    virtual short IsOn(const PnGePoint& p, double tol, double thickness,
                       const PnGeVector& extrusion) = 0;
    virtual short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                               double tol) = 0;
    virtual int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& which,
                         unsigned short** stretch) = 0;
    virtual short Stretch(short which, const PnGeVector& delta, unsigned short* indexes) = 0;
    virtual void GetMBox(PnGePoint& min, PnGePoint& max) = 0;
    virtual short SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) = 0;
    virtual ~PsSurf();
};
