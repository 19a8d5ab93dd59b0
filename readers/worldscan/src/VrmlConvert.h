#pragma once
// A parsed VRML97 scene into the entities of a document: every reachable
// Shape becomes one VcGroup in world coordinates, lengths in millimetres.
#include "VrmlMesh.h"

class VcFile;
class VrmlScene;

namespace worldscan::detail {

ConvertReport ConvertScene(VrmlScene& scene, VcFile& doc);

} // namespace worldscan::detail
