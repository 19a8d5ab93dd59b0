#pragma once
// The template reader's document: the segments of one file as 2D line
// entities. Its load entry is the contract's LoadCGM (plug-in id 63):
//     short LoadCGM(char* path, VcFile** out, VcGL* gl);
// 0 with a new TplDocument in *out; 1 when the file cannot be opened or is
// not a segment file; 2 when it is one but holds a malformed record or no
// segment at all (nothing is handed back then). Records the reader does not
// know are left out, each told through the trace function.
#include "corvane/VcFile.h"
#include "dvtemplate/dvtemplate_export.h"

class DVTEMPLATE_EXPORT TplDocument : public VcFile {
public:
    TplDocument();
    ~TplDocument() override;

    int segments = 0; // entities made
};
