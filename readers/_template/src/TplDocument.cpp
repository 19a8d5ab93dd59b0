#include "dvtemplate/TplDocument.h"

#include "corvane/VcPluginContract.h"

TplDocument::TplDocument() : VcFile(VD_DOC_UNKNOWN) {
    kindText = "Segment file";
}

TplDocument::~TplDocument() = default;
