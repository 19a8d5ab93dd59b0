#pragma once
// assimp's reading of a mesh file ("assimp info"): its counts and box.
#include <cmath>
#include <string>

#include "corvane/VcMinMax.h"

#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"

namespace dvtest {

struct AssimpReport {
    bool ok = false; // it ran and read the file
    long faces = -1, meshes = -1;
    double min[3] = {NAN, NAN, NAN}, max[3] = {NAN, NAN, NAN};
    std::string text;
};

inline AssimpReport RunAssimp(const std::string& path) {
    AssimpReport a;
    const PeerResult r = RunPeer({"assimp", "info", path});
    a.ok = r.ran && r.status == 0;
    a.text = r.out;
    const double faces = NumberAfter(r.out, "\nFaces:");
    const double meshes = NumberAfter(r.out, "\nMeshes:");
    a.faces = std::isnan(faces) ? -1 : long(faces);
    a.meshes = std::isnan(meshes) ? -1 : long(meshes);
    for (auto [key, into] :
         {std::pair{"Minimum point", a.min}, std::pair{"Maximum point", a.max}}) {
        const size_t at = r.out.find(key);
        const std::vector<double> v = at == std::string::npos
                                          ? std::vector<double>()
                                          : NumbersIn(r.out, at + std::string(key).size(), 3);
        for (size_t i = 0; i < v.size() && v.size() == 3; ++i)
            into[i] = v[i];
    }
    return a;
}

// What a peer read of a mesh: its faces and box, and what it said.
struct MeshRead {
    bool ok = false;
    long faces = -1;
    VcMinMax box;
    std::string report;
};

inline MeshRead AssimpRead(const std::string& path) {
    const AssimpReport a = RunAssimp(path);
    MeshRead r;
    r.ok = a.ok;
    r.faces = a.faces;
    r.report = a.text;
    r.box.min = VcPoint3D(a.min[0], a.min[1], a.min[2]);
    r.box.max = VcPoint3D(a.max[0], a.max[1], a.max[2]);
    return r;
}

inline bool HaveAssimp() {
    return HavePeer("/usr/bin/assimp");
}

} // namespace dvtest
