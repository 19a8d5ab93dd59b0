#pragma once
// Symbol library files of the drafting family: a header, directories of
// the definitions and each definition's entity records.
#include <string>

#include "pnfiling/pnfiling_export.h"

class PnDbModel;

// Writes the library model's definitions to its file (the compound file
// kind 99 names it ".lib"); the name used goes to fileName even when the
// file cannot be made. 1 written, 0 not.
PNFILING_EXPORT short GfSymToLib(PnDbModel* library, std::string* fileName);
// Library records then name the current layer whatever their layer number,
// until GfClearLoadSymLib.
extern "C" PNFILING_EXPORT void GfInitLoadSymLib();
// Reads a library file into the current model's definitions; with the flag
// the file is looked for by its last name in the host's symbol folder.
// 1 read (what it left out is told), 0 not opened or damaged (nothing
// added; the user is told why).
extern "C" PNFILING_EXPORT short GfLoadSymDefofSymLib(const char* name, short inSymbolFolder);
extern "C" PNFILING_EXPORT void GfClearLoadSymLib();
