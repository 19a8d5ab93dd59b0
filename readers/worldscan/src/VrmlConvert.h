#pragma once
// A parsed VRML97 scene into the entities of a document: every reachable
// Shape becomes one VcGroup in world coordinates, lengths in millimetres.
#include <map>
#include <string>

class VcFile;
class VrmlScene;

namespace worldscan::detail {

struct ConvertReport {
    int groups = 0;
    int triangles = 0;
    int polylines = 0;
    // What was left out, by kind, with counts: reaches the user.
    std::map<std::string, int> skipped;
};

ConvertReport ConvertScene(VrmlScene& scene, VcFile& doc);

} // namespace worldscan::detail
