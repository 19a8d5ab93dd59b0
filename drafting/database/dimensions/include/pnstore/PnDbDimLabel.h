#pragma once
#include "PnDimensionsLayer.h"
// The label (a text in a circle with a leader to what it names) and the
// leader (a polyline of two to six points, arrow at the first, text on the
// last segment).
#include <cstdint>
#include <utility>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"

class PNSTORE_EXPORT PnDbLabelDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbLabelDim)
public:
    PnDbLabelDim();
    PnDbLabelDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                 const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                 short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                 short xyType, const PnGePoint& first, const PnGePoint& second,
                 const PnGePoint& third);
    PnDbLabelDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                 PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                 short showUnit, short horizontal, short rightSide, short innerSide, short xyType,
                 const PnGePoint& first, const PnGePoint& second, const PnGePoint& third);

    PNDIM_KIND_MEMBERS(211)
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    // The text slides horizontally (LabelMode set) or vertically.
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;

    short XyType() const { return m_nXyType; }
    PnGePoint FirstPt() const { return m_first; }
    PnGePoint SecondPt() const { return m_second; }
    PnGePoint ThirdPt() const { return m_third; }
    // The text anchor is the last cursor of a text move.
    PnGePoint DimCursorPoint() override { return m_third; }
    short SetXyType(short v) { return std::exchange(m_nXyType, v); }
    PnGePoint SetFirstPt(const PnGePoint& v) { return std::exchange(m_first, v); }
    PnGePoint SetSecondPt(const PnGePoint& v) { return std::exchange(m_second, v); }
    PnGePoint SetThirdPt(const PnGePoint& v) { return std::exchange(m_third, v); }

    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

private:
    std::int16_t m_nXyType = 0;
    PnGePoint m_first;
    PnGePoint m_second;
    PnGePoint m_third;
};

class PNSTORE_EXPORT PnDbLeaderDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbLeaderDim)
public:
    static constexpr int kMaxPoints = 6;

    PnDbLeaderDim();
    // The first count points (at most six) of points are taken.
    PnDbLeaderDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                  short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                  short count, const PnGePoint* points, short alignment);
    PnDbLeaderDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                  short showUnit, short horizontal, short rightSide, short innerSide, short count,
                  const PnGePoint* points, short alignment);

    PNDIM_KIND_MEMBERS(215)
    // Snaps to the nearest of the leader's segments.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    short _Stretch(short mask, const PnGeVector& offset, unsigned short* marks) override;
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    void SpecialPointsOfDent(int& count, PnGePoint* points) const override;

    short No() const { return m_nNo; }
    const PnGePoint* Pt() const { return m_pts; }
    // Out-of-range indexes give the origin and store nothing.
    PnGePoint GetPt(short i) const;
    // The text anchor is the landing's end.
    PnGePoint DimCursorPoint() override { return GetPt(static_cast<short>(m_nNo - 1)); }
    void SetPt(short i, const PnGePoint& p);
    void Get(short& n, PnGePoint* points) const;
    // More than five points leave the leader as it is.
    void Set(short n, const PnGePoint* points);
    short Alignment() const { return m_nAlign; }
    void SetAlignment(short v) { m_nAlign = v; }
    // 3 when the landing runs right (or straight up), else 1.
    short AlignmentRule() const;

    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ, bool withAlignment = true) const;
    void ReadOwn(PnArchive& ar, bool withZ, bool withAlignment = true);

protected:
    short TextAdjust() const override { return m_nAlign; }
    void SetTextAdjust(short v) override { m_nAlign = v; }

private:
    void Init(short count, const PnGePoint* points, short alignment);

    std::int16_t m_nNo = 0;
    PnGePoint m_pts[kMaxPoints];
    std::int16_t m_nAlign = 3;
};
