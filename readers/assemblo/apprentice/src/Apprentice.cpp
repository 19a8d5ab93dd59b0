/*
 * Holds one process-wide kit pointer, null until a host sets it.
 */
#include "apprentice/Apprentice.h"

namespace assemblo::detail {

namespace {
InventorKit* installed = nullptr;
}

InventorKit* VgInventorKit() {
    return installed;
}

void VgSetInventorKit(InventorKit* kit) {
    installed = kit;
}

} // namespace assemblo::detail
