#pragma once
#include "PnEntitiesLayer.h"
// The point entity: one location with a point style that chooses its
// marker (0 plus, 1 dot, 2 circle, 3 diamond, 4 cross, 5 the exchange
// format's point modes). Markers are 5 device pixels, so window picks
// measure them in the current view.
#include "pnshape/PnGePointEnt.h"
#include "pnstore/PnDbEntity.h"

class PNSTORE_EXPORT PnDbPosition : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbPosition)
public:
    // Marker half-size in device pixels.
    static constexpr long kMarkerPixels = 5;

    // The origin, style 0, no layer.
    PnDbPosition();
    PnDbPosition(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer,
                 const PnGePoint& point, PePointType style);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts, double tol,
                      short flag) const override;
    int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts,
                      PnArrayTemplate<double>& params, PnArrayTemplate<double>& otherParams,
                      double tol, short flag) const override;
    using PnDbEntity::IntersectWith;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short CheckPointOnVtx(const PnGePoint& p, double tol) override;
    short Draw(PnGL* gl) override;
    short IsOn(const PnGePoint& p, double tol) override;
    // Bits 0 (ends) or 6 snap to the point, kind 7.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return kPePositionEnt; }
    short _EntType() const override { return 0; }
    // Moves the point whatever `which` says.
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: point and style; other ops of its own: the style alone.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short Draw3D(PnGL* gl) override;
    void EnqGeoEntities(PnPtrList& out) override;

    PnGePosition Position() const { return m_position; }
    void SetPosition(const PnGePosition& p) { m_position = p; }
    void Set(const PnGePosition& p, PePointType style) {
        m_position = p;
        m_position.SetType(style);
    }
    PePointType PointType() const { return m_position.Type(); }

    // Set while the caller keeps a run of OpenGL points open (glBegin with
    // GL_POINTS): dots join the run, other markers close it and open a new
    // one after them.
    static short m_bGLInit;
    void SetPointType(PePointType style) { m_position.SetType(style); }

private:
    short DrawMarker(PnGL* gl, const DrawAttrib& a) const;
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

    PnGePosition m_position;
};

// The marker size of window picks: 5 pixels of the current view in drawing
// units (0 without a view).
PNSTORE_EXPORT double GfMarkerSize();
