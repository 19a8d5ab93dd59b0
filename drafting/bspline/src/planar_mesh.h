#pragma once
// Triangles of a planar straight-line graph (CGAL's constrained Delaunay
// triangulation and mesher): the exterior and the holes flooded from seed
// points, input points kept at their indices (duplicates too, unused),
// added points after them, neighbours and the edges on the domain's
// boundary, faces numbered from zero.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pncurves::detail {

using Point2 = std::array<double, 2>;

struct PlanarInput {
    std::vector<Point2> points;
    std::vector<std::array<int, 2>> segments;
    std::vector<Point2> holes; // a seed inside each hole
    // Without segments: the convex hull of the points is the domain.
};

struct PlanarOutput {
    std::vector<Point2> points;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise
    std::vector<std::array<int, 3>> neighbours; // across the edge opposite each corner, -1 none
    std::vector<std::array<int, 2>> boundary;
    bool stopped = false; // refinement met its point limit
    bool crossed = false; // segments crossed: points added there, no refinement
};

// A triangle (three corners) that must be cut smaller.
using TooCoarse = std::function<bool(const Point2&, const Point2&, const Point2&)>;

// False (out empty, why in *error) when nothing could be triangulated.
bool triangulatePlanar(const PlanarInput& in, PlanarOutput* out, std::string* error,
                       const TooCoarse* refine = nullptr, size_t maxPoints = 400000);

// A point well inside the closed polygon (the centroid of its largest
// triangle); false for a polygon without area.
bool interiorPoint(const std::vector<Point2>& polygon, Point2* out);

// Even-odd test of p against the closed polygon.
bool insidePolygon(const std::vector<Point2>& polygon, const Point2& p);

} // namespace pncurves::detail
