#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on an elliptic cylinder: the cylinder's domain over the
// ellipse of semi-axes radius (along X) and axisRatio radius (along Y); u is
// the ellipse's parameter angle in quarter turns.
class SHAPELET_EXPORT WorkEllipCylinder : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double radius = 0.0;
    double axisRatio = 1.0;
    double lengthScale = 0.0;

    // The record (a VK_ELLIPCONE whose semiAngle is not read) is only read.
    WorkEllipCylinder(VK_ELLIPCONE* cylinder, VK_BOX& box);
    ~WorkEllipCylinder() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    // The normal of the ellipse, not the radial direction.
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_CYLINDER; }
    // The step of the longer semi-axis.
    void SetPrimSurfTol(double tolerance) override;

    virtual void makeBaseSurface(VK_ELLIPCONE* cylinder, VK_BOX& box);

    // The parameter angle (0 to 2 pi) of point on the ellipse of semi-axes A
    // along X and B along Y about centre. Returns 0.
    static short CalcEllipticAngle(double* centre, double A, double B, double* point, double* X,
                                   double* Y, double& angle);
};
