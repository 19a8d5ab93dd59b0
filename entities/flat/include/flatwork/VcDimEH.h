#pragma once
// The dimension defaults that every reader and dimension tool starts from.
//
// They are one read-only copy for the whole program, set before anything
// runs: a load or tool copies the records it fills into locals of its own
// (`_D_T_VALUE value = VcDimEH::m_Gdtv;`), so two loads, an edit and the
// draw thread never write one shared record. The measuring functions hand
// their part widths back through the caller's record (FwDimText.h).
#include <cstdint>

#include "corvane/VcPoint2D.h"
#include "flatwork/VcDimRecords.h"
#include "flatwork/flatwork_export.h"

class FLATWORK_EXPORT VcDimEH {
public:
    // The defaults are constants; constructing a holder changes nothing.
    VcDimEH() = default;
    ~VcDimEH() = default;
    VcDimEH(const VcDimEH& other) = default;
    VcDimEH& operator=(const VcDimEH& other);

    // Settings of dimension-creating tools.
    static const int32_t m_DimOrient;
    static const int32_t m_FLine;
    static const int32_t m_DimTextOrient;
    static const double m_DimDiO; // twice the default text height
    static const int32_t m_NCTextInput;
    static const double m_DimDiS;
    static const double m_UserScale;
    static const double m_DimUnitScale;
    static const double m_DimLaS;
    static const int32_t m_DimRefFlag;
    static const double m_IncAngle;
    static const int32_t m_DimEntityType; // the linear "Singular" kind
    static const VcPoint2D m_RefDir;
    static const int32_t m_ChainRefFlag;
    static const int32_t m_XYflag;
    static const double m_LabOffset;
    static const double m_LowerTol;
    static const double m_UpperTol;
    static const int32_t m_DimModifyStatus;
    static const int32_t m_DimTextBit;
    static const int32_t m_HeadingToNoGent;
    static const VcPoint2D m_DimDir;
    static const int32_t m_DimTextInput;
    static const double m_HorTextGap;
    static const double m_HorTextLineSize;

    // Records a dimension is made from.
    static const _ARROW m_DArrow;
    static const _D_T_RATIO m_Gdtr;
    static const _D_T_VALUE m_Gdtv; // sizes and fonts; widths and corners 0
    static const _D_BUFFER m_Dbuf;  // all parts empty

    // The slant of the texts measured for a dimension.
    static const double m_DimTextSlant;
    // Multiplies the coordinates of NC tables.
    static const double m_DimScale;

    int m_Instance = 0;
};
