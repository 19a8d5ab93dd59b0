// Bodies of the measuring dimensions: linear, diameter, angular, arc length
// and big radius. Not built yet: nothing is read or written.
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadLinearDim(PsMdlReader&, _D_SINGLE*, _D_L_ATTR*) {
    return 0;
}

std::int32_t GfReadDiameterDim(PsMdlReader&, _D_DIAMETER*, _D_D_ATTR*, double&) {
    return 0;
}

std::int32_t GfReadAngularDim(PsMdlReader&, _D_ANGLE*, _D_A_ATTR*, double&) {
    return 0;
}

std::int32_t GfReadArcLengthDim(PsMdlReader&, _D_ARC*, _D_A_L_ATTR*, double&) {
    return 0;
}

std::int32_t GfReadBigRadiusDim(PsMdlReader&, _D_BIG_RADIUS*, _D_B_R_ATTR*, double&) {
    return 0;
}

std::uint32_t GfWriteLinearDim(PsMdlWriter&, const PnDbLinearDim*) {
    return 0;
}

std::uint32_t GfWriteDiameterDim(PsMdlWriter&, const PnDbDiameterDim*) {
    return 0;
}

std::uint32_t GfWriteAngularDim(PsMdlWriter&, const PnDbAngularDim*) {
    return 0;
}

std::uint32_t GfWriteArcLengthDim(PsMdlWriter&, const PnDbArcLengthDim*) {
    return 0;
}

std::uint32_t GfWriteBigRadiusDim(PsMdlWriter&, const PnDbBigRadiusDim*) {
    return 0;
}
