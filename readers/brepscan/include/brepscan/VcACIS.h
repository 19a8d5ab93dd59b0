#pragma once
// The SAT reader plug-in (id 10). Its load entry, from the plug-in contract:
//
//     short LoadACIS(const char* path, VcFile** out, VcGL* gl);
//
// reads an ACIS SAT file. 1 when the file cannot be opened or is not a SAT
// file (its first line does not begin with a decimal digit); nothing is
// handed back then, and *out is null. The file's records are read and
// checked, and what the reader could not use goes to the trace function;
// converting the bodies into entities is not part of this build yet, so a
// SAT file also gives 1 for now. The view context may be null (no progress
// reports).
//
// VcACIS: a document class of the plug-in that no load makes.
#include <cstdint>

#include "brepscan/brepscan_export.h"
#include "corvane/VcFile.h"

class BREPSCAN_EXPORT VcACIS : public VcFile {
public:
    VcACIS();
    ~VcACIS() override;

    std::int32_t reserved = 0;
};
