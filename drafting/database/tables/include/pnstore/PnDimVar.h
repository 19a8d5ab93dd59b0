#pragma once
#include "PnTablesLayer.h"
// The one working block of the dimension engine (gpDimVar): the settings of
// the dimension being made, those the current dimension style sets after a
// model is read, and the scratch results the geometry routines leave for
// one another while one dimension is computed. Nothing in it is saved.
// Members without a reader here serve the other drafting libraries and keep
// their places and defaults.
#include <cstdint>
#include <string>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDimRecords.h"

struct PNSTORE_EXPORT PnDimVar {
    PnDimVar();

    std::int32_t CurDimKind = 201;
    _D_T_VALUE TextValue;
    _D_T_RATIO TextRatio;
    _ARROW ArrowAttr;
    _D_L_ATTR LinearAttr;
    _D_D_ATTR DiameterAttr;
    _D_A_L_ATTR ArcLengthAttr;
    _D_A_ATTR AngularAttr;
    _D_C_ATTR ChamferAttr;
    _D_B_R_ATTR BigRadiusAttr;
    double MinDistance = 0.0;
    double TextGap = 0.0;
    double CurScale = 1.0;
    double AngleFactor1 = 1.0;
    double AngleFactor2 = 1.0;
    double CurRadius = 5.0;
    // 6: the direction is InclineAngle.
    std::int32_t DirectionMode = 1;
    std::int32_t Reserved1 = 0;
    double InclineAngle = 0.0;
    PnGeVector InclineDir{1.0, 0.0, 0.0};
    std::int32_t Reserved2 = 0;
    std::int32_t Reserved3 = 1;
    double CurOffset = 10.0;
    double Reserved4 = 0.0;
    double Reserved5 = 0.0;
    std::int32_t Reserved6 = 0;
    std::int32_t Reserved7 = 0;
    std::int32_t Reserved8 = 1;
    double TextBoxParam = 0.0;
    std::int32_t TextInputMode = 0;
    std::int32_t Reserved9 = 0;
    PnGeVector DimDir;
    char Label1[10] = "A";
    char Label2[10] = {};
    char Label3[10] = {};
    double TextBoxHeight = 0.0;
    double TextBoxHalfHeight = 0.0;
    double Reserved10 = 0.0;
    _D_BUFFER TextBuffer;
    _ARRFILL ArrowFill;
    _DTEXT OldText;
    _D_SINGLE SingleDef;
    _D_DIAMETER DiameterDef;
    _D_ARC ArcDef;
    _D_ANGLE AngleDef;
    PnGeArc WorkArc;
    std::int16_t Reserved11 = 0;
    PnGePoint WorkPoints[5];
    PnGeLine WorkLine;
    _D_LEADER LeaderDef;
    // How the next leader point is placed (0 to 2).
    std::int32_t LeaderMode = 0;
    std::int32_t Reserved12 = 0;
    std::int32_t LeaderAttr[8] = {};
    double ScalarValue1 = -10.0;
    double ScalarValue2 = -10.0;
    std::int32_t Reserved13 = 0;
    std::int32_t LabelMode = 0;
    std::int16_t Reserved14 = 0;
    std::int32_t Reserved15 = 1;
    std::int32_t Reserved16 = 0;
    std::int16_t Reserved17 = 0;
    _DimMod ModData;
    std::int32_t Reserved18[15] = {};
    // Scratch results of the last layout.
    std::int32_t LinearArrowMode = 0;
    PnGeLine HorLeaderLine[2];
    PnGePoint ArrowPt1;
    PnGePoint ArrowPt2;
    PnGeLine ArrowLines[2];
    std::int32_t ArrowMode = 0;
    std::int32_t HasHorLeader = 0;
    std::int32_t ExtLineCount = 0;
    std::int32_t ArcArrowState = 0;
    PnGeArc DimArc1;
    PnGeArc DimArc2;
    std::int32_t ChamferState = 0;
    std::int32_t LabelState = 0;
    std::int32_t BigRadiusState = 0;
    std::string DimName = "A";
    // The text placement of new dimensions.
    std::int16_t TextHorizontal = 0;
    std::int16_t TextRightSide = 1;
    std::int16_t TextInnerSide = 1;
};

PNSTORE_EXPORT extern PnDimVar* gpDimVar;
