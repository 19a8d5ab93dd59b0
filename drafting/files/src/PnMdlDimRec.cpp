// Dimension record bodies and the dimensions made of them. Not built yet:
// a dimension is left out and counted, and one read is passed over (the
// next record is found by its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadDimCommon(PsMdlReader&, _ARROW*, _D_BUFFER*, _D_T_VALUE*, _D_T_RATIO*,
                             std::int32_t& textOption, std::int16_t) {
    textOption = 0;
    return 0;
}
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
std::int32_t GfReadLabelDim(PsMdlReader&, _D_LABEL*) {
    return 0;
}
std::int32_t GfReadChamferDim(PsMdlReader&, _D_CHAMF*, _D_C_ATTR*, double&) {
    return 0;
}
std::int32_t GfReadLeaderDim(PsMdlReader&, _D_LEADER*) {
    return 0;
}
std::int32_t GfReadXYTableDim(PsMdlReader&, _D_ORIGIN*) {
    return 0;
}
std::int32_t GfReadNcDim(PsMdlReader&, _D_NC*, PnDbXYTableDim*& table) {
    table = nullptr;
    return 0;
}

std::uint32_t GfWriteDimCommon(PsMdlWriter&, const PnDbDimension*) {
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
std::uint32_t GfWriteLabelDim(PsMdlWriter&, const PnDbLabelDim*) {
    return 0;
}
std::uint32_t GfWriteNcDim(PsMdlWriter&, const PnDbNcDim*) {
    return 0;
}
std::uint32_t GfWriteXYTableDim(PsMdlWriter&, const PnDbXYTableDim*) {
    return 0;
}
std::uint32_t GfWriteChamferDim(PsMdlWriter&, const PnDbChamferDim*) {
    return 0;
}
std::uint32_t GfWriteLeaderDim(PsMdlWriter&, const PnDbLeaderDim*) {
    return 0;
}

PnDbEntity* GfReadDimRecord(PsMdlReader&, const PsMdlRecordHead&, std::int32_t& bytes) {
    bytes = 0;
    GfMdlLeftOut("dimension");
    return nullptr;
}

std::uint32_t GfWriteDimRecord(PsMdlWriter&, const PnDbDimension*) {
    GfMdlLeftOut("dimension");
    return 0;
}

void GfNumberXYTable(PnDbDimension*, std::int32_t) {}

void GfClearDimTables() {}
