#pragma once
#include "PnDimensionsLayer.h"
// The chamfer dimension: the edge that cuts a corner, labelled C and the
// leg length of a 45-degree chamfer, its text beside a horizontal shoulder
// (option 0) or along the leader.
#include <cstdint>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"

class PNSTORE_EXPORT PnDbChamferDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbChamferDim)
public:
    PnDbChamferDim();
    PnDbChamferDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                   short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                   const PnGeLine& line, const PnGePoint& pick, double dist, short option);
    PnDbChamferDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                   short showUnit, short horizontal, short rightSide, short innerSide,
                   const PnGeLine& line, const PnGePoint& pick, double dist, short option);

    PNDIM_KIND_MEMBERS(214)
    // The base's rescale, then the text measured again.
    void UpdateWithDrawScale(double scale) override;
    // The text follows the cursor on the edge's normal; a cursor on the
    // edge's line keeps the text where it is.
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;

    PnGeLine Line() const { return m_line; }
    PnGePoint PickPt() const { return m_pick; }
    // The text anchor is the text point.
    PnGePoint DimCursorPoint() override { return m_pick; }
    double Dist() const { return m_dDist; }
    short Option() const { return m_nOption; }
    PnGeLine SetLine(const PnGeLine& v) { return m_line = v; }
    PnGePoint SetPickPt(const PnGePoint& v) { return m_pick = v; }
    double SetDist(double v) { return m_dDist = v; }
    short SetOption(short v) { return m_nOption = v; }

    PNDIM_KIND_ENQUIRY
    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

    // How far a level text of w by h stands beside the shoulder's end at
    // at, away from the chamfer (along x).
    double SideShift(const PnGePoint& at, double w, double h) const;

private:
    // The box about the origin for the text point Q with direction dir.
    bool PlaceText(const PnGePoint& point, short constrain, PnGePoint& Q, double& dist);

    PnGeLine m_line;
    PnGePoint m_pick;
    double m_dDist = 0.0;
    std::int16_t m_nOption = 0;
};
