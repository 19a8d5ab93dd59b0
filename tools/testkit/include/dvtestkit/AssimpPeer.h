#pragma once
// assimp's reading of a mesh file ("assimp info"): its counts and box.
#include <cmath>
#include <string>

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

inline bool HaveAssimp() {
    return HavePeer("/usr/bin/assimp");
}

} // namespace dvtest
