// The coordinate tables read so far, by number, for the ordinate entries
// that follow them. The slots hold no table of their own: a table is
// forgotten with the list or load it came from, so that no later entry
// reaches a freed one.
#include "pnfiling/PnMdlRecords.h"

namespace {

PnDbXYTableDim* gTables[kMdlXYTables] = {};

bool InSlots(std::int32_t number) {
    return number >= 0 && number < kMdlXYTables;
}

} // namespace

bool GfKeepXYTable(std::int32_t number, PnDbXYTableDim* table) {
    if (!InSlots(number))
        return false;
    gTables[number] = table;
    return true;
}

PnDbXYTableDim* GfXYTableNumbered(std::int32_t number) {
    return InSlots(number) ? gTables[number] : nullptr;
}

void GfForgetXYTables() {
    for (PnDbXYTableDim*& t : gTables)
        t = nullptr;
}
