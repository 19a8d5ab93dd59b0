#pragma once
// The kernel's own way to the resource library: the module of plug-in id 1 of
// the shared plug-in table, loaded on first use. Unlike
// VcLibrary::GetInstance it shows no message when the library is missing,
// since that message itself needs a resource string.
#include "dvplatform/DvModule.h"

dvp::DvModule VgResourceInstance();

// Resource string `id` cut to size - 1 bytes; 0 when there is none.
int VgLoadResourceString(unsigned int id, char* buffer, int size);
