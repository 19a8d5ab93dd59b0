#pragma once
// Picks through the documents' indexes. Each document keeps where its
// entities lie and which entity has which identifier (VcFile::BuildPickIndex),
// so that a pick looks only at the entities near the cursor: a selection pass
// draws only those, and where every one of them is a kind whose drawing the
// kernel knows (registered outlines), a pick in a flat drawing is answered
// without a selection pass at all, with the same entities a pass would hit.
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/corvane_export.h"

class VcEntity;
class VcFile;
class VcGL;
class VcModel;

// One entity a pick hit: its document, the entity, the member of a
// container entity that was hit (or null), and the hit's depth (the
// selection record's minimum depth; 0 for every hit the index answered,
// which all lie in one plane).
struct VcPickHit {
    VcFile* file = nullptr;
    VcEntity* entity = nullptr;
    VcEntity* sub = nullptr;
    unsigned depth = 0;
};

// The hits of a pick at device point a (a == b: the context's pick aperture
// around it) or in the device rectangle a-b, in the order a selection pass
// over the model's documents would give them, found through the indexes.
// True when that is the whole answer; false when some entity near the pick
// needs a selection pass to tell whether it is hit (hits then holds
// nothing): a model that is not flat, a view that does not look along z or
// has perspective, an entity of a kind without an outline, or one that
// passes within a hair of the pick's edge.
CORVANE_EXPORT bool VgPickByIndex(VcModel& model, VcGL& gl, VcPoint2D a, VcPoint2D b,
                                  std::vector<VcPickHit>& hits);

// An entity kind's outline, as the kernel tests it against a pick: the
// entity's drawing in model coordinates as one open strip of *points
// (count returned; an outline of two points may be written into two, room
// for two points), or -1 when this entity's drawing is something else (a
// filled area, another class under the same type code) and a selection
// pass must decide.
using VgPickOutlineFunc = int (*)(VcEntity* entity, const VcPoint2D** points, VcPoint2D* two);
// Registers the outline of the entities of one type code (the entity
// libraries do, for their plain kinds); null removes it.
CORVANE_EXPORT void VgSetPickOutline(short type, VgPickOutlineFunc outline);

// The device rectangle (left, top, right, bottom) a selection pass at a-b
// covers: the aperture square around a point, the rectangle a-b, or the
// whole view when the rectangle has no width or no height.
CORVANE_EXPORT void VgPickRectangle(const VcGL& gl, VcPoint2D a, VcPoint2D b, double out[4]);
