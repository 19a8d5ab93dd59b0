/*
 * Sets up the document's path and view; a null path becomes empty.
 */
#include "ravelport/VcIDEAS.h"

VcIDEAS::VcIDEAS(const char* path, VcGL* view) : VcFile(VD_DEFAULT_FILETYPE), gl(view) {
    this->path = path ? path : "";
}

VcIDEAS::~VcIDEAS() = default;
