// Symbol entity record bodies. Not built yet: a symbol entity is left out
// and counted, and one read is passed over (the next record is found by
// its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadSymEntBody(PsMdlReader&, PnDbSymDefTableRecord*& def, PnGeMatrix& matrix) {
    def = nullptr;
    matrix = PnGeMatrix();
    GfMdlLeftOut("symbol entity");
    return 0;
}

std::uint32_t GfWriteSymEnt(PsMdlWriter&, const PnDbSymEnt*) {
    GfMdlLeftOut("symbol entity");
    return 0;
}
