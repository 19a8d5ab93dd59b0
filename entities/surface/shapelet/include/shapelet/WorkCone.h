#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a circular cone. u is the angle around the axis in
// quarter turns; v runs along the axis as on the cylinder, from the axis
// point O nearest the box centre, where the cone's radius is radius, and the
// domain ends at the apex when the apex lies within it, keeping the nappe
// of the face. The apex has no u: getEdgeUV gives not a number there, and
// setEdge takes the u of the loop points either side.
class SHAPELET_EXPORT WorkCone : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double radius = 0.0;
    double lengthScale = 0.0;
    double semiAngle = 0.0; // radians
    // The radius that sets the angular step: the farthest the face reaches
    // from the axis.
    double meshRadius = 0.0;

    // The record is only read.
    WorkCone(VK_CONE* cone, VK_BOX& box);
    ~WorkCone() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_CONE; }
    void SetPrimSurfTol(double tolerance) override;

    virtual void makeBaseSurface(VK_CONE* cone, VK_BOX& box);

    // The largest distance from the axis of the box's corners.
    double CalcMeshRadius(VK_CONE* cone, VK_BOX& box);
    // Ends the v range at the apex when the apex lies inside it.
    void IsApexContain();
};
