#pragma once
// What the mesh plug-ins' save entries share: the visible entities of the
// shown documents, and a file that is written beside its target and put in
// its place only when every record and the close succeeded. A save that
// wrote no record is no success; one that passed entities over says how
// many.
#include <cstdio>
#include <functional>

#include "corvane/corvane_export.h"

class VcEntity;
class VcModel;

// Each visible entity of the shown documents, in order, until f gives
// false; false then.
CORVANE_EXPORT bool VgEachShownEntity(VcModel* model, const std::function<bool(VcEntity*)>& f);

// What one save wrote: records, and the entities without any.
struct VsMeshTally {
    int records = 0;
    int leftOut = 0;
};

// The file at path through write (false: a write failed); kind names the
// format in the messages ("STL"). 0 when written, else 1 with the reason
// traced for plugin.
CORVANE_EXPORT short VgSaveMeshFile(const char* plugin, const char* path, VcModel* model,
                                    const char* kind,
                                    const std::function<bool(std::FILE*, VsMeshTally&)>& write);
