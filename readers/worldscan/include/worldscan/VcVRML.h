#pragma once
// The document of one VRML world (document type 27): one VcGroup per shape,
// holding a facet list or polylines in world coordinates (millimetres).
//
// The plug-in (id 54, "worldscan.dll") exports the load entry
//     short LoadVRML(const char* path, VcFile** out, VcGL* gl);
// 0 with a new VcVRML in *out; 1 the file cannot be opened or read as a
// world; 4 the header names an unknown VRML version; 61658 the world holds
// nothing to show. What a world held that could not be converted is told,
// by kind and count, in the load's messages. A world costs at most a budget
// no real model reaches (triangles, memory, nodes walked), and a load stops
// when the view's abort event is set, keeping what it made and saying what
// it left out.
#include "corvane/VcFile.h"
#include "worldscan/worldscan_export.h"

class VcGL;

class WORLDSCAN_EXPORT VcVRML : public VcFile {
public:
    VcVRML();
    ~VcVRML() override = default;
    VcVRML(const VcVRML&) = delete;
    VcVRML& operator=(const VcVRML&) = delete;

    // The document as every file draws, then the transparent entities in
    // their own pass, each in its own colour. 0.
    short Draw(VcGL* gl) override;
};
