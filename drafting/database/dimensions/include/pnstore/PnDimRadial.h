#pragma once
#include "PnDimensionsLayer.h"
// Radius and diameter dimensions: the layouts of their dimension line
// (horizontal text with a leader, or text along the radial line) and the
// entity that measures a circle or an arc with them.
//
// The layouts append lines and arrowheads to the caller's arrays and leave
// their scratch results in gpDimVar; each says which side of the measured
// arc the dimension can point at, and nothing is drawn where the text
// leaves no room.
#include <cstdint>
#include <utility>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"

// 1 both rays from C (through P and opposite) meet the measured curve, 2
// only the one through P, 3 only the opposite one, 0 neither (and for an
// arc type other than 2 or 3).
PNSTORE_EXPORT int GfWhichDiameterCase(PnGePoint P, short arcType, PnGePoint C, double r,
                                       double startAngle, double endAngle);
// Where the line through C along U enters (first) and leaves (last) the
// box grown by `grow`: 1, or 0 when it misses (the points unchanged).
PNSTORE_EXPORT int GfDiaEpIIgroup(PnGePoint C, PnGeVector U, PnGePoint* box, double grow,
                                  PnGePoint* first, PnGePoint* last);
// The horizontal leader from the elbow Q to the near side of the text.
PNSTORE_EXPORT void GfEnqDiaHorLeader(PnGePoint Q, PnGePoint* box, int* lineCount, PnGeLine* lines);
PNSTORE_EXPORT void GfEnqDiaLineHor(short dimType, short centerLine, short arcType, PnGePoint C,
                                    double r, double startAngle, double endAngle, PnGePoint pick,
                                    _ARROW* arrow, PnGePoint* box, int* lineCount, int* arcCount,
                                    PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves,
                                    short& arrowState1, short& arrowState2,
                                    PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2);
// Text along the radial line U from C: both rays meet the curve (1), only
// the reference ray (2), only the opposite one (3). All answer 1.
PNSTORE_EXPORT int GfEnqDiameterCase_1(short dimType, short centerLine, PnGePoint C, double r,
                                       PnGeVector U, PnGePoint* box, _ARROW* arrow, int* lineCount,
                                       int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                       PnPtrList& curves, short& arrowState1, short& arrowState2,
                                       PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2);
PNSTORE_EXPORT int GfEnqDiameterCase_2(short dimType, short centerLine, PnGePoint C, double r,
                                       PnGeVector U, PnGePoint* box, _ARROW* arrow, int* lineCount,
                                       int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                       PnPtrList& curves, short& arrowState1, short& arrowState2,
                                       PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2);
PNSTORE_EXPORT int GfEnqDiameterCase_3(short dimType, short centerLine, PnGePoint C, double r,
                                       PnGeVector U, PnGePoint* box, _ARROW* arrow, int* lineCount,
                                       int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                       PnPtrList& curves, short& arrowState1, short& arrowState2,
                                       PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2);
// The entry: slope 0 the horizontal layout, else the radial case of the
// pick point (nothing for case 0).
PNSTORE_EXPORT void GfEnqDiameterLine(short dimType, short centerLine, short arcType, PnGePoint C,
                                      double r, double startAngle, double endAngle, PnGePoint pick,
                                      short slope, _ARROW* arrow, PnGePoint* box, int* lineCount,
                                      int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                      PnPtrList& curves, short& arrowState1, short& arrowState2,
                                      PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2);

// A radius (206) or diameter (207) dimension of a circle or an arc.
class PNSTORE_EXPORT PnDbDiameterDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbDiameterDim)
public:
    PnDbDiameterDim();
    PnDbDiameterDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                    double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                    const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                    short commas, short showUnit, short horizontal, short rightSide,
                    short innerSide, short dimType, short arcType, const PnGePoint& centre,
                    double radius, double startAngle, double endAngle, const PnGePoint& pick,
                    short centerLine, short slope, double value);
    PnDbDiameterDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                    double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                    PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                    short showUnit, short horizontal, short rightSide, short innerSide,
                    short dimType, short arcType, const PnGePoint& centre, double radius,
                    double startAngle, double endAngle, const PnGePoint& pick, short centerLine,
                    short slope, double value);

    PNDIM_KIND_MEMBERS(m_nDimType)
    bool HoldsKind(short kind) const override { return kind == 6 || kind == 7; }
    // The text follows `point` (with constrain: along the radial line).
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    // The model database's entity code is the kind.
    void SetFileCode(std::int16_t code) override { m_nDimType = code; }

    short DimType() const { return m_nDimType; }
    short ArcType() const { return m_nArcType; }
    PnGePoint CenterPt() const { return m_centre; }
    double Radius() const { return m_dRadius; }
    double StartAngle() const { return m_dStartAngle; }
    double EndAngle() const { return m_dEndAngle; }
    PnGePoint PickPt() const { return m_pick; }
    double Value() const { return m_dValue; }
    short Slope() const { return m_nSlope; }
    short CenterLine() const { return m_nCenterLine; }
    short SetDimType(short v) { return m_nDimType = v; }
    short SetSlope(short v) { return m_nSlope = v; }
    short SetCenterLine(short v) { return m_nCenterLine = v; }
    short SetArcType(short v) { return std::exchange(m_nArcType, v); }
    PnGePoint SetCenterPt(const PnGePoint& v) { return std::exchange(m_centre, v); }
    PnGePoint SetPickPt(const PnGePoint& v) { return std::exchange(m_pick, v); }
    double SetRadius(double v) { return std::exchange(m_dRadius, v); }
    double SetStartAngle(double v) { return std::exchange(m_dStartAngle, v); }
    double SetEndAngle(double v) { return std::exchange(m_dEndAngle, v); }
    double SetValue(double v) { return std::exchange(m_dValue, v); }

    // The kind's own parts of its enquiry and records.
    PNDIM_KIND_ENQUIRY
    // offsetKind: the kind as the models before 2.0 store it (less 200).
    void WriteOwn(PnArchive& ar, bool withZ, bool offsetKind = false) const;
    void ReadOwn(PnArchive& ar, bool withZ, bool offsetKind = false);

private:
    // The text angle of the current pick point by the slope.
    double SlopeAngle(const PnGePoint& pick) const;

    std::int16_t m_nDimType = 206;
    std::int16_t m_nArcType = 3;
    PnGePoint m_centre;
    double m_dRadius = 0.0;
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 0.0;
    PnGePoint m_pick;
    double m_dValue = 0.0;
    std::int16_t m_nSlope = 0;
    std::int16_t m_nCenterLine = 0;
};
