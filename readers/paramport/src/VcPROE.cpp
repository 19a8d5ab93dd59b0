/*
 * Marks each new document as Pro/ENGINEER through its file type.
 */
#include "paramport/VcPROE.h"

VcPROE::VcPROE() {
    fileType = VD_DOC_PROE;
}
