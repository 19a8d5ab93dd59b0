// Hatch record bodies. Not built yet: a hatch is left out and counted, and
// one read is passed over (the next record is found by its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadHatch(PsMdlReader&, HATCH*& hatch) {
    hatch = nullptr;
    GfMdlLeftOut("hatch");
    return 0;
}

std::uint32_t GfWriteHatch(PsMdlWriter&, HATCH*) {
    GfMdlLeftOut("hatch");
    return 0;
}
