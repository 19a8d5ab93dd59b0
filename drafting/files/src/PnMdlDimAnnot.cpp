// Bodies of the annotation dimensions: label, chamfer, leader, coordinate
// table and ordinate. Not built yet: nothing is read or written.
#include "pnfiling/PnMdlRecords.h"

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
