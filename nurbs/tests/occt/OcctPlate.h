#pragma once
// Benchmark support: a flat square plate with a grid of round holes, as one
// planar face for Open CASCADE and as a plane with (u, v) trimming loops for
// the mesher, each meshed at a deflection, with the mesh's triangle count and
// its largest deviation from the exact face.
#include <array>
#include <memory>
#include <vector>

#include "curvanta/types.h"

namespace curvanta_occt {

struct PlateMesh {
    bool ok = false;
    long triangles = 0;
    // The largest distance of a boundary edge's midpoint from the exact
    // boundary (the plate is flat: nothing else can deviate).
    double deviation = 0.0;
    // The time of the meshing call alone.
    double seconds = 0.0;
};

class Plate {
public:
    // side x side holes of the radius at a pitch of 10 on a plate of side
    // 10 * side.
    Plate(int side, double radius);
    ~Plate();
    Plate(const Plate&) = delete;
    Plate& operator=(const Plate&) = delete;

    int holes() const { return side_ * side_; }

    // Open CASCADE's BRepMesh_IncrementalMesh of the face.
    PlateMesh occtMesh(double deflection) const;
    // TessTrimNurbSf on the plane and its loops.
    PlateMesh mesh(double deflection) const;
    // The hole circles as polygons within the deflection, for SimpleMesh.
    void polygons(double deflection, std::vector<VK_POINT>& outer,
                  std::vector<std::vector<VK_POINT>>& holes) const;
    // SimpleMesh on those polygons.
    PlateMesh simpleMesh(const std::vector<VK_POINT>& outer,
                         std::vector<std::vector<VK_POINT>>& holes) const;
    // The largest deviation of a mesh given as points and triangles.
    double deviation(const std::vector<VK_POINT>& points,
                     const std::vector<std::array<int, 3>>& triangles) const;

private:
    // The mesher's triangles with the points of their vertices into out.
    void measure(const std::vector<VK_POINT>& points, const int* t0, const int* t1, const int* t2,
                 int lastTriangle, PlateMesh& out) const;

    struct Impl;
    int side_;
    double radius_;
    std::unique_ptr<Impl> impl_;
};

} // namespace curvanta_occt
