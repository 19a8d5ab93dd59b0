#pragma once
#include "PnEntitiesLayer.h"
// The straight-line entity: a bounded segment (kinds 150, 151) or an
// unbounded construction line (152 ray ending at the end point, 153 ray from
// the start point, 154 infinite line), held as a geometry line. The kind is
// its MDB record code. A hatch line adds the offset of its dash pattern.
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
    // The line, and with a thickness along a tilted extrusion its band's
    // far edge and the two connectors (continuous, width 0).
    short Draw(PnGL* gl) override;
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return kPeLineEnt; }
    short _EntType() const override { return static_cast<short>(m_line.LineType()); }
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: start, end (z only in a 3D model) and kind.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short Draw3D(PnGL* gl) override;
    void SetElevation(double z, short relative) override;
    void EnqGeoEntities(PnPtrList& out) override;
    void SetFileCode(std::int16_t code) override;

    short GetParamAtPoint(const PnGePoint& p, double& param, double tol) const override;
    short _Trim(short mode, PnGePoint* points) override;
    // Not at a real end: both ends of a segment, the end of 152, the start
    // of 153, none of 154.
    PnDbCurve* _Split(short mode, PnGePoint* at) override;
    const PnGeCurve* GeCurve() const override { return &m_line; }
    // Journals op 2, then takes the PnGeLine given.
    short ChangeData(void* data) override;
    // 152 snaps only at its end, 153 only at its start, 154 never.
    short NearVertexSnap(PnGePoint& p, double tol) const override;

    PeLineType Type() const { return m_line.LineType(); }
    PnGeLine Line() const { return m_line; }
    void GetData(PnGePoint& start, PnGePoint& end, PeLineType& kind) const;
    // Journal op 2 first when asked; the box is the caller's to renew.
    short SetStartPt(const PnGePoint& p, short journal);
    short SetEndPt(const PnGePoint& p, short journal);
    short SetLine(const PnGeLine& line, short journal);
    short SetLineType(PeLineType kind, short journal);
    using PnDbEntity::SetLineType;
    // Cuts an unbounded line at `at`: pa < pb keeps the part toward the
    // start. Journals op 2; 1.
    short TrimInfLine(double pa, double pb, PnGePoint at, PnGePoint);

protected:
    // Draws one segment of the line (already through the surface's matrix).
    short DrawSegment(PnGL* gl, const PnGeLine& seg, std::int16_t colour,
                      PnDbLinetypeTableRecord* ltype, double width, double scale) const;

private:
    // Start, end (z when asked) and kind, as the archive and the journal
    // hold them; reading refuses a kind outside 150 to 154 and points that
    // are not finite.
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

    PnGeLine m_line;
};

// A line of a hatch: draws with a hatch-pattern line type from the offset
// into its dash pattern. Its MDB record has a code of its own (156) so that
// it reads back as a hatch line.
class PNSTORE_EXPORT PnDbHatchLine : public PnDbLine {
    PN_DECLARE_SERIAL(PnDbHatchLine)
public:
    static constexpr std::int16_t kRecordCode = 156;

    PnDbHatchLine() = default;
    PnDbHatchLine(const PnDbObject* owner, std::int16_t colour,
                  const PnDbLinetypeTableRecord* ltype, double width, double scale,
                  const PnDbLayerTableRecord* layer, const PnGePoint& start, const PnGePoint& end,
                  PeLineType kind, double offset);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    short Draw(PnGL* gl) override;
    std::int16_t MdbRecordCode() const override { return kRecordCode; }

    double Offset() const { return m_dOffset; }
    // The previous offset.
    double SetOffset(double offset);

private:
    // The offset after the line in both records.
    void OffsetForm(PnArchive& ar);

    double m_dOffset = 0.0;
};

// The foot parameter t of p on the line a-b and its distance from the
// infinite line.
PNSTORE_EXPORT void GfPointDistToLine(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                                      double* dist, double* t);
