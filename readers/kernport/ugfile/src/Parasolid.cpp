/*
 * Keeps one process-wide kit pointer, null until a call sets it.
 */
#include "ugfile/Parasolid.h"

namespace kernport::detail {

namespace {
PkKit* installed = nullptr;
}

PkKit* VgParasolidKit() {
    return installed;
}

void VgSetParasolidKit(PkKit* kit) {
    installed = kit;
}

} // namespace kernport::detail
