#pragma once
// The IGES reader plug-in (id 11, "neutralis.dll"). Its load entry, from the
// plug-in contract:
//
//     short LoadIGES(char* path, VcFile** out, VcGL* gl);
//
// reads an IGES file (the fixed-format ASCII form) into a new VcIGES: 0 with
// the document in *out, which the caller owns from then on. 1 with *out null
// when the file cannot be opened or read, or is no IGES file (no line carries
// a section letter, or it is in the compressed or binary form), and when no
// entity of the file could be built. Entities the reader cannot use (a
// damaged record, a type it does not read) are left out and named in lines
// to the trace function; the rest of the file loads. Lengths are converted to millimetres by the
// units of the Global section. The view context may be null (no progress reports).
#include "corvane/VcFile.h"
#include "neutralis/neutralis_export.h"

// The IGES document: a 3D model (document type 1) whose path is the file's.
class NEUTRALIS_EXPORT VcIGES : public VcFile {
public:
    explicit VcIGES(const char* path);
    // Deletes every entity of the list and empties it.
    ~VcIGES() override;
};
