/*
 * Gives the static dimension settings their values: plain numbers, two points and the arrow,
 * ratio, value and buffer blocks, all const and shared by the whole program. Code elsewhere reads
 * them by name, as the NC table entry does when it multiplies its coordinates by m_DimScale; at
 * 1.0 a distance of 30 is printed as 30.
 */
#include "flatwork/VcDimEH.h"

const int32_t VcDimEH::m_DimOrient = 1;
const int32_t VcDimEH::m_FLine = 1;
const int32_t VcDimEH::m_DimTextOrient = 1;
const double VcDimEH::m_DimDiO = 20.0;
const int32_t VcDimEH::m_NCTextInput = 1;
const double VcDimEH::m_DimDiS = 0.0;
const double VcDimEH::m_UserScale = 1.0;
const double VcDimEH::m_DimUnitScale = 1.0;
const double VcDimEH::m_DimLaS = 5.0;
const int32_t VcDimEH::m_DimRefFlag = 0;
const double VcDimEH::m_IncAngle = 0.0;
const int32_t VcDimEH::m_DimEntityType = 201;
const VcPoint2D VcDimEH::m_RefDir(1.0, 0.0);
const int32_t VcDimEH::m_ChainRefFlag = 0;
const int32_t VcDimEH::m_XYflag = 0;
const double VcDimEH::m_LabOffset = 10.0;
const double VcDimEH::m_LowerTol = 0.0;
const double VcDimEH::m_UpperTol = 0.0;
const int32_t VcDimEH::m_DimModifyStatus = 0;
const int32_t VcDimEH::m_DimTextBit = 0;
const int32_t VcDimEH::m_HeadingToNoGent = 0;
const VcPoint2D VcDimEH::m_DimDir(0.0, 0.0);
const int32_t VcDimEH::m_DimTextInput = 0;
const double VcDimEH::m_HorTextGap = 0.0;
const double VcDimEH::m_HorTextLineSize = 0.0;

const _ARROW VcDimEH::m_DArrow{1, 1, 0, 0, 10.0};
const _D_T_RATIO VcDimEH::m_Gdtr{0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
const _D_T_VALUE VcDimEH::m_Gdtv{0, 1, 0.8, 10.0, 0.0, 0.0, 0,   0,   0,
                                 0, 0, 0.0, 0.0,  0.0, 0.0, 0.0, 0.0, {}};
const _D_BUFFER VcDimEH::m_Dbuf{};

const double VcDimEH::m_DimTextSlant = 0.0;
const double VcDimEH::m_DimScale = 1.0;

// The settings above are static and const, so they take no part in an assignment; m_Instance is
// all that is carried over.
VcDimEH& VcDimEH::operator=(const VcDimEH& other) {
    m_Instance = other.m_Instance;
    return *this;
}
