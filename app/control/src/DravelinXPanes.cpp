// The dispatch members for the control's panes, trees, dialogs, progress and output windows.
#include "dravelin_control/DravelinX.h"

bool DravelinX::CallPanes(const VcDispatchMember& /*member*/, unsigned /*kind*/,
                          std::vector<DvVariant>& /*args*/, DvVariant* /*result*/) {
    return false;
}
