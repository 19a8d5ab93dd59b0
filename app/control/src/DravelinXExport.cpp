// The dispatch members for exports and images, markup layers, files and users, DWG and DGN queries
// and the relay.
#include "dravelin_control/DravelinX.h"

bool DravelinX::CallExportAndMarkup(const VcDispatchMember& /*member*/, unsigned /*kind*/,
                                    std::vector<DvVariant>& /*args*/, DvVariant* /*result*/) {
    return false;
}
