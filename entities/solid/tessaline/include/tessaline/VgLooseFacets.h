#pragma once
// A facet list of loose triangles, as the mesh file readers hand them over:
// three corners a triangle, every triangle kept as it stands (none merged
// or dropped, so the mesh keeps the file's facet count), face normals from
// the corners; smoothing waits for the first shaded draw.
#include <cstdint>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "tessaline/tessaline_export.h"

class VcFacetList;

// Null when corners holds no whole triangle; a rest of one or two corners
// is not used.
TESSALINE_EXPORT VcFacetList* VgLooseFacetList(const std::vector<VcPoint3D>& corners,
                                               uint32_t color);
