#pragma once
#include "curvanta/primitives.h"
#include "shapelet/WorkSurface.h"
#include "shapelet/shapelet_export.h"

// Facetter of a face on a plane. The domain is the square around the face's
// box centre, projected into the plane, whose corners lie d (the box
// diagonal) from that centre, so the whole face lies inside it; u and v run
// from 0 to 1, and du x dv is the face normal.
class SHAPELET_EXPORT WorkPlane : public WorkSurface {
public:
    double centre[3] = {};
    // The local frame of the record's placement.
    double X[3] = {}, Y[3] = {}, Z[3] = {}, O[3] = {};
    // Corners of the domain: A at (0, 0), B at (1, 0), C at (0, 1).
    double A[3] = {}, B[3] = {}, C[3] = {}, D[3] = {};

    // The record is only read.
    WorkPlane(VK_PRIMPLANE* plane, VK_BOX& box);
    ~WorkPlane() override;

    void getEdgeUV(double x, double y, double z, double* uv) override;
    void getEdgeXYZ(double u, double v, double* xyz) override;
    void getVertexNormal(double u, double v, double* normal) override;
    int isUClosed() override { return 0; }
    int isVClosed() override { return 0; }
    WorkSurfaceType getType() override { return WORK_PLANE; }

    void makeBaseSurface(VK_PRIMPLANE* plane, VK_BOX& box);
};
