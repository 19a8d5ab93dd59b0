#pragma once
// The document of the I-DEAS readers: a 2D drawing read from an ASCII
// drafting file (document type 96) or a binary drawing file (97), or a 3D
// facet model read from a Web Access file (98). The plug-in (ids 62 and
// 64, "ravelport.dll") exports the contract's entries
//     short LoadIDEAS(const char* path, VcFile** out, VcGL* gl, int type);
//     int LoadIDEAS3D(const char* path, VcFile** out, VcGL* gl, int type);
// LoadIDEAS reads types 96 and 97 ("I-DEAS Drafting"), LoadIDEAS3D type 98
// ("I-DEAS Web Access", its version text "8.0" or "9.0"). Each gives 0 with
// a new VcIDEAS in *out, or 1 with *out untouched: for another document
// type, a file that cannot be read whole, one that is not such a file or
// whose header ends early, and one of which nothing could be made. What a
// load leaves out (records it cannot use, entities outside their view,
// symbols it cannot place, the rest of a cut file) is told, by kind and
// count, through the trace function; so is why a load failed.
//
// Drawings are in the sheet's millimetres: every position is carried from
// its drawing view by the view's scale and origin, and an entity is kept
// only where it meets its view's window. Web Access models are in
// millimetres (files in inches are converted), their parts groups of
// meshes placed by the assembly.
#include "corvane/VcFile.h"
#include "ravelport/ravelport_export.h"

class VcGL;

class RAVELPORT_EXPORT VcIDEAS : public VcFile {
public:
    // Document type 91 until the entry sets it; the path as given.
    VcIDEAS(const char* path, VcGL* gl);
    ~VcIDEAS() override;

    VcGL* gl = nullptr; // the view the document is loaded for (progress); may be null
};
