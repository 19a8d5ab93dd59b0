#pragma once
// The saved views and levels of a design file's document, as the level
// display dialog reads them: per view whether it is there, its name and its
// camera (an eye direction from the origin and an up vector); per level
// whether it holds entities, its name and its entities; per view and level
// whether the level is on.
#include "corvane/VcList.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcPoint3D.h"

inline constexpr int VD_LEVEL_VIEWS = 8;
inline constexpr int VD_LEVELS = 64;

struct VcLevelViews {
    short viewPresent[VD_LEVEL_VIEWS] = {};
    char viewName[VD_LEVEL_VIEWS][16] = {};
    VcPoint3D eye[VD_LEVEL_VIEWS];
    VcPoint3D up[VD_LEVEL_VIEWS];
    short levelUsed[VD_LEVELS] = {};
    char levelName[VD_LEVELS][16] = {};
    VcList* levelEntities[VD_LEVELS] = {}; // the document's lists; not owned
    short levelOn[VD_LEVEL_VIEWS][VD_LEVELS] = {};
};

// The DGN plug-in's entry that fills it: 0 when filled, 1 for a document of
// another kind.
using VdDgnLevelViewsFn = short(VcFile* document, VcLevelViews* out);
extern "C" {
DV_ENTRY_VISIBILITY VdDgnLevelViewsFn DGNGetLevelViews;
}
