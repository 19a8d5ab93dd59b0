#pragma once
// Test and benchmark support: the B-spline faces of an IGES or STEP file,
// read by Open CASCADE, as curvanta surfaces with their (u, v) trimming
// loops, and Open CASCADE's own mesh of the same faces for comparison.
#include <memory>
#include <string>
#include <vector>

#include "curvanta/types.h"

namespace curvanta_occt {

struct Face {
    VK_SURFACE* surface = nullptr;
    // Loop 0 is the outer loop; each loop's curves follow one another.
    std::vector<std::vector<VK_CURVE*>> loops;
    // The same loops as model-space curves (a degenerate edge as a line of
    // no length at its vertex).
    std::vector<std::vector<VK_CURVE*>> modelLoops;
};

class Model {
public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Reads the file; false when Open CASCADE cannot read it.
    bool Read(const std::string& path);

    std::vector<Face> faces;
    // Faces left out: no B-spline surface or a loop without (u, v) curves.
    int skipped = 0;
    double diagonal = 0.0;

    // The exact area of every face (Open CASCADE's surface integration).
    std::vector<double> ExactAreas() const;

    // A copy of a face's surface in the pool (the mesher changes its knots).
    VK_SURFACE* CopySurface(size_t face, vk_mem* pool) const;

    // Open CASCADE's incremental mesh of the same faces at the deflection:
    // the number of triangles made and, when asked, their total area.
    long OcctMesh(double deflection, double* area = nullptr,
                  std::vector<double>* faceAreas = nullptr) const;
    // The largest deviation of Open CASCADE's last mesh from its faces, as
    // MeshFaces measures its own.
    double OcctDeviation() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct MeshTotals {
    int failed = 0;
    long triangles = 0;
    double area = 0.0;
    // The largest distance of a triangle's centroid or edge midpoint from
    // the surface point at the mean of its corners' parameters (a bound of
    // the distance from the surface), when asked.
    double deviation = 0.0;
};

// The signature of TessTrimNurbSf and TessTrimClosedNurbSf.
using Mesher = short (*)(VK_SURFACE*, VK_CURVE***, VK_CURVE****, int, int*, int*, int**, double,
                         double, double, double**, double**, int*, int**, int**, int**, int*,
                         vk_mem*);

// Meshes one face on sf, loop 0 its outer loop (last curve indexes in last),
// the results in the pool: the mesher's status, and on success the triangle
// count and, when asked, the area added to *area.
short MeshLoops(Mesher mesher, VK_SURFACE* sf, const std::vector<VK_CURVE**>& loops,
                const std::vector<int>& last, double chordTol, double cellTol, vk_mem* pool,
                long* triangles, double* area, double* deviation = nullptr);

// Meshes every face of the model with TessTrimNurbSf at the chord tolerance,
// its cells flat within cellTol, each on a copy of its surface; the area of
// the triangles is summed when asked.
MeshTotals MeshFaces(const Model& model, double chordTol, double cellTol, bool area,
                     bool deviation = false);

// MeshFaces on several threads at once, thread t taking the faces t,
// t + threads, ...
MeshTotals MeshFacesOnThreads(const Model& model, double chordTol, double cellTol, int threads);

// The same with TessTrimClosedNurbSf on the faces' model-space loops.
MeshTotals MeshFacesFromModelLoops(const Model& model, double chordTol, double cellTol);

} // namespace curvanta_occt
