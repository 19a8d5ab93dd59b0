// Feature control frame record bodies. Not built yet: a frame is left out
// and counted, and one read is passed over (the next record is found by
// its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadFcs(PsMdlReader&, PsMdlFcsBody& body) {
    body = PsMdlFcsBody();
    GfMdlLeftOut("feature control frame");
    return 0;
}

std::uint32_t GfWriteFcs(PsMdlWriter&, const PnDbFCS*) {
    GfMdlLeftOut("feature control frame");
    return 0;
}
