#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on an elliptic cone: at height h the section is the
// ellipse of semi-axes r (along X) and axisRatio r (along Y), r = radius +
// h tan(semiAngle), so every section has the ratio of the one through
// location and all rulings meet at the apex. u is the ellipse's parameter
// angle in quarter turns and v runs along the axis from O as on the cone
// (radius is the one at O); the apex has no u (getEdgeUV gives not a number
// there).
class SHAPELET_EXPORT WorkEllipCone : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double radius = 0.0;
    double axisRatio = 1.0;
    double lengthScale = 0.0;
    double semiAngle = 0.0; // radians
    // The farthest the face reaches from the axis: a length.
    double meshRadius = 0.0;

    // The record is only read.
    WorkEllipCone(VK_ELLIPCONE* cone, VK_BOX& box);
    ~WorkEllipCone() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_CONE; }
    void SetPrimSurfTol(double tolerance) override;

    virtual void makeBaseSurface(VK_ELLIPCONE* cone, VK_BOX& box);

    double CalcMeshRadius(VK_ELLIPCONE* cone, VK_BOX& box);
    void IsApexContain();
    static short CalcEllipticAngle(double* centre, double A, double B, double* point, double* X,
                                   double* Y, double& angle);
};
