#pragma once
// The SAT reader plug-in (id 10, "brepscan.dll"). Its load entry, from the
// plug-in contract:
//
//     short LoadACIS(const char* path, VcFile** out, VcGL* gl);
//
// reads an ACIS SAT file into a new document of type 46 (a 3D model, format
// text "ACIS"): 0 with the document in *out, which the caller owns from then
// on. Each shell of each body becomes a group "Body[n]" in the body's colour,
// placed by the body's transform, holding one surface entity per face with
// its trimming loops; lengths are scaled to millimetres by the file's units
// (or the settings' ACIS scale). Faces and records the reader cannot use are
// left out and told, with their counts, through the trace function; the rest
// of the file loads. 1 with *out null when the file cannot be opened or read,
// is not a SAT file (its first line does not begin with a decimal digit), or
// no body of it gives a face. The view context may be null (no progress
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
