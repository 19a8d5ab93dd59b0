#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a circular cylinder. u is the angle around the axis
// in quarter turns (0 to 4); v runs from -1 to 1 along the axis, h = -2
// lengthScale v from the axis point nearest the box centre, with lengthScale
// the box diagonal, negated when sense is 1 (v then grows along the axis).
class SHAPELET_EXPORT WorkCylinder : public WorkSurface {
public:
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    double radius = 0.0;
    double lengthScale = 0.0;

    // The record (a VK_CONE whose semiAngle is not read) is only read.
    WorkCylinder(VK_CONE* cylinder, VK_BOX& box);
    ~WorkCylinder() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 1; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_CYLINDER; }
    void SetPrimSurfTol(double tolerance) override;

    virtual void makeBaseSurface(VK_CONE* cylinder, VK_BOX& box);
};
