#pragma once
// A parsed VRML97 scene into the entities of a document: every reachable
// Shape becomes one VcGroup in world coordinates, lengths in millimetres.
#include "VrmlMesh.h"

class VcFile;
class VrmlScene;

namespace worldscan::detail {

// The walk stops when stop says so (the user stopped the load).
ConvertReport ConvertScene(VrmlScene& scene, VcFile& doc, std::function<bool()> stop = {});

} // namespace worldscan::detail
