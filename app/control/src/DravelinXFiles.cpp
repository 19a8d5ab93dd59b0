// The dispatch members for files, pages, view state, script commands and printing.
#include "dravelin_control/DravelinX.h"

bool DravelinX::CallFilesAndPrint(const VcDispatchMember& /*member*/, unsigned /*kind*/,
                                  std::vector<DvVariant>& /*args*/, DvVariant* /*result*/) {
    return false;
}
