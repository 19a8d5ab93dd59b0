#pragma once
// Entity types that draw themselves for picking (groups, parts, surfaces,
// witness lines and the CATIA solids); the others are picked through their
// ordinary drawing. Documents also hand VD_XSURFACE_TYPE its own picking
// draw.
#include "corvane/VcEntityTypes.h"

inline bool VgPicksItself(short type, bool inDocument) {
    switch (type) {
    case VD_GROUP_TYPE:
    case VD_PART_TYPE:
    case VD_SURFACE_TYPE:
    case VD_PRIMSURFACE_TYPE:
    case VD_WITNESS_GROUP_TYPE:
    case VD_CATIA_SOLID_TYPE:
    case VD_CATIA_SKIN_TYPE:
    case VD_CATIA_CCV_TYPE:
    case VD_CATIA_LITE_FACE_TYPE:
    case VD_CATIA_MOCKUP_SOLID_TYPE:
        return true;
    case VD_XSURFACE_TYPE:
        return inDocument;
    default:
        return false;
    }
}
