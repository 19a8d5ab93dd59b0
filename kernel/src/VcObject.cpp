/*
 * Gives the object a fixed data size of four.
 */
#include "corvane/VcObject.h"

VcObject::~VcObject() = default;

int VcObject::getDataSize() { return 4; }
