#include "neutralis/VcIGES.h"

#include "corvane/VcPluginContract.h"

VcIGES::VcIGES(const char* path) : VcFile(VD_DOC_IGES) {
    if (path)
        this->path = path;
}

VcIGES::~VcIGES() {
    if (!entList)
        return;
    unsigned int* pos = entList->GetHeadPosition();
    while (pos)
        delete static_cast<VcEntity*>(entList->GetNext(pos));
    entList->RemoveAll();
}
