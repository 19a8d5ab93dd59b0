#pragma once
// Triangle meshes: of a trimmed surface within a chord tolerance, of a whole
// surface on a fixed grid, of scattered points by x and y (terrain) and of
// a planar region with holes; and the structural check of a trimmed-surface
// record. Meshers say on standard output ("> Error : ...") what they could
// not do: a failed mesh, a hole meshed filled, refinement stopped short.
#include "pncurves/trimmed.h"

namespace pncurves {

// A new mesh in *out: 1; 0 with a line when nothing could be meshed.
// Tolerances below a millionth of the surface's size are raised to it.
PNCURVES_EXPORT short bsp_trimsf_facet(TRIMSF* tsf, double tol, TRIMMESH** out);
// The whole surface on a grid set by its form code; normals Su x Sv as they
// are. 1, or 0.
PNCURVES_EXPORT short bsp_sfmesh_facet(const SURFACE* sf, double unused, TRIMMESH** out);
// 0 for a sound record, else the bits of what is wrong.
PNCURVES_EXPORT int bsp_trimsf_err_report(const TRIMSF* tsf);

struct TRIMESH {
    int ntri;
    int* tri; // 3 vertex indices per triangle, from 0
    int npt;
    double* pt;    // x, y, z per vertex
    int* neighbor; // 3 triangles per triangle, -1 none; null until asked for
    int nbound;
    int* bound; // 2 vertex indices per boundary edge
};

PNCURVES_EXPORT TRIMESH* bsp_trimesh_new(int ntri, int npt);
PNCURVES_EXPORT short bsp_trimesh_new_neighbor(TRIMESH* mesh, int ntri);
PNCURVES_EXPORT short bsp_trimesh_new_boundary(TRIMESH* mesh, int nbound);
PNCURVES_EXPORT void bsp_trimesh_del(TRIMESH** mesh);
// Delaunay triangles of the points by x and y, each keeping its z; the
// boundary is the convex hull. 1, or 0 (*out null) with a line.
PNCURVES_EXPORT short bsp_trimesh_terrain(int n, const SsPOINT* points, TRIMESH** out);
// Loop 0 the outer boundary, the others holes (left empty); z = 0.
PNCURVES_EXPORT short bsp_trimesh_2d(int nloop, const int* counts, SsPOINT* const* loops,
                                     TRIMESH** out);

} // namespace pncurves
