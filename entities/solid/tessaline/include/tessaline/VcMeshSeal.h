#pragma once
// Closing the meshes of faces along the edges they share. Each face is
// meshed on its own, so two faces that meet along an edge each put points
// of their own on it: the union of the shared points is put on both sides,
// so that every segment of one face's boundary is a segment of its
// neighbour's, at the same coordinates, and the mesh of a closed shell is
// closed (an STL written from it is a solid; the shaded picture has no
// cracks). Only triangles along the boundaries change: a boundary triangle
// is split at the points the neighbour holds on its side, which lie on that
// side within the tolerance, and at the face's own points that lie on it
// (the joints of its cells); a point a hair along from a neighbour's vertex
// is moved onto it, and a crack narrower than the tolerance that is left
// where three faces meet is filled. The faces' own cells stay as their
// meshers made them.
#include <vector>

#include "tessaline/tessaline_export.h"

class VcFile;
class VcGL;
class VcList;
class VcTriSet;

struct VsSealCount {
    int inserted = 0; // boundary points put into a neighbour's side
    int welded = 0;   // boundary points moved onto a neighbour's point
    int filled = 0;   // cracks narrower than the tolerance filled
    int dropped = 0;  // triangles of a face's sliver folded onto its neighbours' edge
};

// The indexed sets of faces that stand side by side (one coordinate frame),
// closed along their shared boundaries. tol is how far a face's boundary
// may stray from its neighbour's (the meshing tolerance).
TESSALINE_EXPORT VsSealCount VgSealMeshes(const std::vector<VcTriSet*>& sets, double tol);

// The meshes of the surfaces in the list closed where they meet, and within
// every group of the list the meshes of its members, at the view's drawing
// tolerance. This is the step the document's meshing pass takes once every
// face has its mesh.
TESSALINE_EXPORT VsSealCount VgSealListMeshes(VcList* entities, VcGL* gl);
