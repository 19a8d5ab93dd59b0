/*
 * Sets up the document with an optional path and deletes the entities it lists when destroyed.
 */
#include "neutralis/VcIGES.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VcListWalk.h"

VcIGES::VcIGES(const char* path) : VcFile(VD_DOC_IGES) {
    if (path)
        this->path = path;
}

VcIGES::~VcIGES() {
    if (!entList)
        return;
    VgForEach<VcEntity>(entList, [](VcEntity* e) { delete e; });
    entList->RemoveAll();
}
