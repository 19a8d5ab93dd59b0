#pragma once
#include "PnEntitiesLayer.h"
// The circular arc and full circle entity (kinds 2 and 155 arcs, 3 full
// circle; the kind is its MDB record code). An arc whose extrusion is not
// +Z lies in the plane of that normal: its centre, radius and angles are in
// the extrusion's own coordinates, mapped into the drawing by the
// extrusion's coordinate matrix.
#include "pnshape/PnGeArc.h"
#include "pnstore/PnDbCurve.h"

class PNSTORE_EXPORT PnDbArc : public PnDbCurve {
    PN_DECLARE_SERIAL(PnDbArc)
public:
    // A unit full circle at the origin, no layer.
    PnDbArc();
    PnDbArc(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
            double width, double scale, const PnDbLayerTableRecord* layer, PeArcType kind,
            const PnGePoint& centre, double radius, double startAngle, double endAngle);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    short Draw(PnGL* gl) override;
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return kPeArcEnt; }
    short _EntType() const override { return static_cast<short>(m_arc.ArcType()); }
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    // In place for a shape-keeping matrix; otherwise a spline entity that
    // replaces the arc.
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: kind (i32), centre (z in a 3D model), radius and both angles.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short Draw3D(PnGL* gl) override;
    void SetElevation(double z, short relative) override;
    void EnqGeoEntities(PnPtrList& out) override;
    void SetFileCode(std::int16_t code) override;

    short _Trim(short mode, PnGePoint* points) override;
    PnDbCurve* _Split(short mode, PnGePoint* at) override;
    const PnGeCurve* GeCurve() const override { return &m_arc; }
    // Journals op 2, then takes the PnGeArc given.
    short ChangeData(void* data) override;
    // Never at a full circle's "ends".
    short NearVertexSnap(PnGePoint& p, double tol) const override;

    short IsCircle() const { return m_arc.ArcType() == kPeCircle ? 1 : 0; }
    PnGePoint CenterPt() const { return m_arc.CenterPt(); }
    PnGeArc Arc() const { return m_arc; }
    void GetData(PeArcType& kind, PnGePoint& centre, double& radius, double& start,
                 double& end) const;
    // Journal op 2 first when asked; the box is the caller's to renew.
    short SetArcType(PeArcType kind, short journal);
    short SetCenterPt(const PnGePoint& p, short journal);
    short SetRadius(double r, short journal);
    short SetStartAngle(double a, short journal);
    short SetEndAngle(double a, short journal);
    short SetArc(const PnGeArc& arc, short journal);
    // A tilted arc off its plane's origin, drawn from its 3D points.
    void DrawThickArc(PnGL* gl, std::int16_t colour);

private:
    bool Tilted() const { return !(EntFlags() & kNotExtruded); }
    // Both bits clear: a thickness along a tilted extrusion.
    bool Banded() const { return !(EntFlags() & (kNotExtruded | kNoThickness)); }
    void DrawPiece(PnGL* gl, const PnGeArc& arc, const DrawAttrib& a);
    // The kind is 4 bytes in the archive and the journal, 2 in the MDB form.
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;
    void WriteGeometry(PnArchive& ar, bool withZ, bool wideKind) const;
    void ReadGeometry(PnArchive& ar, bool withZ, bool wideKind);

    PnGeArc m_arc;
};

// The replacement of a curve that a transform turned into a spline: a spline
// entity with the curve's owner and attributes; null when none can be made.
PNSTORE_EXPORT PnDbEntity* GfSplineEntityFor(const PnDbEntity* from, PnGeEntity* spline);
