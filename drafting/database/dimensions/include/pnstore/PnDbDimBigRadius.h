#pragma once
#include "PnDimensionsLayer.h"
// The radius of an arc whose centre lies far off: a dimension line from a
// substitute start point, jogged over to the radial line, the text R and
// the radius.
#include <utility>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"

class PNSTORE_EXPORT PnDbBigRadiusDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbBigRadiusDim)
public:
    PnDbBigRadiusDim();
    PnDbBigRadiusDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                     short commas, short showUnit, short horizontal, short rightSide,
                     short innerSide, const PnGePoint& centre, double radius,
                     const PnGePoint& start, const PnGePoint& pick, double value,
                     const PnGeVector& dir);
    PnDbBigRadiusDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                     short showUnit, short horizontal, short rightSide, short innerSide,
                     const PnGePoint& centre, double radius, const PnGePoint& start,
                     const PnGePoint& pick, double value, const PnGeVector& dir);

    PNDIM_KIND_MEMBERS(210)
    // Its SetMBox widens the geometry's box to hold the text box.
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    // The text slides along the dimension line without turning.
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }

    PnGePoint CenterPt() const { return m_centre; }
    double Radius() const { return m_dRadius; }
    PnGePoint StartPt() const { return m_start; }
    PnGePoint PickPt() const { return m_pick; }
    // The text anchor is the text point.
    PnGePoint DimCursorPoint() override { return m_pick; }
    double Value() const { return m_dValue; }
    PnGeVector DirVector() const { return m_dir; }
    PnGePoint SetCenterPt(const PnGePoint& v) { return std::exchange(m_centre, v); }
    PnGePoint SetStartPt(const PnGePoint& v) { return std::exchange(m_start, v); }
    PnGePoint SetPickPt(const PnGePoint& v) { return std::exchange(m_pick, v); }
    double SetRadius(double v) { return std::exchange(m_dRadius, v); }
    double SetValue(double v) { return std::exchange(m_dValue, v); }
    PnGeVector SetDirVector(const PnGeVector& v) { return std::exchange(m_dir, v); }

    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

private:
    PnGePoint OnLine(const PnGePoint& point) const;

    PnGePoint m_centre;
    double m_dRadius = 0.0;
    PnGePoint m_start;
    PnGePoint m_pick;
    double m_dValue = 0.0;
    PnGeVector m_dir;
};
