#pragma once
// The straight-line entity: a bounded segment (kinds 150, 151) or an
// unbounded construction line (152 ray ending at the end point, 153 ray from
// the start point, 154 infinite line), held as a geometry line. The kind is
// its MDB record code. Picking, boxes, transforms, projection, the serial
// forms and the geometry undo record are here; drawing, snapping, trimming,
// splitting and hatch lines come with the entity issue (see README.md).
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbCurve.h"

class PNSTORE_EXPORT PnDbLine : public PnDbCurve {
    PN_DECLARE_SERIAL(PnDbLine)
public:
    // From the origin to the origin, kind 151, on the current layer.
    PnDbLine();
    PnDbLine(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
             double width, double scale, const PnDbLayerTableRecord* layer, const PnGePoint& start,
             const PnGePoint& end, PeLineType kind = kPeSegment);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    PeEntityType EntType() const override { return kPeLineEnt; }
    short _EntType() const override { return static_cast<short>(m_line.LineType()); }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: start, end (z only in a 3D model) and kind.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    void EnqGeoEntities(PnPtrList& out) override;
    void SetFileCode(std::int16_t code) override;

    short GetDeriv(int order, double param, PnGeVector& d) const override;
    short GetPointAtParam(double param, PnGePoint& p) const override;
    short GetParamAtPoint(const PnGePoint& p, double& param, double tol) const override;
    using PnDbCurve::GetPrjPointOnCurve;
    short GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                             short flag) const override;
    const PnGeCurve* GeCurve() const override { return &m_line; }

    PeLineType Type() const { return m_line.LineType(); }
    PnGeLine Line() const { return m_line; }
    void GetData(PnGePoint& start, PnGePoint& end, PeLineType& kind) const;
    // Journal op 2 first when asked; the box is the caller's to renew.
    short SetStartPt(const PnGePoint& p, short journal);
    short SetEndPt(const PnGePoint& p, short journal);
    short SetLine(const PnGeLine& line, short journal);
    short SetLineType(PeLineType kind, short journal);
    using PnDbEntity::SetLineType;

private:
    // Start, end (z when asked) and kind, as the archive and the journal
    // hold them; reading refuses a kind outside 150 to 154 and points that
    // are not finite.
    void WriteGeometry(PnArchive& ar, bool withZ) const;
    void ReadGeometry(PnArchive& ar, bool withZ);
    void SetChecked(const PnGePoint& s, const PnGePoint& e, std::int16_t kind);

    PnGeLine m_line;
};
