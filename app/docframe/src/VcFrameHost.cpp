/*
 * Holds one process-wide frame host pointer, borrowed and null until set.
 */
#include "dravelin_docframe/VcFrameHost.h"

namespace {

VcFrameHost* processHost = nullptr;

} // namespace

void VgSetFrameHost(VcFrameHost* host) {
    processHost = host;
}

VcFrameHost* VgFrameHost() {
    return processHost;
}
