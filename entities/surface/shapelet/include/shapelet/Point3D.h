#pragma once
#include "corvane/VcObject.h"
#include "shapelet/shapelet_export.h"

// A 3D point kept in the owning object lists of the facetters.
class SHAPELET_EXPORT Point3D : public VcObject {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point3D() = default;
    Point3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    Point3D(const Point3D&) = default;
    Point3D& operator=(const Point3D&) = default;
    ~Point3D() override;
};
