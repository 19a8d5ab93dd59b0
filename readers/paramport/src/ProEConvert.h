#pragma once
// The Granite model into entities: the walk over features and faces, the
// loops, curves and surfaces of a face, and its mesh.
#include <string>
#include <vector>

#include "granite/Granite.h"

class VcGL;
class VcGroup;
class VcLoop;
class VcPROE;
class VcSurface;
struct VK_CURVE;

namespace paramport::detail {

// Loops of one face: slot 0 the outer loop (may be empty), then the others
// without gaps; count is 0 without any loop, else 1 + the other slots.
struct FaceLoops {
    std::vector<VcLoop*> slots;
    int count = 0;
    FaceLoops() = default;
    FaceLoops(FaceLoops&& other) noexcept : slots(std::move(other.slots)), count(other.count) {
        other.slots.clear();
    }
    FaceLoops(const FaceLoops&) = delete;
    FaceLoops& operator=(const FaceLoops&) = delete;
    FaceLoops& operator=(FaceLoops&&) = delete;
    ~FaceLoops(); // deletes the loops not handed on
};

FaceLoops BuildLoops(const std::vector<granite::KH<granite::KLoop>>& loops, int faceId,
                     VcPROE& doc);
VK_CURVE* ConvertEdge(const granite::KEdge& edge, int faceId, const VcPROE& doc);
// The plane and B-spline face entities; they take the loops (slots emptied).
VcSurface* MakePlaneEntity(const granite::KPlane& plane, FaceLoops& loops, bool reversed,
                           const VcPROE& doc);
VcSurface* MakeBsplineEntity(const granite::KSurface& surface, FaceLoops& loops, const VcPROE& doc);
// The face's strips as the entity's one mesh.
void MeshFace(const granite::KH<granite::KFace>& face, VcSurface& entity, VcPROE& doc,
              granite::KTriangulator& triangulator);

// The walk of a model into the document; progress steps (1, i, n, a4, a5).
// 1 when the model has no feature list.
int WalkModel(const granite::KModel& model, VcPROE& doc, VcGL* gl, int a4, int a5,
              granite::KTriangulator& triangulator);

// The trace lines of what the walk left out.
std::vector<std::string> LeftOutTexts(const VcPROE& doc);

} // namespace paramport::detail
