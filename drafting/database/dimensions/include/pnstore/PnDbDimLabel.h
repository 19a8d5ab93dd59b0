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

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override;
    short Draw(PnGL* gl) override;
    short _EntType() const override { return 211; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                 short& ext1, short& ext2, short mode) const override;
    short EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                  short& ext1, short& ext2, short mode) override;
    int DimEntType() const override { return 211; }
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

    short Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                  short& ext1, short& ext2, short mode, short& shown1, short& shown2,
                  PnGeMatrix& m1, PnGeMatrix& m2) const;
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

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override;
    short Draw(PnGL* gl) override;
    short _EntType() const override { return 215; }
    // Snaps to the nearest of the leader's segments.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    short _Stretch(short mask, const PnGeVector& offset, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                 short& ext1, short& ext2, short mode) const override;
    short EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                  short& ext1, short& ext2, short mode) override;
    int DimEntType() const override { return 215; }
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

    short Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                  short& ext1, short& ext2, short mode, short& shown1, short& shown2,
                  PnGeMatrix& m1, PnGeMatrix& m2) const;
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
