// Dimension records: the common part and the dimensions made of them. Not
// built yet: a dimension is left out and counted, and one read is passed over
// (the next record is found by its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadDimCommon(PsMdlReader&, _ARROW*, _D_BUFFER*, _D_T_VALUE*, _D_T_RATIO*,
                             std::int32_t& textOption, std::int16_t) {
    textOption = 0;
    return 0;
}

std::uint32_t GfWriteDimCommon(PsMdlWriter&, const PnDbDimension*) {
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
