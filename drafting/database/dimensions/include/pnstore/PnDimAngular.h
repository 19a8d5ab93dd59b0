#pragma once
#include "PnDimensionsLayer.h"
// Angular and arc-length dimensions: their extension lines, the dimension
// arc (whole, or broken around the text) with its arrowheads inside or
// outside, the small helpers that place a text along an arc, and the two
// entities. Angles are degrees, counter-clockwise; an arc runs from its
// start angle to its end angle.
#include <cstdint>
#include <utility>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"

PNSTORE_EXPORT void GfEnqAngularDim(PnGePoint C, PnGePoint* first, PnGePoint* second, PnGePoint P,
                                    _ARROW* arrow, _D_A_ATTR* attr, PnGePoint* box, int* lineCount,
                                    int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                    PnPtrList& curves, short& arrowState1, short& arrowState2,
                                    PnGeMatrix& arrowMatrix1, PnGeMatrix& arrowMatrix2,
                                    short textHorizontal, short& extIndex1, short& extIndex2,
                                    short ext1, short ext2);
// 0 (nothing appended) when P lies on the centre.
PNSTORE_EXPORT int GfEnqArcDim(PnGePoint C, double s, double e, double r, PnGePoint P,
                               _ARROW* arrow, _D_A_L_ATTR* attr, PnGePoint* box, int* lineCount,
                               int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves,
                               short& arrowState1, short& arrowState2, PnGeMatrix& arrowMatrix1,
                               PnGeMatrix& arrowMatrix2, short textHorizontal, short& extIndex1,
                               short& extIndex2, short ext1, short ext2);
// The dimension arc of radius R from s to e and its arrowheads; nothing
// when the arrow is wider than the arc's diameter.
PNSTORE_EXPORT void GfEnqAngleArrow(PnGePoint C, double s, double e, double R, _ARROW* arrow,
                                    PnGePoint* box, int* lineCount, int* arcCount, PnGeLine* lines,
                                    PnGeArc* arcs, PnPtrList& curves, short& arrowState1,
                                    short& arrowState2, PnGeMatrix& arrowMatrix1,
                                    PnGeMatrix& arrowMatrix2, short textHorizontal);
// The text's extent along the arc as fractions of its sweep and where its
// centre lies (1 within the sweep, 2 after e, 3 before s): 1 when the box
// is clear of the circle.
PNSTORE_EXPORT int GfTypeOfBoxArc(PnGePoint C, double s, double e, double r, PnGePoint* box,
                                  double* maxRatio, double* minRatio, short* where);
PNSTORE_EXPORT void GfAngleParameter(short* mode, PnGePoint C, double s, double e, PnGePoint Q,
                                     double* relAngle, double* ratio);
// -1 above high, 1 below low, else 0.
PNSTORE_EXPORT int GfAngGfStatusOfLocate(double x, double high, double low);
// On the bisector of the angle A O B, at the distance of R from O.
PNSTORE_EXPORT PnGePoint GfAngularMidPoint(PnGePoint O, PnGePoint A, PnGePoint B, PnGePoint R);
PNSTORE_EXPORT int GfGetPropertyOfCursorArc(PnGePoint C, PnGePoint S, double s, double e,
                                            PnGePoint Q, double* ratio);
// atan2 in degrees; +x gives 360, not 0.
PNSTORE_EXPORT short GfDimVectorAngle(PnGeVector V, double* angle);
// 1 with the meeting point; parallel lines meet only at a shared end.
PNSTORE_EXPORT int GfPoint_of_TwoLines(PnGeLine* L1, PnGeLine* L2, PnGePoint* P);
PNSTORE_EXPORT int GfFindCoefLine(PnGePoint P1, PnGePoint P2, double* a, double* b, double* c);

// The angle (208) between two lines, each from a start to an end point.
class PNSTORE_EXPORT PnDbAngularDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbAngularDim)
public:
    PnDbAngularDim();
    PnDbAngularDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                   short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                   const PnGePoint& centre, const PnGePoint& start1, const PnGePoint& end1,
                   const PnGePoint& start2, const PnGePoint& end2, const PnGePoint& pick,
                   double value, short option);
    PnDbAngularDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                   short showUnit, short horizontal, short rightSide, short innerSide,
                   const PnGePoint& centre, const PnGePoint& start1, const PnGePoint& end1,
                   const PnGePoint& start2, const PnGePoint& end2, const PnGePoint& pick,
                   double value, short option);

    PNDIM_KIND_MEMBERS(208)
    // mode 2: onto the bisector; constrain: keeps the arc's radius.
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    // Onto the bisector of the angle; 1.
    short MoveTextToMiddle() override;

    PnGePoint CenterPt() const { return m_centre; }
    PnGePoint StartPt1() const { return m_start[0]; }
    PnGePoint StartPt2() const { return m_start[1]; }
    PnGePoint EndPt1() const { return m_end[0]; }
    PnGePoint EndPt2() const { return m_end[1]; }
    PnGePoint* StartPt(short i) { return &m_start[i]; }
    PnGePoint* EndPt(short i) { return &m_end[i]; }
    PnGePoint PickPt() const { return m_pick; }
    double Value() const { return m_dValue; }
    short Option() const { return m_nOption; }
    PnGePoint SetCenterPt(PnGePoint p) { return m_centre = p; }
    PnGePoint SetStartPt1(PnGePoint p) { return m_start[0] = p; }
    PnGePoint SetEndPt1(PnGePoint p) { return m_end[0] = p; }
    PnGePoint SetStartPt2(PnGePoint p) { return m_start[1] = p; }
    PnGePoint SetEndPt2(PnGePoint p) { return m_end[1] = p; }
    PnGePoint SetPickPt(PnGePoint p) { return m_pick = p; }
    double SetValue(double v) { return m_dValue = v; }
    short SetOption(short v) { return m_nOption = v; }

    // The kind's own parts of its enquiry and records.
    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

private:
    PnGePoint m_centre;
    PnGePoint m_start[2];
    PnGePoint m_end[2];
    PnGePoint m_pick;
    double m_dValue = 0.0;
    std::int16_t m_nOption = 0;
};

// The length (209) of a circular arc.
class PNSTORE_EXPORT PnDbArcLengthDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbArcLengthDim)
public:
    PnDbArcLengthDim();
    PnDbArcLengthDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                     short commas, short showUnit, short horizontal, short rightSide,
                     short innerSide, const PnGePoint& centre, double radius, double startAngle,
                     double endAngle, const PnGePoint& pick, double value);
    PnDbArcLengthDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                     short showUnit, short horizontal, short rightSide, short innerSide,
                     const PnGePoint& centre, double radius, double startAngle, double endAngle,
                     const PnGePoint& pick, double value);

    PNDIM_KIND_MEMBERS(209)
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    // Onto the middle of the measured arc; 1.
    short MoveTextToMiddle() override;

    PnGePoint CenterPt() const { return m_centre; }
    double StartAngle() const { return m_dStartAngle; }
    double EndAngle() const { return m_dEndAngle; }
    double Radius() const { return m_dRadius; }
    PnGePoint PickPt() const { return m_pick; }
    double Value() const { return m_dValue; }
    PnGePoint SetCenterPt(const PnGePoint& v) { return std::exchange(m_centre, v); }
    PnGePoint SetPickPt(const PnGePoint& v) { return std::exchange(m_pick, v); }
    double SetStartAngle(double v) { return std::exchange(m_dStartAngle, v); }
    double SetEndAngle(double v) { return std::exchange(m_dEndAngle, v); }
    double SetRadius(double v) { return std::exchange(m_dRadius, v); }
    double SetValue(double v) { return std::exchange(m_dValue, v); }

    // The kind's own parts of its enquiry and records.
    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

private:
    PnGePoint m_centre;
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 0.0;
    double m_dRadius = 0.0;
    PnGePoint m_pick;
    double m_dValue = 0.0;
};
