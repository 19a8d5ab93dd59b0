// The coordinate tables read so far, by number, for the ordinate entries
// of their list. The slots hold no table of their own: a table is
// forgotten with the list or load it came from, so that no later entry
// reaches a freed one.
#include <vector>

#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnObList.h"

namespace {

PnDbXYTableDim* gTables[kMdlXYTables] = {};

// Entries read ahead of their table, in file order.
struct Awaiting {
    PnDbNcDim* entry;
    std::int32_t number;
};
std::vector<Awaiting> gAwaiting;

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
    gAwaiting.clear();
}

void GfAwaitXYTable(PnDbNcDim* entry, std::int32_t number) {
    if (entry)
        gAwaiting.push_back({entry, number});
}

void GfJoinAwaitingEntries() {
    // They came before every entry that joined while the list was read:
    // put at the head in reverse keeps the file's order.
    for (auto it = gAwaiting.rbegin(); it != gAwaiting.rend(); ++it) {
        PnDbXYTableDim* table = GfXYTableNumbered(it->number);
        if (!table || !table->NcList()) {
            GfMdlLeftOut("ordinate entry without its coordinate table (standing alone)");
            continue;
        }
        table->NcList()->AddHead(it->entry);
        it->entry->SetOrigin(table);
        if (table->Origin())
            ++table->Origin()->count;
    }
    gAwaiting.clear();
}
